#include "members/parvolo_members.h"

#include "core/db/data_module.h"
#include "core/db/sql.h"
#include "core/db/table_rows.h"

#include <QSqlQuery>

namespace vd {

namespace {
const QString kParvolo = QStringLiteral("Parvolomembers");
}

void SaveParvoloMember(const TData& data, int memberNumber, QVariantMap& row, const QVariantMap* stored) {
    row.insert(QStringLiteral("ClientID"), memberNumber);
    row.insert(QStringLiteral("CanUpload"), kPortalUploadChanged);
    if (!stored) {
        insertRow(data, kParvolo, row);
        return;
    }
    // The desk edits the member's options; his portal number, upload state and the portal's
    // answer are the agent's and the duplicates window's, which may have written them while
    // the edit was open.
    // Every save marks him changed, whatever the row held when the edit began: the agent may have
    // uploaded him since, and the change must go to the portal again.
    QVariantMap fields{{QStringLiteral("CanUpload"), kPortalUploadChanged}};
    for (const char* column : {"MK", "MKStart", "MKEnd", "OwnPage", "SportNews"}) {
        const QString c = QLatin1String(column);
        if (row.contains(c) && stored->value(c) != row.value(c)) fields.insert(c, row.value(c));
    }
    updateRows(data, kParvolo, fields, QStringLiteral("ClientID = ?"), {memberNumber});
}

void DeleteParvoloMember(const TData& data, int memberNumber) {
    execSql(data.database(), QStringLiteral("DELETE FROM Parvolomembers WHERE ClientID = ?"), {memberNumber});
}

std::optional<ParvoloMember> ReadParvoloMember(const TData& data, int memberNumber) {
    QSqlQuery q = execSql(data.database(),
                          QStringLiteral("SELECT PvlNo, MK, MKStart, MKEnd, CanUpload, Response FROM Parvolomembers WHERE ClientID = ?"),
                          {memberNumber});
    if (!q.next()) return std::nullopt;
    ParvoloMember m;
    m.pvlNo = q.value(0).toInt();
    m.mk = q.value(1).toBool();
    m.mkStart = q.value(2).toDate();
    m.mkEnd = q.value(3).toDate();
    m.canUpload = q.value(4).toInt();
    m.response = q.value(5).toString();
    return m;
}

bool ClaimParvoloUpload(TData& data, int memberNumber) {
    const QSqlDatabase db = data.database();
    Transaction tx(db);
    const bool exists = scalar(db, QStringLiteral("SELECT 1 FROM Parvolomembers WHERE ClientID = ?"), {memberNumber}).isValid();
    if (!exists) {
        insertRow(data, kParvolo,
                  {{QStringLiteral("ClientID"), memberNumber}, {QStringLiteral("PvlNo"), 0}, {QStringLiteral("MK"), false},
                   {QStringLiteral("OwnPage"), false}, {QStringLiteral("SportNews"), false},
                   {QStringLiteral("CanUpload"), kPortalUploadQueued}});
    } else {
        QSqlQuery q = execSql(db, QStringLiteral("UPDATE Parvolomembers SET CanUpload = ? WHERE ClientID = ? AND "
                                                 "(CanUpload IS NULL OR CanUpload NOT IN (?, ?))"),
                              {kPortalUploadQueued, memberNumber, kPortalUploadQueued, kPortalUploadRefused});
        if (q.numRowsAffected() <= 0) {
            tx.commit();  // nothing changed: the caller's transaction goes on as it was
            return false;
        }
    }
    tx.commit();
    data.notifyChanged(kParvolo);
    return true;
}

bool SettleParvoloDuplicate(TData& data, int memberNumber, std::optional<int> pvlNo) {
    const QSqlDatabase db = data.database();
    Transaction tx(db);
    QSqlQuery q = pvlNo ? execSql(db, QStringLiteral("UPDATE Parvolomembers SET PvlNo = ?, CanUpload = ?, Response = NULL "
                                                     "WHERE ClientID = ? AND CanUpload = ?"),
                                  {*pvlNo, kPortalUploadNone, memberNumber, kPortalUploadRefused})
                        : execSql(db, QStringLiteral("UPDATE Parvolomembers SET CanUpload = ? WHERE ClientID = ? AND CanUpload = ?"),
                                  {kPortalUploadQueued, memberNumber, kPortalUploadRefused});
    tx.commit();
    if (q.numRowsAffected() <= 0) return false;
    data.notifyChanged(kParvolo);
    return true;
}

bool StoreParvoloRegistered(TData& data, int memberNumber, int pvlNo) {
    const int n = execSql(data.database(), QStringLiteral("UPDATE Parvolomembers SET PvlNo = ?, CanUpload = ? WHERE ClientID = ?"),
                          {pvlNo, kPortalUploadNone, memberNumber})
                      .numRowsAffected();
    if (n > 0) data.notifyChanged(kParvolo);
    return n > 0;
}

bool StoreParvoloRefused(TData& data, int memberNumber, const QString& response) {
    const int n = execSql(data.database(), QStringLiteral("UPDATE Parvolomembers SET CanUpload = ?, Response = ? WHERE ClientID = ?"),
                          {kPortalUploadRefused, response, memberNumber})
                      .numRowsAffected();
    if (n > 0) data.notifyChanged(kParvolo);
    return n > 0;
}

}  // namespace vd
