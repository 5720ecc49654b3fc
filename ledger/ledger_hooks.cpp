/*
 * Fetches the ledger's callbacks by their type from the data module's hooks.
 */
#include "ledger/ledger_hooks.h"

#include "core/db/data_module.h"

namespace vd {

const LedgerHooks& ledgerHooks(TData& data) { return data.hooks().get<LedgerHooks>(); }

}  // namespace vd
