// The cohorts: one grouped read of every client's first start picks the members whose first start
// lies in the cohort months a page needs, and the same statement brings their inscriptions along;
// who holds one on which day is then counted in memory. The inscriptions that ran out in a month
// without a follow-up are a second statement over the whole period.
#include "statistics/retention_cohorts.h"

#include "core/db/data_module.h"
#include "core/db/sql.h"
#include "core/db/stored_values.h"

#include <QSqlQuery>
#include <algorithm>
#include <array>

namespace vd {

namespace {

constexpr std::array<int, 7> kCohortMonths{3, 6, 9, 12, 18, 24, 36};

struct Span {
    QDate start, end;
};

struct CohortMember {
    int number = 0;
    QDate first;  // the first day of his first inscription
    std::vector<Span> spans;

    bool holdsOn(const QDate& day) const {
        for (const Span& s : spans)
            if (s.start.isValid() && s.end.isValid() && s.start <= day && day <= s.end) return true;
        return false;
    }
};

// The members (Number > 0, in Members) whose first inscription start lies from `from` to `to`,
// with every inscription of theirs, ascending by number. One statement.
std::vector<CohortMember> readCohortMembers(const QSqlDatabase& db, const QDate& from, const QDate& to) {
    QSqlQuery q = execSql(db,
                          QStringLiteral("SELECT f.ClientID, f.FirstStart, i.StartDate, i.EndDate "
                                         "FROM (SELECT ClientID, MIN(StartDate) AS FirstStart FROM Inscriptions "
                                         "WHERE ClientID > 0 GROUP BY ClientID HAVING MIN(StartDate) >= ? AND MIN(StartDate) <= ?) f "
                                         "JOIN Members m ON m.Number = f.ClientID "
                                         "JOIN Inscriptions i ON i.ClientID = f.ClientID "
                                         "ORDER BY f.ClientID"),
                          {from, to});
    std::vector<CohortMember> out;
    while (q.next()) {
        const int number = q.value(0).toInt();
        if (out.empty() || out.back().number != number) {
            out.push_back({number, storedDate(q.value(1)), {}});
        }
        out.back().spans.push_back({storedDate(q.value(2)), storedDate(q.value(3))});
    }
    return out;
}

// The members of the cohort of the month that begins on `monthStart`.
std::vector<const CohortMember*> cohortOf(const std::vector<CohortMember>& members, const QDate& monthStart) {
    const QDate last = monthStart.addMonths(1).addDays(-1);
    std::vector<const CohortMember*> out;
    for (const CohortMember& m : members)
        if (m.first >= monthStart && m.first <= last) out.push_back(&m);
    return out;
}

qint64 holdingOn(const std::vector<const CohortMember*>& cohort, const QDate& day) {
    return std::count_if(cohort.begin(), cohort.end(), [&](const CohortMember* m) { return m->holdsOn(day); });
}

std::vector<int> listOf(const std::vector<const CohortMember*>& cohort, CohortList list, const QDate& day) {
    std::vector<int> out;
    for (const CohortMember* m : cohort) {
        if (list == CohortList::All || (day.isValid() && m->holdsOn(day) == (list == CohortList::Continuing)))
            out.push_back(m->number);
    }
    std::sort(out.begin(), out.end());
    out.erase(std::unique(out.begin(), out.end()), out.end());
    return out;
}

// An inscription that may have run out in a month of the period: of an existing type, not renewing
// itself, ending in the period or used up with its last visit in it.
struct Finished {
    QDate end, lastVisit;
    bool usedUp = false;
    bool laterOther = false;  // another inscription of the same member ends later
};

std::vector<Finished> readFinished(const QSqlDatabase& db, const RetentionPeriod& period) {
    const QDate from = period.start, to = period.end();
    // One pass over the table in its stored order: the rows looked for lie along two dates, and
    // fetching them through both date indexes row by row costs more than reading every row once
    // (the condition is one expression so that no index is taken for a part of it).
    QSqlQuery q = execSql(db,
                          QStringLiteral("SELECT i.EndDate, i.LastVisit, "
                                         "CASE WHEN COALESCE(i.VisitsDone, 0) >= COALESCE(i.MaxVisits, 1000) THEN 1 ELSE 0 END, "
                                         "CASE WHEN EXISTS (SELECT 1 FROM Inscriptions o WHERE o.ClientID = i.ClientID "
                                         "AND o.ID <> i.ID AND o.EndDate > i.EndDate) THEN 1 ELSE 0 END "
                                         "FROM Inscriptions i WHERE CASE WHEN i.Restart = ? AND ((i.EndDate >= ? AND i.EndDate <= ?) "
                                         "OR (i.LastVisit >= ? AND i.LastVisit <= ? AND COALESCE(i.VisitsDone, 0) >= COALESCE(i.MaxVisits, 1000))) "
                                         "THEN 1 ELSE 0 END = 1 AND EXISTS (SELECT 1 FROM InscrTypes it WHERE it.ID = i.SubscrID)"),
                          {false, from, to, from, to});
    std::vector<Finished> out;
    while (q.next())
        out.push_back({storedDate(q.value(0)), storedDate(q.value(1)), q.value(2).toInt() != 0, q.value(3).toInt() != 0});
    return out;
}

bool within(const QDate& d, const QDate& from, const QDate& to) { return d.isValid() && d >= from && d <= to; }

qint64 newInvalid(const std::vector<Finished>& rows, const QDate& from, const QDate& to) {
    return std::count_if(rows.begin(), rows.end(), [&](const Finished& f) {
        return !f.laterOther && (within(f.end, from, to) || (f.usedUp && within(f.lastVisit, from, to)));
    });
}

bool report(const RetentionProgress& progress, int done, int total) { return !progress || progress(done, total); }

}  // namespace

int CohortColumnMonths(const QString& column) {
    for (int k : kCohortMonths)
        if (column == QStringLiteral("m%1").arg(k)) return k;
    return 0;
}

std::optional<ScratchRows> ComputeRetMemb(TData& data, const RetentionPeriod& period, const QDate& today,
                                          const RetentionProgress& progress) {
    const int n = period.monthCount;
    if (!report(progress, 0, n)) return std::nullopt;
    const QSqlDatabase db = data.database();
    const std::vector<CohortMember> members = readCohortMembers(db, period.start, period.end());
    const std::vector<Finished> finished = readFinished(db, period);

    ScratchRows out;
    out.table = QStringLiteral("RetMemb");
    out.columns = QStringList{QStringLiteral("Year"), QStringLiteral("Month"), QStringLiteral("New")};
    for (int k : kCohortMonths) out.columns << QStringLiteral("m%1").arg(k);
    out.columns << QStringLiteral("Now") << QStringLiteral("NewInvalid");
    for (int i = 1; i <= n; ++i) {
        const QDate m = period.monthStart(i);
        const auto cohort = cohortOf(members, m);
        const qint64 size = qint64(cohort.size());
        QVariantList row{m.year(), m.month(), int(size)};
        for (int k : kCohortMonths) row << WholePercent(holdingOn(cohort, m.addMonths(k)), size);
        row << WholePercent(holdingOn(cohort, today), size);
        row << int(newInvalid(finished, m, period.monthEnd(i)));
        out.rows.push_back(row);
        if (!report(progress, i, n)) return std::nullopt;
    }
    return out;
}

std::optional<ScratchRows> ComputeRetention(TData& data, const RetentionPeriod& period, const RetentionProgress& progress) {
    const int n = period.monthCount;
    if (!report(progress, 0, n)) return std::nullopt;
    // Every cohort looked back at: from 36 months before the first month to 3 before the last.
    const QDate lastCohort = period.monthStart(n).addMonths(-3);
    const std::vector<CohortMember> members =
        readCohortMembers(data.database(), period.start.addMonths(-36), lastCohort.addMonths(1).addDays(-1));

    ScratchRows out;
    out.table = QStringLiteral("Retention");
    out.columns = QStringList{QStringLiteral("Year"), QStringLiteral("Month")};
    for (int k : kCohortMonths) out.columns << QStringLiteral("m%1").arg(k);
    for (int i = 1; i <= n; ++i) {
        const QDate m = period.monthStart(i);
        QVariantList row{m.year(), m.month()};
        for (int k : kCohortMonths) {
            const auto cohort = cohortOf(members, m.addMonths(-k));
            row << WholePercent(holdingOn(cohort, m), qint64(cohort.size()));
        }
        out.rows.push_back(row);
        if (!report(progress, i, n)) return std::nullopt;
    }
    return out;
}

std::vector<int> RetMembMembers(TData& data, int year, int month, const QString& column, CohortList list, const QDate& today) {
    const QDate m(year, month, 1);
    QDate day;
    if (const int k = CohortColumnMonths(column)) day = m.addMonths(k);
    else if (column == QLatin1String("Now")) day = today;
    else if (column == QLatin1String("NewInvalid")) day = m;
    else if (column != QLatin1String("New")) return {};
    if (list != CohortList::All && !day.isValid()) return {};
    const std::vector<CohortMember> members = readCohortMembers(data.database(), m, m.addMonths(1).addDays(-1));
    return listOf(cohortOf(members, m), list, day);
}

std::vector<int> RetentionMembers(TData& data, int year, int month, const QString& column, CohortList list) {
    const int k = CohortColumnMonths(column);
    if (k == 0) return {};
    const QDate m(year, month, 1);
    const QDate cohortMonth = m.addMonths(-k);
    const std::vector<CohortMember> members =
        readCohortMembers(data.database(), cohortMonth, cohortMonth.addMonths(1).addDays(-1));
    return listOf(cohortOf(members, cohortMonth), list, m);
}

}  // namespace vd
