#pragma once
// Putting an inscription's direct debits on hold and releasing them: while an inscription is on
// hold its open debits that wait in a batch whose bank file is not generated yet are held (8),
// and so are their booked payments; a release opens them again. A debit already in a generated
// file, one in no batch yet and one the bank returned (5) are left alone.
namespace vd {

class TData;

// Debit and booked-payment states of this pair of operations.
inline constexpr int kDebitOpen = 0;
inline constexpr int kDebitHeld = 8;

// Status 3 for the inscription and its open direct debits held, in one transaction. The number
// of debits held.
int HoldInscriptionDebits(TData& data, int inscriptionId);
// Status 1 for the inscription and its held direct debits open again, in one transaction. The
// number of debits released.
int ReleaseInscriptionDebits(TData& data, int inscriptionId);

// Whether the batch of that BatchID exists and its bank file is generated: its debits are then
// neither held nor released.
bool IsBatchGeneratedForHold(const TData& data, int batchId);
bool IsBatchGeneratedForRelease(const TData& data, int batchId);

}  // namespace vd
