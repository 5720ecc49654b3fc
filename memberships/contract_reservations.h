#pragma once
// The contract reservations of inscriptions (table ContractReserv): the one write path of the
// table for now; and the booking lines of an inscription, which go with them.
namespace vd {

class TData;

// Deletes every contract reservation of the inscription; the number of rows.
int DeleteContractReservations(TData& data, int inscriptionId);

// Whether any booking line was made on the inscription.
bool InscriptionHasBookings(const TData& data, int inscriptionId);

// Deletes the inscription's booking lines, giving each line's places back to its slot (a slot
// that no longer exists is left alone), and the inscription's contract reservations. Inside the
// caller's transaction. The number of lines deleted.
int DeleteInscriptionBookings(TData& data, int inscriptionId);

}  // namespace vd
