#include "core/db/table_rows.h"
// structure: writes the tables its callers name; each call is checked where it names its table.

#include "core/base/money.h"
#include "core/db/data_module.h"
#include "core/db/sql.h"

#include <QDateTime>
#include <QHash>
#include <QMutex>
#include <QSqlRecord>
#include <algorithm>
#include <memory>
#include <numeric>
#include <unordered_map>

namespace vd {

namespace {

// Where a table's statements run and how they are spelt: the scratch database is always SQLite.
struct Target {
    const TableDef& table;
    QSqlDatabase db;
    Dialect dialect;
    const Catalogue* catalogue = nullptr;  // the declarations the table is one of
};

Target targetOf(const TData& data, const TableRef& ref, const QSqlDatabase& connection) {
    const TableDef& t = declaredTable(data, ref);
    QSqlDatabase db = connection.isValid() ? connection : (t.scratch ? data.scratch() : data.database());
    return Target{t, db, t.scratch ? Dialect(Engine::SQLite) : data.dialect(), &data.catalogue()};
}

// What a read of every declared column of a table is made of: its column list as the engine
// spells it, and the columns in the order of their names (a row's map is filled in that order).
struct ReadShape {
    QString columns;
    std::vector<int> byName;
};

ReadShape makeReadShape(const TableDef& t, const Dialect& dialect) {
    ReadShape shape;
    QStringList cols;
    for (const ColumnDef& c : t.columns) cols << dialect.ident(c.name);
    shape.columns = cols.join(QStringLiteral(", "));
    shape.byName.resize(t.columns.size());
    std::iota(shape.byName.begin(), shape.byName.end(), 0);
    std::sort(shape.byName.begin(), shape.byName.end(),
              [&](int a, int b) { return t.columns[size_t(a)].name < t.columns[size_t(b)].name; });
    return shape;
}

// The shape of a table's reads, made once per catalogue, table and engine: a job reads the same
// wide tables thousands of times. A catalogue's declarations never change once it is made, and
// its serial is never given to another, so a kept shape is never one of another table. A table
// that is no catalogue's own gets a shape made for the read.
std::shared_ptr<const ReadShape> readShapeOf(const Target& to) {
    const int index = to.catalogue ? to.catalogue->indexOf(to.table) : -1;
    if (index < 0) return std::make_shared<const ReadShape>(makeReadShape(to.table, to.dialect));
    struct Key {
        quint64 catalogue;
        int table;
        int engine;
        bool operator==(const Key& o) const { return catalogue == o.catalogue && table == o.table && engine == o.engine; }
    };
    struct KeyHash {
        size_t operator()(const Key& k) const { return qHashMulti(0, k.catalogue, k.table, k.engine); }
    };
    static QMutex mutex;
    static std::unordered_map<Key, std::shared_ptr<const ReadShape>, KeyHash> shapes;
    const Key key{to.catalogue->serial(), index, int(to.dialect.engine())};
    QMutexLocker lock(&mutex);
    auto it = shapes.find(key);
    if (it != shapes.end()) return it->second;
    // Test programs make many short-lived catalogues: what is kept stays bounded.
    if (shapes.size() > 20000) shapes.clear();
    auto shape = std::make_shared<const ReadShape>(makeReadShape(to.table, to.dialect));
    shapes.emplace(key, shape);
    return shape;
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
    case ColumnKind::Text:
    case ColumnKind::Memo:
        // PostgreSQL cannot hold a NUL character in text; SQLite would cut the text there. Refused
        // on both, before any SQL, so that neither keeps what the other cannot.
        if (v.typeId() == QMetaType::QString) CheckStorableText(v.toString(), c.name);
        return v;
    default: return v;
    }
}

bool isEmpty(const QVariant& v) { return !v.isValid() || v.isNull(); }

// A value read from the engine in the form of its column's kind.
QVariant readValue(const ColumnDef& c, const QVariant& v) {
    if (v.isNull()) return QVariant();
    switch (c.kind) {
    case ColumnKind::Bool: return QVariant(v.toBool());
    case ColumnKind::Date: return QVariant(v.toDate());
    case ColumnKind::Integer:
    case ColumnKind::AutoInc: return QVariant(v.toInt());
    case ColumnKind::Double: return QVariant(v.toDouble());
    default: return v;
    }
}

// The rows of a SELECT over every declared column, each value in the form of its kind.
std::vector<QVariantMap> readRows(const Target& to, const QString& where, const QVariantList& params,
                                  const QString& orderBy, const QString& suffix) {
    const TableDef& t = to.table;
    const std::shared_ptr<const ReadShape> shape = readShapeOf(to);
    QString sql = QStringLiteral("SELECT ") + shape->columns + QStringLiteral(" FROM ") + to.dialect.ident(t.name);
    if (!where.isEmpty()) sql += QStringLiteral(" WHERE ") + where;
    if (!orderBy.isEmpty()) sql += QStringLiteral(" ORDER BY ") + orderBy;
    sql += suffix;
    QSqlQuery q = execSql(to.db, sql, params);
    std::vector<QVariantMap> rows;
    // Each row's map is filled in its own key order, every entry put at its end: a wide table's
    // rows are read by the thousand, and a search down the map for each column would cost more
    // than the read.
    const std::vector<int>& order = shape->byName;
    while (q.next()) {
        QVariantMap row;
        for (const int i : order) {
            row.insert(row.cend(), t.columns[size_t(i)].name, readValue(t.columns[size_t(i)], q.value(i)));
        }
        rows.push_back(std::move(row));
    }
    return rows;
}

// A value in one form per kind, so that the forms an engine reads back and an edit holds compare
// equal: numbers from their text, an empty text (or blob) as null, dates and times parsed.
QVariant comparable(const ColumnDef& c, const QVariant& v) {
    if (isEmpty(v)) return QVariant();
    const bool text = v.typeId() == QMetaType::QString;
    const QString trimmed = text ? v.toString().trimmed() : QString();
    if (text && trimmed.isEmpty() && c.kind != ColumnKind::Text && c.kind != ColumnKind::Memo) return QVariant();
    bool ok = true;
    switch (c.kind) {
    case ColumnKind::Bool: return QVariant(v.toBool());
    case ColumnKind::Integer:
    case ColumnKind::AutoInc: {
        const qlonglong n = text ? trimmed.toLongLong(&ok) : v.toLongLong(&ok);
        return ok ? QVariant(n) : QVariant(trimmed);
    }
    case ColumnKind::Double: {
        const double x = text ? trimmed.toDouble(&ok) : v.toDouble(&ok);
        return ok ? QVariant(x) : QVariant(trimmed);
    }
    case ColumnKind::Money: {
        if (text) {
            const Money m = Money::fromString(trimmed, &ok);
            return ok ? QVariant(qlonglong(m.raw())) : QVariant(trimmed);
        }
        return QVariant(qlonglong(Money::fromVariant(v).raw()));
    }
    case ColumnKind::Date: return QVariant(v.toDate());
    case ColumnKind::Time: return QVariant(v.toTime());
    case ColumnKind::Timestamp: return QVariant(v.toDateTime());
    case ColumnKind::Blob: {
        const QByteArray b = v.toByteArray();
        return b.isEmpty() ? QVariant() : QVariant(b);
    }
    case ColumnKind::Text:
    case ColumnKind::Memo: {
        const QString s = v.toString();
        return s.isEmpty() ? QVariant() : QVariant(s);
    }
    }
    return v;
}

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
    return readRows(targetOf(data, table, connection), where, params, orderBy, QString());
}

namespace {
std::vector<QVariantMap> readColumns(const Target& to, const QStringList& columns, const QString& where,
                                     const QVariantList& params, const QString& suffix) {
    std::vector<const ColumnDef*> read;
    QStringList names;
    for (const QString& name : columns) {
        const ColumnDef* c = to.table.column(name);
        if (!c) throw DbError(QStringLiteral("the table %1 declares no column %2").arg(to.table.name, name));
        read.push_back(c);
        names << to.dialect.ident(c->name);
    }
    QString sql = QStringLiteral("SELECT ") + names.join(QStringLiteral(", ")) + QStringLiteral(" FROM ") + to.dialect.ident(to.table.name);
    if (!where.isEmpty()) sql += QStringLiteral(" WHERE ") + where;
    sql += suffix;
    QSqlQuery q = execSql(to.db, sql, params);
    std::vector<QVariantMap> rows;
    while (q.next()) {
        QVariantMap row;
        for (size_t i = 0; i < read.size(); ++i) row.insert(read[i]->name, readValue(*read[i], q.value(int(i))));
        rows.push_back(std::move(row));
    }
    return rows;
}
}  // namespace

std::vector<QVariantMap> selectColumns(const TData& data, const TableRef& table, const QStringList& columns,
                                       const QString& where, const QVariantList& params) {
    return readColumns(targetOf(data, table, QSqlDatabase()), columns, where, params, QString());
}

std::optional<QVariantMap> lockStoredColumns(const TData& data, const TableRef& table, const QStringList& columns,
                                             const QString& where, const QVariantList& params) {
    const Target to = targetOf(data, table, QSqlDatabase());
    if (!transactionOpen(to.db.connectionName()))
        throw DbError(QStringLiteral("the stored row of %1 is read for a write outside its transaction").arg(to.table.name));
    auto rows = readColumns(to, columns, where, params, to.dialect.lockRows());
    if (rows.empty()) return std::nullopt;
    return rows.front();
}

void CheckStorableText(const QString& text, const QString& column) {
    if (text.contains(QChar(0))) throw DbError(QStringLiteral("the field %1 holds a character that cannot be stored (NUL)").arg(column));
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

std::vector<QVariant> insertRows(const TData& data, const TableRef& table, const std::vector<QVariantMap>& rows,
                                const QSqlDatabase& connection) {
    std::vector<QVariant> keys;
    if (rows.empty()) return keys;
    const Target to = targetOf(data, table, connection);
    const TableDef& t = to.table;
    const ColumnDef* autoinc = nullptr;
    for (const ColumnDef& c : t.columns)
        if (c.kind == ColumnKind::AutoInc) autoinc = &c;
    // A row that sets the key itself is written on its own, as insertRow writes it.
    if (autoinc && std::any_of(rows.begin(), rows.end(), [&](const QVariantMap& r) { return valueOf(r, autoinc->name).isValid(); })) {
        for (const QVariantMap& r : rows) keys.push_back(insertRow(data, table, r, connection));
        return keys;
    }
    // The columns are checked and the statement made once, from the first row; every other row
    // must name the same columns the same way.
    const auto first = declaredValues(t, rows.front());
    if (first.empty()) throw DbError(QStringLiteral("nothing to insert into %1").arg(t.name));
    const QStringList names = rows.front().keys();
    QStringList cols, marks;
    for (const auto& [c, v] : first) {
        cols << to.dialect.ident(c->name);
        marks << QStringLiteral("?");
    }
    QString sql = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                      .arg(to.dialect.ident(t.name), cols.join(QStringLiteral(", ")), marks.join(QStringLiteral(", ")));
    const bool returning = autoinc && to.dialect.isPostgres();
    if (returning) sql += QStringLiteral(" RETURNING ") + to.dialect.ident(autoinc->name);
    keys.reserve(rows.size());
    QVariantList params;
    for (const QVariantMap& r : rows) {
        if (r.size() != names.size() || r.keys() != names)
            throw DbError(QStringLiteral("the rows of one insert into %1 name different columns").arg(t.name));
        params.clear();
        size_t i = 0;
        for (auto it = r.constBegin(); it != r.constEnd(); ++it, ++i) params << bindable(*first[i].first, it.value());
        QSqlQuery q = execSql(to.db, sql, params);
        if (!autoinc) keys.emplace_back();
        else if (returning) keys.push_back(q.next() ? QVariant(q.value(0).toInt()) : QVariant());
        else {
            const QVariant id = q.lastInsertId();
            keys.push_back(id.isValid() ? QVariant(id.toInt()) : QVariant());
        }
    }
    return keys;
}

namespace {
int claimFreeNumber(const TData& data, const TableRef& table, const QString& column, int wanted, int lowest,
                    const QSqlDatabase& connection) {
    const Target to = targetOf(data, table, connection);
    const ColumnDef* c = to.table.column(column);
    if (!c) throw DbError(QStringLiteral("the table %1 declares no column %2").arg(to.table.name, column));
    const QString t = to.dialect.ident(to.table.name);
    const QString n = to.dialect.ident(c->name);
    const QString onConflict = QStringLiteral(" ON CONFLICT (%1) DO NOTHING RETURNING %1").arg(n);
    const QString givenNumber = QStringLiteral("INSERT INTO %1 (%2) VALUES (?)").arg(t, n) + onConflict;
    // One statement reads the highest number and inserts the next, so that no other write comes
    // in between on SQLite ("WHERE true" tells SQLite's parser where the SELECT ends).
    const QString next = QStringLiteral("COALESCE(MAX(%1), 0) + 1").arg(n);
    const QString nextNumber =
        QStringLiteral("INSERT INTO %1 (%2) SELECT CASE WHEN %3 < ? THEN ? ELSE %3 END FROM %1 WHERE true").arg(t, n, next) +
        onConflict;
    const int floor = std::max(lowest, 1);
    for (int attempt = 0; attempt < 100; ++attempt) {
        QSqlQuery q = attempt == 0 && wanted > 0 ? execSql(to.db, givenNumber, {wanted})
                                                 : execSql(to.db, nextNumber, {floor, floor});
        if (q.next()) return q.value(0).toInt();
    }
    throw DbError(QStringLiteral("no free number of %1.%2 could be claimed").arg(to.table.name, c->name));
}
}  // namespace

int insertRowWithFreeNumber(const TData& data, const TableRef& table, const QString& column, int wanted,
                            const QSqlDatabase& connection) {
    return claimFreeNumber(data, table, column, wanted, 1, connection);
}

int insertRowWithNextNumber(const TData& data, const TableRef& table, const QString& column, int lowest,
                            const QSqlDatabase& connection) {
    return claimFreeNumber(data, table, column, 0, lowest, connection);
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

// Two names that differ only in case have the same length: a key of another length is passed
// over without comparing its text (the row helpers ask for every column of a wide row).
static bool sameName(const QString& a, const QString& b) { return a.size() == b.size() && a.compare(b, Qt::CaseInsensitive) == 0; }

QVariant valueOf(const QVariantMap& row, const QString& column) {
    auto it = row.constFind(column);
    if (it != row.constEnd()) return it.value();
    for (auto i = row.constBegin(); i != row.constEnd(); ++i)
        if (sameName(i.key(), column)) return i.value();
    return QVariant();
}

QVariant changedOrStored(const QVariantMap& change, const QVariantMap& stored, const QString& column) {
    const QVariant changed = valueOf(change, column);
    return changed.isValid() ? changed : valueOf(stored, column);
}

void setValueOf(QVariantMap& row, const QString& column, const QVariant& value) {
    for (auto it = row.begin(); it != row.end(); ++it)
        if (sameName(it.key(), column)) {
            it.value() = value;
            return;
        }
    row.insert(column, value);
}

bool sameColumnValue(const ColumnDef& column, const QVariant& a, const QVariant& b) {
    return comparable(column, a) == comparable(column, b);
}

namespace {
// The columns of `edited` that the edit left alone take their stored values.
void takeStoredOfUntouched(const TableDef& t, QVariantMap& edited, const QVariantMap& loaded, const QVariantMap& stored) {
    for (auto it = edited.begin(); it != edited.end(); ++it) {
        const ColumnDef* c = t.column(it.key());
        if (c && sameColumnValue(*c, it.value(), valueOf(loaded, c->name))) it.value() = valueOf(stored, c->name);
    }
}
}  // namespace

std::optional<QVariantMap> lockStoredRow(const TData& data, const TableRef& table, const QString& where,
                                         const QVariantList& params, const QString& orderBy,
                                         const QSqlDatabase& connection) {
    const Target to = targetOf(data, table, connection);
    // Outside a transaction the lock would end with the read, before anything is written.
    if (!transactionOpen(to.db.connectionName()))
        throw DbError(QStringLiteral("the stored row of %1 is read for a write outside its transaction").arg(to.table.name));
    auto rows = readRows(to, where, params, orderBy, to.dialect.lockRows());
    if (rows.empty()) return std::nullopt;
    return rows.front();
}

std::vector<QVariantMap> lockStoredRows(const TData& data, const TableRef& table, const QString& where, const QVariantList& params,
                                        const QString& orderBy, const QSqlDatabase& connection) {
    const Target to = targetOf(data, table, connection);
    if (!transactionOpen(to.db.connectionName()))
        throw DbError(QStringLiteral("the stored rows of %1 are read for a write outside their transaction").arg(to.table.name));
    return readRows(to, where, params, orderBy, to.dialect.lockRows());
}

std::vector<ColumnConflict> mergeEdit(const TData& data, const TableRef& table, QVariantMap& edited,
                                      const QVariantMap& loaded, const QVariantMap& stored) {
    const TableDef& t = declaredTable(data, table);
    QHash<const ColumnDef*, QVariant> given;
    for (const auto& [c, v] : declaredValues(t, edited)) given.insert(c, v);
    std::vector<ColumnConflict> conflicts;
    for (const ColumnDef& c : t.columns) {
        const auto it = given.constFind(&c);
        if (it == given.constEnd()) continue;
        const QVariant before = valueOf(loaded, c.name);
        const QVariant now = valueOf(stored, c.name);
        // Both desks setting the same value lose nothing.
        if (!sameColumnValue(c, it.value(), before) && !sameColumnValue(c, now, before) && !sameColumnValue(c, now, it.value()))
            conflicts.push_back({c.name, before, now, it.value()});
    }
    if (conflicts.empty()) takeStoredOfUntouched(t, edited, loaded, stored);
    return conflicts;
}

void rebaseEdit(const TData& data, const TableRef& table, QVariantMap& edited, QVariantMap& loaded,
                const QVariantMap& stored) {
    const TableDef& t = declaredTable(data, table);
    declaredValues(t, edited);
    takeStoredOfUntouched(t, edited, loaded, stored);
    loaded = stored;
}

QStringList updateChangedColumns(const TData& data, const TableRef& table, const QVariantMap& row,
                                 const QVariantMap& stored, const QString& where, const QVariantList& params,
                                 const QSqlDatabase& connection) {
    const TableDef& t = declaredTable(data, table);
    QVariantMap changed;
    QStringList written;
    for (const auto& [c, v] : declaredValues(t, row)) {
        if (c->kind == ColumnKind::AutoInc || sameColumnValue(*c, v, valueOf(stored, c->name))) continue;
        changed.insert(c->name, v);
        written << c->name;
    }
    if (!changed.isEmpty()) updateRows(data, table, changed, where, params, connection);
    return written;
}

EditedRowWrite writeEditedRow(const TData& data, const TableRef& table, const QVariantMap& loaded,
                              const QVariantMap& edited, const QString& where, const QVariantList& params,
                              const QSqlDatabase& connection) {
    EditedRowWrite out;
    const std::optional<QVariantMap> stored = lockStoredRow(data, table, where, params, QString(), connection);
    if (!stored) return out;
    out.found = true;
    out.stored = *stored;
    QVariantMap row = edited;
    out.conflicts = mergeEdit(data, table, row, loaded, *stored);
    if (!out.conflicts.empty()) return out;
    out.written = updateChangedColumns(data, table, row, *stored, where, params, connection);
    return out;
}

void claimInTransaction(const TData& data, const QString& what) { claimInTransaction(data.database(), what); }

void claimInTransaction(const QSqlDatabase& db, const QString& what) {
    if (!transactionOpen(db.connectionName()))
        throw DbError(QStringLiteral("a claim of %1 needs an open transaction").arg(what));
    const QString sql = Dialect(db.driverName() == QLatin1String("QPSQL") ? Engine::PostgreSQL : Engine::SQLite).claimLock();
    if (sql.isEmpty()) return;
    // A key that is the same in every program and on every run (FNV-1a of the name).
    quint64 h = 1469598103934665603ULL;
    for (const char c : what.toUtf8()) {
        h ^= quint8(c);
        h *= 1099511628211ULL;
    }
    execSql(db, sql, {qint64(h & 0x7fffffffffffffffULL)});
}

}  // namespace vd
