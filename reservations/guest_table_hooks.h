#pragma once
// What a booking asks of the restaurant's guest tables, which the point of sale keeps (table
// TableList). The point of sale fills it in at start (app/logic_hooks.cpp).
#include "core/base/money.h"

#include <functional>

namespace vd {

class TData;

struct GuestTableHooks {
    // Inside the caller's transaction: the line that stands for the booking line on its guest
    // table gets `unitPrice` for each of its `places` as its price and total. The number of
    // guest-table lines changed (0: none).
    std::function<int(TData&, int bookingLineId, Money unitPrice, int places)> setReservationAmount;
    // Inside the caller's transaction: a day visitor's booking line put on his guest table (made
    // when he has none). True when a line was added.
    std::function<bool(TData&, int bookingLineId)> addReservation;
    // Inside the caller's transaction: the lines that stand for the booking line leave their
    // guest table, whose open bill drops by their totals. The number of lines removed.
    std::function<int(TData&, int bookingLineId)> removeReservation;
    // Inside the caller's transaction: one place fewer of the booking line on its day visitor's
    // guest table (its line one person and one price lower; a line left with nobody goes, and a
    // guest table left without lines). False when the visitor's table has no line of it.
    std::function<bool(TData&, int bookingLineId)> lowerReservation;
};

}  // namespace vd
