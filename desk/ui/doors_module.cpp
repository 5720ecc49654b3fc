#include "desk/ui/doors_module.h"

#include "core/frame/app_context.h"
#include "core/frame/frame_commands.h"
#include "core/frame/member_context.h"
#include "core/settings/workstation_settings.h"
#include "core/ui/main_window.h"
#include "desk/desk_log.h"
#include "desk/entrance_doors.h"
#include "desk/gate_passes.h"
#include "desk/relay_pulses.h"
#include "desk/self_checkin.h"
#include "desk/ui/lights_module.h"
#include "desk/ui/self_checkin_form.h"

#include <QDebug>

namespace vd {

namespace {
EntranceDoors* gDoors = nullptr;
}

EntranceDoors* programDoors() { return gDoors; }

DoorsFrameModule::DoorsFrameModule() = default;

DoorsFrameModule::~DoorsFrameModule() {
    if (gDoors == doors_.get()) gDoors = nullptr;
    // The screen keeps no pointer to doors that are gone.
    if (doors_ && checkinDoorOpener() == doors_.get()) setCheckinDoorOpener(nullptr);
}

void DoorsFrameModule::installWindow(TfrmMain& frame, AppContext& context) {
    TData& data = context.data;
    EntranceDoorsHooks hooks;
    hooks.checkinScreenUp = [] { return TfrmCheckin::instance() != nullptr; };
    hooks.pulseNotice = ShowRelayPulseLine;
    if (gDoors == doors_.get()) gDoors = nullptr;
    doors_ = makeEntranceDoors(data, hooks);
    EntranceDoors* doors = doors_.get();
    gDoors = doors;
    // A door a test put in place stays.
    if (!hasCheckinDoorOpener()) setCheckinDoorOpener(doors);

    // A card at the door controller's reader: the member is made current and passes; an
    // automatic terminal with the screen up shows the result.
    MemberContext* member = &context.member;
    QObject::connect(doors, &EntranceDoors::cardWaiting, doors, [&data, doors, member](int cardNumber) {
        const int code = HandleDoorCard(data, cardNumber, *doors, standardGateHooks());
        if (cardNumber > 0 && code != 1) member->setCurrent(cardNumber);
        if (TfrmCheckin* screen = TfrmCheckin::instance(); screen && ws().AutCheckin)
            screen->logic().ShowDoorCardResult(cardNumber, code);
    });
    QObject::connect(doors, &EntranceDoors::noCardWaiting, doors, [] {
        if (TfrmCheckin* screen = TfrmCheckin::instance(); screen && ws().AutCheckin) screen->logic().ResetIdleDisplay();
    });

    // The older door button opens the entry only where a door control or a network entrance is set.
    context.commands.setHandler(QStringLiteral("bbOpenOld"), [doors] {
        if (EntranceDoorButtonWorks(ws())) doors->OpenEntrance();
    });
    // The door menu's items pulse the network gate they name. The doors are looked up at the
    // press, so a menu that outlives them does nothing.
    frame.setDoorHandler([&data](int idAct) {
        if (idAct == 0) return;
        if (EntranceDoors* d = programDoors()) PulseRelayByIDAct(data, d->networkRelay(), idAct, ShowRelayPulseLine);
    });
    doors->start();
}

}  // namespace vd
