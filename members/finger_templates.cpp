#include "members/finger_templates.h"

#include "core/db/data_module.h"
#include "core/db/sql.h"
#include "platform/secret_store.h"

#include <QDateTime>
#include <QSqlQuery>

namespace vd {

void StoreFingerTemplate(const TData& data, SecretStore& store, int memberNumber, const QByteArray& tmpl) {
    // Sealed before anything is written, so a damaged key leaves no row behind.
    const QString sealed = store.protect(QString::fromLatin1(tmpl.toBase64()));
    execSql(data.database(), QStringLiteral("INSERT INTO FingerTemplates (Number, Sealed, Created) VALUES (?, ?, ?)"),
            {memberNumber, sealed, QDateTime::currentDateTime()});
}

std::vector<FingerTemplate> ReadFingerTemplates(const TData& data, SecretStore& store) {
    std::vector<FingerTemplate> out;
    QSqlQuery q = execSql(data.database(), QStringLiteral("SELECT Number, Sealed FROM FingerTemplates ORDER BY ID"));
    while (q.next()) {
        const std::optional<QString> plain = store.unprotect(q.value(1).toString());
        if (!plain) continue;
        out.push_back({q.value(0).toInt(), QByteArray::fromBase64(plain->toLatin1())});
    }
    return out;
}

bool HasFingerTemplates(const TData& data, int memberNumber) {
    return scalar(data.database(), QStringLiteral("SELECT 1 FROM FingerTemplates WHERE Number = ?"), {memberNumber}).isValid();
}

void DeleteFingerTemplates(const TData& data, int memberNumber) {
    execSql(data.database(), QStringLiteral("DELETE FROM FingerTemplates WHERE Number = ?"), {memberNumber});
}

}  // namespace vd
