/*
 * Builds display texts for a member from stored columns: plain joins for names, keyed queries for
 * club, acquirer and country data. MemberFullNameOf and AcquiredMembers both format their rows
 * through MemberFullNameField, so a member's name reads the same from either.
 */
#include "members/member_fields.h"

#include "core/texts/captions.h"
#include "core/db/data_module.h"
#include "core/base/date_routines.h"
#include "core/base/person_names.h"
#include "core/db/sql.h"
#include "core/settings/workstation_settings.h"

namespace vd {

QString MemberFullNameField(const QString& name, const QString& interjection, const QString& lastName) {
    return name + QLatin1Char(' ') + interjection + QLatin1Char(' ') + lastName;
}

QString MemberLNameNameField(const QString& lastName, const QString& name) { return lastName + QLatin1Char(' ') + name; }

QString MemberClubName(const TData& data, int clubId) {
    return scalar(data.database(), QStringLiteral("SELECT Name FROM Companies WHERE Number = ?"), {clubId}).toString();
}

// `clubId` is matched against Companies.Number; the ID column is the value returned, not the key.
QString MemberClubCode(const TData& data, int clubId) {
    return scalar(data.database(), QStringLiteral("SELECT ID FROM Companies WHERE Number = ?"), {clubId}).toString();
}

QString MemberClubTsName(const TData& data, int clubTs) {
    // Outside multi-club mode the text is empty whatever `clubTs` holds, and no query runs.
    if (!data.TSMultiClub) return QString();
    return scalar(data.database(), QStringLiteral("SELECT Name FROM Registration WHERE ID = ?"), {clubTs}).toString();
}

QString MemberFullNameOf(const TData& data, int number) {
    QSqlQuery q = execSql(data.database(), QStringLiteral("SELECT Name, Interjection, Lastname FROM Members WHERE Number = ?"), {number});
    // Only a missing row gives an empty text: a stored member with three empty name parts gives
    // two blanks.
    if (!q.next()) return QString();
    return MemberFullNameField(q.value(0).toString(), q.value(1).toString(), q.value(2).toString());
}

std::vector<AcquiredMember> AcquiredMembers(const TData& data, int acquirer) {
    std::vector<AcquiredMember> out;
    // Without this, 0 would list every member whose AcquiredBy is stored as 0.
    if (acquirer <= 0) return out;
    QSqlQuery q = execSql(data.database(),
                          QStringLiteral("SELECT Number, Name, Interjection, Lastname FROM Members WHERE AcquiredBy = ? ORDER BY Number"),
                          {acquirer});
    while (q.next())
        out.push_back({q.value(0).toInt(), MemberFullNameField(q.value(1).toString(), q.value(2).toString(), q.value(3).toString())});
    return out;
}

int ClubCountryCode(const TData& data) {
    // toInt turns a NULL or non-numeric code into 0.
    return scalar(data.database(), QStringLiteral("SELECT CountryCode FROM Registration WHERE ID = ?"), {data.registrationRowId()})
        .toInt();
}

}  // namespace vd
