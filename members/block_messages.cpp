#include "members/block_messages.h"

#include "core/db/data_module.h"
#include "core/db/sql.h"
#include "core/db/table_rows.h"

#include <QStringList>

namespace vd {

namespace {
const QString kBlockMess = QStringLiteral("BlockMess");

// The table has no key, and a member may have several rows: one of them is told by what it holds.
// Rows that hold the same are alike, so the one is replaced by taking all of them out and putting
// back all but one (and the replacement, when there is one). Runs inside the caller's transaction.
void replaceOneRow(const TData& data, int memberNumber, const QVariantMap& current, const QVariantMap* replacement) {
    const QVariant list = current.value(QStringLiteral("List"));
    const QString where = list.isNull() ? QStringLiteral("PersNo = ? AND List IS NULL") : QStringLiteral("PersNo = ? AND List = ?");
    QVariantList params{memberNumber};
    if (!list.isNull()) params << list.toString();
    const int alike = scalar(data.database(), QStringLiteral("SELECT COUNT(*) FROM BlockMess WHERE ") + where, params).toInt();
    if (alike == 0) {
        if (replacement) insertRow(data, kBlockMess, *replacement);
        return;
    }
    execSql(data.database(), QStringLiteral("DELETE FROM BlockMess WHERE ") + where, params);
    const QVariantMap kept{{QStringLiteral("PersNo"), memberNumber}, {QStringLiteral("List"), list}};
    for (int i = 1; i < alike; ++i) insertRow(data, kBlockMess, kept);
    if (replacement) insertRow(data, kBlockMess, *replacement);
}

}  // namespace

void SaveMemberBlockMessage(const TData& data, int memberNumber, QVariantMap& row, const QVariantMap* stored) {
    row.insert(QStringLiteral("PersNo"), memberNumber);
    if (!stored) insertRow(data, kBlockMess, row);
    else if (*stored != row) replaceOneRow(data, memberNumber, *stored, &row);
}

void DeleteCurrentBlockMessage(const TData& data, int memberNumber, const QVariantMap& current) {
    replaceOneRow(data, memberNumber, current, nullptr);
}

void DeleteMemberBlockMessage(const TData& data, int memberNumber) {
    execSql(data.database(), QStringLiteral("DELETE FROM BlockMess WHERE PersNo = ?"), {memberNumber});
}

void SetBlockMessageEntrances(TData& data, int memberNumber, const std::vector<int>& gates) {
    Transaction tx(data.database());
    execSql(data.database(), QStringLiteral("DELETE FROM BlockMess WHERE PersNo = ?"), {memberNumber});
    if (!gates.empty()) {
        QStringList lines;
        for (int gate : gates) lines << QString::number(gate);
        insertRow(data, kBlockMess, {{QStringLiteral("PersNo"), memberNumber}, {QStringLiteral("List"), lines.join(QLatin1Char('\n'))}});
    }
    tx.commit();
    data.notifyChanged(kBlockMess);
}

}  // namespace vd
