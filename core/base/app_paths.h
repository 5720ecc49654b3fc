#pragma once
// Where the program keeps its files. The program folder holds the data sub-folders,
// photos, templates, exports and backups; the workstation's ini file lies in it too unless
// $VELDESK_INI names another file.
#include <QString>

namespace vd {

// $VELDESK_HOME when set, else ~/.local/share/veldesk/; always with a trailing '/'.
QString programFolder();
// $VELDESK_INI when set, else programFolder() + "VLINI.INI".
QString iniFilePath();
// Tests and the command line may point the program at other places.
void setProgramFolder(const QString& folder);
void setIniFilePath(const QString& path);
// The user's runtime folder ($XDG_RUNTIME_DIR, else the temporary folder). The program keeps
// its lock, its local sockets and its scratch databases in a private folder inside it
// (privateRuntimeFolder in platform/private_files.h), never in the runtime folder itself.
QString runtimeFolder();
void setRuntimeFolder(const QString& folder);
// Appends '/' when missing.
QString withSlash(const QString& folder);

}  // namespace vd
