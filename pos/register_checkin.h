#pragma once
// The cash register's two check-in windows apart from their forms. The check-in window
// (TfrmCRCheckin, setting CRcheckin) shows the member the register identified and counts one
// visit on his selected inscription or membership; the activity check-in window
// (TfrmCRCheckin2, setting CRcheckin2) lists what he may do now (fitness entries, the free time
// slots of his inscriptions' activities, memberships) and registers the rows the cashier ticks.
// Neither decides entitlement itself: the visit registration and the booking entitlement apply
// their own limits.
#include "desk/inscription_visits.h"
#include "desk/manual_access.h"

#include <QColor>
#include <QDate>
#include <QDateTime>
#include <QString>
#include <QTime>
#include <functional>
#include <optional>
#include <vector>

namespace vd {

class TData;

// Captions and messages of the two windows.
inline constexpr int kCapCRValid = 14;
inline constexpr int kCapCRNotValid = 125;
inline constexpr int kCapCRKey = 823;
inline constexpr int kCapCRDone = 385;
inline constexpr int kCapCRRefused = 1522;
inline constexpr int kCapCRFitness = 267;
inline constexpr int kMsgCRAnotherKey = 151;
inline constexpr int kMsgCRCountVisit = 152;
inline constexpr int kMsgCROutsideSchedule = 128;

// The validity label's colours: a lighter green than the manual desk's.
inline const QColor kCRGreen{0, 255, 0};
inline const QColor kCROrange{255, 128, 0};
inline const QColor kCRRed{255, 0, 0};

// What the check-in window shows of a member.
struct CRCheckinView {
    int memberNumber = 0;
    QString name;
    QString due;  // his amount due, as money text
    int validCaption = kCapCRNotValid;
    QColor validColour = kCRRed;
    QString personalMessage;
    QString groupMessage;  // empty: none to show (none, or shown only until a day gone by)
    QString photoPath;     // empty: no photo
    QString keyNo;         // TrNo of his first key link; empty: he holds none
    bool hasKey = false;
    std::vector<DeskListRow> inscriptions;  // all of his inscriptions, in list order
    std::vector<DeskListRow> memberships;   // all of his memberships, newest first
};
CRCheckinView ReadCRCheckinView(const TData& data, int memberNumber, const QDate& day = QDate::currentDate());
// "823: <TrNo>", the key line.
QString CRKeyLine(const QString& trNo);

// bReduce: one visit counted on the inscription (`inscription`) or membership `id` of the
// member, as a staff visit of the day that asks before a second one. An inscription outside its
// weekly schedule is refused with message 128 and nothing is written.
struct CRVisitOutcome {
    bool registered = false;
    int message = 0;  // a refusal this step gives itself (128); the registration tells its own
};
CRVisitOutcome CountCRVisit(TData& data, int memberNumber, bool inscription, int id, const InscriptionVisitHooks& hooks,
                            const QDateTime& now = QDateTime::currentDateTime());

// The activity window's time slots: from ComeAfter minutes before now (at the earliest 00:00)
// to NowBookHours hours after it, 23:59:00 when that passes midnight.
struct CRSlotWindow {
    QTime from, to;
};
CRSlotWindow CRSlotWindowAt(const QTime& now, int comeAfterMinutes, int nowBookHours);

// One row of the activity window's choice list.
enum class CRChoiceKind { Inscription = 1, Membership = 3, Slot = 5, Fitness = 12 };
enum class CRChoiceMark {
    None,    // an inscription heading: cannot be ticked
    Open,    // can be ticked ("p")
    Ticked,  // ticked (0xFE)
    Booked,  // a slot he has a line on already (0xFC)
    Done,    // registered here: stays done, a second press leaves it alone
};
struct CRChoiceRow {
    CRChoiceKind kind = CRChoiceKind::Inscription;
    QString name;  // kinds 12 and 5 start with two spaces
    CRChoiceMark mark = CRChoiceMark::None;
    int typeNr = 0;    // inscription ID (1, 12), the slot's resource (5), membership ID (3)
    int idBook = 0;    // 5: the resource's booking group
    int subscrId = 0;  // 5 that can be ticked: the inscription it is booked on
    int atomId = 0;    // 5: the slot
    QDate resDate;     // 5: today
    QTime startTime;   // 5: the slot's start
    std::optional<int> visLeft;  // 1: the inscription's visits left
    QString result;    // caption 385 or 1522 after a registration
};
// The character the Selected column shows for a mark (Wingdings: 0xFC a check mark, 0xFE a
// ticked box, "p" an open box).
QString CRChoiceMarkText(CRChoiceMark mark);
// A tick of the row: open becomes ticked and ticked open; other rows stay as they are. True when
// it changed.
bool ToggleCRChoice(CRChoiceRow& row);

// The choice list of the member at `now`: per inscription valid today (its dates with bonus
// days, status 1 or 4, visits left, its type found) its heading, its fitness entry when the type
// allows fitness, and the slots of today in the window of the groups the type may book (his own
// line on one shows it booked, a full one is left out); then every membership running today
// with visits left.
std::vector<CRChoiceRow> FillCRChoices(const TData& data, int memberNumber, const QDateTime& now = QDateTime::currentDateTime());

struct CRCheckinHooks {
    InscriptionVisitHooks visit;
    // The check-in of one booking line (the desk's); false when it was not checked in.
    std::function<bool(TData&, int lineId)> checkinBooking;
    // The reservation check-in ticket of a line (setting TicketResAuto); empty: none.
    std::function<void(TData&, int lineId)> printReservationTicket;
    // The fitness ticket of a registered fitness entry (setting PrintFitnessTicket); empty: none.
    std::function<void(TData&, int memberNumber, int inscriptionId)> printFitnessTicket;
};
// The hooks the program uses: the desk's visit rules and booking check-in, with `confirm` and
// `showInfo` and the tickets left to the window.
CRCheckinHooks standardCRCheckinHooks(int userId);

// The member's bookings of the moment awaiting their check-in, each checked in once (with its
// ticket first under TicketResAuto). The number checked in.
int CheckinCRBookingsOfTheMoment(TData& data, int memberNumber, const CRCheckinHooks& hooks,
                                 const QDateTime& now = QDateTime::currentDateTime());

// fcAddVis: every ticked row registered, by its kind: a visit on the membership or the
// inscription's fitness entry, a booking on the slot when the booking entitlement names exactly
// the row's inscription (anything else, a slot gone or full: refused). Each row gets caption 385
// (and stays done) or 1522 (and stays ticked); a membership or inscription no longer found gets
// no result. After a booking, also when an error ends the walk, the member's bookings of the
// moment are checked in. The number of slots booked.
int RegisterCRChoices(TData& data, int memberNumber, std::vector<CRChoiceRow>& rows, const CRCheckinHooks& hooks,
                      const QDateTime& now = QDateTime::currentDateTime());

// CRCHECKIN1: the entry of a member the register shows, without a window: the check-in decision
// and the gate pass as at a gate (no door opens here), and, when he has no visit of today within
// VisitDuration hours afterwards, the register's own visit row. The gate pass's final code.
int RegisterCRCheckinEntry(TData& data, int memberNumber, const QDateTime& now = QDateTime::currentDateTime());

}  // namespace vd
