/*
 * Turns a column's value from either engine into a plain C++ value by its run-time type: null
 * gives the empty result first, a native date or time is taken over, and anything else is read
 * from its text.
 */
#include "core/db/stored_values.h"

#include <QDateTime>

namespace vd {

std::optional<int> storedInt(const QVariant& value) {
    if (value.isNull() || !value.isValid()) return std::nullopt;
    // Text that is no number comes out as 0, not as an empty optional.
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
    // SQLite's text: read "yyyy-MM-dd" digit by digit, which costs far less than a format parse
    // and matters when a statistic reads tens of thousands of rows.
    const QString text = value.toString();
    if (text.size() >= 10 && text[4] == QLatin1Char('-') && text[7] == QLatin1Char('-')) {
        int parts[3] = {0, 0, 0};
        // Start and length of year, month and day: "2024-03-07 10:15" gives 2024, 3 and 7, and
        // what follows the tenth character is ignored.
        const int from[3] = {0, 5, 8}, len[3] = {4, 2, 2};
        bool digits = true;
        for (int p = 0; p < 3 && digits; ++p)
            for (int i = from[p]; i < from[p] + len[p]; ++i) {
                const QChar ch = text[i];
                if (ch < QLatin1Char('0') || ch > QLatin1Char('9')) {
                    digits = false;
                    break;
                }
                parts[p] = parts[p] * 10 + (ch.unicode() - '0');
            }
        // Eight digits settle it: "2024-02-30" gives an invalid date here and does not reach the
        // parse below.
        if (digits) return QDate(parts[0], parts[1], parts[2]);
    }
    return QDate::fromString(text.left(10), Qt::ISODate);
}

}  // namespace vd
