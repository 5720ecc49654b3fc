/*
 * Turns a booking group's resources, weekly schedule, breaks and reservations into rows of cell
 * texts for one day, and derives colours from those texts. A build goes group by group: it lays
 * out time-label and resource rows, notes each open slot as pending, creates the missing
 * Reservations rows, reads the booking lines and then fills the pending cells. That order matters,
 * because filling finds a slot's state by resource and start second in what the earlier steps
 * loaded. Re-reading one cell runs the later steps with a single pending cell, while painting and
 * lookups use only the stored rows.
 */
#include "reservations/kiosk_day_grid.h"

#include "core/base/date_routines.h"
#include "core/base/money.h"
#include "core/base/shared_codes.h"
#include "core/db/data_module.h"
#include "core/db/sql.h"
#include "core/db/stored_values.h"
#include "core/settings/workstation_settings.h"
#include "resources/booking_lines.h"
#include "resources/slot_places.h"
#include "resources/sunbed_checks.h"

#include <QHash>
#include <QSqlQuery>
#include <map>

namespace vd {

namespace {

constexpr int kNoWeekday = -1;

// An invalid time counts as midnight, so a missing start, end or tick becomes 0 instead of a
// negative number.
int secs(const QTime& t) { return t.isValid() ? t.msecsSinceStartOfDay() / 1000 : 0; }
// The clamp keeps a slot end that reaches midnight a valid time: 86400 becomes 23:59:59.
QTime fromSecs(int s) { return QTime::fromMSecsSinceStartOfDay(std::clamp(s, 0, 86399) * 1000); }
QString label(int s) { return fromSecs(s).toString(QStringLiteral("HH:mm")); }
std::optional<int> optionalInt(const QVariant& v) { return v.isNull() ? std::nullopt : std::optional<int>(v.toInt()); }

struct GroupRow {
    int id = 0;
    QString name;
    QTime tick;
    bool vertical = false;
    bool subscrRes = false;
    bool blueColor = false;
};

struct ResourceRow {
    int id = 0;
    QString name;
    int start = 0, end = 0;  // seconds of the day
    // Null is kept apart from 0 because a new atom is written with the optional value itself,
    // while the cell text treats both as no capacity.
    std::optional<int> maxQty;
    bool active = false, visible = false;
    // Courts with equal minutes share one time-label row.
    int minutes = 0;
    QDate startDate, endDate;
    bool isActivity = false;
    bool tanning = false;
    int sb = -1;
    bool resComplete = false;
    bool resNext = false;
};

// A weekly start of an activity. Where mappedTo names a court, the same row also closes that
// court's slot at this start.
struct ScheduleRow {
    int resId = 0;
    int start = 0;
    QDate startDate, endDate;
    int mappedTo = 0;
};

struct BreakRow {
    int resId = 0;
    int start = 0, end = 0;
};

struct AtomState {
    int id = 0;
    int status = 0;
    bool cBlocked = false;
    int userId = 0;
};

// The first shown line of a slot (cancelled and client-group lines are not shown) and how many
// are not cancelled.
struct SlotBooker {
    int activeLines = 0;
    bool found = false;
    int cliNum = 0;
    QString cliName;
    QString lastName;
    // Both values come from the first shown line and are used only to decide whether a second
    // player may join.
    int borrVisits = 0;
    Money borrMoney;
};

// Both ends are inclusive, and an invalid date leaves that end open.
bool inPeriod(const QDate& day, const QDate& from, const QDate& to) {
    return (!from.isValid() || from <= day) && (!to.isValid() || day <= to);
}

GroupRow readGroup(const QSqlQuery& q) {
    GroupRow g;
    g.id = q.value(0).toInt();
    g.name = q.value(1).toString();
    g.tick = storedTime(q.value(2));
    g.vertical = q.value(3).toBool();
    g.subscrRes = q.value(4).toBool();
    g.blueColor = q.value(5).toBool();
    return g;
}
// The order must match the positions read in readGroup, and the separator must stay a comma and
// one space because GetCellText splits on it to add a table alias.
const QString kGroupColumns = QStringLiteral("ID, Name, Tick, Vertical, SubscrRes, BlueColor");

// The slot of a cell while the grid is being laid out.
struct PendingCell {
    // The row is an index into the whole grid, not into the group. The column counts from 1, as
    // column 0 holds the name.
    int row = 0, col = 0;
    int resId = 0;
    int start = 0;
};

}  // namespace

// hidePast is not taken from the session, so it keeps its default of true and today's finished
// slots are hidden.
KioskDayGridOptions KioskDayGridOptionsOf(const KioskSession& s, const QDateTime& now, int mode) {
    KioskDayGridOptions o;
    o.groupId = s.ChosenGroup;
    o.date = s.ChosenDate;
    o.now = now;
    o.mode = mode;
    o.nowMode = s.NowMode;
    o.joinMode = s.JoinMode;
    o.memberNumber = s.memberNumber;
    o.language = s.memberLanguage;
    return o;
}

// The checks run from the most specific case down: time labels, then the names column, then join
// mode, then the normal states. For example, "3" is light green, a no-break space and "3" is aqua,
// "0" and "Smith" are red, and "Smith " with its trailing space gets the non-member colour. Any
// change to the texts made in Builder::text has to be matched here.
KioskCellPaint KioskCellColour(const QString& text, bool isTimeRow, int col, bool joinMode) {
    KioskCellPaint p;
    if (isTimeRow) {
        p.brush = kKioskTimeRowBrush;
        p.font = kGridYellow;
        return p;
    }
    if (col == 0) {
        p.gridDefault = true;
        return p;
    }
    p.font = kGridYellow;
    if (joinMode) {
        // Slots that cannot be joined get the same brush and font, so their dot stays in the text
        // but is not visible.
        if (text.isEmpty() || text == QStringLiteral(".")) {
            p.brush = kKioskGridBackground;
            p.font = kKioskGridBackground;
        } else {
            p.brush = kGridGreen;
        }
        return p;
    }
    // An empty text stands in as "1" so that a closed cell takes the free branch, where it is
    // painted as plain background instead of red.
    const QString f = text.isEmpty() ? QStringLiteral("1") : text;
    const QChar first = f.at(0);
    // Only the first character is tested. An overbooked slot with a text such as "-1" therefore
    // falls through to red, like a full one.
    const bool free = f != QStringLiteral("0") && ((first >= QLatin1Char('1') && first <= QLatin1Char('9')) || first == kPartlyBookedMark ||
                                                   first == QLatin1Char('.'));
    if (free) {
        if (text.isEmpty()) {
            p.brush = kKioskGridBackground;
        } else if (text.contains(kPartlyBookedMark)) {
            p.brush = kGridAqua;
            p.font = kGridBlue;
        } else {
            p.brush = kGridLightGreen;
            if (text == QStringLiteral(".")) p.font = kGridLightGreen;
        }
        return p;
    }
    p.brush = text.endsWith(QLatin1Char(' ')) ? kGridNonMember : kGridRed;
    return p;
}

// ---- building -----------------------------------------------------------------------------

namespace {

// Everything a build of one group reads, in a fixed number of statements.
struct GroupData {
    GroupRow group;
    std::vector<ResourceRow> resources;
    std::vector<ScheduleRow> schedules;  // the weekday's rows of the group's activities and of those held in its courts
    std::vector<BreakRow> breaks;
    QHash<QString, AtomState> atoms;     // by resource and start
    QHash<int, SlotLinesSummary> places; // by atom
    QHash<int, SlotBooker> bookers;      // by atom
};

// The separator keeps pairs apart that would otherwise run together: resource 1 at 23 gives
// "1@23", resource 12 at 3 gives "12@3".
QString atomKey(int resId, int start) { return QString::number(resId) + QLatin1Char('@') + QString::number(start); }

// Rows are appended, so the GroupData must start empty. Sorting resources by minutes first puts
// courts of equal duration next to each other, which buildGroup relies on to give them one shared
// time row.
void readLayout(const TData& data, GroupData& g, const QDate& day) {
    const QSqlDatabase db = data.database();
    QSqlQuery r = execSql(db,
                          QStringLiteral("SELECT ID, Name, StartTime, EndTime, MaxQty, Active, Visible, minutes, Startdate, EndDate, "
                                         "IsActivity, Tanning, SB, ResComplete, ResNext FROM Resourses WHERE IDBook = ? "
                                         "ORDER BY minutes, OrderNo, Name, ID"),
                          {g.group.id});
    while (r.next()) {
        ResourceRow x;
        x.id = r.value(0).toInt();
        x.name = r.value(1).toString();
        x.start = secs(storedTime(r.value(2)));
        x.end = secs(storedTime(r.value(3)));
        x.maxQty = optionalInt(r.value(4));
        x.active = r.value(5).toBool();
        x.visible = r.value(6).toBool();
        x.minutes = r.value(7).toInt();
        x.startDate = storedDate(r.value(8));
        x.endDate = storedDate(r.value(9));
        x.isActivity = r.value(10).toBool();
        x.tanning = r.value(11).toBool();
        x.sb = r.value(12).isNull() ? -1 : r.value(12).toInt();
        x.resComplete = r.value(13).toBool();
        x.resNext = r.value(14).toBool();
        g.resources.push_back(x);
    }
    // Rows are wanted from two sides: the group's own activities, which supply time labels, and
    // activities of any group that are mapped to one of its courts, which close court slots. The
    // order by start time also puts an activity's labels in ascending order.
    QSqlQuery s = execSql(db,
                          QStringLiteral("SELECT S.resID, S.StartTime, S.StartDate, S.EndDate, S.MappedTo FROM ResActShedule S "
                                         "WHERE S.Weekday = ? AND (S.resID IN (SELECT ID FROM Resourses WHERE IDBook = ?) "
                                         "OR S.MappedTo IN (SELECT ID FROM Resourses WHERE IDBook = ?)) ORDER BY S.resID, S.StartTime"),
                          {WeekdayIndex(day), g.group.id, g.group.id});
    while (s.next()) {
        g.schedules.push_back({s.value(0).toInt(), secs(storedTime(s.value(1))), storedDate(s.value(2)), storedDate(s.value(3)),
                               s.value(4).toInt()});
    }
    QSqlQuery b = execSql(db,
                          QStringLiteral("SELECT B.ResID, B.StartTime, B.EndTime FROM ResBreaks B "
                                         "WHERE B.ResID IN (SELECT ID FROM Resourses WHERE IDBook = ?)"),
                          {g.group.id});
    while (b.next()) g.breaks.push_back({b.value(0).toInt(), secs(storedTime(b.value(1))), secs(storedTime(b.value(2)))});
}

// Clears the map first, so it can run again after new atoms were written. If two rows share a
// resource and start, the one read last stays.
void readAtoms(const TData& data, GroupData& g, const QDate& day) {
    g.atoms.clear();
    QSqlQuery a = execSql(data.database(),
                          QStringLiteral("SELECT A.ID, A.ResID, A.StartTime, A.Status, A.CBlocked, A.UserID FROM Reservations A "
                                         "JOIN Resourses R ON R.ID = A.ResID WHERE R.IDBook = ? AND A.resDate = ?"),
                          {g.group.id, day});
    while (a.next()) {
        AtomState st;
        st.id = a.value(0).toInt();
        st.status = a.value(3).toInt();
        st.cBlocked = a.value(4).toBool();
        st.userId = a.value(5).toInt();
        g.atoms.insert(atomKey(a.value(1).toInt(), secs(storedTime(a.value(2)))), st);
    }
}

void readBookings(const TData& data, GroupData& g, const QDate& day) {
    g.places.clear();
    // Every line of the day's slots in the order they were made, members' last names with them:
    // the places taken follow the one rule of the booking lines (LineTakesPlaces), the booker is
    // the first line that is not cancelled and not a client group's.
    QSqlQuery l = execSql(data.database(),
                          QStringLiteral("SELECT D.AtomID, D.CliNum, D.Cliname, D.BorrVisits, D.BorrMoney, M.LastName, D.Status, D.CliType, "
                                         "D.QtyBooked FROM ReservDetails D LEFT JOIN Members M ON M.Number = D.CliNum AND D.CliNum > 0 "
                                         "WHERE D.AtomID IN (SELECT A.ID FROM Reservations A JOIN Resourses R ON R.ID = A.ResID "
                                         "WHERE R.IDBook = ? AND A.resDate = ?) ORDER BY D.AtomID, D.ID"),
                          {g.group.id, day});
    while (l.next()) {
        const int atom = l.value(0).toInt();
        const int status = l.value(6).isNull() ? 0 : l.value(6).toInt();
        const int cliType = l.value(7).isNull() ? 0 : l.value(7).toInt();
        // Places are added before the booker filter below, so the count of places and the choice
        // of booker follow separate rules.
        if (LineTakesPlaces(status, cliType)) g.places[atom].places += l.value(8).toInt();
        if (status == srCANCELED || cliType == rtGROUP) continue;
        SlotBooker& b = g.bookers[atom];
        ++b.activeLines;
        // Later lines still raise activeLines, but the name and borrow values stay those of the
        // line with the lowest ID.
        if (b.found) continue;
        b.found = true;
        // The number is kept only if the join found a member with a last name. Otherwise it
        // becomes 0, and the cell shows the name stored on the line as a non-member's.
        b.cliNum = l.value(5).isNull() ? 0 : l.value(1).toInt();
        b.cliName = l.value(2).toString();
        b.borrVisits = l.value(3).toInt();
        b.borrMoney = Money::fromVariant(l.value(4));
        b.lastName = l.value(5).toString();
    }
}

// Users without a positive colour are left out, so looking them up gives 0, which means no frame.
QHash<int, unsigned> readCoachColours(const TData& data) {
    QHash<int, unsigned> out;
    QSqlQuery u = execSql(data.database(), QStringLiteral("SELECT Number, Color FROM Users WHERE Color > ?"), {0});
    while (u.next()) out.insert(u.value(0).toInt(), static_cast<unsigned>(u.value(1).toLongLong()));
    return out;
}

}  // namespace

// Working state for one group, or for one cell that is read again. It holds references to the
// grid, the data module and the options, so it must not outlive them. Each group gets a fresh
// Builder, so timeRow starts at -1 and no group can use the time labels of the one before.
struct KioskDayGrid::Builder {
    KioskDayGrid& grid;
    TData& data;
    const KioskDayGridOptions& o;
    GroupData g;
    std::vector<PendingCell> pending;
    int timeRow = -1;
    int groupStart = 0;
    bool timeRowIsActivity = false;

    bool today() const { return o.date == o.now.date(); }
    int nowSecs() const { return secs(o.now.time()); }
    // The minimum of one minute keeps the slot loops moving forward when the group's tick is
    // missing or zero.
    int tickSecs() const { return std::max(60, secs(g.group.tick)); }
    bool hidePastToday() const { return today() && o.hidePast; }
    // With a 60-minute tick at 10:30, the 09:00 slot is skipped because it ended at 10:00. The
    // 10:00 slot stays in mode 0 but is skipped in any other mode, as it has already started. A
    // slot that ends exactly now is still kept.
    bool skipPast(int t) const {
        if (!hidePastToday()) return false;
        if (t + tickSecs() < nowSecs()) return true;
        return o.mode != 0 && t < nowSecs();
    }
    int lateMinutes() const { return ws().notShowInCliResWhenlating; }

    // The returned reference points into rows_ and becomes invalid once another row is added, so
    // finish with one row before adding the next.
    KioskGridRow& addRow(const QString& name, const RowInfo& info) {
        grid.rows_.push_back({});
        KioskGridRow& r = grid.rows_.back();
        r.name = name;
        r.info = info;
        return r;
    }
    void setCell(KioskGridRow& r, int col, const QString& text) {
        if (int(r.cells.size()) < col) r.cells.resize(col);
        r.cells[col - 1].text = text;
        grid.colCount_ = std::max(grid.colCount_, col + 1);
    }
    // Makes the cell exist without giving it a text. A closed slot needs this to hold its column,
    // and a pending one because fillCells indexes the cell directly.
    void widen(KioskGridRow& r, int col) {
        if (int(r.cells.size()) < col) r.cells.resize(col);
        grid.colCount_ = std::max(grid.colCount_, col + 1);
    }

    // The labels run from the earliest start to the latest end of all active courts with the same
    // minutes, including courts that are not visible. With courts open 08:00-20:00 and 10:00-22:00
    // and a 60-minute tick, they go from 08:00 to 21:00. If no court matched, start and end would
    // both become 0 and no label would be made.
    bool addCourtTimeRow(const ResourceRow& res) {
        int start = 86400, end = 0;
        for (const ResourceRow& x : g.resources) {
            // Activities take their times from their schedule; their opening hours mean nothing.
            if (!x.active || x.isActivity || x.minutes != res.minutes) continue;
            start = std::min(start, x.start);
            end = std::max(end, x.end);
        }
        if (start > end) start = end;
        const int row = grid.rowCount();
        KioskGridRow& r = addRow(g.group.name, {row, true, g.group.id, g.group.tick});
        timeRow = row;
        groupStart = start;
        timeRowIsActivity = false;
        int c = 1;
        // A slot starting within the last ten seconds before closing is dropped. One that starts
        // earlier is kept even if it runs past the end: closing at 21:30 still gives a 21:00 slot
        // on an hourly tick.
        for (int t = start; t < end - 10; t += tickSecs()) {
            if (skipPast(t)) continue;
            setCell(r, c, label(t));
            // The check comes after the cell is set, so now mode stops with four columns filled.
            if (o.nowMode && c >= 4) break;
            ++c;
        }
        return true;
    }

    // Returns false, without adding a row, when the activity is outside its period or has no start
    // left to show. The caller then leaves out the activity's own row too.
    bool addActivityTimeRow(const ResourceRow& res) {
        if (!inPeriod(o.date, res.startDate, res.endDate)) return false;
        // An activity stays on show for the configured minutes after it starts. With 10 minutes,
        // an 18:00 start is still listed at 18:05 (threshold 17:55) but not at 18:11 (threshold
        // 18:01).
        const int threshold = nowSecs() - lateMinutes() * 60;
        std::vector<int> starts;
        for (const ScheduleRow& s : g.schedules) {
            if (s.resId != res.id) continue;
            if (hidePastToday() && s.start < threshold) continue;
            starts.push_back(s.start);
        }
        if (starts.empty()) return false;
        const int row = grid.rowCount();
        KioskGridRow& r = addRow(g.group.name, {row, true, g.group.id, g.group.tick});
        int c = 1;
        for (int t : starts) {
            setCell(r, c, label(t));
            if (o.nowMode && c >= 4) break;
            ++c;
        }
        timeRow = row;
        timeRowIsActivity = true;
        return true;
    }

    // Tests only the slot's start, with a second of tolerance at the edges of a break. A break
    // from 12:00 to 13:00 closes the 12:00 slot, while a slot starting at 13:00 is open. The
    // closing time is not tested here, because the calling loop stops before it.
    bool courtSlotOpen(const ResourceRow& res, int t) const {
        if (res.start > t) return false;
        for (const BreakRow& b : g.breaks)
            if (b.resId == res.id && b.start <= t + 1 && b.end - 1 > t) return false;
        for (const ScheduleRow& s : g.schedules)
            if (s.mappedTo == res.id && s.start == t && inPeriod(o.date, s.startDate, s.endDate)) return false;
        return true;
    }

    void addResourceRow(const ResourceRow& res, bool ownTimeRow) {
        if (timeRow < 0) return;
        const int row = grid.rowCount();
        if (res.isActivity) {
            // An activity is shown under its own time row only: without one it has no slot today.
            if (!ownTimeRow || !timeRowIsActivity) return;
            KioskGridRow& r = addRow(res.name, {timeRow, false, res.id, g.group.tick});
            r.isActivity = true;
            r.resNext = res.resNext;
            // Take this reference only after addRow, which may move the rows in memory.
            const KioskGridRow& times = grid.rows_[timeRow];
            for (int c = 1; c <= int(times.cells.size()) && !times.cells[c - 1].text.isEmpty(); ++c) {
                widen(r, c);
                // The start is read back from the label, so it is always a whole minute. The
                // column is the label's own, which keeps activity cells and labels aligned.
                pending.push_back({row, c, res.id, secs(QTime::fromString(times.cells[c - 1].text, QStringLiteral("HH:mm")))});
                if (o.nowMode && c >= 4) break;
            }
            return;
        }
        KioskGridRow& r = addRow(res.name, {timeRow, false, res.id, g.group.tick});
        r.resNext = res.resNext;
        int c = 1;
        // Starts at the group's first label, not at the court's opening, and uses the same tick
        // and skipPast as the label loop. That is what makes column c mean the same time in both
        // rows. A court opening at 10:00 under labels from 08:00 gets two empty closed cells
        // first.
        for (int t = groupStart; t < res.end - 10; t += tickSecs()) {
            if (skipPast(t)) continue;
            widen(r, c);
            if (courtSlotOpen(res, t)) pending.push_back({row, c, res.id, t});
            if (o.nowMode && c >= 4) break;
            ++c;
        }
    }

    void buildGroup() {
        int prevMinutes = -1;
        bool prevWasActivity = false;
        for (const ResourceRow& res : g.resources) {
            const bool shown = res.active && res.visible;
            bool ownTimeRow = false;
            // A new time row is due when the duration changes, for every activity, and for the
            // first court after an activity, since that court cannot use the activity's start
            // times.
            if (shown && (res.minutes != prevMinutes || res.isActivity || prevWasActivity)) {
                ownTimeRow = res.isActivity ? addActivityTimeRow(res) : addCourtTimeRow(res);
                prevMinutes = res.minutes;
            }
            if (!shown) continue;
            // Sunbeds are left out for a member with no tanning minutes on that type of bed.
            if (res.tanning && GetTanningMinutes(data, o.memberNumber, res.sb) <= 0) continue;
            prevWasActivity = res.isActivity;
            addResourceRow(res, ownTimeRow);
        }
    }

    // After this, every pending slot that was missing has an atom in the database, and the reload
    // gives the map their real IDs. When nothing is missing, no transaction is opened. The
    // collected pointers refer into pending, which must not change while they are in use.
    void makeMissingAtoms() {
        std::vector<const PendingCell*> missing;
        for (const PendingCell& p : pending)
            if (!g.atoms.contains(atomKey(p.resId, p.start))) missing.push_back(&p);
        if (missing.empty()) return;
        QHash<int, std::optional<int>> capacity;
        for (const ResourceRow& x : g.resources) capacity.insert(x.id, x.maxQty);
        {
            Transaction tx(data.database());
            NewAtomWriter writer(data);
            for (const PendingCell* p : missing)
                writer.add({p->resId, o.date, fromSecs(p->start)}, fromSecs(p->start + tickSecs()), capacity.value(p->resId));
            tx.commit();
        }
        readAtoms(data, g, o.date);
    }

    // Whole-court resources show their capacity while free and the booker once taken; others show
    // the places left. With a capacity of 4, one place booked gives "3", preceded by the partly
    // booked mark if the group uses blueColor, and four give "0". A missing or zero capacity gives
    // a dot.
    QString text(const ResourceRow& res, const AtomState* atom) const {
        const int maxQty = res.maxQty.value_or(0);
        const SlotBooker booker = atom ? g.bookers.value(atom->id) : SlotBooker{};
        const int booked = atom ? g.places.value(atom->id).places : 0;
        if (o.joinMode) {
            // Joining needs a whole court for at least two, exactly one active line and no block.
            // With BlockJoins_g set, it is also refused when the first booker has borrowed visits
            // but no positive borrowed money. A slot that passes goes on to show its booker below.
            const bool joinable = res.resComplete && maxQty >= 2 && atom && booker.activeLines == 1 && !atom->cBlocked &&
                                  atom->status != rsBLOCKED &&
                                  !(ws().BlockJoins_g && booker.borrVisits > 0 && booker.borrMoney <= Money());
            if (!joinable) return QStringLiteral(".");
        }
        QString t;
        if (maxQty == 0) {
            t = QStringLiteral(".");
        } else if (res.resComplete) {
            if (booked == 0 || !booker.found) t = QString::number(maxQty);
            else if (booker.cliNum > 0) t = booker.lastName;
            else t = booker.cliName + QLatin1Char(' ');
        } else {
            t = QString::number(maxQty - booked);
            if (booked > 0 && booked < maxQty && g.group.blueColor) t.prepend(kPartlyBookedMark);
        }
        // This comes last so that a block overrides any count, name or dot.
        if (atom && (atom->status == rsBLOCKED || atom->cBlocked)) t = QStringLiteral("0");
        return t;
    }

    // Needs atoms and bookings loaded first. Every pending cell's resource must be in g.resources,
    // because the looked-up pointer is used without a test.
    void fillCells(const QHash<int, unsigned>& coachColours) {
        QHash<int, const ResourceRow*> byId;
        for (const ResourceRow& x : g.resources) byId.insert(x.id, &x);
        for (const PendingCell& p : pending) {
            const ResourceRow* res = byId.value(p.resId);
            const auto it = g.atoms.constFind(atomKey(p.resId, p.start));
            const AtomState* atom = it == g.atoms.constEnd() ? nullptr : &it.value();
            KioskGridCell& cell = grid.rows_[p.row].cells[p.col - 1];
            cell.text = text(*res, atom);
            if (atom) {
                cell.atomId = atom->id;
                cell.coachColour = atom->userId > 0 ? coachColours.value(atom->userId) : 0;
            }
            // The busy check overrides the text only. The atom ID stays set, so the cell can still
            // be read again.
            if (today() && o.mode != 0 && res->tanning && IsSunbedBusyAfter(data, p.resId, o.date, fromSecs(p.start)))
                cell.text = QStringLiteral("0");
        }
    }
};

void KioskDayGrid::build(TData& data, const KioskDayGridOptions& options) {
    // Builders refer to this stored copy, and GetCellText later works from it as well, including
    // its value of now.
    options_ = options;
    rows_.clear();
    colCount_ = 1;
    verticalMode_ = false;
    const WorkstationSettings& s = ws();
    const QSqlDatabase db = data.database();
    std::vector<GroupRow> groups;
    QSqlQuery q = options.groupId != 0
                      ? execSql(db, QStringLiteral("SELECT %1 FROM BookGroupNames WHERE ID = ?").arg(kGroupColumns), {options.groupId})
                      : execSql(db, QStringLiteral("SELECT %1 FROM BookGroupNames ORDER BY Name, ID").arg(kGroupColumns));
    while (q.next()) groups.push_back(readGroup(q));
    const QHash<int, unsigned> coachColours = groups.empty() ? QHash<int, unsigned>() : readCoachColours(data);
    for (const GroupRow& group : groups) {
        // Set before subscription groups are skipped, so such a group still decides the mode. A
        // group's own Vertical flag counts only when a single group was asked for; the two
        // workstation settings apply either way.
        verticalMode_ = (group.vertical && options.groupId != 0) || s.CommonListOnClies || s.ComListNotNowCliRes;
        if (group.subscrRes) continue;
        Builder b{*this, data, options_, {}, {}};
        b.g.group = group;
        readLayout(data, b.g, options.date);
        b.buildGroup();
        // With no open slot there is nothing to create or fill, but the rows laid out so far
        // remain in the grid.
        if (b.pending.empty()) continue;
        readAtoms(data, b.g, options.date);
        b.makeMissingAtoms();
        readBookings(data, b.g, options.date);
        b.fillCells(coachColours);
    }
}

// Rows can have different lengths, so a column that is valid for the grid may lie beyond this
// row's cells; it then reads as empty.
QString KioskDayGrid::cellText(int col, int row) const {
    if (row < 0 || row >= rowCount() || col < 0) return {};
    const KioskGridRow& r = rows_[row];
    if (col == 0) return r.name;
    return col - 1 < int(r.cells.size()) ? r.cells[col - 1].text : QString();
}

// A column without a label gives an empty text, which parses to an invalid time. Callers must
// check isValid before using the result.
QTime KioskDayGrid::slotStart(int col, int row) const {
    if (row < 0 || row >= rowCount()) return {};
    return QTime::fromString(cellText(col, rows_[row].info.TimeRow), QStringLiteral("HH:mm"));
}

int KioskDayGrid::atomId(int col, int row) const {
    if (row < 0 || row >= rowCount() || col < 1) return 0;
    const KioskGridRow& r = rows_[row];
    return col - 1 < int(r.cells.size()) ? r.cells[col - 1].atomId : 0;
}

unsigned KioskDayGrid::coachColour(int col, int row) const {
    if (row < 0 || row >= rowCount() || col < 1) return 0;
    const KioskGridRow& r = rows_[row];
    return col - 1 < int(r.cells.size()) ? r.cells[col - 1].coachColour : 0;
}

KioskCellPaint KioskDayGrid::paint(int col, int row) const {
    if (row < 0 || row >= rowCount()) return {};
    return KioskCellColour(cellText(col, row), rows_[row].info.IsTimeRow, col, options_.joinMode);
}

// Stores the fresh text in the grid as well as returning it. Time labels, names and positions
// outside the grid come back without touching the database. The date, now and mode are those of
// the last build.
QString KioskDayGrid::GetCellText(TData& data, int col, int row) {
    if (row < 0 || row >= rowCount() || col < 1 || rows_[row].info.IsTimeRow) return cellText(col, row);
    KioskGridRow& r = rows_[row];
    if (col - 1 >= int(r.cells.size())) return {};
    const QTime start = slotStart(col, row);
    if (!start.isValid()) return cellText(col, row);
    // Only a cell that was an open slot is read again; a closed one stays empty.
    if (r.cells[col - 1].atomId == 0) return cellText(col, row);
    // Splitting and joining puts the alias before each column: "ID, Name, Tick" becomes "G.ID,
    // G.Name, G.Tick".
    QSqlQuery g = execSql(data.database(),
                          QStringLiteral("SELECT G.%1 FROM BookGroupNames G JOIN Resourses R ON R.IDBook = G.ID WHERE R.ID = ?")
                              .arg(kGroupColumns.split(QStringLiteral(", ")).join(QStringLiteral(", G."))),
                          {r.info.ResID});
    // If the resource or its group is gone, the cell keeps the text it had.
    if (!g.next()) return cellText(col, row);
    Builder b{*this, data, options_, {}, {}};
    b.g.group = readGroup(g);
    readLayout(data, b.g, options_.date);
    // As the only pending cell, it limits both the creation of atoms and the rewriting of texts to
    // this slot, although the reads still cover the group's whole day.
    b.pending.push_back({row, col, r.info.ResID, secs(start)});
    readAtoms(data, b.g, options_.date);
    b.makeMissingAtoms();
    readBookings(data, b.g, options_.date);
    b.fillCells(readCoachColours(data));
    return cellText(col, row);
}

bool KioskCellOffersNextSlot(const KioskDayGrid& grid, int row, int col) {
    if (row < 0 || row >= grid.rowCount() || grid.rowInfo(row).IsTimeRow || !grid.row(row).resNext) return false;
    bool ok = false;
    // A dot or an empty text does not parse as a number, and "0" parses but is refused as full or
    // blocked.
    const int free = grid.cellText(col, row).toInt(&ok);
    return ok && free != 0;
}

// A null BlockTickets value converts to false, so the ticket is then not blocked.
bool KioskLineTicketBlocked(const TData& data, int lineId) {
    return scalar(data.database(),
                  QStringLiteral("SELECT R.BlockTickets FROM ReservDetails D JOIN Resourses R ON R.ID = D.ResID WHERE D.ID = ?"), {lineId})
        .toBool();
}

}  // namespace vd
