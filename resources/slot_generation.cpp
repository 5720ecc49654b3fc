#include "resources/slot_generation.h"

#include "core/base/date_routines.h"

#include "core/db/columns.h"
#include "core/db/data_module.h"
#include "core/db/sql.h"
#include "core/db/table_rows.h"
#include "resources/booking_lines.h"
#include "resources/resource_records.h"
#include "resources/slot_places.h"

#include <QSet>

namespace vd {

namespace {

namespace rs = tbl::Resourses;

QDate dateOf(const QVariant& v) {
    if (v.isNull()) return QDate();
    return v.typeId() == QMetaType::QDate ? v.toDate() : QDate::fromString(v.toString().left(10), Qt::ISODate);
}

QTime timeOf(const QVariant& v) {
    if (v.isNull()) return QTime();
    if (v.typeId() == QMetaType::QTime) return v.toTime();
    return QTime::fromString(v.toString().left(8), Qt::ISODate);
}

struct Period {
    QDate start;
    QDate end;
    std::optional<int> qtyMax;
};

std::optional<Period> periodOf(const TData& data, int resId) {
    const auto rows = selectRows(data, rs::TABLE, QStringLiteral("ID = ?"), {resId});
    if (rows.empty()) return std::nullopt;
    return Period{dateOf(valueOf(rows.front(), QString(rs::Startdate))), dateOf(valueOf(rows.front(), QString(rs::EndDate))),
                  capacityValue(valueOf(rows.front(), QString(rs::MaxQty)))};
}

// The dates on which the resource already has an atom starting at `start`.
QSet<QDate> atomDates(const TData& data, int resId, const Period& p, const QTime& start) {
    QSet<QDate> out;
    QSqlQuery q = execSql(data.database(),
                                QStringLiteral("SELECT resDate FROM Reservations WHERE ResID = ? AND StartTime = ? AND resDate >= ? "
                                               "AND resDate <= ?"),
                                {resId, slotTimeValue(start), p.start, p.end});
    while (q.next()) out.insert(dateOf(q.value(0)));
    return out;
}

int generate(TData& data, NewAtomWriter& writer, int resId, const Period& p, const ScheduleOccurrence& o) {
    // An activity without a period has no slots; the editors always store one.
    if (!p.start.isValid() || !p.end.isValid()) return 0;
    const QSet<QDate> existing = atomDates(data, resId, p, o.start);
    int made = 0;
    // The first matching weekday on or after the start, then every seventh day.
    QDate d = p.start.addDays((o.weekday - WeekdayIndex(p.start) + 7) % 7);
    for (; d <= p.end; d = d.addDays(7)) {
        if (existing.contains(d)) continue;
        if (writer.add({resId, d, o.start}, o.end, p.qtyMax)) ++made;
    }
    return made;
}

}  // namespace

ScheduleSaveResult SaveWeeklySchedule(TData& data, int resId, const std::vector<ScheduleOccurrence>& occurrences,
                                      const QDate& today) {
    ScheduleSaveResult result;
    // Refused whole, before anything is written: an occurrence left out would drop its slots.
    for (const ScheduleOccurrence& o : occurrences)
        if (o.weekday < 0 || o.weekday > 6 || !IsSlotOfOneDay(o.start, o.end)) {
            result.message = kMsgSlotNotOfOneDay;
            return result;
        }
    Transaction tx(data.database());
    // The resource and its coming atoms are held first, so that a desk booking one of them or
    // putting a client on its waiting list is waited for and its line seen before atoms go.
    LockResourceAndSlotsFrom(data, resId, today);
    DeleteScheduleRows(data, resId);
    result.atomsRemoved = DeleteEmptyAtomsFrom(data, resId, today);
    const auto period = periodOf(data, resId);
    if (period) {
        NewAtomWriter writer(data);
        for (const ScheduleOccurrence& o : occurrences) {
            if (!InsertScheduleRow(data, resId, o)) throw DbError(QStringLiteral("The schedule row could not be stored."));
            result.atomsMade += generate(data, writer, resId, *period, o);
        }
    }
    tx.commit();
    return result;
}

int GenerateScheduleAtoms(TData& data, int resId, const ScheduleOccurrence& occurrence) {
    const auto period = periodOf(data, resId);
    if (!period) return 0;
    NewAtomWriter writer(data);
    return generate(data, writer, resId, *period, occurrence);
}

int GenerateEventAtom(TData& data, int resId, const QDate& eventDate) {
    const auto res = selectRows(data, rs::TABLE, QStringLiteral("ID = ?"), {resId});
    if (res.empty()) return 0;
    const QTime start = timeOf(valueOf(res.front(), QString(rs::EndTime)));
    // An hour long, but it ends on its own day: an event at 23:30 ends at midnight.
    const QTime end = SlotEndAfter(start, 3600);
    const std::optional<int> qtyMax = capacityValue(valueOf(res.front(), QString(rs::MaxQty)));
    Transaction tx(data.database());
    // Held while its places are counted, so that a booking another desk makes meanwhile waits
    // and is counted afterwards rather than overwritten.
    const auto first = lockStoredRow(data, tbl::Reservations::TABLE, QStringLiteral("ResID = ?"), {resId},
                                     QStringLiteral("resDate, StartTime, ID"));
    int atomId = 0;
    if (!first) {
        atomId = EnsureAtom(data, {resId, eventDate, start}, end, qtyMax);
    } else {
        atomId = valueOf(*first, QString(tbl::Reservations::ID)).toInt();
        // The lines go with the event: a line left on the old date would be checked in, listed
        // and counted on a day the event no longer takes place.
        MoveBookingLinesOfAtom(data, atomId, eventDate, start);
        MoveAtom(data, atomId, {resId, eventDate, start}, end, qtyMax, CountBookedPlaces(data, atomId));
    }
    tx.commit();
    return atomId;
}

}  // namespace vd
