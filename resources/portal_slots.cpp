/*
 * Works out which start times the resources of a booking group offer on a date, and the free
 * places of each. ReadGroupDayRows loads a group's day in a few statements, and GroupDaySlots
 * turns those rows into slots without a query for each slot, except where a stored count needs
 * repair. BookableGroupsOn answers the lighter question of which groups have anything to book. The
 * rules in between work on rows already read and take today and now as arguments, so one request
 * can use the same moment throughout.
 */
#include "resources/portal_slots.h"

#include "core/base/date_routines.h"
#include "core/db/data_module.h"
#include "core/db/sql.h"
#include "core/db/stored_values.h"
#include "resources/booking_lines.h"
#include "resources/slot_places.h"

#include <QSqlQuery>
#include <algorithm>

namespace vd {

namespace {



// Whole seconds since midnight, with milliseconds dropped. Slot starts are compared and atoms are
// keyed by this value, so both sides of a lookup must go through it.
int secondsOf(const QTime& t) { return t.msecsSinceStartOfDay() / 1000; }

// The columns of a resource the slot rules read, in this order.
const char* kResourceColumns =
    "R.ID, R.IDBook, R.Name, R.Active, R.Visible, R.IsActivity, R.StartTime, R.EndTime, R.Startdate, R.EndDate, R.MaxQty";

// Reads by position, so the indexes must follow the order of kResourceColumns; a column inserted
// there shifts all those after it.
SlotResource resourceFrom(const QSqlQuery& q) {
    SlotResource r;
    r.id = q.value(0).toInt();
    r.groupId = q.value(1).toInt();
    r.name = q.value(2).toString();
    r.active = q.value(3).toBool();
    r.visible = q.value(4).toBool();
    r.isActivity = q.value(5).toBool();
    r.startTime = storedTime(q.value(6));
    r.endTime = storedTime(q.value(7));
    r.startDate = storedDate(q.value(8));
    r.endDate = storedDate(q.value(9));
    r.maxQty = capacityValue(q.value(10));
    return r;
}

// Schedule rows of the weekday, joined to the resources they belong to (`joinOn` "S.resID") or
// are mapped onto ("S.MappedTo"), restricted by `where` on those resources.
std::vector<WeekdayScheduleRow> weekdayRows(const TData& data, const char* joinOn, const QString& where, const QVariantList& params) {
    std::vector<WeekdayScheduleRow> out;
    // `joinOn` and `where` become part of the SQL text, so they must be fixed fragments, with
    // values going through `params`. The weekday must be the last parameter, because its
    // placeholder follows those in `where`.
    QSqlQuery q = execSql(data.database(),
                          QStringLiteral("SELECT S.resID, S.StartTime, S.StartDate, S.EndDate, COALESCE(S.MappedTo, 0) "
                                         "FROM ResActShedule S JOIN Resourses R ON R.ID = %1 WHERE %2 AND S.Weekday = ? "
                                         "ORDER BY S.StartTime, S.resID")
                              .arg(QLatin1String(joinOn), where),
                          params);
    while (q.next())
        out.push_back({q.value(0).toInt(), storedTime(q.value(1)), storedDate(q.value(2)), storedDate(q.value(3)), q.value(4).toInt()});
    return out;
}

}  // namespace

// The two ends treat a missing date differently: without a start date the period is open at the
// beginning, but without an end date it runs on no day at all. Both dates are included.
bool RunsOnDate(const QDate& startDate, const QDate& endDate, const QDate& date) {
    return (!startDate.isValid() || startDate <= date) && endDate.isValid() && endDate >= date;
}

// The comparison is strict, so a 14:00 slot is still offered at exactly 14:00:00 and gone just
// after.
bool SlotStartGone(const QDate& date, const QTime& start, const QDate& today, const QTime& now) {
    return date < today || (date == today && now > start);
}

// Steps through the opening hours by `tick` and leaves out starts that fall in a break, are taken
// by a mapped activity or have passed. A start left out does not shift the later ones, which stay
// on the grid counted from opening time.
std::vector<QTime> CourtSlotStarts(const SlotResource& resource, const QTime& tick, const std::vector<ResourceBreak>& breaks,
                                   const std::vector<WeekdayScheduleRow>& mappedRows, const QDate& date, const QDate& today,
                                   const QTime& now) {
    std::vector<QTime> out;
    if (resource.isActivity || !tick.isValid() || !resource.startTime.isValid() || !resource.endTime.isValid()) return out;
    const int step = secondsOf(tick);
    // A step of 0 would never move the loop below forward.
    if (step <= 0) return out;
    const int open = secondsOf(resource.startTime);
    // A start in the last ten seconds before the end is not offered. A whole tick need not fit,
    // though: from 09:00 with a tick of 0:45 and an end of 39600 seconds (11:00), the starts are
    // 09:00, 09:45 and 10:30.
    const int last = SlotEndSeconds(resource.endTime) - 10;
    // The second bound keeps t within the day, since QTime::addSecs wraps at midnight and would
    // give an early morning start.
    for (int t = open; t < last && t < kSecondsOfDay; t += step) {
        // Only the slot's start is tested, with a second of slack at both ends. For a break from
        // 12:00 to 13:00, a 12:00 start is inside, while 13:00 is outside because 46799 > 46800 is
        // false.
        const bool inBreak = std::any_of(breaks.begin(), breaks.end(), [&](const ResourceBreak& b) {
            return b.resId == resource.id && b.start.isValid() && b.end.isValid() && secondsOf(b.start) <= t + 1 &&
                   secondsOf(b.end) - 1 > t;
        });
        if (inBreak) continue;
        // A mapped row takes the court's slot only when both start in the same second and the
        // row's own period covers the date.
        const bool occupied = std::any_of(mappedRows.begin(), mappedRows.end(), [&](const WeekdayScheduleRow& r) {
            return r.mappedTo == resource.id && r.start.isValid() && secondsOf(r.start) == t &&
                   RunsOnDate(r.startDate, r.endDate, date);
        });
        if (occupied) continue;
        const QTime start = QTime(0, 0).addSecs(t);
        if (SlotStartGone(date, start, today, now)) continue;
        out.push_back(start);
    }
    return out;
}

// The period tested is the resource's own. The rows must already be those of the date's weekday,
// as nothing here checks it.
std::vector<QTime> ActivitySlotStarts(const SlotResource& resource, const std::vector<WeekdayScheduleRow>& weekdayRows,
                                      const QDate& date, const QDate& today, const QTime& now) {
    std::vector<QTime> out;
    if (!resource.isActivity || !RunsOnDate(resource.startDate, resource.endDate, date)) return out;
    for (const WeekdayScheduleRow& r : weekdayRows)
        if (r.resId == resource.id && r.start.isValid() && !SlotStartGone(date, r.start, today, now)) out.push_back(r.start);
    std::stable_sort(out.begin(), out.end());
    return out;
}

// A quick test for whether a resource belongs in the offer, made without building its slots or
// looking at places, breaks or mapped rows.
bool IsResourceBookableOn(const SlotResource& resource, const std::vector<WeekdayScheduleRow>& weekdayRows,
                          const QDate& date, const QDate& today, const QTime& now) {
    if (!resource.active || !resource.visible) return false;
    if (!resource.isActivity) {
        // Opening hours matter only for today, when `now` must lie within them: at 08:30 a court
        // that opens at 09:00 gives false.
        if (date != today) return true;
        if (!resource.startTime.isValid() || !resource.endTime.isValid()) return false;
        const qint64 n = now.msecsSinceStartOfDay();
        return resource.startTime.msecsSinceStartOfDay() <= n && n <= qint64(SlotEndSeconds(resource.endTime)) * 1000;
    }
    if (!RunsOnDate(resource.startDate, resource.endDate, date)) return false;
    // On another date one schedule row is enough, even one without a start time; today a row must
    // start now or later.
    return std::any_of(weekdayRows.begin(), weekdayRows.end(), [&](const WeekdayScheduleRow& r) {
        return r.resId == resource.id && (date != today || (r.start.isValid() && r.start >= now));
    });
}

bool GroupHasBookableResource(int groupId, const std::vector<SlotResource>& resources,
                              const std::vector<WeekdayScheduleRow>& weekdayRows, const QDate& date, const QDate& today,
                              const QTime& now) {
    return std::any_of(resources.begin(), resources.end(), [&](const SlotResource& r) {
        return r.groupId == groupId && IsResourceBookableOn(r, weekdayRows, date, today, now);
    });
}

std::vector<PortalGroup> BookableGroupsOn(const TData& data, const QDate& date, const QDate& today, const QTime& now) {
    std::vector<PortalGroup> offered;
    {
        QSqlQuery q = execSql(data.database(), QStringLiteral("SELECT ID, Name, Visible, Internet FROM BookGroupNames ORDER BY Name, ID"));
        while (q.next())
            if (q.value(2).toBool() && q.value(3).toBool()) offered.push_back({q.value(0).toInt(), q.value(1).toString()});
    }
    // With no group on offer the two larger reads below are skipped.
    if (offered.empty()) return offered;
    // The resources of every group and the weekday's schedule rows, each in one statement.
    std::vector<SlotResource> resources;
    {
        QSqlQuery q = execSql(data.database(),
                              QStringLiteral("SELECT %1 FROM Resourses R JOIN BookGroupNames G ON G.ID = R.IDBook ORDER BY R.ID")
                                  .arg(QLatin1String(kResourceColumns)),
                              {});
        while (q.next()) resources.push_back(resourceFrom(q));
    }
    // This `where` has no placeholder, so the weekday is the only parameter.
    const auto rows = weekdayRows(data, "S.resID", QStringLiteral("R.IDBook IS NOT NULL"), {WeekdayIndex(date)});
    std::vector<PortalGroup> out;
    // Filtering in the order of `offered` keeps the groups sorted by name, then ID.
    for (const PortalGroup& g : offered)
        if (GroupHasBookableResource(g.id, resources, rows, date, today, now)) out.push_back(g);
    return out;
}

GroupDayRows ReadGroupDayRows(const TData& data, int groupId, const QDate& date) {
    GroupDayRows out;
    const QSqlDatabase db = data.database();
    {
        QSqlQuery q = execSql(db, QStringLiteral("SELECT %1 FROM Resourses R WHERE R.IDBook = ? ORDER BY R.ID").arg(QLatin1String(kResourceColumns)),
                              {groupId});
        while (q.next()) out.resources.push_back(resourceFrom(q));
    }
    // Without resources no other row can belong to the group, so the rest stays empty.
    if (out.resources.empty()) return out;
    {
        QSqlQuery q = execSql(db,
                              QStringLiteral("SELECT B.ID, B.ResID, B.StartTime, B.EndTime FROM ResBreaks B "
                                             "JOIN Resourses R ON R.ID = B.ResID WHERE R.IDBook = ? ORDER BY B.StartTime, B.ID"),
                              {groupId});
        while (q.next()) out.breaks.push_back({q.value(0).toInt(), q.value(1).toInt(), storedTime(q.value(2)), storedTime(q.value(3))});
    }
    const int weekday = WeekdayIndex(date);
    // Own rows are schedules of this group's resources. Mapped rows are found through the court
    // they are mapped onto, so the activity itself may belong to another group.
    out.ownRows = weekdayRows(data, "S.resID", QStringLiteral("R.IDBook = ?"), {groupId, weekday});
    out.mappedRows = weekdayRows(data, "S.MappedTo", QStringLiteral("R.IDBook = ?"), {groupId, weekday});
    {
        // By ID, so that of two atoms on one key (a database from before the key was unique)
        // the first one answers, as FindAtom does.
        QSqlQuery q = execSql(db,
                              QStringLiteral("SELECT A.ID, A.ResID, A.StartTime, A.QtyBooked, A.Status, A.IBlocked, A.CBlocked "
                                             "FROM Reservations A JOIN Resourses R ON R.ID = A.ResID "
                                             "WHERE R.IDBook = ? AND A.resDate = ? ORDER BY A.ID"),
                              {groupId, date});
        while (q.next()) {
            const QTime start = storedTime(q.value(2));
            // An atom without a start time could not be matched to a slot.
            if (!start.isValid()) continue;
            auto& byStart = out.atoms[q.value(1).toInt()];
            const int key = secondsOf(start);
            if (byStart.contains(key)) continue;
            // The values follow the field order of SlotPlacesState, not that of the SELECT: ID,
            // both block flags, status, places taken.
            byStart.insert(key, {q.value(0).toInt(), q.value(5).toBool(), q.value(6).toBool(), q.value(4).toInt(), q.value(3).toInt()});
        }
    }
    const auto sums = SummariseSlotLinesOfGroupDay(data, groupId, date);
    for (auto it = sums.begin(); it != sums.end(); ++it) out.countedPlaces.insert(it.key(), it.value().places);
    return out;
}

// `rows` must have been read for the same date, which is not checked here. Resources without a
// start left get no entry.
std::vector<PortalResourceSlots> GroupDaySlots(TData& data, const GroupDayRows& rows, const QTime& tick, const QDate& date,
                                               const QDate& today, const QTime& now, int maxPrecisionCount) {
    std::vector<PortalResourceSlots> out;
    for (const SlotResource& r : rows.resources) {
        if (!r.active || !r.visible) continue;
        const std::vector<QTime> starts = r.isActivity ? ActivitySlotStarts(r, rows.ownRows, date, today, now)
                                                       : CourtSlotStarts(r, tick, rows.breaks, rows.mappedRows, date, today, now);
        if (starts.empty()) continue;
        PortalResourceSlots res{r.id, r.name, {}};
        const auto atoms = rows.atoms.value(r.id);
        for (const QTime& start : starts) {
            std::optional<SlotPlacesState> slot;
            const auto it = atoms.constFind(secondsOf(start));
            if (it != atoms.constEnd()) slot = *it;
            // An atom without booking lines counts as 0, so a small slot that still stores 2
            // places taken is seen as different and set right by the call below.
            const int counted = slot ? rows.countedPlaces.value(slot->atomId, 0) : 0;
            res.times.push_back({start, FreePlacesOfReadSlot(data, r.maxQty, slot, counted, maxPrecisionCount)});
        }
        out.push_back(std::move(res));
    }
    return out;
}

}  // namespace vd
