#include "members/group_messages.h"

#include "core/db/data_module.h"
#include "core/db/dialect.h"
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
    // One statement for the whole list, bound as one value: a row per member, made or
    // overwritten in place. PostgreSQL needs the type of a bare parameter in a select list.
    const Dialect& dl = data.dialect();
    auto typed = [&](const char* type) { return dl.isPostgres() ? QStringLiteral("CAST(? AS %1)").arg(QLatin1String(type)) : QStringLiteral("?"); };
    const QString sql = QStringLiteral("INSERT INTO GroupMessages (PersID, MessageDate, ShowMesToDate, Message) "
                                       "SELECT v.n, %1, %2, %3 FROM %4 v WHERE 1 = 1 ON CONFLICT (PersID) DO UPDATE SET "
                                       "MessageDate = excluded.MessageDate, ShowMesToDate = excluded.ShowMesToDate, "
                                       "Message = excluded.Message")
                            .arg(typed("DATE"), typed("DATE"), typed("TEXT"), dl.numberList());
    Transaction tx(data.database());
    execSql(data.database(), sql, {QVariant(now.date()), QVariant(until), QVariant(text), Dialect::numberListValue(numbers)});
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
