#pragma once
// Staff users: the one write path of the table Users (with its detail UserActivities), the
// password scheme that the login checks, and the staff chip card.
#include "core/users/current_user.h"
#include "platform/password_hash.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QTime>
#include <optional>
#include <vector>

namespace vd {

class ChipCardReader;
class SecretStore;
class TData;

// Passwords are kept as salted one-way hashes (platform/password_hash.h: hashPassword,
// matchPassword) of the upper-cased password text, so a password matches without regard to case.

// The staff card: 6 bytes at byte 2042 of a memory card: 8, 5, 2, 4, then the user number
// as 16 bits, low byte first.
constexpr int kStaffCardOffset = 2042;
constexpr int kStaffCardLength = 6;
QByteArray staffCardBytes(quint16 userNumber);
// The user number of a staff card; nothing when the bytes are not a staff card.
std::optional<quint16> staffCardUserNumber(const QByteArray& bytes);

struct UserRecord {
    int Number = 0;
    QString UserName;
    QString Name;
    QString Password;  // as stored: a hash (or, in older data, the plain text)
    int AccessLevel = 0;
    QString ManageItem;
    QString ManageItem1;
    bool Coach = false;
    bool MultBooking = false;
    int Color = 0;
    int Department = 0;
    int ClubTS = 0;
    QString Email;
    int MinutesStep = 0;
    int Columns = 0;
    QTime AstartTime;
    QTime AEndTime;
    int AgendaAccess = 0;
    int Support = 0;
    QString PasswordSupport;  // in the clear in memory; stored protected
    int LeftAlign = 0;
    QString code;
};

std::optional<UserRecord> findUserByNumber(TData& data, int number);
// Users.code equal to the code (exact); an empty code finds nobody.
std::optional<UserRecord> findUserByCode(TData& data, const QString& code);
// Every user, by name; scope 1 keeps the users of one department.
std::vector<UserRecord> listUsers(TData& data, int scope = 2, int department = 0);
// The activity groups (BookGroupNames.ID) a user works for.
QList<int> userActivityGroups(TData& data, int number);

// An item of the user editor's lists: a stored ID and its name.
struct NamedChoice {
    int id = 0;
    QString name;
};
// The departments a user may belong to, by name.
std::vector<NamedChoice> departmentChoices(TData& data);
// The activity groups a user may work for: those of the agenda-mode planner that staff are
// booked in (ResActGroups), by name.
std::vector<NamedChoice> activityGroupChoices(TData& data);

// A new row as the list's New command makes it: the next free number, not a coach, not
// bookable twice, the club's own registration number.
UserRecord newUserRecord(TData& data);

// What the user editor hands over when its save command is used.
struct UserEdit {
    UserRecord row;                    // the edited values; row.Password is ignored
    bool isNew = false;
    QString passwordEdit;              // the typed password; empty keeps the stored one
    bool supportCheckedAtOpen = false; // the support box was checked when the editor opened
    bool masterMode = false;
    bool serviceUserBox = false;       // the "Management" box of the master mode
    bool activitiesChanged = false;
    QList<int> activityGroups;
};

enum class UserField { None, UserName, Password, AccessLevel, Email, SupportPassword, Support };

struct UserSaveResult {
    int message = 0;  // 0: saved; else the message number of the refusal
    UserField focus = UserField::None;
    int number = 0;   // the saved user's number
    bool uploadQueued = false;
};

// Saves the user as the editor asks, in one transaction, by the rules of the table:
// user name required (message 4), a new user needs a password (5), nobody saves a level above
// his own (6), a newly made support user needs an e-mail address (367), a support password
// (368) and room among the at most three support users (369). Rights and management rights
// that `actor` does not hold himself keep their stored value. A newly made support user queues
// upload task 102 for the support agent. A new user's number is claimed by his insert: the
// number of the row when it is still free, else the next free one (result.number), so that
// desks creating users at once never collide.
UserSaveResult saveUser(TData& data, const TUser& actor, const UserEdit& edit, int computerNumber,
                        int supportMarker, SecretStore& secrets);

// Deletes the user and his activity rows; message 3 (and nothing deleted) when his level is
// above the actor's. 0 when deleted.
// The support agent's queue (uploadtasks): one task per command for the subject `id`, asked
// for now by this workstation, in one transaction. Commands: 3 the club to the member portal,
// 4 the club with its federation data, 102 a support user, 103 a computer.
void QueueUploadTasks(TData& data, const QList<int>& commands, int id, int computerNumber);
// Queues this workstation's registration at the support site (task 103), in one transaction:
// only when the club has a support number (Registration.SupNo a number other than 0) and the
// workstation a SuppComp row; unless forced, only while the support site has not given it an id
// yet (IDCentral); never while a task 103 of the workstation still waits. The workstation's
// row is locked before the checks, so desks and saves at once queue one task. True when queued.
bool QueueComputerUpload(TData& data, int computerNumber, bool force);
// The same for this workstation (ws().ComputerNumber).
bool QueueComputerUpload(TData& data, bool force);
int deleteUser(TData& data, const TUser& actor, int number);
// One queued task as the support agent works it off (uploadtasks).
struct UploadTask {
    int queueNo = 0;  // its place in the queue
    int command = 0;
    int id = 0;       // its subject: a member, the club, a user or a workstation, by command
    QDateTime requestedAt;
    int tries = 0;        // failed posts so far
    QDateTime nextTry;    // not before this after a failure; null: due
    QString claimedBy;    // the agent posting it now, or empty
    QDateTime claimedAt;
};
// The queue in the order the tasks were added.
std::vector<UploadTask> ReadUploadQueue(TData& data);
// Takes the task for `agent` before it is posted: only while nobody holds it or the claim is
// older than `staleClaimSeconds`, and only when it is due, both by the database's clock. True
// when this agent now holds it; a task another agent holds, has finished or that is not due
// gives false.
bool ClaimUploadTask(TData& data, int queueNo, const QString& agent, int staleClaimSeconds = 300);
// Removes a finished task the agent holds; false when it no longer holds it.
bool FinishUploadTask(TData& data, int queueNo, const QString& agent);
// A failed post: the task is released and waits 1, 2, 4 ... minutes (at most 60) from now by
// the database's clock before it is due again, counting its tries. False when the agent no
// longer holds it.
bool PostponeUploadTask(TData& data, int queueNo, const QString& agent);
// Gives a task back untried (the agent is ending); false when the agent no longer holds it.
bool ReleaseUploadTask(TData& data, int queueNo, const QString& agent);
// Minutes a task waits after its n-th failed post (n from 1): 1, 2, 4 ... at most 60.
int UploadRetryMinutes(int failedPosts);
// The support site refused the user (proces_users): he is not offered again (Support 0).
void ClearUserSupportFlag(TData& data, int userNumber);


// Writes the staff card of the user through the reader: message 47 when his level is above
// the actor's, 502 when the card cannot be written, 0 when written or when there is no reader.
int writeStaffCard(const TUser& actor, const UserRecord& user, ChipCardReader* reader);

// A code that is the user's own number names him, but proves nothing when typed: a staff key
// carries his number as his code, and numbers are no secret. Wherever a typed code stands for
// the person (the login asks his password then; leaving an unattended screen refuses it), this
// is the one test of it. A code read by a card or key reader is not subject to it.
bool codeIsUserNumber(const UserRecord& user, const QString& code);

// The claim taken inside a transaction that writes a person's code (a user's `code`, a
// member's FSNo or Par2): one key per code, the same for both tables, so a desk linking a code to
// a member and one linking it to a user at the same time link it once.
void claimPersonCode(TData& data, const QString& code);

// Links a card, key or tag code to the user (`code`). A code names one person: when any user
// holds it, he himself too, or a member holds it as his card code (FSNo or Par2), nothing is
// written and the result is InUse; with `ownCodeLinked` the code he holds already counts as
// linked (his key written again). The code is claimed inside the writing transaction before the
// check, so two desks linking one code link it once. An empty code links nothing (InUse); a user
// that is gone: NoUser.
enum class UserCodeLink { Linked, InUse, NoUser };
UserCodeLink linkUserCode(TData& data, int number, const QString& code, bool ownCodeLinked = false);
// Removes the link between the user and his card, key or tag.
void clearUserCode(TData& data, int number);
// Replaces an older clear-text password of the user by the hash of the password he just typed.
void upgradeStoredPassword(TData& data, int number, const QString& typedPassword);
// The login's password check of one user: his row when the typed password matches the stored
// one (an older clear-text password is replaced by its hash), else nothing.
std::optional<UserRecord> checkUserPassword(TData& data, int number, const QString& typedPassword);
// The login's check of a name and password: the first user, by Number, whose UserName equals
// `userName` without regard to case and whose password matches as checkUserPassword checks it.
std::optional<UserRecord> findUserByLogin(TData& data, const QString& userName, const QString& typedPassword);

// The rights string a reset gives a user of `accessLevel`: all rights, but for levels 1 and 2
// none at positions 15, 27, 28, 33, 35 and 36 (counted from 1) and for level 1 none at 18 either.
QString ResetRightsString(int accessLevel);
// The once-only reset of every user's first rights string (ManageItem; ManageItem1 is left
// alone) to ResetRightsString of his level, in one statement inside the caller's transaction.
// Once that commits, the current user's first string is what his row now holds (a service
// login, without a row, keeps his). The users changed.
int ResetRightsStrings(TData& data);

}  // namespace vd
