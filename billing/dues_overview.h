#pragma once
// The dues overview of a period: every open item of every client in one list (instalments,
// memberships, purchases put on the basket, bookings to pay), each with the client's name and
// identification number and how it is paid (PM 1: by the bank, PM 0: in cash). The list is built
// in this copy's own scratch database, replaced as a whole by the next build.
//
// This is the office's list of what falls due in a period; what a client owes now is the
// ledger's (ledger/dues.h), by other rules.
#include "core/base/money.h"
#include "core/base/spreadsheet.h"

#include <QDate>
#include <QString>
#include <optional>
#include <vector>

namespace vd {

class TData;

inline constexpr int kDuesBankCaption = 54;   // PM 1
inline constexpr int kDuesCashCaption = 142;  // PM 0

struct DuesRow {
    int id = 0;
    int clientId = 0;
    std::optional<int> idMethod;  // none for a company or a number without a member
    QString cliName;              // the member's last and first name, or the company's name
    int orderNo = 0;              // the source's own key
    QString prodName;
    int prodType = 0;  // the instalment's Type, 3 membership, 0 basket purchase, 5 booking
    Money amount, amountPaid;
    Money amountDue() const { return RoundToCents(amount - amountPaid); }
    QDate date;
    int pm = 1;
    QString paymentMethod;
};

// Rebuilds the list for from .. until in one scratch transaction: instalments due after `from`
// through `until`, memberships whose payment starts from `from` through `until`, basket purchases
// and bookings of members dated from `from` through `until`. Errors are thrown; the list before
// it is kept then. The rows written.
int BuildDuesOverview(TData& data, const QDate& from, const QDate& until);

// The list as built, by client name (then as built); only the rows of that PM when given.
std::vector<DuesRow> ReadDuesOverview(const TData& data, std::optional<int> pm = std::nullopt);

struct DuesTotals {
    Money amount, amountPaid, amountDue;
};
DuesTotals DuesOverviewTotals(const std::vector<DuesRow>& rows);

// The list as a workbook sheet with the grid's columns.
Sheet DuesOverviewSheet(const std::vector<DuesRow>& rows);

}  // namespace vd
