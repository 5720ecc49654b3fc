#pragma once
// The contract reservations of inscriptions (table ContractReserv): the one write path of the
// table for now.
namespace vd {

class TData;

// Deletes every contract reservation of the inscription; the number of rows.
int DeleteContractReservations(TData& data, int inscriptionId);

}  // namespace vd
