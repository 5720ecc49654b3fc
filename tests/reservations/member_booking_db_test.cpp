// Booking a member into a slot: the refusals of "+client" in their order, the price and status
// of the line, the sun-bed times, the client rules and what they take (visits, minute card, club
// card) with the line or not at all, the waiting list of a full slot, and two desks taking the
// last place at once.
#include "core/base/shared_codes.h"
#include "core/db/sql.h"
#include "core/settings/workstation_settings.h"
#include "reservations/client_rules.h"
#include "reservations/member_booking.h"
#include "reservations/waiting_list.h"
#include "resources/booking_lines.h"
#include "resources/slot_places.h"
#include "tests/support/test_db.h"

#include <atomic>
#include <functional>
#include <string>
#include <utility>

using namespace vd;
using namespace vd::test;

namespace {

// Tests the booking of a member from the bare sums up to two desks racing for one slot. The first
// two tests work on values alone; the others share a fixture that seeds one group, one court, two
// members and a slot of tomorrow, and then change settings, hooks or rows before they book.
// AddMemberToSlot runs the refusals and the waiting-list question first, while BookClient is
// called directly where the booking itself is the subject. The results are read back from the
// tables, so the returned outcome and the stored line are checked against each other.
constexpr int kMember = 21;
// The second member fills places or competes for them; lines() does not count his bookings.
constexpr int kOther = 22;
constexpr int kGroup = 1;
constexpr int kCourt = 6;

Money money(double v) { return Money::fromDouble(v); }

TEST(ClientRules, WhatABookingTakesAndWhenItIsRefused) {
    // A positive rest is still to be paid in money; a negative one is what the visits were worth
    // above the price.
    struct Case {
        const char* what;
        ClientRulesInput in;
        bool allowed;
        int message, used;
        double rest;
    };
    // The arguments are the price, the inscription's id, its visits left, the worth of one visit,
    // the balance and the credit limit, the last two 0 when left out.
    auto in = [](double unit, int inscr, int left, double visit, double balance = 0, int credit = 0) {
        ClientRulesInput i;
        i.unitPrice = money(unit);
        i.inscriptionId = inscr;
        i.visitsLeft = left;
        i.visitPrice = money(visit);
        i.balance = money(balance);
        i.maxCredit = credit;
        return i;
    };
    ClientRulesInput vip = in(12, 7, 0, 5, 0, 0);
    vip.inscriptionVip = true;
    // The same member as vip, who has neither visits nor money: moneyRules alone turns his refusal
    // with message 103 into one with message 0, so a caller must look at allowed and not only at
    // the message.
    ClientRulesInput vipMoney = vip;
    vipMoney.moneyRules = true;
    ClientRulesInput clubShut = in(12, 0, 0, 0, 50);
    clubShut.clubCard = true;
    ClientRulesInput clubOpen = clubShut;
    clubOpen.cashSessionOpen = true;
    ClientRulesInput clubVisits = in(36, 7, 3, 5, 10, 25);  // 10.00 + 25 credit; the 15.00 of visits do not count
    clubVisits.clubCard = true;
    clubVisits.cashSessionOpen = true;
    // Four places at 3.00 make 12.00, so three visits of 5.00 are used and -3.00 is left; priced
    // for one place, a single visit would do.
    ClientRulesInput whole = in(3, 7, 10, 5);
    whole.places = 4;
    // The credit row just reaches its price, 5.00 + 7 = 12.00. The last club-card row misses by
    // one, 36.00 against 10.00 + 25 = 35.00, and its three visits worth 15.00 are not counted.
    const Case cases[] = {
        {"two visits of 5.00 on 12.00 leave 2.00", in(12, 7, 2, 5), true, 0, 2, 2.0},
        {"three visits cover more than the price", in(12, 7, 3, 5), true, 0, 3, -3.0},
        {"a price of 0 takes nothing", in(0, 7, 3, 5), true, 0, 0, 0.0},
        {"a visit worth 0 covers the whole price", in(12, 7, 4, 0), true, 0, 1, 0.0},
        {"a booked-whole resource prices every place", whole, true, 0, 3, -3.0},
        {"without visits or money: 103", in(12, 0, 0, 0, 5), false, kMsgCannotPayBooking, 0, 0.0},
        {"the credit of the settings pays", in(12, 0, 0, 0, 5, 7), true, 0, 0, 12.0},
        {"a VIP who cannot pay: 103", vip, false, kMsgCannotPayBooking, 0, 0.0},
        {"under MoneyCliResRules refused without a word", vipMoney, false, 0, 0, 0.0},
        {"club card without an open cash session", clubShut, false, 0, 0, 0.0},
        {"club card, session open: all from the card", clubOpen, true, 0, 0, 12.0},
        {"club card: visits left do not pay 36.00 on 35.00", clubVisits, false, kMsgCannotPayBooking, 0, 0.0},
    };
    for (const Case& c : cases) {
        const ClientRulesResult r = ComputeClientRules(c.in);
        EXPECT_EQ(r.allowed, c.allowed) << c.what;
        EXPECT_EQ(r.message, c.message) << c.what;
        EXPECT_EQ(r.visitsUsed, c.used) << c.what;
        EXPECT_EQ(r.rest, money(c.rest)) << c.what;
    }
}

// Both examples end at the slot's start plus the tanning minutes plus the longer of activation and
// cool-down: 10:00 + 10 + 5 = 10:15. In the first, 2 of the 5 cool-down minutes are covered by the
// activation and 3 follow the finish at 10:12.
TEST(SunbedSession, TimesFollowActivationTanningAndCoolDown) {
    const SunbedSessionTimes t = sunbedSessionTimes(QTime(10, 0), 2, 10, 5);
    EXPECT_EQ(t.actTime, QTime(10, 0));
    EXPECT_EQ(t.startTime, QTime(10, 2));
    EXPECT_EQ(t.finishTime, QTime(10, 12));
    EXPECT_EQ(t.endOfSession, QTime(10, 15));
    EXPECT_EQ(sunbedSessionTimes(QTime(10, 0), 5, 10, 3).endOfSession, QTime(10, 15));  // cool-down inside the activation
}

// Holds the seeded tables and the helpers that arrange a case. Hooks start empty and the slot has
// two free places. Tests with several cases keep one database for all of them, so they clear what
// the case before left behind.
class MemberBookingTest : public DataTest {
protected:
    void SetUp() override {
        DataTest::SetUp();
        // A skip in the base SetUp only leaves that function, so this one has to stop by itself
        // before it touches the database.
        if (IsSkipped()) return;
        today_ = QDate::currentDate();
        // The clock handed to the booking stands at 07:00, so a slot of today at 10:00 is still to
        // come whatever the real time is.
        now_ = QDateTime(today_, QTime(7, 0));
        for (int n : {kMember, kOther})
            execSql(d(), "INSERT INTO Members (Number, Name, Lastname, Phone, Sex, Points, BirthDate, ClubID, Amount, Minutes) "
                         "VALUES (?, 'Di', 'Eck', '0611', 0, 0, '1980-01-01', 0, 0, 0)",
                    {n});
        execSql(d(), "INSERT INTO BookGroupNames (ID, Name, SubscrRes, Tanning, UseWithIns) VALUES (?, 'Tennis', ?, ?, ?)",
                {kGroup, false, false, false});
        // The four prices differ, 12 for a member, 20 for a non-member, 8 for a VIP and 6 for a
        // student, so the price on a line tells which rule was used.
        execSql(d(), "INSERT INTO Resourses (ID, Name, IDBook, MaxQty, PriceInclVat, PriceInclVatNM, PriceInclVatVIP, PriceInclVatStud, "
                     "ClubcardRes, ResComplete) VALUES (?, 'Court 1', ?, 2, 12, 20, 8, 6, ?, ?)",
                {kCourt, kGroup, false, false});
        // The flags go in threes, Deleted, VIP and Student: type 3 has none, type 4 is for
        // students and type 5 is VIP. A visit on each is worth 5.00.
        execSql(d(), "INSERT INTO InscrTypes (ID, Name, Deleted, VIP, Student, ActPrice) VALUES (3, 'Courts', ?, ?, ?, 5), "
                     "(4, 'Student', ?, ?, ?, 5), (5, 'VIP', ?, ?, ?, 5)",
                {false, false, false, false, false, true, false, true, false});
        // ResID is given the group's id here, not the court's, so each of the three types covers
        // the whole group.
        execSql(d(), "INSERT INTO InscrTypeReserv (ID, ResID) VALUES (3, ?), (4, ?), (5, ?)", {kGroup, kGroup, kGroup});
        slot_ = slotOn(today_.addDays(1));
    }
    // The capacity goes both into the stored slot and into the returned value, so the two agree;
    // the hour is fixed at 10:00 to 11:00.
    BookingSlot slotOn(const QDate& day, int capacity = 2) {
        const int atom = EnsureAtom(*data_, {kCourt, day, QTime(10, 0)}, QTime(11, 0), capacity);
        return BookingSlot{atom, kCourt, day, QTime(10, 0), capacity, false};
    }
    // Runs from 10 days ago to 60 days ahead, which covers the days the tests book on. Visits left
    // are maxVisits less done: 10 and 8 leave 2.
    int inscription(int type = 3, int maxVisits = 10, int done = 0) {
        execSql(d(), "INSERT INTO Inscriptions (ClientID, SubscrID, StartDate, EndDate, BonusDays, MaxVisits, VisitsDone, Status, Type) "
                     "VALUES (?, ?, ?, ?, 0, ?, ?, 1, 1)",
                {kMember, type, today_.addDays(-10), today_.addDays(60), maxVisits, done});
        return scalar(d(), "SELECT MAX(ID) FROM Inscriptions").toInt();
    }
    // A line written as another desk left it, its place taken on its slot.
    int line(const QDate& day, int status = srRESERVED, int atom = 0, int member = kMember) {
        execSql(d(), "INSERT INTO ReservDetails (AtomID, CliType, CliNum, ResID, resDate, StartTime, Status, QtyBooked, ExtStatus) "
                     "VALUES (?, 0, ?, ?, ?, '10:00:00', ?, 1, 0)",
                {atom, member, kCourt, day, status});
        if (LineTakesPlaces(status, 0)) execSql(d(), "UPDATE Reservations SET QtyBooked = QtyBooked + 1 WHERE ID = ?", {atom});
        return scalar(d(), "SELECT MAX(ID) FROM ReservDetails").toInt();
    }
    // Lines and counters are reset together: with the lines gone but QtyBooked kept, the slot
    // would still look taken.
    void clearLines() {
        execSql(d(), "DELETE FROM ReservDetails");
        execSql(d(), "UPDATE Reservations SET QtyBooked = 0");
    }
    // Reads the counter kept on the slot, not the number of its lines; the race tests compare
    // both.
    int stored(int atom) { return scalar(d(), "SELECT QtyBooked FROM Reservations WHERE ID = ?", {atom}).toInt(); }
    // A column name cannot be bound as a parameter, so it is put into the text; the line's id is
    // bound.
    QVariant field(const char* column, int lineId) {
        return scalar(d(), QStringLiteral("SELECT %1 FROM ReservDetails WHERE ID = ?").arg(column), {lineId});
    }
    int lines() { return scalar(d(), "SELECT COUNT(*) FROM ReservDetails WHERE CliNum = ?", {kMember}).toInt(); }
    MemberBookingOutcome add(const BookingSlot& slot) { return AddMemberToSlot(*data_, slot, kMember, hooks_, now_); }
    // Turns the court into a sun bed with 2 minutes of activation and 5 of cool-down. A negative
    // number leaves out the member's Tanning row, so he has no minutes for the bed; with a row he
    // may tan once a week.
    void sunBed(int minutes) {
        execSql(d(), "UPDATE BookGroupNames SET Tanning = ?", {true});
        execSql(d(), "UPDATE Resourses SET SB = 9");
        execSql(d(), "INSERT INTO Sunbenches (IDS, Name, ActivationTime, CoolDownTime) VALUES (9, 'Bed A', 2, 5)");
        if (minutes >= 0)
            execSql(d(), "INSERT INTO Tanning (PersNo, SkinType, ID1, Min1, MaxVisits) VALUES (?, 2, 9, ?, 1)", {kMember, minutes});
    }

    QDate today_;
    QDateTime now_;
    BookingSlot slot_;
    MemberBookingHooks hooks_;
    // Message numbers of the questions put to the confirm hook, in the order they came.
    QList<int> asked_;
};

}  // namespace

// Several cases hold two obstacles at once, such as a blocked slot and a member too young. The
// message they expect is that of the earlier check, so changing the order of the checks breaks
// them.
TEST_P(MemberBookingTest, PlusClientRefusesInItsOrder) {
    struct Case {
        const char* what;
        // Returns the slot to book, since some cases need another day or a changed copy.
        std::function<BookingSlot()> arrange;
        int message;
    };
    const Case cases[] = {
        {"a blocked slot, also for a member too young", [this] {
             // The member is born in 1980, so he reaches 60 only in 2040; Gender 2 further down
             // likewise does not match his Sex of 0.
             execSql(d(), "UPDATE Resourses SET AgeMin = 60");
             BookingSlot s = slot_;
             s.blocked = true;
             return s;
         }, kMsgSlotBlocked},
        {"too young", [this] { execSql(d(), "UPDATE Resourses SET AgeMin = 60"); return slot_; }, kMsgAgeRefused},
        {"the other gender, also too far ahead", [this] {
             execSql(d(), "UPDATE Resourses SET Gender = 2");
             ws().maxResDaysDesktop = 14;
             return slotOn(today_.addDays(15));
         }, kMsgGenderRefused},
        {"15 days ahead with maxResDaysDesktop 14", [this] { ws().maxResDaysDesktop = 14; return slotOn(today_.addDays(15)); }, kMsgTooFarAhead},
        {"14 days ahead books", [this] { ws().maxResDaysDesktop = 14; return slotOn(today_.addDays(14)); }, 0},
        {"unpaid no-shows, also in a stop period", [this] {
             // A hook that returns true is enough for the no-show refusal; the stop period is
             // added to show that it is checked later.
             hooks_.addNoShowPenalties = [](TData&, int) { return true; };
             execSql(d(), "INSERT INTO StopPeriods (ClientNo, DateFrom, DateUntil) VALUES (?, ?, ?)", {kMember, today_, today_.addDays(5)});
             return slot_;
         }, kMsgUnpaidNoShows},
        {"a stop period", [this] {
             execSql(d(), "INSERT INTO StopPeriods (ClientNo, DateFrom, DateUntil) VALUES (?, ?, ?)", {kMember, today_, today_.addDays(5)});
             return slot_;
         }, kMsgStopPeriod},
        {"a sun bed he has no minutes for", [this] { sunBed(-1); return slot_; }, kMsgNoTanningMinutes},
        {"a sun bed booked that day", [this] {
             sunBed(10);
             // The line is written while the arguments are evaluated, so it exists when the update
             // marks it as a tanning line.
             execSql(d(), "UPDATE ReservDetails SET Tanning = ? WHERE ID = ?", {true, line(slot_.date, srCANCELED + 1)});
             return slot_;
         }, kMsgTanningBookedThatDay},
        {"his sun-bed sessions of the week", [this] {
             sunBed(10);
             // Picks another day of the same Monday-to-Sunday week: Tuesday for a Monday slot,
             // otherwise the day before. On the slot's own day the same-day refusal would come
             // first.
             const QDate other = slot_.date.dayOfWeek() == 1 ? slot_.date.addDays(1) : slot_.date.addDays(-1);
             execSql(d(), "UPDATE ReservDetails SET Tanning = ? WHERE ID = ?", {true, line(other, srCAMEINSCR)});
             // line() leaves the week and year empty, and they are filled here so that the session
             // belongs to the slot's week.
             execSql(d(), "UPDATE ReservDetails SET WeekNr = ?, \"year\" = ?", {slot_.date.weekNumber(), slot_.date.year()});
             return slot_;
         }, kMsgTanningWeekLimit},
        {"a past booking never checked in counts on the day", [this] { line(today_.addDays(-3)); return slot_; }, kMsgTooManyBookingsOnDay},
        {"an open booking on another day", [this] { line(today_.addDays(3)); return slot_; }, kMsgTooManyOpenBookings},
        {"already on the slot", [this] {
             // Raised so that the limit per day, which is checked earlier, does not refuse him
             // before the check for this slot is reached.
             ws().MaxReservPerDay = 5;
             line(slot_.date, srRESERVED, slot_.atomId);
             return slot_;
         }, kMsgAlreadyBooked},
        {"a full slot asks 163, and No books nothing", [this] {
             // Two lines of the other member take both places, and the member himself has no
             // booking that could refuse him earlier.
             line(slot_.date, srRESERVED, slot_.atomId, kOther);
             line(slot_.date, srRESERVED, slot_.atomId, kOther);
             return slot_;
         }, 0},
    };
    for (const Case& c : cases) {
        // Everything a case may have changed is put back here, so no case depends on the one
        // before it.
        clearLines();
        execSql(d(), "DELETE FROM StopPeriods");
        execSql(d(), "DELETE FROM Tanning");
        execSql(d(), "DELETE FROM Sunbenches");
        execSql(d(), "UPDATE Resourses SET AgeMin = NULL, Gender = NULL, SB = 0");
        execSql(d(), "UPDATE BookGroupNames SET Tanning = ?", {false});
        ws() = WorkstationSettings();
        hooks_ = {};
        // Notes each question and answers No, so a case that asks books nothing.
        hooks_.confirm = [this](int m, const QStringList&) { asked_ << m; return false; };
        asked_.clear();
        const BookingSlot s = c.arrange();
        // Counted after the arrangement, because some cases write lines of the same member; only
        // what the booking adds must show.
        const int before = lines();
        const MemberBookingOutcome o = add(s);
        EXPECT_EQ(o.message, c.message) << c.what;
        // Message 0 alone does not mean a booking: the full slot has no message either, but it
        // asked and was told No.
        const bool books = c.message == 0 && asked_.isEmpty();
        EXPECT_EQ(o.booked(), books) << c.what;
        EXPECT_EQ(lines() - before, books ? 1 : 0) << c.what;
    }
    // The list is emptied before each case, so this looks at the last one: the full slot put
    // exactly one question.
    EXPECT_EQ(asked_, QList<int>{kMsgConfirmWaitingList});
}

TEST_P(MemberBookingTest, AFullSlotPutsHimOnTheWaitingListOnYes) {
    line(slot_.date, srRESERVED, slot_.atomId, kOther);
    line(slot_.date, srRESERVED, slot_.atomId, kOther);
    // Says Yes to the waiting-list question alone; another question would get a No and leave him
    // off the list.
    hooks_.confirm = [](int m, const QStringList&) { return m == kMsgConfirmWaitingList; };
    const MemberBookingOutcome o = add(slot_);
    // A place on the waiting list is not a booking: booked() stays false and the outcome carries
    // waitLineId instead.
    EXPECT_FALSE(o.booked());
    ASSERT_GT(o.waitLineId, 0);
    const std::vector<WaitingLine> wait = ReadWaitingLines(*data_, slot_.atomId);
    ASSERT_EQ(wait.size(), 1u);
    EXPECT_EQ(wait[0].cliName, "Eck Di");
    EXPECT_EQ(wait[0].qtyBooked, 1);
    EXPECT_EQ(wait[0].phone, "0611");
    // Once on the list he is not put there twice.
    EXPECT_EQ(PutMemberOnWaitingList(*data_, slot_, kMember, now_).message, kMsgAlreadyWaiting);
}

// Calls BookClient directly, with one inscription at most in each case, so price and status follow
// from that inscription and the settings alone.
TEST_P(MemberBookingTest, PriceAndStatusByEntitlement) {
    struct Case {
        const char* what;
        std::function<void()> arrange;
        double price;
        int status;
        bool vip;
    };
    // A student's line stays srRESERVED although he has an inscription, while the plain and the
    // VIP types give srRESERVEDINSCR. Under client rules a price of 0 takes no visits and no
    // money, and the line counts as booked at once.
    const Case cases[] = {
        {"no inscription: member price, reserved", [] {}, 12, srRESERVED, false},
        {"no inscription with UseNotMemberForReserved: non-member price", [] { ws().UseNotMemberForReserved = true; }, 20, srRESERVED, false},
        {"on an inscription: reserved on it", [this] { inscription(3); }, 12, srRESERVEDINSCR, false},
        {"a student inscription: student price, reserved", [this] { inscription(4); }, 6, srRESERVED, false},
        {"a VIP inscription: VIP price", [this] { inscription(5); }, 8, srRESERVEDINSCR, true},
        {"client rules on a price of 0: booked and paid", [this] {
             execSql(d(), "UPDATE Resourses SET PriceInclVat = 0");
             ws().UseCliResRules = true;
             inscription(3);
         }, 0, srBOOKED, false},
    };
    for (const Case& c : cases) {
        clearLines();
        execSql(d(), "DELETE FROM Inscriptions");
        execSql(d(), "UPDATE Resourses SET PriceInclVat = 12");
        ws() = WorkstationSettings();
        c.arrange();
        const MemberBookingOutcome o = BookClient(*data_, slot_, kMember, hooks_, now_);
        ASSERT_TRUE(o.booked()) << c.what << " " << o.message;
        EXPECT_EQ(Money::fromVariant(field("Price", o.lineId)), money(c.price)) << c.what;
        EXPECT_EQ(field("Status", o.lineId).toInt(), c.status) << c.what;
        EXPECT_EQ(field("VIP", o.lineId).toBool(), c.vip) << c.what;
        EXPECT_EQ(field("Cliname", o.lineId).toString(), "Eck Di") << c.what;
    }
}

// WarnNonInscrRes only asks, and a No ends the booking without a line. UseWithIns on the group
// refuses outright with kMsgInscriptionRequired, although the warning setting is still on.
TEST_P(MemberBookingTest, WithoutInscriptionTheWarningsComeFirst) {
    ws().WarnNonInscrRes = true;
    hooks_.confirm = [this](int m, const QStringList&) { asked_ << m; return false; };
    EXPECT_FALSE(BookClient(*data_, slot_, kMember, hooks_, now_).booked());
    EXPECT_EQ(asked_, QList<int>{kMsgConfirmWithoutInscription});
    execSql(d(), "UPDATE BookGroupNames SET UseWithIns = ?", {true});
    EXPECT_EQ(BookClient(*data_, slot_, kMember, hooks_, now_).message, kMsgInscriptionRequired);
    EXPECT_EQ(lines(), 0);
}

TEST_P(MemberBookingTest, SunBedLineCarriesTheSessionTimes) {
    sunBed(10);
    ws().PrintResTicket = true;
    ws().PrintDesktopres = true;
    // Both hooks write to these lists by reference; each must be called once, with the id of the
    // new line.
    QList<int> tanningTickets, tickets;
    hooks_.printTanningTicket = [&](TData&, int id) { tanningTickets << id; };
    hooks_.printReservationTicket = [&](TData&, int id) { tickets << id; };
    const BookingSlot s = slotOn(today_.addDays(1));
    const MemberBookingOutcome o = BookClient(*data_, s, kMember, hooks_, now_);
    ASSERT_TRUE(o.booked());
    EXPECT_EQ(tanningTickets, QList<int>{o.lineId});
    EXPECT_EQ(tickets, QList<int>{o.lineId});
    // With 2, 10 and 5 minutes the slot's start at 10:00 is the activation, and the line's
    // StartTime moves on to 10:02, when the tanning begins.
    EXPECT_EQ(field("ActTime", o.lineId).toTime(), QTime(10, 0));
    EXPECT_EQ(field("StartTime", o.lineId).toTime(), QTime(10, 2));
    EXPECT_EQ(field("FinishTime", o.lineId).toTime(), QTime(10, 12));
    EXPECT_EQ(field("EndOfSession", o.lineId).toTime(), QTime(10, 15));
    EXPECT_TRUE(field("Tanning", o.lineId).toBool());
    // Today a session still running after the slot's start makes the bed busy.
    const BookingSlot now = slotOn(today_);
    // Moves the booked session to today and lets it end at 10:05, five minutes into the slot that
    // starts at 10:00.
    execSql(d(), "UPDATE ReservDetails SET resDate = ?, EndOfSession = '10:05:00'", {today_});
    EXPECT_EQ(BookClient(*data_, now, kOther, hooks_, now_).message, kMsgSunbedBusy);
    EXPECT_EQ(tickets.size(), 1);  // a refused booking prints nothing
    // Gives the other member minutes on this bed, so that missing minutes cannot be why the
    // waiting list refuses him.
    execSql(d(), "INSERT INTO Tanning (PersNo, SkinType, ID1, Min1, MaxVisits) VALUES (?, 2, 9, 10, 1)", {kOther});
    EXPECT_EQ(PutMemberOnWaitingList(*data_, now, kOther, now_).message, kMsgSunbedBusy);
    EXPECT_TRUE(ReadWaitingLines(*data_, now.atomId).empty());
}

// Checks that the visits, the minute card and the line agree after one booking: what the line says
// was borrowed must be gone from the inscription and the card.
TEST_P(MemberBookingTest, ClientRulesTakeVisitsAndMinutesWithTheLine) {
    ws().UseCliResRules = true;
    ws().MinCardMaxCredit = 50;
    struct Case {
        int visitsLeft;
        int borrVisits;
        double borrMoney, minutesAfter;
    };
    // Visit 5.00, slot 12.00.
    const Case cases[] = {{2, 2, 2.0, -2.0}, {3, 3, -3.0, 3.0}};
    for (const Case& c : cases) {
        clearLines();
        execSql(d(), "DELETE FROM Inscriptions");
        execSql(d(), "DELETE FROM MinuteCard");
        execSql(d(), "UPDATE Members SET Minutes = 0");
        // With 2 visits left 8 of 10 are done before the booking and all 10 after it.
        const int ins = inscription(3, 10, 10 - c.visitsLeft);
        const MemberBookingOutcome o = BookClient(*data_, slot_, kMember, hooks_, now_);
        ASSERT_TRUE(o.booked()) << c.visitsLeft << " " << o.message;
        EXPECT_EQ(field("BorrVisits", o.lineId).toInt(), c.borrVisits);
        EXPECT_EQ(Money::fromVariant(field("BorrMoney", o.lineId)), money(c.borrMoney));
        // In spite of its name, InscrType on the line holds the id of the inscription, not the
        // number of its type.
        EXPECT_EQ(field("InscrType", o.lineId).toInt(), ins);
        EXPECT_EQ(field("Status", o.lineId).toInt(), srBOOKED);
        EXPECT_EQ(Money::fromVariant(field("Price", o.lineId)), money(12));
        EXPECT_EQ(scalar(d(), "SELECT VisitsDone FROM Inscriptions WHERE ID = ?", {ins}).toInt(), 10 - c.visitsLeft + c.borrVisits);
        EXPECT_EQ(Money::fromVariant(scalar(d(), "SELECT Minutes FROM Members WHERE Number = ?", {kMember})), money(c.minutesAfter));
        EXPECT_EQ(scalar(d(), "SELECT COUNT(*) FROM MinuteCard WHERE ClientID = ?", {kMember}).toInt(), 1);
    }
}

TEST_P(MemberBookingTest, ARefusalOrAFailedPaymentLeavesNothingTaken) {
    ws().UseCliResRules = true;
    ws().MoneyCliResRules = true;
    // A VIP who cannot pay under MoneyCliResRules: 103, nothing written.
    execSql(d(), "UPDATE InscrTypes SET ActPrice = 0 WHERE ID = 5");  // his visits are worth nothing
    const int vip = inscription(5);
    MemberBookingOutcome o = BookClient(*data_, slot_, kMember, hooks_, now_);
    EXPECT_EQ(o.message, kMsgCannotPayBooking);
    // The arguments for the message are the VIP price, the resource's name and what he has to pay
    // with.
    EXPECT_EQ(o.args, (QStringList{"8.00", "Court 1", "0.00"}));
    EXPECT_EQ(lines(), 0);
    // Without the VIP inscription the next booking, under the same settings, is that of an
    // ordinary member.
    execSql(d(), "DELETE FROM Inscriptions WHERE ID = ?", {vip});
    // A non-VIP in the same case is booked as a plain line, not paid.
    o = BookClient(*data_, slot_, kMember, hooks_, now_);
    ASSERT_TRUE(o.booked());
    EXPECT_EQ(field("Status", o.lineId).toInt(), srRESERVED);
    EXPECT_EQ(field("BorrMoney", o.lineId).toDouble(), 0.0);
    clearLines();
    // A club-card resource whose card cannot be charged: the charge already made, the visits and
    // the line go back together.
    ws().MoneyCliResRules = false;
    ws().Pos = 1;
    execSql(d(), "UPDATE Resourses SET ClubcardRes = ?", {true});
    execSql(d(), "UPDATE Members SET Amount = 50");
    hooks_.cashSessionOpen = [](TData&, int pos) { return pos == 1; };
    // Takes the money and then reports a failure, the hardest case to undo. It writes through the
    // data it is handed, so its update goes back together with the booking's own.
    hooks_.payByClubCard = [](TData& data, int member, int, int, Money change) {
        execSql(data.database(), "UPDATE Members SET Amount = Amount + ? WHERE Number = ?", {change.toVariant(), member});
        return false;
    };
    o = BookClient(*data_, slot_, kMember, hooks_, now_);
    EXPECT_EQ(o.message, kMsgClubCardNotPaid);
    EXPECT_EQ(lines(), 0);
    // The hook had already lowered the amount to 38.00; 50.00 here shows that its write was undone
    // too.
    EXPECT_EQ(Money::fromVariant(scalar(d(), "SELECT Amount FROM Members WHERE Number = ?", {kMember})), money(50));
    // Charged, the card pays the line.
    hooks_.payByClubCard = [](TData& data, int member, int, int, Money change) {
        execSql(data.database(), "UPDATE Members SET Amount = Amount + ? WHERE Number = ?", {change.toVariant(), member});
        return true;
    };
    o = BookClient(*data_, slot_, kMember, hooks_, now_);
    ASSERT_TRUE(o.booked());
    // The price of 12.00 is noted on the line in BorrCC and taken from the card: 50.00 - 12.00 =
    // 38.00.
    EXPECT_EQ(Money::fromVariant(field("BorrCC", o.lineId)), money(12));
    EXPECT_EQ(Money::fromVariant(scalar(d(), "SELECT Amount FROM Members WHERE Number = ?", {kMember})), money(38));
}

TEST_P(MemberBookingTest, QuantityButtonsKeepToTheCapacity) {
    const int id = line(slot_.date, srRESERVED, slot_.atomId);
    EXPECT_EQ(AddPlaceToLine(*data_, slot_, id), 0);
    EXPECT_EQ(field("QtyBooked", id).toInt(), 2);
    EXPECT_EQ(AddPlaceToLine(*data_, slot_, id), kMsgSlotFull);
    BookingSlot blocked = slot_;
    blocked.blocked = true;
    // The slot is also full at this point, with 2 of 2 places taken, so the block is checked
    // before the capacity.
    EXPECT_EQ(AddPlaceToLine(*data_, blocked, id), kMsgSlotBlocked);
    EXPECT_EQ(RemovePlaceFromLine(*data_, slot_, id), 0);
    EXPECT_EQ(field("QtyBooked", id).toInt(), 1);
    int cancelled = 0;
    // Taking away the last place does not leave a line of 0 places: the callback is given the line
    // to cancel, and its return value of 0 means success.
    EXPECT_EQ(RemovePlaceFromLine(*data_, slot_, id, [&](TData&, int l) { cancelled = l; return 0; }), 0);
    EXPECT_EQ(cancelled, id);
}

TEST_P(MemberBookingTest, LightBookingsOfTheDeskAndTheVisitRegistration) {
    EXPECT_EQ(BookCurrentMember(*data_, slot_, kMember, now_).lineId, 0);  // no entitlement: nothing
    EXPECT_EQ(lines(), 0);
    const int ins = inscription(5);
    const int id = BookCurrentMember(*data_, slot_, kMember, now_).lineId;
    ASSERT_GT(id, 0);
    EXPECT_EQ(field("SubscrID", id).toInt(), ins);
    EXPECT_EQ(field("Status", id).toInt(), srRESERVEDINSCR);
    EXPECT_EQ(field("ResType", id).toInt(), 2);
    EXPECT_TRUE(field("VIP", id).toBool());
    EXPECT_EQ(Money::fromVariant(field("Price", id)), money(8));
    // A second call adds nothing and returns the id of the line he has, so it can be repeated
    // without harm.
    EXPECT_EQ(BookCurrentMember(*data_, slot_, kMember, now_).lineId, id);  // booked already: his line
    // A free booking around the start of today's slot: on the inscription, at the non-member price.
    ws().FreeBookkeeping = true;
    ws().FreeBookkeepBefore = 15;
    ws().FreeBookkeepAfter = 15;
    // 09:55 lies within the 15 minutes before the slot's start at 10:00, which makes this a free
    // booking.
    const int free = BookCurrentMember(*data_, slotOn(today_), kMember, QDateTime(today_, QTime(9, 55))).lineId;
    ASSERT_GT(free, 0);
    EXPECT_EQ(field("SubscrID", free).toInt(), ins);
    EXPECT_EQ(field("Status", free).toInt(), srRESERVEDINSCR);
    EXPECT_EQ(Money::fromVariant(field("Price", free)), money(20));
    ws() = WorkstationSettings();
    // The inscription is a VIP one, but this way of booking gives the member price of 12.00 and
    // not the 8.00 of the light booking above.
    const int visit = AddBookingLine(*data_, slotOn(today_.addDays(3)), kMember, ins, now_);
    EXPECT_EQ(field("SubscrID", visit).toInt(), ins);
    EXPECT_EQ(field("Status", visit).toInt(), srRESERVEDINSCR);
    EXPECT_EQ(Money::fromVariant(field("Price", visit)), money(12));
    // Three lines for tomorrow, today and in three days; the repeated call is not among them.
    EXPECT_EQ(lines(), 3);
}

// The visit registration books a member once on a slot, even when two of his inscriptions list
// it or two desks press at once: the second finds his line with the slot held and takes no place.
TEST_P(MemberBookingTest, TheVisitRegistrationBooksAMemberOnceOnASlot) {
    const int ins = inscription();
    // Types 3 and 4 both cover the group, so either inscription could carry the booking, and each
    // desk uses a different one.
    const int other = inscription(4);
    std::atomic<int> booked{0};
    QString failures[2];
    // Each desk works on its own TData. The count is atomic because both may add to it, and the
    // checks wait until both are done.
    runOnDesks(db(), 2, failures, [&](TData& data, int desk) {
        if (AddBookingLine(data, slot_, kMember, desk == 0 ? ins : other, now_) > 0) ++booked;
    });
    EXPECT_EQ(failures[0], "");
    EXPECT_EQ(failures[1], "");
    EXPECT_EQ(booked.load(), 1);
    // Returns 0 when he already has a line on the slot, unlike BookCurrentMember, which returns
    // the id of that line.
    EXPECT_EQ(AddBookingLine(*data_, slot_, kMember, other, now_), 0);
    EXPECT_EQ(scalar(d(), "SELECT COUNT(*) FROM ReservDetails WHERE AtomID = ?", {slot_.atomId}).toInt(), 1);
    EXPECT_EQ(stored(slot_.atomId), 1);
    EXPECT_GT(AddBookingLine(*data_, slot_, kOther, ins, now_), 0);  // another member still has room
}

TEST_P(MemberBookingTest, AWholeSlotNeedsEveryPlaceFree) {
    // With ResComplete set one booking takes the whole resource, so a single taken place is enough
    // to refuse it.
    execSql(d(), "UPDATE Resourses SET ResComplete = ?, MaxQty = 4", {true});
    const BookingSlot court = slotOn(today_.addDays(2), 4);
    for (int i = 0; i < 3; ++i) line(court.date, srRESERVED, court.atomId, kOther);
    hooks_.confirm = [this](int m, const QStringList&) { asked_ << m; return false; };
    // "+client" offers the waiting list, and the booking itself refuses: 3 of 4 taken stays so.
    EXPECT_FALSE(add(court).booked());
    EXPECT_EQ(asked_, QList<int>{kMsgConfirmWaitingList});
    // Called directly, BookClient puts no question about the waiting list and refuses the slot
    // itself; the counter must stay at 3.
    EXPECT_EQ(BookClient(*data_, court, kMember, hooks_, now_).message, kMsgSlotFull);
    EXPECT_EQ(lines(), 0);
    EXPECT_EQ(stored(court.atomId), 3);
    // With every place free he takes them all.
    clearLines();
    const MemberBookingOutcome o = add(court);
    ASSERT_TRUE(o.booked());
    EXPECT_EQ(o.places, 4);
    EXPECT_EQ(stored(court.atomId), 4);
    // The counter on the slot and the places counted anew must both give 4, although there is only
    // one line.
    EXPECT_EQ(CountBookedPlaces(*data_, court.atomId), 4);
}

TEST_P(MemberBookingTest, TwoDesksOnTheLastPlaceMakeOneLine) {
    constexpr int kRounds = 4;
    for (int round = 0; round < kRounds; ++round) {
        // Each round takes a new day, and so a fresh slot with one place; a race may not show in a
        // single try, so it is run four times.
        const BookingSlot last = slotOn(today_.addDays(2 + round), 1);
        std::atomic<int> booked{0};
        QString failures[2];
        runOnDesks(db(), 2, failures, [&](TData& data, int desk) {
            // The hooks are passed empty, so the desks share no callback and the losing one is
            // refused without being asked anything.
            if (BookClient(data, last, desk == 0 ? kMember : kOther, {}, now_).booked()) ++booked;
        });
        EXPECT_TRUE(failures[0].isEmpty()) << failures[0].toStdString();
        EXPECT_TRUE(failures[1].isEmpty()) << failures[1].toStdString();
        EXPECT_EQ(booked.load(), 1) << round;
        EXPECT_EQ(scalar(d(), "SELECT COUNT(*) FROM ReservDetails WHERE AtomID = ?", {last.atomId}).toInt(), 1) << round;
        // One line and a counter of 1: a second line without its place, or a place without its
        // line, would show here.
        EXPECT_EQ(stored(last.atomId), 1) << round;
        clearLines();
    }
}

// Two desks booking one member at once: on one slot he is booked once (63 for the other), and
// his day's limit holds across two slots (77), though both desks' checks before the booking
// passed.
TEST_P(MemberBookingTest, TwoDesksBookingOneMemberKeepHisLimits) {
    // Set high so that the limit on open bookings does not refuse him before the rule under test.
    ws().MaxOpenedReserv = 100;
    constexpr int kRounds = 4;
    for (int round = 0; round < kRounds; ++round) {
        const QDate day = today_.addDays(2 + round);
        for (const bool sameSlot : {true, false}) {
            // On one slot five bookings a day are allowed, so only the check for a double line can
            // refuse. Across two slots the limit of one a day must do it.
            ws().MaxReservPerDay = sameSlot ? 5 : 1;
            const BookingSlot first = slotOn(day);
            const int other = EnsureAtom(*data_, {kCourt, day, QTime(12, 0)}, QTime(13, 0), 2);
            const BookingSlot second = sameSlot ? first : BookingSlot{other, kCourt, day, QTime(12, 0), 2, false};
            std::atomic<int> booked{0};
            int refusals[2] = {0, 0};
            QString failures[2];
            runOnDesks(db(), 2, failures, [&](TData& data, int desk) {
                const MemberBookingOutcome o = AddMemberToSlot(data, desk == 0 ? first : second, kMember, {}, now_);
                if (o.booked()) ++booked;
                // Each desk writes only its own element, so the two do not clash.
                refusals[desk] = o.message;
            });
            EXPECT_TRUE(failures[0].isEmpty()) << failures[0].toStdString();
            EXPECT_TRUE(failures[1].isEmpty()) << failures[1].toStdString();
            EXPECT_EQ(booked.load(), 1) << round << sameSlot;
            // The winner's message is 0, so the sum is the loser's message whichever desk was
            // first: kMsgAlreadyBooked on one slot, kMsgTooManyBookingsOnDay on two.
            EXPECT_EQ(refusals[0] + refusals[1], sameSlot ? kMsgAlreadyBooked : kMsgTooManyBookingsOnDay) << round << sameSlot;
            EXPECT_EQ(scalar(d(), "SELECT COUNT(*) FROM ReservDetails WHERE CliNum = ? AND resDate = ?", {kMember, day}).toInt(), 1);
            // Adds up both slots, since either may have won; with one shared slot the other stays
            // at 0.
            EXPECT_EQ(stored(first.atomId) + stored(other), 1) << round << sameSlot;
            clearLines();
        }
    }
}

// A group limit that keeps the member off his inscription tells the dialog why: the line is
// made without inscription, and the outcome carries the reason (7 monthly, 6 weekly).
TEST_P(MemberBookingTest, TheGroupLimitsReasonReachesTheDialog) {
    ws().MaxReservPerDay = 5;
    inscription();
    // His other booking of the group: the same day, another slot.
    const int other = EnsureAtom(*data_, {kCourt, slot_.date, QTime(14, 0)}, QTime(15, 0), 2);
    // This booking already uses up a limit of 1 in the week and in the month, whichever of the two
    // is set.
    line(slot_.date, srRESERVED, other);
    for (const auto& [limit, reason] : {std::pair<const char*, int>{"VisitsPerMonth", 7}, {"VisitsPerWeek", 6}}) {
        SCOPED_TRACE(limit);
        // Both limits are cleared before one is set, so the reason can come only from the limit
        // under test.
        execSql(d(), "UPDATE InscrTypeReserv SET VisitsPerMonth = NULL, VisitsPerWeek = NULL");
        execSql(d(), QStringLiteral("UPDATE InscrTypeReserv SET %1 = 1").arg(limit));
        // Removes only the line of the round before; the booking at 14:00 must stay, because it is
        // what the limit counts.
        execSql(d(), "DELETE FROM ReservDetails WHERE AtomID = ?", {slot_.atomId});
        execSql(d(), "UPDATE Reservations SET QtyBooked = 0 WHERE ID = ?", {slot_.atomId});
        const MemberBookingOutcome o = BookClient(*data_, slot_, kMember, hooks_, now_);
        ASSERT_TRUE(o.booked());
        // The booking itself goes through: the line has no inscription, and refusalReason tells
        // why, 7 for the month and 6 for the week.
        EXPECT_EQ(field("SubscrID", o.lineId).toInt(), 0);
        EXPECT_EQ(o.refusalReason, reason);
    }
    ws() = WorkstationSettings();
}

VELDESK_INSTANTIATE_ENGINES(MemberBookingTest);
