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
#include <QFile>
#include <QLocale>
#include <QPointer>
#include <QSqlError>
#include <QSqlQuery>
#include <QThread>
#include <QUuid>

#include <cerrno>
#include <csignal>

#include <sys/types.h>
#include <unistd.h>

namespace vd {

namespace {

quint64 g_openGeneration = 0;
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
    for (const QString& name : QSqlDatabase::connectionNames()) {
        if (!name.startsWith(connectionName_) && name != scratchName_) continue;
        { QSqlDatabase db = QSqlDatabase::database(name, false); db.close(); }
        QSqlDatabase::removeDatabase(name);
    }
    // The scratch database lives as long as this data module.
    if (!scratchFile_.isEmpty()) removeScratchFile(scratchFile_);
    scratchFile_.clear();
}

QSqlDatabase TData::database() const {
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
        execSql(db, QStringLiteral("PRAGMA foreign_keys = ON"));
    }
}

QSqlDatabase TData::scratch() const { return QSqlDatabase::database(scratchName_, false); }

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
        execSql(db, QStringLiteral("PRAGMA busy_timeout = 10000"));
        execSql(db, QStringLiteral("PRAGMA foreign_keys = ON"));
    }
    return db;
}

void TData::notifyChanged(const QString& table) {
    // A screen that reads again on the notice must find the rows saved, and must not be told
    // of rows that a rollback took back. The club connection's transaction is the data
    // module's own thread's; another thread writes on a connection of its own.
    QPointer<TData> self(this);
    const bool held = QThread::currentThread() == thread() &&
                      runAfterCommit(database(), QStringLiteral("tableChanged:") + table.toLower(), [self, table] {
                          if (self) emit self->tableChanged(table);
                      });
    if (!held) emit tableChanged(table);
}

void TData::DataCreate(const StartupOptions& options) {
    const QString app = programFolder();
    QString folderProblem;
    if (!makePrivateFolders(app, &folderProblem)) throw StartupError(folderProblem);
    const QString dbPath = IniReadString(kSettings, QStringLiteral("DBPath"), QString());
    const QString dataDir = chooseDataFolder(app, options.args, dbPath);
    DatabaseSettings s = DatabaseSettings::fromIni(IniFile::load(iniFilePath()), SecretStore::installation());
    open(app, dataDir, s, Catalogue::standard(), options.reindexAtStart);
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

    connectClub();
    connectScratch();
    try {
        schemaReport = ensureSchema(database(), dialect_, catalogue, false, catalogueVersion(), clubDataSteps());
        ensureSchema(scratch(), Dialect(Engine::SQLite), catalogue, true, catalogueVersion(), {});
        // The shipped captions, messages and help texts: numbers the database lacks are added.
        loadShippedTexts(database(), dialect_, catalogue, shippedDataFolder());
    } catch (const SchemaTooNew& e) {
        throw StartupError(QStringLiteral(
            "This database was upgraded by a newer version of the program (catalogue %1; this program knows %2). "
            "Install the newer version on this workstation.").arg(e.stored).arg(e.program));
    } catch (const DbError& e) {
        qCCritical(lcDb).noquote() << "the schema could not be brought up to date:" << e.logText();
        throw StartupError(QStringLiteral("The club database could not be brought up to date: ") + e.text());
    }

    // Caches of rows read from the database (texts) see a new generation and read again.
    generation_ = ++g_openGeneration;
    if (reindexAtStart_) reindexDatabase();  // gathers the planner statistics as well
    else refreshPlannerStatistics(database(), dialect_, schemaReport);
    // A database made just now has fresh indexes: record that, so nobody is reminded to reindex it.
    if (schemaReport.storedVersion == 0 && !reindexAtStart_ && catalogue.table(QStringLiteral("Reindexes"))) {
        LastReindexDate = QDateTime::currentDateTime();
        execSql(database(), QStringLiteral("INSERT INTO Reindexes (ReindDate) VALUES (?)"), {LastReindexDate});
    }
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
        const QString file = settings_.sqliteFile.isEmpty() ? DataDir + QStringLiteral("club.db") : settings_.sqliteFile;
        // A new database is private from its first byte; SQLite gives its -wal and -shm files the same mode.
        QString problem;
        if (!makePrivateFolders(DataDir, &problem) || !createPrivateFile(file, &problem))
            throw StartupError(QStringLiteral("The club database cannot be opened: ") + problem);
        db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connectionName_);
        db.setDatabaseName(file);
        db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=10000"));
    }
    if (!db.open()) {
        QString err = db.lastError().text();
        throw StartupError(QStringLiteral("The club database cannot be opened: ") + err);
    }
    if (settings_.engine == Engine::SQLite) {
        execSql(db, QStringLiteral("PRAGMA journal_mode = WAL"));
        execSql(db, QStringLiteral("PRAGMA foreign_keys = ON"));
    }
    clubConnected_ = true;
}

void TData::connectScratch() {
    // The scratch tables belong to this running copy alone: a local SQLite file of its own in
    // the user's private runtime folder, removed again by close().
    QString problem;
    const QString dir = privateRuntimeFolder(runtimeFolder(), &problem);
    if (dir.isEmpty()) throw StartupError(QStringLiteral("The scratch database cannot be opened: ") + problem);
    removeScratchOfEndedCopies(dir);
    const QString file = dir + QLatin1Char('/') + kScratchPrefix + QString::number(::getpid()) + QLatin1Char('-') +
                         QString::number(g_scratchCount.fetchAndAddRelaxed(1) + 1) + QStringLiteral(".db");
    removeScratchFile(file);  // left by an earlier process of the same number
    if (!createPrivateFile(file, &problem)) throw StartupError(QStringLiteral("The scratch database cannot be opened: ") + problem);
    scratchFile_ = file;
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), scratchName_);
    db.setDatabaseName(file);
    db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=10000"));
    if (!db.open()) throw StartupError(QStringLiteral("The scratch database cannot be opened: ") + db.lastError().text());
}

void TData::readClubSwitches() {
    TSClubID = IniReadInteger(kSettings, QStringLiteral("TSClubID_g"), -1);
    TSMultiClub = IniReadBool(kSettings, QStringLiteral("TSMulticlub"), false) && TSClubID > 0;
    UseCallerID = IniReadBool(kSettings, QStringLiteral("UseCallerID"), false);
    MaintainPhonesDB = IniReadBool(kSettings, QStringLiteral("maintainPhonesDB"), false);
    // The tables always exist here; "present" means that the club uses them.
    auto hasRows = [this](const QString& table) {
        if (!catalogue_->table(table)) return false;
        return scalar(database(), QStringLiteral("SELECT 1 FROM %1 LIMIT 1").arg(dialect_.ident(table))).isValid();
    };
    ImportTablePresent = hasRows(QStringLiteral("Import"));
    ClubsTablesPresent = hasRows(QStringLiteral("clubs")) && hasRows(QStringLiteral("ClubClient"));
}

void TData::prepareCounters() {
    for (const char* t : {"IDS", "Members", "Companies"})
        if (!catalogue_->table(QString::fromLatin1(t))) return;  // a test's own small catalogue
    PrepareCounterRow(database(), GetNextIDMethodFromMembers());
}

int TData::GetNextTableNumber(const QString& table) const {
    const TableDef* t = catalogue_ ? catalogue_->table(table) : nullptr;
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

bool TData::reindexDatabase(QString* error) {
    try {
        QSqlDatabase db = database();
        if (dialect_.isPostgres()) {
            for (const TableDef& t : catalogue_->tables())
                if (!t.scratch) execSql(db, QStringLiteral("REINDEX TABLE ") + dialect_.ident(t.name));
        } else {
            execSql(db, QStringLiteral("REINDEX"));
        }
        gatherPlannerStatistics(db, dialect_);
        LastReindexDate = QDateTime::currentDateTime();
        if (catalogue_->table(QStringLiteral("Reindexes")))
            execSql(db, QStringLiteral("INSERT INTO Reindexes (ReindDate) VALUES (?)"), {LastReindexDate});
        return true;
    } catch (const DbError& e) {
        qCWarning(lcDb).noquote() << "the reindex failed:" << e.logText();
        if (error) *error = e.text();
        return false;
    }
}

int TData::registrationRowId() const {
    if (!catalogue_->table(QStringLiteral("Registration"))) return 0;
    if (TSMultiClub) return TSClubID;
    QVariant v = scalar(database(), QStringLiteral("SELECT MIN(ID) FROM Registration"));
    return v.isNull() ? 0 : v.toInt();
}

}  // namespace vd
