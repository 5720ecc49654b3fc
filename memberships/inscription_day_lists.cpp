/*
 * Reads a club's daily movements of inscriptions and the list of inscription types straight from
 * the database. The new and stopped lists share one column list and one row reader, and differ
 * only in the WHERE text they append and in the neighbouring day they look at. The changed list
 * has its own statement, because it pairs two inscriptions of one member. Rows are read by column
 * position, so a SELECT and its reader have to change together.
 */
#include "memberships/inscription_day_lists.h"

#include "core/db/data_module.h"
#include "core/db/sql.h"

namespace vd {

namespace {

// Adds three adjacent columns starting at `first`: 5 to 7 in the day lists, 3 to 5 in the type
// list. Both statements must keep the three amounts side by side.
Money priceOf(const QSqlQuery& q, int first) {
    return Money::fromVariant(q.value(first)) + Money::fromVariant(q.value(first + 1)) + Money::fromVariant(q.value(first + 2));
}

// The rows of a statement whose columns are ClientID, SubscrID, type name, StartDate, EndDate
// and the three amounts.
std::vector<DayInscription> readDayInscriptions(QSqlQuery q) {
    std::vector<DayInscription> out;
    while (q.next()) {
        DayInscription i;
        i.clientId = q.value(0);
        i.typeId = q.value(1);
        i.typeName = q.value(2).toString();
        i.startDate = q.value(3).toDate();
        i.endDate = q.value(4).toDate();
        i.price = priceOf(q, 5);
        out.push_back(std::move(i));
    }
    return out;
}

// Ends in a blank so that a WHERE can be appended directly. The LEFT JOIN keeps an inscription
// whose type no longer exists, with an empty name.
const QString kDayColumns = QStringLiteral(
    "SELECT I.ClientID, I.SubscrID, T.Name, I.StartDate, I.EndDate, I.AmountInclVat2, I.AdvancedPayment, I.AdvancedPayment1 "
    "FROM Inscriptions I LEFT JOIN InscrTypes T ON T.ID = I.SubscrID ");

}  // namespace

// For 1 March, a member with an inscription that ended on the last day of February is left out as
// a continuation. The inner search has no club condition, so one ending at another club counts
// too. A gap of even one day makes the member new again.
std::vector<DayInscription> ListNewInscriptions(const TData& data, int clubTs, const QDate& day) {
    return readDayInscriptions(execSql(
        data.database(),
        kDayColumns + QStringLiteral("WHERE I.StartDate = ? AND I.ClubTS = ? AND NOT EXISTS (SELECT 1 FROM Inscriptions P "
                                     "WHERE P.ClientID = I.ClientID AND P.EndDate = ?) ORDER BY I.ClientID, I.ID"),
        {day, clubTs, day.addDays(-1)}));
}

// Mirror of the new list: the neighbour searched for starts on the day after, again at whichever
// club. The values are bound in the order of the question marks: day, club, next day.
std::vector<DayInscription> ListStoppedInscriptions(const TData& data, int clubTs, const QDate& day) {
    return readDayInscriptions(execSql(
        data.database(),
        kDayColumns + QStringLiteral("WHERE I.EndDate = ? AND I.ClubTS = ? AND NOT EXISTS (SELECT 1 FROM Inscriptions N "
                                     "WHERE N.ClientID = I.ClientID AND N.StartDate = ?) ORDER BY I.ClientID, I.ID"),
        {day, clubTs, day.addDays(1)}));
}

// The day before is bound first because its placeholder stands in the JOIN, ahead of the WHERE. A
// member with two inscriptions of other types ending that day gives two rows, ordered by the old
// one's ID.
std::vector<ChangedInscription> ListChangedInscriptions(const TData& data, int clubTs, const QDate& day) {
    std::vector<ChangedInscription> out;
    QSqlQuery q = execSql(data.database(),
                          QStringLiteral("SELECT I.ClientID, P.SubscrID, PT.Name, I.SubscrID, T.Name, I.StartDate "
                                         "FROM Inscriptions I JOIN Inscriptions P ON P.ClientID = I.ClientID AND P.EndDate = ? "
                                         "AND P.SubscrID <> I.SubscrID "
                                         "LEFT JOIN InscrTypes T ON T.ID = I.SubscrID LEFT JOIN InscrTypes PT ON PT.ID = P.SubscrID "
                                         "WHERE I.StartDate = ? AND I.ClubTS = ? ORDER BY I.ClientID, I.ID, P.ID"),
                          {day.addDays(-1), day, clubTs});
    while (q.next()) {
        ChangedInscription c;
        c.clientId = q.value(0);
        c.oldTypeId = q.value(1);
        c.oldTypeName = q.value(2).toString();
        c.newTypeId = q.value(3);
        c.newTypeName = q.value(4).toString();
        c.changedDate = q.value(5).toDate();
        out.push_back(std::move(c));
    }
    return out;
}

std::vector<InscriptionTypeRow> ListInscriptionTypesForOffer(const TData& data) {
    std::vector<InscriptionTypeRow> out;
    QSqlQuery q = execSql(data.database(),
                          QStringLiteral("SELECT ID, Type, Name, AmountInclVat2, AdvancedPayment, AdvancedPayment1, Deleted, Active "
                                         "FROM InscrTypes ORDER BY ID"));
    while (q.next()) {
        InscriptionTypeRow r;
        r.id = q.value(0).toInt();
        r.type = q.value(1);
        r.name = q.value(2).toString();
        r.price = priceOf(q, 3);
        // An empty Deleted reads as not deleted, while an empty Active reads as not active, so a
        // type must be marked active to be offered.
        r.offered = !q.value(6).toBool() && q.value(7).toBool();
        out.push_back(std::move(r));
    }
    return out;
}

}  // namespace vd
