#pragma once
// The member page's federation sub-page: the status line of the club's own registration with
// the federation, whether a member's data are complete enough to register him, when the
// register button shows, and the register button itself. The federation record (table KRB) is
// written only through the member store (members/member_store.h).
#include <QDate>
#include <QString>
#include <QVariantMap>

namespace vd {

class TData;

// The status line's captions.
inline constexpr int kCapFederationCentral = 933;      // this installation is the federation's central station
inline constexpr int kCapFederationRegistered = 944;   // the federation registered the club
inline constexpr int kCapFederationRequested = 945;    // the club's registration was sent
inline constexpr int kCapFederationUnregistered = 946; // the club is not registered

// The message of a button whose part is not in this program.
inline constexpr int kMsgFederationNotInThisVersion = 501;

// The upload task that registers a member at the portal from the federation page.
inline constexpr int kUploadPortalFederationMember = 5;

// The club's own registration with the federation (the registration record).
struct ClubFederationState {
    int clubId = 0;     // the club's federation identifier; above 0 once the federation registered it
    int uplStatus = 0;  // the club's registration request state
};
ClubFederationState ReadClubFederationState(const TData& data);

// The status line: 933 at the central level, else 944 when the club has a ClubID above 0, else
// 945 when its registration was sent (UplStatus 2 or more), else 946.
int FederationStatusCaption(bool centralLevel, const ClubFederationState& club);

// Whether the member's Name, Lastname, Address, City, ZipCode, AccountNo and BirthDate are all
// filled in (a text of blanks is not).
bool IsMemberDataComplete(const QVariantMap& member);

// Whether the register button shows for a member: the federation module is on, he has a
// federation record, that record has no start date or he has no portal number yet, the club is
// registered with the federation (ClubID) or this is the central level, and his data are
// complete.
struct FederationButtonFacts {
    bool federationModule = false;
    bool hasRecord = false;
    QDate recordStart;
    int pvlNo = 0;
    bool centralLevel = false;
    int clubId = 0;
    bool dataComplete = false;
};
bool FederationButtonVisible(const FederationButtonFacts& facts);

// The register button. At the central level the member's record is made or completed by the
// federation's own routine (the hook addMemberToFederation; not installed: message 501). At a
// club the record takes StartDate today (InsurStart today with `insurance`) and UplStatus 1, and
// the member is then registered at the portal with the federation's upload task (5); a log-in
// the portal cannot take is told by its message (358, 359) and leaves the record marked.
struct FederationRegisterResult {
    bool registered = false;  // the record was made or marked
    int message = 0;          // a message to tell (501, the portal's 358 or 359)
    QString error;            // the central routine's refusal, when it gave one
    bool portalQueued = false;
};
FederationRegisterResult RegisterMemberWithFederation(TData& data, int memberNumber, bool centralLevel, bool insurance,
                                                      const QDate& today, int computerNumber);

}  // namespace vd
