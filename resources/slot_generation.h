#pragma once
// The time slots of activities and events, made ahead so that the planners, the kiosk and the
// online booking can list them: a saved weekly schedule fills the activity's whole period with
// atoms, a saved event keeps its one atom.
#include "resources/resource_schedule.h"
#include "resources/save_outcome.h"

#include <QDate>
#include <vector>

namespace vd {

class TData;

struct ScheduleSaveResult {
    int atomsRemoved = 0;  // empty atoms of today and later taken away
    int atomsMade = 0;
    int message = 0;       // why nothing was saved (kMsgSlotNotOfOneDay); 0 when saved
    bool saved() const { return message == 0; }
};

// Replaces the activity's weekly schedule by `occurrences` (in the editor's order, each row with
// the occurrence's access flags) and renews its atoms, in one transaction: the atoms of `today` and
// later that nothing hangs on (no line, no places taken, no waiting line, no block, coach, memo or
// agenda item: DeleteEmptyAtomsFrom) go, and every occurrence gets an atom on each of its weekdays
// of the resource's whole period, past days included, where none exists. Atoms that were kept stay
// as they are, with their lines and waiting lines, also when the schedule no longer has them. An
// occurrence ends on its own day (an end of 00:00 is midnight, IsSlotOfOneDay); one that does not,
// or a weekday outside 0..6, refuses the whole save with kMsgSlotNotOfOneDay and nothing written.
// The resource row and its atoms from `today` are locked first (LockResourceAndSlotsFrom).
ScheduleSaveResult SaveWeeklySchedule(TData& data, int resId, const std::vector<ScheduleOccurrence>& occurrences,
                                      const QDate& today = QDate::currentDate());

// The missing atoms of one schedule occurrence over the resource's period (StartDate to EndDate;
// a day's period when they are one day). Inside the caller's transaction. The number made.
int GenerateScheduleAtoms(TData& data, int resId, const ScheduleOccurrence& occurrence);

// The one atom of an event on `eventDate` at the event's time (the resource's EndTime), ending
// an hour later but at midnight at the latest (SlotEndAfter), with the resource's capacity: the event's first atom is moved there when it
// has one, else it is made. A moved atom keeps its lines, which move along to the new date and
// time, and its places taken stay the count of those lines. The atom's ID; 0 when the resource
// is gone.
int GenerateEventAtom(TData& data, int resId, const QDate& eventDate);

}  // namespace vd
