#pragma once
// The cash bookings of one day, as the office checks them against the till: the day's booked
// payments, of one payment method or all, with or without the take-away sales, and their total;
// and the correction of a booking's payment method while its cash session is still open.
#include "core/base/money.h"
#include "core/base/spreadsheet.h"
#include "ledger/booked_payments.h"

#include <QDate>
#include <QString>
#include <vector>

namespace vd {

class TData;

// Which bookings of the day are listed (the window's rgshow).
enum class CashDayShow { All = 0, WithoutTakeAway = 1, TakeAwayOnly = 2 };

struct CashDayBooking {
    int id = 0;
    QString name;
    int persNo = 0;
    QString number;  // the client's identification number (IDMethod); empty when there is none
    QDate date;
    Money amountPaid;
    int paymentStatus = 0;
    int paymentMethod = 0;
    QString paymentStr;  // the method's name
    int salesDay = 0;
    int type = 0;
    int subsOrderNo = 0;
    bool takeAway = false;
};

struct CashDayList {
    std::vector<CashDayBooking> rows;  // by ID
    Money total;                       // the listed rows' paid amounts, rounded to cents after each
};

// The booked payments of `day`; `paymentMethod` above 0 takes that method only.
CashDayList ListDayBookings(const TData& data, const QDate& day, int paymentMethod, CashDayShow show);

// The day's list as a workbook sheet: the grid's columns (name, number, paid, method) with the
// paid amounts as money.
Sheet CashDaySheet(const CashDayList& list);

// The message for a refused correction of a booking's payment method; 0 when it was changed or
// there was nothing to change.
int CashDayMethodChangeMessage(BookedMethodChange outcome);

}  // namespace vd
