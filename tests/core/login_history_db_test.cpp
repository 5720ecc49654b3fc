// The login history: a row for each login with the database's moment, its log-off filled once
// when the user leaves or the program ends, and the list of a user's or everybody's logins.
#include "core/db/sql.h"
#include "core/settings/workstation_settings.h"
#include "core/users/login.h"
#include "core/users/login_history.h"
#include "core/users/users.h"
#include "tests/support/test_db.h"

#include <QFile>
#include <atomic>

using namespace vd;
using namespace vd::test;

namespace {

// Runs the login history against a real database, once for each engine, through a LoginController
// without any dialog. logIn checks the credentials and then records the login; the controller
// keeps the id of the open row until a log-off, a next login or the program's end closes it. The
// tests read the rows back through LoadLoginHistory or plain SQL, and call the free functions
// directly where two desks or a second log-off are involved.
class LoginHistoryTest : public DataTest {
protected:
    void SetUp() override {
        DataTest::SetUp();
        // A skip in the base SetUp only leaves that function. Without this return the code below
        // would go on to use a database that is not there.
        if (IsSkipped()) return;
        setFastPasswordHashing(true);
        const QString ins = "INSERT INTO Users (Number, UserName, Name, Password, AccessLevel) VALUES (?, ?, ?, ?, ?)";
        execSql(d(), ins, {1, "Anna", "Anna Smit", hashPassword("secret"), 5});
        execSql(d(), ins, {2, "Bert", "Bert Jansen", hashPassword("other"), 5});
        // The number that the rows of this controller carry in their Computer column.
        ws().ComputerNumber = 7;
        controller_ = std::make_unique<LoginController>(*data_, StartupOptions::parse({}));
    }
    void TearDown() override {
        // The controller was built on *data_, so it goes before the base takes the data down.
        // After a skipped SetUp it is still null and reset() does nothing.
        controller_.reset();
        setFastPasswordHashing(false);
        DataTest::TearDown();
    }
    // The check comes first, because recordLogin has no arguments and writes the user that was
    // just accepted. A failing ASSERT leaves only this helper, not the test that called it.
    void logIn(const char* user, const char* password) {
        ASSERT_TRUE(controller_->checkCredentials(user, password).ok);
        controller_->recordLogin();
    }
    int rows() { return scalar(d(), "SELECT COUNT(*) FROM LoginHistory").toInt(); }
    // The expression for the current moment comes from the dialect, since the engines do not share
    // one.
    QDateTime databaseNow() { return scalar(d(), "SELECT " + data_->dialect().currentTimestamp()).toDateTime(); }
    std::unique_ptr<LoginController> controller_;
};

TEST_P(LoginHistoryTest, ALoginWritesItsRowAndTheLogoffFillsItOnce) {
    // The database's own clock on both sides: the server's time zone need not be the client's.
    const QDateTime before = databaseNow();
    logIn("anna", "secret");
    const int id = controller_->loginHistoryId();
    ASSERT_GT(id, 0);
    std::vector<LoginHistoryRow> all = LoadLoginHistory(*data_);
    ASSERT_EQ(all.size(), 1u);
    EXPECT_EQ(all[0].id, id);
    EXPECT_EQ(all[0].userNumber, 1);
    EXPECT_EQ(all[0].name, "Anna Smit");
    EXPECT_EQ(all[0].computer, 7);
    // Equal moments are allowed on both sides, as the login may fall within the same tick of the
    // database clock.
    EXPECT_GE(all[0].logOn, before);
    EXPECT_LE(all[0].logOn, databaseNow());
    EXPECT_FALSE(all[0].logOff.isValid()) << "still logged in";

    controller_->recordLogoff();
    // 0 means that no row is open.
    EXPECT_EQ(controller_->loginHistoryId(), 0);
    const QDateTime off = LoadLoginHistory(*data_)[0].logOff;
    ASSERT_TRUE(off.isValid());
    EXPECT_GE(off, all[0].logOn);
    // Once only: a second log-off (the program's end after the main window closed) keeps it.
    EXPECT_FALSE(RecordLogoff(*data_, id));
    controller_->programEnd();
    EXPECT_EQ(LoadLoginHistory(*data_)[0].logOff, off);
    EXPECT_EQ(rows(), 1);
}

TEST_P(LoginHistoryTest, ANewLoginClosesTheOpenRowAndTheProgramEndClosesTheLast) {
    logIn("anna", "secret");
    const int anna = controller_->loginHistoryId();
    // recordLogin itself must close Anna's row here, before the controller's id moves on to
    // Bert's.
    logIn("bert", "other");  // no log-off came between (a cash start, say)
    const int bert = controller_->loginHistoryId();
    EXPECT_NE(anna, bert);
    EXPECT_FALSE(scalar(d(), "SELECT LogOff FROM LoginHistory WHERE ID = ?", {anna}).isNull());
    EXPECT_TRUE(scalar(d(), "SELECT LogOff FROM LoginHistory WHERE ID = ?", {bert}).isNull());
    controller_->programEnd();
    EXPECT_FALSE(scalar(d(), "SELECT LogOff FROM LoginHistory WHERE ID = ?", {bert}).isNull());
    EXPECT_EQ(scalar(d(), "SELECT Name FROM LoginHistory WHERE ID = ?", {bert}).toString(), "Bert Jansen");
}

TEST_P(LoginHistoryTest, TheListIsOneUsersOrEverybodysNewestFirst) {
    // Fixed moments make the order certain. The rows go in as 28, 29, 30 and 27 December, so
    // neither the order of insertion nor its reverse would pass for newest first.
    const auto at = [](int day, int hour) { return QDateTime(QDate(2026, 12, day), QTime(hour, 0)); };
    const QString ins = "INSERT INTO LoginHistory (UserNumber, Name, LogOn, LogOff, Computer) VALUES (?, ?, ?, ?, ?)";
    execSql(d(), ins, {1, "Anna Smit", at(28, 9), at(28, 17), 1});
    execSql(d(), ins, {2, "Bert Jansen", at(29, 8), at(29, 12), 2});
    execSql(d(), ins, {1, "Anna Smit", at(30, 9), QVariant(), 1});
    execSql(d(), ins, {0, "Vlmo support", at(27, 10), at(27, 11), 1});
    // Turns a row into a short text such as "Anna Smit@30 09", day and hour, so that one
    // comparison covers both content and order.
    const auto names = [](const std::vector<LoginHistoryRow>& rows) {
        QStringList out;
        for (const LoginHistoryRow& r : rows) out << r.name + "@" + r.logOn.toString("dd HH");
        return out;
    };
    EXPECT_EQ(names(LoadLoginHistory(*data_, 1)), (QStringList{"Anna Smit@30 09", "Anna Smit@28 09"}));
    // 0 is a user number like any other here and selects the row stored under 0. Everybody's list
    // is asked for by leaving the number out.
    EXPECT_EQ(names(LoadLoginHistory(*data_, 0)), QStringList{"Vlmo support@27 10"});
    EXPECT_EQ(names(LoadLoginHistory(*data_)),
              (QStringList{"Anna Smit@30 09", "Bert Jansen@29 08", "Anna Smit@28 09", "Vlmo support@27 10"}));
    EXPECT_FALSE(LoadLoginHistory(*data_, 1)[0].logOff.isValid());
    EXPECT_EQ(LoadLoginHistory(*data_, 1)[1].logOff, at(28, 17));
    EXPECT_TRUE(LoadLoginHistory(*data_, 3).empty());
}

TEST_P(LoginHistoryTest, TwoDesksEachGetTheirOwnRowAndALogoffIsWrittenOnce) {
    QString failures[2];
    int ids[2] = {0, 0};
    // Each desk writes through its own TData and into its own slot of ids. Desk 0 records user 1
    // on computer 1, desk 1 user 2 on computer 2.
    runOnDesks(db(), 2, failures, [&](TData& data, int desk) { ids[desk] = RecordLogon(data, desk + 1, "desk", desk + 1); });
    EXPECT_EQ(failures[0], "");
    EXPECT_EQ(failures[1], "");
    EXPECT_NE(ids[0], ids[1]);
    EXPECT_EQ(rows(), 2);
    // Both desks close the first desk's row at once (its program end and a next login there).
    std::atomic<int> written{0};
    runOnDesks(db(), 2, failures, [&](TData& data, int) {
        if (RecordLogoff(data, ids[0])) ++written;
    });
    EXPECT_EQ(failures[0], "");
    EXPECT_EQ(failures[1], "");
    // Both desks tried, and just one was told that it filled the row. A sum of 2 would mean that
    // the second overwrote the first log-off.
    EXPECT_EQ(written.load(), 1);
    EXPECT_TRUE(scalar(d(), "SELECT LogOff FROM LoginHistory WHERE ID = ?", {ids[1]}).isNull()) << "the other desk's row is its own";
}

TEST_P(LoginHistoryTest, TheStartClosesTheRowsThatAnEarlierRunOfThisComputerLeftOpen) {
    const auto at = [](int hour) { return QDateTime(QDate(2026, 12, 30), QTime(hour, 0)); };
    const QString ins = "INSERT INTO LoginHistory (UserNumber, Name, LogOn, LogOff, Computer) VALUES (?, ?, ?, ?, ?)";
    // Three cases: open on this computer, closed on this computer, and open on computer 8. Only
    // the first may change.
    execSql(d(), ins, {1, "Anna Smit", at(9), QVariant(), 7});   // the run crashed
    execSql(d(), ins, {2, "Bert Jansen", at(8), at(9), 7});      // closed as it should
    execSql(d(), ins, {2, "Bert Jansen", at(10), QVariant(), 8});  // still at work on another desk
    {
        // The inner block closes the file, and so writes it out, before prepareAtStart reads the
        // computer number from it.
        QFile f(db().iniFile());  // this computer, as the start reads it
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("[Settings]\r\nCompNo=7\r\n");
    }
    // The log-off of the crashed run is the moment of this start, not of the crash, so it must lie
    // between the two readings.
    const QDateTime before = databaseNow();
    controller_->prepareAtStart();
    ASSERT_EQ(ws().ComputerNumber, 7);
    const QDateTime after = databaseNow();
    const QDateTime crashed = scalar(d(), "SELECT LogOff FROM LoginHistory WHERE Computer = 7 AND UserNumber = 1").toDateTime();
    ASSERT_TRUE(crashed.isValid()) << "closed at this start";
    EXPECT_GE(crashed, before);
    EXPECT_LE(crashed, after);
    // The row that was already closed keeps its own 9 o'clock.
    EXPECT_EQ(scalar(d(), "SELECT LogOff FROM LoginHistory WHERE Computer = 7 AND UserNumber = 2").toDateTime(), at(9));
    EXPECT_TRUE(scalar(d(), "SELECT LogOff FROM LoginHistory WHERE Computer = 8").isNull()) << "another computer's row is its own";
    // The result is the number of rows closed; the start has already dealt with the only open one.
    EXPECT_EQ(CloseOpenLogins(*data_, 7), 0) << "nothing left open here";
    EXPECT_EQ(rows(), 3);
}

// TEST_P only defines the tests; this line creates them for the engines, and without it none would
// run.
VELDESK_INSTANTIATE_ENGINES(LoginHistoryTest);

}  // namespace
