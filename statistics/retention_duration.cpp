// Membership duration and inscription lengths. Each page reads its inscriptions once for the whole
// period (the durations: every client's types and starts with the ends that can matter; the
// per-type spans: every plausible inscription's start, with its end where it runs into the period),
// the type names once; each month's holders, their whole months since the first start and their
// spans are then counted in memory, so the number of statements never grows with the members.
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
#include <tuple>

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
    QDate start;
    // Only for an inscription with visits left (fewer done than allowed, no maximum counting as
    // 1000) that runs somewhere in the months read: its end. Invalid for any other.
    QDate usableEnd;
};

// Which clients' inscriptions a read brings.
enum class Clients {
    Positive,         // client numbers above 0
    PositiveMembers,  // and in Members, who have an inscription running from `from` to `to`
};

// Every inscription of each client who may hold one with visits left from `from` to `to`, grouped
// by client (ascending): its type and start, and its end where it is such an inscription. One
// statement. A page over months reads the whole table in one pass, which costs less than finding
// the clients of the period first and then their rows along the clients' index (most inscriptions
// of such a client are needed anyway, for his first start of each type); only the ends that can
// matter are sent. A member list of one month finds its clients along the indexes.
std::vector<InsRow> readClientInscriptions(const QSqlDatabase& db, const QDate& from, const QDate& to, Clients clients) {
    QString sql = QStringLiteral(
        "SELECT i.ClientID, i.SubscrID, i.StartDate, CASE WHEN COALESCE(i.VisitsDone, 0) < COALESCE(i.MaxVisits, 1000) "
        "AND i.EndDate >= ? AND i.StartDate <= ? THEN i.EndDate END FROM Inscriptions i ");
    QVariantList params{from, to};
    if (clients == Clients::PositiveMembers) {
        sql += QStringLiteral("WHERE i.ClientID IN (SELECT v.ClientID FROM Inscriptions v WHERE v.EndDate >= ? AND v.StartDate <= ? "
                              "AND v.ClientID > 0) AND i.ClientID IN (SELECT Number FROM Members)");
        params << from << to;
    } else {
        sql += QStringLiteral("WHERE i.ClientID > 0");
    }
    QSqlQuery q = execSql(db, sql, params);
    std::vector<InsRow> out;
    while (q.next()) {
        InsRow r;
        r.client = q.value(0).toLongLong();
        r.type = storedInt(q.value(1));
        r.start = storedDate(q.value(2));
        r.usableEnd = storedDate(q.value(3));
        out.push_back(r);
    }
    std::stable_sort(out.begin(), out.end(), [](const InsRow& a, const InsRow& b) { return a.client < b.client; });
    return out;
}

// A first start, ready for counting whole months to many first days of a month: a month is whole
// once the day of the month is reached, so to the first of a month m the months are m's month
// number less the start's, one less again when the start lies after the 1st and not after m.
struct FirstStart {
    QDate date;
    int monthNumber = 0;  // year * 12 + month - 1
    bool afterFirst = false;

    static FirstStart of(const QDate& d) { return {d, d.year() * 12 + d.month() - 1, d.day() > 1}; }
    // Whole months from this start to `monthStart` (the first of a month), whose month number is given.
    int monthsTo(const QDate& monthStart, int monthStartNumber) const {
        return monthStartNumber - monthNumber - (afterFirst && monthStart >= date ? 1 : 0);
    }
};

// What the duration pages need of one client, made once from his rows: the spans of his
// inscriptions with visits left, and his first start of each type (types above 0).
struct ClientDurations {
    qint64 client = 0;
    std::vector<std::pair<QDate, QDate>> usable;
    std::vector<std::pair<int, FirstStart>> typeStarts;  // ascending by type
    std::optional<FirstStart> earliest;                  // the first of typeStarts

    bool holdsUsable(const QDate& day) const {
        for (const auto& [start, end] : usable)
            if (start <= day && day <= end) return true;
        return false;
    }
};

std::vector<ClientDurations> durationsOf(const std::vector<InsRow>& rows) {
    std::vector<ClientDurations> out;
    for (size_t from = 0; from < rows.size();) {
        size_t to = from;
        while (to < rows.size() && rows[to].client == rows[from].client) ++to;
        ClientDurations c;
        c.client = rows[from].client;
        std::map<int, QDate> starts;
        for (size_t i = from; i < to; ++i) {
            const InsRow& r = rows[i];
            if (r.start.isValid() && r.usableEnd.isValid() && r.start <= r.usableEnd) c.usable.emplace_back(r.start, r.usableEnd);
            if (!r.type || *r.type <= 0 || !r.start.isValid()) continue;
            auto [it, added] = starts.emplace(*r.type, r.start);
            if (!added && r.start < it->second) it->second = r.start;
        }
        for (const auto& [type, start] : starts) {
            c.typeStarts.emplace_back(type, FirstStart::of(start));
            if (!c.earliest || start < c.earliest->date) c.earliest = FirstStart::of(start);
        }
        // A client without a span that is ever usable never counts: leave him out at once.
        if (!c.usable.empty()) out.push_back(std::move(c));
        from = to;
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
    const std::vector<ClientDurations> clients =
        durationsOf(readClientInscriptions(data.database(), period.start, period.monthStart(n), Clients::Positive));

    ScratchRows out;
    out.table = QStringLiteral("ValidTotal");
    out.columns = QStringList{QStringLiteral("Year"), QStringLiteral("Valid"), QStringLiteral("Month")} + durationColumns();
    for (int i = 1; i <= n; ++i) {
        const QDate m = period.monthStart(i);
        const int number = m.year() * 12 + m.month() - 1;
        std::array<int, kDurationClasses> classes{};
        int valid = 0;
        for (const ClientDurations& c : clients) {
            // No inscription of a type: no first start to count from.
            if (!c.earliest || !c.holdsUsable(m)) continue;
            ++valid;
            ++classes[size_t(DurationClass(c.earliest->monthsTo(m, number)))];
        }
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
    const std::vector<ClientDurations> clients =
        durationsOf(readClientInscriptions(db, period.start, period.monthStart(n), Clients::Positive));
    const QHash<int, QString> names = readTypeNames(db);

    ScratchRows out;
    out.table = table;
    out.columns = QStringList{QStringLiteral("Year"), QStringLiteral("Month")} + durationColumns() +
                  QStringList{QStringLiteral("SubscrID"), QStringLiteral("MonthStr"), QStringLiteral("Inscription")};
    // Every type any client held, ascending: a client's type is counted in its slot.
    std::vector<int> types;
    for (const ClientDurations& c : clients)
        for (const auto& [type, start] : c.typeStarts) types.push_back(type);
    std::sort(types.begin(), types.end());
    types.erase(std::unique(types.begin(), types.end()), types.end());
    for (int i = 1; i <= n; ++i) {
        const QDate m = period.monthStart(i);
        const int number = m.year() * 12 + m.month() - 1;
        std::vector<std::array<int, kDurationClasses>> perType(types.size());
        std::vector<bool> held(types.size(), false);
        for (const ClientDurations& c : clients) {
            if (c.typeStarts.empty() || !c.holdsUsable(m)) continue;
            // Every type the client ever held, each from its own first start.
            for (const auto& [type, start] : c.typeStarts) {
                const size_t slot = size_t(std::lower_bound(types.begin(), types.end(), type) - types.begin());
                ++perType[slot][size_t(DurationClass(start.monthsTo(m, number)))];
                held[slot] = true;
            }
        }
        for (size_t slot = 0; slot < types.size(); ++slot) {
            if (!held[slot]) continue;
            QVariantList row{m.year(), m.month()};
            for (int c : perType[slot]) row << c;
            row << types[slot] << RetentionMonthStr(m.year(), m.month()) << names.value(types[slot]);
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
    // Every inscription that can add to a span, in one pass over the table in its stored order (the
    // condition is one expression so that no date index is taken for a part of it: nearly every
    // row qualifies): its end only where it may run on a month's first day (ending in the period
    // or later); one that ended before adds only its start to its (type, member). Implausible
    // dates are left out.
    const QDate lastMonth = period.monthStart(n);
    struct Span {
        int type;
        qint64 client;
        QDate start, end;  // end invalid: ended before the period
    };
    std::vector<Span> spans;
    {
        QSqlQuery q = execSql(db,
                              QStringLiteral("SELECT SubscrID, ClientID, StartDate, CASE WHEN EndDate >= ? THEN EndDate END FROM Inscriptions "
                                             "WHERE CASE WHEN StartDate > ? AND StartDate <= ? AND EndDate < ? "
                                             "AND ClientID IS NOT NULL AND SubscrID IS NOT NULL THEN 1 ELSE 0 END = 1"),
                              {period.start, kSpanStartAfter, lastMonth, endBefore});
        while (q.next())
            spans.push_back({q.value(0).toInt(), q.value(1).toLongLong(), storedDate(q.value(2)), storedDate(q.value(3))});
    }
    std::sort(spans.begin(), spans.end(), [](const Span& a, const Span& b) {
        return std::tie(a.type, a.client, a.start) < std::tie(b.type, b.client, b.start);
    });
    struct Pair {
        int type = 0;
        qint64 client = 0;
        QDate olderFirst;
        std::vector<std::pair<QDate, QDate>> spans;
    };
    std::vector<Pair> pairs;
    for (size_t from = 0; from < spans.size();) {
        size_t to = from;
        Pair p{spans[from].type, spans[from].client, {}, {}};
        for (; to < spans.size() && spans[to].type == p.type && spans[to].client == p.client; ++to) {
            if (spans[to].end.isValid()) p.spans.emplace_back(spans[to].start, spans[to].end);
            else if (!p.olderFirst.isValid() || spans[to].start < p.olderFirst) p.olderFirst = spans[to].start;
        }
        if (!p.spans.empty()) pairs.push_back(std::move(p));
        from = to;
    }
    for (int i = 1; i <= n; ++i) {
        const QDate m = period.monthStart(i);
        const int year = m.year(), month = m.month();
        const QString monthStr = RetentionMonthStr(year, month);
        for (const Pair& p : pairs) {
            // The inscriptions of the pair started by the month's first day: one runs on it, and
            // the span runs from the first start to the last end, gaps included.
            QDate last;
            bool runs = false;
            size_t k = 0;
            for (; k < p.spans.size() && p.spans[k].first <= m; ++k) {
                if (!last.isValid() || p.spans[k].second > last) last = p.spans[k].second;
                if (p.spans[k].second >= m) runs = true;
            }
            if (!runs) continue;
            const QDate first = p.olderFirst.isValid() ? std::min(p.olderFirst, p.spans.front().first) : p.spans.front().first;
            const double total = double(first.daysTo(last));
            const QString name = names.value(p.type);
            if (perMonth)
                out.rows.push_back({year, total, month, p.type, monthStr, name, p.client});
            else
                out.rows.push_back({year, total, month, p.type, p.client, monthStr, name});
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
    const int number = monthStart.year() * 12 + monthStart.month() - 1;
    std::vector<int> out;
    for (const ClientDurations& c : durationsOf(rows)) {
        if (!c.earliest || !c.holdsUsable(monthStart)) continue;
        if (DurationClass(c.earliest->monthsTo(monthStart, number)) == wanted) out.push_back(int(c.client));
    }
    return out;
}

}  // namespace vd
