/*
 * Turns a planner request into the activity items, columns and coach runs of the agenda, and reads
 * the text of a single item again later. BuildGroupActivitiesView drives it: the day range and
 * columns come first, then the schedule entries are matched to days, which also gives the hours.
 * Only with hours are agenda rows and slots ensured, states read in bulk, texts made and coach
 * runs added. Items, entries and the rows asked for are vectors kept in step by index. textOf
 * serves both the whole build and the single read, so a refreshed item follows the same text and
 * colour rules.
 */
#include "reservations/agenda_group_view.h"

#include "core/base/date_routines.h"
#include "core/base/shared_codes.h"
#include "core/db/data_module.h"
#include "core/db/sql.h"
#include "core/db/stored_values.h"
#include "core/texts/captions.h"
#include "core/texts/lookups.h"
#include "reservations/agenda_rows.h"
#include "reservations/kiosk_tanning.h"
#include "resources/booking_lines.h"

#include <QHash>
#include <QLocale>
#include <QSet>
#include <QSqlQuery>
#include <algorithm>
#include <array>

namespace vd {

namespace {

constexpr int kCellMinutes = 5;
constexpr int kCellsOfDay = 24 * 60 / kCellMinutes;  // 288
// QTime has no 24:00, so the last second of the day stands for an end at midnight.
const QTime kEndOfDay(23, 59, 59);

QString shortDate(const QDate& d) { return QLocale().toString(d, QLocale::ShortFormat); }

// Seconds are dropped, and an invalid time counts as 0, the same as midnight. Callers for whom
// that matters check validity or add the seconds themselves.
int minutesOf(const QTime& t) { return t.isValid() ? t.hour() * 60 + t.minute() : 0; }
// A schedule row's end as the working hours take it: midnight (00:00) as the day's end.
QTime endOfDayFor(const QTime& end) { return end == QTime(0, 0) ? kEndOfDay : end; }

// Keeps NULL apart from 0: an activity without a MaxQty has no limit and shows no count, while a
// MaxQty of 0 counts as full.
std::optional<int> optionalInt(const QVariant& v) { return v.isNull() ? std::nullopt : storedInt(v); }

// An activity of a group shown, with its weekly schedule rows.
struct ScheduleEntry {
    int weekday = 0;
    QTime start, end;
};
// One activity folded from its joined rows: the fields of Resourses once, the schedule rows in
// entries.
struct Activity {
    int id = 0;
    int groupId = 0;
    QString name;
    bool active = false;
    QDate from, to;
    std::optional<int> maxQty;
    std::vector<ScheduleEntry> entries;
    // Both dates are needed and both belong to the period, so an activity with an invalid start or
    // end date runs on no day.
    bool runsOn(const QDate& day) const { return active && from.isValid() && to.isValid() && from <= day && day <= to; }
};

// The activity groups of the list (agenda mode and activities), by name; the chosen one alone
// when one is chosen.
std::vector<ActivityGroupEntry> readGroups(const TData& data, int groupId) {
    std::vector<ActivityGroupEntry> out;
    QSqlQuery q = execSql(data.database(),
                          QStringLiteral("SELECT ID, Name FROM BookGroupNames WHERE AgendaMode = ? AND ResActGroups = ? ORDER BY Name, ID"),
                          {true, true});
    while (q.next()) {
        const int id = q.value(0).toInt();
        // A chosen group passes only if the query also returned it. An id without agenda mode or
        // activities therefore gives an empty list, which the build treats as no group to show.
        if (groupId > 0 && id != groupId) continue;
        out.push_back({id, q.value(1).toString()});
    }
    return out;
}

// The activities of the groups with their schedule rows, in the page's resource order (group,
// minutes, order, name) and the schedule's (weekday, start).
std::vector<Activity> readActivities(const TData& data, const std::vector<ActivityGroupEntry>& groups) {
    std::vector<Activity> out;
    // Without groups there is nothing to look up, so no statement is run with an empty id list.
    if (groups.empty()) return out;
    std::vector<int> ids;
    for (const ActivityGroupEntry& g : groups) ids.push_back(g.id);
    QSqlQuery q = execSql(data.database(),
                          QStringLiteral("SELECT R.ID, R.IDBook, R.Name, R.Active, R.Startdate, R.EndDate, R.MaxQty, S.Weekday, S.StartTime, "
                                         "S.EndTime FROM Resourses R JOIN ResActShedule S ON S.resID = R.ID "
                                         "WHERE R.IDBook IN (SELECT n FROM %1 x) "
                                         "ORDER BY R.IDBook, R.minutes, R.OrderNo, R.Name, R.ID, S.Weekday, S.StartTime, S.EndTime")
                              .arg(data.dialect().numberList()),
                          {Dialect::numberListValue(ids)});
    while (q.next()) {
        const int id = q.value(0).toInt();
        // Comparing with the last activity is enough because the order puts all rows of one R.ID
        // together: the sort columns before it belong to the activity itself. Changing the order
        // so that schedule columns come before R.ID would split an activity in two.
        if (out.empty() || out.back().id != id) {
            Activity a;
            a.id = id;
            a.groupId = q.value(1).toInt();
            a.name = q.value(2).toString();
            a.active = q.value(3).toBool();
            a.from = storedDate(q.value(4));
            a.to = storedDate(q.value(5));
            a.maxQty = optionalInt(q.value(6));
            out.push_back(a);
        }
        const QTime start = storedTime(q.value(8));
        const QTime end = storedTime(q.value(9));
        // Only the schedule row is dropped. The activity has already been added and may end up
        // with no entries, which then yields no items.
        if (!start.isValid() || !end.isValid()) continue;
        out.back().entries.push_back({q.value(7).toInt(), start, end});
    }
    return out;
}

// What the texts of the items need of their rows and slots, read at once for all of them.
struct SlotState {
    bool blocked = false;
    QStringList clients;
    int booked = 0;
};
// A row can have a coach and still no colour, so the two are kept apart: any marks that the first
// row was seen, color stays empty when its user or his colour is missing.
struct CoachState {
    bool any = false;
    std::optional<int> color;  // the first coach row's user's colour, when he has one
};
// Slots or rows without data have no key here. Readers use value(), which gives a default state:
// no clients, nothing booked, no coach.
struct ItemReads {
    QHash<int, SlotState> slotStates;    // by slot
    QHash<int, CoachState> coaches;  // by agenda row
    QSet<int> lightsOn;              // slots
};

// Takes whole id lists so that the number of statements stays the same however many items there
// are. An empty list skips its statements.
ItemReads readItemStates(const TData& data, const std::vector<int>& atomIds, const std::vector<int>& agendaIds) {
    ItemReads out;
    const Dialect& d = data.dialect();
    // The status conditions sit in the join and not in the WHERE, so a slot whose lines are all
    // cancelled or replaced still returns one row and its blocked state is known.
    if (!atomIds.empty()) {
        // The first slot with its lines that are neither cancelled nor replaced, by booking moment.
        QSqlQuery q = execSql(data.database(),
                              QStringLiteral("SELECT R.ID, R.Status, L.ID, L.Cliname, L.QtyBooked, COALESCE(L.Status, 0), COALESCE(L.CliType, 0) "
                                             "FROM Reservations R LEFT JOIN ReservDetails L ON L.AtomID = R.ID "
                                             "AND COALESCE(L.Status, 0) <> ? AND COALESCE(L.Status, 0) <> ? "
                                             "WHERE R.ID IN (SELECT n FROM %1 x) ORDER BY R.ID, L.Bookdate, L.BookTime, L.ID")
                                  .arg(d.numberList()),
                              {srCANCELED, srREPLACED, Dialect::numberListValue(atomIds)});
        while (q.next()) {
            SlotState& s = out.slotStates[q.value(0).toInt()];
            s.blocked = q.value(1).toInt() == 1;
            // A NULL line id is the single row of a slot without lines. Going on would add an
            // empty client name to the item's text.
            if (q.value(2).isNull()) continue;
            s.clients.push_back(q.value(3).toString());
            // Each line read lists its client, but only those that take places add their quantity,
            // so booked can differ from the number of names: one line for 3 places gives one name
            // and 3 booked.
            if (LineTakesPlaces(q.value(5).toInt(), q.value(6).toInt())) s.booked += q.value(4).toInt();
        }
        QSqlQuery relays = execSql(data.database(),
                                   QStringLiteral("SELECT DISTINCT AtomID FROM TCPIPRelay WHERE Active = 1 AND AtomID IN (SELECT n FROM %1 x)")
                                       .arg(d.numberList()),
                                   {Dialect::numberListValue(atomIds)});
        while (relays.next()) out.lightsOn.insert(relays.value(0).toInt());
    }
    if (!agendaIds.empty()) {
        // The coach rows in the order they were stored: the first one's user gives the track.
        QSqlQuery q = execSql(data.database(),
                              QStringLiteral("SELECT C.AgendaID, U.Number, U.Color FROM ResAgendaCoach C LEFT JOIN Users U ON U.Number = C.PartID "
                                             "WHERE C.AgendaID IN (SELECT n FROM %1 x) ORDER BY C.AgendaID, C.%2")
                                  .arg(d.numberList(), d.storedOrder()),
                              {Dialect::numberListValue(agendaIds)});
        while (q.next()) {
            CoachState& c = out.coaches[q.value(0).toInt()];
            // The first coach row decides, even when it brings no colour. If the first coach has
            // none and the second has one, the item shows no track.
            if (c.any) continue;
            c.any = true;
            if (!q.value(1).isNull() && !q.value(2).isNull()) c.color = q.value(2).toInt();
        }
    }
    return out;
}

// Without a slot (an atomId of 0 or -1) the slot fields keep their defaults, so the text shows
// nothing booked, no clients and no light. The coach is looked up by agenda row and does not
// depend on the slot.
GroupActivityText textOf(const QString& name, const std::optional<int>& maxQty, int agendaId, int atomId, const ItemReads& reads) {
    GroupActivityTextInput in;
    in.name = name;
    in.maxQty = maxQty;
    if (atomId > 0) {
        const SlotState s = reads.slotStates.value(atomId);
        in.clients = s.clients;
        in.booked = s.booked;
        in.slotBlocked = s.blocked;
        in.lightOn = reads.lightsOn.contains(atomId);
    }
    const CoachState c = reads.coaches.value(agendaId);
    in.hasCoach = c.any;
    in.coachColor = c.color;
    return GroupActivityItemText(in);
}

// The coach columns: each coach of the group, his bookable work periods and his agenda
// bookings over the range, three reads.
struct Coach {
    int number = 0;
    QString name;
    int color = 0;
};
// Appends to out by day, then by coach name. Holidays are not looked at here, and earliest and
// latest must be known beforehand since each run is clipped to them.
void addCoachItems(const TData& data, int groupId, const AgendaDayRange& range, const QTime& earliest, const QTime& latest,
                   std::vector<CoachFreeItem>& out) {
    std::vector<Coach> coaches;
    std::vector<int> numbers;
    {
        // A coach without a user row gets nothing; one linked twice to the group is one coach.
        QSqlQuery q = execSql(data.database(),
                              QStringLiteral("SELECT DISTINCT U.Number, U.Name, U.Color FROM UserActivities UA JOIN Users U ON U.Number = UA.UserID "
                                             "WHERE UA.BookID = ? ORDER BY U.Name, U.Number"),
                              {groupId});
        while (q.next()) {
            coaches.push_back({q.value(0).toInt(), q.value(1).toString(), q.value(2).toInt()});
            numbers.push_back(coaches.back().number);
        }
    }
    if (coaches.empty()) return;
    const Dialect& d = data.dialect();
    const QString list = Dialect::numberListValue(numbers);
    // Keyed by coach and day, so the loop below finds the periods of one column directly instead
    // of scanning all rows.
    QHash<QPair<int, QDate>, std::vector<TimeSpan>> work, booked;
    {
        // Only work periods that allow reservations are read; other hours of a coach do not make
        // him free.
        QSqlQuery q = execSql(data.database(),
                              QStringLiteral("SELECT UserID, \"date\", StartTime, EndTime FROM AgendaWorkHours WHERE UserID IN (SELECT n FROM %1 x) "
                                             "AND \"date\" >= ? AND \"date\" <= ? AND bAllowRes = ?")
                                  .arg(d.numberList()),
                              {list, range.start, range.end, true});
        while (q.next()) work[{q.value(0).toInt(), storedDate(q.value(1))}].push_back({storedTime(q.value(2)), storedTime(q.value(3))});
    }
    {
        // Not limited to the chosen group: a booking of the coach for another group's activity
        // takes his time as well.
        QSqlQuery q = execSql(data.database(),
                              QStringLiteral("SELECT PartID, ResDate, StartTime, EndTime FROM ResAgendaCoach WHERE PartID IN (SELECT n FROM %1 x) "
                                             "AND ResDate >= ? AND ResDate <= ?")
                                  .arg(d.numberList()),
                              {list, range.start, range.end});
        while (q.next()) booked[{q.value(0).toInt(), storedDate(q.value(1))}].push_back({storedTime(q.value(2)), storedTime(q.value(3))});
    }
    for (int day = 0; day < range.days(); ++day) {
        const QDate date = range.start.addDays(day);
        for (const Coach& c : coaches) {
            const auto w = work.constFind({c.number, date});
            // No bookable work on this day means no free time, whatever the bookings are. Missing
            // bookings, in contrast, are read as an empty list and leave all work time free.
            if (w == work.constEnd()) continue;
            // Coach columns hold the even positions, so day 2 puts its runs at position 4 and its
            // activities at position 5.
            for (const TimeSpan& run : CoachFreeRuns(*w, booked.value({c.number, date}), earliest, latest))
                out.push_back({2 * day, date, run.start, run.end, c.number, c.name, c.color});
        }
    }
}

}  // namespace

AgendaDayRange AgendaResDayRange(const QDate& plannerDate, AgendaDaysMode mode) {
    switch (mode) {
    case AgendaDaysMode::FiveDays: {
        const QDate first = FirstDayOfWeek(plannerDate);
        // The end is part of the range, so adding 4 gives five days, and days() returns 4 + 1 = 5.
        return {first, first.addDays(4)};
    }
    case AgendaDaysMode::SevenDays: {
        const QDate first = FirstDayOfWeek(plannerDate);
        return {first, first.addDays(6)};
    }
    case AgendaDaysMode::OneDay:
        break;
    }
    return {plannerDate, plannerDate};
}

QDate AgendaResDayOfPosition(const AgendaDayRange& range, int position, bool coachColumnsShown) {
    // Whole division joins the pair of one day: with coach columns, positions 4 and 5 both give
    // day 2. The build places its items by the reverse rule, 2 * day and 2 * day + 1, so these
    // must change together.
    return range.start.addDays(coachColumnsShown ? position / 2 : position);
}

QString AgendaResPlannerTitle(const QString& groupName, const QDate& plannerDate, const AgendaDayRange& range) {
    const QString when = range.start.isValid() && range.end.isValid() && range.start != range.end
                             ? shortDate(range.start) + QStringLiteral(" - ") + shortDate(range.end)
                             : shortDate(plannerDate);
    return QStringLiteral("   ") + groupName + QStringLiteral("  ") + when;
}

GroupActivityText GroupActivityItemText(const GroupActivityTextInput& in) {
    GroupActivityText out;
    QString first = in.name;
    bool full = false;
    // Without a MaxQty the name stands alone and full stays false, so only a blocked slot can turn
    // the item red.
    if (in.maxQty) {
        const int max = *in.maxQty;
        // Overbooking is held at 0: 14 booked of 12 gives "Name 0/12". A MaxQty of 0 leaves the
        // free part empty and gives "Name /0".
        const QString free = max > 0 ? QString::number(std::max(0, max - in.booked)) : QString();
        first += QLatin1Char(' ') + free + QLatin1Char('/') + QString::number(max);
        full = max <= 0 || in.booked >= max;
    }
    out.lines << first << in.clients;
    if (in.slotBlocked || full) out.fill = kAgendaResFull;
    if (in.hasCoach && in.coachColor) {
        out.trackVisible = true;
        out.trackColor = *in.coachColor;
    }
    // Must come after the full or blocked colour, since the light takes precedence over it.
    if (in.lightOn) out.fill = kAgendaResLightOn;
    return out;
}

GroupActivityText ReadGroupActivityItemText(const TData& data, int resId, int agendaId, int atomId) {
    QSqlQuery q = execSql(data.database(), QStringLiteral("SELECT Name, MaxQty FROM Resourses WHERE ID = ?"), {resId});
    if (!q.next()) return {};
    const QString name = q.value(0).toString();
    const std::optional<int> maxQty = optionalInt(q.value(1));
    // Ends this read before the next statements run. Name and MaxQty are copied out first, as the
    // result can no longer be read afterwards.
    q.finish();
    // An id of 0 or less becomes an empty list, which skips its statements and leaves the defaults
    // in the text.
    const ItemReads reads = readItemStates(data, atomId > 0 ? std::vector<int>{atomId} : std::vector<int>{},
                                           agendaId > 0 ? std::vector<int>{agendaId} : std::vector<int>{});
    return textOf(name, maxQty, agendaId, atomId, reads);
}

bool IsAgendaResLightOn(const TData& data, int atomId) {
    // The id is tested first, so an item without a slot costs no query. Otherwise a returned row
    // is itself the answer, as the selected value is the constant 1.
    return atomId > 0 &&
           scalar(data.database(), QStringLiteral("SELECT 1 FROM TCPIPRelay WHERE Active = 1 AND AtomID = ?"), {atomId}).isValid();
}

// Paints the day into cells and reads the free stretches back. With work 09:00 to 12:00, a booking
// 10:00 to 10:30 and hours 09:30 to 11:00, the result is 09:30 to 10:00 and 10:30 to 11:00.
std::vector<TimeSpan> CoachFreeRuns(const std::vector<TimeSpan>& workPeriods, const std::vector<TimeSpan>& bookings,
                                    const QTime& earliest, const QTime& latest) {
    std::array<bool, kCellsOfDay> free{};
    // The cells from that of the start up to that of the end, the end's own cell excluded; an
    // end at midnight is the day's end.
    auto mark = [&free](const TimeSpan& s, bool value) {
        if (!s.start.isValid() || !s.end.isValid()) return;
        // Both ends round down to a cell: 09:02 to 10:58 marks cells 108 to 130 and so reads as
        // 09:00 to 10:55.
        const int from = minutesOf(s.start) / kCellMinutes;
        // Taken as a plain time, midnight would be cell 0 and the loop would mark nothing. An end
        // earlier than its start does mark nothing.
        const int to = s.end == QTime(0, 0) ? kCellsOfDay : minutesOf(s.end) / kCellMinutes;
        for (int k = from; k < std::min(to, kCellsOfDay); ++k) free[size_t(k)] = value;
    };
    // Work must be painted before bookings, otherwise a work period would free booked cells again.
    // Overlapping or adjoining work periods merge into one run.
    for (const TimeSpan& w : workPeriods) mark(w, true);
    for (const TimeSpan& b : bookings) mark(b, false);

    std::vector<TimeSpan> out;
    const int lo = minutesOf(earliest) * 60 + earliest.second();
    const int hi = minutesOf(latest) * 60 + latest.second();
    for (int k = 0; k < kCellsOfDay;) {
        if (!free[size_t(k)]) {
            ++k;
            continue;
        }
        int e = k;
        while (e < kCellsOfDay && free[size_t(e)]) ++e;
        // Clipped to the hours shown, in seconds so that a latest of 23:59:59 holds.
        const int from = std::max(k * kCellMinutes * 60, lo);
        const int until = std::min(e * kCellMinutes * 60, hi);
        // A run entirely outside the hours has its start at or after its end once clipped, and is
        // dropped.
        if (from < until)
            out.push_back({QTime(0, 0).addSecs(from), until >= 24 * 3600 ? kEndOfDay : QTime(0, 0).addSecs(until)});
        // Continues after the whole run. Cell e is taken or past the day's end, so each pass moves
        // forward and the loop ends.
        k = e;
    }
    return out;
}

GroupActivitiesView BuildGroupActivitiesView(TData& data, const GroupActivitiesRequest& request) {
    GroupActivitiesView view;
    view.range = AgendaResDayRange(request.plannerDate, request.mode);
    view.groups = readGroups(data, request.groupId);
    // Requires the chosen group to have been found, which also makes front() valid below. An
    // unknown group id gives no coach columns and a title without a name.
    view.coachColumns = request.groupId > 0 && !view.groups.empty();
    view.coachColumnsShown = view.coachColumns && request.usersInResAgenda;
    if (view.coachColumns) view.groupName = view.groups.front().name;
    view.title = AgendaResPlannerTitle(view.groupName, request.plannerDate, view.range);

    const int days = view.range.days();
    // Five days with coach columns give ten positions, the even ones for coaches. Both columns of
    // a day get the same active colour.
    for (int p = 0; p < (view.coachColumnsShown ? 2 * days : days); ++p) {
        AgendaDayColumn c;
        c.day = AgendaResDayOfPosition(view.range, p, view.coachColumnsShown);
        c.coach = view.coachColumnsShown && p % 2 == 0;
        c.activeColor = c.day == request.today ? kAgendaResToday : kAgendaResOtherDay;
        if (!c.coach) {
            c.groupCaption = shortDate(c.day);
            // The weekday index counts from 0, so the first day of the ISO week takes caption 957
            // and the last 963.
            c.caption = GetCaption(kCapFirstIsoWeekday + WeekdayIndex(c.day));
        }
        view.columns.push_back(c);
    }
    // Title and columns are already complete here, so a view without groups still shows its days.
    // Nothing has been written to the database.
    if (view.groups.empty() || days <= 0) return view;

    QSet<QDate> holidays;
    for (const QDate& h : HolidaysBetween(data, view.range.start, view.range.end)) holidays.insert(h);
    // The entries below point into this vector, so it must stay unchanged and alive until the
    // texts are made.
    const std::vector<Activity> activities = readActivities(data, view.groups);

    // The entries of every group, day by day, in the page's order; the hours from them.
    struct Entry {
        const Activity* activity;
        int day;
    };
    // Grows together with view.items and rowItems, one element each per schedule entry. The loops
    // further down rely on the same index meaning the same entry in all of them.
    std::vector<Entry> entries;
    std::vector<GroupActivityItem> rowItems;
    for (const ActivityGroupEntry& g : view.groups)
        for (int day = 0; day < days; ++day) {
            const QDate date = view.range.start.addDays(day);
            // Skips only the entries. The day's column was made above, and the day gives nothing
            // to earliest and latest.
            if (holidays.contains(date)) continue;
            const int weekday = WeekdayIndex(date);
            for (const Activity& a : activities) {
                if (a.groupId != g.id || !a.runsOn(date)) continue;
                for (const ScheduleEntry& s : a.entries) {
                    // Stored weekdays are compared with the same index that picks the weekday
                    // caption, so both must use one numbering.
                    if (s.weekday != weekday) continue;
                    view.earliest = view.earliest ? std::min(*view.earliest, s.start) : s.start;
                    // For the hours an end of 00:00 has to become 23:59:59, or it would be the
                    // smallest time and lose against other ends. The item below keeps 00:00 as
                    // stored.
                    view.latest = view.latest ? std::max(*view.latest, endOfDayFor(s.end)) : endOfDayFor(s.end);
                    GroupActivityViewItem item;
                    item.position = view.coachColumnsShown ? 2 * day + 1 : day;
                    item.day = date;
                    item.start = s.start;
                    item.end = s.end;
                    item.captionText = KioskLongTime(s.start) + QLatin1Char('-') + KioskLongTime(s.end);
                    item.tag = a.groupId;
                    item.dbTag = a.id;
                    item.activityName = a.name;
                    view.items.push_back(item);
                    entries.push_back({&a, day});

                    GroupActivityItem row;
                    row.resId = a.id;
                    row.day = date;
                    row.start = s.start;
                    row.end = s.end;
                    row.maxQty = a.maxQty;
                    row.color = kAgendaResFree;
                    row.captionFontColor = kAgendaResScheduleCaption;
                    row.caption = item.captionText;
                    rowItems.push_back(row);
                }
            }
        }
    // Also true when entries exist but their earliest start lies after their latest end, as with a
    // single row from 10:00 to 09:00. Returning here makes no agenda rows or slots and leaves the
    // coach columns empty.
    if (!view.hasHours()) {
        view.items.clear();
        return view;
    }

    // Each entry's row and slot, made once.
    const std::vector<GroupActivityRow> rows = EnsureGroupActivityRows(data, rowItems, request.user, request.now);
    std::vector<int> atomIds, agendaIds;
    // Row i is taken as the answer to entry i, so the order in which rowItems was filled must not
    // be changed before this point.
    for (size_t i = 0; i < rows.size(); ++i) {
        view.items[i].agendaId = rows[i].id;
        view.items[i].atomId = rows[i].atomId;
        // A slot id of -1 or 0 stays on the item but is kept out of the reads, as no slot belongs
        // to it.
        if (rows[i].atomId > 0) atomIds.push_back(rows[i].atomId);
        if (rows[i].id > 0) agendaIds.push_back(rows[i].id);
    }
    std::sort(atomIds.begin(), atomIds.end());
    // unique only removes neighbours, hence the sort before it. Items sharing a slot then ask for
    // it once and all find the same state by id.
    atomIds.erase(std::unique(atomIds.begin(), atomIds.end()), atomIds.end());
    std::sort(agendaIds.begin(), agendaIds.end());
    agendaIds.erase(std::unique(agendaIds.begin(), agendaIds.end()), agendaIds.end());
    const ItemReads reads = readItemStates(data, atomIds, agendaIds);
    for (size_t i = 0; i < view.items.size(); ++i) {
        GroupActivityViewItem& item = view.items[i];
        const Activity& a = *entries[i].activity;
        // Goes by the ids stored on the item just before, so it has to follow both the ensured
        // rows and the bulk read.
        const GroupActivityText t = textOf(a.name, a.maxQty, item.agendaId, item.atomId, reads);
        item.textLines = t.lines;
        item.fill = t.fill;
        item.trackVisible = t.trackVisible;
        item.trackColor = t.trackColor;
        item.booked = item.atomId > 0 ? reads.slotStates.value(item.atomId).booked : 0;
        item.lightOn = item.atomId > 0 && reads.lightsOn.contains(item.atomId);
    }

    // Reading the hours without a check is allowed because the return on missing hours lies above.
    // The front group is the chosen one, as coach columns are shown only with a group chosen.
    if (view.coachColumnsShown) addCoachItems(data, view.groups.front().id, view.range, *view.earliest, *view.latest, view.coachItems);
    return view;
}

}  // namespace vd
