// Veldesk: the desk and back office of a sports club.
#include "core/base/app_paths.h"
#include "core/db/data_module.h"
#include "core/base/languages.h"
#include "core/users/login.h"
#include "core/frame/main_window_rules.h"
#include "core/db/schema.h"
#include "core/frame/shared_checks.h"
#include "core/db/sql.h"
#include "core/base/startup_options.h"
#include "core/ui/application.h"
#include "core/ui/login_form.h"
#include "core/ui/main_window.h"
#include "core/ui/message_boxes.h"
#include "core/ui/splash.h"
#include "core/ui/users_list.h"
#include "core/settings/workstation_settings.h"
#include "core/frame/member_context.h"
#include "members/ui/member_page_install.h"
#include "platform/instance_guard.h"
#include "platform/local_messages.h"

#include <QApplication>
#include <QEventLoop>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <cstdio>

using namespace vd;

namespace {

// The main window lives as long as the program. After each normal login it is shown and the
// login waits until it closes again: true shows the login again, false ends the program (the
// support agent asked it to close).
bool showMainWindow(TfrmMain& main, TfrmLogin& login) {
    if (const int m = reindexReminderMessage(main.data().LastReindexDate, QDateTime::currentDateTime())) ShowInfoMessage(m);
    QEventLoop loop;
    QObject::connect(&main, &TfrmMain::mainWindowClosed, &loop, &QEventLoop::quit);
    main.showNormal();
    main.raise();
    loop.exec();
    if (main.closedBySupportTool()) {
        login.ClosedBySupportTool = true;
        return false;
    }
    return true;
}

// The main window's part of every login: the current member, the terminal flag, the commands
// of the module switches and the user's rights, the page shown.
void prepareMainWindow(TfrmMain& main, bool terminal) {
    int member = main.memberContext()->current();
    if (member <= 0) {
        try {
            member = memberNavigationTarget(main.data(), 0, RecordMove::First).value_or(0);
        } catch (const DbError&) {
            member = 0;
        }
    }
    main.ShowMember(member);
    main.setTerminalLogin(terminal);
    main.ApplyModuleVisibility();
    main.showPage(main.activePage());
    main.LoadUserAccess();
}

}  // namespace

int main(int argc, char** argv) {
    QStringList args;
    for (int i = 1; i < argc; ++i) args << QString::fromLocal8Bit(argv[i]);
    const StartupOptions options = StartupOptions::parse(args);

    if (options.printSchema) {
        std::fputs(Catalogue::standard().toMarkdown().toUtf8().constData(), stdout);
        return 0;
    }

    // A second copy without MULT ends silently: no window, no message.
    InstanceGuard guard(InstanceGuard::defaultLockFile());
    if (!options.multipleInstances && !guard.acquire()) return 0;

    VeldeskApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Velmora"));
    QApplication::setApplicationDisplayName(QStringLiteral("Velmora"));

    auto* splash = new TfrmSplash(programFolder());
    splash->show();
    app.processEvents();

    TData data;
    TData::setInstance(&data);
    try {
        data.DataCreate(options);
    } catch (const StartupError& e) {
        delete splash;
        QMessageBox::critical(nullptr, QStringLiteral("Velmora"), e.text());
        return 1;
    }

    // A language that is not one of the ten would fail every text lookup.
    if (!LanguageNames().contains(data.UILanguage, Qt::CaseInsensitive)) {
        data.UILanguage = QStringLiteral("English");
        ShowErrorMessage(503);
    }

    // The program ends from the login dialog, not when its last window closes.
    QApplication::setQuitOnLastWindowClosed(false);
    TfrmLogin login(data, options);
    TfrmMain frmMain(data);
    installMemberPage(frmMain);
    frmMain.listenForLocalMessages(runtimeFolder());
    // The settings menu's user list shows all users.
    frmMain.setCommandHandler(QStringLiteral("msUsers"), [&frmMain, &data] {
        TfrmUsers users(data, &frmMain, false, false, 0);
        users.exec();
    });
    // The support agent's close ends the program, also while the login is shown.
    QObject::connect(&frmMain, &TfrmMain::remoteCloseRequested, &login, [&login] {
        login.ClosedBySupportTool = true;
        login.bbExitClick();
    });
    LoginHooks& hooks = loginHooks();
    hooks.prepareMainWindow = [&frmMain](bool terminal) { prepareMainWindow(frmMain, terminal); };
    hooks.ensureTokenPayMethod = [&data] {
        try {
            EnsureTokenPayMethod(data, ws().UseGetonsSystem);
        } catch (const DbError&) {
        }
    };
    // At program end the support agent is told to close, unless it asked the program to close.
    hooks.programEnd = [&login] {
        if (!login.ClosedBySupportTool)
            sendLocalMessage(runtimeFolder(), QString::fromLatin1(kSupportEndpoint), QString::fromLatin1(WM_CLOSE_SUPPORT), 500);
    };
    login.setMainWindowLauncher([&frmMain, &login] { return showMainWindow(frmMain, login); });
    splash->hide();
    delete splash;
    app.processEvents();
    try {
        login.FormCreate();
    } catch (const DbError& e) {
        QMessageBox::critical(nullptr, QStringLiteral("Velmora"), e.text());
        return 1;
    }
    // A terminal start logs in at once.
    if (!options.terminalMode.isEmpty()) QTimer::singleShot(0, login.bbCheckin, &QPushButton::click);
    return app.exec();
}
