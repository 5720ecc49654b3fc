#pragma once
// Closing the main window: the checks that may stop the close, and the backup copies it makes
// as the backup settings ask. A copy of the database is always a consistent one (SQLite:
// VACUUM INTO; PostgreSQL: pg_dump), never a copy of the live file, and every file is written
// under a temporary name first (made 0600, for its user alone), synced and renamed into place,
// so a failed backup leaves the earlier copies and the data untouched. Folders made for the
// copies are 0700; a folder or copy that exists keeps its mode.
#include <QByteArray>
#include <QDate>
#include <QString>
#include <exception>
#include <functional>

namespace vd {

class TData;
struct DatabaseSettings;
struct WorkstationSettings;

// 15 March 2025 gives "20250315".
QString FormatDateYYYYMMDD(const QDate& date);

// The program runs from a local disk: false when its folder lies on a network file system
// (NFS, SMB/CIFS, sshfs, ...) or is written as a network path ("//server/share").
bool IsLocalProgramFolder(const QString& folder);
// The same for a known file-system type (as QStorageInfo names it).
bool IsLocalProgramFolder(const QString& folder, const QByteArray& fileSystemType);

// What the backup of one close looks at.
struct BackupSettings {
    QString backup;       // daily backup folder; empty = no daily backup
    QDate backupdate;     // day of the last daily backup
    bool BackupComp = false;
    bool SpecBackup = false;
    QString SBackPath;

    static BackupSettings from(const WorkstationSettings& ws);
};

// The daily backup is offered when a folder is set, the program runs locally or BackupComp is
// on, today is later than the last backup day, and the close is not a change of user.
bool dailyBackupDue(const BackupSettings& settings, const QDate& today, bool changeUser, bool localProgramFolder);

// Messages of the backup.
constexpr int kAskDailyBackup = 20;
constexpr int kBackupFailed = 21;
constexpr int kAskExtraCopy = 71;
constexpr int kPgDumpMissing = 520;
constexpr int kAskCloseWithOpenTables = 55;

struct BackupResult {
    bool ok = false;
    int message = 0;   // the message for the user when not ok
    QString folder;    // where the copy went
    QString error;     // the technical reason (for the log, never shown with secrets)
};

struct BackupTools {
    QString pgDump;              // the pg_dump program; empty: looked up on the search path
    int timeoutMs = 30 * 60 * 1000;
};
// pg_dump on the search path or in the PostgreSQL installation; empty when not installed.
QString findPgDump();

// A consistent copy of the club database into `targetFile` (SQLite) or a pg_dump archive
// (PostgreSQL, custom format). Throws BackupError.
class BackupError : public std::exception {
public:
    BackupError(int message, QString text) : message_(message), text_(std::move(text)), utf8_(text_.toUtf8()) {}
    int message() const { return message_; }
    QString text() const { return text_; }
    const char* what() const noexcept override { return utf8_.constData(); }

private:
    int message_;
    QString text_;
    QByteArray utf8_;
};
void copyDatabase(TData& data, const QString& targetFile, const BackupTools& tools = {});
// The file name of the database copy in a backup folder.
QString databaseCopyName(const TData& data);

// The daily backup: folder backup + YYYYMMDD/, the database copy in it, and the ini file as
// <computer name>/VLINI.INI.
BackupResult makeDailyBackup(TData& data, const QString& backupFolder, const QDate& today, const QString& iniPath,
                             const QString& computerName, const BackupTools& tools = {});

// The extra copy of the member and contract tables: one SQLite file "members_contracts.db" in
// `folder` holding Members, Contracts (every contract marked not deleted) and MembContracts.
constexpr const char* kExtraCopyFile = "members_contracts.db";
BackupResult makeExtraCopy(TData& data, const QString& folder);

// The close query of the main window, without the window.
struct CloseFlags {
    bool changeUser = false;     // the close came from the change-user command
    bool remoteClose = false;    // the support agent asked the program to close
    bool terminalLogin = false;  // the user logged in through a terminal mode
};

struct CloseHooks {
    std::function<int(int message)> confirm;     // Yes 6; anything else is No
    std::function<void(int message)> info;
    // The point of sale's cash count form for the open session of this point of sale; empty
    // while that screen does not exist.
    std::function<void()> closeOpenCashSession;
    // Writes the day of the daily backup into the workstation's settings and ini file.
    std::function<void(const QDate&)> storeBackupDate;
};

struct CloseOutcome {
    bool granted = true;
    bool hideWindow = true;     // false after a failed daily backup: the window stays visible
    bool backupMade = false;
    bool extraCopyMade = false;
};

struct CloseContext {
    int pos = 0;                       // this workstation's point of sale
    bool warnAboutOpenedTables = false;
    BackupSettings backup;
    QDate today;
    bool localProgramFolder = true;
    QString iniPath;
    QString computerName;
    BackupTools tools;
};

// Open restaurant table lines of this point of sale.
int openTableLines(TData& data, int pos);
// The newest cash session of this point of sale is open.
bool cashSessionOpen(TData& data, int pos);

CloseOutcome runCloseQuery(TData& data, const CloseContext& context, const CloseFlags& flags, const CloseHooks& hooks);

}  // namespace vd
