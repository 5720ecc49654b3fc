#pragma once
// Small routines the check-in and device code share: the age and gender limits of an activity,
// the three debug text logs of the device code and a random number as text.
#include <QDate>
#include <QString>
#include <functional>
#include <optional>
#include <vector>
#include <map>

class QSqlRecord;

namespace vd {

class TData;
struct UserRecord;

// The admission limits of an activity, as the row describing it carries them. An empty limit
// admits; a Gender of 1 admits only members of Sex 0, 2 only those of Sex 1.
struct ActivityLimits {
    std::optional<int> AgeMin;
    std::optional<int> AgeMax;
    std::optional<int> Gender;  // also empty when the row has no such field
};
ActivityLimits activityLimitsOf(const QSqlRecord& activity);

// What the limits ask of the member.
struct MemberTraits {
    QDate BirthDate;          // invalid when not known
    std::optional<int> Sex;   // 0 or 1
};
MemberTraits memberTraitsOf(const TData& data, int memberNumber);
// memberTraitsOf of several members in one statement; a member not found has no traits.
std::map<int, MemberTraits> memberTraitsOf(const TData& data, const std::vector<int>& memberNumbers);

// Told the number of the message that explains a refusal (279 age, 353 gender), unless the
// unattended check-in screen is up; a desk shows it in the question form with OK only.
using RefusalNotice = std::function<void(int messageNumber)>;

// The member is too young or too old for the activity. Without a birth date he is admitted.
bool IsRefusedByAge(const ActivityLimits& activity, const MemberTraits& member, const QDate& today = QDate::currentDate(),
                    const RefusalNotice& notice = {});
// The activity does not admit the member's gender. Without a known sex he is admitted.
bool IsRefusedByGender(const ActivityLimits& activity, const MemberTraits& member, const RefusalNotice& notice = {});

// Appends the text and a line end to the file in the folder, creating it when missing. A failed
// write is logged and answered false, never thrown: the pass it describes goes on.
bool appendDebugLine(const QString& folder, const QString& fileName, const QString& text);
// The device logs in the program folder, each written only while its setting is on: debuglight.txt
// (DebugLights 1), debugKELVO.txt (the lowest byte of DebugKELVO not 0), debugsw.txt
// (DebugSwipeCheckin 1). False when nothing was written.
bool WriteDebugLight(const QString& text);
bool WriteDebugKELVO(const QString& text);
bool WriteDebugSwipe(const QString& text);

// Who may leave an unattended screen (the self check-in, the reservation kiosk) for the logged-in
// program behind it: a user who holds management right 7, the right over the check-in screen.
// By his staff code (Users.code; a scanned code may carry the staff prefix), or the user a staff
// card or swipe named. A typed code that is only his number (codeIsUserNumber) is refused as a
// wrong code: a staff key carries it and numbers are no secret. A code a scanner read (`entry`
// Scanned) is taken as it is.
enum class CodeEntry { Typed, Scanned };
bool StaffCodeMayLeaveTerminal(TData& data, const QString& code, CodeEntry entry = CodeEntry::Typed);
bool UserMayLeaveTerminal(const UserRecord& user);

// A whole random number from 0 to 1,000,000,000 as decimal text (identifiers of messages).
QString RandomNumberText();

}  // namespace vd
