/*
 * Builds the agenda planner's view of one booking group on one date, and reads, saves and creates
 * single items in it. BuildAgendaResView checks the group, holiday and tick, derives columns and
 * shades from the group's resources, then reads the day's rows. The whole view and a single item
 * take the same path: storedRowOf reads the row, readRowStates its slots, lines and coaches, and
 * AgendaResItemOf derives what is shown. No state is kept between calls; a caller passes the
 * column position and capacity, or the built view, back in.
 */
#include "reservations/agenda_res_view.h"

#include "core/base/shared_codes.h"
#include "core/db/data_module.h"
#include "core/db/sql.h"
#include "core/db/stored_values.h"
#include "core/texts/captions.h"
#include "core/texts/lookups.h"
#include "resources/booking_lines.h"

#include <QHash>
#include <QSqlQuery>
#include <algorithm>

namespace vd {

namespace {

// QTime has no 24:00 and addSecs wraps to 00:00 at midnight, which would put an end before its
// start. Spans that reach midnight therefore end here.
const QTime kEndOfDay(23, 59, 59);

// What the items need of their rows, read at once for all of them.
struct RowReads {
    // A row without slots has no entry; placesOf then looks up slot 0, finds no lines and treats
    // the item as unbooked.
    QHash<int, int> firstSlot;  // agenda row → its earliest slot
    struct Lines {
        bool any = false;
        QString firstClient;
        int booked = 0;
    };
    // Only slots with at least one standing line get an entry. `any` is kept apart from
    // `firstClient` because a line's name may be empty, and apart from `booked` because a line may
    // take no places.
    QHash<int, Lines> lines;  // slot → its lines neither cancelled nor replaced
    // An entry holding nullopt means the first coach has no usable colour; a missing entry means
    // there are no coach rows. coachColorOf gives nullopt for both.
    QHash<int, std::optional<int>> coach;  // agenda row with coach rows → the first coach's colour
};

// Runs at most three queries however many rows are asked for. The second depends on the first:
// lines are read only for the earliest slot of each row, so that slot speaks for the whole item.
RowReads readRowStates(const TData& data, const std::vector<int>& agendaIds) {
    RowReads out;
    if (agendaIds.empty()) return out;
    const Dialect& d = data.dialect();
    {
        // Each row's slots wherever they lie, earliest first, as AgendaAtoms orders them.
        QSqlQuery q = execSql(data.database(),
                              QStringLiteral("SELECT ID, AgendaID FROM Reservations WHERE AgendaID IN (SELECT n FROM %1 x) "
                                             "ORDER BY resDate, StartTime, ID")
                                  .arg(d.numberList()),
                              {Dialect::numberListValue(agendaIds)});
        // The query returns slots earliest first, so the first one met for a row is kept and later
        // ones are passed over. Changing the ORDER BY would change which slot stands for the item.
        while (q.next())
            if (!out.firstSlot.contains(q.value(1).toInt())) out.firstSlot.insert(q.value(1).toInt(), q.value(0).toInt());
    }
    std::vector<int> firstSlots;
    for (auto it = out.firstSlot.cbegin(); it != out.firstSlot.cend(); ++it) firstSlots.push_back(it.value());
    // QHash iterates in no fixed order; sorting gives the same list of slots for the same rows.
    std::sort(firstSlots.begin(), firstSlots.end());
    if (!firstSlots.empty()) {
        // The lines by booking moment: the first names the item; the places as CountBookedPlaces counts them.
        QSqlQuery q = execSql(data.database(),
                              QStringLiteral("SELECT AtomID, Cliname, QtyBooked, COALESCE(Status, 0), COALESCE(CliType, 0) FROM ReservDetails "
                                             "WHERE AtomID IN (SELECT n FROM %1 x) AND COALESCE(Status, 0) <> ? AND COALESCE(Status, 0) <> ? "
                                             "ORDER BY AtomID, Bookdate, BookTime, ID")
                                  .arg(d.numberList()),
                              {Dialect::numberListValue(firstSlots), srCANCELED, srREPLACED});
        // The first line of a slot gives the name even when it takes no places itself. `any` has
        // to be tested before it is set, or the name would never be stored.
        while (q.next()) {
            RowReads::Lines& l = out.lines[q.value(0).toInt()];
            if (!l.any) l.firstClient = q.value(1).toString();
            l.any = true;
            if (LineTakesPlaces(q.value(3).toInt(), q.value(4).toInt())) l.booked += q.value(2).toInt();
        }
    }
    {
        QSqlQuery q = execSql(data.database(),
                              QStringLiteral("SELECT C.AgendaID, U.Number, U.Color FROM ResAgendaCoach C LEFT JOIN Users U ON U.Number = C.PartID "
                                             "WHERE C.AgendaID IN (SELECT n FROM %1 x) ORDER BY C.AgendaID, C.%2")
                                  .arg(d.numberList(), d.storedOrder()),
                              {Dialect::numberListValue(agendaIds)});
        while (q.next()) {
            const int agenda = q.value(0).toInt();
            // The first coach decides even without a colour: if he has none and the second has
            // one, the entry stays nullopt and the row keeps its own track colour.
            if (out.coach.contains(agenda)) continue;
            std::optional<int> color;
            // The user's number is null when the left join finds no user for the coach row. A
            // stored colour of 0 counts as no colour.
            if (!q.value(1).isNull() && !q.value(2).isNull() && q.value(2).toInt() != 0) color = q.value(2).toInt();
            out.coach.insert(agenda, color);
        }
    }
    return out;
}

// Joins the row with its first slot's lines. Both lookups fall back to defaults, so a row without
// slots or lines gives noLines, an empty name and 0 booked.
AgendaFreePlaces placesOf(const RowReads& reads, const AgendaResStoredRow& row, int capacity) {
    AgendaFreePlaces p;
    p.firstSlot = reads.firstSlot.value(row.id);
    const RowReads::Lines l = reads.lines.value(p.firstSlot);
    p.noLines = !l.any;
    p.firstClient = l.firstClient;
    p.booked = l.any ? l.booked : 0;
    p.freePlaces = AgendaFreePlacesOf(capacity, p.noLines, row.blocked, p.booked);
    return p;
}

std::optional<int> coachColorOf(const RowReads& reads, int agendaId) { return reads.coach.value(agendaId); }

// storedRowOf reads these columns by position, so a column added, removed or moved here has to
// change there too. The callers append their own WHERE.
const char* kRowColumns =
    "SELECT ID, ResID, StartTime, EndTime, Blocked, Color, FontColor, captionFontColor, TrackColor, DBkey, Description, CaptionText "
    "FROM ResAgenda ";

AgendaResStoredRow storedRowOf(const QSqlQuery& q) {
    AgendaResStoredRow r;
    r.id = q.value(0).toInt();
    r.resId = q.value(1).toInt();
    r.start = storedTime(q.value(2));
    r.end = storedTime(q.value(3));
    r.blocked = q.value(4).toBool();
    r.color = q.value(5).toInt();
    r.fontColor = q.value(6).toInt();
    r.captionFontColor = q.value(7).toInt();
    r.trackColor = q.value(8).toInt();
    r.dbKey = q.value(9).toString();
    r.description = q.value(10).toString();
    r.caption = q.value(11).toString();
    return r;
}

// A tick is stored as a time of day: 00:15 gives 15 and 01:00 gives 60. An invalid tick gives 0,
// which BuildAgendaResView turns down.
int minutesOfTick(const QTime& tick) { return tick.isValid() ? tick.hour() * 60 + tick.minute() : 0; }

}  // namespace

// Activities get no column, so a column's position is not its resource's index in the input. A
// hidden resource keeps its column but does not widen the hours: visible ones open 08:00 to 20:00
// and 10:00 to 22:00 give 08:00 and 22:00.
AgendaResColumns BuildAgendaResColumns(const std::vector<AgendaResResource>& resources) {
    AgendaResColumns out;
    for (const AgendaResResource& r : resources) {
        if (r.isActivity) continue;
        if (r.visible && r.start.isValid() && r.end.isValid()) {
            out.earliest = out.earliest ? std::min(*out.earliest, r.start) : r.start;
            out.latest = out.latest ? std::max(*out.latest, r.end) : r.end;
        }
        AgendaResColumn c;
        c.resId = r.id;
        c.capacity = r.maxQty;
        c.visible = r.visible;
        c.start = r.start;
        c.end = r.end;
        c.groupCaption = r.name;
        c.caption = r.maxQty > 0 ? GetCaption(kCapAgendaResCapacity) + QLatin1Char('=') + QString::number(r.maxQty) : QStringLiteral(" ");
        out.columns.push_back(c);
    }
    return out;
}

// Gives one shade per closed row, not one per closed stretch. With `earliest` 08:00, rows of 30
// minutes and a column opening at 09:00, the shades are 08:00 to 08:30 and 08:30 to 09:00.
// `rows.first` is taken to begin at `earliest`, whatever its number.
std::vector<AgendaResShade> MarkClosedAgendaResSlots(const std::vector<AgendaResColumn>& columns, const QTime& earliest,
                                                     const AgendaResRowRange& rows, int rowMinutes) {
    std::vector<AgendaResShade> out;
    if (rowMinutes <= 0 || !earliest.isValid()) return out;
    const int base = earliest.msecsSinceStartOfDay() / 1000;
    for (size_t p = 0; p < columns.size(); ++p) {
        const AgendaResColumn& c = columns[p];
        if (!c.visible || !c.start.isValid() || !c.end.isValid()) continue;
        for (int r = rows.first; r <= rows.last; ++r) {
            const int at = base + (r - rows.first) * rowMinutes * 60;
            // Rows past midnight do not belong to this date; without the break addSecs would wrap
            // and shade the early morning.
            if (at >= 86400) break;
            const QTime t = QTime(0, 0).addSecs(at);
            if (t >= c.start && t <= c.end) continue;
            const int until = at + rowMinutes * 60;
            out.push_back({int(p), t, until >= 86400 ? kEndOfDay : QTime(0, 0).addSecs(until)});
        }
    }
    return out;
}

AgendaResViewItem AgendaResItemOf(const AgendaResStoredRow& row, int position, int capacity, const AgendaFreePlaces& places,
                                  const std::optional<int>& coachColor) {
    AgendaResViewItem it;
    it.position = position;
    it.agendaId = row.id;
    it.resId = row.resId;
    it.start = row.start;
    it.end = row.end;
    // A stored "full" colour is first reset to free and set again below only if the caption is
    // still "0", so an item gets its free colour back once a place opens. Any other stored colour
    // stays, even when the item is full.
    it.fill = row.color == kAgendaResFull ? kAgendaResFree : row.color;
    QString caption;
    if (capacity > 0) caption = QString::number(places.freePlaces);
    // Blocked wins over the count. Without a capacity the caption stays empty, so such an item
    // turns full only by being blocked; with capacity 8 and no free places it reads "0" and does
    // too.
    if (row.blocked) caption = QStringLiteral("0");
    if (caption == QLatin1String("0") && it.fill == kAgendaResFree) it.fill = kAgendaResFull;
    it.captionText = caption + QStringLiteral("  ") + places.firstClient;
    it.readOnly = !places.noLines || row.blocked;
    it.fontColor = row.fontColor;
    it.captionFontColor = row.captionFontColor;
    it.image = places.booked > 0 ? 1 : -1;
    it.dbKey = row.dbKey;
    it.trackColor = row.trackColor;
    if (!row.description.isEmpty()) it.textLines = row.description.split(QLatin1Char('\n'));
    // The coach's colour replaces the row's track colour for display only;
    // SaveAgendaResItemAfterEdit writes back the stored one.
    if (coachColor) {
        it.trackVisible = true;
        it.trackColor = *coachColor;
    }
    return it;
}

// Each early return leaves `shown` unset but keeps what was found so far, such as the group's name
// or the holiday mark. An unknown group is reset to 0.
AgendaResView BuildAgendaResView(const TData& data, const AgendaResViewRequest& request) {
    AgendaResView view;
    view.groupId = request.groupId;
    view.date = request.plannerDate;
    const QSqlDatabase db = data.database();
    if (request.groupId > 0) {
        QSqlQuery q = execSql(db, QStringLiteral("SELECT Name, Tick FROM BookGroupNames WHERE ID = ?"), {request.groupId});
        if (q.next()) {
            view.groupName = q.value(0).toString();
            view.tick = storedTime(q.value(1));
        } else {
            view.groupId = 0;
        }
    }
    if (!HolidaysBetween(data, request.plannerDate, request.plannerDate).empty()) {
        view.holiday = true;
        return view;
    }
    if (view.groupId <= 0) return view;
    view.rowMinutes = minutesOfTick(view.tick);
    // Rows have to tile an hour: any other tick leaves the planner hidden.
    if (view.rowMinutes < 1 || view.rowMinutes > 60 || 60 % view.rowMinutes != 0) return view;

    std::vector<AgendaResResource> resources;
    {
        QSqlQuery q = execSql(db,
                              QStringLiteral("SELECT ID, Name, IsActivity, Visible, StartTime, EndTime, MaxQty FROM Resourses WHERE IDBook = ? "
                                             "ORDER BY IDBook, minutes, OrderNo, Name, ID"),
                              {view.groupId});
        while (q.next())
            resources.push_back({q.value(0).toInt(), q.value(1).toString(), q.value(2).toBool(), q.value(3).toBool(),
                                 storedTime(q.value(4)), storedTime(q.value(5)), q.value(6).toInt()});
    }
    view.columns = BuildAgendaResColumns(resources);
    // The bounds dereferenced below exist only when a visible column has valid hours.
    if (!view.columns.hasHours()) return view;
    view.shown = true;
    // Only a view that is shown has a title: without a group or hours the page keeps its own.
    view.title = AgendaResPlannerTitle(view.groupName, request.plannerDate, {request.plannerDate, request.plannerDate});
    view.rows = AgendaResDisplayedRows(*view.columns.earliest, *view.columns.latest, view.rowMinutes);
    view.shades = MarkClosedAgendaResSlots(view.columns.columns, *view.columns.earliest, view.rows, view.rowMinutes);

    // Every column's rows of the day in one read; a resource twice in the columns is not.
    QHash<int, std::vector<int>> positionsOf;
    std::vector<int> resIds;
    for (size_t p = 0; p < view.columns.columns.size(); ++p) {
        const int res = view.columns.columns[p].resId;
        if (!positionsOf.contains(res)) resIds.push_back(res);
        positionsOf[res].push_back(int(p));
    }
    std::vector<AgendaResStoredRow> rows;
    {
        QSqlQuery q = execSql(db,
                              QLatin1String(kRowColumns) + QStringLiteral("WHERE ResID IN (SELECT n FROM %1 x) AND \"date\" = ? "
                                                                          "ORDER BY ResID, StartTime, ID")
                                                               .arg(data.dialect().numberList()),
                              {Dialect::numberListValue(resIds), request.plannerDate});
        while (q.next()) rows.push_back(storedRowOf(q));
    }
    std::vector<int> ids;
    for (const AgendaResStoredRow& r : rows) ids.push_back(r.id);
    const RowReads reads = readRowStates(data, ids);
    // Items come out column by column and, within a column, by start time, because the rows were
    // read in that order.
    for (size_t p = 0; p < view.columns.columns.size(); ++p) {
        const AgendaResColumn& c = view.columns.columns[p];
        for (const AgendaResStoredRow& r : rows)
            if (r.resId == c.resId)
                view.items.push_back(AgendaResItemOf(r, int(p), c.capacity, placesOf(reads, r, c.capacity), coachColorOf(reads, r.id)));
    }
    return view;
}

// Rebuilds one item just as the full view would, provided the caller passes its column's position
// and capacity. Gives nullopt when the row is gone.
std::optional<AgendaResViewItem> ReadAgendaResItem(const TData& data, int agendaId, int position, int capacity) {
    QSqlQuery q = execSql(data.database(), QLatin1String(kRowColumns) + QStringLiteral("WHERE ID = ?"), {agendaId});
    if (!q.next()) return std::nullopt;
    const AgendaResStoredRow row = storedRowOf(q);
    q.finish();
    const RowReads reads = readRowStates(data, {agendaId});
    return AgendaResItemOf(row, position, capacity, placesOf(reads, row, capacity), coachColorOf(reads, agendaId));
}

// Stores the fill and caption derived from the current bookings, so the row matches what the
// planner shows. The reads, the derivation and the write share one transaction, and a return
// before the commit leaves nothing written.
std::optional<AgendaResViewItem> SaveAgendaResItemAfterEdit(TData& data, int agendaId, int position, int capacity, const QTime& tick,
                                                            int user, const QDateTime& now) {
    Transaction tx(data.database());
    // Locked first: what is written back is what this read derived, not another desk's half.
    QSqlQuery q = execSql(data.database(), QLatin1String(kRowColumns) + QStringLiteral("WHERE ID = ?") + data.dialect().lockRows(), {agendaId});
    if (!q.next()) return std::nullopt;
    const AgendaResStoredRow row = storedRowOf(q);
    q.finish();
    const RowReads reads = readRowStates(data, {agendaId});
    const AgendaResViewItem shown = AgendaResItemOf(row, position, capacity, placesOf(reads, row, capacity), coachColorOf(reads, agendaId));
    AgendaResItem item;
    item.id = row.id;
    item.resId = row.resId;
    item.capacity = capacity;
    item.start = row.start;
    item.end = row.end;
    item.color = shown.fill;
    item.fontColor = row.fontColor;
    item.trackColor = row.trackColor;  // the stored one, not the coach's colour the track shows
    item.captionFontColor = row.captionFontColor;
    item.caption = shown.captionText;
    item.description = row.description;
    item.dbKey = row.dbKey;
    const AgendaSaveOutcome o = SaveAgendaResItem(data, item, AgendaSaveMode::Plain, tick, user, now);
    // A refused save writes nothing (its guard rolled back); the item still shows the row.
    if (o.saved()) tx.commit();
    return shown;
}

// A group whose ResActGroups is null counts as not being an activity group, so it is listed when
// `activityGroups` is false.
std::vector<ActivityGroupEntry> AgendaModeGroupList(const TData& data, bool activityGroups) {
    std::vector<ActivityGroupEntry> out;
    QSqlQuery q = execSql(data.database(),
                          QStringLiteral("SELECT ID, Name FROM BookGroupNames WHERE AgendaMode = ? AND COALESCE(ResActGroups, ?) = ? "
                                         "ORDER BY Name, ID"),
                          {true, false, activityGroups});
    while (q.next()) out.push_back({q.value(0).toInt(), q.value(1).toString()});
    return out;
}

// Rows count from midnight: with 15 minutes, row 36 is 09:00 and row 96 would be 24:00, so it
// gives 23:59:59. Negative rows count as 0, and the minutes are held between 1 and 60.
QTime AgendaResTimeOfRow(int row, int rowMinutes) {
    const int at = std::max(0, row) * std::clamp(rowMinutes, 1, 60) * 60;
    return at >= 86400 ? kEndOfDay : QTime(0, 0).addSecs(at);
}

// The end row is exclusive: a span from row 18 to row 20 covers 18 and 19, so an item may start
// where another ends. Shades count as well, which keeps closed times from taking a new item.
bool AgendaResCellCovered(const AgendaResView& view, int position, int row) {
    const int u = view.rowMinutes;
    const auto covers = [&](int pos, const QTime& start, const QTime& end) {
        return pos == position && AgendaResRowOfTime(start, u) <= row && AgendaResRowOfTime(end, u) > row;
    };
    for (const AgendaResViewItem& it : view.items)
        if (covers(it.position, it.start, it.end)) return true;
    for (const AgendaResShade& s : view.shades)
        if (covers(s.position, s.start, s.end)) return true;
    return false;
}

// Gives nullopt when nothing was tried: view not shown, position out of range or first row
// covered. Otherwise it returns the save's own outcome, which may be a refusal.
std::optional<AgendaSaveOutcome> CreateAgendaResItem(TData& data, const AgendaResView& view, int position, int firstRow, int lastRow,
                                                     int user, const QDateTime& now) {
    if (!view.shown || position < 0 || position >= int(view.columns.columns.size())) return std::nullopt;
    if (AgendaResCellCovered(view, position, firstRow)) return std::nullopt;
    const AgendaResColumn& c = view.columns.columns[size_t(position)];
    AgendaResItem item;
    item.resId = c.resId;
    item.capacity = c.capacity;
    item.date = view.date;
    item.start = AgendaResTimeOfRow(firstRow, view.rowMinutes);
    // `lastRow` is included, hence the + 1: rows 36 to 37 of 15 minutes give 09:00 to 09:30. A
    // `lastRow` above the first on screen still gives one row.
    item.end = AgendaResTimeOfRow(std::max(firstRow, lastRow) + 1, view.rowMinutes);
    item.color = kAgendaResFree;
    // A new item has no lines yet, so its free places are the full capacity; without a capacity
    // the caption is empty.
    item.caption = c.capacity > 0 ? QString::number(c.capacity) : QString();
    item.dbKey = NewAgendaItemKey(now);
    return SaveAgendaResItem(data, item, AgendaSaveMode::Plain, view.tick, user, now);
}

}  // namespace vd
