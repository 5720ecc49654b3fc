#include "resources/resource_records.h"

#include "core/db/columns.h"
#include "core/db/data_module.h"
#include "core/db/sql.h"
#include "core/db/table_rows.h"
#include "resources/booking_lines.h"
#include "resources/resource_prices.h"
#include "resources/resource_schedule.h"
#include "resources/slot_places.h"

#include <QTime>

namespace vd {

namespace {

namespace rs = tbl::Resourses;

QTime timeOf(const QVariant& v) {
    if (v.isNull()) return QTime();
    if (v.typeId() == QMetaType::QTime) return v.toTime();
    return QTime::fromString(v.toString().left(8), Qt::ISODate);
}

QDate dateOf(const QVariant& v) {
    if (v.isNull()) return QDate();
    return v.typeId() == QMetaType::QDate ? v.toDate() : QDate::fromString(v.toString().left(10), Qt::ISODate);
}

bool has(const QVariantMap& values, const ColumnName& column) { return valueOf(values, QString(column)).isValid(); }

QVariant effective(const QVariantMap& values, const QVariantMap& stored, const ColumnName& column) {
    return changedOrStored(values, stored, QString(column));
}

void setColumn(QVariantMap& values, const ColumnName& column, const QVariant& value) { setValueOf(values, QString(column), value); }

}  // namespace

QString ResourceListName(const QString& name, bool isActivity, const QDate& startDate, const QDate& endDate) {
    if (!isActivity) return name;
    const QString format = QStringLiteral("dd-MM-yyyy");
    return name + QLatin1Char(' ') + startDate.toString(format) + QLatin1Char('-') + endDate.toString(format);
}

QString ResourceMadeFromName(const QString& name, const QDate& startDate, const QDate& endDate) {
    return ResourceListName(name, true, startDate, endDate);
}

SaveOutcome SaveResource(TData& data, int resId, QVariantMap values) {
    QVariantMap stored;
    if (resId > 0) {
        const auto rows = selectRows(data, rs::TABLE, QStringLiteral("ID = ?"), {resId});
        if (rows.empty()) return {0, kMsgRowGone};
        stored = rows.front();
    } else {
        // A new resource takes over what its group lays down for all of them.
        const auto group = selectRows(data, tbl::BookGroupNames::TABLE, QStringLiteral("ID = ?"),
                                      {valueOf(values, QString(rs::IDBook))});
        if (!group.empty()) {
            if (!has(values, rs::CancelBefore))
                setColumn(values, rs::CancelBefore, valueOf(group.front(), QString(tbl::BookGroupNames::Cancelbefore)));
            if (!has(values, rs::Tanning)) setColumn(values, rs::Tanning, valueOf(group.front(), QString(tbl::BookGroupNames::Tanning)));
        }
    }
    if (has(values, rs::StartTime) || has(values, rs::IsActivity) || resId == 0) {
        const bool activity = effective(values, stored, rs::IsActivity).toBool();
        const QTime start = timeOf(effective(values, stored, rs::StartTime));
        setColumn(values, rs::minutes, activity || !start.isValid() ? 0 : start.minute());
    }
    for (auto it = values.begin(); it != values.end(); ++it)
        if (it.value().typeId() == QMetaType::QTime) it.value() = slotTimeValue(it.value().toTime());

    Transaction tx(data.database());
    // The bench the resource names is locked before the row is written: a desk deleting it at
    // the same moment (which locks it, then counts who names it) either sees this resource
    // or has deleted it already, and then the save is refused rather than name a bench that
    // is gone. The stored row was read before this transaction, so a bench it already named
    // is locked too.
    if (has(values, rs::SB)) {
        const int bench = valueOf(values, QString(rs::SB)).toInt();
        if (bench > 0 && !lockStoredRow(data, tbl::Sunbenches::TABLE, QStringLiteral("IDS = ?"), {bench})) {
            tx.commit();
            return {resId > 0 ? resId : 0, kMsgSunbenchGone};
        }
    }
    int id = resId;
    if (id > 0) {
        // Another desk deleted it after it was read: nothing to save; the caller's transaction
        // stays as it was.
        if (updateRows(data, rs::TABLE, values, QStringLiteral("ID = ?"), {id}) == 0) {
            tx.commit();
            return {0, kMsgRowGone};
        }
    } else {
        id = insertRow(data, rs::TABLE, values).toInt();
        if (id < 1 || id > kMaxResourceId) return {0, kMsgResourceIdOutOfRange};  // rolled back
    }
    tx.commit();
    data.notifyChanged(QString(rs::TABLE));
    return {id, 0};
}

SaveOutcome CopyActivityToNextYear(TData& data, int resId) {
    Transaction tx(data.database());
    const auto rows = selectRows(data, rs::TABLE, QStringLiteral("ID = ?"), {resId});
    if (rows.empty()) return {0, kMsgRowGone};
    QVariantMap copy = rows.front();
    if (!valueOf(copy, QString(rs::IsActivity)).toBool()) return {0, kMsgNotAnActivity};
    copy.remove(QString(rs::ID));
    for (const ColumnName& column : {rs::Startdate, rs::EndDate}) {
        const QDate d = dateOf(valueOf(copy, QString(column)));
        if (d.isValid()) setColumn(copy, column, d.addYears(1));
    }
    setColumn(copy, rs::madeFrom, resId);
    const SaveOutcome made = SaveResource(data, 0, copy);
    if (!made.saved()) return made;  // taken back with the transaction
    CopyScheduleRowsToNextYear(data, resId, made.id);
    tx.commit();
    return made;
}

bool LockResourceAndSlotsFrom(TData& data, int resId, const QDate& from) {
    const bool found = lockStoredRow(data, rs::TABLE, QStringLiteral("ID = ?"), {resId}).has_value();
    execSql(data.database(),
            QStringLiteral("SELECT ID FROM Reservations WHERE ResID = ? AND resDate >= ?") + data.dialect().lockRows(), {resId, from});
    return found;
}

bool HasWaitingLinesFrom(const TData& data, int resId, const QDate& from) {
    return scalar(data.database(),
                  QStringLiteral("SELECT COUNT(*) FROM ReservWaitList w JOIN Reservations a ON a.ID = w.AtomID "
                                 "WHERE a.ResID = ? AND a.resDate >= ?"),
                  {resId, from})
               .toInt() > 0;
}

SaveOutcome DeleteResource(TData& data, int resId, const QDate& today) {
    Transaction tx(data.database());
    // Its coming slots are held before they are tested: a desk booking one of them or putting a
    // client on its waiting list holds the slot while it writes, so its line is seen here, or it
    // waits and then finds the slot gone.
    LockResourceAndSlotsFrom(data, resId, today);
    if (HasOpenBookingLinesFrom(data, resId, today)) return {resId, kMsgResourceHasBookings};
    // A waiting line is only ever taken off by hand (or booked): the desk tells the client.
    if (HasWaitingLinesFrom(data, resId, today)) return {resId, kMsgResourceHasWaitingList};
    DeleteScheduleRows(data, resId);
    DeleteBreaksOf(data, resId);
    DeleteBookingLinesFrom(data, resId, today);
    DeleteAtomsFrom(data, resId, today);
    const int n = deleteRows(data, rs::TABLE, QStringLiteral("ID = ?"), {resId});
    tx.commit();
    if (n > 0) data.notifyChanged(QString(rs::TABLE));
    return {resId, 0};
}

SaveOutcome DeleteUnfinishedResource(TData& data, int resId) {
    const QDate always(1900, 1, 1);
    Transaction tx(data.database());
    LockResourceAndSlotsFrom(data, resId, always);
    DeleteResourceDetails(data, resId);
    DeleteScheduleRows(data, resId);
    DeleteBreaksOf(data, resId);
    DeleteBookingLinesFrom(data, resId, always);
    DeleteAtomsFrom(data, resId, always);
    const int n = deleteRows(data, rs::TABLE, QStringLiteral("ID = ?"), {resId});
    tx.commit();
    if (n > 0) data.notifyChanged(QString(rs::TABLE));
    return {resId, 0};
}

bool SetResourceOccupStatus(TData& data, int resId, int occupStatus) {
    const int n = updateRows(data, rs::TABLE, {{QString(rs::OccupStatus), occupStatus}}, QStringLiteral("ID = ?"), {resId});
    if (n > 0) data.notifyChanged(QString(rs::TABLE));
    return n > 0;
}

int RenumberResourcesBookKeepNo(TData& data, int oldNo, int newNo) {
    int n = 0;
    n += execSql(data.database(), QStringLiteral("UPDATE Resourses SET BookKeepNo = ? WHERE BookKeepNo = ?"), {newNo, oldNo})
             .numRowsAffected();
    if (n > 0) data.notifyChanged(QString(tbl::Resourses::TABLE));
    return n;
}

}  // namespace vd
