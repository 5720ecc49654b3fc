#include "core/db/schema_builder.h"

#include "core/db/sql.h"

#include <QHash>
#include <QSet>
#include <QSqlQuery>

#include <algorithm>

namespace vd {

namespace {
const char* kInfoTable = "SchemaInfo";

// The SchemaInfo rows, when the table exists.
void readInfoRows(const QSqlDatabase& db, const Dialect& d, SchemaListing& l) {
    l.info.clear();
    if (!l.columns.contains(QString::fromLatin1(kInfoTable).toLower())) return;
    QSqlQuery q = execSql(db, QStringLiteral("SELECT %1, %2 FROM %3")
                                  .arg(d.ident(QStringLiteral("Name")), d.ident(QStringLiteral("Value")), d.ident(kInfoTable)));
    while (q.next()) l.info.insert(q.value(0).toString(), q.value(1));
}

// Rows of (table, column), a table's rows one after the other; a table without columns has one
// row with an empty column.
void addColumns(SchemaListing& l, QSqlQuery& q) {
    QString table;
    QSet<QString>* cols = nullptr;
    while (q.next()) {
        const QString name = q.value(0).toString();
        if (!cols || name != table) {
            table = name;
            cols = &l.columns[name.toLower()];
        }
        if (!q.value(1).isNull()) cols->insert(q.value(1).toString().toLower());
    }
}

void addIndex(SchemaListing& l, const QString& index, const QString& table, bool unique) {
    const QString name = index.toLower(), on = table.toLower();
    l.indexes.insert(name, on);
    l.indexesOfTable[on] << name;
    if (unique) l.uniqueIndexes.insert(name);
}
}  // namespace

SchemaListing listSchema(const QSqlDatabase& db, const Dialect& d) {
    SchemaListing e;
    if (d.isPostgres()) {
        // The tables (a table without columns as well) and their columns in one read of the
        // system catalogue, as information_schema.tables and .columns list them.
        QSqlQuery q = execSql(db, QStringLiteral(
            "SELECT c.relname, a.attname FROM pg_class c JOIN pg_namespace n ON n.oid = c.relnamespace "
            "LEFT JOIN pg_attribute a ON a.attrelid = c.oid AND a.attnum > 0 AND NOT a.attisdropped "
            "WHERE n.nspname = current_schema() AND c.relkind IN ('r', 'p', 'v', 'f')"));
        addColumns(e, q);
        // The indexes as pg_indexes lists them, without its deparsed definitions (slow: each
        // index is opened), of which only the uniqueness counts here.
        QSqlQuery i = execSql(db, QStringLiteral(
            "SELECT i.relname, c.relname, x.indisunique FROM pg_index x JOIN pg_class c ON c.oid = x.indrelid "
            "JOIN pg_class i ON i.oid = x.indexrelid JOIN pg_namespace n ON n.oid = c.relnamespace "
            "WHERE n.nspname = current_schema() AND c.relkind IN ('r', 'm', 'p') AND i.relkind IN ('i', 'I')"));
        while (i.next())
            addIndex(e, i.value(0).toString(), i.value(1).toString(), i.value(2).toBool());
    } else {
        QSqlQuery q = execSql(db, QStringLiteral(
            "SELECT m.name, p.name FROM sqlite_master m JOIN pragma_table_info(m.name) p WHERE m.type = 'table'"));
        addColumns(e, q);
        QSqlQuery i = execSql(db, QStringLiteral("SELECT name, tbl_name, sql FROM sqlite_master WHERE type = 'index'"));
        while (i.next())
            addIndex(e, i.value(0).toString(), i.value(1).toString(),
                     i.value(2).toString().simplified().startsWith(QLatin1String("CREATE UNIQUE"), Qt::CaseInsensitive));
    }
    readInfoRows(db, d, e);
    e.read = true;
    return e;
}

namespace {
int readInfo(const QSqlDatabase& db, const Dialect& d, const QString& key) {
    QVariant v = scalar(db, QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ?")
                                .arg(d.ident(QStringLiteral("Value")), d.ident(kInfoTable), d.ident(QStringLiteral("Name"))),
                        {key});
    return v.isValid() ? v.toInt() : 0;
}

void writeInfo(const QSqlDatabase& db, const Dialect& d, const QString& key, int value) {
    execSql(db, d.upsert(kInfoTable, {QStringLiteral("Name"), QStringLiteral("Value")}, {QStringLiteral("Name")}),
            {key, value});
}

// The name d.indexName gives the program's index `index` of `lowerTable`, lower-case and
// unquoted, as the listing holds it.
QString ownIndexName(const QString& lowerTable, const QString& index) {
    return QStringLiteral("ix_") + lowerTable + QLatin1Char('_') + index.toLower();
}

// The indexes this program made on `t` that its declaration no longer builds (one dropped from the
// declaration, or one that turned out to repeat the primary key). The program's own are known by
// name: ix_<table>_<index> on that very table. Any other index (the engine's key indexes, one an
// administrator made) is left alone.
QStringList indexesNoLongerBuilt(const SchemaListing& e, const TableDef& t) {
    const auto have = e.indexesOfTable.constFind(t.name.toLower());
    if (have == e.indexesOfTable.constEnd()) return {};
    const QString prefix = ownIndexName(have.key(), QString());
    if (std::none_of(have->begin(), have->end(), [&](const QString& index) { return index.startsWith(prefix); })) return {};
    QSet<QString> built;
    for (const IndexDef& ix : t.indexes)
        if (!ix.primaryKey) built.insert(ownIndexName(have.key(), ix.name));
    QStringList out;
    for (const QString& index : *have)
        if (index.startsWith(prefix) && !built.contains(index)) out << index;
    out.sort();
    return out;
}

// An SQLite database keeps its own tables (sqlite_sequence, sqlite_stat1) beside ours.
bool ownedByEngine(const QString& lowerName) { return lowerName.startsWith(QLatin1String("sqlite_")); }

void refuseForeign(const SchemaListing& existing) {
    if (existing.columns.contains(QString::fromLatin1(kInfoTable).toLower())) return;
    QStringList tables;
    for (auto it = existing.columns.constBegin(); it != existing.columns.constEnd(); ++it)
        if (!ownedByEngine(it.key())) tables << it.key();
    if (tables.isEmpty()) return;
    tables.sort();
    throw ForeignDatabase(tables.mid(0, 5).join(QStringLiteral(", ")));
}

// Whether two rows of `t` share a key of `ix` (rows with an empty key column never clash on a
// unique index, on either engine).
bool hasDuplicateKeys(const QSqlDatabase& db, const Dialect& d, const TableDef& t, const IndexDef& ix) {
    QStringList cols, filled;
    for (const QString& c : ix.columns) {
        cols << d.ident(c);
        filled << d.ident(c) + QStringLiteral(" IS NOT NULL");
    }
    const QString sql = QStringLiteral("SELECT 1 FROM %1 WHERE %2 GROUP BY %3 HAVING COUNT(*) > 1")
                            .arg(d.ident(t.name), filled.join(QStringLiteral(" AND ")), cols.join(QStringLiteral(", ")));
    return execSql(db, d.limit(sql, 1)).next();
}

TableDef infoTable() {
    TableDef info;
    info.name = QString::fromLatin1(kInfoTable);
    info.columns = {{QStringLiteral("Name"), ColumnKind::Text, 40}, {QStringLiteral("Value"), ColumnKind::Integer}};
    info.primaryKey = {QStringLiteral("Name")};
    return info;
}

// Counts what the catalogue has and the database lacks; with `apply`, creates it. A database of a
// newer program is refused before anything is created.
SchemaReport bringUp(const QSqlDatabase& db, const Dialect& d, const Catalogue& catalogue, bool scratch, int version,
                     const SchemaListing& existing, bool apply) {
    SchemaReport report;
    auto run = [&](const QString& sql) {
        if (apply) execSql(db, sql);
    };
    const bool hasInfo = existing.columns.contains(QString::fromLatin1(kInfoTable).toLower());
    if (!hasInfo) run(d.createTable(infoTable()));
    report.storedVersion = hasInfo ? existing.info.value(QStringLiteral("catalogue_version")).toInt() : 0;
    if (report.storedVersion > version) throw SchemaTooNew(report.storedVersion, version);
    for (const TableDef& t : catalogue.tables()) {
        if (t.scratch != scratch) continue;
        const QString lowerTable = t.name.toLower();
        auto it = existing.columns.constFind(lowerTable);
        if (it == existing.columns.constEnd()) {
            run(d.createTable(t));
            ++report.tablesCreated;
        } else {
            for (const ColumnDef& c : t.columns) {
                if (it->contains(c.name.toLower())) continue;
                run(d.addColumn(t, c));
                ++report.columnsAdded;
            }
        }
        for (const QString& gone : indexesNoLongerBuilt(existing, t)) {
            run(QStringLiteral("DROP INDEX ") + d.ident(gone));
            ++report.indexesDropped;
        }
        for (const IndexDef& ix : t.indexes) {
            if (ix.primaryKey) continue;  // the key's own index serves it
            const QString name = ownIndexName(lowerTable, ix.name);
            if (existing.indexes.contains(name)) {
                // An index an earlier version made without its uniqueness is rebuilt unique once no
                // two rows share a key; until then it stays as it is and the start says so.
                if (!ix.unique || existing.uniqueIndexes.contains(name)) continue;
                // No desk may add a clashing row between the check and the rebuild (SQLite's
                // write lock is held already).
                if (apply && d.isPostgres())
                    execSql(db, QStringLiteral("LOCK TABLE %1 IN SHARE ROW EXCLUSIVE MODE").arg(d.ident(t.name)));
                if (hasDuplicateKeys(db, d, t, ix)) {
                    report.uniqueIndexesBlocked << t.name + QLatin1Char('.') + ix.name;
                    continue;
                }
                run(QStringLiteral("DROP INDEX ") + d.ident(name));
                run(d.createIndex(t, ix));
                ++report.indexesMadeUnique;
                continue;
            }
            run(d.createIndex(t, ix));
            ++report.indexesCreated;
        }
    }
    return report;
}

bool changesNeeded(const SchemaReport& r, int version) {
    return r.tablesCreated || r.columnsAdded || r.indexesCreated || r.indexesDropped || r.indexesMadeUnique ||
           r.storedVersion != version;
}
}  // namespace

void takeSchemaLock(const QSqlDatabase& db, const Dialect& d) {
    if (!d.isPostgres()) return;
    // Any number would do, as long as every copy of the program takes the same.
    constexpr qint64 kStartLockKey = 24318364212360043;  // "Veldesk"
    execSql(db, QStringLiteral("SET LOCAL lock_timeout = %1").arg(kLockWaitMs));
    execSql(db, QStringLiteral("SELECT pg_advisory_xact_lock(?)"), {kStartLockKey});
}

void checkOwnDatabase(const QSqlDatabase& db, const Dialect& d, SchemaListing* listing) {
    SchemaListing read = listSchema(db, d);
    refuseForeign(read);
    if (listing) *listing = std::move(read);
}

SchemaReport ensureSchema(const QSqlDatabase& db, const Dialect& d, const Catalogue& catalogue, bool scratch,
                          int version, const std::vector<DataStep>& steps,
                          const std::function<void(const SchemaReport&)>& inSchemaTransaction, SchemaListing* listing) {
    SchemaListing own;
    SchemaListing& existing = listing ? *listing : own;
    if (!existing.read) existing = listSchema(db, d);
    refuseForeign(existing);
    SchemaReport report = bringUp(db, d, catalogue, scratch, version, existing, false);

    if (changesNeeded(report, version)) {
        Transaction tx(db);
        takeSchemaLock(db, d);
        // Read again under the lock: another desk may have done the work meanwhile.
        if (!existing.onlyThisConnection) {
            existing = listSchema(db, d);
            refuseForeign(existing);
        }
        existing.read = false;  // changed below
        report = bringUp(db, d, catalogue, scratch, version, existing, true);
        if (report.storedVersion != version) writeInfo(db, d, QStringLiteral("catalogue_version"), version);
        if (inSchemaTransaction) inSchemaTransaction(report);
        tx.commit();
    }
    if (steps.empty()) return report;

    // Data steps run after the tables exist, each in its own transaction, so a failed step
    // leaves the earlier ones done and is tried again on the next start.
    const int done = existing.read ? existing.info.value(QStringLiteral("data_step")).toInt()
                                   : readInfo(db, d, QStringLiteral("data_step"));
    for (const DataStep& step : steps) {
        if (step.number <= done) continue;
        existing.read = false;
        Transaction stepTx(db);
        takeSchemaLock(db, d);
        if (step.number <= readInfo(db, d, QStringLiteral("data_step"))) continue;  // another start ran it
        step.run(db, d);
        writeInfo(db, d, QStringLiteral("data_step"), step.number);
        stepTx.commit();
        ++report.stepsRun;
    }
    // A step may have merged the rows that kept an index from being made unique: it is made
    // unique in this start, not only at the next one.
    if (report.stepsRun > 0 && !report.uniqueIndexesBlocked.isEmpty()) {
        existing.read = false;
        const SchemaReport again = ensureSchema(db, d, catalogue, scratch, version, {}, inSchemaTransaction, &existing);
        report.indexesMadeUnique += again.indexesMadeUnique;
        report.uniqueIndexesBlocked = again.uniqueIndexesBlocked;
    }
    return report;
}

}  // namespace vd
