// The visits theme of the management overview: the visits of each compared month in total, by
// men and by women, their average age, week by week and per booking group of the resource
// visited.
//
// One statement reads the visits of all the compared months, grouped by day, gender and booking
// group (a few hundred rows at most); the months, their weeks and the groups are counted here
// from those rows.
#include "core/base/money.h"
#include "core/db/sql.h"
#include "core/texts/captions.h"
#include "statistics/management_overview.h"

#include <algorithm>
#include <map>

namespace vd {

namespace {

constexpr int kCaptionVisits = 433;
constexpr int kCaptionVisitCount = 1669;
constexpr int kCaptionMen = 1670;
constexpr int kCaptionWomen = 1671;
constexpr int kCaptionAverageAge = 1672;
constexpr int kCaptionPerGroup = 1673;
constexpr int kCaptionWeek = 1652;

// The visits of one day of one gender to one booking group (none: no group or no resource).
struct VisitGroup {
    QDate day;
    QVariant gender;
    std::optional<int> group;
    QString groupName;
    qint64 count = 0;
    qint64 ageSum = 0;
    qint64 ages = 0;  // visits with an age
};

std::vector<VisitGroup> visitsOfTheMonths(const OverviewBuild& build, const std::vector<int>& columns) {
    const OverviewMonthRanges r = MonthRangesOf(build, columns, QStringLiteral("v.VisitDate"));
    const QVariantList& params = r.whereParams;
    // The groups' names are looked up once per grouped row, not once per visit.
    const QString sql = QStringLiteral("SELECT x.VisitDate, x.Gender, g.ID, g.Name, x.cnt, x.ageSum, x.ages FROM ("
                                       "SELECT v.VisitDate, v.Gender, r.IDBook, COUNT(v.ID) AS cnt, SUM(v.Age) AS ageSum, COUNT(v.Age) AS ages "
                                       "FROM Visits v LEFT JOIN Resourses r ON r.ID = v.ResID "
                                       "WHERE %1 GROUP BY v.VisitDate, v.Gender, r.IDBook) x LEFT JOIN BookGroupNames g ON g.ID = x.IDBook")
                            .arg(r.where);
    std::vector<VisitGroup> out;
    QSqlQuery q = execSql(build.db, sql, params);
    while (q.next()) {
        VisitGroup v;
        v.day = q.value(0).toDate();
        v.gender = q.value(1);
        if (!q.value(2).isNull()) v.group = q.value(2).toInt();
        v.groupName = q.value(3).toString();
        v.count = q.value(4).toLongLong();
        v.ageSum = q.value(5).toLongLong();
        v.ages = q.value(6).toLongLong();
        out.push_back(std::move(v));
    }
    return out;
}

bool inRange(const QDate& d, const QDate& first, const QDate& last) { return d >= first && d <= last; }

}  // namespace

OverviewTable BuildOverVisits(OverviewBuild& build) {
    build.setStatusTable(GetCaption(kCaptionVisits));
    OverviewTable table;
    const std::vector<int> columns = UsedOverviewColumns(build);

    build.setStatusStep(GetCaption(kCaptionVisitCount));
    const std::vector<VisitGroup> visits = columns.empty() ? std::vector<VisitGroup>{} : visitsOfTheMonths(build, columns);
    const auto inMonth = [&](const VisitGroup& v, int k) {
        return inRange(v.day, build.months.record(k).startDate, build.months.record(k).endDate);
    };

    // The totals: the count, the visits of men (gender 0) and of women (gender 1) as the sums of
    // 1 - gender and of gender (empty when no visit has a gender), the average age.
    table.append(GetCaption(kCaptionVisitCount));
    table.append(GetCaption(kCaptionMen));
    table.append(GetCaption(kCaptionWomen));
    table.append(GetCaption(kCaptionAverageAge));
    for (const int k : columns) {
        qint64 count = 0, men = 0, women = 0, ageSum = 0, ages = 0;
        bool gendered = false;
        for (const VisitGroup& v : visits) {
            if (!inMonth(v, k)) continue;
            count += v.count;
            ageSum += v.ageSum;
            ages += v.ages;
            if (!v.gender.isNull()) {
                gendered = true;
                const qint64 g = v.gender.toLongLong();
                men += v.count * (1 - g);
                women += v.count * g;
            }
        }
        const size_t c = size_t(k - 1);
        table.rows[0].m[c] = QString::number(count);
        if (gendered) {
            table.rows[1].m[c] = QString::number(men);
            table.rows[2].m[c] = QString::number(women);
        }
        table.rows[3].m[c] = FormatOneDecimal(ages == 0 ? 0.0 : double(ageSum) / double(ages));
    }
    table.addEmptyLine();

    // Week w of a month is its w-th calendar week; a row for every w that a used column has.
    for (int w = 1; w <= 6; ++w) {
        std::optional<size_t> row;
        for (const int k : columns) {
            const OverviewWeek& week = build.months.record(k).weeks[size_t(w - 1)];
            if (!week.used) continue;
            if (!row) {
                const QString name = GetCaption(kCaptionVisits) + QLatin1Char(' ') + GetCaption(kCaptionWeek) + QLatin1Char(' ') + QString::number(w);
                build.setStatusStep(name);
                row = table.rows.size();
                table.append(name);
            }
            qint64 count = 0;
            for (const VisitGroup& v : visits)
                if (inRange(v.day, week.firstDay, week.lastDay)) count += v.count;
            table.rows[*row].m[size_t(k - 1)] = WeekCell(count, week);
        }
    }
    table.addEmptyLine();

    // Per booking group of the resource visited; visits to no resource of a group count in none.
    build.setStatusStep(GetCaption(kCaptionPerGroup));
    table.append(GetCaption(kCaptionPerGroup));
    const size_t from = table.rows.size();
    for (const int k : columns) {
        std::map<int, std::pair<QString, qint64>> groups;
        for (const VisitGroup& v : visits) {
            if (!v.group || !inMonth(v, k)) continue;
            auto& g = groups[*v.group];
            g.first = v.groupName;
            g.second += v.count;
        }
        // The groups in the order of their first column with visits, by name within a column.
        std::vector<std::pair<int, const std::pair<QString, qint64>*>> sorted;
        for (const auto& [id, g] : groups) sorted.emplace_back(id, &g);
        std::stable_sort(sorted.begin(), sorted.end(), [](const auto& a, const auto& b) { return a.second->first < b.second->first; });
        for (const auto& [id, g] : sorted) table.byKey(id, g->first, from).m[size_t(k - 1)] = QString::number(g->second);
    }
    return table;
}

}  // namespace vd
