#pragma once
// What the sql layer's readers and writers share beside core/db/sql.cpp: the statement observer,
// the counts, the bookkeeping of changes in a transaction and the one way a refused statement
// becomes a DbError. For the data layer's own files only.
#include "core/db/sql.h"

namespace vd::sql_detail {

// Shows the statement to the observer and counts it as run (and as prepared and given up again
// when `prepared`); a statement that may change something marks the open transaction changed.
void noteStatement(const QSqlDatabase& db, const QString& sql, const QVariantList& params, bool prepared);
// Marks the open transaction on `db` as changed: a failed statement has spoiled it.
void noteFailure(const QSqlDatabase& db);
// Throws the driver's error as a DbError; a lost connection is closed and its statements are
// forgotten, as for every statement of this layer.
[[noreturn]] void throwStatementError(const QSqlError& driverError, const QSqlDatabase& db, const QString& sql);

}  // namespace vd::sql_detail
