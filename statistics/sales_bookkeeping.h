#pragma once
// The bookkeeping page of the sales statistics: per bookkeeping (ledger) number the revenue
// booked to it, the part of that revenue paid through methods whose own number is a credit
// account (negative), their net, and the money received through methods that book on it.
//
// The reads gather, per kind of booking (a "family"), the amounts per number; a pure function
// then combines them into one row per number, so that what a row shows is tested on plain
// records. The reads run a fixed number of statements whatever the period.
#include "billing/bookkeeping_numbers.h"
#include "statistics/sales_stat.h"

#include <map>
#include <optional>
#include <vector>

namespace vd {

// The amounts of one family on one number: the total paid, of which without VAT and (products
// only) the VAT, unrounded as summed.
struct BkNrAmounts {
    Money total, excl, vat;
};
using BkNrFamily = std::map<int, BkNrAmounts>;
using BkNrReceived = std::map<int, Money>;

// The families of one side. The credit side leaves the two period parts of the inscriptions
// empty.
struct BkNrSide {
    BkNrFamily products;            // by the product's number (or the booking's own, Quikfit)
    BkNrFamily inscriptions;        // paid at once (or, credit side, every inscription payment), by the booking's number
    BkNrFamily inscriptionsPart1;   // paid in periods: the price share, by the type's BkNr
    BkNrFamily inscriptionsPart2;   // paid in periods: the second price share, by the type's BookNr3
    BkNrFamily memberships;         // by the membership type's number
    BkNrFamily daySales;            // by the inscription type's number
    BkNrFamily reservations;        // by the resource's number
    std::optional<Money> clubCard;  // one total (none: no row)
    std::optional<Money> minutesCard;
    BkNrReceived paidBy;            // money received, all but products, by the method's BkNrBy
    BkNrReceived paidByProducts;    // money received for products, by the method's BkNrBy
};

struct BkNrResults {
    BkNrSide revenue;
    BkNrSide credit;  // never read: empty
    int clubCardBkNr = 0;     // the BkNr of payment method 2
    int minutesCardBkNr = 0;  // the BkNr of the first method above 10 of Type 1
};

// One row of the page.
struct BkNrRow {
    int id = 0;
    QString description;
    int type = 0;
    Money paid, excl, vat;
    Money paidNeg, exclNeg, vatNeg;
    Money paidTot, exclTot, vatTot;
    std::optional<Money> pmPaid, pmPaidNeg;  // none: no method on this number received money
    Money pmPaidTot;
    // Listed when any of paid, PMpaid, paidNeg, PmPaidneg is not zero.
    bool shown() const;
};

// The row of a number from the families' results, step by step: products, products credit,
// inscriptions (at once, period parts one and two), inscriptions credit, memberships and their
// credit, day sales and their credit, club card and its credit, minutes card and its credit,
// reservations and their credit, the totals, the money received. Each booking family but the
// products and cards adds its excl rounded to cents and its VAT as the rounded rest.
BkNrRow CombineBkNrRow(const BookkeepingNumber& number, const BkNrResults& results);

// The revenue side of `filter` into results.revenue. `dayState`: the detailed state of the
// one date (every family on filter.date; the product families by their sale's date).
// `quikfit`: the master setting (products by the booking's own number, reservations through
// their booking line).
void OpenBkNrQueries(const QSqlDatabase& db, const SalesStatFilter& filter, bool dayState, BkNrResults& results,
                     const SalesCancelCheck& cancelled = {}, bool quikfit = false);
// The credit side into results.credit: only payments of credit methods, only what they paid
// in (positive), never the monthly condition.
void OpenBkNrCreditQueries(const QSqlDatabase& db, const SalesStatFilter& filter, BkNrResults& results,
                           const SalesCancelCheck& cancelled = {}, bool quikfit = false);
// Both sides of a plain compute in the same statements (the screen's compute button): what
// OpenBkNrQueries without the day state and OpenBkNrCreditQueries give, read once.
void OpenBkNrPageQueries(const QSqlDatabase& db, const SalesStatFilter& filter, BkNrResults& results, const SalesCancelCheck& cancelled = {},
                         bool quikfit = false);
// ClubCardBkNr and MinutesCardBkNr into results (0 when a method or its number is missing).
void ReadBkNrCardNumbers(const QSqlDatabase& db, BkNrResults& results);

// Their rows, those shown only, in the numbers' order.
std::vector<BkNrRow> ShownBkNrRows(const std::vector<BookkeepingNumber>& numbers, const BkNrResults& results);
std::vector<BkNrRow> ShownBkNrRows(const QSqlDatabase& db, const BkNrResults& results);

// The page's grid: ID, Description, paid, paidNeg, PaidTot, PMpaid (the amounts summed).
StatPage BookkeepingPage(const std::vector<BkNrRow>& rows);

}  // namespace vd
