#pragma once
// The body data recorded for a member (table Body: weight, height and the like, one record per
// measurement): the one write path of the table.
namespace vd {

class TData;

// Forgets every body-data record of the member (a member being deleted).
void DeleteMemberBodyData(const TData& data, int memberNumber);

}  // namespace vd
