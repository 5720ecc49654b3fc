#pragma once
// The commands of the court grid: making a cell's slot, moving one booking line or all lines of
// a slot to another slot (also of another day), moving a block of selected slotKeys, cancelling the
// lines of selected slotKeys and switching a court's light from its header. A move checks every
// line first and then moves them all in one transaction, or moves nothing.
#include "resources/booking_lines.h"
#include "reservations/court_grid.h"
#include "resources/resource_lights.h"

#include <QDate>
#include <QTime>
#include <functional>
#include <optional>
#include <vector>

namespace vd {

class TData;

// Message numbers of the court grid's commands.
constexpr int kMsgSunBedLight = 139;
constexpr int kMsgConfirmCancelSlots = 272;
constexpr int kMsgLineCannotMove = 274;
constexpr int kMsgSelectionSpansGrids = 275;
constexpr int kMsgBlockDoesNotFit = 276;
constexpr int kMsgNotAvailable = 501;

struct CourtSlotKey {
    int resId = 0;
    QDate date;
    QTime start;
};

// The slot of a cell, made when missing (capacity from the court, one tick long). Its ID.
int EnsureCourtSlot(TData& data, const CourtSlotKey& key, const QTime& tick);

// What the grid needs of the booking rules of other screens, wired by the program.
struct CourtGridHooks {
    // Cancels one booking line at the desk, in time or late as its rules say (the caller has
    // confirmed): marks it cancelled, removes its second players, gives back what it borrowed
    // and lowers its slot's places. Inside the caller's transaction.
    std::function<void(TData&, int lineId)> cancelLine;
    // Registers the visit of one booking line of a slot (the booking dialog's visit command).
    std::function<void(TData&, int atomId, int lineId)> visitLine;
    // Shows a member on the main window (a member line of the list, double-clicked).
    std::function<void(int memberNumber)> showMember;
};

// 1 moves the line chosen in the list, 2 every line of the slot.
enum class CourtMoveMode { None = 0, Line = 1, All = 2 };

struct CourtMoveResult {
    int message = 0;  // 0 moved (or nothing to move); else the refusal's message number
    int moved = 0;    // lines moved
};

// Moves lines of `source` to `target` (made when missing). Refused, with nothing moved: a
// blocked target (62); a target whose places would not hold what moves (61; a capacity of 0 is
// no limit); a line that is paid and would cost another price at the target, or whose session
// started (274). A moved line takes the target's court, date, start and price, on the booking
// lines' own write path; the places, the memo and the manual status follow to the target.
CourtMoveResult MoveCourtSlot(TData& data, const CourtSlotKey& source, CourtMoveMode mode, int lineId, const CourtSlotKey& target,
                              const QTime& tick);

// A cell of a panel by column and row (both from 1).
struct CourtCellPos {
    int col = 0;
    int row = 0;
    bool operator==(const CourtCellPos&) const = default;
};
// Where the selected cells land when the first of them lands on `clicked`, keeping their
// relative positions; nothing when one would fall outside the panel or on a cell without a
// court (message 276).
std::optional<std::vector<CourtCellPos>> FitCourtBlock(const CourtPanel& panel, const std::vector<CourtCellPos>& selected, CourtCellPos clicked);

// Moves every line of each source slot to its target, all checked first and moved in one
// transaction. The places each slot ends with count what leaves and what arrives, so a block
// shifted onto itself moves each slot's own lines once.
CourtMoveResult MoveCourtBlock(TData& data, const std::vector<std::pair<CourtSlotKey, CourtSlotKey>>& moves, const QTime& tick);

// Cancels every line of the slotKeys that is not cancelled yet, through the hook, in one
// transaction. The number cancelled; -1 when the program has no cancel to offer.
int CancelCourtSlots(TData& data, const std::vector<CourtSlotKey>& slotKeys, const CourtGridHooks& hooks);
// Registers visits for every shown line of the slotKeys that exist; -1 without the hook.
int VisitCourtSlots(TData& data, const std::vector<CourtSlotKey>& slotKeys, const CourtGridHooks& hooks);

// A click on a court's header: switches its relay (off when on, else on; a relay that drives a
// turnstile leaves the windows untold) or its serial light line through the session control's
// switch; a sun bed's light is switched on only when `confirmSunBed` says yes. False when nothing
// was switched (no court, no booking group, no light, or not confirmed).
bool SwitchCourtLight(TData& data, int resId, const std::function<bool()>& confirmSunBed, const ResourceLightHooks& hooks);

// The waiting-list lines of the slotKeys of a row (the booking dialog opened from the grid shows
// the waiting lists of all courts at that time), by the times they were added.
std::vector<int> CourtRowWaitingLines(const TData& data, const std::vector<int>& atomIds);

}  // namespace vd
