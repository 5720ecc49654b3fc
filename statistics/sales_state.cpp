/*
 * Reads the figures of one date into a set of pages, then lays those pages out as a single
 * printable report. The two halves meet only in DetailedStatePages: the compute half needs the
 * connection, while the report half works from rows already in memory. The pages are read one
 * after another, so the caller's SalesStatRead has to span the whole compute for them to agree
 * with each other.
 */
#include "statistics/sales_state.h"

#include "core/base/money.h"
#include "pos/x_report.h"
#include "statistics/sales_bookkeeping_reports.h"
#include "statistics/sales_pages.h"

namespace vd {

// A cancel thrown during one of the reads passes straight through, so the caller gets either the
// full set of pages or none.
DetailedStatePages ComputeDetailedState(const QSqlDatabase& db, const SalesStatFilter& filter, const SalesCancelCheck& cancelled,
                                        bool quikfit) {
    DetailedStatePages out;
    // The true asks for the state of one day: with a period of 1 to 31 March and a date of 5
    // March, only 5 March is read.
    out.inscriptions = OpenInscriptionSales(db, filter, true, cancelled).page;
    out.memberships = OpenMembershipSales(db, filter, true, cancelled).page;
    out.clubCards = OpenClubCards(db, filter, true, cancelled);
    out.minutesCards = OpenMinutesCards(db, filter, true, cancelled);
    out.daySales = OpenDaySales(db, filter, true, cancelled);
    // Only the revenue side: the report of the date prints nothing of the credit part, and a
    // number is listed when the date booked something to it or it received money that day.
    BkNrResults results;
    // The three bookkeeping calls share results, and ShownBkNrRows comes last because it turns
    // what the other two gathered into rows.
    ReadBkNrCardNumbers(db, results);
    OpenBkNrQueries(db, filter, true, results, cancelled, quikfit);
    out.bookkeeping = ShownBkNrRows(db, results);
    out.reservations = OpenReservations(db, filter, true, cancelled);
    return out;
}

// The totals are handed on by position, without their field names, so the order of each list here
// must match what the report of that page prints.
TicketLayout BuildStatPageReport(SalesReport report, const StatPage& rows, const SalesReportSelection& selection, bool inComposite) {
    QStringList fields;
    switch (report) {
    case SalesReport::Products: fields = {QStringLiteral("ExclTotal"), QStringLiteral("VatTotal"), QStringLiteral("Total")}; break;
    case SalesReport::Inscriptions:
    case SalesReport::Memberships:
        fields = {QStringLiteral("iprice"), QStringLiteral("Amountpaid"), QStringLiteral("AmountDue")};
        break;
    case SalesReport::ClubCards:
    case SalesReport::MinutesCards: fields = {QStringLiteral("AmountPaid")}; break;
    case SalesReport::DaySales: fields = {QStringLiteral("qty"), QStringLiteral("paid")}; break;
    case SalesReport::Reservations: fields = {QStringLiteral("Amount")}; break;
    }
    QStringList totals;
    // A quantity is summed as plain numbers and becomes Money only for the formatting: a total of
    // 3 pieces is formatted as an amount of 3.
    for (const QString& f : fields)
        totals << FormatMoney(f == QLatin1String("qty") ? Money::fromDouble(rows.numberTotal(f)) : rows.total(f));
    // The day sales and reservations reports print their own selection also among others.
    const bool composite = inComposite && report != SalesReport::DaySales && report != SalesReport::Reservations;
    return BuildSalesPageReport(report, StatPageLines(rows), totals, selection, composite);
}

TicketLayout BuildDetailedStateReport(const TicketLayout& xDetail, const DetailedStatePages& pages, const SalesReportSelection& selection,
                                      const QString& bookkeepingPeriod) {
    BkNrReportInput bk;
    bk.rows = pages.bookkeeping;
    bk.period = bookkeepingPeriod;
    // The order here is the print order. The X report must stay first, since the page-break loop
    // starts at index 1. The vector holds copies, so setting newPage leaves the caller's xDetail
    // unchanged.
    std::vector<TicketLayout> parts{
        xDetail,
        BuildStatPageReport(SalesReport::Inscriptions, pages.inscriptions, selection, true),
        BuildStatPageReport(SalesReport::Memberships, pages.memberships, selection, true),
        BuildStatPageReport(SalesReport::ClubCards, pages.clubCards, selection, true),
        BuildStatPageReport(SalesReport::MinutesCards, pages.minutesCards, selection, true),
        BuildStatPageReport(SalesReport::DaySales, pages.daySales, selection, true),
        BuildBkNrReport(BkNrReport::Revenue, bk),
        BuildStatPageReport(SalesReport::Reservations, pages.reservations, selection, true),
    };
    // Each report starts a page of its own.
    for (size_t i = 1; i < parts.size(); ++i)
        if (!parts[i].bands.empty()) parts[i].bands.front().newPage = true;
    return ComposeXReports(parts);
}

}  // namespace vd
