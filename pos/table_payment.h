#pragma once
// The billing side of a restaurant table: its clock key and its payment, whole or a selection
// of its quantities. The clock's stretch becomes a time line of the table's minute product; the
// payment claims the lines it pays inside the payment's booking and writes them as one order
// (ledger/table_orders.h), so a table paid at two desks at once is paid once: the other desk's
// booking is refused with message 4820 and writes nothing.
#include "core/base/money.h"
#include "ledger/table_orders.h"
#include "pos/payment_service.h"
#include "pos/table_clock.h"

#include <QDateTime>
#include <QString>
#include <map>
#include <utility>
#include <optional>
#include <vector>

namespace vd {

class TData;
struct TableLine;

// What the clock key did.
struct TableClockToggle {
    bool done = false;        // false: the table is gone or has no minute product
    bool running = false;     // the clock runs now
    int timeLineId = 0;       // the time line written by a stop; 0 none (no product: nothing charged)
    Money charged;            // its amount
};

// fcClockClick: starts a stopped clock, or stops a running one and writes its stretch as a time
// line at the payer's prices (nothing when the minute product is gone), in one transaction; the
// reference time restarts at `now`. The table's relay (`Lighting`) is switched after the commit:
// on with the clock, off when it stops.
TableClockToggle ToggleTableClock(TData& data, int tableId, ClockPayer payer, int waiterNo, const QDateTime& now);

// A table's bill as the payment screen gets it: the lines it pays (each the part paid) and their
// sum.
struct TableBill {
    int tableId = 0;
    QString tableName;
    int clientNo = 0;                 // the table's CliNum
    bool selection = false;           // the selected units only (fcPaysel)
    std::vector<ParkedLine> lines;    // the parts paid, as the order's lines
    std::map<int, int> units;         // a selection: the units paid per line ID
    std::vector<int> lineIds;         // the whole table: the lines paid
    Money amount;
};

// The bill of the table, whole (`selection` null) or of the selected units. Product lines only: a
// reservation's line (PType 5) is paid as the reservation through the basket. Nothing when the
// table is gone, or a selection is empty. A member's round paid on his card (a line with a
// ClientID) is not in the bill, as it is not in the table's OpenedAmount.
std::optional<TableBill> TableBillOf(const TData& data, int tableId, const TableSelection* selection);

// What `units` of the line come to as the selection pays them (CalcSelectedLine): that many at
// the line's charged share, the whole line when they are all of it.
Money SelectedAmountOf(const TableLine& line, int units);

// shbPayClick's first steps: a running clock is stopped (its time line written at `payer`'s
// prices, so the time is on the bill), then the bill is read as TableBillOf reads it.
std::optional<TableBill> PrepareTableBill(TData& data, int tableId, const TableSelection* selection, ClockPayer payer,
                                          int waiterNo, const QDateTime& now);

// The order of the bill with its claim: the whole lines deleted from the table (a table left
// without lines freed), a selection's units taken off their lines; run inside the booking, the
// claim lost to another desk throws ParkedLinesTaken. `payerName` is the screen's name field
// (empty: the order has no client).
ParkedOrder TableOrderOf(const TableBill& bill, const QString& payerName);

// The order writer of the bill for the payment's booking: claims the lines paid (the whole lines
// deleted, the selected parts taken off their lines, a table left without lines freed) and
// writes them as one order by the paying method; ParkedLinesTaken when another desk took any of
// them first. `payerName` is the screen's name field (empty: the order has no client).
std::function<int(TData&, int, int)> TableOrderWriter(const TableBill& bill, const QString& payerName);

// The payment screen of the bill (kind 0, the table's name, TableFlag for a selection) with its
// booking through TableOrderWriter.
PaymentSession TablePayment(TData& data, const PaymentSetUp& setUp, const TableBill& bill, PaymentContext context);

}  // namespace vd
