#pragma once
// The known phone numbers of clients (table Phones), by which a caller is recognised: the one
// write path of the table.
#include <QStringList>

namespace vd {

class TData;

// Replaces the numbers kept for a member (isMember) or a day visitor by `numbers` (digits only);
// a number of fewer than three digits is not kept. Runs in the caller's transaction, if any.
void SetClientPhones(const TData& data, int clientId, bool isMember, const QStringList& numbers);

}  // namespace vd
