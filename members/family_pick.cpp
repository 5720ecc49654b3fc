#include "members/family_pick.h"

namespace vd {

std::optional<FamilyPick> FamilyButtonResult(FamilyButton button, const QString& shownName, int chosenMember) {
    if (button == FamilyButton::Random) return FamilyPick{-1, 2};
    if (shownName.trimmed().isEmpty()) return std::nullopt;
    return FamilyPick{chosenMember, button == FamilyButton::Select ? 1 : 6};
}

}  // namespace vd
