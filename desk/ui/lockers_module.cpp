/*
 * Builds the locker opener on a network relay and an alarm link when the main window is installed
 * and registers opener and link program-wide. It then starts the opener, releases the day's
 * lockers and binds msLockers.
 */
#include "desk/ui/lockers_module.h"

#include "core/frame/app_context.h"
#include "core/frame/frame_commands.h"
#include "core/settings/workstation_settings.h"
#include "core/ui/error_boundary.h"
#include "core/ui/main_window.h"
#include "desk/desk_log.h"
#include "desk/locker_outputs.h"
#include "desk/lockers.h"
#include "desk/ui/lockers_forms.h"
#include "platform/network_relay.h"

namespace vd {

LockersFrameModule::LockersFrameModule() = default;

LockersFrameModule::~LockersFrameModule() {
    if (programLockerOpener() == opener_.get()) setProgramLockers(nullptr, nullptr);
}

void LockersFrameModule::installWindow(TfrmMain& frame, AppContext& context) {
    TData& data = context.data;
    // The old opener was built from the old relay and alarm link, so a repeated install
    // unregisters and destroys it before replacing them.
    if (programLockerOpener() == opener_.get()) setProgramLockers(nullptr, nullptr);
    opener_.reset();
    relay_ = std::make_unique<NetworkRelay>();
    alarm_ = std::make_unique<LockerAlarmLink>();
    const WorkstationSettings& s = ws();
    if (!s.ODBCName.trimmed().isEmpty()) alarm_->open(s.ODBCName, s.ODBCUser, s.ODBCPassword);
    opener_ = std::make_unique<LockerOpener>(data, *relay_, alarm_.get());
    setProgramLockers(opener_.get(), alarm_.get());
    guarded([&] { opener_->start(); }, kMsgActionFailed, lcDesk());
    // Guarded apart from the start, so a failed start does not keep the release from running.
    guarded([&] { ReleaseLockersOfDay(data, ws().Pos); }, kMsgActionFailed, lcDesk());

    TfrmMain* owner = &frame;
    TData* d = &data;
    context.commands.setHandler(QStringLiteral("msLockers"), [owner, d] {
        TfrmLockers list(*d, owner);
        list.exec();
    });
}

}  // namespace vd
