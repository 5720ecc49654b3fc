// The device debug logs in the program folder, each switched by its setting.
#include "desk/checkin_support.h"

#include "core/db/table_rows.h"
#include "core/settings/workstation_settings.h"
#include "core/users/login.h"
#include "core/users/rights.h"
#include "tests/support/test_db.h"

#include <QFile>

using namespace vd;
using namespace vd::test;

namespace {
class DebugLogTest : public DataTest {
protected:
    QByteArray contents(const char* name) {
        QFile f(data_->AppDir + QString::fromLatin1(name));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<none>");
    }
};
}  // namespace

TEST_P(DebugLogTest, EachLogFollowsItsSetting) {
    ws().DebugLights = false;
    EXPECT_FALSE(WriteDebugLight("off"));
    EXPECT_EQ(contents("debuglight.txt"), "<none>");
    ws().DebugLights = true;
    EXPECT_TRUE(WriteDebugLight("relay 3 on"));
    EXPECT_TRUE(WriteDebugLight("relay 3 off"));
    EXPECT_EQ(contents("debuglight.txt"), "relay 3 on\r\nrelay 3 off\r\n");

    for (const auto& [value, writes] : {std::pair{0, false}, {2, true}, {256, false}, {257, true}}) {
        ws().DebugKELVO = value;
        EXPECT_EQ(WriteDebugKELVO("finger"), writes) << value;
    }
    EXPECT_EQ(contents("debugKELVO.txt"), "finger\r\nfinger\r\n");
    ws().DebugSwipeCheckin = true;
    EXPECT_TRUE(WriteDebugSwipe("card 12"));
    EXPECT_EQ(contents("debugsw.txt"), "card 12\r\n");
}

TEST_P(DebugLogTest, AFailedWriteIsAnsweredNotThrown) {
    ws().DebugSwipeCheckin = true;
    QFile::remove(data_->AppDir + "debugsw.txt");
    ASSERT_TRUE(QDir(data_->AppDir).mkdir("debugsw.txt"));  // a folder where the file should be
    EXPECT_FALSE(WriteDebugSwipe("card 12"));
    EXPECT_FALSE(appendDebugLine(data_->AppDir + "missing/folder", "x.txt", "y"));
}

// A staff key makes a user's number his code, and numbers are no secret: typed, that code names
// him but does not let him leave an unattended screen (the login asks his password for it); read
// by a scanner it does.
TEST_P(DebugLogTest, ATypedCodeThatIsOnlyTheUsersNumberDoesNotLeaveTheScreen) {
    QString checkinRight = NoRightsString();
    checkinRight[6] = QLatin1Char('1');
    insertRow(*data_, "Users", {{"Number", 21}, {"UserName", "LEAD"}, {"AccessLevel", 1}, {"ManageItem", NoRightsString()},
                                {"ManageItem1", checkinRight}, {"code", "21"}});
    insertRow(*data_, "Users", {{"Number", 22}, {"UserName", "HEAD"}, {"AccessLevel", 1}, {"ManageItem", NoRightsString()},
                                {"ManageItem1", checkinRight}, {"code", "4711"}});
    ws().staffbarcodePrefix = QStringLiteral("ST");
    struct Case {
        const char* code;
        CodeEntry entry;
        bool leaves;
    } cases[] = {
        {"21", CodeEntry::Typed, false},   {" 21 ", CodeEntry::Typed, false},  {"ST21", CodeEntry::Typed, false},
        {"21", CodeEntry::Scanned, true},  {"ST21", CodeEntry::Scanned, true}, {"4711", CodeEntry::Typed, true},
        {"ST4711", CodeEntry::Typed, true}, {"22", CodeEntry::Typed, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(StaffCodeMayLeaveTerminal(*data_, QString::fromLatin1(c.code), c.entry), c.leaves)
            << c.code << (c.entry == CodeEntry::Typed ? " typed" : " scanned");
    // The login holds the same rule.
    const std::optional<UserRecord> lead = findUserByNumber(*data_, 21);
    ASSERT_TRUE(lead);
    EXPECT_TRUE(LoginController::codeNeedsPassword(*lead, " 21"));
    EXPECT_FALSE(LoginController::codeNeedsPassword(*lead, "4711"));
}

TEST(RandomNumberTextTest, WholeNumbersInRange) {
    for (int i = 0; i < 200; ++i) {
        bool ok = false;
        const qint64 n = RandomNumberText().toLongLong(&ok);
        ASSERT_TRUE(ok);
        ASSERT_GE(n, 0);
        ASSERT_LE(n, 1000000000);
    }
}

VELDESK_INSTANTIATE_ENGINES(DebugLogTest);
