#pragma once
// What the batch tests start from: a club with a Dutch account, and members with an inscription
// whose instalment is due, so that a batch can be made of them and written.
#include "core/db/data_module.h"
#include "core/db/sql.h"
#include "memberships/inscriptions.h"

#include <QDate>

namespace vd::test {

inline void seedDutchClub(const QSqlDatabase& db) {
    execSql(db, "DELETE FROM Registration");
    execSql(db, "INSERT INTO Registration (ID, Name, CompanyName, IncassoNo, CompanyBankAccount) "
                "VALUES (1, 'De Brug', 'Sportclub De Brug', '123456789', '123456789')");
}

// The member (a valid Dutch account, an address in Utrecht), his inscription from `start` to
// `end` and its instalment of `amount` due on `due` with `paid` of it paid. The inscription's ID.
inline int seedDueInstalment(TData& data, int member, const QDate& start, const QDate& end, const QDate& due, int amount,
                             int paid = 0) {
    execSql(data.database(), "INSERT INTO Members (Number, Lastname, Name, AccountNo, City, ZipCode, Address) "
                             "VALUES (?, 'Jansen', 'Jan', '123456789', 'Utrecht', '1234AB', 'Dorpstraat 1')",
            {member});
    InscriptionRecord ins;
    ins.ClientID = member;
    ins.StartDate = start;
    ins.EndDate = end;
    ins.Status = kInscrActive;
    ins.PaymentPeriods = 0;
    const int inscription = insertInscription(data, ins);
    execSql(data.database(), "INSERT INTO MonthlyPayments (Type, OrderNoSubscrID, ClientID, Name, PeriodVisit, ActDate, AmountExclvat, "
                             "AmountVAT, AmountInclVAT, AmountPaid, Booked) VALUES (1, ?, ?, 'Fitness', 1, ?, ?, 0, ?, ?, ?)",
            {inscription, member, due, amount, amount, paid, false});
    return inscription;
}

}  // namespace vd::test
