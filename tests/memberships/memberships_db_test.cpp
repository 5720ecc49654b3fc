// Memberships on both engines: the sale with its hand-out rows, points and payment row, edits,
// the automatic renewal, and deleting a membership with its payments.
#include "core/db/sql.h"
#include "core/texts/captions.h"
#include "core/texts/messages.h"
#include "memberships/membership_delete.h"
#include "memberships/membership_linking.h"
#include "memberships/membership_lookups.h"
#include "memberships/membership_payment.h"
#include "memberships/membership_renewal.h"
#include "memberships/membership_sale.h"
#include "memberships/membership_store.h"
#include "ledger/booked_payments.h"
#include "ledger/take_back.h"
#include "core/users/rights.h"
#include "tests/support/test_db.h"
#include "ledger/client_numbers.h"

#include <QMutex>
#include <algorithm>
#include <latch>

using namespace vd;
using namespace vd::test;

namespace {

// A fixed "today" keeps the dates in the assertions constant. It lies nine days after 1 March
// 2027, the end date most of the due memberships below carry, so a run with this date picks them
// up, while a follow-up that ends on 1 April is not due yet.
const QDate kToday(2027, 3, 10);

// Shared ground for the tests that run against a real database, once for each engine named by the
// instantiation at the end. Tests build their state through the helpers here, call the code under
// test, then read the tables back with plain SQL, so that a wrong row can't hide behind the same
// code that wrote it.
class MembershipsDbTest : public DataTest {
protected:
    // The base class has to run first because it provides data_. When there is no data_, the
    // seeding is skipped, since d() would have nothing to work on. Member 15 and company 15 share
    // their number on purpose: a mix-up between the two then shows in the points and in the client
    // numbers. Member 15 starts with 4 points, the base for the sums below.
    void SetUp() override {
        DataTest::SetUp();
        if (!data_) return;
        execSql(d(), "INSERT INTO Members (Number, Lastname, Points) VALUES (15, 'Peeters', 4), (16, 'Janssens', 0)");
        execSql(d(), "INSERT INTO Companies (Number, ID, Company) VALUES (15, 15, 'Acme')");
    }
    // Reads the first value of a query as a whole number, so it serves for MAX, SUM and single
    // columns as well as for COUNT. An SQL NULL also comes back as 0, so a check for 0 on a SUM
    // needs another check that the rows exist. Amounts with cents go through Money::fromVariant
    // instead.
    int count(const char* sql, const QVariantList& params = {}) { return scalar(d(), sql, params).toInt(); }
    // A desk user whose one right is deleting memberships.
    static TUser deleter() {
        // Rights count from 1 and string positions from 0, hence the - 1 when a right is set.
        // Starting from the string without rights keeps a test from passing on some other right.
        TUser u;
        u.AccessLevel = 3;
        u.ManageItem = NoRightsString();
        u.ManageItem[kRightDeleteMembership - 1] = QLatin1Char('1');
        return u;
    }

    // A monthly type at `price` with a second amount, renewing, payment choice 0 by default.
    int addType(const QString& name, Money price, Money second = Money(), int months = 1, int paymentMethod = 2) {
        // The row is created first to obtain its ID, then read back, filled in and saved, so
        // fields not named here keep the values a new type gets.
        const int id = appendNewMembershipType(*data_, 21);
        MembershipTypeRecord t = *readMembershipType(*data_, id);
        t.Name = name;
        t.MaxPeriod = months;
        t.PeriodUnits = kUnitMonths;
        t.AmountInclVAT = price;
        // The second amount plays two parts in these tests: with payment method 2 a sale adds it
        // to the price (30 + 5 = 35), with payment method 3 it is the price of a day when the end
        // date moves later.
        t.AmountInclVat1 = second;
        t.VATPercent = 21;
        t.Restart = true;
        // Payment method 1 leaves the choice open, so a sale without an explicit choice is
        // refused. Method 2 gives payment choice 0, which writes a payment row, and method 3 gives
        // choice 1, which writes none.
        t.PaymentMethod = paymentMethod;
        t.MaxVisits = 20;
        t.BkNr = 700;
        saveMembershipType(*data_, t);
        return id;
    }
    // A stored membership due for renewal.
    int addDue(int client, int type, QDate start, QDate end, Money price, int paymentChoice = 0) {
        // Inserted directly and not sold, so there is no payment row, hand-out row or point to
        // begin with. Tests can therefore count the MonthlyPayments rows of a renewal from zero.
        // The client and the type are not checked here, which lets tests store memberships whose
        // member or type does not exist.
        MembershipRecord m = NewMembershipDraft(client, start);
        m.MShipID = type;
        m.EndDate = end;
        m.ExpirDate = end.addDays(-5);
        // Both amounts get the same value; a test that needs a separate original price or second
        // amount updates the row afterwards.
        m.PriceInclVat = price;
        m.AmountInclVat2 = price;
        m.Restart = true;
        m.PaymentPeriods = paymentChoice;
        m.VATPercent = 21;
        return insertMembership(*data_, m);
    }
    // Runs without a progress callback and with the default payment days, so nothing cancels the
    // run. Tests that need either of them build their own options.
    MembershipRenewalSummary renew() {
        MembershipRenewalOptions o;
        o.today = kToday;
        return RenewMemberships(*data_, o);
    }
};

TEST_P(MembershipsDbTest, SaleWritesHandOutsPointsAndOnePaymentRow) {
    // The two amounts add up to the 35.00 checked below, in the membership as well as in its
    // payment row.
    const int type = addType("Gold", Money::fromUnits(30), Money::fromUnits(5));
    addTypeProduct(*data_, type, 901, "Towel");
    addTypeProduct(*data_, type, 902, "Drink bottle");
    // The membership starts on 1 March but is sold on kToday, 10 March. Keeping the two apart
    // shows which date goes where: the end date counts from the start, while the payment row below
    // carries the day of the sale.
    const int id = SellMembership(*data_, 15, type, QDate(2027, 3, 1), 10.0, kToday);
    ASSERT_GT(id, 0);
    const MembershipRecord m = *readMembership(*data_, id);
    // One month on from the start gives the same day of the next month, 1 April, and not the day
    // before it.
    EXPECT_EQ(m.EndDate, QDate(2027, 4, 1));
    EXPECT_EQ(m.PaymentPeriods, 0);
    EXPECT_EQ(m.AmountInclVat2, Money::fromUnits(35));
    EXPECT_FALSE(m.Restarted);
    // A sale writes one hand-out row per product of the type, here two, and leaves them open:
    // handing out is a separate step.
    const auto given = readHandOuts(*data_, id);
    ASSERT_EQ(given.size(), 2u);
    for (const HandOutRecord& h : given) {
        EXPECT_EQ(h.ClientID, 15);
        EXPECT_FALSE(h.Given);
    }
    EXPECT_EQ(count("SELECT COUNT(*) FROM MonthlyPayments WHERE Type = 3 AND OrderNoSubscrID = ? AND AmountInclVAT = 35 "
                    "AND ActDate = ? AND BkNr = 700 AND Booked = ?", {id, kToday, false}), 1);
    // 30.00 / 1.21 + 5.00 / 1.00 = 24.79 + 5.00
    EXPECT_EQ(Money::fromVariant(scalar(d(), "SELECT AmountExclvat FROM MonthlyPayments WHERE OrderNoSubscrID = ?", {id})),
              Money::fromCents(2979));
    // 35.00 at 10.00 a point: 3 points for member 15, with a reason.
    EXPECT_EQ(count("SELECT Points FROM Members WHERE Number = 15"), 7);
    EXPECT_EQ(count("SELECT COUNT(*) FROM Points WHERE ClientID = 15 AND Type = 3 AND Change = 3 AND Number = ? "
                    "AND Reason = 'Gold 01-03-2027' AND before = 4 AND after = 7", {id}), 1);
    // A sale logs itself once. Later tests take a count of EditAccess before they act, because
    // this row is there already.
    EXPECT_EQ(count("SELECT COUNT(*) FROM EditAccess WHERE ClientNo = 15"), 1);
    // The row exists: asking again writes no second one.
    EXPECT_FALSE(CreateMshipsMonthlyPayment(*data_, id, MembershipPaymentVariant::Sale, kToday));
    EXPECT_EQ(count("SELECT COUNT(*) FROM MonthlyPayments WHERE OrderNoSubscrID = ?", {id}), 1);
}

// Company clients use their own number range, so company 15 is client 1000015. The sale and its
// points must follow that number and leave member 15 alone.
TEST_P(MembershipsDbTest, CompanyMembershipGivesPointsToTheCompany) {
    const int type = addType("Corporate", Money::fromUnits(100));
    const int id = SellMembership(*data_, CompanyClientNumber(15), type, kToday, 25.0, kToday);
    ASSERT_GT(id, 0);
    EXPECT_EQ(readMembership(*data_, id)->ClientID, 1000015);
    EXPECT_EQ(readMembershipsOfClient(*data_, 15).size(), 0u);
    // At 25.00 a point, 100.00 earns 4 points. They are logged for client 1000015, and member 15
    // still has the 4 from SetUp, which is why the log row is checked as well as the total.
    EXPECT_EQ(count("SELECT Points FROM Members WHERE Number = 15"), 4);
    EXPECT_EQ(count("SELECT COUNT(*) FROM Points WHERE ClientID = 1000015 AND Change = 4 AND Reason <> ''"), 1);
}

TEST_P(MembershipsDbTest, SaveWithoutPaymentChoiceWritesNothing) {
    // The last argument, payment method 1, is what leaves the choice open.
    const int type = addType("Open choice", Money::fromUnits(20), Money(), 1, 1);
    // Both ways in are tried, the direct sale and the save of a draft. The sale reports the
    // refusal as ID 0, the save as a status, and neither may leave a membership or a log row
    // behind.
    EXPECT_EQ(SellMembership(*data_, 15, type, kToday, 0, kToday), 0);
    MembershipSave save;
    save.edited = NewMembershipDraft(15, kToday);
    // Applying the type changes the draft in place and returns the payment choice that follows
    // from the type; -1 means that somebody still has to choose.
    EXPECT_EQ(ApplyMembershipType(save.edited, *readMembershipType(*data_, type)), -1);
    EXPECT_EQ(SaveMembership(*data_, save).status, MembershipSaveStatus::NoPaymentChoice);
    EXPECT_EQ(count("SELECT COUNT(*) FROM MemberShips"), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM EditAccess"), 0);
}

// Three saves of one membership in a row: nothing changed, a later end date, an earlier end date.
// Each save compares the loaded record with the edited one and takes oldEndDate as the end before
// the edit, so these fields have to be brought up to date between the saves.
TEST_P(MembershipsDbTest, EditLengthensByTheAmountPerDayAndLogsWhatChanged) {
    const int type = addType("Daily", Money::fromUnits(50), Money::fromCents(250), 1, 3);
    // Sold with 1 January as its today, so the sell date checked after the first save can only be
    // kToday if that save moved it.
    const int id = SellMembership(*data_, 16, type, QDate(2027, 1, 1), 0, QDate(2027, 1, 1));
    const MembershipRecord loaded = *readMembership(*data_, id);
    // With payment method 3 the 2.50 is not part of the price, so the amount is 50.00 and not
    // 52.50.
    ASSERT_EQ(loaded.AmountInclVat2, Money::fromUnits(50));
    const int logged = count("SELECT COUNT(*) FROM EditAccess");

    MembershipSave unchanged;
    unchanged.isNew = false;
    unchanged.loaded = loaded;
    unchanged.edited = loaded;
    unchanged.paymentItem = loaded.PaymentPeriods;
    unchanged.oldEndDate = loaded.EndDate;
    unchanged.today = kToday;
    ASSERT_TRUE(SaveMembership(*data_, unchanged).saved());
    // Saving without changes moves the sell date to today, yet that alone does not count as an
    // edit worth logging.
    EXPECT_EQ(count("SELECT COUNT(*) FROM EditAccess"), logged);
    EXPECT_EQ(readMembership(*data_, id)->SellDate, kToday);

    MembershipSave later = unchanged;
    // Read again because the first save changed the stored sell date. The comparison has to start
    // from the row as it now stands.
    later.loaded = *readMembership(*data_, id);
    later.edited = later.loaded;
    // Thirty days later at 2.50 a day adds 75.00, and 50.00 + 75.00 = 125.00. The oldEndDate
    // copied from the first save still fits, as that save left the end date alone.
    later.edited.EndDate = loaded.EndDate.addDays(30);
    ASSERT_TRUE(SaveMembership(*data_, later).saved());
    EXPECT_EQ(readMembership(*data_, id)->AmountInclVat2, Money::fromUnits(125));
    EXPECT_EQ(count("SELECT COUNT(*) FROM EditAccess"), logged + 1);

    MembershipSave earlier = later;
    earlier.loaded = *readMembership(*data_, id);
    earlier.edited = earlier.loaded;
    // The copied oldEndDate is the very first end date and has to be replaced here. Against that
    // old value, a date ten days earlier than the current end would still lie twenty days later
    // and look like a lengthening.
    earlier.oldEndDate = earlier.loaded.EndDate;
    earlier.edited.EndDate = earlier.loaded.EndDate.addDays(-10);
    ASSERT_TRUE(SaveMembership(*data_, earlier).saved());
    // Shortening gives nothing back: the amount stays at 125.00.
    EXPECT_EQ(readMembership(*data_, id)->AmountInclVat2, Money::fromUnits(125));
}

TEST_P(MembershipsDbTest, RenewalTakesTheNextPriceAndBillsOnce) {
    const int type = addType("Monthly", Money::fromUnits(45), Money::fromUnits(5));
    // This old membership ran from 1 February to 1 March, so its follow-up starts the day after,
    // on 2 March, and ends on 1 April.
    const int id = addDue(15, type, QDate(2027, 2, 1), QDate(2027, 3, 1), Money::fromUnits(45));
    // The original price of 40.00 differs from both the price paid and the type's price, 45.00
    // each, so the assertions can tell which one the follow-up takes. The pay start is put ten
    // days after the start to see whether that distance survives.
    updateRows(*data_, "MemberShips", {{"OrigPrice", 40.0}, {"AmountInclVat1", 5.0}, {"StartPayDate", QDate(2027, 2, 11)}},
               "ID = ?", {id});
    const MembershipRenewalSummary s = renew();
    EXPECT_EQ(s.renewed, 1);
    EXPECT_TRUE(readMembership(*data_, id)->Restarted);
    const auto rows = readMembershipsOfClient(*data_, 15);
    ASSERT_EQ(rows.size(), 2u);
    // Picks the row that is not the old one by its ID, so the test does not depend on the order in
    // which the memberships are read.
    const MembershipRecord& next = rows.front().ID != id ? rows.front() : rows.back();
    EXPECT_EQ(next.StartDate, QDate(2027, 3, 2));
    EXPECT_EQ(next.EndDate, QDate(2027, 4, 1));
    // The pay start keeps its distance of ten days: 1 to 11 February becomes 2 to 12 March. The
    // payment row falls due on that same day.
    EXPECT_EQ(next.StartPayDate, QDate(2027, 3, 12));
    EXPECT_EQ(next.PriceInclVat, Money::fromUnits(40));
    // The follow-up's price of 40.00 plus the second amount of 5.00 that was stored with the old
    // membership.
    EXPECT_EQ(next.AmountInclVat2, Money::fromUnits(45));
    EXPECT_EQ(next.MaxVisits.value_or(0), 20);
    // The visit limit comes along, the visits made do not: the follow-up starts counting afresh.
    EXPECT_FALSE(next.VisitsDone);
    EXPECT_EQ(next.SellDate, kToday);
    EXPECT_EQ(count("SELECT COUNT(*) FROM MonthlyPayments WHERE OrderNoSubscrID = ? AND AmountInclVAT = 45 AND ActDate = ? "
                    "AND DateAfter = ?", {next.ID, QDate(2027, 3, 12), false}), 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM MShipProdCli"), 0);
    // Nothing left to renew.
    EXPECT_EQ(renew().renewed, 0);
}

// With fixed payment days the follow-up's pay start and its row fall on the payment day before
// its start, moved there once.
TEST_P(MembershipsDbTest, FixedPaymentDaysMoveTheRenewedRowOnce) {
    const int type = addType("Monthly", Money::fromUnits(30));
    struct Case {
        QDate oldEnd;
        QDate due;
    };
    // An end on 31 January makes the follow-up start on 1 February, and the last payment day
    // before that is 20 January. An end on 15 February gives a start on 16 February, with 5
    // February as the payment day before it.
    const Case cases[] = {{QDate(2027, 1, 31), QDate(2027, 1, 20)}, {QDate(2027, 2, 15), QDate(2027, 2, 5)}};
    int client = 60;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.oldEnd.toString(Qt::ISODate).toStdString());
        // A member of its own for each case, so that the client's memberships are exactly the old
        // one and its follow-up.
        execSql(d(), "INSERT INTO Members (Number, Name) VALUES (?, 'x')", {++client});
        const int id = addDue(client, type, c.oldEnd.addMonths(-1), c.oldEnd, Money::fromUnits(30));
        MembershipRenewalOptions o;
        // Today is the end date itself: a membership is due on its last day, not just after it.
        o.today = c.oldEnd;
        // Payment days switched on, falling on the 5th and the 20th of the month.
        o.paymentDays = {true, 5, 20};
        ASSERT_EQ(RenewMemberships(*data_, o).renewed, 1);
        const auto rows = readMembershipsOfClient(*data_, client);
        ASSERT_EQ(rows.size(), 2u);
        const MembershipRecord& next = rows.front().ID != id ? rows.front() : rows.back();
        // The pay start and the payment row are checked against the same date. If the date were
        // moved once for the membership and again for its row, the two would differ.
        EXPECT_EQ(next.StartPayDate, c.due);
        EXPECT_EQ(count("SELECT COUNT(*) FROM MonthlyPayments WHERE OrderNoSubscrID = ? AND Type = 3 AND ActDate = ?",
                        {next.ID, c.due}),
                  1);
    }
}

TEST_P(MembershipsDbTest, RenewalSkipsCompaniesAndKeepsAnExistingFollowUpUnbilled) {
    const int type = addType("Monthly", Money::fromUnits(30));
    // Three due memberships that each end differently: one of a company, one of a member who
    // already has a follow-up, and one of client 99, who is not in Members.
    const int company = addDue(CompanyClientNumber(15), type, QDate(2027, 2, 1), QDate(2027, 3, 1), Money::fromUnits(30));
    const int withFollowUp = addDue(16, type, QDate(2027, 2, 1), QDate(2027, 3, 1), Money::fromUnits(30));
    // The follow-up starts on 4 March, three days after the old end and not the day after. It
    // still counts as the follow-up, so no second one may be made.
    MembershipRecord existing = NewMembershipDraft(16, QDate(2027, 3, 4));
    existing.MShipID = type;
    existing.EndDate = QDate(2027, 4, 4);
    existing.PriceInclVat = Money::fromUnits(30);
    const int existingId = insertMembership(*data_, existing);
    const int orphan = addDue(99, type, QDate(2027, 2, 1), QDate(2027, 3, 1), Money::fromUnits(30));

    MembershipRenewalSummary s = renew();
    // The existing follow-up ends on 4 April and is not due, so three of the four stored
    // memberships are looked at.
    EXPECT_EQ(s.total, 3);
    EXPECT_EQ(s.renewed, 0);
    EXPECT_EQ(s.alreadyRenewed, 1);
    EXPECT_EQ(s.skippedCompanies, 1);
    EXPECT_EQ(s.skippedNoOwner, 1);
    // The membership with a follow-up is marked as restarted although the run made nothing for it;
    // otherwise it would turn up again in each run. The two skipped ones stay unmarked.
    EXPECT_TRUE(readMembership(*data_, withFollowUp)->Restarted);
    EXPECT_FALSE(readMembership(*data_, company)->Restarted);
    EXPECT_FALSE(readMembership(*data_, orphan)->Restarted);
    EXPECT_EQ(count("SELECT COUNT(*) FROM MemberShips"), 4);
    // A follow-up that the run finds but did not make gets no payment row from it.
    EXPECT_EQ(count("SELECT COUNT(*) FROM MonthlyPayments WHERE OrderNoSubscrID = ?", {existingId}), 0);
    // The counts of skipped memberships go on lines of their own, below the first line.
    EXPECT_TRUE(MembershipRenewalReport(s).contains('\n'));
    // Selected again on the next run, and still not renewed.
    s = renew();
    EXPECT_EQ(s.skippedCompanies, 1);
    EXPECT_EQ(s.skippedNoOwner, 1);
}

// The closing text names, by number, the memberships left for a member or a type that is gone.
TEST_P(MembershipsDbTest, RenewalReportNamesTheMembershipsWithoutOwnerOrType) {
    const int type = addType("Monthly", Money::fromUnits(30));
    const int noOwner = addDue(99, type, QDate(2027, 2, 1), QDate(2027, 3, 1), Money::fromUnits(30));
    // The types with these IDs don't exist. Two such memberships are needed to see that the
    // numbers are joined in one line.
    const int noType1 = addDue(15, type + 50, QDate(2027, 2, 1), QDate(2027, 3, 1), Money::fromUnits(30));
    const int noType2 = addDue(15, type + 51, QDate(2027, 2, 2), QDate(2027, 3, 2), Money::fromUnits(30));
    const MembershipRenewalSummary s = renew();
    EXPECT_EQ(s.renewed, 0);
    EXPECT_EQ(s.noOwnerIds, std::vector<int>{noOwner});
    EXPECT_EQ(s.noTypeIds, (std::vector<int>{noType1, noType2}));
    const QString report = MembershipRenewalReport(s);
    // The message takes the number of memberships first and their IDs second, separated by a comma
    // and a space when there are more.
    EXPECT_TRUE(report.contains(GetMessageText(3457).arg(1).arg(noOwner))) << report.toStdString();
    EXPECT_TRUE(report.contains(GetMessageText(3458).arg(2).arg(QStringLiteral("%1, %2").arg(noType1).arg(noType2))))
        << report.toStdString();
    // Nothing skipped: neither line.
    EXPECT_EQ(MembershipRenewalReport(MembershipRenewalSummary{}), "0 " + GetCaption(669));
}

TEST_P(MembershipsDbTest, CancelledRenewalKeepsWhatItFinished) {
    const int type = addType("Monthly", Money::fromUnits(30));
    for (int i = 0; i < 3; ++i) addDue(15, type, QDate(2027, 1, 1 + i), QDate(2027, 2, 1 + i), Money::fromUnits(30));
    MembershipRenewalOptions o;
    o.today = kToday;
    // The callback gets the number done so far and returns whether to go on. At 0 it says yes, and
    // at 1 it stops the run, so exactly one of the three memberships is renewed.
    const MembershipRenewalSummary s = RenewMemberships(*data_, o, [](int done, int) { return done < 1; });
    EXPECT_TRUE(s.cancelled);
    EXPECT_EQ(s.done, 1);
    EXPECT_EQ(s.renewed, 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM MemberShips WHERE Restarted = ?", {true}), 1);
    // What was finished before the cancel stays in the database. A later run picks up the two that
    // were left and leaves the first alone.
    EXPECT_EQ(renew().renewed, 2);
}

TEST_P(MembershipsDbTest, DesksRenewingAtOnceRenewEachMembershipOnce) {
    const int type = addType("Monthly", Money::fromUnits(30));
    for (int i = 0; i < 4; ++i) addDue(15, type, QDate(2027, 1, 1 + 5 * i), QDate(2027, 2, 1 + 5 * i), Money::fromUnits(30));
    // Three desks run the same renewal over the same four memberships. How the work is divided
    // depends on timing, so the sum is checked and not the share of each desk.
    constexpr int kDesks = 3;
    QString failure[kDesks];
    int renewed[kDesks] = {};
    runOnDesks(db(), kDesks, failure, [&](TData& data, int w) {
        MembershipRenewalOptions o;
        o.today = kToday;
        // Each desk writes to its own element, so the results need no lock.
        renewed[w] = RenewMemberships(data, o).renewed;
    });
    // Failures come first: a desk that stopped on a database error could otherwise pass unnoticed
    // while the others did its work.
    for (const QString& f : failure) ASSERT_TRUE(f.isEmpty()) << f.toStdString();
    EXPECT_EQ(renewed[0] + renewed[1] + renewed[2], 4);
    // Four old memberships and four follow-ups, with a payment row for the follow-ups alone, since
    // addDue writes none.
    EXPECT_EQ(count("SELECT COUNT(*) FROM MemberShips"), 8);
    EXPECT_EQ(count("SELECT COUNT(*) FROM MonthlyPayments"), 4);
}

TEST_P(MembershipsDbTest, DeleteIsRefusedWhileAPaymentIsOpen) {
    const int type = addType("Gold", Money::fromUnits(30));
    const int id = SellMembership(*data_, 15, type, kToday, 0, kToday);
    // Booked for 30.00 with nothing paid yet. Such an open payment blocks the delete.
    execSql(d(), "INSERT INTO BookedPayments (Type, SubsOrderNo, PersNo, AmountInclVat, AmountPaid, PaymentStatus) "
                 "VALUES (3, ?, 15, 30, 0, 0)", {id});
    EXPECT_EQ(DeleteMembership(*data_, id, deleter()), MembershipDeleteStatus::OpenBookedPayment);
    EXPECT_TRUE(readMembership(*data_, id));
    // A refusal must come before the first change: the unbooked payment row from the sale, which a
    // delete would remove, is still there.
    EXPECT_EQ(count("SELECT COUNT(*) FROM MonthlyPayments"), 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM BookedPayments"), 1);
}

TEST_P(MembershipsDbTest, DeleteTakesThePaidSaleBackInTheOpenSessionOfItsPointOfSale) {
    struct Case {
        const char* name;
        bool pos2Open;  // point of sale 2, where it was paid, has an open session now
        MembershipDeleteStatus status;
    };
    const Case cases[] = {
        {"open session", true, MembershipDeleteStatus::Deleted},
        {"no open session where it was paid", false, MembershipDeleteStatus::NoOpenCashSession},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from empty tables. The counts and MAX queries below look at whole
        // tables and would otherwise pick up rows of the case before.
        for (const char* table : {"MemberShips", "MonthlyPayments", "cashreg", "BookedPayments", "EditAccess", "MShipProdCli"})
            execSql(d(), QStringLiteral("DELETE FROM %1").arg(table));
        const int type = addType("Gold", Money::fromUnits(30));
        addTypeProduct(*data_, type, 901, "Towel");
        const int id = SellMembership(*data_, 15, type, kToday, 0, kToday);
        // A second payment row beside the one from the sale, this one booked, to show that
        // deleting tells the two apart.
        execSql(d(), "INSERT INTO MonthlyPayments (Type, OrderNoSubscrID, ClientID, Booked, AmountInclVAT) VALUES (3, ?, 15, ?, 30)",
                {id, true});
        // Paid in cash at point of sale 2 in a session closed since.
        execSql(d(), "INSERT INTO cashreg (Pos, DateIn, Registered, Status) VALUES (2, ?, 100, 0)", {kToday});
        const int closedDay = count("SELECT MAX(SalesDay) FROM cashreg");
        execSql(d(), "INSERT INTO cashreg (Pos, DateIn, Registered, Status) VALUES (1, ?, 100, 1)", {kToday});
        // The newest session of point of sale 2 is open in the first case and closed in the
        // second. openDay holds its number in both, despite the name.
        execSql(d(), "INSERT INTO cashreg (Pos, DateIn, Registered, Status) VALUES (2, ?, 50, ?)", {kToday, c.pos2Open ? 1 : 0});
        const int openDay = count("SELECT MAX(SalesDay) FROM cashreg");
        execSql(d(), "INSERT INTO BookedPayments (Type, SubsOrderNo, PersNo, AmountInclVat, AmountPaid, PaymentStatus, "
                     "PaymentMethod, Salesday, Pos, Date) VALUES (3, ?, 15, 30, 30, 1, 1, ?, 2, ?)", {id, closedDay, kToday});
        // BookedPayments was emptied above, so the highest ID is the payment just inserted.
        const int paid = count("SELECT MAX(ID) FROM BookedPayments");
        const int rowsBefore = count("SELECT COUNT(*) FROM MonthlyPayments WHERE OrderNoSubscrID = ?", {id});
        const int editsBefore = count("SELECT COUNT(*) FROM EditAccess WHERE ClientNo = 15");

        EXPECT_EQ(DeleteMembership(*data_, id, deleter()), c.status);
        // A closed session never changes, and no other point of sale's session takes the credit.
        EXPECT_EQ(count("SELECT Registered FROM cashreg WHERE SalesDay = ?", {closedDay}), 100);
        EXPECT_EQ(count("SELECT Registered FROM cashreg WHERE Pos = 1"), 100);
        // Point of sale 1 has an open session in this case too, but the money was paid at point of
        // sale 2. Without an open session there, the delete is refused as a whole, and every row
        // and amount is as it was.
        if (c.status != MembershipDeleteStatus::Deleted) {
            EXPECT_TRUE(readMembership(*data_, id));
            EXPECT_EQ(count("SELECT COUNT(*) FROM MonthlyPayments WHERE OrderNoSubscrID = ?", {id}), rowsBefore);
            EXPECT_EQ(count("SELECT COUNT(*) FROM BookedPayments"), 1);
            EXPECT_EQ(count("SELECT Registered FROM cashreg WHERE SalesDay = ?", {openDay}), 50);
            EXPECT_EQ(count("SELECT COUNT(*) FROM EditAccess WHERE ClientNo = 15"), editsBefore);
            continue;
        }
        EXPECT_FALSE(readMembership(*data_, id));
        // The unbooked row goes, the booked one stays.
        EXPECT_EQ(count("SELECT COUNT(*) FROM MonthlyPayments WHERE OrderNoSubscrID = ?", {id}), 1);
        EXPECT_EQ(count("SELECT COUNT(*) FROM MonthlyPayments WHERE OrderNoSubscrID = ? AND Booked = ?", {id, true}), 1);
        // The sale stays; a credit row in the open session of point of sale 2 reverses it.
        EXPECT_EQ(count("SELECT COUNT(*) FROM BookedPayments WHERE ID = ? AND CNNo > 0", {paid}), 1);
        EXPECT_EQ(count("SELECT COUNT(*) FROM BookedPayments WHERE CNfrom = ? AND AmountPaid = -30 AND PaymentStatus = 1 "
                        "AND Salesday = ? AND Pos = 2", {paid, openDay}), 1);
        // 30 - 30 = 0. A SUM over no rows would read as 0 as well, but the two checks above prove
        // that both rows exist.
        EXPECT_EQ(count("SELECT SUM(AmountPaid) FROM BookedPayments WHERE Type = 3 AND SubsOrderNo = ?", {id}), 0);
        // The session opened with 50 and gives back 30, which leaves 20.
        EXPECT_EQ(count("SELECT Registered FROM cashreg WHERE SalesDay = ?", {openDay}), 20);
        // The hand-out row outlives the membership as a record of what the client was due.
        EXPECT_EQ(count("SELECT COUNT(*) FROM MShipProdCli WHERE IDMS = ?", {id}), 1);
        EXPECT_EQ(count("SELECT COUNT(*) FROM EditAccess WHERE ClientNo = 15"), editsBefore + 1);
    }
}

// Deleting takes right 36, also from a window that shows the delete button to everybody.
TEST_P(MembershipsDbTest, DeleteIsRefusedWithoutTheRightToDelete) {
    const int type = addType("Gold", Money::fromUnits(30));
    const int id = SellMembership(*data_, 15, type, kToday, 0, kToday);
    // Built from deleter() so that the two users differ in these two rights and nothing else.
    TUser clerk = deleter();
    clerk.ManageItem[kRightDeleteMembership - 1] = QLatin1Char('0');
    clerk.ManageItem[35 - 1] = QLatin1Char('1');  // may change memberships, not delete them
    EXPECT_FALSE(MayDeleteMembership(clerk));
    EXPECT_EQ(DeleteMembership(*data_, id, clerk), MembershipDeleteStatus::NoRight);
    EXPECT_TRUE(readMembership(*data_, id));
    EXPECT_EQ(count("SELECT COUNT(*) FROM MonthlyPayments WHERE OrderNoSubscrID = ?", {id}), 1);
    // The same membership can be deleted by a user who has the right, so the right was the one
    // obstacle. The open row from the sale does not stand in the way: an unbooked row is no booked
    // payment.
    EXPECT_EQ(DeleteMembership(*data_, id, deleter()), MembershipDeleteStatus::Deleted);
    EXPECT_FALSE(readMembership(*data_, id));
}

// Two desks deleting one paid membership at once: one deletes it and takes the sale back once,
// the other finds it deleted already, with no failure, every round.
TEST_P(MembershipsDbTest, DesksDeletingOneMembershipAtOnceDeleteItOnce) {
    const int type = addType("Gold", Money::fromUnits(30));
    // One open session serves all rounds. The payments are made in it and taken back in it, so its
    // amount adds up the effect of every round.
    execSql(d(), "INSERT INTO cashreg (Pos, DateIn, Registered, Status) VALUES (1, ?, 100, 1)", {kToday});
    const int openDay = count("SELECT MAX(SalesDay) FROM cashreg");
    constexpr int kRounds = 6;
    for (int round = 0; round < kRounds; ++round) {
        SCOPED_TRACE(round);
        const int id = SellMembership(*data_, 15, type, kToday, 0, kToday);
        execSql(d(), "INSERT INTO BookedPayments (Type, SubsOrderNo, PersNo, AmountInclVat, AmountPaid, PaymentStatus, "
                     "PaymentMethod, Salesday, Pos, Date) VALUES (3, ?, 15, 30, 30, 1, 1, ?, 1, ?)", {id, openDay, kToday});
        const int editsBefore = count("SELECT COUNT(*) FROM EditAccess WHERE ClientNo = 15");
        QString failure[2];
        MembershipDeleteStatus status[2] = {};
        runOnDesks(db(), 2, failure, [&](TData& data, int desk) { status[desk] = DeleteMembership(data, id, deleter()); });
        for (const QString& f : failure) ASSERT_TRUE(f.isEmpty()) << f.toStdString();
        // Which desk wins is left open. Exactly one must report Deleted, and the other must find
        // nothing, not fail or take the sale back again.
        EXPECT_EQ(std::count(std::begin(status), std::end(status), MembershipDeleteStatus::Deleted), 1);
        EXPECT_EQ(std::count(std::begin(status), std::end(status), MembershipDeleteStatus::NotFound), 1);
        EXPECT_FALSE(readMembership(*data_, id));
        EXPECT_EQ(count("SELECT COUNT(*) FROM BookedPayments WHERE SubsOrderNo = ? AND Type = 3 AND AmountPaid = -30", {id}), 1);
        EXPECT_EQ(count("SELECT COUNT(*) FROM EditAccess WHERE ClientNo = 15"), editsBefore + 1);
    }
    // Six rounds of 30 taken from 100 leave -80. One credit too many or too few in some round
    // would show here.
    EXPECT_EQ(count("SELECT Registered FROM cashreg WHERE SalesDay = ?", {openDay}), 100 - 30 * kRounds);
}

TEST_P(MembershipsDbTest, DeletingATypeKeepsItsMemberships) {
    const int type = addType("Gold", Money::fromUnits(30));
    addTypeProduct(*data_, type, 901, "Towel");
    const int id = SellMembership(*data_, 15, type, kToday, 0, kToday);
    deleteMembershipType(*data_, type);
    // The type and its product list go, but the membership keeps the type's ID, which now leads
    // nowhere. Code that looks up the type of a membership must therefore cope with not finding
    // it, as the renewal does with its noTypeIds.
    EXPECT_FALSE(readMembershipType(*data_, type));
    EXPECT_EQ(count("SELECT COUNT(*) FROM MShipProducts"), 0);
    EXPECT_EQ(readMembership(*data_, id)->MShipID, type);
}

TEST_P(MembershipsDbTest, ProductsGivenWithOtherMembershipsAreOfferedOnce) {
    execSql(d(), "INSERT INTO Products (Name) VALUES ('Towel')");
    const int towel = count("SELECT MAX(ID) FROM Products");
    const int type = addType("Gold", Money::fromUnits(30));
    addTypeProduct(*data_, type, towel, "Towel");
    // Three memberships of one type, each with its own towel row from the sale.
    const int first = SellMembership(*data_, 15, type, QDate(2027, 1, 1), 0, kToday);
    const int second = SellMembership(*data_, 15, type, QDate(2027, 2, 1), 0, kToday);
    const int third = SellMembership(*data_, 15, type, QDate(2027, 3, 1), 0, kToday);
    // Nothing is offered while the other memberships have the towel listed but not handed out.
    EXPECT_TRUE(productsGivenElsewhere(*data_, 15, third).empty());
    EXPECT_TRUE(markHandedOut(*data_, first, towel, kToday));
    EXPECT_TRUE(markHandedOut(*data_, second, towel, kToday));
    const auto offered = productsGivenElsewhere(*data_, 15, third);
    // The towel was handed out with two other memberships and is still offered once, because the
    // list goes by product and not by hand-out row.
    ASSERT_EQ(offered.size(), 1u);
    EXPECT_EQ(offered.front().second, "Towel");
    // Taking it over marks the third membership's own row instead of adding one.
    EXPECT_TRUE(markHandedOut(*data_, third, towel, kToday));
    EXPECT_EQ(readHandOuts(*data_, third).size(), 1u);
    EXPECT_TRUE(readHandOuts(*data_, third).front().Given);
}

TEST_P(MembershipsDbTest, HandOutsMoveTheStockOfCountedProducts) {
    // Both products are counted. The towel has one in stock, so a single hand-out empties it, and
    // the drink starts at nothing to test the lower limit.
    execSql(d(), "INSERT INTO Products (Name, IsCounted, Stock) VALUES ('Towel', ?, 1), ('Drink', ?, 0)", {true, true});
    const int towel = count("SELECT ID FROM Products WHERE Name = 'Towel'");
    const int drink = count("SELECT ID FROM Products WHERE Name = 'Drink'");
    const int type = addType("Gold", Money::fromUnits(30));
    addTypeProduct(*data_, type, towel, "Towel");
    const int first = SellMembership(*data_, 15, type, QDate(2027, 1, 1), 0, kToday);
    const int second = SellMembership(*data_, 15, type, QDate(2027, 2, 1), 0, kToday);
    EXPECT_TRUE(HandOutProduct(*data_, first, towel, kToday));
    EXPECT_FALSE(HandOutProduct(*data_, first, towel, kToday));  // handed out already
    EXPECT_EQ(count("SELECT Stock FROM Products WHERE ID = ?", {towel}), 0);
    EXPECT_FALSE(HandOutProduct(*data_, first, drink, kToday));  // not a product of this membership
    // A product taken over that the membership does not list gets a row of its own; the stock
    // never goes below nothing.
    execSql(d(), "INSERT INTO MShipProdCli (IDMS, ClientID, ProdNo, ProdName, Given) VALUES (?, 15, ?, 'Drink', ?)",
            {first, drink, true});
    // Two products are taken over: the towel marks the row the second membership already has, the
    // drink adds a row, which makes two. The stock of both is 0 by now and must stay there.
    EXPECT_EQ(TakeOverProducts(*data_, second, productsGivenElsewhere(*data_, 15, second), kToday), 2);
    EXPECT_EQ(readHandOuts(*data_, second).size(), 2u);
    EXPECT_EQ(count("SELECT Stock FROM Products WHERE ID = ?", {drink}), 0);
    EXPECT_TRUE(TakeBackProduct(*data_, first, towel));
    // Taking back adds one to the stock and clears the date on which the product was given.
    EXPECT_EQ(count("SELECT Stock FROM Products WHERE ID = ?", {towel}), 1);
    EXPECT_FALSE(readHandOuts(*data_, first).front().GivDate.isValid());
}

// Desks handing out (and taking back) at once: each row moves once and the stock moves once per
// move, whichever desk wins, every round; two memberships' hand-outs of one product both count.
TEST_P(MembershipsDbTest, DesksHandingOutAtOnceMoveTheStockOncePerProductHandedOut) {
    // Each round hands out two and takes one back, so the stock falls by one a round and gets no
    // lower than 43. A start well above zero matters: at zero the stock stops falling, and a
    // double deduction would go unseen.
    constexpr int kStart = 50;
    execSql(d(), "INSERT INTO Products (Name, IsCounted, Stock) VALUES ('Towel', ?, ?)", {true, kStart});
    const int towel = count("SELECT ID FROM Products WHERE Name = 'Towel'");
    const int type = addType("Gold", Money::fromUnits(30));
    addTypeProduct(*data_, type, towel, "Towel");
    constexpr int kRounds = 6;
    int handedOut = 0;
    for (int round = 0; round < kRounds; ++round) {
        SCOPED_TRACE(round);
        const int first = SellMembership(*data_, 15, type, kToday, 0, kToday);
        const int second = SellMembership(*data_, 16, type, kToday, 0, kToday);
        QString failure[3];
        bool moved[3] = {};
        // Desks 0 and 1 hand out the same row, desk 2 the other membership's.
        runOnDesks(db(), 3, failure, [&](TData& data, int desk) {
            moved[desk] = HandOutProduct(data, desk < 2 ? first : second, towel, kToday);
        });
        for (const QString& f : failure) ASSERT_TRUE(f.isEmpty()) << f.toStdString();
        // Desks 0 and 1 compete for one row, so one gets true and the other false, in whichever
        // order. Desk 2 works on another membership's row and has to succeed, although it changes
        // the stock of the same product.
        EXPECT_NE(moved[0], moved[1]);
        EXPECT_TRUE(moved[2]);
        handedOut += 2;
        EXPECT_EQ(count("SELECT Stock FROM Products WHERE ID = ?", {towel}), kStart - handedOut);

        // Now both desks take back the towel of the first membership, and again one of them may
        // succeed. The second membership keeps its towel, which is why handedOut drops by one and
        // not by two.
        runOnDesks(db(), 2, failure, [&](TData& data, int desk) { moved[desk] = TakeBackProduct(data, first, towel); });
        for (const QString& f : failure) ASSERT_TRUE(f.isEmpty()) << f.toStdString();
        EXPECT_NE(moved[0], moved[1]);
        --handedOut;
        EXPECT_EQ(count("SELECT Stock FROM Products WHERE ID = ?", {towel}), kStart - handedOut);
        EXPECT_FALSE(readHandOuts(*data_, first).front().Given);
    }
}

TEST_P(MembershipsDbTest, GroupLinkingSellsToTheMembersThatStillExist) {
    const int open = addType("Open", Money::fromUnits(30), Money(), 1, 1);
    const int linkable = addType("Linkable", Money::fromUnits(30), Money(), 1, 3);
    // A type that leaves the payment choice open can't be linked to a group, as nobody is asked
    // per member. The link itself makes the same check and sells nothing.
    EXPECT_EQ(CheckLinkableType(*data_, open), MembershipLinkCheck::NoPaymentChoice);
    EXPECT_EQ(LinkMembershipType(*data_, open, kToday, {15, 16}, 0).linked, 0);
    // Client 77 doesn't exist and sits in the middle of the list, so the result also shows that
    // the run skips it and goes on to 16.
    const MembershipLinkResult r = LinkMembershipType(*data_, linkable, QDate(2027, 4, 1), {15, 77, 16}, 0);
    EXPECT_EQ(r.linked, 2);
    EXPECT_EQ(r.skipped, 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM MemberShips WHERE MShipID = ? AND PaymentPeriods = 1 AND StartDate = ?",
                    {linkable, QDate(2027, 4, 1)}), 2);
    EXPECT_EQ(count("SELECT COUNT(*) FROM MonthlyPayments"), 0);  // payment choice 1 writes no row
}

// The TEST_P cases above get their engine parameter here; without an instantiation they would have
// nothing to run with.
VELDESK_INSTANTIATE_ENGINES(MembershipsDbTest);

}  // namespace
