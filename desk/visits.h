#pragma once
// The visit record (table Visits): one row per entry of a member into the club. This is the
// table's one write path; every check-in, check-out and re-entry writes through it.
#include <QDate>
#include <QDateTime>
#include <QTime>
#include <QVariantMap>
#include <optional>

namespace vd {

class TData;
class HookRegistry;

// Visits.VisitType
inline constexpr int kVisitCashRegister = -1;
inline constexpr int kVisitGate = 0;
inline constexpr int kVisitKiosk = 1;
inline constexpr int kVisitReservation = 2;  // vtRES
inline constexpr int kVisitSecondaryGate = 3;
inline constexpr int kVisitStaff = 4;

// A stored visit as the gate and desk routines need it.
struct VisitRecord {
    int ID = 0;
    int ClientID = 0;
    std::optional<int> SubscrID;
    QDate VisitDate;
    QTime Checkin;
    QTime LastCheckin;
    QTime CheckOut;  // null when never checked out
    int Status = 0;
    std::optional<int> ResID;
    int VisitType = 0;
    int SubstractedFromFitness = 0;  // 1: given back for an activity; 2: a resource without club-card credit
};

// Appends a visit row with the given columns (declared names); the row carries ClubID 0 and the
// Year, Month and ISO Week of its VisitDate whatever the caller put there. The new row's ID.
int insertVisit(TData& data, QVariantMap row);
// Sets the given columns of one visit; Year, Month and Week follow a changed VisitDate, and the
// stored ClubID stays. False when the visit is gone.
bool updateVisitFields(TData& data, int visitId, const QVariantMap& values);
std::optional<VisitRecord> readVisit(const TData& data, int visitId);
// Deletes a member's visit row on an inscription; false when it is not (any longer) there.
bool deleteInscriptionVisit(TData& data, int visitId, int memberNumber, int inscriptionId);
// Marks the fitness visit given back for an activity (SubstractedFromFitness 1), only when it
// is not marked so yet: of two desks giving it back at once, one does. False when it was marked.
bool MarkFitnessVisitGivenBack(TData& data, int visitId);
// Marks the member's visits that carry no upload flag yet as to be copied to the group's other
// clubs (ToUpload 2), with him. The rows marked.
int FlagMemberVisitsForCopy(TData& data, int memberNumber);
// Installs that as the link save's hook (members/multi_club.h).
void installVisitUploadHooks(HookRegistry& hooks);

// The client's first visit of the day of `now` (in the order SubscrID, VisitDate, ID) whose
// check-in lies at most `hours` hours back (0 or less: the setting VisitDuration); a check-in
// later than now counts as recent.
std::optional<VisitRecord> FindRecentVisit(const TData& data, int clientId, int hours,
                                           const QDateTime& now = QDateTime::currentDateTime());
bool HasRecentVisit(const TData& data, int clientId, int hours, const QDateTime& now = QDateTime::currentDateTime());
// The same for a visit made for resource `resId`, within VisitDuration hours.
std::optional<VisitRecord> FindRecentVisitForResource(const TData& data, int clientId, int resId,
                                                      const QDateTime& now = QDateTime::currentDateTime());

// Inside the caller's transaction, holds the member's visits until it ends: every gate, desk and
// check-in that decides on his visit of now and writes it takes this claim first (before the
// rows it locks), so that two of them never both find no visit and both write one.
void ClaimMemberVisits(const TData& data, int memberNumber);
// The newest visit row of the client on the day (by ID), 0 without any: what a desk saw when it
// decided, to tell afterwards whether another desk or gate wrote his visit since.
int LatestVisitOfDay(const TData& data, int clientId, const QDate& day);

// Minutes from the time `t` of the day of `now` to now (negative when `t` lies later).
int minutesSince(const QTime& t, const QDateTime& now);

// The once-only removal of visits stored twice: of the member visits (ClientID above 0) that agree
// in client, day, check-in, inscription (SubscrID) and visit type, the first (lowest ID) stays and
// so does every copy a key link (TrLink) or a visit detail names; the other copies are deleted.
// Two visits of one day at different times are two visits; a visit without a day or a check-in
// time is never taken for a copy. One statement inside the caller's
// transaction; the visits deleted.
int RemoveDuplicateVisits(TData& data);

}  // namespace vd
