#pragma once
// The supplier statistics: what was sold of one supplier's products on invoices and credit notes
// of a period, per product and document, with the product's and the report's totals. A credit
// note's quantity counts negative; its amounts enter the sums as stored (with their sign).
#include "core/base/money.h"
#include "core/base/spreadsheet.h"

#include <QDate>
#include <QString>
#include <vector>

namespace vd {

class TData;

// One product's lines on one document, summed.
struct SupplierStatRow {
    int prodNo = 0;
    QString prodName;
    int invoiceId = 0;
    int invType = 0;
    QString invNoStr;
    QString invCompany;
    QDate regDate;
    int clientId = 0;
    QDate printDate;
    int supplier = 0;
    qint64 totQty = 0;  // as stored
    qint64 qtyShow = 0;  // negative on a credit note
    Money excl, vat, amount;
};

// A product's rows and their sums.
struct SupplierStatProduct {
    int prodNo = 0;
    QString prodName;  // that of its first row
    std::vector<SupplierStatRow> rows;
    qint64 qtyShow = 0;
    Money excl, vat, amount;
};

struct SupplierStatistics {
    int supplier = 0;
    QString supplierName;  // the company's name
    QDate from, until;
    std::vector<SupplierStatProduct> products;  // by product number
    Money excl, vat, amount;  // the whole report (no quantity)
};

// The statistics of supplier company `supplier` (Companies.Number) for from..until, both days
// included; until before from gives no rows.
SupplierStatistics ReadSupplierStatistics(const TData& data, int supplier, const QDate& from, const QDate& until);

// The report's rows as one sheet, as the report prints them without its title, product footers
// and summary: a product's header row, then its documents.
Sheet SupplierStatisticsSheet(const SupplierStatistics& stat);

}  // namespace vd
