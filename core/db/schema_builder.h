#pragma once
// Brings a database up to the catalogue: creates missing tables, columns and indexes, never
// touches what exists (but for an index an earlier version made without the uniqueness now
// declared, rebuilt unique once no rows share a key: also right after a data step merged them),
// and runs the numbered data steps once each, in order. The one thing it
// removes is an index it made itself (named ix_<table>_<index>) that the declarations no longer
// build.
#include "core/db/dialect.h"
#include "core/db/schema.h"

#include <QHash>
#include <QSet>
#include <QSqlDatabase>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <stdexcept>
#include <vector>

namespace vd {

// The catalogue version this program writes. Raise it with every change to the table
// declarations (the schema tests say so), so an older workstation refuses a newer database.
int catalogueVersion();

struct DataStep {
    int number;
    QString description;
    std::function<void(const QSqlDatabase&, const Dialect&)> run;
};
// The data-moving steps of the club database, numbered, never edited after they land.
const std::vector<DataStep>& clubDataSteps();

struct SchemaReport {
    int tablesCreated = 0;
    int columnsAdded = 0;
    int indexesCreated = 0;
    int indexesDropped = 0;  // made by an earlier version, no longer declared
    int indexesMadeUnique = 0;  // made by an earlier version without the uniqueness now declared
    QStringList uniqueIndexesBlocked;  // "Table.Index": declared unique, left as it is while rows share a key
    int stepsRun = 0;
    int storedVersion = 0;  // before the upgrade; 0 for a new database
};

class SchemaTooNew : public std::runtime_error {
public:
    SchemaTooNew(int stored, int program)
        : std::runtime_error("the database was upgraded by a newer program"), stored(stored), program(program) {}
    int stored, program;
};

// A database that holds tables but no SchemaInfo was not made by this program (another
// program's file, or a server database of something else): it is never changed.
class ForeignDatabase : public std::runtime_error {
public:
    explicit ForeignDatabase(const QString& tables)
        : std::runtime_error("the database holds tables of another program"), tables(tables) {}
    QString tables;  // a few of its table names, for the log
};

// How long a start waits for the lock that another start or a writing desk holds, in
// milliseconds: the busy timeout of the SQLite connections and the lock timeout of the schema
// lock on PostgreSQL.
constexpr int kLockWaitMs = 10000;

// The club's start-up lock for the open transaction (a Transaction guard must be open): whoever
// creates or upgrades tables or writes the rows every start makes holds it, so desks that start
// at once do that work one after the other and the later ones find it done. On SQLite the
// guard's BEGIN IMMEDIATE is that lock; on PostgreSQL a transaction-scoped advisory lock,
// waited for within kLockWaitMs. Throws DbError when it is not had in time.
void takeSchemaLock(const QSqlDatabase& db, const Dialect& dialect);

// What a database holds of tables, columns and indexes, and its SchemaInfo rows: read once
// when a connection opens and handed to the checks and the upgrade of that start, so a start
// lists the schema once. Names are lower-case.
struct SchemaListing {
    bool read = false;  // false: nothing listed yet, or what was listed is stale
    // Nobody but this connection uses the database (a scratch file made just now): what was
    // listed stays true under the schema lock as well.
    bool onlyThisConnection = false;
    QHash<QString, QSet<QString>> columns;  // table -> columns
    QHash<QString, QString> indexes;        // index -> table
    QHash<QString, QStringList> indexesOfTable;  // table -> its indexes
    QSet<QString> uniqueIndexes;            // the unique ones among them
    QHash<QString, QVariant> info;          // SchemaInfo: name -> value

    // A database file made just now for this connection alone: it holds nothing.
    static SchemaListing newPrivateDatabase() {
        SchemaListing l;
        l.read = true;
        l.onlyThisConnection = true;
        return l;
    }
};

// Lists the schema of `db` and its SchemaInfo rows. Throws DbError.
SchemaListing listSchema(const QSqlDatabase& db, const Dialect& dialect);

// Reads (never writes) whether `db` is a database of this program or a new one; throws
// ForeignDatabase when it holds tables but no SchemaInfo, DbError when it cannot be read.
// With `listing`, what was read is kept there for ensureSchema.
void checkOwnDatabase(const QSqlDatabase& db, const Dialect& dialect, SchemaListing* listing = nullptr);

// `scratch` selects the scratch tables (true) or the club tables (false) of the catalogue.
// What is missing is read first without any lock: a database that is up to date is not
// written. Otherwise the changes run in one transaction under the schema lock, after reading
// the database again; `inSchemaTransaction` runs in that transaction after the changes, so
// what must come with them (the first rows of a new database) commits with them or not at all.
// Each data step runs in a transaction of its own under the lock and only when no other start
// ran it meanwhile. Throws SchemaTooNew, ForeignDatabase or DbError; on error nothing is changed.
// `listing`, when it was read on this connection, stands for the first read; once this call
// changes the schema or SchemaInfo it is marked stale (read = false).
SchemaReport ensureSchema(const QSqlDatabase& db, const Dialect& dialect, const Catalogue& catalogue,
                          bool scratch, int version, const std::vector<DataStep>& steps,
                          const std::function<void(const SchemaReport&)>& inSchemaTransaction = {},
                          SchemaListing* listing = nullptr);

}  // namespace vd
