#include "memberships/price_edit.h"

#include "core/db/data_module.h"
#include "core/db/sql.h"
#include "core/texts/messages.h"
#include "ledger/monthly_payments.h"
#include "ledger/sales_documents.h"
#include "members/edit_access_log.h"

#include <QLocale>

namespace vd {

namespace {
constexpr int kMsgRowChangedMeanwhile = 125;
constexpr int kMsgLogPriceEdit = 307;
constexpr int kMsgLogMarkedPaid = 5480;
constexpr int kLevelMarksBooked = 4;
}  // namespace

bool mayMarkInstalmentBooked(const TUser& user) { return user.AccessLevel >= kLevelMarksBooked; }

int SavePaymentRowPriceEdit(TData& data, const PaymentRowPriceEdit& edit, const TUser& user) {
    Transaction tx(data.database());
    InstalmentPriceEdit change;
    change.actDate = edit.actDate;
    change.amountInclVat = edit.amountInclVat;
    change.markBooked = edit.markBooked && mayMarkInstalmentBooked(user);
    const std::optional<InstalmentPriceEdited> done = EditOpenInstalmentPrice(data, edit.rowId, edit.expectedAmount, change);
    if (!done) return kMsgRowChangedMeanwhile;
    if (done->invoiceId != 0 && edit.invoiceText) SetDocumentNumberText(data, done->invoiceId, *edit.invoiceText);
    const QLocale locale;
    LogEditAccess(data, edit.memberNumber,
                  GetMessageText(kMsgLogPriceEdit)
                      .arg(locale.toString(edit.actDate, QLocale::ShortFormat), FormatMoney(done->amountInclVat)),
                  user);
    // A row booked as paid in full without a payment taken: the log keeps what it was and what
    // it became, so the books can be traced.
    if (done->markedBooked)
        LogEditAccess(data, edit.memberNumber,
                      GetMessageText(kMsgLogMarkedPaid).arg(FormatMoney(done->oldAmount), FormatMoney(done->amountInclVat)), user);
    tx.commit();
    return 0;
}

}  // namespace vd
