#pragma once
// The block message of a member (table BlockMess: the entrances at which it applies), edited with
// the member: the one write path of the table.
#include <QVariantMap>
#include <vector>

namespace vd {

class TData;

// Stores the member's row as edited: inserted when `stored` is null, else the stored row (and only
// that one of his rows) takes the edited values when they differ. The row is keyed to the member.
void SaveMemberBlockMessage(const TData& data, int memberNumber, QVariantMap& row, const QVariantMap* stored);
// Removes every block message of the member (he is deleted).
void DeleteMemberBlockMessage(const TData& data, int memberNumber);
// Removes the one block message `current` of the member (his block flag changed) and leaves his
// others alone.
void DeleteCurrentBlockMessage(const TData& data, int memberNumber, const QVariantMap& current);

// The member's entrances as the block-message dialog saves them, in one transaction: an empty
// list removes his rows (the message applies everywhere), else he keeps one row whose List holds
// the gate numbers, one per line.
void SetBlockMessageEntrances(TData& data, int memberNumber, const std::vector<int>& gates);

}  // namespace vd
