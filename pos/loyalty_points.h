#pragma once
// The loyalty points history of a member as its screen shows it (the rows are written only by
// ledger/loyalty_points.h).
#include "core/base/spreadsheet.h"

#include <QDate>
#include <QString>
#include <QTime>
#include <vector>

namespace vd {

class TData;

struct PointsHistoryRow {
    int id = 0;
    QDate date;
    QTime time;
    int type = 0;
    int number = 0;
    QString reason;
    int before = 0;
    int change = 0;
    int after = 0;
    int days = 0;  // months of a duration award, else 0
};

// The member's history, oldest first (in the order the changes were written).
std::vector<PointsHistoryRow> ReadPointsHistory(const TData& data, int clientId);
// The history as a sheet: date, time, before, change, after and reason under their captions.
Sheet PointsHistorySheet(const std::vector<PointsHistoryRow>& rows);

}  // namespace vd
