// Start-up cost of the data module: creating the whole schema on a new SQLite data folder, and
// the check of an existing one that every start runs.
#include "core/base/app_paths.h"
#include "core/db/data_module.h"
#include "core/base/money.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

using namespace vd;

static void BM_CreateSchema(benchmark::State& state) {
    for (auto _ : state) {
        QTemporaryDir dir;
        setProgramFolder(dir.path());
        setIniFilePath(dir.path() + "/VLINI.INI");
        TData data;
        data.open(dir.path(), dir.path() + "/Data", DatabaseSettings());
    }
}
BENCHMARK(BM_CreateSchema)->Unit(benchmark::kMillisecond);

static void BM_OpenExisting(benchmark::State& state) {
    QTemporaryDir dir;
    setProgramFolder(dir.path());
    setIniFilePath(dir.path() + "/VLINI.INI");
    { TData first; first.open(dir.path(), dir.path() + "/Data", DatabaseSettings()); }
    for (auto _ : state) {
        TData data;
        data.open(dir.path(), dir.path() + "/Data", DatabaseSettings());
    }
}
BENCHMARK(BM_OpenExisting)->Unit(benchmark::kMillisecond);

static void BM_RoundToCents(benchmark::State& state) {
    // Amounts as they come from the database: cents, and now and then a VAT share of four decimals.
    int64_t i = 0;
    for (auto _ : state) {
        const double x = (i % 7 == 0) ? double(i) * 0.0137 : double(i) / 100.0;
        benchmark::DoNotOptimize(RoundToCents(x));
        ++i;
    }
}
BENCHMARK(BM_RoundToCents);

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
