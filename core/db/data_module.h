#pragma once
// TData: the one data module. It owns the connection to the club database, the scratch
// connection, the data folder and the program folders, and knows the table catalogue.
// Nothing else opens the club database; a thread gets its own connection from it by name.
#include "core/db/dialect.h"
#include "core/db/schema.h"
#include "core/db/schema_builder.h"
#include "core/base/startup_options.h"
#include "core/db/table_handles.h"

#include <QDateTime>
#include <QObject>
#include <QSqlDatabase>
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

// A start-up failure that the user is told about before the program ends.
class StartupError : public std::runtime_error {
public:
    explicit StartupError(const QString& text) : std::runtime_error(text.toStdString()) {}
    QString text() const { return QString::fromStdString(what()); }
};

class TData : public QObject {
    Q_OBJECT
public:
    explicit TData(QObject* parent = nullptr);
    ~TData() override;

    // The creation handler: chooses the data folder, makes the program folders, connects,
    // brings the schema up to date, reindexes when asked and reads the club-level switches.
    // Throws StartupError with a text for the user.
    void DataCreate(const StartupOptions& options);
    // The same, with the folders and the connection given (tests, tools).
    void open(const QString& appDir, const QString& dataDir, const DatabaseSettings& settings,
              const Catalogue& catalogue = Catalogue::standard(), bool reindexAtStart = false);
    void close();

    // The program-wide instance, set by the program when it creates its data module.
    static TData* instance();
    static void setInstance(TData* data);

    // The club connection. When the connection was lost (the driver closes it when the server
    // ends the session), the next call connects again; a failed attempt leaves it closed, so the
    // statement that follows fails with a connection-lost DbError and the call after tries again.
    QSqlDatabase database() const;
    QSqlDatabase scratch() const;
    const Dialect& dialect() const { return dialect_; }
    const Catalogue& catalogue() const { return *catalogue_; }
    const DatabaseSettings& settings() const { return settings_; }
    // A connection of its own for the calling thread (HTTP server threads); made on first use.
    QSqlDatabase connectionForThread(const QString& name) const;

    // The largest Number of a declared table plus 1 (1 for an empty table); -1 on any error or
    // for a table without a Number column. The table may be named by its file ("Users.adt").
    int GetNextTableNumber(const QString& table) const;
    // The largest IDMethod of Members plus 1.
    int GetNextIDMethodFromMembers() const;
    // Rebuilds every index of the club database and records the run; false on failure.
    bool reindexDatabase(QString* error = nullptr);
    // The row of Registration that belongs to this club (its ID; 0 when there is none).
    int registrationRowId() const;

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

    // Program-wide values set at creation.
    QString AppDir;
    QString DataDir;
    QString UILanguage = QStringLiteral("English");
    QString LinkedDocsDir, LinkedDocsCompDir, LinkedDocsRelDir, LinkedRTFDir, ExportsDir, PhotosDir;
    QChar DateSeparator = QLatin1Char('-');
    bool ImportTablePresent = false;
    QDateTime LastReindexDate;  // invalid when none is recorded
    int TSClubID = -1;
    bool TSMultiClub = false;
    bool UseCallerID = false;
    bool MaintainPhonesDB = false;
    bool ClubsTablesPresent = false;
    bool FederationModule = false;
    bool MembersNumberIsAutoInc = false;
    SchemaReport schemaReport;

signals:
    void tableChanged(const QString& table);

private:
    void connectClub();
    void reconnectClub(QSqlDatabase& db) const;
    void connectScratch();
    void readClubSwitches();
    void prepareCounters();

    QString connectionName_;
    QString scratchName_;
    QString scratchFile_;  // this data module's own scratch database, removed at close
    DatabaseSettings settings_;
    Dialect dialect_{Engine::SQLite};
    const Catalogue* catalogue_ = nullptr;
    bool reindexAtStart_ = false;
    bool clubConnected_ = false;  // opened by connectClub and not closed by close()
    quint64 generation_ = 0;
};

}  // namespace vd
