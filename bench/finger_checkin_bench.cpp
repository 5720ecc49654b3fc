// A finger at the desk's scanner to the pulse that opens the entry: the fingerprint server's
// "!FOUND" read from the loopback socket (cut into its frame, parsed, acknowledged), the member
// found by his finger in KELVO, handed to the self check-in screen, decided and registered up to
// the door, beside the same screen given the member's card code (the road of checkin_bench's
// "card to door pulse"). On a copy of the generated chain (CHAIN_DIR / CHAIN_PG_DATABASE; one
// made with `veldesk_generate_chain --fingers` has the fingers, and a chain without them gets a
// finger for every member before the run). Goal: at most 3 times the card's road.
#include "bench/bench_support.h"
#include "bench/chain_data.h"

#include "core/db/sql.h"
#include "desk/finger_dispatch.h"
#include "desk/finger_server.h"
#include "desk/self_checkin.h"
#include "platform/door_opener.h"
#include "tests/support/finger_server_peer.h"

#include <QCoreApplication>
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>

using namespace vd;
using namespace vd::bench;

namespace {

using Clock = std::chrono::steady_clock;

struct Club : BenchClub {
    QDateTime now;
    int members = 0;
    qint64 passed = 0;
};

// The next member who has not passed yet today; once all have, the club's day moves on.
int nextToPass(Club& c) {
    if (c.passed > 0 && c.passed % c.members == 0) c.now = c.now.addDays(1);
    return int((quint64(++c.passed) * 7919ULL) % quint64(c.members)) + 1;
}

void fill(Club& c) {
    const QSqlDatabase db = c.data->database();
    c.members = scalar(db, QStringLiteral("SELECT MAX(Number) FROM Members")).toInt();
    c.now = QDateTime(QDate::currentDate(), QTime(10, 0));
    if (scalar(db, QStringLiteral("SELECT COUNT(*) FROM KELVO")).toInt() > 0) return;
    // A chain made without its fingers: one for every member, as --fingers writes them.
    Transaction tx(db);
    PreparedStatement add(db, QStringLiteral("INSERT INTO KELVO (Number, KELVOID, FINGER) VALUES (?, ?, ?)"));
    for (int m = 1; m <= c.members; ++m) add.exec({m, chainFingerPerson(m), chainFinger(m)});
    tx.commit();
    execSql(db, QStringLiteral("ANALYZE"));
}

class TimedDoor : public DoorOpener {
public:
    void openEntry() override { opened = Clock::now(); }
    void openExit() override {}
    Clock::time_point opened;
};

// The screen of one side, with its door, on the club's clock.
struct Screen {
    explicit Screen(Club& c) {
        devices.door = &door;
        devices.clock = [&c] { return c.now; };
        screen = std::make_unique<SelfCheckin>(*c.data, devices);
    }
    TimedDoor door;
    SelfCheckinDevices devices;
    std::unique_ptr<SelfCheckin> screen;
};

double until(Clock::time_point start, Clock::time_point pulse) {
    const Clock::time_point end = pulse == Clock::time_point{} ? Clock::now() : pulse;
    return std::chrono::duration<double>(end - start).count();
}

Step byCard(Club& c) {
    auto s = std::make_shared<Screen>(c);
    return [&c, s](Iteration& it) {
        const qint64 code = chainCardCode(nextToPass(c));
        s->door.opened = {};
        const Clock::time_point start = Clock::now();
        s->screen->CheckinByCode(code, 1);
        it.setTime(until(start, s->door.opened));
    };
}

// The fingerprint server on loopback, its client and the dispatch to the screen.
struct FingerRoad {
    explicit FingerRoad(Club& c) : screen(c) {
        FingerScreens screens;
        screens.checkinByNumber = {[] { return true; }, [this](const QString& n) {
                                       screen.screen->CheckinByNumber(n, QString());
                                       ++handled;
                                   }};
        screens.checkinRefusal = {[] { return true; }, [this](int code) {
                                      screen.screen->ShowCheckinRefusal(code);
                                      ++handled;
                                  }};
        dispatch = std::make_unique<FingerDispatch>(screens);
        FingerServerSettings s;
        s.newer = true;
        s.port = server.port();
        s.module = QStringLiteral("DESK1");
        client = std::make_unique<FingerServerClient>(*c.data, s, *dispatch);
        client->ConnectFingerprintServer();
        if (!server.waitForClient(5000)) throw std::runtime_error("the client did not connect to the loopback server");
    }
    Screen screen;
    vd::test::FingerServerPeer server;
    std::unique_ptr<FingerDispatch> dispatch;
    std::unique_ptr<FingerServerClient> client;
    int handled = 0;
};

Step byFinger(Club& c) {
    auto road = std::make_shared<FingerRoad>(c);
    return [&c, road](Iteration& it) {
        const int m = nextToPass(c);
        const QByteArray frame = "T:DESK1-F:FV.KELVO3-M:!FOUND:" + chainFingerPerson(m).toLatin1() + ',' + chainFinger(m).toLatin1() + "-A:" +
                                 QByteArray::number(m) + '}';
        road->screen.door.opened = {};
        const int before = road->handled;
        const Clock::time_point start = Clock::now();
        road->server.send(frame);
        while (road->handled == before) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        it.setTime(until(start, road->screen.door.opened));
        // The acknowledgement the client sent is read before the next round.
        it.pause();
        QCoreApplication::processEvents();
        road->server.frames.clear();
        it.resume();
    };
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    BenchPlan plan;
    plan.make = makeClub<Club>;
    plan.fill = fillAs<Club>(fill);
    plan.data = ClubData::ChainCopy;
    JobAgainstBare road{"fingerprint FOUND to door pulse"};
    road.goal = 3;
    road.iterations = 2000;
    road.jobStep = stepAs<Club>(byFinger);
    road.bareStep = stepAs<Club>(byCard);
    plan.runs.push_back(road);
    return runJobsAgainstBare(argc, argv, plan);
}
