// A member passing a gate: the visit counted on his inscription, re-entries, check-outs with
// the exit, the dues and point-of-sale refusals, and desks counting one inscription at once.
#include "core/base/date_routines.h"
#include "core/base/shared_codes.h"
#include "core/db/sql.h"
#include "core/settings/workstation_settings.h"
#include "desk/gate_passes.h"
#include "desk/visit_rows.h"
#include "desk/visits.h"
#include "platform/door_opener.h"
#include "tests/support/test_db.h"

#include <QMutex>
#include <latch>

using namespace vd;
using namespace vd::test;

namespace {

// SetUp makes this member, and pass(), inscription() and visit() all write or use this number; a
// test that needs a second person adds one with member().
constexpr int kMember = 5;

// The helpers write rows straight by SQL, so a test can start from states such as a half-used
// inscription or an open visit. pass() then sends one pass through ProcessGateVisit with door_ as
// the opener, and the tests read the tables and the door's counters back.
class GateVisitTest : public DataTest {
protected:
    void SetUp() override {
        DataTest::SetUp();
        // A skip in the base set-up leaves only the base function, so it has to be asked for here
        // before the database is used.
        if (IsSkipped()) return;
        today_ = QDate::currentDate();
        // Noon keeps a last passage 40 minutes earlier, or a second pass minutes later, on the
        // same day.
        noon_ = QDateTime(today_, QTime(12, 0));
        // Type 1 is written as a literal by inscription(), and its name is expected on the visit
        // row.
        execSql(d(), "INSERT INTO InscrTypes (ID, Name) VALUES (1, 'Fitness')");
        member(kMember, QDate(1990, 1, 1));
    }
    // The fixed values come back in the tests: Sex 1 as the visit's Gender, and 7 points as the
    // start the booking points are added to. An unknown birth date is bound as a null of type
    // date.
    void member(int number, const QVariant& birth, int status = 0, double amount = 0) {
        execSql(d(), "INSERT INTO Members (Number, Name, Lastname, Sex, Points, BirthDate, Status, Amount) VALUES (?, 'Ann', 'Lee', 1, 7, ?, ?, ?)",
                {number, birth.isValid() ? birth : QVariant(QMetaType(QMetaType::QDate)), status, amount});
    }
    // The inscription runs from 30 days ago to 30 days ahead, so it is valid today. A limit left
    // out is stored as NULL, which means no limit, whereas 0 would be a value.
    int inscription(const QVariant& maxVisits = {}, int done = 0, const QVariant& maxWeek = {}, int weekNr = 0,
                    int lastWeek = 0, const QVariant& lastVisit = {}) {
        execSql(d(), "INSERT INTO Inscriptions (ClientID, SubscrID, StartDate, EndDate, MaxVisits, VisitsDone, MaxVisitsPerWeek, "
                     "WeekNr, VisitsLastWeek, LastVisit, LastMonth, VisitsperMonth, Status) VALUES (?, 1, ?, ?, ?, ?, ?, ?, ?, ?, 0, 0, 1)",
                {kMember, today_.addDays(-30), today_.addDays(30), maxVisits.isValid() ? maxVisits : QVariant(QMetaType(QMetaType::Int)), done,
                 maxWeek.isValid() ? maxWeek : QVariant(QMetaType(QMetaType::Int)), weekNr, lastWeek,
                 lastVisit.isValid() ? lastVisit : QVariant(QMetaType(QMetaType::QDate))});
        // The highest id is the new row's, as long as nobody else inserts at the same time; the
        // tests with several desks therefore call this before the desks start.
        return scalar(d(), "SELECT MAX(ID) FROM Inscriptions").toInt();
    }
    // Without a checkout the visit is still open: the member counts as inside, and his next pass
    // is a re-entry or a check-out.
    int visit(const QTime& checkin, const QVariant& lastCheckin, const QVariant& checkout = {}) {
        execSql(d(), "INSERT INTO Visits (ClientID, VisitDate, Checkin, LastCheckin, CheckOut, Status) VALUES (?, ?, ?, ?, ?, 1)",
                {kMember, today_, checkin, lastCheckin, checkout.isValid() ? checkout : QVariant(QMetaType(QMetaType::QTime))});
        return scalar(d(), "SELECT MAX(ID) FROM Visits").toInt();
    }
    int count(const char* table) { return scalar(d(), QStringLiteral("SELECT COUNT(*) FROM %1").arg(table)).toInt(); }
    // A placeholder cannot stand for a column name, so it is pasted into the SQL; hand in fixed
    // names only.
    QVariant ins(const char* col, int id) {
        return scalar(d(), QStringLiteral("SELECT %1 FROM Inscriptions WHERE ID = ?").arg(col), {id});
    }
    int pass(int code, bool checkout, std::optional<int> insId, const QDateTime& now, const GateHooks& hooks = {}) {
        return ProcessGateVisit(*data_, GatePass{kMember, code, checkout, insId, now}, hooks, &door_);
    }
    QDate today_;
    QDateTime noon_;
    RecordingDoorOpener door_;
};

}  // namespace

TEST_P(GateVisitTest, FirstEntryWritesTheCountedVisitWithItsDetail) {
    ws().NoVisFit = 2;
    // Three visits done of ten, and one this week. The last visit, 400 days ago, makes that weekly
    // count out of date although the week number is today's.
    const int id = inscription(10, 3, QVariant(), today_.weekNumber(), 1, today_.addDays(-400));
    EXPECT_EQ(pass(0, false, id, noon_), 0);
    // NoVisFit is 2, so one entry counts double: 3 + 2 = 5.
    EXPECT_EQ(ins("VisitsDone", id).toInt(), 5);
    // The week number matches but last year's visit is no visit of this week.
    EXPECT_EQ(ins("VisitsLastWeek", id).toInt(), 1);
    // The stored month is 0, which is no real month, so the monthly count starts again at 1.
    EXPECT_EQ(ins("VisitsperMonth", id).toInt(), 1);
    EXPECT_EQ(ins("LastVisit", id).toDate(), today_);
    QSqlQuery q = execSql(d(), "SELECT SubscrID, VisitsDone, MaxVisits, Inscription, InscrID, Status, VisitType, Gender, Points, "
                               "TimeZone, Age, AgeZone, ClubID, Year, Week, ID FROM Visits");
    ASSERT_TRUE(q.next());
    // Mind the names: on a visit SubscrID is the inscription's id and InscrID the type's, whereas
    // on an inscription SubscrID is the type.
    EXPECT_EQ(q.value(0).toInt(), id);
    EXPECT_EQ(q.value(1).toInt(), 5);
    EXPECT_EQ(q.value(2).toInt(), 10);
    EXPECT_EQ(q.value(3).toString(), "Fitness");
    EXPECT_EQ(q.value(4).toInt(), 1);
    EXPECT_EQ(q.value(5).toInt(), 1);
    EXPECT_EQ(q.value(6).toInt(), 0);
    EXPECT_EQ(q.value(7).toInt(), 1);
    EXPECT_EQ(q.value(8).toInt(), 7);
    // The hour of the pass, 12 for noon.
    EXPECT_EQ(q.value(9).toInt(), 12);
    EXPECT_EQ(q.value(10).toInt(), GetAgeOn(QDate(1990, 1, 1), today_));
    // Whole tens of the age: 35 gives 3.
    EXPECT_EQ(q.value(11).toInt(), GetAgeOn(QDate(1990, 1, 1), today_) / 10);
    EXPECT_EQ(q.value(12).toInt(), 0);
    EXPECT_EQ(q.value(13).toInt(), today_.year());
    EXPECT_EQ(q.value(14).toInt(), today_.weekNumber());
    EXPECT_EQ(scalar(d(), "SELECT VisitID FROM VisitDetails").toInt(), q.value(15).toInt());
    // An entry must not open the exit.
    EXPECT_EQ(door_.exits, 0);
}

// A hundred years and no birth date are treated alike: Age stays NULL and AgeZone is 10.
TEST_P(GateVisitTest, AgeOfHundredOrUnknownLeavesAgeEmpty) {
    for (const QVariant& birth : {QVariant(today_.addYears(-100)), QVariant()}) {
        // With the visit of the first round still there, the second pass would be a re-entry and
        // write no new row.
        execSql(d(), "DELETE FROM Visits");
        execSql(d(), "UPDATE Members SET BirthDate = ? WHERE Number = ?",
                {birth.isValid() ? birth : QVariant(QMetaType(QMetaType::QDate)), kMember});
        ASSERT_EQ(pass(0, false, std::nullopt, noon_), 0);
        QSqlQuery q = execSql(d(), "SELECT Age, AgeZone FROM Visits");
        ASSERT_TRUE(q.next());
        EXPECT_TRUE(q.value(0).isNull());
        EXPECT_EQ(q.value(1).toInt(), 10);
    }
}

// A limit reached refuses the pass with the decision's code and leaves everything as it was.
TEST_P(GateVisitTest, LimitReachedRefusesAndWritesNothing) {
    // The first case has used 10 of 10 visits in all, the second 3 of 3 this week with no limit in
    // all, so each refusal has one cause.
    const struct { QVariant max; int done; QVariant maxWeek; int lastWeek; int code; } cases[] = {
        {10, 10, QVariant(), 0, 2},
        {QVariant(), 4, 3, 3, 6},
    };
    for (const auto& c : cases) {
        // The current week number together with a last visit today makes the weekly count valid,
        // unlike the stale one of the first-entry test.
        const int id = inscription(c.max, c.done, c.maxWeek, today_.weekNumber(), c.lastWeek, today_);
        EXPECT_EQ(pass(0, false, id, noon_), c.code);
        // Neither counter nor rows may move, so the refusal has to come before the counting or
        // undo it.
        EXPECT_EQ(ins("VisitsDone", id).toInt(), c.done);
        EXPECT_EQ(count("Visits"), 0);
        EXPECT_EQ(count("VisitDetails"), 0);
    }
}

TEST_P(GateVisitTest, RefusalOfTheDecisionPassesUnchanged) {
    // Code 3 comes straight back, and neither a visit nor a gate pass is written for it.
    EXPECT_EQ(pass(3, false, std::nullopt, noon_), 3);
    EXPECT_EQ(count("Visits") + count("TgPasses"), 0);
}

// Passing again while inside: within OpenDoorMin refused (staff, status 3, exempt); later a
// re-entry that records the check-out and opens the exit.
TEST_P(GateVisitTest, ReentryWaitsAndThenChecksOut) {
    // OpenDoorMin is not set here, so its default has to part 10 minutes from 40. The last two
    // cases differ in UseCheckout alone: the same things are recorded, but the code is 19 instead
    // of 0.
    const struct { int lastAgo; int status; bool useCheckout; int code; bool moved; } cases[] = {
        {10, 0, false, 8, false},
        {10, 3, false, 0, true},
        {40, 0, false, 0, true},
        {40, 0, true, 19, true},
    };
    for (const auto& c : cases) {
        execSql(d(), "DELETE FROM Visits");
        execSql(d(), "DELETE FROM TgPasses");
        execSql(d(), "UPDATE Members SET Status = ? WHERE Number = ?", {c.status, kMember});
        ws().UseCheckout = c.useCheckout;
        // A fresh opener per case, so that exits counts this pass alone.
        door_ = RecordingDoorOpener();
        // He came in at 11:00 and last passed at 11:50 or 11:20. The refusal at 10 minutes shows
        // that the wait runs from LastCheckin; measured from Checkin it would be an hour.
        const int v = visit(QTime(11, 0), noon_.time().addSecs(-60 * c.lastAgo));
        SCOPED_TRACE(c.code);
        EXPECT_EQ(pass(0, false, std::nullopt, noon_), c.code);
        const auto row = readVisit(*data_, v);
        EXPECT_EQ(row->LastCheckin == noon_.time(), c.moved);
        EXPECT_EQ(row->CheckOut.isValid(), c.moved);
        EXPECT_EQ(count("TgPasses"), c.moved ? 1 : 0);
        EXPECT_EQ(door_.exits, c.moved ? 1 : 0);
        // A re-entry changes the visit he has and adds no second one.
        EXPECT_EQ(count("Visits"), 1);
    }
    // The row left is that of the last case, as each round clears the table first.
    EXPECT_EQ(scalar(d(), "SELECT Reason FROM TgPasses").toString(), "Checkout");
}

TEST_P(GateVisitTest, CheckoutRecordsTheLeavingAndOpensTheExit) {
    const int v = visit(QTime(9, 0), QTime(9, 0));
    // He is still inside since 9:00, and a recorded check-out answers 19, not 0.
    EXPECT_EQ(pass(0, true, std::nullopt, noon_), 19);
    EXPECT_EQ(readVisit(*data_, v)->CheckOut, noon_.time());
    // Checking out sets the visit's Status from 1 to 0.
    EXPECT_EQ(readVisit(*data_, v)->Status, 0);
    EXPECT_EQ(door_.exits, 1);
    QSqlQuery q = execSql(d(), "SELECT Reason, ClientID, CliName, Turngate FROM TgPasses");
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toString(), "Checkout");
    EXPECT_EQ(q.value(1).toInt(), kMember);
    // The pass row carries the last name first.
    EXPECT_EQ(q.value(2).toString(), "Lee Ann");
    // A second check-out within OpenCheckoutMin is refused and opens nothing.
    ws().OpenCheckoutMin = 10;
    // 12:05 is five minutes after the recorded check-out, within the ten of the wait.
    EXPECT_EQ(pass(0, true, std::nullopt, noon_.addSecs(5 * 60)), 24);
    EXPECT_EQ(count("TgPasses"), 1);
    EXPECT_EQ(door_.exits, 1);
    EXPECT_EQ(readVisit(*data_, v)->CheckOut, noon_.time());
}

// A visit never checked out has no check-out to wait for, also just after midnight.
TEST_P(GateVisitTest, NeverCheckedOutVisitDoesNotWaitAfterMidnight) {
    // Were the empty check-out read as 00:00, a pass at 00:05 would seem five minutes after it and
    // be refused within these 15.
    ws().OpenCheckoutMin = 15;
    ws().IPTurngateOut = 4;  // exit-only station: the first half hour is recorded too
    const int v = visit(QTime(0, 1), QTime(0, 1));
    EXPECT_EQ(pass(0, true, std::nullopt, QDateTime(today_, QTime(0, 5))), 19);
    EXPECT_EQ(readVisit(*data_, v)->CheckOut, QTime(0, 5));
}

TEST_P(GateVisitTest, DuesRefuseTheEntry) {
    ws().BlockCheckin = true;
    // One cent owed is enough to refuse; a balance of exactly 0, set below, is not.
    execSql(d(), "UPDATE Members SET Amount = -0.01 WHERE Number = ?", {kMember});
    EXPECT_EQ(pass(0, false, std::nullopt, noon_), 9);
    execSql(d(), "UPDATE Members SET Amount = 0 WHERE Number = ?", {kMember});
    GateHooks overdue;
    // This hook reports overdue dues whenever it is asked, so a pass that gets 0 proves it was not
    // asked.
    overdue.hasOverdueDues = [](const TData&, int, bool) { return 9; };
    EXPECT_EQ(pass(0, false, std::nullopt, noon_, overdue), 0);  // AdvDue off: not asked
    // The pass just admitted left a visit. Without deleting it the next pass would be a re-entry,
    // and the count of 0 at the end could not hold.
    execSql(d(), "DELETE FROM Visits");
    ws().AdvDue = true;
    EXPECT_EQ(pass(0, false, std::nullopt, noon_, overdue), 9);
    EXPECT_EQ(count("Visits"), 0);
}

TEST_P(GateVisitTest, BookingEntryKeepsToItsPointOfSale) {
    // The court belongs to point of sale 2 only, so a station at 1 has to refuse its bookings with
    // 10.
    execSql(d(), "INSERT INTO Resourses (ID, Name, IDBook, POS1, POS2) VALUES (3, 'Court', 1, 2, 0)");
    execSql(d(), "INSERT INTO ReservDetails (ID, CliType, CliNum, ResID, resDate, Status, Price) VALUES (40, 0, ?, 3, ?, 0, 0)",
            {kMember, today_});
    ws().Pos = 1;
    int checkedIn = 0;
    GateHooks hooks;
    // Stands in for the real check-in and notes the line, which arrives as a positive 40 although
    // the code is -40.
    hooks.checkinReservation = [&](TData&, int line) { checkedIn = line; return true; };
    EXPECT_EQ(pass(-40, false, std::nullopt, noon_, hooks), 10);
    // The point of sale is tested before the check-in, so the refusal left the booking alone.
    EXPECT_EQ(checkedIn, 0);
    ws().Pos = 2;
    EXPECT_EQ(pass(-40, false, std::nullopt, noon_, hooks), -40);
    EXPECT_EQ(checkedIn, 40);
}

// A booking gone, cancelled or replaced since the decision refuses the pass with 12 ("Entry
// refused."), as does one whose check-in fails: nothing written, no points, nothing opened.
TEST_P(GateVisitTest, BookingGoneSinceTheDecisionRefusesThePass) {
    execSql(d(), "INSERT INTO Resourses (ID, Name, IDBook, ConfirmMethod) VALUES (3, 'Court', 1, 2)");
    // The last column is how often the check-in may be tried: not at all when the line is gone,
    // cancelled or replaced, and once when the check-in itself fails.
    const struct { const char* what; int status; bool deleted; bool checkinWorks; int checkins; } cases[] = {
        {"deleted", srRESERVED, true, true, 0},
        {"cancelled", srCANCELED, false, true, 0},
        {"replaced", srREPLACED, false, true, 0},
        {"its check-in fails", srRESERVED, false, false, 1},
    };
    int id = 40;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A new line per case, 41 to 44, so no case meets the status of the one before.
        ++id;
        execSql(d(), "INSERT INTO ReservDetails (ID, CliType, CliNum, ResID, resDate, StartTime, Status, Price, QtyBooked) "
                     "VALUES (?, 0, ?, 3, ?, '12:00:00', ?, 0, 1)",
                {id, kMember, today_, c.status});
        // The line is written and then removed, so the pass carries the id of a booking that did
        // exist.
        if (c.deleted) execSql(d(), "DELETE FROM ReservDetails WHERE ID = ?", {id});
        int checkins = 0;
        int points = 0;
        GateHooks hooks;
        hooks.checkinReservation = [&](TData&, int) { ++checkins; return c.checkinWorks; };
        hooks.addReservationPoints = [&](TData&, int) { ++points; };
        EXPECT_EQ(pass(-id, false, std::nullopt, noon_, hooks), kCheckBookingGone);
        EXPECT_EQ(checkins, c.checkins);
        // Points come after a check-in that worked, so none are given here, even where it was
        // tried.
        EXPECT_EQ(points, 0);
        EXPECT_EQ(count("Visits") + count("TgPasses"), 0);
        EXPECT_EQ(door_.entries + door_.exits, 0);
    }
}

// The exit opens once the pass is stored: after the caller's commit, never after its rollback.
TEST_P(GateVisitTest, TheExitOpensOnlyOnceThePassIsStored) {
    visit(QTime(9, 0), QTime(9, 0));
    {
        // Leaving this block without a commit rolls everything back; the braces are part of the
        // test.
        Transaction dropped(d());
        // The code is the same as for a pass that stays, so the caller cannot tell from it that
        // the exit has yet to open.
        EXPECT_EQ(pass(0, true, std::nullopt, noon_), kCheckCheckout);
    }
    EXPECT_EQ(door_.exits, 0);
    EXPECT_EQ(count("TgPasses"), 0);
    {
        Transaction outer(d());
        // The rollback also took back the check-out time, so the same visit can check out again at
        // the same minute.
        EXPECT_EQ(pass(0, true, std::nullopt, noon_), kCheckCheckout);
        // The pass is done but the outer transaction is open, so the exit must still wait.
        EXPECT_EQ(door_.exits, 0);
        outer.commit();
    }
    EXPECT_EQ(door_.exits, 1);
    EXPECT_EQ(count("TgPasses"), 1);
}

// What fails inside a pass leaves nothing: no count, no visit, no detail.
TEST_P(GateVisitTest, FailureInsideThePassLeavesNothing) {
    const int id = inscription(10, 3);
    GateHooks hooks;
    // The error is thrown while the visit is being written. It has to reach the caller as DbError
    // rather than become a refusal code, and the pass's transaction has to take back what was
    // written before it.
    hooks.visit.applyVisitPointsAndRestart = [](TData&, int) -> int { throw DbError(QStringLiteral("points")); };
    EXPECT_THROW(pass(0, false, id, noon_, hooks), DbError);
    // Still 3, not 4: the count belongs to the same unit of work as the visit.
    EXPECT_EQ(ins("VisitsDone", id).toInt(), 3);
    EXPECT_EQ(count("Visits") + count("VisitDetails"), 0);
}

// Two desks counting one inscription at the same moment both count.
TEST_P(GateVisitTest, DesksCountingOneInscriptionAtOnceBothCount) {
    const int id = inscription(QVariant(), 0);
    // A second member lets both desks write a first visit on the one inscription; the same member
    // twice would be a matter of re-entry.
    member(6, QDate(1980, 5, 5));
    constexpr int kDesks = 2;
    // Each desk has its own entry for its error, so the two do not write to the same string, and
    // the checks are made after both have finished.
    QString failure[kDesks];
    runOnDesks(db(), kDesks, failure, [&](TData& data, int w) {
        RegisterVisitOnInscription(data, w == 0 ? kMember : 6, id, kVisitGate, today_, false, {}, noon_);
    });
    for (const QString& f : failure) EXPECT_TRUE(f.isEmpty()) << f.toStdString();
    // If both desks read 0 and each wrote back 1, one visit would be lost; 2 shows the second
    // counted on top of the first.
    EXPECT_EQ(ins("VisitsDone", id).toInt(), 2);
    EXPECT_EQ(ins("VisitsLastWeek", id).toInt(), 2);
    EXPECT_EQ(count("Visits"), 2);
}

// The switches of the counted pass: counters kept, no row, a secondary gate's type.
TEST_P(GateVisitTest, SwitchesOfTheCountedPass) {
    // All start from 3 visits done. With counting off it stays 3 and the row is written; without
    // registering it becomes 4 and there is no row; at a secondary gate both happen and the row's
    // type differs.
    const struct { bool dontCount; bool notRegister; bool secondary; int done; int rows; int type; } cases[] = {
        {true, false, false, 3, 1, kVisitGate},
        {false, true, false, 4, 0, 0},
        {false, false, true, 4, 1, kVisitSecondaryGate},
    };
    for (const auto& c : cases) {
        execSql(d(), "DELETE FROM Visits");
        const int id = inscription(10, 3);
        // Both switches are set in each round, so none carries over from the case before.
        ws().DontCountVisits = c.dontCount;
        ws().NotRegisterPass = c.notRegister;
        // Called directly rather than through pass(), because the secondary gate is an argument
        // here.
        const VisitRowResult r = RegisterVisitOnInscription(*data_, kMember, id, kVisitGate, today_, c.secondary, {}, noon_);
        EXPECT_EQ(r.code, 0);
        // visitId is empty when no row was written, so a caller must test it before using it.
        EXPECT_EQ(r.visitId.has_value(), c.rows == 1);
        EXPECT_EQ(ins("VisitsDone", id).toInt(), c.done);
        EXPECT_EQ(count("Visits"), c.rows);
        if (c.rows) {
            EXPECT_EQ(scalar(d(), "SELECT VisitType FROM Visits").toInt(), c.type);
        }
    }
}

TEST_P(GateVisitTest, CashRegisterRowLeavesTheInscriptionAlone) {
    const int id = inscription(10, 3);
    // The row copies the inscription's count as it stands, 3, without adding to it, and leaves
    // InscrID NULL, though SubscrID still names the inscription.
    const int v = AppendVisitRow(*data_, kMember, id, today_, {}, noon_);
    EXPECT_EQ(ins("VisitsDone", id).toInt(), 3);
    QSqlQuery q = execSql(d(), "SELECT VisitType, InscrID, VisitsDone, SubscrID FROM Visits WHERE ID = ?", {v});
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toInt(), kVisitCashRegister);
    EXPECT_TRUE(q.value(1).isNull());
    EXPECT_EQ(q.value(2).toInt(), 3);
    EXPECT_EQ(q.value(3).toInt(), id);
}

// With relinkOncheckin the booking's price counts only after the relink: a booking put on an
// inscription is no longer due and the entry passes.
TEST_P(GateVisitTest, RelinkedBookingIsNoLongerDue) {
    execSql(d(), "INSERT INTO Resourses (ID, Name, IDBook) VALUES (3, 'Court', 1)");
    // Yesterday's booking at a price of 12 with SubscrID 0: on no inscription, so the price is
    // due.
    execSql(d(), "INSERT INTO ReservDetails (ID, CliType, CliNum, ResID, resDate, StartTime, Status, Price, QtyBooked, SubscrID, "
                 "BorrVisits, BorrMoney, BorrCC, InscrType) VALUES (41, 0, ?, 3, ?, '10:00:00', 0, 12, 1, 0, 0, 0, 0, 0)",
            {kMember, today_.addDays(-1)});
    ws().BlockCheckin = true;
    EXPECT_EQ(pass(-41, false, std::nullopt, noon_), 9);
    ws().relinkOncheckin = true;
    GateHooks hooks;
    // The relink is on but finds no inscription, answered as 0, so the price stays due and the
    // pass is still refused.
    hooks.findInscriptionForBooking = [](TData&, int, int, const QDate&) { return 0; };
    EXPECT_EQ(pass(-41, false, std::nullopt, noon_, hooks), 9);
    const int id = inscription();
    // Answers the inscription for group 1 alone, the court's IDBook, so the booking must be looked
    // up under its resource's group.
    hooks.findInscriptionForBooking = [id](TData&, int, int group, const QDate&) { return group == 1 ? id : 0; };
    // The same line was refused twice before; those refusals must have left it as it was for this
    // pass to relink it.
    EXPECT_EQ(pass(-41, false, std::nullopt, noon_, hooks), -41);
    EXPECT_EQ(scalar(d(), "SELECT Status FROM ReservDetails WHERE ID = 41").toInt(), 1);
    EXPECT_EQ(scalar(d(), "SELECT SubscrID FROM ReservDetails WHERE ID = 41").toInt(), id);
}

// The standard hooks check the booking in and give its points.
TEST_P(GateVisitTest, BookingEntryChecksTheBookingIn) {
    execSql(d(), "INSERT INTO Resourses (ID, Name, IDBook, ConfirmMethod) VALUES (3, 'Court', 1, 2)");
    execSql(d(), "INSERT INTO ReservDetails (ID, CliType, CliNum, ResID, resDate, StartTime, Status, Price, QtyBooked, SubscrID, "
                 "BorrVisits, BorrMoney, BorrCC, InscrType, ExtStatus) VALUES (42, 0, ?, 3, ?, '12:00:00', 0, 0, 1, 0, 0, 0, 0, 0, 0)",
            {kMember, today_});
    ws().pointsConfirmres = 2;
    // The program's own hooks are handed in here, so the rows below come from the real check-in
    // and not from a replacement.
    EXPECT_EQ(pass(-42, false, std::nullopt, noon_, standardGateHooks()), -42);
    EXPECT_EQ(scalar(d(), "SELECT Status FROM ReservDetails WHERE ID = 42").toInt(), 3);
    EXPECT_EQ(scalar(d(), "SELECT VisitType FROM Visits").toInt(), kVisitReservation);
    // The member started with 7 points and pointsConfirmres adds 2.
    EXPECT_EQ(scalar(d(), "SELECT Points FROM Members WHERE Number = ?", {kMember}).toInt(), 9);
}

// Tests with parameters run through this instantiation. GoogleTest expands it when the program
// starts, so the test written below it is run as well.
VELDESK_INSTANTIATE_ENGINES(GateVisitTest);

// Two gates passing one member at the same moment: the second sees the first's visit and waits,
// so one visit is written and counted once.
TEST_P(GateVisitTest, OneMemberAtTwoGatesAtOnceMakesOneVisit) {
    // Both gates pass at noon, so the later one comes 0 minutes after the other's visit, well
    // within 15.
    ws().OpenDoorMin = 15;
    const int id = inscription(10, 3, QVariant(), today_.weekNumber(), 1, today_.addDays(-400));
    constexpr int kGates = 2;
    QString failure[kGates];
    // Neither gate answers -1 here, so a gate that stopped before its answer fails the check of
    // the lower code.
    int codes[kGates] = {-1, -1};
    runOnDesks(db(), kGates, failure, [&](TData& data, int w) {
        // Each gate has an opener of its own, since door_ would be shared between the two at once.
        RecordingDoorOpener door;
        codes[w] = ProcessGateVisit(data, GatePass{kMember, 0, false, id, noon_}, {}, &door);
    });
    for (const QString& f : failure) EXPECT_TRUE(f.isEmpty()) << f.toStdString();
    EXPECT_EQ(count("Visits"), 1);
    // One count on top of 3; had both gates entered him it would be 5.
    EXPECT_EQ(ins("VisitsDone", id).toInt(), 4);
    // Which gate comes first is open, so the codes are compared as a pair: one 0 for the entry and
    // one 8 for the wait.
    EXPECT_EQ(std::min(codes[0], codes[1]), 0);
    EXPECT_EQ(std::max(codes[0], codes[1]), 8);
}
