#include "members/group_messages.h"

#include "core/db/data_module.h"
#include "core/db/sql.h"
#include "core/db/table_rows.h"

#include <algorithm>

namespace vd {

namespace {
const QString kTable = QStringLiteral("GroupMessages");
}  // namespace

QDate DefaultGroupMessageUntil(const QDate& today, int messageLifeTimeDays) { return today.addDays(messageLifeTimeDays); }

int SendGroupMessage(TData& data, const std::vector<int>& members, const QString& text, const QDate& until, const QDateTime& now) {
    if (text.trimmed().isEmpty() || members.empty()) return 0;
    std::vector<int> numbers = members;
    std::sort(numbers.begin(), numbers.end());
    numbers.erase(std::unique(numbers.begin(), numbers.end()), numbers.end());
    const QString sql = data.dialect().upsert(kTable, {QStringLiteral("PersID"), QStringLiteral("MessageDate"),
                                                       QStringLiteral("ShowMesToDate"), QStringLiteral("Message")},
                                              {QStringLiteral("PersID")});
    Transaction tx(data.database());
    // One prepared statement for the whole list: a row per member, made or overwritten in place.
    PreparedStatement upsert(data.database(), sql);
    const QVariant sent(now.date()), shownTo(until), message(text);
    for (const int number : numbers) upsert.exec({number, sent, shownTo, message});
    tx.commit();
    data.notifyChanged(kTable);
    return int(numbers.size());
}

QString ShownGroupMessage(const TData& data, int memberNumber, const QDate& day) {
    const std::vector<QVariantMap> rows = selectRows(data, kTable, data.dialect().ident(QStringLiteral("PersID")) + QStringLiteral(" = ?"),
                                                     {memberNumber});
    if (rows.empty()) return QString();
    const QDate until = valueOf(rows.front(), QStringLiteral("ShowMesToDate")).toDate();
    if (!until.isValid() || day > until) return QString();
    return valueOf(rows.front(), QStringLiteral("Message")).toString();
}

bool ClearGroupMessage(TData& data, int memberNumber) {
    const int n = updateRows(data, kTable, {{QStringLiteral("Message"), QString()}}, QStringLiteral("PersID = ?"), {memberNumber});
    if (n > 0) data.notifyChanged(kTable);
    return n > 0;
}

}  // namespace vd
