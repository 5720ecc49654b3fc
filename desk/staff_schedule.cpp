/*
 * Converts between ISO weeks and dates, reads and replaces a user's week of times in UsShed, and
 * edits the Departments list. The grid's index 0 to 6 becomes WDay 1 to 7 on saving and is turned
 * back on loading; an empty cell, an invalid QTime and a NULL column stand for one another. A week
 * save parses the whole grid before it touches the table, and both save functions announce their
 * table only after the commit.
 */
#include "desk/staff_schedule.h"

#include "core/base/date_routines.h"
#include "core/db/data_module.h"
#include "core/db/sql.h"
#include "core/db/table_rows.h"

#include <QSqlQuery>
#include <map>
#include <optional>

namespace vd {

// The week's own year comes back through weekNumber's pointer: 31 December 2024 gives week 1 of
// 2025. An invalid date gives week 0.
IsoWeek isoWeekOf(const QDate& date) {
    IsoWeek w;
    w.week = date.weekNumber(&w.year);
    return w;
}

// 28 December always lies in the year's last ISO week.
int isoWeeksInYear(int isoYear) { return QDate(isoYear, 12, 28).weekNumber(); }

// Before week 1 comes the last week of the year before, which may be 52 or 53: from week 1 of 2021
// it goes back to week 53 of 2020.
IsoWeek previousIsoWeek(const IsoWeek& w) {
    if (w.week > 1) return {w.year, w.week - 1};
    return {w.year - 1, isoWeeksInYear(w.year - 1)};
}

IsoWeek nextIsoWeek(const IsoWeek& w) {
    if (w.week < isoWeeksInYear(w.year)) return {w.year, w.week + 1};
    return {w.year + 1, 1};
}

// Day 1 may lie in the calendar year before: week 1 of 2025 starts on 30 December 2024, and its
// weekday 3 is two days later, 1 January.
QDate isoWeekDate(const IsoWeek& w, int isoWeekday) {
    // 4 January always lies in week 1.
    return StartOfWeek(QDate(w.year, 1, 4)).addDays(qint64(w.week - 1) * 7 + (isoWeekday - 1));
}

bool isPastWeek(const IsoWeek& shown, const IsoWeek& current) {
    return shown.year < current.year || (shown.year == current.year && shown.week < current.week);
}

namespace {
QVariant timeOrNull(const QTime& t) { return t.isValid() ? QVariant(t) : QVariant(QMetaType(QMetaType::QTime)); }

QTime storedTime(const QVariant& v) {
    if (v.isNull()) return {};
    QTime t = v.toTime();
    // A value that does not convert to a time by itself is read from the first eight characters of
    // its text, so a fraction after the seconds is cut off.
    if (!t.isValid()) t = QTime::fromString(v.toString().left(8), QStringLiteral("HH:mm:ss"));
    return t;
}

bool emptyCell(const QString& text) {
    const QString t = text.trimmed();
    return t.isEmpty() || t == QLatin1String(":") || t == QLatin1String("__:__");
}

// "h:mm" or "hh:mm" with the mask's blanks taken as nothing typed.
std::optional<QTime> parseCell(const QString& text) {
    QString t = text.trimmed();
    t.replace(QLatin1Char('_'), QString());
    const qsizetype colon = t.indexOf(QLatin1Char(':'));
    // The hour may have one digit but the minutes need both: "7_:30" becomes "7:30" and passes,
    // "07:3_" becomes "07:3" and fails.
    if (colon < 1 || colon > 2 || t.size() - colon - 1 != 2) return std::nullopt;
    bool okH = false, okM = false;
    const int h = t.left(colon).toInt(&okH);
    const int m = t.mid(colon + 1).toInt(&okM);
    if (!okH || !okM || h < 0 || h > 23 || m < 0 || m > 59) return std::nullopt;
    return QTime(h, m);
}
}  // namespace

ScheduleWeek LoadUserWeek(TData& data, int userId, const IsoWeek& week) {
    ScheduleWeek out{};
    QSqlQuery q = execSql(data.database(),
                          QStringLiteral("SELECT WDay, P1Start, P1End, P2Start, P2End FROM UsShed "
                                         "WHERE UserID = ? AND %1 = ? AND WeekNo = ?")
                              .arg(data.dialect().ident(QStringLiteral("Year"))),
                          {userId, week.year, week.week});
    while (q.next()) {
        const int day = q.value(0).toInt();
        // A WDay outside 1 to 7 would index past the array.
        if (day < 1 || day > 7) continue;
        for (int c = 0; c < 4; ++c) out[size_t(day - 1)][size_t(c)] = storedTime(q.value(c + 1));
    }
    return out;
}

ScheduleParse ParseScheduleTexts(const ScheduleTexts& texts) {
    ScheduleParse r;
    for (int d = 0; d < 7; ++d)
        for (int c = 0; c < 4; ++c) {
            const QString& text = texts[size_t(d)][size_t(c)];
            if (emptyCell(text)) continue;
            const std::optional<QTime> t = parseCell(text);
            if (!t) {
                r.ok = false;
                r.day = d;
                r.cell = c;
                return r;
            }
            r.week[size_t(d)][size_t(c)] = *t;
        }
    return r;
}

int SaveUserWeek(TData& data, int userId, const IsoWeek& week, const ScheduleTexts& texts) {
    const ScheduleParse parsed = ParseScheduleTexts(texts);
    if (!parsed.ok) return 76;
    QSqlDatabase db = data.database();
    const QString year = data.dialect().ident(QStringLiteral("Year"));
    Transaction tx(db);
    // The old rows go first, so a day emptied in the grid loses its row, and a grid without any
    // time leaves the user no rows for that week.
    execSql(db, QStringLiteral("DELETE FROM UsShed WHERE UserID = ? AND %1 = ? AND WeekNo = ?").arg(year),
            {userId, week.year, week.week});
    const QDate first = isoWeekDate(week, 1);
    const QDate sunday = isoWeekDate(week, 7);
    for (int d = 0; d < 7; ++d) {
        const ScheduleDay& day = parsed.week[size_t(d)];
        bool any = false;
        for (const QTime& t : day) any = any || t.isValid();
        if (!any) continue;
        execSql(db,
                QStringLiteral("INSERT INTO UsShed (UserID, %1, WeekNo, WDay, WDate, WSDate, WEDate, P1Start, P1End, "
                               "P2Start, P2End) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)")
                    .arg(year),
                {userId, week.year, week.week, d + 1, isoWeekDate(week, d + 1), first, sunday, timeOrNull(day[0]),
                 timeOrNull(day[1]), timeOrNull(day[2]), timeOrNull(day[3])});
    }
    tx.commit();
    data.notifyChanged(QStringLiteral("UsShed"));
    return 0;
}

std::vector<DepartmentRow> ListDepartments(TData& data) {
    std::vector<DepartmentRow> out;
    QSqlQuery q = execSql(data.database(), QStringLiteral("SELECT ID, Name FROM Departments ORDER BY ID"));
    while (q.next()) out.push_back({q.value(0).toInt(), q.value(1).toString()});
    return out;
}

void SaveDepartments(TData& data, const std::vector<DepartmentRow>& rows) {
    QSqlDatabase db = data.database();
    Transaction tx(db);
    // The wanted name of each ID that stays. The rows inserted below must be entered too, because
    // the later pass over the table meets them and deletes whatever is missing here.
    std::map<int, QString> kept;
    // New rows first, so that none takes the number of a row deleted below.
    for (const DepartmentRow& r : rows) {
        if (r.id > 0 || r.name.trimmed().isEmpty()) continue;
        const int id = insertRowWithNextNumber(data, QStringLiteral("Departments"), QStringLiteral("ID"), 1);
        execSql(db, QStringLiteral("UPDATE Departments SET Name = ? WHERE ID = ?"), {r.name.trimmed(), id});
        kept[id] = r.name.trimmed();
    }
    for (const DepartmentRow& r : rows)
        if (r.id > 0) kept[r.id] = r.name;
    // Only stored rows are walked, so an edited ID that is no longer in the table is not added
    // again, and an unchanged name needs no UPDATE.
    for (const DepartmentRow& stored : ListDepartments(data)) {
        const auto it = kept.find(stored.id);
        if (it == kept.end())
            execSql(db, QStringLiteral("DELETE FROM Departments WHERE ID = ?"), {stored.id});
        else if (it->second != stored.name)
            execSql(db, QStringLiteral("UPDATE Departments SET Name = ? WHERE ID = ?"), {it->second, stored.id});
    }
    tx.commit();
    data.notifyChanged(QStringLiteral("Departments"));
}

}  // namespace vd
