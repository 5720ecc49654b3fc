// The payment schedule of a new inscription: building its 12 rows, and building and writing
// them in their transaction beside a bare transaction of the same 12 INSERTs, on SQLite and,
// when VELDESK_BENCH_PG names a server ("host=... port=... user=..."), on a scratch database
// of it. Both sides commit every iteration.
#include "core/base/app_paths.h"
#include "app/logic_hooks.h"
#include "core/db/columns.h"
#include "core/db/data_module.h"
#include "core/db/sql.h"
#include "memberships/first_payment.h"

#include <QCoreApplication>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QUuid>
#include <benchmark/benchmark.h>

#include <memory>
#include <stdexcept>

using namespace vd;

namespace {

struct Club {
    QString engine;
    std::unique_ptr<QTemporaryDir> dir;
    std::unique_ptr<TData> data;
    QString pgAdmin;  // connection to drop the scratch database at the end
    QString pgDatabase;
};
std::vector<std::unique_ptr<Club>> g_clubs;

NewInscriptionPayments sale(int id) {
    NewInscriptionPayments in;
    InscriptionRecord& ins = in.inscription;
    ins.ID = id;
    ins.Type = 1;
    ins.ClientID = 47;
    ins.StartDate = QDate(2026, 2, 1);
    ins.EndDate = QDate(2027, 1, 31);
    ins.StartPayDate = ins.StartDate;
    ins.PriceInclVat = Money::fromUnits(600);
    ins.AmountInclVat2 = ins.PriceInclVat;
    ins.VATPercent = 21;
    in.type.ID = 3;
    in.type.Name = QStringLiteral("Fitness");
    in.type.MaxPeriod = 12;
    in.type.PaymentPeriod = 1;
    in.type.BkNr = 8000;
    in.today = QDate(2026, 1, 20);
    return in;
}

void BM_BuildSchedule(benchmark::State& state) {
    ScheduleInput in;
    const NewInscriptionPayments s = sale(1);
    in.inscription = s.inscription;
    in.type = s.type;
    for (auto _ : state) benchmark::DoNotOptimize(BuildPaymentSchedule(in));
}

void BM_WriteSchedule(benchmark::State& state, Club* club) {
    TData& data = *club->data;
    int id = 1;
    const InscriptionTotalsWriter noTotals;
    for (auto _ : state) {
        const PaymentsWritten w = SaveNewInscriptionPayments(data, sale(id++), noTotals);
        if (w.paymentRows != 12) state.SkipWithError("not 12 rows");
    }
}

void BM_BareInsert(benchmark::State& state, Club* club) {
    QSqlDatabase db = club->data->database();
    QSqlQuery q(db);
    if (!q.prepare(QStringLiteral("INSERT INTO MonthlyPayments (Type, OrderNoSubscrID, ClientID, Name, PeriodVisit, "
                                  "ActDate, AmountExclvat, AmountVAT, AmountInclVAT, Booked, DateAfter, AmountPaid, "
                                  "BkNr, ClubTS, Province) VALUES (1, ?, 47, 'Fitness', ?, ?, 41.32, 8.68, 50, false, "
                                  "false, 0, 8000, 0, 0)"))) {
        state.SkipWithError(q.lastError().text().toStdString().c_str());
        return;
    }
    int id = 1000000;
    for (auto _ : state) {
        if (!db.transaction()) throw std::runtime_error("BEGIN failed");
        for (int i = 0; i < 12; ++i) {
            q.bindValue(0, id);
            q.bindValue(1, i + 1);
            q.bindValue(2, QDate(2026, 2, 1).addMonths(i));
            if (!q.exec()) throw std::runtime_error(q.lastError().text().toStdString());
        }
        if (!db.commit()) throw std::runtime_error("COMMIT failed");
        ++id;
    }
}

std::unique_ptr<Club> openClub(Engine engine) {
    auto club = std::make_unique<Club>();
    club->dir = std::make_unique<QTemporaryDir>();
    const QString path = club->dir->path();
    setProgramFolder(path);
    setIniFilePath(path + "/VLINI.INI");
    DatabaseSettings settings;
    settings.engine = engine;
    club->engine = engine == Engine::SQLite ? QStringLiteral("SQLite") : QStringLiteral("PostgreSQL");
    if (engine == Engine::PostgreSQL) {
        QMap<QString, QString> p;
        for (const QString& part : qEnvironmentVariable("VELDESK_BENCH_PG").split(' ', Qt::SkipEmptyParts))
            p.insert(part.section('=', 0, 0), part.section('=', 1));
        settings.host = p.value("host", "127.0.0.1");
        settings.port = p.value("port", "5432").toInt();
        settings.user = p.value("user", "postgres");
        club->pgDatabase = "vdbench_" + QUuid::createUuid().toString(QUuid::Id128);
        club->pgAdmin = "bench_admin";
        QSqlDatabase admin = QSqlDatabase::addDatabase("QPSQL", club->pgAdmin);
        admin.setHostName(settings.host);
        admin.setPort(settings.port);
        admin.setUserName(settings.user);
        admin.setDatabaseName(p.value("dbname", "postgres"));
        if (!admin.open()) throw std::runtime_error(admin.lastError().text().toStdString());
        QSqlQuery(admin).exec("CREATE DATABASE " + club->pgDatabase);
        settings.database = club->pgDatabase;
    }
    club->data = std::make_unique<TData>();
    installLogicHooks(club->data->hooks());
    club->data->open(path, path + "/Data", settings);
    return club;
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    g_clubs.push_back(openClub(Engine::SQLite));
    if (!qEnvironmentVariable("VELDESK_BENCH_PG").isEmpty()) g_clubs.push_back(openClub(Engine::PostgreSQL));
    benchmark::RegisterBenchmark("BuildSchedule12", BM_BuildSchedule);
    for (const auto& c : g_clubs) {
        const std::string e = c->engine.toStdString();
        benchmark::RegisterBenchmark(("WriteSchedule12/" + e).c_str(), BM_WriteSchedule, c.get())->Unit(benchmark::kMicrosecond);
        benchmark::RegisterBenchmark(("BareInsert12/" + e).c_str(), BM_BareInsert, c.get())->Unit(benchmark::kMicrosecond);
    }
    benchmark::RunSpecifiedBenchmarks();
    for (auto& c : g_clubs) {
        c->data.reset();
        if (!c->pgAdmin.isEmpty()) {
            {
                QSqlDatabase admin = QSqlDatabase::database(c->pgAdmin);
                QSqlQuery(admin).exec("DROP DATABASE IF EXISTS " + c->pgDatabase + " WITH (FORCE)");
                admin.close();
            }
            QSqlDatabase::removeDatabase(c->pgAdmin);
        }
    }
    return 0;
}
