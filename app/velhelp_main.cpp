// Velhelp: the background agent of the workstation. The arguments are the workstation number
// and the club's registration number (a third, "1" from the desk, is not read). One copy runs
// at a time per user: a copy that finds the agent's mark held by another ends at once with
// status 0, so whoever starts the agent never looks for it among the processes. Without both
// numbers the agent idles: its timer runs and does nothing.
#include "core/base/app_paths.h"
#include "core/base/startup_options.h"
#include "core/db/data_module.h"
#include "core/settings/workstation_settings.h"
#include "core/texts/captions.h"
#include "platform/instance_guard.h"
#include "platform/local_messages.h"
#include "supporttool/ui/velhelp_page.h"
#include "supporttool/velhelp_agent.h"

#if __has_include("supporttool/support_commands.h")
#include "supporttool/support_commands.h"
#define VELHELP_HAS_COMMANDS 1
#endif

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QTimer>
#include <cstdio>
#include <cstdlib>
#include <exception>

namespace {
constexpr int kNoPrivateFolder = 3;
constexpr int kNoDatabase = 4;
constexpr int kNoMessages = 5;
}  // namespace

int main(int argc, char** argv) {
    using namespace vd;
    QStringList args;
    for (int i = 1; i < argc; ++i) args << QString::fromLocal8Bit(argv[i]);
    QString problem;
    const QString lockFile = InstanceGuard::agentLockFile(runtimeFolder(), &problem);
    if (lockFile.isEmpty()) {
        std::fprintf(stderr, "velhelp: %s\n", qPrintable(problem));
        return kNoPrivateFolder;
    }
    InstanceGuard guard(lockFile);
    // Another agent runs for this user: this copy has nothing to do.
    if (!guard.acquire()) return 0;

    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Velhelp"));
    QApplication::setQuitOnLastWindowClosed(false);
    const support::AgentArguments arguments = support::ParseAgentArguments(args);

    // The desk's messages; the server takes them only from this user's own processes. An agent
    // that cannot hear the desk could never be closed by it: it does not start.
    LocalMessageServer messages;
    if (!messages.listen(runtimeFolder(), QString::fromLatin1(kSupportEndpoint))) {
        std::fprintf(stderr, "velhelp: the desk's messages cannot be received\n");
        return kNoMessages;
    }
    // The user's session ended (its runtime folder, with the lock and the message socket, is
    // gone): the agent can no longer be reached and ends at once, whatever it waits for; its
    // database work is a transaction that the lost connection rolls back.
    QTimer sessionWatch;
    QObject::connect(&sessionWatch, &QTimer::timeout, &app, [&] {
        if (QFileInfo::exists(messages.socketPath()) && QFileInfo::exists(lockFile)) return;
        std::fprintf(stderr, "velhelp: the session's runtime folder is gone; ending\n");
        std::fflush(stderr);
        std::_Exit(0);
    });
    sessionWatch.start(support::VelhelpAgent::kTickMs);

    TData data;
    TData::setInstance(&data);
    const bool works = arguments.computerNumber != 0 && arguments.registrationId != 0;
    if (works) {
        // The agent works in the desk's installation; it never makes one of its own.
        if (!QFileInfo(programFolder()).isDir()) {
            std::fprintf(stderr, "velhelp: no program folder %s\n", qPrintable(programFolder()));
            return kNoDatabase;
        }
        // The club database as the desk opens it: the ini file's [Database], the data folder.
        try {
            data.DataCreate(StartupOptions::parse({}));
            loadWorkstationSettings({});
            preloadTexts();
        } catch (const std::exception& e) {
            std::fprintf(stderr, "velhelp: the club database could not be opened: %s\n", e.what());
            return kNoDatabase;
        }
    }
    // The results of the support site's statements are kept here.
    if (works) QDir(programFolder()).mkdir(QStringLiteral("SupportSQLS"));

    support::VelhelpAgent::Config config;
    config.computerNumber = arguments.computerNumber;
    config.registrationId = arguments.registrationId;
    config.programFolder = QCoreApplication::applicationDirPath();
    config.runtimeFolder = runtimeFolder();
    config.iniPath = iniFilePath();
    config.photosFolder = programFolder() + QStringLiteral("Photos/");
    support::VelhelpAgent agent(works ? &data : nullptr, config);
#ifdef VELHELP_HAS_COMMANDS
    agent.commandList = [](support::AgentContext& ctx) { return support::GetCommandList(ctx); };
    agent.downTasks = [](support::AgentContext& ctx) { support::ProcessDownTasks(ctx); };
#endif

    support::TfrmVelhelpPage page(agent);  // hidden until the desk asks for it
    auto finish = [&] {
        agent.end();
        QApplication::quit();
    };
    QObject::connect(&page, &support::TfrmVelhelpPage::closed, &app, finish);

    QObject::connect(&messages, &LocalMessageServer::messageReceived, &app, [&](const QString& name) {
        if (name == QLatin1String(WM_CLOSE_SUPPORT)) finish();
        else if (name == QLatin1String(WM_HIDE_SUPPORT)) page.hide();
        else if (name == QLatin1String(WM_SHOW_SUPPORT)) {
            page.show();
            page.raise();
        }
    });

    agent.start();
    return app.exec();
}
