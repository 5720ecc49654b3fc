#pragma once
// The contract reservations of inscriptions (table ContractReserv): the one write path of the
// table for now; and the booking lines of an inscription, which go with them.
#include <QDate>
#include <QTime>

namespace vd {

class TData;

// Deletes every contract reservation of the inscription; the number of rows.
int DeleteContractReservations(TData& data, int inscriptionId);

// One slot date of a contract: booked (Status 1, with its booking line) or not (0). A row of the
// inscription on the same booking group, date and start is replaced. Inside the caller's
// transaction, so a series writes it with its occurrence.
struct ContractReservation {
    int inscriptionId = 0;
    int resId = 0;
    int bookGroup = 0;
    QDate date;
    QTime start;
    bool booked = false;
    int lineId = 0;  // the booking line; 0 none
};
void WriteContractReservation(TData& data, const ContractReservation& row);

// Deletes the contract reservations of the inscription on one booking group; the rows. Inside
// the caller's transaction.
int DeleteContractReservationsOfGroup(TData& data, int inscriptionId, int groupId);

// The contract reservations missing for the booking lines on contract inscriptions (an
// inscription whose type has Contract set): for every inscription, booking group, date and start
// that has a line (not cancelled or replaced) on a resource of that group, and no row yet, one
// row with Status 1 on the resource of the lowest ID among those lines. Lines without an
// inscription, on an inscription or type that no longer exists, on a resource that is gone or
// without a booking group get nothing. One set-based statement; a row that another desk writes
// at the same moment is left as that desk wrote it. The number of rows added.
int AddMissingContractReservations(TData& data);

// The contract rows that name booking line `fromLineId` name `toLineId` instead (a duplicate line
// was removed and the client's other line stays). Inside the caller's transaction. The rows.
int MoveContractReservationLink(TData& data, int fromLineId, int toLineId);

// Whether any booking line was made on the inscription.
bool InscriptionHasBookings(const TData& data, int inscriptionId);

// Deletes the inscription's booking lines, giving each line's places back to its slot (a slot
// that no longer exists is left alone), and the inscription's contract reservations. Inside the
// caller's transaction. The number of lines deleted.
int DeleteInscriptionBookings(TData& data, int inscriptionId);

}  // namespace vd
