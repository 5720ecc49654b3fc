#pragma once
// The restaurant's tickets and listings: the kitchen ticket (the dishes of a table by course),
// the table-order ticket of the bar, the next-course ticket, the table bill, the quantities on
// open tables and the X-state's sales per course. Each is built as a layout from a plain list of
// lines, so what a ticket says is tested apart from where it prints. A table's lines reach the
// kitchen and the bar once: its mark is claimed before the ticket prints (two desks printing one
// table at once send each line once) and given back when the printer did not take the job (a
// preview or a refused job leaves it unmarked).
#include "core/base/money.h"
#include "core/letters/ticket_layout.h"
#include "pos/restaurant_tables.h"
#include "pos/ticket_builders.h"

#include <QDateTime>
#include <QString>
#include <vector>

namespace vd {

class TData;
struct WorkstationSettings;
struct XZData;

// Caption numbers of the restaurant tickets.
inline constexpr int kCapCourseFirst = 1106;  // 1106 to 1110: courses 1 to 5
inline constexpr int kCapTicketWaiterName = 216;
inline constexpr int kCapOpenTablesTitle = 1380;
inline constexpr int kCapProductCode = 1093;
inline constexpr int kCapProductName = 143;
inline constexpr int kCapBarcode = 61;
inline constexpr int kCapUnitPrice = 149;

// The course's caption (1106 to 1110 for courses 1 to 5), empty for any other.
QString CourseCaption(int kitchenGroup);

// The tickets read table lines (TableList); a plain sale's order lines (OrdersList) come as
// table lines without an ID, and they carry no print marks.
enum class TicketLineSource { Table, Sale };

// Who and where, for the title of the kitchen and table-order tickets.
struct RestaurantTicketTitle {
    QString waiter;
    QString tableText;          // the table's Number, a blank and its Name; empty for a sale
    QDateTime now;              // invalid: the current time
};

// A ticket and the table lines it prints, to be marked once the printer took it.
struct RestaurantTicket {
    TicketLayout layout;        // empty: nothing to print
    std::vector<int> lineIds;   // the TableList IDs printed on it
};

// The kitchen ticket: the dishes not yet printed, by course (ascending), a course header
// (1106 to 1110; empty for a sale's lines and other courses) before and a rule after each course.
// Empty when no dish is left to print.
RestaurantTicket BuildKitchenTicket(const std::vector<TableLine>& lines, TicketLineSource source,
                                    const RestaurantTicketTitle& title);
// The table-order ticket: the lines not yet on one (`notKitchenOrder`: drinks only). Empty when
// nothing is left to print.
RestaurantTicket BuildTableOrderTicket(const std::vector<TableLine>& lines, TicketLineSource source,
                                       bool notKitchenOrder, const RestaurantTicketTitle& title);
// The next-course ticket: the time, the waiter, the table and the text (always prints).
TicketLayout BuildDishFollowTicket(const QString& waiter, const QString& tableText, const QString& text,
                                   const QDateTime& now = {});

// The printer index a next-course ticket goes to: TablePrinter for course 1 (the bar), else
// KitchenPrinter; -1: none.
int NextCoursePrinterIndex(int course, int kitchenPrinter, int tablePrinter);

// A line of a split payment: the quantity of a table line paid now and its amount (0: the
// quantity at the line's unit price).
struct TableBillSelection {
    int lineId = 0;
    double quantity = 0;
    Money amount;
};

// What the table bill shows besides its lines.
struct TableBillInput {
    QString tableName;
    int bookedPaymentId = 0;    // the table's booked payment (date and time), 0 none yet
    // With `selection`: only these lines with these quantities and amounts, no VAT summary.
    bool selection = false;
    std::vector<TableBillSelection> selected;
};
// The table bill (on the cash ticket's bands): the lines with a price (a 0.00 line stays off),
// their total, the VAT summary over every line of the table, paid by, club card, change, closing
// texts. Empty when no line prints.
TicketLayout BuildTableCheck(const TData& data, const std::vector<TableLine>& tableLines,
                             const TableBillInput& input, const TicketPayState& pay, const TicketContext& ctx);

// The quantities of every product on open tables of every point of sale, by product name, with
// the product's code, barcode and price (an A4 page).
TicketLayout BuildOpenTablesProductList(const TData& data);

// The X-state's sales per course of point of sale `pos` (0: all): a line per course above 0
// with its caption and its total incl. VAT. Empty when no course sold.
TicketLayout BuildKitchenGroupsTicket(const XZData& rows, int pos);

// --- reading and printing

// The text of table `tableId` on the tickets: its Number, a blank and its Name.
QString TableTicketText(const TData& data, int tableId);
// The lines of a booked order (OrdersList), for the tickets of a plain sale.
std::vector<TableLine> ReadOrderTicketLines(const TData& data, int orderNo);

// Prints the kitchen ticket of table `tableId` through `sink`: its lines are claimed (Printed)
// first and given back when the sink did not take it; the lines printed (0: nothing to print,
// another desk printing them, or not taken). `now` invalid: the
// current time.
int PrintTableKitchenTicket(TData& data, int tableId, const QString& waiter, const TicketSink& sink,
                            const QDateTime& now = {});
// The same for the table-order ticket (mark Printed1).
int PrintTableOrderTicket(TData& data, int tableId, const QString& waiter, bool notKitchenOrder, const TicketSink& sink,
                          const QDateTime& now = {});
// The kitchen and table-order tickets of a booked plain sale (nothing is marked); the tickets
// printed. A null sink skips that ticket.
int PrintSaleRestaurantTickets(const TData& data, int orderNo, const QString& waiter, bool notKitchenOrder,
                               const TicketSink& kitchenSink, const TicketSink& tableSink);
// Which tickets of a plain sale a workstation prints beside its receipt: the kitchen ticket with
// PrintOrderTicket and PrintDishes, the table-order ticket with PrintOrderTicket and
// TableOrderTicket; neither with PrintKitchInTablesOnly or on a printer index of -1.
struct SaleRestaurantTickets {
    bool kitchen = false;
    bool tableOrder = false;
};
SaleRestaurantTickets SaleRestaurantTicketsDue(const WorkstationSettings& settings);

// The table bill of table `tableId` through `sink`; true when it printed.
bool PrintTableBill(const TData& data, int tableId, const TableBillInput& input, const TicketPayState& pay,
                    const TicketContext& ctx, const TicketSink& sink);

// --- the kitchen ticket of the handheld terminals

// The member a handheld's kitchen ticket names under its title (both empty: none).
struct KitchenTicketMember {
    QString name;
    QString identification;   // caption 786, ": " and the member's IDMethod
};
// The kitchen ticket in the order the dishes were added (not by course): the dishes not yet
// printed, a course header (1106 to 1110) before a dish whose course differs from that of the
// dish before it on the ticket, so a course shows twice when its dishes lie apart; the member
// under the title; its texts in Arial at 16 points. Empty when no dish is left to print.
RestaurantTicket BuildKitchenTicketAsAdded(const std::vector<TableLine>& lines, const RestaurantTicketTitle& title,
                                           const KitchenTicketMember& member = {});
// Prints it for table `tableId` through `sink`, claiming its lines (Printed) as
// PrintTableKitchenTicket does; the lines printed.
int PrintTableKitchenTicketAsAdded(TData& data, int tableId, const RestaurantTicketTitle& title,
                                   const KitchenTicketMember& member, const TicketSink& sink);
// PrintTableOrderTicket under a title of the caller's (the table text the handheld names).
int PrintTableOrderTicketTitled(TData& data, int tableId, const RestaurantTicketTitle& title, bool notKitchenOrder,
                                const TicketSink& sink);

}  // namespace vd
