#include "core/db/table_rows.h"

#include "core/db/data_module.h"
#include "core/db/sql.h"

#include <QSqlRecord>

namespace vd {

namespace {
// The map's entries that are declared columns, under their declared names.
std::vector<std::pair<const ColumnDef*, QVariant>> declaredValues(const TableDef& t, const QVariantMap& values) {
    std::vector<std::pair<const ColumnDef*, QVariant>> out;
    for (auto it = values.constBegin(); it != values.constEnd(); ++it)
        if (const ColumnDef* c = t.column(it.key())) out.emplace_back(c, it.value());
    return out;
}

QVariant bindable(const ColumnDef& c, const QVariant& v) {
    if (!v.isValid() || v.isNull()) return QVariant();
    switch (c.kind) {
    case ColumnKind::Bool: return QVariant(v.toBool());
    case ColumnKind::Integer:
    case ColumnKind::AutoInc: return QVariant(v.toLongLong());
    default: return v;
    }
}
}  // namespace

const TableDef& declaredTable(const TData& data, const QString& table) {
    const TableDef* t = data.catalogue().table(table);
    if (!t) throw DbError(QStringLiteral("the table %1 is not declared").arg(table));
    return *t;
}

std::vector<QVariantMap> selectRows(const TData& data, const QString& table, const QString& where,
                                    const QVariantList& params, const QString& orderBy) {
    const TableDef& t = declaredTable(data, table);
    QStringList cols;
    for (const ColumnDef& c : t.columns) cols << data.dialect().ident(c.name);
    QString sql = QStringLiteral("SELECT %1 FROM %2").arg(cols.join(QStringLiteral(", ")), data.dialect().ident(t.name));
    if (!where.isEmpty()) sql += QStringLiteral(" WHERE ") + where;
    if (!orderBy.isEmpty()) sql += QStringLiteral(" ORDER BY ") + orderBy;
    QSqlQuery q = execSql(data.database(), sql, params);
    std::vector<QVariantMap> rows;
    while (q.next()) {
        QVariantMap row;
        for (int i = 0; i < int(t.columns.size()); ++i) {
            QVariant v = q.value(i);
            if (!v.isNull()) {
                switch (t.columns[i].kind) {
                case ColumnKind::Bool: v = QVariant(v.toBool()); break;
                case ColumnKind::Date: v = QVariant(v.toDate()); break;
                case ColumnKind::Integer:
                case ColumnKind::AutoInc: v = QVariant(v.toInt()); break;
                case ColumnKind::Double: v = QVariant(v.toDouble()); break;
                default: break;
                }
            } else {
                v = QVariant();
            }
            row.insert(t.columns[i].name, v);
        }
        rows.push_back(row);
    }
    return rows;
}

QVariant insertRow(const TData& data, const QString& table, const QVariantMap& values) {
    const TableDef& t = declaredTable(data, table);
    QStringList cols, marks;
    QVariantList params;
    const ColumnDef* generated = nullptr;  // an autoinc column the database fills in
    for (const ColumnDef& c : t.columns)
        if (c.kind == ColumnKind::AutoInc) generated = &c;
    for (const auto& [c, v] : declaredValues(t, values)) {
        if (c->kind == ColumnKind::AutoInc && (v.isNull() || !v.isValid())) continue;
        if (c == generated) generated = nullptr;
        cols << data.dialect().ident(c->name);
        marks << QStringLiteral("?");
        params << bindable(*c, v);
    }
    if (cols.isEmpty()) throw DbError(QStringLiteral("nothing to insert into %1").arg(t.name));
    QString sql = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                      .arg(data.dialect().ident(t.name), cols.join(QStringLiteral(", ")), marks.join(QStringLiteral(", ")));
    if (!generated) {
        execSql(data.database(), sql, params);
        return QVariant();
    }
    if (data.dialect().isPostgres()) {
        QSqlQuery q = execSql(data.database(), sql + QStringLiteral(" RETURNING ") + data.dialect().ident(generated->name), params);
        return q.next() ? q.value(0) : QVariant();
    }
    return execSql(data.database(), sql, params).lastInsertId();
}

int updateRows(const TData& data, const QString& table, const QVariantMap& values, const QString& where,
               const QVariantList& params) {
    const TableDef& t = declaredTable(data, table);
    QStringList sets;
    QVariantList all;
    for (const auto& [c, v] : declaredValues(t, values)) {
        if (c->kind == ColumnKind::AutoInc) continue;
        sets << data.dialect().ident(c->name) + QStringLiteral(" = ?");
        all << bindable(*c, v);
    }
    if (sets.isEmpty()) return 0;
    all += params;
    QString sql = QStringLiteral("UPDATE %1 SET %2").arg(data.dialect().ident(t.name), sets.join(QStringLiteral(", ")));
    if (!where.isEmpty()) sql += QStringLiteral(" WHERE ") + where;
    return execSql(data.database(), sql, all).numRowsAffected();
}

QVariant valueOf(const QVariantMap& row, const QString& column) {
    auto it = row.constFind(column);
    if (it != row.constEnd()) return it.value();
    for (auto i = row.constBegin(); i != row.constEnd(); ++i)
        if (i.key().compare(column, Qt::CaseInsensitive) == 0) return i.value();
    return QVariant();
}

}  // namespace vd
