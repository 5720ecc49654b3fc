#pragma once
// What memberships asks of the subsystems above it: an inscription put on hold or released
// takes its open direct debits along (billing), a stop period cancels the member's bookings
// inside it (reservations). They fill these in at start (app/logic_hooks.cpp); each runs inside
// the caller's transaction.
#include <QDate>
#include <QDateTime>
#include <QTime>
#include <functional>

namespace vd {

class TData;

struct MembershipsHooks {
    // The number of the inscription's direct-debit rows held or released.
    std::function<int(TData&, int inscriptionId)> holdInscriptionDebits;
    std::function<int(TData&, int inscriptionId)> releaseInscriptionDebits;
    // Cancels the member's own bookings (client type 0) from `from` to `until`, both days
    // included, not yet come, each with what it borrowed given back; the number cancelled.
    std::function<int(TData&, int memberNumber, const QDate& from, const QDate& until)> cancelStopBookings;

    // A renewed contract inscription's weekly slot booked again (reservations): the member on the
    // resource at `start` on every `weekday` (0 .. 6 Sunday) from `from` to `to`, holidays left
    // out, each date with its contract row on the inscription; nothing asked. The lines booked.
    struct ContractSeries {
        int inscriptionId = 0;
        int memberNumber = 0;
        int resId = 0;
        int weekday = 0;
        QTime start;
        QDate from, to;
        QDate today;
        bool waitingList = false;  // the series' question answered Yes: dates not booked go on its waiting list
    };
    std::function<int(TData&, const ContractSeries&)> bookContractSeries;
    // How many dates of that series cannot be booked now (full or blocked), as the series finds
    // them before it books; reads only.
    std::function<int(const TData&, const ContractSeries&)> contractSeriesNotPossible;
    // The invoice of a renewed inscription (billing): a member's invoice (type 2, source 1,
    // status 1) of the inscription's payment rows on no document yet, saved and put in the print
    // queue for the member. The document's ID; 0 when nothing was made.
    std::function<int(TData&, int memberNumber, int inscriptionId, const QDate& today)> invoiceRenewedInscription;
    // Cancels the member's own line (client type 0, not cancelled or replaced) on the slot of the
    // resource at that date and start: the line `lineId` when it is such a line, else his first in
    // booking order; with what it borrowed and its second player given back and the slot's places
    // counted again. False when the slot or such a line is not there (nothing is then written).
    std::function<bool(TData&, int memberNumber, int resId, const QDate& date, const QTime& start, int lineId,
                       const QDateTime& now)>
        unbookContractSlot;
};

}  // namespace vd
