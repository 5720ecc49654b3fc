#pragma once
// What desk screens ask of the fingerprint server client: connect again, open the
// identification window at a place on the screen, close it. The client's frame module fills
// these in; an empty one does nothing.
#include <functional>

namespace vd {

struct FingerprintClientHooks {
    std::function<void()> reconnect;
    std::function<void(int x, int y)> activateMatching;
    std::function<void()> deactivate;
};

FingerprintClientHooks& fingerprintClientHooks();

}  // namespace vd
