// Membership duration and inscription lengths. The inscriptions of every client who holds one
// somewhere in the period are read once (one statement along the end-date index and the clients'
// index), the type names once; each month's holders, their whole months since the first start and
// their spans are counted in memory.
#include "statistics/retention_duration.h"

#include "core/base/money.h"
#include "core/db/data_module.h"
#include "core/db/sql.h"
#include "core/db/stored_values.h"

#include <QHash>
#include <QSqlQuery>
#include <algorithm>
#include <array>
#include <cmath>
#include <map>

namespace vd {

namespace {

constexpr int kDurationClasses = 7;
const std::array<const char*, kDurationClasses> kDurationColumns{"m3", "m36", "m69", "m912", "m1218", "m1824", "m24"};

// Per-type spans leave out inscriptions starting on or before this day and those ending seven
// years after today or later: dates that stand for "always" rather than a real inscription.
const QDate kSpanStartAfter(1998, 1, 1);

struct InsRow {
    qint64 client = 0;
    std::optional<int> type;
    QDate start, end;
    bool visitsLeft = false;  // fewer visits done than allowed (no maximum counts as 1000)

    bool validOn(const QDate& day) const { return start.isValid() && end.isValid() && start <= day && day <= end; }
};

// Which clients' inscriptions a read brings.
enum class Clients {
    Positive,         // client numbers above 0
    PositiveMembers,  // and in Members
    Any,              // any client number
};

// Every inscription of each client who has one running somewhere from `from` to `to`, grouped by
// client (ascending). One statement.
std::vector<InsRow> readClientInscriptions(const QSqlDatabase& db, const QDate& from, const QDate& to, Clients clients) {
    QString sql = QStringLiteral(
        "SELECT i.ClientID, i.SubscrID, i.StartDate, i.EndDate, "
        "CASE WHEN COALESCE(i.VisitsDone, 0) < COALESCE(i.MaxVisits, 1000) THEN 1 ELSE 0 END "
        "FROM Inscriptions i WHERE i.ClientID IN (SELECT v.ClientID FROM Inscriptions v "
        "WHERE v.EndDate >= ? AND v.StartDate <= ?%1)%2 ORDER BY i.ClientID");
    sql = sql.arg(clients == Clients::Any ? QString() : QStringLiteral(" AND v.ClientID > 0"),
                  clients == Clients::PositiveMembers ? QStringLiteral(" AND i.ClientID IN (SELECT Number FROM Members)") : QString());
    QSqlQuery q = execSql(db, sql, {from, to});
    std::vector<InsRow> out;
    while (q.next()) {
        InsRow r;
        r.client = q.value(0).toLongLong();
        r.type = storedInt(q.value(1));
        r.start = storedDate(q.value(2));
        r.end = storedDate(q.value(3));
        r.visitsLeft = q.value(4).toInt() != 0;
        out.push_back(r);
    }
    return out;
}

// Calls each(first, last) for the rows of one client after another.
template <typename F>
void forEachClient(const std::vector<InsRow>& rows, F each) {
    for (size_t from = 0; from < rows.size();) {
        size_t to = from;
        while (to < rows.size() && rows[to].client == rows[from].client) ++to;
        each(rows.begin() + qsizetype(from), rows.begin() + qsizetype(to));
        from = to;
    }
}

using Iter = std::vector<InsRow>::const_iterator;

// Whether the client holds on `day` an inscription with visits left.
bool holdsUsable(Iter first, Iter last, const QDate& day) {
    return std::any_of(first, last, [&](const InsRow& r) { return r.visitsLeft && r.validOn(day); });
}

// The client's first start per inscription type (types above 0).
std::map<int, QDate> firstStartPerType(Iter first, Iter last) {
    std::map<int, QDate> out;
    for (Iter r = first; r != last; ++r) {
        if (!r->type || *r->type <= 0 || !r->start.isValid()) continue;
        auto [it, added] = out.emplace(*r->type, r->start);
        if (!added && r->start < it->second) it->second = r->start;
    }
    return out;
}

QHash<int, QString> readTypeNames(const QSqlDatabase& db) {
    QHash<int, QString> out;
    QSqlQuery q = execSql(db, QStringLiteral("SELECT ID, Name FROM InscrTypes"));
    while (q.next()) out.insert(q.value(0).toInt(), q.value(1).toString().left(40));
    return out;
}

bool report(const RetentionProgress& progress, int done, int total) { return !progress || progress(done, total); }

QStringList durationColumns() {
    QStringList out;
    for (const char* c : kDurationColumns) out << QLatin1String(c);
    return out;
}

}  // namespace

int WholeMonthsBetween(const QDate& a, const QDate& b) {
    const int months = (b.year() - a.year()) * 12 + (b.month() - a.month());
    if (b >= a) return months - (b.day() < a.day() ? 1 : 0);
    return months + (b.day() > a.day() ? 1 : 0);
}

QString DurationColumn(int durationClass) {
    if (durationClass < 0 || durationClass >= kDurationClasses) return {};
    return QLatin1String(kDurationColumns[size_t(durationClass)]);
}

int DurationColumnClass(const QString& column) { return int(durationColumns().indexOf(column)); }

std::optional<ScratchRows> ComputeValidTotal(TData& data, const RetentionPeriod& period, const RetentionProgress& progress) {
    const int n = period.monthCount;
    if (!report(progress, 0, n)) return std::nullopt;
    const std::vector<InsRow> rows =
        readClientInscriptions(data.database(), period.start, period.monthStart(n), Clients::Positive);

    ScratchRows out;
    out.table = QStringLiteral("ValidTotal");
    out.columns = QStringList{QStringLiteral("Year"), QStringLiteral("Valid"), QStringLiteral("Month")} + durationColumns();
    for (int i = 1; i <= n; ++i) {
        const QDate m = period.monthStart(i);
        std::array<int, kDurationClasses> classes{};
        int valid = 0;
        forEachClient(rows, [&](Iter first, Iter last) {
            if (!holdsUsable(first, last, m)) return;
            const std::map<int, QDate> starts = firstStartPerType(first, last);
            if (starts.empty()) return;  // no inscription of a type: no first start to count from
            QDate earliest = starts.begin()->second;
            for (const auto& [type, start] : starts) earliest = std::min(earliest, start);
            ++valid;
            ++classes[size_t(DurationClass(WholeMonthsBetween(earliest, m)))];
        });
        QVariantList row{m.year(), valid, m.month()};
        for (int c : classes) row << c;
        out.rows.push_back(row);
        if (!report(progress, i, n)) return std::nullopt;
    }
    return out;
}

std::optional<ScratchRows> ComputeValidPerInscrType(TData& data, const RetentionPeriod& period, const QString& table,
                                                    const RetentionProgress& progress) {
    if (table != QLatin1String("ValidInsMonth") && table != QLatin1String("ValidMonthIns"))
        throw DbError(QStringLiteral("not a per-type duration table: ") + table);
    const int n = period.monthCount;
    if (!report(progress, 0, n)) return std::nullopt;
    const QSqlDatabase db = data.database();
    const std::vector<InsRow> rows = readClientInscriptions(db, period.start, period.monthStart(n), Clients::Positive);
    const QHash<int, QString> names = readTypeNames(db);

    ScratchRows out;
    out.table = table;
    out.columns = QStringList{QStringLiteral("Year"), QStringLiteral("Month")} + durationColumns() +
                  QStringList{QStringLiteral("SubscrID"), QStringLiteral("MonthStr"), QStringLiteral("Inscription")};
    for (int i = 1; i <= n; ++i) {
        const QDate m = period.monthStart(i);
        std::map<int, std::array<int, kDurationClasses>> perType;
        forEachClient(rows, [&](Iter first, Iter last) {
            if (!holdsUsable(first, last, m)) return;
            // Every type the client ever held, each from its own first start.
            for (const auto& [type, start] : firstStartPerType(first, last))
                ++perType[type][size_t(DurationClass(WholeMonthsBetween(start, m)))];
        });
        for (const auto& [type, classes] : perType) {
            QVariantList row{m.year(), m.month()};
            for (int c : classes) row << c;
            row << type << RetentionMonthStr(m.year(), m.month()) << names.value(type);
            out.rows.push_back(row);
        }
        if (!report(progress, i, n)) return std::nullopt;
    }
    return out;
}

std::optional<ScratchRows> ComputeAvgTotal(TData& data, const RetentionPeriod& period, const RetentionProgress& progress) {
    const int n = period.monthCount;
    if (!report(progress, 0, n)) return std::nullopt;
    struct Span {
        QDate start, end;
    };
    std::vector<Span> spans;
    {
        QSqlQuery q = execSql(data.database(), QStringLiteral("SELECT StartDate, EndDate FROM Inscriptions WHERE EndDate >= ? AND StartDate <= ?"),
                              {period.start, period.monthStart(n)});
        while (q.next()) spans.push_back({storedDate(q.value(0)), storedDate(q.value(1))});
    }

    ScratchRows out;
    out.table = QStringLiteral("AVGTotal");
    out.columns = QStringList{QStringLiteral("Year"), QStringLiteral("Month"), QStringLiteral("Total")};
    for (int i = 1; i <= n; ++i) {
        const QDate m = period.monthStart(i);
        qint64 days = 0, count = 0;
        for (const Span& s : spans) {
            if (!s.start.isValid() || !s.end.isValid() || s.start > m || s.end < m) continue;
            days += s.start.daysTo(s.end);
            ++count;
        }
        // The inscriptions' days over their number (not over their holders: a member with two
        // inscriptions in force has two lengths to average), to the cent.
        const double total = count == 0 ? 0.0 : double(divRoundHalfEven(days * 100, count)) / 100.0;
        out.rows.push_back({m.year(), m.month(), total});
        if (!report(progress, i, n)) return std::nullopt;
    }
    return out;
}

std::optional<ScratchRows> ComputeAvgPerInscrType(TData& data, const RetentionPeriod& period, const QString& table,
                                                  const QDate& today, const RetentionProgress& progress) {
    const bool perMonth = table == QLatin1String("AVGMonthlns");
    if (!perMonth && table != QLatin1String("AVGInsMonth")) throw DbError(QStringLiteral("not a per-type average table: ") + table);
    const int n = period.monthCount;
    if (!report(progress, 0, n)) return std::nullopt;
    const QSqlDatabase db = data.database();
    const std::vector<InsRow> rows = readClientInscriptions(db, period.start, period.monthStart(n), Clients::Any);
    const QHash<int, QString> names = readTypeNames(db);
    const QDate endBefore = today.addYears(7);

    ScratchRows out;
    out.table = table;
    if (perMonth)
        out.columns = QStringList{QStringLiteral("Year"),     QStringLiteral("Total"),       QStringLiteral("Month"),
                                  QStringLiteral("SubscrID"), QStringLiteral("MonthStr"),    QStringLiteral("Inscription"),
                                  QStringLiteral("ClientID")};
    else
        out.columns = QStringList{QStringLiteral("Year"),     QStringLiteral("Total"),    QStringLiteral("Month"),
                                  QStringLiteral("SubscrID"), QStringLiteral("ClientID"), QStringLiteral("MonthStr"),
                                  QStringLiteral("Inscription")};
    for (int i = 1; i <= n; ++i) {
        const QDate m = period.monthStart(i);
        const QString monthStr = RetentionMonthStr(m.year(), m.month());
        struct Pair {
            QDate first, last;
            bool runs = false;  // one of them runs on the month's first day
        };
        std::map<std::pair<int, qint64>, Pair> pairs;  // (type, client)
        for (const InsRow& r : rows) {
            if (!r.type || !r.start.isValid() || !r.end.isValid()) continue;
            if (r.start <= kSpanStartAfter || r.end >= endBefore || r.start > m) continue;
            Pair& p = pairs[{*r.type, r.client}];
            p.first = p.first.isValid() ? std::min(p.first, r.start) : r.start;
            p.last = p.last.isValid() ? std::max(p.last, r.end) : r.end;
            if (r.end >= m) p.runs = true;
        }
        for (const auto& [key, p] : pairs) {
            if (!p.runs) continue;
            const double total = double(p.first.daysTo(p.last));
            const QString name = names.value(key.first);
            if (perMonth)
                out.rows.push_back({m.year(), total, m.month(), key.first, monthStr, name, key.second});
            else
                out.rows.push_back({m.year(), total, m.month(), key.first, key.second, monthStr, name});
        }
        if (!report(progress, i, n)) return std::nullopt;
    }
    return out;
}

ScratchRows ReadAvgPerInscrType(const QSqlDatabase& scratch, const QString& table) {
    if (table != QLatin1String("AVGInsMonth") && table != QLatin1String("AVGMonthlns"))
        throw DbError(QStringLiteral("not a per-type average table: ") + table);
    ScratchRows out;
    out.table = table;
    out.columns = QStringList{QStringLiteral("Tot"),      QStringLiteral("Month"),    QStringLiteral("Year"),
                              QStringLiteral("SubscrID"), QStringLiteral("MonthStr"), QStringLiteral("Inscription")};
    QSqlQuery q = execSql(scratch, QStringLiteral("SELECT SUM(Total), COUNT(*), Month, Year, SubscrID, MonthStr, Inscription FROM %1 "
                                                  "GROUP BY SubscrID, Inscription, Year, Month, MonthStr "
                                                  "ORDER BY SubscrID, Inscription, Year, Month")
                                       .arg(table));
    while (q.next()) {
        // Spans are whole days: their average to a whole day, halves to even.
        const qint64 sum = std::llround(q.value(0).toDouble());
        const qint64 count = q.value(1).toLongLong();
        out.rows.push_back({int(count == 0 ? 0 : divRoundHalfEven(sum, count)), q.value(2), q.value(3), q.value(4), q.value(5), q.value(6)});
    }
    return out;
}

std::vector<int> ValidTotalMembers(TData& data, const QDate& monthStart, const QString& column) {
    const int wanted = DurationColumnClass(column);
    if (wanted < 0) return {};
    const std::vector<InsRow> rows = readClientInscriptions(data.database(), monthStart, monthStart, Clients::PositiveMembers);
    std::vector<int> out;
    forEachClient(rows, [&](Iter first, Iter last) {
        if (!holdsUsable(first, last, monthStart)) return;
        const std::map<int, QDate> starts = firstStartPerType(first, last);
        if (starts.empty()) return;
        QDate earliest = starts.begin()->second;
        for (const auto& [type, start] : starts) earliest = std::min(earliest, start);
        if (DurationClass(WholeMonthsBetween(earliest, monthStart)) == wanted) out.push_back(int(first->client));
    });
    return out;
}

}  // namespace vd
