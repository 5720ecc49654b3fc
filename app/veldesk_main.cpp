// Veldesk: the desk and back office of a sports club.
#include "app/desk_program.h"
#include "app/frame_modules.h"
#include "core/base/app_paths.h"
#include "core/base/languages.h"
#include "core/base/startup_options.h"
#include "core/db/data_module.h"
#include "core/db/schema.h"
#include "core/db/sql.h"
#include "core/ui/application.h"
#include "core/ui/login_form.h"
#include "core/ui/message_boxes.h"
#include "core/ui/splash.h"
#include "platform/instance_guard.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <cstdio>

using namespace vd;

int main(int argc, char** argv) {
    QStringList args;
    for (int i = 1; i < argc; ++i) args << QString::fromLocal8Bit(argv[i]);
    const StartupOptions options = StartupOptions::parse(args);

    if (options.printSchema) {
        std::fputs(Catalogue::standard().toMarkdown().toUtf8().constData(), stdout);
        return 0;
    }

    // A second copy without MULT ends silently: no window, no message. Without a private
    // folder for the mark (and the scratch database) the program does not start.
    QString lockProblem;
    const QString lockFile = InstanceGuard::defaultLockFile(runtimeFolder(), &lockProblem);
    InstanceGuard guard(lockFile);
    if (!lockFile.isEmpty() && !options.multipleInstances && !guard.acquire()) return 0;

    VeldeskApplication app(argc, argv);
    if (lockFile.isEmpty()) {
        QMessageBox::critical(nullptr, QStringLiteral("Velmora"), lockProblem);
        return 1;
    }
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
    DeskProgram program(data, options, frameModules(), runtimeFolder());
    splash->hide();
    delete splash;
    app.processEvents();
    try {
        program.start();
    } catch (const DbError& e) {
        QMessageBox::critical(nullptr, QStringLiteral("Velmora"), e.text());
        return 1;
    }
    // A terminal start logs in at once.
    if (!options.terminalMode.isEmpty()) QTimer::singleShot(0, program.login().bbCheckin, &QPushButton::click);
    return app.exec();
}
