/*
 * Connects the ledger to the booking lines: its markBookingLinePaid hook, once installed, calls
 * MarkBookingLinePaid with the same arguments.
 */
#include "resources/resources_install.h"

#include "core/db/hook_registry.h"
#include "ledger/ledger_hooks.h"
#include "resources/booking_lines.h"

namespace vd {

void installResourcesHooks(HookRegistry& hooks) {
    hooks.get<LedgerHooks>().markBookingLinePaid = [](TData& data, int lineId, int transactionNo) {
        return MarkBookingLinePaid(data, lineId, transactionNo);
    };
}

}  // namespace vd
