/*
 * Turns the requests and states stored in TCPIPRelay and LightConfig into commands for network
 * relays and serial boards. LightDriver's timer queues a tick on the worker thread, where
 * LightPass decides whether a pass is due. A pass handles the relays row by row, then gathers the
 * serial lines into boards and exchanges them. Each half copies its rows into structs before it
 * writes to the database or a device. The halves report unreadable rows to Tick through
 * rowsUnread_, and busy_ keeps a second pass from being queued behind a running one.
 */
#include "desk/light_driver.h"

#include "core/db/data_module.h"
#include "core/db/sql.h"
#include "core/settings/workstation_settings.h"
#include "desk/checkin_support.h"
#include "desk/desk_log.h"
#include "platform/relay_board.h"
#include "resources/resource_lights.h"
#include "resources/slot_places.h"

#include <QPointer>
#include <QSqlQuery>
#include <algorithm>
#include <exception>
#include <optional>

namespace vd {

namespace {

// Eleven minutes, one more than the ten between two repeats of the on command, so a repeat comes
// before the time has run out.
constexpr int kSteadyOnSeconds = 660;

// Working copy of one relay row. The pass updates it after each successful claim, so that the
// later steps of the same pass see the new state.
struct RelayState {
    int id = 0;
    QDate startDate;
    QTime endTime;
    bool pulse = false;
    int active = 0;
    int trigger = 0;
    int turngate = 0;
    int atomId = 0;
    int idAct = 0;
    QString address, module, address1, module1;
    int port = 0, line = 0, port1 = 0, line1 = 0;
};

std::vector<RelayState> readRelays(TData& data) {
    QSqlQuery q = execSql(data.database(),
                          QStringLiteral("SELECT ID, StartDate, EndTime, Pulse, Active, \"trigger\", Turngate, AtomID, IDAct, "
                                         "address, Port, Module, Line, Address1, Port1, Module1, Line1 FROM TCPIPRelay ORDER BY ID"));
    std::vector<RelayState> rows;
    while (q.next()) {
        RelayState r;
        r.id = q.value(0).toInt();
        r.startDate = q.value(1).toDate();
        // A NULL end time stays an invalid QTime, which means on without an end: such a relay
        // never expires in the pass.
        r.endTime = q.value(2).isNull() ? QTime() : q.value(2).toTime();
        r.pulse = q.value(3).toBool();
        r.active = q.value(4).toInt();
        r.trigger = q.value(5).toInt();
        r.turngate = q.value(6).toInt();
        r.atomId = q.value(7).toInt();
        r.idAct = q.value(8).toInt();
        r.address = q.value(9).toString().trimmed();
        r.port = q.value(10).toInt();
        r.module = q.value(11).toString();
        r.line = q.value(12).toInt();
        r.address1 = q.value(13).toString().trimmed();
        r.port1 = q.value(14).toInt();
        r.module1 = q.value(15).toString();
        r.line1 = q.value(16).toInt();
        rows.push_back(r);
    }
    return rows;
}

struct LineState {
    int idAct = 0;
    int comport = 0;
    int address = 0;
    int bit = 0;
    int status = 0;
    int change = 0;
};

// The order by port and address is needed: ProcessLightConfig closes a board as soon as either
// changes, so unsorted rows would split one board into several frames, the later overwriting the
// earlier.
std::vector<LineState> readLines(TData& data, int pos) {
    QSqlQuery q = execSql(data.database(),
                          QStringLiteral("SELECT IDAct, Comport, Address, Bit, Status, Change FROM LightConfig WHERE IDComp = ? "
                                         "ORDER BY IDComp, Comport, Address"),
                          {pos});
    std::vector<LineState> rows;
    while (q.next())
        rows.push_back({q.value(0).toInt(), q.value(1).toInt(), q.value(2).toInt(), q.value(3).toInt(), q.value(4).toInt(),
                        q.value(5).toInt()});
    return rows;
}

}  // namespace

LightPass::LightPass(TData& data, LightDevices devices) : data_(data), devices_(std::move(devices)) {}

void LightPass::start() {
    ticks_ = pollTicks_ = 0;
    // No slot from 0 to 5 equals -1, so the first tick makes a pass whatever the stamp says.
    lastSlot_ = -1;
    lastStamp_ = ws().SpecLightOff ? ReadLightStamp(data_) : QDateTime();
}

bool LightPass::Tick(const QDateTime& now) {
    // Read before the rows: a request written while the pass runs renews the stamp past this
    // value, and the next tick picks it up.
    const QDateTime stamp = ReadLightStamp(data_);
    if (ws().LightPoll > 0) {
        // Seconds to two-second ticks: a LightPoll of 30 gives 15 ticks, and 1 gives 0, raised to
        // 1.
        pollTicks_ = std::max(1, ws().LightPoll / 2);
        ++ticks_;
    } else {
        pollTicks_ = 0;  // no periodic pass once the interval is taken away
    }
    const int slot = now.time().minute() / 10;
    const bool due = stamp != lastStamp_ || (pollTicks_ > 0 && ticks_ >= pollTicks_) || slot != lastSlot_;
    if (!due) return false;
    // Rows that could not be read (a dropped connection) leave the stamp and the slot unseen, so
    // the next tick tries the pass again instead of waiting for the next change or boundary.
    rowsUnread_ = false;
    // lastSlot_ still holds the old slot here. After unread rows it stays so, and the next tick
    // again passes newSlot as true, so the steady lights don't miss their repeat.
    ProcessReservationLights(now, slot != lastSlot_);
    ticks_ = 0;
    ProcessLightConfig();
    if (!rowsUnread_) {
        lastStamp_ = stamp;
        lastSlot_ = slot;
    }
    return true;
}

bool LightPass::sendToRelay(int idAct, const QString& address1, int port1, const QString& module1, int line1,
                            const QString& address, int port, const QString& module, int line, int value) {
    std::vector<RelayDatagram> datagrams;
    auto add = [&](const QString& host, int p, const QString& m, int l) {
        const QByteArray command = relayCommand(m, l, value);
        WriteDebugLight(QDateTime::currentDateTime().toString(QStringLiteral("dd MM yy  hh:mm:ss ")) +
                        QStringLiteral(" act =%1 %2 Host = %3 Port = %4").arg(idAct).arg(QString::fromLatin1(command), host).arg(p));
        datagrams.push_back({host, quint16(p), command});
    };
    if (!address1.isEmpty()) add(address1, port1, module1, line1);
    add(address, port, module, line);
    // The commands are already in the debug log; reporting success keeps the callers from
    // repeating them or marking a light failure.
    if (ws().SkiptcpipIpCommand) return true;
    return devices_.sendRelay ? devices_.sendRelay(std::move(datagrams)) : false;
}

void LightPass::ProcessReservationLights(const QDateTime& now, bool newSlot) {
    const QDate today = now.date();
    const QTime time = now.time();
    std::vector<RelayState> relays;
    try {
        relays = readRelays(data_);
    } catch (const std::exception& e) {
        // The serial half of the pass still runs.
        qCWarning(lcDesk) << "light pass, relays:" << e.what();
        rowsUnread_ = true;
        return;
    }
    // A copy per relay, changed as the steps go: off request, expiry, on request, repeat. Each
    // step tests what the one before left in r.
    for (RelayState r : relays) {
        auto send = [&](int value) {
            return sendToRelay(r.idAct, r.address1, r.port1, r.module1, r.line1, r.address, r.port, r.module, r.line, value);
        };
        auto steadyOn = [&](bool slotFound) {
            // A failed on command is sent once more, and the slot is marked with a light failure.
            if (send(kSteadyOnSeconds)) return;
            send(kSteadyOnSeconds);
            if (slotFound) MarkAtomLightFailed(data_, r.atomId);
        };
        bool slotFound = false;
        try {
            // A switch-off request.
            if (r.trigger == 1 && r.active == 0 && r.turngate <= 0 && ClaimRelaySwitchOff(data_, r.id)) {
                r.trigger = 0;
                r.atomId = 0;
                // A pulse relay gets a pulse for off too; only a steady one is sent 0.
                send(r.pulse ? ws().nonTurngatePulseWidth : 0);
            }
            // The end of an on relay: its end time has come, or it was switched on another day.
            if (r.active == 1 && r.endTime.isValid() && (r.startDate != today || time >= r.endTime) &&
                ClaimRelayExpiry(data_, r.id, r.trigger, today, time)) {
                // With an end time of 18:00 the first pass at or after 18:00 gets here; a relay
                // started yesterday gets here at any hour. Clearing both fields skips the two
                // steps below.
                r.trigger = 0;
                r.active = 0;
                send(!r.pulse ? 0 : r.turngate > 0 ? ws().TurngatePulseWidth : ws().nonTurngatePulseWidth);
            }
            // A switch-on request, carried out with the slot and kind the claim found.
            if (r.trigger == 1 && r.active == 1) {
                std::optional<RelaySwitchOn> on;
                {
                    // The claim and the slot's mark are committed together, so an error undoes
                    // both and the request remains. The command goes out after the commit, so a
                    // slow relay doesn't hold the transaction open.
                    Transaction tx(data_.database());
                    on = ClaimRelaySwitchOn(data_, r.id);
                    if (on && on->atomId > 0) slotFound = SetAtomLightOn(data_, on->atomId, time, false);
                    tx.commit();
                }
                // Empty when the claim did not succeed, for example because another workstation's
                // driver took the request first.
                if (on) {
                    r.trigger = 0;
                    r.active = on->activeAfter;
                    r.atomId = on->atomId;
                    r.pulse = on->pulse;
                    r.turngate = on->turngate;
                    if (r.pulse || r.turngate > 0) send(r.turngate > 0 ? ws().TurngatePulseWidth : ws().nonTurngatePulseWidth);
                    else steadyOn(slotFound);
                }
            }
            // A steady light that is on is sent its on command again at every ten-minute boundary.
            if (newSlot && !r.pulse && r.turngate <= 0 && r.active == 1) {
                // The time is tested again because another driver may have claimed the expiry:
                // r.active is then still 1 here, and the light must not be switched on again.
                if (r.startDate == today && r.endTime.isValid() && time < r.endTime) {
                    if (r.atomId > 0 && SetAtomLightOn(data_, r.atomId, time, true)) slotFound = true;
                    steadyOn(slotFound);
                }
                if (!r.endTime.isValid()) send(kSteadyOnSeconds);
            }
        } catch (const std::exception& e) {
            // One relay's database error leaves the others to be switched.
            qCWarning(lcDesk) << "light pass, relay" << r.id << ":" << e.what();
        }
    }
}

bool LightPass::exchangeBoards() {
    bool ok = true;
    // The exchange stands before "&& ok", so one failed board doesn't keep the remaining ones from
    // being set.
    for (const LightBoard& b : boards_)
        ok = (devices_.exchangeBoard && devices_.exchangeBoard(b.comPort, b.address, b.value)) && ok;
    if (ws().SpecLightOff && !boards_.empty()) {
        // The changed lines got their pulse; every line goes back to rest after a second.
        if (devices_.wait) devices_.wait(1000);
        for (const LightBoard& b : boards_)
            ok = (devices_.exchangeBoard && devices_.exchangeBoard(b.comPort, b.address, 0)) && ok;
    }
    return ok;
}

// With SpecLightOff on, a board's value holds just the lines whose change was claimed; otherwise
// it holds every line with status 1. Lines on bits 1 and 3 give 1 + 4 = 5.
bool LightPass::ProcessLightConfig() {
    const bool impulse = ws().SpecLightOff;
    boards_.clear();
    exchangeTries_ = 0;
    bool lowered = false;
    LightBoard current;
    auto close = [&] {
        // Port 0 marks the empty start value, so rows with Comport 0 are never sent either.
        if (current.comPort == 0) return;
        if (int(boards_.size()) < kMaxLightBoards) boards_.push_back(current);
        else qCWarning(lcDesk) << "light pass: more than" << kMaxLightBoards << "boards; board" << current.address
                               << "on COM" << current.comPort << "left";
    };
    try {
        for (LineState line : readLines(data_, ws().Pos)) {
            if (line.status > 1) {
                if (CountDownLightLine(data_, line.idAct, line.status)) {
                    lowered = true;
                    line.change = 1;
                }
                // Outside impulse mode a line counting down is left out of this pass, even when it
                // reaches 1: Status 3 becomes 2, then 1, and the third pass sets the bit.
                --line.status;
                if (!impulse) continue;
            }
            // An address outside one byte names no board: such a line is never sent.
            if (line.address < 0 || line.address > 255) continue;
            if (line.comport != current.comPort || line.address != current.address) {
                close();
                current = {0, line.address, line.comport};
            }
            // Tested after the board was opened, so a board whose lines all have a wrong bit is
            // still sent, with value 0.
            if (line.bit < 1 || line.bit > 8) continue;
            if (impulse) {
                if (line.change == 1 && ClaimLightLineChange(data_, line.idAct)) current.value |= 1 << (line.bit - 1);
            } else if (line.status == 1) {
                current.value |= 1 << (line.bit - 1);
            }
        }
        // The last board has no following row that would close it.
        close();
        // The renewed stamp differs from the one Tick read, so the next tick makes a pass and the
        // countdown goes on.
        if (lowered) RaiseLightStamp(data_);
    } catch (const std::exception& e) {
        qCWarning(lcDesk) << "light pass, serial lines:" << e.what();
        rowsUnread_ = true;
        return false;
    }
    // A failed exchange has the boards set again, up to five times in all.
    bool ok = boards_.empty();
    while (!boards_.empty() && exchangeTries_ < 5) {
        ++exchangeTries_;
        ok = exchangeBoards();
        if (ok) break;
    }
    return ok;
}

// ------------------------------------------------------------------------------------------------
// LightDriver

class LightDriver::Worker : public QObject {
public:
    Worker(TData& data, std::function<QString(int)> deviceOfPort)
        : ports_(std::move(deviceOfPort)),
          pass_(data, LightDevices{
                          [this](int comPort, int address, int value) {
                              // Both casts fit: ProcessLightConfig lets through addresses 0 to 255
                              // only, and eight bits give at most 255.
                              return ports_.exchange(comPort, quint8(address), quint8(value), ws().DoBitDelay);
                          },
                          [this](std::vector<RelayDatagram> d) { return relay_.send(std::move(d)).get(); },
                          [](int ms) { QThread::msleep(ulong(ms)); }}) {}
    RelayBoardPorts ports_;
    NetworkRelay relay_;
    LightPass pass_;
    bool started_ = false;
};

LightDriver::LightDriver(TData& data, std::function<QString(int)> deviceOfPort, QObject* parent)
    : QObject(parent), data_(data) {
    if (!deviceOfPort) deviceOfPort = [](int n) { return ws().comPortDevice(n); };
    worker_ = new Worker(data, std::move(deviceOfPort));
    worker_->moveToThread(&thread_);
    thread_.start();
    // Tick halves LightPoll on the strength of this interval; change both together.
    timer_.setInterval(2000);
    connect(&timer_, &QTimer::timeout, this, &LightDriver::tickNow);
}

LightDriver::~LightDriver() {
    timer_.stop();
    TData* data = &data_;
    Worker* worker = worker_;
    // The worker's ports and its connection end on its own thread.
    QMetaObject::invokeMethod(
        worker_,
        [worker, data] {
            delete worker;
            data->releaseThreadConnection();
        },
        Qt::BlockingQueuedConnection);
    // The event loop must have ended before thread_ is destroyed, since Qt aborts on destroying a
    // running QThread.
    thread_.quit();
    thread_.wait();
}

void LightDriver::ApplyLightControlSetting() {
    if (ws().LightContr) {
        // Starting an active timer would begin its interval anew, so repeated calls leave it
        // alone.
        if (!timer_.isActive()) timer_.start();
    } else {
        timer_.stop();
    }
}

void LightDriver::tickNow() {
    if (busy_.exchange(true)) return;  // the pass before is still running
    // Copied on the calling thread, so the pass works with one unchanging set of settings while
    // the window may edit its own.
    auto settings = std::make_shared<WorkstationSettings>(ws());
    QPointer<LightDriver> self(this);
    Worker* worker = worker_;
    QMetaObject::invokeMethod(worker_, [self, worker, settings] {
        ThreadSettingsScope scope(*settings);
        bool passed = false;
        try {
            // Done on the worker's thread because start() reads the database. If it throws,
            // started_ stays false and the next tick tries again.
            if (!worker->started_) {
                worker->pass_.start();
                worker->started_ = true;
            }
            passed = worker->pass_.Tick(QDateTime::currentDateTime());
        } catch (const std::exception& e) {
            // An exception must not leave this lambda: busy_ would stay true and every later tick
            // would be dropped.
            qCWarning(lcDesk) << "light pass:" << e.what();
        }
        if (!self) return;
        QMetaObject::invokeMethod(self.data(), [self, passed] {
            if (!self) return;
            // Cleared before the signal, so a slot of passDone can ask for the next tick at once.
            self->busy_ = false;
            emit self->passDone(passed);
        });
    });
}

// Must not be called on the worker's thread, which would wait for itself. On return busy_ may
// still be true, as it is cleared by a call queued to the driver's thread; until that has run,
// tickNow drops its tick.
void LightDriver::waitForPass() {
    // An empty call queued behind the pass returns once the pass has run.
    QMetaObject::invokeMethod(worker_, [] {}, Qt::BlockingQueuedConnection);
}

}  // namespace vd
