#pragma once
// The shown fields of a member that are computed from the stored ones.
#include <QDate>
#include <QString>
#include <QVariant>
#include <vector>

namespace vd {

class TData;

// First name, interjection and last name joined with one blank each, the interjection kept as it
// is: an empty one leaves two blanks between the names (the member list's column).
QString MemberFullNameField(const QString& name, const QString& interjection, const QString& lastName);
// Last name, a blank and the first name.
QString MemberLNameNameField(const QString& lastName, const QString& name);
// Name and ID of the company the member belongs to (ClubID); empty when there is none.
QString MemberClubName(const TData& data, int clubId);
QString MemberClubCode(const TData& data, int clubId);
// In TS multi-club mode: the name of the member's home club (the registration row ClubTS).
QString MemberClubTsName(const TData& data, int clubTs);
// MemberFullNameField of a stored member (the member who acquired another, ...); empty when there
// is no such member.
QString MemberFullNameOf(const TData& data, int number);
// The members whom a member brought (their AcquiredBy), by number: number and full name.
struct AcquiredMember {
    int number = 0;
    QString fullName;
};
std::vector<AcquiredMember> AcquiredMembers(const TData& data, int acquirer);
// The country code of the club's own registration row (TSClubID's row in TS multi-club mode).
int ClubCountryCode(const TData& data);
}  // namespace vd
