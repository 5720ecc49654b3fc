#include "statistics/ui/statistics_frame_module.h"

#include "core/db/data_module.h"
#include "core/db/hook_registry.h"
#include "core/frame/app_context.h"
#include "core/frame/frame_commands.h"
#include "core/ui/main_window.h"
#include "members/ui/company_page.h"
#include "memberships/inscription_lists.h"
#include "statistics/ui/from_until_form.h"
#include "statistics/ui/inscription_analysis_form.h"
#include "statistics/ui/orders_overview_form.h"
#include "core/ui/message_boxes.h"
#include "core/users/current_user.h"
#include "pos/pos_hooks.h"
#include "statistics/ui/overview_form.h"
#include "statistics/ui/sales_stat_form.h"

namespace vd {

namespace {

constexpr int kMsgSalesStatLevel = 5890;
constexpr int kSalesStatAccessLevel = 3;

}  // namespace

void StatisticsFrameModule::install(AppContext& context) {
    // The cash count's statistics key: that session's sales day only.
    context.data.hooks().get<PosHooks>().openSalesStatOfCashDay = [&data = context.data](QWidget* parent, const CashSession& session) {
        TfrmSalesStat form(data, session, {}, parent);
        form.exec();
    };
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
    // The supplier statistics of the company shown, modal over the page and gone once closed.
    context.data.hooks().get<CompanyWindowHooks>().openSupplierStatistics = [&data = context.data](QWidget* owner, int company) {
        TfrmFromUntil form(data, 0, owner);
        form.SetSupplier(company);
        form.exec();
    };
    TfrmMain* owner = &frame;
    context.commands.setHandler(QStringLiteral("btStat"), [openOrdersOverview, owner] { openOrdersOverview(owner); });
    TData& data = context.data;
    // The management overview, modal over the main window and gone once closed.
    context.commands.setHandler(QStringLiteral("msExecsummary"), [&data, owner] {
        TfrmOverRepSel form(data, {}, owner);
        form.exec();
    });
    // The inscription analysis of a month, modal over the main window.
    context.commands.setHandler(QStringLiteral("msAnalyt"), [&data, owner] { OpenInscriptionAnalysis(data, owner); });
    // The sales statistics of any date or period, for managers.
    context.commands.setHandler(QStringLiteral("msSales"), [&data, owner] {
        if (CurrentUser().AccessLevel < kSalesStatAccessLevel) {
            ShowInfoMessage(kMsgSalesStatLevel);
            return;
        }
        TfrmSalesStat form(data, std::nullopt, {}, owner);
        form.exec();
    });
}

}  // namespace vd
