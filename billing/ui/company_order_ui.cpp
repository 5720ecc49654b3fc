#include "billing/ui/company_order_ui.h"

#include "billing/billing_log.h"
#include "billing/company_order.h"
#include "core/ui/error_boundary.h"
#include "core/ui/message_boxes.h"
#include "core/users/current_user.h"
#include "pos/register_sale.h"
#include "pos/ui/payment_dialogs.h"
#include "pos/ui/ticket_print.h"

namespace vd {

namespace {
constexpr int kYes = 6;  // ConfirmMessage's yes
}  // namespace

bool PlaceCompanyOrderHere(QWidget* parent, TData& data, const RegisterSale& sale, const QString& sellerName) {
    if (const int refused = CompanyOrderRefusal(sale)) {
        ShowErrorMessage(refused);
        return false;
    }
    CompanyOrderPlaced placed;
    if (!guarded([&] { placed = PlaceCompanyOrder(data, sale); }, kMsgSaveFailed, lcBilling())) return false;
    // The tickets print the order as it was committed: two copies, one for each side.
    const QString seller = sellerName.isEmpty() ? CurrentUser().Name : sellerName;
    guarded(
        [&] {
            const TicketLayout ticket = BuildCompanyOrderTicket(data, placed.orderDocumentId, seller);
            const TicketSink sink = workstationTicketSink(parent);
            for (int copy = 0; copy < 2 && !ticket.isEmpty(); ++copy) sink(ticket);
        },
        kMsgReadFailed, lcBilling());
    if (ConfirmMessage(kMsgPayCompanyInvoiceNow) != kYes) return true;
    // The register pays what this sale put on the invoice: the order's total.
    if (placed.offered == Money()) return true;
    PayDialogOptions options;
    options.parent = parent;
    PayInvoiceDialog(data, placed.invoiceId, sale.companyNo, true, placed.offered, options);
    return true;
}

}  // namespace vd
