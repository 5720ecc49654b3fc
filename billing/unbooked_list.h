#pragma once
// The payments of one member that were taken back after they had been booked: when, by whom and
// why, oldest first.
#include "core/base/money.h"

#include <QDate>
#include <QString>
#include <QTime>
#include <vector>

namespace vd {

class TData;

struct UnbookedPaymentRow {
    int id = 0;
    QString name;      // the booked payment's description
    QDate tDate;       // its date
    Money amount;
    QDate uDate;       // when it was undone
    QTime uTime;
    QString userName;  // the user who undid it; empty when unknown
    QString commentStr;
};
// The member's rows (CliID = his number), by the day they were undone.
std::vector<UnbookedPaymentRow> ListUnbookedPayments(const TData& data, int memberNumber);

}  // namespace vd
