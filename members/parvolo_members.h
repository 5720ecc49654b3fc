#pragma once
// A member's row of the member portal (table Parvolomembers), edited with the member: the one
// write path of the table.
#include <QVariantMap>

namespace vd {

class TData;

// Stores the member's portal row as edited and marks it for upload (CanUpload 1), as every save
// of the member does: inserted when `stored` is null, else updated when it differs from the
// stored row. The row is keyed to the member.
void SaveParvoloMember(const TData& data, int memberNumber, QVariantMap& row, const QVariantMap* stored);
void DeleteParvoloMember(const TData& data, int memberNumber);

}  // namespace vd
