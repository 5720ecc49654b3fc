#include "core/db/schema_builder.h"
#include "core/db/sql.h"

#include <QSqlRecord>

namespace vd {

// Raise both together whenever a table declaration changes (a test says so, with the new
// fingerprint), so that an older workstation refuses a database this program upgraded.
int catalogueVersion() { return 27; }
const char* const kCatalogueFingerprint = "5e0641abd167c4e7";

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
         [](const QSqlDatabase& db, const Dialect& d) {
             if (!db.record(QStringLiteral("printqueue")).contains(QStringLiteral("ID"))) return;
             if (d.isPostgres()) {
                 // The added identity column numbered the rows it found; it becomes the key.
                 const bool keyed = scalar(db, QStringLiteral("SELECT COUNT(*) FROM information_schema.table_constraints "
                                                              "WHERE table_schema = current_schema() AND table_name = 'printqueue' "
                                                              "AND constraint_type = 'PRIMARY KEY'")).toInt() > 0;
                 if (!keyed) execSql(db, QStringLiteral("ALTER TABLE printqueue ADD PRIMARY KEY (id)"));
                 return;
             }
             // SQLite adds a column only as a plain one: the table is made again with ID as its
             // numbering key, keeping every column and index it has and its rows in their order.
             struct Column {
                 QString name, type, dflt;
             };
             std::vector<Column> columns;
             bool keyed = false;
             {
                 QSqlQuery info = execSql(db, QStringLiteral("PRAGMA table_info(\"printQueue\")"));
                 while (info.next()) {
                     const QString name = info.value(1).toString();
                     if (name.compare(QStringLiteral("ID"), Qt::CaseInsensitive) == 0) {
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
                                                          "AND tbl_name = 'printQueue' COLLATE NOCASE AND sql IS NOT NULL"));
                 while (q.next()) indexes << q.value(0).toString();
             }
             QStringList defs{QStringLiteral("\"ID\" INTEGER PRIMARY KEY AUTOINCREMENT")}, names;
             for (const Column& c : columns) {
                 QString def = d.ident(c.name) + QLatin1Char(' ') + c.type;
                 if (!c.dflt.isEmpty()) def += QStringLiteral(" DEFAULT ") + c.dflt;
                 defs << def;
                 names << d.ident(c.name);
             }
             execSql(db, QStringLiteral("CREATE TABLE \"printQueue_keyed\" (%1)").arg(defs.join(QStringLiteral(", "))));
             execSql(db, QStringLiteral("INSERT INTO \"printQueue_keyed\" (%1) SELECT %1 FROM \"printQueue\" ORDER BY rowid")
                             .arg(names.join(QStringLiteral(", "))));
             execSql(db, QStringLiteral("DROP TABLE \"printQueue\""));
             execSql(db, QStringLiteral("ALTER TABLE \"printQueue_keyed\" RENAME TO \"printQueue\""));
             for (const QString& index : indexes) execSql(db, index);
         }},
    };
    return steps;
}

}  // namespace vd
