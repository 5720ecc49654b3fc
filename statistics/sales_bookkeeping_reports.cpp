/*
 * Lays out the bookkeeping-number reports as named bands of ticket lines, from rows and VAT
 * figures the caller has already gathered in BkNrReportInput. BuildBkNrReport is the core: it
 * takes each row's four amounts through amountsOf, prints and sums them in one pass, and for the
 * net report passes its layout to addVatBands, which appends the VAT bands at the end.
 * BuildBookkeepingReports runs it once for each kind and joins the results. Bands are printed data
 * in sequence, so the order in which they are pushed matters.
 */
#include "statistics/sales_bookkeeping_reports.h"

#include "core/texts/captions.h"
#include "pos/x_report.h"

#include <QLocale>
#include <utility>

namespace vd {

namespace {

constexpr int kCaptionRevenueTitle = 465;
constexpr int kCaptionCreditTitle = 1180;
constexpr int kCaptionTotal = 166;
constexpr int kCaptionNumber = 462;
constexpr int kCaptionDescription = 217;
constexpr int kCaptionAmount = 171;
constexpr int kCaptionExclVat = 155;
constexpr int kCaptionVat = 173;
constexpr int kCaptionPaidByMethod = 797;
constexpr int kCaptionVatPercent = 118;
constexpr int kCaptionInclVat = 154;
constexpr int kCaptionPaidBy = 212;

constexpr TicketAlign kRight = TicketAlign::Right;

// The six columns of the number lines: number, description, amount, excl, VAT, paid by method.
const int kWidths[] = {24, 44, 24, 24, 24, 26};

// The four amounts a report prints of a row.
struct Amounts {
    Money amount, excl, vat;
    // Empty when the row has no amount by payment method: its detail cell then stays blank, while
    // the sums count it as zero.
    std::optional<Money> method;
};

// Choosing the fields here lets one loop in BuildBkNrReport serve all three reports. The switch
// has no default, so a value outside the enum falls through to the empty amounts at the end.
Amounts amountsOf(BkNrReport report, const BkNrRow& r) {
    switch (report) {
    case BkNrReport::Revenue: return {r.paid, r.excl, r.vat, r.pmPaid};
    case BkNrReport::Credit: return {r.paidNeg, r.exclNeg, r.vatNeg, r.pmPaidNeg};
    case BkNrReport::Net: return {r.paidTot, r.exclTot, r.vatTot, r.pmPaidTot};
    }
    return {};
}

// Column k takes its width from kWidths[k], so at most six texts may be passed; a seventh would
// read past the array. The first two columns are left-aligned, the amounts from the third on
// right-aligned.
TicketLine numberLine(const QStringList& texts, bool headers = false) {
    std::vector<TicketCell> cells;
    for (qsizetype k = 0; k < texts.size(); ++k)
        cells.push_back({texts.at(k), kWidths[k], k >= 2 ? kRight : TicketAlign::Left, headers || k == 1});
    return cellsLine(std::move(cells), headers);
}

TicketBand bandNamed(const char* name) {
    TicketBand b;
    b.name = QString::fromLatin1(name);
    return b;
}

// A VAT summary line of equal columns (the first column the method's name, when given).
TicketLine vatLine(const QStringList& texts, bool headers, bool withMethod) {
    std::vector<TicketCell> cells;
    for (qsizetype k = 0; k < texts.size(); ++k) {
        const bool name = withMethod && k == 0;
        cells.push_back({texts.at(k), name ? 40 : 24, name ? TicketAlign::Left : kRight, headers || name});
    }
    // An empty cell fills the line up to 166, the sum of kWidths: 4 x 24 + 70 without the method's
    // name, 40 + 4 x 24 + 30 with it. A change to a column width here needs the filler adjusted as
    // well.
    if (!withMethod) cells.push_back({QString(), 70});
    else cells.push_back({QString(), 30});
    return cellsLine(std::move(cells), headers);
}

struct VatSums {
    Money excl, incl, vat;
};

QString rateText(double rate) { return FormatMoney(rate); }

void addVatBands(const BkNrReportInput& input, TicketLayout& r) {
    // By rate.
    {
        // The map adds up rows of the same rate whatever their payment method and lists the rates
        // in ascending order: 100.00 and 50.00 at 21 give one line of 150.00.
        std::map<double, VatSums> byRate;
        for (const VatBreakdownRow& v : input.vat) {
            // A negative zero compares equal to zero and would share its entry, but the key
            // inserted first is the one printed, so it is stored as plain 0.0.
            VatSums& s = byRate[v.vatProc == 0 ? 0.0 : v.vatProc];
            s.excl += v.excl;
            s.incl += v.incl;
            s.vat += v.vat;
        }
        TicketBand band = bandNamed("vat");
        band.lines.push_back(TicketLine{});
        band.lines.push_back(vatLine({GetCaption(kCaptionExclVat), GetCaption(kCaptionVatPercent), GetCaption(kCaptionVat), GetCaption(kCaptionInclVat)},
                                     true, false));
        for (const auto& [rate, s] : byRate)
            band.lines.push_back(vatLine({FormatMoney(s.excl), rateText(rate), FormatMoney(s.vat), FormatMoney(s.incl)}, false, false));
        r.bands.push_back(std::move(band));
    }
    if (!input.splitByMethod) return;
    // By payment method and rate, the method's name once above its rates.
    std::map<std::pair<int, double>, VatSums> byMethod;
    for (const VatBreakdownRow& v : input.vat) {
        // The pair sorts by method ID first and by rate second. The rates of one method therefore
        // stand next to each other, which the blanking of repeated names below relies on.
        VatSums& s = byMethod[{v.payMethod, v.vatProc == 0 ? 0.0 : v.vatProc}];
        s.excl += v.excl;
        s.incl += v.incl;
        s.vat += v.vat;
    }
    TicketBand band = bandNamed("vatByMethod");
    band.lines.push_back(TicketLine{});
    band.lines.push_back(vatLine({GetCaption(kCaptionPaidBy), GetCaption(kCaptionExclVat), GetCaption(kCaptionVatPercent), GetCaption(kCaptionVat),
                                  GetCaption(kCaptionInclVat)},
                                 true, true));
    QString previous;
    bool first = true;
    for (const auto& [key, s] : byMethod) {
        // A method ID without an entry in methodNames still gets its line, with an empty name.
        const auto name = input.methodNames.find(key.first);
        const QString shown = name == input.methodNames.end() ? QString() : name->second;
        // The name is compared with that of the line before, not the ID. Method 1 at 6 and 21
        // followed by method 2 at 21 prints name 1, blank, name 2.
        const QString text = first || shown != previous ? shown : QString();
        first = false;
        previous = shown;
        band.lines.push_back(vatLine({text, FormatMoney(s.excl), rateText(key.second), FormatMoney(s.vat), FormatMoney(s.incl)}, false, true));
    }
    r.bands.push_back(std::move(band));
}

}  // namespace

QString BkNrPeriodText(const SalesStatFilter& filter) {
    // An invalid date becomes an empty text, so a period without a start reads " - " followed by
    // its end date.
    const auto shortDate = [](const QDate& d) { return d.isValid() ? QLocale().toString(d, QLocale::ShortFormat) : QString(); };
    if (filter.singleDate) return shortDate(filter.date);
    return shortDate(filter.from) + QStringLiteral(" - ") + shortDate(filter.to);
}

TicketLayout BuildBkNrReport(BkNrReport report, const BkNrReportInput& input) {
    TicketLayout r = PageLayout(kA4WidthMm, kA4HeightMm, 10.0, 9);

    TicketBand title = bandNamed("title");
    // The net report has no title caption of its own: it uses the one that also labels the summary
    // line.
    const int caption = report == BkNrReport::Revenue ? kCaptionRevenueTitle : report == BkNrReport::Credit ? kCaptionCreditTitle : kCaptionTotal;
    TicketLine titleLine = textLine(GetCaption(caption), TicketAlign::Center, true);
    titleLine.pointSize = 14;
    title.lines.push_back(std::move(titleLine));
    if (report == BkNrReport::Revenue) title.lines.push_back(textLine(input.period, TicketAlign::Center));
    title.lines.push_back(TicketLine{});
    r.bands.push_back(std::move(title));

    TicketBand header = bandNamed("header");
    header.lines.push_back(numberLine({GetCaption(kCaptionNumber), GetCaption(kCaptionDescription), GetCaption(kCaptionAmount),
                                       GetCaption(kCaptionExclVat), GetCaption(kCaptionVat), GetCaption(kCaptionPaidByMethod)},
                                      true));
    header.lines.push_back(ruleLine());
    r.bands.push_back(std::move(header));

    TicketBand detail = bandNamed("detail");
    Amounts sum;
    for (const BkNrRow& row : input.rows) {
        const Amounts a = amountsOf(report, row);
        sum.amount += a.amount;
        sum.excl += a.excl;
        sum.vat += a.vat;
        // The first row gives the sum a value even if that row has no method amount. With 10.00 in
        // one row and none in the next, the total is 10.00 and the second row's cell is blank.
        sum.method = sum.method.value_or(Money()) + a.method.value_or(Money());
        detail.lines.push_back(numberLine({QString::number(row.id), row.description, FormatMoney(a.amount), FormatMoney(a.excl), FormatMoney(a.vat),
                                           a.method ? FormatMoney(*a.method) : QString()}));
    }
    r.bands.push_back(std::move(detail));

    TicketBand summary = bandNamed("summary");
    summary.lines.push_back(ruleLine());
    // The label's cell spans the number and description columns, 24 + 44 = 68, so that each sum
    // stands under its own column.
    summary.lines.push_back(cellsLine({{GetCaption(kCaptionTotal), kWidths[0] + kWidths[1]},
                                       {FormatMoney(sum.amount), kWidths[2], kRight},
                                       {FormatMoney(sum.excl), kWidths[3], kRight},
                                       {FormatMoney(sum.vat), kWidths[4], kRight},
                                       {FormatMoney(sum.method.value_or(Money())), kWidths[5], kRight}},
                                      true));
    r.bands.push_back(std::move(summary));

    if (report == BkNrReport::Net) addVatBands(input, r);
    return r;
}

TicketLayout BuildBookkeepingReports(const BkNrReportInput& input) {
    std::vector<TicketLayout> parts;
    for (const BkNrReport report : {BkNrReport::Revenue, BkNrReport::Credit, BkNrReport::Net}) {
        // The title band is pushed even when there are no rows, so the front() below has a band to
        // mark. The first report is left unmarked.
        TicketLayout part = BuildBkNrReport(report, input);
        // Each report from the top of a page, as a composite of reports prints them.
        if (!parts.empty()) part.bands.front().newPage = true;
        parts.push_back(std::move(part));
    }
    return ComposeXReports(parts);
}

}  // namespace vd
