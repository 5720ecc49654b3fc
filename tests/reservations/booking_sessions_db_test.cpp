// Checking a booked client in: on time the booking is confirmed; late, the slot's session starts
// at once, the session that ended where it begins is finished and its players settled for the
// time they used, and the light goes on or over to the new players.
#include "core/db/sql.h"
#include "resources/booking_lines.h"
#include "reservations/booking_sessions.h"
#include "reservations/res_sessions.h"
#include "tests/support/test_db.h"

#include <QDate>
#include <QTime>

using namespace vd;
using namespace vd::test;

namespace {

// Taken once, so the stored rows and the arrival times passed in share one date even if the run
// crosses midnight.
const QDate kDay = QDate::currentDate();

// Gives the tests members 12 and 13 without credit, and helpers to build courts, slots, lines and
// a running earlier session. Tests pass the arrival time in themselves, so no result depends on
// the clock.
class BookingSessionsTest : public DataTest {
protected:
    void SetUp() override {
        DataTest::SetUp();
        if (IsSkipped()) return;
        execSql(d(), "INSERT INTO BookGroupNames (ID, Name, Tanning) VALUES (1, 'Courts', ?)", {false});
        for (int m : {12, 13}) execSql(d(), "INSERT INTO Members (Number, Lastname, Minutes) VALUES (?, 'Player', ?)", {m, 0.0});
        // Needs data_, so it comes after the base SetUp.
        hooks_.lights = standardResourceLightHooks(*data_);
    }
    // Adds the court together with a relay for its light. Both get the same ID, which is why
    // relayState() can look the relay up by the court's number.
    void addCourt(int id, bool resComplete) {
        execSql(d(), "INSERT INTO Resourses (ID, IDBook, Name, ResComplete, IsActivity) VALUES (?, 1, 'Court', ?, ?)",
                {id, resComplete, false});
        // The column name trigger is an SQL keyword, hence the quotes.
        execSql(d(), "INSERT INTO TCPIPRelay (ID, IDAct, Pulse, Active, Turngate, \"trigger\", Min10) VALUES (?, ?, ?, 0, 0, 0, 0)",
                {id, id, false});
    }
    // launched is 1 for a slot whose session already runs. QTYCame starts at 0 so that arrivals
    // can be counted.
    void addAtom(int id, int resId, QTime start, QTime end, int launched = 0) {
        execSql(d(), "INSERT INTO Reservations (ID, ResID, resDate, StartTime, EndTime, QtyMax, QtyBooked, Status, LaunchStatus, ExtStatus, QTYCame) "
                     "VALUES (?, ?, ?, ?, ?, 4, 0, 0, ?, 0, 0)",
                {id, resId, kDay, start.toString("HH:mm:ss"), end.toString("HH:mm:ss"), launched});
    }
    // Further columns such as Price or ExtStatus come in through more. The keys set below replace
    // equal ones in it, so a test cannot override the slot, the day or the client that way.
    int addLine(int atomId, int resId, QTime start, int cliNum, QVariantMap more = {}) {
        more.insert("AtomID", atomId);
        more.insert("ResID", resId);
        more.insert("resDate", kDay);
        more.insert("StartTime", start);
        more.insert("CliNum", cliNum);
        more.insert("Cliname", "Player");
        return InsertBookingLine(*data_, more);
    }
    // An open, started session of the previous slot, booked by `reservee`, 09:00 to 10:00.
    void addPreviousSession(int atomId, int resId, int reservee, QTime started = QTime(9, 0)) {
        SessionRow s;
        s.atomId = atomId;
        s.resId = resId;
        s.resDate = kDay;
        s.toStart = QTime(9, 0);
        s.toFinish = QTime(10, 0);
        // The actual start, kept apart from the planned toStart. No end is set, which leaves the
        // session for the late arrival to finish.
        s.startTime = started;
        s.extStatus = kSessionStarted;
        s.reservee = reservee;
        InsertSession(*data_, s);
    }
    // A placeholder can bind a value but not a column name, so the name goes into the SQL text and
    // the slot's ID is bound.
    QVariant atom(int id, const char* column) {
        return scalar(d(), QStringLiteral("SELECT %1 FROM Reservations WHERE ID = ?").arg(column), {id});
    }
    // Sorted by ID, so with several sessions on a slot the earliest inserted one is read.
    QVariant session(int atomId, const char* column) {
        return scalar(d(), QStringLiteral("SELECT %1 FROM ResSessions WHERE AtomID = ? ORDER BY ID").arg(column), {atomId});
    }
    QVariant line(int id, const char* column) {
        return scalar(d(), QStringLiteral("SELECT %1 FROM ReservDetails WHERE ID = ?").arg(column), {id});
    }
    // The trigger column counts just while the relay is active; an inactive or missing relay reads
    // as 0.
    int relayState(int resId) {
        QSqlQuery q = execSql(d(), "SELECT Active, \"trigger\" FROM TCPIPRelay WHERE ID = ?", {resId});
        q.next();
        return q.value(0).toInt() == 1 ? q.value(1).toInt() : 0;
    }
    // Despite its name the column holds an amount of money: a charge of 5.00 takes it from 0 to
    // -5.
    Money minutes(int member) { return Money::fromVariant(scalar(d(), "SELECT Minutes FROM Members WHERE Number = ?", {member})); }

    SessionControlHooks hooks_;
};

}  // namespace

TEST_P(BookingSessionsTest, OnTimeArrivalConfirmsWithoutASession) {
    addCourt(1, false);
    addAtom(10, 1, QTime(10, 0), QTime(11, 0));
    const int l = addLine(10, 1, QTime(10, 0), 12);
    ConfirmArrival(*data_, l, 10);
    // A second player on the same slot, to show that arrivals add up: QTYCame becomes 2 while the
    // slot stays at ExtStatus 1.
    ConfirmArrival(*data_, addLine(10, 1, QTime(10, 0), 13), 10);
    EXPECT_EQ(line(l, "ExtStatus").toInt(), kSessionNotStarted);
    EXPECT_EQ(atom(10, "ExtStatus").toInt(), 1);
    EXPECT_EQ(atom(10, "QTYCame").toInt(), 2);
    EXPECT_EQ(scalar(d(), "SELECT COUNT(*) FROM ResSessions").toInt(), 0);
}

TEST_P(BookingSessionsTest, LateArrivalStartsTheSlotAndEndsThePreviousSession) {
    addCourt(1, false);
    addAtom(9, 1, QTime(9, 0), QTime(10, 0), 1);
    addAtom(10, 1, QTime(10, 0), QTime(11, 0));
    // On a court that is not booked as a whole the session carries -1 instead of a member, and so
    // does the one started below.
    addPreviousSession(9, 1, -1);
    const int l = addLine(10, 1, QTime(10, 0), 12);

    StartLateArrival(*data_, l, 10, QDateTime(kDay, QTime(10, 5)), &hooks_);
    EXPECT_EQ(line(l, "ExtStatus").toInt(), kSessionStarted);
    // The new session counts from the planned 10:00 and not from the arrival at 10:05, while the
    // old one ends at 10:05.
    EXPECT_EQ(session(10, "StartTime").toTime(), QTime(10, 0));
    EXPECT_EQ(session(10, "Reservee").toInt(), -1);
    EXPECT_EQ(atom(10, "LaunchStatus").toInt(), 1);
    EXPECT_EQ(atom(10, "ExtStatus").toInt(), 2);
    EXPECT_EQ(session(9, "EndTime").toTime(), QTime(10, 5));
    EXPECT_EQ(session(9, "ExtStatus").toInt(), kSessionDone);
    EXPECT_EQ(relayState(1), kLightOn);
}

// Inside the check-in's transaction, a late arrival whose slot is gone keeps the line's start
// and lets that transaction commit.
TEST_P(BookingSessionsTest, ALateArrivalWithoutItsSlotLeavesTheCallersTransactionSound) {
    addCourt(1, false);
    // Slot 77 is never added, so the line points to a slot that does not exist.
    const int l = addLine(77, 1, QTime(10, 0), 12);
    {
        // The test plays the check-in here and owns the transaction. The call inside must neither
        // end it nor leave it unable to commit.
        Transaction tx(d());
        StartLateArrival(*data_, l, 77, QDateTime(kDay, QTime(10, 5)), &hooks_);
        EXPECT_NO_THROW(tx.commit());
    }
    // The line's start survives the commit, although without a slot no session is made.
    EXPECT_EQ(line(l, "ExtStatus").toInt(), kSessionStarted);
    EXPECT_EQ(scalar(d(), "SELECT COUNT(*) FROM ResSessions").toInt(), 0);
}

TEST_P(BookingSessionsTest, WholeSlotCourtHandsOverAndChargesTheOvertime) {
    struct Case {
        const char* what;
        int newBooker, light;
    };
    const Case cases[] = {{"same booker again", 12, kLightOn}, {"another booker", 13, kLightOnChangeOfPlayers}};
    // Each case gets a court of its own, with slots 10 and 11 for the first and 20 and 21 for the
    // second, so rows left by one case do not reach the other.
    int res = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The first case leaves member 12 at -5, which would add to the charge of the second.
        execSql(d(), "UPDATE Members SET Minutes = 0");
        addCourt(res, true);
        addAtom(res * 10, res, QTime(9, 0), QTime(10, 0), 1);
        addAtom(res * 10 + 1, res, QTime(10, 0), QTime(11, 0));
        addPreviousSession(res * 10, res, 12);
        // The line of the players who are leaving. Its ExtStatus 2 marks it as started, and its
        // price of 20.00 is what the overtime is worked out from.
        const int played = addLine(res * 10, res, QTime(9, 0), 12, {{"Price", 20.0}, {"ExtStatus", 2}, {"Session", 0}});
        const int l = addLine(res * 10 + 1, res, QTime(10, 0), c.newBooker);

        StartLateArrival(*data_, l, res * 10 + 1, QDateTime(kDay, QTime(10, 15)), &hooks_);
        EXPECT_EQ(session(res * 10, "ExtStatus").toInt(), kSessionDone);
        EXPECT_EQ(line(played, "ExtStatus").toInt(), kSessionDone);
        // Member 12 pays in both cases, also when 13 takes over: the overtime belongs to whoever
        // played, not to the one arriving.
        EXPECT_EQ(minutes(12), Money::fromUnits(-5));  // 15 minutes of a 20.00 hour
        EXPECT_EQ(line(l, "ExtStatus").toInt(), kSessionStarted);
        EXPECT_EQ(session(res * 10 + 1, "Reservee").toInt(), c.newBooker);
        // The same booker simply keeps the light on; another booker gets the state for a change of
        // players.
        EXPECT_EQ(relayState(res), c.light);
        ++res;
    }
}

TEST_P(BookingSessionsTest, OvertimeTakesVisitsWhenTheCreditFallsShort) {
    addCourt(1, true);
    // The overtime will cost 5.00, so a credit of 2.00 is 3.00 short.
    execSql(d(), "UPDATE Members SET Minutes = ? WHERE Number = 12", {2.0});
    // ActPrice is what one visit is worth when it is turned into credit, here 4.00.
    execSql(d(), "INSERT INTO InscrTypes (ID, Name, ActPrice) VALUES (5, 'Ten visits', ?)", {4.0});
    execSql(d(), "INSERT INTO Inscriptions (ID, ClientID, SubscrID, VisitsDone) VALUES (8, 12, 5, 0)");
    addAtom(9, 1, QTime(9, 0), QTime(10, 0), 1);
    addAtom(10, 1, QTime(10, 0), QTime(11, 0));
    addPreviousSession(9, 1, 12);
    // InscrType carries the ID of the inscription, 8, and not that of its type, 5.
    addLine(9, 1, QTime(9, 0), 12, {{"Price", 20.0}, {"ExtStatus", 2}, {"Session", 0}, {"InscrType", 8}});
    addLine(9, 1, QTime(9, 0), 13, {{"Price", 20.0}, {"ExtStatus", 2}, {"Session", 0}, {"VIP", true}});
    const int l = addLine(10, 1, QTime(10, 0), 12);

    StartLateArrival(*data_, l, 10, QDateTime(kDay, QTime(10, 15)), &hooks_);
    // One visit is enough, as 2.00 + 4.00 covers the 5.00, so a second one must not be taken.
    EXPECT_EQ(scalar(d(), "SELECT VisitsDone FROM Inscriptions WHERE ID = 8").toInt(), 1);
    EXPECT_EQ(minutes(12), Money::fromUnits(1));  // 2.00 + 4.00 - 5.00
    EXPECT_EQ(minutes(13), Money());               // a VIP is not charged
}

// Minutes before the planned start and after the planned end are added and charged at the slot's
// price per minute. A late start or an early end counts as zero and is not set off against the
// other side.
TEST(SessionChargeTest, ChargesOvertimeAndEarlyStartAndNeverCreditsTheRest) {
    struct Case {
        const char* what;
        QTime started, ended;
        Money charge;
    };
    const Money price = Money::fromUnits(20);
    const Case cases[] = {
        {"15 minutes over", QTime(9, 0), QTime(10, 15), Money::fromUnits(5)},
        {"started 10 minutes early, 20 over", QTime(8, 50), QTime(10, 20), Money::fromUnits(10)},
        {"started 10 minutes late, ended on time", QTime(9, 10), QTime(10, 0), Money()},
        {"started late, 15 minutes over", QTime(9, 10), QTime(10, 15), Money::fromUnits(5)},
        {"started early, ended 15 minutes early", QTime(8, 45), QTime(9, 45), Money::fromUnits(5)},
        {"on time", QTime(9, 0), QTime(10, 0), Money()},
    };
    // The plan stays 09:00 to 10:00 at 20.00. Ten minutes early and twenty over make 30 of 60
    // minutes, so 10.00.
    for (const Case& c : cases)
        EXPECT_EQ(ComputeSessionCharge(price, QTime(9, 0), QTime(10, 0), c.started, c.ended), c.charge) << c.what;
    // A slot without length has no price per minute to work with, so even an hour over costs
    // nothing.
    EXPECT_EQ(ComputeSessionCharge(price, QTime(9, 0), QTime(9, 0), QTime(9, 0), QTime(10, 0)), Money()) << "no length";
    // Planned to end at midnight (00:00): an hour long, so ten minutes early are a sixth of it.
    EXPECT_EQ(ComputeSessionCharge(price, QTime(23, 0), QTime(0, 0), QTime(22, 50), QTime(23, 45)), Money::fromRaw(33300))
        << "ends at midnight";
}

// Covers the database tests alone; SessionChargeTest is a plain TEST that calls a calculation and
// needs no engine.
VELDESK_INSTANTIATE_ENGINES(BookingSessionsTest);
