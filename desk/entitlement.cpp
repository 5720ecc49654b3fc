/*
 * Answers from the database whether a client may use the club on a given day. The entitlement
 * check reads memberships first, then walks the inscriptions valid that day until one satisfies
 * the membership rule, and looks at stop periods last. Nothing is cached, so each call reflects
 * the tables and ws() as they are.
 */
#include "desk/entitlement.h"

#include "core/db/data_module.h"
#include "core/base/shared_codes.h"
#include "core/db/sql.h"
#include "core/settings/workstation_settings.h"
#include "memberships/inscription_validity.h"

namespace vd {

bool IsInStopPeriod(const TData& data, int clientNumber, const QDate& day) {
    return scalar(data.database(),
                  QStringLiteral("SELECT 1 FROM StopPeriods WHERE ClientNo = ? AND DateFrom <= ? AND DateUntil >= ?"),
                  {clientNumber, day, day})
        .isValid();
}

// IsClientEntitledToday uses IsInStopPeriod instead, so an OnCheckin period whose DateUntil has
// passed counts here but does not refuse the client there.
bool HasActiveStopPeriod(const TData& data, int memberNumber, const QDate& day) {
    return scalar(data.database(),
                  QStringLiteral("SELECT 1 FROM StopPeriods WHERE ClientNo = ? AND DateFrom <= ? "
                                 "AND (OnCheckin = true OR DateUntil >= ?)"),
                  {memberNumber, day, day})
        .isValid();
}

bool IsClientEntitledToday(const TData& data, int clientNumber, bool strict, const QDate& day) {
    if (clientNumber == 0) return false;
    const QSqlDatabase db = data.database();
    const bool hasMembership =
        scalar(db,
               QStringLiteral("SELECT 1 FROM MemberShips WHERE ClientID = ? AND StartDate <= ? AND EndDate >= ? "
                              "AND COALESCE(VisitsDone, 0) <= COALESCE(MaxVisits, 3000)"),
               {clientNumber, day, day})
            .isValid();
    // When true, an inscription counts only if its type has WithoutMShip set; a missing type row
    // reads as false.
    const bool membershipNeeded = ws().Usemembership && ws().ValidWithMship && !hasMembership && strict;

    int companyClient = clientNumber;  // no company: the client twice
    // No member row or a null ClubID gives 0, which leaves companyClient equal to the client.
    const int clubId = scalar(db, QStringLiteral("SELECT ClubID FROM Members WHERE Number = ?"), {clientNumber}).toInt();
    if (clubId > 0 && scalar(db, QStringLiteral("SELECT 1 FROM Companies LIMIT 1")).isValid())
        companyClient = clubId + kCompanyClientBase;

    const QString sql = QStringLiteral(
                            "SELECT i.ID, COALESCE(t.WithoutMShip, false) FROM Inscriptions i "
                            "LEFT JOIN InscrTypes t ON t.ID = i.SubscrID "
                            "WHERE (i.ClientID = ? OR i.ClientID = ?) AND COALESCE(i.Type, 0) <> 4 AND %1 "
                            "ORDER BY i.ClientID, i.SubscrID, i.ID")
                            .arg(inscriptionValidOnSql(data.dialect(), QStringLiteral("i.")));
    // The three days fill the placeholders of the inscriptionValidOnSql fragment, so this list
    // must change together with it.
    QSqlQuery q = execSql(db, sql, {clientNumber, companyClient, day, day, day});
    bool found = false;
    while (q.next()) {
        if (!membershipNeeded || q.value(1).toBool()) {
            found = true;
            break;
        }
    }
    if (!found) return false;
    // Only the client's own number is checked, also when the inscription found is the company's.
    return !strict || !IsInStopPeriod(data, clientNumber, day);
}

}  // namespace vd
