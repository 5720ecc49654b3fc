#pragma once
// The X-state of a date from the sales statistics: the cash-register X reports of every sale of
// the calendar date, with the amounts as stored.
#include "core/letters/ticket_layout.h"

#include <QDate>
#include <vector>

namespace vd {

class TData;

// The reports in the order they print. Sessions per point of sale (`cashOpening` 0): the report
// per point of sale of `pos` (0: every one), then the totals of the same rows. Sessions per
// user: with a user chosen (`user` above 0) that user's report only; without, every user's
// and the totals.
std::vector<TicketLayout> BuildXStateOfDate(const TData& data, const QDate& date, int pos, int user, int cashOpening);

}  // namespace vd
