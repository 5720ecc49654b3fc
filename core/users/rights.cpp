#include "core/users/rights.h"

namespace vd {

QString AllRightsString() { return QString(kRightsLength, QLatin1Char('1')); }
QString NoRightsString() { return QString(kRightsLength, QLatin1Char('0')); }

bool HasRight(const TUser& user, int n) {
    if (user.AccessLevel == kFullAccessLevel) return true;
    return n >= 1 && n <= user.ManageItem.size() && user.ManageItem.at(n - 1) == QLatin1Char('1');
}

bool HasManagementRight(const TUser& user, int n) {
    if (user.AccessLevel == kFullAccessLevel) return true;
    if (user.ManageItem1.size() != kRightsLength) return user.AccessLevel >= 3;
    return n >= 1 && n <= kRightsLength && user.ManageItem1.at(n - 1) == QLatin1Char('1');
}

bool HasRight(int n) { return HasRight(CurrentUser(), n); }
bool HasManagementRight(int n) { return HasManagementRight(CurrentUser(), n); }

const std::vector<RightLine>& RightsLines() {
    static const std::vector<RightLine> lines = [] {
        const int captions[41] = {1017, 1018, 1019, 1020, 1021, 403, 36,  35,   163, 1022, 422,  8,    38,  39,
                                  0,    101,  547,  513,  839,  120, 435, 748,  799, 831,  1023, 45,   46,  47,
                                  202,  341,  342,  760,  1024, 1025, 395, 396, 1502, 892, 1623, 476, 1633};
        std::vector<RightLine> out;
        for (int i = 0; i < 41; ++i) out.push_back({i + 1, captions[i], 1});
        return out;
    }();
    return lines;
}

const std::vector<RightLine>& ManagementRightsLines() {
    static const std::vector<RightLine> lines = {
        {1, 1205, 1},  {5, 73, 2},    {42, 1752, 3}, {43, 178, 3},  {3, 72, 3},    {2, 64, 3},    {44, 983, 3},
        {4, 75, 2},    {8, 1206, 2},  {45, 1748, 3}, {14, 303, 3},  {12, 684, 3},  {15, 1027, 3}, {9, 76, 3},
        {13, 999, 3},  {11, 0, 3, "Kelvo"},          {10, 996, 3},  {46, 1210, 2}, {7, 1337, 3},  {47, 1523, 3},
        {16, 665, 3},  {29, 1494, 3}, {48, 1722, 3}, {31, 1467, 3}, {49, 1699, 3}, {32, 1094, 3}, {50, 824, 2},
        {17, 1207, 1}, {18, 101, 2},  {24, 374, 2},  {25, 1357, 2}, {19, 976, 2},  {22, 399, 2},  {26, 1420, 2},
        {20, 1328, 2}, {21, 1366, 2}, {27, 1208, 1}, {28, 82, 2},   {30, 376, 2},  {33, 547, 1},  {34, 227, 2},
        {35, 462, 2},  {36, 344, 2},  {37, 456, 2},  {38, 228, 2},  {39, 1721, 1}, {40, 826, 3},  {51, 1644, 1},
        {52, 1712, 1}, {53, 293, 1},  {54, 1839, 1}, {55, 2122, 1}};
    return lines;
}

QString effectiveRights(const QString& stored) {
    return stored.size() == kRightsLength ? stored : NoRightsString();
}

QString effectiveManagementRights(const QString& stored, int accessLevel) {
    if (stored.size() == kRightsLength) return stored;
    return accessLevel > 2 ? AllRightsString() : NoRightsString();
}

bool MayManageLevel(const TUser& actor, int targetLevel) { return targetLevel <= actor.AccessLevel; }

namespace {
QString limited(const QString& before, const QString& wanted, bool (*holds)(const TUser&, int), const TUser& actor) {
    QString out = before.size() == kRightsLength ? before : NoRightsString();
    for (int i = 0; i < kRightsLength; ++i) {
        if (!holds(actor, i + 1)) continue;
        out[i] = (i < wanted.size() && wanted.at(i) == QLatin1Char('1')) ? QLatin1Char('1') : QLatin1Char('0');
    }
    return out;
}
bool holdsRight(const TUser& u, int n) { return HasRight(u, n); }
bool holdsManagementRight(const TUser& u, int n) { return HasManagementRight(u, n); }
}  // namespace

QString limitGrantedRights(const TUser& actor, const QString& before, const QString& wanted) {
    return limited(before, wanted, holdsRight, actor);
}

QString limitGrantedManagementRights(const TUser& actor, const QString& before, const QString& wanted) {
    return limited(before, wanted, holdsManagementRight, actor);
}

}  // namespace vd
