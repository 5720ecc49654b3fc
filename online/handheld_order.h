#pragma once
// The handheld order booking: ORDER, a sale settled on a waiter's handheld (at the counter, or the
// payment of a restaurant table's open lines), and the club-card payment of a member's lines
// that the table commands book when a point of sale identifies members.
//
// A booking is one transaction: the cash session held open, the table's paid lines claimed, the
// club card claimed within its credit by one conditional statement, the order with its lines
// (stock taken, never below 0), one closed booked payment and the takings of the session or the
// card's debit. A refusal writes nothing. The handheld is answered after the commit; the bill
// and the table-order ticket print after the answer.
#include "core/base/money.h"
#include "ledger/orders.h"
#include "online/handheld_protocol.h"

#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace vd {
class TData;
struct WorkstationSettings;
}  // namespace vd

namespace vd::online {

// Replies of ORDER.
inline constexpr const char* kOrderAccepted = "ORDERACCEPTED";
inline constexpr const char* kOrderNotAccepted = "ORDERNOTACCEPTED";
inline constexpr const char* kOrderNoMoney = "NOMONEY";

// ---- the line list ------------------------------------------------------------------------------

// One line of an ORDER as the handheld sent it.
struct HandheldOrderLine {
    int productId = 0;     // Products.ID
    int amount = 0;        // whole units, at least 1
    Money linePrice;       // the whole line including VAT, as sent
};

// The line list of an ORDER (fields separated by ";"): the count N, then N lines of product,
// amount and line price; with `linesCarryClient` every line has a fourth field (its member),
// which is read past. An empty list or a count that is no whole number is an empty list (an
// ORDER of nothing). Refused (nothing) when the count is negative, the list holds fewer lines
// than it counts, or a line's product or amount is no whole number, its amount below 1 or its
// price no amount. Fields after the N-th line are not read.
std::optional<std::vector<HandheldOrderLine>> ParseHandheldOrderLines(const QString& list, bool linesCarryClient = false);

// ---- the booking --------------------------------------------------------------------------------

enum class HandheldBookingOutcome {
    Booked,
    NoMoney,            // the club card cannot carry the sale within MaxCredit
    NoMember,           // no member with that number or identification; a club card without member
    NoCashSession,      // the point of sale (or the waiter, with sessions per user) has no open session
    UnknownProduct,     // a line names no product, or a deleted one
    TableLinesMissing,  // a paid line has no unpaid open line of its product and amount on the table
    NoTable,            // the table does not exist
    OtherPointOfSale,   // the table is another point of sale's: its takings are not this one's
};

// What a booking wrote.
struct HandheldBooking {
    HandheldBookingOutcome outcome = HandheldBookingOutcome::Booked;
    int orderNo = 0;
    int bookedPaymentId = 0;
    int salesDay = 0;
    int memberNumber = 0;        // Members.Number; 0 a guest sale
    Money total;                 // the order's total including VAT
    Money cardBefore, cardAfter; // club card: the balance before and after the debit
    std::vector<OrderLineInput> lines;  // the order's lines as booked (for the tickets)
    bool booked() const { return outcome == HandheldBookingOutcome::Booked; }
};

// A member's lines paid on his club card at once (a table command at a point of sale that
// identifies members): inside the caller's transaction, on the open cash session of `pos` (or
// of `waiter` with sessions per user), the card claimed for the lines' total while the
// balance stays at or above minus `settings.MaxCredit` (one statement: two handhelds or a desk
// charging the card at once never take it further together), the order written as the lines
// were charged (club card, booked, the waiter, the point of sale, the member), stock taken, one
// closed club-card payment with the balance before and after. The lines on the table are the
// caller's: it locks the table first (as the register's member rounds do) and calls this after.
// Any outcome but Booked wrote nothing, and the caller must not commit what it wrote before (the
// card did not pay it). No lines: Booked with nothing written.
struct HandheldCardPayment {
    int memberNumber = 0;               // Members.Number of the card's holder
    int waiter = 0;                     // the connection's UserNumber
    int pos = 0;                        // the connection's Pos
    std::vector<OrderLineInput> lines;  // as charged (member prices); Amount's whole units leave stock
};
HandheldBooking BookHandheldClubCardLines(TData& data, const WorkstationSettings& settings, const HandheldCardPayment& payment);

// The ORDER command: fields payment method, amount handed over, member identification, table ID
// and the line list (free text).
QString HandheldOrder(HandheldContext& context, HandheldClient& client, const QStringList& fields);

}  // namespace vd::online
