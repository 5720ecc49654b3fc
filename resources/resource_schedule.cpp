/*
 * Reads and writes the weekly schedule rows of activities and the breaks of resources, and holds
 * the time-of-day arithmetic that decides what a slot is. Stored values come in through dateOf and
 * timeOf, and times go out through slotTimeValue. The functions that change rows announce it
 * through notify. No transaction is opened here, so a caller whose calls must stand or fall
 * together opens its own.
 */
#include "resources/resource_schedule.h"

#include "core/db/columns.h"
#include "core/db/data_module.h"
#include "core/db/sql.h"
#include "core/db/table_rows.h"
#include "core/texts/captions.h"
#include "resources/slot_places.h"

namespace vd {

namespace {

namespace sh = tbl::ResActShedule;
namespace br = tbl::ResBreaks;

// The column may arrive as a date or as text. Of text only the first ten characters count, so
// "2026-09-01T00:00:00" reads as 1 September 2026. NULL gives an invalid date.
QDate dateOf(const QVariant& v) {
    if (v.isNull()) return QDate();
    return v.typeId() == QMetaType::QDate ? v.toDate() : QDate::fromString(v.toString().left(10), Qt::ISODate);
}

// As dateOf, but text is cut to its first eight characters (HH:mm:ss), which drops fractions of a
// second.
QTime timeOf(const QVariant& v) {
    if (v.isNull()) return QTime();
    if (v.typeId() == QMetaType::QTime) return v.toTime();
    return QTime::fromString(v.toString().left(8), Qt::ISODate);
}

// Hands the row count back unchanged so that callers can return it directly. A statement that
// touched no row announces nothing.
int notify(TData& data, const TableName& table, int n) {
    if (n > 0) data.notifyChanged(table.toString());
    return n;
}

}  // namespace

// An invalid time also counts as 0 seconds and so comes out as midnight; test validity first, as
// IsSlotOfOneDay does.
int SlotEndSeconds(const QTime& end) {
    const int s = end.msecsSinceStartOfDay() / 1000;
    return s == 0 ? kSecondsOfDay : s;
}

// 23:30 to 00:00 passes, as 84600 < 86400; 22:00 to 01:00 fails, as 79200 is not below 3600. 00:00
// to 00:00 is a whole day.
bool IsSlotOfOneDay(const QTime& start, const QTime& end) {
    return start.isValid() && end.isValid() && start.msecsSinceStartOfDay() / 1000 < SlotEndSeconds(end);
}

QTime SlotEndAfter(const QTime& start, int seconds) {
    if (!start.isValid()) return QTime();
    // 23:30 plus 3600 seconds is 88200, past 86400, so the slot is cut off at midnight instead of
    // ending at 00:30.
    const int end = start.msecsSinceStartOfDay() / 1000 + seconds;
    return end >= kSecondsOfDay ? QTime(0, 0) : QTime(0, 0).addSecs(end);
}

QString ScheduleWeekdayText(int weekday) {
    return weekday >= 0 && weekday <= 6 ? GetCaption(248 + weekday) : QString();
}

std::vector<ScheduleRow> ScheduleRowsOf(const TData& data, int resId) {
    std::vector<ScheduleRow> out;
    for (const QVariantMap& r : selectRows(data, sh::TABLE, QStringLiteral("resID = ?"), {resId}, QStringLiteral("Weekday, StartTime"))) {
        ScheduleRow s;
        s.resId = resId;
        s.occurrence = {valueOf(r, QString(sh::Weekday)).toInt(), timeOf(valueOf(r, QString(sh::StartTime))),
                        timeOf(valueOf(r, QString(sh::EndTime))), valueOf(r, QString(sh::Access)).toInt()};
        s.startDate = dateOf(valueOf(r, QString(sh::StartDate)));
        s.endDate = dateOf(valueOf(r, QString(sh::EndDate)));
        s.mappedTo = valueOf(r, QString(sh::MappedTo)).toInt();
        out.push_back(s);
    }
    return out;
}

// The SELECT finds no row when the resource does not exist, so nothing is inserted and the result
// is false. The bound values follow the order of the question marks, with the resource ID last.
bool InsertScheduleRow(TData& data, int resId, const ScheduleOccurrence& o) {
    if (o.weekday < 0 || o.weekday > 6 || !IsSlotOfOneDay(o.start, o.end)) return false;
    // The period and the place are copied in the statement, from the resource as stored now.
    const int n = execSql(data.database(),
                          QStringLiteral("INSERT INTO ResActShedule (resID, Weekday, StartTime, EndTime, StartDate, EndDate, MappedTo, Access) "
                                         "SELECT ID, ?, ?, ?, Startdate, EndDate, MappedTo, ? FROM Resourses WHERE ID = ?"),
                          {o.weekday, slotTimeValue(o.start), slotTimeValue(o.end), o.access, resId})
                      .numRowsAffected();
    return notify(data, sh::TABLE, n) > 0;
}

int DeleteScheduleRows(TData& data, int resId) {
    return notify(data, sh::TABLE, deleteRows(data, sh::TABLE, QStringLiteral("resID = ?"), {resId}));
}

int CopyScheduleRowsToNextYear(TData& data, int fromResId, int toResId) {
    // A row without a date gets a typed NULL, so an open period stays open in the copy.
    const auto nextYear = [](const QDate& d) { return d.isValid() ? QVariant(d.addYears(1)) : QVariant(QMetaType::fromType<QDate>()); };
    int n = 0;
    for (const ScheduleRow& r : ScheduleRowsOf(data, fromResId)) {
        // MappedTo and Access are left out of the row on purpose: the copy does not inherit them.
        const QVariantMap row{{QString(sh::resID), toResId},
                              {QString(sh::Weekday), r.occurrence.weekday},
                              {QString(sh::StartTime), slotTimeValue(r.occurrence.start)},
                              {QString(sh::EndTime), slotTimeValue(r.occurrence.end)},
                              {QString(sh::StartDate), nextYear(r.startDate)},
                              {QString(sh::EndDate), nextYear(r.endDate)}};
        insertRow(data, sh::TABLE, row);
        ++n;
    }
    return notify(data, sh::TABLE, n);
}

std::vector<ResourceBreak> BreaksOf(const TData& data, int resId) {
    std::vector<ResourceBreak> out;
    for (const QVariantMap& r : selectRows(data, br::TABLE, QStringLiteral("ResID = ?"), {resId}, QStringLiteral("StartTime, ID")))
        out.push_back({valueOf(r, QString(br::ID)).toInt(), resId, timeOf(valueOf(r, QString(br::StartTime))),
                       timeOf(valueOf(r, QString(br::EndTime)))});
    return out;
}

// Tests run in the order of the boxes, so the focus lands on the first one at fault. A refusal
// carries no times, not even the one that did read.
BreakCheck CheckBreakTimes(const QString& startText, const QString& endText) {
    BreakCheck c;
    const QString start = startText.trimmed();
    const QString end = endText.trimmed();
    if (start.isEmpty()) return {kMsgBreakTimesEmpty, BreakField::Start, {}, {}};
    if (end.isEmpty()) return {kMsgBreakTimesEmpty, BreakField::End, {}, {}};
    const auto parse = [](const QString& t) {
        // The formats are tried in turn and the first that fits wins: "13:30:00", "13:30" and
        // "1330" all give 13:30.
        for (const QString& format : {QStringLiteral("H:mm:ss"), QStringLiteral("H:mm"), QStringLiteral("Hmm")}) {
            const QTime time = QTime::fromString(t, format);
            if (time.isValid()) return time;
        }
        return QTime();
    };
    c.start = parse(start);
    c.end = parse(end);
    if (!c.start.isValid()) return {kMsgBreakEndsBeforeStart, BreakField::Start, {}, {}};
    // Plain times are compared: an end of 00:00 is the first moment of the day here, not midnight
    // as for a slot, and is refused.
    if (!c.end.isValid() || !(c.start < c.end)) return {kMsgBreakEndsBeforeStart, BreakField::End, {}, {}};
    return c;
}

// Repeats the order test of CheckBreakTimes for callers that did not come through it. 0 also means
// that the break to change is no longer stored; it is not inserted anew.
int SaveBreak(TData& data, const ResourceBreak& b) {
    if (!b.start.isValid() || !b.end.isValid() || !(b.start < b.end)) return 0;
    const QVariantMap row{{QString(br::ResID), b.resId}, {QString(br::StartTime), slotTimeValue(b.start)},
                          {QString(br::EndTime), slotTimeValue(b.end)}};
    int id = b.id;
    if (id > 0) {
        if (updateRows(data, br::TABLE, row, QStringLiteral("ID = ?"), {id}) == 0) return 0;
    } else {
        id = insertRow(data, br::TABLE, row).toInt();
    }
    notify(data, br::TABLE, 1);
    return id;
}

bool DeleteBreak(TData& data, int breakId) {
    return notify(data, br::TABLE, deleteRows(data, br::TABLE, QStringLiteral("ID = ?"), {breakId})) > 0;
}

int DeleteBreaksOf(TData& data, int resId) {
    return notify(data, br::TABLE, deleteRows(data, br::TABLE, QStringLiteral("ResID = ?"), {resId}));
}

}  // namespace vd
