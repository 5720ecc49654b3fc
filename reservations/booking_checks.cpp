/*
 * Reads the booking tables to answer single questions of the booking screens; nothing is written
 * or kept between calls, so the functions can be called in any order. The overlap check works on
 * seconds of the day: the finder returns the first clash by start time, and the yes/no variant
 * only turns that into a notice. The name code and the time rounding are computed from their
 * arguments alone.
 */
#include "reservations/booking_checks.h"

#include "core/base/cp1252.h"
#include "core/base/shared_codes.h"
#include "core/db/data_module.h"
#include "core/db/sql.h"
#include "resources/resource_schedule.h"
#include "resources/slot_places.h"

#include <algorithm>

namespace vd {

namespace {
bool isChildCare(const TData& data, int resId) {
    const QVariant v = scalar(data.database(), QStringLiteral("SELECT ChildCare FROM Resourses WHERE ID = ?"), {resId});
    return v.isValid() && v.toBool();
}
}  // namespace

std::optional<BookingClash> FindChildCareClash(const TData& data, int memberNumber, int resId, const QDate& day,
                                               const QTime& start, int durationSecs) {
    if (isChildCare(data, resId)) return std::nullopt;
    // Times as seconds of the day, so that a span reaching midnight still compares.
    const int s = QTime(0, 0).secsTo(start);
    // The last second inside the new span, so that neighbours which only touch stay apart. 3600
    // seconds from 10:00 give s = 36000 and e = 39599: a line starting at 11:00 (t = 39600) fails
    // t < e, and one ending at 10:00 (a = 36000) fails s + 1 <= a.
    const int e = s + durationSecs - 1;
    QSqlQuery q = execSql(data.database(),
                          QStringLiteral("SELECT R.StartTime, Re.Name, A.EndTime, COALESCE(Re.ChildCare, false) FROM ReservDetails R "
                                         "JOIN Resourses Re ON Re.ID = R.ResID "
                                         "LEFT JOIN Reservations A ON A.ResID = R.ResID AND A.resDate = R.resDate AND A.StartTime = R.StartTime "
                                         "WHERE R.CliType <> ? AND R.CliNum = ? AND COALESCE(R.Status, 0) <> ? AND R.resDate = ? "
                                         "ORDER BY R.StartTime"),
                          {rtGROUP, memberNumber, srCANCELED, day});
    while (q.next()) {
        if (q.value(3).toBool()) continue;
        const QTime lineStart = q.value(0).toTime();
        const int t = QTime(0, 0).secsTo(lineStart);
        bool clash = s <= t && t < e;
        // The LEFT JOIN leaves the end null when no slot matches the line; then only its start can
        // clash.
        if (!clash && !q.value(2).isNull()) {
            // The slot's own end: 00:00 is its midnight.
            const int a = SlotEndSeconds(q.value(2).toTime());
            // Against a new booking from 10:00 to 11:00, a line from 09:30 to 11:00 has a = 39600
            // > e and clashes by the second half.
            clash = (s + 1 <= a && a < e) || (t < s && a > e);
        }
        if (clash) return BookingClash{q.value(1).toString(), lineStart};
    }
    return std::nullopt;
}

bool CheckChildCareReservation(const TData& data, int memberNumber, int resId, const QDate& day, const QTime& start,
                               int durationSecs, const std::function<void(int, const QString&, const QString&)>& notice) {
    const std::optional<BookingClash> clash = FindChildCareClash(data, memberNumber, resId, day, start, durationSecs);
    if (!clash) return false;
    if (notice) notice(kMsgBookingsOverlap, clash->resourceName, clash->start.toString(QStringLiteral("HH:mm:ss")));
    return true;
}

QDate GetLastSlotBookingDate(const TData& data, int clientNumber, int resId, const QTime& start, const QDate& today) {
    const QVariant v = scalar(data.database(),
                              QStringLiteral("SELECT MAX(resDate) FROM ReservDetails WHERE CliType = 0 AND CliNum = ? AND ResID = ? "
                                             "AND resDate <= ? AND COALESCE(Status, 0) <> ? AND COALESCE(Status, 0) <> ? AND StartTime = ?"),
                              {clientNumber, resId, today, srCANCELED, srREPLACED, slotTimeValue(start)});
    // MAX gives a row even when no booking matches, with null in it.
    return v.isNull() ? QDate() : v.toDate();
}

bool SlotAtomExists(const TData& data, int resId, const QDate& day, const QTime& start) {
    return scalar(data.database(), QStringLiteral("SELECT ResID FROM Reservations WHERE ResID = ? AND resDate = ? AND StartTime = ?"),
                  {resId, day, slotTimeValue(start)})
        .isValid();
}

int GetNameCode(const QString& name) {
    QString upper = name;
    for (QChar& c : upper)
        if (c >= QLatin1Char('a') && c <= QLatin1Char('z')) c = QChar(c.unicode() - 32);
    int sum = 0;
    // Summed as unsigned bytes, since a plain char may be signed and would make codes above 127
    // negative. "Ab" gives 65 + 66 = 131 and so -262.
    for (const char b : toCp1252(upper)) sum += static_cast<unsigned char>(b);
    return -2 * sum;
}

int FindClientByInscriptionBarcode(const TData& data, const QString& code) {
    return scalar(data.database(), QStringLiteral("SELECT ClientID FROM Inscriptions WHERE BarCode = ? ORDER BY ID"), {code}).toInt();
}

QTime RoundTimeToSlot(const QTime& time, int timeUnitIndex) {
    static const int units[] = {1, 5, 10, 15, 30, 60};
    // An index outside 0 to 5 takes the nearest end of the table. Index 3 is 15 minutes, and 10:47
    // becomes 10:45 (47 / 15 = 3, times 15).
    const int unit = units[std::clamp(timeUnitIndex, 0, 5)];
    const int minutes = unit >= 60 ? 0 : (time.minute() / unit) * unit;
    return QTime(time.hour(), minutes);
}

}  // namespace vd
