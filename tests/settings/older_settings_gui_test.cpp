// The older general settings window under the offscreen platform: opened from the main
// window's menu entry with its eighteen pages in order and the General page in view, the card
// printing and federation pages shown by their switches, the personal-data switch over the
// inscriptions and visitors switches, the days ahead cut to 31 and saved, and the export
// buttons saying they are not there yet.
#include "app/desk_program.h"
#include "core/base/app_paths.h"
#include "core/base/ini_file.h"
#include "core/db/sql.h"
#include "core/frame/frame_commands.h"
#include "core/settings/workstation_settings.h"
#include "core/texts/captions.h"
#include "core/ui/main_window.h"
#include "core/ui/message_boxes.h"
#include "settings/ui/general_settings_form.h"
#include "tests/support/modal_forms.h"
#include "members/ui/member_search_form.h"
#include "tests/support/desk_window_fixture.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFont>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

using namespace vd;
using namespace vd::test;

namespace {

// Tests reach the window in two ways: through the menu of a started program, or built directly on
// data_. Either way the results are read from the settings file, from ws() and from boxes_, which
// stays empty as long as no message box came up.
class OlderSettingsScreenTest : public DeskWindowTest {
protected:
    void SetUp() override {
        DeskWindowTest::SetUp();
        recordBoxes(boxes_);
        // The IDS row is added only when the table is empty, so a database that already has one
        // keeps it and gets no second.
        if (!scalar(d(), "SELECT COUNT(*) FROM IDS").toInt()) execSql(d(), "INSERT INTO IDS (basNo) VALUES (1)");
    }
    // Loads the file from disk on each call, so the answer is what Save wrote and not what ws()
    // holds. "<missing>" marks a key that is not there, which keeps it apart from a key stored
    // with an empty value.
    QString iniValue(const QString& key) {
        return IniFile::load(iniFilePath()).value(QStringLiteral("Settings"), key).value_or(QStringLiteral("<missing>"));
    }
    // Hidden forms are passed over, so nullptr means that no general settings window is on screen,
    // even if one still exists.
    static TfrmGeneral* openForm() {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* form = qobject_cast<TfrmGeneral*>(w); form && form->isVisible()) return form;
        return nullptr;
    }
    // Relies on each tab being a QScrollArea around the sheet that bears the name; the casts are
    // not checked. The list follows the tab order.
    static QStringList tabSheets(TfrmGeneral* form) {
        QStringList out;
        for (int i = 0; i < form->pcGeneral->count(); ++i)
            out << qobject_cast<QScrollArea*>(form->pcGeneral->widget(i))->widget()->objectName();
        return out;
    }
    std::vector<int> boxes_;
};

}  // namespace

TEST_F(OlderSettingsScreenTest, TheMenuEntryOpensAllPagesAndSavesTheDaysAheadCutTo31) {
    startProgram();
    TfrmMain& main = program_->mainWindow();
    QAction* entry = main.command(QStringLiteral("gsOld"));
    ASSERT_NE(entry, nullptr);
    QStringList sheets;
    QString current, title, shownDays;
    // Has to be set before trigger(): the window opens and closes within that call, and the timer
    // fires in the event loop running there. The lambda fills the outer variables while the form
    // is still open.
    QTimer::singleShot(0, [&] {
        TfrmGeneral* form = openForm();
        // Without a window the variables stay empty, so the comparisons after trigger() fail in
        // place of a crash here.
        if (!form) return;
        sheets = tabSheets(form);
        current = qobject_cast<QScrollArea*>(form->pcGeneral->currentWidget())->widget()->objectName();
        title = form->windowTitle();
        auto* days = qobject_cast<QLineEdit*>(form->control(QStringLiteral("MaxResDays")));
        EXPECT_EQ(days->objectName(), "neMaxResDays");
        // With the old text selected, the typed 40 replaces it; otherwise the digits would be
        // added to what the field already holds.
        days->setFocus();
        days->selectAll();
        QTest::keyClicks(days, QStringLiteral("40"));
        form->bbSave->click();
        shownDays = days->text();
    });
    entry->trigger();
    EXPECT_EQ(sheets, (QStringList{"tsCheckin", "tsMembers", "tsBankfiles", "tsInscr", "tsCash", "tsContracts",
                                   "tsCardPrinting", "tsGeneral", "tsService", "tsModules", "tsCompany", "tsKRB",
                                   "tsProducts", "tsmailing", "tsMulticlub", "tsLockers", "tsExports", "tsPoints"}));
    // tsGeneral stands at index 7, so the window chooses this page itself and does not simply open
    // on its first tab.
    EXPECT_EQ(current, "tsGeneral");
    EXPECT_EQ(title, GetCaption(75));
    EXPECT_TRUE(boxes_.empty());
    // The 40 that was typed has become 31 in the field, in the file and in ws() alike, so the
    // running program works with the cut value too.
    EXPECT_EQ(shownDays, "31");
    EXPECT_EQ(iniValue("MaxResDays"), "31");
    EXPECT_EQ(ws().MaxResDays, 31);
    EXPECT_EQ(openForm(), nullptr);  // Save closed it
}

TEST_F(OlderSettingsScreenTest, SwitchesShowTheirPagesAndPersonalDataRulesTheOtherTwo) {
    // Starts from an empty file, so a key found later can only have been written by a Save in this
    // test.
    ASSERT_TRUE(IniFile().save(iniFilePath()));
    // Both switches are set before the form is built, because it takes its starting state from
    // ws().
    ws().Pechka = false;
    ws().KRB = false;
    {
        TfrmGeneral form(*data_);
        EXPECT_FALSE(form.pageShown(OlderSettingsPage::CardPrinting));
        EXPECT_FALSE(form.pageShown(OlderSettingsPage::Federation));
        EXPECT_TRUE(form.pageShown(OlderSettingsPage::Service));
        auto* cards = qobject_cast<QCheckBox*>(form.control(QStringLiteral("Pechka")));
        ASSERT_NE(cards, nullptr);
        EXPECT_EQ(cards->objectName(), "chbtCrPr");
        // The first click ticks the box and shows the page at once, without a Save; the second
        // brings back the starting value, which is why Pechka is absent from the file below.
        cards->click();
        EXPECT_TRUE(form.pageShown(OlderSettingsPage::CardPrinting));
        cards->click();
        EXPECT_FALSE(form.pageShown(OlderSettingsPage::CardPrinting));

        auto* persData = qobject_cast<QCheckBox*>(form.control(QStringLiteral("PersData")));
        auto* inscr = qobject_cast<QCheckBox*>(form.control(QStringLiteral("Inscriptions")));
        auto* visitors = qobject_cast<QCheckBox*>(form.control(QStringLiteral("Visitors")));
        ASSERT_TRUE(persData && inscr && visitors);
        EXPECT_EQ(inscr->objectName(), "chbinscr");
        // The box starts ticked, so this click turns personal data off. The two dependent boxes
        // must lose their ticks as well as be greyed, or Save would store them as still on.
        persData->click();
        EXPECT_FALSE(inscr->isChecked());
        EXPECT_FALSE(visitors->isChecked());
        EXPECT_FALSE(inscr->isEnabled());
        EXPECT_FALSE(visitors->isEnabled());
        form.bbSaveClick();
    }
    EXPECT_TRUE(boxes_.empty());
    // Only PersData was clicked, yet all three keys are written, since the other two changed along
    // with it.
    for (const char* key : {"PersData", "Inscriptions", "Visitors"}) EXPECT_EQ(iniValue(QLatin1String(key)), "0") << key;
    EXPECT_EQ(iniValue("Pechka"), "<missing>");  // ticked and unticked again: unchanged

    // A second form is needed to see the switch from the loading side: it shows the federation
    // page from ws().KRB and greys Inscriptions from the saved PersData, without a click.
    ws().KRB = true;
    TfrmGeneral again(*data_);
    EXPECT_TRUE(again.pageShown(OlderSettingsPage::Federation));
    EXPECT_FALSE(qobject_cast<QCheckBox*>(again.control(QStringLiteral("Inscriptions")))->isEnabled());
    // The export button asks for the members first; given up, nothing is said.
    auto* exportButton = again.findChild<QPushButton*>(QStringLiteral("btexport"));
    ASSERT_NE(exportButton, nullptr);
    // Armed before the click, because the search form opens inside click() and has to be cancelled
    // from there.
    whenShown<TfrmSearch>([](TfrmSearch& s) { s.bbCancel->click(); });
    exportButton->click();
    EXPECT_TRUE(boxes_.empty());
}

TEST_F(OlderSettingsScreenTest, PrintersAreChosenFromTheSystemsListAndFontsByTheirDialog) {
    ASSERT_TRUE(IniFile().save(iniFilePath()));
    ws().CardPrinter = 1;
    ws().CardPrinterStr = QStringLiteral("Cards");
    ws().KitchenPrinter = 0;
    // Fixes the list order for this block: Kitchen is index 0 and Cards is index 1, matching the
    // card printer set above. It must be in place before the form fills its lists.
    setSystemPrinterSource([] { return QStringList{"Kitchen", "Cards"}; });
    {
        TfrmGeneral form(*data_);
        auto* cards = qobject_cast<QComboBox*>(form.control(QStringLiteral("CardPrinter")));
        ASSERT_NE(cards, nullptr);
        EXPECT_EQ(cards->objectName(), "cbPrinter");
        EXPECT_EQ(cards->count(), 2);
        EXPECT_EQ(cards->currentText(), "Cards");
        auto* labels = qobject_cast<QComboBox*>(form.control(QStringLiteral("LabelsPrinter")));
        EXPECT_EQ(labels->currentIndex(), -1);
        labels->setCurrentIndex(0);
        // The kitchen printer is kept by its name as well, so that the login finds it again.
        qobject_cast<QComboBox*>(form.control(QStringLiteral("KitchenPrinter")))->setCurrentIndex(1);
        // Passes the font in without the dialog. This one call yields two keys, the family and the
        // size 14.
        form.chooseFont(QStringLiteral("KitchenFont"), QFont(QStringLiteral("Courier New"), 14));
        form.bbSaveClick();
    }
    EXPECT_TRUE(boxes_.empty());
    EXPECT_EQ(iniValue("LabelsPrinter"), "0");
    EXPECT_EQ(iniValue("LabelsPrinterStr"), "Kitchen");
    EXPECT_EQ(iniValue("KitchenPrinter"), "1");
    EXPECT_EQ(iniValue("KitchenPrinterStr"), "Cards");
    EXPECT_EQ(iniValue("KitchenFont"), "Courier New");
    EXPECT_EQ(iniValue("KitchenFontSize"), "14");
    EXPECT_EQ(iniValue("CardPrinter"), "<missing>");  // untouched

    // No printer installed: empty lists, saved as none with no name.
    setSystemPrinterSource({});
    {
        TfrmGeneral form(*data_);
        EXPECT_EQ(qobject_cast<QComboBox*>(form.control(QStringLiteral("CardPrinter")))->count(), 0);
        form.bbSaveClick();
    }
    // The first Save left this key out of the file. Now the empty list turns the stored 1 into -1,
    // and that change is written.
    EXPECT_EQ(iniValue("CardPrinter"), "-1");
    EXPECT_EQ(iniValue("CardPrinterStr"), "");
    EXPECT_EQ(iniValue("LabelsPrinter"), "-1");
    EXPECT_EQ(iniValue("LabelsPrinterStr"), "");
    EXPECT_EQ(iniValue("KitchenPrinter"), "-1");
}

TEST_F(OlderSettingsScreenTest, TheQuarterHourUnitRoundsTheContractPeriodAtOnce) {
    ASSERT_TRUE(IniFile().save(iniFilePath()));
    ws().TimeUnit = 0;
    ws().TimeUnitMinutes = 1;
    TfrmGeneral form(*data_);
    auto* unit = qobject_cast<QComboBox*>(form.control(QStringLiteral("TimeUnit")));
    auto* period = qobject_cast<QLineEdit*>(form.control(QStringLiteral("ContractWPeriod")));
    ASSERT_TRUE(unit && period);
    EXPECT_EQ(unit->objectName(), "cbTimeUnit");
    EXPECT_EQ(period->objectName(), "tePeriod");
    EXPECT_EQ(period->text(), "02:00");
    // Picked by its text, not its place; the entry turns out to be index 3, which is what TimeUnit
    // stores.
    unit->setCurrentIndex(unit->findText(QStringLiteral("0:15")));
    period->setText(QStringLiteral("02:40"));
    form.bbSaveClick();
    EXPECT_TRUE(boxes_.empty());
    EXPECT_EQ(iniValue("TimeUnit"), "3");
    // 02:40 is 160 minutes, or ten whole quarters and 10 minutes over, so it is cut down to 150
    // minutes; rounding to the nearest would give 02:45. The unit picked in this same form already
    // counts, though ws() began with 1 minute.
    EXPECT_EQ(iniValue("ContractWPeriod"), "02:30");
    EXPECT_EQ(ws().TimeUnitMinutes, 15);
}
