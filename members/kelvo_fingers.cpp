#include "members/kelvo_fingers.h"

#include "core/db/data_module.h"
#include "core/db/sql.h"
#include "core/db/table_rows.h"

namespace vd {

bool HasKelvoFingers(const TData& data, int memberNumber) {
    return scalar(data.database(), QStringLiteral("SELECT 1 FROM KELVO WHERE Number = ?"), {memberNumber}).isValid();
}

void DeleteKelvoFingers(const TData& data, int memberNumber) {
    execSql(data.database(), QStringLiteral("DELETE FROM KELVO WHERE Number = ?"), {memberNumber});
}

std::optional<int> KelvoFingerOwner(const TData& data, const QString& finger) {
    const QVariant v = scalar(data.database(), QStringLiteral("SELECT MIN(Number) FROM KELVO WHERE FINGER = ?"), {finger});
    if (!v.isValid() || v.isNull()) return std::nullopt;
    return v.toInt();
}

int FindKelvoMember(const TData& data, const QString& finger, const QString& person) {
    if (!finger.isEmpty())
        if (const std::optional<int> owner = KelvoFingerOwner(data, finger)) return *owner;
    if (person.isEmpty()) return 0;
    const QVariant v = scalar(data.database(), QStringLiteral("SELECT MIN(Number) FROM KELVO WHERE KELVOID = ?"), {person});
    return v.isValid() && !v.isNull() ? v.toInt() : 0;
}

QString KelvoIdOfMember(const TData& data, int memberNumber) {
    const QVariant v = scalar(data.database(),
                              data.dialect().limit(QStringLiteral("SELECT KELVOID FROM KELVO WHERE Number = ? AND KELVOID IS NOT NULL "
                                                                  "AND KELVOID <> '' ORDER BY FINGER"),
                                                   1),
                              {memberNumber});
    return v.isValid() && !v.isNull() ? v.toString() : QString();
}

std::optional<int> EnrolKelvoFinger(const TData& data, int memberNumber, const QString& finger, const QString& person,
                                    bool refuseOtherOwner) {
    const QSqlDatabase db = data.database();
    Transaction tx(db);
    // Two desks enrolling the same finger for two members: the second waits here and then takes
    // the finger from the first, so it never stays with both.
    claimInTransaction(db, QStringLiteral("KELVO"));
    if (refuseOtherOwner) {
        const std::optional<int> owner = KelvoFingerOwner(data, finger);
        if (owner && *owner != memberNumber) return owner;
    }
    execSql(db, QStringLiteral("DELETE FROM KELVO WHERE FINGER = ?"), {finger});
    execSql(db, QStringLiteral("DELETE FROM KELVO WHERE KELVOID = ? AND Number <> ?"), {person, memberNumber});
    execSql(db, QStringLiteral("INSERT INTO KELVO (Number, KELVOID, FINGER) VALUES (?, ?, ?)"), {memberNumber, person, finger});
    tx.commit();
    return std::nullopt;
}

}  // namespace vd
