#pragma once
// The clubs of the registration table (one row per club of a multi-club database), as lists
// outside the program name them.
#include <QString>
#include <vector>

namespace vd {

class TData;

struct ClubRegistration {
    int id = 0;
    QString name;
};
// Every row by ID: one statement.
std::vector<ClubRegistration> ListClubRegistrations(const TData& data);

}  // namespace vd
