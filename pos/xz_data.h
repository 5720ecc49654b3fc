#pragma once
// The data of the X and Z reports: one row per amount taken, a product line of an order with
// its paying payment's share, or a booked payment of another kind. Two builders fill it for the
// sales days asked for; the reports only sum and group the rows. The rows belong to the report
// that asked for them (nothing is stored), so two workstations printing at once never mix or
// replace each other's data.
#include "core/base/money.h"

#include <QDate>
#include <QString>
#include <map>
#include <optional>
#include <vector>

namespace vd {

class TData;

struct XZRow {
    int pos = 0;        // point of sale of the booked payment
    int userId = 0;     // staff user of the booked payment
    QDate selldate;     // the order's SaleDate, or the payment's date
    int type = 0;       // 0 product row, else the booked payment's Type
    QString username;   // empty when the user is not found
    QString prodname;   // the order line's ProductName, or the payment's Name
    int qty = 1;        // the line's Amount rounded to a whole number; 1 for a payment
    int payMethod = 0;
    QString pmName;
    Money excl;
    Money incl;
    Money vat;
    std::optional<bool> takeAway;     // product rows of the by-POS build
    std::optional<int> kitchenGroup;  // product rows
    std::optional<int> prodType;      // product rows of the by-POS build whose product exists
    QString pTypeName;
    std::optional<bool> dish;         // product rows whose product exists
    std::optional<int> debit;         // PaymentMethodDebitFlag; empty for an unknown method
};

struct XZData {
    std::vector<XZRow> rows;
    // "brutto": every row; "netto": the rows whose debit flag is 1.
    Money bruttoIncl() const;
    Money nettoIncl() const;
};

// The sales days a by-POS build covers: after `afterSalesDay` up to `upToSalesDay` (0: no end)
// by the order lines' and payments' own sales day, or one sales day by the paying payment's.
struct XZSalesDays {
    int afterSalesDay = 0;
    int upToSalesDay = 0;
    bool oneDay = false;
    // The Z period of a point of sale up to `upToSalesDay` (0: up to now): the days after its
    // last Z before it; all days when it never had one.
    static XZSalesDays zPeriod(const TData& data, int pos, int upToSalesDay = 0);
    static XZSalesDays period(int afterSalesDay, int upToSalesDay) { return {afterSalesDay, upToSalesDay, false}; }
    static XZSalesDays salesDay(int day) { return {day - 1, day, true}; }
};

// Product rows of the payments of type 0 with Amountpaid not 0 (scaled by the payment's share
// of the order, not rounded; with take-away, product type and dish flag), then the payments of
// types 1 and 4, 3, 5 and 2 with Amountpaid not 0, amounts as stored. With `pos` 0 the rows of
// every point of sale enter and the reports pick theirs by Pos; else only the rows of the
// booked payments of that point of sale.
XZData BuildXReportDataByPos(const TData& data, const XZSalesDays& days, int pos = 0);

// The rows of a Z: the amounts of BuildXReportDataByPos summed per point of sale, user, payment
// method, payment type, take-away and product (the keys the Z's tickets group and select by),
// each group with its names, debit flag, take-away and product type as the rows have them; the
// date, the name, the quantity, the kitchen group and the dish flag stay empty. A payment is
// split over its sale's lines before anything is summed: the shares and a part payment's VAT
// are rounded per row by the ledger's split, which a split of summed amounts would not give.
XZData BuildZReportData(const TData& data, const XZSalesDays& days, int pos = 0);

// One sales day (salesDay not 0), or every sale of the calendar date `saleDate`: product rows
// (also of payments with Amountpaid 0, whose share is then 0; no take-away or product type),
// then the payments of types 2, 6, 5, 3, 1 and 4 with Amountpaid not 0; inscriptions,
// memberships and reservations report the paid part's own share of VAT, rounded to cents. A
// row whose session's sales were moved is reported at its target point of sale (MovedPos), and
// the day of a sales day also holds the rows moved to it (MovedSalesDay: the target's day); the
// Z builds above keep every row at its booked payment's point of sale and sales day, as the till
// counted it.
XZData BuildXReportDataByDay(const TData& data, int salesDay, const QDate& saleDate);

// The debit flag of a payment method: empty for an unknown method, 1 without bookkeeping
// number, 0 for the club card (2), else 1 - Type of its bookkeeping number (0 when that number
// does not exist). Cash (1) and the monthly debit (3) without a row count 1, the club card 0.
std::optional<int> PaymentMethodDebitFlag(const TData& data, int paymentMethod);

}  // namespace vd
