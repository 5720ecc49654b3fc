#pragma once
// The tanning ticket of a booked sun-bed session: who, which sun bed, when the session starts,
// when the lamps go on and off, how long, and when it was booked, on paper 80 mm wide and 297 mm
// long. It is a ticket of the fitness ticket's layout and prints the same ways (PDF, the page
// printer or the ESC/POS printer of the ticket printer's settings).
#include "desk/fitness_ticket.h"

#include <QString>

class QWidget;

namespace vd {

class TData;

inline constexpr double kTanningTicketHeightMm = 297.0;
inline constexpr double kTanningTicketMarginMm = 10.0;  // top and bottom

// The ticket of the booking line `bookingLineId` (just written by the caller): its client name,
// date and session start (ActTime), lamps on (StartTime), lamps off (FinishTime) and when it was
// booked, with `minutes` of tanning, the resource's name `activityName` and the sun bench's
// `machineName`. A line that is not stored leaves its values empty.
FitnessTicket buildTanningTicket(const TData& data, int bookingLineId, int minutes, const QString& activityName,
                                 const QString& machineName);
// The same ticket for a stored sun-bed line by itself: its minutes from lamps on to lamps off,
// its resource's name and the name of the sun bench the resource names.
FitnessTicket buildTanningTicketOfLine(const TData& data, int bookingLineId);

}  // namespace vd
