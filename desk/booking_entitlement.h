#pragma once
// Which of a member's inscriptions (or of his company's) entitles him to a booking of a booking
// group on a date: its dates, status and visits, a stop period, the limits the inscription type
// sets for the group, the inscription's own weekly limits and schedule; an auto-renewing
// inscription that ends before the booking date is renewed until it covers it.
#include <QDate>
#include <QDateTime>
#include <QTime>
#include <functional>
#include <map>
#include <vector>

namespace vd {

class TData;

// Reasons a group limit of the inscription type gives for refusing a candidate; the booking
// dialog shows them.
inline constexpr int kRefusalActivityVisitsUsedUp = 15;
inline constexpr int kRefusalMonthlyLimit = 7;
inline constexpr int kRefusalWeeklyLimit = 6;

// What the search found.
struct EntitlementAnswer {
    int inscriptionId = 0;  // > 0 on it, < 0 a free booking on minus it, 0 none
    // The reason of the last group limit that refused a candidate (15, 7 or 6; a daily limit
    // gives none); 0 when no group limit refused.
    int refusalReason = 0;
    // Nothing entitles but the member's auto-renewing inscription of the group, valid today and
    // ended by the booking date, would after its renewal: a booking that is written renews it
    // (RenewInscriptionForBooking); a look-up renews nothing.
    int renewableId = 0;
};

// Which inscription entitles, without writing anything. `inscriptionId` above 0 asks about that
// inscription only; an invalid `startTime` is a booking without a time (no free booking; the
// renewal is then offered as `renewableId`).
EntitlementAnswer SearchInscriptionForBooking(const TData& data, int clientId, int bookGroupId, int inscriptionId,
                                              const QDate& date, const QTime& startTime = QTime(),
                                              const QDateTime& now = QDateTime::currentDateTime());

// Renews the inscription a search offered until it covers `date`, inside the caller's
// transaction that writes the booking; the newest inscription's ID, 0 when 20 renewals are not
// enough (or it is no longer renewable).
int RenewInscriptionForBooking(TData& data, int renewableId, int bookGroupId, const QDate& date, const QDate& today);

// The ID of the entitling inscription; 0 when none entitles; minus an inscription's ID for a
// free booking of today in the minutes around `startTime` (setting FreeBookkeeping). A look-up:
// it renews nothing.
int FindInscriptionForBooking(const TData& data, int clientId, int bookGroupId, int inscriptionId, const QDate& date,
                              const QTime& startTime = QTime(), const QDateTime& now = QDateTime::currentDateTime());

// The same for a booking that the caller writes inside its transaction: when nothing entitles,
// the auto-renewing inscription the search offers is renewed there and the renewal entitles.
int FindInscriptionForBookingWritten(TData& data, int clientId, int bookGroupId, int inscriptionId, const QDate& date,
                                     const QTime& startTime = QTime(), const QDateTime& now = QDateTime::currentDateTime());

// The same search (any inscription), with the VIP and Student flags of the found inscription's
// type. The result as FindInscriptionForBooking gives it; both flags false when nothing entitles
// or the inscription's type is gone. A look-up: a renewal is only offered.
struct BookingEntitlement {
    int inscriptionId = 0;  // > 0 on it, < 0 a free booking on minus it, 0 none
    bool vip = false;
    bool student = false;
    int refusalReason = 0;  // as EntitlementAnswer
    int renewableId = 0;    // as EntitlementAnswer
};
BookingEntitlement FindEntitlementWithVIPStudent(const TData& data, int clientId, int bookGroupId, const QDate& date,
                                                 const QTime& startTime = QTime(),
                                                 const QDateTime& now = QDateTime::currentDateTime());
// FindEntitlementWithVIPStudent of several clients on one booking (a client group's members):
// the same answers, their stop periods, companies, inscriptions and the group's inscription
// types each read once for all of them.
std::map<int, BookingEntitlement> FindEntitlementsWithVIPStudent(const TData& data, const std::vector<int>& clientIds, int bookGroupId,
                                                                 const QDate& date, const QTime& startTime, const QDateTime& now);
// The VIP and Student flags of the inscription's type (of minus it for a free booking), as an
// entitlement to it; both false when the type is gone.
BookingEntitlement EntitlementOn(const TData& data, int inscriptionId);
// The Student flag of the inscription's type; false when the inscription or its type is gone.
bool IsInscriptionStudent(const TData& data, int inscriptionId);

// The same for a booking of the group on `day` without a time, as the check-in of a booking
// relinks it (a link that is written: a renewal may run).
inline int findInscriptionForTheDay(TData& data, int clientId, int bookGroupId, const QDate& day) {
    return FindInscriptionForBookingWritten(data, clientId, bookGroupId, 0, day);
}

// Once per database, at a login: every member booking line of today and later still reserved
// without inscription (status 0) that an inscription entitles now is put on it (status 1 with
// its SubscrID); lines of status 5 and of resources that are gone stay as they are. One
// transaction: it first claims the Registration row's ResRecalc, 0 to 1, in one statement, so of
// two workstations logging in at once one relinks and the other, once the first committed, finds
// it done. `progress` is told the percentage done after each line and answers false to stop:
// then nothing is linked and the flag stays 0 for the next login. The number of lines linked;
// -1 when the relink had been done already (or was stopped).
int LinkReservationsToInscriptions(TData& data, const std::function<bool(int percent)>& progress = {},
                                   const QDateTime& now = QDateTime::currentDateTime());
// The same link without the claim, for the login's correction runner, which claimed the flag in
// the transaction it runs this in. -1 when `progress` stopped it: the caller's transaction then
// rolls back.
int RelinkReservedLines(TData& data, const std::function<bool(int percent)>& progress = {},
                        const QDateTime& now = QDateTime::currentDateTime());

}  // namespace vd
