#pragma once
// The rooms of the club (table Rooms) and the reservation statuses that colour court-grid cells
// (table RStatuses): the one write path of each.
#include "resources/save_outcome.h"

#include <QString>
#include <QVariantMap>
#include <vector>

namespace vd {

class TData;

// The statuses with these IDs are built in and stay.
inline constexpr int kLastBuiltInStatus = 18;

// The question before a room is deleted.
inline constexpr int kMsgConfirmDeleteRoom = 6841;

// The columns of a new room: in use.
QVariantMap NewRoomValues();
// The rooms in stored order.
std::vector<QVariantMap> RoomsList(const TData& data);
// A room's use as its list shows it: caption 84 in use, 85 not.
QString RoomInUseText(bool inUse);

// Stores a room (id 0: a new one) from columns of the table by name.
SaveOutcome SaveRoom(TData& data, int roomId, const QVariantMap& values);
bool DeleteRoom(TData& data, int roomId);

// A reservation status as its list shows it.
struct ReservationStatusRow {
    int id = 0;
    QString name;        // Name as stored
    QString statusName;  // the name shown (ReservationStatusName)
    bool useColor = false;
    int color = 0;  // 0x00BBGGRR
    QString charCode;
    int id1 = 0;
};
// The statuses in ID order.
std::vector<ReservationStatusRow> ReservationStatusList(const TData& data);
// The name shown for a status: the built-in ones (1 to 18) and those marked with ID1 19 or 20
// by caption, every other by its own name.
QString ReservationStatusName(int id, int id1, const QString& name);
// Whether the status's name is fixed (built in, or marked with ID1 19): only its colour, the
// use of it and its code may change.
bool ReservationStatusNameFixed(int id, int id1);

// Stores a reservation status (id 0: a new one) from columns of the table by name; a new one
// starts without its colour in use. The name of a status whose name is fixed stays.
SaveOutcome SaveReservationStatus(TData& data, int statusId, QVariantMap values);
// Deletes a status the club added; a built-in one is refused (kMsgBuiltInStatus).
SaveOutcome DeleteReservationStatus(TData& data, int statusId);

}  // namespace vd
