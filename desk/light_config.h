#pragma once
// What the light configuration screen lists and saves: the serial light lines and the network
// relays with the names shown for them, the switch by hand, and the driver's four settings. The
// rows themselves are written by the lights' write path (resources/resource_lights.h).
#include "resources/resource_lights.h"

#include <QString>
#include <vector>

namespace vd {

class TData;

struct LightLineView {
    LightLineRow row;
    QString activityName;  // the resource's Name
    QString computerName;  // the point of sale's Name
    QString status;        // caption 688 on, 689 otherwise
};
// The serial lines, by activity name, descending.
std::vector<LightLineView> LightLinesForList(const TData& data);

struct RelayView {
    NetworkRelayRow row;
    int active = 0;
    QString actName;  // an activity relay: the resource's Name; a turnstile relay: its own Name
    QString status;
};
std::vector<RelayView> RelaysForList(const TData& data);
std::optional<NetworkRelayRow> ReadRelay(const TData& data, int relayId);

struct NamedNumber {
    int number = 0;
    QString name;
};
// The look-ups of the edit dialogs: the resources and the points of sale, by name.
std::vector<NamedNumber> ResourcesForLights(const TData& data);
std::vector<NamedNumber> PointsOfSaleForLights(const TData& data);

// The on/off button of a network relay: an activity relay's resource is switched off when the
// relay is on, else on (forced); a turnstile relay is asked for one pulse.
void ToggleRelayByHand(TData& data, int relayId);

// The settings of the screen, written each at once with its program-wide value. DoBitDelay must
// be a whole number (else nothing is saved and `error` names the field); an empty or not whole
// poll interval is 0.
bool SaveLightSettings(const QString& doBitDelay, bool lightContr, bool specLightOff, const QString& lightPoll, QString* error);

}  // namespace vd
