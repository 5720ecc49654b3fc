// The start of the desk on a big club: the data module opened on a copy of the generated chain
// (CHAIN_DIR on SQLite, CHAIN_PG_DATABASE on the server VELDESK_BENCH_PG names) and what the
// program reads before its main window shows (the workstation's settings, the texts, the
// login's start: the points table, the version and support rows, the first member), without a
// window; beside
// a bare open of the same database and the same reads and writes. Job and bare run interleaved,
// iteration by iteration; closing is left out of both. VELDESK_BENCH_TRACE=1 lists the
// statements of one start, each with the time since the one before. The goal is at most 2.
//
// Also, on a new club of its own: the whole schema made on an empty data folder, and rounding.
#include "bench/bench_support.h"
#include "app/logic_hooks.h"

#include "core/base/money.h"
#include "core/base/startup_options.h"
#include "core/db/data_module.h"
#include "core/db/sql.h"
#include "core/frame/main_window_rules.h"
#include "core/texts/captions.h"
#include "core/users/login.h"

#include <QElapsedTimer>
#include <QSqlDatabase>
#include <QSqlError>
#include <QUuid>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <stdexcept>

using namespace vd;
using namespace vd::bench;

namespace {

// One start of the program on the club's database, up to where the main window would show.
void start(BenchClub& club) {
    TData data;
    TData::setInstance(&data);
    installLogicHooks(data.hooks());
    data.open(club.data->AppDir, club.data->DataDir, club.data->settings());
    preloadTexts();
    LoginController login(data, StartupOptions());
    login.readSettings();
    login.prepareAtStart();
    benchmark::DoNotOptimize(memberNavigationTarget(data, 0, RecordMove::First));
}

Step startStep(BenchClub& club) {
    if (qEnvironmentVariableIsSet("VELDESK_BENCH_TRACE")) {
        std::printf("the statements of one start on %s:\n", qPrintable(club.engine));
        // Each line: the microseconds since the line before (the statement before and the work
        // in between), the connection, the statement.
        QElapsedTimer clock;
        clock.start();
        qint64 last = 0;
        setStatementObserver([&](const QSqlDatabase& db, const QString& sql, const QVariantList& params) {
            const qint64 now = clock.nsecsElapsed() / 1000;
            std::printf("    %6lld us  %-10s %s%s\n", now - last, qPrintable(db.connectionName().left(10)),
                        qPrintable(sql.simplified().left(150)), params.isEmpty() ? " (direct)" : "");
            last = now;
        });
        start(club);
        setStatementObserver({});
        std::printf("    %6lld us  to the end of the start\n", clock.nsecsElapsed() / 1000 - last);
    }
    return [&club](Iteration& it) {
        auto data = std::make_unique<TData>();
        TData::setInstance(data.get());
        installLogicHooks(data->hooks());
        data->open(club.data->AppDir, club.data->DataDir, club.data->settings());
        preloadTexts();
        LoginController login(*data, StartupOptions());
        login.readSettings();
        login.prepareAtStart();
        benchmark::DoNotOptimize(memberNavigationTarget(*data, 0, RecordMove::First));
        it.pause();  // the close is the end of a run, not part of the start
        data.reset();
        it.resume();
    };
}

// A connection of its own to the club's database, as the data module opens one.
QSqlDatabase openBare(BenchClub& club, const QString& name) {
    const DatabaseSettings& s = club.data->settings();
    QSqlDatabase db;
    if (s.engine == Engine::SQLite) {
        db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(club.data->DataDir + QStringLiteral("club.db"));
    } else {
        db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), name);
        db.setHostName(s.host);
        db.setPort(s.port);
        db.setUserName(s.user);
        db.setPassword(s.password);
        db.setDatabaseName(s.database);
    }
    if (!db.open()) throw std::runtime_error(db.lastError().text().toStdString());
    if (s.engine == Engine::SQLite)
        for (const char* pragma : {"PRAGMA journal_mode = WAL", "PRAGMA foreign_keys = ON"})
            execSql(db, QString::fromLatin1(pragma));
    return db;
}

// The least a start on an existing club of this version must do: its connection opened (with
// the club connection's own durability: every commit waits for the disk), the tables, columns
// and indexes listed once by the quickest reads of the engine's catalogue (to know nothing is
// missing), the SchemaInfo rows read (the catalogue version, the data steps done), the numbers
// of the shipped texts read (to know none is missing) with the texts of the workstation's
// language, the version and the workstation's support row written in their transaction, the
// first member read. The scratch database every running copy makes for itself is left out.
Step bareStep(BenchClub& club) {
    const bool sqlite = club.data->settings().engine == Engine::SQLite;
    QStringList reads;
    if (sqlite)
        reads << QStringLiteral("SELECT m.name, p.name FROM sqlite_master m JOIN pragma_table_info(m.name) p WHERE m.type = 'table'")
              << QStringLiteral("SELECT name, tbl_name, sql FROM sqlite_master WHERE type = 'index'");
    else
        reads << QStringLiteral("SELECT c.relname, a.attname FROM pg_class c JOIN pg_namespace n ON n.oid = c.relnamespace "
                                "LEFT JOIN pg_attribute a ON a.attrelid = c.oid AND a.attnum > 0 AND NOT a.attisdropped "
                                "WHERE n.nspname = current_schema() AND c.relkind IN ('r', 'p', 'v', 'f')")
              << QStringLiteral("SELECT i.relname, c.relname, x.indisunique FROM pg_index x JOIN pg_class c ON c.oid = x.indrelid "
                                "JOIN pg_class i ON i.oid = x.indexrelid JOIN pg_namespace n ON n.oid = c.relnamespace "
                                "WHERE n.nspname = current_schema() AND c.relkind IN ('r', 'm', 'p') AND i.relkind IN ('i', 'I')");
    const Dialect& d = club.data->dialect();
    reads << QStringLiteral("SELECT %1, %2 FROM %3").arg(d.ident(QStringLiteral("Name")), d.ident(QStringLiteral("Value")), d.ident(QStringLiteral("SchemaInfo")));
    // The texts the program reads before anybody acts: the workstation's language (English here).
    for (const char* table : {"Captions", "Messages", "helptexts"})
        reads << QStringLiteral("SELECT ID, %1 FROM %2").arg(d.ident(QStringLiteral("English")), d.ident(QLatin1String(table)));
    reads << QStringLiteral("SELECT ID FROM %1").arg(d.ident(QStringLiteral("PrintFields")));
    const QString support = club.data->dialect().upsert(QStringLiteral("SuppComp"), {QStringLiteral("IdVelm"), QStringLiteral("Name")},
                                                         {QStringLiteral("IdVelm")});
    return [&club, reads, support](Iteration& it) {
        const QString name = QStringLiteral("bench-start-") + QUuid::createUuid().toString(QUuid::Id128);
        {
            QSqlDatabase db = openBare(club, name);
            int n = 0;
            for (const QString& sql : reads) n += drain(execSql(db, sql));
            {
                Transaction tx(db);
                execSql(db, QStringLiteral("UPDATE Registration SET VerNo = ? WHERE ID = (SELECT MIN(ID) FROM Registration)"), {QStringLiteral("bench")});
                execSql(db, support, {0, QStringLiteral("bench")});
                tx.commit();
            }
            n += drain(execSql(db, QStringLiteral("SELECT MIN(Number) FROM Members")));
            benchmark::DoNotOptimize(n);
            it.pause();
            db.close();
        }
        QSqlDatabase::removeDatabase(name);
        it.resume();
    };
}

// The schema made on a new, empty data folder, on SQLite (a new club's first start).
void createSchema(benchmark::State& state) {
    for (auto _ : state) {
        QTemporaryDir dir;
        TData data;
        data.open(dir.path(), dir.path() + "/Data", DatabaseSettings());
    }
}

void roundToCents(benchmark::State& state) {
    // Amounts as they come from the database: cents, and now and then a VAT share of four decimals.
    int64_t i = 0;
    for (auto _ : state) {
        const double x = (i % 7 == 0) ? double(i) * 0.0137 : double(i) / 100.0;
        benchmark::DoNotOptimize(RoundToCents(x));
        ++i;
    }
}

}  // namespace

int main(int argc, char** argv) {
    // Measured alone, before the start on the chain.
    benchmark::RegisterBenchmark("SQLite/schema of a new club", createSchema)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("round to cents", roundToCents);
    BenchPlan plan;
    plan.data = ClubData::ChainCopy;
    JobAgainstBare s{"start on the chain"};
    s.unit = benchmark::kMillisecond;
    s.goal = 2;
    s.jobStep = startStep;
    s.bareStep = bareStep;
    plan.runs.push_back(s);
    return runJobsAgainstBare(argc, argv, plan);
}
