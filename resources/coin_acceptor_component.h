#pragma once
// TrstTL6: the coin and note acceptor as the sun-bed booking screen holds it. It enables the
// acceptor with the port and the channel values, polls it every TimerDelay milliseconds, adds
// what was inserted to Credit, counts failed reads and tells its owner through signals.
//
// It never shows a box: it stands on an unattended screen. A failure to enable is logged and
// signalled (OnError with message 6850 and the device's reason); the owner decides what to show.
// Polling never waits for the device (CoinAcceptor::read does not), so a silent acceptor never
// holds up the thread it lives on.
#include "core/base/money.h"
#include "platform/coin_acceptor.h"

#include <QObject>
#include <QString>
#include <memory>

class QTimer;

namespace vd {

struct WorkstationSettings;

inline constexpr int kMsgCoinAcceptorNotEnabled = 6850;  // %1 the reason

class TrstTL6 : public QObject {
    Q_OBJECT
public:
    explicit TrstTL6(std::unique_ptr<CoinAcceptor> device, QObject* parent = nullptr);
    // Closes the device first.
    ~TrstTL6() override;

    bool Enabled() const { return enabled_; }
    // True opens (enables the acceptors and starts polling), false closes.
    void SetEnabled(bool value);
    // The COM number 1..8 the device is enabled on; any other number counts as 1.
    int ComPort() const { return comPort_; }
    void SetComPort(int port);
    // The polling interval, kept within 100..1000 ms; a running poll takes it at once.
    int TimerDelay() const { return timerDelay_; }
    void SetTimerDelay(int ms);
    // Failed reads in a row after which the device counts as disconnected, kept within 1..10.
    int MaxErrors() const { return maxErrors_; }
    void SetMaxErrors(int n);
    // Money inserted and not yet taken over by the owner. Writing a value above 0 signals
    // OnNewCredit; any other value sets it to 0 and signals OnCreditExpired. The credit outlives
    // closing and opening; only the owner clears it.
    Money Credit() const { return credit_; }
    void SetCredit(Money value);
    // The value in cents of coin channel 1..6 and note channel 1..4; GetCoinValue throws
    // std::out_of_range ("Item index out of range") for another index, as does SetCoin/SetNote.
    int GetCoinValue(int index) const;
    void SetCoin(int index, int cents);
    int Note(int index) const;
    void SetNote(int index, int cents);
    CoinChannels Channels() const { return channels_; }
    bool Disconnected() const { return disconnected_; }

    // Nothing when already enabled. Enables the device and starts polling, then OnEnable; on a
    // failure the device is disabled, the failure logged and OnError signalled, and the
    // component stays disabled.
    void Open();
    // Nothing when disabled. Stops polling, disables the device, then OnDisable.
    void Close();
    void Reconnect();
    // One poll (the timer's tick): a failed read counts towards MaxErrors unless disconnected
    // already (OnDisconnectDevice once, when the count reaches it); a good read clears the count
    // (OnConnectDevice once, after a disconnect) and adds what was inserted to Credit
    // (OnNewCredit); OnTimer last, always. Only while enabled.
    void Poll();

signals:
    void OnEnable();
    void OnDisable();
    void OnTimer();
    void OnNewCredit();
    void OnCreditExpired();
    void OnConnectDevice();
    void OnDisconnectDevice();
    void OnError(int message, const QString& reason);

private:
    std::unique_ptr<CoinAcceptor> device_;
    QTimer* timer_ = nullptr;
    bool enabled_ = false;
    int comPort_ = 1;
    int timerDelay_ = 1000;
    int maxErrors_ = 5;
    Money credit_;
    CoinChannels channels_;
    int errorCount_ = 0;
    bool disconnected_ = false;
};

// The acceptor on the serial device that the workstation's "Ports" section gives the COM port.
std::unique_ptr<CoinAcceptor> MakeSerialCoinAcceptor(const WorkstationSettings& settings);

}  // namespace vd
