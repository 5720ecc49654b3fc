#include "members/phones.h"

#include "core/db/data_module.h"
#include "core/db/sql.h"

namespace vd {

void SetClientPhones(const TData& data, int clientId, bool isMember, const QStringList& numbers) {
    const QSqlDatabase db = data.database();
    Transaction tx(db);
    execSql(db, QStringLiteral("DELETE FROM Phones WHERE ClientID = ? AND IsMember = ?"), {clientId, isMember});
    for (const QString& number : numbers) {
        if (number.size() < 3) continue;
        execSql(db, QStringLiteral("INSERT INTO Phones (ClientID, Phone, IsMember) VALUES (?, ?, ?)"), {clientId, number, isMember});
    }
    tx.commit();
}

}  // namespace vd
