#pragma once
// Which of a member's inscriptions (or of his company's) entitles him to a booking of a booking
// group on a date: its dates, status and visits, a stop period, the limits the inscription type
// sets for the group, the inscription's own weekly limits and schedule; an auto-renewing
// inscription that ends before the booking date is renewed until it covers it.
#include <QDate>
#include <QDateTime>
#include <QTime>

namespace vd {

class TData;

// The ID of the entitling inscription; 0 when none entitles; minus an inscription's ID for a
// free booking of today in the minutes around `startTime` (setting FreeBookkeeping).
// `inscriptionId` above 0 asks about that inscription only; an invalid `startTime` is a booking
// without a time (no free booking, and the renewal may run).
int FindInscriptionForBooking(TData& data, int clientId, int bookGroupId, int inscriptionId, const QDate& date,
                              const QTime& startTime = QTime(), const QDateTime& now = QDateTime::currentDateTime());

// The same search (any inscription), with the VIP and Student flags of the found inscription's
// type. The result as FindInscriptionForBooking gives it; both flags false when nothing entitles
// or the inscription's type is gone.
struct BookingEntitlement {
    int inscriptionId = 0;  // > 0 on it, < 0 a free booking on minus it, 0 none
    bool vip = false;
    bool student = false;
};
BookingEntitlement FindEntitlementWithVIPStudent(TData& data, int clientId, int bookGroupId, const QDate& date,
                                                 const QTime& startTime = QTime(),
                                                 const QDateTime& now = QDateTime::currentDateTime());
// The Student flag of the inscription's type; false when the inscription or its type is gone.
bool IsInscriptionStudent(const TData& data, int inscriptionId);

// The same for a booking of the group on `day` without a time: the form the check-in of a
// booking relinks with.
inline int findInscriptionForTheDay(TData& data, int clientId, int bookGroupId, const QDate& day) {
    return FindInscriptionForBooking(data, clientId, bookGroupId, 0, day);
}

}  // namespace vd
