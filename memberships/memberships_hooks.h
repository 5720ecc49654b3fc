#pragma once
// What memberships asks of billing, which stands above it: an inscription put on hold or
// released takes its open direct debits along. billing fills these in at start
// (app/logic_hooks.cpp); both run inside the hold's transaction.
#include <functional>

namespace vd {

class TData;

struct MembershipsHooks {
    // The number of the inscription's direct-debit rows held or released.
    std::function<int(TData&, int inscriptionId)> holdInscriptionDebits;
    std::function<int(TData&, int inscriptionId)> releaseInscriptionDebits;
};

}  // namespace vd
