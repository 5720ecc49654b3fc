/*
 * Builds the handheld's bills and order tickets as layouts and sends them to the ticket, kitchen
 * or bar printer. The bills and the next-course ticket are built here first and then go through
 * printOn. For the tickets of a table, the sink itself is handed to the restaurant ticket code,
 * which needs the printer's result to settle its line marks. The print functions hold a
 * ThreadSettingsScope while they build and print, because the builders get few or no settings as
 * arguments.
 */
#include "online/handheld_tickets.h"

#include "core/base/person_names.h"
#include "core/db/data_module.h"
#include "core/db/sql.h"
#include "core/letters/ticket_escpos.h"
#include "core/settings/workstation_settings.h"
#include "core/texts/captions.h"
#include "core/texts/lookups.h"
#include "core/texts/messages.h"
#include "online/handheld_prices.h"
#include "online/online_log.h"
#include "platform/ticket_printer.h"
#include "pos/restaurant_tickets.h"

#include <memory>

namespace vd::online {

namespace {

constexpr int kMsgNextCourse = 203;       // the next-course request, %1 the course
constexpr int kCapCourseBase = 1105;      // + kind: the courses 1 to 5

// The printer of `kind` as a sink: each ticket encoded as ESC/POS for the settings' line width.
// None when the server has no such printer.
TicketSink sinkOf(const HandheldPrinters& printers, HandheldPrinterKind kind, const WorkstationSettings& s) {
    // Shared ownership, because the returned lambda captures the printer: it must outlive this
    // function and lives as long as a copy of the sink does.
    std::shared_ptr<TicketPrinter> printer(printers.open(kind));
    if (!printer) {
        qCWarning(lcOnline) << "no printer takes the handheld's ticket";
        // An empty sink tests as false, which is how callers learn that there is no printer.
        return {};
    }
    // A width of 0 or less counts as not set and becomes 48. The number is captured by value, so
    // the sink keeps no reference to the settings.
    const int columns = s.TicketPrinterChars > 0 ? s.TicketPrinterChars : 48;
    return [printer, columns](const TicketLayout& ticket) {
        // The result goes back to the caller: a false lets table lines be given back and keeps a
        // copy out of the count.
        if (printer->printJob(encodeEscPos(ticket, columns))) return true;
        qCWarning(lcOnline) << "a handheld ticket was not printed:" << printer->lastError();
        return false;
    };
}

// The member of a bill or ticket: by IDMethod when one is given, else by number.
struct MemberOnTicket {
    int number = 0;
    QString name;             // Name and Lastname (with the interjection between)
    QString identification;   // caption 786, ": " and IDMethod
};

MemberOnTicket memberOnTicket(const TData& data, int number) {
    MemberOnTicket m;
    // 0 is also what memberOfIdent gives for an unknown member, so that case ends here with empty
    // texts and without a query.
    if (number <= 0) return m;
    QSqlQuery q = execSql(data.database(),
                          QStringLiteral("SELECT Name, Interjection, Lastname, IDMethod FROM Members WHERE Number = ?"), {number});
    if (!q.next()) return m;
    m.number = number;
    m.name = GetFullName(q.value(0).toString(), q.value(1).toString(), q.value(2).toString());
    // Set only for a member that was found, so an unknown one does not leave the caption on the
    // ticket with no number after it.
    m.identification = GetCaption(kCapTicketNumber) + QStringLiteral(": ") + q.value(3).toString();
    return m;
}

// Translates the identification number the handheld uses into the member number the ticket code
// uses, with 0 for nobody.
int memberOfIdent(const TData& data, int idMethod) {
    const std::optional<HandheldMember> m = FindHandheldMember(data, idMethod);
    return m ? m->number : 0;
}

bool printOn(const HandheldPrinters& printers, HandheldPrinterKind kind, const WorkstationSettings& settings,
             const TicketLayout& ticket) {
    // Tested before the printer is opened, so a ticket with nothing on it neither opens a device
    // nor logs a missing printer.
    if (ticket.isEmpty()) return false;
    const TicketSink sink = sinkOf(printers, kind, settings);
    return sink && sink(ticket);
}

}  // namespace

// --- the bills

TicketLayout BuildHandheldOrderBill(const TData& data, const HandheldOrderBill& bill, const QDateTime& now) {
    std::optional<SaleTicketRows> rows = ReadSaleTicketRows(data, bill.orderNo);
    // An order without rows gives an empty layout, which printOn turns into false.
    if (!rows) return {};
    rows->givenBeforeChange = true;
    const Money total = rows->total;
    const int persNo = rows->persNo;

    TicketPayState pay;
    pay.open = true;  // the payment block and the change lines
    pay.clientKnown = bill.hasMember;
    pay.received = bill.given;
    // 50.00 given for a total of 42.50 makes 7.50. A reprint with 0 given makes -42.50, which is
    // not above zero, so no change lines print.
    pay.changeGiven = bill.given - total;
    // One payment method, so one name with one empty amount text beside it. The two lists belong
    // together and should keep the same length.
    pay.payLineNames = {GetPayMethodName(data, bill.paymentMethod)};
    pay.payLineAmounts = {QString()};

    TicketContext ctx;
    // A given identification number that is unknown results in 0 and does not fall back to the
    // member of the order. Without hasMember the field keeps its default.
    if (bill.hasMember) ctx.currentMember = bill.memberIdent > 0 ? memberOfIdent(data, bill.memberIdent) : persNo;
    ctx.waiterName = GetUserNameByNumber(data, bill.userNumber);
    ctx.userName = ctx.waiterName;
    ctx.tableText = bill.tableText;
    ctx.now = now;
    return BuildSaleTicketOf(data, *rows, pay, ctx);
}

bool PrintHandheldOrderBill(TData& data, const WorkstationSettings& settings, const HandheldPrinters& printers,
                            const HandheldOrderBill& bill, const QDateTime& now) {
    // Must stand before the layout is built, since BuildHandheldOrderBill receives no settings of
    // its own.
    const ThreadSettingsScope scope(settings);
    return printOn(printers, HandheldPrinterKind::Ticket, settings, BuildHandheldOrderBill(data, bill, now));
}

TicketLayout BuildHandheldRequestBill(const TData& data, int tempOrderNo, int userNumber, const QString& tableText,
                                      const QDateTime& now) {
    // The provisional order is read from the scratch database, while the waiter's name below comes
    // from the main one.
    const QSqlDatabase scratch = data.scratchForThread(QStringLiteral("handheld"));
    QSqlQuery order = execSql(scratch, QStringLiteral("SELECT SaleDate, AmountInclVAT FROM OTemp WHERE OrderNo = ?"),
                              {tempOrderNo});
    if (!order.next()) return {};
    SaleTicketRows rows;
    rows.saleDate = order.value(0).toDate();
    rows.total = Money::fromVariant(order.value(1));
    // A ticket request books nothing: the time is the time it prints.
    rows.bookTime = (now.isValid() ? now : QDateTime::currentDateTime()).time();
    rows.vatSummary = false;
    // SaleTicketLineOf receives the query at its current row, so the column list has to keep to
    // what that function reads.
    QSqlQuery lines = execSql(scratch,
                              QStringLiteral("SELECT Amount, ProductName, Price, PriceInclVAT, VATproc, PriceExclVAT, VAT "
                                             "FROM OListTemp WHERE OrderNo = ? ORDER BY IDN"),
                              {tempOrderNo});
    while (lines.next()) rows.lines.push_back(SaleTicketLineOf(lines));
    TicketPayState pay;  // not open: no payment, club card or change block
    TicketContext ctx;
    ctx.waiterName = GetUserNameByNumber(data, userNumber);
    ctx.userName = ctx.waiterName;
    ctx.tableText = tableText;
    ctx.now = now;
    return BuildSaleTicketOf(data, rows, pay, ctx);
}

bool PrintHandheldRequestBill(TData& data, const WorkstationSettings& settings, const HandheldPrinters& printers,
                              int tempOrderNo, int userNumber, const QString& tableText, const QDateTime& now) {
    const ThreadSettingsScope scope(settings);
    return printOn(printers, HandheldPrinterKind::Ticket, settings, BuildHandheldRequestBill(data, tempOrderNo, userNumber, tableText, now));
}

// --- the kitchen and bar tickets

int PrintHandheldKitchenTicket(TData& data, const WorkstationSettings& settings, const HandheldPrinters& printers,
                               int tableId, const QString& waiter, const QString& tableText, bool hasMember,
                               int memberIdent, const QDateTime& now) {
    // A negative setting turns the kitchen ticket off. Testing it before sinkOf avoids opening a
    // printer or logging one as missing.
    if (settings.KitchenPrinter < 0) return 0;
    const ThreadSettingsScope scope(settings);
    const TicketSink sink = sinkOf(printers, HandheldPrinterKind::Kitchen, settings);
    if (!sink) return 0;
    KitchenTicketMember member;
    if (hasMember) {
        // Two lookups, from identification number to member number to texts. An unknown member
        // yields empty texts and the ticket still prints.
        const MemberOnTicket m = memberOnTicket(data, memberOfIdent(data, memberIdent));
        member = {m.name, m.identification};
    }
    // Hands over the sink instead of a finished layout, because the lines have to be claimed
    // before printing and given back if the sink returns false.
    return PrintTableKitchenTicketAsAdded(data, tableId, {waiter, tableText, now}, member, sink);
}

int PrintHandheldTableTicket(TData& data, const WorkstationSettings& settings, const HandheldPrinters& printers,
                             int tableId, const QString& waiter, const QString& tableText, const QDateTime& now) {
    if (settings.TablePrinter < 0) return 0;
    const ThreadSettingsScope scope(settings);
    const TicketSink sink = sinkOf(printers, HandheldPrinterKind::Bar, settings);
    if (!sink) return 0;
    // NotKitchenOrder decides whether dishes are left off, so they need not appear on both the
    // kitchen and the bar ticket.
    return PrintTableOrderTicketTitled(data, tableId, {waiter, tableText, now}, settings.NotKitchenOrder, sink);
}

int PrintHandheldOrderTickets(TData& data, const WorkstationSettings& settings, const HandheldPrinters& printers,
                              int orderNo, const QString& waiter, const QString& tableText, int copies,
                              const QDateTime& now) {
    if (settings.TablePrinter < 0 || copies <= 0) return 0;
    const ThreadSettingsScope scope(settings);
    const RestaurantTicket ticket = BuildTableOrderTicket(ReadOrderTicketLines(data, orderNo), TicketLineSource::Sale,
                                                          settings.NotKitchenOrder, {waiter, tableText, now});
    // The layout is built once for all copies, and an empty one ends here before a printer is
    // opened.
    if (ticket.layout.isEmpty()) return 0;
    const TicketSink sink = sinkOf(printers, HandheldPrinterKind::Bar, settings);
    if (!sink) return 0;
    int printed = 0;
    // Each copy is a job of its own and a failed one does not stop the next: of 2 copies with one
    // failure the result is 1.
    for (int i = 0; i < copies; ++i)
        if (sink(ticket.layout)) ++printed;
    return printed;
}

bool PrintHandheldNextCourse(TData& data, const WorkstationSettings& settings, const HandheldPrinters& printers,
                             int tableId, int kind, int userNumber, const QDateTime& now) {
    // Used only to learn whether the printer for this kind is switched on. The printer itself is
    // chosen in the last line, and the two choices must agree.
    const int index = NextCoursePrinterIndex(kind, settings.KitchenPrinter, settings.TablePrinter);
    if (index < 0) return false;
    const ThreadSettingsScope scope(settings);
    // Kind 3 gives caption 1108. The range check keeps other kinds from picking a caption that is
    // no course, and their message then carries an empty course.
    const QString course = kind >= 1 && kind <= 5 ? GetCaption(kCapCourseBase + kind) : QString();
    const TicketLayout ticket = BuildDishFollowTicket(GetUserNameByNumber(data, userNumber), TableTicketText(data, tableId),
                                                      GetMessageText(kMsgNextCourse).arg(course), now);
    return printOn(printers, kind == 1 ? HandheldPrinterKind::Bar : HandheldPrinterKind::Kitchen, settings, ticket);
}

}  // namespace vd::online
