// The products page and the per-person overview of the sales statistics.
//
// A product sale may be paid in several booked payments (part cash, part club card, part later
// from the basket). Each payment carries its share of every line of its sale, as the ledger
// spreads a payment over a sale's lines (ledger/vat_split.h), so the parts of a sale paid in
// several payments add up to the sale itself. Both pages read their rows in a fixed number of
// statements, with the names they show joined in, and add them up here.
#include "statistics/sales_products.h"

#include "core/base/shared_codes.h"
#include "core/db/data_module.h"
#include "core/db/row_reader.h"
#include "core/db/sql.h"
#include "core/db/stored_values.h"
#include "core/texts/captions.h"
#include "ledger/client_numbers.h"
#include "ledger/vat_split.h"
#include "statistics/sales_order_runs.h"

#include <QHash>
#include <QSet>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <future>
#include <map>
#include <set>
#include <tuple>
#include <unordered_map>
#include <unordered_set>

namespace vd {

namespace {

constexpr int kMessageVatNoNumber = 5860;
constexpr int kCaptionNoClient = 1516;
constexpr int kRowsBetweenCancelChecks = 256;

std::optional<qint64> optionalInt(const QVariant& v) {
    if (!v.isValid() || v.isNull()) return std::nullopt;
    return v.toLongLong();
}

StatValue valueOf(const std::optional<qint64>& v) { return v ? StatValue(*v) : StatValue(); }
StatValue valueOf(const std::optional<Money>& v) { return v ? StatValue(*v) : StatValue(); }

// A stored amount's split as the ledger spreads a part of it: its gross and its VAT (the part
// without VAT is the rest), so the stored part without VAT need not be read.
InclVatSplit storedSplit(Money vat, Money incl) { return {incl - vat, vat, incl}; }

}  // namespace

// ---- The products page ----

StatPage OpenProductTotals(const QSqlDatabase& db, const SalesStatFilter& filter, const SalesCancelCheck& cancelled) {
    // The VAT box is read before anything runs: a text that is no number computes nothing.
    std::optional<double> vat;
    if (!filter.vatText.trimmed().isEmpty()) {
        vat = parseDecimalNumber(filter.vatText.trimmed());
        if (!vat) throw SalesStatInputError{kMessageVatNoNumber};
    }

    // The payment's share is spread over every line of its sale; the point of sale (of the
    // line), the product type and the VAT percentage only choose which lines' shares are added
    // up, so a line left out does not change the share of the others.
    SalesColumns columns = SalesColumns::ofAlias(QStringLiteral("b"));
    columns.pos = QStringLiteral("L.Pos");
    const SalesSql lineChoice = SalesConditions(filter, false, columns, kCondPos);
    QString chosen = lineChoice.text;
    QVariantList params = lineChoice.params;
    if (vat) {
        chosen += QStringLiteral(" AND L.VATproc = ?");
        params << *vat;
    }
    // Only a line of a product still known (of the type chosen) is added up. The products are
    // few: they are read once, not joined to every line.
    struct Product {
        std::optional<qint64> stock, bkNr;
        std::optional<Money> pricePur;
    };
    std::unordered_map<qint64, Product> products;
    {
        QString productsSql = QStringLiteral("SELECT ID, Stock, BkNr, PricePur FROM Products");
        QVariantList productParams;
        if (filter.productType != kNothingChosen) {
            productsSql += QStringLiteral(" WHERE Type = ?");
            productParams << filter.productType;
        }
        QSqlQuery q = execSql(db, productsSql, productParams);
        while (q.next()) {
            Product p;
            p.stock = optionalInt(q.value(1));
            p.bkNr = optionalInt(q.value(2));
            if (const QVariant v = q.value(3); !v.isNull()) p.pricePur = Money::fromVariant(v);
            products.emplace(q.value(0).toLongLong(), p);
        }
    }
    const SalesSql where = SalesConditions(filter, false, columns, kAllSalesConditions & ~kCondPos);
    // The type and the method are kept out of the choice of index ("+"): the date narrows the
    // payments, the type's index reaches every year. Without a choice of lines every line is
    // chosen, and the statement need not say so for each.
    const bool anyChoice = !chosen.isEmpty();
    // The sale itself is not joined: a payment's lines are its sale's, and a sale's lines never
    // outlive it, so a payment without a sale meets no line.
    const QString paid = QStringLiteral("FROM BookedPayments b WHERE +b.Type = ? AND +b.PaymentMethod <> ?%1")
                             .arg(where.text);
    QVariantList paidParams{ptPRODUCT, kPaymentMethodBasket};
    paidParams << where.params;
    // The payments and, apart, the lines of their sales: a sale's lines are read once however
    // many payments paid for it, and a payment's values once however many lines it has.
    const QString paymentsSql = QStringLiteral("SELECT b.ID, b.AmountPaid, b.AmountInclVat, b.SubsOrderNo ") + paid;
    QString linesSql = QStringLiteral("SELECT L.OrderNo, L.IDN, L.ProductsNo, L.ProductName, L.Amount, L.VAT, L.PriceInclVAT, L.VATproc%1 "
                                      "FROM OrdersList L WHERE ")
                           .arg(anyChoice ? QStringLiteral(", CASE WHEN 1 = 1%1 THEN 1 ELSE 0 END").arg(chosen) : QString());

    // One row per product, name and VAT percentage (stock, bookkeeping number and purchase
    // price are the product's own).
    struct Row {
        qint64 product = 0;
        QString name;
        double vatPercent = 0;
        InclVatSplit total;
        double qty = 0;
        const Product* about = nullptr;
    };
    std::vector<Row> rows;
    // The rows of a product and rate (one name each, as a rule; a renamed line adds one).
    struct ProductRate {
        qint64 product;
        double vatPercent;
        bool operator==(const ProductRate&) const = default;
    };
    struct ProductRateHash {
        size_t operator()(const ProductRate& k) const noexcept { return std::hash<qint64>()(k.product) * 31 + std::hash<double>()(k.vatPercent); }
    };
    std::unordered_map<ProductRate, std::vector<int>, ProductRateHash> rowsOf;
    const auto rowOf = [&](const Product& about, qint64 product, double vatPercent, const QString& name) {
        // -0 and 0 are one rate
        std::vector<int>& candidates = rowsOf[ProductRate{product, vatPercent == 0 ? 0.0 : vatPercent}];
        for (const int r : candidates)
            if (rows[size_t(r)].name == name) return r;
        Row row;
        row.product = product;
        row.name = name;
        row.vatPercent = vatPercent;
        row.about = &about;
        rows.push_back(std::move(row));
        candidates.push_back(int(rows.size() - 1));
        return int(rows.size() - 1);
    };

    struct Payment {
        qint64 order = 0;
        Money paid, price;
    };
    std::vector<Payment> payments;
    {
        RowReader q(db, paymentsSql, paidParams);
        while (q.next()) {
            if (payments.size() % kRowsBetweenCancelChecks == 0) ThrowIfCancelled(cancelled);
            payments.push_back({q.int64(3), q.money(1), q.money(2)});
        }
    }

    // The lines of those sales, by the runs of their order numbers where they lie close
    // (OrderRunsCondition: a line of a sale no payment paid is passed over), else looked up sale
    // by sale; the lines chosen (row >= 0) add their shares to their rows.
    std::unordered_set<qint64> salesPaid;
    salesPaid.reserve(payments.size());
    for (const Payment& p : payments) salesPaid.insert(p.order);
    {
        std::vector<qint64> orders(salesPaid.begin(), salesPaid.end());
        if (const std::optional<SalesSql> runs = OrderRunsCondition(std::move(orders), QStringLiteral("L.OrderNo"))) {
            linesSql += runs->text;
            params << runs->params;
        } else {
            linesSql += QStringLiteral("L.OrderNo IN (SELECT b.SubsOrderNo %1)").arg(paid);
            params << paidParams;
        }
    }
    struct Line {
        qint64 order = 0, line = 0;
        InclVatSplit split;
        double amount = 0;
        int row = -1;
    };
    std::vector<Line> lines;
    {
        RowReader q(db, linesSql, params);
        while (q.next()) {
            if (lines.size() % kRowsBetweenCancelChecks == 0) ThrowIfCancelled(cancelled);
            Line l;
            l.order = q.int64(0);
            if (!salesPaid.contains(l.order)) continue;
            l.line = q.int64(1);
            l.amount = q.real(4);
            // Only the gross and the VAT of a stored line take part in the spread of a payment.
            l.split.vat = q.money(5);
            l.split.incl = q.money(6);
            l.split.excl = l.split.incl - l.split.vat;
            if (!anyChoice || q.int64(8) != 0) {
                const qint64 product = q.int64(2);
                if (const auto p = products.find(product); !q.isNull(2) && p != products.end())
                    l.row = rowOf(p->second, product, q.real(7), q.text(3));
            }
            lines.push_back(l);
        }
    }
    // A sale's lines are spread in the order of their numbers. The engine returns them one sale
    // after the other as a rule: then only a sale's own lines need ordering, else all.
    struct Range {
        size_t first = 0, end = 0;
    };
    std::unordered_map<qint64, Range> linesOf;
    linesOf.reserve(payments.size());
    {
        bool grouped = true;
        for (size_t first = 0, end = 0; first < lines.size() && grouped; first = end) {
            for (end = first + 1; end < lines.size() && lines[end].order == lines[first].order;) ++end;
            grouped = linesOf.emplace(lines[first].order, Range{first, end}).second;
        }
        const auto byLine = [](const Line& a, const Line& b) { return a.line < b.line; };
        if (!grouped) {
            linesOf.clear();
            std::sort(lines.begin(), lines.end(), [](const Line& a, const Line& b) { return std::pair(a.order, a.line) < std::pair(b.order, b.line); });
            for (size_t first = 0, end = 0; first < lines.size(); first = end) {
                for (end = first + 1; end < lines.size() && lines[end].order == lines[first].order;) ++end;
                linesOf.emplace(lines[first].order, Range{first, end});
            }
        } else {
            for (const auto& [order, range] : linesOf)
                if (!std::is_sorted(lines.begin() + qsizetype(range.first), lines.begin() + qsizetype(range.end), byLine))
                    std::sort(lines.begin() + qsizetype(range.first), lines.begin() + qsizetype(range.end), byLine);
        }
    }

    // Each payment spread over its sale's lines. A line's quantity counts once however many
    // payments paid for it: the first payment of a sale counts the quantities of its lines, the
    // others only add their shares.
    std::unordered_set<qint64> salesCounted;
    salesCounted.reserve(payments.size());
    std::vector<InclVatSplit> split;
    size_t done = 0;
    for (const Payment& pay : payments) {
        if (++done % kRowsBetweenCancelChecks == 0) ThrowIfCancelled(cancelled);
        const auto sale = linesOf.find(pay.order);
        if (sale == linesOf.end()) continue;
        const Range range = sale->second;
        split.clear();
        for (size_t i = range.first; i < range.end; ++i) split.push_back(lines[i].split);
        const bool countQty = salesCounted.insert(pay.order).second;
        const std::vector<InclVatSplit> shares = PaidShareOfLines(pay.paid, pay.price, split);
        for (size_t i = range.first; i < range.end; ++i) {
            const Line& l = lines[i];
            if (l.row < 0) continue;
            Row& r = rows[size_t(l.row)];
            const InclVatSplit& s = shares[i - range.first];
            r.total.excl += s.excl;
            r.total.vat += s.vat;
            r.total.incl += s.incl;
            if (countQty) r.qty += l.amount;
        }
    }

    StatPage page;
    page.columns = {
        {QStringLiteral("ProductsNo"), 0, false, false},
        {QStringLiteral("ProductName"), 217},
        {QStringLiteral("Qty"), 139},
        {QStringLiteral("ExclTotal"), 155, true},
        {QStringLiteral("VatProc"), 118},
        {QStringLiteral("VatTotal"), 173, true},
        {QStringLiteral("Total"), 154, true},
        {QStringLiteral("Stock"), 150},
        {QStringLiteral("BkNr"), 462},
        {QStringLiteral("Purchase"), 1068, true},
        {QStringLiteral("margin"), 1389, true},
    };
    // By product name; then by number, name and rate, so that the order is fixed.
    std::vector<const Row*> sorted;
    sorted.reserve(rows.size());
    for (const Row& r : rows) sorted.push_back(&r);
    std::sort(sorted.begin(), sorted.end(), [](const Row* a, const Row* b) {
        if (const int c = QString::compare(a->name, b->name, Qt::CaseInsensitive); c != 0) return c < 0;
        if (a->product != b->product) return a->product < b->product;
        if (a->name != b->name) return a->name < b->name;
        return a->vatPercent < b->vatPercent;
    });
    page.rows.reserve(sorted.size());
    for (const Row* r : sorted) {
        std::optional<Money> purchase, margin;
        if (r->about->pricePur) {
            purchase = RoundToCents(r->about->pricePur->times(r->qty));
            margin = RoundToCents(r->total.excl - *purchase);
        }
        page.rows.push_back({r->product, r->name, r->qty, r->total.excl, r->vatPercent, r->total.vat, r->total.incl, valueOf(r->about->stock),
                             valueOf(r->about->bkNr), valueOf(purchase), valueOf(margin)});
    }
    return page;
}

// ---- The per-person overview ----

namespace {

// One QString for every occurrence of the same text: a year's overview repeats a few thousand
// names on hundreds of thousands of rows.
class SharedTexts {
public:
    QString operator()(const QString& text) {
        auto it = texts_.constFind(text);
        if (it == texts_.constEnd()) it = texts_.insert(text);
        return *it;
    }

private:
    QSet<QString> texts_;
};

}  // namespace

std::vector<PerPersonRow> ComputePerPersonOverview(const QSqlDatabase& db, const SalesStatFilter& filter, bool dayState,
                                                   const SalesCancelCheck& cancelled) {
    const SalesColumns columns = SalesColumns::ofAlias(QStringLiteral("b"));
    const SalesSql where = SalesConditions(filter, dayState, columns);

    // The names are few beside the payments of a year: the users, members and companies are read
    // once each (a few tens of milliseconds for fifty thousand members), not joined to every
    // payment nor chosen by the payments, which would read the period's payments once more. A
    // member's name is his last name, a blank and his first name. A company's number is read by
    // the client-number rule.
    QHash<qint64, QString> users;
    {
        RowReader q(db, QStringLiteral("SELECT Number, Name FROM Users"));
        while (q.next()) users.insert(q.int64(0), q.text(1));
    }
    QHash<qint64, std::pair<std::optional<qint64>, QString>> members, companies;  // by member and by company number
    {
        RowReader q(db, QStringLiteral("SELECT 0, Number, IDMethod, COALESCE(Lastname, '') || ' ' || COALESCE(Name, '') FROM Members "
                                         "UNION ALL SELECT 1, Number, ID, COALESCE(Company, '') FROM Companies"));
        while (q.next()) {
            if ((members.size() + companies.size()) % kRowsBetweenCancelChecks == 0) ThrowIfCancelled(cancelled);
            (q.int64(0) == 0 ? members : companies).insert(q.int64(1), {q.int64(2), q.text(3)});
        }
    }

    // The payments with the bookkeeping number each books on: a membership its type's (else the
    // payment's own), the two card methods the number of their method, anything else the
    // payment's own. A product sale's rows are named by its lines: its own name is not read.
    const QString paymentsSql = QStringLiteral(
                                    "SELECT b.ID, b.PersNo, b.SubsOrderNo, CASE WHEN b.Type = ? THEN NULL ELSE b.Name END, b.Type, "
                                    "b.AmountVAT, b.AmountInclVat, b.AmountPaid, b.\"date\", b.BookTime, b.UserID, "
                                    "CASE WHEN b.Type = ? THEN COALESCE(mt.BkNr, b.BkNr) "
                                    "WHEN b.Type = ? THEN (SELECT pc.BkNr FROM PaymentMethods pc WHERE pc.ID = ?) "
                                    "WHEN b.Type = ? THEN (SELECT pm.BkNr FROM PaymentMethods pm WHERE pm.ID > ? AND pm.Type = ? ORDER BY pm.ID LIMIT 1) "
                                    "ELSE b.BkNr END "
                                    "FROM BookedPayments b "
                                    "LEFT JOIN MemberShips ms ON ms.ID = b.SubsOrderNo AND b.Type = ? "
                                    "LEFT JOIN MShipsTypes mt ON mt.ID = ms.MShipID "
                                    "WHERE b.AmountPaid <> 0%1")
                                    .arg(where.text);
    QVariantList params{ptPRODUCT, ptMEMBERSHIP, cCARD, 2, cMINCARD, 10, 1, ptMEMBERSHIP};
    params << where.params;

    struct Payment {
        qint64 id = 0;
        PerPersonRow base;  // the columns every row of the payment shares
        Money paid;
        InclVatSplit stored;
    };
    const QString noClient = GetCaption(kCaptionNoClient);  // read before the payments' results are open
    SharedTexts shared;
    const std::pair<std::optional<qint64>, QString> notFound;
    std::vector<Payment> payments;
    {
        RowReader q(db, paymentsSql, params);
        while (q.next()) {
            if (payments.size() % kRowsBetweenCancelChecks == 0) ThrowIfCancelled(cancelled);
            Payment& p = payments.emplace_back();
            p.id = q.int64(0);
            PerPersonRow& r = p.base;
            r.clientId = q.int64(1);
            if (r.clientId == 0) {
                r.idMethod = 0;
                r.cliName = noClient;
            } else {
                const bool company = IsCompanyClient(int(r.clientId));
                const auto& known = company ? companies : members;
                const auto it = known.constFind(company ? CompanyOfClient(int(r.clientId)) : r.clientId);
                const auto& client = it == known.constEnd() ? notFound : *it;
                r.idMethod = client.first;
                r.cliName = client.second;
            }
            r.orderNo = q.int64(2);
            r.prodType = int(q.int64(4));
            if (r.prodType != ptPRODUCT) r.prodName = shared(q.text(3));
            p.stored = storedSplit(q.money(5), q.money(6));
            p.paid = q.money(7);
            const QTime time = q.time(9);
            // The date and time as the desk booked them, read by no time zone: a time in the hour
            // a clock change skips or repeats stays what was booked.
            r.bookDate = QDateTime(q.date(8), time.isValid() ? time : QTime(0, 0), Qt::UTC);
            if (!q.isNull(10)) r.salesPerson = users.value(q.int64(10));
            r.bkNr = q.optionalInt64(11);
        }
    }
    // In the order they were booked. A payment is large: the order is found on the numbers
    // alone and the payments moved once.
    if (!std::is_sorted(payments.begin(), payments.end(), [](const Payment& a, const Payment& b) { return a.id < b.id; })) {
        std::vector<std::pair<qint64, size_t>> order(payments.size());
        for (size_t i = 0; i < payments.size(); ++i) order[i] = {payments[i].id, i};
        std::sort(order.begin(), order.end());
        std::vector<Payment> sorted;
        sorted.reserve(payments.size());
        for (const auto& [id, i] : order) sorted.push_back(std::move(payments[i]));
        payments = std::move(sorted);
    }

    // The lines of the sales these payments paid for, in one read, kept by sale and line; the
    // bookkeeping number of a line's product from the products, read once.
    struct Line {
        qint64 order = 0, id = 0;
        QString name;
        qint64 product = 0;
        double amount = 0;
        InclVatSplit split;
        std::optional<qint64> bkNr;
    };
    std::vector<Line> lines;
    const bool anySale = std::any_of(payments.begin(), payments.end(), [](const Payment& p) { return p.base.prodType == ptPRODUCT; });
    if (anySale) {
        QHash<qint64, std::optional<qint64>> productBkNr;
        {
            RowReader q(db, QStringLiteral("SELECT ID, BkNr FROM Products"));
            while (q.next()) productBkNr.insert(q.int64(0), q.optionalInt64(1));
        }
        const QString linesSql = QStringLiteral(
                                     "SELECT L.OrderNo, L.IDN, L.ProductName, L.ProductsNo, L.Amount, L.VAT, L.PriceInclVAT "
                                     "FROM OrdersList L JOIN Orders O ON O.OrderNo = L.OrderNo "
                                     "WHERE L.OrderNo IN (SELECT b.SubsOrderNo FROM BookedPayments b WHERE +b.Type = ? AND b.AmountPaid <> 0%1)")
                                     .arg(where.text);
        QVariantList lineParams{ptPRODUCT};
        lineParams << where.params;
        RowReader q(db, linesSql, lineParams);
        while (q.next()) {
            if (lines.size() % kRowsBetweenCancelChecks == 0) ThrowIfCancelled(cancelled);
            Line& l = lines.emplace_back();
            l.order = q.int64(0);
            l.id = q.int64(1);
            l.name = shared(q.text(2));
            l.product = q.int64(3);
            l.amount = q.real(4);
            l.split = storedSplit(q.money(5), q.money(6));
            if (!q.isNull(3)) l.bkNr = productBkNr.value(l.product);
        }
        std::sort(lines.begin(), lines.end(), [](const Line& a, const Line& b) { return std::pair(a.order, a.id) < std::pair(b.order, b.id); });
    }
    const auto linesOf = [&lines](qint64 order) {
        const auto first = std::lower_bound(lines.begin(), lines.end(), order, [](const Line& l, qint64 o) { return l.order < o; });
        auto last = first;
        while (last != lines.end() && last->order == order) ++last;
        return std::pair(first, last);
    };

    std::vector<PerPersonRow> out;
    out.reserve(payments.size() + lines.size());
    std::vector<InclVatSplit> split;
    size_t done = 0;
    for (const Payment& p : payments) {
        if (++done % kRowsBetweenCancelChecks == 0) ThrowIfCancelled(cancelled);
        // A payment whose price was nothing carries nothing.
        const bool priced = !p.stored.incl.isZero();
        if (p.base.prodType != ptPRODUCT) {
            PerPersonRow& r = out.emplace_back(p.base);
            if (priced) {
                const InclVatSplit s = SplitInclVatLike(p.paid, p.stored);
                r.priceInclVat = s.incl;
                r.priceExclVat = s.excl;
                r.vat = s.vat;
            }
            continue;
        }
        const auto [first, last] = linesOf(p.base.orderNo);
        if (first == last) continue;  // the sale is gone: nothing to break down
        split.clear();
        for (auto l = first; l != last; ++l) split.push_back(l->split);
        const std::vector<InclVatSplit> shares = PaidShareOfLines(p.paid, p.stored.incl, split);
        for (auto l = first; l != last; ++l) {
            const InclVatSplit& share = shares[size_t(l - first)];
            PerPersonRow& r = out.emplace_back(p.base);
            r.prodName = l->name;
            r.prodType = 0;
            r.prodNo = l->product;
            r.qty = std::llround(l->amount);
            r.priceInclVat = share.incl;
            r.priceExclVat = share.excl;
            r.vat = share.vat;
            r.bkNr = l->bkNr;
        }
    }
    return out;
}

void StorePerPersonOverview(TData& data, const std::vector<PerPersonRow>& rows, const SalesCancelCheck& cancelled) {
    // On the calling thread's own connection: a worker keeps the rows it computed itself. A
    // cancel (or any failure) on the way leaves the rows of the last store as they were.
    const QSqlDatabase scratch = data.scratchForThread(QLatin1String(kPerPersonScratchConnection));
    Transaction tx(scratch);
    execSql(scratch, QStringLiteral("DELETE FROM Overview"));
    // The table's indexes are made again once the rows are in, as they were declared: sorting
    // the rows once costs less than keeping an index in step row by row.
    QStringList indexes;
    {
        QSqlQuery q = execSql(scratch, QStringLiteral("SELECT name, sql FROM sqlite_master WHERE type = ? AND tbl_name = ? AND sql IS NOT NULL"),
                              {QStringLiteral("index"), QStringLiteral("Overview")});
        QStringList names;
        while (q.next()) {
            names << q.value(0).toString();
            indexes << q.value(1).toString();
        }
        q.finish();
        for (const QString& name : names) execSql(scratch, QStringLiteral("DROP INDEX \"%1\"").arg(name));
    }
    // Many rows to a statement, the same statement for every full batch: 64 rows of 15 values
    // stay within every SQLite's limit of 999.
    constexpr size_t kRowsPerInsert = 64;
    constexpr int kValuesPerRow = 15;
    const auto statementFor = [](size_t count) {
        QString sql = QStringLiteral("INSERT INTO Overview (ID, ClientID, IDmethod, CliName, OrderNo, ProdName, ProdType, ProdNo, Qty, "
                                     "PriceExclVat, Vat, PriceInclVat, SalesPerson, BookDate, BkNr) VALUES ");
        for (size_t i = 0; i < count; ++i) sql += i == 0 ? QStringLiteral("(?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)") : QStringLiteral(",(?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)");
        return sql;
    };
    BulkInsert full(scratch, statementFor(kRowsPerInsert));
    std::optional<BulkInsert> rest;
    // The names repeat on many rows (one text each, as the compute shares them): each is made
    // UTF-8 and cut to its column's width once. The rows of a payment share its client's and
    // user's: the last text of each column is kept at hand.
    std::unordered_map<const QChar*, QByteArray> utf8[kValuesPerRow];  // by column: each its own width
    struct Last {
        const QChar* text = nullptr;
        const QByteArray* utf8 = nullptr;
    };
    Last last[kValuesPerRow];
    const auto text = [&utf8, &last](int place, const QString& s, qsizetype width) -> const QByteArray& {
        static const QByteArray null;
        if (s.isNull()) return null;
        Last& l = last[place];
        if (l.text != s.constData()) {
            auto it = utf8[place].find(s.constData());
            if (it == utf8[place].end()) it = utf8[place].emplace(s.constData(), s.left(width).toUtf8()).first;
            l = {s.constData(), &it->second};
        }
        return *l.utf8;
    };
    // The time as the driver writes a local date and time ("yyyy-MM-ddTHH:mm:ss.zzz"); the rows
    // of a payment share it, so it is written once for them. Each row of a batch keeps its text
    // until the batch is in.
    QDateTime stamped;
    QByteArray stamp;
    std::vector<QByteArray> stamps(kRowsPerInsert);
    for (size_t first = 0; first < rows.size(); first += kRowsPerInsert) {
        if (first % kRowsBetweenCancelChecks == 0) ThrowIfCancelled(cancelled);
        const size_t end = std::min(rows.size(), first + kRowsPerInsert);
        BulkInsert& insert = end - first == kRowsPerInsert ? full : rest.emplace(scratch, statementFor(end - first));
        for (size_t i = first; i < end; ++i) {
            const PerPersonRow& r = rows[i];
            const int at = int(i - first) * kValuesPerRow;
            const auto opt = [&insert, at](int place, const std::optional<qint64>& v) {
                if (v)
                    insert.set(at + place, *v);
                else
                    insert.setNull(at + place);
            };
            insert.set(at, qint64(i + 1));
            insert.set(at + 1, r.clientId);
            opt(2, r.idMethod);
            insert.setUtf8(at + 3, text(3, r.cliName, 40));
            insert.set(at + 4, r.orderNo);
            insert.setUtf8(at + 5, text(5, r.prodName, 40));
            insert.set(at + 6, qint64(r.prodType));
            opt(7, r.prodNo);
            opt(8, r.qty);
            insert.set(at + 9, r.priceExclVat.toDouble());
            insert.set(at + 10, r.vat.toDouble());
            insert.set(at + 11, r.priceInclVat.toDouble());
            insert.setUtf8(at + 12, text(12, r.salesPerson, 32));
            if (!r.bookDate.isValid()) {
                insert.setNull(at + 13);
            } else {
                if (stamp.isEmpty() || r.bookDate != stamped) {
                    stamped = r.bookDate;
                    const QDate d = r.bookDate.date();
                    const QTime t = r.bookDate.time();
                    if (d.year() >= 0 && d.year() <= 9999) {
                        char written[32];
                        const int n = std::snprintf(written, sizeof written, "%04d-%02d-%02dT%02d:%02d:%02d.%03d", d.year(), d.month(), d.day(),
                                                    t.hour(), t.minute(), t.second(), t.msec());
                        stamp = QByteArray(written, n);
                    } else {
                        stamp = (d.toString(Qt::ISODate) + QLatin1Char('T') + t.toString(Qt::ISODateWithMs)).toUtf8();
                    }
                }
                stamps[i - first] = stamp;
                insert.setUtf8(at + 13, stamps[i - first]);
            }
            opt(14, r.bkNr);
        }
        insert.insertRow();
    }
    for (const QString& index : indexes) execSql(scratch, index);
    tx.commit();
}

StatPage PerPersonPage(const std::vector<PerPersonRow>& rows, bool showOrderNo) {
    StatPage page;
    page.columns = {
        {QStringLiteral("IDmethod"), 83},
        {QStringLiteral("CliName"), 378},
        {QStringLiteral("OrderNo"), 1029, false, showOrderNo},
        {QStringLiteral("ProdName"), 143},
        {QStringLiteral("Qty"), 139},
        {QStringLiteral("PriceExclVat"), 149, true},
        {QStringLiteral("Vat"), 173, true},
        {QStringLiteral("PriceInclVat"), 148, true},
        {QStringLiteral("SalesPerson"), 506},
        {QStringLiteral("BookDate"), 172},
        {QStringLiteral("BkNr"), 462},
    };
    // The grid shows the clients' names from Z to A; rows of one name keep their order. The
    // names are few beside the rows: they are put in order once, and the rows by their name's
    // place.
    QHash<QString, size_t> place;
    std::vector<QString> names;
    std::vector<size_t> placeOf(rows.size());
    for (size_t i = 0; i < rows.size(); ++i) {
        auto it = place.constFind(rows[i].cliName);
        if (it == place.constEnd()) {
            it = place.insert(rows[i].cliName, names.size());
            names.push_back(rows[i].cliName);
        }
        placeOf[i] = *it;
    }
    std::vector<size_t> byName(names.size());
    for (size_t i = 0; i < byName.size(); ++i) byName[i] = i;
    std::stable_sort(byName.begin(), byName.end(),
                     [&names](size_t a, size_t b) { return QString::compare(names[a], names[b], Qt::CaseInsensitive) > 0; });
    // Names equal but for case share a place, so their rows keep their order among each other.
    std::vector<size_t> rank(names.size());
    for (size_t i = 0; i < byName.size(); ++i)
        rank[byName[i]] = i > 0 && QString::compare(names[byName[i - 1]], names[byName[i]], Qt::CaseInsensitive) == 0 ? rank[byName[i - 1]] : i;
    std::vector<size_t> start(names.size() + 1, 0);
    for (size_t i = 0; i < rows.size(); ++i) ++start[rank[placeOf[i]] + 1];
    for (size_t i = 1; i < start.size(); ++i) start[i] += start[i - 1];
    std::vector<const PerPersonRow*> sorted(rows.size());
    for (size_t i = 0; i < rows.size(); ++i) sorted[start[rank[placeOf[i]]]++] = &rows[i];

    page.rows.reserve(rows.size());
    for (const PerPersonRow* r : sorted)
        page.rows.push_back({valueOf(r->idMethod), r->cliName, r->orderNo, r->prodName, valueOf(r->qty), r->priceExclVat, r->vat,
                             r->priceInclVat, r->salesPerson, r->bookDate, valueOf(r->bkNr)});
    return page;
}

StatPage StorePerPersonPage(TData& data, const std::vector<PerPersonRow>& rows, bool showOrderNo, const SalesCancelCheck& cancelled,
                            const std::function<void(StatPage&&)>& pageMade) {
    // The page only reads the rows, as the store does: the two run side by side.
    std::future<StatPage> page = std::async(std::launch::async, [&rows, showOrderNo, &cancelled, &pageMade] {
        StatPage made = PerPersonPage(rows, showOrderNo);
        if (!pageMade) return made;
        if (!cancelled || !cancelled()) pageMade(std::move(made));
        return StatPage{};
    });
    try {
        StorePerPersonOverview(data, rows, cancelled);
    } catch (...) {
        page.wait();
        throw;
    }
    return page.get();
}

}  // namespace vd
