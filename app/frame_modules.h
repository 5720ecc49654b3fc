#pragma once
// The one list of the subsystems that plug into the main window.
#include "core/frame/frame_module.h"

namespace vd {

// A new set of the program's frame modules, in the order they are installed.
FrameModules frameModules();

}  // namespace vd
