#pragma once
// Small checks and look-ups of the booking screens: a member's bookings of a day that overlap a
// new one (child-care activities excepted), the last date a member booked a slot, whether a
// slot's atom exists, the client number of a line that has only a name, the member of an
// inscription card and a time rounded down to the reservation time unit.
#include <QDate>
#include <QString>
#include <QTime>
#include <functional>
#include <optional>

namespace vd {

class TData;

inline constexpr int kMsgBookingsOverlap = 107;  // %1 resource, %2 start of the clashing booking

// The member's booking of the day (not cancelled, not a client-group line, not of a child-care
// resource) that overlaps a new booking of `resId` from `start` for `duration` seconds: one
// that starts inside the new span, ends inside it or encloses it. Bookings that only touch do not
// clash, and a new booking of a child-care resource clashes with nothing.
struct BookingClash {
    QString resourceName;
    QTime start;
};
std::optional<BookingClash> FindChildCareClash(const TData& data, int memberNumber, int resId, const QDate& day,
                                               const QTime& start, int durationSecs);
// The same as a yes/no: true when there is a clash, after `notice` was told message 107 with the
// resource's name and the clashing booking's start as text.
bool CheckChildCareReservation(const TData& data, int memberNumber, int resId, const QDate& day, const QTime& start,
                               int durationSecs, const std::function<void(int message, const QString& name, const QString& time)>& notice = {});

// The latest date up to `today` on which the member booked the resource at that start (neither
// cancelled nor replaced); invalid when never.
QDate GetLastSlotBookingDate(const TData& data, int clientNumber, int resId, const QTime& start,
                             const QDate& today = QDate::currentDate());
bool SlotAtomExists(const TData& data, int resId, const QDate& day, const QTime& start);

// The client number of a line that has only a name: minus twice the sum of the Windows-1252
// codes of the name in capitals (letters a to z raised); 0 for an empty name.
int GetNameCode(const QString& name);

// The member (ClientID) of the first inscription whose card barcode is `code`; 0 when none.
int FindClientByInscriptionBarcode(const TData& data, const QString& code);

// The time cut down to the reservation time unit (setting TimeUnit: index 0..5 into 1, 5, 10,
// 15, 30 and 60 minutes), seconds cleared.
QTime RoundTimeToSlot(const QTime& time, int timeUnitIndex);

}  // namespace vd
