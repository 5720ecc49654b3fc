// The row of a bookkeeping number from the families' results: what each family adds, where the
// amounts are rounded, which rows are listed.
#include "statistics/sales_bookkeeping.h"

#include <gtest/gtest.h>

#include <functional>

using namespace vd;

namespace {

constexpr int N = 7000;

Money m(const char* text) { return Money::fromString(QString::fromLatin1(text)); }

// The VAT can be left out where the row does not take it from here: for inscriptions, memberships,
// day sales and reservations it is the total minus the rounded excl, while products bring their
// own.
BkNrAmounts amounts(const char* total, const char* excl = "0", const char* vat = "0") { return {m(total), m(excl), m(vat)}; }

// A row as "paid excl vat | paidNeg exclNeg vatNeg | tot excltot vattot | pm pmneg pmtot shown".
std::string text(const BkNrRow& r) {
    const auto t = [](Money v) { return FormatMoney(v); };
    // A dash marks an amount that is not there at all, which the cases keep apart from a received
    // 0.00.
    const auto o = [](const std::optional<Money>& v) { return v ? FormatMoney(*v) : QStringLiteral("-"); };
    // The first arg call fills %1 to %9, the second the four places left.
    return QStringLiteral("%1 %2 %3 | %4 %5 %6 | %7 %8 %9 | %10 %11 %12 %13")
        .arg(t(r.paid), t(r.excl), t(r.vat), t(r.paidNeg), t(r.exclNeg), t(r.vatNeg), t(r.paidTot), t(r.exclTot), t(r.vatTot))
        .arg(o(r.pmPaid), o(r.pmPaidNeg), t(r.pmPaidTot), r.shown() ? QStringLiteral("shown") : QStringLiteral("hidden"))
        .toStdString();
}

}  // namespace

TEST(BkNrRows, EachFamilyAddsToItsNumber) {
    struct Case {
        const char* name;
        std::function<void(BkNrResults&)> set;
        const char* row;
    };
    // Each case fills empty results and gives the whole row as text. In the products case 30.005
    // reads 30.01 as paid but 30.00 in the total, while 24.795 reads 24.80 in both: the total
    // rounds a half differently from the plain amount, so the two columns may differ by a cent.
    const Case cases[] = {
        {"a number used by nothing is hidden, its received amounts empty", [](BkNrResults&) {},
         "0.00 0.00 0.00 | 0.00 0.00 0.00 | 0.00 0.00 0.00 | - - 0.00 hidden"},
        {"products as summed, unrounded",
         [](BkNrResults& r) { r.revenue.products[N] = amounts("30.005", "24.795", "5.21"); },
         "30.01 24.80 5.21 | 0.00 0.00 0.00 | 30.00 24.80 5.21 | - - 0.00 shown"},
        {"a sale paid through a credit method: paid, minus paid, nothing in all",
         [](BkNrResults& r) {
             // The totals cancel to 0.00, yet the row is shown: a total of nothing alone does not
             // hide a number.
             r.revenue.products[N] = amounts("30", "24.79", "5.21");
             r.credit.products[N] = amounts("30", "24.79", "5.21");
         },
         "30.00 24.79 5.21 | -30.00 -24.79 -5.21 | 0.00 0.00 0.00 | - - 0.00 shown"},
        {"the two period parts of an inscription type, excl to cents, VAT the rounded rest",
         [](BkNrResults& r) {
             // Each excl amount is rounded before it is added: 61.98 + 8.26 = 70.24, where
             // rounding the sum 70.24747 would give 70.25. VAT is then 85 - 70.24 = 14.76. The 25
             // of the second part is booked on N + 1 and stays out.
             r.revenue.inscriptionsPart1[N] = amounts("75", "61.98347");
             r.revenue.inscriptionsPart2[N + 1] = amounts("25", "23.58490");
             r.revenue.inscriptions[N] = amounts("10", "8.264");
         },
         "85.00 70.24 14.76 | 0.00 0.00 0.00 | 85.00 70.24 14.76 | - - 0.00 shown"},
        {"the second part's number is another's", [](BkNrResults& r) { r.revenue.inscriptionsPart2[N + 1] = amounts("25", "23.5849"); },
         "0.00 0.00 0.00 | 0.00 0.00 0.00 | 0.00 0.00 0.00 | - - 0.00 hidden"},
        {"memberships, day sales, reservations and their credit",
         [](BkNrResults& r) {
             // Paid is 121 + 10.60 + 20 = 151.60 and excl 100 + 10 + 16.53 = 126.53. The credit
             // takes back the membership and the reservation, so the day sale's 10.60 is what
             // remains in the total.
             r.revenue.memberships[N] = amounts("121", "100");
             r.revenue.daySales[N] = amounts("10.60", "10");
             r.revenue.reservations[N] = amounts("20", "16.529");
             r.credit.memberships[N] = amounts("121", "100");
             r.credit.reservations[N] = amounts("20", "16.529");
         },
         "151.60 126.53 25.07 | -141.00 -116.53 -24.47 | 10.60 10.00 0.60 | - - 0.00 shown"},
        {"an inscription given back only: a negative amount is listed", [](BkNrResults& r) { r.revenue.inscriptions[N] = amounts("-20", "-16.53"); },
         "-20.00 -16.53 -3.47 | 0.00 0.00 0.00 | -20.00 -16.53 -3.47 | - - 0.00 shown"},
        {"the club card's number adds the card total to the same amount, nothing to excl or VAT",
         [](BkNrResults& r) {
             // A card total is one amount with its number held beside it, not an entry per number.
             // Here 30 + 50 = 80 paid, so paid is no longer excl plus VAT.
             r.clubCardBkNr = N;
             r.revenue.products[N] = amounts("30", "24.79", "5.21");
             r.revenue.clubCard = m("50");
             r.credit.clubCard = m("20");
         },
         "80.00 24.79 5.21 | -20.00 0.00 0.00 | 60.00 24.79 5.21 | - - 0.00 shown"},
        {"the minutes card's number likewise",
         [](BkNrResults& r) {
             r.minutesCardBkNr = N;
             r.revenue.minutesCard = m("15");
         },
         "15.00 0.00 0.00 | 0.00 0.00 0.00 | 15.00 0.00 0.00 | - - 0.00 shown"},
        {"a card total on another number adds nothing here",
         [](BkNrResults& r) {
             r.clubCardBkNr = N + 1;
             r.revenue.clubCard = m("50");
         },
         "0.00 0.00 0.00 | 0.00 0.00 0.00 | 0.00 0.00 0.00 | - - 0.00 hidden"},
        {"money received through the methods on the number, products and the rest",
         [](BkNrResults& r) {
             // Received money goes to the last three amounts and leaves the sales amounts at zero:
             // 50 + 30.004 reads 80.00, less 20 is 60.00.
             r.revenue.paidBy[N] = m("50");
             r.revenue.paidByProducts[N] = m("30.004");
             r.credit.paidBy[N] = m("20");
         },
         "0.00 0.00 0.00 | 0.00 0.00 0.00 | 0.00 0.00 0.00 | 80.00 -20.00 60.00 shown"},
        {"only money given back through a credit method is listed", [](BkNrResults& r) { r.credit.paidByProducts[N] = m("5"); },
         "0.00 0.00 0.00 | 0.00 0.00 0.00 | 0.00 0.00 0.00 | - -5.00 -5.00 shown"},
        {"amounts adding up to nothing are hidden",
         [](BkNrResults& r) {
             // The entry for received money exists, so it reads 0.00 instead of a dash, but a zero
             // does not make the row shown.
             r.revenue.inscriptions[N] = amounts("0", "0");
             r.revenue.paidBy[N] = m("0");
         },
         "0.00 0.00 0.00 | 0.00 0.00 0.00 | 0.00 0.00 0.00 | 0.00 - 0.00 hidden"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // New results for each case, so that no amount carries over into the next.
        BkNrResults results;
        c.set(results);
        EXPECT_EQ(text(CombineBkNrRow({N, QStringLiteral("Bar"), 0}, results)), c.row);
    }
}

TEST(BkNrRows, TheShownRowsKeepTheNumbersOrderAndThePageSumsThem) {
    BkNrResults r;
    r.revenue.products[10] = amounts("12.50", "10.33", "2.17");
    r.revenue.paidBy[30] = m("7");
    // Number 30 has received money and a credit sale but no revenue from products, so its row is
    // listed for those alone.
    r.credit.products[30] = amounts("2", "1.65", "0.35");
    const std::vector<BookkeepingNumber> numbers{{10, QStringLiteral("Bar"), 0}, {20, QStringLiteral("Unused"), 0}, {30, QStringLiteral("Bank"), 1}};
    const std::vector<BkNrRow> rows = ShownBkNrRows(numbers, r);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].id, 10);
    EXPECT_EQ(rows[1].id, 30);
    const StatPage page = BookkeepingPage(rows);
    // A line of headers and the two rows.
    EXPECT_EQ(StatPageLines(page).size(), 3);
    EXPECT_EQ(page.total(QStringLiteral("paid")), m("12.50"));
    EXPECT_EQ(page.total(QStringLiteral("paidNeg")), m("-2"));
    EXPECT_EQ(page.total(QStringLiteral("PaidTot")), m("10.50"));
    EXPECT_EQ(page.total(QStringLiteral("PMpaid")), m("7"));
    // Number 10 received nothing through a method: its cell is empty, not zero, and the sum of 7
    // above passes over it.
    EXPECT_TRUE(std::holds_alternative<std::monostate>(page.value(0, QStringLiteral("PMpaid"))));
}
