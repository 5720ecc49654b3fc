#pragma once
// The handheld bill and ticket commands: provisional bills (PRINT), the recalculation of a list at
// member prices (CALCULATEDISCOUNT), serving the next course, reprinting a bill, the day's orders,
// an order's lines and the payment methods. Each handler takes the fields the command table
// (online/handheld_commands.cpp) lists; printing runs after the reply on the print worker, and a
// bill or ticket that did not come out fails its print job (std::runtime_error), which the
// server logs.
#include "core/base/money.h"
#include "online/handheld_protocol.h"

#include <QString>
#include <optional>
#include <vector>

namespace vd::online {

// One line of the line list of PRINT and CALCULATEDISCOUNT.
struct HandheldBillLine {
    int productId = -1;   // -1: the field was no whole number
    int quantity = 0;
    Money amount;         // PRINT: the whole line incl. VAT; CALCULATEDISCOUNT: one unit
};
// The largest quantity and amount of a line, either way: far beyond what a bar sells in one
// line, and low enough that a quantity times any price, and the sum of the longest list, stay
// within Money's fixed-point range instead of coming back as a wrapped, meaningless amount.
inline constexpr int kHandheldMaxBillQuantity = 99'999;
inline constexpr Money kHandheldMaxBillAmount = Money::fromUnits(99'999'999);

// The line list "N;id;qty;amount;..." (fields split at ';', the count first): a count that is no
// whole number, or below 1, gives no lines; then exactly N lines. Refused (nothing) when one of
// them has a quantity that is no whole number or an amount that is no decimal, which is also what
// a list shorter than its count gives, or a quantity or an amount beyond the largest above;
// fields after the N-th line are not read.
std::optional<std::vector<HandheldBillLine>> ParseHandheldBillLines(const QString& list);

// The provisional order of a ticket request: its lines priced, for a guest from the catalogue
// (an open price, or a product that is gone: the amount sent) and for a member at his member
// price, each line's VAT split at the product's rate; written to the scratch tables OTemp and
// OListTemp in one transaction. Its OrderNo (numbered from 1 each start of the program).
struct HandheldRequestOrder {
    int userNumber = 0;
    int pos = 0;
    int salesDay = 0;
    int memberIdent = 0;   // a member's IDMethod, 0 none
};
int WriteHandheldRequestOrder(TData& data, const HandheldRequestOrder& order, const std::vector<HandheldBillLine>& lines);
// Empties the provisional orders and their lines (the server at its start).
void ClearHandheldRequestOrders(TData& data);

// PRINT: fields 2 (member identification), 3 (table text) and the line list.
QString HandheldPrint(HandheldContext& context, HandheldClient& client, const QStringList& fields);
// CALCULATEDISCOUNT: fields 2, 3, 4 (member identification), 5 and the line list.
QString HandheldCalculateDiscount(HandheldContext& context, HandheldClient& client, const QStringList& fields);
// SERVE: fields 2 (table) and 3 (course kind).
QString HandheldServe(HandheldContext& context, HandheldClient& client, const QStringList& fields);
// REPRINTTICKET: field 2 (order number).
QString HandheldReprintTicket(HandheldContext& context, HandheldClient& client, const QStringList& fields);
QString HandheldGetOrdersList(HandheldContext& context, HandheldClient& client, const QStringList& fields);
// GETORDER: field 2 (order number).
QString HandheldGetOrder(HandheldContext& context, HandheldClient& client, const QStringList& fields);
QString HandheldGetPaymentMethods(HandheldContext& context, HandheldClient& client, const QStringList& fields);

}  // namespace vd::online
