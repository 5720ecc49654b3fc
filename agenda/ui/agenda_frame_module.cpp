#include "agenda/ui/agenda_frame_module.h"

#include "agenda/follow_ups.h"
#include "agenda/ui/agenda_booking_commands.h"
#include "agenda/ui/agenda_item_form.h"
#include "agenda/ui/agenda_page.h"
#include "agenda/ui/agenda_window.h"
#include "agenda/ui/follow_up_form.h"
#include "agenda/ui/tasks_form.h"
#include "core/db/data_module.h"
#include "core/db/hook_registry.h"
#include "core/frame/app_context.h"
#include "core/frame/frame_commands.h"
#include "core/frame/main_window_rules.h"
#include "core/users/current_user.h"
#include "core/users/login.h"
#include "core/texts/captions.h"
#include "core/ui/main_window.h"
#include "core/ui/message_boxes.h"
#include "members/ui/company_page.h"
#include "platform/document_opener.h"

#include <QAction>
#include <QCoreApplication>
#include <QCursor>
#include <QMenu>
#include <QToolButton>

namespace vd {

namespace {

constexpr int kMsgNotAvailable = 501;

// The page opens the item editor and books participants and products through these.
AgendaPageHooks agendaPageHooks(AppContext& context) {
    AppContext* c = &context;
    AgendaPageHooks hooks;
    hooks.openEditor = [c](QWidget* parent, const AgendaEditorRequest& request) { return RunAgendaItemEditor(parent, *c, request); };
    hooks.addParticipant = [c](QWidget* parent, AgendaBookingTarget& target, int partType) {
        return AddAgendaParticipantCommand(parent, *c, target, partType) == AgendaBookingOutcome::Added;
    };
    hooks.addProduct = [c](QWidget* parent, AgendaBookingTarget& target, bool serviceOnly) {
        return AddAgendaProductCommand(parent, *c, target, serviceOnly) == AgendaBookingOutcome::Added;
    };
    return hooks;
}

void installAgendaPage(TfrmMain& frame, AppContext& context) {
    auto* page = new TAgendaPage(context.data, agendaPageHooks(context));
    frame.setPageContent(pgAgenda, page);
    CommandTable& commands = context.commands;
    const std::pair<const char*, void (TAgendaPage::*)()> buttons[] = {
        {"sbnewitem", &TAgendaPage::sbnewitemClick},     {"sbdelitem", &TAgendaPage::sbdelitemClick},
        {"sb1day", &TAgendaPage::sb1dayClick},           {"sb5days", &TAgendaPage::sb5daysClick},
        {"sb7days", &TAgendaPage::sb7daysClick},         {"sb1month", &TAgendaPage::sb1monthClick},
        {"btToday", &TAgendaPage::btTodayClick},         {"sbseluser", &TAgendaPage::sbseluserClick},
        {"sbAgTaskTypes", &TAgendaPage::sbAgTaskTypesClick},
    };
    for (const auto& [name, handler] : buttons) {
        auto h = handler;
        commands.setHandler(QString::fromLatin1(name), [page, h] { (page->*h)(); });
    }
    // sbsearchitem, btTasks, btfollowTasks, btAppAnother and btWorkHours have no handler yet: the
    // main window answers 501 for them. The month view is not offered. The task buttons show,
    // and the commands that act on the planner are enabled, while an agenda is shown (a user
    // without one, such as a service login, has none).
    if (QAction* month = frame.command(QStringLiteral("sb1month"))) month->setVisible(false);
    const auto follow = [&frame](bool shown) {
        for (const char* name : {"btTasks", "btfollowTasks", "btAppAnother"})
            if (QAction* a = frame.command(QString::fromLatin1(name))) a->setVisible(shown);
        for (const char* name : {"sbnewitem", "sbdelitem", "sb1day", "sb5days", "sb7days", "sb1month", "btToday"})
            if (QAction* a = frame.command(QString::fromLatin1(name))) a->setEnabled(shown);
    };
    follow(false);
    QObject::connect(page, &TAgendaPage::agendaShownChanged, &frame, follow);
    context.login.add(LoginMoment::EveryLogin, [page] { page->setLoggedInUser(CurrentUser().Number); });
    QObject::connect(&frame, &TfrmMain::pageChanged, page, [page](int number) {
        if (number == pgAgenda) page->RefreshAgenda(page->calendarDate());
    });
}

}  // namespace

void AgendaFrameModule::install(AppContext& context) {
    context.data.hooks().get<CompanyWindowHooks>().openFollowUp = [&data = context.data](QWidget* owner, int company,
                                                                                         int followUpId, int mode) {
        OpenCompanyFollowUp(data, owner, company, followUpId, mode);
    };
    context.data.hooks().get<CompanyWindowHooks>().openMemberFollowUp = [&data = context.data](QWidget* owner, int member,
                                                                                               int followUpId, int mode) {
        OpenMemberFollowUp(data, owner, member, followUpId, mode);
    };
}

void AgendaFrameModule::installWindow(TfrmMain& frame, AppContext& context) {
    installAgendaPage(frame, context);
    context.commands.setHandler(QStringLiteral("agenda1"), [] { ShowAgendaWindow(); });
    QObject::connect(qApp, &QCoreApplication::aboutToQuit, [] { resetAgendaWindow(); });

    TData& data = context.data;
    auto* menu = new QMenu(&frame);
    menu->setObjectName(QStringLiteral("pmTasks"));
    QAction* members = menu->addAction(GetCaption(1408));
    members->setObjectName(QStringLiteral("pmiTasks"));
    QAction* companies = menu->addAction(GetCaption(860));
    companies->setObjectName(QStringLiteral("pmiTasksComp"));
    QObject::connect(members, &QAction::triggered, &frame, [&data, &frame] {
        DesktopDocumentOpener opener;
        TfrmTasks form(data, kFollowUpMember, opener, [&frame](int member) { frame.ShowMember(member); }, &frame);
        form.exec();
    });
    QObject::connect(companies, &QAction::triggered, &frame, [] { ShowInfoMessage(kMsgNotAvailable); });
    // The tasks button drops the menu down; the command itself pops it up where the pointer is.
    if (QAction* tasks = frame.command(QStringLiteral("sbTasks"))) {
        for (QToolButton* b : frame.findChildren<QToolButton*>())
            if (b->defaultAction() == tasks) {
                b->setMenu(menu);
                b->setPopupMode(QToolButton::InstantPopup);
            }
    }
    frame.setCommandHandler(QStringLiteral("sbTasks"), [menu] { menu->popup(QCursor::pos()); });
}

}  // namespace vd
