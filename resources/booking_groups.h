#pragma once
// The booking groups (table BookGroupNames) and the racket groups (table RacketGroups): the one
// write path of each.
#include "resources/save_outcome.h"

#include <QDate>
#include <QVariantMap>

namespace vd {

class TData;

// Where a new booking group comes from: the group list starts it offered on the kiosk, online
// and in the planners; the group wizard only visible. Every other flag off, Tick empty.
enum class NewGroupOrigin { GroupList, Wizard };
QVariantMap NewBookingGroup(NewGroupOrigin origin);

// Stores a booking group (id 0: a new one) from columns of the table by name. Refused: an empty
// Name (kMsgNameRequired), a Tick under 0:05 unless the group is an event group (SubscrRes)
// (kMsgTickTooShort). An event group is always shown as a list (Vertical).
SaveOutcome SaveBookingGroup(TData& data, int groupId, QVariantMap values);
// Deletes the group after each of its resources, the way a single resource is deleted (see
// DeleteResource); refused, and nothing deleted, while one of them has open bookings from
// `today` on (kMsgGroupHasBookings) or clients waiting for one of its slots from then on
// (kMsgResourceHasWaitingList).
SaveOutcome DeleteBookingGroup(TData& data, int groupId, const QDate& today = QDate::currentDate());

// A racket group: one court grid window. A new one is white unless a colour is given.
inline constexpr int kRacketGroupWhite = 0xFFFFFF;
SaveOutcome SaveRacketGroup(TData& data, int groupId, const QString& name, int color = kRacketGroupWhite);
bool DeleteRacketGroup(TData& data, int groupId);

// Whether the booking groups are being edited on this workstation (the set-up screen is open);
// the session control waits meanwhile. A mark held by the screen for as long as it is open.
bool BookingGroupsBeingEdited();
class BookingGroupsEditMark {
public:
    BookingGroupsEditMark();
    ~BookingGroupsEditMark();
    BookingGroupsEditMark(const BookingGroupsEditMark&) = delete;
    BookingGroupsEditMark& operator=(const BookingGroupsEditMark&) = delete;
};

}  // namespace vd
