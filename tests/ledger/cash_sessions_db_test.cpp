// Opening and closing a cash session with its cash count: the row each writes, the check of the
// counted cash, the Z marker and the Z's sales days, sessions per user, and two workstations of
// one point of sale counting at once.
#include "core/db/sql.h"
#include "core/settings/workstation_settings.h"
#include "core/users/current_user.h"
#include "pos/cash_count.h"
#include "ledger/cash_sessions.h"
#include "tests/support/test_db.h"

#include <QSqlRecord>
#include <QTime>
#include <atomic>

using namespace vd;
using namespace vd::test;

namespace {

// Runs cash counts through SaveCashCount and the checked open and close calls, then reads the
// cashreg row back to see what was written. An opening count yields the sales day, which the
// closing request must carry and by which the row is found again. The hooks are lambdas that
// record each question and each Z ticket, so a test can also show that nothing was asked.
// Workstation and user are shared settings that the scope is built from, so changing them before a
// request changes whose session it concerns.
const QDateTime kOpened(QDate(2026, 5, 4), QTime(8, 30, 15));
// After midnight on the next day, so DateOut differs from DateIn and a sales date taken from the
// close would show.
const QDateTime kClosed(QDate(2026, 5, 5), QTime(0, 45, 2));

class CashSessionTest : public DataTest {
protected:
    void SetUp() override {
        DataTest::SetUp();
        if (!data_) return;
        ws().Pos = 3;
        CurrentUser().Number = 7;
    }
    // The scope is built at the moment of the call, so settings must be changed before it. The
    // user number stays 7 whatever CurrentUser() says; a test for another cashier overrides it.
    CashCountRequest request(bool closing, int salesDay = 0, const QDateTime& now = kOpened) const {
        CashCountRequest r;
        r.closing = closing;
        r.salesDay = salesDay;
        r.scope = CashSessionScope::ofWorkstation();
        r.userNumber = 7;
        r.now = now;
        return r;
    }
    // Counts `total` and opens the session; its sales day.
    int open(const char* total) {
        // EXPECT, because ASSERT_* returns without a value and can't be used in a function
        // returning int.
        EXPECT_EQ(SaveCashCount(*data_, request(false), QString::fromLatin1(total), {}), CashCountResult::Saved);
        return CurrentCashSession(*data_, CashSessionScope::ofWorkstation())->salesDay;
    }
    // An empty map means there is no such row; a missing key then reads as a null variant, and
    // toInt() gives 0.
    QVariantMap row(int salesDay) const {
        QSqlQuery q = execSql(d(), "SELECT Pos, DateIn, TimeIn, DateOut, TimeOut, CashIn, CashOut, Accumulated, UserIDOpen, UserIDClose, "
                                   "Status, ZDay FROM cashreg WHERE SalesDay = ?",
                              {salesDay});
        QVariantMap m;
        if (!q.next()) return m;
        // PostgreSQL folds unquoted column names to lower case, so keys are lowered to let one
        // lookup serve every engine.
        for (int i = 0; i < q.record().count(); ++i) m.insert(q.record().fieldName(i).toLower(), q.value(i));
        return m;
    }
    int sessions() const { return scalar(d(), "SELECT COUNT(*) FROM cashreg").toInt(); }
};

}  // namespace

TEST_P(CashSessionTest, OpeningWritesTheCountedStartAndNeedsANumber) {
    for (const char* bad : {"", "  ", "abc", "1.2.3"})
        EXPECT_EQ(SaveCashCount(*data_, request(false), QString::fromLatin1(bad), {}), CashCountResult::NoTotal) << bad;
    EXPECT_EQ(sessions(), 0);
    EXPECT_TRUE(IsCashSessionClosed(*data_, CashSessionScope::ofWorkstation()));

    // A decimal comma and a single decimal digit: "125,5" must be stored as 12550 cents.
    const int day = open("125,5");
    EXPECT_FALSE(IsCashSessionClosed(*data_, CashSessionScope::ofWorkstation()));
    const QVariantMap r = row(day);
    EXPECT_EQ(r["pos"].toInt(), 3);
    EXPECT_EQ(r["datein"].toDate(), kOpened.date());
    EXPECT_EQ(r["timein"].toTime(), kOpened.time());
    EXPECT_EQ(Money::fromVariant(r["cashin"]), Money::fromCents(12550));
    EXPECT_EQ(r["useridopen"].toInt(), 7);
    EXPECT_EQ(r["status"].toInt(), 1);
    EXPECT_TRUE(r["zday"].isNull());

    // The session is open: a second count opens nothing.
    EXPECT_EQ(SaveCashCount(*data_, request(false), "10", {}), CashCountResult::AlreadyOpen);
    EXPECT_EQ(sessions(), 1);
}

TEST_P(CashSessionTest, ClosingSetsTheCountTheZMarkerAndOffersTheZOfItsDays) {
    // An earlier closed session gives the second one's Z period a lower bound to be checked
    // against.
    const int first = open("50.00");
    ASSERT_EQ(SaveCashCount(*data_, request(true, first, kClosed), "60", {}), CashCountResult::Saved);
    EXPECT_TRUE(IsCashSessionClosed(*data_, CashSessionScope::ofWorkstation()));
    const int second = open("100.00");
    // Expected cash becomes 120.00 while 130.25 is counted, so the Accumulated of 30.25 checked
    // below can't be the registered 20.00.
    AddToRegistered(*data_, second, Money::fromUnits(20));

    std::vector<ZTicketRequest> printed;
    int asked = 0;
    CashCountHooks hooks;
    // The comma operator counts the question first, then answers yes.
    hooks.confirmPrintZ = [&] { return ++asked, true; };
    hooks.printZ = [&](const ZTicketRequest& z) { printed.push_back(z); };
    ASSERT_EQ(SaveCashCount(*data_, request(true, second, kClosed), "130.25", hooks), CashCountResult::Saved);

    const QVariantMap r = row(second);
    EXPECT_EQ(r["dateout"].toDate(), kClosed.date());
    EXPECT_EQ(r["timeout"].toTime(), kClosed.time());
    EXPECT_EQ(Money::fromVariant(r["cashout"]), Money::fromCents(13025));
    EXPECT_EQ(Money::fromVariant(r["accumulated"]), Money::fromCents(3025));  // CashOut - CashIn
    EXPECT_EQ(r["useridclose"].toInt(), 7);
    EXPECT_EQ(r["status"].toInt(), 0);
    EXPECT_EQ(r["zday"].toInt(), second);
    // ASSERT, since printed[0] below would be out of bounds on an empty vector.
    ASSERT_EQ(printed.size(), 1u);
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(printed[0].pos, 3);
    EXPECT_EQ(printed[0].salesDay, second);
    EXPECT_EQ(printed[0].salesDate, kOpened.date());  // the day the session was opened
    EXPECT_EQ(printed[0].period.afterSalesDay, first);
    EXPECT_EQ(printed[0].period.upToSalesDay, second);
    EXPECT_FALSE(printed[0].perUser);

    // Closed already: a second close (another desk's stale form) writes nothing.
    EXPECT_EQ(SaveCashCount(*data_, request(true, second, kOpened), "1", hooks), CashCountResult::NotOpen);
    EXPECT_EQ(Money::fromVariant(row(second)["cashout"]), Money::fromCents(13025));

    // Without PrintZState no question and no tickets; the Z marker is set all the same.
    const int third = open("0");
    CashCountRequest quiet = request(true, third, kClosed);
    quiet.printZState = false;
    ASSERT_EQ(SaveCashCount(*data_, quiet, "0", hooks), CashCountResult::Saved);
    // The same hooks are passed again, so both counts staying at 1 shows that this close called
    // neither.
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(printed.size(), 1u);
    EXPECT_EQ(row(third)["zday"].toInt(), third);
}

TEST_P(CashSessionTest, ASessionThatHadItsZKeepsIt) {
    const int day = open("10");
    // Plants a marker while the session is still open; the close must set the status to 0 and
    // leave ZDay alone.
    execSql(d(), "UPDATE cashreg SET ZDay = 1 WHERE SalesDay = ?", {day});
    ASSERT_EQ(SaveCashCount(*data_, request(true, day, kClosed), "10", {}), CashCountResult::Saved);
    EXPECT_EQ(row(day)["zday"].toInt(), 1);
    EXPECT_EQ(row(day)["status"].toInt(), 0);
}

TEST_P(CashSessionTest, ACountThatDiffersFromTheRegisteredCashIsConfirmed) {
    const int day = open("100");
    // Expected cash is the opening 100.00 plus 45.50 registered, 145.50, against the 140 counted
    // below.
    AddToRegistered(*data_, day, Money::fromCents(4550));
    CashCountRequest r = request(true, day, kClosed);
    r.checkOnClose = true;
    QStringList asked;
    // Captured by reference, so one hook can refuse the first attempt and accept the second.
    bool answer = false;
    CashCountHooks hooks;
    hooks.confirmDifference = [&](const QString& counted, const QString& expected) {
        asked << counted + "/" + expected;
        return answer;
    };
    // A refusal writes nothing, which is why the identical request can be sent again once the
    // answer is yes.
    EXPECT_EQ(SaveCashCount(*data_, r, "140", hooks), CashCountResult::KeptOpen);
    EXPECT_EQ(asked, QStringList{FormatMoney(Money::fromUnits(140)) + "/" + FormatMoney(Money::fromCents(14550))});
    EXPECT_EQ(row(day)["status"].toInt(), 1);
    EXPECT_TRUE(row(day)["cashout"].isNull());

    answer = true;
    EXPECT_EQ(SaveCashCount(*data_, r, "140", hooks), CashCountResult::Saved);
    EXPECT_EQ(row(day)["status"].toInt(), 0);

    // The expected cash counted: no question.
    const int next = open("10");
    // Both attempts above left a question in the list; it must be empty for the check that
    // follows.
    asked.clear();
    r.salesDay = next;
    // Nothing was registered in this session, so 10.00 is expected; "10.00" matches the opening
    // "10" by value, not by text.
    EXPECT_EQ(SaveCashCount(*data_, r, "10.00", hooks), CashCountResult::Saved);
    EXPECT_TRUE(asked.isEmpty());
}

TEST_P(CashSessionTest, SessionsPerUserFollowTheUserAcrossPointsOfSale) {
    // Switches sessions from one per point of sale to one per user; the scope picks this up on its
    // next construction.
    ws().CashOpening = 1;
    const int mine = open("10");
    ws().Pos = 4;  // another workstation, the same cashier: his session is open there too
    EXPECT_EQ(SaveCashCount(*data_, request(false), "5", {}), CashCountResult::AlreadyOpen);
    CurrentUser().Number = 8;
    CashCountRequest other = request(false);
    other.userNumber = 8;
    EXPECT_EQ(SaveCashCount(*data_, other, "5", {}), CashCountResult::Saved);
    EXPECT_EQ(sessions(), 2);
    // Back to the first cashier, but Pos stays 4: he closes from a different point of sale than
    // the one he opened at.
    CurrentUser().Number = 7;

    std::vector<ZTicketRequest> printed;
    CashCountHooks hooks;
    hooks.confirmPrintZ = [] { return true; };
    hooks.printZ = [&](const ZTicketRequest& z) { printed.push_back(z); };
    ASSERT_EQ(SaveCashCount(*data_, request(true, mine, kClosed), "10", hooks), CashCountResult::Saved);
    ASSERT_EQ(printed.size(), 1u);
    EXPECT_TRUE(printed[0].perUser);
    EXPECT_EQ(printed[0].pos, 3);  // the session's own point of sale
    EXPECT_FALSE(CurrentCashSession(*data_, CashSessionScope::ofWorkstation())->open);
    // User 8's session must survive the close of user 7's, though that close was made at the same
    // workstation.
    EXPECT_TRUE(CurrentCashSession(*data_, CashSessionScope{4, 1, 8})->open);
}

TEST_P(CashSessionTest, TwoWorkstationsOfOnePointOfSaleOpenOneSessionAndCloseItOnce) {
    QString failures[2];
    // Atomic because both desks may increment at the same time.
    std::atomic<int> opened{0};
    std::atomic<int> closed{0};
    runOnDesks(db(), 2, failures, [&](TData& data, int desk) {
        // Different users, but with 0 in the middle the session belongs to point of sale 3, so
        // both desks compete for the same one.
        const CashSessionScope scope{3, 0, 10 + desk};
        if (OpenCashSessionChecked(data, scope, Money::fromUnits(desk + 1), kOpened).outcome == CashSessionWrite::Done) ++opened;
    });
    EXPECT_TRUE(failures[0].isEmpty()) << failures[0].toStdString();
    EXPECT_TRUE(failures[1].isEmpty()) << failures[1].toStdString();
    EXPECT_EQ(opened, 1);
    EXPECT_EQ(sessions(), 1);

    // User 0 opened nothing, yet finds the session, because the user plays no part in this mode.
    const int day = CurrentCashSession(*data_, CashSessionScope{3, 0, 0})->salesDay;
    runOnDesks(db(), 2, failures, [&](TData& data, int desk) {
        const CashSessionScope scope{3, 0, 10 + desk};
        // Desk 0 closes with 50 as user 10, desk 1 with 51 as user 11, so each amount belongs to
        // one cashier.
        if (CloseCashSessionChecked(data, scope, day, Money::fromUnits(50 + desk), 10 + desk, kClosed).outcome == CashSessionWrite::Done)
            ++closed;
    });
    EXPECT_TRUE(failures[0].isEmpty()) << failures[0].toStdString();
    EXPECT_TRUE(failures[1].isEmpty()) << failures[1].toStdString();
    EXPECT_EQ(closed, 1);
    const QVariantMap r = row(day);
    EXPECT_EQ(r["status"].toInt(), 0);
    EXPECT_EQ(r["zday"].toInt(), day);
    // The one close that happened wrote its own count and cashier together.
    EXPECT_EQ(Money::fromVariant(r["cashout"]), Money::fromUnits(50 + r["useridclose"].toInt() - 10));
}

// TEST_P bodies run only once the suite is instantiated.
VELDESK_INSTANTIATE_ENGINES(CashSessionTest);
