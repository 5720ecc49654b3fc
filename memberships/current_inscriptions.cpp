/*
 * Lists a member's running inscriptions with one SELECT that does all the filtering, then copies
 * the rows into structs. A member number of 0 or below gives an empty list without asking the
 * database.
 */
#include "memberships/current_inscriptions.h"

#include "core/db/data_module.h"
#include "core/db/dialect.h"
#include "core/db/sql.h"

namespace vd {

namespace {
constexpr int kClosed = 2;
constexpr int kOnHold = 3;
constexpr int kNoVisitLimit = 3000;

// Keeps an empty column apart from a stored 0, which toInt alone would merge.
std::optional<int> optionalInt(const QVariant& v) {
    if (v.isNull()) return std::nullopt;
    return v.toInt();
}
}  // namespace

std::vector<CurrentInscription> ListCurrentInscriptions(const TData& data, int memberNumber, const QDate& today) {
    std::vector<CurrentInscription> out;
    if (memberNumber <= 0) return out;
    const Dialect& d = data.dialect();
    // The bonus days extend the end date: an end on 10 June with 5 bonus days is listed through 15
    // June. An empty status passes through IS NULL, because NOT IN alone would drop it.
    QSqlQuery q = execSql(
        data.database(),
        QStringLiteral("SELECT I.ID, T.Name, I.StartDate, I.EndDate, I.MaxVisits, I.VisitsDone FROM Inscriptions I "
                       "JOIN InscrTypes T ON T.ID = I.SubscrID "
                       "WHERE I.ClientID = ? AND %1 >= ? AND COALESCE(I.VisitsDone, 0) < COALESCE(I.MaxVisits, ?) "
                       "AND (I.Status IS NULL OR I.Status NOT IN (?, ?)) ORDER BY I.ID")
            .arg(d.addDays(QStringLiteral("I.EndDate"), QStringLiteral("COALESCE(I.BonusDays, 0)"))),
        {memberNumber, today, kNoVisitLimit, kClosed, kOnHold});
    while (q.next()) {
        CurrentInscription c;
        c.id = q.value(0).toInt();
        c.typeName = q.value(1).toString();
        c.startDate = q.value(2).toDate();
        c.endDate = q.value(3).toDate();
        c.maxVisits = optionalInt(q.value(4));
        c.visitsDone = optionalInt(q.value(5));
        out.push_back(std::move(c));
    }
    return out;
}

}  // namespace vd
