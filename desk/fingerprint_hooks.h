#pragma once
// What the desk's screens ask of the fingerprint server's client: reconnect after its settings
// changed, open the identification window at a screen position, and stop identifying. The
// client fills these in when it is made; an empty function does nothing.
#include <functional>

namespace vd {

struct FingerprintClientHooks {
    std::function<void()> reconnect;
    std::function<void(int x, int y)> activateMatching;
    std::function<void()> deactivate;
};

// The program's one set.
FingerprintClientHooks& fingerprintClientHooks();

}  // namespace vd
