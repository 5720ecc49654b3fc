// The inscriptions-and-memberships theme of the management overview: the inscriptions and the
// memberships valid at the end of each compared month (rows, not members), in total and per
// type with the type's share of the total.
#include "core/db/sql.h"
#include "core/texts/captions.h"
#include "statistics/management_overview.h"
#include "statistics/overview_valid_rows.h"

#include <QSqlQuery>
#include <algorithm>

namespace vd {

namespace {

constexpr int kCaptionTheme = 1691;
constexpr int kCaptionInscriptions = 1685;
constexpr int kCaptionMemberships = 1692;

struct TypeCount {
    int id = 0;
    QString name;
    std::array<qint64, 3> counts{};
};

struct ValidByType {
    std::array<qint64, 3> totals{};
    std::vector<TypeCount> types;
};

// The rows of `table` (alias a) valid in each column, per type of `typeTable` that `typeField`
// names: one grouped statement for the three columns. Rows of a type that no longer exists
// count in the totals only. The rows are found along the EndDate range (+a.ID: the key test is
// no way in, which would walk the whole table).
ValidByType countValid(const OverviewBuild& build, const QString& table, const QString& typeField, const QString& typeTable) {
    ValidByType out;
    if (!build.months.anyColumn()) return out;
    const OverviewValidRows valid = ValidAtAnyMonthEnd(build, QStringLiteral("a"));
    const QString sql = QStringLiteral(
                            "SELECT t.ID, t.Name, SUM(%1), SUM(%2), SUM(%3) FROM %4 a LEFT JOIN %5 t ON t.ID = a.%6 "
                            "WHERE +a.ID > 0 AND a.ClientID IS NOT NULL AND %7 GROUP BY t.ID, t.Name")
                            .arg(valid.flags[0], valid.flags[1], valid.flags[2], table, typeTable, typeField, valid.condition);
    QSqlQuery q = execSql(build.db, sql, valid.params);
    while (q.next()) {
        TypeCount t;
        for (size_t c = 0; c < 3; ++c) {
            t.counts[c] = q.value(2 + int(c)).toLongLong();
            out.totals[c] += t.counts[c];
        }
        if (q.value(0).isNull()) continue;
        t.id = q.value(0).toInt();
        t.name = q.value(1).toString();
        out.types.push_back(std::move(t));
    }
    return out;
}

// The total row, then a row per type: the types in the order of the first column that has
// valid rows of them, by name within a column.
void addList(OverviewTable& table, const OverviewBuild& build, int caption, const ValidByType& valid, bool shareHeading) {
    OverviewRow& total = table.append(GetCaption(caption));
    for (size_t c = 0; c < 3; ++c)
        if (build.months.record(int(c) + 1).used) total.m[c] = QString::number(valid.totals[c]);
    if (shareHeading) table.append().madd = {QStringLiteral("%"), QStringLiteral("%"), QStringLiteral("%")};
    const size_t first = table.rows.size();
    std::vector<const TypeCount*> sorted;
    for (const TypeCount& t : valid.types) sorted.push_back(&t);
    std::sort(sorted.begin(), sorted.end(), [](const TypeCount* a, const TypeCount* b) {
        if (const int c = QString::localeAwareCompare(a->name, b->name); c != 0) return c < 0;
        if (const int c = a->name.compare(b->name); c != 0) return c < 0;
        return a->id < b->id;
    });
    for (size_t c = 0; c < 3; ++c) {
        if (!build.months.record(int(c) + 1).used) continue;
        for (const TypeCount* t : sorted) {
            if (t->counts[c] == 0) continue;
            OverviewRow& r = table.byKey(t->id, t->name, first);
            r.m[c] = QString::number(t->counts[c]);
            r.madd[c] = PercentOf(double(valid.totals[c]), double(t->counts[c]));
        }
    }
}

}  // namespace

OverviewTable BuildOverInsInfo(OverviewBuild& build) {
    build.setStatusTable(GetCaption(kCaptionTheme));
    OverviewTable table;
    build.setStatusStep(GetCaption(kCaptionInscriptions));
    addList(table, build, kCaptionInscriptions, countValid(build, QStringLiteral("Inscriptions"), QStringLiteral("SubscrID"), QStringLiteral("InscrTypes")),
            true);
    table.addEmptyLine();
    build.setStatusStep(GetCaption(kCaptionMemberships));
    addList(table, build, kCaptionMemberships,
            countValid(build, QStringLiteral("MemberShips"), QStringLiteral("MShipID"), QStringLiteral("MShipsTypes")), false);
    return table;
}

}  // namespace vd
