// Fills a SQLite program folder or a PostgreSQL database with a club chain of realistic size
// for the benchmarks (scripts/generate-chain runs it).
//
//   veldesk_generate_chain --sqlite FOLDER [--members N] [--seed S] [--overview] [--sales] [--agenda] [--retention] [--nutrition]
//   veldesk_generate_chain --postgres "host=... port=... user=... dbname=..." --database NAME [--members N]
//   veldesk_generate_chain --chain-version      (the version stamp of the chains it makes)
#include "bench/chain_data.h"
#include "app/logic_hooks.h"

#include "core/base/app_paths.h"
#include "core/db/sql.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <cstdio>

using namespace vd;
using namespace vd::bench;

// The arguments are settled before the try block, so a wrong call ends with 2 while the old chain
// is still untouched. A run that fails later ends with 1, and a finished chain or a printed
// version with 0.
int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QCommandLineParser p;
    p.setApplicationDescription(QStringLiteral("Generates a club chain for the benchmarks."));
    p.addHelpOption();
    p.addOption({QStringLiteral("sqlite"), QStringLiteral("SQLite program folder (its Data/club.db is made anew)."), QStringLiteral("folder")});
    p.addOption({QStringLiteral("postgres"), QStringLiteral("PostgreSQL server, as a conninfo."), QStringLiteral("conninfo")});
    p.addOption({QStringLiteral("database"), QStringLiteral("PostgreSQL database to make anew."), QStringLiteral("name"), QStringLiteral("veldesk_chain")});
    // The last argument is what value() returns when the option is not given, while isSet() stays
    // false. So members and seed are read without a test, and the engine is chosen by options that
    // have no default.
    p.addOption({QStringLiteral("members"), QStringLiteral("Members (default 50000)."), QStringLiteral("n"), QStringLiteral("50000")});
    p.addOption({QStringLiteral("seed"), QStringLiteral("Seed of the distributions."), QStringLiteral("n"), QStringLiteral("20240601")});
    p.addOption({QStringLiteral("overview"), QStringLiteral("Also the rows the management overview reads (slots, stop periods, booking groups).")});
    p.addOption({QStringLiteral("sales"), QStringLiteral("Also the rows the sales statistics read (bookkeeping numbers, sales of three lines, linked payments of every kind).")});
    p.addOption({QStringLiteral("chain-version"), QStringLiteral("Prints the version of the chain this generator makes and stops.")});
    p.addOption({QStringLiteral("retention"), QStringLiteral("Also the retention data: renewing inscriptions, visits used and last visits, limited inscriptions, analysis groups and stop periods.")});
    p.addOption({QStringLiteral("agenda"), QStringLiteral("Also the agenda: 60 staff users and ten years of appointments with participants, products and work hours.")});
    p.addOption({QStringLiteral("nutrition"), QStringLiteral("Also the nutrition data: foods, the menu catalogue, fitness tests of the members and their weeks of menus.")});
    p.addOption({QStringLiteral("fingers"), QStringLiteral("Also the fingers enrolled at the fingerprint server: a KELVO row for every member.")});
    p.addOption({QStringLiteral("staff"), QStringLiteral("Also staff clocking: 200 staff users and a year of their clocking rows.")});
    // Ends the program itself on --help, an unknown option or an option without its value.
    p.process(app);
    // Answered before a target is asked for, so the option works alone. Only the number goes to
    // stdout, in the same form as the stamp file of a SQLite chain.
    if (p.isSet(QStringLiteral("chain-version"))) {
        std::printf("%d\n", kChainVersion);
        return 0;
    }

    ChainTarget target;
    // With both targets given PostgreSQL wins and the folder is ignored.
    if (p.isSet(QStringLiteral("postgres"))) {
        target.engine = Engine::PostgreSQL;
        target.conninfo = p.value(QStringLiteral("postgres"));
        target.database = p.value(QStringLiteral("database"));
    } else if (p.isSet(QStringLiteral("sqlite"))) {
        target.folder = QDir(p.value(QStringLiteral("sqlite"))).absolutePath();
    } else {
        std::fprintf(stderr, "give --sqlite FOLDER or --postgres CONNINFO\n");
        return 2;
    }
    ChainSize size;
    // Text that is no number gives 0 here, which the check for at least 10 members below turns
    // away.
    size.members = p.value(QStringLiteral("members")).toInt();
    size.seed = p.value(QStringLiteral("seed")).toULongLong();
    size.overviewData = p.isSet(QStringLiteral("overview"));
    size.salesData = p.isSet(QStringLiteral("sales"));
    size.agendaData = p.isSet(QStringLiteral("agenda"));
    // The benchmarks' chain always has the agenda-mode groups and the contract inscriptions.
    size.contractData = true;
    size.retentionData = p.isSet(QStringLiteral("retention"));
    size.nutritionData = p.isSet(QStringLiteral("nutrition"));
    size.fingerData = p.isSet(QStringLiteral("fingers"));
    size.staffData = p.isSet(QStringLiteral("staff"));
    if (size.members < 10) {
        std::fprintf(stderr, "--members must be at least 10\n");
        return 2;
    }

    try {
        // Declared before data, so it is destroyed after it: the folder is removed only once the
        // database object is gone, also when an exception leaves the block.
        QTemporaryDir scratch;  // the program folder of a PostgreSQL run, and the runtime folder
        QString appDir = target.folder;
        if (target.engine == Engine::PostgreSQL) {
            // target.folder is empty in this branch, so the scratch folder has to stand in as the
            // program folder.
            recreatePostgresDatabase(target);
            appDir = scratch.path();
        } else {
            // The old database goes with its folder. If there is none yet the removal does
            // nothing, and mkpath makes the program folder with its missing parents.
            QDir(appDir + QStringLiteral("/Data")).removeRecursively();
            QDir().mkpath(appDir);
        }
        // These paths hold for the whole process and are set before data is made and opened.
        setProgramFolder(appDir);
        setIniFilePath(appDir + QStringLiteral("/VLINI.INI"));
        setRuntimeFolder(scratch.path());
        // Started after the old data is cleared, so the time reported at the end covers opening,
        // generating and stamping, but not the clearing.
        QElapsedTimer t;
        t.start();
        TData data;
        // Installed before open, so the hooks are in place for everything that opening and
        // generating do.
        installLogicHooks(data.hooks());
        data.open(appDir, appDir + QStringLiteral("/Data"), settingsOf(target));
        // The day of the run is an input beside the size and the seed, so the same seed on another
        // day is not the same call. Each progress line is flushed, since stdout into a pipe or
        // file would otherwise hold the lines back.
        generateChain(data, size, QDate::currentDate(), [](const QString& line) {
            std::printf("%s\n", qPrintable(line));
            std::fflush(stdout);
        });
        data.close();
        // The stamp goes last: a chain whose generation broke off has none.
        if (target.engine == Engine::PostgreSQL) {
            onPostgresServer(target.conninfo, [&](QSqlDatabase& db) {
                // COMMENT takes no bound values in PostgreSQL, so the name goes into the text as a
                // quoted identifier and the version as a plain number: version 7 would give
                // 'veldesk chain 7'.
                execSql(db, QStringLiteral("COMMENT ON DATABASE %1 IS 'veldesk chain %2'")
                                .arg(Dialect(Engine::PostgreSQL).ident(target.database))
                                .arg(kChainVersion));
            });
        } else {
            QFile stamp(appDir + QStringLiteral("/chain-version"));
            // A failed open or write throws, so the run ends with 1 even though the rows are
            // already written.
            if (!stamp.open(QIODevice::WriteOnly | QIODevice::Truncate) || stamp.write(QByteArray::number(kChainVersion) + '\n') < 0)
                throw std::runtime_error("the chain's version stamp could not be written");
        }
        // Dividing by 1000.0 keeps the fraction: 12345 ms prints as 12.3 s.
        std::printf("chain of %d members written in %.1f s\n", size.members, t.elapsed() / 1000.0);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "generating the chain failed: %s\n", e.what());
        return 1;
    }
    return 0;
}
