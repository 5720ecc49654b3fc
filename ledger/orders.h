#pragma once
// Orders and their lines (tables Orders and OrdersList) and the daily free-product counts
// (ProdCounter): the one write path of the three. An order is written once, with its totals,
// after its lines were priced: what a line was charged is what it stores.
#include "core/base/money.h"
#include "ledger/vat_split.h"

#include <QDate>
#include <QSqlDatabase>
#include <QVariantList>
#include <QString>
#include <optional>
#include <vector>

namespace vd {

class TData;

// One line of a sale as it was charged.
struct OrderLineInput {
    int ProductsNo = -1;     // the product; -1 a line that stands for no product
    QString ProductName;
    double Amount = 1;       // quantity; negative on a return
    Money PriceInclVAT;      // what the line was charged in all (rounded to cents when written)
    Money Price;             // unit price including VAT
    double VATproc = 0;
    bool Dish = false;
    int KitchenGroup = 0;
    bool CountsFree = false; // the product has a daily free count: the member's count grows
    // The part without VAT as the product stores it apart (a basket sale charges the catalogue's
    // two prices): the VAT is then the rest. Empty: split from the price at VATproc.
    std::optional<Money> PriceExclVAT;
    // The whole units the line takes from a counted product's stock (negative gives them back).
    // Empty: the whole units of Amount. The line stores what it did (OrdersList.StockUnits).
    std::optional<int> StockUnits;
    // The stock changes by StockUnits as it is, below 0 too: a credit undoing its sale's line.
    bool StockExact = false;
};

struct NewOrder {
    int PersNo = 0;          // client number: member, 1000000 + company, 0 anonymous
    QDate SaleDate;
    int UserID = 0;
    int POS = 0;
    int PaymentMethod = 0;
    int SalesDay = 0;
    int Return = 0;          // return reason
    int TakeAway = 0;
    int FreeCountMember = 0; // the member whose daily free counts grow; 0 none
    // The day whose free counts grow: the day of the sale, which is not the order's SaleDate when
    // the cash session was opened on an earlier day. Empty: today.
    QDate FreeCountDay;
    std::vector<OrderLineInput> lines;
    bool Booked = true;      // false: a sale to the basket, booked when the basket is paid
    int InvNo = 0;           // the sales document the order was written from; 0 none
};

// What a sale line shows as its full price: its unit price including VAT (OrdersList.Price)
// times the quantity, in the money type's four decimals (not rounded to cents). The stored
// PriceInclVAT is already the line's total and is never passed here.
inline Money OrderLineFullPrice(Money unitPriceInclVat, double amount) { return unitPriceInclVat.times(amount); }

struct OrderTotals {
    Money excl;
    Money vat;
    Money incl;
};

struct WrittenOrder {
    int OrderNo = 0;
    OrderTotals totals;
};

// The totals an order of these lines gets: the lines' split parts added, the total including VAT
// rounded to cents after every line.
OrderTotals OrderTotalsOf(const std::vector<OrderLineInput>& lines);

// Writes the order header once with its totals, then its lines; a counted product loses the
// whole units sold from its stock (never below 0 but for a StockExact line), each line storing
// the units it took (0 when the stock is not counted), and a product with a daily free count adds
// the units to the member's count of the day of the sale (FreeCountDay). One transaction (the caller's when one is open).
WrittenOrder WriteOrder(TData& data, const NewOrder& order);

// The payment method of a written order (a second payment of the same sale, the basket paid).
void SetOrderPaymentMethod(TData& data, int orderNo, int paymentMethod);

// An order sold on the basket is paid now: the paying method, date and cash-session stamp on
// the order, and the session's SalesDay and Pos on its lines. False when the order is gone.
bool MoveOrderToPayment(TData& data, int orderNo, int paymentMethod, const QDate& saleDate, int salesDay, int pos, int userId);

// Sales moved to the point of sale of their bookkeeping number, inside the caller's transaction:
// the lines named by `moves` (a query of columns id = IDN, target, salesday, with `params`)
// whose Pos still differs from their target get it, with the sales day. The lines changed;
// a line another workstation moved meanwhile is not changed again.
int MoveOrderLinesToPos(const QSqlDatabase& db, const QString& moves, const QVariantList& params);

// The totals of a stored order.
OrderTotals StoredOrderTotals(const TData& data, int orderNo);

}  // namespace vd

// --- the move of a closed cash session's sales to the points of sale of their bookkeeping numbers

namespace vd {

// Inside the caller's transaction: the lines named by `moves` (columns id = IDN, target,
// salesday) keep their Pos and SalesDay (the Z of their session stays as printed) and get the
// target beside them (MovedPos, MovedSalesDay), where the reports by day place them. The lines
// changed; one already marked so is not changed again.
int MarkOrderLinesMoved(const QSqlDatabase& db, const QString& moves, const QVariantList& params);

}  // namespace vd
