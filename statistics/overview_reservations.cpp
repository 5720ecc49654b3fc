#include "statistics/overview_reservations.h"

#include "core/base/money.h"
#include "core/base/shared_codes.h"
#include "core/db/sql.h"
#include "core/db/stored_values.h"
#include "core/texts/captions.h"

#include <QHash>
#include <algorithm>
#include <map>

namespace vd {

namespace {

constexpr int kCaptionResInfo = 1693;
constexpr int kCaptionByType = 1694;
constexpr int kCaptionByGroup = 1695;
constexpr int kCaptionTotal = 1696;
constexpr int kCaptionActAverages = 1951;
// The booking channels 0 to 5 as the table names them; 3, the internet, has a fixed name.
constexpr int kTypeCaptions[6] = {1497, 378, 1316, 0, 419, 525};
constexpr int kInternetType = 3;

// One statement for every used column: `part` (its %1 the column number, its first two
// parameters the month's first and last day, then `extra`) once per column, joined by UNION ALL,
// so that each column's month is read along the date index on its own. Empty when no column is
// used.
QString perColumn(const OverviewBuild& build, const QString& part, const QVariantList& extra, QVariantList& params) {
    QStringList parts;
    for (int k = 1; k <= 3; ++k) {
        const OverviewMonth& m = build.months.record(k);
        if (!m.used) continue;
        parts << part.arg(k);
        params << m.startDate << m.endDate << extra;
    }
    return parts.join(QStringLiteral(" UNION ALL "));
}

QString count(qint64 n) { return QString::number(n); }

}  // namespace

int ActivitySlotKey(int resId, const QTime& start) {
    // A day has 86,400,000 ms and a key step is 1/10000 of it: exact in whole numbers, so a
    // start that lies on a half step (00:09, 00:27) rounds the same every time.
    constexpr qint64 step = 8640;
    const qint64 ms = start.isValid() ? start.msecsSinceStartOfDay() : 0;
    qint64 part = ms / step;
    const qint64 rest = ms % step;
    if (2 * rest > step || (2 * rest == step && part % 2 != 0)) ++part;
    return resId * 20000 + int(part);
}

OverviewTable BuildOverResInfo(OverviewBuild& build) {
    build.setStatusTable(GetCaption(kCaptionResInfo));
    build.setStatusStep(GetCaption(kCaptionByType));

    // Per column, channel and resource: the lines of the month that were neither cancelled
    // nor replaced. The totals, channels and booking groups are all summed from these rows.
    struct Lines {
        qint64 total = 0;
        std::array<qint64, 6> byType{};
        QHash<int, qint64> byResource;
    };
    std::array<Lines, 3> lines{};
    QVariantList params;
    const QString sql = perColumn(build,
                                  QStringLiteral("SELECT %1 AS col, ResType, ResID, COUNT(*) FROM ReservDetails "
                                                 "WHERE resDate >= ? AND resDate <= ? AND Status <> ? AND Status <> ? "
                                                 "GROUP BY ResType, ResID"),
                                  {srCANCELED, srREPLACED}, params);
    if (!sql.isEmpty()) {
        QSqlQuery q = execSql(build.db, sql, params);
        while (q.next()) {
            Lines& l = lines[size_t(q.value(0).toInt() - 1)];
            const qint64 n = q.value(3).toLongLong();
            l.total += n;
            // A line stored without a channel was booked at the desk (channel 0), as older
            // versions wrote it.
            const int type = q.value(1).isNull() ? 0 : q.value(1).toInt();
            if (type >= 0 && type < 6) l.byType[size_t(type)] += n;
            if (!q.value(2).isNull()) l.byResource[q.value(2).toInt()] += n;
        }
    }

    OverviewTable t;
    const auto fill = [&](OverviewRow& row, const std::function<qint64(const Lines&)>& figure) {
        for (int k = 1; k <= 3; ++k)
            if (build.months.record(k).used) row.m[size_t(k - 1)] = count(figure(lines[size_t(k - 1)]));
    };
    fill(t.append(GetCaption(kCaptionTotal)), [](const Lines& l) { return l.total; });
    t.addEmptyLine();
    t.append(GetCaption(kCaptionByType));
    t.addEmptyLine();
    for (int type = 0; type < 6; ++type) {
        OverviewRow& row = t.append(type == kInternetType ? QStringLiteral("Internet") : GetCaption(kTypeCaptions[type]));
        fill(row, [type](const Lines& l) { return l.byType[size_t(type)]; });
    }
    t.addEmptyLine();

    build.setStatusStep(GetCaption(kCaptionByGroup));
    t.append(GetCaption(kCaptionByGroup));
    const size_t groupsFrom = t.rows.size();
    // The booking groups in name order with their resources; a resource without a group counts
    // in the total and its channel only.
    struct Group {
        int id;
        QString name;
        std::vector<int> resources;
    };
    std::vector<Group> groups;
    QSqlQuery g = execSql(build.db, QStringLiteral("SELECT B.ID, B.Name, r.ID FROM BookGroupNames B JOIN Resourses r ON r.IDBook = B.ID "
                                                   "ORDER BY B.Name, B.ID, r.ID"));
    while (g.next()) {
        const int id = g.value(0).toInt();
        if (groups.empty() || groups.back().id != id) groups.push_back({id, g.value(1).toString(), {}});
        groups.back().resources.push_back(g.value(2).toInt());
    }
    // Column by column, as each month names its groups: a group first booked in a later column
    // is appended after those of the earlier ones.
    for (int k = 1; k <= 3; ++k) {
        if (!build.months.record(k).used) continue;
        const Lines& l = lines[size_t(k - 1)];
        for (const Group& group : groups) {
            qint64 n = 0;
            for (const int resource : group.resources) n += l.byResource.value(resource);
            if (n > 0) t.byKey(group.id, group.name, groupsFrom).m[size_t(k - 1)] = count(n);
        }
    }
    return t;
}

OverviewTable BuildActAverages(OverviewBuild& build) {
    build.setStatusTable(GetCaption(kCaptionActAverages));

    // The resources of a booking group, in the order their slots are listed: by group, then
    // by name.
    struct Resource {
        int rank;
        QString name;
    };
    QHash<int, Resource> resources;
    QSqlQuery r = execSql(build.db, QStringLiteral("SELECT r.ID, r.Name FROM Resourses r JOIN BookGroupNames B ON B.ID = r.IDBook "
                                                   "ORDER BY B.ID, r.Name, r.ID"));
    while (r.next()) resources.insert(r.value(0).toInt(), {int(resources.size()), r.value(1).toString()});

    // Per column and slot key: the places booked and the slots that tell them.
    struct Slot {
        int rank = 0;
        int msecs = 0;
        QString name;
        qint64 booked = 0, slotCount = 0;
    };
    std::array<std::map<int, Slot>, 3> columns;
    QVariantList params;
    // One grouped read of the months' slots, each row told its column by its date: the months
    // as parts of one UNION would start a parallel plan per part on PostgreSQL, which costs more
    // than the few thousand slots of three months.
    QString sql;
    if (const std::vector<int> used = UsedOverviewColumns(build); !used.empty()) {
        const OverviewMonthRanges r = MonthRangesOf(build, used, QStringLiteral("resDate"));
        sql = QStringLiteral("SELECT %1 AS col, ResID, StartTime, SUM(QtyBooked), COUNT(QtyBooked) FROM Reservations "
                             "WHERE %2 GROUP BY 1, ResID, StartTime")
                  .arg(r.columnOf, r.where);
        params << r.columnParams << r.whereParams;
    }
    if (!sql.isEmpty()) {
        QSqlQuery q = execSql(build.db, sql, params);
        while (q.next()) {
            const auto resource = resources.constFind(q.value(1).toInt());
            if (resource == resources.constEnd()) continue;  // a slot of no booking group is not listed
            const QTime start = storedTime(q.value(2));
            Slot& s = columns[size_t(q.value(0).toInt() - 1)][ActivitySlotKey(resource.key(), start)];
            s.rank = resource->rank;
            s.msecs = start.isValid() ? start.msecsSinceStartOfDay() : 0;
            s.name = resource->name + QLatin1Char(' ') + start.toString(QStringLiteral("HH:mm:ss"));
            s.booked += q.value(3).toLongLong();
            s.slotCount += q.value(4).toLongLong();
        }
    }

    OverviewTable t;
    t.addEmptyLine();
    for (int k = 1; k <= 3; ++k) {
        std::vector<std::pair<int, const Slot*>> order;
        for (const auto& [key, slot] : columns[size_t(k - 1)]) order.emplace_back(key, &slot);
        std::sort(order.begin(), order.end(), [](const auto& a, const auto& b) {
            return std::pair(a.second->rank, a.second->msecs) < std::pair(b.second->rank, b.second->msecs);
        });
        for (const auto& [key, slot] : order) {
            const double average = slot->slotCount > 0 ? double(slot->booked) / double(slot->slotCount) : 0.0;
            t.byKey(key, slot->name, 1).m[size_t(k - 1)] = FormatOneDecimal(average);
        }
    }
    t.addEmptyLine();
    return t;
}

}  // namespace vd
