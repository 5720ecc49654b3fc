#pragma once
// Which percentage of reduction a member gets on an inscription, the reward of the member who
// brought a new member to the club (his acquirer), the record of every reduction granted, and two
// small look-ups shared across the program (the weekday index, the name of a booking group).
//
// The rules take plain values (the member's reduction fields, the type, the type's status rows,
// the settings) so that a form, the renewal and a batch decide alike on what they already hold;
// the loaders below read those values for one member or type, and the writers apply a decision in
// one transaction. A reduction is a percentage of the price (5 means 5 percent off).
#include "core/base/money.h"
#include "memberships/inscription_records.h"

#include <QDate>
#include <QString>
#include <QVariantMap>
#include <array>
#include <optional>
#include <vector>

namespace vd {

class TData;
struct WorkstationSettings;

// The Name of the booking group (BookGroupNames) with that ID; empty when there is none.
QString GetBookGroupName(const TData& data, int id);

// One row of InsTypeStatusReductions: the reduction of a type for one member status, with up to
// four age bands (whole years, both ends included). A band with an empty end is not used.
struct StatusReductionRow {
    int InsID = 0;
    int Status = 0;
    double Reduction = 0;
    std::array<std::optional<int>, 4> From{};
    std::array<std::optional<int>, 4> To{};
    std::array<double, 4> R{};
};
StatusReductionRow readStatusReduction(const QVariantMap& row);

// What the reduction rules read of a member.
struct MemberReductionValues {
    int Number = 0;
    int Status = 0;
    QDate BirthDate;
    bool FixedReduction = false;  // he has a personal reduction ...
    double Reduction = 0;         // ... of this percentage
    int Days = 0;                 // accumulated inscription days
    QString KNVBNr;               // national football federation number; empty when none
};

// The loyalty bands of the settings: a member whose accumulated days reach RDay gets RPer; an
// RDay of 0 switches the band off.
struct LoyaltyBands {
    std::array<int, 3> RDay{};
    std::array<double, 3> RPer{};
    static LoyaltyBands fromSettings(const WorkstationSettings& settings);
};

// The reduction percentage of a member on an inscription of the type, the first rule that gives
// a value deciding: a federation number gives 5 (before everything, the type's NoReduction too);
// a NoReduction type 0; the type's row for the member's status its Reduction, or the R of the
// first age band (1 to 4) that holds his age today; a personal fixed reduction; the highest
// loyalty band that `days` reaches; else 0. `statusRows` are the type's rows.
double GetInscriptionReduction(const MemberReductionValues& member, const InscriptionTypeRecord& type,
                               const std::vector<StatusReductionRow>& statusRows, int days,
                               const LoyaltyBands& loyalty, const QDate& today);

// The age-band percentage of the type's row for a member status, with the age on `onDate`: the R
// of the first band that holds it, else 0 (never the row's own Reduction); 0 on a NoReduction
// type and when the type has no row for the status. A member whose birth date is not known is in
// no band.
double GetAgeBandReduction(const InscriptionTypeRecord& type, const std::vector<StatusReductionRow>& statusRows,
                           int status, const QDate& birthDate, const QDate& onDate);

// Loaders: the member's reduction fields and federation number, the type's status rows.
std::optional<MemberReductionValues> loadMemberReductionValues(const TData& data, int memberNumber);
// The same of a member row read with `federationNumberColumn` among its columns.
MemberReductionValues memberReductionValuesOf(int memberNumber, const QVariantMap& memberRow);
// A column of a select on Members: his federation number (one of his KNVB rows, NULL when none),
// named KNVBNr, so that the member and his number come in one statement.
QString federationNumberColumn(const TData& data);
std::vector<StatusReductionRow> loadStatusReductions(const TData& data, int typeId);

// GetInscriptionReduction on the stored member and type, with the settings' loyalty bands. A
// member who is not stored gets 0; a type that is not stored counts as one without reductions
// of its own (only the member's federation, fixed and loyalty reductions apply).
double GetInscriptionReduction(const TData& data, int memberNumber, int typeId, int days,
                               const WorkstationSettings& settings, const QDate& today = QDate::currentDate());
// The same for a member whose row the caller holds (read under its lock).
double GetInscriptionReduction(const TData& data, const MemberReductionValues& member, int typeId, int days,
                               const WorkstationSettings& settings, const QDate& today);
// GetAgeBandReduction on the stored member's birth date and the stored type; a negative status
// is the member's own. 0 for a member or type that is not stored.
double GetAgeBandReduction(const TData& data, int memberNumber, int typeId, int status, const QDate& onDate);

// Loyalty points for the acquirer of a new inscription of this price: the price times
// PntPerAcqClient per 100, cut to a whole number toward zero (59.99 at 10 gives 5).
int AcquirerPoints(Money price, int pointsPer100);

// Gives the member's acquirer the points for a new inscription of this price, added in the
// database so that another desk's change of his points stays. Nothing when PntPerAcqClient is 0
// or the member has no acquirer. The points given.
int AddAcquirerPoints(TData& data, int memberNumber, Money inscriptionPrice, const WorkstationSettings& settings);

// How an acquirer is rewarded: P percent (ProlFeature) more length of one of his inscriptions,
// or (byValue, Type2) P percent of the new member's price turned into days of it.
struct AcquirerRewardRule {
    int percent = 0;
    bool byValue = false;
    Money newMemberPrice;  // the new member's inscription price (byValue)
};
// ProlFeature as a whole number of percent; nothing when it is blank, not a whole number or below
// zero (a reward never takes length off an inscription).
std::optional<int> ProlFeaturePercent(const QString& prolFeature);

// The acquirer's inscription that takes the reward among his rows, and the row as extended:
// the first (in the given order) that runs today (its bonus days included), is active or
// stopped, of type 0 or 1, with visits left. Nothing when no row qualifies, the percentage is
// below zero, or no extension can be computed (a day price of 0).
std::optional<InscriptionRecord> ExtendForAcquirerReward(const std::vector<InscriptionRecord>& acquirerRows,
                                                         const AcquirerRewardRule& rule, const QDate& today);

// Told when the reward's setting (ProlFeature) is not a whole number of percent, or below zero.
constexpr int kMsgAcquirerRewardSettingInvalid = 3050;

enum class AcquirerRewardOutcome {
    Rewarded,         // an inscription of the acquirer was extended and the member marked
    AlreadyRewarded,  // the member's acquirer had his reward for him before
    NoAcquirer,       // the member is not stored or nobody brought him
    NotInUse,         // ProlFeature is blank
    InvalidSetting,   // ProlFeature is not a whole number or below zero: nothing changed, tried again next time;
                      // the caller tells kMsgAcquirerRewardSettingInvalid
    NoInscription,    // the acquirer holds no inscription that can take the reward
};
struct AcquirerRewardResult {
    AcquirerRewardOutcome outcome = AcquirerRewardOutcome::NoAcquirer;
    std::optional<InscriptionRecord> extended;  // the acquirer's inscription as written
};
// Rewards the acquirer of the member once: extends one of his inscriptions by the settings'
// rule (ProlFeature, Type2; the new member's inscription price for the reward by value) and
// marks the member as rewarded (Aqiured 1), in one transaction. Desks doing it at once for the
// same member give the reward once.
AcquirerRewardResult RewardAcquirer(TData& data, int memberNumber, Money newMemberPrice,
                                    const WorkstationSettings& settings, const QDate& today = QDate::currentDate());

// Puts the reward by length into the member save (setMemberSaveAcquirerReward of
// members/member_store.h), on the workstation's settings; the reward's day is `today`, or the day
// of each save when it is null. The frame module of the inscription page installs it at start.
void InstallMemberSaveAcquirerReward(const QDate& today = QDate());

// The price before a reduction of `reduction` percent of a price paid: the type's price for a
// reduction of exactly 100, else price x 100 / (100 - reduction) to cents.
Money OriginalPrice(Money price, double reduction, Money typePrice);

// Appends the Reductions row of a reduction granted on a new inscription (its ID, member,
// price) of the type, dated `day`. Returns the new row's ID.
int RecordInscriptionReduction(TData& data, const InscriptionRecord& inscription, const InscriptionTypeRecord& type,
                               double reduction, const QDate& day = QDate::currentDate());

}  // namespace vd
