// The reservation overview of a client: what the list holds for each kind of client and where it
// opens, and the overview's cancel in normal and in self-service (Quikfit) mode, where the
// booking's payment goes and the week's other paid attendances are repriced.
#include "billing/batch_generation.h"
#include "core/base/shared_codes.h"
#include "core/db/sql.h"
#include "core/settings/workstation_settings.h"
#include "core/texts/captions.h"
#include "core/texts/messages.h"
#include "ledger/minute_cards.h"
#include "reservations/client_overview.h"
#include "tests/support/test_db.h"

#include <atomic>
#include <cmath>

using namespace vd;
using namespace vd::test;

namespace {

// The three numbers differ on purpose: a read that took a member's number for a visitor's or a
// group's would find nothing or the wrong line. The listing test uses this when it asks for a
// group under kMember and expects an empty result.
constexpr int kMember = 12;
constexpr int kVisitor = 7;
constexpr int kGroup = 4;
constexpr int kInscription = 50;
const QDate kDay(2030, 6, 12);  // a Wednesday; its week starts on 10 June
// Pay weeks are keyed by their Monday, so rows written for kDay's week carry this date. kMonday
// plus 0, 1 and 2 days stays inside the week, and kMonday minus 1 is the Sunday of the week
// before.
const QDate kMonday(2030, 6, 10);

// Fills just the date and the start time and leaves the rest of the line at its defaults, so the
// tests that use it depend on nothing but when the booking is.
OverviewLine at(const QDate& day, const QTime& start) {
    OverviewLine l;
    l.resDate = day;
    l.startTime = start;
    return l;
}

// The lists are ordered newest first, as the database read returns them, so index 0 is the newest
// line. At 10:10 the 10:00 booking is at index 1, yet the answer is still 0. An empty list gives 0
// as well, so a caller must check the size before using the result as an index.
TEST(ClientOverview, OpensOnTheNewestLine) {
    const QDateTime now(kDay, QTime(10, 10));
    const struct {
        const char* what;
        std::vector<OverviewLine> lines;
    } cases[] = {
        {"latest booking in the future", {at(kDay.addDays(3), QTime(9, 0)), at(kDay, QTime(8, 0))}},
        {"every booking in the past", {at(kDay.addDays(-1), QTime(9, 0)), at(kDay.addDays(-9), QTime(9, 0))}},
        {"today 08:00, 10:00 and 12:00 at 10:10", {at(kDay, QTime(12, 0)), at(kDay, QTime(10, 0)), at(kDay, QTime(8, 0))}},
        {"no lines", {}},
    };
    for (const auto& c : cases) EXPECT_EQ(PositionOnCurrentBooking(c.lines, now), 0) << c.what;
}

// Both sides of the limit are pinned with today at 12 June: a booking of 5 June, seven days back,
// is still offered, one of 4 June is not. The row with -3 is a booking on 15 June, with the
// setting off.
TEST(ClientOverview, NextWeekOfferedUpToSevenDaysBack) {
    const struct {
        int daysAgo;
        bool setting;
        bool offered;
    } cases[] = {{0, true, true}, {7, true, true}, {8, true, false}, {-3, false, false}};
    for (const auto& c : cases)
        EXPECT_EQ(NextWeekOffered(at(kDay.addDays(-c.daysAgo), QTime(9, 0)), kDay, c.setting), c.offered) << c.daysAgo;
}

// The clicks build on one another in a single options object, so their order matters: what a click
// leaves behind is the starting state of the next one.
TEST(ClientOverview, OnlyFutureAndVisitsDoneExcludeEachOther) {
    OverviewPrintOptions o;
    o.clickOnlyFuture(true);
    EXPECT_TRUE(o.onlyFuture);
    EXPECT_FALSE(o.visitsDone);
    // Clearing only future sets visits done although its box stays clear.
    o.clickOnlyFuture(false);
    EXPECT_FALSE(o.onlyFuture);
    EXPECT_TRUE(o.visitsDone);
    // Choosing visits done leaves both other choices clear.
    o.clickVisitsDone(true);
    EXPECT_FALSE(o.onlyFuture);
    EXPECT_FALSE(o.withoutCancelled);
}

// Holds the rows and helpers of the database tests. The helpers write bookings, payments and pay
// weeks straight into the tables, so a test can start from any state, and cancel() then runs the
// real code on it. What the hooks receive is kept in the fields at the end, which cancel() does
// not reset between calls.
class ClientOverviewTest : public DataTest {
protected:
    void SetUp() override {
        DataTest::SetUp();
        // A skip in the base SetUp returns from that function alone, so control still arrives
        // here. Without this check the settings and inserts below would run for a test that has
        // been skipped.
        if (IsSkipped()) return;
        // The late cancels in normal mode run under these two settings; the expected charges in
        // NormalCancelInTimeAndLate hold with both switched on.
        ws().MustPayCancelingTooLate = true;
        ws().ResCancelVisit = true;
        // The 20 minutes are the base of the later sums: a late charge of 8 leaves 12, and a
        // give-back of 6 makes 26.
        execSql(d(), "INSERT INTO Members (Number, Name, Lastname, Minutes, Amount) VALUES (?, 'Cy', 'Dahl', 20, 0)", {kMember});
        execSql(d(), "INSERT INTO BookGroupNames (ID, Name) VALUES (2, 'Tennis')");
        execSql(d(), "INSERT INTO BookGroupNames (ID, Name) VALUES (3, 'Squash')");
        // The three prices are the bands by number of attendances in the week: one costs 10, two
        // cost 8 each, three cost 7 each. With this CancelPeriod a cancel at 17:00 for an 18:00
        // start counts as late, and one at 09:00 three days before as in time.
        execSql(d(), "INSERT INTO Resourses (ID, Name, CancelPeriod, IDBook, V1Price, V2Price, V3Price, VatPercent) "
                     "VALUES (6, 'Court 1', 30, 2, 10, 8, 7, 21)");
        // Lies in another booking group than Court 1, so an attendance here on the same day must
        // not count towards the tennis week, and its price must stay as it is.
        execSql(d(), "INSERT INTO Resourses (ID, Name, CancelPeriod, IDBook, V1Price, V2Price, V3Price, VatPercent) "
                     "VALUES (9, 'Squash 1', 30, 3, 6, 5, 4, 21)");
        // A NULL MaxVisits means no visit limit, which is a different case from a limit of 0.
        // Tests change this row with an UPDATE that has no WHERE, so a second inscription would be
        // changed along with it.
        execSql(d(), "INSERT INTO Inscriptions (ID, ClientID, SubscrID, MaxVisits, VisitsDone, Status) VALUES (?, ?, 3, NULL, 0, 1)",
                {kInscription, kMember});
    }
    // Returns the slot for a resource, day and start time, and creates it when there is none.
    // Lines for the same slot therefore share one Reservations row, and their quantities add up in
    // its QtyBooked. A new slot starts with nothing booked, lasts one hour and has room for four.
    int atom(const QDate& day, const QTime& start, int resId = 6) {
        const QVariant found = scalar(d(), "SELECT ID FROM Reservations WHERE ResID = ? AND resDate = ? AND StartTime = ?",
                                      {resId, day, start.toString("HH:mm:ss")});
        if (!found.isNull()) return found.toInt();
        execSql(d(), "INSERT INTO Reservations (ResID, resDate, StartTime, EndTime, QtyMax, QtyBooked, Status) VALUES (?, ?, ?, ?, 4, 0, 0)",
                {resId, day, start.toString("HH:mm:ss"), start.addSecs(3600).toString("HH:mm:ss")});
        // Reading back the highest ID relies on the row just inserted having it, so these helpers
        // are meant for one connection at a time and are called before the desks start.
        return scalar(d(), "SELECT MAX(ID) FROM Reservations").toInt();
    }
    // The values of one ReservDetails row. The defaults describe one reserved place for the member
    // on Court 1 at 18:00 on kDay for 8, so a test names just what differs. Designated
    // initializers must follow the declaration order, so moving a field can break the calls below.
    struct Line {
        QDate day = kDay;
        QTime start = QTime(18, 0);
        int resId = 6;
        int cliType = 0;
        int cliNum = kMember;
        int dayVisNo = 0;
        int groupId = 0;
        int qty = 1;
        int status = srRESERVED;
        int extStatus = 0;
        int subscr = 0;
        double price = 8;
        int borrVisits = 0;
        // Left unset it is an invalid QVariant, which is bound as NULL: the line has no cancel
        // channel.
        QVariant cancelType;
        int basket = 0;
        double borrMoney = 0;
        double borrCC = 0;
    };
    // Inserts the line into its slot, raises the slot's count and returns the line's ID. The
    // status is stored as given, so a line created as cancelled still adds its quantity to the
    // slot.
    int line(const Line& l) {
        const int a = atom(l.day, l.start, l.resId);
        execSql(d(), "INSERT INTO ReservDetails (AtomID, ResID, resDate, StartTime, CliType, CliNum, DayVisNo, GroupID, QtyBooked, Status, "
                     "ExtStatus, ResType, SubscrID, Price, BorrVisits, CancelType, BasketID, BorrMoney, BorrCC) "
                     "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 0, ?, ?, ?, ?, ?, ?, ?)",
                {a, l.resId, l.day, l.start.toString("HH:mm:ss"), l.cliType, l.cliNum, l.dayVisNo, l.groupId, l.qty, l.status, l.extStatus,
                 l.subscr, l.price, l.borrVisits, l.cancelType, l.basket, l.borrMoney, l.borrCC});
        const int id = scalar(d(), "SELECT MAX(ID) FROM ReservDetails").toInt();
        // A group line adds nothing to the slot, because its members have lines of their own that
        // do. A group line of 2 with two members' lines gives a slot count of 2, where adding the
        // group line too would give 4.
        execSql(d(), "UPDATE Reservations SET QtyBooked = QtyBooked + ? WHERE ID = ?", {l.cliType == rtGROUP ? 0 : l.qty, a});
        return id;
    }
    // The booking's reservation payment row, with its booked payment when `paid` is given.
    int payment(int lineId, const QDate& actDate, double incl, std::optional<double> paid = std::nullopt, bool inBatch = false) {
        // Zero stands for not booked. Without `paid` just the instalment row is written, with BPID
        // NULL, and `inBatch` has no effect. With `paid` at 0 there is an open booked payment as
        // well, and above 0 that payment has status 1.
        int bpid = 0;
        if (paid) {
            execSql(d(), "INSERT INTO BookedPayments (Name, PersNo, Date, Type, SubsOrderNo, AmountExclVat, AmountVAT, AmountInclVat, "
                         "AmountPaid, PaymentStatus) VALUES ('Court 1', ?, ?, 5, ?, ?, ?, ?, ?, ?)",
                    {kMember, actDate, lineId, incl / 1.21, incl - incl / 1.21, incl, *paid, *paid > 0 ? 1 : 0});
            bpid = scalar(d(), "SELECT MAX(ID) FROM BookedPayments").toInt();
            // A BankExport row that points at the booked payment is what marks it as collected by
            // a direct-debit batch.
            if (inBatch) execSql(d(), "INSERT INTO BankExport (IDBP, Amount) VALUES (?, ?)", {bpid, incl});
        }
        // Net and VAT as 21 % splits them.
        const double excl = std::round(incl / 1.21 * 100) / 100;
        // OrderNoSubscrID carries the booking's line ID, which ties the instalment to its booking.
        // VAT is taken as the rest after rounding the net amount, so the two add up to the total:
        // 7 is stored as 5.79 net and 1.21 VAT.
        execSql(d(), "INSERT INTO MonthlyPayments (Type, OrderNoSubscrID, ClientID, Name, ActDate, AmountExclvat, AmountVAT, AmountInclVAT, "
                     "Booked, BPID, AmountPaid) VALUES (5, ?, ?, 'Court 1', ?, ?, ?, ?, ?, ?, ?)",
                {lineId, kMember, actDate, excl, incl - excl, incl, bpid > 0, bpid > 0 ? QVariant(bpid) : QVariant(), paid.value_or(0)});
        return scalar(d(), "SELECT MAX(ID) FROM MonthlyPayments").toInt();
    }
    // A row booked whole into a booked payment nothing is paid on yet (a debit to come).
    int bookedOpenPayment(int lineId, const QDate& actDate, double incl, bool inBatch = false) {
        // The 0.0 is needed: it creates a booked payment with nothing paid on it, whereas leaving
        // the argument out would create none.
        const int row = payment(lineId, actDate, incl, 0.0, inBatch);
        // The instalment's AmountPaid holds the full amount although the booked payment's own
        // AmountPaid is 0. A new price therefore has to change this column too, or the instalment
        // would show 7 settled against a total of 8.
        execSql(d(), "UPDATE MonthlyPayments SET AmountPaid = AmountInclVAT WHERE ID = ?", {row});
        return row;
    }
    // A NULL BPID reads as 0, so the result can serve directly as a test for whether the
    // instalment is booked.
    int bookingOf(int row) { return value("SELECT BPID FROM MonthlyPayments WHERE ID = ?", {row}).toInt(); }
    // Writes the count of attendances for one booking group in kDay's week. The columns that point
    // at lines and instalments stay unset here, so values found in them after a cancel were put
    // there by the cancel.
    void payWeek(int group, int visited) {
        execSql(d(), "INSERT INTO InscrVisitAdd (ClientID, ActGroup, PayWeekStart, VisitedDays) VALUES (?, ?, ?, ?)",
                {kMember, group, kMonday, visited});
    }
    QVariant value(const char* sql, const QVariantList& params = {}) { return scalar(d(), QString::fromLatin1(sql), params); }
    // The table name is spliced into the text because a bound parameter cannot stand for a table.
    // Callers pass fixed names from this file.
    int count(const char* table) { return scalar(d(), QStringLiteral("SELECT COUNT(*) FROM %1").arg(table)).toInt(); }

    // Runs one cancel with hooks that answer for the user and record what they are given. `yes` is
    // the answer to the question and `right` is the permission to cancel; with the defaults the
    // cancel is confirmed and allowed.
    OverviewCancelResult cancel(int lineId, bool quikfit, const QDateTime& now, bool yes = true, bool right = true) {
        OverviewCancelHooks hooks;
        hooks.giveBack = GiveBackHooks{};
        // Stands in for the club-card refund: it notes the member and the amount and reports
        // success, so the test can check both without a card system.
        hooks.giveBack.refundClubCard = [this](TData&, int member, int, int, Money amount) {
            clubCardRefunds.emplace_back(member, amount);
            return true;
        };
        hooks.askYesNo = [this, yes](const QString& text) {
            asked = text;
            return yes;
        };
        hooks.tell = [this](int message) { told = message; };
        OverviewCancelRequest r;
        r.lineId = lineId;
        r.mayCancel = right;
        r.quikfit = quikfit;
        r.now = now;
        return CancelOverviewLine(*data_, r, hooks);
    }
    // Stays empty when no question was put, which tells a cancel stopped for lack of the right
    // from one the user declined.
    QString asked;
    // Keeps the last message until a test sets it back to 0. A loop that expects no message must
    // clear it first, or it would see the one from the case before.
    int told = 0;
    std::vector<std::pair<int, Money>> clubCardRefunds;
};

TEST_P(ClientOverviewTest, ListsTheClientsOwnLinesNewestFirstWithTheirTexts) {
    // This line is the oldest but is inserted first, and the newest one second, so neither
    // insertion order nor ID order would give the expected list.
    const int older = line({.day = kDay.addDays(-2), .start = QTime(9, 0), .qty = 2, .status = srCANCELED, .extStatus = 3,
                            .cancelType = 3, .basket = 5});
    const int newest = line({.day = kDay, .start = QTime(19, 0), .extStatus = vsNOTDONE, .cancelType = 9});
    const int sameDayEarlier = line({.day = kDay, .start = QTime(8, 0), .resId = 9});
    line({.cliNum = kMember + 1});                                           // another member
    // The visitor's and the group's lines have quantities 3 and 5 but must show 1 below, while a
    // member's line shows its real quantity. They are found by DayVisNo and by the group's ID, not
    // by the member number.
    line({.cliType = rtDAYVISITOR, .cliNum = 0, .dayVisNo = kVisitor, .qty = 3});
    line({.cliType = rtGROUP, .cliNum = kGroup, .groupId = kGroup, .qty = 5});
    // Its date is later than that of the other member lines, so it would come first if the read
    // kept lines whose resource no longer exists.
    const int gone = line({.day = kDay.addDays(1), .resId = 99});              // its resource was deleted

    const std::vector<OverviewLine> member = ReadClientOverview(*data_, {OverviewClientKind::Member, kMember}, false);
    ASSERT_EQ(member.size(), 3u);
    EXPECT_EQ(member[0].id, newest);
    EXPECT_EQ(member[1].id, sameDayEarlier);
    EXPECT_EQ(member[2].id, older);
    for (const OverviewLine& l : member) EXPECT_NE(l.id, gone);
    const OverviewLine& o = member[2];
    EXPECT_EQ(o.qtyCalc, 2);
    EXPECT_EQ(o.resName, "Court 1");
    EXPECT_EQ(o.actName, "Tennis");
    EXPECT_EQ(o.cancStatusStr, "Internet");
    EXPECT_EQ(o.extStatusStr, GetCaption(697));
    EXPECT_EQ(o.penaltyApplied, GetCaption(729));
    EXPECT_EQ(o.weekday, GetCaption(248));  // 10 June 2030 is a Monday
    EXPECT_EQ(member[0].extStatusStr, GetCaption(698));
    EXPECT_EQ(member[0].cancStatusStr, QString());  // an unknown channel has no text
    EXPECT_EQ(member[0].resTypeStr, GetCaption(1497));
    EXPECT_TRUE(member[0].penaltyApplied.isEmpty());
    EXPECT_EQ(member[1].actName, "Squash");

    // A day visitor by his own number, a group by its ID; each line counts one.
    const auto visitor = ReadClientOverview(*data_, {OverviewClientKind::DayVisitor, kVisitor}, false);
    ASSERT_EQ(visitor.size(), 1u);
    EXPECT_EQ(visitor[0].qtyCalc, 1);
    const auto group = ReadClientOverview(*data_, {OverviewClientKind::Group, kGroup}, false);
    ASSERT_EQ(group.size(), 1u);
    EXPECT_EQ(group[0].qtyCalc, 1);
    // There is a member with this number but no group, so the kind of client has to take part in
    // the search and not the number alone.
    EXPECT_TRUE(ReadClientOverview(*data_, {OverviewClientKind::Group, kMember}, false).empty());
}

TEST_P(ClientOverviewTest, LightColumnsOnlyWithLightRelays) {
    const int id = line({});
    // The light data belongs to the slot and not to the booking line, so the update goes through
    // the line's AtomID.
    execSql(d(), "UPDATE Reservations SET LightOn = '17:55:00', LightCnt = 1 WHERE ID = (SELECT AtomID FROM ReservDetails WHERE ID = ?)",
            {id});
    EXPECT_FALSE(OverviewHasLightRelays(*data_));
    // A relay with IDAct 0 does not count; the one below, with the ID of Court 1, does. A check
    // for rows in the table alone would already answer true here.
    execSql(d(), "INSERT INTO TCPIPRelay (IDAct) VALUES (0)");
    EXPECT_FALSE(OverviewHasLightRelays(*data_));
    execSql(d(), "INSERT INTO TCPIPRelay (IDAct) VALUES (6)");
    ASSERT_TRUE(OverviewHasLightRelays(*data_));
    const auto lines = ReadClientOverview(*data_, {OverviewClientKind::Member, kMember}, true);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].lightOn, QTime(17, 55));
    EXPECT_EQ(lines[0].lightFailures, GetCaption(729));
    // The light data is still stored, but without the flag the fields keep their empty defaults.
    const auto without = ReadClientOverview(*data_, {OverviewClientKind::Member, kMember}, false);
    EXPECT_FALSE(without[0].lightOn.isValid());
    EXPECT_TRUE(without[0].lightFailures.isEmpty());
}

// The three steps use the same booking and must stay in this order: the first two have to leave it
// untouched for the next one, and the last one removes it.
TEST_P(ClientOverviewTest, CancelNeedsTheRightAndAYes) {
    const int id = line({});
    const QDateTime early(kDay.addDays(-3), QTime(9, 0));
    EXPECT_EQ(cancel(id, false, early, true, false).outcome, OverviewCancelOutcome::Nothing);
    // Without the right the cancel stops before the question is put.
    EXPECT_TRUE(asked.isEmpty());
    EXPECT_EQ(cancel(id, false, early, false).outcome, OverviewCancelOutcome::Declined);
    EXPECT_EQ(asked, GetMessageText(kMsgConfirmOverviewCancel).arg("Court 1"));
    EXPECT_EQ(value("SELECT Status FROM ReservDetails WHERE ID = ?", {id}).toInt(), srRESERVED);
    // In self-service mode the row is deleted and not marked cancelled, even for a cancel three
    // days ahead.
    EXPECT_EQ(cancel(id, true, early).outcome, OverviewCancelOutcome::Removed);
    EXPECT_EQ(count("ReservDetails"), 0);
}

// Normal mode: in time the line is marked cancelled and keeps its price; late, a booking on an
// inscription is charged on it while a visit is left, on the minutes credit when it has no limit.
TEST_P(ClientOverviewTest, NormalCancelInTimeAndLate) {
    // The booking starts on 12 June at 18:00. This moment is more than three days before it, the
    // next one is an hour before it.
    const QDateTime inTime(kDay.addDays(-3), QTime(9, 0));
    const QDateTime late(kDay, QTime(17, 0));
    // NULL and 0 in maxVisits take different paths when the cancel is late. NULL is no limit, so
    // the price of 8 comes off the 20 minutes and leaves 12. With 0 no visit can be left, so
    // neither the visits nor the minutes change. With 10 and 4 done a visit is left, and the count
    // goes to 5.
    const struct {
        const char* what;
        QVariant maxVisits;
        int visitsDone;
        QDateTime now;
        int status, visitsAfter;
        double minutesAfter;
        int topay;
    } cases[] = {
        {"in time", QVariant(), 0, inTime, srCANCELED, 0, 20, 0},
        {"late, no visit limit: minutes", QVariant(), 0, late, srCANCELED, 0, 12, 0},
        {"late, a visit left", 10, 4, late, srCANCELED, 5, 20, 0},
        {"late, visits used up: nothing", 10, 10, late, srCANCELED, 10, 20, 0},
        {"late, limit 0: nothing", 0, 3, late, srCANCELED, 3, 20, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Lines, movements, minutes and visits are reset so that each case starts alike; otherwise
        // the 12 minutes left by one case would be the start of the next.
        execSql(d(), "DELETE FROM ReservDetails");
        execSql(d(), "DELETE FROM MinuteCard");
        execSql(d(), "UPDATE Members SET Minutes = 20");
        execSql(d(), "UPDATE Inscriptions SET MaxVisits = ?, VisitsDone = ?", {c.maxVisits, c.visitsDone});
        const int id = line({.subscr = kInscription, .price = 8});
        const OverviewCancelResult r = cancel(id, false, c.now);
        EXPECT_EQ(r.outcome, OverviewCancelOutcome::Cancelled);
        EXPECT_EQ(value("SELECT Status FROM ReservDetails WHERE ID = ?", {id}).toInt(), c.status);
        EXPECT_EQ(value("SELECT Price FROM ReservDetails WHERE ID = ?", {id}).toDouble(), 8);
        EXPECT_EQ(value("SELECT COALESCE(TopayAfterCancel, 0) FROM ReservDetails WHERE ID = ?", {id}).toInt(), c.topay);
        EXPECT_EQ(value("SELECT VisitsDone FROM Inscriptions").toInt(), c.visitsAfter);
        EXPECT_DOUBLE_EQ(value("SELECT Minutes FROM Members WHERE Number = ?", {kMember}).toDouble(), c.minutesAfter);
        // The minutes taken are the booking's own movement.
        EXPECT_EQ(ReadMinuteCardOfBooking(*data_, id).size(), c.minutesAfter < 20 ? 1u : 0u);
        // Together with the check by booking this rules out a second movement that is not tied to
        // the booking.
        EXPECT_EQ(count("MinuteCard"), c.minutesAfter < 20 ? 1 : 0);
    }
}

// Quikfit: a booking on an inscription gives its visit back once, never below nothing: the
// visit it borrowed, or the one its check-in counted; a booking that never came had none.
TEST_P(ClientOverviewTest, QuikfitInscriptionLineGivesItsVisitBack) {
    const QDateTime now(kDay, QTime(17, 0));
    // With a borrowed visit 3 becomes 2, but 0 stays 0. With none borrowed the status decides:
    // both statuses for having come give one visit back, and a booking that is still just reserved
    // leaves the 3 as it is.
    const struct {
        const char* what;
        int visitsDone, borrowed, status, after;
    } cases[] = {
        {"borrowed at the reader", 3, 1, srCAMEINSCR, 2},
        {"never below nothing", 0, 1, srCAMEINSCR, 0},
        {"counted by its check-in", 3, 0, srCAMEINSCR, 2},
        {"came, booked without the inscription's status", 3, 0, srCAME, 2},
        {"never came", 3, 0, srRESERVEDINSCR, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        execSql(d(), "UPDATE Inscriptions SET MaxVisits = 10, VisitsDone = ?", {c.visitsDone});
        // The price is 0 and there is no payment row, so the visit is the one thing the removal
        // has to give back.
        const int id = line({.status = c.status, .subscr = kInscription, .price = 0, .borrVisits = c.borrowed});
        EXPECT_EQ(cancel(id, true, now).outcome, OverviewCancelOutcome::Removed);
        EXPECT_EQ(value("SELECT COUNT(*) FROM ReservDetails WHERE ID = ?", {id}).toInt(), 0);
        EXPECT_EQ(value("SELECT VisitsDone FROM Inscriptions").toInt(), c.after);
        // The cases share one slot, so its count has to return to 0 each time; a removal that
        // forgot to lower it would show up here.
        EXPECT_EQ(value("SELECT QtyBooked FROM Reservations WHERE ID = (SELECT MAX(ID) FROM Reservations)").toInt(), 0);
    }
}

// Quikfit: the removed line gives back everything it borrowed, through the cancel's one
// give-back: the minutes-card credit with its movement, the club-card credit.
TEST_P(ClientOverviewTest, QuikfitLineGivesBackWhatItBorrowed) {
    // The price of 10 was covered by 6 from the minutes credit and 4 from the club card. The two
    // parts go back separately: the minutes rise from 20 to 26, and the 4 arrives at the refund
    // hook.
    const int id = line({.price = 10, .borrMoney = 6, .borrCC = 4});
    payment(id, kDay, 10);
    const OverviewCancelResult r = cancel(id, true, QDateTime(kDay, QTime(17, 0)));
    ASSERT_EQ(r.outcome, OverviewCancelOutcome::Removed);
    EXPECT_EQ(count("ReservDetails"), 0);
    EXPECT_EQ(count("MonthlyPayments"), 0);
    EXPECT_DOUBLE_EQ(value("SELECT Minutes FROM Members WHERE Number = ?", {kMember}).toDouble(), 26);
    // The give-back leaves a movement of its own under the booking's ID, and can be found there
    // although the line has been deleted.
    EXPECT_EQ(ReadMinuteCardOfBooking(*data_, id).size(), 1u);
    EXPECT_EQ(r.givenBack.minutes, Money::fromUnits(6));
    ASSERT_EQ(clubCardRefunds.size(), 1u);
    EXPECT_EQ(clubCardRefunds[0], std::make_pair(kMember, Money::fromUnits(4)));
}

// Quikfit: a booked payment that was paid, or that a direct-debit batch collects, keeps the
// booking as it is; an open one is taken back with the booking.
TEST_P(ClientOverviewTest, QuikfitBookedPaymentOfTheBooking) {
    const QDateTime now(kDay, QTime(17, 0));
    const struct {
        const char* what;
        double paid;
        bool inBatch;
        int message;
    } cases[] = {
        {"paid 10 of 10", 10, false, kMsgOverviewBookingPaid},
        {"in a batch", 0, true, kMsgOverviewPaymentInBatch},
        {"open", 0, false, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The hook is not called for the open payment, so the message from the batch case would
        // otherwise still be here.
        told = 0;
        execSql(d(), "DELETE FROM ReservDetails");
        execSql(d(), "DELETE FROM MonthlyPayments");
        execSql(d(), "DELETE FROM BookedPayments");
        execSql(d(), "DELETE FROM BankExport");
        // A refused case leaves its slot with one place booked. If the slot stayed, the next line
        // would be added to it and the count of 1 or 0 checked at the end would be wrong.
        execSql(d(), "DELETE FROM Reservations");
        const int id = line({.price = 10});
        payment(id, kDay, 10, c.paid, c.inBatch);
        const OverviewCancelResult r = cancel(id, true, now);
        EXPECT_EQ(r.message, c.message);
        EXPECT_EQ(told, c.message);
        // Serves both as the flag for a refusal and as the number of rows expected to remain.
        const int kept = c.message != 0 ? 1 : 0;
        EXPECT_EQ(r.outcome, kept ? OverviewCancelOutcome::Refused : OverviewCancelOutcome::Removed);
        EXPECT_EQ(count("ReservDetails"), kept);
        EXPECT_EQ(count("MonthlyPayments"), kept);
        EXPECT_EQ(count("BookedPayments"), kept);
        EXPECT_EQ(count("BankExport"), c.inBatch ? 1 : 0);
        // UnBook is not emptied between the cases, so a count of 1 also shows that the two refused
        // ones logged nothing.
        if (!kept) EXPECT_EQ(value("SELECT COUNT(*) FROM UnBook").toInt(), 1);  // the ledger logged what it took back
        EXPECT_EQ(value("SELECT QtyBooked FROM Reservations WHERE ID = (SELECT MAX(ID) FROM Reservations)").toInt(), kept);
    }
}

// Quikfit: the client's other paid attendances of the week in the same booking group take the
// band of their count, split as they were; the pay week follows.
TEST_P(ClientOverviewTest, QuikfitRepricesTheWeeksOtherAttendances) {
    const QDateTime now(kDay, QTime(17, 0));
    // Lines are stored at 7, so a changed price is visible in both repriced cases. The new price
    // follows from the attendances left after the removal: two give 8 each, one gives 10, and with
    // none there is nothing to reprice.
    const struct {
        const char* what;
        int others;
        double price;
    } cases[] = {{"two others: V2Price", 2, 8}, {"one other: V1Price", 1, 10}, {"none", 0, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        for (const char* t : {"ReservDetails", "MonthlyPayments", "InscrVisitAdd", "BookedPayments"})
            execSql(d(), QStringLiteral("DELETE FROM %1").arg(t));
        // The stored count includes the attendance about to be removed, hence the plus one.
        payWeek(2, c.others + 1);
        payWeek(3, 1);
        const int cancelled = line({.day = kDay, .price = 7});
        payment(cancelled, kDay, 7);
        // The second of them is booked into a debit to come, nothing paid yet: repriced as well.
        std::vector<std::pair<int, int>> others;
        for (int i = 0; i < c.others; ++i) {
            const int l = line({.day = kMonday.addDays(i), .price = 7});
            // Keeps the line ID together with its instalment ID, in day order, because the pay
            // week is expected to name both in that order.
            others.push_back({l, i == 1 ? bookedOpenPayment(l, kMonday.addDays(i), 7) : payment(l, kMonday.addDays(i), 7)});
        }
        // Neither another group's attendance nor one of the week before changes.
        const int squash = line({.day = kDay, .resId = 9, .price = 4});
        const int squashRow = payment(squash, kDay, 4);
        const int lastWeek = line({.day = kMonday.addDays(-1), .price = 7});
        const int lastWeekRow = payment(lastWeek, kMonday.addDays(-1), 7);

        const OverviewCancelResult r = cancel(cancelled, true, now);
        ASSERT_EQ(r.outcome, OverviewCancelOutcome::Removed);
        EXPECT_EQ(r.repriced, c.others);
        EXPECT_EQ(value("SELECT COUNT(*) FROM ReservDetails WHERE ID = ?", {cancelled}).toInt(), 0);
        EXPECT_EQ(value("SELECT COUNT(*) FROM MonthlyPayments WHERE OrderNoSubscrID = ?", {cancelled}).toInt(), 0);
        for (const auto& [lineId, rowId] : others) {
            EXPECT_DOUBLE_EQ(value("SELECT AmountInclVAT FROM MonthlyPayments WHERE ID = ?", {rowId}).toDouble(), c.price);
            const double excl = value("SELECT AmountExclvat FROM MonthlyPayments WHERE ID = ?", {rowId}).toDouble();
            const double vat = value("SELECT AmountVAT FROM MonthlyPayments WHERE ID = ?", {rowId}).toDouble();
            EXPECT_NEAR(excl + vat, c.price, 1e-9);
            // The tolerance covers a cent of rounding. For a price of 8 the rate gives 1.39, while
            // the proportion of the stored 1.21 in 7 gives 1.38.
            EXPECT_NEAR(vat, std::round(c.price * 21 / 121 * 100) / 100, 0.011);  // the stored 21 % carried over
            EXPECT_DOUBLE_EQ(value("SELECT Price FROM ReservDetails WHERE ID = ?", {lineId}).toDouble(), c.price);
            // Applies to the second attendance, the one that is booked. Its booked payment must
            // take the new total and the same sum of net and VAT, and the instalment's AmountPaid
            // must follow, so that both records show the same amount.
            if (const int booking = bookingOf(rowId)) {
                EXPECT_DOUBLE_EQ(value("SELECT AmountInclVat FROM BookedPayments WHERE ID = ?", {booking}).toDouble(), c.price);
                EXPECT_NEAR(value("SELECT AmountExclVat + AmountVAT FROM BookedPayments WHERE ID = ?", {booking}).toDouble(), c.price, 1e-9);
                EXPECT_DOUBLE_EQ(value("SELECT AmountPaid FROM MonthlyPayments WHERE ID = ?", {rowId}).toDouble(), c.price);
            }
        }
        EXPECT_DOUBLE_EQ(value("SELECT AmountInclVAT FROM MonthlyPayments WHERE ID = ?", {squashRow}).toDouble(), 4);
        EXPECT_DOUBLE_EQ(value("SELECT AmountInclVAT FROM MonthlyPayments WHERE ID = ?", {lastWeekRow}).toDouble(), 7);
        EXPECT_EQ(value("SELECT COUNT(*) FROM InscrVisitAdd WHERE ActGroup = 3").toInt(), 1);
        // With no attendance left the pay-week row is removed and not kept with a count of 0,
        // while the row of the other booking group stays.
        if (c.others == 0) {
            EXPECT_EQ(value("SELECT COUNT(*) FROM InscrVisitAdd WHERE ActGroup = 2").toInt(), 0);
            continue;
        }
        EXPECT_EQ(value("SELECT VisitedDays FROM InscrVisitAdd WHERE ActGroup = 2").toInt(), c.others);
        // ResID1 holds the ID of the reservation line, not of the resource, and MonthID1 the ID of
        // its instalment. With two attendances ResID2 names the second; with one it reads as 0.
        EXPECT_EQ(value("SELECT ResID1 FROM InscrVisitAdd WHERE ActGroup = 2").toInt(), others[0].first);
        EXPECT_EQ(value("SELECT MonthID1 FROM InscrVisitAdd WHERE ActGroup = 2").toInt(), others[0].second);
        EXPECT_EQ(value("SELECT COALESCE(ResID2, 0) FROM InscrVisitAdd WHERE ActGroup = 2").toInt(),
                  c.others > 1 ? others[1].first : 0);
    }
}

// Another attendance of the week that was paid, or that a direct-debit batch collects, cannot
// take a new price: the removal is refused and nothing changes, the booking's own open payment
// included.
TEST_P(ClientOverviewTest, QuikfitRefusedWhileAnotherAttendanceOfTheWeekIsPaidOrBatched) {
    // The two ways an attendance can be fixed at its price each have their own message, so the
    // desk is told which of them stands in the way.
    const struct {
        const char* what;
        int message;
    } cases[] = {{"paid", kMsgOverviewWeekPaid}, {"in a batch", kMsgOverviewWeekInBatch}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        for (const char* t : {"ReservDetails", "MonthlyPayments", "InscrVisitAdd", "BookedPayments", "BankExport", "UnBook"})
            execSql(d(), QStringLiteral("DELETE FROM %1").arg(t));
        told = 0;
        payWeek(2, 3);
        const int cancelled = line({.price = 7});
        // Booked but unpaid and in no batch, so this payment alone would not stop the removal. It
        // has to survive all the same, because of the other attendance.
        const int ownRow = payment(cancelled, kDay, 7, 0.0);
        const int kept = line({.day = kMonday, .price = 7});
        if (c.message == kMsgOverviewWeekPaid) payment(kept, kMonday, 7, 7.0);
        else bookedOpenPayment(kept, kMonday, 7, true);
        // This open attendance could have gone from 7 to 8. Finding it still at 7, in the
        // instalment and in the line, shows that the refusal leaves no repricing half done.
        const int openLine = line({.day = kMonday.addDays(1), .price = 7});
        const int openRow = payment(openLine, kMonday.addDays(1), 7);
        const OverviewCancelResult r = cancel(cancelled, true, QDateTime(kDay, QTime(17, 0)));
        EXPECT_EQ(r.outcome, OverviewCancelOutcome::Refused);
        EXPECT_EQ(r.message, c.message);
        EXPECT_EQ(told, c.message);
        EXPECT_EQ(count("ReservDetails"), 3);
        EXPECT_EQ(value("SELECT COUNT(*) FROM MonthlyPayments WHERE ID = ?", {ownRow}).toInt(), 1);
        // Goes through the instalment's BPID, so it fails if the booked payment was deleted and
        // also if the link to it was cleared.
        EXPECT_EQ(value("SELECT COUNT(*) FROM BookedPayments WHERE ID = ?", {bookingOf(ownRow)}).toInt(), 1);
        EXPECT_EQ(count("UnBook"), 0);
        EXPECT_DOUBLE_EQ(value("SELECT AmountInclVAT FROM MonthlyPayments WHERE ID = ?", {openRow}).toDouble(), 7);
        EXPECT_DOUBLE_EQ(value("SELECT Price FROM ReservDetails WHERE ID = ?", {openLine}).toDouble(), 7);
        EXPECT_EQ(value("SELECT VisitedDays FROM InscrVisitAdd WHERE ActGroup = 2").toInt(), 3);
    }
}

// Normal mode: a member booked through a client group is cancelled like any other line, in
// time or late: the line stays, cancelled, and the group line counts one member less.
TEST_P(ClientOverviewTest, AGroupMembersLineIsCancelledNotDeleted) {
    const struct {
        const char* what;
        QDateTime now;
    } cases[] = {{"in time", QDateTime(kDay.addDays(-3), QTime(9, 0))}, {"late", QDateTime(kDay, QTime(17, 0))}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        execSql(d(), "DELETE FROM ReservDetails");
        // The slot count is read without a WHERE further down, so there must be a single slot, and
        // it must start from zero in each case.
        execSql(d(), "DELETE FROM Reservations");
        // The group line says 2 for the two member lines that follow. The slot also stands at 2,
        // since the group line adds nothing to it. One cancel has to bring both numbers down to 1.
        const int groupLine = line({.cliType = rtGROUP, .cliNum = kGroup, .groupId = kGroup, .qty = 2});
        const int member = line({.groupId = kGroup, .price = 8});
        line({.cliNum = kMember + 1, .groupId = kGroup});
        const OverviewCancelResult r = cancel(member, false, c.now);
        EXPECT_EQ(r.outcome, OverviewCancelOutcome::Cancelled);
        // The result must not be of the kind GroupMember: the line gets the ordinary cancel, which
        // keeps the row and its price of 8.
        EXPECT_NE(r.cancel.kind, CancelKind::GroupMember);
        EXPECT_EQ(count("ReservDetails"), 3);
        EXPECT_EQ(value("SELECT Status FROM ReservDetails WHERE ID = ?", {member}).toInt(), srCANCELED);
        EXPECT_DOUBLE_EQ(value("SELECT Price FROM ReservDetails WHERE ID = ?", {member}).toDouble(), 8);
        EXPECT_EQ(value("SELECT QtyBooked FROM ReservDetails WHERE ID = ?", {groupLine}).toInt(), 1);
        EXPECT_EQ(value("SELECT QtyBooked FROM Reservations").toInt(), 1);
    }
    // Quikfit removes the member's line; the group line counts him no longer either.
    execSql(d(), "DELETE FROM ReservDetails");
    execSql(d(), "DELETE FROM Reservations");
    const int groupLine = line({.cliType = rtGROUP, .cliNum = kGroup, .groupId = kGroup, .qty = 2});
    const int member = line({.groupId = kGroup});
    line({.cliNum = kMember + 1, .groupId = kGroup});
    EXPECT_EQ(cancel(member, true, QDateTime(kDay, QTime(17, 0))).outcome, OverviewCancelOutcome::Removed);
    // What remains is the group line and the other member's line.
    EXPECT_EQ(count("ReservDetails"), 2);
    EXPECT_EQ(value("SELECT QtyBooked FROM ReservDetails WHERE ID = ?", {groupLine}).toInt(), 1);
    EXPECT_EQ(value("SELECT QtyBooked FROM Reservations").toInt(), 1);
}

// Two desks removing one self-service booking at once: one removes it, its open booked payment
// is taken back once and the week is repriced once.
TEST_P(ClientOverviewTest, TwoDesksRemovingOneBookingRemoveItOnce) {
    // Three attendances at 7 become two at 8 if the removal takes effect once. A second pass would
    // show in the log count, the instalments or the pay week.
    payWeek(2, 3);
    const int cancelled = line({.price = 7});
    payment(cancelled, kDay, 7, 0.0);
    for (int i = 0; i < 2; ++i) {
        const int l = line({.day = kMonday.addDays(i), .price = 7});
        payment(l, kMonday.addDays(i), 7);
    }
    // Atomic because both desks may add to it at the same moment.
    std::atomic<int> removed{0};
    QString failures[2];
    runOnDesks(db(), 2, failures, [&](TData& data, int) {
        OverviewCancelHooks hooks;
        // The hooks here do not touch the fixture's fields. The ones in cancel() write to `asked`
        // and `told`, which two threads must not do at once.
        hooks.askYesNo = [](const QString&) { return true; };
        hooks.giveBack = GiveBackHooks{};
        OverviewCancelRequest r;
        r.lineId = cancelled;
        r.mayCancel = true;
        r.quikfit = true;
        r.now = QDateTime(kDay, QTime(17, 0));
        if (CancelOverviewLine(data, r, hooks).outcome == OverviewCancelOutcome::Removed) ++removed;
    });
    EXPECT_EQ(failures[0], "");
    EXPECT_EQ(failures[1], "");
    // The desk that comes second must end without an error and with another outcome than Removed,
    // as the empty failures above also require.
    EXPECT_EQ(removed.load(), 1);
    EXPECT_EQ(count("UnBook"), 1);
    EXPECT_EQ(count("MonthlyPayments"), 2);
    EXPECT_EQ(value("SELECT COUNT(*) FROM MonthlyPayments WHERE AmountInclVAT = 8").toInt(), 2);
    EXPECT_EQ(value("SELECT VisitedDays FROM InscrVisitAdd WHERE ActGroup = 2").toInt(), 2);
}

// A direct-debit batch made while a desk removes a self-service booking: either the batch took
// the booking's payment first and the removal is refused, or the removal went first and the batch
// finds neither its row nor a row at its old price. Never a debit for a removed booking, nor a
// debit at another amount than its instalment.
TEST_P(ClientOverviewTest, ABatchAndARemovalAtOnceNeverDebitARemovedBooking) {
    // Gives the club and the members the bank and address data for the batch run, so that the
    // payments of this test can become debits.
    execSql(d(), "DELETE FROM Registration");
    execSql(d(), "INSERT INTO Registration (ID, Name, CompanyBankAccount, CompanyVatNo) VALUES (1, 'Club', '987654321', 'NL01')");
    execSql(d(), "UPDATE Members SET AccountNo = '123456789', City = 'Utrecht', ZipCode = '1234AB', Address = 'Dorpstraat 1'");
    int refused = 0, removed = 0;
    // Which desk gets there first is not fixed, so the race is run several times. Either result is
    // accepted in each round, as long as the tables agree with it.
    for (int round = 0; round < 6; ++round) {
        SCOPED_TRACE(round);
        for (const char* t : {"ReservDetails", "MonthlyPayments", "InscrVisitAdd", "BookedPayments", "BankExport", "BankBatch", "UnBook"})
            execSql(d(), QStringLiteral("DELETE FROM %1").arg(t));
        // Two attendances at 8 is the second band. When one is removed the other moves to the
        // first band, 10, and that difference is what reveals a debit made at an outdated price.
        payWeek(2, 2);
        const int cancelled = line({.price = 8});
        payment(cancelled, kDay, 8);
        const int other = line({.day = kMonday, .price = 8});
        const int otherRow = payment(other, kMonday, 8);
        // Written by the removing desk alone and read after both desks are done, so it needs no
        // lock.
        OverviewCancelOutcome outcome = OverviewCancelOutcome::Nothing;
        QString failures[2];
        runOnDesks(db(), 2, failures, [&](TData& data, int desk) {
            if (desk == 0) {
                BatchRequest req;
                req.choice = 2;
                // The instalments are dated 10 and 12 June, so a limit of 12 June takes in both of
                // them.
                req.payUntil = kDay;
                req.today = kDay;
                GenerateBatch(data, req);
                return;
            }
            OverviewCancelHooks hooks;
            hooks.askYesNo = [](const QString&) { return true; };
            hooks.giveBack = GiveBackHooks{};
            OverviewCancelRequest r;
            r.lineId = cancelled;
            r.mayCancel = true;
            r.quikfit = true;
            r.now = QDateTime(kDay, QTime(17, 0));
            outcome = CancelOverviewLine(data, r, hooks).outcome;
        });
        EXPECT_EQ(failures[0], "");
        EXPECT_EQ(failures[1], "");
        const bool lineKept = value("SELECT COUNT(*) FROM ReservDetails WHERE ID = ?", {cancelled}).toInt() == 1;
        // The outcome and the table have to tell the same story: the line is still there exactly
        // when the removal was refused.
        EXPECT_EQ(lineKept, outcome == OverviewCancelOutcome::Refused);
        (lineKept ? refused : removed)++;
        // Every debit's booking and instalment are there, at the instalment's amount.
        EXPECT_EQ(value("SELECT COUNT(*) FROM BankExport E LEFT JOIN BookedPayments B ON B.ID = E.IDBP "
                        "LEFT JOIN MonthlyPayments M ON M.BPID = E.IDBP "
                        "WHERE B.ID IS NULL OR M.ID IS NULL OR B.AmountInclVat <> M.AmountInclVAT OR E.Amount <> M.AmountInclVAT")
                      .toInt(),
                  0);
        // The other direction: no booked payment may be left over without a debit.
        EXPECT_EQ(count("BookedPayments"), count("BankExport"));
        if (lineKept) {
            // The batch went first and took both attendances, and the removal then found its
            // payment in a batch.
            EXPECT_EQ(count("BankExport"), 2);
        } else {
            // The removal went first, so the instalment is gone and the Monday attendance, now
            // alone in the week, costs 10. If the batch collected it, the query above has checked
            // that the debit is for 10 as well.
            EXPECT_EQ(value("SELECT COUNT(*) FROM MonthlyPayments WHERE OrderNoSubscrID = ?", {cancelled}).toInt(), 0);
            EXPECT_DOUBLE_EQ(value("SELECT AmountInclVAT FROM MonthlyPayments WHERE ID = ?", {otherRow}).toDouble(), 10);
        }
    }
    EXPECT_EQ(refused + removed, 6);
}

// The TEST_P cases run just through this instantiation, with the engine as their parameter. The
// plain TEST cases at the top use no database and do not depend on it.
VELDESK_INSTANTIATE_ENGINES(ClientOverviewTest);

}  // namespace
