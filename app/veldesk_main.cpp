// Veldesk: the desk and back office of a sports club.
#include "core/app_paths.h"
#include "core/data_module.h"
#include "core/schema.h"
#include "core/startup_options.h"
#include "core/ui/splash.h"
#include "platform/instance_guard.h"

#include <QApplication>
#include <QMainWindow>
#include <QMessageBox>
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

    QMainWindow main;
    main.setObjectName(QStringLiteral("frmMain"));
    main.setWindowTitle(QStringLiteral("Velmora"));
    main.resize(1024, 700);

    splash->hide();
    delete splash;
    app.processEvents();

    main.show();
    return app.exec();
}
