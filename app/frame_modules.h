#pragma once
// The one list of the subsystems that plug into the main window.
#include "core/frame/frame_module.h"

namespace vd {

// A new set of the program's frame modules, in the order they are installed.
FrameModules frameModules();

// The subsystems' fixed rows (the payment methods 1 .. 11), installed in the data module before
// it opens the club database, so that a new database holds them from its first start.
void installFixedRowFillers();

}  // namespace vd
