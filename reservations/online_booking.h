#pragma once
// A member booking a place, or cancelling it, from the member portal, without staff. The checks
// run in a fixed order and each refusal has its code; the booking itself is paid as at the desk
// (visits of the inscription that gives the right to book, then the minute card, or the club
// card on a club-card resource) and written with the desk's own writing routine, in one
// transaction that holds the member and the slot, so that the last place of a slot is sold once
// whether a desk or the portal asks for it.
#include "reservations/cancel_giveback.h"
#include "reservations/member_booking.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QTime>

namespace vd {

class TData;

// The codes of a booking or a cancel, sent as they stand.
namespace online_codes {
inline const QString kBooked = QStringLiteral("0");
inline const QString kStopPeriodNoRight = QStringLiteral("2");
inline const QString kNoMember = QStringLiteral("4");
inline const QString kMaxBookingsOfDay = QStringLiteral("9");
inline const QString kSlotFull = QStringLiteral("10");
inline const QString kNoResource = QStringLiteral("11");
inline const QString kNoInscription = QStringLiteral("12");
inline const QString kNoLineToCancel = QStringLiteral("13");
inline const QString kTooLateToCancel = QStringLiteral("14");
inline const QString kAlreadyInSlot = QStringLiteral("15");
inline const QString kCannotPay = QStringLiteral("16");
inline const QString kStopPeriod = QStringLiteral("18");
inline const QString kNoShows = QStringLiteral("25");
}  // namespace online_codes

// The inscription that gives the member the right to book a slot of the booking group on
// `date`: among his inscriptions whose type gives access to the group (InscrTypeReserv), valid
// on the date (EndDate + BonusDays), with visits left (an empty MaxVisits allows 3000) and
// neither closed nor on hold, taken by inscription ID. A group with SubscrRes takes the first;
// otherwise the first whose limits all hold: the inscription's own week and total limits on his
// live lines booked on it, the type's limits for the group (bookings over the inscription, its
// counted visits, per month, per week, per day), and the desk's count of the week's visits.
// 0 when none does.
int FindOnlineBookingInscription(const TData& data, int clientNumber, int bookGroupId, const QDate& date,
                                 const QDate& today = QDate::currentDate());
struct OnlineBookingInscription {
    int id = 0;
    bool vip = false;      // the VIP flag of its type
    bool student = false;  // the Student flag of its type
};
OnlineBookingInscription GetOnlineBookingInscription(const TData& data, int clientNumber, int bookGroupId, const QDate& date,
                                                     const QDate& today = QDate::currentDate());

struct OnlineBookingResult {
    QString code;    // online_codes; "0" booked
    int lineId = 0;  // the new booking line
    bool resComplete = false;  // the resource is booked whole: every place was taken
};

// Books `count` places of the resource's slot on `date` at `start` for the member, after the
// checks in this order: 4 no member, 9 his bookings of the day (reserved or came), 11 no resource
// or booking group, 25 no-shows (hooks.addNoShowPenalties), then the slot is made when missing
// (it stays when the booking is refused), 15 a live line of his in the slot (not on a child-care
// resource), 10 not enough places (the requested count; a resource booked whole then takes all
// its places and needs them free), 18 / 2 a stop period on the date with / without an
// inscription, 12 no inscription where one is needed, 16 the booking cannot be paid. The checks
// that decide run in one transaction holding the member's row and the slot's; nothing is written
// before a refusal but the slot and what the no-show rule writes. Database errors propagate, and
// nothing of the booking stays then. The club card is charged through hooks.payByClubCard (no
// open cash session is needed online).
OnlineBookingResult BookOnline(TData& data, int clientNumber, int resId, int count, const QTime& start, const QDate& date,
                               const MemberBookingHooks& hooks, const QDateTime& now = QDateTime::currentDateTime());

// Whether a cancel of the resource's slot on `date` at `start` comes after the resource's
// CancelPeriod (hours before the start; empty: never too late, 0: until the start).
bool IsTooLateToCancel(const TData& data, int resId, const QDate& date, const QTime& start,
                       const QDateTime& now = QDateTime::currentDateTime());

// Cancels the member's first-booked live line in the slot: everything it took is given back (its
// second player's line too), the line stays as cancelled (CancelType 3) with its borrowed
// amounts and price emptied. "13" no slot or no live line of his, "14" too late, "0" done. One
// transaction.
QString CancelOnline(TData& data, int clientNumber, int resId, const QTime& start, const QDate& date,
                     const QDateTime& now = QDateTime::currentDateTime(),
                     const GiveBackHooks& hooks = standardGiveBackHooks());

// The cancel type of a line cancelled from the member portal.
inline constexpr int kCancelTypeOnline = 3;
// The channel of a line booked from the member portal.
inline constexpr int kResTypeOnline = 3;

}  // namespace vd
