#pragma once
// The history of a member's minutes card as its window lists it and as "->Excel" writes it: the
// columns date, time, before, change, after, reservation date and reason, newest row first.
#include "core/base/spreadsheet.h"
#include "ledger/minute_cards.h"

#include <QStringList>
#include <vector>

namespace vd {

// The column titles, in the window's order.
QStringList MinuteCardHistoryTitles();
// The rows as one sheet under those titles: dates as dates, the amounts as money, the time as
// text ("14:05:09"), an empty reservation date as an empty cell.
Sheet MinuteCardHistorySheet(const std::vector<MinuteCardHistoryRow>& rows);

}  // namespace vd
