#pragma once
// The loyalty points history of a member as its screen exports it (the rows are read by
// ListPointsHistory and written only by ledger/loyalty_points.h).
#include "core/base/spreadsheet.h"
#include "ledger/member_web_ledger.h"

#include <QDate>
#include <QString>
#include <QTime>
#include <vector>

namespace vd {

class TData;

// The history as a sheet: date, time, before, change, after and reason under their captions.
Sheet PointsHistorySheet(const std::vector<PointsHistoryRow>& rows);

}  // namespace vd
