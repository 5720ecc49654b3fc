/*
 * Reads booking groups, resources and racket groups for display, with one query per list and no
 * writes. Columns are mapped to the entry structs by position, so a select list and the code
 * reading it must change together. Each list is sorted by name and then ID, which keeps equal
 * names in a steady order. The two single-row readers hand back the whole row as a map instead.
 */
#include "resources/resource_lists.h"

#include "core/db/columns.h"
#include "core/db/data_module.h"
#include "core/db/sql.h"
#include "core/db/table_rows.h"
#include "resources/booking_groups.h"
#include "resources/resource_records.h"

#include <QSqlQuery>

namespace vd {

std::vector<GroupListEntry> BookingGroupList(const TData& data) {
    std::vector<GroupListEntry> out;
    QSqlQuery q = execSql(data.database(),
                          QStringLiteral("SELECT ID, Name, SubscrRes, Racket, Visible FROM BookGroupNames ORDER BY Name, ID"));
    while (q.next())
        out.push_back({q.value(0).toInt(), q.value(1).toString(), q.value(2).toBool(), q.value(3).toBool(), q.value(4).toBool()});
    return out;
}

std::vector<ResourceListEntry> GroupResourceList(const TData& data, int groupId, bool shownOnly) {
    std::vector<ResourceListEntry> out;
    // F is the resource that R was copied from. The LEFT JOIN keeps resources with no source: when
    // madeFrom is 0 or NULL, or names a row that is gone, the F columns come back NULL.
    QSqlQuery q = execSql(data.database(),
                          QStringLiteral("SELECT R.ID, R.Name, R.IsActivity, R.Active, R.Visible, R.MaxQty, R.Startdate, R.EndDate, "
                                         "F.ID, F.Name, F.StartDate, F.EndDate FROM Resourses R "
                                         "LEFT JOIN Resourses F ON R.madeFrom <> 0 AND F.ID = R.madeFrom "
                                         "WHERE R.IDBook = ? ORDER BY R.Name, R.ID"),
                          {groupId});
    while (q.next()) {
        // Filled by position up to maxQty; the empty braces hold the place of listName, which is
        // built below once the row has passed the filter.
        ResourceListEntry e{q.value(0).toInt(), q.value(1).toString(), {}, q.value(2).toBool(), q.value(3).toBool(),
                            q.value(4).toBool(), q.value(5).toInt()};
        // A NULL Active or Visible reads as false, so such a resource is left out of a planner's
        // list.
        if (shownOnly && !(e.active && e.visible)) continue;
        // An activity "Yoga" from 1 September 2024 to 30 June 2025 is listed as "Yoga
        // 01-09-2024-30-06-2025"; a court keeps its bare name.
        e.listName = ResourceListName(e.name, e.isActivity, q.value(6).toDate(), q.value(7).toDate());
        if (!q.value(8).isNull()) e.madeFromName = ResourceMadeFromName(q.value(9).toString(), q.value(10).toDate(), q.value(11).toDate());
        out.push_back(std::move(e));
    }
    return out;
}

std::vector<RacketGroupEntry> RacketGroupList(const TData& data) {
    std::vector<RacketGroupEntry> out;
    // A group without a colour is drawn white, as a new one is.
    QSqlQuery q = execSql(data.database(), QStringLiteral("SELECT ID, Name, COALESCE(Color, ?) FROM RacketGroups ORDER BY Name, ID"),
                          {kRacketGroupWhite});
    while (q.next()) out.push_back({q.value(0).toInt(), q.value(1).toString(), q.value(2).toInt()});
    return out;
}

std::vector<ResourceListEntry> MappableResources(const TData& data, int exceptId) {
    std::vector<ResourceListEntry> out;
    // A NULL IsActivity counts as no activity. The first bound false is that default, the second
    // the value compared with.
    QSqlQuery q = execSql(data.database(),
                          QStringLiteral("SELECT ID, Name FROM Resourses WHERE COALESCE(IsActivity, ?) = ? AND ID <> ? ORDER BY Name, ID"),
                          {false, false, exceptId});
    while (q.next()) {
        // Only the ID and the two names are filled; active, visible and maxQty keep their defaults
        // and say nothing about the resource.
        ResourceListEntry e;
        e.id = q.value(0).toInt();
        e.name = e.listName = q.value(1).toString();
        out.push_back(std::move(e));
    }
    return out;
}

QVariantMap BookingGroupRow(const TData& data, int groupId) {
    const auto rows = selectRows(data, tbl::BookGroupNames::TABLE, QStringLiteral("ID = ?"), {groupId});
    return rows.empty() ? QVariantMap() : rows.front();
}

QVariantMap ResourceRow(const TData& data, int resId) {
    const auto rows = selectRows(data, tbl::Resourses::TABLE, QStringLiteral("ID = ?"), {resId});
    return rows.empty() ? QVariantMap() : rows.front();
}

}  // namespace vd
