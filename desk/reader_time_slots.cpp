#include "desk/reader_time_slots.h"

#include "core/db/data_module.h"
#include "core/db/dialect.h"
#include "core/db/sql.h"

#include <QSqlQuery>

namespace vd {

namespace {
QTime toTime(const QVariant& v) {
    if (v.isNull()) return QTime();
    if (v.typeId() == QMetaType::QTime) return v.toTime();
    return QTime::fromString(v.toString().left(8), Qt::ISODate);
}
QDate toDate(const QVariant& v) {
    return v.typeId() == QMetaType::QDate ? v.toDate() : QDate::fromString(v.toString().left(10), Qt::ISODate);
}
}  // namespace

std::optional<ReaderSlot> FindReaderTimeSlotNow(const TData& data, int readerId, int comeBeforeAuto,
                                                const QDateTime& now) {
    const QDate today = now.date();
    const QDateTime startLimit = now.addSecs(qint64(comeBeforeAuto) * 60);
    const QTime latestStart = startLimit.date() > today ? QTime(23, 59, 59) : startLimit.time();
    const QString sql = data.dialect().limit(QStringLiteral(
        "SELECT Re.ID, Re.ResID, Re.resDate, Re.StartTime, R.IDBook, R.SB, R.Name, R.VatPercent, "
        "R.V1Price, R.V2Price, R.V3Price FROM Resourses R, Reservations Re "
        "WHERE R.KelvoID = ? AND Re.resDate = ? AND Re.ResID = R.ID AND Re.StartTime <= ? AND ? <= Re.EndTime "
        "AND R.Active = true AND (R.EndDate IS NULL OR R.EndDate >= ?) "
        "ORDER BY Re.StartTime DESC, Re.ID DESC"), 1);
    QSqlQuery q = execSql(data.database(), sql, {readerId, today, latestStart, now.time(), today});
    if (!q.next()) return std::nullopt;
    ReaderSlot s;
    s.AtomID = q.value(0).toInt();
    s.ResID = q.value(1).toInt();
    s.ResDate = toDate(q.value(2));
    s.StartTime = toTime(q.value(3));
    s.IDBook = q.value(4).toInt();
    s.SB = q.value(5).isNull() ? -1 : q.value(5).toInt();
    s.Name = q.value(6).toString();
    s.VatPercent = q.value(7).toDouble();
    s.V1Price = Money::fromVariant(q.value(8));
    s.V2Price = Money::fromVariant(q.value(9));
    s.V3Price = Money::fromVariant(q.value(10));
    return s;
}

}  // namespace vd
