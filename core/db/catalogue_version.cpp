// structure: writes the tables its callers name (a data step that gives a declared table its numbering key).
#include "core/db/schema_builder.h"
#include "core/db/db_log.h"
#include "core/db/sql.h"
#include "platform/password_hash.h"
#include "platform/secret_store.h"

#include <QSqlRecord>
#include <algorithm>
#include <atomic>
#include <exception>
#include <mutex>
#include <thread>

namespace vd {

// Raise both together whenever a table declaration changes (a test says so, with the new
// fingerprint), so that an older workstation refuses a database this program upgraded.
int catalogueVersion() { return 42; }
const char* const kCatalogueFingerprint = "f308440c2c78a610";

namespace {

// A table declared with a numbering key (`ID` unless named) that earlier versions made without
// one: the column the schema builder added becomes the key, the rows keeping their order. With
// `addedAt` (a fixed column name of the table) the rows are numbered by that moment first, a row
// without one first of all, then in the order they were stored.
void keyRowsById(const QSqlDatabase& db, const Dialect& d, const QString& table, const QString& key = QStringLiteral("ID"),
                 const QString& addedAt = {}) {
    const QString lower = table.toLower();
    if (!db.record(lower).contains(key)) return;
    auto order = [&](const QString& stored) {
        if (addedAt.isEmpty()) return stored;
        const QString at = d.ident(addedAt);
        return QStringLiteral("CASE WHEN %1 IS NULL THEN 0 ELSE 1 END, %1, %2").arg(at, stored);
    };
    if (d.isPostgres()) {
        // The added identity column numbered the rows it found, in no particular order; it
        // becomes the key.
        const bool keyed = scalar(db, QStringLiteral("SELECT COUNT(*) FROM information_schema.table_constraints "
                                                     "WHERE table_schema = current_schema() AND table_name = ? "
                                                     "AND constraint_type = 'PRIMARY KEY'"),
                                  {lower})
                               .toInt() > 0;
        if (keyed) return;
        if (!addedAt.isEmpty()) {
            // Numbered again by when the rows were added: the same numbers, in that order.
            const QString k = d.ident(key.toLower());
            execSql(db, QStringLiteral("UPDATE %1 SET %2 = n.place FROM (SELECT ctid AS row_at, ROW_NUMBER() OVER (ORDER BY %3) AS place "
                                       "FROM %1) n WHERE %1.ctid = n.row_at")
                            .arg(lower, k, order(k)));
            const QString sync = d.syncIdentity(lower, key.toLower());
            if (!sync.isEmpty()) execSql(db, sync);
        }
        execSql(db, QStringLiteral("ALTER TABLE %1 ADD PRIMARY KEY (%2)").arg(lower, key.toLower()));
        return;
    }
    // SQLite adds a column only as a plain one: the table is made again with ID as its
    // numbering key, keeping every column and index it has and its rows in their order.
    const QString quoted = QLatin1Char('"') + table + QLatin1Char('"');
    const QString keyedName = QLatin1Char('"') + table + QStringLiteral("_keyed\"");
    struct Column {
        QString name, type, dflt;
    };
    std::vector<Column> columns;
    bool keyed = false;
    {
        QSqlQuery info = execSql(db, QStringLiteral("PRAGMA table_info(%1)").arg(quoted));
        while (info.next()) {
            const QString name = info.value(1).toString();
            if (name.compare(key, Qt::CaseInsensitive) == 0) {
                keyed = info.value(5).toInt() == 1;
                continue;
            }
            columns.push_back({name, info.value(2).toString(), info.value(4).toString()});
        }
    }
    if (keyed) return;
    QStringList indexes;
    {
        QSqlQuery q = execSql(db, QStringLiteral("SELECT sql FROM sqlite_master WHERE type = 'index' "
                                                 "AND tbl_name = ? COLLATE NOCASE AND sql IS NOT NULL"),
                              {table});
        while (q.next()) indexes << q.value(0).toString();
    }
    QStringList defs{d.ident(key) + QStringLiteral(" INTEGER PRIMARY KEY AUTOINCREMENT")}, names;
    for (const Column& c : columns) {
        QString def = d.ident(c.name) + QLatin1Char(' ') + c.type;
        if (!c.dflt.isEmpty()) def += QStringLiteral(" DEFAULT ") + c.dflt;
        defs << def;
        names << d.ident(c.name);
    }
    execSql(db, QStringLiteral("CREATE TABLE %1 (%2)").arg(keyedName, defs.join(QStringLiteral(", "))));
    execSql(db, QStringLiteral("INSERT INTO %1 (%2) SELECT %2 FROM %3 ORDER BY %4")
                    .arg(keyedName, names.join(QStringLiteral(", ")), quoted, order(QStringLiteral("rowid"))));
    execSql(db, QStringLiteral("DROP TABLE %1").arg(quoted));
    execSql(db, QStringLiteral("ALTER TABLE %1 RENAME TO %2").arg(keyedName, quoted));
    for (const QString& index : indexes) execSql(db, index);
}

}  // namespace

const std::vector<DataStep>& clubDataSteps() {
    static const std::vector<DataStep> steps = {
        {1, QStringLiteral("members without a bar code have none stored (NULL), not an empty one"),
         [](const QSqlDatabase& db, const Dialect&) {
             // A catalogue without the column (a tool's or a test's own) has nothing to move.
             if (!db.record(QStringLiteral("members")).contains(QStringLiteral("BarCode"))) return;  // as PostgreSQL folds it
             execSql(db, QStringLiteral("UPDATE Members SET BarCode = NULL WHERE TRIM(BarCode) = ''"));
         }},
        {2, QStringLiteral("a member keeps one group message, his newest, so that PersID can be unique"),
         [](const QSqlDatabase& db, const Dialect&) {
             if (!db.record(QStringLiteral("groupmessages")).contains(QStringLiteral("persid"))) return;
             // Newest: the latest sending, then the row made last.
             execSql(db, QStringLiteral(
                             "DELETE FROM GroupMessages WHERE PersID IS NOT NULL AND EXISTS (SELECT 1 FROM GroupMessages n "
                             "WHERE n.PersID = GroupMessages.PersID AND ("
                             "n.MessageDate > GroupMessages.MessageDate "
                             "OR (n.MessageDate IS NOT NULL AND GroupMessages.MessageDate IS NULL) "
                             "OR ((n.MessageDate = GroupMessages.MessageDate OR (n.MessageDate IS NULL AND GroupMessages.MessageDate IS NULL)) "
                             "AND n.ID > GroupMessages.ID)))"));
         }},
        {3, QStringLiteral("a stop allowance left empty is stored empty (NULL, no limit), not as the 0 earlier versions wrote for it"),
         [](const QSqlDatabase& db, const Dialect&) {
             // Earlier versions could not store an empty allowance and wrote 0 for it; 0 now
             // allows no day, so what they wrote goes back to meaning no limit.
             if (db.record(QStringLiteral("inscrtypes")).contains(QStringLiteral("maxstop")))
                 execSql(db, QStringLiteral("UPDATE InscrTypes SET MaxStop = NULL WHERE MaxStop = 0"));
             if (db.record(QStringLiteral("inscriptions")).contains(QStringLiteral("maxstop")))
                 execSql(db, QStringLiteral("UPDATE Inscriptions SET MaxStop = NULL WHERE MaxStop = 0"));
         }},
        {4, QStringLiteral("print-queue rows get a key of their own (ID), so that a printed row is removed alone"),
         [](const QSqlDatabase& db, const Dialect& d) { keyRowsById(db, d, QStringLiteral("printQueue")); }},
        {5, QStringLiteral("members' portal passwords, kept in the clear or protected by earlier versions, are kept as one-way hashes"),
         [](const QSqlDatabase& db, const Dialect&) {
             // A deleted member's copy among the prospects has no log-in.
             if (db.record(QStringLiteral("prospects")).contains(QStringLiteral("password")))
                 execSql(db, QStringLiteral("UPDATE prospects SET Password = NULL WHERE Password IS NOT NULL"));
             if (!db.record(QStringLiteral("members")).contains(QStringLiteral("password"))) return;
             struct Row {
                 int number;
                 QString stored, clear, hash;
             };
             std::vector<Row> rows;
             {
                 QSqlQuery q = execSql(db, QStringLiteral("SELECT Number, Password FROM Members WHERE Password IS NOT NULL AND Password <> ''"));
                 while (q.next()) {
                     const QString stored = q.value(1).toString();
                     if (isPasswordHash(stored)) continue;
                     rows.push_back({q.value(0).toInt(), stored, QString(), QString()});
                 }
             }
             if (rows.empty()) return;
             int unreadable = 0;
             SecretStore& secrets = SecretStore::installation();
             for (Row& r : rows) {
                 if (!SecretStore::isProtected(r.stored)) {
                     r.clear = r.stored;
                     continue;
                 }
                 // A value this installation's key cannot open stays as it is: it never matches a
                 // typed password, and a new one can be typed or drawn for the member.
                 if (const auto clear = secrets.unprotect(r.stored)) r.clear = *clear;
                 else ++unreadable;
             }
             if (unreadable > 0) qCWarning(lcDb) << unreadable << "protected member passwords could not be opened and were left as they are";
             // Each hash costs tens of milliseconds by design: a club's members are hashed on a
             // few threads (no database work on them), then written in this step's transaction.
             std::atomic<size_t> next{0};
             std::mutex failedMutex;
             std::exception_ptr failed;
             auto work = [&]() {
                 try {
                     for (size_t i = next++; i < rows.size(); i = next++)
                         if (!rows[i].clear.isEmpty()) rows[i].hash = hashPassword(rows[i].clear);
                 } catch (...) {
                     const std::lock_guard<std::mutex> lock(failedMutex);
                     if (!failed) failed = std::current_exception();
                     next = rows.size();
                 }
             };
             const unsigned threads = std::clamp(std::thread::hardware_concurrency(), 1u, 4u);
             std::vector<std::thread> pool;
             for (unsigned t = 1; t < threads && t < rows.size(); ++t) pool.emplace_back(work);
             work();
             for (std::thread& t : pool) t.join();
             if (failed) std::rethrow_exception(failed);
             for (const Row& r : rows)
                 if (!r.hash.isEmpty())
                     execSql(db, QStringLiteral("UPDATE Members SET Password = ? WHERE Number = ? AND Password = ?"),
                             {r.hash, r.number, r.stored});
         }},
        {6, QStringLiteral("tab lines get a key of their own (ID), so that a payment takes exactly the lines it paid"),
         [](const QSqlDatabase& db, const Dialect& d) { keyRowsById(db, d, QStringLiteral("ClientList")); }},
        {7, QStringLiteral("queued upload tasks get a place of their own (QueueNo), so that they are sent in the order they were added"),
         [](const QSqlDatabase& db, const Dialect& d) { keyRowsById(db, d, QStringLiteral("uploadtasks"), QStringLiteral("QueueNo"), QStringLiteral("RequestedAt"));
         }},
    };
    return steps;
}

}  // namespace vd
