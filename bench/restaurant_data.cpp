/*
 * Fills a database with restaurant tables carrying open lines, and pays one such table with plain
 * statements. The fill first tops up the product catalogue, then adds the tables, then hands lines
 * over to them, since each stage uses the IDs the previous one left behind. The payment class
 * prepares its statements once for a fixed number of lines, and each run executes them in one
 * transaction, the order first because its number goes into the lines and the payment.
 */
#include "bench/restaurant_data.h"

#include "bench/chain_data.h"
#include "core/db/data_module.h"
#include "core/db/sql.h"
#include "pos/restaurant_tables.h"

#include <algorithm>

namespace vd::bench {

RestaurantData fillRestaurant(TData& data, int tables, int openLines, int pos) {
    RestaurantData r;
    r.pos = pos;
    const QSqlDatabase db = data.database();
    constexpr int kCatalogue = 3000;
    auto readProducts = [&] {
        r.productIds.clear();
        QSqlQuery q = execSql(db, data.dialect().limit(QStringLiteral("SELECT ID FROM Products WHERE ID >= ? AND (Deleted IS NULL OR Deleted = ?) "
                                                                      "AND PriceInclVAT > 0 ORDER BY ID"),
                                                       kCatalogue),
                              {chainFirstCatalogueProduct(), false});
        while (q.next()) r.productIds.push_back(q.value(0).toInt());
    };
    // The catalogue holds 3,000 products (the chain's, deleted ones counted, topped up).
    const int have = scalar(db, QStringLiteral("SELECT COUNT(*) FROM Products WHERE ID >= ?"), {chainFirstCatalogueProduct()}).toInt();
    // Deleted products count towards the 3,000 but are not read back, so productIds can end up
    // shorter than the catalogue.
    if (have < kCatalogue) {
        Transaction tx(db);
        // New IDs start above every existing one, so they cannot collide, and never below the
        // first catalogue ID, so the count and the read both find them.
        const int first = std::max(chainFirstCatalogueProduct(), scalar(db, QStringLiteral("SELECT COALESCE(MAX(ID), 0) FROM Products")).toInt() + 1);
        for (int i = 0; i < kCatalogue - have; ++i)
            execSql(db, QStringLiteral("INSERT INTO Products (ID, Name, PriceInclVAT, VAT, Dish, KitchenGroup, AddOnGroup, Deleted) "
                                       "VALUES (?, ?, ?, ?, ?, ?, ?, ?)"),
                    {first + i, QStringLiteral("Dish %1").arg(i), 2.0 + (i % 40) * 0.5, i % 3 ? 9.0 : 21.0, i % 2 == 0, i % 6,
                     false, false});
        tx.commit();
    }
    readProducts();
    {
        Transaction tx(db);
        // Numbering goes on from the point of sale's highest number: with 12 there already, 80 new
        // tables get 13 to 92, and the read below picks out just those.
        const int number = scalar(db, QStringLiteral("SELECT COALESCE(MAX(Number), 0) FROM tables WHERE POS = ?"), {pos}).toInt();
        for (int t = 1; t <= tables; ++t)
            execSql(db, QStringLiteral("INSERT INTO tables (POS, Name, Number, LockFirst, TakeAway, Guest, MEMBER) VALUES (?, ?, ?, ?, ?, ?, ?)"),
                    {pos, QStringLiteral("Table %1").arg(number + t), number + t, false, false, false, false});
        tx.commit();
        QSqlQuery q = execSql(db, QStringLiteral("SELECT ID FROM tables WHERE POS = ? AND Number > ? ORDER BY Number"), {pos, number});
        while (q.next()) r.tableIds.push_back(q.value(0).toInt());
    }
    // The lines go on in rounds of up to five a table, as waiters bring them.
    int written = 0, round = 0;
    // Without tables nothing would ever be written, so the empty check keeps this from looping
    // forever.
    while (written < openLines && !r.tableIds.empty()) {
        // round advances with each hand-over, not each pass. With 80 tables and 1,000 lines the
        // sizes run 1, 2, 3, 4, 5 and repeat, 240 lines a pass; four passes write 960 and the
        // fifth stops after 14 tables.
        for (size_t t = 0; t < r.tableIds.size() && written < openLines; ++t, ++round) {
            TableHandOver h;
            h.tableId = r.tableIds[t];
            h.waiterNo = r.waiterNo;
            h.waiterLevel = 3;
            // The cap makes the last hand-over end exactly at openLines; n is at least 1, so the
            // loop always advances.
            const int n = std::min(1 + round % 5, openLines - written);
            for (int i = 0; i < n; ++i) {
                // The stride scatters the lines over the catalogue: with 3,000 products the
                // indexes go 0, 1919, 838. The cast comes before the multiplication, which
                // therefore is not done in int.
                const int product = r.productIds[size_t(written + i) * 7919 % r.productIds.size()];
                OrderLineInput l;
                l.ProductsNo = product;
                l.ProductName = QStringLiteral("Product %1").arg(product);
                l.Amount = 1 + i % 2;
                // The price is for the whole amount: 2.50 for one, 5.00 for two.
                l.PriceInclVAT = Money::fromCents(250 * (1 + i % 2));
                l.VATproc = 9;
                l.KitchenGroup = i % 4;
                l.Dish = i % 2 == 0;
                h.lines.push_back(l);
            }
            MoveSaleLinesToTable(data, h);
            written += n;
        }
    }
    return r;
}

// Keeps a reference to data, which must outlive this object. The line count is fixed here because
// the totals are written into the SQL text.
BareTablePayment::BareTablePayment(TData& data, int lines) : data_(data), lines_(lines) {
    const QSqlDatabase db = data.database();
    const Dialect& d = data.dialect();
    const bool pg = d.isPostgres();
    const auto returning = [pg](const char* key) { return pg ? QStringLiteral(" RETURNING ") + QLatin1String(key) : QString(); };
    // For 10 lines these are 25, 4.3 and 20.7. QString::number writes a decimal point in any
    // locale, as SQL needs.
    const QString incl = QString::number(2.5 * lines), vat = QString::number(0.43 * lines), excl = QString::number(2.07 * lines);
    order_ = std::make_unique<PreparedStatement>(
        db, QStringLiteral("INSERT INTO Orders (PersNo, Position, SaleDate, AmountExclVAT, AmountVAT, AmountInclVAT, Booked, UserID, POS, "
                           "PaymentMethod, SalesDay, %1, TakeAway) VALUES (0, 0, ?, %2, %3, %4, ?, 1, 1, 1, ?, 0, 0)")
                    .arg(d.ident(QStringLiteral("Return")), excl, vat, incl) +
                returning("OrderNo"));
    line_ = std::make_unique<PreparedStatement>(
        db, QStringLiteral("INSERT INTO OrdersList (OrderNo, PersNo, ProductsNo, ProductName, Amount, PriceExclVAT, VATproc, VAT, "
                           "PriceInclVAT, Price, Dish, KitchenGroup, Pos, SalesDay) VALUES (?, 0, ?, ?, 1, 2.07, 21, 0.43, 2.5, 2.5, ?, 0, 1, ?)") +
                returning("IDN"));
    // Stock never drops below zero and NULL counts as zero; products that are not counted match no
    // row. The quantity is bound twice.
    stock_ = std::make_unique<PreparedStatement>(
        db, QStringLiteral("UPDATE Products SET Stock = CASE WHEN COALESCE(Stock, 0) - ? < 0 THEN 0 ELSE COALESCE(Stock, 0) - ? END "
                           "WHERE ID = ? AND IsCounted = ?"));
    tableLines_ = std::make_unique<PreparedStatement>(db, QStringLiteral("DELETE FROM TableList WHERE TableNo = ?"));
    table_ = std::make_unique<PreparedStatement>(
        db, QStringLiteral("UPDATE tables SET OpenedAmount = NULL, Startdate = NULL, StartTime = NULL, CliNum = 0, MEMBER = ? WHERE ID = ?"));
    payment_ = std::make_unique<PreparedStatement>(
        db, QStringLiteral("INSERT INTO BookedPayments (PersNo, Position, %1, %2, SubsOrderNo, Name, PaymentStatus, Salesday, PaymentMethod, "
                           "AmountExclVat, AmountVAT, AmountInclVat, AmountPaid, UserID, Pos, Location, BookTime, TakeAway) "
                           "VALUES (0, 0, ?, 0, ?, 'Sale', 1, ?, 1, %3, %4, %5, %5, 1, 1, -1, ?, 0)")
                    .arg(d.ident(QStringLiteral("Date")), d.ident(QStringLiteral("Type")), excl, vat, incl) +
                returning("ID"));
    till_ = std::make_unique<PreparedStatement>(db, QStringLiteral("UPDATE cashreg SET Registered = COALESCE(Registered, 0) + ? WHERE SalesDay = ?"));
}

// Defined here because unique_ptr needs the complete PreparedStatement to delete it, and the
// header only declares it.
BareTablePayment::~BareTablePayment() = default;

// products must hold at least lines_ entries, as they are indexed unchecked.
void BareTablePayment::run(const QDate& today, int salesDay, int tableId, const std::vector<int>& products) {
    const QSqlDatabase db = data_.database();
    const bool pg = data_.dialect().isPostgres();
    Transaction tx(db);
    QSqlQuery& o = order_->exec({today, true, salesDay});
    // PostgreSQL hands the key back as a row of RETURNING; otherwise it comes from lastInsertId.
    const int orderNo = pg && o.next() ? o.value(0).toInt() : o.lastInsertId().toInt();
    for (int i = 0; i < lines_; ++i) {
        const int product = products[size_t(i)];
        QSqlQuery& l = line_->exec({orderNo, product, QStringLiteral("Product"), false, salesDay});
        if (pg) l.next();
        stock_->exec({1, 1, product, true});
    }
    tableLines_->exec({tableId});
    table_->exec({false, tableId});
    QSqlQuery& b = payment_->exec({today, orderNo, salesDay, QTime::currentTime()});
    if (pg) b.next();
    till_->exec({2.5 * lines_, salesDay});
    // An exception before this point rolls the whole payment back.
    tx.commit();
}

}  // namespace vd::bench
