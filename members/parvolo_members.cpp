#include "members/parvolo_members.h"

#include "core/db/data_module.h"
#include "core/db/sql.h"
#include "core/db/table_rows.h"

namespace vd {

namespace {
const QString kParvolo = QStringLiteral("Parvolomembers");
}

void SaveParvoloMember(const TData& data, int memberNumber, QVariantMap& row, const QVariantMap* stored) {
    row.insert(QStringLiteral("ClientID"), memberNumber);
    row.insert(QStringLiteral("CanUpload"), 1);
    if (!stored) insertRow(data, kParvolo, row);
    else if (*stored != row) updateRows(data, kParvolo, row, QStringLiteral("ClientID = ?"), {memberNumber});
}

void DeleteParvoloMember(const TData& data, int memberNumber) {
    execSql(data.database(), QStringLiteral("DELETE FROM Parvolomembers WHERE ClientID = ?"), {memberNumber});
}

}  // namespace vd
