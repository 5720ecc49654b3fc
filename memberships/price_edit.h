#pragma once
// The price edit of one payment row of an inscription on the main window's inscription page: a
// new due date and amount for a row nothing has been paid on, kept in the row's proportion of net
// to VAT, its stop amounts dropped, booked when a user of level 4 or higher ticks it, the number
// text of the document carrying it corrected, and an entry in the member's edit log.
#include "core/base/money.h"
#include "core/users/current_user.h"

#include <QDate>
#include <QString>
#include <optional>

namespace vd {

class TData;

// Only a user of level 4 or higher may mark the row booked.
bool mayMarkInstalmentBooked(const TUser& user);

struct PaymentRowPriceEdit {
    int memberNumber = 0;    // whose edit log gets the entry
    int rowId = 0;
    Money expectedAmount;    // the row's amount as the dialog showed it
    QDate actDate;
    Money amountInclVat;
    bool markBooked = false;
    std::optional<QString> invoiceText;  // the carrying document's number text; none: left as it is
};

// Saves the edit in one transaction: 0 when saved, else the message number (125: the row was
// paid or changed meanwhile, or is gone; nothing is written). A tick on the booked box by a user
// below level 4 is ignored.
int SavePaymentRowPriceEdit(TData& data, const PaymentRowPriceEdit& edit, const TUser& user = CurrentUser());

}  // namespace vd
