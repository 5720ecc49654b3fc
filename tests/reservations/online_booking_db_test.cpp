// Booking and cancelling from the member portal: the refusals in their order, the inscription
// that gives the right to book, how the booking is paid (visits, minute card, club card), the
// places of a slot and of a resource booked whole, an error after the line that leaves nothing,
// the cancel and its deadline, and a desk and the portal (or two portal members) taking the last
// place at once.
#include "core/base/shared_codes.h"
#include "core/db/sql.h"
#include "core/settings/workstation_settings.h"
#include "core/texts/messages.h"
#include "reservations/member_booking.h"
#include "reservations/online_booking.h"
#include "resources/booking_lines.h"
#include "resources/slot_places.h"
#include "tests/support/test_db.h"

#include <atomic>
#include <functional>
#include <stdexcept>

using namespace vd;
using namespace vd::test;

namespace {

// Calls the portal's booking, cancelling and inscription search directly and compares the answer
// with what is left in the tables. Answers are short text codes, "0" for success, and a refusal
// must also leave lines, visits and balances as they were. Most tests loop over a table of cases:
// reset() restores the starting state, the case arranges its own difference, one call follows, and
// the counters are read back. The last two tests run two connections against the same slot or line
// and check the totals, whichever side wins. The suite runs once for each database engine.
constexpr int kMember = 21;
constexpr int kOther = 22;
constexpr int kGroup = 1;
constexpr int kCourt = 6;

Money money(double v) { return Money::fromDouble(v); }

// Holds the fixed dates, the one slot that the tests book and the hooks passed to BookOnline.
// Helpers that insert rows go around the booking code, so they keep the slot's counter right
// themselves where it matters.
class OnlineBookingTest : public DataTest {
protected:
    void SetUp() override {
        DataTest::SetUp();
        // A skip in the base SetUp ends that function but not this one, so without the return the
        // inserts would run with no database behind them.
        if (IsSkipped()) return;
        for (int n : {kMember, kOther})
            execSql(d(), "INSERT INTO Members (Number, Name, Lastname, Phone, Sex, Points, BirthDate, ClubID, Amount, Minutes) "
                         "VALUES (?, 'Di', 'Eck', '0611', 0, 0, '1980-01-01', 0, 0, 0)",
                    {n});
        execSql(d(), "INSERT INTO BookGroupNames (ID, Name, Tick, SubscrRes, Tanning, UseWithIns) VALUES (?, 'Tennis', '01:00:00', ?, ?, ?)",
                {kGroup, false, false, false});
        // Type 3 is plain, 4 is for students and 5 is VIP; a visit on each is worth 5.00. All
        // three give access to the booking group through the rows that follow.
        execSql(d(), "INSERT INTO InscrTypes (ID, Name, Deleted, VIP, Student, ActPrice) VALUES (3, 'Courts', ?, ?, ?, 5), "
                     "(4, 'Student', ?, ?, ?, 5), (5, 'VIP', ?, ?, ?, 5)",
                {false, false, false, false, false, true, false, true, false});
        execSql(d(), "INSERT INTO InscrTypeReserv (ID, ResID) VALUES (3, ?), (4, ?), (5, ?)", {kGroup, kGroup, kGroup});
    }
    // SetUp runs once per test and not per case, so each case in a loop begins here. Members,
    // groups and types are kept and have their changed columns put back. InscrTypeReserv and
    // ActVisits are left alone, so a test that changes them has to clear them itself.
    void reset() {
        for (const char* t : {"DELETE FROM ReservDetails", "DELETE FROM Reservations", "DELETE FROM Inscriptions", "DELETE FROM StopPeriods",
                              "DELETE FROM MinuteCard", "DELETE FROM BookedPayments", "UPDATE Members SET Amount = 0, Minutes = 0"})
            execSql(d(), t);
        execSql(d(), "DELETE FROM Resourses");
        // One place costs 12.00, or 20.00 for a non-member, 8.00 for a VIP and 6.00 for a student;
        // there are 4 places. The different amounts show which price was used.
        execSql(d(), "INSERT INTO Resourses (ID, Name, IDBook, MaxQty, PriceInclVat, PriceInclVatNM, PriceInclVatVIP, PriceInclVatStud, "
                     "ClubcardRes, ResComplete, ChildCare, MinCardTariff, VatPercent) VALUES (?, 'Court 1', ?, 4, 12, 20, 8, 6, ?, ?, ?, 0, 21)",
                {kCourt, kGroup, false, false, false});
        execSql(d(), "UPDATE BookGroupNames SET UseWithIns = ?, SubscrRes = ?", {false, false});
        execSql(d(), "UPDATE InscrTypes SET ActPrice = 5");
        ws() = WorkstationSettings();
        // The standard hooks without the no-show check, so penalties cannot interfere; the case
        // about no-shows installs its own answer.
        hooks_ = standardMemberBookingHooks();
        hooks_.addNoShowPenalties = {};
    }
    // A running inscription, from ten days ago until sixty days ahead, with 10 visits and none
    // used unless told otherwise. Returns its ID, by which a test follows the visits taken.
    int inscription(int type = 3, int maxVisits = 10, int done = 0, int member = kMember) {
        execSql(d(), "INSERT INTO Inscriptions (ClientID, SubscrID, StartDate, EndDate, BonusDays, MaxVisits, VisitsDone, Status, Type) "
                     "VALUES (?, ?, ?, ?, 0, ?, ?, 1, 1)",
                {member, type, today_.addDays(-10), today_.addDays(60), maxVisits, done});
        return scalar(d(), "SELECT MAX(ID) FROM Inscriptions").toInt();
    }
    // Returns the ID of the shared 18:00 slot and makes the slot if it is not there yet, so
    // several lines can be put into the same one.
    int atom() { return EnsureResourceAtom(*data_, {kCourt, day_, start_}, start_.addSecs(3600)); }
    // A line of his that day on another slot.
    void dayLine(int status) {
        // AtomID 0 ties the line to no slot: it counts for the member's day but takes no place at
        // 18:00.
        execSql(d(), "INSERT INTO ReservDetails (AtomID, CliType, CliNum, ResID, resDate, StartTime, Status, QtyBooked) "
                     "VALUES (0, 0, ?, ?, ?, '08:00:00', ?, 1)",
                {kMember, kCourt, day_, status});
    }
    // A line of another client in the slot, its places taken.
    int line(int member, int qty = 1, int status = srRESERVED, int cliType = 0) {
        // The slot comes first because the line stores its ID.
        const int a = atom();
        execSql(d(), "INSERT INTO ReservDetails (AtomID, CliType, CliNum, ResID, resDate, StartTime, Status, QtyBooked, ExtStatus, "
                     "Bookdate, BookTime) VALUES (?, ?, ?, ?, ?, '18:00:00', ?, ?, 0, ?, '09:00:00')",
                {a, cliType, member, kCourt, day_, status, qty, today_});
        // The insert does not touch the booked count kept on the slot, so it is recounted from the
        // lines. Without this a full slot would still look free to code that reads the counter.
        SetAtomBookedCount(*data_, a, CountBookedPlaces(*data_, a));
        return scalar(d(), "SELECT MAX(ID) FROM ReservDetails").toInt();
    }
    // Asks for the shared slot with the fixed clock and current hooks, so a case varies just the
    // count and the client.
    OnlineBookingResult book(int count = 1, int member = kMember) {
        return BookOnline(*data_, member, kCourt, count, start_, day_, hooks_, now_);
    }
    QVariant field(const char* column, int lineId) {
        // A column name cannot be a bound parameter, so it is put into the text, while the ID is
        // bound.
        return scalar(d(), QStringLiteral("SELECT %1 FROM ReservDetails WHERE ID = ?").arg(column), {lineId});
    }
    QVariant member(const char* column) {
        return scalar(d(), QStringLiteral("SELECT %1 FROM Members WHERE Number = ?").arg(column), {kMember});
    }
    // Counts his lines in every state, cancelled ones included.
    int lines() { return scalar(d(), "SELECT COUNT(*) FROM ReservDetails WHERE CliNum = ?", {kMember}).toInt(); }
    // Reads the counter stored on the slot and not the lines themselves, to catch the two drifting
    // apart.
    int slotBooked() {
        return scalar(d(), "SELECT QtyBooked FROM Reservations WHERE ResID = ? AND resDate = ?", {kCourt, day_}).toInt();
    }
    int visitsDone(int ins) { return scalar(d(), "SELECT VisitsDone FROM Inscriptions WHERE ID = ?", {ins}).toInt(); }

    // Booking takes place on Saturday 9 March 2024 at 10:00 for Sunday the 10th at 18:00, 32 hours
    // ahead. Both days fall in ISO week 10, which the weekly limits and the week number rely on.
    const QDate today_{2024, 3, 9};
    const QDateTime now_{QDate(2024, 3, 9), QTime(10, 0)};
    const QDate day_{2024, 3, 10};
    const QTime start_{18, 0};
    MemberBookingHooks hooks_;
};

}  // namespace

// Several cases meet two reasons for refusal at once; the code expected is that of the check that
// must come first. The successful cases mark the edge next to a refusal.
TEST_P(OnlineBookingTest, RefusalsComeInTheirOrder) {
    struct Case {
        const char* what;
        std::function<void()> arrange;
        QString code;
        int client = kMember;
        int count = 1;
    };
    // Both ends are included in the arrangement: the stop runs from today up to the day being
    // booked.
    auto stop = [this] { execSql(d(), "INSERT INTO StopPeriods (ClientNo, DateFrom, DateUntil) VALUES (?, ?, ?)", {kMember, today_, day_}); };
    const Case cases[] = {
        {"no such member, whatever else fails", [this] { execSql(d(), "DELETE FROM Resourses"); }, "4", 99},
        {"a reserved line that day, also without a resource", [this] {
             // The resource is deleted after his line is written, so both the daily limit and the
             // missing resource apply, and the daily limit answers.
             dayLine(srRESERVED);
             execSql(d(), "DELETE FROM Resourses");
         }, "9"},
        {"a line that came that day", [this] { dayLine(srCAME); }, "9"},
        {"his booked lines of the day do not count", [this] {
             inscription();
             dayLine(srBOOKED);
         }, "0"},
        {"no booking group", [this] { execSql(d(), "UPDATE Resourses SET IDBook = 77"); }, "11"},
        {"no-shows, also already in the slot", [this] {
             // The hook reports an open penalty. The daily limit is raised to 5 because his own
             // reserved line would otherwise end the call with "9" before the penalty is asked
             // about.
             hooks_.addNoShowPenalties = [](TData&, int) { return true; };
             ws().MaxReservPerDay = 5;
             line(kMember);
         }, "25"},
        {"already in the slot, also full", [this] {
             // His one place and the other's three fill all 4, yet he is told that he is already
             // in the slot and not that it is full.
             ws().MaxReservPerDay = 5;
             line(kMember, 1, srBOOKED);
             line(kOther, 3);
         }, "15"},
        {"a cancelled line of his is no line", [this] {
             inscription();
             line(kMember, 1, srCANCELED);
         }, "0"},
        {"child care: once per child", [this] {
             // The same member with the same kind of line in the slot is refused elsewhere; for
             // child care each child gets a line of its own.
             inscription();
             execSql(d(), "UPDATE Resourses SET ChildCare = ?", {true});
             line(kMember, 1, srBOOKED);
         }, "0"},
        {"3 of 4 taken, 2 asked, also in a stop period", [this, stop] {
             // 3 + 2 = 5 is more than the 4 places, and this is reported before the stop period.
             line(kOther, 3);
             stop();
         }, "10", kMember, 2},
        {"3 of 4 taken, 1 asked", [this] {
             // 3 + 1 = 4 fills the slot exactly, which is still allowed.
             inscription();
             line(kOther, 3);
         }, "0"},
        {"a group's line holds no place", [this] {
             // The group's line is written for 4 places, and a request for all 4 still fits.
             inscription();
             line(kOther, 4, srRESERVED, rtGROUP);
         }, "0", kMember, 4},
        {"a stop period with an inscription", [this, stop] {
             inscription();
             stop();
         }, "18"},
        {"a stop period without one", stop, "2"},
        {"no inscription", [] {}, "12"},
        {"no inscription, minute card allowed but the group needs one", [this] {
             // The workstation setting alone would let him book from the minute card; the group's
             // own demand for an inscription overrules it.
             ws().BookMinCardWithoutInscr = true;
             execSql(d(), "UPDATE BookGroupNames SET UseWithIns = ?", {true});
         }, "12"},
        {"no inscription, minute card allowed and empty", [] { ws().BookMinCardWithoutInscr = true; }, "16"},
        {"no inscription, paid from the minute card", [this] {
             // 12.00 on the card is exactly the price of one place, so the balance may go down to
             // zero.
             ws().BookMinCardWithoutInscr = true;
             execSql(d(), "UPDATE Members SET Minutes = 12");
         }, "0"},
    };
    for (const Case& c : cases) {
        reset();
        c.arrange();
        // Counted after the arrangement, since several cases give him lines of their own; the
        // booking may add one and a refusal none.
        const int before = lines();
        const OnlineBookingResult r = book(c.count, c.client);
        EXPECT_EQ(r.code, c.code) << c.what;
        EXPECT_EQ(lines() - before, c.code == "0" ? 1 : 0) << c.what;
        EXPECT_EQ(r.lineId > 0, c.code == "0") << c.what;
    }
}

TEST_P(OnlineBookingTest, TheLineAsTheDeskSeesIt) {
    reset();
    // 1 visit left at 5.00, a price of 12.00, 10.00 on the minute card.
    const int ins = inscription(3, 10, 9);
    // The last visit pays 5.00 of the 12.00 and the minute card the other 7.00, which leaves 3.00
    // of its 10.00.
    execSql(d(), "UPDATE Members SET Minutes = 10");
    const OnlineBookingResult r = book();
    ASSERT_EQ(r.code, "0");
    EXPECT_FALSE(r.resComplete);
    EXPECT_EQ(field("Status", r.lineId).toInt(), srBOOKED);
    EXPECT_EQ(field("ResType", r.lineId).toInt(), 3);
    EXPECT_EQ(field("ExtStatus", r.lineId).toInt(), 0);
    EXPECT_EQ(field("CheckoutInTime", r.lineId).toInt(), 1);
    EXPECT_EQ(field("Cliname", r.lineId).toString(), "Eck Di");
    EXPECT_EQ(field("PhoneNo", r.lineId).toString(), "0611");
    EXPECT_EQ(field("QtyBooked", r.lineId).toInt(), 1);
    // Both columns hold the ID of the inscription itself and not its type, which is 3 here.
    EXPECT_EQ(field("SubscrID", r.lineId).toInt(), ins);
    EXPECT_EQ(field("InscrType", r.lineId).toInt(), ins);
    EXPECT_EQ(field("BorrVisits", r.lineId).toInt(), 1);
    EXPECT_EQ(Money::fromVariant(field("BorrMoney", r.lineId)), money(7));
    EXPECT_EQ(Money::fromVariant(field("Price", r.lineId)), money(12));
    EXPECT_EQ(field("WeekNr", r.lineId).toInt(), 10);
    EXPECT_EQ(field("Month", r.lineId).toInt(), 3);
    EXPECT_EQ(visitsDone(ins), 10);
    EXPECT_EQ(Money::fromVariant(member("Minutes")), money(3));
    QSqlQuery m = execSql(d(), "SELECT Change, Reason, idresdet FROM MinuteCard WHERE ClientID = ?", {kMember});
    ASSERT_TRUE(m.next());
    // Money taken from the card is stored as a negative change, and the row names the line it paid
    // for.
    EXPECT_EQ(Money::fromVariant(m.value(0)), money(-7));
    EXPECT_EQ(m.value(1).toString(), "18:00:00 " + GetMessageText(kMsgMinuteCardReason).arg("Court 1"));
    EXPECT_EQ(m.value(2).toInt(), r.lineId);
    EXPECT_FALSE(m.next());
    // The slot was made by the booking, with its end one tick later.
    const std::optional<AtomRow> a = FindAtom(*data_, {kCourt, day_, start_});
    ASSERT_TRUE(a);
    EXPECT_EQ(a->qtyBooked, 1);
    EXPECT_EQ(a->end, QTime(19, 0));
    EXPECT_EQ(a->launchStatus, 0);
    // A line's week, year and month follow its date.
    ws().BookMinCardWithoutInscr = true;
    execSql(d(), "UPDATE Resourses SET PriceInclVat = 0");
    const OnlineBookingResult old = BookOnline(*data_, kMember, kCourt, 1, start_, QDate(2021, 1, 3), hooks_, now_);
    ASSERT_EQ(old.code, "0");
    EXPECT_EQ(field("WeekNr", old.lineId).toInt(), 53);
    EXPECT_EQ(field("Year", old.lineId).toInt(), 2021);
    EXPECT_EQ(field("Month", old.lineId).toInt(), 1);
}

// Each case gives the expected split of one booking over visits, minute card and club card, then
// the balances afterwards and the number of history and payment rows.
TEST_P(OnlineBookingTest, PaymentsByVisitsMinuteCardAndClubCard) {
    struct Case {
        const char* what;
        std::function<int()> arrange;  // the inscription, 0 without
        QString code;
        int borrVisits;
        double borrMoney, borrCC, minutes, amount, price;
        int minuteRows, payments;
    };
    // Visits are used whole: 12.00 at 5.00 each takes 3, worth 15.00, and the 3.00 too much goes
    // to the minute card. It shows as a BorrMoney of -3. With one visit left the card pays 7.00
    // and may fall to -7.00, so a remaining visit opens the booking even without enough money.
    const Case cases[] = {
        {"3 visits cover 12.00: 3.00 back on the minute card", [this] { return inscription(3, 10, 7); },
         "0", 3, -3, 0, 3, 0, 12, 1, 0},
        {"visits worth nothing: one covers any price", [this] {
             // With a worth of 0 there is no number of visits that adds up to the price, so a
             // single one settles it whatever it is.
             execSql(d(), "UPDATE InscrTypes SET ActPrice = 0");
             return inscription(3, 10, 0);
         }, "0", 1, 0, 0, 0, 0, 12, 0, 0},
        {"a free booking takes nothing", [this] {
             execSql(d(), "UPDATE Resourses SET PriceInclVat = 0");
             return inscription(3, 10, 0);
         }, "0", 0, 0, 0, 0, 0, 0, 0, 0},
        {"more than he has, visits left: still booked", [this] { return inscription(3, 10, 9); },
         "0", 1, 7, 0, -7, 0, 12, 1, 0},
        {"a VIP who cannot pay", [this] {
             // The same visits worth nothing do not help a VIP: none is taken to cover the price,
             // and with an empty minute card he is refused.
             execSql(d(), "UPDATE InscrTypes SET ActPrice = 0 WHERE ID = 5");
             return inscription(5, 10, 0);
         }, "16", 0, 0, 0, 0, 0, 0, 0, 0},
        {"an inscription of someone who is no member: money only, non-member price on the line", [this] {
             // The visits stay unused and 12.00 leaves the minute card, 50 - 12 = 38, while the
             // line shows the non-member price of 20.00. The amount taken and the price stored are
             // separate values.
             const int ins = inscription(3, 10, 0);
             execSql(d(), "UPDATE Inscriptions SET Type = 4");
             execSql(d(), "UPDATE Members SET Minutes = 50");
             return ins;
         }, "0", 0, 12, 0, 38, 0, 20, 1, 0},
        {"a club-card resource: no visits, the card pays without a till", [this] {
             // The 10 free visits are not touched: 50.00 - 12.00 leaves 38.00 on the club card,
             // and one booked payment records it.
             execSql(d(), "UPDATE Resourses SET ClubcardRes = ?", {true});
             execSql(d(), "UPDATE Members SET Amount = 50");
             return inscription(3, 10, 0);
         }, "0", 0, 0, 12, 0, 38, 12, 0, 1},
        {"a club-card resource down to its credit", [this] {
             // The club card starts at 0.00 and ends at -12.00, so its credit counts as money to
             // spend. As in the previous non-member case, the line shows 20.00 although 12.00 is
             // taken.
             execSql(d(), "UPDATE Resourses SET ClubcardRes = ?", {true});
             ws().BookMinCardWithoutInscr = true;
             return 0;
         }, "0", 0, 0, 12, 0, -12, 20, 0, 1},
        {"club card 10.00 + 25 credit, 3 visits left, 36.00", [this] {
             // 10.00 plus 25.00 credit gives 35.00, one short of 36.00. The three visits left,
             // worth 15.00, are not added for a club-card resource.
             execSql(d(), "UPDATE Resourses SET ClubcardRes = ?, PriceInclVat = 36", {true});
             execSql(d(), "UPDATE Members SET Amount = 10");
             return inscription(3, 10, 7);
         }, "16", 0, 0, 0, 0, 10, 0, 0, 0},
    };
    for (const Case& c : cases) {
        reset();
        const int ins = c.arrange();
        // Taken after the arrangement, because the cases start with different numbers of visits
        // done.
        const int doneBefore = ins ? visitsDone(ins) : 0;
        const OnlineBookingResult r = book();
        ASSERT_EQ(r.code, c.code) << c.what;
        // A refused booking has no line to read; the balances below are checked in both cases.
        if (r.lineId) {
            EXPECT_EQ(field("BorrVisits", r.lineId).toInt(), c.borrVisits) << c.what;
            EXPECT_EQ(Money::fromVariant(field("BorrMoney", r.lineId)), money(c.borrMoney)) << c.what;
            EXPECT_EQ(Money::fromVariant(field("BorrCC", r.lineId)), money(c.borrCC)) << c.what;
            EXPECT_EQ(Money::fromVariant(field("Price", r.lineId)), money(c.price)) << c.what;
            // The line names the inscription here just when visits were taken from it, so that a
            // cancel knows where to return them.
            EXPECT_EQ(field("InscrType", r.lineId).toInt(), c.borrVisits > 0 ? ins : 0) << c.what;
        }
        if (ins) EXPECT_EQ(visitsDone(ins), doneBefore + c.borrVisits) << c.what;
        EXPECT_EQ(Money::fromVariant(member("Minutes")), money(c.minutes)) << c.what;
        EXPECT_EQ(Money::fromVariant(member("Amount")), money(c.amount)) << c.what;
        EXPECT_EQ(scalar(d(), "SELECT COUNT(*) FROM MinuteCard").toInt(), c.minuteRows) << c.what;
        EXPECT_EQ(scalar(d(), "SELECT COUNT(*) FROM BookedPayments WHERE PersNo = ? AND Type = ? AND PaymentMethod = ?",
                         {kMember, ptRESERVATION, pmCLUBCARD})
                      .toInt(),
                  c.payments)
            << c.what;
        // A refused booking leaves the slot it made, empty.
        EXPECT_EQ(slotBooked(), r.lineId ? 1 : 0) << c.what;
    }
}

// When a resource is booked whole, the count asked for is replaced by all its places, both for the
// check and for the price.
TEST_P(OnlineBookingTest, AResourceBookedWholeNeedsEveryPlace) {
    reset();
    ws().BookMinCardWithoutInscr = true;
    execSql(d(), "UPDATE Members SET Minutes = 100");
    execSql(d(), "UPDATE Resourses SET ResComplete = ?, MaxQty = 6", {true});
    line(kOther, 3);
    EXPECT_EQ(book(1).code, "10");  // the count fits, the whole resource does not
    EXPECT_EQ(book(4).code, "10");
    EXPECT_EQ(lines(), 0);
    // Deleting the line directly leaves 3 on the slot's counter, so it is set back to 0 by hand;
    // otherwise the next booking could still find the resource partly taken.
    execSql(d(), "DELETE FROM ReservDetails");
    SetAtomBookedCount(*data_, atom(), 0);
    const OnlineBookingResult r = book(1);
    ASSERT_EQ(r.code, "0");
    EXPECT_TRUE(r.resComplete);
    EXPECT_EQ(field("QtyBooked", r.lineId).toInt(), 6);
    EXPECT_EQ(slotBooked(), 6);
    EXPECT_EQ(Money::fromVariant(field("BorrMoney", r.lineId)), money(72));  // 6 places of 12.00
    EXPECT_EQ(Money::fromVariant(member("Minutes")), money(28));
}

// A payment that is refused or fails comes after the line, the visits and the slot's count may
// have been written. Everything must be undone together, whether the call answers with a code or
// throws.
TEST_P(OnlineBookingTest, AnErrorAfterTheLineLeavesNothing) {
    struct Case {
        const char* what;
        std::function<void()> arrange;
        bool throws;
    };
    const Case cases[] = {
        {"the club card refuses", [this] {
             // A hook that answers false is an ordinary refusal and gives code "16"; in the next
             // case the hook throws, and the exception must reach the caller.
             execSql(d(), "UPDATE Resourses SET ClubcardRes = ?", {true});
             hooks_.payByClubCard = [](TData&, int, int, int, Money) { return false; };
         }, false},
        {"the club card fails", [this] {
             execSql(d(), "UPDATE Resourses SET ClubcardRes = ?", {true});
             hooks_.payByClubCard = [](TData&, int, int, int, Money) -> bool { throw std::runtime_error("card reader gone"); };
         }, true},
        {"the minute card's history cannot be written", [this] {
             // The failure is forced inside the database by a trigger on the history table. SQLite
             // can raise the error in the trigger itself, while PostgreSQL needs a function for it
             // first. The trigger is not removed by reset(), so this case has to stay last.
             if (db().engine() == Engine::SQLite) {
                 execSql(d(), "CREATE TRIGGER no_minutes BEFORE INSERT ON MinuteCard BEGIN SELECT RAISE(ABORT, 'no minutes'); END");
             } else {
                 execSql(d(), "CREATE FUNCTION no_minutes() RETURNS trigger AS $$ BEGIN RAISE EXCEPTION 'no minutes'; END $$ LANGUAGE plpgsql");
                 execSql(d(), "CREATE TRIGGER no_minutes BEFORE INSERT ON MinuteCard FOR EACH ROW EXECUTE FUNCTION no_minutes()");
             }
         }, true},
    };
    for (const Case& c : cases) {
        reset();
        // The 2.00 that remain make the minute card part of the payment, so the blocked history
        // insert is really reached.
        const int ins = inscription(3, 10, 8);  // 2 visits of 5.00 leave 2.00 of 12.00
        execSql(d(), "UPDATE Members SET Minutes = 10, Amount = 10");
        c.arrange();
        if (c.throws) {
            EXPECT_ANY_THROW(book()) << c.what;
        } else {
            EXPECT_EQ(book().code, "16") << c.what;
        }
        EXPECT_EQ(lines(), 0) << c.what;
        // Still 8, so the two visits taken for the booking were given back along with the line.
        EXPECT_EQ(visitsDone(ins), 8) << c.what;
        EXPECT_EQ(Money::fromVariant(member("Minutes")), money(10)) << c.what;
        EXPECT_EQ(Money::fromVariant(member("Amount")), money(10)) << c.what;
        EXPECT_EQ(scalar(d(), "SELECT COUNT(*) FROM MinuteCard").toInt(), 0) << c.what;
        EXPECT_EQ(slotBooked(), 0) << c.what;
    }
}

TEST_P(OnlineBookingTest, TheInscriptionThatGivesTheRight) {
    struct Case {
        const char* what;
        std::function<int()> arrange;  // the inscription expected, 0 none
    };
    // Adds a booking that used the given inscription, tied to no slot. SubscrID is what links it
    // to the weekly and daily limits.
    auto bookedOn = [this](int ins, const QDate& day, int status = srBOOKED) {
        execSql(d(), "INSERT INTO ReservDetails (AtomID, CliType, CliNum, ResID, resDate, StartTime, Status, QtyBooked, SubscrID) "
                     "VALUES (0, 0, ?, ?, ?, '08:00:00', ?, 1, ?)",
                {kMember, kCourt, day, status, ins});
    };
    const Case cases[] = {
        {"past its end, within its bonus days", [this] {
             // It ended the day before the booking; two bonus days carry it to the day after, so
             // the booking day is covered.
             const int ins = inscription();
             execSql(d(), "UPDATE Inscriptions SET EndDate = ?, BonusDays = 2", {day_.addDays(-1)});
             return ins;
         }},
        {"past its bonus days", [this] {
             inscription();
             execSql(d(), "UPDATE Inscriptions SET EndDate = ?, BonusDays = 0", {day_.addDays(-1)});
             return 0;
         }},
        {"no MaxVisits: 3000 visits", [this] {
             // An empty MaxVisits does not mean unlimited: 3000 is the bound, so with 2999 done
             // one more is allowed, and with 3000 done, in the next case, none.
             const int ins = inscription(3, 10, 2999);
             execSql(d(), "UPDATE Inscriptions SET MaxVisits = NULL");
             return ins;
         }},
        {"no MaxVisits, 3000 done", [this] {
             inscription(3, 10, 3000);
             execSql(d(), "UPDATE Inscriptions SET MaxVisits = NULL");
             return 0;
         }},
        {"on hold", [this] {
             inscription();
             execSql(d(), "UPDATE Inscriptions SET Status = 3");
             return 0;
         }},
        {"two bookings this week on a limit of 2; the next inscription", [this, bookedOn] {
             // The bookings on 9 and 8 March lie in the same Monday-to-Sunday week as the 10th and
             // use up the limit of 2. The search then goes on to the second inscription and does
             // not give up.
             const int first = inscription();
             const int second = inscription();
             execSql(d(), "UPDATE Inscriptions SET MaxVisitsPerWeek = 2 WHERE ID = ?", {first});
             bookedOn(first, day_.addDays(-1));
             bookedOn(first, day_.addDays(-2));
             return second;
         }},
        {"a cancelled booking does not count", [this, bookedOn] {
             // Of the two bookings one is cancelled, which leaves 1 of 2 used and the inscription
             // still valid.
             const int first = inscription();
             execSql(d(), "UPDATE Inscriptions SET MaxVisitsPerWeek = 2 WHERE ID = ?", {first});
             bookedOn(first, day_.addDays(-1));
             bookedOn(first, day_.addDays(-2), srCANCELED);
             return first;
         }},
        {"the type's bookings per day", [this, bookedOn] {
             const int ins = inscription();
             execSql(d(), "UPDATE InscrTypeReserv SET VisitsPerDay = 1");
             bookedOn(ins, day_);
             return 0;
         }},
        {"SubscrRes takes the first whatever its limits", [this, bookedOn] {
             // The same daily limit and booking as in the case before, where nothing was found;
             // the group's SubscrRes flag alone makes the difference.
             const int ins = inscription();
             execSql(d(), "UPDATE InscrTypeReserv SET VisitsPerDay = 1");
             execSql(d(), "UPDATE BookGroupNames SET SubscrRes = ?", {true});
             bookedOn(ins, day_);
             return ins;
         }},
        {"the type's counted visits of the group", [this] {
             // The type allows 4 visits for this group and ActVisits says 4 are done, so the
             // inscription is used up here although its own 10 visits are not.
             const int ins = inscription();
             execSql(d(), "UPDATE InscrTypeReserv SET Visits = 4");
             execSql(d(), "INSERT INTO ActVisits (ClientID, InscrID, ActID, VisitsDone) VALUES (?, ?, ?, 4)", {kMember, ins, kGroup});
             return 0;
         }},
    };
    for (const Case& c : cases) {
        reset();
        // reset() does not touch these limits or the counted visits, so a limit set by one case
        // would carry over into the next.
        execSql(d(), "UPDATE InscrTypeReserv SET Visits = NULL, VisitsPerMonth = NULL, VisitsPerWeek = NULL, VisitsPerDay = NULL");
        execSql(d(), "DELETE FROM ActVisits");
        const int expected = c.arrange();
        EXPECT_EQ(FindOnlineBookingInscription(*data_, kMember, kGroup, day_, today_), expected) << c.what;
    }
    reset();
    inscription(5);
    const OnlineBookingInscription vip = GetOnlineBookingInscription(*data_, kMember, kGroup, day_, today_);
    EXPECT_TRUE(vip.vip);
    EXPECT_FALSE(vip.student);
}

TEST_P(OnlineBookingTest, CancelGivesEverythingBackInTime) {
    reset();
    // 26 hours before 10 March 18:00 is 9 March 16:00. A cancel at that very second is in time,
    // and one second later it is refused with "14".
    execSql(d(), "UPDATE Resourses SET CancelPeriod = 26");
    EXPECT_EQ(CancelOnline(*data_, kMember, kCourt, start_, day_, now_), "13");  // no slot
    const int ins = inscription(3, 10, 5);
    execSql(d(), "UPDATE Members SET Minutes = 3");
    const int id = line(kMember, 1, srBOOKED);
    // No WHERE is needed, as this is the one line in the table. It makes the line look as if 2
    // visits and 7.00 had paid for it.
    execSql(d(), "UPDATE ReservDetails SET BorrVisits = 2, BorrMoney = 7, InscrType = ?, SubscrID = ?, Price = 12", {ins, ins});
    EXPECT_EQ(CancelOnline(*data_, kMember, kCourt, start_, day_, QDateTime(today_, QTime(16, 0, 1))), "14");
    EXPECT_EQ(field("Status", id).toInt(), srBOOKED);
    EXPECT_EQ(CancelOnline(*data_, kMember, kCourt, start_, day_, QDateTime(today_, QTime(16, 0))), "0");
    EXPECT_EQ(field("Status", id).toInt(), srCANCELED);
    EXPECT_EQ(field("CancelType", id).toInt(), 3);
    // The borrowed amounts are emptied when they are returned, so the line no longer holds
    // anything that could be given back again.
    EXPECT_TRUE(field("BorrVisits", id).isNull());
    EXPECT_TRUE(field("BorrMoney", id).isNull());
    EXPECT_TRUE(field("Price", id).isNull());
    // 5 - 2 = 3 visits done, and 3.00 + 7.00 = 10.00 on the minute card.
    EXPECT_EQ(visitsDone(ins), 3);
    EXPECT_EQ(Money::fromVariant(member("Minutes")), money(10));
    EXPECT_EQ(slotBooked(), 0);
    // Only a cancelled line of his is left.
    EXPECT_EQ(CancelOnline(*data_, kMember, kCourt, start_, day_, now_), "13");
    EXPECT_EQ(visitsDone(ins), 3);
    EXPECT_EQ(Money::fromVariant(member("Minutes")), money(10));
    // Without a period, never too late.
    execSql(d(), "UPDATE Resourses SET CancelPeriod = NULL");
    // Asked two hours after the slot began, and still not too late, since no period is set.
    EXPECT_FALSE(IsTooLateToCancel(*data_, kCourt, day_, start_, QDateTime(day_, QTime(20, 0))));
}

TEST_P(OnlineBookingTest, ChildCareCancelsTheFirstBookedLineFirst) {
    reset();
    execSql(d(), "UPDATE Resourses SET ChildCare = ?", {true});
    const int later = line(kMember, 1, srBOOKED);
    // Both lines are written with a booking time of 09:00 and this one is then moved to 08:00. It
    // has the higher ID, so the order of cancelling must come from the booking time and not from
    // the ID.
    const int earlier = line(kMember, 1, srBOOKED);
    execSql(d(), "UPDATE ReservDetails SET BookTime = '08:00:00' WHERE ID = ?", {earlier});
    EXPECT_EQ(CancelOnline(*data_, kMember, kCourt, start_, day_, now_), "0");
    EXPECT_EQ(field("Status", earlier).toInt(), srCANCELED);
    EXPECT_EQ(field("Status", later).toInt(), srBOOKED);
    EXPECT_EQ(CancelOnline(*data_, kMember, kCourt, start_, day_, now_), "0");
    EXPECT_EQ(field("Status", later).toInt(), srCANCELED);
    // Each cancel takes one child's line; after two of them none is left to cancel.
    EXPECT_EQ(CancelOnline(*data_, kMember, kCourt, start_, day_, now_), "13");
}

TEST_P(OnlineBookingTest, TheLastPlaceIsSoldOnce) {
    // A single run may let one side finish before the other starts, so the race is repeated to
    // give the calls a chance to overlap.
    constexpr int kRounds = 4;
    for (int round = 0; round < kRounds; ++round) {
        for (const bool withDesk : {true, false}) {
            reset();
            ws().BookMinCardWithoutInscr = true;
            // One place, and free of charge, so neither side can be refused for lack of money and
            // the place alone decides.
            execSql(d(), "UPDATE Resourses SET MaxQty = 1, PriceInclVat = 0");
            // The slot is made before the race, so both sides compete for the same existing row.
            const int a = EnsureAtom(*data_, {kCourt, day_, start_}, start_.addSecs(3600), 1);
            const BookingSlot slot{a, kCourt, day_, start_, 1, false};
            // Each side writes its own element, so the array needs no lock.
            QString codes[2];
            std::atomic<int> deskBooked{0};
            QString failures[2];
            runOnDesks(db(), 2, failures, [&](TData& data, int desk) {
                if (desk == 0 && withDesk) {
                    if (BookClient(data, slot, kOther, {}, now_).booked()) ++deskBooked;
                } else {
                    codes[desk] = BookOnline(data, desk == 0 ? kOther : kMember, kCourt, 1, start_, day_, {}, now_).code;
                }
            });
            EXPECT_TRUE(failures[0].isEmpty()) << failures[0].toStdString();
            EXPECT_TRUE(failures[1].isEmpty()) << failures[1].toStdString();
            EXPECT_EQ(scalar(d(), "SELECT COUNT(*) FROM ReservDetails WHERE AtomID = ?", {a}).toInt(), 1) << round << withDesk;
            EXPECT_EQ(slotBooked(), 1) << round << withDesk;
            if (withDesk) {
                // Exactly one of the two got the place. If the desk won, the portal must say "10"
                // for a full slot and not fail in some other way.
                EXPECT_EQ(deskBooked.load() + (codes[1] == "0" ? 1 : 0), 1) << round;
                if (deskBooked.load() == 1) EXPECT_EQ(codes[1], "10") << round;
            } else {
                QStringList both{codes[0], codes[1]};
                // Either member may win, so the codes are sorted and compared as a pair.
                both.sort();
                EXPECT_EQ(both, (QStringList{"0", "10"})) << round;
            }
        }
    }
}

// Both cancels may find the line still booked. The one that comes second has to see it as
// cancelled and answer "13", or the visits and the money would be returned twice.
TEST_P(OnlineBookingTest, TwoCancelsOfOneLineGiveBackOnce) {
    constexpr int kRounds = 4;
    for (int round = 0; round < kRounds; ++round) {
        reset();
        const int ins = inscription(3, 10, 5);
        const int id = line(kMember, 1, srBOOKED);
        execSql(d(), "UPDATE ReservDetails SET BorrVisits = 2, BorrMoney = 7, InscrType = ? WHERE ID = ?", {ins, id});
        QString codes[2];
        QString failures[2];
        runOnDesks(db(), 2, failures, [&](TData& data, int desk) {
            codes[desk] = CancelOnline(data, kMember, kCourt, start_, day_, now_);
        });
        EXPECT_TRUE(failures[0].isEmpty()) << failures[0].toStdString();
        EXPECT_TRUE(failures[1].isEmpty()) << failures[1].toStdString();
        QStringList both{codes[0], codes[1]};
        both.sort();
        EXPECT_EQ(both, (QStringList{"0", "13"})) << round;
        // 5 - 2 = 3; a second return would leave 1. In the same way the minute card must show 7.00
        // and not 14.00, with a single history row.
        EXPECT_EQ(visitsDone(ins), 3) << round;
        EXPECT_EQ(Money::fromVariant(member("Minutes")), money(7)) << round;
        EXPECT_EQ(scalar(d(), "SELECT COUNT(*) FROM MinuteCard").toInt(), 1) << round;
        EXPECT_EQ(slotBooked(), 0) << round;
    }
}

// Parameterized tests do not run until they are instantiated; this line registers the suite for
// the engines.
VELDESK_INSTANTIATE_ENGINES(OnlineBookingTest);
