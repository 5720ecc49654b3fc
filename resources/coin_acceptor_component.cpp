/*
 * Runs a coin and note acceptor from a timer and turns its readings into credit and signals. Open
 * passes the port and channel values to the device and starts the timer, whose ticks call Poll
 * until Close stops it. The port and channel setters only store their values, so a change made
 * while open needs Reconnect to be passed on. Credit is separate from the open state.
 */
#include "resources/coin_acceptor_component.h"

#include "core/settings/workstation_settings.h"
#include "resources/resources_log.h"

#include <QTimer>
#include <algorithm>
#include <stdexcept>

namespace vd {

namespace {
[[noreturn]] void outOfRange() { throw std::out_of_range("Item index out of range"); }
}  // namespace

TrstTL6::TrstTL6(std::unique_ptr<CoinAcceptor> device, QObject* parent)
    : QObject(parent), device_(std::move(device)), timer_(new QTimer(this)) {
    timer_->setInterval(timerDelay_);
    connect(timer_, &QTimer::timeout, this, &TrstTL6::Poll);
}

TrstTL6::~TrstTL6() {
    // Closed without telling anybody: the owner is going away.
    blockSignals(true);
    // The device is still there at this point, as members are destroyed only after the
    // destructor's body.
    Close();
}

void TrstTL6::SetEnabled(bool value) {
    if (value) Open();
    else Close();
}

void TrstTL6::SetComPort(int port) { comPort_ = port >= 1 && port <= 8 ? port : 1; }

void TrstTL6::SetTimerDelay(int ms) {
    timerDelay_ = std::clamp(ms, 100, 1000);
    // A running timer restarts with the new interval at once (QTimer stops and starts it), so
    // the next poll is a new delay away; a stopped one keeps it for the next opening.
    timer_->setInterval(timerDelay_);
}

void TrstTL6::SetMaxErrors(int n) { maxErrors_ = std::clamp(n, 1, 10); }

void TrstTL6::SetCredit(Money value) {
    if (value > Money()) {
        credit_ = value;
        emit OnNewCredit();
    } else {
        credit_ = Money();
        emit OnCreditExpired();
    }
}

int TrstTL6::GetCoinValue(int index) const {
    if (index < 1 || index > 6) outOfRange();
    // Channels count from 1 and the array from 0: channel 6 is coins[5].
    return channels_.coins[size_t(index - 1)];
}

void TrstTL6::SetCoin(int index, int cents) {
    if (index < 1 || index > 6) outOfRange();
    channels_.coins[size_t(index - 1)] = cents;
}

int TrstTL6::Note(int index) const {
    if (index < 1 || index > 4) outOfRange();
    return channels_.notes[size_t(index - 1)];
}

void TrstTL6::SetNote(int index, int cents) {
    if (index < 1 || index > 4) outOfRange();
    channels_.notes[size_t(index - 1)] = cents;
}

void TrstTL6::Open() {
    if (enabled_) return;
    if (!device_ || !device_->enable(comPort_, channels_)) {
        // The reason is taken before disable() is called, so that call cannot replace it.
        const QString reason = device_ ? device_->errorString() : QStringLiteral("no acceptor");
        if (device_) device_->disable();
        qCWarning(lcResources).noquote() << "coin acceptor on COM" << comPort_ << "not enabled:" << reason;
        emit OnError(kMsgCoinAcceptorNotEnabled, reason);
        return;
    }
    errorCount_ = 0;
    disconnected_ = false;
    timer_->start(timerDelay_);
    // Set before the signal, so a handler of OnEnable already sees the component enabled and can
    // close it.
    enabled_ = true;
    emit OnEnable();
}

void TrstTL6::Close() {
    if (!enabled_) return;
    timer_->stop();
    device_->disable();
    enabled_ = false;
    emit OnDisable();
}

void TrstTL6::Reconnect() {
    Close();
    Open();
}

void TrstTL6::Poll() {
    if (!enabled_) return;
    const int v = device_->read();
    if (v < 0) {
        // With the defaults of 5 errors and 1000 ms, the signal comes at the fifth failed read in
        // a row, about five seconds after opening. Four failures and then a good read start the
        // count from 0 again.
        if (!disconnected_ && ++errorCount_ >= maxErrors_) {
            disconnected_ = true;
            qCWarning(lcResources) << "coin acceptor on COM" << comPort_ << "does not answer";
            emit OnDisconnectDevice();
        }
    } else {
        errorCount_ = 0;
        if (disconnected_) {
            disconnected_ = false;
            qCInfo(lcResources) << "coin acceptor on COM" << comPort_ << "answers again";
            emit OnConnectDevice();
        }
        if (v > 0) {
            // Added to what is there, where SetCredit would replace it: 200 cents on a credit of
            // 1.50 gives 3.50.
            credit_ += Money::fromCents(v);
            emit OnNewCredit();
        }
    }
    emit OnTimer();
}

std::unique_ptr<CoinAcceptor> MakeSerialCoinAcceptor(const WorkstationSettings& settings) {
    std::array<QString, 8> devices;
    for (int n = 1; n <= 8; ++n) devices[size_t(n - 1)] = settings.comPortDevice(n);
    // The lambda holds its own copy of the device names, so it does not depend on the settings
    // object living on. Port 3 gives devices[2]; a port outside 1..8 gives an empty name.
    return std::make_unique<SerialCoinAcceptor>([devices](int port) {
        return port >= 1 && port <= 8 ? devices[size_t(port - 1)] : QString();
    });
}

}  // namespace vd
