// The visit frequency and absence analyses of the retention window.
//
// The frequency pages read, in one GROUP BY over the period, each member's count of visits (or
// booking lines) per month and key, and make the classes here from those counts.
//
// The absence page needs, for every member valid on the first day of each month, his last visit
// before that day. Two statements give it for the whole period: the inscriptions with visits left
// that run in it, each with the last visit of its member before the period (one index seek per
// inscription inside the statement), and every member's last visit of each month of the period
// but the last; the last visit before a month is then the latest of those before it.
#include "statistics/retention_frequency.h"

#include "core/base/shared_codes.h"
#include "core/db/data_module.h"
#include "core/db/row_reader.h"
#include "core/db/sql.h"

#include <algorithm>
#include <array>
#include <map>
#include <tuple>
#include <unordered_map>

namespace vd {

namespace {

const QStringList kClassColumns{QStringLiteral("w1"), QStringLiteral("w12"), QStringLiteral("w23"), QStringLiteral("w3")};

// The class of a column name (0..3), -1 for none of the four.
int classOfColumn(const QString& column) { return int(kClassColumns.indexOf(column)); }

QVariant emptyInt() { return QVariant(QMetaType::fromType<int>()); }

using ClassCounts = std::array<qint64, 4>;

// An inscription with visits left that can make its member valid: "IfNull(MaxVisits, 1000) >
// VisitsDone", a missing count of visits done read as none.
const QString kVisitsLeft = QStringLiteral("COALESCE(i.MaxVisits, 1000) > COALESCE(i.VisitsDone, 0)");

// ---------------------------------------------------------------------------------------------
// The frequency pages

// A frequency row's key: (key, year, month), the key 0 for FreQTot.
using FreqKey = std::tuple<int, int, int>;

// Reads one row per member and (key, year, month) with the member's count of visits or lines
// (columns: key, year, month, count) and counts the members of each class. The rows come
// straight from the engine; the classes are made here, where their bounds are kept.
std::map<FreqKey, ClassCounts> readClassCounts(const QSqlDatabase& db, const QString& sql, const QVariantList& params) {
    std::map<FreqKey, ClassCounts> out;
    RowReader r(db, sql, params);
    FreqKey last{0, 0, 0};
    ClassCounts* counts = nullptr;
    while (r.next()) {
        const int cls = FrequencyClass(r.int64(3));
        if (cls < 0) continue;
        const FreqKey key{int(r.int64(0)), int(r.int64(1)), int(r.int64(2))};
        // A row without its stamped month (none of the desk's) belongs to no month's row.
        if (std::get<2>(key) < 1 || std::get<2>(key) > 12) continue;
        // The rows of one key mostly follow one another: the map is searched only on a change.
        if (!counts || key != last) {
            counts = &out.try_emplace(key, ClassCounts{}).first->second;
            last = key;
        }
        ++(*counts)[size_t(cls)];
    }
    return out;
}

// The names of a key table (ID, Name).
std::unordered_map<int, QString> readNames(const QSqlDatabase& db, const QString& table) {
    std::unordered_map<int, QString> out;
    RowReader r(db, QStringLiteral("SELECT ID, Name FROM %1").arg(table));
    while (r.next()) out[int(r.int64(0))] = r.text(1);
    return out;
}

QStringList frequencyColumns() {
    return {QStringLiteral("index"), QStringLiteral("Year"), QStringLiteral("Month"), QStringLiteral("SubscrID"),
            QStringLiteral("MonthStr"), QStringLiteral("Inscription"), QStringLiteral("w1"), QStringLiteral("w12"),
            QStringLiteral("w23"), QStringLiteral("w3")};
}

// The rows of a per-key frequency table in (year, month, key) order: one per key and month that
// had a member in a class. Progress goes by the rows made.
std::optional<ScratchRows> keyedFrequencyRows(const QString& table, const std::map<FreqKey, ClassCounts>& counts,
                                              const std::unordered_map<int, QString>& names, int nameLength,
                                              const RetentionProgress& progress) {
    ScratchRows out;
    out.table = table;
    out.columns = frequencyColumns();
    std::vector<std::pair<FreqKey, const ClassCounts*>> ordered;
    for (const auto& [k, c] : counts) ordered.emplace_back(k, &c);
    std::sort(ordered.begin(), ordered.end(), [](const auto& a, const auto& b) {
        const auto& [ka, ya, ma] = a.first;
        const auto& [kb, yb, mb] = b.first;
        return std::tie(ya, ma, ka) < std::tie(yb, mb, kb);
    });
    const int total = int(ordered.size());
    if (progress && !progress(0, total)) return std::nullopt;
    int done = 0;
    for (const auto& [k, c] : ordered) {
        const auto& [key, year, month] = k;
        const auto name = names.find(key);
        out.rows.push_back({RetentionMonthIndex(year, month), year, month, key, RetentionMonthStr(year, month),
                            name == names.end() ? QString() : name->second.left(nameLength), (*c)[0], (*c)[1], (*c)[2], (*c)[3]});
        if (progress && !progress(++done, total)) return std::nullopt;
    }
    return out;
}

// The booking lines an activity frequency counts: members' lines (no client groups, day
// visitors or companies) on a resource, from the start of the period to its end or today,
// whichever is earlier, neither cancelled, replaced nor a no-show. `key` is the grouping key of
// a line (a column of r, the line's resource).
std::map<FreqKey, ClassCounts> activityCounts(TData& data, const RetentionPeriod& period, const QDate& today, const QString& key) {
    const QDate until = std::min(period.end(), today);
    const QString sql = QStringLiteral(
                            "SELECT %1, rd.Year, rd.Month, COUNT(rd.ID) "
                            "FROM ReservDetails rd JOIN Resourses r ON r.ID = rd.ResID "
                            "WHERE rd.resDate >= ? AND rd.resDate <= ? AND rd.ResID > 0 AND rd.CliNum > 0 AND rd.CliType = ? "
                            "AND COALESCE(rd.Status, 0) <> ? AND COALESCE(rd.Status, 0) <> ? AND COALESCE(rd.ExtStatus, 0) <> ? "
                            "GROUP BY %1, rd.Year, rd.Month, rd.CliNum")
                            .arg(key);
    return readClassCounts(data.database(), sql, {period.start, until, 0, srCANCELED, srREPLACED, vsNOTDONE});
}

// ---------------------------------------------------------------------------------------------
// Absence before a month

// What the absence of a month needs of one member.
struct AbsenceMember {
    std::vector<std::pair<QDate, QDate>> inscriptions;  // start and end of those with visits left
    QDate lastBefore;                                    // last visit before the first month
    std::vector<QDate> lastOfMonths;                     // his last visit of each month (ascending)

    bool validOn(const QDate& day) const {
        return std::any_of(inscriptions.begin(), inscriptions.end(),
                           [&](const auto& i) { return i.first <= day && day <= i.second; });
    }
    // The last visit before `day` (a first day of a month of the period); invalid for none.
    QDate lastVisitBefore(const QDate& day) const {
        const auto after = std::lower_bound(lastOfMonths.begin(), lastOfMonths.end(), day);
        return after == lastOfMonths.begin() ? lastBefore : *(after - 1);
    }
};

// The members who may be valid on the first day of a month from `first` to `last` (first days
// of months), with what their absence needs.
std::map<int, AbsenceMember> absenceMembers(TData& data, const QDate& first, const QDate& last) {
    const QSqlDatabase db = data.database();
    std::map<int, AbsenceMember> out;
    {
        // The members of Members only, as the valid members are; a client number of 0 or less
        // has no visits that count.
        RowReader r(db,
                    QStringLiteral("SELECT i.ClientID, i.StartDate, i.EndDate, "
                                   "(SELECT MAX(v.VisitDate) FROM Visits v WHERE v.ClientID = i.ClientID AND v.VisitDate < ?) "
                                   "FROM Inscriptions i WHERE i.StartDate <= ? AND i.EndDate >= ? AND i.ClientID > 0 AND %1 "
                                   "AND EXISTS (SELECT 1 FROM Members m WHERE m.Number = i.ClientID)")
                        .arg(kVisitsLeft),
                    {first, last, first});
        while (r.next()) {
            AbsenceMember& m = out[int(r.int64(0))];
            m.inscriptions.emplace_back(r.date(1), r.date(2));
            m.lastBefore = r.date(3);
        }
    }
    if (last > first && !out.empty()) {
        // Every member's last visit of each month from the first month up to the last month's
        // start (not included); the grouping follows the month each visit is stamped with.
        RowReader r(db,
                    QStringLiteral("SELECT v.ClientID, MAX(v.VisitDate) FROM Visits v WHERE v.VisitDate >= ? AND v.VisitDate < ? "
                                   "AND v.ClientID > 0 GROUP BY v.ClientID, v.Year, v.Month"),
                    {first, last});
        while (r.next()) {
            const auto m = out.find(int(r.int64(0)));
            if (m != out.end()) m->second.lastOfMonths.push_back(r.date(1));
        }
        for (auto& [number, m] : out) std::sort(m.lastOfMonths.begin(), m.lastOfMonths.end());
    }
    return out;
}

// The NotCome class of a valid member on `day`: 0..3 the absence classes, 4 never came.
int notComeClass(const AbsenceMember& m, const QDate& day) {
    const QDate last = m.lastVisitBefore(day);
    if (!last.isValid()) return 4;
    return AbsenceClass(std::max<qint64>(1, last.daysTo(day)));
}

// ---------------------------------------------------------------------------------------------
// Came in one period and not in the other

QString absentCondition(const AbsencePeriods& p, const QDate& today, QVariantList& params) {
    QString sql = QStringLiteral(
        "m.Number > 0 "
        "AND EXISTS (SELECT 1 FROM Visits v WHERE v.ClientID = m.Number AND v.VisitDate >= ? AND v.VisitDate <= ?) "
        "AND NOT EXISTS (SELECT 1 FROM Visits w WHERE w.ClientID = m.Number AND w.VisitDate >= ? AND w.VisitDate <= ?)");
    params << p.hadFrom << p.hadUntil << p.noFrom << p.noUntil;
    if (p.excludeStopPeriods) {
        // A stop period running today: also one still open until the member checks in again,
        // whose last day is not known yet.
        sql += QStringLiteral(
            " AND NOT EXISTS (SELECT 1 FROM StopPeriods s WHERE s.ClientNo = m.Number AND s.DateFrom <= ? "
            "AND (s.DateUntil >= ? OR (s.DateUntil IS NULL AND s.OnCheckin = ?)))");
        params << today << today << true;
    }
    if (p.excludeInvalid) {
        // Valid today, or renewing at the end of this calendar month.
        const QDate monthStart(today.year(), today.month(), 1);
        sql += QStringLiteral(
                   " AND EXISTS (SELECT 1 FROM Inscriptions i WHERE i.ClientID = m.Number AND "
                   "((i.StartDate <= ? AND i.EndDate >= ? AND %1) OR (i.Restart = ? AND i.EndDate >= ? AND i.EndDate <= ?)))")
                   .arg(kVisitsLeft);
        params << today << today << true << monthStart << monthStart.addMonths(1).addDays(-1);
    }
    return sql;
}

std::vector<int> sortedUnique(std::vector<int> v) {
    std::sort(v.begin(), v.end());
    v.erase(std::unique(v.begin(), v.end()), v.end());
    return v;
}

}  // namespace

std::optional<ScratchRows> ComputeFreqTotal(TData& data, const RetentionPeriod& period, const RetentionProgress& progress) {
    const int n = period.monthCount;
    if (progress && !progress(0, n)) return std::nullopt;
    const std::map<FreqKey, ClassCounts> counts = readClassCounts(
        data.database(),
        QStringLiteral("SELECT 0, v.Year, v.Month, COUNT(v.ID) FROM Visits v "
                       "WHERE v.VisitDate >= ? AND v.VisitDate <= ? AND v.ClientID > 0 GROUP BY v.Year, v.Month, v.ClientID"),
        {period.start, period.end()});
    ScratchRows out;
    out.table = QStringLiteral("FreQTot");
    out.columns = QStringList{QStringLiteral("Year"), QStringLiteral("Month")} + kClassColumns +
                  QStringList{QStringLiteral("w1p"), QStringLiteral("w12p"), QStringLiteral("w23p"), QStringLiteral("w3p")};
    for (int i = 1; i <= n; ++i) {
        const QDate m = period.monthStart(i);
        const auto found = counts.find(FreqKey{0, m.year(), m.month()});
        const ClassCounts c = found == counts.end() ? ClassCounts{} : found->second;
        const qint64 sum = c[0] + c[1] + c[2] + c[3];
        QVariantList row{m.year(), m.month(), c[0], c[1], c[2], c[3]};
        for (const qint64 k : c) row << (sum > 0 ? QVariant(WholePercent(k, sum)) : emptyInt());
        out.rows.push_back(row);
        if (progress && !progress(i, n)) return std::nullopt;
    }
    return out;
}

std::optional<ScratchRows> ComputeFreqPerInscrType(TData& data, const RetentionPeriod& period, const QString& table,
                                                   const RetentionProgress& progress) {
    if (table != QLatin1String("FreqInsMonth") && table != QLatin1String("FreqMonthIns"))
        throw DbError(QStringLiteral("not a table of visit frequencies per inscription type: ") + table);
    const int nameLength = table == QLatin1String("FreqMonthIns") ? 80 : 40;
    const QSqlDatabase db = data.database();
    // A visit's InscrID is the inscription type it was registered on.
    const std::map<FreqKey, ClassCounts> counts = readClassCounts(
        db,
        QStringLiteral("SELECT v.InscrID, v.Year, v.Month, COUNT(v.ID) FROM Visits v "
                       "WHERE v.VisitDate >= ? AND v.VisitDate <= ? AND v.InscrID > 0 AND v.ClientID > 0 "
                       "GROUP BY v.InscrID, v.Year, v.Month, v.ClientID"),
        {period.start, period.end()});
    return keyedFrequencyRows(table, counts, readNames(db, QStringLiteral("InscrTypes")), nameLength, progress);
}

std::optional<ScratchRows> ComputeFreqPerActivityGroup(TData& data, const RetentionPeriod& period, const QDate& today,
                                                       const RetentionProgress& progress) {
    // A resource without a booking group counts under group 0, which has no name.
    const auto counts = activityCounts(data, period, today, QStringLiteral("COALESCE(r.IDBook, 0)"));
    return keyedFrequencyRows(QStringLiteral("FreqActMonthGroup"), counts, readNames(data.database(), QStringLiteral("BookGroupNames")), 40,
                              progress);
}

std::optional<ScratchRows> ComputeFreqPerActivity(TData& data, const RetentionPeriod& period, const QDate& today,
                                                  const RetentionProgress& progress) {
    const auto counts = activityCounts(data, period, today, QStringLiteral("r.ID"));
    return keyedFrequencyRows(QStringLiteral("FreqActMonth"), counts, readNames(data.database(), QStringLiteral("Resourses")), 40, progress);
}

std::optional<ScratchRows> ComputeNotCome(TData& data, const RetentionPeriod& period, const RetentionProgress& progress) {
    const int n = period.monthCount;
    if (progress && !progress(0, n)) return std::nullopt;
    const std::map<int, AbsenceMember> members = absenceMembers(data, period.start, period.monthStart(n));
    ScratchRows out;
    out.table = QStringLiteral("NotCome");
    out.columns = QStringList{QStringLiteral("Year"), QStringLiteral("Valid"), QStringLiteral("Month")} + kClassColumns +
                  QStringList{QStringLiteral("novisits")};
    for (int i = 1; i <= n; ++i) {
        const QDate day = period.monthStart(i);
        std::array<qint64, 5> c{};
        qint64 valid = 0;
        for (const auto& [number, m] : members) {
            if (!m.validOn(day)) continue;
            ++valid;
            ++c[size_t(notComeClass(m, day))];
        }
        out.rows.push_back({day.year(), valid, day.month(), c[0], c[1], c[2], c[3], c[4]});
        if (progress && !progress(i, n)) return std::nullopt;
    }
    return out;
}

int CountAbsentMembers(TData& data, const AbsencePeriods& periods, const QDate& today) {
    QVariantList params;
    const QString where = absentCondition(periods, today, params);
    return scalar(data.database(), QStringLiteral("SELECT COUNT(*) FROM Members m WHERE ") + where, params).toInt();
}

std::vector<int> AbsentMembers(TData& data, const AbsencePeriods& periods, const QDate& today) {
    QVariantList params;
    const QString where = absentCondition(periods, today, params);
    std::vector<int> out;
    RowReader r(data.database(), QStringLiteral("SELECT m.Number FROM Members m WHERE ") + where + QStringLiteral(" ORDER BY m.Number"),
                params);
    while (r.next()) out.push_back(int(r.int64(0)));
    return out;
}

std::vector<int> FreqTotalMembers(TData& data, int year, int month, const QString& column) {
    const int cls = classOfColumn(column);
    if (cls < 0 || !QDate::isValid(year, month, 1)) return {};
    const QDate first(year, month, 1);
    // The visits the row counted: those of its month, stamped with it.
    RowReader r(data.database(),
                QStringLiteral("SELECT v.ClientID, COUNT(v.ID) FROM Visits v WHERE v.VisitDate >= ? AND v.VisitDate <= ? "
                               "AND v.Year = ? AND v.Month = ? AND v.ClientID > 0 "
                               "AND EXISTS (SELECT 1 FROM Members m WHERE m.Number = v.ClientID) GROUP BY v.ClientID"),
                {first, first.addMonths(1).addDays(-1), year, month});
    std::vector<int> out;
    while (r.next())
        if (FrequencyClass(r.int64(1)) == cls) out.push_back(int(r.int64(0)));
    return sortedUnique(std::move(out));
}

std::vector<int> NotComeMembers(TData& data, const QDate& monthStart, const QString& column) {
    int wanted = classOfColumn(column);
    const bool all = column == QLatin1String("Valid");
    if (column == QLatin1String("novisits")) wanted = 4;
    if ((wanted < 0 && !all) || !monthStart.isValid()) return {};
    std::vector<int> out;
    for (const auto& [number, m] : absenceMembers(data, monthStart, monthStart)) {
        if (!m.validOn(monthStart)) continue;
        if (all || notComeClass(m, monthStart) == wanted) out.push_back(number);
    }
    return out;  // the map's order: ascending, each once
}

}  // namespace vd
