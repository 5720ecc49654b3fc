#include "agenda/ui/agenda_frame_module.h"
#include "agenda/ui/mail_letters_ui.h"

#include "agenda/agenda_log.h"
#include "agenda/follow_ups.h"
#include "agenda/mail_sender.h"
#include "agenda/ui/agenda_booking_commands.h"
#include "agenda/ui/agenda_item_form.h"
#include "agenda/ui/agenda_mode_res_page.h"
#include "agenda/ui/agenda_page.h"
#include "agenda/ui/agenda_reminder_form.h"
#include "agenda/ui/agenda_sale_form.h"
#include "agenda/ui/appointments_overview_form.h"
#include "agenda/ui/agenda_tasks_panel.h"
#include "agenda/ui/agenda_window.h"
#include "agenda/ui/departments_page.h"
#include "agenda/ui/follow_up_form.h"
#include "agenda/ui/mailing_form.h"
#include "agenda/ui/mail_email_ui.h"
#include "agenda/ui/mail_search_form.h"
#include "agenda/ui/nutrition_page.h"
#include "agenda/ui/nutrition_prints.h"
#include "agenda/nutrition_tests.h"
#include "agenda/ui/nutrition_settings_form.h"
#include "agenda/ui/tasks_form.h"
#include "agenda/ui/print_docs_form.h"
#include "agenda/ui/schedule_week_planner.h"
#include "billing/ui/document_print_ui.h"
#include "core/db/data_module.h"
#include "core/db/hook_registry.h"
#include "core/db/sql.h"
#include "core/frame/app_context.h"
#include "core/frame/frame_commands.h"
#include "core/frame/main_window_rules.h"
#include "core/frame/member_context.h"
#include "core/settings/workstation_settings.h"
#include "core/users/current_user.h"
#include "core/users/login.h"
#include "core/texts/captions.h"
#include "core/ui/main_window.h"
#include "core/ui/error_boundary.h"
#include "core/ui/message_boxes.h"
#include "members/ui/candidate_list_form.h"
#include "members/ui/company_page.h"
#include "platform/document_opener.h"
#include "platform/smtp_client.h"
#include "desk/manual_access.h"
#include "platform/sound_player.h"
#include "reservations/agenda_item_booking.h"
#include "reservations/ui/agenda_item_dialog.h"
#include "statistics/member_list_handoff.h"

#include <QAction>
#include <QCoreApplication>
#include <QCursor>
#include <QMenu>
#include <QPointer>
#include <QStackedWidget>
#include <QThread>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <memory>

namespace vd {

namespace {

constexpr int kMsgNotAvailable = 501;
constexpr int kMsgMembersNotInNewGroup = 7223;
constexpr int kMemberParticipant = 0;  // a member as an appointment's participant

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

void installDepartmentsPage(TfrmMain& frame, AppContext& context, TAgendaPage* page);

// The nutrition page: its commands on the page's toolbar, the main window's current member shown
// on it, its tests read anew each time the page is shown.
void installNutritionPage(TfrmMain& frame, AppContext& context) {
    auto* page = new TNutritionPage(context.data);
    frame.setPageContent(pgNutri, page);
    if (auto* bar = frame.findChild<QToolBar*>(mainPages().at(pgNutri).toolbar)) {
        for (QAction* a : page->toolbarActions()) {
            bar->addAction(a);
            auto* button = qobject_cast<QToolButton*>(bar->widgetForAction(a));
            if (!button) continue;
            button->setObjectName(a == page->Print1 ? QStringLiteral("bbPrint") : a->objectName() + QStringLiteral("_button"));
            if (a->menu()) button->setPopupMode(QToolButton::InstantPopup);
        }
    }
    TData* data = &context.data;
    auto printContext = [data](QWidget* owner, int member, int testId) {
        NutritionPrintContext ctx{*data, member, testId, owner, {}, {}};
        return ctx;
    };
    NutritionPageCommands commands;
    commands.fullPrint = [printContext](QWidget* owner, int member, int testId) {
        return RunNutritionFullPrint(printContext(owner, member, testId)).menusRefused;
    };
    commands.anamnesis = [printContext](QWidget* owner, int member, int testId) {
        RunNutritionAnamnesisPrint(printContext(owner, member, testId));
    };
    commands.evolution = [printContext](QWidget* owner, int member, int testId) {
        RunNutritionEvolutionPrint(printContext(owner, member, testId));
    };
    commands.freePage = [page, printContext](QWidget* owner, int n) { RunNutritionFreePage(printContext(owner, page->member(), 0), n); };
    commands.testReport = [printContext](QWidget* owner, int member, int testId) {
        PrintNutritionTestReport(printContext(owner, member, testId));
    };
    page->setCommands(std::move(commands));
    // The day's first login starts the menu rotation again at the lowest menus.
    context.login.add(LoginMoment::EveryLogin, [data] {
        guarded([&] { StartMenuRotationDay(*data, QDate::currentDate()); }, kMsgReadFailed, lcAgenda());
    });
    MemberContext* member = &context.member;
    page->setMember(member->current());
    QObject::connect(member, &MemberContext::currentChanged, page, [page](int number) { page->setMember(number); });
    QObject::connect(&frame, &TfrmMain::pageChanged, page, [page](int number) {
        if (number == pgNutri) page->refresh();
    });
}
void installAgendaModeResPage(TfrmMain& frame, AppContext& context);
void installWorkHoursSwitch(TfrmMain& frame, AppContext& context, TAgendaPage* page);
void installMailSender(TfrmMain& frame, AppContext& context);

void installAgendaPage(TfrmMain& frame, AppContext& context) {
    auto* page = new TAgendaPage(context.data, agendaPageHooks(context));
    installDepartmentsPage(frame, context, page);
    installWorkHoursSwitch(frame, context, page);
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
    // The month view is not offered. The task buttons show,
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

// The Agenda reservations page: made once, its controls on the page's toolbar; each time the
// page is shown it sets up its view and rebuilds the planner (reservations1Click). Its open hook is
// the slot editor.
void installAgendaModeResPage(TfrmMain& frame, AppContext& context) {
    AgendaModeResHooks hooks;
    hooks.user = [] { return CurrentUser().Number; };
    // A double click on an item: its slot editor, on the program's current member.
    hooks.openItem = [&frame, &context](const AgendaItemOpenRequest& r) {
        const AgendaItemRef item{r.agendaId, r.date, r.resId, r.resName, r.view == AgendaResViewKind::GroupActivities, {}};
        return TfrmResAgendaItem::openForItem(&frame, context.data, &context.member, item);
    };
    auto* page = new TAgendaModeResPage(context.data, std::move(hooks));
    frame.setPageContent(pgAgendaModeRes, page);
    if (auto* bar = frame.findChild<QToolBar*>(QStringLiteral("tobAgendaModeRes"))) bar->addWidget(page->toolbar());
    QObject::connect(&frame, &TfrmMain::pageChanged, page, [page](int number) {
        if (number == pgAgendaModeRes) page->reservations1Click();
    });
}

// The agenda's slot of the page control holds the agenda page and the Departments page, one at a
// time. btDep opens the logged-in user's department (unless it drops its menu down: the menu's
// entries open theirs), btbackAg returns to the agenda page, and so does any page command.
void installDepartmentsPage(TfrmMain& frame, AppContext& context, TAgendaPage* page) {
    auto* stack = new QStackedWidget;
    stack->setObjectName(QStringLiteral("AgendaPages"));
    stack->addWidget(page);
    auto* departments = new TDepartmentsPage(context.data, *page, stack);
    stack->addWidget(departments);
    stack->setCurrentWidget(page);
    frame.setPageContent(pgAgenda, stack);

    QAction* back = nullptr;
    if (auto* bar = frame.findChild<QToolBar*>(QStringLiteral("tobAgenda"))) {
        back = new QAction(GetCaption(718), &frame);
        back->setObjectName(QStringLiteral("btbackAg"));
        back->setVisible(false);
        bar->addAction(back);
    }
    // The agenda page's buttons that the Departments page hides, and whether each was shown.
    auto hidden = std::make_shared<std::vector<std::pair<QPointer<QAction>, bool>>>();
    const auto depButton = [&frame] { return frame.findChild<QToolButton*>(QStringLiteral("btDep")); };

    const auto leave = [&frame, stack, page, departments, back, hidden, depButton] {
        if (!departments->isOpen()) return;
        departments->leave();
        stack->setCurrentWidget(page);
        if (back) back->setVisible(false);
        for (const auto& [action, visible] : *hidden)
            if (action) action->setVisible(visible);
        hidden->clear();
        // The task buttons follow the mode the agenda page is in now: the work hours may have been
        // switched on or off while the Departments page was shown.
        for (const char* name : {"btTasks", "btfollowTasks"})
            if (QAction* a = frame.command(QString::fromLatin1(name))) a->setVisible(page->ShowAppointments && page->agendaShown());
        // The mail-group buttons only while the tasks are shown.
        QAction* tasks = frame.command(QStringLiteral("btTasks"));
        const bool tasksDown = tasks && tasks->isVisible() && tasks->isChecked();
        for (const char* name : {"btMailGroups", "btAddmailGroup"})
            if (QAction* a = frame.command(QString::fromLatin1(name))) a->setVisible(tasksDown && a->isVisible());
        if (QToolButton* dep = depButton()) dep->setChecked(false);
    };
    const auto open = [&frame, stack, departments, back, hidden, depButton](int department) {
        if (frame.activePage() != pgAgenda && !frame.showPage(pgAgenda)) return;
        if (!departments->isOpen()) {
            hidden->clear();
            for (const char* name : {"sbsearchitem", "sbseluser", "btTasks", "btfollowTasks", "btAddmailGroup", "btMailGroups"})
                if (QAction* a = frame.command(QString::fromLatin1(name))) {
                    hidden->push_back({a, a->isVisible()});
                    a->setVisible(false);
                }
        }
        stack->setCurrentWidget(departments);
        departments->openDepartment(department);
        if (back) back->setVisible(true);
        if (QToolButton* dep = depButton()) dep->setChecked(true);
    };

    context.commands.setHandler(QStringLiteral("btDep"), [open, depButton] {
        QToolButton* dep = depButton();
        // With its drop-down the button's menu chooses the department.
        if (dep && dep->menu()) {
            dep->showMenu();
            return;
        }
        open(CurrentUser().Department);
    });
    if (auto* menu = frame.findChild<QMenu*>(QStringLiteral("pmDepartments")))
        QObject::connect(menu, &QMenu::triggered, departments, [open](QAction* a) { open(a->property("Tag").toInt()); });
    if (back) {
        QObject::connect(back, &QAction::triggered, departments, [leave, &context] {
            leave();
            context.commands.run(QStringLiteral("agenda2"));
        });
    }
    // Any page shown (the agenda page from its menu entry included) leaves the Departments page.
    QObject::connect(&frame, &TfrmMain::pageChanged, departments, [leave](int) { leave(); });
    context.login.add(LoginMoment::EveryLogin, [leave] { leave(); });
}

// btWorkHours, a toggle: down, the agenda page and the Departments page show and edit the work
// hours, and the task buttons go (the tasks belong to appointments); up, they come back on the
// agenda page.
void installWorkHoursSwitch(TfrmMain& frame, AppContext& context, TAgendaPage* page) {
    QAction* button = frame.command(QStringLiteral("btWorkHours"));
    if (!button) return;
    button->setCheckable(true);
    // Like the other planner commands, offered while an agenda is shown.
    button->setEnabled(page->agendaShown());
    QObject::connect(page, &TAgendaPage::agendaShownChanged, button, &QAction::setEnabled);
    context.commands.setHandler(QStringLiteral("btWorkHours"), [page, button] { page->btWorkHoursClick(button->isChecked()); });
    QObject::connect(page, &TAgendaPage::workHoursModeChanged, &frame, [&frame, page, button](bool workHours) {
        button->setChecked(workHours);
        if (workHours) {
            for (const char* name : {"btfollowTasks", "btTasks", "btAddmailGroup", "btMailGroups"})
                if (QAction* a = frame.command(QString::fromLatin1(name))) {
                    a->setChecked(false);
                    a->setVisible(false);
                }
            return;
        }
        if (page->plannerHost() || !page->agendaShown()) return;
        for (const char* name : {"btfollowTasks", "btTasks"})
            if (QAction* a = frame.command(QString::fromLatin1(name))) a->setVisible(true);
    });
}

// The main menu's document printing: one template merged and printed for every member of a
// member search, on this workstation's printer.
void installDocumentPrinting(TfrmMain& frame, AppContext& context) {
    context.commands.setHandler(QStringLiteral("msPrintdoc"), [&data = context.data, &frame] {
        WorkstationDocumentOutput output = workstationDocumentOutput(data, &frame);
        TfrmPrintDocs form(data, output, &frame, {}, [&frame](int member) { frame.ShowMember(member); });
        form.exec();
    });
}

// The tasks panel's toolbar: btTasks and btfollowTasks are toggles, one down at a time, that show
// the panel with their list; the mail-group buttons show while btTasks is down (installMailing
// gives btMailGroups its handler). The task generator's entries nextweek1 and nextmonth1 have no
// handler: the main window answers 501 for them.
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
    // Work hours have no tasks: the panel goes with its buttons (the work-hours switch hides them).
    QObject::connect(page, &TAgendaPage::workHoursModeChanged, &frame, [=](bool workHours) {
        if (!workHours) return;
        tasks->setChecked(false);
        follow->setChecked(false);
        panel->btTasksClick(false);
        mailButtons();
    });
    QObject::connect(page, &TAgendaPage::agendaShownChanged, &frame, [=](bool shown) {
        if (!shown) {
            tasks->setChecked(false);
            follow->setChecked(false);
        }
        mailButtons();
    });
}

// The mailing screen: msMailing opens the general mail groups; the agenda's btMailGroups opens
// the groups of the user whose planner is shown, and so does btAddmailGroup once it has made one.
void installMailing(TfrmMain& frame, AppContext& context) {
    TData& data = context.data;
    context.commands.setHandler(QStringLiteral("msMailing"), [&data, &frame] { OpenMailing(data, &frame, 0); });
    auto* page = frame.page(pgAgenda)->findChild<TAgendaPage*>();
    if (!page) return;
    page->paneltasks->openMailing = [&data](QWidget* owner, int user) { OpenMailing(data, owner, user); };
    context.commands.setHandler(QStringLiteral("btMailGroups"), [&data, &frame, page] {
        if (page->AgendaUser > 0) OpenMailing(data, &frame, page->AgendaUser);
    });
}

// The mailing screen's e-mail and e-mail settings buttons.
void installMailEmailRun(AppContext& context) {
    auto& hooks = context.data.hooks().get<MailingRunHooks>();
    hooks.email = [&data = context.data](QWidget* owner, const MailRun& run) { OpenMailEmailRun(data, owner, run); };
    hooks.mailSettings = [](QWidget* owner) { OpenMailSettings(owner); };
}

constexpr int kMsgMailNotSent = 6190;
constexpr int kMsgMailServerUnavailable = 6191;
constexpr int kMsgMailUncertain = 6192;

// The club's mail goes out from the workstation whose InternetCompMail is on: a check every ten
// seconds, and when the next-run time has passed a run of up to mailnums rows on a thread of its
// own (its own connection and SMTP session), the next one mailper minutes later. Staff see what
// the server refused; a server out of reach is told once until a run gets through again.
void installMailSender(TfrmMain& frame, AppContext& context) {
    struct State {
        QDateTime next;
        bool busy = false;
        int run = 0;
        QString lastProblem;
        bool stopped = false;  // the program is ending: no run starts any more
    };
    auto state = std::make_shared<State>();
    auto* thread = new QThread(&frame);
    thread->setObjectName(QStringLiteral("mail sender"));
    auto* worker = new QObject;
    worker->moveToThread(thread);
    QObject::connect(thread, &QThread::finished, worker, &QObject::deleteLater);
    auto* timer = new QTimer(&frame);
    timer->setObjectName(QStringLiteral("TimermailTimer"));
    timer->setInterval(10 * 1000);
    // A run under way ends first (the server's answers are recorded), then the thread.
    const auto stop = [state, thread, timer] {
        state->stopped = true;
        timer->stop();
        if (!thread->isRunning()) return;
        thread->quit();
        thread->wait();
    };
    QObject::connect(qApp, &QCoreApplication::aboutToQuit, thread, stop);
    QObject::connect(&frame, &QObject::destroyed, thread, stop);
    TData& data = context.data;
    QPointer<TfrmMain> window(&frame);
    const auto report = [state, window](const MailSenderReport& r) {
        state->busy = false;
        if (!window) return;
        int failed = 0;
        QString answer;
        for (const MailSendProblem& p : r.problems) {
            if (p.uncertain) continue;
            ++failed;
            answer = p.answer;
        }
        if (failed > 0) {
            MessageBoxPlan plan = planErrorMessage(kMsgMailNotSent);
            plan.text = GetMessageText(kMsgMailNotSent).arg(failed).arg(answer);
            ShowMessagePlan(plan);
        }
        // This run's lost answers and the claims of an ended sender it found.
        if (r.uncertain > 0) {
            MessageBoxPlan plan = planErrorMessage(kMsgMailUncertain);
            plan.text = GetMessageText(kMsgMailUncertain).arg(r.uncertain);
            ShowMessagePlan(plan);
        }
        if (r.problem.isEmpty()) state->lastProblem.clear();
        else if (r.problem != state->lastProblem) {
            state->lastProblem = r.problem;
            MessageBoxPlan plan = planErrorMessage(kMsgMailServerUnavailable);
            plan.text = GetMessageText(kMsgMailServerUnavailable).arg(r.problem);
            ShowMessagePlan(plan);
        }
    };
    QObject::connect(timer, &QTimer::timeout, &frame, [state, thread, worker, &data, report] {
        const WorkstationSettings& s = ws();
        if (!s.InternetCompMail || state->busy || state->stopped) return;
        const QDateTime now = QDateTime::currentDateTime();
        if (state->next.isValid() && now < state->next) return;
        state->next = now.addSecs(60LL * std::max(1, s.mailper));
        state->busy = true;
        if (!thread->isRunning()) thread->start();
        // Everything the run needs is read here, on the window's thread.
        const MailSenderSettings settings = WorkstationMailSenderSettings(data, ++state->run);
        const SmtpAccount account{s.SMTP, s.mailUser, s.mailPassw, 60};
        QMetaObject::invokeMethod(worker, [&data, settings, account, report] {
            MailSenderReport r;
            try {
                CurlSmtpClient client(account);
                r = RunMailSender(data, client, settings, data.connectionForThread(QStringLiteral("mailsender")));
            } catch (const DbError& e) {
                qCWarning(lcAgenda) << "mail sender run:" << e.logText();
                r.problem = e.text();
            }
            QMetaObject::invokeMethod(qApp, [report, r] { report(r); });
        });
    });
    context.login.add(LoginMoment::NormalLogin, [timer, state] {
        if (!timer->isActive() && !state->stopped) timer->start();
    });
}

}  // namespace

AgendaFrameModule::AgendaFrameModule(std::shared_ptr<SoundPlayer> sound) : sound_(std::move(sound)) {
    if (!sound_) sound_ = MakeDeskSoundPlayer();
}

namespace {
// The mailing's member selection, opened from the members list of a mail group.
void installMailSelection(TData& data) {
    data.hooks().get<MailSelectionHook>().open = [&data](QWidget* owner, int group) { OpenMailSelection(data, owner, group); };
}

// The agenda-mode slot editor's product chooser and the sale of its products to the slot's
// participants.
void installSlotEditor(TData& data) {
    auto& hooks = data.hooks().get<AgendaSlotEditorHooks>();
    hooks.pickProduct = [&data](QWidget* parent, bool serviceOnly) { return PickAgendaProduct(data, parent, serviceOnly); };
    hooks.openSale = [](QWidget* parent, TData& d, int agendaId) {
        TfrmsellAgendaprod form(d, true, agendaId, 0, parent);
        form.exec();
    };
}

// The mailing screen's letter and label buttons.
void installLetters(AppContext& context) {
    auto& hooks = context.data.hooks().get<MailingRunHooks>();
    hooks.printLetters = [&data = context.data](QWidget* owner, const MailRun& run) { OpenMailLetterRun(data, owner, run); };
    hooks.labels = [&data = context.data](QWidget* owner, const MailRun& run) { OpenMailLabels(data, owner, run); };
}

// The statistics' member lists into a new general mail group: the group named in its editor over
// the general mailing screen, the members put in it in one transaction, then the screen shown on
// the new group. A cancelled editor adds nothing and shows nothing; a failed filling removes the
// new group again, says so (7223) and shows nothing.
void installMemberListHandOff(TData& data) {
    data.hooks().get<MemberListHooks>().toNewMailGroup = [](TData& d, QWidget* owner, const std::vector<int>& members) {
        std::unique_ptr<TfrmMailing> mailing(TfrmMailing::CreateForUser(d, owner, 0));
        int group = 0;
        if (!NewMailGroup(d, mailing.get(), 0, &group)) return false;
        std::exception_ptr error;
        int added = 0;
        try {
            added = AddMembersToMailGroup(d, group, members);
        } catch (...) {
            error = std::current_exception();
        }
        // A new group gets every member, so none added means it went meanwhile. Either way the
        // new, still empty group is taken away again and no mailing window opens on it.
        if (error || (added == 0 && !members.empty())) {
            guarded([&] { DeleteEmptyMailGroup(d, group); }, kMsgSaveFailed, lcAgenda());
            if (error)
                reportError(error, kMsgMembersNotInNewGroup, lcAgenda());
            else
                ShowErrorMessage(kMsgMembersNotInNewGroup);
            return false;
        }
        mailing->refreshGroups(group);
        mailing->exec();
        return true;
    };
}
}  // namespace

void AgendaFrameModule::install(AppContext& context) {
    installMemberListHandOff(context.data);
    installMailSelection(context.data);
    installSlotEditor(context.data);
    InstallScheduleWeekPlanner(context.data);
    installLetters(context);
    context.data.hooks().get<AppointmentsOverviewHook>().open = [&data = context.data](QWidget* owner, int number, int partType) {
        TfrmOverApps form(data, owner, number, partType);
        form.exec();
    };
    context.data.hooks().get<CompanyWindowHooks>().openFollowUp = [&data = context.data](QWidget* owner, int company,
                                                                                         int followUpId, int mode) {
        OpenCompanyFollowUp(data, owner, company, followUpId, mode);
    };
    context.data.hooks().get<CompanyWindowHooks>().openMemberFollowUp = [&data = context.data](QWidget* owner, int member,
                                                                                               int followUpId, int mode) {
        OpenMemberFollowUp(data, owner, member, followUpId, mode);
    };
    installMailEmailRun(context);
}

void AgendaFrameModule::installWindow(TfrmMain& frame, AppContext& context) {
    // The reminder: one check every five seconds for the window's life, its alerts in a window
    // of their own at the bottom right of the screen.
    auto* alerts = new TAgendaAlertWindow();
    QObject::connect(&frame, &QObject::destroyed, alerts, &QObject::deleteLater);
    new TfrmReminder(context.data, alerts, sound_.get(), &frame);
    installAgendaPage(frame, context);
    installAgendaModeResPage(frame, context);
    installNutritionPage(frame, context);
    installAgendaTasks(frame, context);
    installMailing(frame, context);
    installDocumentPrinting(frame, context);
    installMailSender(frame, context);
    context.commands.setHandler(QStringLiteral("agenda1"), [] { ShowAgendaWindow(); });
    // The nutrition settings of the settings menu.
    context.commands.setHandler(QStringLiteral("Nutri2"), [owner = &frame] {
        TfrmGenSetNutri form(owner);
        form.exec();
    });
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
    // The current member's appointments; without a current member there is nothing to list.
    frame.setCommandHandler(QStringLiteral("sbsbOverviewAppointments"), [&data, &frame] {
        const int member = frame.memberContext() ? frame.memberContext()->current() : 0;
        if (member <= 0) return;
        if (const auto& open = data.hooks().get<AppointmentsOverviewHook>().open) open(&frame, member, kMemberParticipant);
    });
}

}  // namespace vd
