#pragma once
// The entry and exit of this workstation: opened by a network relay, by the serial door
// controller (which also reads the cards itself and is polled for them), or by a relay of the
// I-7060 module, as the workstation's settings say. The serial devices run on a thread of their
// own, and the network relay's answers are awaited on its worker, so opening a door never blocks
// the caller. Failures are logged (veldesk.desk), never shown: the screens may be unattended.
#include "platform/door_opener.h"
#include "desk/relay_pulses.h"

#include <QObject>
#include <QString>
#include <QThread>
#include <functional>
#include <memory>

namespace vd {

class TData;
class NetworkRelay;
class DoorController;
class RelayModule;
struct GateHooks;
struct WorkstationSettings;

// The serial device of COM port n (n >= 1): the workstation's (WorkstationSettings::comPortDevice).
QString comPortDevice(int comPort);

struct EntranceDoorsHooks {
    // The self check-in screen is up (the exit relay of the module is used only then).
    std::function<bool()> checkinScreenUp;
    // The device of a COM port number; empty: comPortDevice.
    std::function<QString(int comPort)> portDevice;
    // Shows a relay pulse's line when ShowTurngate is on.
    PulseNotice pulseNotice;
};

class EntranceDoors : public QObject, public DoorOpener {
    Q_OBJECT
public:
    // The hardware follows DoorsPort and DoorsControl as they are now; the network relays
    // (IPTurngateIn, IPTurngateOut) and UseCheckout are read at each opening. `settings` must
    // outlive this object.
    EntranceDoors(const TData& data, const WorkstationSettings& settings, EntranceDoorsHooks hooks = {},
                  QObject* parent = nullptr);
    ~EntranceDoors() override;

    enum class Hardware { None, Controller, Module };
    Hardware hardware() const { return hardware_; }

    // The start: the controller (DoorsControl 3 or 5) gets its parameters and mode 2, and with
    // DoorsControl 3 its card poll starts (every 750 ms).
    void start();

    // A pulse of the entry: the network relay IPTurngateIn when it names one; else the door
    // controller's open frame (twice) with DoorsControl 3 or 5, or the module's entry relay.
    void OpenEntrance();
    // The exit: the network relay IPTurngateOut when it names one; else the module's exit relay,
    // only with DoorsControl 4, UseCheckout and the self check-in screen up.
    void OpenExit();
    void openEntry() override { OpenEntrance(); }
    void openExit() override { OpenExit(); }

    NetworkRelay& networkRelay() { return *relay_; }
    // Returns when the devices' thread has done what it was asked so far (for tests and the end).
    void waitForDevices();

signals:
    // The controller's poll found a new card (number <= 0: not identified, code 1). The same card
    // comes once until the controller has reported no card in between.
    void cardWaiting(int cardNumber);
    // The controller reports no card waiting (an automatic terminal's screen returns to idle).
    void noCardWaiting();

private:
    const TData& data_;
    const WorkstationSettings& settings_;
    EntranceDoorsHooks hooks_;
    Hardware hardware_ = Hardware::None;
    std::unique_ptr<NetworkRelay> relay_;
    QThread deviceThread_;
    DoorController* controller_ = nullptr;
    RelayModule* module_ = nullptr;
};

// Whether the main window's open-door button opens anything: a door control is set, or the
// entrance is a network relay.
bool EntranceDoorButtonWorks(const WorkstationSettings& settings);

// The doors of this workstation from its settings (ws()).
std::unique_ptr<EntranceDoors> makeEntranceDoors(const TData& data, EntranceDoorsHooks hooks = {});

// The check-in of a card the door controller read: the card number is the member number. The
// code of the pass: 1 when the card was not identified or no member has that number; otherwise
// the check-in decision's code passed through the gate-pass registration. An accepted pass
// (code 0 or less, or 19) opens the entrance through `door`.
int HandleDoorCard(TData& data, int cardNumber, DoorOpener& door, const GateHooks& hooks);

}  // namespace vd
