// The kiosk's booking list on the database: the member's own lines of today with what their slot
// and resource give them, read in a fixed number of statements; the free-booking values and the
// too-late lines from stored lines; and the touch on a cell, decided on the line as it stands
// now, with fake actions in place of the kiosk's.
#include "core/base/shared_codes.h"
#include "core/db/sql.h"
#include "reservations/kiosk_bookings.h"
#include "resources/booking_lines.h"
#include "tests/support/query_plans.h"
#include "tests/support/test_db.h"

#include <QStringList>

using namespace vd;
using namespace vd::test;

namespace {

// A fixed day that goes into the stored lines and into every `now` built by at(), so the results
// do not depend on the day the tests run.
const QDate kToday(2026, 3, 4);
constexpr int kMember = 41;

QDateTime at(int h, int m) { return QDateTime(kToday, QTime(h, m)); }
// Times are written with their seconds, the same form as the '10:00:00' and '13:00:00' literals of
// the ContractReserv rows that have to match a line's start.
QString hhmm(QTime t) { return t.toString("HH:mm:ss"); }

class KioskBookingsTest : public DataTest {
protected:
    void SetUp() override {
        DataTest::SetUp();
        // A skip raised in the base SetUp only leaves that function, so this one has to stop by
        // itself before it uses the database.
        if (IsSkipped()) return;
        execSql(d(), "INSERT INTO BookGroupNames (ID, Name, UseEnd) VALUES (1, 'Squash', ?)", {false});
        execSql(d(), "INSERT INTO BookGroupNames (ID, Name, UseEnd) VALUES (2, 'Open gym', ?)", {true});
        // The one resource that is booked as a whole (ResComplete), and its room already counts as
        // taken through OccupStatus 1.
        addResource(10, 1, "Court 1", {{"ResComplete", true}, {"MaxQty", 2}, {"OccupStatus", 1}});
        addResource(11, 1, "Hall", {});
        // An activity held in the Hall (11). With MaxQty 1 a single confirmed line fills it, which
        // the too-late test relies on.
        addResource(12, 1, "Spinning", {{"IsActivity", true}, {"MappedTo", 11}, {"MaxQty", 1}});
        addResource(13, 2, "Gym", {});
        addResource(14, 1, "Court 2", {{"BlockTickets", true}});
        // At 10:00 this lets lines starting up to and including 12:00 be confirmed.
        options_.ConfInfront = 2;
        session_.memberNumber = kMember;
    }
    // `more` is keyed by column name. A column left out is stored as false or 0, so a resource is
    // mapped to no other one unless MappedTo is given.
    void addResource(int id, int group, const QString& name, const QVariantMap& more) {
        execSql(d(), "INSERT INTO Resourses (ID, IDBook, Name, ResComplete, IsActivity, MappedTo, OccupStatus, MaxQty, BlockTickets) "
                     "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)",
                {id, group, name, more.value("ResComplete", false), more.value("IsActivity", false), more.value("MappedTo", 0),
                 more.value("OccupStatus", 0), more.value("MaxQty", 0), more.value("BlockTickets", false)});
    }
    // A slot of the resource with one line of the member (or of `more`'s CliNum / CliType); the
    // line's ID.
    int addLine(int resId, QTime start, QTime end, QVariantMap more = {}, const QDate& day = kToday) {
        // Each call makes a slot of its own, even for the same resource and time. To put a second
        // line on a slot, take its ID with atomOf() and call addLineOn().
        const int atom = nextAtom_++;
        execSql(d(), "INSERT INTO Reservations (ID, ResID, resDate, StartTime, EndTime, QtyMax, QtyBooked, Status, LaunchStatus, QTYCame, ExtStatus) "
                     "VALUES (?, ?, ?, ?, ?, 4, 1, 0, 0, 0, 0)",
                {atom, resId, day, hhmm(start), hhmm(end)});
        return addLineOn(atom, resId, start, more, day);
    }
    // The slot, resource, day and start come from the parameters and replace the same keys in
    // `more`. Only CliNum is a default that `more` can override; the other columns pass through as
    // given.
    int addLineOn(int atom, int resId, QTime start, QVariantMap more = {}, const QDate& day = kToday) {
        more.insert("AtomID", atom);
        more.insert("ResID", resId);
        more.insert("resDate", day);
        more.insert("StartTime", hhmm(start));
        if (!more.contains("CliNum")) more.insert("CliNum", kMember);
        return InsertBookingLine(*data_, more);
    }
    int atomOf(int lineId) { return scalar(d(), "SELECT AtomID FROM ReservDetails WHERE ID = ?", {lineId}).toInt(); }
    // The load also writes the free-booking values into session_, which is where the tests read
    // them afterwards.
    std::vector<KioskBookingRow> load(const QDateTime& now) { return LoadClientReservations(*data_, kMember, now, session_, options_); }
    KioskBookingRow rowOf(int lineId, const QDateTime& now) {
        // Reads a single line afresh, the way a touch test needs it. A fatal ASSERT cannot be used
        // in a function that returns a value, so a missing line is reported and an empty row lets
        // the test go on.
        const std::optional<KioskBookingRow> r = ReadKioskBookingRow(*data_, lineId, kMember, now, options_);
        EXPECT_TRUE(r.has_value()) << lineId;
        return r.value_or(KioskBookingRow{});
    }

    KioskListOptions options_;
    KioskSession session_{};
    int nextAtom_ = 100;
};

// Actions that only record what they were asked, in order.
struct FakeActions {
    QStringList calls;
    // What confirm, start and stop give back: accepted without a message by default. A test sets
    // it to a refusal before the touch.
    KioskActionResult answer{true, 0};
    KioskLineActions actions() {
        // The lambdas keep a pointer to this object, so it has to outlive the actions it hands
        // out.
        KioskLineActions a;
        a.confirm = [this](TData&, int id, const QDateTime&) { return record(QStringLiteral("confirm %1").arg(id)); };
        // The give-back flag becomes part of the recorded text, so that starting an unconfirmed
        // line can be told from starting a confirmed one.
        a.start = [this](TData&, int id, bool giveBack, const QDateTime&) {
            return record(QStringLiteral("start %1%2").arg(id).arg(giveBack ? " with give-back" : ""));
        };
        a.stop = [this](TData&, int id, const QDateTime&) { return record(QStringLiteral("stop %1").arg(id)); };
        // Succeeds whatever `answer` says, so a refusal set there concerns only the step before
        // the check-out.
        a.checkoutInTime = [this](TData&, int id, const QDateTime&) {
            calls << QStringLiteral("checkout %1").arg(id);
            return KioskActionResult{true, 0};
        };
        a.printStartTicket = [this](TData&, int id) { calls << QStringLiteral("ticket %1").arg(id); };
        return a;
    }
    KioskActionResult record(const QString& call) {
        calls << call;
        return answer;
    }
};

}  // namespace

TEST_P(KioskBookingsTest, ListsTheMembersOwnLinesOfTodayWithWhatTheirResourceGivesThem) {
    // SubscrID 7 is paired with the ContractReserv row of InscrID 7 below, same resource, day and
    // start; that pair makes the line a contract one.
    const int court = addLine(10, {10, 0}, {11, 0}, {{"SubscrID", 7}});
    const int spinning = addLine(12, {9, 0}, {9, 45});
    // There is no resource 99. The line must still be listed, with the resource's values left
    // empty.
    const int gone = addLine(99, {12, 0}, {13, 0});
    // Four lines that must stay out of the list: a cancelled one, one of yesterday, one of a group
    // and one of another member.
    addLine(11, {8, 0}, {9, 0}, {{"Status", srCANCELED}});
    addLine(11, {8, 0}, {9, 0}, {}, kToday.addDays(-1));
    addLine(11, {7, 0}, {8, 0}, {{"CliType", rtGROUP}});  // a client group that has his number
    addLine(11, {6, 0}, {7, 0}, {{"CliNum", kMember + 1}});
    execSql(d(), "INSERT INTO ContractReserv (InscrID, ResID, GroupID, ResDate, StartTime, Status) VALUES (7, 10, 1, ?, '10:00:00', 1)",
            {kToday});
    // Two of the court's other lines are confirmed and started; a cancelled confirmed one and an
    // unconfirmed one do not count.
    const int atom = atomOf(court);
    addLineOn(atom, 10, {10, 0}, {{"CliNum", 50}, {"ExtStatus", 1}});
    // The confirmed quantity adds up QtyBooked and does not count lines: 1 for client 50 and 2 for
    // client 51 make the 3 expected below.
    addLineOn(atom, 10, {10, 0}, {{"CliNum", 51}, {"ExtStatus", 2}, {"QtyBooked", 2}});
    addLineOn(atom, 10, {10, 0}, {{"CliNum", 52}, {"ExtStatus", 1}, {"Status", srCANCELED}});
    addLineOn(atom, 10, {10, 0}, {{"CliNum", 53}, {"ExtStatus", 0}});

    const std::vector<KioskBookingRow> rows = load(at(8, 0));
    // Fatal on purpose, since the rows are indexed right after it.
    ASSERT_EQ(rows.size(), 3u);
    // The order is by start time, 9:00, 10:00, 12:00, and not the order of insertion, in which the
    // court came first.
    EXPECT_EQ(rows[0].ID, spinning);
    EXPECT_EQ(rows[1].ID, court);
    EXPECT_EQ(rows[2].ID, gone);

    // ActName is the name of the resource's group, not of the activity; the activity's own name is
    // in Room.
    EXPECT_EQ(rows[0].ActName, "Squash");
    EXPECT_EQ(rows[0].RoomName, "Hall");  // the room the activity is mapped to
    EXPECT_EQ(rows[0].Room, "Spinning");
    EXPECT_EQ(rows[0].FinishTime, QTime(9, 45));
    EXPECT_FALSE(rows[0].contract);

    EXPECT_EQ(rows[1].RoomName, "Court 1");
    EXPECT_EQ(rows[1].RoomStatus, 1);
    EXPECT_TRUE(rows[1].ResComplete);
    EXPECT_EQ(rows[1].MaxQty, 2);
    EXPECT_TRUE(rows[1].contract);
    EXPECT_EQ(rows[1].confirmedQuantity, 3);
    // The list works the quantity out within its own read, so it is held against the function that
    // does it for one slot.
    EXPECT_EQ(rows[1].confirmedQuantity, GetConfirmedQuantity(*data_, atom));
    EXPECT_EQ(rows[1].ExtStatus, 0);

    EXPECT_FALSE(rows[2].resourceFound);
    EXPECT_TRUE(rows[2].ActName.isEmpty());
    // An unconfirmed line normally shows caption 694 here; without its resource the cell stays
    // empty.
    EXPECT_EQ(DrawKioskCell(rows[2], KioskColumn::ExtStatus, options_, at(8, 0)).caption, 0);
}

TEST_P(KioskBookingsTest, FreeBookingValuesFromTheStoredLines) {
    options_.FreebookingAfter = true;
    options_.MinBeforeEnd = 15;
    addLine(11, {9, 0}, {10, 0});
    addLine(11, {10, 30}, {11, 30});
    addLine(11, {13, 0}, {14, 0}, {{"SubscrID", 8}});  // a contract reservation
    execSql(d(), "INSERT INTO ContractReserv (InscrID, ResID, GroupID, ResDate, StartTime, Status) VALUES (8, 11, 1, ?, '13:00:00', 1)",
            {kToday});
    // Ends at 15:00, later than the plain lines, but its group has UseEnd and so it sets no limit.
    addLine(13, {14, 0}, {15, 0});  // a group with UseEnd
    addLine(11, {16, 0}, {17, 0}, {{"CliType", rtGROUP}});
    addLine(11, {16, 0}, {17, 0}, {}, kToday.addDays(2));
    // The latest day that counts: the line two days ahead is earlier, and the one six days ahead
    // belongs to the group with UseEnd.
    addLine(11, {8, 0}, {9, 0}, {}, kToday.addDays(5));
    addLine(13, {20, 0}, {21, 0}, {}, kToday.addDays(6));

    load(at(8, 0));
    // The latest end that counts today is 11:30, less the 15 minutes of MinBeforeEnd. The contract
    // line, the UseEnd line and the group's line all end later and are passed over.
    EXPECT_EQ(session_.FreeBookingAfterTime, QTime(11, 15));
    EXPECT_FALSE(session_.FreeBookingAfterDate.isValid());

    options_.FreebookingAfter = false;
    options_.FreebookingAfterAlways = true;
    load(at(8, 0));
    // The day is chosen before the time: day five ends at 9:00, less 15 minutes is 8:45, although
    // the line of day two ends at 17:00.
    EXPECT_EQ(session_.FreeBookingAfterDate, kToday.addDays(5));
    EXPECT_EQ(session_.FreeBookingAfterTime, QTime(8, 45));
}

TEST_P(KioskBookingsTest, OnlyAReplacedLineWhosePlaceIsGoneIsTooLate) {
    options_.FreebookingAfter = true;
    // The window of a replaced line opens five minutes before its start and closes after its end:
    // for 10:00 to 11:00 it holds from 9:55 up to and including 11:00.
    options_.FreeBookkeepBefore = 5;
    const int inWindow = addLine(11, {10, 0}, {11, 0}, {{"Status", srREPLACED}});
    // Same times as the line above but not replaced, so being inside the window does not matter.
    const int plainInWindow = addLine(14, {10, 0}, {11, 0});
    // Replaced, but at 10:00 its window is not open and the activity's one place is still free.
    const int later = addLine(12, {12, 0}, {13, 0}, {{"Status", srREPLACED}});
    // Too late at 10:00, hours before its start, because the place is taken and not because of the
    // window.
    const int full = addLine(12, {14, 0}, {15, 0}, {{"Status", srREPLACED}});
    addLineOn(atomOf(full), 12, {14, 0}, {{"CliNum", 60}, {"ExtStatus", 1}});  // the activity's one place confirmed

    struct Case {
        int line;
        QDateTime now;
        bool tooLate;
    };
    const Case cases[] = {
        {inWindow, at(9, 54), false}, {inWindow, at(9, 55), true}, {inWindow, at(11, 0), true}, {inWindow, at(11, 1), false},
        {plainInWindow, at(10, 0), false}, {later, at(10, 0), false}, {full, at(10, 0), true},
    };
    for (const Case& c : cases) EXPECT_EQ(rowOf(c.line, c.now).tooLate, c.tooLate) << c.line << " " << c.now.toString().toStdString();

    // Without the free-booking setting the window does not apply.
    options_.FreebookingAfter = false;
    EXPECT_FALSE(rowOf(inWindow, at(10, 0)).tooLate);
}

TEST_P(KioskBookingsTest, LoadingTheListIsAFixedNumberOfStatements) {
    options_.FreebookingAfterAlways = true;
    auto statements = [&] {
        // The recorder exists before the load starts and its filter accepts every statement, so
        // the size is all that the load ran.
        StatementRecorder seen([](const QString&) { return true; });
        load(at(8, 0));
        return seen.size();
    };
    addLine(10, {10, 0}, {11, 0}, {{"SubscrID", 3}});
    const std::size_t one = statements();
    // Seven more lines on alternating resources, each with its own SubscrID, so a lookup per line,
    // resource or contract would raise the count.
    for (int h = 11; h < 18; ++h) addLine(h % 2 ? 12 : 10, {h, 0}, {h + 1, 0}, {{"SubscrID", h}});
    for (int day = 1; day < 6; ++day) addLine(11, {9, 0}, {10, 0}, {}, kToday.addDays(day));
    // The one line from before plus seven make eight; the lines of the coming days feed only the
    // free-booking values.
    EXPECT_EQ(load(at(8, 0)).size(), 8u);
    EXPECT_EQ(statements(), one);
    EXPECT_LE(one, 2u);
}

TEST_P(KioskBookingsTest, ATouchActsExactlyOnTheCellsDrawnWithAText) {
    const int noon = addLine(11, {12, 0}, {13, 0});
    // One minute past the limit of 12:00 that ConfInfront 2 gives at 10:00.
    const int afterNoon = addLine(11, {12, 1}, {13, 0});
    const int replaced = addLine(11, {10, 30}, {11, 30}, {{"Status", srREPLACED}, {"ExtStatus", 0}});
    // Begun without a confirmation on a resource that is not taken whole, so the first action cell
    // starts it and gives back.
    const int begun = addLine(11, {9, 30}, {10, 30});
    // Its room counts as taken, but the line has begun, so the start cell is shown all the same.
    // Being confirmed, it starts without give-back.
    const int court = addLine(10, {9, 30}, {10, 30}, {{"ExtStatus", 1}});
    const int started = addLine(11, {9, 0}, {10, 30}, {{"ExtStatus", 2}});
    load(at(10, 0));

    struct Case {
        int line;
        KioskColumn column;
        QString call;  // empty: nothing asked
        KioskCellAction done;
    };
    using C = KioskColumn;
    using A = KioskCellAction;
    const Case cases[] = {
        {noon, C::Action1, QString("confirm %1").arg(noon), A::Confirm},
        {afterNoon, C::Action1, {}, A::None},  // beyond ConfInfront: drawn empty
        {noon, C::Action2, {}, A::None},       // not a whole court: no start cell
        {noon, C::ExtStatus, {}, A::None},
        {replaced, C::Action1, {}, A::None},
        {replaced, C::Action3, {}, A::None},
        {begun, C::Action1, QString("start %1 with give-back").arg(begun), A::StartUnconfirmed},
        {court, C::Action2, QString("start %1").arg(court), A::Start},
        {court, C::Action3, QString("checkout %1").arg(court), A::CheckoutInTime},
        {started, C::Action1, QString("stop %1").arg(started), A::Stop},
    };
    for (const Case& c : cases) {
        FakeActions fake;
        // The row is read again for each case and the fake actions write nothing, so no case
        // depends on the one before it.
        const KioskClickOutcome out = ClickKioskCell(*data_, session_, rowOf(c.line, at(10, 0)), c.column, at(10, 0), fake.actions(), options_);
        EXPECT_EQ(fake.calls, c.call.isEmpty() ? QStringList{} : QStringList{c.call}) << c.line << " column " << int(c.column);
        EXPECT_EQ(out.action, c.done) << c.line << " column " << int(c.column);
    }
}

TEST_P(KioskBookingsTest, ATouchIsDecidedOnTheLineAsItStandsNow) {
    const int line = addLine(11, {12, 0}, {13, 0});
    // Kept as the list drew it and passed to both touches below without a refresh, so only a new
    // read of the line can turn them down.
    const KioskBookingRow drawn = rowOf(line, at(10, 0));
    // Another kiosk confirmed it after the list was drawn: the confirm cell is gone.
    UpdateBookingLine(*data_, line, {{"ExtStatus", 1}});
    FakeActions fake;
    EXPECT_FALSE(ClickKioskCell(*data_, session_, drawn, KioskColumn::Action1, at(10, 0), fake.actions(), options_).acted());
    // Or the line was cancelled.
    UpdateBookingLine(*data_, line, {{"ExtStatus", 0}, {"Status", srCANCELED}});
    // ExtStatus is back at 0 here, which leaves the cancellation as the only reason to refuse.
    EXPECT_FALSE(ClickKioskCell(*data_, session_, drawn, KioskColumn::Action1, at(10, 0), fake.actions(), options_).acted());
    EXPECT_TRUE(fake.calls.isEmpty());
}

TEST_P(KioskBookingsTest, AConfirmationIsFollowedByTheCheckOutAndTheStartTicket) {
    // This setting adds the check-out to a confirmation, and the next one adds the start ticket.
    // With both off a confirm is the only call made.
    options_.ConfirmOnCliRes = true;
    options_.TicketResStart = true;
    const int line = addLine(11, {11, 0}, {12, 0});
    // A whole court that has begun normally has no first action cell; ConfirmOnCliRes brings it
    // back.
    const int begun = addLine(10, {9, 30}, {10, 30});  // a whole court that has begun
    const int blocked = addLine(14, {11, 0}, {12, 0});  // a resource that prints no tickets

    struct Case {
        int line;
        QStringList calls;
    };
    const Case cases[] = {
        {line, {QString("confirm %1").arg(line), QString("checkout %1").arg(line), QString("ticket %1").arg(line)}},
        {begun, {QString("start %1 with give-back").arg(begun), QString("checkout %1").arg(begun), QString("ticket %1").arg(begun)}},
        {blocked, {QString("confirm %1").arg(blocked), QString("checkout %1").arg(blocked)}},
    };
    for (const Case& c : cases) {
        FakeActions fake;
        const KioskClickOutcome out = ClickKioskCell(*data_, session_, rowOf(c.line, at(10, 0)), KioskColumn::Action1, at(10, 0), fake.actions(), options_);
        EXPECT_EQ(fake.calls, c.calls) << c.line;
        EXPECT_TRUE(out.checkedOut) << c.line;
        EXPECT_EQ(out.ticketPrinted, c.calls.size() == 3) << c.line;
    }

    // A confirmation refused (another kiosk was first) is followed by nothing.
    FakeActions refused;
    // The refusal's message number has to reach the outcome, from where it can be shown to the
    // member.
    refused.answer = {false, 1233};
    // The line can be touched again because the fake confirmation above left it unconfirmed in the
    // database.
    const KioskClickOutcome out = ClickKioskCell(*data_, session_, rowOf(line, at(10, 0)), KioskColumn::Action1, at(10, 0), refused.actions(), options_);
    EXPECT_EQ(refused.calls, QStringList{QString("confirm %1").arg(line)});
    EXPECT_FALSE(out.acted());
    EXPECT_EQ(out.message, 1233);
    EXPECT_FALSE(out.ticketPrinted);
}

TEST_P(KioskBookingsTest, TheProgramsActionsConfirmTheTouchedLineAndReportItLeftInTime) {
    execSql(d(), "INSERT INTO Members (Number, Lastname, Name, IdMethod) VALUES (?, 'Jansen', 'Piet', 7)", {kMember});
    options_.ConfirmOnCliRes = true;
    const int line = addLine(11, {11, 0}, {12, 0});
    const KioskClickOutcome out =
        ClickKioskCell(*data_, session_, rowOf(line, at(10, 0)), KioskColumn::Action1, at(10, 0), standardKioskLineActions(), options_);
    EXPECT_EQ(out.action, KioskCellAction::Confirm);
    EXPECT_TRUE(out.checkedOut);
    QSqlQuery q = execSql(d(), "SELECT Status, ExtStatus, CheckoutInTime FROM ReservDetails WHERE ID = ?", {line});
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toInt(), srCAME);
    EXPECT_EQ(q.value(1).toInt(), vsNOTSTARTED);
    EXPECT_EQ(q.value(2).toInt(), 1);
    // addLine() stores the slot with QTYCame 0, so one confirmation brings it to 1.
    EXPECT_EQ(scalar(d(), "SELECT QTYCame FROM Reservations WHERE ID = ?", {atomOf(line)}).toInt(), 1);
    // Touched again: the confirm cell is gone, nothing more is written.
    EXPECT_FALSE(ClickKioskCell(*data_, session_, rowOf(line, at(10, 1)), KioskColumn::Action1, at(10, 1), standardKioskLineActions(), options_)
                     .acted());
    // A second confirmation would have made this 2.
    EXPECT_EQ(scalar(d(), "SELECT QTYCame FROM Reservations WHERE ID = ?", {atomOf(line)}).toInt(), 1);
}

// TEST_P bodies run only for a suite that is instantiated, here once for each engine the macro
// names.
VELDESK_INSTANTIATE_ENGINES(KioskBookingsTest);
