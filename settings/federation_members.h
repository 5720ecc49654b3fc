#pragma once
// Members and the federation. A member who belongs to the federation has a federation record
// (KRB: his federation number, the dates of his federation membership and insurance, the state
// of its exchange). At the central station the member page registers a member directly
// (AddMemberToFederation); a club marks its members for upload, sends them in a member set
// (FederationMembersToUpload, MarkFederationRecordsSent), the central station creates them in
// its own database and books their federation inscriptions (ImportFederationMemberList), and
// its answer gives the club their federation numbers and dates (ImportFederationMemberAnswer).
//
// Members and federation records are written through the member store only. A received member
// takes only the personal fields the member-list import takes, never his number, reductions,
// salesperson or card balances. Every routine here works inside the caller's transaction when
// one is open (the exchange opens one per set) and never ends it; a routine called without one
// is one transaction of its own.
#include "memberships/inscription_records.h"
#include "settings/federation_sets.h"

#include <QDate>
#include <QString>
#include <functional>
#include <optional>

namespace vd {

class SeriesDraws;
class TData;

// Books a new inscription of a type for a member without showing a form, as the inscription
// form would save it: the row as stored (its ID and dates), or nothing when the save refused,
// with the refusal's text in *error. The program installs the inscription form's unshown save
// (CreateInscriptionOfType); tests may install their own.
using FederationInscriptionBooking =
    std::function<std::optional<InscriptionRecord>(TData& data, int memberNumber, int typeId, QDate start, QString* error)>;

struct FederationMembersHooks {
    FederationInscriptionBooking bookInscription;
    // The bookings of one member set, made once for the set (what is the same for all its
    // members is then read once) and called for each member inside the set's transaction; empty:
    // bookInscription books each. They refuse before they write anything, so a refusal needs no
    // savepoint to be undone (one that wrote fails the set).
    std::function<FederationInscriptionBooking(TData& data)> bookingsOfSet;
};

// Exchange states of a federation record (KRB.UplStatus).
constexpr int kFedRecordNew = 0;         // made by the member page
constexpr int kFedRecordToUpload = 1;    // a club: to be sent to the central station
constexpr int kFedRecordSent = 2;        // a club: sent; the central station: answered
constexpr int kFedRecordDirect = 3;      // the central station: registered there
constexpr int kFedRecordReceived = -1;   // the central station: received, answer pending

// Message 162: the question whether to send the members waiting for upload.
constexpr int kMsgSendFederationMembers = 162;

// The two federation inscription types (the first KRBInscr row): the membership and the
// insurance; 0 where none is set.
struct FederationInscriptionTypes {
    int membership = 0;  // KRBInscr.Inscr
    int insurance = 0;   // KRBInscr.Insur
};
FederationInscriptionTypes ReadFederationInscriptionTypes(const TData& data);

// The personal fields a received member takes (the member-list import's): Name, Interjection,
// Lastname, BirthDate, Sex, Address, Address2, ZipCode, City, Phone, Phone1, EMail, AccountNo,
// BankAcOwner, as the catalogue spells them.
const QStringList& FederationMemberFields();

// Registers a member with the federation at the central station (the member page's federation
// button): his record made or edited, a federation number drawn when it has none, valid, state
// 3, his club number and club taken from the member, no card; the federation inscription booked
// from `today` (start and end dates from the inscription), the insurance likewise when he takes
// it; with CentralLevel his identification number becomes the federation number. One
// transaction. False with the reason in *error when there is no such member. A booking the
// inscription save refuses leaves that period's dates as they were: the registration stands
// (true) and the refusal's text is in *error.
bool AddMemberToFederation(TData& data, int memberNumber, const QDate& today, QString* error = nullptr);

// A federation number for a new record, inside the caller's transaction and claimed there, so
// that a second desk waits for this one's commit and then finds it taken: `given` when it is
// above 0 and no record holds it; otherwise the next number of the series that no record holds
// (a number typed or sent earlier may lie ahead of the series). When `given` is taken and
// `drawWhenTaken` is false: 0, and nothing is drawn. `draws`, when given: the series is drawn
// through that run (a member set's).
int ClaimFederationNumber(TData& data, int given, bool drawWhenTaken, SeriesDraws* draws = nullptr);

struct FederationMemberListResult {
    bool applied = false;
    FederationSetData answer;  // the club's federation records at -1 (the kind-4 answer); empty: none
};

// A club's member set at the central station. Applied only when the header names a club (not 0),
// a company's Number is the data's ClubID (first row) and that company's KRBNo is the header's
// club. Each row then: a member the station holds for that club already (same ClubNumber and
// ClubID) is left as he is, his record (when he has one) goes back to -1 to be answered again;
// a new one is created with his federation record (FedNo given or the next of the series;
// start before 2000 or none: today; state -1) and his federation inscription (and insurance)
// booked, whose end dates the record takes; his identification number is his federation
// number. A row of another club than the first row's is passed over. The answer: every record
// of the club at -1, also those left from earlier sets. Inside the caller's transaction; an
// error throws and leaves the rollback to the caller.
FederationMemberListResult ImportFederationMemberList(TData& data, const FederationSetHead& head,
                                                      const FederationSetData& set, const QDate& today);

// The central station's answer at the club: not applied when the header's club is 0 or not this
// club's federation number (the registration's ClubGroupNr). Else for each row the member whose
// Number is the row's OrigNo, when his ClubID is the row's ClubID and he has a federation
// record, takes the row's FedNo, StartDate, EndDate, InsurStart, InsurEnd and Valid. True when
// applied.
bool ImportFederationMemberAnswer(TData& data, const FederationSetHead& head, const FederationSetData& set);

// A club's members waiting for upload (their records at state 1), one row per member: the
// member's Number and ClubID, the personal fields a received member takes, and every column of
// his federation record but its ClubID (the member's stands for it).
FederationSetData FederationMembersToUpload(TData& data);

// The records of the members in a sent set (the member by the row's PersNoKRB, else its Number)
// go to state 2: a club's member set once written, the central station's answer likewise.
void MarkFederationRecordsSent(TData& data, const FederationSetData& sent);

// A club's upload of its waiting members: nothing when none waits; else `ask` (message 162) and,
// on yes, `writeSet` with the rows, whose records go to state 2 once it returns true. True when
// a set was written. One transaction.
bool UploadFederationMembers(TData& data, const std::function<bool()>& ask,
                             const std::function<bool(const FederationSetData& rows)>& writeSet);

}  // namespace vd
