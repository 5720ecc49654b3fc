#pragma once
// Prospects (possible members, table prospects): the one write path of the table.
#include <QSqlDatabase>
#include <QVariantMap>

namespace vd {

class TData;

// Adds a prospect from the declared columns the row holds. He keeps his own Number when no
// prospect holds it, else takes the number after the highest. The number is claimed by the insert
// itself, so two workstations adding prospects at the same moment never share one; in a longer
// transaction of the caller, call it before the caller's first read on SQLite (see
// number_series.h). `db` is the workstation's connection (a thread's own, or the data module's).
// Returns the prospect's number.
int AddProspect(const TData& data, const QSqlDatabase& db, const QVariantMap& row);
int AddProspect(const TData& data, const QVariantMap& row);

}  // namespace vd
