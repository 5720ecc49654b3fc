// The coin and note acceptor: its framing, the component's properties and events on a scripted
// stand-in, and the serial acceptor against a simulator on a pseudo-terminal pair (coins,
// silence, a failed port), where nothing is shown and nothing waits for the device.
#include "platform/coin_acceptor.h"
#include "resources/coin_acceptor_component.h"
#include "tests/support/device_simulators.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>
#include <QTimer>
#include <gtest/gtest.h>
#include "tests/support/gtest_qt.h"

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

using namespace vd;

namespace {

bool waitUntil(const std::function<bool()>& done, int ms = 5000) {
    QElapsedTimer t;
    t.start();
    while (!done() && t.elapsed() < ms) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(2);
    }
    return done();
}

// The component's signals in the order they came.
struct EventLog {
    explicit EventLog(TrstTL6& c) {
        auto rec = [this](const char* name) { return [this, name] { events.push_back(name); }; };
        QObject::connect(&c, &TrstTL6::OnEnable, rec("enable"));
        QObject::connect(&c, &TrstTL6::OnDisable, rec("disable"));
        QObject::connect(&c, &TrstTL6::OnTimer, rec("timer"));
        QObject::connect(&c, &TrstTL6::OnNewCredit, rec("new-credit"));
        QObject::connect(&c, &TrstTL6::OnCreditExpired, rec("expired"));
        QObject::connect(&c, &TrstTL6::OnConnectDevice, rec("connect"));
        QObject::connect(&c, &TrstTL6::OnDisconnectDevice, rec("disconnect"));
        QObject::connect(&c, &TrstTL6::OnError, [this](int message, const QString&) {
            events.push_back("error " + std::to_string(message));
        });
    }
    int count(const std::string& e) const { return int(std::count(events.begin(), events.end(), e)); }
    std::vector<std::string> take() { return std::exchange(events, {}); }
    std::vector<std::string> events;
};

struct Scripted {
    Scripted() {
        auto d = std::make_unique<ScriptedCoinAcceptor>();
        device = d.get();
        component = std::make_unique<TrstTL6>(std::move(d));
        log = std::make_unique<EventLog>(*component);
    }
    ScriptedCoinAcceptor* device = nullptr;
    std::unique_ptr<TrstTL6> component;
    std::unique_ptr<EventLog> log;
};

}  // namespace

TEST(CoinAcceptorComponent, PropertiesKeepTheirRanges) {
    Scripted s;
    TrstTL6& c = *s.component;
    EXPECT_EQ(c.TimerDelay(), 1000);
    EXPECT_EQ(c.MaxErrors(), 5);
    EXPECT_FALSE(c.Enabled());
    struct Case {
        int set, delay;
    };
    for (const Case& k : {Case{50, 100}, Case{5000, 1000}, Case{250, 250}}) {
        c.SetTimerDelay(k.set);
        EXPECT_EQ(c.TimerDelay(), k.delay) << k.set;
    }
    c.SetMaxErrors(0);
    EXPECT_EQ(c.MaxErrors(), 1);
    c.SetMaxErrors(11);
    EXPECT_EQ(c.MaxErrors(), 10);
    c.SetComPort(9);
    EXPECT_EQ(c.ComPort(), 1);
    c.SetComPort(8);
    EXPECT_EQ(c.ComPort(), 8);
    const int coins[] = {5, 10, 20, 50, 100, 200};
    for (int i = 1; i <= 6; ++i) EXPECT_EQ(c.GetCoinValue(i), coins[i - 1]);
    EXPECT_EQ(c.Note(4), 5000);
    for (int bad : {0, 7}) {
        try {
            c.GetCoinValue(bad);
            ADD_FAILURE() << "index " << bad << " accepted";
        } catch (const std::out_of_range& e) {
            EXPECT_STREQ(e.what(), "Item index out of range");
        }
    }
    EXPECT_THROW(c.SetNote(5, 100), std::out_of_range);
}

TEST(CoinAcceptorComponent, FailedReadsDisconnectOnceAndAGoodReadConnectsOnce) {
    Scripted s;
    TrstTL6& c = *s.component;
    c.SetMaxErrors(3);
    c.SetComPort(3);
    c.SetCoin(1, 10);
    c.SetEnabled(true);
    ASSERT_TRUE(c.Enabled());
    EXPECT_EQ(s.device->lastPort(), 3);
    EXPECT_EQ(s.device->lastChannels().coins[0], 10);
    EXPECT_EQ(s.log->take(), std::vector<std::string>{"enable"});

    s.device->script({-1, -1, -1, -1, 0, -1, 0});
    c.Poll();
    c.Poll();
    EXPECT_EQ(s.log->count("disconnect"), 0);
    c.Poll();
    EXPECT_EQ(s.log->take(), (std::vector<std::string>{"timer", "timer", "disconnect", "timer"}));
    c.Poll();  // while disconnected a failed read is not counted again
    EXPECT_EQ(s.log->take(), std::vector<std::string>{"timer"});
    c.Poll();
    EXPECT_EQ(s.log->take(), (std::vector<std::string>{"connect", "timer"}));
    EXPECT_FALSE(c.Disconnected());
    // The count starts again from 0 after a good read.
    c.Poll();
    c.Poll();
    EXPECT_EQ(s.log->take(), (std::vector<std::string>{"timer", "timer"}));
}

TEST(CoinAcceptorComponent, InsertedMoneyAddsToTheCreditThatOnlyTheOwnerClears) {
    Scripted s;
    TrstTL6& c = *s.component;
    c.Open();
    s.log->take();
    s.device->script({250, 0, 5});
    c.Poll();
    EXPECT_EQ(c.Credit(), Money::fromCents(250));
    EXPECT_EQ(s.log->take(), (std::vector<std::string>{"new-credit", "timer"}));
    c.Poll();
    EXPECT_EQ(s.log->take(), std::vector<std::string>{"timer"});
    // The credit outlives closing and opening.
    c.Reconnect();
    EXPECT_EQ(s.log->take(), (std::vector<std::string>{"disable", "enable"}));
    c.Poll();
    EXPECT_EQ(c.Credit(), Money::fromCents(255));

    s.log->take();
    c.SetCredit(Money());
    EXPECT_EQ(s.log->take(), std::vector<std::string>{"expired"});
    c.SetCredit(Money::fromUnits(1));
    EXPECT_EQ(s.log->take(), std::vector<std::string>{"new-credit"});
    EXPECT_EQ(c.Credit(), Money::fromUnits(1));
    c.SetCredit(-Money::fromUnits(1));
    EXPECT_EQ(c.Credit(), Money());
    EXPECT_EQ(s.log->take(), std::vector<std::string>{"expired"});

    // Closed, nothing is read.
    c.Close();
    const int reads = s.device->reads();
    c.Poll();
    EXPECT_EQ(s.device->reads(), reads);
    EXPECT_EQ(s.log->take(), std::vector<std::string>{"disable"});
}

TEST(CoinAcceptorComponent, AFailureToEnableIsSignalledNotShownAndLeavesItDisabled) {
    Scripted s;
    s.device->setFailEnable(true);
    s.component->SetEnabled(true);
    EXPECT_FALSE(s.component->Enabled());
    EXPECT_EQ(s.log->take(), std::vector<std::string>{"error 6850"});
    EXPECT_EQ(s.device->disables(), 1);  // the device is left disabled
    s.component->Close();                // nothing to close
    EXPECT_TRUE(s.log->take().empty());
}

TEST(CoinAcceptorComponent, TheTimerPollsWhileEnabled) {
    Scripted s;
    s.component->SetTimerDelay(100);
    s.component->Open();
    EXPECT_TRUE(waitUntil([&] { return s.log->count("timer") >= 2; }));
    s.component->Close();
    const int reads = s.device->reads();
    QThread::msleep(150);
    QCoreApplication::processEvents();
    EXPECT_EQ(s.device->reads(), reads);
}

TEST(CoinAcceptorComponent, ANewDelayAppliesAtOnceToARunningTimer) {
    Scripted s;
    s.component->Open();
    auto* timer = s.component->findChild<QTimer*>();
    ASSERT_NE(timer, nullptr);
    ASSERT_TRUE(timer->isActive());
    EXPECT_EQ(timer->interval(), 1000);
    s.component->SetTimerDelay(100);
    EXPECT_EQ(timer->interval(), 100);
    EXPECT_TRUE(timer->isActive());
    // The next tick is a new interval away (a coarse timer may add a few per cent), not the old one's rest.
    EXPECT_LT(timer->remainingTime(), 500);
    s.component->Close();
    EXPECT_FALSE(timer->isActive());
    // Set while closed, it is the interval the next opening runs with.
    s.component->SetTimerDelay(300);
    s.component->Open();
    EXPECT_EQ(timer->interval(), 300);
    EXPECT_TRUE(timer->isActive());
    s.component->Close();
}

TEST(CoinAcceptorFrames, FramesAreCheckedAndGarbageSkipped) {
    const QByteArray v = coinframes::frame('V', QByteArray::fromHex("00fa"));
    EXPECT_EQ(v.toHex(), QByteArray("02560200faae"));
    QByteArray broken = coinframes::frame('V', QByteArray::fromHex("0001"));
    broken[5] = char(broken[5] ^ 0x01);
    QByteArray buffer = QByteArray("xx") + broken + v + coinframes::frame('A', "E") + v.left(3);
    const std::vector<coinframes::Frame> frames = coinframes::takeFrames(buffer);
    ASSERT_EQ(frames.size(), 2u);
    EXPECT_EQ(frames[0].command, 'V');
    EXPECT_EQ(frames[0].payload, QByteArray::fromHex("00fa"));
    EXPECT_EQ(frames[1].command, 'A');
    EXPECT_EQ(buffer, v.left(3));  // the incomplete frame waits for its bytes
    buffer += v.mid(3);
    EXPECT_EQ(coinframes::takeFrames(buffer).size(), 1u);
    EXPECT_EQ(coinframes::enable(CoinChannels{}).size(), 24);
}

TEST(SerialCoinAcceptor, CoinsSilenceAndReturnOnTheSimulator) {
    test::CoinAcceptorSimulator sim;
    ASSERT_TRUE(sim.ok());
    const QString device = sim.device();
    auto acceptor = std::make_unique<SerialCoinAcceptor>([device](int port) { return port == 2 ? device : QString(); });
    TrstTL6 c(std::move(acceptor));
    EventLog log(c);
    c.SetComPort(2);
    c.SetMaxErrors(3);
    c.SetNote(1, 1000);
    c.SetTimerDelay(1000);
    c.Open();
    ASSERT_TRUE(c.Enabled());
    ASSERT_TRUE(waitUntil([&] { return sim.answers() >= 1; }));
    EXPECT_EQ(sim.channels(), (std::vector<int>{5, 10, 20, 50, 100, 200, 1000, 1000, 2000, 5000}));

    sim.insertCents(250);
    c.Poll();  // the enable's answer: nothing counted yet
    EXPECT_EQ(c.Credit(), Money());
    ASSERT_TRUE(waitUntil([&] { return sim.answers() >= 2; }));
    log.take();
    c.Poll();
    EXPECT_EQ(c.Credit(), Money::fromCents(250));
    EXPECT_EQ(log.take(), (std::vector<std::string>{"new-credit", "timer"}));

    // Silent: each poll returns at once with a failed read; the third disconnects.
    ASSERT_TRUE(waitUntil([&] { return sim.answers() >= 3; }));
    sim.setSilent(true);
    c.Poll();  // the last answer before the silence
    QThread::msleep(50);
    log.take();
    QElapsedTimer t;
    t.start();
    for (int i = 0; i < 4; ++i) c.Poll();
    EXPECT_LT(t.elapsed(), 500);  // no poll waits for the device
    EXPECT_EQ(log.take(), (std::vector<std::string>{"timer", "timer", "disconnect", "timer", "timer"}));

    // Answering again: the poll sent in the silence stays unanswered, the next one connects.
    sim.setSilent(false);
    const int before = sim.answers();
    c.Poll();
    EXPECT_EQ(log.count("connect"), 0);
    ASSERT_TRUE(waitUntil([&] { return sim.answers() > before; }));
    c.Poll();
    EXPECT_EQ(log.take(), (std::vector<std::string>{"timer", "connect", "timer"}));

    c.Close();
    ASSERT_TRUE(waitUntil([&] { return !sim.commands().empty() && sim.commands().back() == 'D'; }));
    EXPECT_EQ(sim.commands().front(), 'E');
    EXPECT_EQ(sim.badFrames(), 0);
}

TEST(SerialCoinAcceptor, APortWithoutDeviceIsSignalled) {
    auto acceptor = std::make_unique<SerialCoinAcceptor>([](int) { return QStringLiteral("/dev/veldesk-no-such-tty"); });
    TrstTL6 c(std::move(acceptor));
    QString reason;
    int message = 0;
    QObject::connect(&c, &TrstTL6::OnError, [&](int m, const QString& r) { message = m, reason = r; });
    c.Open();
    EXPECT_FALSE(c.Enabled());
    EXPECT_EQ(message, kMsgCoinAcceptorNotEnabled);
    EXPECT_TRUE(reason.contains("/dev/veldesk-no-such-tty")) << reason.toStdString();
}
