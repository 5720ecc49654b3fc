// The key table of the sounds and client-screen colours forms against the settings registry
// (every key found by its exact stored name, of the kind its control needs, in the order the
// forms write them), the registry's defaults of those keys, the one colour conversion, the desk's
// sound switches and the wave-file player on a file made by sox.
#include "core/frame/windows_colors.h"
#include "core/settings/workstation_settings.h"
#include "desk/manual_access.h"
#include "platform/sound_player.h"
#include "settings/look_settings.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace vd;

namespace {

// Lists the keys in table order with their trailing blanks, so one comparison of lists catches a
// key that is missing, moved or spelled differently.
QStringList keysOf(LookSettingsForm form) {
    QStringList out;
    for (const LookSettingField& f : lookSettingFields(form)) out << QString::fromUtf8(f.key);
    return out;
}

// Checks the table in both directions: every row must lead to a registry entry of the kind its
// control needs, and the keys of each form must be exactly the expected ones. A key added to
// either form has to be added to the lists here at its place.
TEST(LookSettingsKeys, EveryKeyIsTheRegistrysOfItsKindInTheOrderOfWriting) {
    for (const LookSettingField& f : lookSettingFields())
        EXPECT_NE(lookSettingEntry(f), nullptr) << "[" << f.section << "] \"" << f.key << "\" is missing from the registry or of another kind";
    // The switches come before the files, and the sound card's own switch before those of the
    // single sounds.
    const QStringList sounds = {"bSCinstall", "bSound1", "bSound2", "bSound3", "bSound4", "bSound5", "bSound6", "bSound7", "bSound8",
                                "Sound1",     "Sound2",  "Sound3",  "Sound4",  "Sound5",  "Sound6",  "Sound7",  "Sound8"};
    EXPECT_EQ(keysOf(LookSettingsForm::Sounds), sounds);
    // The blank at the end of seven of these names belongs to the stored key.
    // CliResCalendarFontColor is the one Checkin key without it.
    const QStringList colors = {"mainColor ", "PanelColor ", "GridHeaderColor ", "CheckinClockColor ", "CheckinHelloColor ",
                                "CheckinNumberColor ", "CliResNumberColor ", "CliResCalendarFontColor",
                                "FSize1", "FSize2", "FSize3", "FSize4", "FSize5",
                                "FColor11", "FColor22", "FColor33", "FColor44", "FColor55"};
    EXPECT_EQ(keysOf(LookSettingsForm::ClientColors), colors);
    // The sizes and font colours start with "F" and are stored in "Settings", the remaining keys
    // of this form in "Checkin".
    for (const LookSettingField& f : lookSettingFields(LookSettingsForm::ClientColors))
        EXPECT_STREQ(f.section, QByteArray(f.key).startsWith("F") ? "Settings" : "Checkin") << f.key;
    // A name without its blank is not the key.
    LookSettingField bare = lookSettingFields(LookSettingsForm::ClientColors)[1];
    // Changes a copy of the row, so the table itself stays as it is for the other tests.
    bare.key = "PanelColor";
    EXPECT_EQ(lookSettingEntry(bare), nullptr);
    // Pair 3 offers 28 and 36 on top of the sizes of pair 1. Its default size is 28, which the
    // shorter list would not be able to show.
    EXPECT_EQ(fontSizesOfPair(3), (std::vector<int>{8, 10, 12, 14, 18, 24, 28, 36}));
    EXPECT_EQ(fontSizesOfPair(1), (std::vector<int>{8, 10, 12, 14, 18, 24}));
    EXPECT_EQ(soundBrowseFolder(), QDir::homePath());
}

// The expected colours are written in hex in Windows order, blue first. The system colours don't
// fit a positive int, hence the unsigned literal and the cast. The key in each row is only the
// label of a failure.
TEST(LookSettingsKeys, TheRegistryDefaultsAreTheScreensColoursAndSizes) {
    const WorkstationSettings s;
    struct Case {
        const char* key;
        int value;
        int expected;
    } cases[] = {
        {"mainColor ", s.mainColor, 0x800000},
        {"PanelColor ", s.PanelColor, 0xD0C0AF},
        {"GridHeaderColor ", s.GridHeaderColor, 0xA17E70},
        {"CheckinClockColor ", s.CheckinClockColor, 0xB56D3E},
        {"CheckinHelloColor ", s.CheckinHelloColor, 0xFFFFFF},
        {"CheckinNumberColor ", s.CheckinNumberColor, int(0x80000005u)},
        {"CliResNumberColor ", s.CliResNumberColor, int(0x80000005u)},
        {"CliResCalendarFontColor", s.CliResCalendarFontColor, int(0x80000008u)},
        {"FSize3", s.FSize3, 28},
        {"FColor33", s.FColor33, 0xFF},
        {"FColor55", s.FColor55, 0xA17E70},
    };
    for (const Case& c : cases) EXPECT_EQ(c.value, c.expected) << c.key;
    EXPECT_TRUE(s.bSCinstall);
    // bSound counts from 1, like the sounds' keys.
    EXPECT_FALSE(s.bSound(1));
}

TEST(LookSettingsKeys, ApplyKeepsWhatTheValuesLack) {
    WorkstationSettings s;
    s.FSize1 = 16;  // not among the list's sizes: the list shows none and Save keeps it
    s.mainColor = 1234;
    // The values are held under the exact key, so "mainColor " is looked up with its blank.
    LookSettingsValues v = LoadLookSettings(LookSettingsForm::ClientColors, s);
    EXPECT_EQ(v.value("mainColor ").toInt(), 1234);
    // Stands for a list with nothing selected: the form then has no value to hand over for that
    // key.
    v.remove("FSize1");
    v.insert("FColor11", 255);
    // Starts from the settings given as the last argument and puts the values over them. FSize1 is
    // absent from the values and stays 16, FColor11 is taken as 255. The result is returned as a
    // new object.
    const WorkstationSettings next = ApplyLookSettings(LookSettingsForm::ClientColors, v, s);
    EXPECT_EQ(next.FSize1, 16);
    EXPECT_EQ(next.FColor11, 255);
    EXPECT_EQ(next.mainColor, 1234);
}

TEST(ColourConversion, StoredValuesBecomeStyleColoursAndBack) {
    EXPECT_EQ(cssColor(10583664), "#707ea1");  // $A17E70
    // Pure red fills only the low byte of the Windows value, so it is 255 and not 0xFF0000.
    EXPECT_EQ(colorToWindows(QColor(QStringLiteral("#ff0000"))), 255);
    // There and back must give the same number, or a colour would drift with every save.
    EXPECT_EQ(colorToWindows(colorFromWindows(10583664)), 10583664);
    // Without a desktop palette a Windows system colour is Windows' own default.
    EXPECT_EQ(cssColor(int(0x80000005u)), "#ffffff");
    EXPECT_EQ(cssColor(int(0x80000008u)), "#000000");
}

// A short wave file made by sox in `dir`; empty when sox is missing.
QString makeWave(const QTemporaryDir& dir, const QString& name) {
    const QString sox = QStandardPaths::findExecutable(QStringLiteral("sox"));
    if (sox.isEmpty()) return {};
    const QString file = dir.filePath(name);
    QProcess p;
    p.start(sox, {"-n", "-r", "8000", "-c", "1", "-b", "16", file, "synth", "0.1", "sine", "440"});
    // A run of sox that hangs or fails counts like a missing sox, and the caller skips.
    if (!p.waitForFinished(20000) || p.exitCode() != 0) return {};
    return file;
}

// The first case meets all conditions. Each of the others breaks just one of them: the card, the
// switch, a name of blanks only, a file that isn't there.
TEST(DeskSounds, ASoundPlaysWithTheSoundCardAndItsSwitchOnAndAnExistingFile) {
    QTemporaryDir dir;
    const QString wave = makeWave(dir, QStringLiteral("in.wav"));
    if (wave.isEmpty()) GTEST_SKIP() << "sox is not installed";
    struct Case {
        bool card, on;
        QString file;
        bool plays;
    } cases[] = {
        {true, true, wave, true},
        {false, true, wave, false},
        {true, false, wave, false},
        {true, true, QStringLiteral("   "), false},
        {true, true, dir.filePath(QStringLiteral("gone.wav")), false},
    };
    for (const Case& c : cases) {
        // A settings object of its own for each case, handed to DeskSoundEnabled, so ws() is left
        // alone.
        WorkstationSettings s;
        s.bSCinstall = c.card;
        s.bSound3 = c.on;
        s.Sound3 = c.file;
        EXPECT_EQ(DeskSoundEnabled(s, 3), c.plays) << c.card << c.on << c.file.toStdString();
    }
}

TEST(DeskSounds, TheDeskPlayerPlaysTheFileOfTheSoundsNumber) {
    QTemporaryDir dir;
    const QString one = makeWave(dir, QStringLiteral("one.wav")), five = makeWave(dir, QStringLiteral("five.wav"));
    if (one.isEmpty()) GTEST_SKIP() << "sox is not installed";
    // ws() is shared by the tests of this program, so its state is kept here and put back at the
    // end.
    const WorkstationSettings before = ws();
    ws().Sound1 = one;
    ws().Sound5 = five;
    const std::shared_ptr<SoundPlayer> player = MakeDeskSoundPlayer();
    // The maker returns the general player type, and only the file player tells which file it
    // holds.
    auto* files = dynamic_cast<FileSoundPlayer*>(player.get());
    ASSERT_NE(files, nullptr);
    // Sound 5 comes before sound 1, so a player that ignored the number or went through the files
    // in order would fail.
    player->play(5);
    EXPECT_EQ(QFileInfo(files->source()), QFileInfo(five));
    player->play(1);
    EXPECT_EQ(QFileInfo(files->source()), QFileInfo(one));
    // A blank or missing file leaves the player as it was.
    ws().Sound2 = QStringLiteral(" ");
    player->play(2);
    ws().Sound2 = dir.filePath(QStringLiteral("none.wav"));
    player->play(2);
    // Still the file of sound 1: neither of the two refused plays has cleared or replaced the
    // source.
    EXPECT_EQ(QFileInfo(files->source()), QFileInfo(one));
    EXPECT_FALSE(files->playFile(QString()));
    // Blanks around a name are dropped before the file is looked for, while a name that is empty
    // is refused.
    EXPECT_TRUE(files->playFile(QStringLiteral("  ") + one + QStringLiteral(" ")));
    ws() = before;
}

}  // namespace
