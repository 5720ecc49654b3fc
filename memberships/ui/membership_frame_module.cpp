#include "memberships/ui/membership_frame_module.h"

#include "core/frame/frame_commands.h"
#include "core/frame/main_window_rules.h"
#include "core/ui/main_window.h"
#include "core/db/data_module.h"
#include "core/db/hook_registry.h"
#include "members/ui/company_page.h"
#include "memberships/ui/card_print_ui.h"
#include "memberships/ui/company_inscriptions_form.h"
#include "core/frame/member_context.h"
#include "core/settings/workstation_settings.h"
#include "memberships/ui/inscription_page.h"
#include "memberships/ui/membership_company.h"
#include "memberships/ui/membership_grid.h"
#include "memberships/ui/membership_renewal_ui.h"
#include "memberships/ui/membership_types.h"
#include "memberships/ui/type_forms_common.h"

#include <QLayout>

namespace vd {

TMembershipGrid* installMembershipGrid(TfrmMain& frmMain, AppContext& context) {
    QWidget* page = frmMain.page(pgInscriptions);
    if (!page || !page->layout()) return nullptr;
    auto* grid = new TMembershipGrid(context.data, context.member, page);
    // The page's own content keeps most of the height.
    grid->setMaximumHeight(200);
    page->layout()->addWidget(grid);
    TfrmMain* frm = &frmMain;
    grid->setMemberRefresh([frm](int member) { frm->ShowMember(member); });
    // The page's Pay key pays the membership in focus when this grid had the focus last.
    if (auto* inscriptions = page->findChild<TInscriptionPage*>())
        inscriptions->setMembershipGrid(grid->DBGridMShips, [grid] { return grid->currentMembership(); });
    QObject::connect(&frmMain, &TfrmMain::memberRefreshRequested, grid, [grid](int) {
        grid->SetMembershipEnDis();
        grid->refresh();
    });
    // The general settings may have switched memberships on or off.
    for (const QString& c : generalSettingsCommands()) context.commands.addAfter(c, [grid] { grid->SetMembershipEnDis(); });
    context.commands.addAfter(QStringLiteral("gsModules"), [grid] { grid->SetMembershipEnDis(); });
    // Rights change with the user: shown again, the page follows the one logged in now.
    QObject::connect(&frmMain, &TfrmMain::pageChanged, grid, [grid](int number) {
        if (number != pgInscriptions) return;
        grid->SetMembershipEnDis();
        grid->refresh();
    });
    return grid;
}

void MembershipsFrameModule::installWindow(TfrmMain& frame, AppContext& context) {
    installMembershipGrid(frame, context);
    TData& data = context.data;
    TfrmMain* owner = &frame;
    context.commands.setHandler(QStringLiteral("msMemshipTypes"), [&data, owner] {
        TfrmMShipTypes list(data, owner);
        runTypeDialog(list);
    });
    context.commands.setAlias(QStringLiteral("atbMShipTypes"), QStringLiteral("msMemshipTypes"));
    context.commands.setHandler(QStringLiteral("msRestartMemship"), [&data, owner] { sbRestMembershipsClick(data, owner); });
    // The Clients page's card key prints the card of the member shown.
    MemberContext* member = &context.member;
    WorkstationSettings* settings = &context.settings;
    context.commands.setHandler(QStringLiteral("sbPrint"), [&data, owner, member, settings] {
        if (member->current() <= 0) return;
        PrintMemberCard(data, *settings, member->current(), owner);
    });
    // The Companies page's memberships of the company shown.
    data.hooks().get<CompanyWindowHooks>().openMemberships = [&data](QWidget* parent, int company) {
        TfrmCompMShip form(data, company, parent);
        form.exec();
    };
    data.hooks().get<CompanyWindowHooks>().openInscriptions = [&data](QWidget* parent, int company) {
        TfrmCompanyInscr form(data, company, parent);
        form.exec();
    };
    data.hooks().get<CompanyWindowHooks>().linkToInscription = [&data](QWidget* parent, int company, int member) {
        TfrmLinkToCompInscr form(data, company, member, parent);
        form.exec();
    };
}

}  // namespace vd
