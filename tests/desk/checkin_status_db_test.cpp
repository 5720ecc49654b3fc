// The check-in decision: which code a pass gets, and which inscription an admitted visit counts on.
#include "desk/checkin_status.h"

#include "core/db/sql.h"
#include "tests/desk/checkin_fixture.h"

#include <QRegularExpression>
#include <functional>

using namespace vd;
using namespace vd::test;

namespace {

// Runs the decision for kMember at now_ and reads back what it wrote. Tests change rows and the
// shared settings in ws() between calls, and the next decide() sees those changes.
class CheckinStatusTest : public CheckinFixture {
protected:
    CheckinStatus decide(bool checkout = false, const QString& barcode = {}) {
        return GetCheckinStatus(*data_, kMember, barcode, checkout, now_);
    }
    // Back to a member with nothing at all, on the default settings.
    void clear() {
        // The member, the inscription types and the court stay, so kMember, fitnessType_ and
        // resource_ remain valid. A case that writes to a further table needs that table added
        // here, or its rows carry over into the next case.
        for (const char* t : {"Inscriptions", "ReservDetails", "StopPeriods", "inscrDetails", "MonthlyPayments",
                              "MemberShips", "BankExport", "BankBatch", "BlockMess", "PointsOfSales", "TCPIPRelay"})
            deleteRows(*data_, t, {}, {});
        // Deleting rows does not undo changes to the member's own row, so the two columns the
        // tests alter are put back by hand.
        updateRows(*data_, "Members", {{"BlockMess", false}, {"ClubID", 0}}, "Number = ?", {kMember});
        // Replaces the whole settings object, so a setting that a later case touches is covered
        // without being listed.
        ws() = WorkstationSettings();
    }
    // The decision can itself shorten a stop period, and this shows the result. It reads a single
    // value, so it suits tests that keep one stop row for the member.
    QDate stopUntil() {
        return scalar(d(), "SELECT DateUntil FROM StopPeriods WHERE ClientNo = ?", {kMember}).toDate();
    }
};

}  // namespace

// Codes as the cases show them: 0 admits, 2 no usable inscription, 3 outside the schedule, 6
// weekly limit, 7 monthly limit, 9 dues, 11 stop period, 16 secondary gate, 18 membership missing,
// 23 blocking message. A negative code, tested further down, admits on a booking.
TEST_P(CheckinStatusTest, EachTestGivesItsCode) {
    const QDate t = today();
    // For Wednesday 4 June this is 1 - 3 = -2 days, so Monday 2 June, the first day of ISO week
    // 23.
    const QDate monday = t.addDays(1 - t.dayOfWeek());
    // The limit cases turn on LastVisit. A limit used up yesterday refuses, but one used up today
    // admits, as he is only coming back in. A counter holds for its own period only: WeekNr 23
    // with a visit on 5 June 2024 is week 23 of another year and no longer counts. Without a
    // maximum, 3000 visits is the end: 2999 passes, 3000 does not.
    const struct Case {
        const char* name;
        std::function<void()> arrange;
        int code;
    } cases[] = {
        {"no inscription", [] {}, 2},
        {"a valid inscription", [&] { addInscription(); }, 0},
        {"last visit used today", [&] { addInscription({{"MaxVisits", 10}, {"VisitsDone", 10}, {"LastVisit", t}}); }, 0},
        {"last visit used yesterday", [&] { addInscription({{"MaxVisits", 10}, {"VisitsDone", 10}, {"LastVisit", t.addDays(-1)}}); }, 2},
        {"no maximum, 2999 used", [&] { addInscription({{"VisitsDone", 2999}}); }, 0},
        {"no maximum, 3000 used", [&] { addInscription({{"VisitsDone", 3000}}); }, 2},
        {"ended yesterday with bonus days", [&] { addInscription({{"EndDate", t.addDays(-1)}, {"BonusDays", 3}}); }, 0},
        {"on hold", [&] { addInscription({{"Status", 3}}); }, 2},
        {"not a fitness type", [&] { addInscription({{"SubscrID", addType(false, true)}}); }, 2},
        {"membership needed, type without",
         [&] {
             ws().Usemembership = ws().ValidWithMship = true;
             // A type with WithoutMShip set is excused from the membership rule, so no MemberShips
             // row is needed for code 0.
             addInscription({{"SubscrID", addType(true, true)}});
         },
         0},
        {"membership needed and missing",
         [&] {
             ws().Usemembership = ws().ValidWithMship = true;
             // The fixture's own type does not set WithoutMShip, so the rule applies and the empty
             // MemberShips table gives 18.
             addInscription();
         },
         18},
        {"membership needed and held",
         [&] {
             ws().Usemembership = ws().ValidWithMship = true;
             insertRow(*data_, "MemberShips", {{"ClientID", kMember}, {"StartDate", t.addDays(-5)}, {"EndDate", t.addDays(5)}});
             addInscription();
         },
         0},
        {"weekly limit with a booking later this week",
         [&] {
             const int id = addInscription({{"MaxVisitsPerWeek", 2}, {"VisitsLastWeek", 1}, {"WeekNr", 23}, {"LastVisit", monday}});
             // One visit made on Monday and one booked for Friday 6 June make 1 + 1 = 2, the
             // limit, so today's visit would take the place of the booked one.
             addBooking(t.addDays(2), QTime(18, 0), {{"SubscrID", id}});
         },
         6},
        {"weekly limit, the later booking cancelled",
         [&] {
             const int id = addInscription({{"MaxVisitsPerWeek", 2}, {"VisitsLastWeek", 1}, {"WeekNr", 23}, {"LastVisit", monday}});
             // Status 2 takes the booking out of the sum: 1 visit against a limit of 2 leaves room
             // for today.
             addBooking(t.addDays(2), QTime(18, 0), {{"SubscrID", id}, {"Status", 2}});
         },
         0},
        {"weekly limit reached in an earlier week",
         [&] { addInscription({{"MaxVisitsPerWeek", 2}, {"VisitsLastWeek", 2}, {"WeekNr", 22}, {"LastVisit", monday.addDays(-3)}}); }, 0},
        {"weekly limit reached in the same week number a year ago",
         [&] { addInscription({{"MaxVisitsPerWeek", 2}, {"VisitsLastWeek", 2}, {"WeekNr", 23}, {"LastVisit", QDate(2024, 6, 5)}}); }, 0},
        {"weekly limit reached with a visit today",
         [&] { addInscription({{"MaxVisitsPerWeek", 2}, {"VisitsLastWeek", 2}, {"WeekNr", 23}, {"LastVisit", t}}); }, 0},
        {"weekly limit reached yesterday",
         [&] { addInscription({{"MaxVisitsPerWeek", 2}, {"VisitsLastWeek", 2}, {"WeekNr", 23}, {"LastVisit", t.addDays(-1)}}); }, 6},
        {"monthly limit reached today",
         [&] { addInscription({{"MaxVisitsperMonth", 8}, {"VisitsperMonth", 8}, {"LastMonth", 6}, {"LastVisit", t}}); }, 0},
        {"monthly limit reached yesterday",
         [&] { addInscription({{"MaxVisitsperMonth", 8}, {"VisitsperMonth", 8}, {"LastMonth", 6}, {"LastVisit", t.addDays(-1)}}); }, 7},
        {"monthly limit reached in June a year ago",
         [&] { addInscription({{"MaxVisitsperMonth", 8}, {"VisitsperMonth", 8}, {"LastMonth", 6}, {"LastVisit", QDate(2024, 6, 20)}}); }, 0},
        {"schedule of today later on", [&] { addSchedule(addInscription(), 3, QTime(11, 0), QTime(12, 0)); }, 3},
        {"schedule of today holds now", [&] { addSchedule(addInscription(), 3, QTime(9, 0), QTime(10, 30)); }, 0},
        {"schedule of another weekday", [&] { addSchedule(addInscription(), 4, QTime(9, 0), QTime(10, 30)); }, 3},
        {"stop period over today",
         [&] {
             addInscription();
             addStop(t.addDays(-2), t.addDays(2));
         },
         11},
        {"overdue instalment",
         [&] {
             addInscription();
             addInstalment(t.addDays(-600), "25.00");
         },
         9},
        {"blocking message everywhere",
         [&] {
             addInscription();
             // There is no BlockMess row with a list of entrances here, so the message holds at
             // every one.
             updateRows(*data_, "Members", {{"BlockMess", true}}, "Number = ?", {kMember});
         },
         23},
        {"blocking message for another entrance",
         [&] {
             addInscription();
             ws().IPTurngateIn = -3;
             updateRows(*data_, "Members", {{"BlockMess", true}}, "Number = ?", {kMember});
             // The list has one entrance per line, parted by CR LF. This desk is entrance -3, the
             // list names 1 and -2, so the message does not hold here. The next case lists -3 and
             // gets 23.
             insertRow(*data_, "BlockMess", {{"PersNo", kMember}, {"List", "1\r\n-2"}});
         },
         0},
        {"blocking message for this entrance",
         [&] {
             addInscription();
             ws().IPTurngateIn = -3;
             updateRows(*data_, "Members", {{"BlockMess", true}}, "Number = ?", {kMember});
             insertRow(*data_, "BlockMess", {{"PersNo", kMember}, {"List", "1\r\n-3"}});
         },
         23},
        {"booking that started 11 minutes ago", [&] { addBooking(t, QTime(9, 49)); }, 2},
        {"secondary gate by point of sale",
         [&] {
             addInscription();
             // insertRow returns the key of the new row, which makes this desk the point of sale
             // just added. With Maingate false even a valid inscription gives 16.
             ws().Pos = insertRow(*data_, "PointsOfSales", {{"Name", "Pool"}, {"Maingate", false}}).toInt();
         },
         16},
        {"main gate by point of sale",
         [&] {
             addInscription();
             ws().Pos = insertRow(*data_, "PointsOfSales", {{"Name", "Hall"}, {"Maingate", true}}).toInt();
         },
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The reset has to come before arrange: the lambdas insert only when called, and some of
        // them change settings that the reset would wipe out.
        clear();
        c.arrange();
        EXPECT_EQ(decide().code, c.code);
    }
}

// Starts with every obstacle in place and takes them away one at a time, so each code shows which
// test comes next in the decision. Should the order of tests change on purpose, the steps below
// have to change with it.
TEST_P(CheckinStatusTest, TheEarliestFailingTestWins) {
    // The last visit was yesterday, in week 23 and in June, so both counters are current and the
    // exception for a visit today does not excuse either limit.
    const int id = addInscription({{"MaxVisitsPerWeek", 1}, {"VisitsLastWeek", 1}, {"WeekNr", 23}, {"LastVisit", today().addDays(-1)},
                                   {"MaxVisitsperMonth", 1}, {"VisitsperMonth", 1}, {"LastMonth", 6}});
    addSchedule(id, 3, QTime(11, 0), QTime(12, 0));
    addStop(today(), today());
    addInstalment(today().addDays(-600), "10.00");
    updateRows(*data_, "Members", {{"BlockMess", true}}, "Number = ?", {kMember});
    ws().Usemembership = ws().ValidWithMship = true;

    // The steps build on each other: what one removes stays removed for the rest. Each next is
    // therefore the first test still failing, from 23 down to 0 when nothing is left.
    const struct { const char* removed; std::function<void()> remove; int next; } steps[] = {
        {"", [] {}, 23},
        {"blocking message", [&] { updateRows(*data_, "Members", {{"BlockMess", false}}, "Number = ?", {kMember}); }, 18},
        {"membership rule", [&] { ws().ValidWithMship = false; }, 6},
        {"weekly limit", [&] { updateRows(*data_, "Inscriptions", {{"MaxVisitsPerWeek", QVariant()}}, "ID = ?", {id}); }, 7},
        {"monthly limit", [&] { updateRows(*data_, "Inscriptions", {{"MaxVisitsperMonth", QVariant()}}, "ID = ?", {id}); }, 3},
        {"schedule", [&] { deleteRows(*data_, "inscrDetails", {}, {}); }, 11},
        {"stop period", [&] { deleteRows(*data_, "StopPeriods", {}, {}); }, 9},
        {"dues", [&] { deleteRows(*data_, "MonthlyPayments", {}, {}); }, 0},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(s.removed);
        s.remove();
        EXPECT_EQ(decide().code, s.next);
    }
    // A booking of the moment admits whatever else fails, except the blocking message.
    updateRows(*data_, "Members", {{"BlockMess", true}}, "Number = ?", {kMember});
    // 10:20 is 20 minutes ahead, within the 30 minutes that a booking may be claimed early.
    const int soon = addBooking(today(), QTime(10, 20));
    EXPECT_EQ(decide().code, 23);
    updateRows(*data_, "Members", {{"BlockMess", false}}, "Number = ?", {kMember});
    // The steps above removed all dues, so he would pass on his inscription anyway. A new overdue
    // instalment makes sure that only the booking can admit him.
    addInstalment(today().addDays(-600), "10.00");
    const CheckinStatus onBooking = decide();
    // The code is the booking's id with a minus sign. inscriptionId stays 0, so the visit is not
    // counted on his inscription although he has a valid one.
    EXPECT_EQ(onBooking.code, -soon);
    EXPECT_EQ(onBooking.bookingLineId, soon);
    EXPECT_EQ(onBooking.inscriptionId, 0);
}

// He has no inscription here, so only a booking can admit him. The 10:25 row is added before the
// 10:20 one, so picking the lowest id instead of the earliest start would fail. 10:31 is one
// minute too far ahead.
TEST_P(CheckinStatusTest, TheBookingOfTheMomentIsTheEarliestInItsWindow) {
    addBooking(today(), QTime(10, 31));                      // beyond ComeBefore 30
    const int later = addBooking(today(), QTime(10, 25));
    const int earlier = addBooking(today(), QTime(10, 20));
    addBooking(today(), QTime(9, 55), {{"Status", 2}});      // cancelled
    addBooking(today().addDays(1), QTime(10, 0));            // another day
    EXPECT_EQ(decide().code, -earlier);
    // With the first choice gone the next in the window takes over, which shows that 10:25 was a
    // candidate all along.
    deleteRows(*data_, "ReservDetails", "ID = ?", {earlier});
    EXPECT_EQ(decide().code, -later);
}

// Follows two inscriptions through the limits to see that the visit lands on one that passes every
// test, and not just on the first in order.
TEST_P(CheckinStatusTest, TheVisitCountsOnAnInscriptionThatAdmits) {
    const QDate t = today();
    // LastVisit is yesterday in both maps, so a used-up limit really refuses and is not excused by
    // a visit today.
    const QVariantMap weekUsed{{"MaxVisitsPerWeek", 1}, {"VisitsLastWeek", 1}, {"WeekNr", 23}, {"LastVisit", t.addDays(-1)}};
    const QVariantMap monthUsed{{"MaxVisitsperMonth", 1}, {"VisitsperMonth", 1}, {"LastMonth", 6}, {"LastVisit", t.addDays(-1)}};
    // Lower MaxVisits comes first; over its weekly limit it is passed over for the second one.
    QVariantMap first = weekUsed;
    first.insert("MaxVisits", 50);
    const int overWeek = addInscription(first);
    const int second = addInscription({{"MaxVisits", 100}});
    CheckinStatus s = decide();
    EXPECT_EQ(s.code, 0);
    EXPECT_EQ(s.inscriptionId, second);
    // Over its monthly limit too: still the second one.
    updateRows(*data_, "Inscriptions", monthUsed, "ID = ?", {overWeek});
    EXPECT_EQ(decide().inscriptionId, second);
    // A barcode limits the choice to its inscription.
    updateRows(*data_, "Inscriptions", {{"BarCode", "B1"}}, "ID = ?", {overWeek});
    // The weekly test comes before the monthly one, so 6 is reported when both fail. The second
    // inscription would admit him but does not carry this barcode.
    EXPECT_EQ(decide(false, "B1").code, 6);  // over both its limits
    // No inscription carries B2, which counts as having none at all.
    EXPECT_EQ(decide(false, "B2").code, 2);
    // One passes only its weekly limit, the other only its monthly one: none admits.
    updateRows(*data_, "Inscriptions", {{"MaxVisitsPerWeek", QVariant()}}, "ID = ?", {overWeek});
    updateRows(*data_, "Inscriptions", weekUsed, "ID = ?", {second});
    // The first now passes the weekly limit and fails the monthly one, the second the reverse. The
    // weekly test still finds one that passes, so the refusal comes from the monthly test: 7 and
    // not 6.
    EXPECT_EQ(decide().code, 7);
}

// All three admit, the first two only because he was already in today. The open one has the
// highest MaxVisits, 30, and would come last by that order, so it wins only because it has visits
// left.
TEST_P(CheckinStatusTest, AnInscriptionWithVisitsLeftComesBeforeOneUsedUpToday) {
    const int usedToday = addInscription({{"MaxVisits", 10}, {"VisitsDone", 10}, {"LastVisit", today()}});
    addInscription({{"MaxVisits", 20}, {"MaxVisitsPerWeek", 2}, {"VisitsLastWeek", 2}, {"WeekNr", 23},
                                          {"LastVisit", today()}});
    const int open = addInscription({{"MaxVisits", 30}});
    EXPECT_EQ(decide().inscriptionId, open);
    // With none left to count on, he comes in again on the first that admits by today's visit.
    deleteRows(*data_, "Inscriptions", "ID = ?", {open});
    // Both that remain admit by today's visit, so the order by MaxVisits decides again: 10 before
    // 20.
    EXPECT_EQ(decide().inscriptionId, usedToday);
}

TEST_P(CheckinStatusTest, TheScheduleMovesTheChoiceOnlyToAnInscriptionThatAdmits) {
    // Both have schedule rows that hold now; the schedule keeps the one that admits.
    const int open = addInscription({{"MaxVisits", 10}});
    // Over its monthly limit since yesterday, so it does not admit, though its schedule below
    // holds at 10:00 just as the other's does.
    const int overMonth = addInscription({{"MaxVisits", 20}, {"MaxVisitsperMonth", 1}, {"VisitsperMonth", 1}, {"LastMonth", 6},
                                          {"LastVisit", today().addDays(-1)}});
    addSchedule(open, 3, QTime(9, 0), QTime(11, 0));
    addSchedule(overMonth, 3, QTime(9, 0), QTime(11, 0));
    CheckinStatus s = decide();
    EXPECT_EQ(s.code, 0);
    EXPECT_EQ(s.inscriptionId, open);
    // An unscheduled inscription over its limits lifts no schedule and is not chosen.
    deleteRows(*data_, "inscrDetails", "SubscrID = ?", {overMonth});
    // The 18:00 row goes in before the 9:00 rows are taken out, so this inscription is not without
    // a schedule in between. What remains is a single row that does not hold at 10:00.
    addSchedule(open, 3, QTime(18, 0), QTime(19, 0));
    deleteRows(*data_, "inscrDetails", "StartTime = ?", {QTime(9, 0)});
    // The over-limit inscription now has no schedule rows, but as it does not admit it cannot lift
    // the schedule of the other. The refusal is therefore 3.
    EXPECT_EQ(decide().code, 3);
    // An unscheduled one that admits lifts it and is chosen.
    const int unscheduled = addInscription({{"MaxVisits", 30}});
    s = decide();
    EXPECT_EQ(s.code, 0);
    EXPECT_EQ(s.inscriptionId, unscheduled);
}

TEST_P(CheckinStatusTest, AnUnscheduledInscriptionLiftsTheSchedule) {
    // Ended 40 days ago, so it cannot admit him, yet its schedule rows are still in the table for
    // this member.
    const int expired = addInscription({{"StartDate", today().addDays(-400)}, {"EndDate", today().addDays(-40)}});
    addSchedule(expired, 3, QTime(18, 0), QTime(20, 0));
    const int open = addInscription();
    const CheckinStatus s = decide();
    EXPECT_EQ(s.code, 0);
    EXPECT_EQ(s.inscriptionId, open);
    // Now the one valid inscription is scheduled as well, for the evening only, and at 10:00
    // nothing is left to lift the schedule.
    addSchedule(open, 3, QTime(18, 0), QTime(20, 0));
    EXPECT_EQ(decide().code, 3);
}

TEST_P(CheckinStatusTest, ACompanyMemberComesInOnHisCompanysInscription) {
    updateRows(*data_, "Members", {{"ClubID", 25}}, "Number = ?", {kMember});
    // A company's inscriptions stand under client number 1000000 plus its own number, so company
    // 25 is client 1000025.
    const int company = addInscription({}, 1000025);
    EXPECT_EQ(decide().code, 2);  // the club keeps no companies
    insertRow(*data_, "Companies", {{"Number", 25}, {"Company", "Acme"}});
    const CheckinStatus s = decide();
    EXPECT_EQ(s.code, 0);
    EXPECT_EQ(s.inscriptionId, company);
    // The visit counts on a row the member does not own, so the result also names the owner; for
    // his own inscription that would be number 10.
    EXPECT_EQ(s.inscriptionClientId, 1000025);
}

// A pass reads each of the member's rows once: his member row, his stop periods, his open bank
// items; whether the club keeps companies is asked inside the inscriptions' read, and only for a
// member whose ClubID names one.
TEST_P(CheckinStatusTest, APassReadsEachOfTheMembersRowsOnce) {
    addInscription();
    // This stop ended 35 days ago: there is a row to read, but it does not refuse him, so the pass
    // runs on through the later tests.
    addStop(today().addDays(-40), today().addDays(-35));
    ws().DelayMonthly = 30;
    // An open item 10 days old is within the 30 days of DelayMonthly, so it is read without giving
    // code 9.
    addBatchItem(today().addDays(-10));
    insertRow(*data_, "Companies", {{"Number", 25}, {"Company", "Acme"}});
    for (const int clubId : {0, 25}) {
        updateRows(*data_, "Members", {{"ClubID", clubId}}, "Number = ?", {kMember});
        QStringList seen;
        // Set after the update above, so seen holds only the statements of decide().
        setStatementObserver([&](const QSqlDatabase&, const QString& sql, const QVariantList&) { seen << sql; });
        const CheckinStatus s = decide();
        // The observer refers to seen, which ends with this turn of the loop, so it has to be
        // taken off before then.
        setStatementObserver({});
        EXPECT_EQ(s.code, 0);
        // Counts the statements that have the table straight after FROM. The word boundaries keep
        // a longer table name from matching, and a table reached through a JOIN is not counted.
        const auto reads = [&](const char* table) {
            return seen.filter(QRegularExpression(QStringLiteral("\\bFROM %1\\b").arg(QLatin1String(table)), QRegularExpression::CaseInsensitiveOption)).size();
        };
        EXPECT_EQ(reads("Members"), 1) << clubId;
        EXPECT_EQ(reads("StopPeriods"), 1) << clubId;
        EXPECT_EQ(reads("BankExport"), 1) << clubId;
        EXPECT_EQ(seen.filter(QRegularExpression(QStringLiteral("^SELECT 1 FROM Companies"), QRegularExpression::CaseInsensitiveOption)).size(), 0)
            << clubId;
        // Any mention of the table counts here, inside a larger read too: one for ClubID 25 and
        // none for ClubID 0.
        EXPECT_EQ(seen.filter(QStringLiteral("Companies")).size(), clubId > 0 ? 1 : 0) << clubId;
    }
}

// A stop with OnCheckin set is cut short by the pass itself, to the day before. For one begun
// yesterday that leaves yesterday alone, and he is admitted.
TEST_P(CheckinStatusTest, AStopThatWaitsForTheCheckinEndsFirst) {
    addInscription();
    addStop(today().addDays(-1), today().addDays(20), true);
    EXPECT_EQ(decide().code, 0);
    EXPECT_EQ(stopUntil(), today().addDays(-1));
    deleteRows(*data_, "StopPeriods", {}, {});
    addStop(today(), today().addDays(20), true);
    // A stop that begins today cannot end before it starts, so it is cut to today only. It still
    // covers today and refuses him; tomorrow it is over.
    EXPECT_EQ(decide().code, 11);
    EXPECT_EQ(stopUntil(), today());
}

TEST_P(CheckinStatusTest, CheckoutAsksOnlyTheStopAndTheDues) {
    updateRows(*data_, "Members", {{"BlockMess", true}}, "Number = ?", {kMember});
    addStop(today().addDays(-3), today().addDays(20), true);
    EXPECT_EQ(decide(true).code, 0);  // no inscription, blocked, yet out he goes
    // Checking out cuts the stop as checking in does, here from 20 days ahead back to yesterday.
    EXPECT_EQ(stopUntil(), today().addDays(-1));
    ws().DelayMonthly = 30;
    // Exactly as old as the delay: 30 days against DelayMonthly 30 is enough for 9 at checkout.
    addBatchItem(today().addDays(-30));
    EXPECT_EQ(decide(true).code, 9);
    updateRows(*data_, "Members", {{"BlockMess", false}}, "Number = ?", {kMember});
    addInscription();
    // The same item does not stop him on the way in, so check-in and checkout do not weigh it
    // alike on this day.
    EXPECT_EQ(decide(false).code, 0);
}

// Of the seven bookings only those of 2 and 6 July count. The week is taken from the date, so it
// may run over the end of a month, and the row of 6 July counts without Month, Year or WeekNr
// filled in.
TEST_P(CheckinStatusTest, FutureBookingsCountByTheDatesOfTheWeek) {
    const int id = addInscription();
    const QDate monday(2025, 6, 30);  // week 27 runs into July
    addBooking(QDate(2025, 7, 2), QTime(9, 0), {{"SubscrID", id}, {"Month", 7}, {"Year", 2025}, {"WeekNr", 27}});
    addBooking(QDate(2025, 7, 6), QTime(9, 0), {{"SubscrID", id}});
    addBooking(QDate(2025, 7, 7), QTime(9, 0), {{"SubscrID", id}});                       // next week
    addBooking(monday, QTime(18, 0), {{"SubscrID", id}});                                 // today itself
    addBooking(QDate(2025, 7, 3), QTime(9, 0), {{"SubscrID", id}, {"ExtStatus", 2}});     // already started
    addBooking(QDate(2025, 7, 3), QTime(9, 0), {{"SubscrID", id}, {"Status", 6}});        // replaced
    addBooking(QDate(2025, 7, 3), QTime(9, 0), {{"SubscrID", id + 1}});                   // another inscription
    EXPECT_EQ(CountFutureBookingsThisWeek(*data_, kMember, id, monday), 2);
    // Sunday 6 July is the last day of the week, and a booking on the day asked about is not a
    // future one, which leaves 0.
    EXPECT_EQ(CountFutureBookingsThisWeek(*data_, kMember, id, QDate(2025, 7, 6)), 0);
}

// When the relay named by IPTurngateIn is a secondary one, that decides even at a main point of
// sale. With no gate set (0) the point of sale decides.
TEST_P(CheckinStatusTest, TheKindOfGateComesFromTheRelayOrThePointOfSale) {
    const int secondaryRelay = insertRow(*data_, "TCPIPRelay", {{"Name", "Pool"}, {"IDAct", -4}, {"MainGate", false}}).toInt();
    insertRow(*data_, "TCPIPRelay", {{"Name", "Hall"}, {"IDAct", -5}, {"MainGate", true}});
    insertRow(*data_, "TCPIPRelay", {{"Name", "Old"}, {"IDAct", -6}});
    // Written in SQL so that the flag is really NULL, whatever a plain insert leaves in the
    // column.
    execSql(d(), "UPDATE TCPIPRelay SET MainGate = NULL WHERE IDAct = -6");
    ASSERT_GT(secondaryRelay, 0);
    const int mainPos = insertRow(*data_, "PointsOfSales", {{"Name", "Desk"}, {"Maingate", true}}).toInt();
    const int sidePos = insertRow(*data_, "PointsOfSales", {{"Name", "Bar"}}).toInt();
    execSql(d(), "UPDATE PointsOfSales SET Maingate = NULL WHERE Pos = ?", {sidePos});
    // A NULL flag reads differently in the two tables: relay -6 does not count as secondary, while
    // point of sale sidePos does. A row that does not exist, such as point of sale 999, is not
    // secondary.
    const struct { int gate; int pos; bool ipSecondary; bool secondary; } cases[] = {
        {-4, mainPos, true, true}, {-5, mainPos, false, false}, {-6, mainPos, false, false},
        {-7, mainPos, false, false}, {0, mainPos, false, false}, {0, sidePos, false, true}, {0, 999, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.gate << " at " << c.pos);
        ws().IPTurngateIn = c.gate;
        ws().Pos = c.pos;
        EXPECT_EQ(IsSecondaryIPTurngate(*data_), c.ipSecondary);
        EXPECT_EQ(IsSecondaryGate(*data_), c.secondary);
    }
}

// Every test above runs once for each engine instantiated here, so the decision has to give the
// same codes on all of them.
VELDESK_INSTANTIATE_ENGINES(CheckinStatusTest);
