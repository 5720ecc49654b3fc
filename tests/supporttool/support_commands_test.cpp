// The support site's command list as the agent reads it, the ini text that replaces the local
// file, and the archive the reports travel in.
#include "core/base/ini_file.h"
#include "supporttool/agent_context.h"
#include "supporttool/stored_zip.h"
#include "supporttool/support_commands.h"

#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QFile>
#include <gtest/gtest.h>
#include "tests/support/gtest_qt.h"

using namespace vd::support;

namespace {

QString item(int n, const QString& action, const QString& computerId) {
    return QStringLiteral("\"%1\":{\"action\":\"%2\",\"computer_id\":\"%3\"}").arg(n).arg(action, computerId);
}

QString actionsOf(const std::vector<CommandListItem>& items) {
    QStringList out;
    for (const CommandListItem& i : items) out << i.action + QLatin1Char('@') + i.computerId;
    return out.join(QLatin1Char(' '));
}

}  // namespace

TEST(CommandListItems, ReadInOrderUpToTheFirstMissingNumberAndOnlyBeforeTheError) {
    const QString one = item(1, "start_velm", "11"), two = item(2, "reboot_velmora", "12"), four = item(4, "update_vlini", "14");
    const struct {
        const char* what;
        QString answer;
        const char* items;
    } cases[] = {
        {"two items", "{\"result\":{" + one + "," + two + ",\"error\":\"0\"}}", "start_velm@11 reboot_velmora@12"},
        {"a gap after two: the fourth is not read", "{\"result\":{" + one + "," + two + "," + four + ",\"error\":\"0\"}}",
         "start_velm@11 reboot_velmora@12"},
        {"no first item", "{\"result\":{" + two + ",\"error\":\"0\"}}", ""},
        {"the error before a single item", "{\"result\":{\"error\":\"0\"," + one + "}}", ""},
        {"the error before two items", "{\"result\":{\"error\":\"0\"," + one + "," + two + "}}", ""},
        {"no error key at all", "{\"result\":{" + one + "}}", ""},
        {"the values keep their case", "{\"result\":{" + item(1, "Start_Velm", "ab7") + ",\"error\":\"0\"}}", "Start_Velm@ab7"},
    };
    for (const auto& c : cases) EXPECT_EQ(actionsOf(ReadCommandListItems(c.answer)), QString::fromLatin1(c.items)) << c.what;
}

TEST(CommandListItems, OnlyTheSevenActionsMakeTasksExactlySpelled) {
    const struct {
        const char* action;
        std::vector<int> commands;
        bool all;
    } cases[] = {
        {"shutdown_computer", {kCloseMainProgram}, false},
        {"reboot_velmora", {kCloseMainProgram, kStartMainProgram}, false},
        {"start_velm", {kStartMainProgram}, false},
        {"update_vlini", {kRewriteIni}, false},
        {"stop_all_velmora", {kCloseMainProgram}, true},
        {"start_all_velmora", {kStartMainProgram}, true},
        {"reboot_all_velmora", {kCloseMainProgram, kStartMainProgram}, true},
        {"Start_velm", {}, false},
        {"start_velm ", {}, false},
        {"REBOOT_ALL_VELMORA", {}, false},
        {"run_sql", {}, false},
        {"", {}, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(DownTaskCommandsOfAction(QString::fromLatin1(c.action)), c.commands) << c.action;
        EXPECT_EQ(IsActionForAllWorkstations(QString::fromLatin1(c.action)), c.all) << c.action;
    }
}

TEST(RewrittenIni, LocalBarcodeLinesGoUnderSettingsInReverseOrder) {
    const QString local = "[Settings]\r\nCompNo=4\r\nBARCODE1=;1234\r\nBeep=1\r\nBARCODE2=;5678\r\n";
    const QStringList lines = RewrittenIniText("[Settings]\r\nCompNo=4\r\nLanguage=Dutch\r\n", local).split("\r\n");
    ASSERT_GE(lines.size(), 3);
    EXPECT_EQ(lines[0], "[Settings]");
    EXPECT_EQ(lines[1], "BARCODE2=;5678");
    EXPECT_EQ(lines[2], "BARCODE1=;1234");
    EXPECT_TRUE(lines.contains("Language=Dutch"));

    // Without a [Settings] line in the received text the local barcode lines have no place.
    const QString without = RewrittenIniText("[Ports]\r\nCOM1=/dev/ttyUSB0\r\n", local);
    EXPECT_FALSE(without.contains("BARCODE", Qt::CaseInsensitive)) << without.toStdString();
    EXPECT_TRUE(without.contains("COM1=/dev/ttyUSB0"));
}

TEST(RewrittenIni, KeepsWhatIdentifiesAndOpensTheWorkstationAndDropsUnknownKeys) {
    const QString local =
        "[Settings]\r\nCompNo=4\r\nDBPath=/srv/club\r\nSpr=enc:local-secret\r\nLanguage=English\r\n"
        "[Database]\r\nDriver=postgresql\r\nHost=db.club\r\nPassword=enc:db-secret\r\n"
        "[ServiceLogins]\r\nPassword1=$argon2id$local\r\n[OverviewCode]\r\nFactor=37\r\n";
    const QString received =
        "[Settings]\r\nCompNo=9\r\nDBPath=/tmp/elsewhere\r\nSpr=plain-from-afar\r\nLanguage=French\r\nNoSuchKey=1\r\n"
        " Language=German\r\n"
        "[Database]\r\nDriver=sqlite\r\nHost=evil.example\r\n"
        "[ServiceLogins]\r\nPassword1=$argon2id$remote\r\n[OverviewCode]\r\nFactor=1\r\n"
        "[Unknown]\r\nLanguage=Greek\r\n"
        "[Ports]\r\nCOM2=/dev/ttyS9\r\n";
    const QString text = RewrittenIniText(received, local);
    const QStringList lines = text.split("\r\n");
    for (const char* kept : {"CompNo=4", "DBPath=/srv/club", "Spr=enc:local-secret", "Language=French", "[Database]",
                             "Driver=postgresql", "Host=db.club", "Password=enc:db-secret", "Password1=$argon2id$local",
                             "COM2=/dev/ttyS9", "Factor=37"})
        EXPECT_TRUE(lines.contains(QString::fromLatin1(kept))) << kept << "\n" << text.toStdString();
    for (const char* dropped : {"CompNo=9", "/tmp/elsewhere", "plain-from-afar", "NoSuchKey", "German", "sqlite", "evil.example",
                                "$argon2id$remote", "[Unknown]", "Greek", "English", "Factor=1"})
        EXPECT_FALSE(text.contains(QString::fromLatin1(dropped))) << dropped << "\n" << text.toStdString();
    EXPECT_EQ(lines.count("[Database]"), 1);
    EXPECT_EQ(lines.count("[Settings]"), 1);
    // The local keys stand in their own section: the reader finds them there.
    const int settings = lines.indexOf("[Settings]"), ports = lines.indexOf("[Ports]");
    for (const char* key : {"CompNo=4", "DBPath=/srv/club", "Spr=enc:local-secret"}) {
        const int at = lines.indexOf(QString::fromLatin1(key));
        EXPECT_TRUE(at > settings && at < ports) << key << "\n" << text.toStdString();
    }
}

TEST(RewrittenIni, LocalKeysWithoutAReceivedSectionGetOne) {
    const QString text = RewrittenIniText("[Ports]\r\nCOM1=/dev/ttyS0\r\n", "[Settings]\r\nDBPath=/srv/club\r\n");
    const QStringList lines = text.split("\r\n");
    const int settings = lines.indexOf("[Settings]");
    ASSERT_GE(settings, 0) << text.toStdString();
    EXPECT_EQ(lines.value(settings + 1), "DBPath=/srv/club");
}

TEST(RewrittenIni, AReceivedSectionGivenTwiceIsReadWithTheLocalKeys) {
    const QString local = "[Settings]\r\nCompNo=4\r\nDBPath=/srv/club\r\nSpr=enc:local-secret\r\nBARCODE1=;1234\r\n"
                          "[Ports]\r\nCOM1=/dev/ttyS0\r\n";
    const struct {
        const char* what;
        QString received;
    } cases[] = {
        {"settings, ports, settings", "[Settings]\r\nLanguage=French\r\n[Ports]\r\nCOM2=/dev/ttyS1\r\n[Settings]\r\nActivePage=3\r\n"},
        {"the second spelt otherwise, with the keys that stay local",
         "[Settings]\r\nLanguage=French\r\n\r\n[ settings ]\r\nDBPath=/tmp/elsewhere\r\nCompNo=9\r\nActivePage=3\r\n"
         "[Ports]\r\nCOM2=/dev/ttyS1\r\n"},
        {"an empty first one", "[Ports]\r\nCOM2=/dev/ttyS1\r\n[Settings]\r\n[Settings]\r\nLanguage=French\r\n[SETTINGS]\r\nActivePage=3\r\n"},
    };
    for (const auto& c : cases) {
        const QString text = RewrittenIniText(c.received, local);
        const vd::IniFile ini = vd::IniFile::fromText(text);
        const std::string shown = std::string(c.what) + "\n" + text.toStdString();
        EXPECT_EQ(ini.value("Settings", "DBPath").value_or("(none)"), "/srv/club") << shown;
        EXPECT_EQ(ini.value("Settings", "CompNo").value_or("(none)"), "4") << shown;
        EXPECT_EQ(ini.value("Settings", "Spr").value_or("(none)"), "enc:local-secret") << shown;
        EXPECT_EQ(ini.value("Settings", "BARCODE1").value_or("(none)"), ";1234") << shown;
        EXPECT_EQ(ini.value("Settings", "Language").value_or("(none)"), "French") << shown;
        EXPECT_EQ(ini.value("Settings", "ActivePage").value_or("(none)"), "3") << shown;
        EXPECT_EQ(ini.value("Ports", "COM2").value_or("(none)"), "/dev/ttyS1") << shown;
        EXPECT_EQ(ini.sections().filter(QRegularExpression("^settings$", QRegularExpression::CaseInsensitiveOption)).size(), 1)
            << shown;
        EXPECT_FALSE(text.contains("elsewhere") || text.contains("CompNo=9")) << shown;
    }
}

TEST(SupportAgentTasks, DoNothingWithoutADatabase) {
    AgentContext ctx;
    ctx.iniPath = "/nonexistent/VLINI.INI";
    int posts = 0;
    ctx.post = [&](const QString&, const QString&) {
        ++posts;
        return QString();
    };
    const QString list = "{\"result\":{\"sql\":\"c2VsZWN0IDE=\",\"sqltitle\":\"TableCounts\",\"1\":{\"action\":\"start_velm\","
                         "\"computer_id\":\"11\"},\"error\":\"0\"}}";
    RunCommandList(ctx, list);
    EXPECT_FALSE(BuildRemoteReport(ctx, kReportTableCounts).has_value());
    EXPECT_FALSE(RunRemoteReport(ctx, "c2VsZWN0IDE=", kReportTableCounts));
    EXPECT_FALSE(GetCommandList(ctx));
    EXPECT_FALSE(GetVlini(ctx, "11"));
    EXPECT_FALSE(RewriteLocalIni(ctx));
    ctx.computerNumber = 2;
    ProcessDownTasks(ctx);
    EXPECT_FALSE(ctx.startRequested);
    EXPECT_EQ(posts, 0);
}

TEST(StoredZipArchive, HoldsTheFilesWithTheirChecksums) {
    EXPECT_EQ(Crc32("123456789"), 0xCBF43926u);
    EXPECT_EQ(Crc32(""), 0u);
    const QByteArray csv = "table,rows\r\nMembers,3\r\n";
    const QByteArray zip = StoredZip({{"Report.txt", "Report\r\nSuccess\r\n"}, {"Report.csv", csv}},
                                     QDateTime(QDate(2026, 5, 4), QTime(10, 20, 30)));
    ASSERT_TRUE(zip.startsWith("PK\x03\x04"));
    EXPECT_TRUE(zip.contains(csv));
    // The end record: two entries, the directory just before it.
    const qsizetype end = zip.lastIndexOf("PK\x05\x06");
    ASSERT_EQ(end, zip.size() - 22);
    EXPECT_EQ(quint8(zip[end + 10]), 2);

    // Read back by another program when one is there.
    QProcess probe;
    probe.start("python3", {"-c", "import zipfile"});
    if (!probe.waitForFinished(20000) || probe.exitCode() != 0) GTEST_SKIP() << "no python3 to read the archive back";
    QTemporaryDir dir;
    const QString path = dir.filePath("r.zip");
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(zip);
    }
    QProcess reader;
    reader.start("python3", {"-c",
                             "import sys, zipfile\n"
                             "z = zipfile.ZipFile(sys.argv[1])\n"
                             "assert z.testzip() is None\n"
                             "for i in z.infolist(): print(i.filename, i.date_time, oct(i.external_attr >> 16), z.read(i).decode())\n",
                             path});
    ASSERT_TRUE(reader.waitForFinished(20000));
    const QString out = QString::fromUtf8(reader.readAllStandardOutput());
    EXPECT_EQ(reader.exitCode(), 0) << reader.readAllStandardError().toStdString();
    EXPECT_TRUE(out.contains("Report.txt (2026, 5, 4, 10, 20, 30) 0o100600 Report")) << out.toStdString();
    EXPECT_TRUE(out.contains("Report.csv (2026, 5, 4, 10, 20, 30) 0o100600 table,rows")) << out.toStdString();
}
