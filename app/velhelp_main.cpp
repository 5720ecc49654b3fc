// Velhelp: the background agent of the workstation. The arguments are the workstation number,
// the club's registration number and, for a user below the highest level, "1" (work hidden).
// One copy runs at a time per user: a copy that finds the agent's mark held by another ends at
// once with status 2, so whoever starts the agent never looks for it among the processes. The
// agent's queue work is not built yet; it ends after taking its mark.
#include "core/base/app_paths.h"
#include "platform/instance_guard.h"

#include <QCoreApplication>
#include <cstdio>

namespace {
constexpr int kAnotherAgentRuns = 2;
constexpr int kNoPrivateFolder = 3;
}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("Velhelp"));
    QString problem;
    const QString lockFile = vd::InstanceGuard::agentLockFile(vd::runtimeFolder(), &problem);
    if (lockFile.isEmpty()) {
        std::fprintf(stderr, "velhelp: %s\n", qPrintable(problem));
        return kNoPrivateFolder;
    }
    vd::InstanceGuard guard(lockFile);
    if (!guard.acquire()) return kAnotherAgentRuns;
    return 0;
}
