#pragma once
// The visits of one club on one day as the club's statistics pages list them, with the names of
// the visit's inscription type and resource taken along in the same read.
#include <QDate>
#include <QString>
#include <QTime>
#include <QVariant>
#include <vector>

namespace vd {

class TData;

struct ClubDayVisit {
    QVariant clientId;         // as stored; null when none
    QDate visitDate;
    QTime checkin;
    QVariant inscrTypeId;      // Visits.InscrID: the type of the inscription the visit was made on
    QString inscrTypeName;     // that type's Name; empty when none or no such type
    QVariant resourceId;       // Visits.ResID
    QString resourceName;      // empty when none or no such resource
};

// One statement, by check-in time and then the visit's key. `clubTs` is the club's number of the
// visits' ClubTs.
std::vector<ClubDayVisit> ListClubDayVisits(const TData& data, int clubTs, const QDate& day);

}  // namespace vd
