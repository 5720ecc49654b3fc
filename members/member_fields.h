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
// The salutation: caption 1007 for a woman (sex 1), else caption 1006; with the setting
// JuniorsAge above 0 and the member no older than that in whole years, GirlsTitle or BoysTitle.
QString MemberTitleField(int sex, const QDate& birthDate, const QDate& today = QDate::currentDate());
// The salutation, a blank and the full name (GetFullName), as letters and labels address a person;
// the full name alone when the sex is not filled in.
QString GetTitledName(const QString& name, const QString& interjection, const QString& lastName, const QVariant& sex,
                      const QDate& birthDate, const QDate& today = QDate::currentDate());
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
