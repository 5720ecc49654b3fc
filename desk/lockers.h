#pragma once
// The club's changing-room lockers (Lockers1) and the last locker given per point of sale
// (MaxLockers): this is their write path.
#include <QString>

namespace vd {

class TData;

// Frees the locker a member's key link stood for: the taken locker whose number is the link's
// key number (TrNo), of the member's gender, held by him or by nobody recorded (a key given at the
// register). Nothing when the key number is no locker number. Runs in the caller's transaction.
void FreeLockerOfKeyLink(TData& data, const QString& trNo, int memberNumber);

}  // namespace vd
