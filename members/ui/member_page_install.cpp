#include "members/ui/member_page_install.h"

#include "core/frame/frame_commands.h"
#include "core/frame/main_window_rules.h"
#include "core/ui/main_window.h"
#include "members/ui/member_page.h"

#include <QToolButton>

namespace vd {

namespace {

TMemberPage* install(TfrmMain& frmMain, TData& data, MemberContext& member, CommandTable& commands) {
    auto* page = new TMemberPage(data, member);
    // The main window's Clients toolbar carries the edit commands; the page's own row of them
    // is for the page shown on its own.
    for (QToolButton* b : {page->sbNew, page->sbEdit, page->sbSave, page->sbCancel, page->sbDelete}) b->hide();
    frmMain.setPageContent(pgClients, page);
    commands.setHandler(QStringLiteral("sbNew"), [page] { page->sbNewClick(); });
    commands.setHandler(QStringLiteral("sbEdit"), [page] { page->sbEditClick(); });
    commands.setHandler(QStringLiteral("sbSave"), [page] { page->sbSaveClick(); });
    commands.setHandler(QStringLiteral("sbCancel"), [page] { page->sbCancelClick(); });
    commands.setHandler(QStringLiteral("sbDelete"), [page] { page->sbDeleteClick(true); });
    TfrmMain* frm = &frmMain;
    page->setEditStateHandler([frm](bool editing) {
        if (editing) frm->SetEditState();
        else frm->SetBrowseState();
    });
    // ShowMember of the main window refreshes the page also when the member stays the same.
    QObject::connect(&frmMain, &TfrmMain::memberRefreshRequested, page, [page](int) {
        if (!page->editing()) page->ShowMember();
    });
    // The main window's tanning clear command empties the slot on the page.
    QObject::connect(&frmMain, &TfrmMain::tanningCleared, page, &TMemberPage::tanningClearClick);
    // The members page of the general settings may have changed the additional-field names.
    commands.addAfter(QStringLiteral("gsMembers"), [page] { page->LoadMemberAddFieldLists(); });
    // A language switch fills the page's language-dependent lists again.
    QObject::connect(&frmMain, &TfrmMain::translated, page, &TMemberPage::languageChanged);
    // Any change of page gives up an edit of the member in progress first.
    frmMain.setPageChangeGuard([page](int, int) {
        if (page->editing()) page->sbCancelClick();
        return true;
    });
    return page;
}

}  // namespace

TMemberPage* installMemberPage(TfrmMain& frmMain, AppContext& context) {
    return install(frmMain, context.data, context.member, context.commands);
}

TMemberPage* installMemberPage(TfrmMain& frmMain) {
    return install(frmMain, frmMain.data(), *frmMain.memberContext(), frmMain.commands());
}

}  // namespace vd
