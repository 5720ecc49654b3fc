#pragma once
// The family dialog's answer: which related member the nutrition page is to use, and how.
#include <QString>
#include <optional>

namespace vd {

// The dialog's three buttons.
enum class FamilyButton { Select, Medical, Random };

// What a button closes the dialog with: the chosen member's number (FamilyPickResult, -1 for
// Random) and the modal result (1 OK: take his menu, 6 Yes: his medical data, 2 Cancel).
struct FamilyPick {
    int member = 0;
    int modalResult = 0;
    bool operator==(const FamilyPick&) const = default;
};

// The answer of `button` with the shown name of the chosen member (`shownName`) and his number:
// Select and Medical need a shown name (blanks aside) and give his number; without one they give
// nothing and the dialog stays open. Random always gives -1 with Cancel, a chosen member or not.
std::optional<FamilyPick> FamilyButtonResult(FamilyButton button, const QString& shownName, int chosenMember);

}  // namespace vd
