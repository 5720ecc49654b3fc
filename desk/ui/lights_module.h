#pragma once
// The lights and the turnstile monitors of this workstation: the light and relay driver lives as
// long as the main window (its timer follows LightContr, checked again whenever the main window
// becomes active), the light configuration screen (msLight), the monitors' launcher
// (atbCCheckin; the monitors close with the main window) and their set-up (msCheckinScreen).
#include "core/frame/frame_module.h"

#include <QString>
#include <memory>

namespace vd {

class LightDriver;

class LightsFrameModule : public FrameModule {
public:
    LightsFrameModule();
    ~LightsFrameModule() override;
    void installWindow(TfrmMain& frame, AppContext& context) override;

private:
    std::unique_ptr<LightDriver> driver_;
};

// The program's light driver while the module keeps it, else null.
LightDriver* programLightDriver();

// Shows a relay pulse's line in a plain box: the pulse notice of the ShowTurngate setting.
void ShowRelayPulseLine(const QString& line);

}  // namespace vd
