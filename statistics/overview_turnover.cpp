// The turnover theme of the management overview: what was booked in each compared month for
// inscriptions (with the inscription payments spread over the months they pay for), memberships,
// reservations and products per product type.
//
// Every booked payment counts, whoever the client. Three statements, whatever the data: the
// month's payments of inscriptions, memberships and reservations in one grouped read; the
// inscription payments allocated to the months in another; the product payments' order lines in
// a third, spread over the lines by the ledger's split.
#include "core/base/money.h"
#include "core/base/shared_codes.h"
#include "core/db/sql.h"
#include "core/texts/captions.h"
#include "ledger/vat_split.h"
#include "statistics/management_overview.h"

#include <QHash>
#include <algorithm>
#include <map>

namespace vd {

namespace {

constexpr int kCaptionTurnover = 1637;
constexpr int kCaptionPaid = 779;
constexpr int kCaptionAllocated = 1697;
constexpr int kCaptionInscriptions = 1674;
constexpr int kCaptionAverage = 1675;
constexpr int kCaptionPerClient = 1676;
constexpr int kCaptionMemberships = 1677;
constexpr int kCaptionReservations = 1678;
constexpr int kCaptionProducts = 1679;

struct PaidOfType {
    bool any = false;  // the sum is not empty (there was a payment with an amount)
    Money paid;
    qint64 counted = 0;         // payments with an amount, for the average
    qint64 payingClients = 0;   // distinct clients with a payment other than 0
};

// The month's payments of inscriptions, memberships and reservations, per column and type.
std::map<std::pair<int, int>, PaidOfType> paymentsOfTheMonths(const OverviewBuild& build, const std::vector<int>& columns) {
    const OverviewMonthRanges r = MonthRangesOf(build, columns, QStringLiteral("\"date\""));
    // The type is kept out of the choice of index ("+"): its index reaches the payments of
    // every year.
    const QString sql = QStringLiteral("SELECT %1 AS col, Type, SUM(AmountPaid), COUNT(AmountPaid), "
                                       "COUNT(DISTINCT CASE WHEN AmountPaid <> 0 THEN PersNo END) FROM BookedPayments "
                                       "WHERE %2 AND +Type IN (?, ?, ?) GROUP BY 1, Type")
                            .arg(r.columnOf, r.where);
    QVariantList params = r.columnParams;
    params << r.whereParams << ptINSCRIPTION << ptMEMBERSHIP << ptRESERVATION;
    std::map<std::pair<int, int>, PaidOfType> out;
    QSqlQuery q = execSql(build.db, sql, params);
    while (q.next()) {
        PaidOfType& p = out[{q.value(0).toInt(), q.value(1).toInt()}];
        p.any = !q.value(2).isNull();
        p.paid = Money::fromVariant(q.value(2));
        p.counted = q.value(3).toLongLong();
        p.payingClients = q.value(4).toLongLong();
    }
    return out;
}

struct Allocation {
    Money allocated;
    qint64 counted = 0;  // allocated payments, for the average
    qint64 clients = 0;  // distinct clients of the inscriptions whose period touches the month
};

// Each inscription payment spread evenly over the months of its type's period, whenever it was
// paid: per column the share of every payment of an inscription whose period touches the month.
std::map<int, Allocation> allocationToTheMonths(const OverviewBuild& build, const std::vector<int>& columns) {
    QStringList fields;
    QVariantList params;
    QStringList touches;
    QVariantList touchParams;
    QDate first, last;
    for (const int k : columns) {
        const OverviewMonth& m = build.months.record(k);
        const QString touch = QStringLiteral("(i.StartDate <= ? AND i.EndDate >= ?)");
        // The division in the database on a decimal ("* 1.0"), rounded to money's four decimals.
        fields << QStringLiteral("ROUND(SUM(CASE WHEN %1 AND it.Months > 0 THEN b.AmountPaid * 1.0 / it.Months END), 4)").arg(touch)
               << QStringLiteral("COUNT(CASE WHEN %1 AND it.Months > 0 THEN b.AmountPaid END)").arg(touch)
               << QStringLiteral("COUNT(DISTINCT CASE WHEN %1 THEN i.ClientID END)").arg(touch);
        for (int n = 0; n < 3; ++n) params << m.endDate << m.startDate;
        touches << touch;
        touchParams << m.endDate << m.startDate;
        if (!first.isValid() || m.startDate < first) first = m.startDate;
        if (!last.isValid() || m.endDate > last) last = m.endDate;
    }
    // The inscriptions are reached by their end date (those ending before the first month do
    // not touch any), their payments by the paid object.
    const QString sql = QStringLiteral("SELECT %1 FROM Inscriptions i JOIN InscrTypes it ON it.ID = i.SubscrID "
                                       "JOIN BookedPayments b ON b.SubsOrderNo = i.ID "
                                       "WHERE i.EndDate >= ? AND i.StartDate <= ? AND (%2) AND +b.Type = ?")
                            .arg(fields.join(QStringLiteral(", ")), touches.join(QStringLiteral(" OR ")));
    params << first << last << touchParams << ptINSCRIPTION;
    std::map<int, Allocation> out;
    QSqlQuery q = execSql(build.db, sql, params);
    if (!q.next()) return out;
    for (size_t c = 0; c < columns.size(); ++c) {
        Allocation& a = out[columns[c]];
        a.allocated = Money::fromVariant(q.value(int(3 * c)));
        a.counted = q.value(int(3 * c + 1)).toLongLong();
        a.clients = q.value(int(3 * c + 2)).toLongLong();
    }
    return out;
}

void addInscriptionRows(OverviewTable& table, const std::vector<int>& columns, const std::map<std::pair<int, int>, PaidOfType>& paid,
                        const std::map<int, Allocation>& allocation) {
    OverviewRow& header = table.append();
    for (size_t c = 0; c < 3; ++c) {
        header.m[c] = GetCaption(kCaptionPaid);
        header.madd[c] = GetCaption(kCaptionAllocated);
    }
    // The paid sums, the averages and the shares per client; append() may move the rows, so
    // they are addressed by position.
    const size_t base = table.rows.size();
    table.append(GetCaption(kCaptionInscriptions));
    table.append(QStringLiteral("  ") + GetCaption(kCaptionAverage));
    table.append(QStringLiteral("  ") + GetCaption(kCaptionPerClient));
    for (const int k : columns) {
        const size_t c = size_t(k - 1);
        const auto found = paid.find({k, ptINSCRIPTION});
        const PaidOfType p = found == paid.end() ? PaidOfType{} : found->second;
        const auto foundAlloc = allocation.find(k);
        const Allocation a = foundAlloc == allocation.end() ? Allocation{} : foundAlloc->second;
        // A month without an inscription payment has no sum: its cell stays empty.
        if (p.any) table.rows[base].m[c] = FormatMoney(p.paid);
        table.rows[base].madd[c] = FormatMoney(a.allocated);
        table.rows[base + 1].m[c] = FormatMoneyPer(p.paid, p.counted);
        table.rows[base + 1].madd[c] = FormatMoneyPer(a.allocated, a.counted);
        if (p.payingClients > 0) table.rows[base + 2].m[c] = FormatMoneyPer(p.paid, p.payingClients);
        if (a.clients > 0) table.rows[base + 2].madd[c] = FormatMoneyPer(a.allocated, a.clients);
    }
}

void addPaidRow(OverviewTable& table, int caption, int type, const std::vector<int>& columns,
                const std::map<std::pair<int, int>, PaidOfType>& paid) {
    OverviewRow& row = table.append(GetCaption(caption));
    for (const int k : columns) {
        const auto found = paid.find({k, type});
        if (found != paid.end() && found->second.any) row.m[size_t(k - 1)] = FormatMoney(found->second.paid);
    }
}

// What the product payments of the months paid per product type: each payment spread over its
// order's lines as the ledger spreads a payment over a sale (in proportion to the lines, to the
// cent), so an order paid in parts carries each line's share to each payment's month.
void addProductRows(OverviewBuild& build, OverviewTable& table, const std::vector<int>& columns) {
    const OverviewMonthRanges r = MonthRangesOf(build, columns, QStringLiteral("b.\"date\""));
    const QString sql = QStringLiteral("SELECT %1 AS col, b.ID, b.AmountPaid, l.IDN, l.PriceInclVAT, pt.Type, pt.Name "
                                       "FROM BookedPayments b JOIN Orders o ON o.OrderNo = b.SubsOrderNo "
                                       "JOIN OrdersList l ON l.OrderNo = o.OrderNo "
                                       "LEFT JOIN Products p ON p.ID = l.ProductsNo LEFT JOIN prodType pt ON pt.Type = p.Type "
                                       "WHERE %2 AND +b.Type = ?")
                            .arg(r.columnOf, r.where);
    QVariantList params = r.columnParams;
    params << r.whereParams << ptPRODUCT;
    struct Line {
        qint64 payment, line;
        int column;
        Money paid;
        Money price;
        std::optional<int> type;
        QString typeName;
    };
    std::vector<Line> lines;
    {
        QSqlQuery q = execSql(build.db, sql, params);
        while (q.next())
            lines.push_back({q.value(1).toLongLong(), q.value(3).toLongLong(), q.value(0).toInt(), Money::fromVariant(q.value(2)),
                             Money::fromVariant(q.value(4)), q.value(5).isNull() ? std::nullopt : std::optional<int>(q.value(5).toInt()),
                             q.value(6).toString()});
    }
    std::sort(lines.begin(), lines.end(), [](const Line& a, const Line& b) { return std::pair(a.payment, a.line) < std::pair(b.payment, b.line); });

    struct TypeTotal {
        QString name;
        Money total;
    };
    std::map<int, std::map<int, TypeTotal>> perColumn;  // column -> product type -> its total
    std::vector<InclVatSplit> split;
    for (size_t first = 0; first < lines.size();) {
        size_t end = first;
        split.clear();
        while (end < lines.size() && lines[end].payment == lines[first].payment) split.push_back({Money(), Money(), lines[end++].price});
        const std::vector<InclVatSplit> shares = SplitInclVatLike(lines[first].paid, split);
        for (size_t i = first; i < end; ++i) {
            if (!lines[i].type) continue;  // a line without a product type counts in no row
            TypeTotal& t = perColumn[lines[i].column][*lines[i].type];
            t.name = lines[i].typeName;
            t.total += shares[i - first].incl;
        }
        first = end;
    }

    // The types in the order of their first column with sales, by name within a column.
    const size_t from = table.rows.size();
    for (const int k : columns) {
        const auto found = perColumn.find(k);
        if (found == perColumn.end()) continue;
        std::vector<std::pair<int, const TypeTotal*>> sorted;
        for (const auto& [type, total] : found->second) sorted.emplace_back(type, &total);
        std::stable_sort(sorted.begin(), sorted.end(), [](const auto& a, const auto& b) { return a.second->name < b.second->name; });
        for (const auto& [type, total] : sorted) table.byKey(type, total->name, from).m[size_t(k - 1)] = FormatMoney(total->total);
    }
}

}  // namespace

OverviewTable BuildOverTurnover(OverviewBuild& build) {
    build.setStatusTable(GetCaption(kCaptionTurnover));
    OverviewTable table;
    const std::vector<int> columns = UsedOverviewColumns(build);
    build.setStatusStep(GetCaption(kCaptionInscriptions));
    std::map<std::pair<int, int>, PaidOfType> paid;
    std::map<int, Allocation> allocation;
    if (!columns.empty()) {
        paid = paymentsOfTheMonths(build, columns);
        allocation = allocationToTheMonths(build, columns);
    }
    addInscriptionRows(table, columns, paid, allocation);
    build.setStatusStep(GetCaption(kCaptionMemberships));
    addPaidRow(table, kCaptionMemberships, ptMEMBERSHIP, columns, paid);
    build.setStatusStep(GetCaption(kCaptionReservations));
    addPaidRow(table, kCaptionReservations, ptRESERVATION, columns, paid);
    build.setStatusStep(GetCaption(kCaptionProducts));
    if (!columns.empty()) addProductRows(build, table, columns);
    return table;
}

}  // namespace vd
