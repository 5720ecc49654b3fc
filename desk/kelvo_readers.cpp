/*
 * Keeps the KELVOReaders table readable and writable through short SQL calls, with no state held
 * between them. The list gives ids and names, and an id can then load its full row, which is
 * changed in memory and written back whole. Typed station text goes through the parser first,
 * which yields a number or null for that row.
 */
#include "desk/kelvo_readers.h"

#include "core/db/data_module.h"
#include "core/db/sql.h"
#include "core/db/table_rows.h"

#include <QSqlQuery>

namespace vd {

std::vector<KelvoReader> ReadKelvoReaders(const TData& data) {
    std::vector<KelvoReader> out;
    // ID as second sort key keeps readers of equal name in a stable order.
    QSqlQuery q = execSql(data.database(), QStringLiteral("SELECT ID, Name FROM KELVOReaders ORDER BY Name, ID"));
    while (q.next()) out.push_back({q.value(0).toInt(), q.value(1).toString()});
    return out;
}

QString KelvoReaderName(const TData& data, int id) {
    if (id < 1) return {};
    QSqlQuery q = execSql(data.database(), QStringLiteral("SELECT Name FROM KELVOReaders WHERE ID = ?"), {id});
    // A missing row and a NULL name both come back as an empty string, so the result cannot prove
    // that the reader exists.
    return q.next() ? q.value(0).toString() : QString();
}

int AddKelvoReader(const TData& data, const QString& name) {
    // ComPort and TCPIPDevice are not named here, so a new row takes the table's own defaults for
    // them.
    return insertRow(data, QStringLiteral("KELVOReaders"),
                     {{QStringLiteral("Name"), name}, {QStringLiteral("Display"), false}, {QStringLiteral("Sunbench"), false},
                      {QStringLiteral("Sauna"), false}, {QStringLiteral("ProductID"), 0}})
        .toInt();
}

std::optional<KelvoReaderRow> ReadKelvoReaderRow(const TData& data, int id) {
    QSqlQuery q = execSql(data.database(),
                          QStringLiteral("SELECT ID, Name, ComPort, Display, Sunbench, Sauna, ProductID, TCPIPDevice "
                                         "FROM KELVOReaders WHERE ID = ?"),
                          {id});
    if (!q.next()) return std::nullopt;
    KelvoReaderRow r;
    r.id = q.value(0).toInt();
    r.name = q.value(1).toString();
    // NULL is kept apart from 0, because toInt alone would turn "no station" into station 0.
    r.comPort = q.value(2).isNull() ? QVariant() : QVariant(q.value(2).toInt());
    r.display = q.value(3).toBool();
    r.sunbench = q.value(4).toBool();
    r.sauna = q.value(5).toBool();
    r.productId = q.value(6).toInt();
    r.tcpipDevice = q.value(7).toInt();
    return r;
}

bool ParseKelvoComPort(const QString& text, QVariant* comPort) {
    const QString t = text.trimmed();
    if (t.isEmpty()) {
        *comPort = QVariant();
        return true;
    }
    bool ok = false;
    // " 4 " gives 4, while "4a" or a number too large for int fails and leaves *comPort untouched.
    const int n = t.toInt(&ok);
    if (!ok) return false;
    *comPort = n;
    return true;
}

int SaveKelvoReader(const TData& data, const KelvoReaderRow& row) {
    // Every column but ID is written, so an edit must start from a fully loaded row; a field left
    // at its default would overwrite the stored value.
    const QVariantMap values{{QStringLiteral("Name"), row.name},
                             {QStringLiteral("ComPort"), row.comPort.isNull() ? QVariant(QMetaType(QMetaType::Int)) : row.comPort},
                             {QStringLiteral("Display"), row.display},
                             {QStringLiteral("Sunbench"), row.sunbench},
                             {QStringLiteral("Sauna"), row.sauna},
                             {QStringLiteral("ProductID"), row.productId},
                             {QStringLiteral("TCPIPDevice"), row.tcpipDevice > 0 ? QVariant(row.tcpipDevice)
                                                                               : QVariant(QMetaType(QMetaType::Int))}};
    if (row.id == 0) return insertRow(data, QStringLiteral("KELVOReaders"), values).toInt();
    // An id whose row is gone updates nothing and is not inserted again.
    return updateRows(data, QStringLiteral("KELVOReaders"), values, QStringLiteral("ID = ?"), {row.id}) > 0 ? row.id : 0;
}

bool DeleteKelvoReader(const TData& data, int id) {
    return deleteRows(data, QStringLiteral("KELVOReaders"), QStringLiteral("ID = ?"), {id}) > 0;
}

}  // namespace vd
