#pragma once
// How a subsystem plugs into the main window. Each subsystem has one frame module; the
// program installs them from one list, so the frame itself names no subsystem.
//   - install: what needs no window, on the context: command handlers, the steps before and
//     after a command (a launcher's clean-up, a settings form's follow-up), login jobs;
//   - installWindow: the widget side (a page, the links between the page and the window),
//     for modules that have one; their class lives under the subsystem's ui/ folder.
#include "core/frame/app_context.h"

#include <memory>
#include <vector>

namespace vd {

class TfrmMain;

class FrameModule {
public:
    virtual ~FrameModule() = default;
    virtual void install(AppContext&) {}
    virtual void installWindow(TfrmMain&, AppContext&) {}
};

using FrameModules = std::vector<std::unique_ptr<FrameModule>>;

}  // namespace vd
