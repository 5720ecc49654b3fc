#pragma once
// The visit rows written at a check-in: a gate pass counted on the member's inscription
// (RegisterVisitOnInscription) and the cash register's row (AppendVisitRow).
#include <QDate>
#include <QDateTime>
#include <QString>
#include <QVariantMap>
#include <functional>
#include <optional>

namespace vd {

class TData;
struct InscriptionRecord;

// What a visit row needs of the member.
struct VisitMember {
    int Number = 0;
    int Sex = 0;
    int Points = 0;
    QDate BirthDate;
    int Status = 0;
    QString Interjection, LastName, Name;
    int IdMethod = 0;
    // (Interjection + " " + LastName, trimmed) + " " + Name
    QString displayName() const;
};
std::optional<VisitMember> readVisitMember(const TData& data, int memberNumber);

// What other subsystems add to a counted visit; each may be left empty.
struct VisitHooks {
    // The loyalty points of a counted visit and the restart of a visits inscription that is
    // used up (in the transaction of the visit); the inscription's ID afterwards (the restart may
    // move the visit to a new inscription).
    std::function<int(TData&, int inscriptionId)> applyVisitPointsAndRestart;
    // The member's visits are uploaded to the central club.
    std::function<bool(const TData&, int memberNumber)> isMultiClubClient;
};

// The hooks with this program's points per visit and restart at the last visit (of the
// inscription's own member); a hook already given stays.
VisitHooks standardVisitHooks(VisitHooks hooks = {});

// The columns every check-in row holds: member, day, times, status 1, gender, points, hour,
// visit type, age and age zone (an age of 100 or more, or no birth date, leaves Age empty and
// puts AgeZone 10), ToUpload when uploaded.
QVariantMap baseVisitRow(const TData& data, const VisitMember& member, const QDate& visitDate, int visitType,
                         const QDateTime& now, const VisitHooks& hooks);

// Result of RegisterVisitOnInscription.
struct VisitRowResult {
    int code = 0;                 // 0 accepted; kCheck... when a limit of the inscription is reached
    std::optional<int> visitId;   // the visit row written; empty when none was
    bool counted = false;         // the inscription's counters moved
};
inline constexpr int kCheckNoValidInscription = 2;
inline constexpr int kCheckWeekLimit = 6;
inline constexpr int kCheckMonthLimit = 7;

// Counts a gate pass on the member's inscription and writes its visit row with its detail, in
// one transaction. A limit reached (visits used up, the week's or the month's visits, counted
// only when LastVisit lies in the same ISO week, or month, of the same year) refuses with 2, 6 or
// 7 and writes nothing. With DontCountVisits the counters stay; with NotRegisterPass no row is
// written. A pass at a secondary gate is written as visit type 3. No inscription: the row is
// written without one.
VisitRowResult RegisterVisitOnInscription(TData& data, int memberNumber, std::optional<int> inscriptionId, int visitType,
                                          const QDate& visitDate, bool secondaryGate, const VisitHooks& hooks = {},
                                          const QDateTime& now = QDateTime::currentDateTime());

// The cash register's visit row (type -1) on the inscription as it is, with its detail; the new
// row's ID.
int AppendVisitRow(TData& data, int memberNumber, std::optional<int> inscriptionId, const QDate& visitDate,
                   const VisitHooks& hooks = {}, const QDateTime& now = QDateTime::currentDateTime());

// The name of the inscription's type (InscrTypes.Name), empty when it has none.
QString inscriptionTypeName(const TData& data, int typeId);

}  // namespace vd
