#include "desk/kelvo_readers.h"

#include "core/db/data_module.h"
#include "core/db/sql.h"
#include "core/db/table_rows.h"

#include <QSqlQuery>

namespace vd {

std::vector<KelvoReader> ReadKelvoReaders(const TData& data) {
    std::vector<KelvoReader> out;
    QSqlQuery q = execSql(data.database(), QStringLiteral("SELECT ID, Name FROM KELVOReaders ORDER BY Name, ID"));
    while (q.next()) out.push_back({q.value(0).toInt(), q.value(1).toString()});
    return out;
}

QString KelvoReaderName(const TData& data, int id) {
    if (id < 1) return {};
    QSqlQuery q = execSql(data.database(), QStringLiteral("SELECT Name FROM KELVOReaders WHERE ID = ?"), {id});
    return q.next() ? q.value(0).toString() : QString();
}

int AddKelvoReader(const TData& data, const QString& name) {
    return insertRow(data, QStringLiteral("KELVOReaders"),
                     {{QStringLiteral("Name"), name}, {QStringLiteral("Display"), false}, {QStringLiteral("Sunbench"), false},
                      {QStringLiteral("Sauna"), false}, {QStringLiteral("ProductID"), 0}})
        .toInt();
}

}  // namespace vd
