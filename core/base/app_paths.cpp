#include "core/base/app_paths.h"

#include <QDir>
#include <QStandardPaths>

namespace vd {

namespace {
QString g_programFolder;
QString g_iniFile;
QString g_runtimeFolder;
}  // namespace

QString withSlash(const QString& folder) {
    if (folder.isEmpty() || folder.endsWith(QLatin1Char('/'))) return folder;
    return folder + QLatin1Char('/');
}

QString programFolder() {
    if (!g_programFolder.isEmpty()) return g_programFolder;
    QString home = qEnvironmentVariable("VELDESK_HOME");
    if (home.isEmpty()) home = QDir::homePath() + QStringLiteral("/.local/share/veldesk");
    return withSlash(QDir::cleanPath(home));
}

QString iniFilePath() {
    if (!g_iniFile.isEmpty()) return g_iniFile;
    QString env = qEnvironmentVariable("VELDESK_INI");
    if (!env.isEmpty()) return env;
    return programFolder() + QStringLiteral("VLINI.INI");
}

void setProgramFolder(const QString& folder) { g_programFolder = folder.isEmpty() ? QString() : withSlash(folder); }
void setIniFilePath(const QString& path) { g_iniFile = path; }

void setRuntimeFolder(const QString& folder) { g_runtimeFolder = folder.isEmpty() ? QString() : withSlash(folder); }

QString runtimeFolder() {
    if (!g_runtimeFolder.isEmpty()) return g_runtimeFolder;
    QString dir = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (dir.isEmpty()) dir = QDir::tempPath();
    return withSlash(dir);
}

}  // namespace vd
