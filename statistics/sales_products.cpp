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
#include "core/db/sql.h"
#include "core/db/stored_values.h"
#include "core/texts/captions.h"
#include "ledger/client_numbers.h"
#include "ledger/vat_split.h"

#include <QHash>
#include <QSet>
#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <tuple>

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

InclVatSplit storedSplit(const QVariant& excl, const QVariant& vat, const QVariant& incl) {
    return {Money::fromVariant(excl), Money::fromVariant(vat), Money::fromVariant(incl)};
}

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
    QString chosen = QStringLiteral("P.ID IS NOT NULL") + lineChoice.text;
    QVariantList params = lineChoice.params;
    if (filter.productType != kNothingChosen) {
        chosen += QStringLiteral(" AND P.Type = ?");
        params << filter.productType;
    }
    if (vat) {
        chosen += QStringLiteral(" AND L.VATproc = ?");
        params << *vat;
    }
    const SalesSql where = SalesConditions(filter, false, columns, kAllSalesConditions & ~kCondPos);
    // The type and the method are kept out of the choice of index ("+"): the date narrows the
    // payments, the type's index reaches every year.
    const QString sql = QStringLiteral(
                            "SELECT b.ID, b.AmountPaid, L.IDN, L.ProductsNo, L.ProductName, L.Amount, L.PriceExclVAT, L.VAT, "
                            "L.PriceInclVAT, L.VATproc, P.Stock, P.BkNr, P.PricePur, CASE WHEN %1 THEN 1 ELSE 0 END, b.AmountInclVat "
                            "FROM BookedPayments b JOIN Orders O ON O.OrderNo = b.SubsOrderNo "
                            "JOIN OrdersList L ON L.OrderNo = O.OrderNo LEFT JOIN Products P ON P.ID = L.ProductsNo "
                            "WHERE +b.Type = ? AND +b.PaymentMethod <> ?%2")
                            .arg(chosen, where.text);
    params << ptPRODUCT << kPaymentMethodBasket << where.params;

    struct Line {
        qint64 payment = 0, line = 0;
        Money paid, price;
        InclVatSplit split;
        bool counted = false;
        qint64 product = 0;
        QString name;
        double amount = 0, vatPercent = 0;
        std::optional<qint64> stock, bkNr;
        std::optional<Money> pricePur;
    };
    std::vector<Line> lines;
    {
        QSqlQuery q = execSql(db, sql, params);
        while (q.next()) {
            if (lines.size() % kRowsBetweenCancelChecks == 0) ThrowIfCancelled(cancelled);
            Line l;
            l.payment = q.value(0).toLongLong();
            l.paid = Money::fromVariant(q.value(1));
            l.line = q.value(2).toLongLong();
            l.product = q.value(3).toLongLong();
            l.name = q.value(4).toString();
            l.amount = q.value(5).toDouble();
            l.split = storedSplit(q.value(6), q.value(7), q.value(8));
            l.vatPercent = q.value(9).toDouble();
            l.stock = optionalInt(q.value(10));
            l.bkNr = optionalInt(q.value(11));
            if (!q.value(12).isNull()) l.pricePur = Money::fromVariant(q.value(12));
            l.counted = q.value(13).toInt() != 0;
            l.price = Money::fromVariant(q.value(14));
            lines.push_back(std::move(l));
        }
    }
    std::sort(lines.begin(), lines.end(), [](const Line& a, const Line& b) { return std::pair(a.payment, a.line) < std::pair(b.payment, b.line); });

    // One row per product, name and VAT percentage (stock and bookkeeping number are the
    // product's own). Its quantity counts each line once however many payments paid for it.
    using Key = std::tuple<qint64, QString, double>;
    struct Row {
        InclVatSplit total;
        std::set<qint64> lines;
        double qty = 0;
        std::optional<qint64> stock, bkNr;
        std::optional<Money> pricePur;
    };
    std::map<Key, Row> rows;
    std::vector<InclVatSplit> split;
    for (size_t first = 0; first < lines.size();) {
        ThrowIfCancelled(cancelled);
        size_t end = first;
        split.clear();
        while (end < lines.size() && lines[end].payment == lines[first].payment) split.push_back(lines[end++].split);
        const std::vector<InclVatSplit> shares = PaidShareOfLines(lines[first].paid, lines[first].price, split);
        for (size_t i = first; i < end; ++i) {
            const Line& l = lines[i];
            if (!l.counted) continue;
            Row& r = rows[Key{l.product, l.name, l.vatPercent}];
            r.total = SumOfSplits({r.total, shares[i - first]});
            if (r.lines.insert(l.line).second) r.qty += l.amount;
            r.stock = l.stock;
            r.bkNr = l.bkNr;
            r.pricePur = l.pricePur;
        }
        first = end;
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
    std::vector<std::pair<Key, const Row*>> sorted;
    for (const auto& [key, row] : rows) sorted.emplace_back(key, &row);
    // By product name; the map's order (number, name, rate) keeps the rest fixed.
    std::stable_sort(sorted.begin(), sorted.end(), [](const auto& a, const auto& b) {
        return QString::compare(std::get<1>(a.first), std::get<1>(b.first), Qt::CaseInsensitive) < 0;
    });
    for (const auto& [key, r] : sorted) {
        std::optional<Money> purchase, margin;
        if (r->pricePur) {
            purchase = RoundToCents(r->pricePur->times(r->qty));
            margin = RoundToCents(r->total.excl - *purchase);
        }
        page.rows.push_back({std::get<0>(key), std::get<1>(key), r->qty, r->total.excl, std::get<2>(key), r->total.vat, r->total.incl,
                             valueOf(r->stock), valueOf(r->bkNr), valueOf(purchase), valueOf(margin)});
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

    // The payments with who paid, who booked and the bookkeeping number each books on: a
    // membership its type's (else the payment's own), the two card methods the number of their
    // method, anything else the payment's own. A client's name is NULL when he is not found. A
    // company's number is read by the client-number rule below; the join only finds the company
    // such a number would name.
    const QString paymentsSql = QStringLiteral(
                                    "SELECT b.ID, b.PersNo, b.SubsOrderNo, b.Name, b.Type, b.AmountExclVat, b.AmountVAT, b.AmountInclVat, "
                                    "b.AmountPaid, b.\"date\", b.BookTime, u.Name, "
                                    "CASE WHEN b.Type = ? THEN COALESCE(mt.BkNr, b.BkNr) "
                                    "WHEN b.Type = ? THEN (SELECT pc.BkNr FROM PaymentMethods pc WHERE pc.ID = ?) "
                                    "WHEN b.Type = ? THEN (SELECT pm.BkNr FROM PaymentMethods pm WHERE pm.ID > ? AND pm.Type = ? ORDER BY pm.ID LIMIT 1) "
                                    "ELSE b.BkNr END, "
                                    "m.IDMethod, CASE WHEN m.Number IS NULL THEN NULL ELSE COALESCE(m.Lastname, '') || ' ' || COALESCE(m.Name, '') END, "
                                    "c.ID, CASE WHEN c.Number IS NULL THEN NULL ELSE COALESCE(c.Company, '') END "
                                    "FROM BookedPayments b LEFT JOIN Users u ON u.Number = b.UserID "
                                    "LEFT JOIN Members m ON m.Number = b.PersNo "
                                    "LEFT JOIN Companies c ON c.Number = b.PersNo - ? "
                                    "LEFT JOIN MemberShips ms ON ms.ID = b.SubsOrderNo AND b.Type = ? "
                                    "LEFT JOIN MShipsTypes mt ON mt.ID = ms.MShipID "
                                    "WHERE b.AmountPaid <> 0%1")
                                    .arg(where.text);
    QVariantList params{ptMEMBERSHIP, cCARD, 2, cMINCARD, 10, 1, kCompanyClientBase, ptMEMBERSHIP};
    params << where.params;

    struct Payment {
        qint64 id = 0;
        PerPersonRow base;  // the columns every row of the payment shares
        Money paid;
        InclVatSplit stored;
    };
    const QString noClient = GetCaption(kCaptionNoClient);  // read before the payments' results are open
    SharedTexts shared;
    QHash<qint64, std::pair<std::optional<qint64>, QString>> clients;  // by client number
    std::vector<Payment> payments;
    {
        QSqlQuery q = execSql(db, paymentsSql, params);
        while (q.next()) {
            if (payments.size() % kRowsBetweenCancelChecks == 0) ThrowIfCancelled(cancelled);
            Payment& p = payments.emplace_back();
            p.id = q.value(0).toLongLong();
            PerPersonRow& r = p.base;
            r.clientId = q.value(1).toLongLong();
            if (r.clientId == 0) {
                r.idMethod = 0;
                r.cliName = noClient;
            } else {
                auto known = clients.constFind(r.clientId);
                if (known == clients.constEnd()) {
                    std::pair<std::optional<qint64>, QString> client;
                    const int id = IsCompanyClient(int(r.clientId)) ? 15 : 13;
                    const QVariant name = q.value(id + 1);
                    if (!name.isNull()) client = {q.value(id).toLongLong(), name.toString()};
                    known = clients.insert(r.clientId, client);
                }
                r.idMethod = known->first;
                r.cliName = known->second;
            }
            r.orderNo = q.value(2).toLongLong();
            r.prodName = shared(q.value(3).toString());
            r.prodType = q.value(4).toInt();
            p.stored = storedSplit(q.value(5), q.value(6), q.value(7));
            p.paid = Money::fromVariant(q.value(8));
            const QTime time = storedTime(q.value(10));
            r.bookDate = QDateTime(storedDate(q.value(9)), time.isValid() ? time : QTime(0, 0));
            r.salesPerson = shared(q.value(11).toString());
            r.bkNr = optionalInt(q.value(12));
        }
    }
    std::sort(payments.begin(), payments.end(), [](const Payment& a, const Payment& b) { return a.id < b.id; });

    // The lines of the sales these payments paid for, in one read, kept by sale and line.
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
        const QString linesSql = QStringLiteral(
                                     "SELECT L.OrderNo, L.IDN, L.ProductName, L.ProductsNo, L.Amount, L.PriceExclVAT, L.VAT, L.PriceInclVAT, "
                                     "P.BkNr FROM OrdersList L JOIN Orders O ON O.OrderNo = L.OrderNo "
                                     "LEFT JOIN Products P ON P.ID = L.ProductsNo "
                                     "WHERE L.OrderNo IN (SELECT b.SubsOrderNo FROM BookedPayments b WHERE +b.Type = ? AND b.AmountPaid <> 0%1)")
                                     .arg(where.text);
        QVariantList lineParams{ptPRODUCT};
        lineParams << where.params;
        QSqlQuery q = execSql(db, linesSql, lineParams);
        while (q.next()) {
            if (lines.size() % kRowsBetweenCancelChecks == 0) ThrowIfCancelled(cancelled);
            Line& l = lines.emplace_back();
            l.order = q.value(0).toLongLong();
            l.id = q.value(1).toLongLong();
            l.name = shared(q.value(2).toString());
            l.product = q.value(3).toLongLong();
            l.amount = q.value(4).toDouble();
            l.split = storedSplit(q.value(5), q.value(6), q.value(7));
            l.bkNr = optionalInt(q.value(8));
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

void StorePerPersonOverview(TData& data, const std::vector<PerPersonRow>& rows) {
    // On the calling thread's own connection: a worker keeps the rows it computed itself.
    const QSqlDatabase scratch = data.scratchForThread(QLatin1String(kPerPersonScratchConnection));
    Transaction tx(scratch);
    execSql(scratch, QStringLiteral("DELETE FROM Overview"));
    // Many rows to a statement, the same statement for every full batch so it is prepared once:
    // 64 rows of 15 values stay within every SQLite's limit of 999.
    constexpr size_t kRowsPerInsert = 64;
    constexpr int kValuesPerRow = 15;
    const QString head = QStringLiteral("INSERT INTO Overview (ID, ClientID, IDmethod, CliName, OrderNo, ProdName, ProdType, ProdNo, Qty, "
                                        "PriceExclVat, Vat, PriceInclVat, SalesPerson, BookDate, BkNr) VALUES ");
    const auto statementFor = [&head](size_t count) {
        QString sql = head;
        for (size_t i = 0; i < count; ++i) sql += i == 0 ? QStringLiteral("(?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)") : QStringLiteral(",(?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)");
        return sql;
    };
    const QString full = statementFor(kRowsPerInsert);
    const auto opt = [](const std::optional<qint64>& v) { return v ? QVariant(*v) : QVariant(); };
    // The time as the driver writes a local date and time, without making a QDateTime's zone
    // look-up again for every row.
    const auto stamp = [](const QDateTime& t) {
        return t.isValid() ? QVariant(t.date().toString(Qt::ISODate) + QLatin1Char('T') + t.time().toString(Qt::ISODateWithMs)) : QVariant();
    };
    QVariantList params;
    params.reserve(qsizetype(kRowsPerInsert) * kValuesPerRow);
    for (size_t first = 0; first < rows.size(); first += kRowsPerInsert) {
        const size_t end = std::min(rows.size(), first + kRowsPerInsert);
        params.clear();
        for (size_t i = first; i < end; ++i) {
            const PerPersonRow& r = rows[i];
            params << qint64(i + 1) << r.clientId << opt(r.idMethod) << r.cliName.left(40) << r.orderNo << r.prodName.left(40) << r.prodType
                   << opt(r.prodNo) << opt(r.qty) << r.priceExclVat.toVariant() << r.vat.toVariant() << r.priceInclVat.toVariant()
                   << r.salesPerson.left(32) << stamp(r.bookDate) << opt(r.bkNr);
        }
        execSql(scratch, end - first == kRowsPerInsert ? full : statementFor(end - first), params);
    }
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

}  // namespace vd
