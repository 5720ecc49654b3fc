/*
 * Registers handlers for the main window's commands; each runs a modal dialog or, for the
 * add-visit step, shows one lasting window. The handlers keep references into the AppContext, so
 * its data and member must outlive them. Settings are read through ws() at each press, so a
 * changed setting counts from the next press on.
 */
#include "desk/ui/kelvo_module.h"

#include "core/frame/app_context.h"
#include "core/frame/frame_commands.h"
#include "core/frame/main_window_rules.h"
#include "core/frame/member_context.h"
#include "core/settings/workstation_settings.h"
#include "core/ui/main_window.h"
#include "desk/entrance_doors.h"
#include "desk/fingerprint_hooks.h"
#include "desk/reader_frame_module.h"
#include "desk/ui/coin_reader_form.h"
#include "desk/ui/doors_module.h"
#include "desk/ui/kelvo_form.h"
#include "desk/ui/quikfit_form.h"
#include "desk/ui/search_by_finger_form.h"

namespace vd {

KelvoFrameModule::KelvoFrameModule() = default;

// The window also has the main window as its Qt parent. If that parent went first, the QPointer is
// null and the delete does nothing; otherwise the window is destroyed here.
KelvoFrameModule::~KelvoFrameModule() { delete quikfit_.data(); }

void KelvoFrameModule::installWindow(TfrmMain& frame, AppContext& context) {
    TData& data = context.data;
    MemberContext& member = context.member;
    TfrmMain* owner = &frame;
    context.commands.setHandler(QStringLiteral("msKelvo"), [&data, owner] {
        {
            TfrmKELVO screen(data, owner);
            screen.exec();
        }
        // Comes after the screen's block has ended, so the reconnect follows both the dialog and
        // its destruction.
        if (ws().KELVO)
            if (const auto& reconnect = fingerprintClientHooks().reconnect) reconnect();
    });
    context.commands.setHandler(QStringLiteral("msCoinReader"), [&data, owner] {
        TfrmCoinreader screen(data, owner);
        screen.exec();
    });
    context.commands.setHandler(QStringLiteral("btKELVO"), [&data, &member, owner] {
        if (const auto& activate = fingerprintClientHooks().activateMatching) activate(ws().XKELVOCheckin, ws().YKELVOCheckin);
        TfrmSearchByFinger search(data, [&member, owner](int number) {
            if (number != member.current()) member.setCurrent(number);
            owner->showPage(pgClients);
        }, owner);
        search.exec();
    });
    // In the self-service entry mode the add-visit button and the manual access entries open
    // the Quikfit window, made once and shown again on later presses.
    context.commands.addBefore(QStringLiteral("sbAddVisit"), [this, &data, owner] {
        if (!ws().Quikfit) return true;
        // Null before the first press and again if the window was destroyed meanwhile.
        if (!quikfit_) {
            quikfit_ = new TfrmQuikfit(data, programReaderAccessHooks(data, [] {
                EntranceDoors* doors = programDoors();
                return doors ? &doors->networkRelay() : nullptr;
            }), owner);
        }
        quikfit_->showAgain();
        return false;
    });
}

}  // namespace vd
