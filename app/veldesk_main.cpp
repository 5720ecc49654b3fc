// Veldesk: the desk and back office of a sports club.
#include "core/app_paths.h"
#include "core/data_module.h"
#include "core/languages.h"
#include "core/schema.h"
#include "core/sql.h"
#include "core/startup_options.h"
#include "core/ui/login_form.h"
#include "core/ui/message_boxes.h"
#include "core/ui/splash.h"
#include "platform/instance_guard.h"

#include <QApplication>
#include <QEventLoop>
#include <QMainWindow>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <cstdio>

using namespace vd;

namespace {

// Ends a local event loop when the window it watches is closed.
class CloseWatcher : public QObject {
public:
    explicit CloseWatcher(QEventLoop& loop) : loop_(loop) {}
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Close) loop_.quit();
        return QObject::eventFilter(watched, event);
    }

private:
    QEventLoop& loop_;
};

// Opens the main window after a login and returns when it has closed: true shows the login
// again (a change of user), false ends the program.
bool showMainWindow() {
    QMainWindow main;
    main.setObjectName(QStringLiteral("frmMain"));
    main.setWindowTitle(QStringLiteral("Velmora"));
    main.resize(1024, 700);
    QEventLoop loop;
    CloseWatcher watcher(loop);
    main.installEventFilter(&watcher);
    main.show();
    loop.exec();
    return false;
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

    QApplication app(argc, argv);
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
    login.setMainWindowLauncher(showMainWindow);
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
