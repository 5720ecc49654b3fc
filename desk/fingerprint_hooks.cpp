/*
 * Holds the single set of hooks, made on the first call.
 */
#include "desk/fingerprint_hooks.h"

namespace vd {

FingerprintClientHooks& fingerprintClientHooks() {
    static FingerprintClientHooks hooks;
    return hooks;
}

}  // namespace vd
