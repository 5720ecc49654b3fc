#pragma once
// The block message of a member (table BlockMess: the entrances at which it applies), edited with
// the member: the one write path of the table.
#include <QVariantMap>

namespace vd {

class TData;

// Stores the member's row as edited: inserted when `stored` is null, else updated when it differs
// from the stored row. The row is keyed to the member.
void SaveMemberBlockMessage(const TData& data, int memberNumber, QVariantMap& row, const QVariantMap* stored);
// Removes the member's block message (his block flag changed, or he is deleted).
void DeleteMemberBlockMessage(const TData& data, int memberNumber);

}  // namespace vd
