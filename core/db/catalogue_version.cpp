#include "core/db/schema_builder.h"
#include "core/db/sql.h"

#include <QSqlRecord>

namespace vd {

// Raise both together whenever a table declaration changes (a test says so, with the new
// fingerprint), so that an older workstation refuses a database this program upgraded.
int catalogueVersion() { return 23; }
const char* const kCatalogueFingerprint = "901de42d3d849462";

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
    };
    return steps;
}

}  // namespace vd
