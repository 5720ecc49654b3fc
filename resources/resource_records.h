#pragma once
// The resources (table Resourses): courts, rooms, activities, sun beds and events. The one
// write path of the table.
#include "resources/save_outcome.h"

#include <QDate>
#include <QString>
#include <QVariantMap>

namespace vd {

class TData;

// The highest resource ID: an atom names its resource in 16 bits.
inline constexpr int kMaxResourceId = 32767;

// The name the lists show: an activity's name with its period ("Yoga 01-01-2026-31-12-2026"),
// any other resource's bare name.
QString ResourceListName(const QString& name, bool isActivity, const QDate& startDate, const QDate& endDate);
// The resource another was copied from, as the copy's list names it: its name, a blank and its
// period (start "-" end), whether or not it is an activity.
QString ResourceMadeFromName(const QString& name, const QDate& startDate, const QDate& endDate);

// Stores a resource (id 0: a new one) from columns of the table by name. A new resource takes
// the group's cancellation lead time and sun-bed flag unless given them. `minutes` follows
// StartTime for a court-type resource and is 0 for an activity. A new resource beyond
// kMaxResourceId is refused (kMsgResourceIdOutOfRange) and not stored. A sun bench it is given
// (SB above 0) is locked until the save commits, so that it cannot be deleted meanwhile; a
// bench that is gone refuses the save (kMsgSunbenchGone), nothing stored.
SaveOutcome SaveResource(TData& data, int resId, QVariantMap values);

// Deletes the resource with its weekly schedule, its breaks and its atoms and booking lines of
// `today` and later, in one transaction; its past atoms and lines, prices, reductions and
// options stay. Refused, with nothing deleted, while it has booking lines of today or later
// that still stand (not cancelled or moved, or a cancellation fee to pay): they would vanish
// without what they took being given back (kMsgResourceHasBookings); and while a client waits on
// the waiting list of one of its slots of today or later (kMsgResourceHasWaitingList): the slot
// would go with his line, and he would never be told. The resource row and those slots are
// locked before the tests, so that a desk writing a line on one of them at the same moment is
// either seen or finds the slot gone.
SaveOutcome DeleteResource(TData& data, int resId, const QDate& today = QDate::currentDate());

// Copies an activity for the next year: a new resource with every column of the old one, its
// period one year later (1 September 2025 - 30 June 2026 becomes 1 September 2026 - 30 June
// 2027) and madeFrom the old one's ID, with the old weekly schedule rows again, each a year
// later. No slots are made: they come when the new activity's schedule is saved. All of it in
// one transaction, or nothing. The new resource's ID; refused with kMsgRowGone when the old one
// is no longer stored, kMsgNotAnActivity when it is not an activity.
SaveOutcome CopyActivityToNextYear(TData& data, int resId);

// Deletes a resource that was never finished (a wizard left before its end) with everything hung
// on it: its time-band prices, reductions, options, breaks, weekly schedule, all its atoms and
// booking lines, in one transaction; an error leaves all of it in place.
SaveOutcome DeleteUnfinishedResource(TData& data, int resId);

// Inside the caller's transaction: locks the resource's row and its atoms dated `from` or later
// until the transaction ends (the write lock on SQLite). False when the resource does not exist.
bool LockResourceAndSlotsFrom(TData& data, int resId, const QDate& from);
// Whether a client waits on the waiting list of one of the resource's atoms dated `from` or later.
bool HasWaitingLinesFrom(const TData& data, int resId, const QDate& from);

// Marks the resource occupied (1) or free (0), as its light or relay is switched. False when the
// resource does not exist.
bool SetResourceOccupStatus(TData& data, int resId, int occupStatus);

// Bookkeeping number `oldNo` renumbered to `newNo` in the resources (BookKeepNo), inside the caller's
// transaction (the renumbering of a bookkeeping number). The number of rows changed.
int RenumberResourcesBookKeepNo(TData& data, int oldNo, int newNo);

}  // namespace vd
