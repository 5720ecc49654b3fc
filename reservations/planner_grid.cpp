/*
 * Lays out one day of bookings as header rows of start times with resource rows below them, adds a
 * flat list for vertical groups, and refreshes single cells and lights afterwards.
 * PlannerGrid::build reads the day into DayData, collects the slots to show, has missing atoms
 * created and then fills the cells. The other members work on the rows and options that build
 * stored, so it has to run first. They find a slot's start by reading the header text back, which
 * makes that text data as well as display. Changes to atoms go through the PlannerAtomWrites
 * callbacks, whose standard set stands at the end.
 */
#include "reservations/planner_grid.h"

#include "core/db/data_module.h"
#include "core/db/number_series.h"
#include "core/db/sql.h"
#include "core/base/date_routines.h"
#include "resources/booking_lines.h"
#include "resources/resource_records.h"
#include "resources/slot_places.h"

#include <QHash>
#include <QSet>
#include <algorithm>
#include <map>

namespace vd {

namespace {

constexpr unsigned kHeaderBrush = 0xA6373A;
constexpr unsigned kYellow = 0x00FFFF;
constexpr unsigned kFullBrush = 0xCAAED9;
constexpr unsigned kEmptyBrush = 0xDCDCB8;
constexpr unsigned kIncompleteBrush = 0x0080FF;
constexpr unsigned kPartlyBrush = 0xFFFF00;
constexpr unsigned kFreeBrush = 0x8ED687;
constexpr int kStatusCancelled = 2;
constexpr int kStatusReplaced = 6;
// An unseen mark inside a cell text: CellText appends it to a partly booked count and
// SlotCellColors looks for it. It must differ from the plain space of "0 ", which means something
// else.
const QChar kNoBreakSpace(0x00A0);

// Keeps "no capacity given" apart from a capacity of 0: a row name shows "(0)" for the latter and
// no brackets for the former.
std::optional<int> optInt(const QVariant& v) {
    if (v.isNull() || v.toString().isEmpty()) return std::nullopt;
    return v.toInt();
}
// Times are handled as whole seconds since midnight. A missing time becomes 0 and then looks the
// same as midnight.
int secs(const QTime& t) { return t.isValid() ? t.msecsSinceStartOfDay() / 1000 : 0; }
// Wraps at midnight: a slot from 23:30 with a tick of 1800 seconds ends at 86400, which becomes
// 00:00. A negative number gives no valid time, so callers must keep it at 0 or above.
QTime fromSecs(int s) { return QTime::fromMSecsSinceStartOfDay((s % 86400) * 1000); }
// Times are stored and compared as "HH:mm:ss" text on both engines.
QVariant timeValue(int s) { return fromSecs(s).toString(QStringLiteral("HH:mm:ss")); }
// Must use the same pattern as headerSecs, which turns the text back into a start. Seconds are not
// carried, so the way there and back is exact for starts on a whole minute.
QString hhnn(int s) { return fromSecs(s).toString(QStringLiteral("hh:mm")); }
// A header text read as a time: 0 when empty or not a time.
int headerSecs(const QString& text) {
    const QTime t = QTime::fromString(text, QStringLiteral("hh:mm"));
    return t.isValid() ? secs(t) : 0;
}

struct Resource {
    int id = 0, idBook = 0, minutes = 0, mappedTo = 0;
    QString name;
    std::optional<int> maxQty;
    int start = 0, end = 0;
    QDate startDate, endDate;
    bool isActivity = false, active = false, visible = false, resComplete = false;
};
struct Group {
    int id = 0;
    QString name;
    int tick = 0;
    // The tick above is in seconds; a tick of 0 yields no time columns.
    bool visible = false, vertical = false, subscrRes = false, racket = false, blueColor = false, resActGroups = false;
};
// An atom with just its ID set stands for a newly created slot: nothing booked, not blocked, no
// coach.
struct Atom {
    int id = 0, qtyBooked = 0, status = 0, userId = 0;
    bool iBlocked = false, cBlocked = false;
};
struct Schedule {
    int start = 0, end = 0, mappedTo = 0;
};

// Reads by position, so the order here and in kResourceColumns must change together.
Resource readResource(const QSqlQuery& q) {
    Resource r;
    r.id = q.value(0).toInt();
    r.idBook = q.value(1).toInt();
    r.name = q.value(2).toString();
    r.maxQty = optInt(q.value(3));
    r.start = secs(q.value(4).toTime());
    r.end = secs(q.value(5).toTime());
    r.startDate = q.value(6).toDate();
    r.endDate = q.value(7).toDate();
    r.minutes = q.value(8).toInt();
    r.isActivity = q.value(9).toBool();
    r.mappedTo = q.value(10).toInt();
    r.active = q.value(11).toBool();
    r.visible = q.value(12).toBool();
    r.resComplete = q.value(13).toBool();
    return r;
}
const char* kResourceColumns =
    "ID, IDBook, Name, MaxQty, StartTime, EndTime, Startdate, EndDate, COALESCE(minutes, 0), IsActivity, "
    "COALESCE(MappedTo, 0), Active, Visible, ResComplete";

Group readGroup(const QSqlQuery& q) {
    Group g;
    g.id = q.value(0).toInt();
    g.name = q.value(1).toString();
    g.tick = secs(q.value(2).toTime());
    g.visible = q.value(3).toBool();
    g.vertical = q.value(4).toBool();
    g.subscrRes = q.value(5).toBool();
    g.racket = q.value(6).toBool();
    g.blueColor = q.value(7).toBool();
    // Both AgendaMode and ResActGroups must be set; such a group gets atoms just where the
    // weekday's schedule has a row mapped to the resource.
    g.resActGroups = q.value(8).toBool() && q.value(9).toBool();
    return g;
}
const char* kGroupColumns = "ID, Name, Tick, Visible, Vertical, SubscrRes, Racket, BlueColor, AgendaMode, ResActGroups";

// The six atom columns may follow others: the day's query passes 2, after resource and start, and
// the single-slot query passes 0.
Atom readAtom(const QSqlQuery& q, int from) {
    Atom a;
    a.id = q.value(from).toInt();
    a.qtyBooked = q.value(from + 1).toInt();
    a.status = q.value(from + 2).toInt();
    a.userId = q.value(from + 3).toInt();
    a.iBlocked = q.value(from + 4).toBool();
    a.cBlocked = q.value(from + 5).toBool();
    return a;
}

struct Light {
    bool on = false;
    bool relay = false;
};

// Everything one build reads, in a fixed number of statements.
struct DayData {
    QHash<int, Resource> resources;
    std::map<std::pair<int, int>, Atom> atoms;  // (ResID, start secs)
    QHash<int, SlotLinesSummary> sums;           // by AtomID
    QHash<int, int> coachColors;                 // Users.Number -> Color
    QHash<int, Light> lights;                    // by IDAct
    std::multimap<int, Schedule> scheduleByRes;  // weekday's rows by resID
    // When two schedule rows share room and start, the first one read stays, because emplace does
    // not overwrite.
    std::map<std::pair<int, int>, Schedule> scheduleByMapped;  // (MappedTo, start)
    std::multimap<int, std::pair<int, int>> breaks;
};

void readLights(const QSqlDatabase& db, QHash<int, Light>& lights) {
    QSqlQuery relays = execSql(db, QStringLiteral("SELECT IDAct, Active FROM TCPIPRelay WHERE IDAct > ?"), {0});
    while (relays.next()) {
        const int key = relays.value(0).toInt();
        // The first relay read for a resource is kept. A relay counts as on at Active 1 exactly,
        // whereas a serial line below is on from Status 1 upwards.
        if (!lights.contains(key)) lights.insert(key, {relays.value(1).toInt() == 1, true});
    }
    // A serial relay line wins over a network relay of the same resource.
    QSqlQuery lines = execSql(db, QStringLiteral("SELECT IDAct, Status FROM LightConfig WHERE IDAct IS NOT NULL"));
    while (lines.next()) lights.insert(lines.value(0).toInt(), {lines.value(1).toInt() >= 1, false});
}

Light lightOf(const QHash<int, Light>& lights, const Resource& r) {
    // An activity has no light of its own here and shows that of the room it is mapped to. A
    // resource without any light line reads as off.
    return lights.value(r.isActivity ? r.mappedTo : r.id, Light{});
}

bool isSlotOpen(const DayData& d, const Resource& r, int t) {
    // Activities take their slots from the weekday schedule, not from a tick.
    if (r.isActivity) return false;
    if (r.start > t) return false;
    // Just the start of the slot is tested against a break. With a break from 12:00 to 13:00 a
    // slot at 12:00 or 12:30 is closed and one at 13:00 is open; one at 11:30 stays open even if
    // its tick runs into the break. The one-second margins absorb ends stored a second off.
    auto [b, e] = d.breaks.equal_range(r.id);
    for (auto it = b; it != e; ++it)
        if (it->second.first <= t + 1 && it->second.second - 1 > t) return false;
    return true;
}

bool withinPeriod(const Resource& r, const QDate& date) {
    // Both ends belong to the period, and a missing date leaves that side open.
    return (!r.startDate.isValid() || r.startDate <= date) && (!r.endDate.isValid() || date <= r.endDate);
}

}  // namespace

// ---- texts and colours ----

QString CellText(const CellTextInput& in) {
    // The text also carries the state that SlotCellColors turns into a colour, so the exact
    // characters matter. With 4 places and 1 booked it is "3", followed by the no-break space in a
    // blueColor group; with 5 booked it is "0", not a negative number.
    QString text;
    const int capacity = in.capacity.value_or(0);
    if (capacity == 0) {
        text = QStringLiteral(".");
    } else {
        text = QString::number(std::max(0, capacity - in.booked));
        if (in.booked > 0 && in.booked < capacity && in.blueColor) text += kNoBreakSpace;
    }
    // Blocking overrides whatever was counted, including the "." of a resource without capacity.
    if (in.atomExists && in.atomBlocked) text = QStringLiteral("0");
    // Runs last because it compares with the finished "0"; a blocked slot can therefore become "0
    // " too.
    if (in.resComplete && text == QStringLiteral("0") && in.hasAnonymousLine) text = QStringLiteral("0 ");
    return text;
}

CellColors SlotCellColors(const QString& text) {
    // The comparisons are exact: "0" and "0 " differ by a plain space and get different colours,
    // so the text must not be trimmed before it comes here.
    if (text == QStringLiteral("0")) return {kFullBrush, 0, false};
    if (text.isEmpty()) return {kEmptyBrush, 0, false};
    if (text == QStringLiteral("0 ")) return {kIncompleteBrush, 0, false};
    if (text.contains(kNoBreakSpace)) return {kPartlyBrush, 0, false};
    if (text == QStringLiteral(".")) return {kFreeBrush, kFreeBrush, false};
    return {kFreeBrush, 0, false};
}
CellColors HeaderCellColors() { return {kHeaderBrush, kYellow, true}; }
CellColors LitNameCellColors() { return {kYellow, kHeaderBrush, true}; }

// The letters name what is forbidden, so a cell open to both gives an empty text.
QString CellLetters(int flags) {
    QString s;
    if (!(flags & kCellInternetAllowed)) s += QLatin1Char('I');
    if (!(flags & kCellClientAllowed)) s += QLatin1Char('C');
    return s;
}

// ---- the build ----

void PlannerGrid::build(TData& data, const PlannerOptions& options, const PlannerAtomWrites& writes) {
    const QSqlDatabase db = data.database();
    options_ = options;
    // Cleared before the holiday test, so that a holiday shows an empty grid and not the rows of
    // the day built before. No atoms are created on a holiday either.
    rows_.clear();
    vertical_rows_.clear();
    columns_ = 0;
    vertical_ = false;
    verticalEventGroup_ = false;
    holiday_ = scalar(db, QStringLiteral("SELECT COUNT(*) FROM holidays WHERE Dt = ?"), {options.date}).toInt() > 0;
    if (holiday_) return;

    const QDate today = options.now.date();
    const bool isToday = options.date == today;
    // At 10:30 this is 37800 - 600 = 37200, or 10:20. Shortly after midnight it is negative, which
    // hides nothing.
    const int hideBefore = secs(options.now.time()) - 600;  // began more than 10 minutes ago
    const bool hidePast = isToday && options.allDay;

    // Groups, in table order; the full rebuild skips event and court-grid groups.
    std::vector<Group> groups;
    {
        QSqlQuery q = execSql(db, QStringLiteral("SELECT %1 FROM BookGroupNames ORDER BY ID").arg(QLatin1String(kGroupColumns)));
        while (q.next()) groups.push_back(readGroup(q));
    }
    // Group 0 stands for the view of all groups. The event and court-grid groups are left out of
    // it unless every group is vertical.
    const bool allGroupsVertical = options.groupId == 0 && std::all_of(groups.begin(), groups.end(), [](const Group& g) { return g.vertical; });
    std::vector<Group> shown;
    for (const Group& g : groups) {
        // A group asked for by its ID is taken whatever its flags.
        if (options.groupId != 0 ? g.id == options.groupId : (allGroupsVertical || (!g.subscrRes && !g.racket))) shown.push_back(g);
    }

    DayData d;
    std::vector<Resource> ordered;
    {
        // Sorting by minutes inside a group lets the layout below start a new header when the
        // value changes; in another order the same block of times would be repeated.
        QSqlQuery q = execSql(db, QStringLiteral("SELECT %1 FROM Resourses ORDER BY IDBook, minutes, OrderNo, Name").arg(QLatin1String(kResourceColumns)));
        while (q.next()) {
            Resource r = readResource(q);
            d.resources.insert(r.id, r);
            // The hash finds a resource by ID but loses the order, so this list keeps it. The
            // layout later holds pointers into it, so it must not grow after this loop.
            ordered.push_back(r);
        }
    }
    {
        QSqlQuery q = execSql(db, QStringLiteral("SELECT resID, StartTime, EndTime, COALESCE(MappedTo, 0) FROM ResActShedule WHERE Weekday = ? ORDER BY StartTime"),
                              {WeekdayIndex(options.date)});
        while (q.next()) {
            const Schedule s{secs(q.value(1).toTime()), secs(q.value(2).toTime()), q.value(3).toInt()};
            d.scheduleByRes.emplace(q.value(0).toInt(), s);
            d.scheduleByMapped.emplace(std::make_pair(s.mappedTo, s.start), s);
        }
    }
    {
        QSqlQuery q = execSql(db, QStringLiteral("SELECT ResID, StartTime, EndTime FROM ResBreaks"));
        while (q.next()) d.breaks.emplace(q.value(0).toInt(), std::make_pair(secs(q.value(1).toTime()), secs(q.value(2).toTime())));
    }
    // The atoms of the day of the resources shown, by the atom key.
    QSet<int> shownGroupIds;
    for (const Group& g : shown) shownGroupIds.insert(g.id);
    QVariantList resIds;
    for (const Resource& r : ordered)
        if (shownGroupIds.contains(r.idBook)) resIds << r.id;
    // Kept as a function because it runs a second time after atoms were created in bulk. The early
    // return avoids an empty IN list, which is not valid standard SQL.
    auto readAtoms = [&] {
        d.atoms.clear();
        if (resIds.isEmpty()) return;
        QStringList marks;
        for (int i = 0; i < resIds.size(); ++i) marks << QStringLiteral("?");
        // The date is bound first, then one value for each question mark of the list.
        QVariantList params{options.date};
        params += resIds;
        QSqlQuery q = execSql(db, QStringLiteral("SELECT ResID, StartTime, ID, QtyBooked, Status, UserID, IBlocked, CBlocked FROM Reservations "
                                                 "WHERE resDate = ? AND ResID IN (%1)").arg(marks.join(QLatin1Char(','))), params);
        while (q.next()) d.atoms.emplace(std::make_pair(q.value(0).toInt(), secs(q.value(1).toTime())), readAtom(q, 2));
    };
    readAtoms();
    {
        // Read once for the whole day instead of per cell. An atom created later in this build has
        // no entry and gets an empty summary.
        d.sums = SummariseSlotLinesOfDay(data, options.date);
    }
    {
        QSqlQuery q = execSql(db, QStringLiteral("SELECT Number, Color FROM Users WHERE Color > ?"), {0});
        while (q.next()) d.coachColors.insert(q.value(0).toInt(), q.value(1).toInt());
    }
    readLights(db, d.lights);

    // Layout: rows and columns, and the slotRefs that need an atom.
    struct SlotRef {
        // Rows count from 0 and columns from 1, here and in the public calls.
        int row, col, start, end;  // end 0 = start + tick
    };
    std::vector<SlotRef> slotRefs;
    auto addRow = [&](PlannerRow row) {
        rows_.push_back(std::move(row));
        return static_cast<int>(rows_.size()) - 1;
    };
    // Columns that were passed over are filled with default cells, which stay unfilled because a
    // closed slot never gets a slotRef.
    auto setCell = [&](int row, int col, PlannerCell c) {
        auto& cells = rows_[row].cells;
        if (static_cast<int>(cells.size()) < col) cells.resize(col);
        cells[col - 1] = std::move(c);
        columns_ = std::max(columns_, col);
    };
    // Indexed by row number, so each addRow in this loop must be followed by a push here; a missed
    // one would give later rows the wrong group.
    std::vector<const Group*> rowGroup;  // group of each row, by index
    for (const Group& g : shown) {
        std::vector<const Resource*> res;
        for (const Resource& r : ordered)
            if (r.idBook == g.id) res.push_back(&r);
        // Comes before the vertical test, so a hidden group or one without resources does not
        // switch the list on.
        if (res.empty() || !g.visible) continue;
        if ((g.vertical && options.groupId != 0) || allGroupsVertical) vertical_ = true;
        // Event groups have no rows in the grid; they appear in the vertical list.
        if (g.subscrRes) continue;
        int lastMinutes = -1;
        bool prevWasActivity = false;
        int header = -1;
        bool activityHeaderOk = false;
        int blockMin = 0;
        for (const Resource* r : res) {
            if (!(r->active && r->visible)) continue;
            // A new header is needed when the slot length changes, for every activity because its
            // start times are its own, and for the first plain resource after an activity. Three
            // courts with 60, 60 and 30 minutes thus share two headers.
            if (r->minutes != lastMinutes || r->isActivity || (prevWasActivity && !r->isActivity)) {
                PlannerRow h;
                h.isHeader = true;
                h.id = g.id;
                h.tick = fromSecs(g.tick);
                h.name = g.name;
                lastMinutes = r->minutes;
                if (!r->isActivity) {
                    // The header spans the earliest start to the latest end of the block:
                    // resources open 9 to 12 and 10 to 14 get columns from 9 to 14. Their rows
                    // count from the same blockMin so that the columns line up.
                    int minT = 86400, maxT = 0;
                    for (const Resource* o : res)
                        if (o->active && o->minutes == r->minutes) {
                            minT = std::min(minT, o->start);
                            maxT = std::max(maxT, o->end);
                        }
                    blockMin = minT;
                    header = addRow(h);
                    rows_[header].headerRow = header;
                    rowGroup.push_back(&g);
                    int col = 1;
                    // A start must lie more than 10 seconds before the end, so an end of 22:00
                    // with a one-hour tick gives 21:00 as the last column. The tick test prevents
                    // an endless loop.
                    for (int t = minT; g.tick > 0 && maxT - 10 > t; t += g.tick) {
                        // A hidden time uses up no column. The resource rows below skip by the
                        // same test, or their cells would slide under the wrong header.
                        if (hidePast && t < hideBefore) continue;
                        PlannerCell c;
                        c.text = hhnn(t);
                        setCell(header, col++, c);
                    }
                    activityHeaderOk = true;
                } else {
                    // Reset for each activity, so that one outside its period or without starts
                    // left gets no row and does not land under the previous header.
                    activityHeaderOk = false;
                    header = -1;
                    if (withinPeriod(*r, options.date)) {
                        std::vector<int> starts;
                        auto [b, e] = d.scheduleByRes.equal_range(r->id);
                        for (auto it = b; it != e; ++it)
                            if (!(hidePast && it->second.start <= hideBefore)) starts.push_back(it->second.start);
                        std::sort(starts.begin(), starts.end());
                        if (!starts.empty()) {
                            header = addRow(h);
                            rows_[header].headerRow = header;
                            rowGroup.push_back(&g);
                            int col = 1;
                            for (int t : starts) {
                                PlannerCell c;
                                c.text = hhnn(t);
                                setCell(header, col++, c);
                            }
                            activityHeaderOk = true;
                        }
                    }
                }
            }
            prevWasActivity = r->isActivity;
            if (r->isActivity && !activityHeaderOk) continue;  // no slot of the activity that day
            if (header < 0) continue;
            PlannerRow row;
            row.headerRow = header;
            row.id = r->id;
            row.tick = fromSecs(g.tick);
            row.name = r->maxQty ? QStringLiteral("%1 (%2)").arg(r->name).arg(*r->maxQty) : r->name;
            const Light l = lightOf(d.lights, *r);
            row.light = l.on;
            row.lightIsRelay = l.relay;
            // Remembered so that refreshLights can update the row without reading the resource
            // again.
            row.lightOf = r->isActivity ? r->mappedTo : r->id;
            const int ri = addRow(row);
            rowGroup.push_back(&g);
            if (r->isActivity) {
                const auto& hc = rows_[header].cells;
                for (int col = 1; col <= static_cast<int>(hc.size()) && !hc[col - 1].text.isEmpty(); ++col) {
                    const int t = headerSecs(hc[col - 1].text);
                    auto [b, e] = d.scheduleByRes.equal_range(r->id);
                    int end = 0;
                    // Matches the schedule row by the start read from the header; an end left at 0
                    // means start plus tick.
                    for (auto it = b; it != e; ++it)
                        if (it->second.start == t) end = it->second.end;
                    slotRefs.push_back({ri, col, t, end});
                }
            } else {
                int col = 1;
                for (int t = blockMin; g.tick > 0 && r->end - 10 > t; t += g.tick) {
                    if (hidePast && t < hideBefore) continue;
                    // A closed slot still advances the column. In a block from 9:00 with a
                    // one-hour tick, a resource that opens at 10:00 leaves column 1 unfilled and
                    // gets its first cell in column 2, under 10:00.
                    if (isSlotOpen(d, *r, t)) slotRefs.push_back({ri, col, t, 0});
                    ++col;
                }
            }
        }
    }

    // Step two: the atoms of today (and of the shown date when the list is shown) exist after a
    // build; a day before today is never given atoms.
    if ((isToday || vertical_) && options.date >= today && writes.createAtoms) {
        std::vector<NewAtom> missing;
        // The new atoms enter the map after the loop, so this set keeps two references to the same
        // resource and start from asking for the atom twice.
        QSet<QPair<int, int>> seen;
        for (const SlotRef& s : slotRefs) {
            const int resId = rows_[s.row].id;
            if (d.atoms.count({resId, s.start}) || seen.contains({resId, s.start})) continue;
            const Resource& r = d.resources[resId];
            const Group& g = *rowGroup[s.row];
            int end = s.end;
            // The end comes from the schedule row mapped to this resource; a start without such a
            // row gets no atom, and its cell is shown from the capacity alone.
            if (g.resActGroups) {
                auto it = d.scheduleByMapped.find({resId, s.start});
                if (it == d.scheduleByMapped.end()) continue;
                end = it->second.end;
            }
            seen.insert({resId, s.start});
            missing.push_back({resId, options.date, fromSecs(s.start), fromSecs(end != 0 ? end : s.start + g.tick), r.maxQty, false});
        }
        if (!missing.empty()) {
            const std::vector<int> ids = writes.createAtoms(data, missing);
            // One ID for each atom means they answer the list in order. The standard writer
            // returns none for several atoms, which leads to the second read.
            if (ids.size() == missing.size()) {
                for (std::size_t i = 0; i < missing.size(); ++i) {
                    Atom a;
                    a.id = ids[i];
                    d.atoms.emplace(std::make_pair(missing[i].resId, secs(missing[i].start)), a);
                }
            } else {
                readAtoms();  // made in bulk: one read of the day's atoms again
            }
        }
    }

    // Step three: the cells, and the counts of small resources that another writer left wrong.
    std::vector<int> repairs;
    for (const SlotRef& s : slotRefs) {
        const Resource& r = d.resources[rows_[s.row].id];
        const Group& g = *rowGroup[s.row];
        PlannerCell c;
        c.filled = true;
        CellTextInput in;
        in.capacity = r.maxQty;
        in.blueColor = g.blueColor;
        in.resComplete = r.resComplete;
        // A slot without an atom keeps a booked count of 0 and shows its full capacity.
        auto it = d.atoms.find({r.id, s.start});
        if (it != d.atoms.end()) {
            Atom& a = it->second;
            c.atomId = a.id;
            if (a.iBlocked) c.flags &= ~kCellInternetAllowed;
            if (a.cBlocked) c.flags &= ~kCellClientAllowed;
            in.atomExists = true;
            in.atomBlocked = a.status == 1;
            in.booked = a.qtyBooked;
            const SlotLinesSummary sums = d.sums.value(a.id);
            in.hasAnonymousLine = sums.lineWithoutClient;
            // Up to maxPrecisionCount places the sum of the lines is shown in place of the stored
            // count. With a limit of 10, a capacity of 4, a stored 2 and lines adding up to 3, the
            // cell shows 1 and the atom is noted for a recount. Larger resources, and those
            // without a capacity, show the stored count.
            if (r.maxQty && *r.maxQty <= options.maxPrecisionCount) {
                in.booked = sums.places;
                if (a.qtyBooked != sums.places) {
                    repairs.push_back(a.id);
                    // Corrected in memory too, so that a second reference to the same atom does
                    // not note it again.
                    a.qtyBooked = sums.places;
                }
            }
            if (a.userId > 0) c.coachColor = d.coachColors.value(a.userId, 0);
        }
        c.text = CellText(in);
        setCell(s.row, s.col, c);
    }
    // Must run before the vertical list, which reads QtyBooked from the database again.
    if (!repairs.empty() && writes.recountBookedPlaces) writes.recountBookedPlaces(data, repairs);

    // The vertical list.
    if (vertical_) {
        // Null in the view of all groups, where the list is not narrowed to one group.
        const Group* g = options.groupId != 0 && !shown.empty() ? &shown.front() : nullptr;
        const bool subscr = g && g->subscrRes;
        verticalEventGroup_ = subscr;
        // An event group lists its slots from the date onwards, the others just those of the day.
        QString sql = QStringLiteral("SELECT R.ResID, R.ID, R.resDate, R.StartTime, R.QtyMax, R.QtyBooked, R.Status FROM Reservations R, Resourses Res "
                                     "WHERE R.ResID = Res.ID AND R.resDate %1 ?").arg(subscr ? QStringLiteral(">=") : QStringLiteral("="));
        QVariantList params{options.date};
        if (g) {
            sql += QStringLiteral(" AND Res.IDBook = ?");
            params << g->id;
        }
        // Left out for event groups, because a bare time test would also drop early starts on
        // later days.
        if (hidePast && !subscr) {
            sql += QStringLiteral(" AND R.StartTime >= ?");
            // At 00:05 the limit is 300 - 600 = -300, which is no time of day; clamping makes it
            // 00:00:00.
            params << timeValue(std::max(0, hideBefore));
        }
        sql += subscr ? QStringLiteral(" ORDER BY Res.Name, R.resDate, R.StartTime") : QStringLiteral(" ORDER BY Res.OrderNo, Res.Name, R.StartTime");
        QSqlQuery q = execSql(db, sql, params);
        while (q.next()) {
            const Resource r = d.resources.value(q.value(0).toInt());
            const int start = secs(q.value(3).toTime());
            if (!subscr) {
                // Only activities with a schedule row of the weekday at that start, in their period.
                if (!r.isActivity || !withinPeriod(r, options.date)) continue;
                bool found = false;
                auto [b, e] = d.scheduleByRes.equal_range(r.id);
                for (auto it = b; it != e; ++it)
                    if (it->second.start == start && !(hidePast && it->second.start < hideBefore)) found = true;
                if (!found) continue;
            }
            VerticalRow v;
            v.resId = r.id;
            v.atomId = q.value(1).toInt();
            v.name = r.name;
            v.date = q.value(2).toDate();
            v.endDate = r.endDate;
            v.start = fromSecs(start);
            v.qtyMax = optInt(q.value(4));
            v.booked = q.value(5).toInt();
            // Uses the resource's present capacity, not the QtyMax stored with the atom, and is
            // not floored at 0 as in CellText.
            if (r.maxQty) v.free = *r.maxQty - v.booked;
            // After the subtraction, so that a blocked slot offers no place whatever its count.
            if (q.value(6).toInt() == 1) v.free = 0;
            if (r.isActivity && d.resources.contains(r.mappedTo)) v.room = d.resources.value(r.mappedTo).name;
            vertical_rows_.push_back(v);
        }
    }
}

QString PlannerGrid::headerText(int row, int col) const {
    if (row < 0 || row >= static_cast<int>(rows_.size()) || col < 1) return {};
    // A header row names itself as its headerRow, so this works for header and resource rows
    // alike.
    const auto& cells = rows_[rows_[row].headerRow].cells;
    return col <= static_cast<int>(cells.size()) ? cells[col - 1].text : QString();
}

// The pointer leads into the row's own storage and may dangle after a build or a refreshCell, so
// it is for use at once.
const PlannerCell* PlannerGrid::cell(int row, int col) const {
    if (row < 0 || row >= static_cast<int>(rows_.size()) || col < 1) return nullptr;
    const auto& cells = rows_[row].cells;
    return col <= static_cast<int>(cells.size()) ? &cells[col - 1] : nullptr;
}

bool PlannerGrid::canOpen(int row, int col) const {
    const PlannerCell* c = cell(row, col);
    // An empty text means there is no slot, and a colon marks a time, which no count text
    // contains.
    return c && !rows_[row].isHeader && !c->text.isEmpty() && !c->text.contains(QLatin1Char(':'));
}

namespace {

struct OneSlot {
    Resource r;
    Group g;
    bool found = false;
};

// Reads the resource afresh, so changes made since the build count. When its group row is missing
// the slot is still found, with the group's default values.
OneSlot readSlot(const QSqlDatabase& db, int resId) {
    OneSlot s;
    QSqlQuery q = execSql(db, QStringLiteral("SELECT %1 FROM Resourses WHERE ID = ?").arg(QLatin1String(kResourceColumns)), {resId});
    if (!q.next()) return s;
    s.r = readResource(q);
    QSqlQuery gq = execSql(db, QStringLiteral("SELECT %1 FROM BookGroupNames WHERE ID = ?").arg(QLatin1String(kGroupColumns)), {s.r.idBook});
    if (gq.next()) s.g = readGroup(gq);
    s.found = true;
    return s;
}

std::optional<Atom> readAtomAt(const QSqlDatabase& db, int resId, const QDate& date, int start) {
    QSqlQuery q = execSql(db, QStringLiteral("SELECT ID, QtyBooked, Status, UserID, IBlocked, CBlocked FROM Reservations "
                                             "WHERE ResID = ? AND resDate = ? AND StartTime = ?"),
                          {resId, date, timeValue(start)});
    if (!q.next()) return std::nullopt;
    return readAtom(q, 0);
}

}  // namespace

// The cell should have passed canOpen: the id of a header row is a booking group's, and a column
// without a header text would read as midnight. An existing atom is returned for any day, and a
// past day refuses just the creation.
PlannerGrid::EnsureResult PlannerGrid::ensureAtom(TData& data, int row, int col, const PlannerAtomWrites& writes, int* atomId) {
    if (atomId) *atomId = 0;
    if (row < 0 || row >= static_cast<int>(rows_.size())) return EnsureResult::NoResource;
    const QSqlDatabase db = data.database();
    const OneSlot s = readSlot(db, rows_[row].id);
    if (!s.found) return EnsureResult::NoResource;
    const int start = headerSecs(headerText(row, col));
    if (auto a = readAtomAt(db, s.r.id, options_.date, start)) {
        if (atomId) *atomId = a->id;
        return EnsureResult::Exists;
    }
    // Past is judged by the moment stored at the last build, not by the clock.
    if (options_.date < options_.now.date()) return EnsureResult::PastDay;
    int end = 0;
    // The same rule as in the build, so that opening a cell cannot create an atom the build would
    // have left out.
    if (s.g.resActGroups) {
        QSqlQuery q = execSql(db, QStringLiteral("SELECT EndTime FROM ResActShedule WHERE MappedTo = ? AND Weekday = ? AND StartTime = ?"),
                              {s.r.id, WeekdayIndex(options_.date), timeValue(start)});
        if (!q.next()) return EnsureResult::NoSlot;
        end = secs(q.value(0).toTime());
    }
    if (!writes.createAtoms) return EnsureResult::NoSlot;
    const int tick = secs(rows_[row].tick);
    const std::vector<int> ids = writes.createAtoms(data, {{s.r.id, options_.date, fromSecs(start), fromSecs(end != 0 ? end : start + tick), s.r.maxQty, false}});
    // A writer that returns no ID may still have made the atom, so it is looked up before giving
    // up.
    const int id = !ids.empty() ? ids.front() : (readAtomAt(db, s.r.id, options_.date, start) ? readAtomAt(db, s.r.id, options_.date, start)->id : 0);
    if (id == 0) return EnsureResult::NoSlot;
    if (atomId) *atomId = id;
    return EnsureResult::Created;
}

// Updates one cell and the light of its row; the layout stays as built. Nothing happens for a
// header row, or when the resource is gone.
void PlannerGrid::refreshCell(TData& data, int row, int col, const PlannerAtomWrites& writes) {
    if (row < 0 || row >= static_cast<int>(rows_.size()) || rows_[row].isHeader || col < 1) return;
    const QSqlDatabase db = data.database();
    const OneSlot s = readSlot(db, rows_[row].id);
    if (!s.found) return;
    QHash<int, Light> lights;
    readLights(db, lights);
    const Light l = lightOf(lights, s.r);
    rows_[row].light = l.on;
    rows_[row].lightIsRelay = l.relay;
    const int start = headerSecs(headerText(row, col));
    // Filled from a new cell, so that no block flag or coach colour of the earlier state remains.
    PlannerCell c;
    c.filled = true;
    CellTextInput in;
    in.capacity = s.r.maxQty;
    in.blueColor = s.g.blueColor;
    in.resComplete = s.r.resComplete;
    if (auto a = readAtomAt(db, s.r.id, options_.date, start)) {
        c.atomId = a->id;
        if (a->iBlocked) c.flags &= ~kCellInternetAllowed;
        if (a->cBlocked) c.flags &= ~kCellClientAllowed;
        in.atomExists = true;
        in.atomBlocked = a->status == 1;
        in.booked = a->qtyBooked;
        const SlotLinesSummary sums = SummariseSlotLines(data, a->id);
        in.hasAnonymousLine = sums.lineWithoutClient;
        // The same limit as in the build, so a refreshed cell shows the count a rebuild would.
        if (s.r.maxQty && *s.r.maxQty <= options_.maxPrecisionCount) {
            in.booked = sums.places;
            if (a->qtyBooked != sums.places && writes.recountBookedPlaces) writes.recountBookedPlaces(data, {a->id});
        }
        if (a->userId > 0) c.coachColor = scalar(db, QStringLiteral("SELECT Color FROM Users WHERE Number = ?"), {a->userId}).toInt();
        // The build loads colours above 0 only; a negative one becomes 0 here to give the same
        // result.
        if (c.coachColor < 0) c.coachColor = 0;
    }
    c.text = CellText(in);
    auto& cells = rows_[row].cells;
    if (static_cast<int>(cells.size()) < col) cells.resize(col);
    cells[col - 1] = c;
}

void PlannerGrid::refreshLight(TData& data, int row) {
    if (row < 0 || row >= static_cast<int>(rows_.size()) || rows_[row].isHeader) return;
    const OneSlot s = readSlot(data.database(), rows_[row].id);
    // When the resource is gone the row keeps the light it last showed.
    if (!s.found) return;
    QHash<int, Light> lights;
    readLights(data.database(), lights);
    const Light l = lightOf(lights, s.r);
    rows_[row].light = l.on;
    rows_[row].lightIsRelay = l.relay;
}

void PlannerGrid::refreshLights(TData& data) {
    QHash<int, Light> lights;
    readLights(data.database(), lights);
    // Relies on the lightOf stored at the build, unlike refreshLight, which reads the mapping
    // again. A row whose light line was removed goes off.
    for (PlannerRow& r : rows_) {
        if (r.isHeader) continue;
        const Light l = lights.value(r.lightOf, Light{});
        r.light = l.on;
        r.lightIsRelay = l.relay;
    }
}

// Changes the shown state without reading the database. It stops at the row of that very resource;
// activities mapped to it follow at the next refreshLights.
void PlannerGrid::setResourceLight(int resId, bool on) {
    for (PlannerRow& r : rows_)
        if (!r.isHeader && r.id == resId) {
            r.light = on;
            return;
        }
}

std::vector<std::pair<int, QString>> PlannerGroupChoices(const TData& data) {
    std::vector<std::pair<int, QString>> out;
    QSqlQuery q = execSql(data.database(), QStringLiteral("SELECT ID, Name FROM BookGroupNames ORDER BY Name"));
    while (q.next()) out.emplace_back(q.value(0).toInt(), q.value(1).toString());
    return out;
}

QString PlannerResourceName(const TData& data, int resId) {
    return scalar(data.database(), QStringLiteral("SELECT Name FROM Resourses WHERE ID = ?"), {resId}).toString();
}

bool PlannerResourceIsTanning(const TData& data, int resId) {
    return scalar(data.database(), QStringLiteral("SELECT G.Tanning FROM BookGroupNames G, Resourses R WHERE R.IDBook = G.ID AND R.ID = ?"), {resId}).toBool();
}

bool SwitchPlannerLight(TData& data, int resId, bool isRelay, bool turnOn, const ResourceLightHooks& hooks) {
    const int activity = LightActivityId(data, resId);
    // False tells the caller that the resource has no light to switch and nothing was done. True
    // means the switch was requested, not that it succeeded.
    if (activity == 0) return false;
    const int state = turnOn ? kLightOn : kLightOff;
    if (isRelay) {
        const bool turnstile =
            scalar(data.database(), QStringLiteral("SELECT Turngate FROM TCPIPRelay WHERE IDAct = ? ORDER BY ID"), {activity}).toInt() > 0;
        // The turnstile setting, taken from the relay with the lowest ID, is passed on when
        // turning on; turning off passes false.
        SwitchResource(data, resId, state, 0, turnOn && turnstile, true, hooks);
    } else {
        SwitchResource(data, resId, state, 0, false, false, hooks);
    }
    return true;
}

ResourceLightHooks plannerLightHooks(TData& data, std::function<void(int resId, int state)> refresh) {
    // Keeps the standard hooks and replaces just the planner's refresh.
    ResourceLightHooks hooks = standardResourceLightHooks(data);
    hooks.refreshPlanner = std::move(refresh);
    return hooks;
}

void ResetLaunchStatesOfToday(TData& data, const QDate& today, const PlannerAtomWrites& writes) {
    // Tested before the claim, or the date would be used up without any reset.
    if (!writes.resetLaunchStatus) return;
    // The date is claimed in the same transaction, so two planners starting at once reset once.
    Transaction t(data.database());
    if (!ClaimLaunchStatusReset(data.database(), today)) return;
    writes.resetLaunchStatus(data, today);
    // Reached after the reset has run, so a failure on the way does not leave the date committed
    // as done.
    t.commit();
}

}  // namespace vd

namespace vd {

PlannerAtomWrites standardPlannerAtomWrites() {
    PlannerAtomWrites w;
    w.createAtoms = [](TData& data, const std::vector<NewAtom>& atoms) {
        std::vector<int> ids;
        Transaction t(data.database());
        if (atoms.size() == 1) {
            const NewAtom& a = atoms.front();
            // A single atom returns its ID, which ensureAtom hands to its caller without a second
            // lookup.
            ids.push_back(EnsureAtom(data, {a.resId, a.date, a.start}, a.end, a.qtyMax));
        } else {
            // The day's atoms through one prepared insert; the build reads them back at once.
            NewAtomWriter writer(data);
            for (const NewAtom& a : atoms) writer.add({a.resId, a.date, a.start}, a.end, a.qtyMax);
        }
        t.commit();
        // Empty after a bulk insert; the build takes the differing size as the sign to read the
        // atoms again.
        return ids;
    };
    w.recountBookedPlaces = [](TData& data, const std::vector<int>& atomIds) {
        // One transaction covers the whole list, so a build's corrections are committed together.
        Transaction t(data.database());
        for (int atomId : atomIds) RecountAtomPlaces(data, atomId);
        t.commit();
    };
    w.writeOnClose = [](TData& data, const AtomCloseValues& v) {
        // The places are counted again under the slot's lock, not taken from the dialog's count:
        // another desk may have booked since.
        Transaction t(data.database());
        RecountAtomPlaces(data, v.atomId);
        QVariantMap values{{QStringLiteral("Status"), v.blocked ? 1 : 0},
                           {QStringLiteral("CBlocked"), v.cBlocked},
                           {QStringLiteral("IBlocked"), v.iBlocked}};
        // An absent memo leaves the stored one alone, while an empty text that was shown
        // overwrites it.
        if (v.memo) values.insert(QStringLiteral("Memo"), *v.memo);
        // Three outcomes: the column is left out when the status is not to be set, gets the number
        // when there is one, and otherwise a typed null that clears it.
        if (v.setRStatus) values.insert(QStringLiteral("RStatus"), v.rStatus ? QVariant(*v.rStatus) : QVariant(QMetaType(QMetaType::Int)));
        UpdateAtom(data, v.atomId, values);
        t.commit();
    };
    w.resetLaunchStatus = [](TData& data, const QDate& today) {
        // An empty launch state, or the -1 of "not known", becomes 0.
        std::vector<int> ids;
        QSqlQuery q = execSql(data.database(),
                              QStringLiteral("SELECT ID FROM Reservations WHERE resDate = ? AND (LaunchStatus IS NULL OR LaunchStatus = ?)"), {today, -1});
        while (q.next()) ids.push_back(q.value(0).toInt());
        for (int id : ids) UpdateAtom(data, id, {{QStringLiteral("LaunchStatus"), 0}});
    };
    w.countBookedPlaces = [](TData& data, int atomId) { return CountBookedPlaces(data, atomId); };
    return w;
}

}  // namespace vd
