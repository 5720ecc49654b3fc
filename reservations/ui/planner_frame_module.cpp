#include "reservations/ui/planner_frame_module.h"

#include "core/db/data_module.h"
#include "core/frame/frame_commands.h"
#include "core/frame/member_context.h"
#include "core/ui/main_window.h"
#include "desk/ui/day_visitor_form.h"
#include "memberships/ui/contract_page.h"
#include "reservations/ui/client_overview_form.h"
#include "reservations/ui/series_booking_form.h"
#include "resources/resource_lights.h"

#include <QDateEdit>

namespace vd {

PlannerFrameModule::PlannerFrameModule(PlannerLightSwitch lights) : lights_(std::move(lights)) {}
PlannerFrameModule::~PlannerFrameModule() = default;

TfrmReserv& PlannerFrameModule::showPlanner(TData& data) {
    if (!planner_) {
        PlannerLightSwitch lights = lights_;
        if (!lights) {
            // The light of a court switched from its name: through the session control's switch,
            // the occupancy through the resources' write path.
            lights = [this](TData& d, int resId, bool isRelay, bool turnOn) {
                return SwitchPlannerLight(d, resId, isRelay, turnOn, plannerLightHooks(d, [this](int id, int state) {
                                              // The court grids are told too when they listen.
                                              if (!TellLightWindows(id, state) && planner_) planner_->SetResourceLight(id, state > 0);
                                          }));
            };
        }
        planner_ = std::make_unique<TfrmReserv>(data, standardPlannerAtomWrites(), std::move(lights));
        planner_->setMemberContext(member_);
    }
    planner_->showToday();
    planner_->showMaximized();
    planner_->raise();
    planner_->activateWindow();
    return *planner_;
}

void PlannerFrameModule::installWindow(TfrmMain& main, AppContext& context) {
    TData& data = context.data;
    member_ = &context.member;
    context.commands.setHandler(QStringLiteral("atbReserv"), [this, &data] { showPlanner(data); });
    // The reservation overview of the current member, and of a day visitor from his form.
    MemberContext* member = &context.member;
    QWidget* owner = &main;
    context.commands.setHandler(QStringLiteral("sbOverviewRes"), [&data, member, owner] {
        if (member->current() <= 0) return;
        ShowClientOverview(data, {OverviewClientKind::Member, member->current()}, owner);
    });
    data.hooks().get<DayVisitorFormHooks>().showReservations = [](TData& d, QWidget* owner, int dayVisitorId) {
        ShowClientOverview(d, {OverviewClientKind::DayVisitor, dayVisitorId}, owner);
    };
    // The contract page of an inscription books a group's series for its member and period.
    data.hooks().get<ContractPageHooks>().bookGroupSeries = [](TData& d, QWidget* owner, const ContractBookRequest& rq) {
        MemberContext member;
        member.setCurrent(rq.memberNumber);
        TfrmMultires form(d, &member, owner);
        form.dtpFrom->setDate(rq.from);
        form.dtpTo->setDate(rq.to);
        form.SelectBookingGroup(rq.groupId, rq.inscriptionId);
        form.exec();
        return form.booked();
    };
    // The exit command frees the planner; the next start of the main window makes it anew.
    const CommandTable::Handler before = context.commands.handler(QStringLiteral("beforeExit"));
    context.commands.setHandler(QStringLiteral("beforeExit"), [this, before] {
        if (before) before();
        planner_.reset();
    });
}

}  // namespace vd
