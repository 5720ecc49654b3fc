#pragma once
// Registering a member at the member portal from the desk: the checks of his log-in, the
// upload tasks the support agent works off (the desk never talks to the portal itself), the
// state the member page's portal panel shows, the MK period, and settling a refusal because
// the portal may know him already. The portal row is written through members/parvolo_members.h,
// the queue through QueueUploadTasks.
#include <QDate>
#include <QString>
#include <QUrl>
#include <optional>

namespace vd {

class TData;

constexpr int kMsgPortalEmailInvalid = 358;     // the e-mail address cannot be a portal log-in
constexpr int kMsgPortalPasswordTooShort = 359;  // the portal password is missing or too short
constexpr int kCapPortalSendAgain = 1960;       // the register button of a registered member
constexpr int kCapPortalRegister = 1961;        // the register button of a member not registered yet
constexpr int kMinPortalPasswordLength = 4;

// The support agent's tasks of a member.
constexpr int kUploadPortalMember = 1;      // post the member to the portal
constexpr int kUploadPortalNewMember = 2;   // the same, the portal's duplicate check skipped

// 0 when the address and the password do for a portal log-in, else the message: the address
// needs at least 6 characters with "@" and "." (358), the password at least 4 (359).
int PortalLoginRefusal(const QString& email, const QString& password);
// The same for a member as stored, whose password is kept as a hash: a hash (or a protected
// value) stands for a password that was checked where it was typed; an older clear-text one is
// measured.
int StoredPortalLoginRefusal(const QString& email, const QString& storedPassword);
// A password typed on the member page that is too short for the portal (an empty one keeps
// the stored password and is not refused here).
bool PortalPasswordTooShort(const QString& typed);

// What the portal panel of the member page shows.
struct PortalPanelState {
    bool linkVisible = false;      // the link to his portal page
    bool registerVisible = false;  // the register button
    int registerCaption = kCapPortalRegister;
};
// `readOnly`: the member may not be edited at this desk.
PortalPanelState PortalPanelStateOf(int pvlNo, int canUpload, bool readOnly);

// The register button: checks the member's stored log-in, then in one transaction (the member's
// row locked) makes his portal row when missing, queues task `command` and marks the row
// queued (CanUpload 2). A member already queued or refused, e.g. by another desk just before,
// queues nothing.
struct PortalRegisterResult {
    int message = 0;      // the refusal's message (358, 359), nothing queued
    bool queued = false;  // a task was queued
};
PortalRegisterResult RegisterMemberAtPortal(TData& data, int memberNumber, int computerNumber,
                                            int command = kUploadPortalMember);

// The MK period: a year from its start, the day before the start's date a year on; "+"
// extends its end by one year.
QDate PortalMkEnd(const QDate& start);
QDate PortalMkExtended(const QDate& end);

// The duplicates window. Select links the member to the portal member `candidateId`
// (CanUpload 0, the refusal's list emptied) and queues his upload; Create queues him as a new
// portal member (CanUpload 2). One transaction each; false, nothing queued, when the member's
// row is no longer refused (another desk settled it).
bool SelectPortalCandidate(TData& data, int memberNumber, int candidateId, int computerNumber);
bool CreatePortalMember(TData& data, int memberNumber, int computerNumber);

// The member portal's base address (Sites.Parvolo of the first row; empty when none).
QString PortalBaseAddress(const TData& data);
// The page of portal member `id`: base + "/user/show/" + id. Only over https (a page of the
// portal is opened with the member's data in view) and for an id above 0; nothing otherwise.
std::optional<QUrl> PortalMemberPage(const QString& base, int id);

}  // namespace vd
