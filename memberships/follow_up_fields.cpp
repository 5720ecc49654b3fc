/*
 * Turns the stored codes of a follow-up step into display texts by mapping each code to a caption
 * number and asking a callback for its text.
 */
#include "memberships/follow_up_fields.h"

#include "core/texts/captions.h"

namespace vd {

int FollowUpActionCaption(int taskType) { return taskType == 0 ? 1884 : taskType == 1 ? 1885 : 0; }

int FollowUpUserTypeCaption(int userType) { return userType == 0 ? 506 : userType == 1 ? 494 : 0; }

FollowUpDefinitionFields FollowUpDefinitionFieldsOf(int taskType, int userType, std::optional<int> shift, int shiftUnits,
                                                    const std::function<QString(int)>& caption) {
    FollowUpDefinitionFields f;
    // Caption number 0 skips the callback, so an unknown code leaves the text empty.
    if (const int n = FollowUpActionCaption(taskType)) f.Action = caption(n);
    if (const int n = FollowUpUserTypeCaption(userType)) f.UserTypeStr = caption(n);
    if (shift && (shiftUnits == 0 || shiftUnits == 1)) {
        // A shift above 1 takes the plural: 3 with units 1 gives "3", a blank and caption 104. A
        // shift of 0 takes the singular caption.
        const int unit = shiftUnits == 0 ? (*shift > 1 ? 103 : 1652) : (*shift > 1 ? 104 : 199);
        f.shiftstr = QString::number(*shift) + QLatin1Char(' ') + caption(unit);
    }
    return f;
}

FollowUpDefinitionFields FollowUpDefinitionFieldsOf(int taskType, int userType, std::optional<int> shift, int shiftUnits) {
    return FollowUpDefinitionFieldsOf(taskType, userType, shift, shiftUnits, [](int n) { return GetCaption(n); });
}

}  // namespace vd
