#include "core/db/schema_builder.h"
#include "core/db/sql.h"

#include <QSqlRecord>

namespace vd {

// Raise both together whenever a table declaration changes (a test says so, with the new
// fingerprint), so that an older workstation refuses a database this program upgraded.
int catalogueVersion() { return 19; }
const char* const kCatalogueFingerprint = "a9a5a56e0ec5dbee";

const std::vector<DataStep>& clubDataSteps() {
    static const std::vector<DataStep> steps = {
        {1, QStringLiteral("members without a bar code have none stored (NULL), not an empty one"),
         [](const QSqlDatabase& db, const Dialect&) {
             // A catalogue without the column (a tool's or a test's own) has nothing to move.
             if (!db.record(QStringLiteral("members")).contains(QStringLiteral("BarCode"))) return;  // as PostgreSQL folds it
             execSql(db, QStringLiteral("UPDATE Members SET BarCode = NULL WHERE TRIM(BarCode) = ''"));
         }},
    };
    return steps;
}

}  // namespace vd
