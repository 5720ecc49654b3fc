#pragma once
// Brings a database up to the catalogue: creates missing tables, columns and indexes, never
// touches what exists, and runs the numbered data steps once each, in order. The one thing it
// removes is an index it made itself (named ix_<table>_<index>) that the declarations no longer
// build.
#include "core/db/dialect.h"
#include "core/db/schema.h"

#include <QSqlDatabase>
#include <functional>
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
    int stepsRun = 0;
    int storedVersion = 0;  // before the upgrade; 0 for a new database
};

class SchemaTooNew : public std::runtime_error {
public:
    SchemaTooNew(int stored, int program)
        : std::runtime_error("the database was upgraded by a newer program"), stored(stored), program(program) {}
    int stored, program;
};

// `scratch` selects the scratch tables (true) or the club tables (false) of the catalogue.
// Throws SchemaTooNew or DbError; on error nothing is changed.
SchemaReport ensureSchema(const QSqlDatabase& db, const Dialect& dialect, const Catalogue& catalogue,
                          bool scratch, int version, const std::vector<DataStep>& steps);

}  // namespace vd
