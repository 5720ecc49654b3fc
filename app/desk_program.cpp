#include "app/desk_program.h"
#include "app/logic_hooks.h"

#include <QApplication>
#include <QDialog>

#include "core/db/data_module.h"
#include "core/db/error_log.h"
#include "core/db/sql.h"
#include "core/texts/messages.h"
#include "core/frame/main_window_rules.h"
#include "core/frame/member_context.h"
#include "core/frame/shared_checks.h"
#include "core/settings/workstation_settings.h"
#include "core/ui/login_form.h"
#include "core/ui/main_window.h"
#include "core/ui/error_boundary.h"
#include "core/ui/message_boxes.h"
#include "core/ui/ui_log.h"
#include "core/users/current_user.h"
#include "core/users/login.h"
#include "desk/reader_dispatch.h"
#include "desk/reader_frame_module.h"
#include "desk/desk_log.h"
#include "desk/self_checkin.h"
#include "desk/ui/manual_access_form.h"
#include "desk/ui/self_checkin_form.h"
#include "members/member_lookups.h"
#include "members/ui/member_page.h"
#include "reservations/ui/reservation_kiosk_form.h"
#include "platform/local_messages.h"

#include <QApplication>
#include <QDialog>
#include <QEventLoop>
#include <QLineEdit>
#include <QPushButton>
#include <QMessageBox>
#include <QTimer>

namespace vd {

int failedStart(TData& data, const StartupError& error) {
    data.close();
    qCCritical(lcUi).noquote() << QStringLiteral("the program cannot start: message %1: %2").arg(error.message()).arg(error.text());
    MessageBoxPlan plan = planErrorMessage(error.message());
    plan.text = messageWithPlace(plan.text, error.place());
    ShowMessagePlan(plan);
    return 1;
}

void closeMessageBoxesUnattended() {
    bool ok = false;
    const int ms = qEnvironmentVariableIntValue("VELDESK_UNATTENDED_BOX_MS", &ok);
    if (!ok || ms < 0) return;
    setMessageBoxPresenter([ms](const MessageBoxPlan& plan) {
        qCInfo(lcUi).noquote() << QStringLiteral("message box %1, closed unattended after %2 ms: %3").arg(plan.number).arg(ms).arg(plan.text);
        // The box that is modal when the time is up; never another form.
        QTimer::singleShot(ms, qApp, [] {
            QWidget* modal = QApplication::activeModalWidget();
            if (auto* box = qobject_cast<QMessageBox*>(modal)) box->close();  // as its Escape button
            else if (auto* form = qobject_cast<QDialog*>(modal); form && form->objectName() == QLatin1String("frmYesNo"))
                form->done(QDialog::Rejected);
        });
        return presentMessageBox(plan);
    });
}

DeskProgram::DeskProgram(TData& data, const StartupOptions& options, FrameModules modules, const QString& runtimeFolder)
    : login_(std::make_unique<TfrmLogin>(data, options)), modules_(std::move(modules)) {
    // The settings come before the main window: the window and its pages read them as they are
    // made (the key reader's port, caption numbers, the member page's start tab).
    login_->controller().readSettings();
    // The logic-side hooks before the frame modules, which add the window-side ones.
    installLogicHooks(data.hooks());
    main_ = std::make_unique<TfrmMain>(data);
    context_.reset(new AppContext{data, ws(), CurrentUser(), *main_->memberContext(), main_->commands(), loginHooks(),
                                  runtimeFolder});
    for (const std::unique_ptr<FrameModule>& module : modules_) main_->installModule(*module, *context_);
    main_->listenForLocalMessages(runtimeFolder);
    connectReaders();

    // The support agent's close ends the program, also while the login is shown.
    TfrmLogin* login = login_.get();
    QObject::connect(main_.get(), &TfrmMain::remoteCloseRequested, login, [login] {
        login->ClosedBySupportTool = true;
        // Also while a dialog waits for an answer (the club's registration before the login).
        // The program ends: a dialog's own refusal to close (a new registration not saved yet)
        // is for the user, so the dialog is ended past it.
        for (int i = 0; i < 16; ++i) {
            auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            if (!dialog) break;
            dialog->done(QDialog::Rejected);
        }
        login->bbExitClick();
    });
    LoginHooks& hooks = context_->login;
    hooks.add(LoginMoment::MainWindow, [this](bool terminal) { prepareMainWindow(terminal); });
    // At program end the support agent is told to close, unless it asked the program to close.
    hooks.add(LoginMoment::ProgramEnd, [login, runtimeFolder] {
        if (!login->ClosedBySupportTool)
            sendLocalMessage(runtimeFolder, QString::fromLatin1(kSupportEndpoint), QString::fromLatin1(WM_CLOSE_SUPPORT), 500);
    });
    // The support agent's log window, on request; nothing happens when no agent listens.
    context_->commands.setHandler(QStringLiteral("showsupport"), [runtimeFolder] {
        sendLocalMessage(runtimeFolder, QString::fromLatin1(kSupportEndpoint), QString::fromLatin1(WM_SHOW_SUPPORT), 500);
    });
    login_->setMainWindowLauncher([this] { return showMainWindow(); });
}

DeskProgram::~DeskProgram() {
    main_.reset();
    login_.reset();
    // The jobs the modules added end with the program they were added for.
    loginHooks() = LoginHooks();
}

void DeskProgram::start() { login_->FormCreate(); }

namespace {
// A reader's code for a screen: a database fault is logged, never shown on an unattended screen.
template <typename F>
void takeCode(const char* what, F&& take) {
    try {
        take();
    } catch (const DbError& e) {
        logError(e, lcDesk(), QStringLiteral("the %1 was not handled").arg(QLatin1String(what)));
    }
}

bool manualDeskActive() {
    TfrmManAccess* desk = TfrmManAccess::instance();
    return desk && desk->isVisible() && desk->isActiveWindow();
}

}  // namespace

void connectReaderScreens(ReaderScreens& s) {
    const auto checkinOpen = [] { return TfrmCheckin::instance() != nullptr; };
    // Whether the screen accepted the code it took last: a key it accepted may be renewed.
    static bool lastCheckinAccepted = false;
    s.checkinByCode = {checkinOpen, [](int code, int entrance) {
                           lastCheckinAccepted = TfrmCheckin::instance()->CheckinByCode(code, entrance);
                       }};
    s.checkinAccepted = [] { return lastCheckinAccepted; };
    s.checkinByBarcode = {checkinOpen, [](QString code) {
                              takeCode("bar code", [&] { TfrmCheckin::instance()->logic().CheckinByBarcode(code); });
                          }};
    s.checkoutByBarcode = {checkinOpen, [](QString code) {
                               takeCode("check-out bar code", [&] { TfrmCheckin::instance()->logic().CheckoutByBarcode(code); });
                           }};
    s.checkinBarcodeLine = {checkinOpen, [](QString line) {
                                auto* edit = TfrmCheckin::instance()->findChild<QLineEdit*>(QStringLiteral("nEdbarCode"));
                                if (!edit) return;
                                edit->setText(line);
                                emit edit->returnPressed();
                            }};
    const auto kioskOpen = [] { return TfrmClires::instance() != nullptr; };
    s.reservationKioskByCode = {kioskOpen, [](std::int64_t code) { TfrmClires::instance()->IdentifyByCardCode(code); }};
    s.reservationKioskByBarcode = {kioskOpen, [](QString code) { TfrmClires::instance()->IdentifyByBarcode(code); }};
    s.reservationKioskBarcodeLine = {kioskOpen, [](QString line) { TfrmClires::instance()->BarcodeLine(line); }};
    s.manualAccessByCode = {manualDeskActive, [](std::int64_t code) { TfrmManAccess::instance()->FSNoLogin(code); }};
    s.manualAccessBarcodeLine = {manualDeskActive, [](QString line) {
                                     TfrmManAccess* desk = TfrmManAccess::instance();
                                     desk->edBar->setText(line);
                                     emit desk->edBar->returnPressed();
                                 }};
    s.manualAccessBarcode = {manualDeskActive, [](QString code) {
                                 TfrmManAccess* desk = TfrmManAccess::instance();
                                 desk->edBar->setText(code);
                                 desk->btGet->click();
                             }};
}

// The codes of the desk's readers for the screens: the login window while it is the active
// window, the self check-in screen and the manual access desk; the main window's active state,
// and the key numbers of the key-reader program.
void DeskProgram::connectReaders() {
    ReaderDispatch* readers = deskReaderDispatch();
    if (!readers) return;
    TfrmLogin* form = login_.get();
    readers->screens().loginByCode = {[form] { return form->isVisible() && form->isActiveWindow(); },
                                      [form](QString code) { form->LoginByCode(code); }};
    connectReaderScreens(readers->screens());
    TfrmMain* window = main_.get();
    ReaderScreens& screens = readers->screens();
    screens.mainWindowActive = [window] { return window->isVisible() && window->isActiveWindow(); };
    // The member page of the main window: a card shows its member (an edited member is saved
    // first); a scanned code while a member is edited becomes his bar code.
    const auto memberPage = [window] { return window->findChild<TMemberPage*>(); };
    screens.memberEditing = [memberPage] {
        const TMemberPage* page = memberPage();
        return page && page->editing();
    };
    screens.saveMember = [memberPage] {
        if (TMemberPage* page = memberPage()) page->sbSaveClick();
    };
    screens.setMemberBarcode = [memberPage](const QString& code) {
        TMemberPage* page = memberPage();
        if (page && page->editing()) page->DBEdbarcode->setText(code);
    };
    TData* data = &context_->data;
    MemberContext* member = &context_->member;
    screens.findMemberByCardCode = [data, member](std::int64_t code) {
        std::optional<int> found;
        guarded([&] { found = FindMemberByCardCode(*data, code); }, kMsgReadFailed, lcUi());
        if (found) member->setCurrent(*found);
    };
    if (LocalMessageServer* messages = main_->localMessages())
        QObject::connect(messages, &LocalMessageServer::keyNumberReceived, window, [](qint64 number) {
            if (ReaderDispatch* r = deskReaderDispatch()) r->keyMessage(number);
        });
}

// The main window's part of every login: the current member, the terminal flag, the commands
// of the module switches and the user's rights, the page shown.
void DeskProgram::prepareMainWindow(bool terminal) {
    TfrmMain& main = *main_;
    int member = context_->member.current();
    if (member <= 0) {
        try {
            member = memberNavigationTarget(context_->data, 0, RecordMove::First).value_or(0);
        } catch (const DbError&) {
            member = 0;  // an empty or unreadable members table starts without a member
        }
    }
    main.ShowMember(member);
    main.setTerminalLogin(terminal);
    main.ApplyModuleVisibility();
    main.showPage(main.activePage());
    main.LoadUserAccess();
}

// The main window lives as long as the program. After each normal login it is shown and the
// login waits until it closes again: true shows the login again, false ends the program (the
// support agent asked it to close).
bool DeskProgram::showMainWindow() {
    TfrmMain& main = *main_;
    if (const int m = reindexReminderMessage(context_->data.LastReindexDate, QDateTime::currentDateTime())) ShowInfoMessage(m);
    QEventLoop loop;
    QObject::connect(&main, &TfrmMain::mainWindowClosed, &loop, &QEventLoop::quit);
    main.showNormal();
    main.raise();
    loop.exec();
    if (main.closedBySupportTool()) {
        login_->ClosedBySupportTool = true;
        return false;
    }
    return true;
}

}  // namespace vd
