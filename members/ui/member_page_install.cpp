#include "members/ui/member_page_install.h"

#include "core/frame/main_window_rules.h"
#include "core/ui/main_window.h"
#include "members/ui/member_page.h"

#include <QToolButton>

namespace vd {

TMemberPage* installMemberPage(TfrmMain& frmMain) {
    auto* page = new TMemberPage(frmMain.data(), *frmMain.memberContext());
    // The main window's Clients toolbar carries the edit commands; the page's own row of them
    // is for the page shown on its own.
    for (QToolButton* b : {page->sbNew, page->sbEdit, page->sbSave, page->sbCancel, page->sbDelete}) b->hide();
    frmMain.setPageContent(pgClients, page);
    frmMain.setCommandHandler(QStringLiteral("sbNew"), [page] { page->sbNewClick(); });
    frmMain.setCommandHandler(QStringLiteral("sbEdit"), [page] { page->sbEditClick(); });
    frmMain.setCommandHandler(QStringLiteral("sbSave"), [page] { page->sbSaveClick(); });
    frmMain.setCommandHandler(QStringLiteral("sbCancel"), [page] { page->sbCancelClick(); });
    frmMain.setCommandHandler(QStringLiteral("sbDelete"), [page] { page->sbDeleteClick(true); });
    TfrmMain* frm = &frmMain;
    page->setEditStateHandler([frm](bool editing) {
        if (editing) frm->SetEditState();
        else frm->SetBrowseState();
    });
    // ShowMember of the main window refreshes the page also when the member stays the same.
    QObject::connect(&frmMain, &TfrmMain::memberRefreshRequested, page, [page](int) {
        if (!page->editing()) page->ShowMember();
    });
    // Any change of page gives up an edit of the member in progress first.
    frmMain.setPageChangeGuard([page](int, int) {
        if (page->editing()) page->sbCancelClick();
        return true;
    });
    return page;
}

}  // namespace vd
