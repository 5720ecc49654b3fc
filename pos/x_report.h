#pragma once
// The X reports: the takings of the cash registers so far, without closing a session. Each
// report is a layout (ticket_layout.h) built from the X/Z data rows (xz_data.h) or, for the
// detailed report, from the booked orders of one date; drawing, printing and the ticket printer
// take the layout as it is. Amounts are always the full stored amounts and the dish counts the
// full counts. "brutto" sums every row, "netto" the rows whose payment method's debit flag is 1.
#include "core/letters/ticket_layout.h"
#include "pos/xz_data.h"
#include "pos/z_report.h"

#include <QDate>
#include <QString>
#include <QTime>
#include <functional>
#include <vector>

namespace vd {

class TData;

// The club's lines in the title of the per-user layouts.
struct XReportClub {
    QString name;
    QString addressLine;  // Address + " , " + ZipCode + " , " + City
    QString phone;
    QString vatNo;
};
XReportClub ReadXReportClub(const TData& data);

// The title of the per-user layouts.
struct XReportTitle {
    QString title;      // "X-State" or "Z-State"
    QString dateLine;   // XStateDateLine / ZStateDateLine, or the sales date alone
    QString userName;   // empty when the report lists every user
    XReportClub club;
};

// "No " + sales day + " " + sales date + " " + the time now (an X of the open session).
QString XStateDateLine(int salesDay, const QDate& salesDate, const QTime& now);
// "No " + sales day + " " + sales date + " " + TimeIn + "-" + DateOut + " " + TimeOut (a Z reprint).
QString ZStateDateLine(int salesDay, const QDate& salesDate, const QTime& timeIn, const QDate& dateOut,
                       const QTime& timeOut);

// The dish count of a by-POS period: the quantities (rounded to whole numbers) of the order lines
// whose product is a dish, of the orders paid in the period by payments of `pos` and `user` (0:
// any). Each line counts once, also when several payments paid its order (the X/Z data then
// holds a row per line and payment). The dish line is printed only when it is above 0.
int ReadXDishCount(const TData& data, const XZSalesDays& days, int pos = 0, int user = 0);
// The same count for the orders sold on the calendar date `saleDate` (the product rows of
// BuildXReportDataByDay with sales day 0): the dish lines of the orders of that date paid by a
// product payment of `pos` and `user` (0: any), each line once.
int ReadXDishCountOfDate(const TData& data, const QDate& saleDate, int pos = 0, int user = 0);

// Totals per payment method and user of one point of sale (0: all), ordered by user name: the
// method's name and amount per line, the total and the dish count (ReadXDishCount). A ticket.
TicketLayout BuildSmallTotPosTicket(const XZData& data, int pos, int dishes);
// The same lines of the take-away sales only (whatever the point of sale), with the totals
// including, excluding and VAT. A ticket.
TicketLayout BuildSmallTotPosTakeAwayTicket(const XZData& data, int pos);
// A group per product type (by its name) with a line per payment method and the type's total.
// Rows without a product type (payments, products no longer found) make a group without name.
// A ticket.
TicketLayout BuildSmallProdTicket(const XZData& data, int pos);
// The per-user ticket of one user (0: every user): the title, a group per user with a line per
// payment method, the user's "brutto" and "netto", and the dish count. A ticket.
TicketLayout BuildXSmallUserTicket(const XZData& data, int user, const XReportTitle& title, int dishes);
// Totals per payment method with excluding, VAT and including, "brutto" and "netto" lines and
// the dish count. An A4 page.
TicketLayout BuildXTotalReport(const XZData& data, int dishes);
// The X (or Z) state per user (0: every user) and payment method with excluding, VAT and
// including, and per user its "brutto" and "netto" lines. An A4 page.
TicketLayout BuildXStateUserReport(const XZData& data, int user, const XReportTitle& title);

// The detailed X report: the booked orders of one sale date (of one point of sale, 0: all),
// summed per point of sale, user, product and VAT percentage.
struct XDetailLine {
    QString posName;
    int pos = 0;
    int userId = 0;
    QString userName;
    int productNo = 0;
    QString productName;
    double vatPercent = 0;
    double qty = 0;
    Money incl, excl, vat;
};
// The order lines' sums per point of sale, user and the order's payment method (1, 2, 3, and 4
// for every method above 3), for the per-method total lines.
struct XDetailMethodSum {
    int pos = 0;
    int userId = 0;
    int method = 0;  // 1, 2, 3 or 4
    Money incl, excl, vat;
};
struct XDetailData {
    QDate saleDate;
    int pos = 0;
    QString posName;  // of `pos`, empty for all
    std::vector<XDetailLine> lines;          // ordered by point of sale name, user name, product name
    std::vector<XDetailMethodSum> methods;
};
XDetailData ReadXDetailData(const TData& data, const QDate& saleDate, int pos);
// On a Letter page.
TicketLayout BuildXDetailReport(const XDetailData& data);

// One layout of several parts, in their order, on the first part's page (a composite report).
TicketLayout ComposeXReports(const std::vector<TicketLayout>& parts);

// The X-state of this workstation's cash register (the payment screen's X key): with sessions
// per point of sale (cashOpening 0) the data of the point of sale's Z period, then the parts per
// point of sale (`perPosPart`, the header and summary of the point of sale; left out while it is
// empty or gives nothing), per payment method, per product type (prodTypeInState) and take-away;
// with sessions per user the per-user ticket of the user.
struct XStateRequest {
    int pos = 0;
    int cashOpening = 0;
    int userNumber = 0;
    QString userName;
    bool prodTypeInState = false;
    int salesDay = 0;       // the open session's
    QDate salesDate;        // the open session's DateIn
    QTime now;
};
using XPerPosPart = std::function<TicketLayout(const XZData& data, const XStateRequest& request)>;
TicketLayout BuildXStateTickets(const TData& data, const XStateRequest& request, const XPerPosPart& perPosPart = {});

// Paper sizes of the page reports.

// The part per point of sale of the X-state: the Z ticket per point of sale of the open
// session, titled "X-State".
TicketLayout XStatePerPosPart(const TData& data, const XZData& rows, const XStateRequest& request);

// The tickets a Z prints after its ticket per point of sale, made by the X reports: per payment
// method, per product type, take-away, and the per-user ticket of a session kept per user. The
// dish counts are read over the Z's own sales days.
ZTicketParts StandardZTicketParts(const TData& data);

}  // namespace vd
