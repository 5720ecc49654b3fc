#include "core/db/table_rows.h"
// structure: writes the tables its callers name; each call is checked where it names its table.

#include "core/db/data_module.h"
#include "core/db/sql.h"

#include <QHash>
#include <QSqlRecord>

namespace vd {

namespace {

// Where a table's statements run and how they are spelt: the scratch database is always SQLite.
struct Target {
    const TableDef& table;
    QSqlDatabase db;
    Dialect dialect;
};

Target targetOf(const TData& data, const TableRef& ref, const QSqlDatabase& connection) {
    const TableDef& t = declaredTable(data, ref);
    QSqlDatabase db = connection.isValid() ? connection : (t.scratch ? data.scratch() : data.database());
    return Target{t, db, t.scratch ? Dialect(Engine::SQLite) : data.dialect()};
}

// The map's entries under their declared columns. A name the table does not declare, or a
// column named twice in different spellings, is refused: dropping it would lose the value
// without a word, and two spellings leave it open which value counts.
std::vector<std::pair<const ColumnDef*, QVariant>> declaredValues(const TableDef& t, const QVariantMap& values) {
    std::vector<std::pair<const ColumnDef*, QVariant>> out;
    QHash<const ColumnDef*, QString> given;
    for (auto it = values.constBegin(); it != values.constEnd(); ++it) {
        const ColumnDef* c = t.column(it.key());
        if (!c) throw DbError(QStringLiteral("the table %1 declares no column %2").arg(t.name, it.key()));
        if (const auto seen = given.constFind(c); seen != given.constEnd())
            throw DbError(QStringLiteral("the column %1.%2 is given twice in one row, as %3 and as %4")
                              .arg(t.name, c->name, seen.value(), it.key()));
        given.insert(c, it.key());
        out.emplace_back(c, it.value());
    }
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

bool isEmpty(const QVariant& v) { return !v.isValid() || v.isNull(); }

}  // namespace

const TableDef* TableRef::find(const Catalogue& catalogue) const {
    return exact_ ? catalogue.table(name_, scratch_) : catalogue.table(name_);
}

const TableDef& declaredTable(const TData& data, const TableRef& table) {
    const TableDef* t = table.find(data.catalogue());
    if (!t) throw DbError(QStringLiteral("the table %1 is not declared").arg(table.name()));
    return *t;
}

std::vector<QVariantMap> selectRows(const TData& data, const TableRef& table, const QString& where,
                                    const QVariantList& params, const QString& orderBy, const QSqlDatabase& connection) {
    const Target to = targetOf(data, table, connection);
    const TableDef& t = to.table;
    QStringList cols;
    for (const ColumnDef& c : t.columns) cols << to.dialect.ident(c.name);
    QString sql = QStringLiteral("SELECT %1 FROM %2").arg(cols.join(QStringLiteral(", ")), to.dialect.ident(t.name));
    if (!where.isEmpty()) sql += QStringLiteral(" WHERE ") + where;
    if (!orderBy.isEmpty()) sql += QStringLiteral(" ORDER BY ") + orderBy;
    QSqlQuery q = execSql(to.db, sql, params);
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

QVariant insertRow(const TData& data, const TableRef& table, const QVariantMap& values, const QSqlDatabase& connection) {
    const Target to = targetOf(data, table, connection);
    const TableDef& t = to.table;
    const auto given = declaredValues(t, values);
    const ColumnDef* autoinc = nullptr;
    for (const ColumnDef& c : t.columns)
        if (c.kind == ColumnKind::AutoInc) autoinc = &c;
    QStringList cols, marks;
    QVariantList params;
    QVariant givenKey;  // an autoinc key the caller chose
    for (const auto& [c, v] : given) {
        if (c == autoinc) {
            if (isEmpty(v)) continue;
            givenKey = bindable(*c, v);
        }
        cols << to.dialect.ident(c->name);
        marks << QStringLiteral("?");
        params << bindable(*c, v);
    }
    if (cols.isEmpty()) throw DbError(QStringLiteral("nothing to insert into %1").arg(t.name));
    QString sql = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                      .arg(to.dialect.ident(t.name), cols.join(QStringLiteral(", ")), marks.join(QStringLiteral(", ")));
    if (!autoinc || givenKey.isValid()) {
        execSql(to.db, sql, params);
        return givenKey;
    }
    // The key of this very row, as the insert reports it on this connection: a later
    // SELECT MAX would see another workstation's row inserted in between.
    if (to.dialect.isPostgres()) {
        QSqlQuery q = execSql(to.db, sql + QStringLiteral(" RETURNING ") + to.dialect.ident(autoinc->name), params);
        return q.next() ? QVariant(q.value(0).toInt()) : QVariant();
    }
    const QVariant id = execSql(to.db, sql, params).lastInsertId();
    return id.isValid() ? QVariant(id.toInt()) : QVariant();
}

int updateRows(const TData& data, const TableRef& table, const QVariantMap& values, const QString& where,
               const QVariantList& params, const QSqlDatabase& connection) {
    const Target to = targetOf(data, table, connection);
    const TableDef& t = to.table;
    QStringList sets;
    QVariantList all;
    for (const auto& [c, v] : declaredValues(t, values)) {
        if (c->kind == ColumnKind::AutoInc) continue;
        sets << to.dialect.ident(c->name) + QStringLiteral(" = ?");
        all << bindable(*c, v);
    }
    if (sets.isEmpty()) return 0;
    all += params;
    QString sql = QStringLiteral("UPDATE %1 SET %2").arg(to.dialect.ident(t.name), sets.join(QStringLiteral(", ")));
    if (!where.isEmpty()) sql += QStringLiteral(" WHERE ") + where;
    return execSql(to.db, sql, all).numRowsAffected();
}

int deleteRows(const TData& data, const TableRef& table, const QString& where, const QVariantList& params,
               const QSqlDatabase& connection) {
    const Target to = targetOf(data, table, connection);
    QString sql = QStringLiteral("DELETE FROM ") + to.dialect.ident(to.table.name);
    if (!where.isEmpty()) sql += QStringLiteral(" WHERE ") + where;
    return execSql(to.db, sql, params).numRowsAffected();
}

QVariant valueOf(const QVariantMap& row, const QString& column) {
    auto it = row.constFind(column);
    if (it != row.constEnd()) return it.value();
    for (auto i = row.constBegin(); i != row.constEnd(); ++i)
        if (i.key().compare(column, Qt::CaseInsensitive) == 0) return i.value();
    return QVariant();
}

}  // namespace vd
