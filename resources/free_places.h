#pragma once
// The free places of a time slot as the member portal shows them: a number as text, "0" when
// the slot is blocked or full, and an empty text when the resource counts no places. Small
// slots have their stored places taken checked against their lines first and repaired.
#include <QDate>
#include <QString>
#include <QTime>
#include <optional>

namespace vd {

class TData;

// What the free places of a slot are computed from.
struct SlotPlacesState {
    int atomId = 0;
    bool iBlocked = false;  // not bookable over the internet
    bool cBlocked = false;  // not bookable on the client kiosk
    int status = 0;         // 1 blocked
    int qtyBooked = 0;      // places taken as stored on the slot
};

// Whether the slot's stored places taken are checked against its lines: a slot that exists, of
// a resource with at most `maxPrecisionCount` places.
bool RecountsFreePlaces(std::optional<int> maxQty, const std::optional<SlotPlacesState>& slot, int maxPrecisionCount);

// The free places from values already settled: `maxQty` the resource's places (empty: no count),
// `slot` the slot when it exists, `booked` the places taken that count (the recounted figure
// when RecountsFreePlaces, else the stored one; 0 without a slot). An empty text without a
// count; "0" for a slot blocked for the internet or the kiosk, a blocked slot or a resource of
// 0 places; else the places left, never below 0.
QString FreePlacesText(std::optional<int> maxQty, const std::optional<SlotPlacesState>& slot, int booked);

// The free places of the slot of the resource at that date and start, read from the database.
// When the slot's places taken are checked (RecountsFreePlaces, with the workstation's
// MaxPrecisionCount) and differ from its lines' count (CountBookedPlaces), the slot is set right
// through its write path under its row lock (RecountAtomPlaces) before the figure is given.
QString GetFreePlaces(TData& data, int resId, const QDate& date, const QTime& start);

// The same for a slot whose rows were read already (a schedule of many slots read in a few
// statements): `countedPlaces` is the slot's CountBookedPlaces as read with it (0 without
// lines). Writes only when the slot needs setting right.
QString FreePlacesOfReadSlot(TData& data, std::optional<int> maxQty, const std::optional<SlotPlacesState>& slot,
                             int countedPlaces, int maxPrecisionCount);

}  // namespace vd
