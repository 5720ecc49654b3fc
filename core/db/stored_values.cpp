#include "core/db/stored_values.h"

#include <QDateTime>

namespace vd {

std::optional<int> storedInt(const QVariant& value) {
    if (value.isNull() || !value.isValid()) return std::nullopt;
    return value.toInt();
}

QTime storedTime(const QVariant& value) {
    if (value.isNull() || !value.isValid()) return QTime();
    if (value.typeId() == QMetaType::QTime) return value.toTime();
    if (value.typeId() == QMetaType::QDateTime) return value.toDateTime().time();
    QTime t = QTime::fromString(value.toString(), Qt::ISODateWithMs);
    if (!t.isValid()) t = QTime::fromString(value.toString(), Qt::ISODate);
    return t;
}

QDate storedDate(const QVariant& value) {
    if (value.isNull() || !value.isValid()) return QDate();
    if (value.typeId() == QMetaType::QDate) return value.toDate();
    if (value.typeId() == QMetaType::QDateTime) return value.toDateTime().date();
    return QDate::fromString(value.toString().left(10), Qt::ISODate);
}

}  // namespace vd
