// Booking from the kiosk's day grid and list: the road's gate and the order of its refusals,
// the line and how it is paid, the sun-bed times, the option memo, the take-over of an
// unconfirmed place, the second player, the move, and the kiosk and a desk taking the last
// place at once.
#include "core/base/shared_codes.h"
#include "core/db/sql.h"
#include "core/settings/workstation_settings.h"
#include "reservations/client_rules.h"
#include "reservations/kiosk_booking.h"
#include "reservations/member_booking.h"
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
constexpr int kThird = 23;
constexpr int kGroup = 1;
constexpr int kCourt = 6;
constexpr int kHall = 7;  // booked whole, four places
const QString kNbsp = QString(QChar(0x00A0));

Money money(double v) { return Money::fromDouble(v); }

class KioskBookingTest : public DataTest {
protected:
    void SetUp() override {
        DataTest::SetUp();
        if (IsSkipped()) return;
        today_ = QDate(2026, 3, 10);
        now_ = QDateTime(today_, QTime(9, 0));
        for (int n : {kMember, kOther, kThird})
            execSql(d(), "INSERT INTO Members (Number, IDMethod, Name, Lastname, Phone, Sex, Points, BirthDate, ClubID, Amount, Minutes) "
                         "VALUES (?, ?, 'Di', 'Eck', '0611', 0, 0, '1980-01-01', 0, 0, 0)",
                    {n, 500 + n});
        execSql(d(), "INSERT INTO BookGroupNames (ID, Name, SubscrRes, Tanning, UseWithIns, UseEnd) VALUES (?, 'Tennis', ?, ?, ?, ?)",
                {kGroup, false, false, false, false});
        execSql(d(), "INSERT INTO Resourses (ID, Name, IDBook, MaxQty, PriceInclVat, PriceInclVatNM, PriceInclVatVIP, PriceInclVatStud, "
                     "ClubcardRes, ResComplete, PriorRes) VALUES (?, 'Court 1', ?, 2, 12, 20, 8, 6, ?, ?, ?), "
                     "(?, 'Hall', ?, 4, 12, 20, 8, 6, ?, ?, ?)",
                {kCourt, kGroup, false, false, false, kHall, kGroup, false, true, false});
        execSql(d(), "INSERT INTO InscrTypes (ID, Name, Deleted, VIP, Student, ActPrice) VALUES (3, 'Courts', ?, ?, ?, 5)",
                {false, false, false});
        execSql(d(), "INSERT INTO InscrTypeReserv (ID, ResID) VALUES (3, ?)", {kGroup});
        session_.memberNumber = kMember;
        session_.ChosenDate = today_;
        hooks_.askYesNo = [this](int message, const QStringList& args) {
            asked_ << message;
            askedArgs_ = args;
            return answer_;
        };
        hooks_.tell = [this](int message, const QStringList& args) {
            told_ << message;
            toldArgs_ = args;
        };
        hooks_.reloadClientList = [this] { ++reloads_; };
        hooks_.confirmAtOnce = [this](int lineId) { confirmed_ << lineId; };
        hooks_.printReservationTicket = [this](TData&, int lineId) { tickets_ << lineId; };
        hooks_.printTanningTicket = [this](TData&, int lineId) { tanningTickets_ << lineId; };
    }
    void TearDown() override {
        ws() = WorkstationSettings();
        DataTest::TearDown();
    }
    void forget() {
        asked_.clear();
        told_.clear();
        confirmed_.clear();
        tickets_.clear();
        reloads_ = 0;
    }
    int atom(int res, const QDate& day, const QTime& start, int capacity = 2) {
        return EnsureAtom(*data_, {res, day, start}, start.addSecs(3600), capacity);
    }
    KioskCellTarget cell(const QString& text, const QTime& start, const QDate& day = QDate(), int res = kCourt) {
        KioskCellTarget t;
        t.text = text;
        t.column = 3;
        t.resId = res;
        t.rowName = res == kCourt ? "Court 1" : "Hall";
        t.date = day.isValid() ? day : today_;
        t.start = start;
        t.slotLength = 60;
        return t;
    }
    KioskBookingOutcome book(const KioskCellTarget& t, const KioskBookingContext& c = {}) {
        return BookKioskCell(*data_, session_, t, hooks_, now_, c);
    }
    int inscription(int maxVisits = 10, int done = 0) {
        execSql(d(), "INSERT INTO Inscriptions (ClientID, SubscrID, StartDate, EndDate, BonusDays, MaxVisits, VisitsDone, Status, Type) "
                     "VALUES (?, 3, ?, ?, 0, ?, ?, 1, 1)",
                {kMember, today_.addDays(-10), today_.addDays(60), maxVisits, done});
        return scalar(d(), "SELECT MAX(ID) FROM Inscriptions").toInt();
    }
    // Another member's line on the slot as the kiosk leaves it, its place taken.
    int otherLine(int atomId, int member, int extStatus, const QTime& bookTime) {
        execSql(d(), "INSERT INTO ReservDetails (AtomID, CliType, CliNum, ResID, resDate, StartTime, Status, QtyBooked, ExtStatus, "
                     "Bookdate, BookTime) VALUES (?, 0, ?, ?, ?, '10:00:00', ?, 1, ?, ?, ?)",
                {atomId, member, kCourt, today_, srBOOKED, extStatus, today_.addDays(-1), bookTime});
        execSql(d(), "UPDATE Reservations SET QtyBooked = QtyBooked + 1 WHERE ID = ?", {atomId});
        return scalar(d(), "SELECT MAX(ID) FROM ReservDetails").toInt();
    }
    QVariant field(const char* column, int lineId) {
        return scalar(d(), QStringLiteral("SELECT %1 FROM ReservDetails WHERE ID = ?").arg(column), {lineId});
    }
    int lines() { return scalar(d(), "SELECT COUNT(*) FROM ReservDetails WHERE CliNum = ?", {kMember}).toInt(); }
    int booked(int atomId) { return scalar(d(), "SELECT QtyBooked FROM Reservations WHERE ID = ?", {atomId}).toInt(); }
    Money minutes() { return Money::fromVariant(scalar(d(), "SELECT Minutes FROM Members WHERE Number = ?", {kMember})); }
    int visitsDone(int ins) { return scalar(d(), "SELECT VisitsDone FROM Inscriptions WHERE ID = ?", {ins}).toInt(); }
    void sunBed(int minutes) {
        execSql(d(), "UPDATE BookGroupNames SET Tanning = ?", {true});
        execSql(d(), "UPDATE Resourses SET SB = 9");
        execSql(d(), "INSERT INTO Sunbenches (IDS, Name, ActivationTime, CoolDownTime) VALUES (9, 'Bed A', 2, 5)");
        execSql(d(), "INSERT INTO Tanning (PersNo, SkinType, ID1, Min1, MaxVisits) VALUES (?, 2, 9, ?, 1)", {kMember, minutes});
    }

    QDate today_;
    QDateTime now_;
    KioskSession session_;
    KioskBookingHooks hooks_;
    bool answer_ = true;
    QList<int> asked_, told_, confirmed_, tickets_, tanningTickets_;
    QStringList askedArgs_, toldArgs_;
    int reloads_ = 0;
};

}  // namespace

// What the touched cell's text lets through: a time label, an empty cell and the name column do
// nothing; "0" and a booker's name are only drawn again; a free count, "." and a count marked
// partly booked go on to the question.
TEST_P(KioskBookingTest, TheCellsTextGatesTheRoad) {
    struct Case {
        const char* what;
        QString text;
        int column;
        bool redraw, reload, asks;
    };
    const Case cases[] = {
        {"a time label", "10:00", 3, false, false, false},
        {"an empty cell", "", 3, false, false, false},
        {"the name column", "Court 1", 0, false, false, false},
        {"full or blocked", "0", 3, true, true, false},
        {"a booker's name", "Eck Di", 3, true, true, false},
        {"no place limit", ".", 3, false, true, true},
        {"places free", "2", 3, false, true, true},
        {"partly booked", kNbsp + "1", 3, false, true, true},
    };
    answer_ = false;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        forget();
        KioskCellTarget t = cell(c.text, QTime(10, 0));
        t.column = c.column;
        const KioskBookingOutcome o = book(t);
        EXPECT_FALSE(o.booked);
        EXPECT_EQ(o.redrawOnly, c.redraw);
        EXPECT_EQ(reloads_ > 0, c.reload && !c.asks);  // a No to the question ends without reloading
        EXPECT_EQ(asked_, c.asks ? QList<int>{kMsgKioskConfirmBooking} : QList<int>{});
        EXPECT_TRUE(told_.isEmpty());
    }
    EXPECT_EQ(askedArgs_, (QStringList{"Court 1", "10.03.2026", "10:00:00"}));
    EXPECT_EQ(lines(), 0);
}

// The refusals of the road come in their order: with every later condition also in force, the
// earliest one speaks. The list takes the prior-reservation rule after the free-booking date.
TEST_P(KioskBookingTest, TheRoadRefusesInItsOrder) {
    const QTime start(15, 0);
    const int slot = atom(kCourt, today_, start);
    // Each condition put in force.
    struct Condition {
        int message;
        std::function<void()> arrange;
    };
    const Condition now{kMsgKioskNowLimit, [&] { session_.NowMode = true; }};  // 09:00 + 5 hours: 15:00 is too late
    const Condition freeTime{kMsgKioskFreeBookingTime, [&] { ws().FreebookingAfter = true; }};
    const Condition prior{kMsgKioskPriorReservation, [&] { execSql(d(), "UPDATE Resourses SET PriorRes = ?", {true}); }};
    const Condition freeDate{kMsgKioskFreeBookingDate, [&] { ws().FreebookingAfterAlways = true; }};
    const Condition inscription{kMsgKioskInscriptionNeeded, [&] { ws().OnlyActivitiesInscr = true; }};
    const Condition grid[] = {now, freeTime, prior, freeDate, inscription};
    const Condition list[] = {now, freeTime, freeDate, prior, inscription};
    answer_ = false;
    for (const bool onList : {false, true}) {
        for (int first = 0; first <= 5; ++first) {
            SCOPED_TRACE(std::string(onList ? "list " : "grid ") + std::to_string(first));
            ws() = WorkstationSettings();
            ws().NowBookHours = 5;
            execSql(d(), "UPDATE Resourses SET PriorRes = ?", {false});
            session_ = KioskSession{};
            session_.memberNumber = kMember;
            session_.FreeBookingAfterTime = QTime(11, 0);
            session_.FreeBookingAfterDate = today_.addDays(1);
            for (int c = first; c < 5; ++c) (onList ? list : grid)[c].arrange();
            forget();
            const KioskBookingOutcome o = onList ? BookKioskListSlot(*data_, session_, slot, false, hooks_, now_)
                                                 : book(cell("2", start));
            EXPECT_FALSE(o.booked);
            if (first == 5) {
                EXPECT_TRUE(told_.isEmpty());
                EXPECT_EQ(asked_, QList<int>{kMsgKioskConfirmBooking});
            } else {
                EXPECT_EQ(told_, QList<int>{(onList ? list : grid)[first].message});
                EXPECT_TRUE(asked_.isEmpty());
                EXPECT_EQ(reloads_, 1);
            }
        }
    }
    EXPECT_EQ(lines(), 0);
}

// The now limit: NowBookHours ahead, 23:50 once that passes midnight; the free-booking time
// refuses a booking of today until one second before it, and never one of another day.
TEST_P(KioskBookingTest, TheNowLimitAndTheFreeBookingTime) {
    struct Case {
        const char* what;
        bool nowMode;
        QTime now, start;
        QDate day;
        int message;
        QString arg;
    };
    const QDate tomorrow = QDate(2026, 3, 11);
    const Case cases[] = {
        {"20:00 + 5 h passes midnight: 23:55 refused", true, QTime(20, 0), QTime(23, 55), {}, kMsgKioskNowLimit, "23:50:00"},
        {"20:00: 23:50 passes", true, QTime(20, 0), QTime(23, 50), {}, 0, {}},
        {"14:00: 19:00 passes", true, QTime(14, 0), QTime(19, 0), {}, 0, {}},
        {"14:00: 19:01 refused", true, QTime(14, 0), QTime(19, 1), {}, kMsgKioskNowLimit, "19:00:00"},
        {"10:59:59 books", false, QTime(10, 59, 59), QTime(12, 0), {}, 0, {}},
        {"10:59:58 refused", false, QTime(10, 59, 58), QTime(12, 0), {}, kMsgKioskFreeBookingTime, "11:00:00"},
        {"tomorrow never refused", false, QTime(8, 0), QTime(12, 0), tomorrow, 0, {}},
    };
    ws().FreebookingAfter = true;
    ws().NowBookHours = 5;
    ws().MinCardMaxCredit = 100;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        execSql(d(), "DELETE FROM ReservDetails");
        execSql(d(), "UPDATE Reservations SET QtyBooked = 0");
        forget();
        session_.NowMode = c.nowMode;
        session_.FreeBookingAfterTime = QTime(11, 0);
        now_ = QDateTime(today_, c.now);
        const KioskBookingOutcome o = book(cell("1", c.start, c.day.isValid() ? c.day : today_));
        EXPECT_EQ(o.message, c.message);
        EXPECT_EQ(o.booked, c.message == 0);
        if (c.message != 0) EXPECT_EQ(o.args, QStringList{c.arg});
        // The now mode confirms the new line at once; otherwise the list is reloaded.
        if (o.booked && c.nowMode) EXPECT_EQ(confirmed_, QList<int>{o.lineId});
        if (o.booked && !c.nowMode) EXPECT_TRUE(confirmed_.isEmpty() && reloads_ == 1);
    }
}

// How the line is written and paid: visits first (their surplus is not money), then the minute
// card or the club card within the credit allowed; the VIP's booking for the next hours; the
// refusals 103 and 111 write nothing.
TEST_P(KioskBookingTest, TheLineAndItsPayment) {
    struct Case {
        const char* what;
        std::function<void()> arrange;
        int res;
        int message;
        int visits;           // visits taken
        double borrMoney;     // what the minute or club card paid
        double minutesAfter;
        double price;
    };
    int ins = 0;
    const Case cases[] = {
        {"three visits of 5.00 on 12.00: visits only", [&] { ins = inscription(10, 7); }, kCourt, 0, 3, 0, 0, 12},
        {"two visits leave 2.00 for the minute card", [&] { ins = inscription(10, 8); ws().MinCardMaxCredit = 5; }, kCourt, 0, 2, 2, -2, 12},
        {"a visit worth 0 pays it all",
         [&] { ins = inscription(10, 6); execSql(d(), "UPDATE InscrTypes SET ActPrice = 0"); }, kCourt, 0, 1, 0, 0, 12},
        {"no inscription, no credit: 103", [&] { ins = 0; }, kCourt, kMsgCannotPayBooking, 0, 0, 0, 0},
        {"a priced club-card resource at Pos 0: 111",
         [&] { ins = 0; execSql(d(), "UPDATE Resourses SET ClubcardRes = ?", {true}); execSql(d(), "UPDATE Members SET Amount = 50"); },
         kCourt, kMsgClubCardNeedsCashSession, 0, 0, 0, 0},
        {"the minute card within its credit", [&] { ins = 0; ws().MinCardMaxCredit = 50; }, kCourt, 0, 0, 12, -12, 12},
        {"VIP for the next hours: a plain court is free",
         [&] { ins = 0; session_.ClientIsVIP = true; session_.NowMode = true; ws().MinCardMaxCredit = 50; }, kCourt, 0, 0, 0, 0, 8},
        {"VIP for the next hours: a whole hall pays one place",
         [&] { ins = 0; session_.ClientIsVIP = true; session_.NowMode = true; ws().MinCardMaxCredit = 50; }, kHall, 0, 0, 8, -8, 8},
        {"a whole hall pays every place", [&] { ins = 0; ws().MinCardMaxCredit = 50; }, kHall, 0, 0, 48, -48, 12},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ws() = WorkstationSettings();
        execSql(d(), "DELETE FROM ReservDetails");
        execSql(d(), "DELETE FROM Inscriptions");
        execSql(d(), "DELETE FROM MinuteCard");
        execSql(d(), "UPDATE Reservations SET QtyBooked = 0");
        execSql(d(), "UPDATE Members SET Minutes = 0, Amount = 0");
        execSql(d(), "UPDATE Resourses SET ClubcardRes = ?", {false});
        execSql(d(), "UPDATE InscrTypes SET ActPrice = 5");
        session_ = KioskSession{};
        session_.memberNumber = kMember;
        forget();
        c.arrange();
        const int before = ins ? visitsDone(ins) : 0;
        const KioskBookingOutcome o = book(cell("1", QTime(10, 0), today_, c.res));
        EXPECT_EQ(o.message, c.message);
        if (c.message != 0) {
            EXPECT_EQ(told_, QList<int>{c.message});
            EXPECT_FALSE(o.booked);
            EXPECT_EQ(lines(), 0);
            EXPECT_EQ(scalar(d(), "SELECT SUM(QtyBooked) FROM Reservations").toInt(), 0);
            EXPECT_EQ(minutes(), Money());
            if (c.message == kMsgCannotPayBooking) EXPECT_EQ(o.args, (QStringList{"12.00", "Court 1", "0.00"}));
            continue;
        }
        ASSERT_TRUE(o.booked);
        EXPECT_EQ(field("Status", o.lineId).toInt(), srBOOKED);
        EXPECT_EQ(field("ExtStatus", o.lineId).toInt(), 0);
        EXPECT_EQ(field("ResType", o.lineId).toInt(), 1);
        EXPECT_EQ(field("BorrVisits", o.lineId).toInt(), c.visits);
        EXPECT_EQ(Money::fromVariant(field("BorrMoney", o.lineId)), money(c.borrMoney));
        EXPECT_EQ(Money::fromVariant(field("Price", o.lineId)), money(c.price));
        EXPECT_EQ(minutes(), money(c.minutesAfter));
        if (ins) EXPECT_EQ(visitsDone(ins), before + c.visits);
        if (c.visits > 0) EXPECT_EQ(field("InscrType", o.lineId).toInt(), ins);
        EXPECT_EQ(booked(scalar(d(), "SELECT AtomID FROM ReservDetails WHERE ID = ?", {o.lineId}).toInt()), c.res == kHall ? 4 : 1);
    }
}

// A member whose inscription starts tomorrow is not entitled today: its visits add nothing to
// what he has, yet one of them pays tomorrow's booking whole.
TEST_P(KioskBookingTest, AnInscriptionNotEntitlingTodayPaysWithOneVisit) {
    const int ins = inscription(10, 0);
    execSql(d(), "UPDATE Inscriptions SET StartDate = ? WHERE ID = ?", {today_.addDays(1), ins});
    session_.ChosenDate = today_.addDays(1);
    const KioskBookingOutcome o = book(cell("1", QTime(10, 0), today_.addDays(1)));
    ASSERT_TRUE(o.booked) << o.message;
    EXPECT_EQ(field("SubscrID", o.lineId).toInt(), ins);
    EXPECT_EQ(field("BorrVisits", o.lineId).toInt(), 1);
    EXPECT_EQ(Money::fromVariant(field("BorrMoney", o.lineId)), Money());
    EXPECT_EQ(visitsDone(ins), 1);
    EXPECT_EQ(minutes(), Money());
}

// Today's fitness visit covers a booking made within SubtractFromFitness whole hours of its
// check-in, once the visit used up the inscription's visits: nothing is taken. Past the window
// the booking is paid as any other, though the inscription still books the slot.
TEST_P(KioskBookingTest, TodaysFitnessVisitCoversABookingInItsWindow) {
    ws().SubtractFromFitness = 2;
    ws().MinCardMaxCredit = 50;
    const int ins = inscription(10, 10);
    execSql(d(), "UPDATE Inscriptions SET LastVisit = ? WHERE ID = ?", {today_, ins});
    execSql(d(), "INSERT INTO Visits (ClientID, VisitDate, Checkin, LastCheckin, Status, SubscrID) VALUES (?, ?, '08:00:00', '08:00:00', 1, ?)",
            {kMember, today_, ins});
    struct Case {
        QTime now;
        bool covered;
    };
    for (const Case c : {Case{QTime(9, 15), true}, Case{QTime(10, 5), false}}) {
        SCOPED_TRACE(c.now.toString().toStdString());
        execSql(d(), "DELETE FROM ReservDetails");
        execSql(d(), "UPDATE Reservations SET QtyBooked = 0");
        execSql(d(), "UPDATE Members SET Minutes = 0");
        now_ = QDateTime(today_, c.now);
        forget();
        const KioskBookingOutcome o = book(cell("1", QTime(9, 30)));
        ASSERT_TRUE(o.booked) << o.message;
        EXPECT_EQ(field("SubscrID", o.lineId).toInt(), ins);
        EXPECT_EQ(Money::fromVariant(field("Price", o.lineId)), c.covered ? Money() : money(12));
        EXPECT_EQ(minutes(), c.covered ? Money() : money(-12));
        EXPECT_EQ(visitsDone(ins), 10);
    }
}

// A club-card resource with this point of sale's cash session open is paid from the club card
// alone, with its booked payment; the visits of his inscription stay. A failure after the line
// takes the payment back with it.
TEST_P(KioskBookingTest, TheClubCardPaysWithTheCashSessionOpen) {
    const int ins = inscription(10, 0);
    ws().Pos = 2;
    execSql(d(), "INSERT INTO cashreg (Pos, Status) VALUES (2, 1)");
    execSql(d(), "UPDATE Resourses SET ClubcardRes = ?", {true});
    execSql(d(), "UPDATE Members SET Amount = 50");
    const KioskBookingOutcome o = book(cell("1", QTime(10, 0)));
    ASSERT_TRUE(o.booked) << o.message;
    EXPECT_EQ(Money::fromVariant(field("BorrCC", o.lineId)), money(12));
    EXPECT_EQ(field("BorrVisits", o.lineId).toInt(), 0);
    EXPECT_EQ(visitsDone(ins), 0);
    EXPECT_EQ(Money::fromVariant(scalar(d(), "SELECT Amount FROM Members WHERE Number = ?", {kMember})), money(38));
    EXPECT_EQ(scalar(d(), "SELECT COUNT(*) FROM BookedPayments WHERE PersNo = ? AND PaymentMethod = ?", {kMember, pmCLUBCARD}).toInt(), 1);
    EXPECT_EQ(minutes(), Money());
    // A take-over that finds no unconfirmed line fails after the line and its payment were
    // written: neither stays.
    const int full = atom(kCourt, today_, QTime(12, 0), 1);
    otherLine(full, kOther, 1, QTime(8, 0));
    const KioskBookingOutcome none = BookKioskListSlot(*data_, session_, full, true, hooks_, now_);
    EXPECT_EQ(none.message, kMsgSlotFull);
    EXPECT_EQ(lines(), 1);
    EXPECT_EQ(Money::fromVariant(scalar(d(), "SELECT Amount FROM Members WHERE Number = ?", {kMember})), money(38));
    EXPECT_EQ(scalar(d(), "SELECT COUNT(*) FROM BookedPayments WHERE PersNo = ? AND PaymentMethod = ?", {kMember, pmCLUBCARD}).toInt(), 1);
}

// A booking in the free-bookkeeping window of today's slot passes both free-booking rules and
// costs nothing: no visit, no minutes, price 0. A club-card resource has no such window.
TEST_P(KioskBookingTest, TheFreeBookkeepingWindowCostsNothing) {
    const int ins = inscription(10, 0);
    ws().FreeBookkeeping = true;
    ws().FreebookingAfter = true;
    ws().FreebookingAfterAlways = true;
    session_.FreeBookingAfterTime = QTime(11, 0);
    session_.FreeBookingAfterDate = today_.addDays(1);
    now_ = QDateTime(today_, QTime(9, 58));
    const KioskBookingOutcome o = book(cell("1", QTime(10, 0)));
    ASSERT_TRUE(o.booked) << o.message;
    EXPECT_EQ(field("SubscrID", o.lineId).toInt(), ins);
    EXPECT_EQ(field("BorrVisits", o.lineId).toInt(), 0);
    EXPECT_EQ(Money::fromVariant(field("Price", o.lineId)), Money());
    EXPECT_EQ(visitsDone(ins), 0);
    EXPECT_EQ(minutes(), Money());
    // The same slot of a club-card resource is held to the free-booking time.
    execSql(d(), "UPDATE Resourses SET ClubcardRes = ?", {true});
    forget();
    const KioskBookingOutcome club = book(cell("1", QTime(10, 0), today_, kHall));
    EXPECT_EQ(club.message, kMsgKioskFreeBookingTime);
}

// Staff at the desk book with ResType 0; a court booked whole tells that another member may
// join it; the reservation ticket prints with PrintResTicket; the chosen option goes on the
// slot's memo as four lines.
TEST_P(KioskBookingTest, TheDeskTypeTheJoinNoticeTheTicketAndTheOption) {
    ws().MinCardMaxCredit = 100;
    ws().PrintResTicket = true;
    execSql(d(), "INSERT INTO ResSelections (ResID, Comment) VALUES (?, 'Beginners'), (?, 'Advanced')", {kHall, kHall});
    QStringList offered;
    hooks_.chooseOption = [&](int, const QStringList& options) {
        offered = options;
        return std::optional<QString>(options.at(1));
    };
    const int hall = atom(kHall, today_, QTime(10, 0), 4);
    execSql(d(), "UPDATE Reservations SET Memo = 'Keys at the bar' WHERE ID = ?", {hall});
    KioskBookingContext desk;
    desk.atDesk = true;
    const KioskBookingOutcome o = book(cell("4", QTime(10, 0), today_, kHall), desk);
    ASSERT_TRUE(o.booked);
    EXPECT_EQ(field("ResType", o.lineId).toInt(), 0);
    EXPECT_EQ(told_, QList<int>{kMsgKioskJoinableCourt});
    EXPECT_EQ(tickets_, QList<int>{o.lineId});
    EXPECT_EQ(offered, (QStringList{"Beginners", "Advanced"}));
    EXPECT_EQ(scalar(d(), "SELECT Memo FROM Reservations WHERE ID = ?", {hall}).toString(),
              QString("Keys at the bar\n\n521 Di Eck\nAdvanced\n\n"));
    // A following slot offered after a booking shows no notice and asks no question.
    forget();
    KioskBookingContext next;
    next.nextSlotBooking = true;
    const KioskBookingOutcome following = book(cell("4", QTime(11, 0), today_, kHall), next);
    ASSERT_TRUE(following.booked);
    EXPECT_TRUE(asked_.isEmpty());
    EXPECT_TRUE(told_.isEmpty());
}

// A sun bed's line carries its session: activation 2, tanning 12 and cool-down 5 minutes on a
// 10:00 slot. A second tanning booking that day is refused before the question.
TEST_P(KioskBookingTest, ASunbedLineCarriesItsSessionTimes) {
    sunBed(12);
    ws().MinCardMaxCredit = 100;
    ws().PrintResTicket = true;
    KioskCellTarget t = cell("1", QTime(10, 0));
    t.sunbed = true;
    const KioskBookingOutcome o = book(t);
    ASSERT_TRUE(o.booked);
    EXPECT_EQ(field("ActTime", o.lineId).toTime(), QTime(10, 0));
    EXPECT_EQ(field("StartTime", o.lineId).toTime(), QTime(10, 2));
    EXPECT_EQ(field("FinishTime", o.lineId).toTime(), QTime(10, 14));
    EXPECT_EQ(field("EndOfSession", o.lineId).toTime(), QTime(10, 17));
    EXPECT_TRUE(field("Tanning", o.lineId).toBool());
    EXPECT_EQ(tanningTickets_, QList<int>{o.lineId});
    EXPECT_TRUE(tickets_.isEmpty());
    forget();
    const KioskBookingOutcome again = book(cell("1", QTime(14, 0)));
    EXPECT_FALSE(again.booked);
    EXPECT_EQ(told_, QList<int>{kMsgTanningBookedThatDay});
    EXPECT_TRUE(asked_.isEmpty());
    // Tomorrow is in the same week, and his one session a week is taken.
    forget();
    KioskCellTarget tomorrow = cell("1", QTime(10, 0), today_.addDays(1));
    tomorrow.sunbed = true;
    session_.ChosenDate = today_.addDays(1);
    const KioskBookingOutcome week = book(tomorrow);
    EXPECT_FALSE(week.booked);
    EXPECT_EQ(told_, QList<int>{kMsgTanningWeekLimit});
    EXPECT_TRUE(asked_.isEmpty());
    EXPECT_EQ(lines(), 1);
}

// A hall booked whole tells that others may join it, but not with BlockJoins_g when visits alone
// paid for it.
TEST_P(KioskBookingTest, BlockJoinsKeepsAVisitsOnlyHallQuiet) {
    struct Case {
        bool blockJoins;
        int visitsLeft;  // 0: paid from the minute card
        bool notice;
    };
    const Case cases[] = {{false, 10, true}, {true, 10, false}, {true, 0, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.blockJoins << " " << c.visitsLeft);
        execSql(d(), "DELETE FROM ReservDetails");
        execSql(d(), "DELETE FROM Inscriptions");
        execSql(d(), "UPDATE Reservations SET QtyBooked = 0");
        ws() = WorkstationSettings();
        ws().MinCardMaxCredit = 100;
        ws().BlockJoins_g = c.blockJoins;
        if (c.visitsLeft > 0) inscription(c.visitsLeft, 0);
        forget();
        const KioskBookingOutcome o = book(cell("4", QTime(10, 0), today_, kHall));
        ASSERT_TRUE(o.booked) << o.message;
        EXPECT_EQ(told_.contains(kMsgKioskJoinableCourt), c.notice);
    }
}

// A second player joins a booked court: only a booker's name goes on, he takes no place, pays
// one place, gets no ticket; a VIP pays nothing.
TEST_P(KioskBookingTest, ASecondPlayerTakesNoPlace) {
    ws().MinCardMaxCredit = 100;
    ws().PrintResTicket = true;
    const int slot = atom(kCourt, today_, QTime(10, 0));
    otherLine(slot, kOther, 0, QTime(8, 0));
    session_.JoinMode = true;
    const KioskBookingOutcome free = book(cell("2", QTime(10, 0)));
    EXPECT_FALSE(free.booked);
    EXPECT_TRUE(free.redrawOnly);
    EXPECT_TRUE(asked_.isEmpty());
    for (const bool vip : {false, true}) {
        SCOPED_TRACE(vip);
        execSql(d(), "DELETE FROM ReservDetails WHERE CliNum = ?", {kMember});
        execSql(d(), "UPDATE Members SET Minutes = 0");
        session_.ClientIsVIP = vip;
        forget();
        const KioskBookingOutcome o = book(cell("Eck Di", QTime(10, 0)));
        ASSERT_TRUE(o.booked);
        EXPECT_EQ(asked_, QList<int>{kMsgKioskConfirmSecondPlayer});
        EXPECT_EQ(field("SecondPlayer", o.lineId).toInt(), 1);
        EXPECT_TRUE(field("Joinee", o.lineId).toBool());
        EXPECT_EQ(booked(slot), 1);
        EXPECT_EQ(CountBookedPlaces(*data_, slot), 1);
        EXPECT_TRUE(tickets_.isEmpty());
        EXPECT_EQ(Money::fromVariant(field("Price", o.lineId)), vip ? Money() : money(12));
        EXPECT_EQ(minutes(), vip ? Money() : money(-12));
    }
}

// In the free-bookkeeping window a slot full of unconfirmed lines is booked by taking over the
// first other unconfirmed line's place; with none to take, nothing of the booking stays: no
// line, no visit, no credit.
TEST_P(KioskBookingTest, TheTakeOverReplacesTheFirstOtherUnconfirmedLine) {
    const int ins = inscription(10, 8);
    ws().MinCardMaxCredit = 100;
    const int slot = atom(kCourt, today_, QTime(10, 0));
    const int confirmedFirst = otherLine(slot, kOther, 1, QTime(7, 0));
    // A second player's line holds no place: replacing it would overbook the slot.
    const int joinee = otherLine(slot, kOther, 0, QTime(7, 30));
    execSql(d(), "UPDATE ReservDetails SET QtyBooked = 0 WHERE ID = ?", {joinee});
    execSql(d(), "UPDATE Reservations SET QtyBooked = QtyBooked - 1 WHERE ID = ?", {slot});
    const int unconfirmed = otherLine(slot, kThird, 0, QTime(8, 0));
    const KioskBookingOutcome o = BookKioskListSlot(*data_, session_, slot, true, hooks_, now_);
    ASSERT_TRUE(o.booked) << o.message;
    EXPECT_EQ(field("Status", joinee).toInt(), srBOOKED);
    EXPECT_EQ(field("Status", unconfirmed).toInt(), srREPLACED);
    EXPECT_EQ(field("Status", confirmedFirst).toInt(), srBOOKED);
    EXPECT_EQ(field("Status", o.lineId).toInt(), srBOOKED);
    EXPECT_EQ(booked(slot), 2);
    EXPECT_EQ(CountBookedPlaces(*data_, slot), 2);
    // Again, with no other unconfirmed line left: his new line confirmed, the other replaced.
    execSql(d(), "UPDATE ReservDetails SET ExtStatus = 1 WHERE ID = ?", {o.lineId});
    const int doneBefore = visitsDone(ins);
    forget();
    session_.memberNumber = kMember;
    const KioskBookingOutcome none = BookKioskListSlot(*data_, session_, slot, true, hooks_, now_);
    EXPECT_FALSE(none.booked);
    EXPECT_EQ(none.message, kMsgSlotFull);
    EXPECT_EQ(lines(), 1);
    EXPECT_EQ(visitsDone(ins), doneBefore);
    EXPECT_EQ(minutes(), money(-2));  // the first booking's rest only
    EXPECT_EQ(scalar(d(), "SELECT COUNT(*) FROM MinuteCard WHERE ClientID = ?", {kMember}).toInt(), 1);
}

// A move books the new slot and gives up the old booking in one transaction: the old line goes
// with its visits given back; a refused payment keeps the old booking as it was.
TEST_P(KioskBookingTest, AMoveBooksTheNewAndGivesUpTheOldTogether) {
    const int ins = inscription(10, 0);
    const int from = atom(kCourt, today_, QTime(10, 0));
    const KioskBookingOutcome first = book(cell("2", QTime(10, 0)));
    ASSERT_TRUE(first.booked);
    ASSERT_EQ(visitsDone(ins), 3);
    session_.ShiftMode = true;
    KioskBookingContext move;
    move.lineToMove = first.lineId;
    // Refused: the hall is paid from the club card and this workstation has no point of sale.
    execSql(d(), "UPDATE Resourses SET ClubcardRes = ? WHERE ID = ?", {true, kHall});
    execSql(d(), "UPDATE Members SET Amount = 100");
    forget();
    const KioskBookingOutcome refused = book(cell("4", QTime(12, 0), today_, kHall), move);
    EXPECT_EQ(asked_, QList<int>{kMsgKioskConfirmMove});
    EXPECT_EQ(askedArgs_, (QStringList{"Court 1", "10.03.2026", "10:00:00", "Hall", "10.03.2026", "12:00:00"}));
    EXPECT_EQ(refused.message, kMsgClubCardNeedsCashSession);
    EXPECT_FALSE(refused.booked);
    EXPECT_EQ(field("Status", first.lineId).toInt(), srBOOKED);
    EXPECT_EQ(field("BorrVisits", first.lineId).toInt(), 3);
    EXPECT_EQ(visitsDone(ins), 3);
    EXPECT_EQ(booked(from), 1);
    // A move that lost its booking books nothing, never a second line.
    const int to = atom(kCourt, today_, QTime(12, 0));
    forget();
    const KioskBookingOutcome lost = BookKioskListSlot(*data_, session_, to, false, hooks_, now_);
    EXPECT_FALSE(lost.booked);
    EXPECT_EQ(lines(), 1);
    // Accepted, from the list on the booking the kiosk's schedule chose: no question; the old
    // line's visits pay the new one.
    session_.lineToMove = first.lineId;
    forget();
    const KioskBookingOutcome moved = BookKioskListSlot(*data_, session_, to, false, hooks_, now_);
    ASSERT_TRUE(moved.booked);
    EXPECT_TRUE(moved.moved);
    EXPECT_TRUE(asked_.isEmpty());
    EXPECT_FALSE(field("ID", first.lineId).isValid());
    EXPECT_EQ(booked(from), 0);
    EXPECT_EQ(booked(to), 1);
    EXPECT_EQ(lines(), 1);
    EXPECT_EQ(visitsDone(ins), 3);
}

// The kiosk and a desk taking a slot's last place at once make one line.
TEST_P(KioskBookingTest, TheKioskAndADeskOnTheLastPlaceMakeOneLine) {
    ws().MinCardMaxCredit = 100;
    for (int round = 0; round < 4; ++round) {
        const QDate day = today_.addDays(1 + round);
        const int slot = atom(kCourt, day, QTime(10, 0), 1);
        std::atomic<int> made{0};
        QString failures[2];
        runOnDesks(db(), 2, failures, [&](TData& data, int desk) {
            if (desk == 0) {
                KioskSession s;
                s.memberNumber = kMember;
                KioskBookingHooks h;
                h.askYesNo = [](int, const QStringList&) { return true; };
                if (BookKioskCell(data, s, cell("1", QTime(10, 0), day), h, now_).booked) ++made;
            } else {
                const BookingSlot b{slot, kCourt, day, QTime(10, 0), 1, false};
                if (BookClient(data, b, kOther, MemberBookingHooks{}, now_).booked()) ++made;
            }
        });
        EXPECT_TRUE(failures[0].isEmpty()) << failures[0].toStdString();
        EXPECT_TRUE(failures[1].isEmpty()) << failures[1].toStdString();
        EXPECT_EQ(made.load(), 1) << round;
        EXPECT_EQ(scalar(d(), "SELECT COUNT(*) FROM ReservDetails WHERE AtomID = ?", {slot}).toInt(), 1) << round;
        EXPECT_EQ(booked(slot), 1) << round;
    }
}

// Two members joining one court as second player at once: one joins, the other is told the
// slot is taken.
TEST_P(KioskBookingTest, TwoKiosksJoiningOneCourtMakeOneSecondPlayer) {
    ws().MinCardMaxCredit = 100;
    for (int round = 0; round < 3; ++round) {
        const QDate day = today_.addDays(1 + round);
        const int slot = atom(kCourt, day, QTime(10, 0));
        execSql(d(), "INSERT INTO ReservDetails (AtomID, CliType, CliNum, ResID, resDate, StartTime, Status, QtyBooked, ExtStatus) "
                     "VALUES (?, 0, ?, ?, ?, '10:00:00', ?, 1, 0)",
                {slot, kThird, kCourt, day, srBOOKED});
        std::atomic<int> joined{0};
        QString failures[2];
        runOnDesks(db(), 2, failures, [&](TData& data, int desk) {
            KioskLineOptions o;
            o.secondPlayer = true;
            const BookingSlot b{slot, kCourt, day, QTime(10, 0), 2, false};
            if (BookClient(data, b, desk == 0 ? kMember : kOther, o, MemberBookingHooks{}, now_).booked()) ++joined;
        });
        EXPECT_TRUE(failures[0].isEmpty()) << failures[0].toStdString();
        EXPECT_TRUE(failures[1].isEmpty()) << failures[1].toStdString();
        EXPECT_EQ(joined.load(), 1) << round;
        EXPECT_EQ(scalar(d(), "SELECT COUNT(*) FROM ReservDetails WHERE AtomID = ? AND SecondPlayer = 1", {slot}).toInt(), 1) << round;
    }
}

VELDESK_INSTANTIATE_ENGINES(KioskBookingTest);
