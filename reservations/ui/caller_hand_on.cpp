#include "reservations/ui/caller_hand_on.h"

#include "core/db/data_module.h"
#include "core/frame/app_context.h"
#include "reservations/ui/booking_dialog.h"
#include "reservations/ui/multi_court_dialog.h"
#include "reservations/ui/multi_slot_dialog.h"

#include <QApplication>

namespace vd {

namespace {

template <class Dialog>
Dialog* openDialog() {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* d = qobject_cast<Dialog*>(w); d && d->isVisible()) return d;
    return nullptr;
}

template <class Dialog>
void serve(Dialog& dialog, const CallerHandOn& caller) {
    if (caller.visitorKnown) dialog.holdDayVisitor({caller.visitorId, caller.visitorName, caller.visitorPhone, 1});
}

}  // namespace

bool HandCallerToBookingDialog(const CallerHandOn& caller) {
    if (auto* d = openDialog<TfrmResCell>()) return serve(*d, caller), true;
    if (auto* d = openDialog<TfrmMulticell>()) return serve(*d, caller), true;
    if (auto* d = openDialog<TfrmMulticellSquash>()) return serve(*d, caller), true;
    return false;
}

void CallerHandOnFrameModule::install(AppContext& context) {
    context.data.hooks().get<CallerIdHooks>().handToBookingDialog = HandCallerToBookingDialog;
}

}  // namespace vd
