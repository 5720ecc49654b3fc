#pragma once
// What the lists of an inscription type's follow-up steps show beside the stored fields: the
// action, the kind of staff user and the distance of the step ("1 week", "3 months").
#include <QString>
#include <functional>
#include <optional>

namespace vd {

// Caption of a step's action: 1884 letter for 0, 1885 e-mail for 1; 0 for any other value.
int FollowUpActionCaption(int taskType);
// Caption of the kind of staff user: 506 coach for 0, 494 desk staff for 1; 0 otherwise.
int FollowUpUserTypeCaption(int userType);

struct FollowUpDefinitionFields {
    QString Action;
    QString UserTypeStr;
    QString shiftstr;
};
// The shown fields of one step. The distance is the number, a blank and the unit: weeks (units 0)
// read caption 1652 for one and 103 for more, months (units 1) 199 for one and 104 for more; any
// other unit, or no number, shows nothing. `caption` gives the text of a caption number.
FollowUpDefinitionFields FollowUpDefinitionFieldsOf(int taskType, int userType, std::optional<int> shift, int shiftUnits,
                                                    const std::function<QString(int)>& caption);
FollowUpDefinitionFields FollowUpDefinitionFieldsOf(int taskType, int userType, std::optional<int> shift, int shiftUnits);

}  // namespace vd
