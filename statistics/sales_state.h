#pragma once
// The detailed state of one date from the sales statistics: the detailed X report of the date
// followed by the statistic reports of the screen, each recomputed for that date alone (the
// detailed state of one day: the one date whatever the period choice says), in one preview.
#include "core/letters/ticket_layout.h"
#include "statistics/sales_bookkeeping.h"
#include "statistics/sales_reports.h"
#include "statistics/sales_stat.h"

namespace vd {

// The pages the detailed state prints, computed for filter.date.
struct DetailedStatePages {
    StatPage inscriptions, memberships, clubCards, minutesCards, daySales, reservations;
    std::vector<BkNrRow> bookkeeping;  // the revenue side of the date; the numbers it booked to
};
// On the compute's connection (a worker's), inside the caller's SalesStatRead. `quikfit`: the
// master setting (the bookkeeping page's products by the booking's own number).
DetailedStatePages ComputeDetailedState(const QSqlDatabase& db, const SalesStatFilter& filter,
                                        const SalesCancelCheck& cancelled = {}, bool quikfit = false);

// The report of a statistic page from its rows, with the footer totals its report prints
// (a page whose report takes none: the products... each report its own). `inComposite`: printed
// with others.
TicketLayout BuildStatPageReport(SalesReport report, const StatPage& rows, const SalesReportSelection& selection,
                                 bool inComposite = false);

// One layout: the detailed X report, then inscriptions, memberships, club cards, minutes cards,
// day sales, the revenue per bookkeeping number (its title with `bookkeepingPeriod`) and
// reservations. An empty page still prints its bands.
TicketLayout BuildDetailedStateReport(const TicketLayout& xDetail, const DetailedStatePages& pages,
                                      const SalesReportSelection& selection, const QString& bookkeepingPeriod);

}  // namespace vd
