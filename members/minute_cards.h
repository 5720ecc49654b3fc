#pragma once
// The minutes card of a member (table MinuteCard: one row per change of the balance): the one
// write path of the table.
namespace vd {

class TData;

// Forgets the member's minutes card, every change of it (a member being deleted).
void DeleteMemberMinuteCard(const TData& data, int memberNumber);

}  // namespace vd
