#pragma once
// The light and relay driver of a workstation: the lights of booked courts and rooms on the
// network relays (TCPIPRelay) and on the serial relay boards of this workstation (LightConfig
// rows of its Pos). Writers set a request in the rows and renew the stamp; the driver's tick
// (every 2 s while LightContr is on) makes a pass when the stamp changed, the poll interval
// (LightPoll) ran out or a ten-minute boundary was crossed. Every request is claimed by one
// conditional statement before its device is switched, so that of all workstations' drivers only
// one carries it out.
//
// LightPass is the pass itself, run on whatever thread calls it (it blocks on the devices);
// LightDriver runs it off the window's thread and drops a tick while a pass is still running.
#include "platform/network_relay.h"

#include <QDateTime>
#include <QObject>
#include <QString>
#include <QThread>
#include <QTimer>
#include <atomic>
#include <functional>
#include <memory>
#include <vector>

namespace vd {

class TData;
struct WorkstationSettings;

// The devices of a pass, each call blocking until its answer came or failed.
struct LightDevices {
    // One exchange with the serial board `address` on COM port `comPort`; false when it failed.
    std::function<bool(int comPort, int address, int value)> exchangeBoard;
    // The datagrams in order; false when any got no answer.
    std::function<bool(std::vector<RelayDatagram>)> sendRelay;
    // Impulse mode's second between the pattern and the rest frames.
    std::function<void(int ms)> wait;
};

struct LightBoard {
    int value = 0;
    int address = 0;
    int comPort = 0;
    bool operator==(const LightBoard&) const = default;
};

// At most this many (port, address) groups are driven per workstation; further rows are left.
inline constexpr int kMaxLightBoards = 63;

class LightPass {
public:
    LightPass(TData& data, LightDevices devices);

    // The start: with SpecLightOff on, the stamp seen so far is the stored one.
    void start();
    // One timer tick at `now`: true when a pass was made. A half whose rows could not be read
    // leaves the other half to run and has the next tick pass again.
    bool Tick(const QDateTime& now);
    // The network relays' half of a pass; `newSlot` when a ten-minute boundary was crossed.
    void ProcessReservationLights(const QDateTime& now, bool newSlot);
    // The serial half: counts delayed lines down, collects the boards of this workstation and
    // sets them, up to five times in all while an exchange failed. True when every exchange of
    // the last try succeeded.
    bool ProcessLightConfig();

    const std::vector<LightBoard>& boards() const { return boards_; }
    int exchangeTries() const { return exchangeTries_; }

private:
    bool sendToRelay(int idAct, const QString& address1, int port1, const QString& module1, int line1,
                     const QString& address, int port, const QString& module, int line, int value);
    bool exchangeBoards();

    TData& data_;
    LightDevices devices_;
    int ticks_ = 0;
    int pollTicks_ = 0;
    int lastSlot_ = -1;
    QDateTime lastStamp_;
    std::vector<LightBoard> boards_;
    int exchangeTries_ = 0;
    bool rowsUnread_ = false;  // a half of the current pass could not read its rows
};

// The program's driver: owns the devices (the serial boards' ports stay open on its thread) and
// the 2-second timer of the window's thread.
class LightDriver : public QObject {
    Q_OBJECT
public:
    // `deviceOfPort` gives the serial device of a COM port (empty: the workstation's); `relay`
    // sends the datagrams (empty: a relay of the driver's own).
    LightDriver(TData& data, std::function<QString(int)> deviceOfPort = {}, QObject* parent = nullptr);
    ~LightDriver() override;

    // The timer runs while LightContr is on.
    void ApplyLightControlSetting();
    bool timerRunning() const { return timer_.isActive(); }
    // One tick now, as the timer's (dropped while a pass runs); for tests and the start.
    void tickNow();
    // Returns when the pass asked so far has ended.
    void waitForPass();

signals:
    void passDone(bool passed);

private:
    class Worker;
    TData& data_;
    QThread thread_;
    Worker* worker_ = nullptr;
    QTimer timer_;
    std::atomic<bool> busy_{false};
};

}  // namespace vd
