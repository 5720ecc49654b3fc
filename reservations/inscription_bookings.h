#pragma once
// The booking lines made on an inscription (table ReservDetails): the one write path of the
// table for now, with what taking them away means for the slots and the contract rows.
namespace vd {

class TData;

// Whether any booking line was made on the inscription.
bool InscriptionHasBookings(const TData& data, int inscriptionId);

// Deletes the inscription's booking lines, giving each line's places back to its slot (a slot
// that no longer exists is left alone), and the inscription's contract reservations. Inside the
// caller's transaction. The number of lines deleted.
int DeleteInscriptionBookings(TData& data, int inscriptionId);

}  // namespace vd
