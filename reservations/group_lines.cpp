#include "reservations/group_lines.h"

#include "core/db/data_module.h"
#include "core/db/sql.h"
#include "resources/booking_lines.h"

namespace vd {

int DeleteGroupLines(TData& data, int atomId, int groupId, const GiveBackHooks& hooks, GroupLinesToDelete which) {
    if (atomId <= 0 || groupId <= 0) return 0;
    Transaction tx(data.database());
    int deleted = 0;
    for (const QVariantMap& row : BookingLinesOfGroup(data, atomId, groupId)) {
        const std::optional<QVariantMap> locked = LockBookingLine(data, cancelLineFromRow(row).id);
        if (!locked) continue;
        const CancelLine line = cancelLineFromRow(*locked);
        // Moved to another slot, or out of the group, since it was read: no longer the group's
        // line here, and its places are another slot's.
        if (line.atomId != atomId || line.groupId != groupId) continue;
        if (which == GroupLinesToDelete::NotCancelled && line.status == srCANCELED) continue;
        // A cancelled line gave back (or kept as a charge) what it borrowed already.
        if (line.status != srCANCELED) UndoReservationBorrowing(data, line, 1, hooks);
        if (DeleteBookingLine(data, line.id)) ++deleted;
    }
    if (deleted > 0) RecountAtomPlaces(data, atomId);
    tx.commit();
    return deleted;
}

bool ReduceGroupLineQty(TData& data, int atomId, int groupId, int places) {
    return LowerGroupLineQty(data, atomId, groupId, places);
}

}  // namespace vd
