#pragma once
// The three printed reports of the bookkeeping page: the revenue booked to each number, the
// part of it paid through credit methods, and the net with the VAT summary by rate (and, with
// the workstation's SplitBkNr, by payment method and rate).
#include "core/letters/ticket_layout.h"
#include "statistics/sales_bookkeeping.h"
#include "statistics/sales_vat.h"

#include <map>

namespace vd {

enum class BkNrReport {
    Revenue,  // paid, excl, vat, PMpaid; the period under the title
    Credit,   // paidNeg, exclNeg, vatNeg, PmPaidneg
    Net,      // PaidTot, excltot, vattot, PmPaidTot; the VAT summary
};

struct BkNrReportInput {
    std::vector<BkNrRow> rows;         // the rows shown, in their order
    QString period;                    // BkNrPeriodText
    std::vector<VatBreakdownRow> vat;  // FillVatBreakdown's rows
    std::map<int, QString> methodNames;  // payment method ID -> its name in the current language
    bool splitByMethod = false;        // the workstation setting SplitBkNr
};

// The period as the revenue report's title shows it: the date, or "from - to", short dates.
QString BkNrPeriodText(const SalesStatFilter& filter);

// One report on A4; with no rows its title, headers and sums of 0.00.
TicketLayout BuildBkNrReport(BkNrReport report, const BkNrReportInput& input);
// The three in one: revenue, credit, net, each from a page of its own.
TicketLayout BuildBookkeepingReports(const BkNrReportInput& input);

}  // namespace vd
