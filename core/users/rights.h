#pragma once
// Access levels and rights. A user has an access level (7 has every right) and two strings of
// 96 characters '1'/'0': the rights (ManageItem) and the management rights (ManageItem1);
// character n is right n. Every screen asks these routines, never the strings themselves.
#include "core/users/current_user.h"

#include <QString>
#include <vector>

namespace vd {

constexpr int kRightsLength = 96;
constexpr int kFullAccessLevel = 7;

QString AllRightsString();  // 96 times '1'
QString NoRightsString();   // 96 times '0'

// Character n (1-based) of the rights string is '1', or the level is 7.
bool HasRight(const TUser& user, int n);
// Level 7: always. A management string that is not exactly 96 characters long counts as not
// set: then level 3 or more has every management right. Otherwise character n is '1'.
bool HasManagementRight(const TUser& user, int n);
// The same for the logged-in user.
bool HasRight(int n);
bool HasManagementRight(int n);

// One line of the user editor's lists: the right's position in its string, the caption of
// its label (0 with an empty fixed text: an empty line), and the tree level (management list).
struct RightLine {
    int position;
    int caption;
    int level = 1;
    const char* fixedText = nullptr;  // a label that is not a caption ("Kelvo")
};
const std::vector<RightLine>& RightsLines();            // 41 lines, positions 1..41
const std::vector<RightLine>& ManagementRightsLines();  // 52 lines, tree order

// What the editor starts from: a rights string that is not 96 long is all '0'; a management
// string that is not 96 long is all '1' above level 2, else all '0'.
QString effectiveRights(const QString& stored);
QString effectiveManagementRights(const QString& stored, int accessLevel);

// A user manages (opens, deletes, writes a card for, saves) only users whose level is not above
// his own.
bool MayManageLevel(const TUser& actor, int targetLevel);
// The rights string to store when `actor` asked for `wanted` on a user that held `before`:
// a right the actor does not hold himself keeps its stored value, so nobody hands out (or takes
// away) more than he has. The result is 96 characters long.
QString limitGrantedRights(const TUser& actor, const QString& before, const QString& wanted);
QString limitGrantedManagementRights(const TUser& actor, const QString& before, const QString& wanted);

}  // namespace vd
