#pragma once
// Rebuilding the indexes of the club database from a stored list of their definitions, while
// the tables stay in use. The list (table Indexes) is made from the catalogue ("Make"); the
// rebuild ("Play") walks it table by table: a table that is not there is passed over, one whose
// lock is not had within the wait keeps its indexes as they are, and an index that cannot be
// rebuilt is marked and the walk goes on. Which columns an index has is always the
// catalogue's; the stored key text is only shown.
#include "core/db/dialect.h"
#include "core/db/schema.h"
#include "core/db/schema_builder.h"

#include <QSqlDatabase>
#include <QString>
#include <functional>
#include <vector>

namespace vd {

// The progress of a run: the label (the table worked on with its marks, " OK" or " -") and
// the gauge (0..100). Called between the steps, so a window can repaint.
using ReindexProgress = std::function<void(const QString& label, int gauge)>;

// One row of the index list: all indexes of a table share its number (the table's place in
// the catalogue, from 1).
struct IndexListRow {
    int id = 0;
    QString table;
    QString indName;
    QString expr;  // the columns joined by ';', cut to 50 characters: for reading only
    bool unique = false;
    bool desc = false;
};

// What a rebuild did.
struct ReindexRun {
    int listed = 0;    // rows of the list walked (n)
    int rebuilt = 0;   // indexes rebuilt (C)
    bool recorded = false;  // the run counted (reindexRunCounts) and was recorded
    bool ok = false;   // the run ended (it may still have rebuilt too few to count)
};

// The index list the catalogue gives: every index of every table of the club database, in the
// catalogue's order. The key of a table is listed where it is declared as an index and the
// engine keeps an index for it (not SQLite's row number key).
std::vector<IndexListRow> indexListFromCatalogue(const Catalogue& catalogue, const Dialect& d);

// Make: replaces every row of Indexes by indexListFromCatalogue, in one transaction. Returns
// the rows written. Throws DbError; nothing is changed then.
int makeIndexList(const QSqlDatabase& db, const Dialect& d, const Catalogue& catalogue,
                  const ReindexProgress& progress = {});

// Whether Indexes holds no row (true also when the catalogue has no such table).
bool indexListEmpty(const QSqlDatabase& db, const Dialect& d, const Catalogue& catalogue);

// Play: rebuilds the indexes the list names, in the order of ID; a catalogue without the
// Indexes table walks indexListFromCatalogue. Each table's lock is waited for at most
// `lockWaitMs`. Fills listed and rebuilt and sets ok; recording the run is the caller's
// (reindexRunCounts). Runs outside a transaction only (DbError inside one). Throws DbError
// only then, when the connection is lost, or when the list or the lock wait cannot be set up.
ReindexRun playIndexList(const QSqlDatabase& db, const Dialect& d, const Catalogue& catalogue,
                         const ReindexProgress& progress = {}, int lockWaitMs = kLockWaitMs);

// A run counts when it rebuilt more than 80 % of the listed indexes (n * 0.8 cut to a whole
// number): 100 listed, 80 rebuilt does not count, 81 does.
constexpr bool reindexRunCounts(int listed, int rebuilt) { return rebuilt > listed * 8 / 10; }

}  // namespace vd
