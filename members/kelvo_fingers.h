#pragma once
// The fingers a member has enrolled at the KELVO fingerprint server (table KELVO): whether he has
// any, and the one write path of the table.
namespace vd {

class TData;

bool HasKelvoFingers(const TData& data, int memberNumber);
// Forgets the member's enrolled fingers (a member being deleted).
void DeleteKelvoFingers(const TData& data, int memberNumber);

}  // namespace vd
