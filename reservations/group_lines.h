#pragma once
// Taking a client group out of a slot: the group line with the members booked through it, or
// one member's place off the group line.
#include "reservations/cancel_giveback.h"

namespace vd {

class TData;

// Which of the group's lines DeleteGroupLines takes: every one, or those not cancelled (a
// cancelled line is history and stays).
enum class GroupLinesToDelete { All, NotCancelled };

// Deletes every line of the slot with that GroupID, the group line and its member lines alike
// (with `which` NotCancelled the cancelled ones stay); what a member's line borrowed goes back to
// him first. The slot's places are counted again. The number of lines deleted (0: none). One
// transaction.
int DeleteGroupLines(TData& data, int atomId, int groupId, const GiveBackHooks& hooks = standardGiveBackHooks(),
                     GroupLinesToDelete which = GroupLinesToDelete::All);

// Lowers the QtyBooked of the slot's group line of that group by `places`, not below 0. False
// when the slot has no such line.
bool ReduceGroupLineQty(TData& data, int atomId, int groupId, int places);

}  // namespace vd
