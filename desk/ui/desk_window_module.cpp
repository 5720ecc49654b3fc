#include "desk/ui/desk_window_module.h"

#include "core/frame/app_context.h"
#include "core/frame/frame_commands.h"
#include "core/frame/main_window_rules.h"
#include "core/frame/member_context.h"
#include "core/ui/main_window.h"
#include "core/ui/window_steps.h"
#include "core/ui/error_boundary.h"
#include "core/texts/captions.h"
#include "core/users/data_corrections.h"
#include "core/users/login.h"
#include "desk/visits.h"
#include "desk/booking_entitlement.h"
#include "desk/desk_log.h"
#include "memberships/ui/mass_change_progress.h"
#include "desk/ui/manual_access_form.h"
#include "desk/ui/visit_maintenance_forms.h"
#include "desk/manual_access.h"
#include "memberships/inscription_validity.h"
#include "core/ui/error_boundary.h"
#include "desk/desk_log.h"
#include "members/ui/member_page.h"
#include "platform/sound_player.h"

#include <QPointer>

namespace vd {

DeskWindowFrameModule::DeskWindowFrameModule(std::shared_ptr<SoundPlayer> sound) : sound_(std::move(sound)) {
    if (!sound_) sound_ = MakeDeskSoundPlayer();
}

void DeskWindowFrameModule::install(AppContext& context) {
    (void)context;
    // The once-only repairs of the desk's rows, run by the login's correction runner.
    SetCorrection(CorrectionSlot::Corr8, [](TData& data, const CorrectionProgress&) { return RemoveDuplicateVisits(data); });
    // The login shows its please-wait form meanwhile; no event is let through while the link's
    // transaction is open, so it has no Cancel.
    SetCorrection(CorrectionSlot::ResRecalc, [](TData& data, const CorrectionProgress&) {
        const int linked = RelinkReservedLines(data, [](int) { return true; });
        if (linked < 0) throw CorrectionStopped();
        return linked;
    });
}

void DeskWindowFrameModule::installWindow(TfrmMain& frame, AppContext& context) {
    TData& data = context.data;
    MemberContext& member = context.member;
    std::shared_ptr<SoundPlayer> sound = sound_;
    auto desk = std::make_shared<QPointer<TfrmManAccess>>();
    TfrmMain* owner = &frame;
    CommandTable* commands = &context.commands;
    context.commands.setHandler(QStringLiteral("atbManAccess"), [&data, &member, sound, desk, owner, commands] {
        if (!*desk) {
            *desk = new TfrmManAccess(data, member, sound.get(), owner);
            TfrmManAccess* form = *desk;
            QObject::connect(form, &TfrmManAccess::deskLeft, form, [form, &member, owner] {
                const int number = form->memberForMainWindow();
                if (number > 0 && number != member.current()) member.setCurrent(number);
                // Staff coming back from the desk see the member's Clients page.
                owner->showPage(pgClients);
            });
            // The main window minimises the desk when it becomes active and takes its member
            // back; the desk's amount blinks with the member page's.
            owner->minimiseOnActivation(form);
            QObject::connect(owner, &TfrmMain::activated, form, &TfrmManAccess::MainWindowActivated);
            // While the desk exists the main window, once active, has the planner and the court
            // grids step aside as well.
            QObject::connect(owner, &TfrmMain::activated, form,
                             [] { minimiseShownWindows({QLatin1String(kPlannerWindow), QLatin1String(kCourtGridWindow)}); });
            if (auto* page = owner->findChild<TMemberPage*>()) page->setDeskDueField(form->edDue);
            QObject::connect(form, &TfrmManAccess::inscriptionsRequested, owner, [owner, commands] {
                if (owner->showPage(pgInscriptions) && commands->hasHandler(QStringLiteral("atbInscr")))
                    owner->runCommand(QStringLiteral("atbInscr"));
            });
        }
        (*desk)->ActivateDesk();
    });
    // The member page's visits by activity (bbAct, right 37): on his inscription valid today,
    // else his first.
    if (auto* page = owner->findChild<TMemberPage*>())
        page->setActivityVisitsScreen([&data, owner](int number) {
            std::optional<int> inscription;
            guarded([&] {
                inscription = HasValidInscription(data, number);
                if (!inscription) {
                    const std::vector<DeskListRow> all = DeskInscriptions(data, number, true);
                    if (!all.empty()) inscription = all.front().id;
                }
            }, kMsgReadFailed, lcDesk());
            if (!inscription) return;
            TfrmActVisits dialog(data, number, *inscription, owner);
            dialog.exec();
        });
    for (const char* alias : {"Manualaccess1"})
        if (!context.commands.hasHandler(QString::fromLatin1(alias)))
            context.commands.setAlias(QString::fromLatin1(alias), QStringLiteral("atbManAccess"));
}

}  // namespace vd
