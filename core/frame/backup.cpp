#include "core/frame/backup.h"
// structure: writes the tables its callers name (the extra copy holds copies of whole tables).

#include "core/base/app_paths.h"
#include "core/db/data_module.h"
#include "core/db/sql.h"
#include "core/settings/workstation_settings.h"
#include "platform/private_files.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSqlError>
#include <QSqlRecord>
#include <QStandardPaths>
#include <QStorageInfo>
#include <QUuid>
#include <algorithm>

namespace vd {

namespace {

constexpr int mrYesAnswer = 6;

// A copy is written beside its final name into a file made for this user alone (0600), and
// moved there only when complete and synced to the disk.
QString temporaryName(const QString& finalPath) {
    const QString temp = temporaryNameFor(finalPath);
    QString problem;
    if (!createPrivateFile(temp, &problem)) throw BackupError(kBackupFailed, problem);
    return temp;
}

// A copy that failed goes, and with it what SQLite keeps beside a file it writes: a copy stopped
// by a full disk leaves its rollback journal there.
void removeCopy(const QString& temp) {
    for (const char* suffix : {"", "-journal", "-wal", "-shm"}) QFile::remove(temp + QLatin1String(suffix));
}

void moveIntoPlace(const QString& temp, const QString& finalPath) {
    // The old copy is replaced in one step; a failure leaves it as it was.
    QString problem;
    if (!replaceFile(temp, finalPath, &problem)) throw BackupError(kBackupFailed, problem);
}

// Backup folders made now are private (0700); one that exists keeps its mode.
void makeFolder(const QString& folder) {
    QString problem;
    if (!makePrivateFolders(folder, &problem)) throw BackupError(kBackupFailed, problem);
}

// A private connection to a new SQLite file.
class SqliteFile {
public:
    explicit SqliteFile(const QString& path) : name_(QStringLiteral("backup-") + QUuid::createUuid().toString(QUuid::Id128)) {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name_);
        db.setDatabaseName(path);
        if (!db.open()) throw BackupError(kBackupFailed, QStringLiteral("The copy cannot be opened: ") + db.lastError().text());
    }
    ~SqliteFile() {
        {
            QSqlDatabase db = QSqlDatabase::database(name_, false);
            if (db.isOpen()) db.close();
        }
        QSqlDatabase::removeDatabase(name_);
    }
    QSqlDatabase db() const { return QSqlDatabase::database(name_, false); }

private:
    QString name_;
};

// Copies every row of the table into a new SQLite file; a column named in `fixed` takes that value
// in every copied row.
void copyTable(const QSqlDatabase& from, const Dialect& fromDialect, const QSqlDatabase& to, const TableDef& table,
               const QVariantMap& fixed = {}) {
    const Dialect sqlite(Engine::SQLite);
    execSql(to, sqlite.createTable(table));
    QStringList readCols, writeCols, marks;
    for (const ColumnDef& c : table.columns) {
        readCols << fromDialect.ident(c.name);
        writeCols << sqlite.ident(c.name);
        marks << QStringLiteral("?");
    }
    const QString insert = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                               .arg(sqlite.ident(table.name), writeCols.join(QStringLiteral(", ")), marks.join(QStringLiteral(", ")));
    // One INSERT prepared for the table and run for every row.
    PreparedStatement copyRow(to, insert);
    QSqlQuery rows = execSql(from, QStringLiteral("SELECT %1 FROM %2").arg(readCols.join(QStringLiteral(", ")), fromDialect.ident(table.name)));
    QVariantList values;
    values.reserve(qsizetype(table.columns.size()));
    while (rows.next()) {
        values.clear();
        for (int i = 0; i < int(table.columns.size()); ++i) {
            const auto f = fixed.constFind(table.columns[size_t(i)].name);
            values << (f == fixed.constEnd() ? rows.value(i) : f.value());
        }
        copyRow.exec(values);
    }
}

}  // namespace

QString FormatDateYYYYMMDD(const QDate& date) {
    return QString::number(date.year()) + QStringLiteral("%1").arg(date.month(), 2, 10, QLatin1Char('0')) +
           QStringLiteral("%1").arg(date.day(), 2, 10, QLatin1Char('0'));
}

bool IsLocalProgramFolder(const QString& folder, const QByteArray& fileSystemType) {
    if (folder.startsWith(QStringLiteral("//")) || folder.startsWith(QStringLiteral("\\\\"))) return false;
    static const QList<QByteArray> network = {"nfs", "nfs4", "cifs", "smb", "smb2", "smb3", "smbfs", "ncpfs",
                                              "afs", "9p", "ceph", "glusterfs", "lustre", "davfs", "fuse.sshfs",
                                              "sshfs", "fuse.davfs2", "fuse.rclone", "fuse.glusterfs"};
    return !network.contains(fileSystemType.toLower());
}

bool IsLocalProgramFolder(const QString& folder) {
    if (folder.startsWith(QStringLiteral("//")) || folder.startsWith(QStringLiteral("\\\\"))) return false;
    return IsLocalProgramFolder(folder, QStorageInfo(folder).fileSystemType());
}

BackupSettings BackupSettings::from(const WorkstationSettings& ws) {
    BackupSettings b;
    b.backup = ws.backup;
    b.backupdate = ws.backupdate;
    b.BackupComp = ws.BackupComp;
    b.SpecBackup = ws.SpecBackup;
    b.SBackPath = ws.SBackPath;
    return b;
}

bool dailyBackupDue(const BackupSettings& s, const QDate& today, bool changeUser, bool localProgramFolder) {
    if (s.backup.trimmed().isEmpty() || changeUser) return false;
    if (!(localProgramFolder || s.BackupComp)) return false;
    return !s.backupdate.isValid() || today > s.backupdate;
}

QString findPgDump() {
    QString found = QStandardPaths::findExecutable(QStringLiteral("pg_dump"));
    if (!found.isEmpty()) return found;
    // Debian keeps the versioned programs out of the search path; take the newest.
    QDir lib(QStringLiteral("/usr/lib/postgresql"));
    QStringList versions = lib.entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    std::sort(versions.begin(), versions.end(), [](const QString& a, const QString& b) { return a.toDouble() > b.toDouble(); });
    for (const QString& v : versions) {
        found = QStandardPaths::findExecutable(QStringLiteral("pg_dump"), {lib.filePath(v) + QStringLiteral("/bin")});
        if (!found.isEmpty()) return found;
    }
    return QString();
}

QString databaseCopyName(const TData& data) {
    if (data.dialect().isPostgres()) return data.settings().database + QStringLiteral(".dump");
    const QString file = data.database().databaseName();
    return file.isEmpty() ? QStringLiteral("club.db") : QFileInfo(file).fileName();
}

void copyDatabase(TData& data, const QString& targetFile, const BackupTools& tools) {
    if (!data.dialect().isPostgres()) {
        const QString temp = temporaryName(targetFile);
        // VACUUM INTO writes a consistent, compact copy while other connections go on working;
        // it fills the empty private file made for it.
        try {
            execSql(data.database(), QStringLiteral("VACUUM INTO ?"), {temp});
        } catch (const DbError& e) {
            removeCopy(temp);
            throw BackupError(kBackupFailed, e.text());
        }
        moveIntoPlace(temp, targetFile);
        return;
    }

    const QString program = tools.pgDump.isEmpty() ? findPgDump() : tools.pgDump;
    if (program.isEmpty() || !QFileInfo(program).isExecutable())
        throw BackupError(kPgDumpMissing, QStringLiteral("pg_dump is not installed"));
    // pg_dump writes into the private file made for it and keeps its mode.
    const QString temp = temporaryName(targetFile);
    const DatabaseSettings& s = data.settings();
    QStringList args = {QStringLiteral("--format=custom"), QStringLiteral("--no-password"),
                        QStringLiteral("--file=") + temp};
    if (!s.host.isEmpty()) args << QStringLiteral("--host=") + s.host;
    if (s.port > 0) args << QStringLiteral("--port=") + QString::number(s.port);
    if (!s.user.isEmpty()) args << QStringLiteral("--username=") + s.user;
    args << QStringLiteral("--") << s.database;
    QProcess dump;
    // The password reaches pg_dump only through its own environment, never the command line.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    if (!s.password.isEmpty()) env.insert(QStringLiteral("PGPASSWORD"), s.password);
    dump.setProcessEnvironment(env);
    dump.setProcessChannelMode(QProcess::SeparateChannels);
    dump.start(program, args);
    const bool finished = dump.waitForStarted() && dump.waitForFinished(tools.timeoutMs);
    if (!finished) dump.kill();
    if (!finished || dump.exitStatus() != QProcess::NormalExit || dump.exitCode() != 0) {
        const QString err = QString::fromLocal8Bit(dump.readAllStandardError()).trimmed();
        removeCopy(temp);
        throw BackupError(kBackupFailed, QStringLiteral("pg_dump failed: ") + err);
    }
    moveIntoPlace(temp, targetFile);
}

BackupResult makeDailyBackup(TData& data, const QString& backupFolder, const QDate& today, const QString& iniPath,
                             const QString& computerName, const BackupTools& tools) {
    BackupResult r;
    r.folder = withSlash(backupFolder) + FormatDateYYYYMMDD(today) + QLatin1Char('/');
    try {
        if (backupFolder.trimmed().isEmpty()) throw BackupError(kBackupFailed, QStringLiteral("No backup folder is set."));
        makeFolder(r.folder);
        copyDatabase(data, r.folder + databaseCopyName(data), tools);
        const QString iniFolder = r.folder + (computerName.isEmpty() ? QStringLiteral("workstation") : computerName) + QLatin1Char('/');
        makeFolder(iniFolder);
        if (QFile::exists(iniPath)) {
            QFile ini(iniPath);
            if (!ini.open(QIODevice::ReadOnly)) throw BackupError(kBackupFailed, QStringLiteral("The ini file could not be copied."));
            const QByteArray text = ini.readAll();
            QString problem;
            if (ini.error() != QFileDevice::NoError || !writeFileAtomically(iniFolder + QStringLiteral("VLINI.INI"), text, &problem))
                throw BackupError(kBackupFailed, QStringLiteral("The ini file could not be copied. ") + problem);
        }
        r.ok = true;
    } catch (const BackupError& e) {
        r.message = e.message();
        r.error = e.text();
    }
    return r;
}

BackupResult makeExtraCopy(TData& data, const QString& folder) {
    BackupResult r;
    r.folder = withSlash(folder);
    const QString target = r.folder + QString::fromLatin1(kExtraCopyFile);
    QString temp;
    try {
        if (folder.trimmed().isEmpty()) throw BackupError(kBackupFailed, QStringLiteral("No folder is set for the extra copy."));
        makeFolder(r.folder);
        temp = temporaryName(target);
        {
            SqliteFile copy(temp);
            QSqlDatabase to = copy.db();
            Transaction tx(to);
            // The copy holds every contract as not deleted.
            for (const char* name : {"Members", "Contracts", "MembContracts"}) {
                const TableDef* def = data.catalogue().table(QString::fromLatin1(name));
                const bool contracts = qstrcmp(name, "Contracts") == 0;
                if (def) copyTable(data.database(), data.dialect(), to, *def, contracts ? QVariantMap{{QStringLiteral("Deleted"), false}} : QVariantMap());
            }
            tx.commit();
        }
        moveIntoPlace(temp, target);
        r.ok = true;
    } catch (const BackupError& e) {
        if (!temp.isEmpty()) removeCopy(temp);
        r.message = e.message();
        r.error = e.text();
    } catch (const DbError& e) {
        if (!temp.isEmpty()) removeCopy(temp);
        r.message = kBackupFailed;
        r.error = e.text();
    }
    return r;
}

int openTableLines(TData& data, int pos) {
    return scalar(data.database(), QStringLiteral("SELECT COUNT(*) FROM TableList WHERE TableNo > 0 AND Pos = ?"), {pos}).toInt();
}

bool cashSessionOpen(TData& data, int pos) {
    // A day a move of sales added (Moved 2) is no session anybody works in.
    const QVariant status = scalar(
        data.database(),
        data.dialect().limit(QStringLiteral("SELECT Status FROM cashreg WHERE Pos = ? AND (Moved IS NULL OR Moved <> ?) ORDER BY SalesDay DESC"), 1),
        {pos, 2});
    return status.isValid() && status.toInt() == 1;
}

CloseOutcome runCloseQuery(TData& data, const CloseContext& c, const CloseFlags& flags, const CloseHooks& hooks) {
    CloseOutcome out;
    auto confirm = [&](int message) { return hooks.confirm ? hooks.confirm(message) : 0; };

    // 1. Open restaurant tables of this point of sale.
    if (c.warnAboutOpenedTables && openTableLines(data, c.pos) > 0 && confirm(kAskCloseWithOpenTables) != mrYesAnswer) {
        out.granted = false;
        out.hideWindow = false;
        return out;
    }
    // 2. A terminal login and the support agent's close make no cash check and no backup.
    if (flags.terminalLogin || flags.remoteClose) return out;

    // 3. An open cash session is counted and closed by its own form.
    if (hooks.closeOpenCashSession && cashSessionOpen(data, c.pos)) hooks.closeOpenCashSession();

    // 4. The daily backup.
    if (dailyBackupDue(c.backup, c.today, flags.changeUser, c.localProgramFolder) && confirm(kAskDailyBackup) == mrYesAnswer) {
        const BackupResult r = makeDailyBackup(data, c.backup.backup, c.today, c.iniPath, c.computerName, c.tools);
        if (!r.ok) {
            // The day is not recorded, so the next close offers the backup again.
            if (hooks.info) hooks.info(r.message ? r.message : kBackupFailed);
            out.hideWindow = false;
            return out;
        }
        if (hooks.storeBackupDate) hooks.storeBackupDate(c.today);
        out.backupMade = true;
    }

    // 5. The extra copy of the member and contract tables.
    if (c.backup.SpecBackup && !flags.changeUser && confirm(kAskExtraCopy) == mrYesAnswer) {
        const BackupResult r = makeExtraCopy(data, c.backup.SBackPath);
        if (r.ok) {
            out.extraCopyMade = true;
        } else if (hooks.info) {
            hooks.info(r.message ? r.message : kBackupFailed);
        }
    }
    return out;
}

}  // namespace vd
