#pragma once
// The overview of the reductions a member was granted on his inscriptions (the Reductions rows
// written when a reduced inscription was sold), as the reductions window lists it and as its
// spreadsheet export writes it.
#include "core/base/money.h"
#include "core/base/spreadsheet.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <vector>

namespace vd {

class TData;

struct GrantedReduction {
    QDate Date;
    QString Name;      // the type's name at the sale
    Money OrigPrice;   // before the reduction
    double Reduction = 0;  // percent
    Money price;       // what was paid
};

// The member's rows in the order they were granted; none for member number 0.
std::vector<GrantedReduction> GrantedReductions(const TData& data, int memberNumber);

// The window's caption: the member's last name.
QString ReductionListCaption(const TData& data, int memberNumber);

// The column titles: date, name, price before, the reduction's caption with a percent sign, price.
QStringList ReductionListTitles();

// The rows as one spreadsheet sheet under the titles (dates as dates, prices as money, the
// percentage as a number).
Sheet ReductionListSheet(const QString& sheetName, const std::vector<GrantedReduction>& rows);

}  // namespace vd
