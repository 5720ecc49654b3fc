#pragma once
// The Z reports of a point of sale, built as layouts from the X/Z rows before anything is drawn:
// - the Z ticket of a cash session just closed: the takings per user and payment method of every
//   sales day since the point of sale's previous Z, followed by the other tickets of the Z (per
//   payment method, per product type when the workstation asks for it, take-away sales);
// - the A4 report of the takings per point of sale, user and payment method.
// Both print "brutto" as the sum of every row and "netto" as the sum of the rows whose payment
// method is a debit (the club card never counts there).
#include "pos/cash_count.h"
#include "core/letters/ticket_layout.h"
#include "pos/xz_data.h"

#include <QDate>
#include <QTime>
#include <functional>
#include <vector>

namespace vd {

class TData;

inline constexpr int kCapZOpened = 359;
inline constexpr int kCapZClosed = 363;
inline constexpr int kCapZInclVat = 154;
inline constexpr int kCapZExclVat = 155;
inline constexpr int kCapZVat = 415;

// The rows of one point of sale, user and payment method, summed.
struct XZMethodTotal {
    int pos = 0;
    int userId = 0;
    QString username;
    int payMethod = 0;
    QString pmName;
    Money excl;
    Money vat;
    Money incl;
    int debit = 0;  // 1: the method's takings count as netto
};
// The rows of `pos` (0: every point of sale) summed per point of sale, user and payment method,
// ordered by point of sale, user name, user and method.
std::vector<XZMethodTotal> SumXZByMethod(const XZData& data, int pos);

// The cash session a report is of, as stored.
struct ZReportSession {
    int salesDay = 0;
    QDate dateIn;
    QTime timeIn;
    QDate dateOut;
    QTime timeOut;
};
// The stored session of `salesDay` (only its number when there is no such row).
ZReportSession ReadZReportSession(const TData& data, int salesDay);

// What the reports print besides their rows.
struct ZReportArgs {
    QDate salesDate;           // the session's opening day
    int pos = 0;               // the point of sale reported; 0: every one
    int user = 0;              // the user reported (the per-user ticket); 0: every one
    QString title = QStringLiteral("Z-State");  // the tickets' title
    bool reprint = false;      // a reprint of a stored session (its closing times in the session line)
    ZReportSession session;
    QTime now;                 // the time printed in the session line of a Z made now; invalid: now
    XZSalesDays days;          // the sales days the rows are of (the dish counts read the same)
};

// The Z ticket per point of sale: title band with the session, the point of sale and the club;
// per user its payment methods and its brutto and netto totals. Empty when there are no rows.
TicketLayout BuildZTicketPerPos(const TData& data, const XZData& rows, const ZReportArgs& args);

// The A4 report per point of sale: its title band ("X-State" and the sales date, or for a reprint
// "Z-State" and the session's times), then per point of sale and user the
// payment methods with excluding, VAT and including, each user and point of sale closed by its
// brutto and netto lines. Printed with its headers when there are no rows.
TicketLayout BuildXStatePerPosReport(const TData& data, const XZData& rows, const ZReportArgs& args);

// One of the other tickets of a Z, built from the same rows (the X reports' tickets).
using ZTicketPart = std::function<TicketLayout(const XZData& rows, const ZReportArgs& args)>;
struct ZTicketParts {
    ZTicketPart paymentMethods;  // totals per payment method with the dish count
    ZTicketPart productTypes;    // made only with ProdTypeInState
    ZTicketPart takeAway;        // take-away sales
    ZTicketPart perUser;         // the Z of a session kept per user (instead of the others)
};

// The tickets of the Z of a session just closed, in print order: the per-POS ticket, then the
// payment-method, product-type and take-away tickets, over the rows of the sales days after the
// previous Z up to the closed session. Sessions kept per user give the per-user ticket only.
// Parts that are not given, or that have nothing to print, are left out.
std::vector<TicketLayout> BuildZTickets(const TData& data, const ZTicketRequest& z, const ZTicketParts& parts, bool prodTypeInState,
                                        const QTime& now = {});

// One layout of several tickets, one after the other (a preview of the whole Z).
TicketLayout JoinTickets(const std::vector<TicketLayout>& tickets);

}  // namespace vd
