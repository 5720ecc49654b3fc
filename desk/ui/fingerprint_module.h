#pragma once
// The fingerprint readers in the program. After a login:
// - with KELVO, the fingerprint server client (made once, connected at once and kept connected;
//   connected again after the general settings and on the desk's reconnect request);
// - with UseFingerPrints, once: the fingerprint program bridge (Method2) or the built-in
//   matching, which live until the program ends.
// The module lists the desk's screens in the finger dispatch (the check-in screen, the manual
// access desk, the search-by-finger window), fills the desk's fingerprint hooks, wires the member
// page's fingerprint buttons and puts the search-by-finger button (btKELVO) on the main window.
#include "core/frame/frame_module.h"

#include <functional>
#include <memory>

class QWidget;

namespace vd {

class BuiltInFingerMatching;
class FingerCapture;
class FingerMatcher;
class FingerProgramBridge;
class FingerServerClient;
class NetworkRelay;

class FingerprintFrameModule : public FrameModule {
public:
    explicit FingerprintFrameModule(std::function<NetworkRelay*()> relay = {});
    ~FingerprintFrameModule() override;
    void installWindow(TfrmMain& frame, AppContext& context) override;

    FingerServerClient* client() const { return client_.get(); }
    FingerProgramBridge* bridge() const { return bridge_.get(); }
    BuiltInFingerMatching* matching() const { return matching_.get(); }

private:
    std::function<NetworkRelay*()> relay_;
    std::function<void()> connectClient_;
    std::unique_ptr<FingerServerClient> client_;
    std::unique_ptr<FingerProgramBridge> bridge_;
    std::unique_ptr<FingerCapture> capture_;
    std::unique_ptr<FingerMatcher> matcher_;
    std::unique_ptr<BuiltInFingerMatching> matching_;
};

// The capture device and matcher the built-in matching is made with at the next login; by
// default readers of none (no driver yet) and the simulated matcher. Tests plug theirs in.
void setProgramFingerDevices(std::function<std::unique_ptr<FingerCapture>()> capture,
                             std::function<std::unique_ptr<FingerMatcher>()> matcher);
// The program's built-in matching while the module keeps one, else null.
BuiltInFingerMatching* programFingerMatching();

}  // namespace vd
