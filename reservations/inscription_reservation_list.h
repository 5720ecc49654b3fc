#pragma once
// The list of an inscription's contract reservations that letters about the inscription carry
// (its blocks of contract and ordinary reservations). The ordinary list (status 0) prints every
// reserved slot with its date. The contract list (status 1) prints one line per weekly slot: the
// same resource, weekday and start in later weeks is left out, and a run of back-to-back slots of
// one resource on one day (each starting when the one before it ends) prints as one line from the
// first start to the end of the last.
#include <QDate>
#include <QString>
#include <QTime>
#include <vector>

namespace vd {

class TData;

// One row of the inscription's contract reservations, its end already known (the slot atom's
// end, else the start plus the booking group's slot length).
struct InscriptionSlot {
    int resId = 0;
    int groupId = 0;
    QString resName;
    QDate resDate;
    QTime start;
    QTime end;
};

// One printed line. `resDate` is invalid on a contract line (its date column prints nothing).
struct ReservationListLine {
    QString resName;
    QString weekday;  // the ISO weekday's caption (248 Monday to 254 Sunday)
    QDate resDate;
    QTime start;
    QTime upTo;  // the end of the slot, or of the run of slots it begins on a contract line
};

// The printed lines of one list's slots, given in the order they print (booking group, date,
// start). Any number of slots and of distinct weekly slots.
std::vector<ReservationListLine> FoldReservationList(const std::vector<InscriptionSlot>& rows, bool contract);

// The inscription's slots of the contract list (`contract`, status 1) or of the ordinary one
// (status 0), in print order, read in one statement whatever their number.
std::vector<InscriptionSlot> ReadInscriptionSlots(const TData& data, int inscriptionId, bool contract);

// The lines of the inscription's list: its slots, folded for the contract list.
std::vector<ReservationListLine> InscriptionReservationList(const TData& data, int inscriptionId, bool contract);

// The captions heading the list's columns: resource, weekday, date (empty on a contract list),
// start, end.
std::vector<QString> ReservationListHeadings(bool contract);

}  // namespace vd
