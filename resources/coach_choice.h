#pragma once
// The coaches a time slot can be given: staff users marked as coach whose working period of the
// slot's day holds the whole slot and who coach no other slot at any moment of it.
#include <QString>
#include <optional>
#include <vector>

namespace vd {

class TData;

struct CoachChoice {
    int number = 0;  // the user's Number, stored as the slot's UserID
    QString name;
    int booked = 0;  // agenda slots: the other agenda slots he coaches at that time
};

// The coaches free for the slot, by name. A coach works the slot when one of his two periods of
// that day (UsShed, P1Start..P1End or P2Start..P2End) holds it from start to end; a slot that
// starts in one period and ends in the other is held by neither. He is busy when any slot of
// that day he coaches overlaps this one, however little (touching ends do not overlap); the slot
// itself counts, so its own coach is not offered again. Empty when the slot is gone.
// A coach whose other slot lies wholly inside this one is busy too, though a check of the two
// slots' ends alone would pass him: a coach is never given two slots that overlap, as he cannot
// coach both at once.
std::vector<CoachChoice> CoachesFreeForSlot(const TData& data, int atomId);

// The coaches an item of the agenda-mode planner (ResAgenda) can be given for the booking group
// `bookGroupId`, by name: users linked to the group (UserActivities) with a bookable working
// period (AgendaWorkHours, bAllowRes) of the item's day that holds the item from start to end.
// `booked` counts the other agenda items of that day he coaches (ResAgendaCoach) that overlap the
// item, however little (touching ends do not overlap); with any, he is offered only when he may
// take several bookings at once (MultBooking). A coach of the item itself is not offered again.
// Empty when the item is gone.
std::vector<CoachChoice> CoachesFreeForAgendaSlot(const TData& data, int agendaId, int bookGroupId);

// The coach was given another slot at this time (or stopped working then) after the list was
// read: the slot keeps its coach.
inline constexpr int kMsgCoachNoLongerFree = 6273;

// Gives the slot the coach chosen from CoachesFreeForSlot, claimed in one transaction: the
// coach's user row is locked, so that two desks giving him overlapping slots at once are taken
// one after the other, and he must still be free for the slot (or be its coach already). 0 when
// written, else kMsgCoachNoLongerFree; kMsgCoachNoLongerFree too when the slot is gone.
int AssignSlotCoach(TData& data, int atomId, const CoachChoice& coach);

// Gives the slot its coach (UserID and UserName, the name cut to what the table holds), or none
// (both emptied). False when the slot is gone.
bool SetSlotCoach(TData& data, int atomId, const std::optional<CoachChoice>& coach);

}  // namespace vd
