// The general settings window under the offscreen platform: each settings menu entry opens its
// page alone at its width, a hex address typed and saved reaches the file and ws(), Close
// writes nothing, a field that is no number is named and nothing is saved, and the check-in
// page's relay controls follow their rules.
#include "app/desk_program.h"
#include "core/base/app_paths.h"
#include "core/base/ini_file.h"
#include "core/db/sql.h"
#include "core/frame/frame_commands.h"
#include "core/settings/workstation_settings.h"
#include "core/texts/captions.h"
#include "core/ui/main_window.h"
#include "core/ui/message_boxes.h"
#include "core/users/current_user.h"
#include "pos/points_of_sale.h"
#include "online/caller_keys.h"
#include "settings/ui/general_settings_form.h"
#include "tests/support/modal_forms.h"
#include "members/ui/member_search_form.h"
#include "tests/support/desk_window_fixture.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QTemporaryDir>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>
#include <QTimer>

using namespace vd;
using namespace vd::test;

namespace {

// Drives the settings window through its controls and compares the result in three places: the ini
// file on disk, the settings in memory from ws(), and the database tables. A test either starts a
// menu command, which blocks in a modal window until a timer queued beforehand clicks a button, or
// builds TfrmGenSetNew for one page and uses its buttons without a modal loop. The fixture records
// message boxes, so an empty boxes_ means the path ran without a message. Tests that must prove
// nothing was written first save an empty ini file as their baseline.
class GeneralSettingsScreenTest : public DeskWindowTest {
protected:
    void SetUp() override {
        DeskWindowTest::SetUp();
        recordBoxes(boxes_);
        // Later tests change the counter row with UPDATE, which would touch nothing in an empty
        // IDS table, so one row is made sure of here.
        if (!scalar(d(), "SELECT COUNT(*) FROM IDS").toInt()) execSql(d(), "INSERT INTO IDS (basNo) VALUES (1)");
    }
    // Loads the file anew on each call, so it shows what was really written and not what ws()
    // holds. A key that is absent gives "<missing>", which keeps it apart from a key saved with an
    // empty value.
    QString iniValue(const QString& key) {
        return IniFile::load(iniFilePath()).value(QStringLiteral("Settings"), key).value_or(QStringLiteral("<missing>"));
    }
    // A form that was built but not shown is skipped. With no visible form the result is nullptr,
    // and the timer callbacks then leave their variables unset, so the expectations after them
    // fail.
    static TfrmGenSetNew* openForm() {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* form = qobject_cast<TfrmGenSetNew*>(w); form && form->isVisible()) return form;
        return nullptr;
    }
    // Each tab holds a QScrollArea around the real page, so the object name is read from the inner
    // widget. Hidden tabs stay in the tab widget and have to be filtered out by isTabVisible.
    static QStringList visibleTabs(TfrmGenSetNew* form) {
        QStringList out;
        for (int i = 0; i < form->pcGeneral->count(); ++i)
            if (form->pcGeneral->isTabVisible(i)) out << qobject_cast<QScrollArea*>(form->pcGeneral->widget(i))->widget()->objectName();
        return out;
    }
    // Numbers of the boxes recorded since SetUp. They pile up over a whole test, so one that
    // provokes a box clears the list before it expects silence.
    std::vector<int> boxes_;
};

}  // namespace

TEST_F(GeneralSettingsScreenTest, CheckinEntryShowsItsPageAloneAndSavesTheHexAddress) {
    startProgram();
    TfrmMain& main = program_->mainWindow();
    QAction* entry = main.command(QStringLiteral("gsCheckin"));
    ASSERT_NE(entry, nullptr);
    QStringList tabs;
    int width = 0;
    QString title;
    // Queued before trigger(), because trigger() returns only once the window is closed. The timer
    // fires inside the window's own event loop, and the captured locals are still alive then.
    QTimer::singleShot(0, [&] {
        TfrmGenSetNew* form = openForm();
        if (!form) return;
        tabs = visibleTabs(form);
        width = form->width();
        title = form->windowTitle();
        // control() looks a widget up by its settings key; the widget's object name can differ, as
        // with "Pos" and "dbcbPos".
        auto* address = qobject_cast<QLineEdit*>(form->control(QStringLiteral("DoorAddress")));
        // Key clicks add to the text already there, so the old address has to go first.
        address->clear();
        QTest::keyClicks(address, QStringLiteral("0A"));
        // Saving also ends the modal window; without a click here trigger() would not return.
        form->bbSave->click();
    });
    entry->trigger();
    EXPECT_EQ(tabs, QStringList{"tsCheckin"});
    EXPECT_EQ(width, 820);
    EXPECT_EQ(title, GetCaption(75));
    EXPECT_TRUE(boxes_.empty());
    // Typed as hexadecimal, stored as decimal: 0A is 0 * 16 + 10, so the file holds "10".
    EXPECT_EQ(iniValue("DoorAddress"), "10");
    EXPECT_EQ(ws().DoorAddress, 10);
    // Saved from the check-in page, the other pages' keys are written as well.
    EXPECT_EQ(iniValue("bankFileMap"), "");
    EXPECT_EQ(iniValue("ListenPort"), "4567");

    // Shown again as two hexadecimal digits.
    TfrmGenSetNew again(*data_, GeneralSettingsPage::Checkin);
    EXPECT_EQ(qobject_cast<QLineEdit*>(again.control(QStringLiteral("DoorAddress")))->text(), "0A");
}

TEST_F(GeneralSettingsScreenTest, TheCashPageChoosesTheWorkstationsPointOfSale) {
    // Both start with number 0. The checks after saving compare with shop.Pos, so they rely on
    // SavePointOfSale putting the new number into the object.
    PointOfSale bar{0, "Bar"}, shop{0, "Shop"};
    ASSERT_TRUE(SavePointOfSale(*data_, bar));
    ASSERT_TRUE(SavePointOfSale(*data_, shop));
    {
        TfrmGenSetNew form(*data_, GeneralSettingsPage::Cash);
        auto* pos = qobject_cast<QComboBox*>(form.control(QStringLiteral("Pos")));
        ASSERT_NE(pos, nullptr);
        EXPECT_EQ(pos->objectName(), "dbcbPos");
        QStringList names;
        for (int i = 0; i < pos->count(); ++i) names << pos->itemText(i);
        EXPECT_EQ(names, (QStringList{"", "Bar", "Shop"}));  // none first: a workstation without one
        // The entry with the empty name carries 0, the value of a workstation without a point of
        // sale.
        EXPECT_EQ(pos->currentData().toInt(), 0);
        // Chosen by name, since the test doesn't know in advance which number the database gives
        // to the shop.
        pos->setCurrentIndex(pos->findText("Shop"));
        form.bbSave->click();
    }
    EXPECT_TRUE(boxes_.empty());
    EXPECT_EQ(ws().Pos, shop.Pos);
    EXPECT_EQ(iniValue("Pos"), QString::number(shop.Pos));
    // Shown again as chosen.
    TfrmGenSetNew again(*data_, GeneralSettingsPage::Cash);
    EXPECT_EQ(qobject_cast<QComboBox*>(again.control(QStringLiteral("Pos")))->currentText(), "Shop");
}

TEST_F(GeneralSettingsScreenTest, EveryEntryOpensItsOwnPageAndCloseWritesNothing) {
    startProgram();
    TfrmMain& main = program_->mainWindow();
    // Done after startProgram(), so the file is empty when the first window opens, and any key
    // that a Close writes shows up in the comparison at the end.
    ASSERT_TRUE(IniFile().save(iniFilePath()));
    for (const GeneralSettingsPageInfo& p : generalSettingsPages()) {
        SCOPED_TRACE(p.command);
        // Declared inside the loop: if a window fails to open, its pass keeps an empty list and
        // width 0 and fails, instead of passing on the values of the page before.
        QStringList tabs;
        int width = 0;
        QTimer::singleShot(0, [&] {
            TfrmGenSetNew* form = openForm();
            if (!form) return;
            tabs = visibleTabs(form);
            width = form->width();
            form->bbClose->click();
        });
        // run() comes back after the timer has closed the window, so tabs and width are filled in
        // by the time they are checked.
        ASSERT_TRUE(main.commands().run(QLatin1String(p.command)) == CommandTable::Outcome::Done);
        EXPECT_EQ(tabs, QStringList{QLatin1String(p.tabSheet)});
        EXPECT_EQ(width, p.width);
    }
    // One comparison after the loop covers all pages, because nothing resets the file in between.
    EXPECT_EQ(IniFile::load(iniFilePath()).toText(), IniFile().toText());
}

TEST_F(GeneralSettingsScreenTest, AFieldThatIsNoNumberIsNamedAndNothingIsSaved) {
    ASSERT_TRUE(IniFile().save(iniFilePath()));
    TfrmGenSetNew form(*data_, GeneralSettingsPage::Checkin);
    // A valid change beside the invalid one. If saving stored fields one by one, this path could
    // get through before the bad field is found.
    qobject_cast<QLineEdit*>(form.control(QStringLiteral("backup")))->setText("/srv/backup");
    // Empty counts as no number for this key, while other keys, such as OpenDoorMin, accept an
    // empty field as 0.
    qobject_cast<QLineEdit*>(form.control(QStringLiteral("CheckinTimeout")))->clear();
    std::vector<MessageBoxPlan> plans;
    // Records the whole box plan here, since the test needs the text that names the field and not
    // just the message number.
    recordBoxes(plans);
    form.bbSaveClick();
    ASSERT_EQ(plans.size(), 1u);
    EXPECT_EQ(plans.front().number, kMsgGeneralSettingNotANumber);
    EXPECT_TRUE(plans.front().text.contains(QStringLiteral("Check-in timeout")));
    EXPECT_NE(form.result(), QDialog::Accepted);
    EXPECT_EQ(IniFile::load(iniFilePath()).toText(), IniFile().toText());
    // The settings in memory stay as they were too: the valid path was not taken over either.
    EXPECT_TRUE(ws().backup.isEmpty());
}

TEST_F(GeneralSettingsScreenTest, RelayControlsFollowTheirRules) {
    // Set before the form is built, because its controls get their values from ws(). The ids 5 and
    // 6 match the IDAct of the two rows inserted below.
    ws().IPTurngateIn = 5;
    ws().IPTurngateOut = 6;
    execSql(d(), "INSERT INTO TCPIPRelay (IDAct, Name, Turngate) VALUES (5, 'Gate in', 1), (6, 'Gate out', 2)");
    TfrmGenSetNew form(*data_, GeneralSettingsPage::Checkin);
    auto* relay = qobject_cast<QComboBox*>(form.control(QStringLiteral("Relay")));
    auto* in = qobject_cast<QComboBox*>(form.control(QStringLiteral("IPTurngateIn")));
    auto* out = qobject_cast<QComboBox*>(form.control(QStringLiteral("IPTurngateOut")));
    EXPECT_EQ(in->currentText(), "Gate in");
    relay->setCurrentIndex(1);
    // setCurrentIndex() from code doesn't emit activated(), which Qt sends only for a choice by
    // the user. The rule hangs on that signal, so the test emits it.
    emit relay->activated(1);  // relay 2 chosen as relay in
    // Choosing a module relay empties both turnstile lookups, though just the relay in was
    // touched; 0 stands for no choice.
    EXPECT_EQ(in->currentData().toInt(), 0);
    EXPECT_EQ(out->currentData().toInt(), 0);
    form.bbSaveClick();
    EXPECT_EQ(iniValue("IPTurngateIn"), "0");
    EXPECT_EQ(iniValue("IPTurngateOut"), "0");
    // The file keeps the index counted from 0, so relay 2 is stored as 1.
    EXPECT_EQ(iniValue("Relay"), "1");

    // Starts from the state just saved, Relay 1 and no turnstiles, and goes the opposite way.
    TfrmGenSetNew second(*data_, GeneralSettingsPage::Checkin);
    auto* in2 = qobject_cast<QComboBox*>(second.control(QStringLiteral("IPTurngateIn")));
    in2->setCurrentIndex(in2->findData(5));
    emit in2->activated(in2->currentIndex());
    // Index -1 means that no item is selected, so choosing a turnstile has taken back the module
    // relay.
    EXPECT_EQ(qobject_cast<QComboBox*>(second.control(QStringLiteral("Relay")))->currentIndex(), -1);
    auto* sunbeds = qobject_cast<QCheckBox*>(second.control(QStringLiteral("SunbCheckin")));
    auto* screen = qobject_cast<QCheckBox*>(second.control(QStringLiteral("UseResScreen")));
    // click() acts like the user and emits clicked(), which setChecked() would not. The order
    // matters: of two boxes that exclude each other the one ticked last wins, here the screen.
    sunbeds->click();
    screen->click();
    EXPECT_TRUE(screen->isChecked());
    EXPECT_FALSE(sunbeds->isChecked());
    second.bbSaveClick();
    EXPECT_EQ(iniValue("Relay"), "-1");
    // Relay1 was never touched in this test, yet it is saved as -1: a turnstile choice clears both
    // module relays.
    EXPECT_EQ(iniValue("Relay1"), "-1");
    EXPECT_EQ(iniValue("IPTurngateIn"), "5");
    EXPECT_EQ(ws().UseResScreen, true);
    EXPECT_EQ(ws().SunbCheckin, false);
}

TEST_F(GeneralSettingsScreenTest, ExportButtonsAskForTheMembersFirstAndLogsOpensTheLogViewer) {
    TfrmGenSetNew exports(*data_, GeneralSettingsPage::Exports);
    for (const char* name : {"btexport", "btExport1", "btExport2"}) {
        auto* b = exports.findChild<QPushButton*>(QLatin1String(name));
        ASSERT_NE(b, nullptr) << name;
        // The member search comes first; given up, nothing is exported and nothing is said.
        bool asked = false;
        // Has to be set up before the click, because asked is checked as soon as the click
        // returns. Cancelling the search is what ends that click.
        whenShown<TfrmSearch>([&asked](TfrmSearch& s) {
            asked = true;
            s.bbCancel->click();
        });
        b->click();
        EXPECT_TRUE(asked) << name;
    }
    TfrmGenSetNew internet(*data_, GeneralSettingsPage::Internet);
    QString shown;
    bool modal = false;
    QTimer::singleShot(0, [&] {
        // Finds the window by its modal state and compares the object name afterwards, so the test
        // needs no type of the log viewer.
        QWidget* w = QApplication::activeModalWidget();
        if (!w) return;
        shown = w->objectName();
        modal = w->isModal();
        w->close();
    });
    internet.btLogs->click();
    EXPECT_EQ(shown, "frmInternetLogs");
    EXPECT_TRUE(modal);
    // Covers the three cancelled exports as well as the log viewer, since the list was never
    // cleared.
    EXPECT_TRUE(boxes_.empty());
}

TEST_F(GeneralSettingsScreenTest, CloseDiscardsTableEditsAndSaveKeepsOneLogo) {
    // Base and counter get different numbers, so each can be told apart when one is copied to the
    // other.
    execSql(d(), "UPDATE IDS SET InvBasNo = ?, InvMaxNo = ?", {500, 617});
    {
        TfrmGenSetNew form(*data_, GeneralSettingsPage::Company);
        auto* base = form.findChild<QLineEdit*>(QStringLiteral("edInvBasNo"));
        ASSERT_NE(base, nullptr);
        EXPECT_EQ(base->text(), "500");
        base->setText("900");
        // Takes the base as typed, not as stored: the counter label goes from 617 to 900 while the
        // table still says 500.
        form.findChild<QPushButton*>(QStringLiteral("bbBaseInv"))->click();
        EXPECT_EQ(form.findChild<QLabel*>(QStringLiteral("lbInvMaxNo"))->text(), "900");
        form.bbClose->click();
    }
    // Both edits lived in the form alone. Had the button written to the table at once, Close could
    // not have left 500 and 617 there.
    EXPECT_EQ(scalar(d(), "SELECT InvBasNo FROM IDS").toInt(), 500);
    EXPECT_EQ(scalar(d(), "SELECT InvMaxNo FROM IDS").toInt(), 617);

    QTemporaryDir pictures;
    QImage image(16, 16, QImage::Format_RGB32);
    image.fill(Qt::blue);
    ASSERT_TRUE(image.save(pictures.filePath("old.bmp"), "BMP"));
    ASSERT_TRUE(image.save(pictures.filePath("new.jpg"), "JPG"));
    // Puts a bitmap logo in place first, so that saving a JPEG has an older file of another name
    // to replace.
    ASSERT_TRUE(StoreInvoiceLogo(programFolder(), pictures.filePath("old.bmp")));
    TfrmGenSetNew form(*data_, GeneralSettingsPage::Company);
    // The discarded 900 is gone, so the new form works with base 500 and sets the counter from 617
    // back to it.
    form.findChild<QPushButton*>(QStringLiteral("bbBaseInv"))->click();  // reset to the base 500
    form.chooseLogo(pictures.filePath("new.jpg"));
    form.bbSaveClick();
    EXPECT_EQ(form.result(), QDialog::Accepted);
    EXPECT_TRUE(boxes_.empty());
    EXPECT_EQ(scalar(d(), "SELECT InvMaxNo FROM IDS").toInt(), 500);
    EXPECT_TRUE(QFileInfo::exists(QDir(programFolder()).filePath("InvLogo.jpg")));
    // The two formats have different file names, so the new logo doesn't overwrite the old one; it
    // must be removed or two logos would remain.
    EXPECT_FALSE(QFileInfo::exists(QDir(programFolder()).filePath("InvLogo.bmp")));
}

TEST_F(GeneralSettingsScreenTest, ThePointsOfADurationAreTypedInTheGridAndStoredOnlyBySave) {
    execSql(d(), "INSERT INTO DaysPoints (Months, Points) VALUES (3, 0), (6, 0)");
    // Asks the database on each call, so the same lambda serves before and after a save.
    auto pointsAt6 = [&] { return scalar(d(), "SELECT Points FROM DaysPoints WHERE Months = 6").toInt(); };
    // Typed from the keyboard into the points cell of the 6-month row.
    auto type = [](TfrmGenSetNew& form, const QString& text) {
        QTableWidget* grid = form.dbgDaysPoints;
        grid->setFocus();
        // Row 1 is the second duration, 6 months; column 0 holds the months and column 1 the
        // points.
        grid->setCurrentCell(1, 1);
        // F2 opens the cell editor, a QLineEdit that exists as a child of the grid just while the
        // cell is edited.
        QTest::keyClick(grid, Qt::Key_F2);
        auto* editor = grid->findChild<QLineEdit*>();
        // A failed ASSERT in a lambda leaves the lambda only; the test itself runs on.
        ASSERT_NE(editor, nullptr);
        // Selected so that the typed text replaces the old points; otherwise "15" would be added
        // to the "0" already there.
        editor->selectAll();
        QTest::keyClicks(editor, text);
    };
    {
        TfrmGenSetNew form(*data_, GeneralSettingsPage::Points);
        // Shown, because a widget in a hidden window can't hold the focus that typing in the grid
        // needs.
        form.show();
        ASSERT_NE(form.dbgDaysPoints, nullptr);
        EXPECT_FALSE(form.dbgDaysPoints->item(1, 0)->flags() & Qt::ItemIsEditable);  // the months stay
        type(form, "15");
        form.bbClose->click();
    }
    EXPECT_EQ(pointsAt6(), 0);
    {
        TfrmGenSetNew form(*data_, GeneralSettingsPage::Points);
        form.show();
        // Begins with a digit on purpose: a parser that stops at the first wrong character would
        // read 1 and save it.
        type(form, "1x");
        form.bbSaveClick();
        EXPECT_EQ(boxes_, std::vector<int>{kMsgDurationPointsNotANumber});
        EXPECT_NE(form.result(), QDialog::Accepted);
        EXPECT_EQ(pointsAt6(), 0);
    }
    boxes_.clear();
    TfrmGenSetNew form(*data_, GeneralSettingsPage::Points);
    form.show();
    type(form, "15");
    // No Enter was sent, so the cell editor is still open. Saving has to take in its text first,
    // or the old 0 would be stored.
    form.bbSaveClick();
    EXPECT_EQ(form.result(), QDialog::Accepted);
    EXPECT_TRUE(boxes_.empty());
    EXPECT_EQ(pointsAt6(), 15);
    // The neighbouring row keeps its points, so the save writes to the right duration.
    EXPECT_EQ(scalar(d(), "SELECT Points FROM DaysPoints WHERE Months = 3").toInt(), 0);
}

TEST_F(GeneralSettingsScreenTest, InitializeMarksTheLocalInscriptionTypesForTheSupportLoginOnly) {
    execSql(d(), "INSERT INTO InscrTypes (Name, ClubID, ToUpload) VALUES ('Local', 0, 0), ('Other club', 3, 0)");
    {
        TfrmGenSetNew form(*data_, GeneralSettingsPage::Multiclub);
        // Asks isHidden() and not isVisible(): the form is never shown, so isVisible() would be
        // false for both users.
        EXPECT_TRUE(form.btInit->isHidden());
    }
    // Set before the second form is built, and the button is then available there without any
    // further step.
    CurrentUser().ServiceLogin = 1;
    TfrmGenSetNew form(*data_, GeneralSettingsPage::Multiclub);
    EXPECT_FALSE(form.btInit->isHidden());
    form.btInit->click();
    // No save follows the click, so the button writes to the table itself, unlike the edits in the
    // form's fields.
    EXPECT_EQ(scalar(d(), "SELECT ToUpload FROM InscrTypes WHERE Name = 'Local'").toInt(), 1);
    EXPECT_EQ(scalar(d(), "SELECT ToUpload FROM InscrTypes WHERE Name = 'Other club'").toInt(), 0);
}

TEST_F(GeneralSettingsScreenTest, ACallersKeyIsShownOnceAndOnlyItsHashIsSavedBySave) {
    ASSERT_TRUE(IniFile().save(iniFilePath()));
    // The key as the dialog shows it, taken from its field; the dialog is closed by its OK.
    auto shownKey = [](QPushButton* button) {
        QString key;
        bool readOnly = false;
        QString note;
        // Waits for the key dialog, which opens within button->click() and blocks it. For any
        // other dialog the key stays empty and readOnly false, which fails the checks.
        QTimer::singleShot(0, [&] {
            QWidget* dialog = QApplication::activeModalWidget();
            if (!dialog || dialog->objectName() != "dlgNewKey") return;
            auto* edKey = dialog->findChild<QLineEdit*>("edKey");
            key = edKey->text();
            // True just when the field can't be edited and its selection is the entire key.
            readOnly = edKey->isReadOnly() && edKey->selectedText() == key;
            note = dialog->findChild<QLabel*>("lbKeyNote")->text();
            qobject_cast<QDialog*>(dialog)->accept();
        });
        button->click();
        EXPECT_TRUE(readOnly) << "the key is shown selected, for copying, and cannot be changed";
        EXPECT_TRUE(note.contains("not be shown again")) << note.toStdString();
        return key;
    };

    QString clubKey;
    {
        TfrmGenSetNew form(*data_, GeneralSettingsPage::Internet);
        ASSERT_NE(form.btStatKey, nullptr);
        EXPECT_EQ(form.btStatKey->text(), GetCaption(2140));
        EXPECT_EQ(form.btFedKey->text(), GetCaption(2141));
        const QString first = shownKey(form.btStatKey);
        clubKey = shownKey(form.btStatKey);  // a second click makes another key; the last one counts
        EXPECT_NE(first, clubKey);
        EXPECT_EQ(clubKey.size(), 43);
        EXPECT_EQ(iniValue("StatisticsKeyHash"), "<missing>") << "nothing is stored before Save";
        form.bbSave->click();
    }
    EXPECT_TRUE(boxes_.empty());
    // The hash belongs to the second key; the first one was shown but has been replaced before
    // Save.
    EXPECT_EQ(iniValue("StatisticsKeyHash"), online::CallerKeyHash(clubKey));
    EXPECT_EQ(ws().StatisticsKeyHash, online::CallerKeyHash(clubKey));
    // Searches the entire file text, so the plain key is not found under any other setting either.
    EXPECT_FALSE(IniFile::load(iniFilePath()).toText().contains(clubKey));
    EXPECT_EQ(iniValue("FederationKeyHash"), "<missing>") << "the federation has no key yet";

    // A key made and then closed without saving changes nothing, also not the other family's key.
    {
        TfrmGenSetNew form(*data_, GeneralSettingsPage::Internet);
        // Makes a new key for both families, so Close has two pending hashes to drop and the
        // stored statistics hash must survive.
        EXPECT_FALSE(shownKey(form.btFedKey).isEmpty());
        EXPECT_FALSE(shownKey(form.btStatKey).isEmpty());
        form.bbClose->click();
    }
    EXPECT_EQ(iniValue("FederationKeyHash"), "<missing>");
    EXPECT_EQ(iniValue("StatisticsKeyHash"), online::CallerKeyHash(clubKey));
    EXPECT_TRUE(ws().FederationKeyHash.isEmpty());
}

TEST_F(GeneralSettingsScreenTest, EachSaveAsksForTheWorkstationsRegistrationOnce) {
    execSql(d(), "INSERT INTO Registration (ID, Name, SupNo) VALUES (1, 'Club', '4711')");
    // Bound to this workstation's number, so the row is the one that belongs to the computer that
    // saves.
    execSql(d(), "INSERT INTO SuppComp (IdVelm, IDCentral) VALUES (?, '55')", {ws().ComputerNumber});
    // Two saves from separate forms, so nothing a form remembers can keep the second from adding a
    // task.
    for (int i = 0; i < 2; ++i) {
        TfrmGenSetNew form(*data_, GeneralSettingsPage::General);
        form.bbSaveClick();
    }
    EXPECT_TRUE(boxes_.empty());
    // One row after two saves: a request that is already there is not entered again.
    EXPECT_EQ(scalar(d(), "SELECT COUNT(*) FROM uploadtasks WHERE command = 103 AND ID = ?", {ws().ComputerNumber}).toInt(), 1);
    // The ini copy that goes with it holds no password.
    EXPECT_FALSE(scalar(d(), "SELECT Ini FROM SuppComp").toString().contains("Passw", Qt::CaseInsensitive));
}
