#pragma once
// What the desk asks of the subsystems above it: the check-in of a member's booking (the
// reservations' rules) and the program's pole display (the point of sale's device). They fill
// these in at start (app/logic_hooks.cpp).
#include "desk/inscription_visits.h"

#include <QDate>
#include <QDateTime>
#include <QTime>
#include <functional>
#include <optional>

class QTextDocument;

namespace vd {

class CheckinPoleDisplay;
class TData;

// How the desk checks a booking in: the fields of the check-in that are the desk's to choose.
struct DeskBookingCheckin {
    // The inscription that entitles the member to a booking of the group on the day; 0 none.
    // Empty: the desk's entitlement rules.
    std::function<int(TData&, int memberNumber, int bookGroup, const QDate& day)> findInscriptionForBooking;
    bool suppressMessages = false;     // no dialog may appear (a gate, a hands-free screen)
    std::optional<bool> secondaryGate;  // empty: as this workstation is set up
    InscriptionVisitHooks visit;
};

// What booking a member onto a slot at a gate gave.
struct GateSlotBooking {
    int lineId = 0;         // his line on the slot: the one just written, or the one he had there
    int refusalReason = 0;  // not entitled: the group limits' reason (15, 7, 6), else 0
    bool full = false;      // no place was left when it was claimed
    bool written = false;   // the line was written by this booking
};

struct DeskHooks {
    // Checks the booking line in inside its own transaction. False when the line is gone, was not
    // checked in or its visit was refused.
    std::function<bool(TData&, int bookingLineId, const DeskBookingCheckin&)> checkinReservation;
    // Books the member onto the slot on his inscription entitlement, in its own transaction
    // (the reservations' BookCurrentMember).
    std::function<GateSlotBooking(TData&, int atomId, int resId, const QDate& day, const QTime& start, int memberNumber,
                                  const QDateTime& now)>
        bookCurrentMember;
    // Takes back a line the gate has just booked for a pass that was then refused, giving its
    // places back, in its own transaction. False when the line is gone or was used meanwhile.
    std::function<bool(TData&, int bookingLineId)> takeBackGateBooking;
    // The program's pole display; empty or null: none.
    std::function<CheckinPoleDisplay*()> checkinPoleDisplay;
    // Letter template 1000 merged for a booking line into the document (the reservations'
    // ticket template); false when the line or the template does not exist.
    std::function<bool(const TData&, int bookingLineId, QTextDocument&, const QDate& today)> mergeReservationTicket;
};

// The booking line checked in through the installed hook; a desk whose program has no
// reservations (nobody installed it) throws, as a check-in it cannot do.
bool CheckinBookingLine(TData& data, int bookingLineId, const DeskBookingCheckin& how);

}  // namespace vd
