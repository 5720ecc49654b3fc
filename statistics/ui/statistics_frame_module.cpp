#include "statistics/ui/statistics_frame_module.h"

#include "core/db/data_module.h"
#include "core/db/hook_registry.h"
#include "core/frame/app_context.h"
#include "core/frame/frame_commands.h"
#include "core/ui/main_window.h"
#include "members/ui/company_page.h"
#include "memberships/inscription_lists.h"
#include "statistics/ui/from_until_form.h"
#include "statistics/ui/orders_overview_form.h"
#include "statistics/ui/overview_form.h"

namespace vd {

void StatisticsFrameModule::install(AppContext& context) {
    context.data.hooks().get<ConfirmationLetterHooks>().printConfirmationLetters = [](TData& data, QWidget* parent,
                                                                                      int memberNumber) {
        TfrmFromUntil form(data, memberNumber, parent);
        form.SetLetterMode();
        form.exec();
    };
}

void StatisticsFrameModule::installWindow(TfrmMain& frame, AppContext& context) {
    const auto openOrdersOverview = [](QWidget* owner) {
        TfrmOvervieworders form(owner);
        form.exec();
    };
    context.data.hooks().get<CompanyWindowHooks>().openOrdersOverview = openOrdersOverview;
    TfrmMain* owner = &frame;
    context.commands.setHandler(QStringLiteral("btStat"), [openOrdersOverview, owner] { openOrdersOverview(owner); });
    TData& data = context.data;
    // The management overview, modal over the main window and gone once closed.
    context.commands.setHandler(QStringLiteral("msExecsummary"), [&data, owner] {
        TfrmOverRepSel form(data, {}, owner);
        form.exec();
    });
}

}  // namespace vd
