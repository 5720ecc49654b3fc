#pragma once
// Members shared between the clubs of a group: the clubs a member is linked to (ClubClient),
// the upload flags the group's synchronisation program reads, and the requests to fetch a
// member of another club (clubrequest). The synchronisation itself runs outside this program;
// it needs the flags and rows written here, and clears the flags once it has sent them.
#include <QString>
#include <QVector>
#include <functional>
#include <set>

namespace vd {

class TData;

// Messages of the fetch request.
inline constexpr int kMsgImportNoClub = 260;
inline constexpr int kMsgImportOwnClub = 261;
inline constexpr int kMsgImportNoNumber = 262;
inline constexpr int kMsgImportKnownHere = 263;
inline constexpr int kMsgImportRequested = 264;

// Upload flags: a changed link; a member (and his history) to copy to the other clubs.
inline constexpr int kUploadLinkChanged = 1;
inline constexpr int kUploadCopyMember = 2;

// What the link save asks of the subsystems that own the member's history: each sets the
// copy flag (2) on the member's inscriptions or visits that carry none yet, inside the caller's
// transaction. Filled in at start by memberships and desk.
struct MultiClubHooks {
    std::function<int(TData&, int member)> flagInscriptionsForCopy;
    std::function<int(TData&, int member)> flagVisitsForCopy;
};

struct ClubChoice {
    int id = 0;
    QString name;
    bool ticked = false;
};

// The club list of the links form for one member.
struct MemberClubLinks {
    int member = 0;
    QVector<ClubChoice> clubs;  // every club of the group, in stored order
    bool editable = false;      // the member belongs to this club (or to none)
    QString motherClub;         // the name of his mother club (this club when he has none)
};

// The clubs of the group with the member's links ticked; the own club `ownClub` is always
// ticked. The member of another club may be looked at, not changed.
MemberClubLinks ReadMemberClubLinks(const TData& data, int member, int ownClub);

// Stores the ticks of the clubs the form showed (`shown`, as read by ReadMemberClubLinks) as the
// member's links, in one transaction; a club not shown keeps its link or its lack of one. A new link carries
// ToUpload 1 and WasAdded 1; a link to another club than `ownClub` makes the member and his
// unflagged inscriptions and visits copied (ToUpload 2); an unticked link is deleted, never the
// one to the own club. After any change every link of the member is flagged 1 again. Nothing
// is written when nothing changed, or for a member whose links may not be changed here.
// Whether anything was written. Throws DbError (nothing written) when the database refuses.
bool SaveMemberClubLinks(TData& data, int member, int ownClub, const QVector<ClubChoice>& shown);

// A request to fetch the member with number `numberText` at `club` (-1: none chosen). The
// message to show: 260 no club, 261 the own club, 262 no number (or not a whole number), 263 the
// member is here already, 264 the request is stored. Two desks asking for one member at once
// store one request.
int RequestClubMember(TData& data, int ownClub, int club, const QString& numberText);

// The clubs of the group (ID, name) in stored order, for the fetch dialog's club box.
QVector<ClubChoice> ReadGroupClubs(const TData& data);

// Whether the member page offers the links form: the group's clubs listed (TData's
// GroupClubsPresent; no link needs to exist yet), a stored member and this installation's club known.
bool MultiClubLinksOffered(bool groupClubsPresent, int member, int ownClub);

}  // namespace vd
