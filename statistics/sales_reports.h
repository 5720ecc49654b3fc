#pragma once
// The printed reports of the sales statistics' pages: each prints the page's lines (line 0 the
// headers, never printed; the fields split at tabs) on A4 with the footer totals it is given.
#include "core/letters/ticket_layout.h"

#include <QDate>
#include <QStringList>

namespace vd {

enum class SalesReport { MinutesCards, ClubCards, Reservations, DaySales, Memberships, Inscriptions, Products };

// What the selection band prints: the screen's staff box, dates, and for the products report
// the point of sale, product type and VAT boxes, as shown.
struct SalesReportSelection {
    QString staff;
    bool singleDate = true;
    QDate date, from, to;
    QString pos, productType, vat;
};

// `totals`: the formatted footer totals the report takes, in column order. `inComposite`: the
// report is printed with others, its selection band (minutes and club cards) left out.
TicketLayout BuildSalesPageReport(SalesReport report, const QStringList& lines, const QStringList& totals,
                                  const SalesReportSelection& selection, bool inComposite = false);

}  // namespace vd
