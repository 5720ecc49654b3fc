#pragma once
// A member came for a booking: the booking line may first be put on a valid inscription, then
// it is confirmed (through the booking dialog's visit action at the desk, or silently at an
// unattended check-in point, counting the visit on the inscription), and a booking made without
// inscription gets the member's visit row.
#include "desk/inscription_visits.h"
#include "reservations/booking_visit.h"

#include <QDateTime>
#include <QString>
#include <functional>
#include <optional>

namespace vd {

class TData;

struct ReservationCheckinHooks {
    // The inscription that entitles the member to a booking of the group on the day; 0 none.
    // Empty: the desk's entitlement rules (findInscriptionForTheDay).
    std::function<int(TData&, int memberNumber, int bookGroup, const QDate& day)> findInscriptionForBooking;
    // The booking dialog's visit action on the line (the desk's confirmation), called once the
    // line's check-in is claimed; empty: the visit action itself (AddBookingVisit) with
    // `bookingVisit`, which claims it.
    std::function<void(TData&, int bookingLineId)> confirmThroughDialog;
    // The session steps, ticket and refunds of the visit action.
    BookingVisitHooks bookingVisit;
    // No dialog may appear (a hands-free check-in window runs).
    bool suppressMessages = false;
    // The check-in point is a secondary gate; empty: as this workstation is set up.
    std::optional<bool> secondaryGate;
    InscriptionVisitHooks visit;
};

// Checks the booking line in, in one transaction: status 0 becomes 3 and 1 becomes 4, 5 stays
// (0 may first become 1 through the relink); cancelled and replaced lines are left alone. The
// member's visits are claimed first (ClaimMemberVisits), then the line's check-in
// (ClaimBookingLineCheckIn): of two desks or gates checking one line in at once, one writes the
// visit and the other nothing. A line that came already (a booked one whose persons came too) is
// only confirmed, never given a second visit. A line not confirmed yet is confirmed through the
// visit action when messages may appear or its resource asks for it; a visit the inscription
// refuses there leaves everything as it was. False when the line is gone, cancelled or replaced,
// was not checked in or its visit was refused; true when it came, here or at another desk.
bool CheckinReservation(TData& data, int bookingLineId, const ReservationCheckinHooks& hooks = {},
                        const QDateTime& now = QDateTime::currentDateTime());

// The type (InscrTypes ID, 0 none) and its name of the inscription `inscriptionId`.
struct InscriptionTypeOf {
    int typeId = 0;
    QString typeName;
};
InscriptionTypeOf GetInscriptionTypeOf(const TData& data, int inscriptionId);

// The resource of the line wants the booking confirmed at check-in: ConfirmMethod 1 yes, 2 no,
// otherwise the setting ConfirmResOnAutocheckin; no resource: no.
bool ResourceConfirmsOnCheckin(const TData& data, int resourceId);

}  // namespace vd
