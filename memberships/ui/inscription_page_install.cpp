#include "memberships/ui/inscription_page_install.h"

#include "core/frame/app_context.h"
#include "core/frame/main_window_rules.h"
#include "core/frame/member_context.h"
#include "core/ui/main_window.h"
#include "memberships/reductions.h"
#include "memberships/ui/inscription_page.h"
#include "memberships/ui/reduction_list_form.h"
#include "members/ui/member_page.h"
#include "core/db/data_module.h"
#include "core/ui/message_boxes.h"
#include "ledger/pos_dialogs.h"

namespace vd {

namespace {

TInscriptionPage* install(TfrmMain& frmMain, TData& data, MemberContext& member) {
    // The member's save gives his acquirer the reward by length.
    InstallMemberSaveAcquirerReward();
    auto* page = new TInscriptionPage(data, member);
    frmMain.setPageContent(pgInscriptions, page);
    TfrmMain* frm = &frmMain;
    // The member's header (his open amount, his inscriptions' state) follows at once.
    page->memberChanged = [frm](int number) { frm->ShowMember(number); };
    // The instalments and the club-card credit are paid on the payment screen.
    MemberContext* current = &member;
    page->setPaymentScreen([&data, current, page](const TInscriptionPage::PaymentRequest& r) {
        const PosDialogHooks& pos = data.hooks().get<PosDialogHooks>();
        if (r.kind == TInscriptionPage::PaymentRequest::kClubCardCredit) {
            if (!pos.payCardTopUp) return ShowInfoMessage(501), false;
            return pos.payCardTopUp(data, page, current->current(), r.transaction);
        }
        if (r.kind == TInscriptionPage::PaymentRequest::kMembership) {
            if (!pos.payMembership) return ShowInfoMessage(501), false;
            return pos.payMembership(data, page, current->current(), r.membershipId, r.amount, r.transaction);
        }
        if (!pos.payInstalments) return ShowInfoMessage(501), false;
        return pos.payInstalments(data, page, current->current(), r.amount, std::vector<int>(r.rows.begin(), r.rows.end()),
                                  r.severalRows, r.transaction);
    });
    // The desk payment offers to open the cash session and draws its transaction number.
    page->ensureSalesDay = [&data, page]() -> int {
        const PosDialogHooks& pos = data.hooks().get<PosDialogHooks>();
        return pos.ensureSalesDay ? pos.ensureSalesDay(data, page) : 0;
    };
    page->newTransactionNumber = [&data]() -> int {
        const PosDialogHooks& pos = data.hooks().get<PosDialogHooks>();
        return pos.newTransactionNumber ? pos.newTransactionNumber(data) : 0;
    };
    // The acquirer list's reductions button shows the reductions of the member chosen there.
    if (auto* members = frmMain.findChild<TMemberPage*>())
        members->setReductionsScreen([&data, members](int number) {
            TfrmReduc form(data, number, members);
            form.exec();
        });
    QObject::connect(&frmMain, &TfrmMain::memberRefreshRequested, page, [page](int) { page->ShowInscriptions(); });
    QObject::connect(&frmMain, &TfrmMain::pageChanged, page, [page](int number) {
        if (number == pgInscriptions) page->ShowInscriptions();
    });
    return page;
}

}  // namespace

TInscriptionPage* installInscriptionPage(TfrmMain& frmMain, AppContext& context) {
    return install(frmMain, context.data, context.member);
}

TInscriptionPage* installInscriptionPage(TfrmMain& frmMain) {
    return install(frmMain, frmMain.data(), *frmMain.memberContext());
}

}  // namespace vd
