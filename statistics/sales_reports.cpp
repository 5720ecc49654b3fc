#include "statistics/sales_reports.h"

#include "core/base/text_routines.h"
#include "core/texts/captions.h"

#include <QLocale>
#include <algorithm>
#include <vector>

namespace vd {

namespace {

constexpr int kCaptionMinutesCard = 719;
constexpr int kCaptionClubCard = 129;
constexpr int kCaptionReservations = 8;
constexpr int kCaptionDaySales = 442;
constexpr int kCaptionMembershipTypes = 399;
constexpr int kCaptionInscriptions = 101;
constexpr int kCaptionSales = 227;

constexpr int kCaptionStaff = 372;
constexpr int kCaptionDateGiven = 172;
constexpr int kCaptionFrom = 114;
constexpr int kCaptionUntil = 115;
constexpr int kCaptionPos = 345;
constexpr int kCaptionProductType = 135;
constexpr int kCaptionVat = 118;
constexpr int kCaptionTotal = 166;

// Where a report shows what was selected.
enum class Selection {
    StaffAndDates,  // a band of its own, left out when printed with other reports
    DatesOnly,      // a band of its own, always printed
    None,
    InTitle,        // staff, dates, point of sale, product type and VAT under the title
};

// One printed column: its header caption, the field of the line it prints (1-based; 0: none),
// its share of the width and how its text stands.
struct Column {
    int header;
    int field;
    int width;
    TicketAlign align = TicketAlign::Left;
    bool wrap = false;
    int gapBefore = 0;  // an empty share before it: left-aligned text after a right-aligned column
};

// A total text printed under a column.
struct Total {
    int given;   // index in the totals handed to the report
    int column;  // index of the column it stands under
};

struct ReportShape {
    int title;
    Selection selection;
    std::vector<Column> columns;
    bool totalLabel;  // the summary names itself (caption 166) in the first column
    std::vector<Total> totals;
};

constexpr TicketAlign kRight = TicketAlign::Right;

ReportShape shapeOf(SalesReport report) {
    // The card reports: sale date, staff member, client, paid, number; field 5 (the sales person)
    // is not printed.
    const std::vector<Column> cardColumns{{373, 1, 30}, {372, 2, 40, TicketAlign::Left, true}, {3, 3, 60, TicketAlign::Left, true},
                                          {406, 4, 25, kRight}, {83, 6, 25, kRight}};
    // Memberships and inscriptions: the same columns; the bookkeeping number and the number
    // stand in the other order in their lines.
    const auto saleColumns = [](int typeHeader, int bookkeepingField, int numberField) {
        return std::vector<Column>{{373, 1, 22},
                                   {372, 2, 26, TicketAlign::Left, true},
                                   {3, 3, 32, TicketAlign::Left, true},
                                   {typeHeader, 4, 30, TicketAlign::Left, true},
                                   {406, 5, 18, kRight},
                                   {506, 6, 20, TicketAlign::Left, true, 4},
                                   {462, bookkeepingField, 24, kRight},
                                   {83, numberField, 18, kRight}};
    };
    switch (report) {
    case SalesReport::MinutesCards:
        return {kCaptionMinutesCard, Selection::StaffAndDates, cardColumns, true, {{0, 3}}};
    case SalesReport::ClubCards:
        return {kCaptionClubCard, Selection::StaffAndDates, cardColumns, true, {{0, 3}}};
    case SalesReport::Reservations:
        return {kCaptionReservations, Selection::DatesOnly,
                {{8, 1, 110, TicketAlign::Left, true}, {139, 2, 25, kRight}, {406, 3, 35, kRight}}, false, {{0, 2}}};
    case SalesReport::DaySales:
        // Given the quantity and the paid sum; the paid sum is printed.
        return {kCaptionDaySales, Selection::DatesOnly,
                {{41, 1, 110, TicketAlign::Left, true}, {139, 2, 25, kRight}, {406, 3, 35, kRight}}, true, {{1, 2}}};
    case SalesReport::Memberships:
        // Given the price, paid and due sums; the paid sum is printed.
        return {kCaptionMembershipTypes, Selection::None, saleColumns(397, 7, 8), true, {{1, 4}}};
    case SalesReport::Inscriptions:
        return {kCaptionInscriptions, Selection::None, saleColumns(41, 8, 7), true, {{1, 4}}};
    case SalesReport::Products:
        return {kCaptionSales,
                Selection::InTitle,
                {{217, 1, 44, TicketAlign::Left, true},
                 {139, 2, 18, kRight},
                 {155, 3, 24, kRight},
                 {118, 4, 16, kRight},
                 {173, 5, 20, kRight},
                 {154, 6, 24, kRight},
                 {150, 7, 18, kRight},
                 {462, 8, 24, kRight}},
                true,
                {{0, 2}, {1, 4}, {2, 5}}};
    }
    return {};
}

QString shortDate(const QDate& d) { return d.isValid() ? QLocale().toString(d, QLocale::ShortFormat) : QString(); }

TicketLine staffLine(const SalesReportSelection& s) { return textLine(GetCaption(kCaptionStaff) + QStringLiteral(": ") + s.staff); }

// One date: "<date given> : <date>"; a period: "<from> : <date>  <until> : <date>".
TicketLine datesLine(const SalesReportSelection& s) {
    const QString sep = QStringLiteral(" : ");
    if (s.singleDate)
        return cellsLine({{GetCaption(kCaptionDateGiven) + sep, 2}, {shortDate(s.date), 2}, {QString(), 2}, {QString(), 2}, {QString(), 10}});
    return cellsLine({{GetCaption(kCaptionFrom) + sep, 2}, {shortDate(s.from), 2}, {GetCaption(kCaptionUntil) + sep, 2},
                      {shortDate(s.to), 2}, {QString(), 10}});
}

TicketLine captionLine(int caption, const QString& shown) { return textLine(GetCaption(caption) + QStringLiteral(": ") + shown); }

// A line of the report's columns, each text in its column (and the gaps between them).
TicketLine columnsLine(const std::vector<Column>& columns, const QStringList& texts, bool headers = false) {
    std::vector<TicketCell> cells;
    for (size_t k = 0; k < columns.size(); ++k) {
        const Column& c = columns[k];
        if (c.gapBefore > 0) cells.push_back({QString(), c.gapBefore});
        cells.push_back({texts.value(qsizetype(k)), c.width, c.align, headers || c.wrap});
    }
    return cellsLine(std::move(cells), headers);
}

TicketBand bandNamed(const char* name) {
    TicketBand b;
    b.name = QString::fromLatin1(name);
    return b;
}

}  // namespace

TicketLayout BuildSalesPageReport(SalesReport report, const QStringList& lines, const QStringList& totals,
                                  const SalesReportSelection& selection, bool inComposite) {
    const ReportShape shape = shapeOf(report);

    TicketLayout r = PageLayout(kA4WidthMm, kA4HeightMm, 10.0, 9);

    TicketBand title = bandNamed("title");
    TicketLine titleLine = textLine(GetCaption(shape.title), TicketAlign::Center, true);
    titleLine.pointSize = 14;
    title.lines.push_back(std::move(titleLine));
    if (shape.selection == Selection::InTitle) {
        title.lines.push_back(TicketLine{});
        title.lines.push_back(staffLine(selection));
        title.lines.push_back(datesLine(selection));
        title.lines.push_back(captionLine(kCaptionPos, selection.pos));
        title.lines.push_back(captionLine(kCaptionProductType, selection.productType));
        title.lines.push_back(captionLine(kCaptionVat, selection.vat));
        title.lines.push_back(TicketLine{});
    }
    r.bands.push_back(std::move(title));

    const bool ownSelectionBand = shape.selection == Selection::DatesOnly || (shape.selection == Selection::StaffAndDates && !inComposite);
    if (ownSelectionBand) {
        TicketBand sel = bandNamed("selection");
        if (shape.selection == Selection::StaffAndDates) sel.lines.push_back(staffLine(selection));
        sel.lines.push_back(datesLine(selection));
        sel.lines.push_back(TicketLine{});
        r.bands.push_back(std::move(sel));
    }

    TicketBand header = bandNamed("header");
    {
        QStringList captions;
        for (const Column& c : shape.columns) captions << GetCaption(c.header);
        header.lines.push_back(columnsLine(shape.columns, captions, true));
        header.lines.push_back(ruleLine());
    }
    r.bands.push_back(std::move(header));

    // Line 0 holds the column headers and is never printed.
    TicketBand detail = bandNamed("detail");
    const QString tab(QLatin1Char('\t'));
    for (qsizetype i = 1; i < lines.size(); ++i) {
        QStringList fields;
        for (const Column& c : shape.columns) fields << GetDelimitedField(lines.at(i), c.field, tab);
        detail.lines.push_back(columnsLine(shape.columns, fields));
    }
    r.bands.push_back(std::move(detail));

    TicketBand summary = bandNamed("summary");
    summary.lines.push_back(ruleLine());
    {
        // The label spans the columns before the first total, each total stands under its column.
        size_t first = shape.columns.size();
        for (const Total& t : shape.totals) first = std::min(first, size_t(t.column));
        int labelWidth = 0;
        for (size_t k = 0; k < first; ++k) labelWidth += shape.columns[k].gapBefore + shape.columns[k].width;
        Column label{0, 0, labelWidth};
        std::vector<Column> columns{label};
        columns.insert(columns.end(), shape.columns.begin() + qsizetype(first), shape.columns.end());
        QStringList texts{shape.totalLabel ? GetCaption(kCaptionTotal) : QString()};
        for (size_t k = first; k < shape.columns.size(); ++k) {
            QString text;
            for (const Total& t : shape.totals)
                if (size_t(t.column) == k) text = totals.value(t.given);
            texts << text;
        }
        for (Column& c : columns) c.wrap = false;
        summary.lines.push_back(columnsLine(columns, texts));
        summary.lines.back().bold = true;
    }
    r.bands.push_back(std::move(summary));
    return r;
}

}  // namespace vd
