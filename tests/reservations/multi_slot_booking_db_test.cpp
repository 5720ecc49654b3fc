// The multi-slot dialog's commands: the current member or a day visitor booked on every ticked
// slot, each slot on its own (refused with its message, listed, never overbooked or booked
// while blocked), the questions asked once, the client's booking cancelled in each slot with the
// deadline and the late charge, slots blocked and opened, and two desks on one last place.
#include "core/base/shared_codes.h"
#include "core/db/sql.h"
#include "core/settings/workstation_settings.h"
#include "reservations/booking_cancel.h"
#include "reservations/multi_slot_booking.h"
#include "resources/booking_lines.h"
#include "resources/slot_places.h"
#include "tests/support/test_db.h"

#include <atomic>
#include <functional>

using namespace vd;
using namespace vd::test;

namespace {

constexpr int kMember = 21;
constexpr int kOther = 22;
constexpr int kGroup = 1;
constexpr int kCourt = 6;  // four places, CancelPeriod 30, slots of an hour
constexpr int kVisitor = 77;

QTime t(int h, int m = 0) { return QTime(h, m); }

class MultiSlotTest : public DataTest {
protected:
    void SetUp() override {
        DataTest::SetUp();
        if (IsSkipped()) return;
        saved_ = ws();
        ws().MaxReservPerDay = 5;
        ws().MaxOpenedReserv = 5;
        ws().MustPayCancelingTooLate = false;
        today_ = QDate::currentDate();
        now_ = QDateTime(today_, t(7));
        day_ = today_.addDays(2);
        for (int n : {kMember, kOther})
            execSql(d(), "INSERT INTO Members (Number, Name, Lastname, Phone, Sex, Points, BirthDate, ClubID, Amount, Minutes) "
                         "VALUES (?, 'Di', ?, '0611', 0, 0, '1980-01-01', 0, 0, 0)",
                    {n, n == kMember ? "Eck" : "Oak"});
        execSql(d(), "INSERT INTO BookGroupNames (ID, Name, SubscrRes, Tanning, UseWithIns, Tick) VALUES (?, 'Tennis', ?, ?, ?, '01:00:00')",
                {kGroup, false, false, false});
        execSql(d(), "INSERT INTO Resourses (ID, Name, IDBook, MaxQty, PriceInclVat, PriceInclVatNM, PriceInclVatVIP, PriceInclVatStud, "
                     "ClubcardRes, ResComplete, CancelPeriod) VALUES (?, 'Court 1', ?, 4, 12, 20, 8, 6, ?, ?, 30)",
                {kCourt, kGroup, false, false});
        execSql(d(), "INSERT INTO InscrTypes (ID, Name, Deleted, VIP, Student, ActPrice) VALUES (3, 'Courts', ?, ?, ?, 5)", {false, false, false});
        execSql(d(), "INSERT INTO InscrTypeReserv (ID, ResID) VALUES (3, ?)", {kGroup});
        hooks_.confirm = [this](int m, const QStringList&) {
            asked_ << m;
            return answer_;
        };
    }
    void TearDown() override {
        if (!IsSkipped()) ws() = saved_;
        DataTest::TearDown();
    }
    SlotRun run(std::vector<QTime> starts, const QDate& day = {}) { return {kCourt, day.isValid() ? day : day_, std::move(starts)}; }
    int atom(const QTime& start, const QDate& day = {}) {
        const auto a = FindAtom(*data_, {kCourt, day.isValid() ? day : day_, start});
        return a ? a->id : 0;
    }
    int made(const QTime& start) { return EnsureAtom(*data_, {kCourt, day_, start}, start.addSecs(3600), 4); }
    int stored(int atomId) { return scalar(d(), "SELECT QtyBooked FROM Reservations WHERE ID = ?", {atomId}).toInt(); }
    QVariant field(const char* column, int lineId) {
        return scalar(d(), QStringLiteral("SELECT %1 FROM ReservDetails WHERE ID = ?").arg(column), {lineId});
    }
    int linesOn(int atomId) {
        return scalar(d(), "SELECT COUNT(*) FROM ReservDetails WHERE AtomID = ? AND Status <> ?", {atomId, srCANCELED}).toInt();
    }
    int inscription(QVariant maxVisits = 10) {
        execSql(d(), "INSERT INTO Inscriptions (ClientID, SubscrID, StartDate, EndDate, BonusDays, MaxVisits, VisitsDone, Status, Type) "
                     "VALUES (?, 3, ?, ?, 0, ?, 0, 1, 1)",
                {kMember, today_.addDays(-10), today_.addDays(60), maxVisits});
        return scalar(d(), "SELECT MAX(ID) FROM Inscriptions").toInt();
    }
    // A desk booking of 12.00 as another desk left it, its places taken on the slot.
    int line(const QTime& start, int cliType = 0, int cliNum = kMember, int subscr = 0, int status = srRESERVED, int dayVisNo = 0) {
        const int a = made(start);
        execSql(d(), "INSERT INTO ReservDetails (AtomID, CliType, CliNum, DayVisNo, ResID, resDate, StartTime, Status, QtyBooked, ExtStatus, "
                     "ResType, SubscrID, Price) VALUES (?, ?, ?, ?, ?, ?, ?, ?, 1, 0, 0, ?, 12)",
                {a, cliType, cliNum, dayVisNo, kCourt, day_, slotTimeValue(start), status, subscr});
        if (status != srCANCELED) execSql(d(), "UPDATE Reservations SET QtyBooked = QtyBooked + 1 WHERE ID = ?", {a});
        return scalar(d(), "SELECT MAX(ID) FROM ReservDetails").toInt();
    }
    static std::vector<int> messages(const SlotRunOutcome& o) {
        std::vector<int> m;
        for (const SlotRefusal& r : o.refused) m.push_back(r.message);
        return m;
    }

    WorkstationSettings saved_;
    QDate today_, day_;
    QDateTime now_;
    MemberBookingHooks hooks_;
    QList<int> asked_;
    bool answer_ = true;
};

}  // namespace

// MaxReservPerDay 1, no inscription: the first ticked slot is booked reserved, the second
// refused with 77; the missing slots are made with the resource's places and the group's tick.
// On an inscription the reserved-on-inscription lines do not count towards the limit, and no
// visit or credit is taken even where the client rules pay a single booking.
TEST_P(MultiSlotTest, EachSlotIsBookedOnItsOwnWithinTheDayLimit) {
    ws().MaxReservPerDay = 1;
    const SlotRunOutcome o = BookMemberInSlots(*data_, run({t(18), t(19)}), kMember, hooks_, now_);
    EXPECT_EQ(o.message, 0);
    ASSERT_EQ(o.lineIds.size(), 1u);
    EXPECT_EQ(messages(o), std::vector<int>{kMsgTooManyBookingsOnDay});
    EXPECT_EQ(o.refused.front().start, t(19));
    EXPECT_EQ(o.clientName, QStringLiteral("Eck Di"));
    const int first = o.lineIds.front();
    EXPECT_EQ(field("Status", first).toInt(), srRESERVED);
    EXPECT_EQ(field("AtomID", first).toInt(), atom(t(18)));
    EXPECT_EQ(Money::fromVariant(field("Price", first)), Money::fromDouble(20));  // not entitled today: the non-member price
    const std::optional<AtomRow> second = FindAtom(*data_, {kCourt, day_, t(19)});
    ASSERT_TRUE(second);  // made, though he was refused there
    EXPECT_EQ(second->qtyMax, 4);
    EXPECT_EQ(second->end, t(20));
    EXPECT_EQ(second->status, 0);
    EXPECT_EQ(stored(atom(t(18))), 1);
    EXPECT_EQ(stored(second->id), 0);

    execSql(d(), "DELETE FROM ReservDetails");
    execSql(d(), "UPDATE Reservations SET QtyBooked = 0");
    ws().UseCliResRules = true;
    const int ins = inscription(10);
    const SlotRunOutcome onIns = BookMemberInSlots(*data_, run({t(18), t(19)}), kMember, hooks_, now_);
    EXPECT_TRUE(onIns.refused.empty());
    ASSERT_EQ(onIns.lineIds.size(), 2u);
    for (const int id : onIns.lineIds) {
        EXPECT_EQ(field("Status", id).toInt(), srRESERVEDINSCR);
        EXPECT_EQ(field("SubscrID", id).toInt(), ins);
        EXPECT_EQ(field("COALESCE(BorrVisits, 0)", id).toInt(), 0);
    }
    EXPECT_EQ(scalar(d(), "SELECT VisitsDone FROM Inscriptions WHERE ID = ?", {ins}).toInt(), 0);
    EXPECT_TRUE(asked_.isEmpty());
}

TEST_P(MultiSlotTest, RefusedSlotsAreListedAndNeverOverbooked) {
    struct Case {
        const char* what;
        std::function<void()> arrange;
        std::vector<int> refused;  // of the slots 18:00 and 19:00
        int booked;
    };
    const Case cases[] = {
        {"19:00 blocked", [this] { UpdateAtom(*data_, made(t(19)), {{"Status", rsBLOCKED}}); }, {kMsgSlotBlocked}, 1},
        {"19:00 full: four places taken", [this] {
             for (int i = 0; i < 4; ++i) line(t(19), rtDAYVISITOR, 0);
         }, {kMsgSlotFull}, 1},
        {"booked at 18:00 already", [this] { line(t(18)); }, {kMsgAlreadyBooked}, 1},
        {"open bookings elsewhere reach MaxOpenedReserv", [this] {
             ws().MaxOpenedReserv = 1;
             execSql(d(), "INSERT INTO ReservDetails (CliType, CliNum, ResID, resDate, StartTime, Status, QtyBooked) "
                          "VALUES (0, ?, ?, ?, '10:00:00', 0, 1)", {kMember, kCourt, day_.addDays(1)});
         }, {kMsgTooManyOpenBookings, kMsgTooManyOpenBookings}, 0},
        {"a stop period: 242 in every slot", [this] {
             execSql(d(), "INSERT INTO StopPeriods (ClientNo, DateFrom, DateUntil) VALUES (?, ?, ?)", {kMember, today_, day_});
         }, {kMsgStopPeriod, kMsgStopPeriod}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        execSql(d(), "DELETE FROM ReservDetails");
        execSql(d(), "DELETE FROM Reservations");
        execSql(d(), "DELETE FROM StopPeriods");
        ws().MaxOpenedReserv = 5;
        c.arrange();
        const int before19 = atom(t(19)) ? stored(atom(t(19))) : 0;
        const SlotRunOutcome o = BookMemberInSlots(*data_, run({t(18), t(19)}), kMember, hooks_, now_);
        EXPECT_EQ(messages(o), c.refused);
        EXPECT_EQ(static_cast<int>(o.lineIds.size()), c.booked);
        if (!o.refused.empty() && o.refused.front().message == kMsgStopPeriod) {
            EXPECT_EQ(o.refused.front().args, QStringList{day_.toString("dd.MM.yyyy")});
        }
        if (c.refused.size() == 1 && c.refused.front() != kMsgAlreadyBooked) {
            EXPECT_EQ(stored(atom(t(19))), before19);  // nothing taken where refused
            EXPECT_EQ(CountBookedPlaces(*data_, atom(t(19))), before19);
        }
        EXPECT_TRUE(asked_.isEmpty());  // a full slot asks nothing: it is refused
    }
}

TEST_P(MultiSlotTest, CommandStopsOrAsksOnceBeforeAnySlot) {
    // Too far ahead and unpaid no-shows stop the command: no slot made, nothing booked.
    ws().maxResDaysDesktop = 14;
    const QDate far = today_.addDays(15);
    EXPECT_EQ(BookMemberInSlots(*data_, run({t(18)}, far), kMember, hooks_, now_).message, kMsgTooFarAhead);
    EXPECT_EQ(BookDayVisitorInSlots(*data_, run({t(18)}, far), {kVisitor, "Guest", "", 1}, hooks_, now_).message, kMsgTooFarAhead);
    EXPECT_EQ(atom(t(18), far), 0);
    EXPECT_EQ(BookMemberInSlots(*data_, run({t(18)}, today_.addDays(14)), kMember, hooks_, now_).lineIds.size(), 1u);
    ws().maxResDaysDesktop = 0;
    MemberBookingHooks penalised = hooks_;
    penalised.addNoShowPenalties = [](TData&, int) { return true; };
    EXPECT_EQ(BookMemberInSlots(*data_, run({t(18)}), kMember, penalised, now_).message, kMsgUnpaidNoShows);
    EXPECT_EQ(atom(t(18)), 0);

    // WarnNonInscrRes without inscription: one question for three slots; No books none of them.
    ws().WarnNonInscrRes = true;
    answer_ = false;
    const SlotRunOutcome no = BookMemberInSlots(*data_, run({t(18), t(19), t(20)}), kMember, hooks_, now_);
    EXPECT_EQ(asked_, QList<int>{kMsgConfirmWithoutInscription});
    EXPECT_TRUE(no.lineIds.empty());
    EXPECT_TRUE(no.refused.empty());
    asked_.clear();
    answer_ = true;
    EXPECT_EQ(BookMemberInSlots(*data_, run({t(18), t(19), t(20)}), kMember, hooks_, now_).lineIds.size(), 3u);
    EXPECT_EQ(asked_, QList<int>{kMsgConfirmWithoutInscription});
    // A slot of a day before today that is missing is not made afterwards.
    const SlotRunOutcome past = BookMemberInSlots(*data_, run({t(18)}, today_.addDays(-1)), kOther, hooks_, now_);
    EXPECT_EQ(messages(past), std::vector<int>{kMsgPastSlotMissing});
    EXPECT_EQ(atom(t(18), today_.addDays(-1)), 0);
}

// A day visitor with three persons: lines of three places on each slot, his number and the
// non-member price; a blocked slot and one without room for three are refused.
TEST_P(MultiSlotTest, DayVisitorIsClaimedAndTestedLikeAMember) {
    UpdateAtom(*data_, made(t(19)), {{"Status", rsBLOCKED}});
    line(t(20), rtDAYVISITOR, 0);
    line(t(20), rtDAYVISITOR, 0);
    const SlotRunOutcome o = BookDayVisitorInSlots(*data_, run({t(18), t(19), t(20)}), {kVisitor, "Guest Ann", "0622", 3}, hooks_, now_);
    EXPECT_EQ(messages(o), (std::vector<int>{kMsgSlotBlocked, kMsgSlotFull}));
    ASSERT_EQ(o.lineIds.size(), 1u);
    const int id = o.lineIds.front();
    EXPECT_EQ(o.clientName, QStringLiteral("Guest Ann"));
    EXPECT_EQ(field("CliType", id).toInt(), rtDAYVISITOR);
    EXPECT_EQ(field("DayVisNo", id).toInt(), kVisitor);
    EXPECT_EQ(field("QtyBooked", id).toInt(), 3);
    EXPECT_EQ(Money::fromVariant(field("Price", id)), Money::fromDouble(20));
    EXPECT_EQ(stored(atom(t(18))), 3);
    EXPECT_EQ(stored(atom(t(19))), 0);
    EXPECT_EQ(stored(atom(t(20))), 2);
}

// A day visitor's line of today goes on his guest table on any resource (this court is of no
// racket group); a line of another day, or guest tables off, none.
TEST_P(MultiSlotTest, ADayVisitorBookedTodayGoesOnHisGuestTable) {
    struct Case {
        const char* what;
        bool today;
        bool guestTables;
        size_t added;
    };
    const Case cases[] = {
        {"today: every line", true, true, 2},
        {"another day: none", false, true, 0},
        {"guest tables off: none", true, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ws().AutoCreateGuestsTables = c.guestTables;
        std::vector<int> added;
        hooks_.addToGuestTable = [&added](TData&, int lineId) { added.push_back(lineId); };
        const SlotRunOutcome o =
            BookDayVisitorInSlots(*data_, run({t(18), t(19)}, c.today ? today_ : day_), {kVisitor, "Guest Ann", "0622", 1}, hooks_, now_);
        ASSERT_EQ(o.lineIds.size(), 2u);
        EXPECT_EQ(added.size(), c.added);
        if (c.added) {
            EXPECT_EQ(added, o.lineIds);
        }
        execSql(d(), "DELETE FROM ReservDetails");
        execSql(d(), "UPDATE Reservations SET QtyBooked = 0");
    }
}

// The database refusing a slot's line ends the run: nothing of that slot is written, and it and
// the slots after it are listed with the refusals before it.
TEST_P(MultiSlotTest, AnErrorInASlotEndsTheRunAndIsListed) {
    UpdateAtom(*data_, made(t(18)), {{"Status", rsBLOCKED}});
    execSql(d(), "ALTER TABLE ReservDetails RENAME COLUMN DayVisNo TO DayVisNoGone");
    const SlotRunOutcome o = BookDayVisitorInSlots(*data_, run({t(18), t(19), t(20)}), {kVisitor, "Guest Ann", "0622", 1}, hooks_, now_);
    EXPECT_EQ(messages(o), (std::vector<int>{kMsgSlotBlocked, kMsgSlotNotSaved, kMsgSlotNotHandled}));
    EXPECT_TRUE(o.lineIds.empty());
    EXPECT_EQ(scalar(d(), "SELECT COUNT(*) FROM ReservDetails").toInt(), 0);
}

// CancelPeriod 30 on a slot at 18:00: the deadline is 12:00 the day before. In time the line is
// marked cancelled with its price emptied; late (Yes to 79) it is charged by ResCancelVisit: on
// an inscription without a visit count the price comes off the minutes credit when the credit
// exceeds it, else a fee is left to pay.
TEST_P(MultiSlotTest, CancelInTimeOrLateWithItsCharge) {
    ws().ResCancelVisit = true;
    const QDateTime deadline(day_.addDays(-1), t(12));
    struct Case {
        const char* what;
        QDateTime now;
        QVariant maxVisits;  // of his inscription
        double minutes;
        bool answer;
        bool inTime;         // Price emptied, nothing charged
        double minutesAfter;
        int fee;
        int visitsDone;
    };
    const Case cases[] = {
        {"12:00 is in time", deadline, QVariant(), 20, true, true, 20, 0, 0},
        {"12:01, no visit count, 20 minutes: 8 left", deadline.addSecs(60), QVariant(), 20, true, false, 8, 0, 0},
        {"12:01, no visit count, exactly 12 minutes: the fee", deadline.addSecs(60), QVariant(), 12, true, false, 12, scTOPAY, 0},
        {"12:01, MaxVisits 0: nothing charged, the fee", deadline.addSecs(60), QVariant(0), 20, true, false, 20, scTOPAY, 0},
        {"12:01, a visit left: a visit", deadline.addSecs(60), QVariant(10), 20, true, false, 20, 0, 1},
        {"12:01 answered No: as in time", deadline.addSecs(60), QVariant(), 20, false, true, 20, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        execSql(d(), "DELETE FROM ReservDetails");
        execSql(d(), "DELETE FROM Inscriptions");
        execSql(d(), "DELETE FROM MinuteCard");
        execSql(d(), "UPDATE Reservations SET QtyBooked = 0");
        execSql(d(), "UPDATE Members SET Minutes = ? WHERE Number = ?", {c.minutes, kMember});
        const int ins = inscription(c.maxVisits);
        const int id = line(t(18), 0, kMember, ins);
        int asked = 0;
        const SlotRunOutcome o = CancelClientInSlots(*data_, run({t(18)}), 0, kMember, [&] { ++asked; return c.answer; }, c.now);
        EXPECT_EQ(o.lineIds, std::vector<int>{id});
        EXPECT_EQ(asked, c.now > deadline ? 1 : 0);
        EXPECT_EQ(field("Status", id).toInt(), srCANCELED);
        EXPECT_EQ(Money::fromVariant(field("Price", id)), Money::fromDouble(c.inTime ? 0 : 12));
        EXPECT_EQ(field("COALESCE(TopayAfterCancel, 0)", id).toInt(), c.fee);
        EXPECT_DOUBLE_EQ(scalar(d(), "SELECT Minutes FROM Members WHERE Number = ?", {kMember}).toDouble(), c.minutesAfter);
        EXPECT_EQ(scalar(d(), "SELECT COUNT(*) FROM MinuteCard").toInt(), c.minutesAfter < c.minutes ? 1 : 0);
        EXPECT_EQ(scalar(d(), "SELECT VisitsDone FROM Inscriptions WHERE ID = ?", {ins}).toInt(), c.visitsDone);
        EXPECT_EQ(stored(atom(t(18))), 0);
    }
}

// Which line goes in each slot: the client's first standing one (a cancelled line before it is
// passed over), a day visitor's by his number; a slot without his line is listed; the question on
// a late cancel is asked once for every late slot.
TEST_P(MultiSlotTest, CancelFindsTheClientsLineInEachSlotAndAsksOnce) {
    const int cancelledBefore = line(t(18), 0, kMember, 0, srCANCELED);
    const int active = line(t(18));
    const int other = line(t(18), 0, kOther);
    const int at19 = line(t(19));
    made(t(20));
    const QDateTime late(day_, t(9));
    int asked = 0;
    const SlotRunOutcome o = CancelClientInSlots(*data_, run({t(18), t(19), t(20)}), 0, kMember, [&] { ++asked; return false; }, late);
    EXPECT_EQ(o.lineIds, (std::vector<int>{active, at19}));
    EXPECT_EQ(messages(o), std::vector<int>{kMsgNoBookingInSlot});
    EXPECT_EQ(o.refused.front().start, t(20));
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(field("Status", cancelledBefore).toInt(), srCANCELED);
    EXPECT_EQ(field("Status", other).toInt(), srRESERVED);
    EXPECT_EQ(stored(atom(t(18))), 1);

    const int visitor = line(t(19), rtDAYVISITOR, 0, 0, srRESERVED, kVisitor);
    const int stranger = line(t(19), rtDAYVISITOR, 0, 0, srRESERVED, kVisitor + 1);
    const SlotRunOutcome v = CancelClientInSlots(*data_, run({t(19)}), rtDAYVISITOR, kVisitor, {}, now_);
    EXPECT_EQ(v.lineIds, std::vector<int>{visitor});
    EXPECT_EQ(field("Status", stranger).toInt(), srRESERVED);
    // No line ticked, nothing cancelled, nothing asked.
    EXPECT_TRUE(CancelClientInSlots(*data_, run({}), 0, kMember, [&] { ++asked; return true; }, late).lineIds.empty());
    EXPECT_EQ(asked, 1);
}

TEST_P(MultiSlotTest, BlockingKeepsTheBookingsAndMakesMissingSlots) {
    const int booked = line(t(18));
    EXPECT_TRUE(BlockSlots(*data_, run({t(18), t(19)}), true, today_).empty());
    for (const QTime& s : {t(18), t(19)}) EXPECT_EQ(FindAtom(*data_, {kCourt, day_, s})->status, rsBLOCKED);
    EXPECT_EQ(field("Status", booked).toInt(), srRESERVED);
    EXPECT_EQ(stored(atom(t(18))), 1);
    EXPECT_EQ(messages(BookMemberInSlots(*data_, run({t(19)}), kOther, hooks_, now_)), std::vector<int>{kMsgSlotBlocked});
    EXPECT_TRUE(BlockSlots(*data_, run({t(18), t(19)}), false, today_).empty());
    for (const QTime& s : {t(18), t(19)}) EXPECT_EQ(FindAtom(*data_, {kCourt, day_, s})->status, 0);
    EXPECT_EQ(BookMemberInSlots(*data_, run({t(19)}), kOther, hooks_, now_).lineIds.size(), 1u);
    // A missing slot of a day before today is not made by blocking either.
    const std::vector<SlotRefusal> past = BlockSlots(*data_, run({t(18)}, today_.addDays(-1)), true, today_);
    ASSERT_EQ(past.size(), 1u);
    EXPECT_EQ(past.front().message, kMsgPastSlotMissing);
    EXPECT_EQ(atom(t(18), today_.addDays(-1)), 0);
}

// Two desks booking the last place of a slot by multi-slot, each for another member: one line.
TEST_P(MultiSlotTest, TwoDesksOnTheLastPlaceFillItOnce) {
    constexpr int kRounds = 4;
    for (int round = 0; round < kRounds; ++round) {
        const QTime start = t(8 + round);
        for (int i = 0; i < 3; ++i) line(start, rtDAYVISITOR, 0);
        std::atomic<int> booked{0};
        QString failures[2];
        runOnDesks(db(), 2, failures, [&](TData& data, int desk) {
            booked += static_cast<int>(BookMemberInSlots(data, run({start}), desk == 0 ? kMember : kOther, {}, now_).lineIds.size());
        });
        EXPECT_TRUE(failures[0].isEmpty()) << failures[0].toStdString();
        EXPECT_TRUE(failures[1].isEmpty()) << failures[1].toStdString();
        EXPECT_EQ(booked.load(), 1) << round;
        EXPECT_EQ(linesOn(atom(start)), 4) << round;
        EXPECT_EQ(stored(atom(start)), 4) << round;
    }
}

VELDESK_INSTANTIATE_ENGINES(MultiSlotTest);
