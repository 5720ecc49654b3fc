#pragma once
// The caller window hands a caller to the booking dialog open on the planner or the court grid:
// the one-slot dialog first, then the multi-slot dialog, then the court grid's multi-court
// dialog; only the first one found takes him. A member reaches it as the main window's member
// (the dialogs follow that one); a day visitor becomes the visitor the dialog holds.
#include "core/frame/frame_module.h"
#include "members/caller_id.h"

namespace vd {

// False when none of the dialogs is open.
bool HandCallerToBookingDialog(const CallerHandOn& caller);

class CallerHandOnFrameModule : public FrameModule {
public:
    void install(AppContext& context) override;
};

}  // namespace vd
