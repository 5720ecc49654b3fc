// Veldesk: the desk and back office of a sports club.
#include "app/desk_program.h"
#include "app/frame_modules.h"
#include "core/base/app_paths.h"
#include "core/base/languages.h"
#include "core/base/startup_options.h"
#include "core/db/data_module.h"
#include "core/db/error_log.h"
#include "core/db/schema.h"
#include "core/db/sql.h"
#include "core/texts/captions.h"
#include "core/ui/application.h"
#include "core/ui/login_form.h"
#include "core/ui/message_boxes.h"
#include "core/ui/reind_form.h"
#include "core/ui/splash.h"
#include "platform/instance_guard.h"

#include <QApplication>
#include <QPushButton>
#include <QTimer>
#include <cstdio>
#include <memory>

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
    QApplication::setApplicationName(QStringLiteral("Velmora"));
    QApplication::setApplicationDisplayName(QStringLiteral("Velmora"));
    closeMessageBoxesUnattended();
    TData data;
    TData::setInstance(&data);
    if (lockFile.isEmpty()) return failedStart(data, StartupError(kMsgPrivateFolder, runtimeFolder(), lockProblem));

    auto splash = std::make_unique<TfrmSplash>(programFolder());
    splash->show();
    app.processEvents();

    installFixedRowFillers();
    try {
        // The reindex the command line asks for shows its window, before the login, in the
        // splash's place.
        if (options.reindexAtStart) splash->hide();
        TfrmReind::DataCreate(data, options);
        if (options.reindexAtStart) splash->show();
        // Every text is read before anybody acts: no save fills a cache inside its transaction.
        preloadTexts();
    } catch (const StartupError& e) {
        splash.reset();
        return failedStart(data, e);
    } catch (const std::exception& e) {
        splash.reset();
        return failedStart(data, StartupError(kMsgStartReadFailed, data.databaseLocation(), errorLogText(e)));
    }

    // A language that is not one of the ten would fail every text lookup.
    if (!LanguageNames().contains(data.UILanguage, Qt::CaseInsensitive)) {
        data.UILanguage = QStringLiteral("English");
        ShowErrorMessage(503);
    }

    // The program ends from the login dialog, not when its last window closes.
    QApplication::setQuitOnLastWindowClosed(false);
    std::unique_ptr<DeskProgram> program;
    try {
        program = std::make_unique<DeskProgram>(data, options, frameModules(), runtimeFolder());
        splash.reset();
        app.processEvents();
        program->start();
    } catch (const std::exception& e) {
        splash.reset();
        program.reset();
        return failedStart(data, StartupError(kMsgStartReadFailed, data.databaseLocation(), errorLogText(e)));
    }
    // Asked to end while the start still waited in a dialog.
    if (program->login().exitRequested()) return program->login().exitStatus();
    // A terminal start logs in at once.
    if (!options.terminalMode.isEmpty()) QTimer::singleShot(0, program->login().bbCheckin, &QPushButton::click);
    return app.exec();
}
