#include "members/body_data.h"

#include "core/db/columns.h"
#include "core/db/data_module.h"
#include "core/db/sql.h"
#include "core/db/table_rows.h"
#include "core/users/current_user.h"

#include <QDateTime>
#include <QMetaType>

namespace vd {

namespace bd = tbl::Body;

int AddBodyData(TData& data, int memberNumber, const BodyDataValues& v) {
    const QDateTime now = QDateTime::currentDateTime();
    QVariantMap row{{bd::ClientID.toString(), memberNumber},
                    {bd::Datum.toString(), QDateTime(now.date(), QTime(now.time().hour(), now.time().minute(), now.time().second()))},
                    {bd::User.toString(), CurrentUser().Name.left(20)}};
    const std::pair<ColumnName, const std::optional<double>*> values[] = {
        {bd::Gewicht, &v.Gewicht},         {bd::Lengte, &v.Lengte},       {bd::vetmassa, &v.vetmassa},
        {bd::Skelet, &v.Skelet},           {bd::Spiermassa, &v.Spiermassa}, {bd::Vochtmassa, &v.Vochtmassa},
        {bd::Fitnesscore, &v.Fitnesscore}, {bd::Streefgewicht, &v.Streefgewicht}, {bd::BMI, &v.BMI},
    };
    for (const auto& [column, value] : values)
        row.insert(column.toString(), *value ? QVariant(**value) : QVariant(QMetaType::fromType<double>()));
    Transaction tx(data.database());
    const int id = insertRow(data, bd::TABLE, row).toInt();
    data.notifyChanged(bd::TABLE.toString());
    tx.commit();
    return id;
}

void DeleteMemberBodyData(const TData& data, int memberNumber) {
    execSql(data.database(), QStringLiteral("DELETE FROM Body WHERE ClientID = ?"), {memberNumber});
}

}  // namespace vd
