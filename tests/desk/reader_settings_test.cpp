// The fingerprint and coin reader settings are saved whole or not at all: a port or a rule that
// is no whole number leaves the file and the program's values as they were; the positions take 0
// and an empty polling period 500; the sixth coin channel holds after the file is read again.
#include "core/base/app_paths.h"
#include "core/base/ini_file.h"
#include "core/settings/workstation_settings.h"
#include "desk/coin_reader_settings.h"
#include "desk/kelvo_settings.h"
#include "platform/secret_store.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace vd;

namespace {

class ReaderSettingsTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        saved_ = ws();
        ws() = WorkstationSettings{};
        setIniFilePath(dir_.filePath(QStringLiteral("VLINI.INI")));
        keyFile_ = qgetenv("VELDESK_KEY_FILE");
        qputenv("VELDESK_KEY_FILE", dir_.filePath(QStringLiteral(".veldesk.key")).toLocal8Bit());
    }
    void TearDown() override {
        setIniFilePath(QString());
        if (keyFile_.isEmpty()) qunsetenv("VELDESK_KEY_FILE");
        else qputenv("VELDESK_KEY_FILE", keyFile_);
        ws() = saved_;
    }
    QString value(const char* section, const char* key) const {
        return IniFile::load(iniFilePath()).value(QString::fromLatin1(section), QString::fromLatin1(key)).value_or(QStringLiteral("<missing>"));
    }
    bool fileExists() const { return QFile::exists(iniFilePath()); }

    QTemporaryDir dir_;
    WorkstationSettings saved_;
    QByteArray keyFile_;
};

TEST_F(ReaderSettingsTest, KelvoSettingsWriteNothingOnABadPort) {
    KelvoSettingsInput in = KelvoSettingsFromWorkstation();
    in.IPAddress = "10.1.2.3";
    in.SC = "CS2";
    in.XKELVOCheckin = "40";
    in.paymethodForKELVOproduct = 2;
    for (const char* port : {"", "10a0", "12.5"}) {
        SCOPED_TRACE(port);
        in.Port = port;
        EXPECT_FALSE(SaveKelvoSettings(in));
        EXPECT_FALSE(fileExists());
        EXPECT_EQ(ws().IPAddress, "");
        EXPECT_EQ(ws().XKELVOCheckin, 0);
        EXPECT_EQ(ws().paymethodForKELVOproduct, 0);
    }
    in.Port = " 2001 ";
    in.YKELVORes = "top";  // a position that is no whole number is 0
    in.XKELVORes = "15";
    ws().YKELVORes = 9;
    ASSERT_TRUE(SaveKelvoSettings(in));
    EXPECT_EQ(ws().Port, 2001);
    EXPECT_EQ(ws().YKELVORes, 0);
    EXPECT_EQ(value("KELVO", "Port"), "2001");
    EXPECT_EQ(value("KELVO", "IPAddress"), "10.1.2.3");
    EXPECT_EQ(value("KELVO", "SC"), "CS2");
    EXPECT_EQ(value("KELVO", "XKELVORes"), "15");
    EXPECT_EQ(value("KELVO", "YKELVORes"), "0");
    EXPECT_EQ(value("KELVO", "XKELVOCheckin"), "40");
    EXPECT_EQ(value("Settings", "paymethodForKELVOproduct"), "2");
    EXPECT_EQ(value("Settings", "Port"), "<missing>");
}

TEST_F(ReaderSettingsTest, CoinReaderSettingsAreCheckedWholeBeforeAnyKey) {
    CoinReaderInput good = CoinReaderFromWorkstation();
    good.coins[0] = 1;
    good.notes[3] = 4;
    struct Case { QString CoinReaderInput::*field; CoinReaderField bad; };
    for (const Case& c : {Case{&CoinReaderInput::PauseBetween1and2, CoinReaderField::PauseBetween1and2},
                          Case{&CoinReaderInput::NextVisitAfter, CoinReaderField::NextVisitAfter},
                          Case{&CoinReaderInput::RestartnewSessionAfter, CoinReaderField::RestartnewSessionAfter},
                          Case{&CoinReaderInput::Percent1stSession, CoinReaderField::Percent1stSession}}) {
        CoinReaderInput in = good;
        in.*c.field = "ten";
        CoinReaderField bad = CoinReaderField::None;
        EXPECT_FALSE(SaveCoinReaderSettings(in, &bad));
        EXPECT_EQ(bad, c.bad);
        EXPECT_FALSE(fileExists());
        EXPECT_EQ(ws().Coins1, 2);
        EXPECT_EQ(ws().Banknotes4, 1);
    }
    CoinReaderInput in = good;
    in.Coinreaderperiod = "";
    in.NextVisitAfter = "12";
    in.NotOccupSB = false;
    ASSERT_TRUE(SaveCoinReaderSettings(in));
    EXPECT_EQ(ws().Coinreaderperiod, 500);
    EXPECT_EQ(value("Settings", "Coinreaderperiod"), "500");
    EXPECT_EQ(value("Settings", "Coins1"), "1");
    EXPECT_EQ(value("Settings", "Banknotes4"), "4");
    EXPECT_EQ(value("Settings", "NextVisitAfter"), "12");
    EXPECT_EQ(ws().NextVisitAfter, 12);
    EXPECT_FALSE(ws().NotOccupSB);
}

TEST_F(ReaderSettingsTest, TheSixthCoinChannelHoldsAfterARestart) {
    CoinReaderInput in = CoinReaderFromWorkstation();
    EXPECT_EQ(in.coins[5], 0);
    in.coins[5] = 6;  // 2 Euro
    ASSERT_TRUE(SaveCoinReaderSettings(in));
    EXPECT_EQ(value("Settings", "Coins6"), "6");
    EXPECT_EQ(ws().coins(6), 6);
    WorkstationSettings reread;
    reread.readFrom(IniFile::load(iniFilePath()), SecretStore::installation(), QString(), {});
    EXPECT_EQ(reread.coins(6), 6);
    EXPECT_EQ(CoinChoiceText(6), "2 Euro");
    EXPECT_EQ(CoinChoiceText(7), "");
}

}  // namespace
