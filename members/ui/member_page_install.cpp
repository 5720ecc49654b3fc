#include "members/ui/member_page_install.h"
#include "members/ui/body_form.h"

#include "core/frame/frame_commands.h"
#include "core/frame/main_window_rules.h"
#include "core/ui/main_window.h"
#include "core/frame/member_context.h"
#include "core/frame/app_context.h"
#include "core/users/data_corrections.h"
#include "core/users/login.h"
#include "members/member_store.h"
#include "members/ui/card_editor_form.h"
#include "members/ui/company_page.h"
#include "members/ui/member_page.h"
#include "members/ui/member_messages_form.h"
#include "members/ui/member_search_form.h"
#include "members/ui/member_tools_forms.h"

#include <QAction>
#include <QKeySequence>
#include <QPointer>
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
    commands.setHandler(QStringLiteral("sbClone"), [page] { page->sbCloneClick(); });
    commands.setHandler(QStringLiteral("sbEncode"), [page] { page->sbEncodeClick(); });
    // The record edits of a day, of every member.
    commands.setHandler(QStringLiteral("msOverviewUpdates"), [&frmMain, &data] {
        TfrmOverUpdates form(data, &frmMain);
        form.exec();
    });
    // A new body-data record of the current member (shown where the club keeps body data).
    commands.setHandler(QStringLiteral("sbBodyData"), [&frmMain, &data, &member] {
        if (member.current() <= 0) return;
        TfrmBody form(data, member.current(), &frmMain);
        form.exec();
    });
    TfrmMain* frm = &frmMain;
    // The member search: an edit in progress is given up, the window shown; the member on its
    // selected row becomes the current one (also after Cancel) and the header is refreshed.
    for (const char* name : {"sbSearch", "sbSeachContact", "sbSearchIns", "AdvToolButton8"}) {
        commands.setHandler(QString::fromLatin1(name), [frm, page, &data] {
            if (page->editing()) page->sbCancelClick();
            const int current = frm->memberContext()->current();
            const std::optional<int> chosen = ChooseMember(data, frm, current);
            frm->ShowMember(chosen.value_or(current));
        });
    }
    // A message to every member of a search result; the main window then shows the member who
    // was current in that result.
    commands.setHandler(QStringLiteral("sbGroupMess"), [frm, page, &data] {
        if (page->editing()) page->sbCancelClick();
        int shown = 0;
        {
            TfrmGroupMess form(data, frm);
            form.exec();
            shown = form.currentMember();
        }
        if (shown > 0) frm->ShowMember(shown);
    });
    // The acquirer of the member being edited is chosen in the same window; the edit goes on.
    page->setMemberSearch([frm, &data] { return PickMember(data, frm); });
    // The amount due pays the member's basket at this workstation's point of sale.
    page->setBasketPayment([&commands] { commands.run(QStringLiteral("PayCurrentClientBasket")); });
    // The tanning tab's bench button is the main window's sun-bench command, and may be pressed
    // when that command may run.
    QObject::connect(page->sbSunbenches, &QToolButton::clicked, page, [&commands] { commands.run(QStringLiteral("msSunbenches")); });
    if (QAction* benches = frmMain.command(QStringLiteral("msSunbenches"))) {
        auto follow = [button = page->sbSunbenches, benches] { button->setEnabled(benches->isVisible() && benches->isEnabled()); };
        QObject::connect(benches, &QAction::changed, page->sbSunbenches, follow);
        follow();
    }
    commands.setHandler(QStringLiteral("sbCdCreate"), [page] { page->sbCdCreateClick(); });
    commands.setHandler(QStringLiteral("sbCdDelete"), [page] { page->sbCdDeleteClick(); });
    commands.setHandler(QStringLiteral("sbCdRead"), [page] { page->sbCdReadClick(); });
    page->setNavigator([frm, page](RecordMove move) {
        if (page->editing()) page->sbCancelClick();
        frm->navigateMember(move);
    });

    // The standard keys of the edit cycle; Esc gives an edit up. Save and Cancel are there only
    // while a member is edited, New, Edit and Delete only while he is shown; Search gives an
    // edit up itself.
    const std::pair<const char*, QKeySequence> keys[] = {
        {"sbNew", QKeySequence(QKeySequence::New)},   {"sbSave", QKeySequence(QKeySequence::Save)},
        {"sbSearch", QKeySequence(QKeySequence::Find)}, {"sbCancel", QKeySequence(Qt::Key_Escape)},
        {"sbEdit", QKeySequence(Qt::Key_F2)},
    };
    for (const auto& [name, key] : keys) {
        if (QAction* a = frmMain.command(QString::fromLatin1(name))) {
            a->setShortcut(key);
            a->setShortcutContext(Qt::WindowShortcut);
        }
    }
    auto followEditing = [frm](bool editing) {
        for (const char* name : {"sbSave", "sbCancel"})
            if (QAction* a = frm->command(QString::fromLatin1(name))) a->setEnabled(editing);
        for (const char* name : {"sbNew", "sbClone", "sbEdit", "sbDelete", "sbEncode"})
            if (QAction* a = frm->command(QString::fromLatin1(name))) a->setEnabled(!editing);
    };
    QObject::connect(page, &TMemberPage::editingChanged, &frmMain, followEditing);
    followEditing(page->editing());
    // The main window's state switch makes fields read-only or editable; Tab follows.
    QObject::connect(&frmMain, &TfrmMain::editStateChanged, page, [page](bool) { page->updateTabStops(); });
    // The user may have changed since the page was made: the follow-up buttons follow his rights
    // each time the main window becomes active (which every login ends with).
    QObject::connect(&frmMain, &TfrmMain::activated, page, &TMemberPage::applyFollowUpRights);
    // Back on the Clients page: its sub-page, the member when he changed meanwhile, the amount due.
    QObject::connect(&frmMain, &TfrmMain::pageChanged, page, [page](int number) {
        if (number == pgClients) page->ClientsPageShown();
    });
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
    // The members page of either form of the general settings may have changed the
    // additional-field names.
    for (const char* entry : {"gsMembers", "gsOld"})
        commands.addAfter(QLatin1String(entry), [page] { page->LoadMemberAddFieldLists(); });
    // The multi-club view follows the club record and the general settings; the window's caption
    // names the club of a multi-club installation.
    page->setCaptionHandler([frm](const QString& caption) { frm->setWindowTitle(caption); });
    page->SetupClubView();
    for (const char* entry : {"msRegForm", "gsMembers", "gsOld"})
        commands.addAfter(QLatin1String(entry), [page] { page->SetupClubView(); });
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

void MembersFrameModule::install(AppContext&) {
    // The members' once-only titles at the first normal login after an update.
    SetCorrection(CorrectionSlot::genMr, [](TData& data, const CorrectionProgress&) { return FillEmptyMemberTitles(data); });
}

void MembersFrameModule::installWindow(TfrmMain& frame, AppContext& context) {
    QPointer<TMemberPage> page = installMemberPage(frame, context);
    context.login.add(LoginMoment::EveryLogin, [page] {
        if (page) page->applyFollowUpRights();
    });
    installCompanyPage(frame, context);
    // The member card's designer, modal over the main window.
    TfrmMain* owner = &frame;
    TData& data = context.data;
    context.commands.setHandler(QStringLiteral("msCardEditor"), [&data, owner] {
        TfrmCardEditor editor(data, owner);
        editor.exec();
    });
}

TMemberPage* installMemberPage(TfrmMain& frmMain, AppContext& context) {
    return install(frmMain, context.data, context.member, context.commands);
}

TMemberPage* installMemberPage(TfrmMain& frmMain) {
    return install(frmMain, frmMain.data(), *frmMain.memberContext(), frmMain.commands());
}

}  // namespace vd
