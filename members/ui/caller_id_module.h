#pragma once
// Puts the caller window into the program: on a workstation that identifies callers
// (UseCallerID), the main window's first activation makes the window, shown minimised, which
// then lives as long as the main window. Its line is the PBX's manager interface when the
// workstation names one; otherwise the window says what to set up.
#include "core/frame/frame_module.h"

#include <QString>
#include <functional>
#include <memory>

namespace vd {

class PhoneCallSource;
class TData;
struct WorkstationSettings;
class TfrmcallerID;

class CallerIdFrameModule : public FrameModule {
public:
    // `inscriptionStatusText`: the shown text of an inscription's status.
    explicit CallerIdFrameModule(std::function<QString(int status)> inscriptionStatusText = {});
    void installWindow(TfrmMain& frame, AppContext& context) override;

    // Makes the window when the workstation identifies callers and none exists yet; the window.
    TfrmcallerID* ensureWindow(TfrmMain& frame, TData& data, const WorkstationSettings& settings);
    // The line a new window listens to; by default the PBX of the workstation's settings
    // (null when they are not set). Tests put in a simulator.
    using LineFactory = std::function<std::unique_ptr<PhoneCallSource>()>;
    void setLineFactory(LineFactory factory) { lineFactory_ = std::move(factory); }

private:
    std::function<QString(int)> statusText_;
    LineFactory lineFactory_;
};

}  // namespace vd
