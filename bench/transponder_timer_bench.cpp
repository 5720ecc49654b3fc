// The transponder timer's tick (ReaderDispatch::transponderTick with ReaderPorts::
// PollTransponderKey, as timerTrr runs it every second on the GUI thread) on the request-and-answer
// reader of the tests (a pseudo-terminal whose other end answers as the reader does), once with
// no key on the reader and once with a key held on it, the screens taking the code standing in
// for those of the desk. Between ticks the events are processed for 50 ms, untimed, as the
// screens' time between two ticks; every tick is timed on its own. The figure is the slowest
// tick of the run beside the 20 ms that no tick may take (the "bare" column: the budget, so the
// ratio is the share of it the slowest tick took; goal 1). The desk's own read
// (ReaderPorts::ReadTransponderKey, which waits for both answers) is timed beside it for contrast,
// measured only.
#include "bench/bench_support.h"

#include "desk/reader_dispatch.h"
#include "desk/reader_ports.h"
#include "tests/support/device_simulators.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>

using namespace vd;
using namespace vd::bench;

namespace {

constexpr double kBudgetMs = 20;
std::string program;

void processEventsFor(int ms) {
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

struct Desk {
    test::TransponderReaderSimulator reader;
    int handed = 0;
    ReaderDispatch dispatch;
    ReaderPorts ports;
    static ReaderScreens screens(int* handed) {
        ReaderScreens s;
        s.checkinByCode = {[] { return true; }, [](int, int) {}};
        s.cashRegisterByCode = {[] { return true; }, [handed](std::int64_t) { ++*handed; }};
        return s;
    }
    static ReaderPortSettings settings(const QString& device) {
        ReaderPortSettings s;
        s.Megalock = false;
        s.TransponderPort = 1;
        s.portName = [device](int) { return device; };
        return s;
    }
    explicit Desk(std::int64_t key) : dispatch(screens(&handed), {}, {}), ports(dispatch, settings(reader.device())) {
        if (key) reader.placeKey(key);
    }
};

void tick(benchmark::State& state, std::int64_t key, const char* job) {
    Desk desk(key);
    if (!desk.reader.ok()) {
        state.SkipWithError("no pseudo-terminal");
        return;
    }
    const int ticks = static_cast<int>(sizeFromEnvironment("VELDESK_BENCH_TICKS", 40));
    double slowest = 0;
    for (auto _ : state) {
        for (int i = 0; i < ticks; ++i) {
            processEventsFor(50);
            QElapsedTimer t;
            t.start();
            desk.dispatch.transponderTick(true, [&desk] { return desk.ports.PollTransponderKey(); });
            slowest = std::max(slowest, t.nsecsElapsed() / 1e6);
        }
    }
    state.counters["slowest_ms"] = slowest;
    state.counters["handed"] = desk.handed;
    if (key && desk.handed != 1) state.SkipWithError("the held key did not go on exactly once");
    appendResultRow({program, "none", "one reader", job, slowest, kBudgetMs, "ms", 1});
    std::printf("%s: slowest of %d ticks %.3f ms (budget %.0f ms), handed on %d\n", job, ticks, slowest, kBudgetMs, desk.handed);
}

void waitingRead(benchmark::State& state) {
    Desk desk(0x01020304);
    double slowest = 0;
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        benchmark::DoNotOptimize(desk.ports.ReadTransponderKey());
        slowest = std::max(slowest, t.nsecsElapsed() / 1e6);
    }
    state.counters["slowest_ms"] = slowest;
    std::printf("the desk's waiting read, key held: slowest %.3f ms\n", slowest);
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    program = programName(argv[0]);
    benchmark::RegisterBenchmark("timer tick, empty reader", [](benchmark::State& s) { tick(s, 0, "timer tick, empty reader (slowest)"); })
        ->Iterations(1)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("timer tick, key held", [](benchmark::State& s) {
        tick(s, 0x01020304, "timer tick, key held (slowest)");
    })->Iterations(1)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("desk read waiting for the reader", waitingRead)->Iterations(5)->Unit(benchmark::kMillisecond);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
