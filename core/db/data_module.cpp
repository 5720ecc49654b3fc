#include "core/db/data_module.h"

#include "core/base/app_paths.h"
#include "core/base/ini_file.h"
#include "core/db/db_log.h"
#include "core/db/number_series.h"
#include "core/db/planner_statistics.h"
#include "core/db/shipped_texts.h"
#include "core/db/sql.h"
#include "platform/private_files.h"
#include "platform/secret_store.h"

#include <QAtomicInt>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QMutex>
#include <QPointer>
#include <QSqlError>
#include <QSqlQuery>
#include <QThread>
#include <QUuid>

#include <atomic>
#include <cerrno>
#include <csignal>

#include <sys/types.h>
#include <unistd.h>

namespace vd {

namespace {

std::atomic<quint64> g_openGeneration{0};
TData* g_instance = nullptr;
const QString kDb = QStringLiteral("Database");
const QString kSettings = QStringLiteral("Settings");

// The scratch database of a running copy: "scratch-<pid>-<n>.db" in the private runtime folder,
// n counting the data modules the process opens.
const QString kScratchPrefix = QStringLiteral("scratch-");
QAtomicInt g_scratchCount;

void removeScratchFile(const QString& file) {
    for (const char* suffix : {"", "-journal", "-wal", "-shm"}) QFile::remove(file + QLatin1String(suffix));
}

// A copy that crashed left its file behind; the next start removes it once its process is gone.
void removeScratchOfEndedCopies(const QString& folder) {
    const QStringList files = QDir(folder).entryList({kScratchPrefix + QStringLiteral("*.db")}, QDir::Files);
    for (const QString& name : files) {
        bool ok = false;
        const qint64 pid = name.mid(kScratchPrefix.size()).section(QLatin1Char('-'), 0, 0).toLongLong(&ok);
        if (ok && pid > 0 && pid != ::getpid() && ::kill(pid_t(pid), 0) != 0 && errno == ESRCH)
            removeScratchFile(folder + QLatin1Char('/') + name);
    }
}

// A workstation's ini file is a few kilobytes of text. One that holds a NUL byte is not text (a
// damaged file, a file of UTF-16, or another file named by mistake), and one beyond this size
// is none either; read key by key, it would also make every start crawl. The program would
// write its settings into it, so it is refused untouched.
constexpr qint64 kMaxIniBytes = 1024 * 1024;

void checkIniFile(const QString& path) {
    QFile f(path);
    if (!f.exists()) return;
    if (f.size() > kMaxIniBytes)
        throw StartupError(kMsgSettingsFileUnusable, path,
                           QStringLiteral("it holds %1 bytes; a settings file holds at most %2").arg(f.size()).arg(kMaxIniBytes));
    if (!f.open(QIODevice::ReadOnly)) return;  // read as missing, as every key read does
    if (f.readAll().contains('\0'))
        throw StartupError(kMsgSettingsFileUnusable, path, QStringLiteral("it holds binary data (NUL bytes), not text"));
}

bool hasContent(const QString& file) { return QFileInfo(file).size() > 0; }

quint32 bigEndian32(const QByteArray& b, int at) {
    return (quint32(uchar(b[at])) << 24) | (quint32(uchar(b[at + 1])) << 16) | (quint32(uchar(b[at + 2])) << 8) |
           quint32(uchar(b[at + 3]));
}

// The first bytes of an existing club database file, read before SQLite opens it. SQLite would
// write into any file it takes for a database (its journal mode, a new schema), so a file that
// is no SQLite database, or one that is cut short, is refused before SQLite sees it.
void inspectClubFile(const QString& file) {
    const QFileInfo info(file);
    if (!info.exists()) return;
    if (info.isDir()) throw StartupError(kMsgNotADatabase, file, QStringLiteral("it is a folder"));
    if (info.size() == 0) return;  // made by a start that has not written into it yet: a new database
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly)) return;  // SQLite tells why it cannot be read
    const QByteArray head = f.read(100);
    static const QByteArray magic("SQLite format 3\0", 16);
    if (!head.startsWith(magic))
        throw StartupError(kMsgNotADatabase, file, QStringLiteral("it does not begin like an SQLite database"));
    if (head.size() < 100)
        throw StartupError(kMsgDatabaseDamaged, file, QStringLiteral("it is cut short: %1 bytes").arg(info.size()));
    int pageSize = (int(uchar(head[16])) << 8) | int(uchar(head[17]));
    if (pageSize == 1) pageSize = 65536;
    if (pageSize < 512 || (pageSize & (pageSize - 1)) != 0)
        throw StartupError(kMsgDatabaseDamaged, file, QStringLiteral("its header names no valid page size"));
    // The size in the header counts when it is marked valid. While a write-ahead log or a
    // journal holds data, another desk's checkpoint or commit may have written the first page
    // (with the new size) before the rest: SQLite itself checks that case.
    const quint32 pages = bigEndian32(head, 28);
    const bool sizeValid = pages > 0 && bigEndian32(head, 92) == bigEndian32(head, 24);
    if (sizeValid && !hasContent(file + QStringLiteral("-wal")) && !hasContent(file + QStringLiteral("-journal")) &&
        info.size() < qint64(pages) * pageSize)
        throw StartupError(kMsgDatabaseDamaged, file,
                           QStringLiteral("it is cut short: %1 bytes of the %2 its header names").arg(info.size()).arg(qint64(pages) * pageSize));
}

// Every connection to the club's SQLite file: its foreign keys checked, and the undo of a
// savepoint kept in memory. A series or a renewal books each date on a savepoint of its own so
// that a refused date rolls back alone; in a temporary file that undo costs a write of every
// page a date touches (a booking line has sixteen indexes).
void tuneClubConnection(const QSqlDatabase& db) {
    execSql(db, QStringLiteral("PRAGMA foreign_keys = ON"));
    execSql(db, QStringLiteral("PRAGMA temp_store = MEMORY"));
}

bool busy(const DbError& e) {
    const int code = e.nativeCode().toInt() & 0xff;
    return code == 5 || code == 6;  // SQLITE_BUSY, SQLITE_LOCKED
}

// Switching a new database to WAL needs the file to itself for a moment, and SQLite does not
// wait for that: a desk that opens the same new database at the same moment is waited for here,
// within the busy timeout.
void switchToWal(const QSqlDatabase& db) {
    QElapsedTimer waited;
    waited.start();
    for (;;) {
        try {
            if (scalar(db, QStringLiteral("PRAGMA journal_mode = WAL")).toString().compare(QLatin1String("wal"), Qt::CaseInsensitive) == 0)
                return;
            if (waited.elapsed() > kLockWaitMs) {
                qCWarning(lcDb) << "the club database could not be switched to WAL; it works on with its journal";
                return;
            }
        } catch (const DbError& e) {
            if (!busy(e) || waited.elapsed() > kLockWaitMs) throw;
        }
        QThread::msleep(20);
    }
}

// The message for a database error at start: what the engine says about the file or server.
int startupMessageFor(const DbError& e, Engine engine) {
    if (engine == Engine::SQLite) {
        bool ok = false;
        const int code = e.nativeCode().toInt(&ok) & 0xff;  // the primary result code
        if (!ok) return kMsgDatabaseNotPrepared;
        switch (code) {
        case 11: case 26: return kMsgDatabaseDamaged;  // SQLITE_CORRUPT, SQLITE_NOTADB
        case 5: case 6: return kMsgDatabaseBusy;       // SQLITE_BUSY, SQLITE_LOCKED
        case 3: case 8: case 14: case 23: return kMsgCannotWrite;  // PERM, READONLY, CANTOPEN, AUTH
        default: return kMsgDatabaseNotPrepared;
        }
    }
    if (e.connectionLost()) return kMsgServerUnreachable;
    const QString& state = e.nativeCode();
    if (state == QLatin1String("55P03") || state == QLatin1String("40P01")) return kMsgDatabaseBusy;
    if (state == QLatin1String("42501") || state == QLatin1String("25006")) return kMsgCannotWrite;
    return kMsgDatabaseNotPrepared;
}
}  // namespace

DatabaseSettings DatabaseSettings::fromIni(const IniFile& ini, SecretStore& secrets) {
    DatabaseSettings s;
    QString driver = ini.value(kDb, QStringLiteral("Driver")).value_or(QStringLiteral("sqlite")).trimmed().toLower();
    s.engine = (driver == QLatin1String("postgresql") || driver == QLatin1String("postgres") || driver == QLatin1String("psql"))
                   ? Engine::PostgreSQL : Engine::SQLite;
    s.sqliteFile = ini.value(kDb, QStringLiteral("File")).value_or(QString());
    s.host = ini.value(kDb, QStringLiteral("Host")).value_or(s.host);
    s.port = parseIniInteger(ini.value(kDb, QStringLiteral("Port")).value_or(QString())).value_or(s.port);
    s.database = ini.value(kDb, QStringLiteral("Database")).value_or(s.database);
    s.user = ini.value(kDb, QStringLiteral("User")).value_or(QString());
    s.password = secrets.unprotectOrPlain(ini.value(kDb, QStringLiteral("Password")).value_or(QString()));
    return s;
}

void DatabaseSettings::toIni(IniFile& ini, SecretStore& secrets) const {
    ini.setValue(kDb, QStringLiteral("Driver"), engine == Engine::PostgreSQL ? QStringLiteral("postgresql") : QStringLiteral("sqlite"));
    if (!sqliteFile.isEmpty()) ini.setValue(kDb, QStringLiteral("File"), sqliteFile);
    ini.setValue(kDb, QStringLiteral("Host"), host);
    ini.setValue(kDb, QStringLiteral("Port"), QString::number(port));
    ini.setValue(kDb, QStringLiteral("Database"), database);
    ini.setValue(kDb, QStringLiteral("User"), user);
    ini.setValue(kDb, QStringLiteral("Password"), password.isEmpty() ? QString() : secrets.protect(password));
}

StartupError::StartupError(int message, const QString& place, const QString& detail)
    : std::runtime_error(
          (messageWithPlace(shippedText(QStringLiteral("messages.tsv"), message), place) + QStringLiteral(" (") + detail +
           QLatin1Char(')')).toStdString()),
      message_(message), place_(place), detail_(detail) {}

QString messageWithPlace(const QString& text, const QString& place) {
    if (text.contains(QLatin1String("%1"))) return QString(text).replace(QLatin1String("%1"), place);
    return text.isEmpty() ? place : text + QStringLiteral(" (") + place + QLatin1Char(')');
}

TData::TData(QObject* parent) : QObject(parent) {
    const QString id = QUuid::createUuid().toString(QUuid::WithoutBraces);
    connectionName_ = QStringLiteral("club-") + id;
    scratchName_ = QStringLiteral("scratch-") + id;
}

TData::~TData() {
    close();
    if (g_instance == this) g_instance = nullptr;
}

TData* TData::instance() { return g_instance; }
void TData::setInstance(TData* data) { g_instance = data; }

void TData::close() {
    if (clubConnected_) optimizeBeforeClose(QSqlDatabase::database(connectionName_, false), dialect_);
    clubConnected_ = false;
    clubListing_ = SchemaListing();
    scratchTablesMade_ = false;
    for (const QString& name : QSqlDatabase::connectionNames()) {
        if (!name.startsWith(connectionName_) && !name.startsWith(scratchName_)) continue;
        { QSqlDatabase db = QSqlDatabase::database(name, false); db.close(); }
        QSqlDatabase::removeDatabase(name);
    }
    // The scratch database lives as long as this data module.
    if (!scratchFile_.isEmpty()) removeScratchFile(scratchFile_);
    scratchFile_.clear();
}

QSqlDatabase TData::database() const {
    // A connection belongs to the thread that opened it: a worker (the HTTP server's) runs the
    // same logic on a connection of its own, with transactions of its own.
    if (QThread::currentThread() != thread()) return connectionForThread(QStringLiteral("worker"));
    QSqlDatabase db = QSqlDatabase::database(connectionName_, false);
    // Never in the middle of a transaction: what followed would be written outside it. The
    // guards roll back and end, and the next use connects again.
    if (clubConnected_ && !db.isOpen() && !transactionOpen(connectionName_)) reconnectClub(db);
    return db;
}

void TData::reconnectClub(QSqlDatabase& db) const {
    forgetStatements(db.connectionName());  // they belong to the session that ended
    if (!db.open()) {
        qCWarning(lcDb).noquote() << "the club database cannot be reached again:" << db.lastError().text();
        return;
    }
    qCInfo(lcDb) << "connected again to the club database after the connection was lost";
    if (settings_.engine == Engine::SQLite) {
        execSql(db, QStringLiteral("PRAGMA journal_mode = WAL"));
        tuneClubConnection(db);
    }
}

namespace {
// Nothing in the scratch database outlives the program: its writes need not wait for the disk,
// a transaction's undo is kept in memory, and a statistic's hundreds of thousands of rows are
// written without reading back the pages they just wrote.
void tuneScratchConnection(const QSqlDatabase& db) {
    execSql(db, QStringLiteral("PRAGMA synchronous = OFF"));
    execSql(db, QStringLiteral("PRAGMA journal_mode = MEMORY"));
    execSql(db, QStringLiteral("PRAGMA cache_size = -65536"));
}

// The scratch tables are made once, by whichever connection to the file comes first.
QMutex g_scratchTablesLock;
}  // namespace

void TData::makeScratchTables(const QSqlDatabase& db) const {
    QMutexLocker lock(&g_scratchTablesLock);
    if (scratchTablesMade_) return;
    // The file was made empty by connectScratch and is this module's alone.
    SchemaListing listing = SchemaListing::newPrivateDatabase();
    ensureSchema(db, Dialect(Engine::SQLite), *catalogue_, true, catalogueVersion(), {}, {}, &listing);
    scratchTablesMade_ = true;
}

QSqlDatabase TData::scratch() const {
    QSqlDatabase db = QSqlDatabase::database(scratchName_, false);
    if (!scratchTablesMade_ && db.isOpen()) makeScratchTables(db);
    return db;
}

namespace {
// A tag of the calling thread's own for the names of its connections. A thread id comes again
// once its thread has ended, and Qt gives a connection only to the thread that made it, so a
// name made of the id would give a new thread the unusable connection of an ended one.
thread_local const QString t_threadTag = QUuid::createUuid().toString(QUuid::Id128);
}  // namespace

QSqlDatabase TData::connectionForThread(const QString& name) const {
    const QString conn = connectionName_ + QLatin1Char('-') + name + QLatin1Char('-') + t_threadTag;
    if (QSqlDatabase::contains(conn)) {
        QSqlDatabase db = QSqlDatabase::database(conn, false);
        if (!db.isOpen()) {
            forgetStatements(conn);  // they belong to the session that ended
            db.open();
        }
        return db;
    }
    QSqlDatabase db = QSqlDatabase::cloneDatabase(connectionName_, conn);
    if (!db.open()) throw DbError::fromDriver(db.lastError(), db, QString());
    if (!dialect_.isPostgres()) {
        execSql(db, QStringLiteral("PRAGMA busy_timeout = %1").arg(kLockWaitMs));
        tuneClubConnection(db);
    }
    return db;
}

void TData::releaseThreadConnection() const {
    if (QThread::currentThread() == thread()) return;
    const QString conn = connectionName_ + QStringLiteral("-worker-") + t_threadTag;
    if (!QSqlDatabase::contains(conn)) return;
    QSqlDatabase::database(conn, false).close();
    forgetStatements(conn);
    QSqlDatabase::removeDatabase(conn);
}

QSqlDatabase TData::scratchForThread(const QString& name) const {
    if (QThread::currentThread() == thread()) return scratch();
    const QString conn = scratchName_ + QLatin1Char('-') + name + QLatin1Char('-') + t_threadTag;
    if (QSqlDatabase::contains(conn)) {
        QSqlDatabase db = QSqlDatabase::database(conn, false);
        if (db.isOpen()) return db;
        forgetStatements(conn);
        QSqlDatabase::removeDatabase(conn);
    }
    if (scratchFile_.isEmpty()) throw DbError(QStringLiteral("the scratch database is not open"));
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), conn);
    db.setDatabaseName(scratchFile_);
    db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=%1").arg(kLockWaitMs));
    if (!db.open()) throw DbError::fromDriver(db.lastError(), db, QString());
    tuneScratchConnection(db);
    if (!scratchTablesMade_) makeScratchTables(db);
    return db;
}

void TData::notifyChanged(const QString& table) {
    // A screen that reads again on the notice must find the rows saved, and must not be told
    // of rows that a rollback took back. A worker thread writes on a connection of its own
    // (database() gives it), and its notice waits for that connection's commit.
    QPointer<TData> self(this);
    const bool held = runAfterCommit(database(), QStringLiteral("tableChanged:") + table.toLower(), [self, table] {
        if (self) emit self->tableChanged(table);
    });
    if (!held) emit tableChanged(table);
}

void TData::DataCreate(const StartupOptions& options) {
    const QString app = programFolder();
    QString folderProblem;
    if (!makePrivateFolders(app, &folderProblem)) throw StartupError(kMsgCannotWrite, app, folderProblem);
    checkIniFile(iniFilePath());
    // A damaged key would make every protected password read as empty: the user is told at once.
    SecretStore& secrets = SecretStore::installation();
    if (secrets.keyState() == SecretStore::KeyState::Damaged)
        throw StartupError(kMsgKeyFileDamaged, secrets.keyFile(), secrets.keyProblem());
    const QString dbPath = IniReadString(kSettings, QStringLiteral("DBPath"), QString());
    const QString dataDir = chooseDataFolder(app, options.args, dbPath);
    DatabaseSettings s = DatabaseSettings::fromIni(IniFile::load(iniFilePath()), secrets);
    open(app, dataDir, s, Catalogue::standard(), options.reindexAtStart);
}

namespace {
std::vector<std::pair<QString, FixedRowsFiller>>& fixedRowsFillers() {
    static std::vector<std::pair<QString, FixedRowsFiller>> fillers;
    return fillers;
}
}  // namespace

void installFixedRows(const QString& name, FixedRowsFiller filler) {
    auto& fillers = fixedRowsFillers();
    for (auto& [installed, f] : fillers)
        if (installed == name) {
            f = std::move(filler);
            return;
        }
    fillers.emplace_back(name, std::move(filler));
}

void TData::open(const QString& appDir, const QString& dataDir, const DatabaseSettings& settings,
                 const Catalogue& catalogue, bool reindexAtStart) {
    close();
    AppDir = withSlash(appDir);
    DataDir = withSlash(dataDir);
    settings_ = settings;
    dialect_ = Dialect(settings.engine);
    catalogue_ = &catalogue;
    reindexAtStart_ = reindexAtStart;

    LinkedDocsDir = AppDir + QStringLiteral("LinkedDocs/");
    LinkedDocsCompDir = AppDir + QStringLiteral("LinkedDocsComp/");
    LinkedDocsRelDir = AppDir + QStringLiteral("LinkedDocsRel/");
    LinkedRTFDir = AppDir + QStringLiteral("LinkedRTF/");
    ExportsDir = AppDir + QStringLiteral("Exports/");
    PhotosDir = AppDir + QStringLiteral("Photos/");
    // A folder that exists already or cannot be made is passed over; one made now is private.
    for (const QString& d : {LinkedDocsDir, LinkedDocsCompDir, LinkedDocsRelDir, LinkedRTFDir, ExportsDir})
        makePrivateFolders(d);
    UILanguage = IniReadString(kSettings, QStringLiteral("Language"), QStringLiteral("English"));
    const QString shortDate = QLocale::system().dateFormat(QLocale::ShortFormat);
    if (shortDate.contains(QLatin1Char('.'))) DateSeparator = QLatin1Char('.');
    else if (shortDate.contains(QLatin1Char('-'))) DateSeparator = QLatin1Char('-');
    else if (shortDate.contains(QLatin1Char('/'))) DateSeparator = QLatin1Char('/');

    // A failed start leaves no connection and no scratch file behind.
    try {
        openDatabases(catalogue);
    } catch (const SchemaTooNew& e) {
        close();
        throw StartupError(kMsgDatabaseTooNew, databaseLocation(),
                           QStringLiteral("the database has catalogue %1 and is newer than this program's catalogue %2")
                               .arg(e.stored).arg(e.program));
    } catch (const ForeignDatabase& e) {
        close();
        throw StartupError(kMsgNotADatabase, databaseLocation(),
                           QStringLiteral("it holds tables of another program (%1) and no SchemaInfo").arg(e.tables));
    } catch (const DbError& e) {
        close();
        throw StartupError(startupMessageFor(e, settings_.engine), databaseLocation(), e.logText());
    } catch (...) {
        close();
        throw;
    }
}

void TData::openDatabases(const Catalogue& catalogue) {
    connectClub();
    connectScratch();
    // A database made just now has fresh indexes: that is recorded with the tables, so a start
    // that ends in between never leaves a database that asks for a reindex at every login.
    const bool recordFreshIndexes = !reindexAtStart_ && catalogue.table(QStringLiteral("Reindexes"));
    schemaReport = ensureSchema(database(), dialect_, catalogue, false, catalogueVersion(), clubDataSteps(),
                                [&](const SchemaReport& r) {
                                    if (r.storedVersion != 0 || !recordFreshIndexes) return;
                                    LastReindexDate = QDateTime::currentDateTime();
                                    execSql(database(), QStringLiteral("INSERT INTO Reindexes (ReindDate) VALUES (?)"),
                                            {LastReindexDate});
                                },
                                &clubListing_);
    // Rows that share a slot's key (made before the key was unique) must be merged by hand
    // before the index can be rebuilt unique; every start says so until then.
    for (const QString& ix : schemaReport.uniqueIndexesBlocked)
        qCWarning(lcDb) << "index" << ix << "stays non-unique: rows share a key";
    // The scratch tables are made when the scratch database is first used (scratch()): most
    // sessions never use them, and a start need not wait for them.
    // The shipped captions, messages and help texts: numbers the database lacks are added.
    loadShippedTexts(database(), dialect_, catalogue, shippedDataFolder());
    // A new database starts with the shipped code tables (the countries, the member statuses).
    loadShippedCodeTables(database(), dialect_, catalogue, shippedDataFolder());
    // After the texts: a fixed row may take its name from the captions.
    for (const auto& [name, fill] : fixedRowsFillers()) fill(*this);

    // Caches of rows read from the database (texts) see a new generation and read again.
    generation_ = ++g_openGeneration;
    if (reindexAtStart_) reindexDatabase(reindexProgress_);  // gathers the planner statistics as well
    else refreshPlannerStatistics(database(), dialect_, schemaReport, QDate::currentDate(),
                                  clubListing_.read ? &clubListing_.info : nullptr);
    if (!LastReindexDate.isValid() && catalogue.table(QStringLiteral("Reindexes"))) {
        QVariant v = scalar(database(), QStringLiteral("SELECT MAX(ReindDate) FROM Reindexes"));
        LastReindexDate = v.toDateTime();
    }
    readClubSwitches();
    prepareCounters();
    const TableDef* members = catalogue.table(QStringLiteral("Members"));
    const ColumnDef* number = members ? members->column(QStringLiteral("Number")) : nullptr;
    MembersNumberIsAutoInc = number && number->kind == ColumnKind::AutoInc;
}

QString TData::clubFile() const {
    return settings_.sqliteFile.isEmpty() ? DataDir + QStringLiteral("club.db") : settings_.sqliteFile;
}

QString TData::databaseLocation() const {
    if (settings_.engine == Engine::SQLite) return clubFile();
    return QStringLiteral("%1 (%2:%3)").arg(settings_.database, settings_.host).arg(settings_.port);
}

void TData::connectClub() {
    QSqlDatabase db;
    if (settings_.engine == Engine::PostgreSQL) {
        db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), connectionName_);
        db.setHostName(settings_.host);
        db.setPort(settings_.port);
        db.setDatabaseName(settings_.database);
        db.setUserName(settings_.user);
        db.setPassword(settings_.password);
    } else {
        const QString file = clubFile();
        inspectClubFile(file);
        // A new database is private from its first byte; SQLite gives its -wal and -shm files the same mode.
        QString problem;
        if (!makePrivateFolders(DataDir, &problem) || !createPrivateFile(file, &problem))
            throw StartupError(kMsgCannotWrite, file, problem);
        db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connectionName_);
        db.setDatabaseName(file);
        db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=%1").arg(kLockWaitMs));
    }
    if (!db.open()) {
        const QString err = db.lastError().text();
        throw StartupError(settings_.engine == Engine::SQLite ? kMsgCannotWrite : kMsgServerUnreachable, databaseLocation(), err);
    }
    // Read before anything is written: a damaged database, or one of another program, fails here
    // untouched (switching to WAL writes into the file).
    checkOwnDatabase(db, dialect_, &clubListing_);
    if (settings_.engine == Engine::SQLite) {
        switchToWal(db);
        tuneClubConnection(db);
    }
    clubConnected_ = true;
}

void TData::connectScratch() {
    // The scratch tables belong to this running copy alone: a local SQLite file of its own in
    // the user's private runtime folder, removed again by close().
    QString problem;
    const QString dir = privateRuntimeFolder(runtimeFolder(), &problem);
    if (dir.isEmpty()) throw StartupError(kMsgPrivateFolder, runtimeFolder(), problem);
    removeScratchOfEndedCopies(dir);
    const QString file = dir + QLatin1Char('/') + kScratchPrefix + QString::number(::getpid()) + QLatin1Char('-') +
                         QString::number(g_scratchCount.fetchAndAddRelaxed(1) + 1) + QStringLiteral(".db");
    removeScratchFile(file);  // left by an earlier process of the same number
    if (!createPrivateFile(file, &problem)) throw StartupError(kMsgPrivateFolder, dir, problem);
    scratchFile_ = file;
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), scratchName_);
    db.setDatabaseName(file);
    db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=%1").arg(kLockWaitMs));
    if (!db.open()) throw StartupError(kMsgPrivateFolder, dir, db.lastError().text());
    tuneScratchConnection(db);
}

void TData::readClubSwitches() {
    UseCallerID = IniReadBool(kSettings, QStringLiteral("UseCallerID"), false);
    MaintainPhonesDB = IniReadBool(kSettings, QStringLiteral("maintainPhonesDB"), false);
    // The tables always exist here; "present" means that the club uses them.
    auto hasRows = [this](const QString& table) {
        if (!catalogue_->table(table)) return false;
        return scalar(database(), QStringLiteral("SELECT 1 FROM %1 LIMIT 1").arg(dialect_.ident(table))).isValid();
    };
    ImportTablePresent = hasRows(QStringLiteral("Import"));
    GroupClubsPresent = hasRows(QStringLiteral("clubs"));
    ClubsTablesPresent = GroupClubsPresent && hasRows(QStringLiteral("ClubClient"));
}

void TData::prepareCounters() {
    for (const char* t : {"IDS", "Members", "Companies"})
        if (!catalogue_->table(QString::fromLatin1(t))) return;  // a test's own small catalogue
    QSqlDatabase db = database();
    // Almost every start finds the row made and up to date: it is only read then.
    if (CounterRowReady(db)) return;
    // Under the schema lock: desks that start at once on a new database make one counter row.
    Transaction tx(db);
    takeSchemaLock(db, dialect_);
    PrepareCounterRow(db, GetNextIDMethodFromMembers());
    tx.commit();
}

int TData::GetNextTableNumber(const QString& table) const {
    // Callers name the table by its file ("Users.adt") or bare; the first ".ADT" goes, in any case.
    QString name = table.toUpper();
    if (const qsizetype ext = name.indexOf(QLatin1String(".ADT")); ext >= 0) name.remove(ext, 4);
    const TableDef* t = catalogue_ ? catalogue_->table(name, false) : nullptr;
    if (!t || !t->column(QStringLiteral("Number"))) return -1;
    try {
        QVariant v = scalar(database(), QStringLiteral("SELECT MAX(Number) FROM %1").arg(dialect_.ident(t->name)));
        return v.isNull() ? 1 : v.toInt() + 1;
    } catch (const DbError& e) {
        qCWarning(lcDb).noquote() << "the next number of" << table << "cannot be read:" << e.logText();
        return -1;
    }
}

int TData::GetNextIDMethodFromMembers() const {
    QVariant v = scalar(database(), QStringLiteral("SELECT MAX(IDMethod) FROM Members"));
    return v.isNull() ? 1 : v.toInt() + 1;
}

ReindexRun TData::reindexDatabase(const ReindexProgress& progress, int lockWaitMs, QString* error) {
    ReindexRun run;
    try {
        QSqlDatabase db = database();
        if (catalogue_->table(QStringLiteral("Indexes")) && indexListEmpty(db, dialect_, *catalogue_))
            makeIndexList(db, dialect_, *catalogue_);
        run = playIndexList(db, dialect_, *catalogue_, progress, lockWaitMs);
        if (reindexRunCounts(run.listed, run.rebuilt) && catalogue_->table(QStringLiteral("Reindexes"))) {
            const QDateTime now = QDateTime::currentDateTime();
            execSql(db, QStringLiteral("INSERT INTO Reindexes (ReindDate) VALUES (?)"), {now});
            LastReindexDate = now;
            run.recorded = true;
        }
        qCInfo(lcDb).noquote() << "reindex:" << run.rebuilt << "of" << run.listed << "indexes rebuilt"
                               << (run.recorded ? "(recorded)" : "(too few to record)");
        // The statistics wait no longer than the rebuilds for a table another desk holds; without
        // them the run stands all the same.
        try {
            execSql(db, dialect_.lockWait(lockWaitMs));
            gatherPlannerStatistics(db, dialect_);
            clubListing_.read = false;  // SchemaInfo holds the new statistics day
        } catch (const DbError& e) {
            if (e.connectionLost()) throw;
            qCWarning(lcDb).noquote() << "the planner statistics after the reindex are not gathered:" << e.logText();
        }
        // The usual wait again; a run that was recorded stands even when this fails.
        try {
            execSql(db, dialect_.lockWait(-1));
        } catch (const DbError& e) {
            if (e.connectionLost()) throw;
            qCWarning(lcDb).noquote() << "the lock wait after the reindex is not put back:" << e.logText();
        }
        lastReindex_ = run;
        return run;
    } catch (const DbError& e) {
        qCWarning(lcDb).noquote() << "the reindex failed:" << e.logText();
        if (error) *error = e.text();
        run.ok = false;
        lastReindex_ = run;
        return run;
    }
}

void TData::setTerminalServerClub(int clubId, bool multiClub) {
    TSClubID = clubId;
    TSMultiClub = multiClub && clubId > 0;
}

int TData::registrationRowId() const {
    if (!catalogue_->table(QStringLiteral("Registration"))) return 0;
    if (TSMultiClub) return TSClubID;
    QVariant v = scalar(database(), QStringLiteral("SELECT MIN(ID) FROM Registration"));
    return v.isNull() ? 0 : v.toInt();
}

QVariant TData::registrationRowIdParam() const {
    return TSMultiClub ? QVariant(TSClubID) : QVariant(QMetaType(QMetaType::Int));
}

}  // namespace vd
