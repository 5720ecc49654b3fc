/*
 * Prices the lines of a sale, stores the order header with its lines, and later changes the
 * payment method, date or point of sale of what was stored. The same VAT split feeds both the
 * header totals and the stored lines, so the two agree. Writing an order also moves stock through
 * a ledger hook and raises the member's daily free-product counts, within one transaction. Change
 * notifications go out after the commit, while the two bulk updates over order lines only return
 * the number of rows changed.
 */
#include "ledger/orders.h"

#include "core/base/money.h"
#include "core/db/columns.h"
#include "core/db/data_module.h"
#include "core/db/sql.h"
#include "core/db/table_rows.h"
#include "ledger/booked_payments.h"
#include "ledger/ledger_hooks.h"

#include <cmath>

namespace vd {

namespace {

// An explicit price without VAT wins over VATproc, and the VAT is what remains: 12.10 including
// and 10.00 excluding give 2.10, whatever the rate says. Presence decides, not value, so a stored
// 0 leaves the whole price as VAT.
InclVatSplit splitOf(const OrderLineInput& line) {
    const Money incl = RoundToCents(line.PriceInclVAT);
    if (!line.PriceExclVAT) return SplitInclVat(incl, line.VATproc);
    InclVatSplit s;
    s.incl = incl;
    s.excl = RoundToCents(*line.PriceExclVAT);
    s.vat = incl - s.excl;
    return s;
}

}  // namespace

// Goes through splitOf just as the line loop of WriteOrder does; a change to the rounding in one
// place must be made in the other, or the header stops matching its lines.
OrderTotals OrderTotalsOf(const std::vector<OrderLineInput>& lines) {
    OrderTotals t;
    for (const OrderLineInput& line : lines) {
        const Money incl = RoundToCents(line.PriceInclVAT);
        const InclVatSplit s = splitOf(line);
        t.excl += s.excl;
        t.vat += s.vat;
        t.incl = RoundToCents(t.incl + incl);
    }
    return t;
}

namespace {

// The member's count of the product today grows by the units sold; the row is made on the
// first sale of the day.
void countFreeProduct(TData& data, int member, const QDate& day, int productId, int units) {
    namespace pc = tbl::ProdCounter;
    // The affected row count tells whether the day's row exists. COALESCE is needed because NULL
    // plus a number stays NULL in SQL. Negative units from a return lower the count, and may open
    // the day with a negative one.
    const int n = execSql(data.database(),
                          QStringLiteral("UPDATE ProdCounter SET Cnt = COALESCE(Cnt, 0) + ? "
                                         "WHERE ClientID = ? AND Date = ? AND ProdID = ?"),
                          {units, member, day, productId})
                      .numRowsAffected();
    if (n == 0)
        insertRow(data, pc::TABLE, {{pc::ClientID, member}, {pc::Date, day}, {pc::ProdID, productId}, {pc::Cnt, units}});
}

}  // namespace

WrittenOrder WriteOrder(TData& data, const NewOrder& order) {
    namespace o = tbl::Orders;
    namespace ol = tbl::OrdersList;
    // Checked before the transaction opens, so a refused order touches nothing; 0 passes as the
    // anonymous client.
    if (order.PersNo < 0)
        throw DbError(QStringLiteral("an order for client number %1 is refused").arg(order.PersNo));
    WrittenOrder out;
    out.totals = OrderTotalsOf(order.lines);
    // Resolved once, before the loop, so every line counts on the same day even when midnight
    // passes during the write.
    const QDate freeCountDay = order.FreeCountDay.isValid() ? order.FreeCountDay : QDate::currentDate();
    Transaction tx(data.database());
    // The header goes first because its generated key is the OrderNo that each line stores. An
    // InvNo of 0 is written as NULL.
    out.OrderNo = insertRow(data, o::TABLE,
                            {{o::PersNo, order.PersNo},
                             {o::Position, BookedPosition(order.PersNo)},
                             {o::SaleDate, order.SaleDate},
                             {o::AmountExclVAT, out.totals.excl.toVariant()},
                             {o::AmountVAT, out.totals.vat.toVariant()},
                             {o::AmountInclVAT, out.totals.incl.toVariant()},
                             {o::Booked, order.Booked},
                             {o::UserID, order.UserID},
                             {o::POS, order.POS},
                             {o::PaymentMethod, order.PaymentMethod},
                             {o::SalesDay, order.SalesDay},
                             {o::Return, order.Return},
                             {o::TakeAway, order.TakeAway},
                             {o::InvNo, order.InvNo ? QVariant(order.InvNo) : QVariant()}})
                      .toInt();
    for (const OrderLineInput& line : order.lines) {
        const Money incl = RoundToCents(line.PriceInclVAT);
        const InclVatSplit s = splitOf(line);
        const bool product = line.ProductsNo > 0;
        // Truncation goes toward zero, so a return mirrors its sale: 2.7 gives 2 and -2.7 gives
        // -2, where rounding down would give -3. An amount of 0.5 gives 0 units.
        const int units = int(std::trunc(line.Amount));
        // The line keeps what it really did to the stock (nothing for a product not counted), so
        // that a credit gives back exactly that, however the sale rounded its quantity.
        const int stockUnits = product ? line.StockUnits.value_or(units) : 0;
        // The hook is asked for only when there are units to move. Its answer decides what the
        // line stores: with 3 units, true stores 3 and false stores 0.
        const bool stockTaken =
            stockUnits != 0 && requireHook(ledgerHooks(data).takeSoldStock, "takeSoldStock")(data, line.ProductsNo, stockUnits, line.StockExact);
        insertRow(data, ol::TABLE,
                  {{ol::OrderNo, out.OrderNo},
                   {ol::PersNo, order.PersNo},
                   {ol::ProductsNo, line.ProductsNo},
                   {ol::ProductName, line.ProductName.left(48)},
                   {ol::Amount, line.Amount},
                   {ol::PriceExclVAT, s.excl.toVariant()},
                   {ol::VATproc, line.VATproc},
                   {ol::VAT, s.vat.toVariant()},
                   {ol::PriceInclVAT, incl.toVariant()},
                   {ol::Price, RoundToCents(line.Price).toVariant()},
                   {ol::Dish, line.Dish},
                   {ol::KitchenGroup, line.KitchenGroup},
                   {ol::Pos, order.POS},
                   {ol::SalesDay, order.SalesDay},
                   {ol::StockUnits, stockTaken ? stockUnits : 0}});
        // Counts the whole units of Amount, not StockUnits, and does so whether or not the stock
        // was taken.
        if (product && line.CountsFree && order.FreeCountMember > 0 && units != 0)
            countFreeProduct(data, order.FreeCountMember, freeCountDay, line.ProductsNo, units);
    }
    tx.commit();
    // Sent after the commit, so an exception while writing a line announces no change.
    data.notifyChanged(QString(o::TABLE));
    data.notifyChanged(QString(ol::TABLE));
    return out;
}

// An unknown order number changes no row, raises no error and sends no notification.
void SetOrderPaymentMethod(TData& data, int orderNo, int paymentMethod) {
    namespace o = tbl::Orders;
    if (updateRows(data, o::TABLE, {{o::PaymentMethod, paymentMethod}},
                   data.dialect().ident(o::OrderNo) + QStringLiteral(" = ?"), {orderNo}) > 0)
        data.notifyChanged(QString(o::TABLE));
}

bool MoveOrderToPayment(TData& data, int orderNo, int paymentMethod, const QDate& saleDate, int salesDay, int pos, int userId) {
    namespace o = tbl::Orders;
    namespace ol = tbl::OrdersList;
    Transaction tx(data.database());
    const int n = updateRows(data, o::TABLE,
                             {{o::PaymentMethod, paymentMethod}, {o::SaleDate, saleDate}, {o::SalesDay, salesDay}, {o::POS, pos},
                              {o::UserID, userId}},
                             data.dialect().ident(o::OrderNo) + QStringLiteral(" = ?"), {orderNo});
    if (n == 0) {
        tx.commit();  // no such order: the update changed nothing, and a caller's transaction goes on
        return false;
    }
    // The row count is not looked at: an order without lines still counts as moved.
    updateRows(data, ol::TABLE, {{ol::SalesDay, salesDay}, {ol::Pos, pos}}, data.dialect().ident(ol::OrderNo) + QStringLiteral(" = ?"),
               {orderNo});
    tx.commit();
    data.notifyChanged(QString(o::TABLE));
    return true;
}

// The query text is placed inside the statement as a subquery, and its placeholders are the only
// ones there, so params must follow their order. The NULL test is needed because NULL <> target is
// not true in SQL, which would skip lines without a Pos.
int MoveOrderLinesToPos(const QSqlDatabase& db, const QString& moves, const QVariantList& params) {
    return execSql(db,
                   QStringLiteral("UPDATE OrdersList SET Pos = m.target, SalesDay = m.salesday FROM (%1) m "
                                  "WHERE OrdersList.IDN = m.id AND (OrdersList.Pos IS NULL OR OrdersList.Pos <> m.target)")
                       .arg(moves),
                   params)
        .numRowsAffected();
}

// Reads the amounts kept on the header and does not add up the lines. An unknown order returns
// default totals, which a caller cannot tell from an order of zero.
OrderTotals StoredOrderTotals(const TData& data, int orderNo) {
    namespace o = tbl::Orders;
    const auto rows = selectRows(data, o::TABLE, data.dialect().ident(o::OrderNo) + QStringLiteral(" = ?"), {orderNo});
    OrderTotals t;
    if (rows.empty()) return t;
    t.excl = Money::fromVariant(valueOf(rows.front(), o::AmountExclVAT));
    t.vat = Money::fromVariant(valueOf(rows.front(), o::AmountVAT));
    t.incl = Money::fromVariant(valueOf(rows.front(), o::AmountInclVAT));
    return t;
}

}  // namespace vd

// --- the move of a closed cash session's sales to the points of sale of their bookkeeping numbers

namespace vd {

// Unlike MoveOrderLinesToPos, a difference in either column is enough: a line marked for target 3
// on sales day 10 is skipped when the same pair comes again, but updated when the day becomes 11.
int MarkOrderLinesMoved(const QSqlDatabase& db, const QString& moves, const QVariantList& params) {
    return execSql(db,
                   QStringLiteral("UPDATE OrdersList SET MovedPos = m.target, MovedSalesDay = m.salesday FROM (%1) m "
                                  "WHERE OrdersList.IDN = m.id AND (OrdersList.MovedPos IS NULL OR OrdersList.MovedPos <> m.target "
                                  "OR OrdersList.MovedSalesDay IS NULL OR OrdersList.MovedSalesDay <> m.salesday)")
                       .arg(moves),
                   params)
        .numRowsAffected();
}

}  // namespace vd
