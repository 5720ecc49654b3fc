#include "memberships/ui/inscription_page_install.h"

#include "core/frame/app_context.h"
#include "core/frame/main_window_rules.h"
#include "core/frame/member_context.h"
#include "core/ui/main_window.h"
#include "memberships/reductions.h"
#include "memberships/ui/inscription_page.h"
#include "pos/payment_screen.h"
#include "pos/ui/payment_dialogs.h"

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
        PayDialogOptions options;
        options.parent = page;
        options.transactionNo = r.transaction;
        if (r.kind == pkClubCardCredit) return PayCardTopUpDialog(data, current->current(), pkClubCardCredit, Money(), options);
        return PayInstalmentsDialog(data, current->current(), false, r.amount, std::vector<int>(r.rows.begin(), r.rows.end()),
                                    r.severalRows, options);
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
