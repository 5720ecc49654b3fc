// Cancelling a booking line: the deadline, the late cancel's charges, what a cancel in time
// gives back (also for the second player beside it), client-group lines, and that a line gives
// back once, also when two desks cancel it at once.
#include "core/base/shared_codes.h"
#include "core/db/sql.h"
#include "core/db/table_rows.h"
#include "core/settings/workstation_settings.h"
#include "core/texts/captions.h"
#include "reservations/booking_cancel.h"
#include "reservations/cancel_giveback.h"
#include "reservations/group_lines.h"
#include "tests/support/test_db.h"

#include <QTimeZone>
#include <atomic>

using namespace vd;
using namespace vd::test;

namespace {

// Drives the cancel code with fixed clock values and compares the results with hand-computed ones.
// The two CancelDeadline tests are pure date arithmetic. The others share a fixture that stores
// one slot, two members and one inscription, adds booking lines with line(), cancels them through
// cancel(), and then reads lines, slot count, credits and visits back from the database. Totals
// carry over from one cancel to the next within a test unless the test resets them, so the order
// of the steps matters for the expected numbers.
constexpr int kMember = 12;
constexpr int kPartner = 13;
constexpr int kInscription = 50;
const QDate kDay(2030, 6, 10);
const QDateTime kDeadline(QDate(2030, 6, 9), QTime(4, 0));  // 10:00 less 30 hours

// A period of 0 puts the deadline at the start of the booking itself, while a resource without a
// period has no deadline at all. These two must stay distinct: with no deadline a cancel is not
// too late, even ten days after the moment used here.
TEST(CancelDeadline, PeriodInHoursBeforeTheStart) {
    EXPECT_EQ(CancelDeadline(kDay, QTime(10, 0), 30), kDeadline);
    EXPECT_EQ(CancelDeadline(kDay, QTime(10, 0), 0), QDateTime(kDay, QTime(10, 0)));
    EXPECT_FALSE(CancelDeadline(kDay, QTime(10, 0), std::nullopt));
    const struct { QDateTime now; bool late; } cases[] = {
        {kDeadline.addSecs(-1), false},
        {kDeadline, false},  // exactly at the deadline is in time
        {kDeadline.addSecs(1), true},
    };
    for (const auto& c : cases) EXPECT_EQ(IsCancelTooLate(kDeadline, c.now), c.late) << c.now.toString(Qt::ISODate).toStdString();
    EXPECT_FALSE(IsCancelTooLate(std::nullopt, kDeadline.addDays(10)));
}

// The deadline keeps its clock time on the nights the club's clock changes (Amsterdam: forward
// 02:00 -> 03:00 on 31 March 2030, back 03:00 -> 02:00 on 27 October 2030).
TEST(CancelDeadline, CountedOnTheClubsWallClockAcrossDaylightSaving) {
    // The hours are taken off the clock reading, not off elapsed time. 12 hours before 10:00 on 31
    // March is 22:00 the evening before, although 11 real hours lie between because the clock
    // skips one.
    const QTimeZone zone("Europe/Amsterdam");
    if (!zone.isValid()) GTEST_SKIP() << "no time zone data";
    auto at = [&](int month, int day, int h, int m = 0) { return QDateTime(QDate(2030, month, day), QTime(h, m), zone); };
    // Expected values go in UTC where the local reading is missing or ambiguous. 10:00 less 8
    // hours is 02:00 on 31 March, which does not exist, so 01:00 UTC is expected, the moment the
    // clock jumps to 03:00. 09:30 less 7 hours is 02:30 on 27 October, which occurs twice; the
    // first is still summer time, 00:30 UTC.
    auto utc = [](int month, int day, int h, int m = 0) { return QDateTime(QDate(2030, month, day), QTime(h, m), QTimeZone::utc()); };
    const struct {
        const char* what;
        QDate day;
        QTime start;
        int hours;
        QDateTime deadline;
    } cases[] = {
        {"a night that loses an hour lies between", QDate(2030, 3, 31), QTime(10, 0), 12, at(3, 30, 22)},
        {"whole days across it", QDate(2030, 3, 31), QTime(10, 0), 24, at(3, 30, 10)},
        {"a clock time skipped: the moment it skips", QDate(2030, 3, 31), QTime(10, 0), 8, utc(3, 31, 1)},
        {"just after the skip", QDate(2030, 3, 31), QTime(10, 0), 7, at(3, 31, 3)},
        {"a night that gains an hour lies between", QDate(2030, 10, 27), QTime(10, 0), 12, at(10, 26, 22)},
        {"a clock time shown twice: the first", QDate(2030, 10, 27), QTime(9, 30), 7, utc(10, 27, 0, 30)},
        {"30 hours on an ordinary day", QDate(2030, 6, 10), QTime(10, 0), 30, at(6, 9, 4)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::optional<QDateTime> deadline = CancelDeadline(c.day, c.start, c.hours, zone);
        ASSERT_TRUE(deadline);
        // Both sides are brought to UTC so that the moments are compared, whichever zone a case
        // was written in.
        EXPECT_EQ(deadline->toUTC(), c.deadline.toUTC()) << deadline->toString(Qt::ISODate).toStdString();
        EXPECT_FALSE(IsCancelTooLate(deadline, c.deadline));
        EXPECT_TRUE(IsCancelTooLate(deadline, c.deadline.addSecs(1)));
    }
}

// Every test starts from the same rows: both members at zero credit, 4 of 10 visits used, and an
// empty slot of four places at 10:00 on kDay. Expected totals below are counted from these values.
class BookingCancelTest : public DataTest {
protected:
    void SetUp() override {
        DataTest::SetUp();
        // A skip raised in the base SetUp returns from that function alone, so without this check
        // the inserts below would still run.
        if (IsSkipped()) return;
        // With this set a late cancel charges without asking, which lets tests call cancel()
        // without a callback. The test of the late question switches it off.
        ws().MustPayCancelingTooLate = true;
        ws().ResCancelVisit = true;
        execSql(d(), "INSERT INTO Members (Number, Name, Lastname, Minutes, Amount) VALUES (?, 'Cy', 'Dahl', 0, 0)", {kMember});
        execSql(d(), "INSERT INTO Members (Number, Name, Lastname, Minutes, Amount) VALUES (?, 'Bo', 'Ek', 0, 0)", {kPartner});
        // The 30 hours make kDeadline the deadline of the slot below, and the 21 percent is what
        // splits the club card refund into net and VAT.
        execSql(d(), "INSERT INTO Resourses (ID, Name, CancelPeriod, VatPercent) VALUES (6, 'Court 1', 30, 21)");
        execSql(d(), "INSERT INTO Inscriptions (ID, ClientID, SubscrID, MaxVisits, VisitsDone, Status) VALUES (?, ?, 3, 10, 4, 1)",
                {kInscription, kMember});
        execSql(d(), "INSERT INTO Reservations (ID, ResID, resDate, StartTime, EndTime, QtyMax, QtyBooked, Status) "
                     "VALUES (1, 6, ?, '10:00:00', '11:00:00', 4, 0, 0)", {kDay});
    }
    // The defaults describe a plain one-place booking of kMember at price 12 with nothing
    // borrowed. The tests fill it with designated initializers, which must follow the declaration
    // order, so moving a field breaks them.
    struct Line {
        int cliType = 0;
        int cliNum = kMember;
        int qty = 1;
        int resType = 0;
        int subscr = 0;
        double price = 12;
        int borrVisits = 0;
        double borrMoney = 0;
        double borrCC = 0;
        int groupId = 0;
        // Left unset it is stored as NULL, which is how an ordinary line differs from the partner
        // lines in these tests.
        QVariant secondPlayer;
        int extStatus = 0;
    };
    // Stores a booking as if already made and returns its ID. It does not touch the member or the
    // inscription, so a line with borrVisits 2 leaves VisitsDone at 4 and a give-back then brings
    // it to 2. Taking MAX(ID) as the new line relies on nobody else inserting at the same time.
    int line(const Line& l) {
        execSql(d(), "INSERT INTO ReservDetails (AtomID, ResID, resDate, StartTime, CliType, CliNum, QtyBooked, Status, ResType, SubscrID, "
                     "InscrType, Price, BorrVisits, BorrMoney, BorrCC, GroupID, SecondPlayer, ExtStatus) "
                     "VALUES (1, 6, ?, '10:00:00', ?, ?, ?, 0, ?, ?, 0, ?, ?, ?, ?, ?, ?, ?)",
                {kDay, l.cliType, l.cliNum, l.qty, l.resType, l.subscr, l.price, l.borrVisits, l.borrMoney, l.borrCC, l.groupId,
                 l.secondPlayer, l.extStatus});
        const int id = scalar(d(), "SELECT MAX(ID) FROM ReservDetails").toInt();
        // A group line adds nothing to the slot because the lines of its members already count
        // their places; adding both would count the group twice.
        execSql(d(), "UPDATE Reservations SET QtyBooked = QtyBooked + ? WHERE ID = 1", {l.cliType == rtGROUP ? 0 : l.qty});
        return id;
    }
    // The column text is pasted into the SQL, so an expression such as a COALESCE works too. A
    // line that has been deleted gives a null value, which the tests use to tell deleted from
    // merely cancelled.
    QVariant lineValue(const char* col, int id) {
        return scalar(d(), QStringLiteral("SELECT %1 FROM ReservDetails WHERE ID = ?").arg(col), {id});
    }
    int lines() { return scalar(d(), "SELECT COUNT(*) FROM ReservDetails").toInt(); }
    int count(const char* table) { return scalar(d(), QStringLiteral("SELECT COUNT(*) FROM %1").arg(table)).toInt(); }
    int visitsDone() { return scalar(d(), "SELECT VisitsDone FROM Inscriptions WHERE ID = ?", {kInscription}).toInt(); }
    double member(const char* col, int number = kMember) {
        return scalar(d(), QStringLiteral("SELECT %1 FROM Members WHERE Number = ?").arg(col), {number}).toDouble();
    }
    int slotBooked() { return scalar(d(), "SELECT QtyBooked FROM Reservations WHERE ID = 1").toInt(); }
    CancelResult cancel(int id, CancelSender sender, const QDateTime& now, std::function<bool()> ask = {}) {
        return CancelBookingLine(*data_, {id, sender, now, std::move(ask)});
    }
    // The first second that counts as late, since kDeadline itself is still in time.
    const QDateTime late_ = kDeadline.addSecs(1);
};

// The cases trace the order of what a late cancel takes. A visit already borrowed is kept and
// settles it; otherwise an inscription with room takes one more visit; otherwise minutes are taken
// if the credit is strictly above the price, 20 - 12 = 8; otherwise the line is marked to be paid.
// With a credit of exactly 12 the fee is set and the credit stays 12.
TEST_P(BookingCancelTest, LateCancelCharges) {
    const struct {
        const char* name;
        Line line;
        double minutes;     // the member's credit before
        int maxVisits;      // 0: no limit
        int visitsBefore;
        int visitsAfter;
        double minutesAfter;
        bool fee;
    } cases[] = {
        {"borrowed a visit: nothing back, no fee", {.subscr = kInscription, .borrVisits = 1}, 0, 10, 4, 4, 0, false},
        {"inscription used up: fee", {.subscr = kInscription}, 0, 10, 10, 10, 0, true},
        {"inscription without limit: a visit", {.subscr = kInscription}, 0, 0, 4, 5, 0, false},
        {"visit left: a visit", {.subscr = kInscription}, 0, 10, 9, 10, 0, false},
        {"credit 12 is not above 12: fee", {}, 12, 10, 4, 4, 12, true},
        {"credit above the price: minutes", {}, 20, 10, 4, 4, 8, false},
        {"price 0.50 sets no fee", {.price = 0.5}, 0, 10, 4, 4, 0, false},
        {"internet booking: only cancelled", {.resType = 1}, 0, 10, 4, 4, 0, false},
        {"day visitor: fee", {.cliType = rtDAYVISITOR, .cliNum = 0}, 0, 10, 4, 4, 0, true},
    };
    // Cancelled lines of earlier cases stay in the table, so credit and visits are set anew for
    // each case and the checks go by line ID.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        execSql(d(), "UPDATE Members SET Minutes = ? WHERE Number = ?", {c.minutes, kMember});
        // No limit is stored as NULL, not as 0.
        execSql(d(), "UPDATE Inscriptions SET MaxVisits = ?, VisitsDone = ?", {c.maxVisits == 0 ? QVariant() : QVariant(c.maxVisits), c.visitsBefore});
        const int id = line(c.line);
        const CancelResult r = cancel(id, CancelSender::ListDelete, late_);
        EXPECT_EQ(r.kind, CancelKind::Late);
        EXPECT_EQ(lineValue("Status", id).toInt(), srCANCELED);
        // NULL and 0 both mean that no fee was set.
        EXPECT_EQ(lineValue("COALESCE(TopayAfterCancel, 0)", id).toInt(), c.fee ? scTOPAY : 0);
        EXPECT_EQ(lineValue("BorrVisits", id).toInt(), c.line.borrVisits);  // a late cancel keeps what was taken
        EXPECT_EQ(visitsDone(), c.visitsAfter);
        EXPECT_DOUBLE_EQ(member("Minutes"), c.minutesAfter);
        EXPECT_EQ(slotBooked(), 0);
    }
    // The minutes taken are logged.
    EXPECT_EQ(scalar(d(), "SELECT COUNT(*) FROM MinuteCard WHERE Change = -12").toInt(), 1);
}

// The callback answers whether the late cancel stands. Yes keeps the 2 borrowed visits used, so 6
// stays 6; no turns it into a cancel in time, and 6 - 2 = 4. When the setting already charges, the
// callback must not be called at all.
TEST_P(BookingCancelTest, LateQuestionDecidesUnlessTheSettingCharges) {
    const struct { bool mustPay; bool answer; bool asked; CancelKind kind; int visitsAfter; } cases[] = {
        {false, true, true, CancelKind::Late, 6},      // kept: the visits stay used
        {false, false, true, CancelKind::InTime, 4},   // No cancels in time: the visits come back
        {true, false, false, CancelKind::Late, 6},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mustPay);
        ws().MustPayCancelingTooLate = c.mustPay;
        execSql(d(), "UPDATE Inscriptions SET VisitsDone = 6");
        const int id = line({.subscr = kInscription, .borrVisits = 2});
        bool asked = false;
        const CancelResult r = cancel(id, CancelSender::ListDelete, late_, [&] { asked = true; return c.answer; });
        EXPECT_EQ(asked, c.asked);
        EXPECT_EQ(r.kind, c.kind);
        EXPECT_EQ(visitsDone(), c.visitsAfter);
    }
    // In time nobody is asked.
    ws().MustPayCancelingTooLate = false;
    bool asked = false;
    // The callback would answer yes, so a wrongly asked question would show up in the flag.
    cancel(line({}), CancelSender::ListDelete, kDeadline, [&] { asked = true; return true; });
    EXPECT_FALSE(asked);
}

// The partner's ExtStatus decides how much of the main line's borrowing returns. If he started or
// finished, half comes back with visits rounded down: 2 gives 1, 1 gives 0, and 10 on the club
// card gives 5. If he did not play, all of it comes back.
TEST_P(BookingCancelTest, InTimeGivesBackWithTheSecondPlayer) {
    const struct { int partnerState; int borrowed; int visitsBack; double clubCardBack; } cases[] = {
        {vsSTARTED, 2, 1, 5.0},       // the partner played: half back
        {vsDONE, 2, 1, 5.0},
        {vsDONE, 1, 0, 5.0},          // half of one visit is none
        {vsNOTCONFIRMED, 2, 2, 10.0},
        {vsNOTDONE, 2, 2, 10.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.partnerState << " / " << c.borrowed);
        // Lines and totals are cleared for each case, but BookedPayments is not, so the refunds
        // pile up there in the order of the cases.
        execSql(d(), "DELETE FROM ReservDetails");
        execSql(d(), "UPDATE Reservations SET QtyBooked = 0");
        execSql(d(), "UPDATE Inscriptions SET VisitsDone = 6");
        execSql(d(), "UPDATE Members SET Amount = 0, Minutes = 0");
        // The main line holds both places and the partner's line holds none, so cancelling the
        // main line alone must empty the slot.
        const int main = line({.qty = 2, .subscr = kInscription, .borrVisits = c.borrowed, .borrCC = 10});
        const int partner = line({.cliNum = kPartner, .qty = 0, .borrMoney = 3, .secondPlayer = 1, .extStatus = c.partnerState});
        const CancelResult r = cancel(main, CancelSender::ListDelete, kDeadline);
        ASSERT_EQ(r.kind, CancelKind::InTime);
        EXPECT_EQ(r.inTime.partnerLineId, partner);
        EXPECT_EQ(visitsDone(), 6 - c.visitsBack);
        EXPECT_DOUBLE_EQ(member("Amount"), c.clubCardBack);
        EXPECT_DOUBLE_EQ(member("Minutes", kPartner), 3.0);  // the partner's own, in full
        // The partner's line is removed, unlike the main line, which stays as a cancelled row.
        EXPECT_TRUE(lineValue("ID", partner).isNull());
        // The main line stays cancelled with nothing borrowed and no price left.
        EXPECT_EQ(lineValue("Status", main).toInt(), srCANCELED);
        // Clearing the borrowed amounts is what keeps a later give-back of this row from paying a
        // second time.
        EXPECT_EQ(lineValue("BorrVisits", main).toInt(), 0);
        EXPECT_DOUBLE_EQ(lineValue("BorrCC", main).toDouble(), 0.0);
        EXPECT_DOUBLE_EQ(lineValue("Price", main).toDouble(), 0.0);
        EXPECT_EQ(slotBooked(), 0);
    }
    // The club card's refund is a closed reservation payment by club card, split by the VAT.
    QSqlQuery q = execSql(d(), "SELECT Type, PaymentMethod, PaymentStatus, AmountInclVat, AmountExclVat, AmountVAT, SubsOrderNo FROM BookedPayments "
                               "ORDER BY ID");
    // The first row belongs to the first case, where half of 10 went back. 5.00 / 1.21 is 4.13
    // net, which leaves 0.87 VAT, all negative because it is a refund.
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toInt(), ptRESERVATION);
    EXPECT_EQ(q.value(1).toInt(), pmCLUBCARD);
    EXPECT_EQ(q.value(2).toInt(), psCLOSED);
    EXPECT_DOUBLE_EQ(q.value(3).toDouble(), -5.0);
    EXPECT_DOUBLE_EQ(q.value(4).toDouble(), -4.13);
    EXPECT_DOUBLE_EQ(q.value(5).toDouble(), -0.87);
    // A second player cancelled alone gets his own back in full, and the main booking stays.
    const int main = line({.subscr = kInscription});
    // His credit is still 3 from the last case, so his own 3 make it 6. That he has played does
    // not halve what he borrowed himself.
    const int partner = line({.cliNum = kPartner, .qty = 0, .borrMoney = 3, .secondPlayer = 1, .extStatus = vsDONE});
    cancel(partner, CancelSender::ActionDelete, kDeadline);
    EXPECT_DOUBLE_EQ(member("Minutes", kPartner), 6.0);
    EXPECT_EQ(lineValue("Status", main).toInt(), srRESERVED);
    EXPECT_EQ(slotBooked(), 1);
}

// The sender decides what is left of a line cancelled in time: ListDelete marks the row and
// reports no deletion, Minus removes it and reports one. Both give back alike, so two borrowed
// visits bring 4 down to 2.
TEST_P(BookingCancelTest, ActionButtonDeletesInTimeListButtonMarks) {
    const int marked = line({.subscr = kInscription, .borrVisits = 1, .borrMoney = 2});
    const int deleted = line({.subscr = kInscription, .borrVisits = 1});
    EXPECT_EQ(cancel(marked, CancelSender::ListDelete, kDeadline).linesDeleted, 0);
    EXPECT_EQ(cancel(deleted, CancelSender::Minus, kDeadline).linesDeleted, 1);
    EXPECT_EQ(lineValue("Status", marked).toInt(), srCANCELED);
    EXPECT_TRUE(lineValue("ID", deleted).isNull());
    EXPECT_EQ(visitsDone(), 2);
    EXPECT_DOUBLE_EQ(member("Minutes"), 2.0);
    // Just one of the two lines borrowed minutes, so the log holds a single row and the query
    // needs no filter. Its reason is built from the start time, the caption and the resource name.
    EXPECT_EQ(scalar(d(), "SELECT Reason FROM MinuteCard").toString(), "10:00:00 " + GetCaption(731) + " Court 1");
    EXPECT_EQ(slotBooked(), 0);
    // A member who is no longer stored gets nothing, and the cancel still goes through.
    const int orphan = line({.cliNum = 99, .borrMoney = 2, .borrCC = 5});
    EXPECT_EQ(cancel(orphan, CancelSender::ListDelete, kDeadline).kind, CancelKind::InTime);
    EXPECT_EQ(lineValue("Status", orphan).toInt(), srCANCELED);
    EXPECT_EQ(count("BookedPayments"), 0);
}

// Checks the give-back at three levels: repeated calls of CancelSecondPlayers, a normal cancel
// afterwards, and repeated direct calls of UndoReservationBorrowing. The totals run on through the
// whole test.
TEST_P(BookingCancelTest, ALineGivesBackOnce) {
    const int id = line({.subscr = kInscription, .borrVisits = 2, .borrMoney = 3, .borrCC = 10});
    for (int i = 0; i < 2; ++i) CancelSecondPlayers(*data_, id, true, 0, standardGiveBackHooks());
    EXPECT_EQ(visitsDone(), 2);
    EXPECT_DOUBLE_EQ(member("Minutes"), 3.0);
    EXPECT_DOUBLE_EQ(member("Amount"), 10.0);
    // The line has already been handled, so the cancel reports Nothing and leaves the visits at 2.
    EXPECT_EQ(cancel(id, CancelSender::ListDelete, kDeadline).kind, CancelKind::Nothing);
    EXPECT_EQ(visitsDone(), 2);
    // What was given back is cleared from the line: a give-back of the line as stored now finds
    // nothing left, whoever calls it.
    const int moved = line({.subscr = kInscription, .borrVisits = 1, .borrMoney = 2, .borrCC = 4});
    for (int i = 0; i < 2; ++i) {
        // The row is read again in each round so that the second call works from what the first
        // one left stored. Only the first round moves the totals: visits 2 to 1, minutes 3 to 5,
        // club card 10 to 14.
        const auto rows = selectRows(*data_, "ReservDetails", "ID = ?", {moved});
        UndoReservationBorrowing(*data_, cancelLineFromRow(rows.front()), 1, standardGiveBackHooks());
    }
    EXPECT_EQ(visitsDone(), 1);
    EXPECT_DOUBLE_EQ(member("Minutes"), 5.0);
    EXPECT_DOUBLE_EQ(member("Amount"), 14.0);
    // A late cancel keeps what it charged: removing the line later gives nothing back.
    const int kept = line({.subscr = kInscription, .borrVisits = 1});
    cancel(kept, CancelSender::ListDelete, late_);
    // Passing false here removes the row. Its borrowed visit is still recorded after the late
    // cancel, so the removal must recognise that it was charged and leave VisitsDone at 1.
    CancelSecondPlayers(*data_, kept, false, 0, standardGiveBackHooks());
    EXPECT_EQ(visitsDone(), 1);
    EXPECT_TRUE(lineValue("ID", kept).isNull());
}

// Both desks cancel the same stored line, each through its own TData. The one that comes second
// must finish without an error and without a cancel in time, so the club card ends at 10, not 20.
TEST_P(BookingCancelTest, TwoDesksCancellingOneLineGiveBackOnce) {
    const int id = line({.subscr = kInscription, .borrVisits = 2, .borrCC = 10});
    // Atomic because the callback runs on both desks at once.
    std::atomic<int> inTime{0};
    QString failures[2];
    runOnDesks(db(), 2, failures, [&](TData& data, int) {
        if (CancelBookingLine(data, {id, CancelSender::ListDelete, kDeadline, {}}).kind == CancelKind::InTime) ++inTime;
    });
    EXPECT_EQ(failures[0], "");
    EXPECT_EQ(failures[1], "");
    EXPECT_EQ(inTime.load(), 1);
    EXPECT_EQ(visitsDone(), 2);
    EXPECT_DOUBLE_EQ(member("Amount"), 10.0);
}

// Group lines follow their own rules and ignore the deadline. The slot starts at 4: three member
// lines plus the lone one, while the group line's quantity of 3 is not added.
TEST_P(BookingCancelTest, GroupLines) {
    const int group = line({.cliType = rtGROUP, .cliNum = 7, .qty = 3, .groupId = 7});
    const int first = line({.resType = 4, .subscr = kInscription, .borrVisits = 1, .groupId = 7});
    line({.cliNum = kPartner, .resType = 4, .groupId = 7});
    line({.cliNum = 14, .resType = 4, .groupId = 7});
    const int alone = line({});
    ASSERT_EQ(slotBooked(), 4);
    // One member of the group: his line goes, the group line holds one place less.
    const CancelResult one = cancel(first, CancelSender::ListDelete, late_);
    // Although the cancel is late, it is not treated as Late: the row is deleted and the borrowed
    // visit returns, 4 - 1 = 3.
    EXPECT_EQ(one.kind, CancelKind::GroupMember);
    EXPECT_EQ(one.placesFreed, 1);
    EXPECT_TRUE(lineValue("ID", first).isNull());
    EXPECT_EQ(lineValue("QtyBooked", group).toInt(), 2);
    EXPECT_EQ(visitsDone(), 3);  // what his line borrowed went back
    // The group line takes the group's lines with it, late or not; the lone line stays.
    line({.cliNum = 15, .resType = 4, .groupId = 7});
    const CancelResult all = cancel(group, CancelSender::ListDelete, late_);
    EXPECT_EQ(all.kind, CancelKind::GroupDeleted);
    // The four are the group line and the three member lines now left. The places freed are 3,
    // matching those member lines, although the group line itself still says 2 because line() did
    // not raise it for the member just added.
    EXPECT_EQ(all.linesDeleted, 4);
    EXPECT_EQ(all.placesFreed, 3);
    EXPECT_EQ(lines(), 1);
    EXPECT_EQ(lineValue("Status", alone).toInt(), srRESERVED);
    EXPECT_EQ(slotBooked(), 1);
    // With the group gone, deleting it again finds no lines and lowering its quantity reports
    // false, so both calls can be repeated without harm to the lone booking.
    EXPECT_EQ(DeleteGroupLines(*data_, 1, 7), 0);
    EXPECT_FALSE(ReduceGroupLineQty(*data_, 1, 7, 1));
}

}  // namespace

// TEST_P bodies run only for parameters instantiated here. The CancelDeadline tests are plain
// TESTs and do not depend on it.
VELDESK_INSTANTIATE_ENGINES(BookingCancelTest);
