/*
 * Opens the entry and exit through the device the settings select, and turns a card number into a
 * registered gate pass. The constructor creates at most one serial device object and moves it to
 * its own thread; later calls to it are queued there. A negative IPTurngateIn or IPTurngateOut
 * bypasses that device for a network relay. HandleDoorCard knows the door only as a DoorOpener and
 * asks it to open after the commit.
 */
#include "desk/entrance_doors.h"

#include "core/db/data_module.h"
#include "core/db/sql.h"
#include "core/settings/workstation_settings.h"
#include "desk/checkin_status.h"
#include "desk/desk_log.h"
#include "desk/gate_passes.h"
#include "members/member_lookups.h"
#include "platform/door_controller.h"
#include "platform/network_relay.h"
#include "platform/relay_module.h"

namespace vd {

namespace {
bool isControllerMode(int doorsControl) { return doorsControl == 3 || doorsControl == 5; }
}  // namespace

QString comPortDevice(int comPort) { return ws().comPortDevice(comPort); }

EntranceDoors::EntranceDoors(const TData& data, const WorkstationSettings& settings, EntranceDoorsHooks hooks, QObject* parent)
    : QObject(parent), data_(data), settings_(settings), hooks_(std::move(hooks)), relay_(std::make_unique<NetworkRelay>()) {
    deviceThread_.setObjectName(QStringLiteral("door devices"));
    // The thread is then never started and both device pointers stay null, but relay_ already
    // exists, so network relays still work.
    if (settings_.DoorsPort <= 0) return;  // no COM port: no door hardware
    const QString device = hooks_.portDevice ? hooks_.portDevice(settings_.DoorsPort) : comPortDevice(settings_.DoorsPort);
    auto logFailure = [](const QString& what) { qCWarning(lcDesk).noquote() << what; };
    if (isControllerMode(settings_.DoorsControl)) {
        DoorControllerConfig config;
        config.device = device;
        config.address = settings_.DoorAddress;
        config.siteCode = doorframes::parseSiteCode(settings_.DoorSiteCode);
        // The controller is created all the same, so it can still be asked to open the door.
        if (config.siteCode.isEmpty())
            qCWarning(lcDesk) << "DoorSiteCode is not 8 hex digits; no card of the door controller is identified";
        // Created without a parent, because Qt does not move an object that has one to another
        // thread; the destructor deletes it.
        controller_ = new DoorController(config);
        controller_->moveToThread(&deviceThread_);
        connect(controller_, &DoorController::failed, this, logFailure);
        // With this as receiver, signals emitted on the device thread are queued to the thread
        // this object lives in.
        connect(controller_, &DoorController::cardWaiting, this, &EntranceDoors::cardWaiting);
        connect(controller_, &DoorController::noCard, this, &EntranceDoors::noCardWaiting);
        hardware_ = Hardware::Controller;
    } else {
        RelayModuleConfig config;
        config.device = device;
        config.baudRate = settings_.Baudrate.trimmed().toInt();
        // Empty or non-numeric text converts to 0 and so ends here, while " 9600 " is trimmed and
        // used as 9600.
        if (config.baudRate <= 0) config.baudRate = 115200;
        config.address = settings_.DoorAddress;
        config.checksum = settings_.Checksum;
        config.entryRelay = settings_.Relay;
        config.exitRelay = settings_.Relay1;
        config.pulseSeconds = settings_.TurngatePulseWidth;
        module_ = new RelayModule(config);
        module_->moveToThread(&deviceThread_);
        connect(module_, &RelayModule::failed, this, logFailure);
        hardware_ = Hardware::Module;
    }
    deviceThread_.start();
}

EntranceDoors::~EntranceDoors() {
    if (deviceThread_.isRunning()) {
        QObject* device = controller_ ? static_cast<QObject*>(controller_) : static_cast<QObject*>(module_);
        // The device is deleted on its own thread while that thread's event loop still runs; after
        // quit() the call would never be processed. Blocking makes sure it is gone before the
        // thread ends. For the same reason this destructor must not run on the device thread,
        // where the wait would deadlock.
        QMetaObject::invokeMethod(device, [device] { delete device; }, Qt::BlockingQueuedConnection);
        deviceThread_.quit();
        deviceThread_.wait();
    }
    relay_->waitForIdle();
}

void EntranceDoors::start() {
    if (!controller_) return;
    // With DoorsControl 5 the controller is started too, but without the card poll.
    const bool poll = settings_.DoorsControl == 3;
    QMetaObject::invokeMethod(controller_, [c = controller_, poll] { c->start(poll); }, Qt::QueuedConnection);
}

void EntranceDoors::OpenEntrance() {
    // The negative number itself is the relay's ID: -2 is handed on as -2, while 0 or more falls
    // through to the serial device.
    if (settings_.IPTurngateIn < 0) {
        PulseRelayByIDAct(data_, *relay_, settings_.IPTurngateIn, hooks_.pulseNotice);
        return;
    }
    if (controller_)
        QMetaObject::invokeMethod(controller_, &DoorController::openDoor, Qt::QueuedConnection);
    else if (module_)
        QMetaObject::invokeMethod(module_, &RelayModule::pulseEntry, Qt::QueuedConnection);
}

void EntranceDoors::OpenExit() {
    if (settings_.IPTurngateOut < 0) {
        PulseRelayByIDAct(data_, *relay_, settings_.IPTurngateOut, hooks_.pulseNotice);
        return;
    }
    // An unset hook counts as the screen being down, so the module's exit relay is not pulsed.
    const bool screenUp = hooks_.checkinScreenUp && hooks_.checkinScreenUp();
    if (module_ && screenUp && settings_.DoorsControl == 4 && settings_.UseCheckout)
        QMetaObject::invokeMethod(module_, &RelayModule::pulseExit, Qt::QueuedConnection);
}

void EntranceDoors::waitForDevices() {
    QObject* device = controller_ ? static_cast<QObject*>(controller_) : static_cast<QObject*>(module_);
    // An empty call queued behind the earlier ones: when it returns, those have run. Calling this
    // from the device thread would deadlock.
    if (device) QMetaObject::invokeMethod(device, [] {}, Qt::BlockingQueuedConnection);
    relay_->waitForIdle();
}

bool EntranceDoorButtonWorks(const WorkstationSettings& settings) {
    return settings.DoorsControl != 0 || settings.IPTurngateIn < 0;
}

std::unique_ptr<EntranceDoors> makeEntranceDoors(const TData& data, EntranceDoorsHooks hooks) {
    return std::make_unique<EntranceDoors>(data, ws(), std::move(hooks));
}

int HandleDoorCard(TData& data, int cardNumber, DoorOpener& door, const GateHooks& hooks) {
    if (cardNumber <= 0) return 1;
    const std::optional<int> member = FindMemberByNumber(data, cardNumber, 0);
    if (!member) return 1;
    Transaction tx(data.database());
    const CheckinStatus status = GetCheckinStatus(data, *member, QString(), false);
    GatePass pass;
    pass.memberNumber = *member;
    pass.code = status.code;
    // Without an inscription in the status, the pass keeps its default inscriptionId.
    if (status.inscriptionId > 0) pass.inscriptionId = status.inscriptionId;
    const int code = ProcessGateVisit(data, pass, hooks, nullptr);
    // The door opens once the pass is stored, by the outermost commit; a rollback keeps it shut.
    DoorOpener* opener = &door;
    // The code tested is the one ProcessGateVisit returns, not status.code: 0 or -1 opens, 9 does
    // not. Inside an outer transaction the callback runs after this function has returned, so
    // `door` must live until that commit.
    if (code <= 0 || code == kCheckCheckout)
        runAfterCommit(data.database(), QStringLiteral("door entry"), [opener] { opener->openEntry(); });
    tx.commit();
    return code;
}

}  // namespace vd
