#include "agenda/ui/agenda_frame_module.h"

#include "agenda/follow_ups.h"
#include "agenda/ui/agenda_booking_commands.h"
#include "agenda/ui/agenda_item_form.h"
#include "agenda/ui/agenda_page.h"
#include "agenda/ui/agenda_reminder_form.h"
#include "agenda/ui/appointments_overview_form.h"
#include "agenda/ui/agenda_tasks_panel.h"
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
#include "members/ui/candidate_list_form.h"
#include "members/ui/company_page.h"
#include "platform/document_opener.h"
#include "platform/sound_player.h"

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
        {"sbsearchitem", &TAgendaPage::sbsearchitemClick},   {"btAppAnother", &TAgendaPage::btAppAnotherClick},
    };
    for (const auto& [name, handler] : buttons) {
        auto h = handler;
        commands.setHandler(QString::fromLatin1(name), [page, h] { (page->*h)(); });
    }
    // btWorkHours has no handler yet: the
    // main window answers 501 for it. The month view is not offered. The task buttons show,
    // and the commands that act on the planner are enabled, while an agenda is shown (a user
    // without one, such as a service login, has none).
    if (QAction* month = frame.command(QStringLiteral("sb1month"))) month->setVisible(false);
    const auto follow = [&frame](bool shown) {
        for (const char* name : {"btTasks", "btfollowTasks", "btAppAnother"})
            if (QAction* a = frame.command(QString::fromLatin1(name))) a->setVisible(shown);
        for (const char* name : {"sbnewitem", "sbdelitem", "sbsearchitem", "sb1day", "sb5days", "sb7days", "sb1month", "btToday"})
            if (QAction* a = frame.command(QString::fromLatin1(name))) a->setEnabled(shown);
    };
    follow(false);
    QObject::connect(page, &TAgendaPage::agendaShownChanged, &frame, follow);
    context.login.add(LoginMoment::EveryLogin, [page] { page->setLoggedInUser(CurrentUser().Number); });
    QObject::connect(&frame, &TfrmMain::pageChanged, page, [page](int number) {
        if (number == pgAgenda) page->RefreshAgenda(page->calendarDate());
    });
}

// The tasks panel's toolbar: btTasks and btfollowTasks are toggles, one down at a time, that show
// the panel with their list; the mail-group buttons show while btTasks is down. btMailGroups, and
// the task generator's entries nextweek1 and nextmonth1, have no handler: the main window answers
// 501 for them.
void installAgendaTasks(TfrmMain& frame, AppContext& context) {
    auto* page = frame.page(pgAgenda)->findChild<TAgendaPage*>();
    QAction* tasks = frame.command(QStringLiteral("btTasks"));
    QAction* follow = frame.command(QStringLiteral("btfollowTasks"));
    QAction* addGroup = frame.command(QStringLiteral("btAddmailGroup"));
    QAction* groups = frame.command(QStringLiteral("btMailGroups"));
    if (!page || !tasks || !follow || !addGroup || !groups) return;
    TAgendaTasksPanel* panel = page->paneltasks;
    tasks->setCheckable(true);
    follow->setCheckable(true);
    const auto mailButtons = [=] {
        const bool on = tasks->isChecked() && tasks->isVisible();
        addGroup->setVisible(on);
        groups->setVisible(on);
    };
    context.commands.setHandler(QStringLiteral("btTasks"), [=] {
        if (tasks->isChecked()) follow->setChecked(false);
        panel->btTasksClick(tasks->isChecked());
        mailButtons();
    });
    context.commands.setHandler(QStringLiteral("btfollowTasks"), [=] {
        if (follow->isChecked()) tasks->setChecked(false);
        panel->btfollowTasksClick(follow->isChecked());
        mailButtons();
    });
    context.commands.setHandler(QStringLiteral("btAddmailGroup"), [panel] { panel->btAddmailGroupClick(); });
    mailButtons();
    QObject::connect(page, &TAgendaPage::agendaShownChanged, &frame, [=](bool shown) {
        if (!shown) {
            tasks->setChecked(false);
            follow->setChecked(false);
        }
        mailButtons();
    });
}

}  // namespace

AgendaFrameModule::AgendaFrameModule(std::shared_ptr<SoundPlayer> sound) : sound_(std::move(sound)) {
    if (!sound_) sound_ = std::make_shared<RecordingSoundPlayer>();
}

void AgendaFrameModule::install(AppContext& context) {
    context.data.hooks().get<AppointmentsOverviewHook>().open = [&data = context.data](QWidget* owner, int number, int partType) {
        TfrmOverApps form(data, owner, number, partType);
        form.exec();
    };
    context.data.hooks().get<CompanyWindowHooks>().openFollowUp = [&data = context.data](QWidget* owner, int company,
                                                                                         int followUpId, int mode) {
        OpenCompanyFollowUp(data, owner, company, followUpId, mode);
    };
}

void AgendaFrameModule::installWindow(TfrmMain& frame, AppContext& context) {
    // The reminder: one check every five seconds for the window's life, its alerts in a window
    // of their own at the bottom right of the screen.
    auto* alerts = new TAgendaAlertWindow();
    QObject::connect(&frame, &QObject::destroyed, alerts, &QObject::deleteLater);
    new TfrmReminder(context.data, alerts, sound_.get(), &frame);
    installAgendaPage(frame, context);
    installAgendaTasks(frame, context);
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
