#pragma once
// Switching a resource's light (or other load) in the database. A court or room may have a
// network relay (TCPIPRelay) or a line of a serial light board (LightConfig); the desk's light
// driver polls those rows and the change stamp (Stamp) and drives the devices, so nothing here
// talks to a device. The one write path of the three tables.
//
// Switch states: 0 off, 1 on, 4 on at a change of players (a new booker follows directly);
// every value above 1 counts as on.
#include <functional>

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

}  // namespace vd
