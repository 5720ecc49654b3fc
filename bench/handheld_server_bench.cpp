// The handheld server under twenty handhelds: each sends ALIVE ten times, 20 ms apart, and the
// time of each round trip is taken; the step's time is the 99th percentile of the 200. The job
// side does so while a bill prints on the print worker to a printer that takes a second for its
// job (the bill's lines read from a table of the restaurant of bench/restaurant_data.h, 100
// tables with 1,000 open lines, first); the bare side with nothing printing. The goal is the
// same for both: ALIVE's p99 within 50 ms, printing or not.
#include "bench/bench_support.h"
#include "bench/restaurant_data.h"

#include "core/db/sql.h"
#include "core/settings/workstation_settings.h"
#include "online/handheld_protocol.h"
#include "online/handheld_server.h"

#include <QElapsedTimer>
#include <QTcpSocket>
#include <QThread>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <mutex>
#include <thread>

using namespace vd;
using namespace vd::bench;
using namespace vd::online;

namespace {

constexpr int kHandhelds = 20;
constexpr int kAlivesEach = 10;

struct Club : BenchClub {
    RestaurantData restaurant;
    std::unique_ptr<HandheldServer> server;
    ~Club() override { server.reset(); }  // its threads end before the data module closes
};

void fill(Club& c) {
    c.restaurant = fillRestaurant(*c.data, 100, 1000);
    c.server = std::make_unique<HandheldServer>(*c.data, ws(), QString());
    QString error;
    if (!c.server->start(0, &error, QStringLiteral("127.0.0.1"))) throw std::runtime_error(error.toStdString());
}

// The 99th percentile of the ALIVE round trips of all handhelds, in seconds.
double alivePercentile(int port) {
    std::vector<double> times;
    std::mutex m;
    std::vector<std::thread> handhelds;
    for (int h = 0; h < kHandhelds; ++h) {
        handhelds.emplace_back([&] {
            QTcpSocket socket;
            socket.connectToHost(QStringLiteral("127.0.0.1"), quint16(port));
            std::vector<double> own;
            if (!socket.waitForConnected(3000)) {
                own.assign(kAlivesEach, 99.0);  // no answer at all: far over the goal
            } else {
                for (int i = 0; i < kAlivesEach; ++i) {
                    QElapsedTimer t;
                    t.start();
                    socket.write("ALIVE\x03");
                    QByteArray got;
                    while (!got.contains(kHandheldEnd) && t.elapsed() < 5000)
                        if (socket.waitForReadyRead(5000)) got += socket.readAll();
                    own.push_back(double(t.nsecsElapsed()) / 1e9);
                    QThread::msleep(20);
                }
            }
            std::lock_guard<std::mutex> lock(m);
            times.insert(times.end(), own.begin(), own.end());
        });
    }
    for (std::thread& t : handhelds) t.join();
    std::sort(times.begin(), times.end());
    return times.at(std::min(times.size() - 1, size_t(double(times.size()) * 0.99)));
}

Step whilePrinting(Club& c) {
    return [&c](Iteration& it) {
        const int table = c.restaurant.tableIds.front();
        c.server->print([table](TData& data) {
            // The bill: its lines read on the worker's own connection, then the slow printer.
            drain(execSql(data.database(), QStringLiteral("SELECT ProductsNo, ProductName, Amount, PriceInclVAT FROM TableList WHERE TableNo = ? ORDER BY ID"),
                          {table}));
            QThread::sleep(1);
        });
        QThread::msleep(50);  // the print has started
        const double p99 = alivePercentile(c.server->port());
        it.setTime(p99);
        it.pause();
        c.server->waitForPrints();
        it.resume();
        if (p99 > 0.050) std::fprintf(stderr, "ALIVE p99 %.1f ms while printing: over 50 ms\n", p99 * 1000);
    };
}

Step idle(Club& c) {
    return [&c](Iteration& it) { it.setTime(alivePercentile(c.server->port())); };
}

}  // namespace

int main(int argc, char** argv) {
    BenchPlan plan;
    plan.make = makeClub<Club>;
    plan.fill = fillAs<Club>(fill);
    plan.postgresDatabase = QStringLiteral("veldesk_bench_handheld");
    JobAgainstBare run{"ALIVE p99 of 20 handhelds while a bill prints for 1 s"};
    run.unit = benchmark::kMillisecond;
    run.iterations = 5;
    run.jobStep = stepAs<Club>(whilePrinting);
    run.bareStep = stepAs<Club>(idle);
    plan.runs.push_back(run);
    return runJobsAgainstBare(argc, argv, plan);
}
