// A waiting line booked into its slot: the refusals of the arrow and of the move in their order,
// nothing written on a refusal, the member who is booked already, the fields, price and status
// of the new line; the plus and minus keys of the list; the day's waiting list with its free
// places and its book key; and two desks moving waiting lines onto the last place.
#include "core/base/shared_codes.h"
#include "core/db/sql.h"
#include "core/settings/workstation_settings.h"
#include "reservations/planner_cell_dialog.h"
#include "reservations/waiting_moves.h"
#include "resources/booking_lines.h"
#include "resources/slot_places.h"
#include "tests/support/test_db.h"

#include <atomic>

using namespace vd;
using namespace vd::test;

namespace {

// The two clients under test are set apart from the filler numbers used below (100 and up, 200),
// so a filler's booking does not count towards their limits.
constexpr int kMember = 21;
constexpr int kOther = 22;
constexpr int kGroup = 1;
constexpr int kCourt = 6;
constexpr int kOpenCourt = 7;  // no number of places

// Sets up one booking group with two resources and helpers that write slots, booked lines and
// waiting lines. The members are public because the case tables hold lambdas that reach them
// through a plain WaitingMovesTest reference, and a test body, being a derived class, may not use
// protected members that way. Helpers that write booked lines go straight to SQL, as another
// desk's finished work; waiting lines go in through InsertWaitingLine.
class WaitingMovesTest : public DataTest {
public:
    void SetUp() override {
        DataTest::SetUp();
        // A skip in the base SetUp only ends that function, so this one has to stop by itself
        // before it touches the database.
        if (IsSkipped()) return;
        today_ = QDate::currentDate();
        // The moment of booking is passed to the calls as a fixed 07:00 today, so the outcome does
        // not hang on the hour at which the tests run. The default slot is at 10:00 tomorrow,
        // which is still to come.
        now_ = QDateTime(today_, QTime(7, 0));
        day_ = today_.addDays(1);
        // Five is high enough to stay out of the way. Tests that want a limit to bite lower it to
        // 1 themselves, and SetUp puts it back for the next test.
        ws().MaxReservPerDay = 5;
        ws().MaxOpenedReserv = 5;
        ws().WarnNonInscrRes = false;
        // IDMethod becomes 4400 plus the member number, so member 21 gets 4421. That value and the
        // second phone, 0699, are what the day list's cells are compared with.
        for (int n : {kMember, kOther})
            execSql(d(), "INSERT INTO Members (Number, Name, Lastname, Phone, Phone1, IDMethod, Sex, Points, BirthDate, ClubID, Amount, Minutes) "
                         "VALUES (?, 'Di', 'Eck', '0611', '0699', ?, 0, 0, '1980-01-01', 0, 0, 0)",
                    {n, 4400 + n});
        execSql(d(), "INSERT INTO BookGroupNames (ID, Name, SubscrRes, Tanning, UseWithIns) VALUES (?, 'Tennis', ?, ?, ?)",
                {kGroup, false, false, false});
        // The four prices differ (12 plain, 20 non-member, 8 VIP, 6 student), so the price on a
        // booked line tells which of them was chosen.
        execSql(d(), "INSERT INTO Resourses (ID, Name, IDBook, MaxQty, PriceInclVat, PriceInclVatNM, PriceInclVatVIP, PriceInclVatStud, "
                     "ClubcardRes, ResComplete) VALUES (?, 'Court 1', ?, 10, 12, 20, 8, 6, ?, ?), (?, 'Hall', ?, NULL, 12, 20, 8, 6, ?, ?)",
                {kCourt, kGroup, false, false, kOpenCourt, kGroup, false, false});
        // The flags come in threes, in the column order Deleted, VIP, Student: type 3 has none of
        // them, type 4 is the student type and type 5 the VIP type.
        execSql(d(), "INSERT INTO InscrTypes (ID, Name, Deleted, VIP, Student, ActPrice) VALUES (3, 'Courts', ?, ?, ?, 5), "
                     "(4, 'Student', ?, ?, ?, 5), (5, 'VIP', ?, ?, ?, 5)",
                {false, false, false, false, false, true, false, true, false});
        // ResID takes the number of the booking group here (1), not that of a court (6 or 7).
        execSql(d(), "INSERT INTO InscrTypeReserv (ID, ResID) VALUES (3, ?), (4, ?), (5, ?)", {kGroup, kGroup, kGroup});
        slot_ = slotOn(day_);
    }
    // Makes a one-hour slot and the matching BookingSlot. A capacity of 0 means no limit on
    // places. The slot is handed out as not blocked; a test that wants it blocked changes the
    // returned copy or the stored row, depending on which of the two the code under test reads.
    BookingSlot slotOn(const QDate& day, int capacity = 10, QTime start = QTime(10, 0), int res = kCourt) {
        const int atom = EnsureAtom(*data_, {res, day, start}, start.addSecs(3600), capacity);
        return BookingSlot{atom, res, day, start, capacity, false};
    }
    // The period runs from ten days ago to sixty days ahead, so it covers the days on which the
    // entitlement cases book.
    void inscription(int type) {
        execSql(d(), "INSERT INTO Inscriptions (ClientID, SubscrID, StartDate, EndDate, BonusDays, MaxVisits, VisitsDone, Status, Type) "
                     "VALUES (?, ?, ?, ?, 0, 10, 0, 1, 1)",
                {kMember, type, today_.addDays(-10), today_.addDays(60)});
    }
    // Lines another desk wrote, their places taken on the slot.
    int line(const BookingSlot& s, int places, int member = kOther, int cliType = 0, int status = srRESERVED) {
        execSql(d(), "INSERT INTO ReservDetails (AtomID, CliType, CliNum, ResID, resDate, StartTime, Status, QtyBooked, ExtStatus, GroupID, "
                     "Bookdate, BookTime) VALUES (?, ?, ?, ?, ?, ?, ?, ?, 0, ?, ?, '07:00:00')",
                {s.atomId, cliType, member, s.resId, s.date, s.start, status, places, cliType == rtGROUP ? 3 : 0, today_});
        // The slot keeps its own total of booked places next to the lines, and this SQL has to
        // keep the two in step. A group line takes no places: 4 places for a group on a slot with
        // 8 booked leave the total at 8.
        if (LineTakesPlaces(status, cliType)) execSql(d(), "UPDATE Reservations SET QtyBooked = QtyBooked + ? WHERE ID = ?", {places, s.atomId});
        return scalar(d(), "SELECT MAX(ID) FROM ReservDetails").toInt();
    }
    // The line is dated three days back at 08:15, a moment no other helper writes, so a booking
    // that shows it must have taken it from the waiting line.
    int waiting(const BookingSlot& s, int places, int member = kMember, const char* name = "Eck Di") {
        return InsertWaitingLine(*data_, {{"AtomID", s.atomId}, {"ResID", s.resId}, {"resDate", s.date}, {"StartTime", s.start},
                                          {"CliType", 0}, {"CliNum", member}, {"Cliname", name}, {"QtyBooked", places},
                                          {"PhoneNo", "0611"}, {"Bookdate", today_.addDays(-3)}, {"BookTime", QTime(8, 15)}});
    }
    // A day visitor is known by DayVisNo, with CliNum left at 0, so he can't be matched to a
    // member's booking by client number.
    int waitingVisitor(const BookingSlot& s, int places) {
        execSql(d(), "INSERT INTO DayVisitors (ID, Name, LastName, Phone) VALUES (5, 'Vera', 'Gast', '0655')");
        return InsertWaitingLine(*data_, {{"AtomID", s.atomId}, {"ResID", s.resId}, {"resDate", s.date}, {"StartTime", s.start},
                                          {"CliType", rtDAYVISITOR}, {"CliNum", 0}, {"DayVisNo", 5}, {"Cliname", "Gast Vera"},
                                          {"QtyBooked", places}, {"PhoneNo", "0655"}});
    }
    void needInscription() { execSql(d(), "UPDATE BookGroupNames SET UseWithIns = ?", {true}); }
    // Reads the total kept on the slot itself. CountBookedPlaces is compared with it where a test
    // wants to know that total and lines agree.
    int stored(int atom) { return scalar(d(), "SELECT QtyBooked FROM Reservations WHERE ID = ?", {atom}).toInt(); }
    // A query without a row gives an invalid QVariant, which is how a deleted line is told from
    // one that is still there.
    bool waitingKept(int id) { return scalar(d(), "SELECT ID FROM ReservWaitList WHERE ID = ?", {id}).isValid(); }
    int linesOf(int member, int atom) {
        return scalar(d(), "SELECT COUNT(*) FROM ReservDetails WHERE CliNum = ? AND AtomID = ?", {member, atom}).toInt();
    }
    // A column name can't be bound as a parameter, so it is put into the text of the statement;
    // the callers pass literals. Values still go through the placeholder.
    QVariant field(const char* column, int lineId) {
        return scalar(d(), QStringLiteral("SELECT %1 FROM ReservDetails WHERE ID = ?").arg(column), {lineId});
    }

    QDate today_, day_;
    QDateTime now_;
    BookingSlot slot_;
};

}  // namespace

// Each case: the slot as another desk left it, one waiting line of 2 places, the arrow pressed.
TEST_P(WaitingMovesTest, TheArrowBooksOrRefusesAndARefusalWritesNothing) {
    // bookedBefore is written as that many lines of one place each. storedAfter is the slot's
    // total when all is done: a move adds its 2 places (8 becomes 10), a refusal leaves the total
    // as it was.
    struct Case {
        const char* what;
        int capacity, bookedBefore;
        std::function<void(WaitingMovesTest&, BookingSlot&, MemberBookingHooks&)> arrange;
        int message;
        bool moved;
        int storedAfter;
    };
    const auto none = [](WaitingMovesTest&, BookingSlot&, MemberBookingHooks&) {};
    // The limit is tested on the sum: 8 + 2 = 10 still fits in 10, while 9 + 2 = 11 does not,
    // although one place is free. With capacity 0 the same 11 is accepted.
    const Case cases[] = {
        {"8 booked of 10: 2 more fit", 10, 8, none, 0, true, 10},
        {"9 booked of 10: full", 10, 9, none, kMsgSlotFull, false, 9},
        {"a slot without a limit takes any move", 0, 9, none, 0, true, 11},
        {"a group line takes no place", 10, 8,
         [](WaitingMovesTest& t, BookingSlot& s, MemberBookingHooks&) { t.line(s, 4, 3, rtGROUP); }, 0, true, 10},
        {"blocked", 10, 0, [](WaitingMovesTest&, BookingSlot& s, MemberBookingHooks&) { s.blocked = true; }, kMsgSlotBlocked, false, 0},
        {"unpaid no-shows", 10, 0,
         [](WaitingMovesTest&, BookingSlot&, MemberBookingHooks& h) { h.addNoShowPenalties = [](TData&, int) { return true; }; },
         kMsgUnpaidNoShows, false, 0},
        {"the day's limit", 10, 0,
         [](WaitingMovesTest& t, BookingSlot& s, MemberBookingHooks&) {
             // The member's other booking is on the same day but at 14:00. On the slot itself it
             // would make him a member who is booked already, which is another path than the day's
             // limit.
             ws().MaxReservPerDay = 1;
             t.line(t.slotOn(s.date, 10, QTime(14, 0)), 1, kMember);
         },
         kMsgTooManyBookingsOnDay, false, 0},
        {"the open bookings' limit", 10, 0,
         [](WaitingMovesTest& t, BookingSlot& s, MemberBookingHooks&) {
             // Forty days further on, so the day's limit stays out of it and only the number of
             // open bookings can refuse.
             ws().MaxOpenedReserv = 1;
             t.line(t.slotOn(s.date.addDays(40)), 1, kMember);
         },
         kMsgTooManyOpenBookings, false, 0},
        {"the group needs an inscription", 10, 0,
         [](WaitingMovesTest& t, BookingSlot&, MemberBookingHooks&) { t.needInscription(); },
         kMsgInscriptionRequired, false, 0},
        {"without inscription, answered No", 10, 0,
         [](WaitingMovesTest&, BookingSlot&, MemberBookingHooks& h) {
             // Answering No gives message 0, as a success does, since the user was asked and needs
             // no further box. Only booked() tells the two apart. The hook says Yes to other
             // questions, so the refusal can only come from this one.
             ws().WarnNonInscrRes = true;
             h.confirm = [](int m, const QStringList&) { return m != kMsgConfirmWithoutInscription; };
         },
         0, false, 0},
        {"without inscription, answered Yes", 10, 0,
         [](WaitingMovesTest&, BookingSlot&, MemberBookingHooks& h) {
             ws().WarnNonInscrRes = true;
             h.confirm = [](int, const QStringList&) { return true; };
         },
         0, true, 2},
    };
    // Each case moves on a day, from today + 10, so no case finds the slot or the places of the
    // one before it.
    int round = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The arrange steps change these shared settings and the group's row, so they are put back
        // before each case rather than after it.
        ws().MaxReservPerDay = 5;
        ws().MaxOpenedReserv = 5;
        ws().WarnNonInscrRes = false;
        execSql(d(), "UPDATE BookGroupNames SET UseWithIns = ?", {false});
        BookingSlot s = slotOn(today_.addDays(10 + round++), c.capacity);
        for (int i = 0; i < c.bookedBefore; ++i) line(s, 1, 100 + i);
        MemberBookingHooks hooks;
        // Takes the slot by reference, since the blocked case changes the BookingSlot that is
        // handed to the move. It also has to run before linesBefore is counted, because some cases
        // add lines here.
        c.arrange(*this, s, hooks);
        const int wait = waiting(s, 2);
        const int linesBefore = scalar(d(), "SELECT COUNT(*) FROM ReservDetails").toInt();
        const MemberBookingOutcome o = MoveWaitingLine(*data_, s, wait, hooks, now_);
        EXPECT_EQ(o.message, c.message);
        EXPECT_EQ(o.booked(), c.moved);
        EXPECT_EQ(waitingKept(wait), !c.moved);
        EXPECT_EQ(linesOf(kMember, s.atomId), c.moved ? 1 : 0);
        // Counts over the whole table, so a line written to another slot or for another client
        // would show up too.
        EXPECT_EQ(scalar(d(), "SELECT COUNT(*) FROM ReservDetails").toInt(), linesBefore + (c.moved ? 1 : 0));
        EXPECT_EQ(stored(s.atomId), c.storedAfter);
        EXPECT_EQ(CountBookedPlaces(*data_, s.atomId), c.storedAfter);
        // The member's lines would otherwise count towards the limits of the later cases. The
        // total on this slot is left unchanged by the delete, which does no harm, as the next case
        // has a slot of its own.
        execSql(d(), "DELETE FROM ReservDetails WHERE CliNum = ?", {kMember});
    }
}

// The new line keeps the moment the client was put on the list (so it sorts before lines booked
// later) and is priced and given its status by his entitlement.
// The screen's checks are hints: a booking another desk made after them still counts, because
// the move checks the member's limits again with him held.
TEST_P(WaitingMovesTest, TheMoveItselfKeepsTheMembersLimits) {
    // Calls BookWaitingLine directly, past the checks that MoveWaitingLine makes first. The other
    // booking is arranged after the client is put on the list, like one that another desk makes in
    // between.
    struct Case {
        const char* what;
        std::function<void(WaitingMovesTest&)> arrange;
        int message;
    };
    const Case cases[] = {
        {"the day's limit",
         [](WaitingMovesTest& t) {
             ws().MaxReservPerDay = 1;
             t.line(t.slotOn(t.day_, 10, QTime(14, 0)), 1, kMember);
         },
         kMsgTooManyBookingsOnDay},
        {"the open bookings' limit",
         [](WaitingMovesTest& t) {
             ws().MaxOpenedReserv = 1;
             t.line(t.slotOn(t.day_.addDays(40)), 1, kMember);
         },
         kMsgTooManyOpenBookings},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ws().MaxReservPerDay = 5;
        ws().MaxOpenedReserv = 5;
        execSql(d(), "DELETE FROM ReservDetails");
        // Deleting lines by SQL does not lower the totals on the slots, and both cases use the
        // same slot, so the totals are cleared together with the lines.
        execSql(d(), "UPDATE Reservations SET QtyBooked = 0");
        const int w = waiting(slot_, 2);
        c.arrange(*this);
        EXPECT_EQ(BookWaitingLine(*data_, slot_, w, {}, now_).message, c.message);
        EXPECT_TRUE(waitingKept(w));
        EXPECT_EQ(linesOf(kMember, slot_.atomId), 0);
        EXPECT_EQ(stored(slot_.atomId), 0);
        // The refused line is still waiting, as was just checked, so it is taken away to let the
        // next case start with an empty list.
        DeleteWaitingLine(*data_, w);
    }
}

// Books one waiting line for each kind of entitlement and reads the new line back field by field.
// The student case shows that status and link are separate: the line names his inscription in
// SubscrID, yet its status is the plain srRESERVED, at the student price of 6.
TEST_P(WaitingMovesTest, TheNewLineCarriesTheWaitingLineAndTheEntitlement) {
    struct Case {
        const char* what;
        int inscriptionType;  // 0: none
        int status;
        double price;
        bool vip;
    };
    const Case cases[] = {
        {"no inscription: reserved at the non-member price", 0, srRESERVED, 20, false},
        {"an inscription: reserved on it at the plain price", 3, srRESERVEDINSCR, 12, false},
        {"a student inscription: reserved at the student price", 4, srRESERVED, 6, false},
        {"a VIP inscription: reserved on it at the VIP price", 5, srRESERVEDINSCR, 8, true},
    };
    int round = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Only the inscription of the case itself may entitle him; one left from the case before
        // could decide the price instead.
        execSql(d(), "DELETE FROM Inscriptions");
        if (c.inscriptionType) inscription(c.inscriptionType);
        const BookingSlot s = slotOn(day_.addDays(round++));
        // Another client's line, booked today at 07:00. It is there for the sorting check at the
        // end, where the line from the waiting list, dated three days ago, has to come first.
        line(s, 1);
        const int wait = waiting(s, 2);
        const MemberBookingOutcome o = BookWaitingLine(*data_, s, wait, {}, now_);
        ASSERT_TRUE(o.booked());
        EXPECT_EQ(field("Status", o.lineId).toInt(), c.status);
        EXPECT_NEAR(field("Price", o.lineId).toDouble(), c.price, 0.001);
        EXPECT_EQ(field("VIP", o.lineId).toBool(), c.vip);
        EXPECT_EQ(field("SubscrID", o.lineId).toInt() > 0, c.inscriptionType != 0);
        EXPECT_EQ(field("Bookdate", o.lineId).toDate(), today_.addDays(-3));
        EXPECT_EQ(field("BookTime", o.lineId).toTime(), QTime(8, 15));
        EXPECT_EQ(field("AtomID", o.lineId).toInt(), s.atomId);
        EXPECT_EQ(field("ResID", o.lineId).toInt(), kCourt);
        EXPECT_EQ(field("resDate", o.lineId).toDate(), s.date);
        EXPECT_EQ(field("StartTime", o.lineId).toTime(), s.start);
        EXPECT_EQ(field("Cliname", o.lineId).toString(), "Eck Di");
        EXPECT_EQ(field("PhoneNo", o.lineId).toString(), "0611");
        EXPECT_EQ(field("QtyBooked", o.lineId).toInt(), 2);
        EXPECT_EQ(field("Qtycame", o.lineId).toInt(), 0);
        EXPECT_EQ(field("ExtStatus", o.lineId).toInt(), vsNOTCONFIRMED);
        EXPECT_EQ(field("ResType", o.lineId).toInt(), 0);
        EXPECT_EQ(field("GroupID", o.lineId).toInt(), 0);
        EXPECT_EQ(field("CheckoutInTime", o.lineId).toInt(), 1);
        // QDate counts ISO weeks, so the first days of January can belong to week 52 or 53 of the
        // year before.
        EXPECT_EQ(field("WeekNr", o.lineId).toInt(), s.date.weekNumber());
        // Listed before the line booked earlier today, as the client came first.
        EXPECT_EQ(ReadDialogLines(*data_, s.atomId, false).front().id, o.lineId);
    }
}

// A waiting line moved past the end of the member's auto-renewing inscription renews it with the
// line, in the move's transaction, on a group that wants an inscription: the line goes on the
// renewal. Moved back and again, the renewal is found and not made twice.
TEST_P(WaitingMovesTest, AMovedWaitingLineRenewsTheInscriptionThatWouldEntitleIt) {
    // With this switched on, a member without a valid inscription is refused, so the booking can
    // succeed only if the renewal is made along with it.
    needInscription();
    execSql(d(), "UPDATE InscrTypes SET MaxPeriod = 1, PeriodUnits = 0, PaymentPeriod = 1 WHERE ID = 3");
    // Restart is on and Restarted still off, so the inscription is due to be renewed. It ends
    // tomorrow, and the slot below is on today + 8, seven days past that end.
    execSql(d(), "INSERT INTO Inscriptions (ClientID, SubscrID, StartDate, EndDate, BonusDays, MaxVisits, VisitsDone, Status, Type, "
                 "Restart, Restarted) VALUES (?, 3, ?, ?, 0, NULL, 0, 1, 1, ?, ?)",
            {kMember, today_.addDays(-10), today_.addDays(1), true, false});
    const int old = scalar(d(), "SELECT MAX(ID) FROM Inscriptions").toInt();
    const auto inscriptions = [this] { return scalar(d(), "SELECT COUNT(*) FROM Inscriptions").toInt(); };
    const BookingSlot s = slotOn(today_.addDays(8));
    const MemberBookingOutcome o = BookWaitingLine(*data_, s, waiting(s, 1), {}, now_);
    ASSERT_TRUE(o.booked()) << o.message;
    const int renewed = field("SubscrID", o.lineId).toInt();
    // A higher number than the old inscription's shows that the line hangs on the new row and not
    // on the one that runs out.
    EXPECT_GT(renewed, old);
    EXPECT_EQ(field("Status", o.lineId).toInt(), srRESERVEDINSCR);
    EXPECT_NEAR(field("Price", o.lineId).toDouble(), 12, 0.001);
    const int afterFirst = inscriptions();
    // Only asks for more than the one inscription there was. How many periods were made is left
    // open; the second booking is compared with whatever number this gave.
    EXPECT_GT(afterFirst, 1);
    // Another of his waiting lines on a later slot the renewal covers: no second renewal.
    const BookingSlot later = slotOn(today_.addDays(9));
    const MemberBookingOutcome again = BookWaitingLine(*data_, later, waiting(later, 1), {}, now_);
    ASSERT_TRUE(again.booked()) << again.message;
    EXPECT_EQ(field("SubscrID", again.lineId).toInt(), renewed);
    EXPECT_EQ(inscriptions(), afterFirst);
}

// The member has 1 place and 2 waiting, so his own line grows to 3 and no second line is made. The
// visitor's 2 places become a separate line at the non-member price, which brings the slot to 5.
TEST_P(WaitingMovesTest, ABookedMemberGetsThePlacesOnHisLineAndADayVisitorALineOfHisOwn) {
    const int own = line(slot_, 1, kMember);
    const int wait = waiting(slot_, 2);
    MemberBookingOutcome o = MoveWaitingLine(*data_, slot_, wait, {}, now_);
    EXPECT_EQ(o.lineId, own);
    EXPECT_EQ(linesOf(kMember, slot_.atomId), 1);
    EXPECT_EQ(field("QtyBooked", own).toInt(), 3);
    EXPECT_EQ(stored(slot_.atomId), 3);
    EXPECT_FALSE(waitingKept(wait));

    const int visitor = waitingVisitor(slot_, 2);
    o = MoveWaitingLine(*data_, slot_, visitor, {}, now_);
    ASSERT_TRUE(o.booked());
    EXPECT_NE(o.lineId, own);
    EXPECT_EQ(field("CliType", o.lineId).toInt(), rtDAYVISITOR);
    EXPECT_EQ(field("DayVisNo", o.lineId).toInt(), 5);
    EXPECT_NEAR(field("Price", o.lineId).toDouble(), 20, 0.001);
    EXPECT_EQ(stored(slot_.atomId), 5);
}

// Goes 1, 2, 1 and then off the list: a minus at one place removes the line instead of leaving it
// with 0. A key press on a line that is gone returns false, and the booked places stay at 10
// throughout.
TEST_P(WaitingMovesTest, PlusAndMinusChangeThePlacesWantedAndMinusAtOneDeletes) {
    line(slot_, 10);  // a full slot: the waiting list's places are not tested
    const int wait = waiting(slot_, 1);
    EXPECT_TRUE(ChangeWaitingLinePlaces(*data_, wait, 1));
    EXPECT_EQ(ReadWaitingLines(*data_, slot_.atomId).front().qtyBooked, 2);
    EXPECT_TRUE(ChangeWaitingLinePlaces(*data_, wait, -1));
    EXPECT_EQ(ReadWaitingLines(*data_, slot_.atomId).front().qtyBooked, 1);
    EXPECT_TRUE(ChangeWaitingLinePlaces(*data_, wait, -1));
    EXPECT_FALSE(waitingKept(wait));
    EXPECT_FALSE(ChangeWaitingLinePlaces(*data_, wait, 1));
    EXPECT_EQ(stored(slot_.atomId), 10);
}

TEST_P(WaitingMovesTest, TheDaysListShowsFreePlacesAndBooksWhereThereIsRoom) {
    line(slot_, 3);
    line(slot_, 4, 3, rtGROUP);  // the group's members have lines of their own
    const BookingSlot blocked = slotOn(day_, 10, QTime(12, 0));
    // The list reads the slots from the database, so the block has to be stored there; setting it
    // on the BookingSlot would go unseen.
    execSql(d(), "UPDATE Reservations SET Status = 1 WHERE ID = ?", {blocked.atomId});
    const BookingSlot open = slotOn(day_, 0, QTime(10, 0), kOpenCourt);
    // The lines are put in as Eck, Aal, Zwart and expected back as Aal, Eck, Zwart, so the order
    // of insertion can't pass for the order by name.
    const int onCourt = waiting(slot_, 2, kMember, "Eck Di");
    const int onBlocked = waiting(blocked, 1, kOther, "Aal Bo");
    const int onOpen = waiting(open, 1, kOther, "Zwart Bo");
    waiting(slotOn(day_.addDays(1)), 1, kOther, "Other day");

    std::vector<DayWaitingLine> list = ReadDayWaitingList(*data_, day_);
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(list[0].line.id, onBlocked);  // by client name
    EXPECT_EQ(list[1].line.id, onCourt);
    EXPECT_EQ(list[2].line.id, onOpen);
    // A blocked slot shows 0 free although nobody is booked on it. The court has 10 - 3 = 7, as
    // the group line's 4 places don't count, and a slot without a limit has no number at all,
    // which is not the same as 0.
    EXPECT_EQ(list[0].free, std::optional<int>(0));
    EXPECT_EQ(list[1].free, std::optional<int>(7));
    EXPECT_EQ(list[2].free, std::nullopt);
    const QStringList cells = DayWaitingLineCells(list[1]);
    EXPECT_EQ(cells, (QStringList{"Eck Di", "Court 1", "10:00", "2", "4421", "0611", "0699",
                                  QLocale().toString(QDateTime(today_.addDays(-3), QTime(8, 15)), QLocale::ShortFormat), "7"}));
    EXPECT_EQ(DayWaitingLineCells(list[2]).last(), QString());

    // Starts as true, so the false checked below must have been set by the call, which tries no
    // booking for a line without free places.
    bool attempted = true;
    EXPECT_FALSE(BookFromDayWaitingList(*data_, list[0], {}, &attempted, now_).booked());
    EXPECT_FALSE(attempted);
    EXPECT_TRUE(waitingKept(onBlocked));
    EXPECT_TRUE(BookFromDayWaitingList(*data_, list[2], {}, &attempted, now_).booked());
    EXPECT_TRUE(attempted);
    EXPECT_TRUE(BookFromDayWaitingList(*data_, list[1], {}, &attempted, now_).booked());
    EXPECT_EQ(stored(slot_.atomId), 5);
    // Both booked lines have left the list; the one on the blocked slot remains.
    EXPECT_EQ(ReadDayWaitingList(*data_, day_).size(), 1u);
}

TEST_P(WaitingMovesTest, TheDaysListIsReadInAFixedNumberOfStatements) {
    waiting(slot_, 1);
    // Takes the difference of the connection's running count, so the statements of the arranging
    // code stay out of the measurement.
    const auto statementsFor = [this] {
        const StatementCounts before = statementCounts(d().connectionName());
        ReadDayWaitingList(*data_, day_);
        return statementCounts(d().connectionName()).executed - before.executed;
    };
    const qint64 one = statementsFor();
    // Six more slots, from 11:00 to 16:00, each with a waiting line. One query per line or per
    // slot would make the second measurement higher than the first.
    for (int hour = 11; hour < 17; ++hour) {
        const BookingSlot s = slotOn(day_, 10, QTime(hour, 0));
        line(s, 2);
        waiting(s, 1, kOther);
    }
    EXPECT_EQ(statementsFor(), one);
    EXPECT_LE(one, 2);
}

// Two desks each moving a waiting line of another client onto the slot's last place: one
// booking, the other told the slot is full and its client still waiting.
TEST_P(WaitingMovesTest, TwoDesksMovingOntoTheLastPlaceMakeOneBooking) {
    // One client could win every round and gain an open booking each time. Four rounds stay under
    // the limit of 5, so the loser can only be told that the slot is full; with more rounds the
    // limits could begin to refuse as well.
    constexpr int kRounds = 4;
    for (int round = 0; round < kRounds; ++round) {
        // A capacity of 3 with 2 places taken leaves exactly one.
        const BookingSlot last = slotOn(day_.addDays(2 + round), 3);
        line(last, 2, 200);
        const int waits[2] = {waiting(last, 1, kMember), waiting(last, 1, kOther)};
        std::atomic<int> booked{0};
        int messages[2] = {0, 0};
        QString failures[2];
        runOnDesks(db(), 2, failures, [&](TData& data, int desk) {
            const MemberBookingOutcome o = MoveWaitingLine(data, last, waits[desk], {}, now_);
            if (o.booked()) ++booked;
            messages[desk] = o.message;
        });
        EXPECT_TRUE(failures[0].isEmpty()) << failures[0].toStdString();
        EXPECT_TRUE(failures[1].isEmpty()) << failures[1].toStdString();
        EXPECT_EQ(booked.load(), 1) << round;
        // Whichever desk wins, one message is 0 and the other is the refusal, so the sum checks
        // the pair without knowing the winner.
        EXPECT_EQ(messages[0] + messages[1], kMsgSlotFull) << round;
        EXPECT_EQ(stored(last.atomId), 3) << round;
        EXPECT_EQ(CountBookedPlaces(*data_, last.atomId), 3) << round;
        EXPECT_EQ(scalar(d(), "SELECT COUNT(*) FROM ReservWaitList WHERE AtomID = ?", {last.atomId}).toInt(), 1) << round;
    }
}

// A member booked on the slot whose waiting places are moved onto his line while another desk
// adds a place to that line: both take his line before the slot, so neither waits on the other
// and the places add up.
TEST_P(WaitingMovesTest, AMoveOntoHisLineAndAPlaceMoreOnItFromTwoDesks) {
    constexpr int kRounds = 4;
    for (int round = 0; round < kRounds; ++round) {
        const BookingSlot s = slotOn(day_.addDays(2 + round), 10);
        const int own = line(s, 1, kMember);
        const int wait = waiting(s, 2, kMember);
        QString failures[2];
        // Starts at -1, because 0 means success and a desk that never got to its call must not
        // look like one that succeeded.
        int messages[2] = {-1, -1};
        runOnDesks(db(), 2, failures, [&](TData& data, int desk) {
            messages[desk] = desk == 0 ? MoveWaitingLine(data, s, wait, {}, now_).message : AddPlaceToLine(data, s, own);
        });
        EXPECT_TRUE(failures[0].isEmpty()) << failures[0].toStdString();
        EXPECT_TRUE(failures[1].isEmpty()) << failures[1].toStdString();
        EXPECT_EQ(messages[0], 0) << round;
        EXPECT_EQ(messages[1], 0) << round;
        // One place to begin with, two from the waiting line and one from the other desk make 4. A
        // lost update would leave 2 or 3.
        EXPECT_EQ(field("QtyBooked", own).toInt(), 4) << round;
        EXPECT_EQ(stored(s.atomId), 4) << round;
        EXPECT_FALSE(waitingKept(wait)) << round;
    }
}

// TEST_P bodies run only for the parameters that an instantiation supplies, so none of the tests
// above would run without this line.
VELDESK_INSTANTIATE_ENGINES(WaitingMovesTest);
