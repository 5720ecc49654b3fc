// The workstation's settings: defaults, the reading rules, odd keys and writing back.
#include "core/base/app_paths.h"
#include "core/base/ini_file.h"
#include "core/base/printer_names.h"
#include "core/settings/workstation_settings.h"
#include "core/users/current_user.h"
#include "platform/secret_store.h"
#include "tests/support/gtest_qt.h"

#include <QTemporaryDir>
#include <QThread>
#include <memory>
#include <gtest/gtest.h>

using namespace vd;

namespace {

class WorkstationSettingsTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    SecretStore secrets{dir.path() + "/key"};
    WorkstationSettings read(const QString& text, const QStringList& args = {}) {
        WorkstationSettings s;
        s.readFrom(IniFile::fromText(text), secrets, dir.path(), args);
        return s;
    }
};

TEST_F(WorkstationSettingsTest, AnEmptyFileGivesTheDefaults) {
    IniFile ini;
    WorkstationSettings s;
    s.readFrom(ini, secrets, dir.path(), {});
    EXPECT_EQ(s.BADExtension, "bad");
    EXPECT_EQ(s.CliOPextension, "cli");
    EXPECT_EQ(s.ScannerName, "KELVO3");
    EXPECT_EQ(s.SC, "CSMODULE");
    EXPECT_EQ(s.IPAddress, "127.0.0.1");
    EXPECT_EQ(s.ListenIP, "127.0.0.1");
    EXPECT_EQ(s.ExternalIP, "127.0.0.1");
    EXPECT_EQ(s.ListenPort, 4567);
    EXPECT_EQ(s.AddrSeparator, " ");
    EXPECT_EQ(s.TicketFont1, "Arial");
    EXPECT_EQ(s.TicketFontSize1, 10);
    EXPECT_EQ(s.ExportsearchPath, dir.path() + "/Export");
    EXPECT_EQ(s.ContractWPeriod, QTime(2, 0));
    EXPECT_EQ(s.ContractTarif, Money::fromDouble(7.5));
    EXPECT_EQ(s.TimeUnitMinutes, 15);
    EXPECT_EQ(s.coins(1), 2);
    EXPECT_EQ(s.coins(5), 6);
    EXPECT_EQ(s.coins(6), 0);
    EXPECT_EQ(s.banknotes(1), 4);
    EXPECT_EQ(s.barcode(0), QString::fromUtf8("à"));
    EXPECT_EQ(s.barcode(9), QString::fromUtf8("ç"));
    EXPECT_EQ(s.btnColor(1), 12632256);
    EXPECT_EQ(s.fontColor(22), 8388608);
    EXPECT_EQ(s.entrance(12), -1);
    EXPECT_TRUE(s.modesVis(9));
    EXPECT_FALSE(s.modesVis(10));
    EXPECT_TRUE(s.modesVis(11));
    EXPECT_FALSE(s.modesVis(12));

    // CompNo is drawn and written into the file, then read back.
    EXPECT_EQ(s.CompNo, -100);
    EXPECT_TRUE(s.settleComputerNumber(ini));
    EXPECT_GE(s.ComputerNumber, 0);
    EXPECT_LE(s.ComputerNumber, 99999999);
    EXPECT_EQ(ini.value("Settings", "CompNo"), QString::number(s.ComputerNumber));
    EXPECT_FALSE(s.settleComputerNumber(ini));
}

TEST_F(WorkstationSettingsTest, ReadingRules) {
    const WorkstationSettings s = read(
        "[Settings]\n"
        "ComeBefore=75\nComeAfter=12\n"
        "ModesVis10=1\n"
        "Preview1=2\nShowTurngate=1\nDebugLights=3\n"
        "TimeUnit=4\n"
        "backupdate=45000\n"
        "ContractWPeriod=01:30\n"
        "VAT=6,5\nPenalty1=3.25\n"
        "CRinit=#27p\n"
        "BADExtension=\n"
        "TicketFont=Courier\nTicketFontSize=12\n"
        "ListenIP=10.0.0.5\n"
        "PostCodes=abc\n"
        "DebugLang=7\n",
        {"IP", "192.168.1.9", "PORT", "x80"});
    EXPECT_EQ(s.ComeBefore, 59);
    EXPECT_EQ(s.ComeAfter, 12);
    EXPECT_TRUE(s.ModesVis10);
    EXPECT_FALSE(s.Preview1);      // on only when the value is 1
    EXPECT_TRUE(s.ShowTurngate);
    EXPECT_FALSE(s.DebugLights);
    EXPECT_EQ(s.TimeUnitMinutes, 30);
    EXPECT_EQ(s.backupdate, QDate(1899, 12, 30).addDays(45000));
    EXPECT_EQ(s.ContractWPeriod, QTime(1, 30));
    EXPECT_EQ(s.BADExtension, "bad");
    EXPECT_EQ(s.TicketFont1, "Courier");
    EXPECT_EQ(s.TicketFontSize1, 12);
    EXPECT_EQ(s.CRinit, QString(QChar(27)) + "p");
    EXPECT_EQ(s.ExternalIP, "10.0.0.5");    // defaults to the ListenIP read from the file
    EXPECT_EQ(s.ListenIP, "192.168.1.9");   // the command line replaces it
    EXPECT_EQ(s.ListenPort, 0);             // a port that is not a number
    EXPECT_EQ(s.PostCodes, 0);              // not a number: the default
    EXPECT_TRUE(s.DebugLang);               // any non-zero integer is on
    EXPECT_EQ(s.Penalty1, Money::fromDouble(3.25));
}

TEST_F(WorkstationSettingsTest, KeysWithBlanksAndOtherSections) {
    const WorkstationSettings s = read(
        "[Settings]\n"
        " DisplayLine1=Welcome\n"
        "DisplayLine2=not the key\n"
        " maxstopperyear=3\n"
        "[Checkin]\n"
        "mainColor =255\n"
        "PanelColor=1\n"
        "CliResCalendarFontColor=7\n"
        "[KELVO]\nPort=2000\nIPAddress=10.1.1.1\n"
        "[VelmMessages]\nCheckoutMessage=Bye\n"
        "[CRColors]\nBtnColor3=42\n");
    EXPECT_EQ(s.DisplayLine1, "Welcome");
    EXPECT_EQ(s.DisplayLine2, "");         // written without its leading blank: another key
    EXPECT_EQ(s.maxstopperyear, 3);
    EXPECT_EQ(s.mainColor, 255);
    EXPECT_EQ(s.PanelColor, 13680815);     // written without its trailing blank: another key
    EXPECT_EQ(s.CliResCalendarFontColor, 7);
    EXPECT_EQ(s.Port, 2000);
    EXPECT_EQ(s.IPAddress, "10.1.1.1");
    EXPECT_EQ(s.CheckoutMessage, "Bye");
    EXPECT_EQ(s.btnColor(3), 42);
}

TEST_F(WorkstationSettingsTest, WritingBackKeepsTheSpellingAndTheRest) {
    IniFile ini = IniFile::fromText("[Other]\nkeep=me\n[Settings]\n DisplayLine1=old\nagendaresscale=3\n[Checkin]\nmainColor =1\n");
    WorkstationSettings s;
    s.readFrom(ini, secrets, dir.path(), {});
    EXPECT_EQ(s.AgendaResScale, 3);
    s.DisplayLine1 = "new";
    s.AgendaResScale = 8;
    s.mainColor = 99;
    s.backupdate = QDate(2026, 3, 1);
    s.VAT = 21.5;
    for (const char* name : {"DisplayLine1", "AgendaResScale", "mainColor", "backupdate", "VAT"})
        EXPECT_TRUE(s.writeSetting(ini, name, secrets)) << name;
    EXPECT_FALSE(s.writeSetting(ini, "NoSuchSetting", secrets));
    const QString text = ini.toText();
    EXPECT_TRUE(text.contains("\r\n DisplayLine1=new\r\n"));
    EXPECT_TRUE(text.contains("agendaresscale=8"));   // the stored spelling of the key stays
    EXPECT_TRUE(text.contains("mainColor =99"));
    EXPECT_TRUE(text.contains("[Other]\r\nkeep=me"));
    WorkstationSettings back;
    back.readFrom(ini, secrets, dir.path(), {});
    EXPECT_EQ(back.DisplayLine1, "new");
    EXPECT_EQ(back.mainColor, 99);
    EXPECT_EQ(back.backupdate, QDate(2026, 3, 1));
    EXPECT_DOUBLE_EQ(back.VAT, 21.5);
}

TEST_F(WorkstationSettingsTest, PasswordsAreStoredProtectedAndOldPlainValuesRead) {
    IniFile ini = IniFile::fromText("[Settings]\nmailPassw=plain-old\nODBCPassword=\n");
    WorkstationSettings s;
    s.readFrom(ini, secrets, dir.path(), {});
    EXPECT_EQ(s.mailPassw, "plain-old");
    s.mailPassw = "s3cret";
    s.Spr = "ftp-pass";
    ASSERT_TRUE(s.writeSetting(ini, "mailPassw", secrets));
    ASSERT_TRUE(s.writeSetting(ini, "Spr", secrets));
    ASSERT_TRUE(s.writeSetting(ini, "ODBCPassword", secrets));
    EXPECT_FALSE(ini.toText().contains("s3cret"));
    EXPECT_TRUE(SecretStore::isProtected(*ini.value("Settings", "mailPassw")));
    EXPECT_EQ(*ini.value("Settings", "ODBCPassword"), "");  // an empty password stays empty
    WorkstationSettings back;
    back.readFrom(ini, secrets, dir.path(), {});
    EXPECT_EQ(back.mailPassw, "s3cret");
    EXPECT_EQ(back.Spr, "ftp-pass");
}

TEST_F(WorkstationSettingsTest, TheSupportCopyCarriesNoPassword) {
    const QString mine = secrets.protect("kept");
    const QString copy = iniTextWithoutSecrets("[Settings]\nmailPassw=plain-old\nSpr=" + mine +
                                               "\nSMTP=mail.club\n[Database]\nPassword=pg-plain\nHost=db\n"
                                               "[ServiceLogins]\nPassword1=$hash$\nDisplayName2=Desk\n");
    for (const QString& gone : {QString("plain-old"), mine, QString("pg-plain"), QString("$hash$"), QString("Password")})
        EXPECT_FALSE(copy.contains(gone)) << gone.toStdString() << " in " << copy.toStdString();
    for (const QString& kept : {"SMTP=mail.club", "Host=db", "DisplayName2=Desk"})
        EXPECT_TRUE(copy.contains(kept)) << kept.toStdString();

    // A file brought from elsewhere: blanks around keys and sections, a key written twice, a
    // section twice, other case, Windows line ends.
    const QString odd = iniTextWithoutSecrets("[Settings]\r\nmailPassw = one\r\n ODBCPassword=two\r\nmailpassw=three\r\n"
                                              "SMTP=mail.club\r\n[ Database ]\r\nPASSWORD=four\r\n[Settings]\r\nMAILPASSW=five\r\n"
                                              "[serviceLogins]\r\n password7=six\r\n");
    for (const char* gone : {"one", "two", "three", "four", "five", "six"})
        EXPECT_FALSE(odd.contains(QString("=") + gone) || odd.contains(QString("= ") + gone)) << gone << " in " << odd.toStdString();
    EXPECT_TRUE(odd.contains("SMTP=mail.club"));
}

TEST_F(WorkstationSettingsTest, NumbersReadInEitherFormAndWrittenWithTheWorkstationsSeparator) {
    const QString text = "[Settings]\nVAT=6,5\nPenaltyVAT=4.5\nPenalty1=3,25\nRPer1=1,2.3\n";
    for (const QChar separator : {QLatin1Char('.'), QLatin1Char(',')}) {
        setDecimalSeparator(separator);
        IniFile ini = IniFile::fromText(text);
        WorkstationSettings s;
        s.readFrom(ini, secrets, dir.path(), {});
        EXPECT_DOUBLE_EQ(s.VAT, 6.5) << separator.toLatin1();  // a comma workstation's file, not the default 12
        EXPECT_DOUBLE_EQ(s.PenaltyVAT, 4.5) << separator.toLatin1();
        EXPECT_EQ(s.Penalty1, Money::fromDouble(3.25)) << separator.toLatin1();
        EXPECT_DOUBLE_EQ(s.RPer1, 0.0) << separator.toLatin1();  // not a number: the default
        s.VAT = 7.5;
        ASSERT_TRUE(s.writeSetting(ini, "VAT", secrets));
        EXPECT_EQ(*ini.value("Settings", "VAT"), QString("7") + separator + "5");
    }
    setDecimalSeparator(QChar());
}

TEST_F(WorkstationSettingsTest, EveryPrinterIndexIsFoundAgainByItsName) {
    const QString text = "[Settings]\n"
                         "CardPrinterStr=Card (from PC3) in session 7\nCardPrinter=5\n"
                         "TicketPrinterStr=Bon   \nTicketPrinter=6\n"
                         "DefaultPrinterStr=Receipt (Sessie 3)\nDefaultPrinter=7\n"
                         "LabelsPrinterStr=Labels in session 2\nLabelsPrinter=8\n"
                         "KitchenPrinterStr=Kitchen\nKitchenPrinter=0\n"
                         "TablePrinterStr=Bar\nTablePrinter=1\n";
    const QStringList printers = {"Receipt (Sessie 9)", "Bon", "Card (from PC3) in session 12", "Labels in session 4", "Kitchen"};
    int asked = 0;
    auto systemPrinters = [&] {
        ++asked;
        return printers;
    };
    // Without a terminal server as well: the queues of the print system shift the indexes.
    WorkstationSettings s;
    s.readFrom(IniFile::fromText(text), secrets, dir.path(), {}, systemPrinters);
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(s.CardPrinterStr, "Card (from PC3)");
    EXPECT_EQ(s.TicketPrinterStr, "Bon");
    EXPECT_EQ(s.DefaultPrinterStr, "Receipt (");
    EXPECT_EQ(s.LabelsPrinterStr, "Labels in session 2");  // kept as stored
    EXPECT_EQ(s.CardPrinter, 2);
    EXPECT_EQ(s.TicketPrinter, 1);
    EXPECT_EQ(s.DefaultPrinter, 0);
    EXPECT_EQ(s.LabelsPrinter, 3);
    EXPECT_EQ(s.KitchenPrinter, 4);
    EXPECT_EQ(s.TablePrinter, -1);  // no printer of that name any more
    WorkstationSettings ts;
    ts.readFrom(IniFile::fromText(text + "Terminalserver=1\n"), secrets, dir.path(), {}, [] { return QStringList{"Other"}; });
    EXPECT_EQ(ts.TicketPrinter, -1);  // no printer of that name in this session
    EXPECT_EQ(ts.KitchenPrinter, -1);

    // A file written before the names were kept: the index stays and names its printer.
    WorkstationSettings old;
    old.readFrom(IniFile::fromText("[Settings]\nKitchenPrinter=1\nTablePrinter=9\n"), secrets, dir.path(), {}, systemPrinters);
    EXPECT_EQ(old.KitchenPrinter, 1);
    EXPECT_EQ(old.KitchenPrinterStr, "Bon");
    EXPECT_EQ(old.TablePrinter, 9);
    EXPECT_EQ(old.TablePrinterStr, "");
    // Without a print system to ask, the indexes are those stored.
    WorkstationSettings alone;
    alone.readFrom(IniFile::fromText(text), secrets, dir.path(), {});
    EXPECT_EQ(alone.CardPrinter, 5);
    EXPECT_EQ(alone.TablePrinter, 1);

    // At start the system's printers come from the source the forms install.
    setProgramFolder(dir.path());
    setIniFilePath(dir.path() + "/VLINI.INI");
    IniFile file = IniFile::fromText(text);
    ASSERT_TRUE(file.save(dir.path() + "/VLINI.INI"));
    setSystemPrinterSource([] { return QStringList{"Bon in session 3"}; });
    loadWorkstationSettings({});
    EXPECT_EQ(ws().TicketPrinter, 0);
    EXPECT_EQ(ws().CardPrinter, -1);
    setSystemPrinterSource({});
    ws() = WorkstationSettings();
    setProgramFolder(QString());
    setIniFilePath(QString());
}

TEST(PrinterNames, TheSessionPartIsDropped) {
    struct Case { const char* name; const char* normalised; } cases[] = {
        {"Kitchen", "Kitchen"}, {"Kitchen   ", "Kitchen"}, {"Receipt in session 12", "Receipt"},
        {"Receipt (Sessie 3)", "Receipt ("}, {"Bon printer (from PC12) in session 7", "Bon printer (from PC12)"},
        {"", ""}};
    for (const Case& c : cases) EXPECT_EQ(NormalizePrinterName(c.name), c.normalised) << c.name;
    EXPECT_EQ(IndexOfPrinterName("", {""}), -1);
    EXPECT_EQ(IndexOfPrinterName("Receipt in session 1", {"Kitchen", "Receipt in session 4"}), 1);
    EXPECT_EQ(IndexOfPrinterName("receipt", {"Receipt"}), -1);
}

TEST(WorkstationSettingKeys, EveryKeyOnceWithItsSection) {
    QSet<QString> seen;
    for (const SettingKey& k : workstationSettingKeys()) {
        const QString id = QString::fromUtf8(k.section).toLower() + "/" + QString::fromUtf8(k.key).toLower();
        EXPECT_FALSE(seen.contains(id)) << id.toStdString();
        seen.insert(id);
    }
    EXPECT_GT(seen.size(), 580);
}

}  // namespace

// A worker thread with its own copy of the settings and its own user sees neither a settings
// save nor a login of the window's thread while it works, and the window never sees its copy.
TEST(ThreadScopes, AWorkerKeepsItsCopyOfTheSettingsAndWorksAsUserZero) {
    ws().ListenPort = 4567;
    CurrentUser().Number = 12;
    int portSeen = 0, userSeen = -1, portAfterChange = 0;
    std::unique_ptr<QThread> worker(QThread::create([&] {
        ThreadSettingsScope settings(ws());
        ThreadUserScope user;
        ws().ListenPort = 9999;  // the worker's copy only
        portSeen = ws().ListenPort;
        userSeen = CurrentUser().Number;
        QThread::msleep(50);
        portAfterChange = ws().ListenPort;
    }));
    worker->start();
    QThread::msleep(10);
    ws().ListenPort = 5000;  // a save on the window's thread meanwhile
    worker->wait();
    EXPECT_EQ(portSeen, 9999);
    EXPECT_EQ(userSeen, 0);
    EXPECT_EQ(portAfterChange, 9999);
    EXPECT_EQ(ws().ListenPort, 5000);
    EXPECT_EQ(CurrentUser().Number, 12);
    ws().ListenPort = 4567;
    CurrentUser().Number = 0;
}
