/*
 * Turns a slot's capacity, block flags and places taken into the text to show, and corrects a
 * stale stored count on the way. GetFreePlaces reads one slot and hands it to
 * FreePlacesOfReadSlot, which callers holding rows already read enter directly. Both ask
 * RecountsFreePlaces, so lines are counted and the count is used under the same condition. Either
 * path may write to the database.
 */
#include "resources/free_places.h"

#include "core/db/data_module.h"
#include "core/db/sql.h"
#include "core/settings/workstation_settings.h"
#include "resources/booking_lines.h"
#include "resources/slot_places.h"

#include <algorithm>

namespace vd {

namespace {

// Sets the slot's stored places taken right and gives the figure stored: the count is taken
// again under the slot's lock, so a booking committed meanwhile is counted too.
int RepairPlaces(TData& data, int atomId) {
    Transaction t(data.database());
    const int places = RecountAtomPlaces(data, atomId);
    t.commit();
    return places;
}

}  // namespace

// Blocked slots are left out because FreePlacesText gives "0" for them whatever their count.
bool RecountsFreePlaces(std::optional<int> maxQty, const std::optional<SlotPlacesState>& slot, int maxPrecisionCount) {
    return maxQty && slot && !slot->iBlocked && !slot->cBlocked && *maxQty <= maxPrecisionCount;
}

QString FreePlacesText(std::optional<int> maxQty, const std::optional<SlotPlacesState>& slot, int booked) {
    if (!maxQty) return QString();
    if (slot && (slot->iBlocked || slot->cBlocked || slot->status == 1)) return QStringLiteral("0");
    if (*maxQty == 0) return QStringLiteral("0");
    return QString::number(std::max(0, *maxQty - booked));
}

QString FreePlacesOfReadSlot(TData& data, std::optional<int> maxQty, const std::optional<SlotPlacesState>& slot,
                             int countedPlaces, int maxPrecisionCount) {
    if (!maxQty) return QString();
    int booked = slot ? slot->qtyBooked : 0;
    if (RecountsFreePlaces(maxQty, slot, maxPrecisionCount)) {
        booked = countedPlaces;
        // The count passed in only shows that a repair is due; the text uses what RepairPlaces
        // counts again. With 4 places, 3 stored and 2 counted, a recount of 2 gives "2".
        if (countedPlaces != slot->qtyBooked) booked = RepairPlaces(data, slot->atomId);
    }
    return FreePlacesText(maxQty, slot, booked);
}

QString GetFreePlaces(TData& data, int resId, const QDate& date, const QTime& start) {
    const std::optional<int> maxQty =
        capacityValue(scalar(data.database(), QStringLiteral("SELECT MaxQty FROM Resourses WHERE ID = ?"), {resId}));
    if (!maxQty) return QString();
    std::optional<SlotPlacesState> slot;
    if (const auto atom = FindAtom(data, {resId, date, start}))
        slot = SlotPlacesState{atom->id, atom->iBlocked, atom->cBlocked, atom->status, atom->qtyBooked};
    const int maxPrecision = ws().MaxPrecisionCount;
    // The lines are counted only when FreePlacesOfReadSlot will look at the result; otherwise it
    // ignores the 0.
    const int counted = RecountsFreePlaces(maxQty, slot, maxPrecision) ? CountBookedPlaces(data, slot->atomId) : 0;
    return FreePlacesOfReadSlot(data, maxQty, slot, counted, maxPrecision);
}

}  // namespace vd
