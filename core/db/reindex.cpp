#include "core/db/reindex.h"

#include "core/db/db_log.h"
#include "core/db/sql.h"

#include <QHash>
#include <QSqlQuery>
#include <optional>

namespace vd {

namespace {
const char* kListTable = "Indexes";
constexpr int kExprWidth = 50;

// SQLite keeps no index for a key that is one column of the type INTEGER: that column is the
// row number itself.
bool keyHasIndex(const TableDef& t, const Dialect& d) {
    if (t.primaryKey.isEmpty()) return false;
    if (d.isPostgres()) return true;
    const ColumnDef* c = t.primaryKey.size() == 1 ? t.column(t.primaryKey.first()) : nullptr;
    return !(c && d.columnType(*c) == QLatin1String("INTEGER"));
}

void report(const ReindexProgress& progress, const QString& label, int gauge) {
    if (progress) progress(label, gauge);
}

// One index of a table as the database lists it.
struct StoredIndex {
    QString name;
    bool primary = false;
    bool valid = true;
};

// A table as the database has it: whether it exists, and its indexes.
struct StoredTable {
    bool exists = false;
    std::vector<StoredIndex> indexes;
};

StoredTable storedTable(const QSqlDatabase& db, const Dialect& d, const TableDef& t) {
    StoredTable out;
    QSqlQuery q = execSql(db, d.tableIndexesQuery(), {d.storedTableName(t.name)});
    while (q.next()) {
        out.exists = true;
        if (!q.value(0).isNull()) out.indexes.push_back({q.value(0).toString(), q.value(2).toBool(), q.value(3).toBool()});
    }
    return out;
}

// The name the database holds the declared index `ix` of `t` under; empty when it has none.
QString storedNameOf(const StoredTable& stored, const TableDef& t, const IndexDef& ix) {
    const QString own = QStringLiteral("ix_") + t.name.toLower() + QLatin1Char('_') + ix.name.toLower();
    for (const StoredIndex& s : stored.indexes) {
        if (!s.valid) continue;
        if (ix.primaryKey ? s.primary : s.name.compare(own, Qt::CaseInsensitive) == 0) return s.name;
    }
    return QString();
}

// The run's lock waits: bounded while it runs, the connection's own again afterwards.
class LockWait {
public:
    LockWait(const QSqlDatabase& db, const Dialect& d, int ms) : db_(db), d_(d) { execSql(db_, d_.lockWait(ms)); }
    ~LockWait() {
        try {
            execSql(db_, d_.lockWait(-1));
        } catch (const DbError& e) {
            qCWarning(lcDb).noquote() << "the lock wait after the reindex is not put back:" << e.logText();
        }
    }
    LockWait(const LockWait&) = delete;
    LockWait& operator=(const LockWait&) = delete;

private:
    QSqlDatabase db_;
    const Dialect& d_;
};

enum class Rebuilt { Done, Failed, NotLocked };

// The tables of one walk, each read from the database once, when the walk comes to it.
class Walk {
public:
    Walk(const QSqlDatabase& db, const Dialect& d) : db_(db), d_(d) {}

    // Whether the database has the table.
    bool exists(const TableDef& t) { return table(t).exists; }

    // Rebuilds one listed index of `t`. The rebuild takes the table's lock itself, within the
    // run's wait: NotLocked when another connection held it all that time.
    Rebuilt rebuild(const TableDef& t, const QString& indName) {
        const IndexDef* ix = t.index(indName);
        if (!ix) {
            qCWarning(lcDb).noquote() << "the list names an index" << indName << "that" << t.name << "does not declare";
            return Rebuilt::Failed;
        }
        QString stored;
        try {
            stored = storedNameOf(table(t), t, *ix);
            if (stored.isEmpty()) {
                if (ix->primaryKey) {
                    qCWarning(lcDb).noquote() << "the key of" << t.name << "has no index in the database";
                    return Rebuilt::Failed;
                }
                // Missing in the database: made again from the declaration's columns.
                tables_.remove(t.name.toLower());  // read again when it is needed
                execSql(db_, d_.createIndex(t, *ix));
                return Rebuilt::Done;
            }
            execSql(db_, d_.rebuildIndex(stored));
            return Rebuilt::Done;
        } catch (const DbError& e) {
            if (e.connectionLost()) throw;
            const bool locked = d_.isLockTimeout(e.nativeCode());
            qCWarning(lcDb).noquote() << "the index" << indName << "of" << t.name
                                      << (locked ? "is not rebuilt, its lock is not had:" : "is not rebuilt:") << e.logText();
            if (!stored.isEmpty()) dropHalfBuilt(t);
            return locked ? Rebuilt::NotLocked : Rebuilt::Failed;
        }
    }

private:
    // The table as the database has it, read when the walk first comes to it; a half-built copy
    // an earlier run left is removed then.
    const StoredTable& table(const TableDef& t) {
        auto it = tables_.find(t.name.toLower());
        if (it == tables_.end()) {
            StoredTable read = storedTable(db_, d_, t);
            if (dropHalfBuilt(t, read)) read = storedTable(db_, d_, t);
            it = tables_.insert(t.name.toLower(), std::move(read));
        }
        return *it;
    }

    // A concurrent rebuild that failed (another desk's open transaction on the table outlasted
    // the wait, say) leaves its new copy behind, invalid: it is removed, so the table keeps only
    // the old index and no write pays for the copy. Also within the wait: one that cannot be
    // removed now is removed by a later run. True when one was removed.
    bool dropHalfBuilt(const TableDef& t, const StoredTable& stored) {
        if (!d_.isPostgres()) return false;
        bool dropped = false;
        for (const StoredIndex& s : stored.indexes) {
            if (s.valid || !s.name.contains(QLatin1String("_ccnew"))) continue;
            try {
                execSql(db_, d_.dropIndexOutsideTransaction(s.name));
                dropped = true;
            } catch (const DbError& e) {
                if (e.connectionLost()) throw;
                qCWarning(lcDb).noquote() << "a half-built index of" << t.name << "is not removed:" << e.logText();
            }
        }
        return dropped;
    }
    void dropHalfBuilt(const TableDef& t) {
        if (!d_.isPostgres()) return;
        StoredTable read = storedTable(db_, d_, t);
        if (dropHalfBuilt(t, read)) read = storedTable(db_, d_, t);
        tables_.insert(t.name.toLower(), std::move(read));
    }

    QSqlDatabase db_;
    const Dialect& d_;
    QHash<QString, StoredTable> tables_;  // by the table's name in lower case
};

std::vector<IndexListRow> readIndexList(const QSqlDatabase& db, const Dialect& d, const Catalogue& catalogue) {
    if (!catalogue.table(QString::fromLatin1(kListTable), false)) return indexListFromCatalogue(catalogue, d);
    std::vector<IndexListRow> rows;
    // By ID, and the rows of one table as they were stored.
    QSqlQuery q = execSql(db, QStringLiteral("SELECT ID, \"table\", IndName FROM Indexes ORDER BY ID, %1").arg(d.storedOrder()));
    while (q.next()) {
        IndexListRow r;
        r.id = q.value(0).toInt();
        r.table = q.value(1).toString();
        r.indName = q.value(2).toString();
        rows.push_back(std::move(r));
    }
    return rows;
}
}  // namespace

std::vector<IndexListRow> indexListFromCatalogue(const Catalogue& catalogue, const Dialect& d) {
    std::vector<IndexListRow> rows;
    int number = 0;
    for (const TableDef& t : catalogue.tables()) {
        if (t.scratch) continue;
        ++number;
        for (const IndexDef& ix : t.indexes) {
            if (ix.primaryKey && !keyHasIndex(t, d)) continue;
            IndexListRow r;
            r.id = number;
            r.table = t.name;
            r.indName = ix.name;
            r.expr = ix.columns.join(QLatin1Char(';')).left(kExprWidth);
            r.unique = ix.unique || ix.primaryKey;
            rows.push_back(std::move(r));
        }
    }
    return rows;
}

int makeIndexList(const QSqlDatabase& db, const Dialect& d, const Catalogue& catalogue, const ReindexProgress& progress) {
    const std::vector<IndexListRow> rows = indexListFromCatalogue(catalogue, d);
    Transaction tx(db);
    execSql(db, QStringLiteral("DELETE FROM Indexes"));
    // "table", "unique" and "desc" are SQL keywords: quoted, in lower case, on both engines.
    const QString insert =
        QStringLiteral("INSERT INTO Indexes (ID, \"table\", IndName, Expr, \"unique\", \"desc\") VALUES (?, ?, ?, ?, ?, ?)");
    const int n = int(rows.size());
    for (int i = 0; i < n; ++i) {
        const IndexListRow& r = rows[size_t(i)];
        if (i == 0 || rows[size_t(i - 1)].id != r.id) report(progress, r.table, i * 100 / n);
        execSql(db, insert, {r.id, r.table, r.indName, r.expr, r.unique ? 1 : 0, r.desc ? 1 : 0});
    }
    tx.commit();
    report(progress, QString(), 100);
    return n;
}

bool indexListEmpty(const QSqlDatabase& db, const Dialect& d, const Catalogue& catalogue) {
    if (!catalogue.table(QString::fromLatin1(kListTable), false)) return true;
    return !scalar(db, d.limit(QStringLiteral("SELECT 1 FROM Indexes"), 1)).isValid();
}

ReindexRun playIndexList(const QSqlDatabase& db, const Dialect& d, const Catalogue& catalogue,
                         const ReindexProgress& progress, int lockWaitMs) {
    if (transactionOpen(db.connectionName()))
        throw DbError(QStringLiteral("the indexes are rebuilt outside a transaction only"));
    const std::vector<IndexListRow> rows = readIndexList(db, d, catalogue);
    ReindexRun run;
    run.listed = int(rows.size());
    LockWait wait(db, d, lockWaitMs);
    Walk walk(db, d);
    std::optional<int> lastTable;
    QString shown;      // the label as it stands
    bool open = false;  // the current table's lock was had: its further indexes are rebuilt
    for (int i = 0; i < run.listed; ++i) {
        const IndexListRow& row = rows[size_t(i)];
        // Only the catalogue's tables, by the catalogue's name: the stored text chooses nothing.
        const TableDef* t = catalogue.table(row.table, false);
        if (!t || !walk.exists(*t)) {  // not there: passed over without a word, the gauge moves on
            open = false;
            report(progress, shown, (i + 1) * 100 / run.listed);
            continue;
        }
        QString label = t->name;
        report(progress, label, i * 100 / run.listed);
        if (!lastTable || *lastTable != row.id) {
            lastTable = row.id;
            const Rebuilt r = walk.rebuild(*t, row.indName);
            // A failed first index leaves the table's others to try; a lock not had, none.
            open = r != Rebuilt::NotLocked;
            if (r == Rebuilt::Done) ++run.rebuilt;
            label += r == Rebuilt::Done ? QStringLiteral(" OK") : QStringLiteral(" -");
        } else if (open) {
            const Rebuilt r = walk.rebuild(*t, row.indName);
            if (r == Rebuilt::Done) {
                ++run.rebuilt;
            } else {
                label += QStringLiteral(" -");
                open = r != Rebuilt::NotLocked;  // held by another desk meanwhile: the rest waits no more
            }
        }
        report(progress, label, (i + 1) * 100 / run.listed);
        shown = label;
    }
    run.ok = true;
    return run;
}

}  // namespace vd
