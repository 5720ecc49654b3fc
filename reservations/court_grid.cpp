/*
 * Builds the day view of one racket group in memory: panels with a column per court or activity, a
 * row per start time and a cell with status, colour and text where they meet. CourtGrid::build
 * reads the slots, lines, statuses and lights panel by panel and fills the cells through
 * CourtRowTimes, DerivedCourtStatus and CourtCellText, which work on values alone. The refresh
 * methods then bring single cells or lights up to date. They rely on the options, statuses and
 * group colour kept by the last build, so build has to run first. The free functions at the end
 * read the database without using the grid.
 */
#include "reservations/court_grid.h"

#include "core/db/data_module.h"
#include "core/db/sql.h"
#include "core/texts/captions.h"
#include "core/texts/lookups.h"
#include "core/base/date_routines.h"

#include <QHash>
#include <algorithm>
#include <map>

namespace vd {

namespace {

// An invalid time counts as midnight, which is how a missing slot length becomes 0 and reaches the
// hourly fallback in CourtRowTimes.
int secs(const QTime& t) { return t.isValid() ? t.msecsSinceStartOfDay() / 1000 : 0; }
// The clamp keeps the result a valid QTime: 86400, the end of the day, becomes 23:59:59 instead of
// an invalid time.
QTime fromSecs(int s) { return QTime::fromMSecsSinceStartOfDay(std::clamp(s, 0, 86399) * 1000); }
QVariant timeText(const QTime& t) { return t.toString(QStringLiteral("HH:mm:ss")); }
// Only null takes the fallback; a stored 0 is a colour of its own. Reading 64 bits first keeps
// values that do not fit a signed int.
unsigned colourOf(const QVariant& v, unsigned fallback) { return v.isNull() ? fallback : static_cast<unsigned>(v.toLongLong()); }

struct PanelResource {
    int id = 0;
    QString number, name;
    bool isActivity = false;
    QTime start, end;
    int maxQty = 0;
    int idBook = 0;
    bool inPeriod = true;
};

// Both are seconds since midnight.
struct Schedule {
    int start = 0, end = 0;
};

// What a cell needs from its Reservations row: status 1 marks it blocked, and an rStatus other
// than 0 is a status set by hand that replaces the derived one.
struct AtomData {
    int id = 0;
    int status = 0;
    int rStatus = 0;
};

// A line read with the columns of kLineColumns from position `from`.
CourtLine readLine(const QSqlQuery& q, int from) {
    // The offsets follow the order of kLineColumns, so a column added there has to go at the end
    // or shift the numbers here.
    CourtLine l;
    l.id = q.value(from).toInt();
    l.cliType = q.value(from + 1).toInt();
    l.cliNum = q.value(from + 2).toInt();
    l.subscrId = q.value(from + 3).toInt();
    l.periodic = q.value(from + 4).toBool();
    l.resType = q.value(from + 5).toInt();
    l.status = q.value(from + 6).toInt();
    l.extStatus = q.value(from + 7).toInt();
    l.topayAfterCancel = q.value(from + 8).toInt();
    l.price = q.value(from + 9).toDouble();
    l.cliName = q.value(from + 10).toString();
    // The inscription's ID is null when the join found none, so a line can carry a subscrId and
    // still have no inscription.
    l.hasInscription = !q.value(from + 11).isNull();
    // Limited means that MaxVisits has a value, even 0; null means unlimited.
    l.inscriptionLimited = l.hasInscription && !q.value(from + 12).isNull();
    return l;
}
// Shown lines only: cancelled (2) and replaced (6) lines are left out. Parameters: 2, 6.
const char* kLineColumns =
    "D.ID, D.CliType, D.CliNum, D.SubscrID, D.Periodic, D.ResType, D.Status, D.ExtStatus, D.TopayAfterCancel, D.Price, D.Cliname, "
    "I.ID, I.MaxVisits";
// The conditions belong to the join and not to a WHERE clause, so lines of other client types, or
// without an inscription, are still returned.
const char* kLineJoin = "LEFT JOIN Inscriptions I ON I.ID = D.SubscrID AND D.SubscrID > 0 AND D.CliType = 0";
// A null status is taken as 0, so such a line is shown; a bare comparison with null would drop it.
const char* kShownLine = "COALESCE(D.Status, 0) <> ? AND COALESCE(D.Status, 0) <> ?";

// The pointer points into the given vector and is valid only as long as that vector is not
// changed.
const CourtStatusRow* statusRow(const std::vector<CourtStatusRow>& rows, int id) {
    for (const CourtStatusRow& r : rows)
        if (r.id == id) return &r;
    return nullptr;
}
// Rows refer to a built-in meaning through ID1 while cells store the ID, hence the translation.
// Among several rows with the code the first wins, the lowest ID as readStatuses orders them.
std::optional<int> statusWithCode(const std::vector<CourtStatusRow>& rows, int code) {
    for (const CourtStatusRow& r : rows)
        if (r.id1 == code) return r.id;
    return std::nullopt;
}

std::vector<CourtStatusRow> readStatuses(const QSqlDatabase& db) {
    std::vector<CourtStatusRow> out;
    QSqlQuery q = execSql(db, QStringLiteral("SELECT ID, UseColor, Color, CharCode, ID1 FROM RStatuses ORDER BY ID"));
    while (q.next()) out.push_back({q.value(0).toInt(), q.value(1).toBool(), colourOf(q.value(2), 0), q.value(3).toString(), q.value(4).toInt()});
    return out;
}

// Lights by activity ID: a serial light line wins over a network relay.
QHash<int, bool> readLights(const QSqlDatabase& db) {
    QHash<int, bool> lights;
    QSqlQuery relays = execSql(db, QStringLiteral("SELECT IDAct, Active FROM TCPIPRelay WHERE IDAct > ?"), {0});
    // The first relay read for an activity stays. The light lines further down use a plain insert,
    // which overwrites, and that gives them precedence; swapping the two loops would reverse it.
    while (relays.next())
        if (!lights.contains(relays.value(0).toInt())) lights.insert(relays.value(0).toInt(), relays.value(1).toInt() == 1);
    QSqlQuery lines = execSql(db, QStringLiteral("SELECT IDAct, Status FROM LightConfig WHERE IDAct > ?"), {0});
    while (lines.next()) lights.insert(lines.value(0).toInt(), lines.value(1).toInt() >= 1);
    return lights;
}

}  // namespace

// Gathers what kinds of client are on the slot, then picks a status from the mix. The tests are
// not exclusive and a later one overwrites an earlier one, so their order is part of the rule. A
// mix that matches no test, such as lines that are neither type 0 nor type 2, stays 0.
int DerivedCourtStatus(const std::vector<CourtLine>& lines, std::optional<int> limitedStatusId, std::optional<int> seriesStatusId) {
    if (lines.empty()) return 0;
    bool noIns = false, withIns = false, limited = false, unlimited = false, series = false, dayVisitor = false;
    for (const CourtLine& l : lines) {
        if (l.cliType == 0) {
            if (l.subscrId <= 0) noIns = true;
            else withIns = true;
            // A line with a subscrId whose inscription was not found sets withIns but neither
            // limited nor unlimited. The conditional picks which of the two flags is set.
            if (l.hasInscription) (l.inscriptionLimited ? limited : unlimited) = true;
            if (l.periodic || l.resType == 5) series = true;
        }
        if (l.cliType == 2) dayVisitor = true;
    }
    int status = 0;
    // One line sets only one of noIns, withIns and dayVisitor, so these tests cannot compete. A
    // limited inscription without a matching status row leaves 0.
    if (lines.size() == 1) {
        if (withIns && limited && limitedStatusId) status = *limitedStatusId;
        if (noIns) status = 2;
        if (dayVisitor) status = 11;
        if (withIns && !limited) status = 15;
    } else {
        // The first six tests sort by client mix alone, and the last three refine it when a
        // limited inscription is present. Two members with inscriptions, one limited and one
        // unlimited, get 12 and then 17; if both are limited, 12 and then 16. A limited one beside
        // a day visitor gets 14 and then 18.
        if (noIns && !dayVisitor && !withIns) status = 1;
        if (noIns && dayVisitor) status = 3;
        if (dayVisitor && !noIns && !withIns) status = 4;
        if (dayVisitor && withIns && !noIns) status = 14;
        if (withIns && !noIns && !dayVisitor) status = 12;
        if (noIns && withIns && !dayVisitor) status = 13;
        if (limited && dayVisitor) status = 18;
        if (limited && !dayVisitor && (unlimited || noIns)) status = 17;
        if (limited && !dayVisitor && !unlimited && !noIns) status = 16;
    }
    // One series line is enough to override whatever the mix gave, provided that the status table
    // has a series row.
    if (series && seriesStatusId) status = *seriesStatusId;
    return status;
}

// The plus signs are collected apart so that they all come first, whichever line they belong to.
// With names on, a line for Ann still to pay and one for Bob with extStatus 1 give "+*Ann", a line
// break and "Bob".
QString CourtCellText(const std::vector<CourtLine>& lines, bool namesOn) {
    QString sessions, rest;
    for (const CourtLine& l : lines) {
        if (l.extStatus != 0 && l.extStatus != 5) sessions += QLatin1Char('+');
        const bool toPay = l.status == 0 || l.status == 3 || (l.status == 2 && l.topayAfterCancel == 1);
        if (toPay && l.price > 0) rest += QLatin1Char('*');
        if (namesOn) {
            rest += l.cliName;
            // The break is added only while the text has none, so it follows the first name; later
            // names are appended without another.
            if (!rest.contains(QLatin1Char('\n'))) rest += QStringLiteral("\n\r");
        }
    }
    return sessions + rest;
}

// Start times for the rows, from the courts' hours widened by the activities' hours. Courts open
// 08:00 to 22:00 with a one-hour tick give 08:00 to 21:00; an activity ending at 22:30 adds a row
// at 22:00.
std::vector<QTime> CourtRowTimes(std::optional<QTime> courtStart, std::optional<QTime> courtEnd, std::optional<QTime> activityStart,
                                 std::optional<QTime> activityEnd, QTime tick, std::optional<QTime> fromNow) {
    int t = secs(tick);
    if (t <= 0) t = 3600;  // a group without slot length: hourly rows rather than none
    // These extremes let the first real time win the comparisons below. With no hours at all they
    // remain, and the result is the single row 23:59:59.
    int first = 86399, last = 0;
    if (courtStart && courtEnd && secs(*courtEnd) > secs(*courtStart)) {
        first = secs(*courtStart);
        // Steps past the current time and then one tick back, so the slot now running stays
        // visible and rows keep in step with the opening time. From 08:00 by the hour, 10:25 goes
        // to 11:00 and back to 10:00; exactly 10:00 also ends at 10:00.
        if (fromNow && secs(*fromNow) > first) {
            while (first <= secs(*fromNow)) first += t;
            first -= t;
        }
        // The last court row is the one that ends at closing time, not the one that starts then.
        last = secs(*courtEnd) - t;
    }
    // An earlier activity moves the first row even when fromNow had moved it later, and the rows
    // then step from the activity's start.
    if (activityStart && secs(*activityStart) < first) first = secs(*activityStart);
    if (activityEnd && secs(*activityEnd) > last) last = secs(*activityEnd);
    std::vector<QTime> rows;
    int at = first;
    // The body runs before the test, so there is at least one row even when the first time lies
    // after the last, as when fromNow falls after closing. Comparing whole minutes keeps stray
    // seconds from dropping the final row.
    do {
        rows.push_back(fromSecs(at));
        at += t;
    } while (at < 86400 && at / 60 <= last / 60);
    return rows;
}

// Columns and rows count from 1, while the vectors behind them count from 0. Out-of-range
// positions give null, which refreshCell relies on for its own check.
const CourtCell* CourtPanel::cell(int col, int row) const {
    if (col < 1 || col > static_cast<int>(columns.size()) || row < 1 || row > static_cast<int>(rows.size())) return nullptr;
    return &cells[col - 1][row - 1];
}
// Shares the range check with the const version; casting const away is legitimate because this
// object is not const.
CourtCell* CourtPanel::cell(int col, int row) {
    return const_cast<CourtCell*>(static_cast<const CourtPanel*>(this)->cell(col, row));
}

// Starts from empty panels, so selections and cell pointers from an earlier build are gone. On a
// holiday it returns with the panels still empty, and a later refreshCell then finds no cell and
// does nothing.
void CourtGrid::build(const TData& data, const CourtGridOptions& options) {
    options_ = options;
    panels_.assign(kCourtPanels, CourtPanel{});
    for (int p = 0; p < kCourtPanels; ++p) panels_[p].panel = p + 1;
    const QSqlDatabase db = data.database();
    holiday_ = !IsNotHoliday(data, options.date);
    if (holiday_) return;
    statuses_ = readStatuses(db);
    // Either ID may be absent, in which case DerivedCourtStatus leaves out the rule that needs it.
    const std::optional<int> limitedId = statusWithCode(statuses_, kStatusCodeLimited);
    const std::optional<int> seriesId = statusWithCode(statuses_, kStatusCodeSeries);
    groupColor_ = colourOf(scalar(db, QStringLiteral("SELECT Color FROM RacketGroups WHERE ID = ?"), {options.groupId}), kCourtWhite);
    const QHash<int, bool> lights = readLights(db);
    const int weekday = WeekdayIndex(options.date);

    for (CourtPanel& panel : panels_) {
        const QVariantList key{options.groupId, panel.panel, true, true};
        // Columns: the panel's active, visible courts, and its activities valid on the date.
        std::vector<PanelResource> resources;
        QSqlQuery rq = execSql(db, QStringLiteral("SELECT R.ID, R.Number, R.Name, R.IsActivity, R.StartTime, R.EndTime, R.MaxQty, R.IDBook, R.Startdate, "
                                                  "R.EndDate, COALESCE(R.MappedTo, 0), G.Tick FROM Resourses R LEFT JOIN BookGroupNames G ON G.ID = R.IDBook "
                                                  "WHERE R.RacketGroup = ? AND R.Panel = ? AND R.Active = ? AND R.Visible = ? ORDER BY R.Number, R.Name, R.ID"),
                               key);
        QHash<int, int> mappedTo;
        while (rq.next()) {
            PanelResource r;
            r.id = rq.value(0).toInt();
            r.number = rq.value(1).toString();
            r.name = rq.value(2).toString();
            r.isActivity = rq.value(3).toBool();
            r.start = rq.value(4).toTime();
            r.end = rq.value(5).toTime();
            r.maxQty = rq.value(6).toInt();
            r.idBook = rq.value(7).toInt();
            const QDate from = rq.value(8).toDate(), to = rq.value(9).toDate();
            // A missing start or end date puts the resource outside its period. That only drops
            // activities; courts are shown whatever their dates.
            r.inPeriod = from.isValid() && to.isValid() && from <= options.date && options.date <= to;
            if (r.isActivity && !r.inPeriod) continue;
            // The whole panel uses the slot length of its first kept resource in number order.
            // Without a booking group it is invalid, and CourtRowTimes falls back to hourly rows.
            if (resources.empty()) panel.tick = rq.value(11).toTime();
            mappedTo.insert(r.id, rq.value(10).toInt());
            resources.push_back(r);
        }
        if (resources.empty()) continue;
        panel.shown = true;

        // The activities' schedule of the weekday.
        std::multimap<int, Schedule> schedule;
        // An activity can have several entries on one weekday, hence the multimap and the
        // equal_range lookups below.
        QSqlQuery sq = execSql(db, QStringLiteral("SELECT S.resID, S.StartTime, S.EndTime FROM ResActShedule S JOIN Resourses R ON R.ID = S.resID "
                                                  "WHERE R.RacketGroup = ? AND R.Panel = ? AND R.Active = ? AND R.Visible = ? AND R.IsActivity = ? AND S.Weekday = ?"),
                               {options.groupId, panel.panel, true, true, true, weekday});
        while (sq.next()) schedule.insert({sq.value(0).toInt(), {secs(sq.value(1).toTime()), secs(sq.value(2).toTime())}});

        // Rows from the courts' hours and the activities' schedule.
        std::optional<QTime> courtStart, courtEnd, actStart, actEnd;
        // Takes the earliest start and latest end, courts and activities apart, since
        // CourtRowTimes takes one tick off the courts' end but not off the activities'.
        for (const PanelResource& r : resources) {
            if (r.isActivity) {
                auto [b, e] = schedule.equal_range(r.id);
                for (auto it = b; it != e; ++it) {
                    if (!actStart || it->second.start < secs(*actStart)) actStart = fromSecs(it->second.start);
                    if (!actEnd || it->second.end > secs(*actEnd)) actEnd = fromSecs(it->second.end);
                }
                continue;
            }
            if (r.start.isValid() && (!courtStart || r.start < *courtStart)) courtStart = r.start;
            if (r.end.isValid() && (!courtEnd || r.end > *courtEnd)) courtEnd = r.end;
        }
        std::optional<QTime> fromNow;
        // Earlier rows are hidden only when the grid shows today; another date keeps its full day.
        if (options.fromNow && options.date == options.now.date()) fromNow = options.now.time();
        panel.rows = CourtRowTimes(courtStart, courtEnd, actStart, actEnd, panel.tick, fromNow);

        // The day's slots of the panel and their shown lines, one read each.
        std::map<std::pair<int, int>, AtomData> atoms;
        // Keyed by resource and start second, so the cell loop finds its slot in memory instead of
        // querying for each cell.
        QSqlQuery aq = execSql(db, QStringLiteral("SELECT A.ID, A.ResID, A.StartTime, A.Status, A.RStatus FROM Reservations A JOIN Resourses R ON R.ID = A.ResID "
                                                  "WHERE R.RacketGroup = ? AND R.Panel = ? AND R.Active = ? AND R.Visible = ? AND A.resDate = ?"),
                               {options.groupId, panel.panel, true, true, options.date});
        while (aq.next()) atoms[{aq.value(1).toInt(), secs(aq.value(2).toTime())}] = {aq.value(0).toInt(), aq.value(3).toInt(), aq.value(4).toInt()};
        QHash<int, std::vector<CourtLine>> lines;
        // The order by booking date and time fixes the order of names and marks in the cell text;
        // refreshCell uses the same one, so that a refresh does not reshuffle them.
        QSqlQuery lq = execSql(db, QStringLiteral("SELECT D.AtomID, %1 FROM ReservDetails D JOIN Reservations A ON A.ID = D.AtomID "
                                                  "JOIN Resourses R ON R.ID = A.ResID %2 "
                                                  "WHERE R.RacketGroup = ? AND R.Panel = ? AND R.Active = ? AND R.Visible = ? AND A.resDate = ? AND %3 "
                                                  "ORDER BY D.AtomID, D.Bookdate, D.BookTime, D.ID")
                                   .arg(QLatin1String(kLineColumns), QLatin1String(kLineJoin), QLatin1String(kShownLine)),
                               {options.groupId, panel.panel, true, true, options.date, 2, 6});
        while (lq.next()) lines[lq.value(0).toInt()].push_back(readLine(lq, 1));

        for (const PanelResource& r : resources) {
            CourtColumn c;
            c.resId = r.id;
            c.number = r.number;
            c.header = options.courtNames ? r.name : r.number;
            c.isActivity = r.isActivity;
            c.maxQty = r.maxQty;
            // An activity shows the light of the court it is mapped to. Unmapped it looks up 0,
            // which readLights never loads, and so reads as off.
            const int act = r.isActivity ? mappedTo.value(r.id) : r.id;
            c.lightOn = lights.value(act, false);
            panel.columns.push_back(c);
            std::vector<CourtCell> column(panel.rows.size());
            for (std::size_t i = 0; i < panel.rows.size(); ++i) {
                const int t = secs(panel.rows[i]);
                CourtCell& cell = column[i];
                if (r.isActivity) {
                    auto [b, e] = schedule.equal_range(r.id);
                    // An activity has a cell only where one of its scheduled starts falls exactly
                    // on the row; a start between two rows gets none.
                    cell.exists = std::any_of(b, e, [t](const auto& s) { return s.second.start == t; });
                } else {
                    // Closing time itself is included, so a row at 22:00, present because of an
                    // activity, still has a cell for a court that closes at 22:00.
                    cell.exists = r.start.isValid() && r.end.isValid() && secs(r.start) <= t && t <= secs(r.end);
                }
                if (!cell.exists) continue;
                cell.resId = r.id;
                cell.color = groupColor_;
                auto a = atoms.find({r.id, t});
                // Without a Reservations row the slot is free: the cell keeps the group colour,
                // status 0 and no text.
                if (a == atoms.end()) continue;
                cell.atomId = a->second.id;
                // QHash::value returns a copy, which the const reference keeps alive; a slot
                // without shown lines gives an empty list.
                const std::vector<CourtLine>& shown = lines.value(a->second.id);
                const QString text = CourtCellText(shown, options.namesOn);
                const CourtStatusRow* row = nullptr;
                if (a->second.rStatus == 0) {
                    cell.status = DerivedCourtStatus(shown, limitedId, seriesId);
                    row = statusRow(statuses_, cell.status);
                    cell.color = groupColor_;
                    if (row && row->useColor) cell.color = row->color;
                    // Comes after the status colour on purpose: a blocked slot shows as blocked
                    // whatever its lines are.
                    if (a->second.status == 1) cell.color = kCourtBlocked;
                } else {
                    cell.status = a->second.rStatus;
                    row = statusRow(statuses_, cell.status);
                    // A manual status colours the cell only when its row uses its colour.
                    if (row && row->useColor) cell.color = a->second.status == 1 ? kCourtBlocked : row->color;
                }
                // The status character stands in for the names, so it appears only when names are
                // off and the status is known and not 0.
                const QString mark = (options.namesOn || cell.status == 0 || !row) ? QString() : row->charCode;
                cell.text = text + mark;
            }
            panel.cells.push_back(std::move(column));
        }
    }
}

// Rereads one cell from the database for the date and options of the last build. The panel index
// counts from 0, the column and row from 1.
void CourtGrid::refreshCell(const TData& data, int panelIndex, int col, int row) {
    if (panelIndex < 0 || panelIndex >= static_cast<int>(panels_.size())) return;
    CourtPanel& panel = panels_[panelIndex];
    CourtCell* cell = panel.cell(col, row);
    if (!cell || !cell->exists) return;
    const QSqlDatabase db = data.database();
    // Cleared before the read, so the cell ends up unselected even if its slot has disappeared.
    cell->selected = false;
    // Looked up by resource, date and start and not by the stored atomId, because the slot row may
    // have been created or removed since the last read.
    QSqlQuery aq = execSql(db, QStringLiteral("SELECT ID, Status, RStatus FROM Reservations WHERE ResID = ? AND resDate = ? AND StartTime = ?"),
                           {panel.columns[col - 1].resId, options_.date, timeText(panel.rows[row - 1])});
    // No row any more: the cell goes back to how build leaves a free slot. It still exists, since
    // the opening hours have not changed.
    if (!aq.next()) {
        cell->atomId = 0;
        cell->status = 0;
        cell->color = groupColor_;
        cell->text.clear();
        return;
    }
    cell->atomId = aq.value(0).toInt();
    const int blocked = aq.value(1).toInt() == 1;
    const int rStatus = aq.value(2).toInt();
    std::vector<CourtLine> shown;
    QSqlQuery lq = execSql(db, QStringLiteral("SELECT %1 FROM ReservDetails D %2 WHERE D.AtomID = ? AND %3 ORDER BY D.Bookdate, D.BookTime, D.ID")
                               .arg(QLatin1String(kLineColumns), QLatin1String(kLineJoin), QLatin1String(kShownLine)),
                           {cell->atomId, 2, 6});
    while (lq.next()) shown.push_back(readLine(lq, 0));
    cell->status = rStatus > 0 ? rStatus
                               : DerivedCourtStatus(shown, statusWithCode(statuses_, kStatusCodeLimited), statusWithCode(statuses_, kStatusCodeSeries));
    const CourtStatusRow* st = statusRow(statuses_, cell->status);
    cell->color = groupColor_;
    if (st && st->useColor) cell->color = st->color;
    if (blocked) cell->color = kCourtBlocked;
    const QString mark = (options_.namesOn || cell->status == 0 || !st) ? QString() : st->charCode;
    cell->text = CourtCellText(shown, options_.namesOn) + mark;
}

// Each refresh also clears the cell's selection, so afterwards nothing is selected. It never
// changes the number of columns or rows, and the loop bounds stay valid.
void CourtGrid::refreshSelected(const TData& data) {
    for (int p = 0; p < static_cast<int>(panels_.size()); ++p)
        for (int c = 1; c <= static_cast<int>(panels_[p].columns.size()); ++c)
            for (int r = 1; r <= static_cast<int>(panels_[p].rows.size()); ++r)
                if (panels_[p].cell(c, r)->selected) refreshCell(data, p, c, r);
}

// Changes the picture in memory only, for a state the caller already knows. It updates the first
// column with this resource and returns false when no panel shows it.
bool CourtGrid::setResourceLightState(int resId, int state) {
    for (CourtPanel& p : panels_)
        for (CourtColumn& c : p.columns)
            if (c.resId == resId) {
                c.lightOn = state >= 1;
                return true;
            }
    return false;
}

// Asks the database for the light of this one column, unlike setResourceLightState, which takes
// the state it is given.
void CourtGrid::refreshLight(const TData& data, int panelIndex, int col) {
    if (panelIndex < 0 || panelIndex >= static_cast<int>(panels_.size())) return;
    CourtPanel& p = panels_[panelIndex];
    if (col < 1 || col > static_cast<int>(p.columns.size())) return;
    p.columns[col - 1].lightOn = IsCourtLightOn(data, p.columns[col - 1].resId);
}

// The rule of readLights for a single resource: an activity follows its mapped court, and a light
// line is asked before a relay. An unknown resource counts as off.
bool IsCourtLightOn(const TData& data, int resId) {
    const QSqlDatabase db = data.database();
    QSqlQuery r = execSql(db, QStringLiteral("SELECT IsActivity, COALESCE(MappedTo, 0) FROM Resourses WHERE ID = ?"), {resId});
    if (!r.next()) return false;
    const int act = r.value(0).toBool() ? r.value(1).toInt() : resId;
    const QVariant serial = scalar(db, QStringLiteral("SELECT Status FROM LightConfig WHERE IDAct = ?"), {act});
    // A light line with status 0 settles the answer as off; the relay is consulted only when no
    // value came back.
    if (serial.isValid()) return serial.toInt() >= 1;
    const QVariant relay = scalar(db, QStringLiteral("SELECT Active FROM TCPIPRelay WHERE IDAct = ? ORDER BY ID"), {act});
    return relay.isValid() && relay.toInt() == 1;
}

// Returns the same lines in the same order as the slot's cell text, so the list and the grid
// agree. The left join keeps a line whose member record is missing.
std::vector<CourtListLine> CourtSlotListLines(const TData& data, int atomId) {
    std::vector<CourtListLine> out;
    QSqlQuery q = execSql(data.database(),
                          QStringLiteral("SELECT D.ID, D.Cliname, D.CliType, D.CliNum, M.IDMethod FROM ReservDetails D "
                                         "LEFT JOIN Members M ON M.Number = D.CliNum AND D.CliType = 0 "
                                         "WHERE D.AtomID = ? AND COALESCE(D.Status, 0) <> ? AND COALESCE(D.Status, 0) <> ? ORDER BY D.Bookdate, D.BookTime, D.ID"),
                          {atomId, 2, 6});
    while (q.next()) {
        CourtListLine l;
        l.id = q.value(0).toInt();
        l.cliName = q.value(1).toString();
        l.cliType = q.value(2).toInt();
        l.cliNum = q.value(3).toInt();
        // Only types 0 and 2 get a type text; for others it stays empty, and only type 0 has a
        // member number to show.
        if (l.cliType == 0) {
            l.cliTypeText = GetCaption(1408);
            l.idMethod = QStringLiteral("No ") + q.value(4).toString();
        } else if (l.cliType == 2) {
            l.cliTypeText = GetCaption(443);
        }
        out.push_back(l);
    }
    return out;
}

QString RacketGroupName(const TData& data, int groupId) {
    return scalar(data.database(), QStringLiteral("SELECT Name FROM RacketGroups WHERE ID = ?"), {groupId}).toString();
}

std::vector<int> RacketGroupIds(const TData& data) {
    std::vector<int> ids;
    QSqlQuery q = execSql(data.database(), QStringLiteral("SELECT ID FROM RacketGroups ORDER BY ID"));
    while (q.next()) ids.push_back(q.value(0).toInt());
    return ids;
}

}  // namespace vd
