#pragma once
// The cash register's sale as the pay keys hand it to the payment screen: the grid's lines with
// who the sale is for and who rings it up. The register keeps no other copy of the sale, so the
// payment books exactly these lines.
#include "core/base/money.h"
#include "pos/sale_lines.h"

#include <QDateTime>
#include <QString>
#include <vector>

namespace vd {

struct RegisterSale {
    const SaleLines* lines = nullptr;  // the grid, the discount line and the composite sub-items included
    SaleClient client;                 // the member's price rules (empty for a company or a walk-in)
    int memberNo = 0;                  // the selected member, 0 none (PersNo)
    int companyNo = 0;                 // the selected company, 0 none
    int userNo = 0;                    // the staff member at the register
    QDateTime sessionDate;             // the open session's opening: the sale date
    int returnReason = 0;
    bool returnMode = false;
    int tokens = 0;                    // what the sale costs in tokens; 0 when it cannot be paid so
    Money tokenRate;                   // Rate of the tokens payment method
};

// What the payment screen answers the register.
struct RegisterPayResult {
    bool booked = false;   // the amount due is covered and the order is booked
    int orderNo = 0;
    Money clubCardBefore;  // CCbefore of the payment's booked row, for the pole display
};

}  // namespace vd
