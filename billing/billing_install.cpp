#include "billing/billing_install.h"

#include "billing/bank_batches.h"
#include "core/db/hook_registry.h"
#include "ledger/ledger_hooks.h"

namespace vd {

void installBillingHooks(HookRegistry& hooks) {
    hooks.get<LedgerHooks>().closeBankExportOfPayment = [](TData& data, int bookedPaymentId, const QDate& today) {
        return CloseBankExportOfPayment(data, bookedPaymentId, today);
    };
}

}  // namespace vd
