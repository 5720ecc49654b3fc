// The small settings forms under the offscreen platform: each key loaded into its control,
// changed, saved to the file and ws() (Close writes nothing); Swiss post codes; the tables form
// keeping the stored TablesPro while module 2 is hidden; the caller-identification form's phone
// book; and the language form from the main window: "Debug" for level 7 only, caption numbers
// at once (also on Cancel), OK writing the language and retranslating the main window.
#include "app/desk_program.h"
#include "core/base/app_paths.h"
#include "core/base/ini_file.h"
#include "core/db/data_module.h"
#include "core/db/sql.h"
#include "core/db/table_rows.h"
#include "core/settings/workstation_settings.h"
#include "core/texts/captions.h"
#include "core/ui/main_window.h"
#include "memberships/ui/mass_change_progress.h"
#include "platform/secret_store.h"
#include "settings/ui/small_settings_forms.h"
#include "tests/support/desk_window_fixture.h"
#include "tests/support/modal_forms.h"

#include <QAction>
#include <QCheckBox>
#include <QGroupBox>
#include <QProgressDialog>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>

using namespace vd;
using namespace vd::test;

namespace {

// Works the small settings forms against a real ini file and the ws() record, and checks both,
// because a save has to change the two together. Tests reach a control by its settings key, click
// it, press Save or Close, and read the file again from disk. Message boxes are collected by
// number in boxes_, which most tests expect to stay empty. The language form is also opened from
// the main window's menu, where the clicks have to be prepared before the modal form appears.
class SmallSettingsFormsTest : public DeskWindowTest {
protected:
    void SetUp() override {
        DeskWindowTest::SetUp();
        recordBoxes(boxes_);
    }
    // The file is loaded anew on each call, so the answer is what was really written. The
    // "<missing>" text tells a key that is not there from one with an empty value.
    static QString iniValue(const QString& key) {
        return IniFile::load(iniFilePath()).value(QStringLiteral("Settings"), key).value_or(QStringLiteral("<missing>"));
    }
    static void writeIni(const QString& key, const QString& value) {
        // Loading first keeps the other keys, since save writes the whole file.
        IniFile ini = IniFile::load(iniFilePath());
        ini.setValue(QStringLiteral("Settings"), key, value);
        ASSERT_TRUE(ini.save(iniFilePath()));
    }
    // The caller form has a class of its own with the phone book button, so it must be created as
    // that class; the others differ only in the form value they are given.
    std::unique_ptr<TfrmSmallSettings> open(SmallSettingsForm form) {
        if (form == SmallSettingsForm::CallerId) return std::make_unique<TfrmIdentif>(*data_);
        return std::make_unique<TfrmSmallSettings>(*data_, form);
    }
    std::vector<int> boxes_;
};

TEST_F(SmallSettingsFormsTest, EachKeyIsShownChangedAndSavedOrLeftByClose) {
    using S = WorkstationSettings;
    // Each row starts from set(..., true) and one click turns it round. TablesPro goes from true
    // to false and is saved as "0"; ShowTabOpenAm is set the other way, so it goes from false to
    // true and is saved as "1". `changed` is true when the settings hold the value after the
    // click.
    struct Case {
        SmallSettingsForm form;
        const char* key;
        std::function<void(S&, bool)> set;  // true: the value other than the default
        const char* savedText;              // the file's text after the change
        std::function<bool(const S&)> changed;
    } cases[] = {
        {SmallSettingsForm::Tables, "TablesPro", [](S& s, bool on) { s.TablesPro = on; }, "0", [](const S& s) { return !s.TablesPro; }},
        {SmallSettingsForm::Tables, "ShowTabOpenAm", [](S& s, bool on) { s.ShowTabOpenAm = !on; }, "1",
         [](const S& s) { return s.ShowTabOpenAm; }},
        {SmallSettingsForm::Tables, "showtabnames", [](S& s, bool on) { s.showtabnames = on; }, "0",
         [](const S& s) { return !s.showtabnames; }},
        {SmallSettingsForm::Tables, "CreateGuestTableONCRSearch", [](S& s, bool on) { s.CreateGuestTableONCRSearch = on; }, "0",
         [](const S& s) { return !s.CreateGuestTableONCRSearch; }},
        {SmallSettingsForm::Memberships, "Usemembership", [](S& s, bool on) { s.Usemembership = on; }, "0",
         [](const S& s) { return !s.Usemembership; }},
        {SmallSettingsForm::Memberships, "ValidWithMship", [](S& s, bool on) { s.ValidWithMship = on; }, "0",
         [](const S& s) { return !s.ValidWithMship; }},
        {SmallSettingsForm::CallerId, "UseCallerID", [](S& s, bool on) { s.UseCallerID = on; }, "0", [](const S& s) { return !s.UseCallerID; }},
        {SmallSettingsForm::CallerId, "maintainPhonesDB", [](S& s, bool on) { s.maintainPhonesDB = on; }, "0",
         [](const S& s) { return !s.maintainPhonesDB; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        const QString key = QString::fromLatin1(c.key);
        // Fresh settings keep one row from affecting the next. Module 2 has to be shown, because
        // TablesPro stays off in ws() while it is hidden.
        ws() = WorkstationSettings();
        ws().ModesVis2 = true;
        c.set(ws(), true);
        {
            // The file holds what the program runs with (TablesPro is shown as stored).
            IniFile ini = IniFile::load(iniFilePath());
            // The start value is written by the program's own writeSetting, so the file holds the
            // text the program itself would have put there.
            ws().writeSetting(ini, key, SecretStore::installation());
            ASSERT_TRUE(ini.save(iniFilePath()));
        }
        const QString before = iniValue(key);
        // Loaded, toggled and closed: nothing changes.
        {
            auto form = open(c.form);
            auto* box = qobject_cast<QCheckBox*>(form->control(key));
            ASSERT_NE(box, nullptr);
            EXPECT_EQ(box->isChecked(), form->shownValues().value(key) == 1);
            const bool shown = box->isChecked();
            // The expected state is worked out from separate settings, without the form, so a form
            // that is merely consistent with itself does not pass.
            S expected = WorkstationSettings();
            c.set(expected, true);
            EXPECT_EQ(shown, LoadSmallSettings(c.form, expected, expected).value(key) == 1);
            box->click();
            form->bbClose->click();
            EXPECT_EQ(iniValue(key), before);
            EXPECT_FALSE(c.changed(ws()));
        }
        // Toggled and saved: the file and ws() change.
        auto form = open(c.form);
        // This is a new form showing the unchanged value, so a single click is again a change.
        qobject_cast<QCheckBox*>(form->control(key))->click();
        form->bbSave->click();
        EXPECT_FALSE(form->isVisible());
        EXPECT_EQ(iniValue(key), QString::fromLatin1(c.savedText));
        EXPECT_TRUE(c.changed(ws()));
    }
    EXPECT_TRUE(boxes_.empty());
}

TEST_F(SmallSettingsFormsTest, SwissPostCodesAreFormatFive) {
    ws().PostCodes = 1;
    TfrmPostCodes form(*data_);
    EXPECT_EQ(form.windowTitle(), GetCaption(983));
    // The control behind this key is a group of radio buttons named after the number each one
    // stores: rgPostCodes5 saves 5.
    auto* group = qobject_cast<QGroupBox*>(form.control(QStringLiteral("PostCodes")));
    ASSERT_NE(group, nullptr);
    EXPECT_TRUE(group->findChild<QRadioButton*>(QStringLiteral("rgPostCodes1"))->isChecked());
    auto* swiss = group->findChild<QRadioButton*>(QStringLiteral("rgPostCodes5"));
    ASSERT_NE(swiss, nullptr);
    EXPECT_EQ(swiss->text(), GetCaption(1543));
    swiss->click();
    form.bbSave->click();
    EXPECT_EQ(ws().PostCodes, 5);
    EXPECT_EQ(iniValue(QStringLiteral("PostCodes")), "5");
}

TEST_F(SmallSettingsFormsTest, AFileThatCannotBeWrittenIsToldAndChangesNothing) {
    const QString before = iniFilePath();
    QTemporaryDir dir;
    setIniFilePath(dir.path());  // a folder: it reads as empty and cannot be written
    TfrmMShipSet form(*data_);
    form.show();
    // After the failed save the form stays open, and ws() keeps the value from before the click,
    // so the program and the file do not drift apart.
    qobject_cast<QCheckBox*>(form.control(QStringLiteral("Usemembership")))->click();
    form.bbSave->click();
    EXPECT_EQ(boxes_, std::vector<int>{5351});
    EXPECT_TRUE(form.isVisible());
    EXPECT_FALSE(ws().Usemembership);
    // The language form reports the same number, 5351, so the first box has to be removed for the
    // second check to mean anything.
    boxes_.clear();
    TfrmLang lang(*data_);
    lang.findChild<QRadioButton*>(QStringLiteral("rbDeutsch"))->click();
    lang.bbOK->click();
    EXPECT_EQ(boxes_, std::vector<int>{5351});
    EXPECT_EQ(data_->UILanguage, "English");
    // An empty path brings back the default one; otherwise later tests would go on using the
    // folder.
    setIniFilePath(QString());
    EXPECT_EQ(iniFilePath(), before);
}

TEST_F(SmallSettingsFormsTest, TheTablesFormKeepsTheStoredTablesProWhileModuleTwoIsHidden) {
    // The file says 1 and ws() says false on purpose. The box must follow the file, and saving
    // another key must not overwrite the stored 1 with the false from ws().
    writeIni(QStringLiteral("TablesPro"), QStringLiteral("1"));
    ws().ModesVis2 = false;
    ws().TablesPro = false;  // as the main window leaves it without module 2
    TfrmTablesSet form(*data_);
    auto* box = qobject_cast<QCheckBox*>(form.control(QStringLiteral("TablesPro")));
    ASSERT_NE(box, nullptr);
    EXPECT_TRUE(box->isChecked());
    qobject_cast<QCheckBox*>(form.control(QStringLiteral("showtabnames")))->click();
    form.bbSave->click();
    EXPECT_EQ(iniValue(QStringLiteral("TablesPro")), "1");
    EXPECT_EQ(iniValue(QStringLiteral("showtabnames")), "1");
    EXPECT_FALSE(ws().TablesPro);  // still off while the module is hidden
    // With the module shown the saved switch works at once.
    ws().ModesVis2 = true;
    TfrmTablesSet again(*data_);
    // Nothing is clicked before Save: the stored 1 alone turns the switch on in ws() now that the
    // module is shown.
    again.bbSave->click();
    EXPECT_TRUE(ws().TablesPro);
}

TEST_F(SmallSettingsFormsTest, TheCallerFormRebuildsThePhoneBookAndAStopKeepsTheOldOne) {
    // The numbers are "012/34 51" to "012/34 53". The phone book keeps only the digits, so member
    // 2 is found as 0123452.
    for (int n = 1; n <= 3; ++n)
        insertRow(*data_, "Members", {{"Number", n}, {"Lastname", "M"}, {"Phone", QStringLiteral("012/34 5%1").arg(n)}});
    // Client 99 is not among the members, so this row marks the old book: it is there as long as
    // no rebuild has gone through.
    execSql(d(), "INSERT INTO Phones (ClientID, Phone, IsMember) VALUES (99, '5550000', ?)", {true});
    TfrmIdentif form(*data_);
    EXPECT_EQ(form.windowTitle(), GetCaption(1751));
    ASSERT_NE(form.btCreatephonebook, nullptr);
    EXPECT_EQ(form.btCreatephonebook->text(), GetCaption(1555));
    // The observer presses Cancel from within the run, once it has reached 50. It is removed after
    // the click so that the second run can finish.
    RunProgress::setStepObserver([](QProgressDialog& d, int done) {
        if (done >= 50) d.cancel();
    });
    form.btCreatephonebook->click();
    RunProgress::setStepObserver({});
    // A stopped run must leave the old book as it was; the complete one below replaces it, leaving
    // three rows and no client 99.
    EXPECT_EQ(scalar(d(), "SELECT COUNT(*) FROM Phones WHERE ClientID = 99").toInt(), 1);
    form.btCreatephonebook->click();
    EXPECT_EQ(scalar(d(), "SELECT COUNT(*) FROM Phones").toInt(), 3);
    EXPECT_EQ(scalar(d(), "SELECT Phone FROM Phones WHERE ClientID = 2").toString(), "0123452");
    EXPECT_TRUE(boxes_.empty());
}

TEST_F(SmallSettingsFormsTest, TheLanguageMenuEntryPicksDebugAtOnceAndOkWritesTheLanguage) {
    logIn(3, 7, true);
    startProgram();
    TfrmMain& main = program_->mainWindow();
    QAction* entry = main.command(QStringLiteral("msLangs"));
    ASSERT_NE(entry, nullptr);
    // Debug clicked, then Cancel: the caption numbers are on all the same, nothing is written.
    bool seen = false;
    // The actions are set up before trigger, which does not return until the form is closed.
    // `seen` proves that they ran at all.
    whenShown<TfrmLang>([&](TfrmLang& f) {
        seen = true;
        EXPECT_TRUE(f.buttons.front()->isChecked());  // English
        QRadioButton* debug = f.findChild<QRadioButton*>(QStringLiteral("rbDebug"));
        ASSERT_NE(debug, nullptr);
        EXPECT_TRUE(debug->isVisible());
        debug->click();
        EXPECT_TRUE(ShowCaptionNumbers());
        // With caption numbers on, a text starts with its number. The form's title and the menu
        // entry both show caption 64, so the same prefix is looked for in each.
        EXPECT_TRUE(f.windowTitle().startsWith(QStringLiteral("64:")));
        f.bbCancel->click();
    });
    entry->trigger();
    ASSERT_TRUE(seen);
    EXPECT_TRUE(ShowCaptionNumbers());
    // The key is missing rather than "0", so Cancel wrote nothing, although the numbers stay on in
    // the running program.
    EXPECT_EQ(iniValue(QStringLiteral("DebugLang")), "<missing>");

    // Opened again on Debug; OK writes English with the numbers and retranslates the window.
    seen = false;
    whenShown<TfrmLang>([&](TfrmLang& f) {
        seen = true;
        EXPECT_TRUE(f.findChild<QRadioButton*>(QStringLiteral("rbDebug"))->isChecked());
        f.bbOK->click();
    });
    entry->trigger();
    ASSERT_TRUE(seen);
    EXPECT_EQ(iniValue(QStringLiteral("Language")), "English");
    EXPECT_EQ(iniValue(QStringLiteral("DebugLang")), "1");
    EXPECT_TRUE(ws().DebugLang);
    EXPECT_TRUE(entry->text().startsWith(QStringLiteral("64:"))) << entry->text().toStdString();

    // Another language turns the numbers off; "Português" is stored as "Portugal".
    seen = false;
    whenShown<TfrmLang>([&](TfrmLang& f) {
        seen = true;
        f.findChild<QRadioButton*>(QStringLiteral("rbPortugues"))->click();
        // The numbers go off at the click, before OK; the file gets its "0" only with OK.
        EXPECT_FALSE(ShowCaptionNumbers());
        f.bbOK->click();
    });
    entry->trigger();
    ASSERT_TRUE(seen);
    EXPECT_EQ(iniValue(QStringLiteral("Language")), "Portugal");
    EXPECT_EQ(iniValue(QStringLiteral("DebugLang")), "0");
    EXPECT_EQ(data_->UILanguage, "Portugal");
    EXPECT_FALSE(entry->text().startsWith(QStringLiteral("64:")));
    EXPECT_TRUE(boxes_.empty());
}

TEST_F(SmallSettingsFormsTest, DebugIsOfferedFromFullAccessOnly) {
    for (const int level : {4, 7}) {
        SCOPED_TRACE(level);
        logIn(3, level, true);
        TfrmLang form(*data_);
        // A form that was not shown reports all its controls as invisible, so without this level 4
        // would pass for the wrong reason. The form is created after the login, whose level
        // decides about the button.
        form.show();
        EXPECT_EQ(form.findChild<QRadioButton*>(QStringLiteral("rbDebug"))->isVisible(), level == 7);
    }
}

}  // namespace
