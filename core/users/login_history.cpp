#include "core/users/login_history.h"

#include "core/db/data_module.h"
#include "core/db/sql.h"
#include "core/db/table_rows.h"

#include <QSqlQuery>

namespace vd {

namespace {
const QString kTable = QStringLiteral("LoginHistory");

QDateTime databaseNow(TData& data) {
    return scalar(data.database(), QStringLiteral("SELECT ") + data.dialect().currentTimestamp()).toDateTime();
}
}  // namespace

int RecordLogon(TData& data, int userNumber, const QString& name, int computer) {
    const int id = insertRow(data, kTable,
                             {{QStringLiteral("UserNumber"), userNumber},
                              {QStringLiteral("Name"), name.left(36)},
                              {QStringLiteral("LogOn"), databaseNow(data)},
                              {QStringLiteral("Computer"), computer}})
                       .toInt();
    data.notifyChanged(kTable);
    return id;
}

bool RecordLogoff(TData& data, int id) {
    if (id <= 0) return false;
    const int n = execSql(data.database(),
                          QStringLiteral("UPDATE LoginHistory SET LogOff = %1 WHERE ID = ? AND LogOff IS NULL")
                              .arg(data.dialect().currentTimestamp()),
                          {id})
                      .numRowsAffected();
    if (n > 0) data.notifyChanged(kTable);
    return n > 0;
}

int CloseOpenLogins(TData& data, int computer) {
    const int n = execSql(data.database(),
                          QStringLiteral("UPDATE LoginHistory SET LogOff = %1 WHERE Computer = ? AND LogOff IS NULL")
                              .arg(data.dialect().currentTimestamp()),
                          {computer})
                      .numRowsAffected();
    if (n > 0) data.notifyChanged(kTable);
    return n;
}

std::vector<LoginHistoryRow> LoadLoginHistory(TData& data, std::optional<int> userNumber) {
    QString sql = QStringLiteral("SELECT ID, UserNumber, Name, LogOn, LogOff, Computer FROM LoginHistory");
    QVariantList params;
    if (userNumber) {
        sql += QStringLiteral(" WHERE UserNumber = ?");
        params << *userNumber;
    }
    sql += QStringLiteral(" ORDER BY LogOn DESC, ID DESC");
    std::vector<LoginHistoryRow> rows;
    QSqlQuery q = execSql(data.database(), sql, params);
    while (q.next()) {
        LoginHistoryRow r;
        r.id = q.value(0).toInt();
        r.userNumber = q.value(1).toInt();
        r.name = q.value(2).toString();
        r.logOn = q.value(3).toDateTime();
        if (!q.value(4).isNull()) r.logOff = q.value(4).toDateTime();
        r.computer = q.value(5).toInt();
        rows.push_back(r);
    }
    return rows;
}

}  // namespace vd
