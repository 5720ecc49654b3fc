#pragma once
// A column's value as read from either engine: SQLite gives dates and times back as text,
// PostgreSQL as QDate / QTime / QDateTime; a NULL is an empty optional, an invalid date or time.
#include <QDate>
#include <QTime>
#include <QVariant>
#include <optional>

namespace vd {

std::optional<int> storedInt(const QVariant& value);
QTime storedTime(const QVariant& value);  // "HH:mm:ss[.zzz]", a time or the time of a timestamp
QDate storedDate(const QVariant& value);  // "yyyy-MM-dd...", a date or the date of a timestamp

}  // namespace vd
