#pragma once
// The participants and products of a slot of the agenda-mode planner (ResAgendaParticipants,
// ResAgendaproducts) as the sale of the slot's products needs them: the participants brought in
// line with the slot's booking lines before anything is sold, and a paid sale booked on them.
#include "core/base/money.h"

#include <utility>
#include <vector>

namespace vd {

class TData;

// Before a sale, in one transaction: a member or day visitor taking part who has paid nothing
// and no longer has a booking line on the slot goes; a member's line (CliType 0, CliNum) and a
// day visitor's (CliType 2, DayVisNo) without their participant (PartType 0 and 1) get one.
// Client groups, companies, prospects and the participants of other kinds are left as they
// are: the two codings do not line up. Cancelled and replaced lines (Status 2, 6) count for
// nothing. The number of the slot's participants afterwards.
int SyncSlotParticipants(TData& data, int slotId);

// Inside the booking's transaction of a paid sale: each product line (ResAgendaproducts.ID)
// sells its units while QTySold + units <= Qty, and the participant's AmountPaid grows by
// `amount`. False when a claim failed or a row is gone: the caller rolls the sale back.
bool BookSlotSale(TData& data, int participantId, const std::vector<std::pair<int, int>>& lineUnits, Money amount);

}  // namespace vd
