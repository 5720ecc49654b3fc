#pragma once
// The state rules of inscriptions as functions of plain values: whether an inscription can be
// used on a day, which of a client's inscriptions counts, whether it is running out, how far
// ahead its holder may book, and the date helpers of payment rows. The desk, the planner and the
// kiosks load a client's rows once (memberships/inscription_validity.h does so) and ask as many
// rules as they like without another round trip. Every rule answers for any day, not only today.
#include "memberships/inscription_records.h"

#include <QDate>
#include <optional>
#include <unordered_map>
#include <vector>

namespace vd {

// The inscription types a set of rules may look up, by ID. A type that is not in the map counts
// as not found.
using InscriptionTypesById = std::unordered_map<int, InscriptionTypeRecord>;
const InscriptionTypeRecord* findType(const InscriptionTypesById& types, int typeId);

// The validity test: started on or before `day`, `day` not after EndDate + BonusDays, status
// active (1) or stopped (4), and visits left: an empty MaxVisits is unlimited, otherwise
// VisitsDone must stay below it (a limit of 0 never admits).
bool isInscriptionValidOn(const InscriptionRecord& inscription, const QDate& day);

// The kind that decides preference: the Type of the row's inscription type, or the row's own
// Type when the type is not found.
int inscriptionKind(const InscriptionRecord& inscription, const InscriptionTypesById& types);

// The inscription that entitles the client on `day`, as an index into `rows` (in list order): the
// first valid one of kind 1, else the first valid one of any kind. Nothing when none is valid.
std::optional<std::size_t> validInscriptionIndex(const std::vector<InscriptionRecord>& rows,
                                                 const InscriptionTypesById& types, const QDate& day);
// The first valid inscription in list order, of any kind (the fingerprint check-in).
std::optional<std::size_t> firstValidInscriptionIndex(const std::vector<InscriptionRecord>& rows, const QDate& day);
// How many days ahead the client may book: the largest MaxResDays of the types of the rows valid
// on `day` (a type not found counts 0); 0 when none is valid.
int maxReservationDays(const std::vector<InscriptionRecord>& rows, const InscriptionTypesById& types, const QDate& day);

// Whether the inscription is running out on `day`. With MaxVisits set: at most two visits left but
// at least one (dates not looked at). Without: ExpirDate has come, `day` is not after EndDate +
// BonusDays and it does not renew automatically. The status is not looked at.
bool isInscriptionExpiringOn(const InscriptionRecord& inscription, const QDate& day);

// FitnAct of the inscription's type; false when the type is not found.
bool isFitnessInscription(const InscriptionRecord& inscription, const InscriptionTypesById& types);
// The single booking group an inscription gives: 0 when its type is not found or counts
// fitness-activity visits, else the ResID when `typeGroups` (the booking groups its type lists)
// holds exactly one, 0 for none or several.
int inscriptionSingleResource(const InscriptionRecord& inscription, const InscriptionTypesById& types,
                              const std::vector<int>& typeGroups);
// The name of the inscription's type; empty when not found.
QString subscriptionTypeName(const InscriptionRecord& inscription, const InscriptionTypesById& types);

// The fixed payment days of the workstation (settings UseFixedDays, MPDay1, MPDay2).
struct PaymentDaySettings {
    bool useFixedDays = false;
    int day1 = 5;
    int day2 = 20;
};
// The settings as the workstation holds them now.
PaymentDaySettings currentPaymentDaySettings();

// The due date of a payment row under the fixed payment days. Without fixed days (or with both
// days 0) the date itself. With two days lo < hi: a date up to the 14th moves to day hi of the
// month before, a later one to day lo of its month. With one day F: day F of the month before when
// F lies after the date's day, else day F of its month. A day beyond a month's end is that
// month's last day.
QDate AlignToPaymentDay(const QDate& date, const PaymentDaySettings& settings);
QDate AlignToPaymentDay(const QDate& date);  // with the workstation's settings

// 1 Monday ... 7 Sunday.
int WeekdayNumber(const QDate& date);
// The date itself when it is the first of a month, else the first of the next month.
QDate NextMonthStart(const QDate& date);

// A shift stop of the client (StopPeriods with Method 0): From to Until, both days stopped; an
// open stop (no Until yet) pushes nothing.
struct StopSpan {
    QDate From;
    QDate Until;
};
// The end of a period S to E pushed out by the client's shift stops: the period is suspended
// while a stop runs, so the client keeps as many usable days as the period had. Stopped days
// inside the period are counted once even where stops overlap; a stop that runs past E moves the
// end to its Until plus the days still due; a stop that starts after E changes nothing.
QDate ExtendByStopPeriods(const QDate& start, const QDate& end, const std::vector<StopSpan>& stops);

}  // namespace vd
