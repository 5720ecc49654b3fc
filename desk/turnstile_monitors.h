#pragma once
// The turnstile monitors of a workstation: which turnstiles it watches and where their windows
// stand (CheckinScreens, one row per monitor, unique per workstation and turnstile), the
// turnstile relays it can choose from, and the passes a monitor lists. The one write path of
// CheckinScreens.
#include "core/base/money.h"

#include <QRect>
#include <QString>
#include <QTime>
#include <optional>
#include <vector>

namespace vd {

class TData;

// The pseudo-turnstile of the client reservation kiosk's confirmations.
inline constexpr int kReservationConsole = -1000;
// Where a new monitor's window stands.
inline constexpr QRect kNewMonitorPlace{40, 40, 260, 500};

struct CheckinScreen {
    int turngate = 0;
    QRect place;
    QString name;
};

// The monitors of workstation `compId`, in the table's order.
std::vector<CheckinScreen> CheckinScreensOf(const TData& data, int compId);
std::optional<CheckinScreen> FindCheckinScreen(const TData& data, int compId, int turngate);
// Adds a monitor of `turngate` at the new place unless the workstation has one; true when added.
// One statement, so two set-up dialogs at once still leave one row.
bool AddCheckinScreen(TData& data, int compId, int turngate, const QString& name);
bool RemoveCheckinScreen(TData& data, int compId, int turngate);
// Stores the window's place in the monitor's row; false (nothing written) when it has none.
bool SaveCheckinScreenPlace(TData& data, int compId, int turngate, const QRect& place);

struct TurnstileRelay {
    int idAct = 0;  // minus the relay's ID
    QString name;
};
// Every turnstile relay (IDAct below 0), by name.
std::vector<TurnstileRelay> TurnstileRelays(const TData& data);
// The window caption of a monitor: the relay's name (empty without a relay); for the reservation
// console caption 954.
QString MonitorCaption(const TData& data, int turngate);

struct MonitorPass {
    QTime visTime;
    bool refused = false;  // VisType 1
    QString status;        // caption 1338 refused, else 1339
    int cliIdMethod = 0;
    QString cliName;
    std::optional<Money> due;
    QString birthdate;
    QString reason;
    int clientId = 0;
};
// The passes of a turnstile in order of time, earliest first: one statement, however many.
std::vector<MonitorPass> MonitorPasses(const TData& data, int turngate);

}  // namespace vd
