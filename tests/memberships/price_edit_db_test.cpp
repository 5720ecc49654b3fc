// The price edit of one payment row: the new amount in the row's own proportion of net to VAT,
// its stop amounts dropped, the booked mark for level 4 and up, the document's number text, the
// edit log, and a row paid at another desk meanwhile keeping what it has.
#include "core/db/columns.h"
#include "core/db/sql.h"
#include "core/db/table_rows.h"
#include "members/edit_access_log.h"
#include "memberships/price_edit.h"
#include "tests/support/test_db.h"

using namespace vd;
using namespace vd::test;

namespace {

namespace mp = tbl::MonthlyPayments;

// Expected values pass through the same cent rounding as the amounts handed to the save, so the
// Money comparisons below are exact.
Money eur(double v) { return RoundToCents(v); }
// Rows, edits and the log queries all use this one member, so a log count covers every row a test
// has edited.
constexpr int kMember = 4;

class PriceEditTest : public DataTest {
protected:
    // Inserts a row dated 1 March, not booked, with stop amounts set (26.04 + 5.47 = 31.51), and
    // returns its ID. The edits use 5 March and expect null stop amounts, so a save that left the
    // date or the stop fields alone would show.
    int row(double incl, double excl, double vat, double paid = 0, QVariant invoice = {}) {
        return insertRow(*data_, mp::TABLE,
                         {{mp::Type, 1}, {mp::OrderNoSubscrID, 7}, {mp::ClientID, kMember}, {mp::PeriodVisit, 1},
                          {mp::ActDate, QDate(2026, 3, 1)}, {mp::AmountInclVAT, incl}, {mp::AmountExclvat, excl},
                          {mp::AmountVAT, vat}, {mp::AmountPaid, paid}, {mp::Booked, false}, {"StopIncl", 31.51},
                          {"StopExcl", 26.04}, {"StopVat", 5.47}, {"Invoice", invoice}, {mp::Name, "Year"}})
            .toInt();
    }
    // The SELECT order fixes the indexes the tests use: 0 date, 1 to 3 amount, net and VAT, 4
    // paid, 5 booked, 6 to 8 stop amounts. A new column belongs at the end, with the loop bound
    // raised.
    QVariantList stored(int id) {
        QSqlQuery q = execSql(d(),
                              "SELECT ActDate, AmountInclVAT, AmountExclvat, AmountVAT, AmountPaid, Booked, StopIncl, StopExcl, "
                              "StopVat FROM MonthlyPayments WHERE ID = ?",
                              {id});
        // EXPECT rather than ASSERT, because the fatal form can only be used in a function
        // returning void.
        EXPECT_TRUE(q.next());
        QVariantList out;
        for (int i = 0; i < 9; ++i) out << q.value(i);
        return out;
    }
    // The expected amount stands for what the desk saw on opening the row; a save is refused when
    // the stored amount differs from it.
    PaymentRowPriceEdit edit(int id, double expected, double amount, bool booked = false) {
        PaymentRowPriceEdit e;
        e.memberNumber = kMember;
        e.rowId = id;
        e.expectedAmount = eur(expected);
        e.actDate = QDate(2026, 3, 5);
        e.amountInclVat = eur(amount);
        e.markBooked = booked;
        return e;
    }
    TUser level(int n) {
        TUser u;
        u.Number = 2;
        u.Name = "Desk";
        u.AccessLevel = quint8(n);
        return u;
    }
};

VELDESK_INSTANTIATE_ENGINES(PriceEditTest);

TEST_P(PriceEditTest, NewAmountKeepsTheRowsSplitAndDropsItsStopAmounts) {
    struct Case {
        double incl, excl, vat, to, wantExcl, wantVat;
    };
    // First case: 60.00 × 41.32 / 50.00 = 49.584, so net 49.58 and VAT the remaining 10.42.
    // Dividing by 1.21 would give 49.59, which is how this case tells the stored ratio from a
    // rate.
    const Case cases[] = {
        {50.00, 41.32, 8.68, 60.00, 49.58, 10.42},  // the stored ratio, not a rate
        {20.00, 20.00, 0.00, 30.00, 30.00, 0.00},   // no VAT stays no VAT
        {10.00, 0.00, 0.00, 12.00, 12.00, 0.00},    // no net part: nothing to carry
        {50.00, 52.00, -2.00, 60.00, 62.40, -2.40}, // a VAT below zero is no payment: nothing paid
        {-10.00, -8.26, -1.74, -12.00, -12.00, 0.00},  // a credit row: no net part above zero, no VAT
    };
    for (const Case& c : cases) {
        const int id = row(c.incl, c.excl, c.vat);
        ASSERT_EQ(SavePaymentRowPriceEdit(*data_, edit(id, c.incl, c.to), level(3)), 0);
        const QVariantList r = stored(id);
        EXPECT_EQ(r[0].toDate(), QDate(2026, 3, 5));
        EXPECT_EQ(Money::fromVariant(r[1]), eur(c.to)) << c.incl;
        EXPECT_EQ(Money::fromVariant(r[2]), eur(c.wantExcl)) << c.incl;
        EXPECT_EQ(Money::fromVariant(r[3]), eur(c.wantVat)) << c.incl;
        EXPECT_EQ(Money::fromVariant(r[4]), Money()) << "nothing is paid by an edit";
        EXPECT_FALSE(r[5].toBool());
        // Dropped means null, not zero.
        for (int i = 6; i < 9; ++i) EXPECT_TRUE(r[i].isNull()) << "stop field " << i;
    }
}

TEST_P(PriceEditTest, BookedMarkNeedsLevelFourAndIsLoggedWithBothAmounts) {
    const int low = row(50.00, 41.32, 8.68);
    ASSERT_EQ(SavePaymentRowPriceEdit(*data_, edit(low, 50.00, 60.00, true), level(3)), 0);
    EXPECT_FALSE(stored(low)[5].toBool()) << "a level 3 tick marks nothing";
    EXPECT_EQ(memberEditLog(*data_, kMember).size(), 1u);

    const int high = row(50.00, 41.32, 8.68);
    ASSERT_EQ(SavePaymentRowPriceEdit(*data_, edit(high, 50.00, 60.00, true), level(4)), 0);
    const QVariantList r = stored(high);
    EXPECT_TRUE(r[5].toBool());
    EXPECT_EQ(Money::fromVariant(r[4]), eur(60.00));
    const auto log = memberEditLog(*data_, kMember);
    // One entry from the level 3 edit and two from this one: marking the row booked adds an entry
    // of its own.
    ASSERT_EQ(log.size(), 3u);
    bool markLogged = false;
    for (const auto& e : log)
        if (e.operation.contains(FormatMoney(eur(50.00))) && e.operation.contains(FormatMoney(eur(60.00)))) markLogged = true;
    EXPECT_TRUE(markLogged) << "the mark is logged with the amount before and after";
}

TEST_P(PriceEditTest, DocumentNumberTextFollowsTheEdit) {
    const int doc = insertRow(*data_, "Invoices", {{"InvType", 2}, {"InvNoStr", "F 12/2026"}}).toInt();
    const int id = row(50.00, 41.32, 8.68, 0, doc);
    PaymentRowPriceEdit e = edit(id, 50.00, 60.00);
    e.invoiceText = QStringLiteral("F 12b/2026");
    ASSERT_EQ(SavePaymentRowPriceEdit(*data_, e, level(3)), 0);
    QSqlQuery q = execSql(d(), "SELECT InvNoStr FROM Invoices WHERE ID = ?", {doc});
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toString(), QStringLiteral("F 12b/2026"));
}

TEST_P(PriceEditTest, RowPaidOrChangedMeanwhileKeepsWhatItHas) {
    // A single cent paid is enough to refuse the edit. Level 7 is used throughout, so the refusals
    // do not come from a low access level.
    const int paid = row(50.00, 41.32, 8.68, 0.01);
    EXPECT_EQ(SavePaymentRowPriceEdit(*data_, edit(paid, 50.00, 60.00, true), level(7)), 125);
    const int changed = row(50.00, 41.32, 8.68);
    // The desk expects 45.00 while the row holds 50.00.
    EXPECT_EQ(SavePaymentRowPriceEdit(*data_, edit(changed, 45.00, 60.00), level(7)), 125);
    // An ID without a row gives the same 125 as a changed row.
    EXPECT_EQ(SavePaymentRowPriceEdit(*data_, edit(9999, 50.00, 60.00), level(7)), 125);
    for (int id : {paid, changed}) {
        const QVariantList r = stored(id);
        EXPECT_EQ(Money::fromVariant(r[1]), eur(50.00));
        EXPECT_EQ(Money::fromVariant(r[6]), eur(31.51));
    }
    // A refused edit leaves no log entry either.
    EXPECT_TRUE(memberEditLog(*data_, kMember).empty());
}

TEST_P(PriceEditTest, TwoDesksEditingOneRowWriteOnce) {
    const int id = row(50.00, 41.32, 8.68);
    QString failures[2];
    // Starting at -1 keeps a desk that never got to save from counting as a success, which is 0.
    int saved[2] = {-1, -1};
    runOnDesks(db(), 2, failures, [&](TData& data, int desk) {
        // Both desks expect 50.00 and both new amounts differ from it, so whichever saves first
        // makes the other's expectation stale.
        saved[desk] = SavePaymentRowPriceEdit(data, edit(id, 50.00, desk == 0 ? 60.00 : 70.00), level(3));
    });
    // The losing desk has to be turned away through the return value, not through an error.
    EXPECT_TRUE(failures[0].isEmpty()) << failures[0].toStdString();
    EXPECT_TRUE(failures[1].isEmpty()) << failures[1].toStdString();
    EXPECT_EQ((saved[0] == 0) + (saved[1] == 0), 1);
    EXPECT_EQ(memberEditLog(*data_, kMember).size(), 1u);
}

}  // namespace
