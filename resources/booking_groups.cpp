/*
 * Writes booking groups and racket groups through the generic row helpers and announces each
 * change of a table with notifyChanged. A booking group is checked as it would stand after the
 * edit, with stored columns filling in those the caller left out. Deleting one runs through its
 * resources first, in one transaction. A separate process-wide counter tells whether an editor is
 * open.
 */
#include "resources/booking_groups.h"

#include "core/db/columns.h"
#include "core/db/data_module.h"
#include "core/db/sql.h"
#include "core/db/table_rows.h"
#include "resources/resource_records.h"
#include "resources/slot_places.h"

#include <QTime>

namespace vd {

namespace {

namespace bg = tbl::BookGroupNames;
namespace rg = tbl::RacketGroups;

constexpr int kMinTickSeconds = 5 * 60;

// Takes a QTime as it is and reads anything else as text, cut to eight characters so that
// "00:05:00.000" parses as 00:05:00. Null or unreadable input gives an invalid time, which the
// tick check refuses.
QTime timeOf(const QVariant& v) {
    if (v.isNull()) return QTime();
    if (v.typeId() == QMetaType::QTime) return v.toTime();
    return QTime::fromString(v.toString().left(8), Qt::ISODate);
}

// The value of a column in the edit, else as stored.
QVariant effective(const QVariantMap& values, const QVariantMap& stored, const ColumnName& column) {
    // A column present in the edit wins even when its value is null or empty, so clearing Name is
    // refused although the stored row has one.
    for (auto it = values.cbegin(); it != values.cend(); ++it)
        if (it.key().compare(QString(column), Qt::CaseInsensitive) == 0) return it.value();
    return valueOf(stored, QString(column));
}

void setColumn(QVariantMap& values, const ColumnName& column, const QVariant& value) { setValueOf(values, QString(column), value); }

}  // namespace

// The row has no Name and a null Tick: SaveBookingGroup refuses it until a name is given and,
// unless it becomes an event group, a tick.
QVariantMap NewBookingGroup(NewGroupOrigin origin) {
    const bool list = origin == NewGroupOrigin::GroupList;
    QVariantMap row;
    for (const ColumnName& flag : {bg::Tanning, bg::Vertical, bg::Now, bg::UseEnd, bg::WithoutInscr, bg::SubscrRes, bg::Racket,
                                   bg::ExcludeFreeBooking, bg::UseWithIns, bg::BlueColor, bg::AgendaMode, bg::ResActGroups})
        row.insert(QString(flag), false);
    row.insert(QString(bg::Client), list);
    row.insert(QString(bg::Internet), list);
    row.insert(QString(bg::Visible), true);
    row.insert(QString(bg::Tick), QVariant());
    return row;
}

SaveOutcome SaveBookingGroup(TData& data, int groupId, QVariantMap values) {
    QVariantMap stored;
    if (groupId > 0) {
        const auto rows = selectRows(data, bg::TABLE, QStringLiteral("ID = ?"), {groupId});
        if (rows.empty()) return {0, kMsgRowGone};
        stored = rows.front();
    }
    if (effective(values, stored, bg::Name).toString().trimmed().isEmpty()) return {groupId, kMsgNameRequired};
    const bool event = effective(values, stored, bg::SubscrRes).toBool();
    const QTime tick = timeOf(effective(values, stored, bg::Tick));
    // 00:04:59 is 299 seconds and is refused; 00:05:00 is 300 and passes.
    if (!event && (!tick.isValid() || tick.msecsSinceStartOfDay() / 1000 < kMinTickSeconds)) return {groupId, kMsgTickTooShort};
    // Overrides what the caller sent, and is written even when the edit did not mention the
    // column.
    if (event) setColumn(values, bg::Vertical, true);
    for (auto it = values.begin(); it != values.end(); ++it)
        if (it.value().typeId() == QMetaType::QTime) it.value() = slotTimeValue(it.value().toTime());
    int id = groupId;
    if (id > 0) {
        updateRows(data, bg::TABLE, values, QStringLiteral("ID = ?"), {id});
    } else {
        id = insertRow(data, bg::TABLE, values).toInt();
    }
    data.notifyChanged(QString(bg::TABLE));
    return {id, 0};
}

SaveOutcome DeleteBookingGroup(TData& data, int groupId, const QDate& today) {
    Transaction tx(data.database());
    QSqlQuery q = execSql(data.database(), QStringLiteral("SELECT ID FROM Resourses WHERE IDBook = ? ORDER BY ID"), {groupId});
    QList<int> resources;
    while (q.next()) resources << q.value(0).toInt();
    // The ids were collected beforehand, so no query is being walked while its rows are deleted.
    for (int resId : resources) {
        const SaveOutcome r = DeleteResource(data, resId, today);
        // Leaving before the commit also undoes the resources already deleted in this loop.
        if (!r.saved()) return {groupId, r.message == kMsgResourceHasBookings ? kMsgGroupHasBookings : r.message};
    }
    const int n = deleteRows(data, bg::TABLE, QStringLiteral("ID = ?"), {groupId});
    tx.commit();
    // Told only after the commit; a group that was already gone still counts as deleted, without a
    // notice.
    if (n > 0) data.notifyChanged(QString(bg::TABLE));
    return {groupId, 0};
}

SaveOutcome SaveRacketGroup(TData& data, int groupId, const QString& name, int color) {
    const QVariantMap row{{QString(rg::Name), name}, {QString(rg::Color), color}};
    int id = groupId;
    if (id > 0) {
        if (updateRows(data, rg::TABLE, row, QStringLiteral("ID = ?"), {id}) == 0) return {0, kMsgRowGone};
    } else {
        id = insertRow(data, rg::TABLE, row).toInt();
    }
    data.notifyChanged(QString(rg::TABLE));
    return {id, 0};
}

bool DeleteRacketGroup(TData& data, int groupId) {
    const int n = deleteRows(data, rg::TABLE, QStringLiteral("ID = ?"), {groupId});
    if (n > 0) data.notifyChanged(QString(rg::TABLE));
    return n > 0;
}

namespace {
// A count, not a flag: with two marks alive, the end of one leaves 1 and editing still shows.
int gBookingGroupEditors = 0;
}

bool BookingGroupsBeingEdited() { return gBookingGroupEditors > 0; }
BookingGroupsEditMark::BookingGroupsEditMark() { ++gBookingGroupEditors; }
BookingGroupsEditMark::~BookingGroupsEditMark() { --gBookingGroupEditors; }

}  // namespace vd
