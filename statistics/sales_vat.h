#pragma once
// The VAT breakdown of the sales of the chosen period by payment method, and the inscription
// income allocated per calendar month.
#include "statistics/sales_stat.h"

namespace vd {

class TData;

// One part of a sale that carries one VAT rate (the bookkeeping reports group them by method
// and rate). The rows belong to the report that asked for them; nothing is written.
struct VatBreakdownRow {
    int payMethod = 0;
    Money incl;
    double vatProc = 0;
    Money excl;
    Money vat;  // incl - excl
};
// The six sources (products, memberships, inscriptions, day sales, reservations, club and
// minute cards) under the filter's conditions (no location, type or VAT filter).
std::vector<VatBreakdownRow> FillVatBreakdown(const QSqlDatabase& db, const SalesStatFilter& filter,
                                              const SalesCancelCheck& cancelled = {});

// One calendar month of the allocation.
struct AllocationRow {
    int year = 0;
    int month = 0;
    Money priceInclVat;
};
// The months of the date (its month) or the period (from the start's month through the end's;
// an end before the start: the start's month), each with the inscription payments spread over
// their type's months whose inscription runs in that month.
std::vector<AllocationRow> FillAllocation(const QSqlDatabase& db, const SalesStatFilter& filter,
                                          const SalesCancelCheck& cancelled = {});
// Replaces the scratch table Allocation's rows by these, in one transaction.
void StoreAllocation(TData& data, const std::vector<AllocationRow>& rows);
StatPage AllocationPage(const std::vector<AllocationRow>& rows);

}  // namespace vd
