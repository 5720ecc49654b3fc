#pragma once
// What a save of the resources' write paths did: the row's ID, or the number of the message
// that tells why nothing was written.
namespace vd {

struct SaveOutcome {
    int id = 0;
    int message = 0;
    bool saved() const { return message == 0; }
};

// Messages of the resources' write paths.
inline constexpr int kMsgTickTooShort = 66;             // a booking group's slot length under five minutes
inline constexpr int kMsgNameRequired = 3950;           // a booking group needs a name
inline constexpr int kMsgResourceHasBookings = 3951;    // a resource with open bookings from today on
inline constexpr int kMsgResourceIdOutOfRange = 3952;   // more resources than a slot can name
inline constexpr int kMsgBuiltInStatus = 258;           // a built-in reservation status stays
inline constexpr int kMsgGroupHasBookings = 3954;       // a group with a resource that has open bookings
inline constexpr int kMsgRowGone = 3955;                // the row was deleted at another workstation
inline constexpr int kMsgSlotNotOfOneDay = 3956;        // a slot's end not after its start on its own day
inline constexpr int kMsgResourceHasWaitingList = 3957; // a resource with clients waiting for a slot from today on
inline constexpr int kMsgNotAnActivity = 6800;          // only an activity is copied to the next year
inline constexpr int kMsgSunbenchGone = 6875;           // the sun bench a resource names was deleted meanwhile

}  // namespace vd
