#pragma once
// TData: the one data module. It owns the connection to the club database, the scratch
// connection, the data folder and the program folders, and knows the table catalogue.
// Nothing else opens the club database; a thread gets its own connection from it by name.
#include "core/db/dialect.h"
#include "core/db/hook_registry.h"
#include "core/db/reindex.h"
#include "core/db/schema.h"
#include "core/db/schema_builder.h"
#include "core/base/startup_options.h"
#include "core/db/table_handles.h"

#include <QDateTime>
#include <QObject>
#include <QSqlDatabase>
#include <optional>
#include <atomic>
#include <functional>
#include <stdexcept>

namespace vd {

class IniFile;
class SecretStore;

// How to reach the club database, from the section "Database" of the workstation's ini file:
// Driver (sqlite or postgresql), Host, Port, Database, User, Password (kept protected).
struct DatabaseSettings {
    Engine engine = Engine::SQLite;
    QString sqliteFile;  // empty: club.db in the data folder
    QString host = QStringLiteral("127.0.0.1");
    int port = 5432;
    QString database = QStringLiteral("veldesk");
    QString user;
    QString password;

    static DatabaseSettings fromIni(const IniFile& ini, SecretStore& secrets);
    // Stores the settings in the ini file; the password only in protected form.
    void toIni(IniFile& ini, SecretStore& secrets) const;
};

// The messages of a failed start (data/messages.tsv); each names with %1 the place it is about.
constexpr int kMsgDatabaseDamaged = 540;     // the club database cannot be read: damaged
constexpr int kMsgNotADatabase = 541;        // the file is no club database of this program
constexpr int kMsgCannotWrite = 542;         // the database or its folder may not be written
constexpr int kMsgKeyFileDamaged = 543;      // the installation's key file cannot be used
constexpr int kMsgDatabaseBusy = 544;        // another workstation held the database too long
constexpr int kMsgServerUnreachable = 545;   // the database server cannot be reached
constexpr int kMsgDatabaseTooNew = 546;      // upgraded by a newer version of the program
constexpr int kMsgDatabaseNotPrepared = 547; // the schema or the start-up rows failed otherwise
constexpr int kMsgPrivateFolder = 548;       // the private runtime folder cannot be used
constexpr int kMsgSettingsFileUnusable = 549;  // the ini file is binary or far too large
constexpr int kMsgStartReadFailed = 550;     // the database failed while the program started

// A start-up failure: the user is shown the message by number with the place it names, the
// log gets the detail, and the program ends. The file it is about has not been written.
class StartupError : public std::runtime_error {
public:
    StartupError(int message, const QString& place, const QString& detail);
    int message() const { return message_; }
    // The file, folder or database server the message names.
    const QString& place() const { return place_; }
    // What failed, in the words of the system or the driver (with the statement), for the log.
    const QString& detail() const { return detail_; }
    // The shipped English text of the message with the place, then the detail: what() and the log.
    QString text() const { return QString::fromStdString(what()); }

private:
    int message_;
    QString place_;
    QString detail_;
};

// The text of a message with the place it names: in place of %1, or after it.
QString messageWithPlace(const QString& text, const QString& place);

// The rows a table holds from a database's first day on (the fixed payment methods 1 to 11, the
// comment groups 1 to 3), written by the table's own write path, which lives above this layer
// (in a subsystem, or in core/texts for the comment groups). The owner's filler is
// installed once before the first open, by the program's start and by the tests' support, and
// runs at every open after the schema and the shipped texts; it writes only what is missing, so
// an open with nothing to add writes nothing. A filler installed twice under its name runs once.
// Not a numbered data step: a step is recorded as done by whichever program ran it, filler or
// not, while a filler that checks at every open also completes an older database the day its
// owner's program first opens it.
class TData;
using FixedRowsFiller = std::function<void(TData& data)>;
void installFixedRows(const QString& name, FixedRowsFiller filler);

class TData : public QObject {
    Q_OBJECT
public:
    explicit TData(QObject* parent = nullptr);
    ~TData() override;

    // The creation handler: checks the workstation's ini file and the installation's key file,
    // chooses the data folder, makes the program folders, connects, brings the schema up to
    // date, reindexes when asked and reads the club-level switches. Throws StartupError.
    void DataCreate(const StartupOptions& options);
    // The same, with the folders and the connection given (tests, tools). A database file that
    // is not one, is cut short or cannot be read is refused before anything is written into it.
    // Throws StartupError; the data module is closed again then.
    void open(const QString& appDir, const QString& dataDir, const DatabaseSettings& settings,
              const Catalogue& catalogue = Catalogue::standard(), bool reindexAtStart = false);
    void close();
    // The club database as the messages name it: the SQLite file, or the PostgreSQL database
    // and its server.
    QString databaseLocation() const;

    // The program-wide instance, set by the program when it creates its data module.
    static TData* instance();
    static void setInstance(TData* data);

    // The club connection; called on another thread than the data module's, that thread's own
    // connection (connectionForThread), so a worker runs the same logic in transactions of its
    // own. When the connection was lost (the driver closes it when the server
    // ends the session), the next call connects again; a failed attempt leaves it closed, so the
    // statement that follows fails with a connection-lost DbError and the call after tries again.
    QSqlDatabase database() const;
    // This running copy's own scratch database; its tables are made on the first call after an
    // open (throws DbError when they cannot be).
    QSqlDatabase scratch() const;
    const Dialect& dialect() const { return dialect_; }
    const Catalogue& catalogue() const { return *catalogue_; }
    const DatabaseSettings& settings() const { return settings_; }
    // A connection of its own for the calling thread (HTTP server threads); made on first use.
    QSqlDatabase connectionForThread(const QString& name) const;
    // Closes and forgets the calling worker thread's own connection (the one database() gives it),
    // before the thread ends; nothing when it has none.
    void releaseThreadConnection() const;
    // The scratch database on a connection of the calling thread's own, made on first use, so a
    // worker keeps its rows there without the window's connection; on the data module's own
    // thread, scratch() itself. Throws DbError when it cannot be opened.
    QSqlDatabase scratchForThread(const QString& name) const;

    // The largest Number of a declared table plus 1 (1 for an empty table); -1 on any error or
    // for a table without a Number column. The table may be named by its file ("Users.adt").
    int GetNextTableNumber(const QString& table) const;
    // The largest IDMethod of Members plus 1.
    int GetNextIDMethodFromMembers() const;
    // Rebuilds the indexes of the club database as the index list names them (made from the
    // catalogue first when it is empty), reporting progress, then gathers the planner
    // statistics. A run that rebuilt more than 80 % of the list is recorded in Reindexes and
    // sets LastReindexDate. ok is false on a failure (its text in `error`).
    ReindexRun reindexDatabase(const ReindexProgress& progress = {}, int lockWaitMs = kLockWaitMs,
                               QString* error = nullptr);
    // Where the reindex that the command line asks for at start reports its progress (the
    // reindex window); empty: nowhere.
    void setReindexProgress(ReindexProgress progress) { reindexProgress_ = std::move(progress); }
    // The last reindex run of this session (ok false when it failed); empty before one ran.
    const std::optional<ReindexRun>& lastReindex() const { return lastReindex_; }
    // The row of Registration that belongs to this club (its ID; 0 when there is none).
    int registrationRowId() const;
    // The same row for a statement that joins Registration itself, saving the look-up's round
    // trip: "r.ID = COALESCE(?, (SELECT MIN(ID) FROM Registration))" with this bound (the
    // multi-club desk's own row, else NULL).
    QVariant registrationRowIdParam() const;

    // The table and query components under their names (data.tMembers, data.tResDet, ...):
    // each names its table, index, standing filter and master link, and builds the SQL for
    // the rows of one master key; see docs/data-module.md. They hold no cursor.
#define VD_HANDLE(name, ...) const TableHandle& name = tableHandles()[handle_ids::name];
#include "core/db/table_handle_list.h"
#undef VD_HANDLE
    // The handle of a component by name; nullptr when there is none.
    const TableHandle* handle(const QString& component) const { return tableHandle(component); }

    // Screens are told of committed changes to a table (tableChanged). Called while a Transaction
    // guard is open on the club connection, the notice waits for the outermost commit and is
    // given once per table however often it was asked for; a rollback drops it. Outside a
    // transaction it is given at once.
    void notifyChanged(const QString& table);

    // Raised program-wide each time a data module opens a database: a cache of rows keeps the
    // generation it read them in and reads again when it differs.
    quint64 generation() const { return generation_; }

    // The calls lower subsystems make into higher ones, filled in at start (installLogicHooks
    // and the frame modules). Each data module has its own.
    HookRegistry& hooks() { return hooks_; }
    const HookRegistry& hooks() const { return hooks_; }

    // Program-wide values set at creation.
    QString AppDir;
    QString DataDir;
    QString UILanguage = QStringLiteral("English");
    QString LinkedDocsDir, LinkedDocsCompDir, LinkedDocsRelDir, LinkedRTFDir, ExportsDir, PhotosDir;
    QChar DateSeparator = QLatin1Char('-');
    bool ImportTablePresent = false;
    QDateTime LastReindexDate;  // invalid when none is recorded
    // The terminal-server club (TSClubID_g and TSMulticlub of the workstation's settings, handed
    // in by whoever reads them: the login, the general settings' save); the restriction holds
    // only for a club above 0.
    int TSClubID = -1;
    bool TSMultiClub = false;
    void setTerminalServerClub(int clubId, bool multiClub);
    bool UseCallerID = false;
    bool MaintainPhonesDB = false;
    bool ClubsTablesPresent = false;
    // The group's clubs are listed (rows in clubs), though no member may be linked to one yet:
    // enough for the member page to offer the member's clubs.
    bool GroupClubsPresent = false;
    bool FederationModule = false;
    bool MembersNumberIsAutoInc = false;
    SchemaReport schemaReport;

signals:
    void tableChanged(const QString& table);

private:
    void openDatabases(const Catalogue& catalogue);
    void connectClub();
    void reconnectClub(QSqlDatabase& db) const;
    void connectScratch();
    void makeScratchTables(const QSqlDatabase& db) const;
    void readClubSwitches();
    void prepareCounters();
    QString clubFile() const;

    QString connectionName_;
    QString scratchName_;
    QString scratchFile_;  // this data module's own scratch database, removed at close
    DatabaseSettings settings_;
    Dialect dialect_{Engine::SQLite};
    const Catalogue* catalogue_ = nullptr;
    bool reindexAtStart_ = false;
    ReindexProgress reindexProgress_;
    std::optional<ReindexRun> lastReindex_;
    bool clubConnected_ = false;  // opened by connectClub and not closed by close()
    // The club database's schema and SchemaInfo rows as the connection found them when it
    // opened; marked stale once this module changes either.
    SchemaListing clubListing_;
    mutable std::atomic<bool> scratchTablesMade_{false};  // in the scratch database opened by connectScratch
    quint64 generation_ = 0;
    HookRegistry hooks_;
};

}  // namespace vd
