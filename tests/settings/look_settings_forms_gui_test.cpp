// The sounds and client-screen colours forms under the offscreen platform: each key of the key
// table loaded into its control, changed and saved to the file and ws() (Cancel and Close write
// nothing); a sound switch off disabling its slot but keeping and saving its file; Play of a
// blank, a missing and a real wave file; the open dialog starting in the home folder; colours
// shown as the screens paint them and picked colours stored as Windows values; system colours
// in the palette's colours; an untouched Save writing back what was loaded; the "Checkin" keys
// with their trailing blank; a size missing from its list kept. Also both menu entries, and the
// phone-book button of the older general settings' Clients page.
#include "app/desk_program.h"
#include "core/base/app_paths.h"
#include "core/base/ini_file.h"
#include "core/db/data_module.h"
#include "core/db/sql.h"
#include "core/db/table_rows.h"
#include "core/frame/windows_colors.h"
#include "core/settings/workstation_settings.h"
#include "core/texts/captions.h"
#include "core/ui/main_window.h"
#include "platform/sound_player.h"
#include "settings/ui/general_settings_form.h"
#include "settings/ui/look_settings_forms.h"
#include "tests/support/desk_window_fixture.h"
#include "tests/support/modal_forms.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QLineEdit>
#include <QPalette>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QTemporaryDir>

using namespace vd;
using namespace vd::test;

namespace {

using S = WorkstationSettings;

// Drives the two real forms inside the desk-window fixture. The tests set ws(), build a form, work
// its controls through their object names or public members, and then read back both the settings
// file and ws(), since a save has to reach both. The helpers below turn a row of the key table
// into the registry entry and so into the field of the settings object. Dialogs are replaced
// through the forms' chooseFile and chooseColor hooks, so no test waits for a user.
class LookSettingsFormsTest : public DeskWindowTest {
protected:
    // The base class has to come first. From then on message boxes are collected in boxes_, and a
    // test that expects none checks that it is empty.
    void SetUp() override {
        DeskWindowTest::SetUp();
        recordBoxes(boxes_);
    }
    // Loads the file anew at every call, so it sees what is on disk and not what a form or ws()
    // holds. A key that is absent gives "<missing>", which differs from a key stored with an empty
    // value. A before and after comparison therefore also notices a key that was merely added.
    static QString iniValue(const char* section, const QString& key) {
        return IniFile::load(iniFilePath()).value(QLatin1String(section), key).value_or(QStringLiteral("<missing>"));
    }
    // The raw text, for checks on spelling such as the blank before "=", which a lookup by key
    // does not show. A file that can't be opened gives an empty string.
    static QString iniText() {
        QFile f(iniFilePath());
        return f.open(QIODevice::ReadOnly) ? QString::fromLatin1(f.readAll()) : QString();
    }
    // Returns a usable reference even when the registry lacks the key: the failure is recorded and
    // the caller gets a static fallback of kind Int. A caller that then asks for a bool or QString
    // member gets an exception from std::get, not a wrong field.
    static const SettingKey& entry(const LookSettingField& f) {
        const SettingKey* k = lookSettingEntry(f);
        if (!k) ADD_FAILURE() << "[" << f.section << "] \"" << f.key << "\" is missing from the registry";
        static const SettingKey none{"", "", SettingKind::Int, &S::CompNo};
        return k ? *k : none;
    }
    // Gives a reference, so a test can both set and read the field through the table row. It needs
    // a settings object that isn't const, and a key that isn't an int makes std::get throw.
    static int& intOf(S& s, const LookSettingField& f) { return s.*std::get<int S::*>(entry(f).member); }
    // A tenth of a second of a 440 Hz tone, mono, 16 bit. The result is empty when sox is missing,
    // runs longer than 20 seconds or ends with an error, and the caller then skips its test.
    static QString makeWave(const QTemporaryDir& dir, const QString& name) {
        const QString sox = QStandardPaths::findExecutable(QStringLiteral("sox"));
        if (sox.isEmpty()) return {};
        const QString file = dir.filePath(name);
        QProcess p;
        p.start(sox, {"-n", "-r", "8000", "-c", "1", "-b", "16", file, "synth", "0.1", "sine", "440"});
        return p.waitForFinished(20000) && p.exitCode() == 0 ? file : QString();
    }
    std::vector<int> boxes_;
};

TEST_F(LookSettingsFormsTest, EachSoundKeyIsShownChangedAndSavedOrLeftByCancel) {
    for (const LookSettingField& f : lookSettingFields(LookSettingsForm::Sounds)) {
        SCOPED_TRACE(f.key);
        const QString key = QString::fromUtf8(f.key);
        const SettingKey& k = entry(f);
        // Every round starts from the defaults in memory. The file is not reset, so it still holds
        // what the rounds before saved.
        ws() = WorkstationSettings();
        // Gives one text key a value of its own, so the check of the shown text compares more than
        // defaults.
        ws().Sound4 = QStringLiteral("/club/old.wav");
        // Read again in each round, because an earlier save may already have put this key in the
        // file.
        const QString before = iniValue("Settings", key);
        const bool isSwitch = f.kind == LookControl::Check;
        {
            // The first form lives in its own block, so it is gone before the second one is built
            // and its abandoned change can't carry over.
            TfrmSoundSet form;
            if (isSwitch) {
                auto* box = form.findChild<QCheckBox*>(QLatin1String(f.control));
                ASSERT_NE(box, nullptr);
                // The registry entry holds a pointer to member, so the same line reads whichever
                // switch this row stands for.
                EXPECT_EQ(box->isChecked(), ws().*std::get<bool S::*>(k.member));
                box->click();
            } else {
                auto* ed = form.findChild<QLineEdit*>(QLatin1String(f.control));
                ASSERT_NE(ed, nullptr);
                EXPECT_EQ(ed->text(), ws().*std::get<QString S::*>(k.member));
                ed->setText(QStringLiteral("/club/new.wav"));
            }
            form.bbCancel->click();
        }
        EXPECT_EQ(iniValue("Settings", key), before);
        TfrmSoundSet form;
        // Shown first, so that the isVisible check after OK proves that the form closed itself.
        form.show();
        if (isSwitch) form.findChild<QCheckBox*>(QLatin1String(f.control))->click();
        else form.findChild<QLineEdit*>(QLatin1String(f.control))->setText(QStringLiteral("/club/new.wav"));
        form.bbOK->click();
        EXPECT_FALSE(form.isVisible());
        if (isSwitch) {
            // ws() was reset to the defaults, so the default is what the form loaded and the click
            // reverses it. bSCinstall is on by default and must end as "0" in the file, bSound1 is
            // off and must end as "1".
            const bool was = WorkstationSettings().*std::get<bool S::*>(k.member);
            EXPECT_EQ(iniValue("Settings", key), was ? "0" : "1");
            EXPECT_EQ(ws().*std::get<bool S::*>(k.member), !was);
        } else {
            EXPECT_EQ(iniValue("Settings", key), "/club/new.wav");
            EXPECT_EQ(ws().*std::get<QString S::*>(k.member), "/club/new.wav");
        }
    }
    EXPECT_TRUE(boxes_.empty());
}

// The arrays of the form count from 0 and the sounds from 1, so index 1 here is sound 2 with
// bSound2 and Sound2.
TEST_F(LookSettingsFormsTest, ASwitchOffDisablesItsSlotAndItsFileIsKeptAndSaved) {
    ws().bSound2 = true;
    ws().Sound2 = QStringLiteral("/club/late.wav");
    TfrmSoundSet form;
    form.show();
    EXPECT_EQ(form.windowTitle(), GetCaption(303));
    EXPECT_EQ(form.chbSCinstall->text(), GetCaption(304));
    EXPECT_EQ(form.browse[1]->text(), GetCaption(305));
    EXPECT_EQ(form.playKeys[1]->text(), GetCaption(306));
    EXPECT_EQ(form.bbCancel->text(), GetCaption(31));
    EXPECT_TRUE(form.files[1]->isEnabled());
    EXPECT_FALSE(form.files[0]->isEnabled());  // slot 1 is off
    // Turning the switch off must disable the file field, Browse and Play of this slot, but not
    // the switch itself, or the slot could not be turned on again.
    form.switches[1]->click();
    for (QWidget* w : {static_cast<QWidget*>(form.files[1]), static_cast<QWidget*>(form.browse[1]),
                       static_cast<QWidget*>(form.playKeys[1])})
        EXPECT_FALSE(w->isEnabled()) << w->objectName().toStdString();
    EXPECT_TRUE(form.switches[1]->isEnabled());
    EXPECT_EQ(form.files[1]->text(), "/club/late.wav");
    // The disabled field is still read by the save: the file name has to survive while the sound
    // is off.
    form.bbOK->click();
    EXPECT_EQ(iniValue("Settings", QStringLiteral("bSound2")), "0");
    EXPECT_EQ(iniValue("Settings", QStringLiteral("Sound2")), "/club/late.wav");
    EXPECT_FALSE(ws().bSound2);
    EXPECT_EQ(ws().Sound2, "/club/late.wav");
}

TEST_F(LookSettingsFormsTest, PlayDoesNothingForABlankOrMissingFileAndBrowseStartsAtHome) {
    QTemporaryDir dir;
    const QString wave = makeWave(dir, QStringLiteral("ding.wav"));
    if (wave.isEmpty()) GTEST_SKIP() << "sox is not installed";
    // Play of slot 3 is pressed through its button below, and click() on a disabled button does
    // nothing, so the switches must be on before the form loads.
    ws().bSound1 = ws().bSound2 = ws().bSound3 = true;
    ws().Sound1 = QStringLiteral("   ");
    ws().Sound2 = dir.filePath(QStringLiteral("gone.wav"));
    ws().Sound3 = wave;
    TfrmSoundSet form;
    // playClick takes the sound's number, counted from 1, and tells whether something was played.
    // Slot 1 holds only blanks, slot 2 names a file that isn't there.
    EXPECT_FALSE(form.playClick(1));
    EXPECT_FALSE(form.playClick(2));
    // Checked after both refusals and before the real file, since a source set by either of them
    // would show here.
    EXPECT_TRUE(form.player().source().isEmpty());
    form.playKeys[2]->click();
    // Compared as QFileInfo, so two spellings of the same file count as equal.
    EXPECT_EQ(QFileInfo(form.player().source()), QFileInfo(wave));

    QString folder, filter;
    // Stands in for the open dialog: it notes the folder and filter it was given and answers with
    // the wave file.
    form.chooseFile = [&](QWidget*, const QString& f, const QString& fl) {
        folder = f;
        filter = fl;
        return wave;
    };
    form.browse[4]->setEnabled(true);
    form.browseClick(5);
    EXPECT_EQ(folder, QDir::homePath());
    EXPECT_EQ(filter, "Sound files (*.wav)");
    EXPECT_EQ(form.files[4]->text(), wave);
    // Cancel in the dialog leaves the field.
    form.chooseFile = [](QWidget*, const QString&, const QString&) { return QString(); };
    form.browseClick(5);
    EXPECT_EQ(form.files[4]->text(), wave);
}

TEST_F(LookSettingsFormsTest, EachColourAndSizeKeyIsShownPickedAndSavedOrLeftByClose) {
    for (const LookSettingField& f : lookSettingFields(LookSettingsForm::ClientColors)) {
        // Kept rows have no control to work here. They are covered by the untouched Save test,
        // which goes through the whole table of this form.
        if (f.kind == LookControl::Kept) continue;
        SCOPED_TRACE(f.key);
        const QString key = QString::fromUtf8(f.key);
        ws() = WorkstationSettings();
        const bool size = f.kind == LookControl::SizeList;
        // A Windows colour has blue in the high byte and red in the low one: 0x123456 is blue 12,
        // green 34, red 56, so the button must show #563412. Its three bytes differ, so swapped
        // channels would be noticed. Size 10 is one the lists offer.
        intOf(ws(), f) = size ? 10 : 0x123456;
        const QString before = iniValue(f.section, key);
        {
            TfrmcliColors form;
            QWidget* w = form.findChild<QWidget*>(QLatin1String(f.control));
            ASSERT_NE(w, nullptr);
            EXPECT_EQ(form.control(key), w);
            if (size) {
                EXPECT_EQ(qobject_cast<QComboBox*>(w)->currentText(), "10");
                qobject_cast<QComboBox*>(w)->setCurrentIndex(0);
            } else {
                EXPECT_TRUE(w->styleSheet().contains(QStringLiteral("#563412"))) << w->styleSheet().toStdString();
                // This pick is made only to be dropped by Close.
                form.chooseColor = [](const QColor&, QWidget*) { return QColor(QStringLiteral("#FF0000")); };
                qobject_cast<QPushButton*>(w)->click();
            }
            form.bbClose->click();
        }
        EXPECT_EQ(iniValue(f.section, key), before);
        TfrmcliColors form;
        form.show();
        QWidget* w = form.findChild<QWidget*>(QLatin1String(f.control));
        if (size) {
            auto* list = qobject_cast<QComboBox*>(w);
            list->setCurrentIndex(list->findText(QStringLiteral("24")));
        } else {
            QColor shown;
            // Notes the colour handed to the dialog, which must open on the current colour and not
            // on a fixed one, and then picks red.
            form.chooseColor = [&](const QColor& c, QWidget*) {
                shown = c;
                return QColor(QStringLiteral("#FF0000"));
            };
            qobject_cast<QPushButton*>(w)->click();
            EXPECT_EQ(shown, colorFromWindows(0x123456));
            EXPECT_TRUE(w->styleSheet().contains(QStringLiteral("#ff0000")));
        }
        form.bbSave->click();
        EXPECT_FALSE(form.isVisible());
        // Red #FF0000 has only its red byte set, which is the low byte of a Windows colour, so 255
        // is stored.
        EXPECT_EQ(iniValue(f.section, key), size ? "24" : "255");
        EXPECT_EQ(intOf(ws(), f), size ? 24 : 255);
    }
    EXPECT_TRUE(boxes_.empty());
}

// Nothing is changed on the form here, so whatever Save writes comes from loading alone. A value
// that a control can't show exactly would be lost if Save rebuilt it from the screen.
TEST_F(LookSettingsFormsTest, ColoursShowAsTheScreensPaintThemAndAnUntouchedSaveWritesBackWhatWasLoaded) {
    ws().mainColor = 0x010203;
    ws().FSize1 = 16;  // not in its list
    TfrmcliColors form;
    form.show();
    EXPECT_EQ(form.windowTitle(), GetCaption(1523));
    EXPECT_EQ(form.bbClose->text(), GetCaption(92));
    // 10583664 is 0xA17E70: blue a1, green 7e, red 70, which as a style colour reads #707ea1.
    EXPECT_EQ(ws().FColor11, 10583664);
    EXPECT_TRUE(form.control("FColor11")->styleSheet().contains(QStringLiteral("#707ea1")));
    // The system colours of the number entries and the calendar font: the palette's.
    const QPalette palette = QApplication::palette();
    // The trailing blank is part of the key's name, so control() is asked for it with the blank.
    EXPECT_TRUE(form.control("CheckinNumberColor ")->styleSheet().contains(palette.color(QPalette::Base).name()));
    EXPECT_TRUE(form.control("CliResNumberColor ")->styleSheet().contains(palette.color(QPalette::Base).name()));
    EXPECT_TRUE(form.control("CliResCalendarFontColor")->styleSheet().contains(palette.color(QPalette::Text).name()));
    // No entry is selected for 16, where an added entry or the nearest size would be a change made
    // by loading. FSize3 keeps its default of 28, which its list does have.
    EXPECT_EQ(qobject_cast<QComboBox*>(form.control("FSize1"))->currentIndex(), -1);
    EXPECT_EQ(qobject_cast<QComboBox*>(form.control("FSize3"))->currentText(), "28");

    // Copied before the save, because the save writes to ws() and the comparison would otherwise
    // be with itself.
    const WorkstationSettings loaded = ws();
    form.bbSave->click();
    for (const LookSettingField& f : lookSettingFields(LookSettingsForm::ClientColors)) {
        SCOPED_TRACE(f.key);
        // intOf wants an object that can be changed, so the const copy is copied once more, and
        // ws() likewise below.
        S copy = loaded;
        EXPECT_EQ(iniValue(f.section, QString::fromUtf8(f.key)), QString::number(intOf(copy, f)));
        S now = ws();
        EXPECT_EQ(intOf(now, f), intOf(copy, f));
    }
    EXPECT_EQ(iniValue("Settings", QStringLiteral("FSize1")), "16");
    EXPECT_EQ(iniValue("Checkin", QStringLiteral("mainColor ")), QString::number(0x010203));
    // System colours have the top bit set, so as an int they are negative. 0x80000005 is stored as
    // -2147483643, and the palette's colour shown on the button must not replace it.
    EXPECT_EQ(iniValue("Checkin", QStringLiteral("CheckinNumberColor ")), QString::number(int(0x80000005u)));
    // The file's own spelling: the blank before "=" of the "Checkin" keys, none after the calendar's.
    const QString text = iniText();
    for (const char* k : {"mainColor =", "PanelColor =", "GridHeaderColor =", "CheckinClockColor =", "CheckinHelloColor =",
                          "CheckinNumberColor =", "CliResNumberColor =", "CliResCalendarFontColor="})
        EXPECT_TRUE(text.contains(QLatin1String(k))) << k;
    EXPECT_FALSE(text.contains(QLatin1String("CliResCalendarFontColor =")));
    // The line break in front ties the search to the start of a line, so only a key of exactly
    // this name counts.
    EXPECT_FALSE(text.contains(QLatin1String("\nCheckinNumberColor=")));
}

TEST_F(LookSettingsFormsTest, TheMenuEntriesOpenTheForms) {
    startProgram();
    TfrmMain& main = program_->mainWindow();
    bool sounds = false, colors = false;
    // The callback is set before the entry is triggered, because it must be in place when the form
    // appears. It notes that the form came and closes it.
    whenShown<TfrmSoundSet>([&](TfrmSoundSet& f) {
        sounds = true;
        f.bbCancel->click();
    });
    // A missing command stops the test here, before the pointer is used.
    ASSERT_NE(main.command(QStringLiteral("msSounds")), nullptr);
    main.command(QStringLiteral("msSounds"))->trigger();
    whenShown<TfrmcliColors>([&](TfrmcliColors& f) {
        colors = true;
        f.bbClose->click();
    });
    ASSERT_NE(main.command(QStringLiteral("msCheckinColors")), nullptr);
    main.command(QStringLiteral("msCheckinColors"))->trigger();
    EXPECT_TRUE(sounds);
    EXPECT_TRUE(colors);
    EXPECT_TRUE(boxes_.empty());  // no "not part of this program" box
}

TEST_F(LookSettingsFormsTest, TheOlderSettingsClientsPageRebuildsThePhoneBook) {
    // Only the digits of a number are kept, so "012/34 56" becomes 0123456. The empty fax and the
    // two-digit "12" give no row.
    insertRow(*data_, "Members", {{"Number", 1}, {"Lastname", "A"}, {"Phone", "012/34 56"}, {"Fax", ""}, {"Phone1", "12"}});
    insertRow(*data_, "Members", {{"Number", 2}, {"Lastname", "B"}, {"Phone", "0555"}});
    // A row of a client who isn't among the members. It must be gone afterwards, which shows that
    // the book is built anew and not added to.
    execSql(d(), "INSERT INTO Phones (ClientID, Phone, IsMember) VALUES (99, '5550000', ?)", {true});
    TfrmGeneral form(*data_);
    ASSERT_NE(form.btCreatephonebook, nullptr);
    EXPECT_EQ(form.btCreatephonebook->text(), GetCaption(1555));
    EXPECT_TRUE(form.tabSheet("tsMembers")->isAncestorOf(form.btCreatephonebook));
    // The second run must end with the same two rows, so repeated clicks don't double the numbers.
    for (int run = 0; run < 2; ++run) {
        form.btCreatephonebook->click();
        EXPECT_EQ(scalar(d(), "SELECT COUNT(*) FROM Phones").toInt(), 2);  // 0123456 and 0555
    }
    EXPECT_EQ(scalar(d(), "SELECT COUNT(*) FROM Phones WHERE ClientID = 99").toInt(), 0);
    EXPECT_EQ(scalar(d(), "SELECT Phone FROM Phones WHERE ClientID = 1 AND Phone = '0123456'").toString(), "0123456");
    EXPECT_TRUE(scalar(d(), "SELECT IsMember FROM Phones WHERE ClientID = 1 AND Phone = '0123456'").toBool());
    EXPECT_TRUE(boxes_.empty());
}

}  // namespace
