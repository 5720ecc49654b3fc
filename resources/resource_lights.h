#pragma once
// Switching a resource's light (or other load) in the database. A court or room may have a
// network relay (TCPIPRelay) or a line of a serial light board (LightConfig); the desk's light
// driver polls those rows and the change stamp (Stamp) and drives the devices, so nothing here
// talks to a device. The one write path of the three tables.
//
// Switch states: 0 off, 1 on, 4 on at a change of players (a new booker follows directly);
// every value above 1 counts as on.
#include <QDateTime>
#include <QString>
#include <functional>
#include <optional>

namespace vd {

class TData;

constexpr int kLightOff = 0;
constexpr int kLightOn = 1;
constexpr int kLightOnChangeOfPlayers = 4;

// What a switch needs of the rest of the program: the resource's occupancy is written by the
// resources' own write path, and the planner and the court windows are told of a new state.
struct ResourceLightHooks {
    // Resourses.OccupStatus of the resource: 0 off, 1 on.
    std::function<void(int resourceId, int occupStatus)> setOccupStatus;
    // The open planner and court windows show `state` for the resource.
    std::function<void(int resourceId, int state)> refreshPlanner;
};

// The hooks of the program: the occupancy goes through the resources' write path (in the
// switch's transaction); the program's light windows are told through TellLightWindows.
ResourceLightHooks standardResourceLightHooks(TData& data);

// The program's open windows that show lights (the court grids and the planner) are told of a
// switch through one listener, set by the frame while those windows can exist; empty, nobody is.
void SetLightWindowsListener(std::function<void(int resourceId, int state)> listener);
// Tells the listener of a switch; false when none is set.
bool TellLightWindows(int resourceId, int state);

// The resource whose relay serves a resource: the court or room named in MappedTo for an
// activity, the resource itself otherwise; 0 when there is no such resource.
int LightActivityId(TData& data, int resourceId);

// True when the activity's serial light line has Status 1, or, without such a line, its
// network relay has Active 1; false when it has neither.
bool IsResourceLightOn(TData& data, int resourceId);

// Switches the relay of a resource. `atomId` is the slot the switch belongs to (0 or 1 from the
// manual buttons); `noRefresh` leaves the windows untold (the caller refreshes itself); `force`
// switches a pulse relay even when its row says it is already in that state. A resource that
// does not exist does nothing. The relay row, the stamp and the occupancy are written in one
// transaction; a database error is thrown to the caller (the windows are still told of a serial
// light's state).
void SwitchResource(TData& data, int resourceId, int state, int atomId, bool noRefresh, bool force,
                    const ResourceLightHooks& hooks);

// Switches the network relay row with the given ID (the restaurant tables keep it in their field
// Lighting): no atom, no occupancy and no window is touched; EndTime is emptied. A relay that does
// not exist does nothing.
void SwitchRelay(TData& data, int relayId, int state);

// ---- The light driver's side: every request is claimed by one conditional statement, so that of
// the workstations' drivers that all see a request only one carries it out (rows affected 1).

// Renews the stamp by which every workstation's light driver notices a switch request: the
// database's time, or a millisecond after the stamp it replaces when that is not earlier, so that
// it never goes back whatever the desks' clocks say.
void RaiseLightStamp(TData& data);
// The stamp's value; invalid while the table has no row.
QDateTime ReadLightStamp(const TData& data);
// A switch-off request (Trigger 1, Active 0) taken: Trigger 0 and AtomID emptied.
bool ClaimRelaySwitchOff(TData& data, int relayId);
// An on relay whose end has come: Trigger 0 and Active 0, taken only while the row is still on
// with the Trigger seen and still past its end as the row stands now (an end time, and switched
// on another day than `today` or at or past its end time by `time`). A relay switched on again
// since it was read is left on.
bool ClaimRelayExpiry(TData& data, int relayId, int seenTrigger, const QDate& today, const QTime& time);
// What a taken switch-on request is carried out with, as the row stood when it was taken.
struct RelaySwitchOn {
    int atomId = 0;  // the slot the switch belongs to; 0 none
    bool pulse = false;
    int turngate = 0;
    int activeAfter = 1;  // 0 for a turnstile relay, which falls back to idle after its pulse
};
// A switch-on request (Trigger 1, Active 1) taken: Trigger 0, and Active 0 for a turnstile relay
// that is not pulse-switched. Empty when another driver took it first. Meant to run inside the
// caller's transaction, which then also writes the slot's light.
std::optional<RelaySwitchOn> ClaimRelaySwitchOn(TData& data, int relayId);
// One step of a serial line's delayed switch-on: Status from `seenStatus` (above 1) to one less,
// Change 1. False when the line changed meanwhile.
bool CountDownLightLine(TData& data, int idAct, int seenStatus);
// Impulse mode: the line's change (Change 1) taken for this pass, Change back to 0.
bool ClaimLightLineChange(TData& data, int idAct);

// ---- The configuration screen's rows.
struct LightLineRow {
    int idAct = 0;
    int idComp = 0;
    int comport = 0;
    int address = 0;
    int bit = 0;
    int status = 0;
};
struct NetworkRelayRow {
    int id = 0;  // 0: a new relay
    QString name;
    QString address;
    int port = 0;
    QString module;
    int line = 0;
    bool pulse = false;
    int turngate = 0;  // 0 light or activity relay, 1 or 2 turnstile kind
    bool mainGate = true;
    int idAct = 0;     // the resource of an activity relay; a turnstile relay gets minus its ID
    QString address1;
    int port1 = 0;
    QString module1;
    int line1 = 0;
};
// Saves a serial light line; `originalIdAct` names the line edited (empty: a new line). The
// stamp is renewed (a changed line is switched at the driver's next pass), unless the line's
// Change is 0 while SpecLightOff is on. Throws DbError (a line for an activity that has one
// already).
void SaveLightLine(TData& data, std::optional<int> originalIdAct, const LightLineRow& row);
void DeleteLightLine(TData& data, int idAct);
// The manual on/off of a serial line: Status 1 minus the old, modulo 2 (2 becomes 1), Change 1,
// the stamp renewed. The new Status; -1 when the line does not exist.
int ToggleLightLine(TData& data, int idAct);
// Saves a network relay and gives its ID. A turnstile relay (kind 1 or 2) gets IDAct = minus its
// ID in the same transaction as its insert. A relay stored with a switch request pending
// (Trigger not 0) renews the stamp.
int SaveRelay(TData& data, const NetworkRelayRow& row);
void DeleteRelay(TData& data, int relayId);

}  // namespace vd
