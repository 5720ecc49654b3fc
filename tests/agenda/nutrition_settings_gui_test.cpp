// The nutrition settings form under the offscreen platform: a fresh workstation's defaults in
// the controls, Save writing every key of the form with its value, changed values going back
// into ws() and the file, a margin that is no number refused with nothing written, and the
// settings menu opening the form.
#include "agenda/nutrition_settings.h"
#include "agenda/ui/nutrition_settings_form.h"
#include "app/desk_program.h"
#include "core/base/app_paths.h"
#include "core/base/ini_file.h"
#include "core/settings/workstation_settings.h"
#include "core/ui/main_window.h"
#include "platform/secret_store.h"
#include "tests/support/desk_window_fixture.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QGroupBox>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTimer>

using namespace vd;
using namespace vd::test;

namespace {

// Opens the nutrition settings form offscreen and checks both ends of its Save: the values in ws()
// and the keys in the ini file. The form takes its values from ws() when it is built, so a test
// changes ws() first and builds the form afterwards. SetUp removes the ini file and has message
// boxes recorded in boxes_, which lets a test click Save and then count the refusals. A later form
// sees what an earlier one saved through ws(), or through the file once it has been read back into
// ws().
class NutritionSettingsFormTest : public DeskWindowTest {
protected:
    void SetUp() override {
        DeskWindowTest::SetUp();
        QFile::remove(iniFilePath());
        recordBoxes(boxes_);
    }
    // Loads the file anew at each call, so it sees what the last Save wrote rather than a copy
    // held in memory. An absent key gives "<missing>", a text that no stored setting in these
    // tests has.
    static QString iniValue(const QString& key) {
        return IniFile::load(iniFilePath()).value(QStringLiteral("Settings"), key).value_or(QStringLiteral("<missing>"));
    }
    std::vector<MessageBoxPlan> boxes_;
};

}  // namespace

TEST_F(NutritionSettingsFormTest, AFreshWorkstationShowsTheDefaultsAndSaveWritesEveryKeyAsItIs) {
    TfrmGenSetNutri form;
    // The prints of a fresh workstation: anamnesis, the basic weight report and the grocery list.
    EXPECT_TRUE(form.chbOvTest->isChecked());
    EXPECT_TRUE(form.chbWeight->isChecked());
    EXPECT_TRUE(form.chbGrosery->isChecked());
    EXPECT_FALSE(form.chbExtraMeas->isChecked());
    EXPECT_FALSE(form.chbFitEvol->isChecked());
    EXPECT_FALSE(form.chbPrintOnlyLastFit->isChecked());
    EXPECT_EQ(TfrmGenSetNutri::itemIndex(form.rgPrintWeight), 0);
    EXPECT_EQ(TfrmGenSetNutri::itemIndex(form.rgPageFormat), 0);
    EXPECT_FALSE(form.chbBodygym->isChecked());
    EXPECT_FALSE(form.cbShowAddmeas->isChecked());
    // The form is never shown here, so isVisible() would be false for each of its controls.
    // isVisibleTo() tells whether the control would appear together with the form.
    EXPECT_FALSE(form.cbSkip->isVisibleTo(&form));
    // The position in the list is the port number: 0 is the blank entry for no port, 8 is COM8.
    // TanitaPort stores that position.
    ASSERT_EQ(form.cbTANITA->count(), 9);
    EXPECT_EQ(form.cbTANITA->itemText(0), "");
    EXPECT_EQ(form.cbTANITA->itemText(8), "COM8");
    EXPECT_EQ(form.cbTANITA->currentIndex(), 0);
    EXPECT_EQ(form.neLeft->text(), "25");
    EXPECT_EQ(form.neTop->text(), "30");
    EXPECT_EQ(form.windowTitle(), "General settings");
    EXPECT_EQ(form.bbSave->text(), "Save");

    form.bbSave->click();
    EXPECT_TRUE(boxes_.empty());
    EXPECT_EQ(form.result(), QDialog::Accepted);
    const struct {
        const char* key;
        const char* stored;
    } expected[] = {{"BodyGym", "0"},        {"bShowAddmeas", "0"}, {"bCutmenuPrint", "0"},    {"TanitaPort", "0"},
                    {"PageFormat", "0"},     {"LeftMargin", "25"},  {"RightMargin", "25"},     {"TopMargin", "30"},
                    {"BottomMargin", "25"},  {"PrintOvTest", "1"},  {"PrintExtraMeas", "0"},   {"PrintWeight", "1"},
                    {"PrintGrosery", "1"},   {"PrintFitEvol", "0"}, {"PrintOnlyLastFit", "0"}, {"PrintMenuPages", "7"},
                    {"PrintWeightReport", "0"}};
    // Equal sizes plus the contains() check below make the table and the form's key list the same
    // set. A key added to the form without a row here fails at this line.
    ASSERT_EQ(std::size(expected), size_t(nutritionSettingNames().size()));
    for (const auto& e : expected) {
        EXPECT_TRUE(nutritionSettingNames().contains(QLatin1String(e.key))) << e.key;
        // A float key may be stored as "25" or "25.0"; its value is what counts.
        const QString v = iniValue(QLatin1String(e.key));
        EXPECT_EQ(v.toDouble(), QString::fromLatin1(e.stored).toDouble()) << e.key << " = " << v.toStdString();
        // "<missing>" converts to 0.0, so an absent key would pass the comparison above wherever
        // "0" is expected. This check tells the two apart.
        EXPECT_NE(v, "<missing>") << e.key;
    }
}

TEST_F(NutritionSettingsFormTest, ChangedValuesRoundTripThroughTheFileAndAHiddenOrUnshownKeyKeepsItsValue) {
    // Neither value is changed through the form below: cbSkip is hidden and PrintMenuPages is not
    // touched. Values other than the defaults 0 and 7 show that Save writes the current value back
    // instead of a default.
    ws().bCutmenuPrint = true;
    ws().PrintMenuPages = 5;
    {
        TfrmGenSetNutri form;
        EXPECT_TRUE(form.cbSkip->isChecked());
        form.chbBodygym->setChecked(true);
        form.cbShowAddmeas->setChecked(true);
        form.cbTANITA->setCurrentIndex(3);
        TfrmGenSetNutri::setItemIndex(form.rgPageFormat, 1);
        TfrmGenSetNutri::setItemIndex(form.rgPrintWeight, 2);
        // Blanks around the number and a decimal comma are both accepted: this becomes 12.5 in
        // ws() and is shown as "12.5" by the next form.
        form.neLeft->setText(" 12,5 ");
        // Zero is a valid margin; the next test has -3 refused.
        form.neBottom->setText("0");
        form.chbOvTest->setChecked(false);
        form.chbFitEvol->setChecked(true);
        form.chbPrintOnlyLastFit->setChecked(true);
        form.bbSave->click();
        EXPECT_TRUE(boxes_.empty());
    }
    EXPECT_TRUE(ws().BodyGym);
    EXPECT_EQ(ws().TanitaPort, 3);
    EXPECT_EQ(ws().PageFormat, 1);
    EXPECT_EQ(ws().PrintWeightReport, 2);
    EXPECT_DOUBLE_EQ(ws().LeftMargin, 12.5);
    EXPECT_DOUBLE_EQ(ws().BottomMargin, 0.0);
    EXPECT_FALSE(ws().PrintOvTest);
    EXPECT_EQ(iniValue("bCutmenuPrint"), "1");
    EXPECT_EQ(iniValue("PrintMenuPages"), "5");
    EXPECT_EQ(iniValue("TanitaPort"), "3");
    EXPECT_EQ(iniValue("PrintFitEvol"), "1");
    EXPECT_DOUBLE_EQ(iniValue("LeftMargin").toDouble(), 12.5);

    // The file read back gives the same values, and a new form shows them.
    WorkstationSettings reread;
    // Read into a separate object, so a key that never reached the file cannot be hidden by the
    // value Save left in ws(). The assignment must come before the second form is built, as the
    // form shows what ws() holds.
    reread.readFrom(IniFile::load(iniFilePath()), SecretStore::installation(), QString(), {});
    ws() = reread;
    TfrmGenSetNutri again;
    EXPECT_TRUE(again.chbBodygym->isChecked());
    EXPECT_TRUE(again.cbShowAddmeas->isChecked());
    EXPECT_EQ(again.cbTANITA->currentText(), "COM3");
    EXPECT_EQ(TfrmGenSetNutri::itemIndex(again.rgPageFormat), 1);
    EXPECT_EQ(TfrmGenSetNutri::itemIndex(again.rgPrintWeight), 2);
    EXPECT_EQ(again.neLeft->text(), "12.5");
    EXPECT_FALSE(again.chbOvTest->isChecked());
    EXPECT_TRUE(again.chbPrintOnlyLastFit->isChecked());
    EXPECT_EQ(ws().PrintMenuPages, 5);
}

TEST_F(NutritionSettingsFormTest, AMarginThatIsNoNumberIsRefusedAndNothingIsWritten) {
    // Letters, a blank, a negative number, a number beyond the range of a double and one with two
    // decimal points.
    for (const char* typed : {"abc", "", "-3", "1e400", "12.5.1"}) {
        SCOPED_TRACE(typed);
        // The recorded boxes pile up over the passes; without this the count of one would fail
        // from the second pass on.
        boxes_.clear();
        TfrmGenSetNutri form;
        // A valid change beside the bad margin: it must stay out of ws() and the file too, which
        // shows that one refused field stops the whole Save.
        form.chbBodygym->setChecked(true);
        form.neTop->setText(QString::fromLatin1(typed));
        form.bbSave->click();
        ASSERT_EQ(boxes_.size(), 1u);
        EXPECT_EQ(boxes_[0].number, kMsgNutritionMarginNotANumber);
        EXPECT_TRUE(boxes_[0].text.contains("Top")) << boxes_[0].text.toStdString();
        EXPECT_NE(form.result(), QDialog::Accepted);
        EXPECT_FALSE(ws().BodyGym);
        EXPECT_EQ(iniValue("BodyGym"), "<missing>");
    }
}

TEST_F(NutritionSettingsFormTest, TheSettingsMenuOpensTheFormAsNutri2) {
    logIn(1, 7, true);
    startProgram();
    TfrmMain& main = program_->mainWindow();
    QAction* entry = main.command("Nutri2");
    ASSERT_NE(entry, nullptr);
    auto* setup = main.findChild<QMenu*>("msSetup");
    ASSERT_NE(setup, nullptr);
    EXPECT_TRUE(setup->actions().contains(entry));
    bool opened = false;
    // Queued before trigger() because the form runs its own event loop inside that call, and the
    // timer fires there. Code placed after trigger() would run only once the form is closed. The
    // reference to opened stays valid, as the local outlives the call.
    QTimer::singleShot(0, [&opened] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* form = qobject_cast<TfrmGenSetNutri*>(w); form && form->isVisible()) {
                opened = true;
                form->chbExtraMeas->setChecked(true);
                // Saving also closes the form, which lets trigger() return to the test.
                form->bbSave->click();
            }
    });
    entry->trigger();
    EXPECT_TRUE(opened);
    EXPECT_TRUE(ws().PrintExtraMeas);
    EXPECT_EQ(iniValue("PrintExtraMeas"), "1");
}

TEST_F(NutritionSettingsFormTest, TheKeyboardWalksTheControlsTopToBottom) {
    TfrmGenSetNutri form;
    // These are object names, so renaming a control breaks the test. A radio group is represented
    // by its first button.
    const QStringList expected = {"chbBodygym", "cbTANITA", "cbShowAddmeas", "rgPageFormat_0", "neLeft", "neRight",
                                  "neTop", "neBottom", "chbOvTest", "chbExtraMeas", "chbWeight", "chbGrosery",
                                  "chbFitEvol", "chbPrintOnlyLastFit", "rgPrintWeight_0", "bbSave", "bbClose"};
    QStringList walked;
    QWidget* w = form.chbBodygym;
    // The focus chain is a ring that also holds widgets not listed here; those are skipped, and a
    // name met again is not added twice. The limit of 200 steps ends the walk when an expected
    // name is not in the ring, and the comparison then shows which one.
    for (int i = 0; i < 200 && walked.size() < expected.size(); ++i, w = w->nextInFocusChain())
        if (expected.contains(w->objectName()) && !walked.contains(w->objectName())) walked << w->objectName();
    EXPECT_EQ(walked, expected);
}
