/*
 * Exercises ini text at two levels: IniFile objects built from text and written back, and the
 * IniRead and IniWrite routines, which work on the file named by setIniFilePath(). The object
 * tests cover key matching, the layout of the output and the quoting that lets a value survive a
 * round trip. The routines depend on the program folder, the ini path and the decimal separator,
 * which are process-wide and have to be put back. Older files in Windows-1252 are read as well.
 */
#include "core/base/app_paths.h"
#include "core/base/cp1252.h"
#include "core/base/ini_file.h"
#include "core/base/money.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include "tests/support/gtest_qt.h"

using namespace vd;

TEST(IniFile, KeysMatchWithoutCaseButBlanksCount) {
    // Keys are not trimmed: the blank before DisplayLine1 and the one after language belong to the
    // name, so a lookup without them finds nothing.
    IniFile ini = IniFile::fromText("[Settings]\n DisplayLine1=Welcome\nlanguage = Dutch\n[Checkin]\nFontSize =12\n");
    EXPECT_EQ(ini.value("settings", " displayline1").value_or("?"), "Welcome");
    EXPECT_FALSE(ini.value("Settings", "DisplayLine1").has_value());
    EXPECT_EQ(ini.value("Settings", "LANGUAGE ").value_or("?"), "Dutch");
    EXPECT_FALSE(ini.value("Settings", "Language").has_value());
    EXPECT_EQ(ini.value("Checkin", "FontSize ").value_or("?"), "12");
    EXPECT_FALSE(ini.value("Missing", "x").has_value());
}

TEST(IniFile, WritingKeepsEverythingElse) {
    IniFile ini = IniFile::fromText("; workstation\n[Settings]\n DisplayLine1=A\nOther=1\n\n[Ports]\nDoorsPort=3\n");
    ini.setValue("SETTINGS", " displayline1", "B");  // the stored spelling stays
    ini.setValue("Settings", "NewKey", "x");
    ini.setValue("Sounds", "Beep", "1");
    // A new key goes in before the blank line that closes its section, and a new section gets a
    // blank line in front. Line ends become CRLF although the input had plain line feeds.
    EXPECT_EQ(ini.toText(),
              "; workstation\r\n[Settings]\r\n DisplayLine1=B\r\nOther=1\r\nNewKey=x\r\n\r\n[Ports]\r\nDoorsPort=3\r\n"
              "\r\n[Sounds]\r\nBeep=1\r\n");
    EXPECT_EQ(ini.keys("Settings"), QStringList({" DisplayLine1", "Other", "NewKey"}));
}

TEST(IniFile, EveryValueWrittenReadsBackAsItWas) {
    // Reading strips one enclosing pair of quotes, so a value with outer blanks or with its own
    // quotes is written with an extra pair. A single opening quote is no pair and stays plain.
    struct Case { const char* key; const char* value; const char* line; } cases[] = {
        {"Plain", "a b", "Plain=a b"},
        {"Half", "\"a", "Half=\"a"},
        {"Padded", "  padded  ", "Padded=\"  padded  \""},  // as read from q1="  padded  "
        {"Quoted", "\"quoted\"", "Quoted=\"\"quoted\"\""},
        {"Single", "'single'", "Single=\"'single'\""},
        {"[x", "y]", "[x=\"y]\""},  // written plain, the line would be a section header
    };
    for (const Case& c : cases) {
        IniFile ini;
        ini.setValue("Settings", c.key, c.value);
        EXPECT_EQ(ini.toText(), QStringLiteral("[Settings]\r\n%1\r\n").arg(c.line)) << c.key;
        EXPECT_EQ(IniFile::fromText(ini.toText()).value("Settings", c.key).value_or("?"), c.value) << c.key;
        ini.setValue("Settings", c.key, c.value);  // over the stored key
        EXPECT_EQ(IniFile::fromText(ini.toText()).value("Settings", c.key).value_or("?"), c.value) << c.key;
    }
}

TEST(IniRoutines, ReadAndWriteSingleKeys) {
    QTemporaryDir dir;
    setProgramFolder(dir.path());
    setIniFilePath(dir.path() + "/VLINI.INI");
    // A missing file gives the defaults.
    EXPECT_EQ(IniReadString("Settings", "Language", "English"), "English");
    EXPECT_EQ(IniReadInteger("Settings", "DoorsPort", -1), -1);
    IniWriteString("Settings", "Language", "Dutch");
    IniWriteBool("Settings", "AdvSearch", false);
    IniWriteInteger("Settings", "DoorsPort", 4);
    IniWriteString("Settings", "Mask", "0x1F");
    IniWriteString("Settings", "Bad", "twelve");
    EXPECT_EQ(IniReadString("Settings", "language", "English"), "Dutch");
    EXPECT_FALSE(IniReadBool("Settings", "AdvSearch", true));
    // Text that does not parse gives the caller's default, for booleans as for integers.
    EXPECT_TRUE(IniReadBool("Settings", "Bad", true));
    EXPECT_EQ(IniReadInteger("Settings", "DoorsPort", -1), 4);
    // Hexadecimal is accepted: 0x1F is 16 + 15 = 31.
    EXPECT_EQ(IniReadInteger("Settings", "Mask", 0), 31);
    EXPECT_EQ(IniReadInteger("Settings", "Bad", 7), 7);
    setDecimalSeparator(QLatin1Char(','));
    IniWriteFloat("Settings", "Vat", "", 21.5);
    EXPECT_DOUBLE_EQ(IniReadFloat("Settings", "Vat", "", 0), 21.5);
    // A file name is resolved against the program folder; the empty name used before means the
    // main ini file.
    IniWriteFloat("Scale", "Factor", "scale.ini", 1.25);
    EXPECT_TRUE(QFile::exists(dir.path() + "/scale.ini"));
    EXPECT_DOUBLE_EQ(IniReadFloat("Scale", "Factor", "scale.ini", 0), 1.25);
    setDecimalSeparator(QLatin1Char('.'));
    setProgramFolder(QString());
    setIniFilePath(QString());
}

TEST(IniFile, ReadsOlderWindows1252Files) {
    QTemporaryDir dir;
    const QString path = dir.path() + "/old.ini";
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // The bytes 80 and E9 do not form valid UTF-8 here, so the loader has to read them as
    // Windows-1252.
    f.write("[Settings]\r\nCurrency=\x80\r\nClub=Caf\xE9\r\n");
    f.close();
    IniFile ini = IniFile::load(path);
    EXPECT_EQ(ini.value("Settings", "Currency").value_or(""), QStringLiteral("\u20AC"));
    EXPECT_EQ(ini.value("Settings", "Club").value_or(""), QStringLiteral("Caf\u00E9"));
    EXPECT_EQ(toCp1252(QStringLiteral("\u20AC 5")), QByteArray("\x80 5"));
    EXPECT_EQ(toCp1252(QStringLiteral("\u4E2D")), QByteArray("?"));
}
