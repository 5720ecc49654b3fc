// The inscription type list and the type picker on a club with 200 types, beside the bare SQL
// of the same read: both read every type in one statement.
#include "core/base/app_paths.h"
#include "core/db/data_module.h"
#include "core/db/sql.h"
#include "memberships/inscription_types.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

using namespace vd;

namespace {

struct TypesClub {
    QTemporaryDir dir;
    TData data;
    TypesClub() {
        setProgramFolder(dir.path());
        setIniFilePath(dir.path() + "/VLINI.INI");
        data.open(dir.path(), dir.path() + "/Data", DatabaseSettings());
        const QSqlDatabase db = data.database();
        Transaction tx(db);
        execSql(db, "INSERT INTO clubs (ID, Name) VALUES (2, 'North'), (3, 'South')");
        for (int i = 0; i < 200; ++i)
            execSql(db, "INSERT INTO InscrTypes (Name, CODE, Active, Deleted, ClubID, AmountInclVat2) VALUES (?, ?, ?, ?, ?, ?)",
                    {QString("Type %1").arg(i, 3, 10, QChar('0')), QString("T%1").arg(i), i % 5 != 0, i % 17 == 0, i % 3,
                     20.0 + i});
        tx.commit();
    }
};

TypesClub& club() {
    static TypesClub c;
    return c;
}

}  // namespace

static void BM_TypeList(benchmark::State& state) {
    TData& data = club().data;
    for (auto _ : state) benchmark::DoNotOptimize(listInscriptionTypes(data, {false, std::nullopt, 2}));
}
BENCHMARK(BM_TypeList)->Unit(benchmark::kMicrosecond);

static void BM_TypePicker(benchmark::State& state) {
    TData& data = club().data;
    for (auto _ : state) benchmark::DoNotOptimize(pickableInscriptionTypes(data));
}
BENCHMARK(BM_TypePicker)->Unit(benchmark::kMicrosecond);

static void BM_TypeListBareSql(benchmark::State& state) {
    const QSqlDatabase db = club().data.database();
    for (auto _ : state) {
        QSqlQuery q = execSql(db, "SELECT t.ID, t.Name, t.AmountInclVat2, t.CODE, c.Name, t.Active FROM InscrTypes t "
                                  "LEFT JOIN clubs c ON c.ID = t.ClubID WHERE t.Deleted = ? ORDER BY t.Name",
                              {false});
        int n = 0;
        while (q.next()) ++n;
        benchmark::DoNotOptimize(n);
    }
}
BENCHMARK(BM_TypeListBareSql)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
