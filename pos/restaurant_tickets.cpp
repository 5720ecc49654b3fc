/*
 * Builds the tickets of the restaurant as layouts of bands and lines, from a table's open lines, a
 * stored order's lines or report rows, and the printing functions hand them to a sink that answers
 * whether the printer took them. The builders for table lines also collect the IDs of the lines
 * they carry. Those IDs drive the printing of a table: they are claimed in the database first, the
 * ticket goes to the sink, and the claim is given back when it fails. Tickets of a sale carry no
 * IDs and leave no mark, so printing them again repeats them.
 */
#include "pos/restaurant_tickets.h"

#include "core/db/data_module.h"
#include "core/db/sql.h"
#include "core/settings/workstation_settings.h"
#include "core/texts/captions.h"
#include "pos/pos_log.h"
#include "pos/restaurant_tables.h"
#include "pos/xz_data.h"

#include <QLocale>
#include <algorithm>
#include <cmath>
#include <functional>
#include <map>

namespace vd {

namespace {

QString cap(int n) { return GetCaption(n); }

// An invalid `now` means the current moment, which lets callers pass a default QDateTime.
QDateTime nowOr(const QDateTime& now) { return now.isValid() ? now : QDateTime::currentDateTime(); }

// The title of the kitchen and table-order tickets: time, date, table, waiter, a rule and the
// column headers.
TicketBand orderTitle(const RestaurantTicketTitle& title) {
    // Taken once, so that the time and the date on the ticket belong to the same moment even
    // around midnight.
    const QDateTime now = nowOr(title.now);
    TicketBand b{QStringLiteral("title"), {}};
    b.lines.push_back(cellsLine({{cap(215) + QStringLiteral(" :") + QLatin1Char(' ') + now.time().toString(QStringLiteral("HH:mm")), 1},
                                 {cap(172) + QStringLiteral(" :") + QLatin1Char(' ') +
                                      QLocale().toString(now.date(), QLocale::ShortFormat),
                                  1, TicketAlign::Right}}));
    b.lines.push_back(textLine(cap(kCapTicketTable) + QStringLiteral(" : ") + title.tableText));
    b.lines.push_back(textLine(cap(kCapTicketWaiter) + QStringLiteral(" : ") + title.waiter));
    // The rule and the column headers must stay the last two lines: BuildKitchenTicketAsAdded
    // counts two back from the end to place the member's line.
    b.lines.push_back(ruleLine());
    b.lines.push_back(cellsLine({{cap(kCapTicketQuantity), 1}, {cap(kCapTicketDescription), 4}}, true));
    return b;
}

// The cell widths 1 and 4 repeat those of the column headers in orderTitle, so quantity and name
// stand under their captions; change both together.
TicketLine orderLine(const TableLine& l) {
    return cellsLine({{TicketQuantityText(l.amount), 1}, {l.productName, 4}});
}

}  // namespace

// Courses 1 to 5 use consecutive captions, so group 3 takes kCapCourseFirst + 2. Any other group
// gives an empty text, which the kitchen tickets take as no header.
QString CourseCaption(int kitchenGroup) {
    if (kitchenGroup < 1 || kitchenGroup > 5) return {};
    return cap(kCapCourseFirst + kitchenGroup - 1);
}

// From a table, lines already marked `printed` are left out and the IDs of the rest are collected
// for claiming. From a sale, every dish prints and no ID is collected. Without dishes the result
// is a default ticket, whose empty layout callers test before printing.
RestaurantTicket BuildKitchenTicket(const std::vector<TableLine>& lines, TicketLineSource source,
                                    const RestaurantTicketTitle& title) {
    const bool marked = source == TicketLineSource::Table;
    std::vector<TableLine> dishes;
    for (const TableLine& l : lines)
        if (l.dish && !(marked && l.printed)) dishes.push_back(l);
    if (dishes.empty()) return {};
    // By course; within a course in the order the lines were written.
    std::stable_sort(dishes.begin(), dishes.end(),
                     [](const TableLine& a, const TableLine& b) { return a.kitchenGroup < b.kitchenGroup; });
    RestaurantTicket out;
    TicketLayout& t = out.layout;
    t = NewTicketLayout();
    t.fontFamily = ws().KitchenFont.isEmpty() ? QStringLiteral("Arial") : ws().KitchenFont;
    t.fontSize = ws().KitchenFontSize > 0 ? ws().KitchenFontSize : 10;
    t.bands.push_back(orderTitle(title));
    // The inner loop advances `i` past one whole course, so the outer loop has no step of its own.
    // Sorted groups 1, 1, 3 give two bands, with `i` going from 0 to 2 to 3. This relies on the
    // sort above: unsorted lines would split a course over several bands.
    for (std::size_t i = 0; i < dishes.size();) {
        const int group = dishes[i].kitchenGroup;
        TicketBand b{QStringLiteral("course"), {}};
        // A plain sale's lines print without the course's name.
        const QString header = marked ? CourseCaption(group) : QString();
        // A group outside 1 to 5 gets no header, but its lines still print in a band of their own.
        if (group > 0 && !header.isEmpty()) b.lines.push_back(textLine(header, TicketAlign::Left, true));
        for (; i < dishes.size() && dishes[i].kitchenGroup == group; ++i) {
            b.lines.push_back(orderLine(dishes[i]));
            if (marked) out.lineIds.push_back(dishes[i].id);
        }
        b.lines.push_back(ruleLine());
        t.bands.push_back(std::move(b));
    }
    return out;
}

// Keeps the order of `lines` and looks at `printed1` only, so a dish already sent to the kitchen
// still appears here unless `notKitchenOrder` leaves dishes out. With no line left the result is
// an empty ticket, without even a title.
RestaurantTicket BuildTableOrderTicket(const std::vector<TableLine>& lines, TicketLineSource source,
                                       bool notKitchenOrder, const RestaurantTicketTitle& title) {
    const bool marked = source == TicketLineSource::Table;
    RestaurantTicket out;
    TicketBand detail{QStringLiteral("detail"), {}};
    for (const TableLine& l : lines) {
        if (notKitchenOrder && l.dish) continue;
        if (marked && l.printed1) continue;
        detail.lines.push_back(orderLine(l));
        if (marked) out.lineIds.push_back(l.id);
    }
    if (detail.lines.empty()) return {};
    out.layout = NewTicketLayout();
    out.layout.bands.push_back(orderTitle(title));
    out.layout.bands.push_back(std::move(detail));
    return out;
}

// Carries only the given text under a short title, no table lines, so there is nothing to claim or
// mark.
TicketLayout BuildDishFollowTicket(const QString& waiter, const QString& tableText, const QString& text,
                                   const QDateTime& now) {
    TicketLayout t = NewTicketLayout();
    t.marginLeftMm = 10.0;
    TicketBand b{QStringLiteral("title"), {}};
    b.lines.push_back(textLine(cap(215) + QStringLiteral(" : ") + nowOr(now).time().toString(QStringLiteral("HH:mm"))));
    b.lines.push_back(textLine(cap(kCapTicketWaiterName) + QStringLiteral(" : ") + waiter));
    b.lines.push_back(textLine(cap(kCapTicketTable) + QStringLiteral(" : ") + tableText));
    b.lines.push_back(ruleLine());
    b.lines.push_back(textLine(text, TicketAlign::Left, true));
    t.bands.push_back(std::move(b));
    return t;
}

// Course 1 goes to the table printer, every other course to the kitchen printer, with no fallback
// from one to the other. A negative index becomes -1: course 2 with kitchen printer 3 gives 3,
// with kitchen printer -4 gives -1.
int NextCoursePrinterIndex(int course, int kitchenPrinter, int tablePrinter) {
    const int index = course == 1 ? tablePrinter : kitchenPrinter;
    return index < 0 ? -1 : index;
}

TicketLayout BuildOpenTablesProductList(const TData& data) {
    TicketLayout t = PageLayout(kA4WidthMm, kA4HeightMm, 10.0, ws().TicketFontSize > 0 ? ws().TicketFontSize : 10);
    t.fontFamily = ws().TicketFont.isEmpty() ? QStringLiteral("Arial") : ws().TicketFont;
    TicketBand title{QStringLiteral("title"), {textLine(cap(kCapOpenTablesTitle), TicketAlign::Center, true)}};
    title.lines.back().pointSize = 14;
    t.bands.push_back(std::move(title));
    t.bands.push_back({QStringLiteral("columns"),
                       {cellsLine({{cap(kCapProductCode), 2},
                                   {cap(kCapProductName), 5},
                                   {cap(kCapBarcode), 3},
                                   {cap(kCapUnitPrice), 2, TicketAlign::Right},
                                   {cap(kCapTicketQuantity), 2, TicketAlign::Right}},
                                  true),
                        ruleLine()}});
    TicketBand detail{QStringLiteral("detail"), {}};
    // There is no filter, so the lines of all tables on every point of sale are summed. The LEFT
    // JOIN keeps lines whose product is not in the catalogue; their code, barcode and price stay
    // blank. The price shown is the catalogue's, not the one charged, and a product stored under
    // two names gets two rows.
    QSqlQuery q = execSql(data.database(),
                          QStringLiteral("SELECT SUM(l.Amount), l.ProductsNo, l.ProductName, p.Code, p.Barcode, p.PriceInclVAT "
                                         "FROM TableList l LEFT JOIN Products p ON p.ID = l.ProductsNo "
                                         "GROUP BY l.ProductsNo, l.ProductName, p.Code, p.Barcode, p.PriceInclVAT "
                                         "ORDER BY l.ProductName, l.ProductsNo"));
    while (q.next()) {
        detail.lines.push_back(cellsLine({{q.value(3).toString(), 2},
                                          {q.value(2).toString(), 5},
                                          {q.value(4).toString(), 3},
                                          {q.value(5).isNull() ? QString() : FormatMoney(Money::fromVariant(q.value(5))), 2,
                                           TicketAlign::Right},
                                          {TicketQuantityText(q.value(0).toDouble()), 2, TicketAlign::Right}}));
    }
    // Added even when no row was found, so the list then still shows its title and column headers.
    t.bands.push_back(std::move(detail));
    return t;
}

// Sums the amounts including VAT per course. A `pos` of 0 or less takes all points of sale;
// otherwise rows of 10.00 and 5.00 in group 2 of that `pos` print as one line of 15.00.
TicketLayout BuildKitchenGroupsTicket(const XZData& rows, int pos) {
    std::map<int, Money> sums;
    for (const XZRow& r : rows.rows) {
        if (r.type != 0 || (pos > 0 && r.pos != pos)) continue;
        // A row without a kitchen group counts as group 0 and is skipped with it.
        const int group = r.kitchenGroup.value_or(0);
        if (group > 0) sums[group] += r.incl;
    }
    if (sums.empty()) return {};
    TicketLayout t = NewTicketLayout();
    t.marginLeftMm = 10.0;
    t.marginRightMm = 0.0;
    TicketBand b{QStringLiteral("courses"), {}};
    // The map is ordered by key, so the courses print in ascending order.
    for (const auto& [group, incl] : sums)
        b.lines.push_back(cellsLine({{CourseCaption(group), 2}, {TicketMask00(incl), 1, TicketAlign::Right}}));
    t.bands.push_back(std::move(b));
    return t;
}

// Number and name, such as "12 Terrace"; empty when the table no longer exists, and the ticket
// title then shows the table caption with nothing behind it.
QString TableTicketText(const TData& data, int tableId) {
    const std::optional<RestaurantTable> t = ReadTable(data, tableId);
    if (!t) return {};
    return QString::number(t->number) + QLatin1Char(' ') + t->name;
}

// The ID and the print marks keep their defaults, since OrdersList rows are not table lines. Build
// tickets from them with TicketLineSource::Sale; as Table lines they would hand ID 0 to the claim.
std::vector<TableLine> ReadOrderTicketLines(const TData& data, int orderNo) {
    std::vector<TableLine> out;
    QSqlQuery q = execSql(data.database(),
                          QStringLiteral("SELECT Amount, ProductName, Dish, KitchenGroup, Price, PriceExclVAT, VAT, PriceInclVAT, "
                                         "VATproc FROM OrdersList WHERE OrderNo = ? ORDER BY IDN"),
                          {orderNo});
    while (q.next()) {
        // The value indexes follow the column order of the SELECT, so a column added in the middle
        // shifts those after it.
        TableLine r;
        r.amount = q.value(0).toDouble();
        r.productName = q.value(1).toString();
        r.dish = q.value(2).toBool();
        r.kitchenGroup = q.value(3).toInt();
        r.price = Money::fromVariant(q.value(4));
        r.priceExclVat = Money::fromVariant(q.value(5));
        r.vat = Money::fromVariant(q.value(6));
        r.priceInclVat = Money::fromVariant(q.value(7));
        r.vatPercent = q.value(8).toDouble();
        out.push_back(std::move(r));
    }
    return out;
}

namespace {

using TicketOfLines = std::function<RestaurantTicket(const std::vector<TableLine>&)>;

// Prints a table's ticket so that each line goes out once: the lines it would carry are claimed
// first (a desk printing the same table at once keeps the ones it won), the ticket of the lines
// won prints, and they are given back when the printer did not take it (or only a preview
// showed it), so the next ticket still carries them.
int printClaimed(TData& data, const std::vector<TableLine>& lines, bool kitchenTicket, const TicketOfLines& build,
                 const TicketSink& sink) {
    // Leaves before anything is claimed, so without a sink the marks stay as they were.
    if (!sink) return 0;
    // This first build finds out which lines are due. `build` may run a second time below, so its
    // choice of lines must depend only on the lines it is given.
    RestaurantTicket ticket = build(lines);
    if (ticket.layout.isEmpty()) return 0;
    const std::vector<int> won = ClaimTableLinesToPrint(data, ticket.lineIds, kitchenTicket);
    if (won.empty()) return 0;
    if (won.size() != ticket.lineIds.size()) {
        // With five lines due and two taken by another desk, `won` holds three and the ticket is
        // rebuilt from those. They are picked from the lines read before the claim, where the
        // print flag is still unset; lines read again now would carry the mark and the builder
        // would skip them.
        std::vector<TableLine> mine;
        for (const TableLine& l : lines)
            if (std::find(won.begin(), won.end(), l.id) != won.end()) mine.push_back(l);
        ticket = build(mine);
    }
    bool taken = false;
    try {
        taken = sink(ticket.layout);
    } catch (...) {
        // Must happen before the exception goes on: otherwise the lines would stay marked though
        // they never printed, and later tickets would leave them out.
        ReleaseTableLinesToPrint(data, won, kitchenTicket);
        throw;
    }
    if (!taken) {
        qCWarning(lcPos) << "a restaurant ticket was not printed; its lines stay unmarked";
        ReleaseTableLinesToPrint(data, won, kitchenTicket);
        return 0;
    }
    // Counts lines, not tickets. The 0 returned earlier covers several cases: no sink, nothing
    // due, every line won by another desk, or a print that was not taken.
    return int(won.size());
}

}  // namespace

int PrintTableKitchenTicket(TData& data, int tableId, const QString& waiter, const TicketSink& sink, const QDateTime& now) {
    const RestaurantTicketTitle title{waiter, TableTicketText(data, tableId), now};
    // `true` selects the `Printed` mark, the same one BuildKitchenTicket filters on; the two must
    // agree, or lines would be claimed under one mark and chosen by another.
    return printClaimed(
        data, ReadTableLines(data, tableId), true,
        [&](const std::vector<TableLine>& lines) { return BuildKitchenTicket(lines, TicketLineSource::Table, title); }, sink);
}

int PrintTableOrderTicket(TData& data, int tableId, const QString& waiter, bool notKitchenOrder, const TicketSink& sink,
                          const QDateTime& now) {
    const RestaurantTicketTitle title{waiter, TableTicketText(data, tableId), now};
    // `false` selects `Printed1`, the mark BuildTableOrderTicket filters on.
    return printClaimed(data, ReadTableLines(data, tableId), false,
                        [&](const std::vector<TableLine>& lines) {
                            return BuildTableOrderTicket(lines, TicketLineSource::Table, notKitchenOrder, title);
                        },
                        sink);
}

// The two tickets are independent: a missing sink skips its ticket, and a refusal of the first
// does not stop the second. The result is the number of tickets taken, 0 to 2. Their title has no
// table text and shows the current time.
int PrintSaleRestaurantTickets(const TData& data, int orderNo, const QString& waiter, bool notKitchenOrder,
                               const TicketSink& kitchenSink, const TicketSink& tableSink) {
    const std::vector<TableLine> lines = ReadOrderTicketLines(data, orderNo);
    int printed = 0;
    if (kitchenSink) {
        const RestaurantTicket k = BuildKitchenTicket(lines, TicketLineSource::Sale, {waiter, {}, {}});
        if (!k.layout.isEmpty() && kitchenSink(k.layout)) ++printed;
    }
    if (tableSink) {
        const RestaurantTicket o = BuildTableOrderTicket(lines, TicketLineSource::Sale, notKitchenOrder, {waiter, {}, {}});
        if (!o.layout.isEmpty() && tableSink(o.layout)) ++printed;
    }
    return printed;
}

// The first test switches off both tickets together; after it each needs its own setting and a
// printer index of 0 or more. With `PrintDishes` on but `KitchenPrinter` at -1, no kitchen ticket
// is due.
SaleRestaurantTickets SaleRestaurantTicketsDue(const WorkstationSettings& s) {
    SaleRestaurantTickets due;
    if (!s.PrintOrderTicket || s.PrintKitchInTablesOnly) return due;
    due.kitchen = s.PrintDishes && s.KitchenPrinter >= 0;
    due.tableOrder = s.TableOrderTicket && s.TablePrinter >= 0;
    return due;
}

// Prints from all lines of the table whatever their print marks. The table's `Ticket` flag is not
// set here; the result tells the caller whether the sink took the bill.
bool PrintTableBill(const TData& data, int tableId, const TableBillInput& input, const TicketPayState& pay,
                    const TicketContext& ctx, const TicketSink& sink) {
    const TicketLayout t = BuildTableCheck(data, ReadTableLines(data, tableId), input, pay, ctx);
    if (t.isEmpty() || !sink) return false;
    return sink(t);
}

// --- the kitchen ticket of the handheld terminals

RestaurantTicket BuildKitchenTicketAsAdded(const std::vector<TableLine>& lines, const RestaurantTicketTitle& title,
                                           const KitchenTicketMember& member) {
    // Keeps the lines in the order given and starts a new band at each change of course: groups 1,
    // 2, 1 give three bands, where BuildKitchenTicket would give two. Font and size are fixed here
    // instead of coming from the workstation settings.
    RestaurantTicket out;
    TicketBand course{QStringLiteral("course"), {}};
    std::vector<TicketBand> courses;
    int lastGroup = 0;
    for (const TableLine& l : lines) {
        if (!l.dish || l.printed) continue;
        if (out.lineIds.empty() || l.kitchenGroup != lastGroup) {
            // Holds back the blank band that `course` starts out as, which would otherwise be
            // added before the first dish.
            if (!course.lines.empty()) courses.push_back(std::move(course));
            course = TicketBand{QStringLiteral("course"), {}};
            const QString header = CourseCaption(l.kitchenGroup);
            if (!header.isEmpty()) course.lines.push_back(textLine(header, TicketAlign::Left, true));
        }
        course.lines.push_back(orderLine(l));
        out.lineIds.push_back(l.id);
        lastGroup = l.kitchenGroup;
    }
    if (out.lineIds.empty()) return {};
    // The loop stores a course only when the next one begins, so the last one is added here.
    courses.push_back(std::move(course));
    TicketLayout& t = out.layout;
    t = NewTicketLayout();
    t.fontFamily = QStringLiteral("Arial");
    t.fontSize = 16;
    TicketBand head = orderTitle(title);
    if (!member.name.isEmpty() || !member.identification.isEmpty()) {
        // Under the waiter, above the rule and the column headers.
        const auto at = head.lines.end() - 2;
        head.lines.insert(at, cellsLine({{member.name, 1}, {member.identification, 1, TicketAlign::Right}}));
    }
    t.bands.push_back(std::move(head));
    for (TicketBand& b : courses) t.bands.push_back(std::move(b));
    return out;
}

// Claims the same `Printed` mark as PrintTableKitchenTicket, so a line sent out by either function
// is left out by the other.
int PrintTableKitchenTicketAsAdded(TData& data, int tableId, const RestaurantTicketTitle& title,
                                   const KitchenTicketMember& member, const TicketSink& sink) {
    return printClaimed(
        data, ReadTableLines(data, tableId), true,
        [&](const std::vector<TableLine>& lines) { return BuildKitchenTicketAsAdded(lines, title, member); }, sink);
}

// Works as PrintTableOrderTicket does, with the same `Printed1` mark, but takes the title
// ready-made, so the table's number and name are not looked up.
int PrintTableOrderTicketTitled(TData& data, int tableId, const RestaurantTicketTitle& title, bool notKitchenOrder,
                                const TicketSink& sink) {
    return printClaimed(data, ReadTableLines(data, tableId), false,
                        [&](const std::vector<TableLine>& lines) {
                            return BuildTableOrderTicket(lines, TicketLineSource::Table, notKitchenOrder, title);
                        },
                        sink);
}

}  // namespace vd
