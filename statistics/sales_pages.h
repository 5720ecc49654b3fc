#pragma once
// The booked-payment pages of the sales statistics: returns, reservations, club cards, minutes
// cards, day sales, memberships and inscriptions. Each reads its payments in one statement with
// the names its grid shows (member or company, booking user, salesperson) joined in.
#include "statistics/sales_stat.h"

namespace vd {

// `dayState`: the detailed state of one day (SalesConditions).
StatPage OpenReturns(const QSqlDatabase& db, const SalesStatFilter& filter, bool dayState, const SalesCancelCheck& cancelled = {});
StatPage OpenReservations(const QSqlDatabase& db, const SalesStatFilter& filter, bool dayState, const SalesCancelCheck& cancelled = {});
StatPage OpenClubCards(const QSqlDatabase& db, const SalesStatFilter& filter, bool dayState, const SalesCancelCheck& cancelled = {});
StatPage OpenMinutesCards(const QSqlDatabase& db, const SalesStatFilter& filter, bool dayState, const SalesCancelCheck& cancelled = {});
StatPage OpenDaySales(const QSqlDatabase& db, const SalesStatFilter& filter, bool dayState, const SalesCancelCheck& cancelled = {});

// The memberships and inscriptions pages: one row per payment, and the number of distinct
// clients who paid, which the name column's footer divides the paid total by.
struct PaymentsPage {
    StatPage page;
    qint64 distinctClients = 0;
};
PaymentsPage OpenMembershipSales(const QSqlDatabase& db, const SalesStatFilter& filter, bool dayState, const SalesCancelCheck& cancelled = {});
PaymentsPage OpenInscriptionSales(const QSqlDatabase& db, const SalesStatFilter& filter, bool dayState, const SalesCancelCheck& cancelled = {});

// The name column's footer: caption 1480, a blank and the average paid per client.
QString AveragePerClientFooter(Money paidTotal, qint64 distinctClients);

}  // namespace vd
