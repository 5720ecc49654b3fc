#pragma once
// What the booked payments of one day add up to, as the statistics show it per payment method.
#include "core/base/money.h"

#include <QDate>
#include <QSqlDatabase>
#include <utility>
#include <vector>

namespace vd {

class TData;

// The sum of AmountPaid over the booked payments of `date` (the day only) of `type`: with a
// method below 4 those paid by that method, with 4 or more those paid by any method above it
// (the methods the club defined itself). Every booked payment counts, whatever its client's
// Position, as in the cash reports. Zero when none.
Money SumBookedPayments(const TData& data, int paymentMethod, int paymentType, const QDate& date);

// What the booked payments of each period (first and last day, both included) add up to, of
// every type and method and whatever the client's Position; zero for a period without any.
// One statement for all the periods, read on `db` (a thread's own connection).
std::vector<Money> SumBookedPaymentsInPeriods(const QSqlDatabase& db, const std::vector<std::pair<QDate, QDate>>& periods);

}  // namespace vd
