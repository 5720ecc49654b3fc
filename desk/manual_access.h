#pragma once
// The decisions of the manual access desk, apart from its window: whom a search finds, what the
// validity label says and which sound goes with it, what the member's lists show, and what a
// check-in registers (his bookings of the moment, an inscription, a company inscription or a
// membership). The form only shows the results and asks the questions.
#include "ledger/dues.h"
#include "core/base/money.h"
#include "desk/inscription_visits.h"
#include "desk/fitness_ticket.h"
#include "memberships/inscription_fields.h"

#include <QColor>
#include <QDate>
#include <QDateTime>
#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace vd {

class SoundPlayer;

class TData;
struct WorkstationSettings;

// How the person on the desk was identified (stored on a key link)
inline constexpr int kIdentKey = 0;
inline constexpr int kIdentChipCard = 1;
inline constexpr int kIdentTyped = 3;

// Messages and captions of the desk
inline constexpr int kMsgDeskMemberNotFound = 51;
inline constexpr int kMsgDeskBookingsCheckedIn = 223;  // formatted with their number
inline constexpr int kMsgDeskOutsideSchedule = 128;
inline constexpr int kMsgDeskChooseInscription = 253;
inline constexpr int kMsgDeskNoValidInscription = 46;  // no inscription valid for the day to check in on
inline constexpr int kMsgDeskEndStopPeriod = 127;
inline constexpr int kCapDeskValid = 14;
inline constexpr int kCapDeskNotValid = 125;
inline constexpr int kCapDeskStopped = 1177;
inline constexpr int kCapDeskCheckedIn = 385;
inline constexpr int kCapDeskNoCardOrKey = 445;
inline constexpr int kCapDeskKeyNotLinked = 447;

// Sounds of the desk
inline constexpr int kDeskSoundWelcome = 1;
inline constexpr int kDeskSoundRefused = 2;
inline constexpr int kDeskSoundNotFound = 3;
inline constexpr int kDeskSoundBirthday = 4;
inline constexpr int kDeskSoundNearEnd = 6;

// Colours of the validity label
inline const QColor kDeskGreen{0, 128, 0};
inline const QColor kDeskOrange{255, 128, 0};
inline const QColor kDeskRed{255, 0, 0};

// --- finding the person

enum class DeskSearchField {
    Number,    // btGet: the identification number (edNum) or, with Use2BarCode, the bar code (edBar)
    CardCode,  // btGetOld: the card code (nedOld)
};

struct DeskSearch {
    DeskSearchField field = DeskSearchField::Number;
    QString text;  // the search field's text as typed or scanned
    // The member number and club on the chip card in the desk's reader, 0 when none was read.
    int chipCardMember = 0;
    int chipCardClub = 0;
};

struct DeskSearchResult {
    std::optional<int> member;  // the member found
    int identKind = kIdentTyped;
    QString fieldText;  // the search field's text after the search (a leading "$" dropped)
    int message = 0;    // 51 when nobody has the code
    int caption = 0;    // a plain box by caption: 445 nothing to search with
    bool silent = false;  // an empty search that ends without a word (SwipeAsKey)
};

// The search of btGet or btGetOld. Without Use2BarCode a typed number loses a leading "$"; a text
// that is not a number searches for 0. With Use2BarCode the bar code is normalised and tried again
// with "$" before it. A card code matches FSNo, and Par2 too with Use2Swipe. An empty field takes
// the chip card; without one the search ends (silently with SwipeAsKey on the number field).
DeskSearchResult FindDeskMember(const TData& data, const DeskSearch& search, const WorkstationSettings& settings);

// --- what the desk shows of the member

struct DeskValidity {
    int caption = 0;  // 14, 125 or 1177
    QColor colour;
    bool inStopPeriod = false;         // FInStopPeriod: no automatic check-in
    bool showCompany = false;          // the company inscriptions are shown
    std::optional<int> inscriptionId;  // the inscription valid today, when any
    bool red() const { return colour == kDeskRed; }
};
// The validity label: caption 14 in orange when the valid inscription runs out, else green, when
// the member is entitled today; caption 125 in red when not; caption 1177 in red over either when
// `stopPeriods` and a stop period is active.
DeskValidity DeskValidityOf(const TData& data, int memberNumber, bool stopPeriods, const QDate& day = QDate::currentDate());

// One row of the member's inscription or company inscription list, or of his membership list.
struct DeskListRow {
    int id = 0;
    QString typeName;
    QDate startDate, endDate, expirDate;
    std::optional<int> maxVisits;
    int visitsDone = 0;
    int status = 0;
    bool ended = false;  // a membership whose EndDate lies before the day (shown in red)
    // The amount columns, as money text (empty where the row shows none).
    QString price;             // Totalprice of an inscription, PriceInclVat of a membership
    QString amountDue;         // inscriptions: what is still due
    QString bookedButNotpaid;  // the open booked amount
    QString amountPaid;        // memberships: Amountpaid
    QString statusStr;         // inscriptions: the status caption
    std::optional<int> locker; // memberships
    QString cautionStr;        // memberships: caption 729 with a caution
    std::optional<int> visitsLeft() const { return inscriptionVisitsLeft(maxVisits, visitsDone); }
};
// The member's inscriptions valid on the day (all of them with `all`), in list order.
std::vector<DeskListRow> DeskInscriptions(const TData& data, int clientId, bool all, const QDate& day = QDate::currentDate());
// The member's latest membership, or all his memberships newest first with `all`.
std::vector<DeskListRow> DeskMemberships(const TData& data, int memberNumber, bool all, const QDate& day = QDate::currentDate());
// The inscriptions valid today as the desk counts them for SelectInscription.
int CountValidInscriptions(const TData& data, int memberNumber, const QDate& day = QDate::currentDate());

struct DeskMemberFacts {
    QString fullName;
    int idMethod = 0;
    qint64 cardCode = 0;
    bool birthday = false;  // day and month of the birth date are today's
    QDate lastVisit;
    QString personalMessage;
    QString groupMessage;  // his group's message while it is to be shown (until ShowMesToDate)
    int companyClient = 0;  // the client number of his company's inscriptions, 0 none
};
DeskMemberFacts ReadDeskMemberFacts(const TData& data, int memberNumber, const QDate& day = QDate::currentDate());

// The amount due and the points the desk shows beside the member, with how the due is shown.
struct DeskDue {
    Money amount;
    int points = 0;
    DueDisplay display;
    // A double click on the due or points field pays the basket only for an amount above 0.
    bool payable() const { return amount > Money(); }
};
DeskDue DeskDueOf(const TData& data, int memberNumber, bool blinkDue, const QDateTime& now = QDateTime::currentDateTime());

// The messages pop-up after a search: with popupManual, when the group message is shown and holds
// text, or the personal message holds text.
bool DeskShowsMessagePopup(bool popupManual, bool groupShown, const QString& groupMessage, const QString& personalMessage);
// The basket is paid after a search: with PayManCheckin, while the due display blinks.
bool DeskPaysBasketAfterSearch(bool payManCheckin, const DeskDue& due);

// The member has booking lines today (the bookings-of-today button is shown).
bool HasBookingLinesToday(const TData& data, int memberNumber, const QDate& day = QDate::currentDate());

// The sound after a search by number or by ShowMember: 2 for a red label, else 4 on the birthday,
// else 6 when the valid inscription is near its end, else 1.
int DeskSoundFor(const TData& data, const DeskValidity& validity, bool birthday, const QDate& day = QDate::currentDate());
// The sound may play: bSCinstall and bSound<n> on, and the file of Sound<n> names an existing file.
bool DeskSoundEnabled(const WorkstationSettings& settings, int soundNumber);
// The desk's player of its sounds: sound n plays the file of Sound<n> as the settings hold it
// when it plays.
std::shared_ptr<SoundPlayer> MakeDeskSoundPlayer();

// --- check-in

// The member's bookings of today awaiting check-in: not yet confirmed, not cancelled, replaced or
// checked in, on a resource that asks for confirmation, from ComeAfter minutes ago until
// ConfirmResHours hours (else ComeBefore minutes) ahead; earliest first.
std::vector<int> BookingsAwaitingCheckin(const TData& data, int memberNumber, const QDateTime& now = QDateTime::currentDateTime());

enum class DeskSource { Inscription, CompanyInscription, Membership };

struct DeskCheckin {
    int memberNumber = 0;
    bool clientShown = true;  // FClientShown
    bool memberFound = true;  // FMemberFound
    DeskSource source = DeskSource::Inscription;
    std::optional<int> selectedId;  // the selected row of that list (none: own inscriptions take the one valid for the day)
    // The selected row of the member's own inscription list: a visit on a company inscription
    // counts against the activity on it.
    std::optional<int> memberInscriptionId;
    // The key link of the day visitor the desk holds (a holder who is not a member), 0 none.
    int keyLinkId = 0;
    bool byButton = true;           // btAdd or Enter in a list; false for the automatic check-in
    QDate visitDate = QDate::currentDate();
    QDateTime now = QDateTime::currentDateTime();
};

struct DeskCheckinHooks {
    // The booking line is checked in (the reservation check-in).
    std::function<bool(TData&, int bookingLineId)> checkinReservation;
    // Where the reservation ticket of a booking line about to be checked in goes, with
    // ResTicketManual on (PrintCheckinReservationTicket chooses it); the line is then marked as
    // ticketed (CancelType -1).
    ReservationTicketPrinter reservationTicketPrinter;
    // The per-activity visit counter of the inscription for its one resource.
    std::function<void(TData&, int memberNumber, int resource, int inscriptionId)> updateActivityVisits;
    // The fitness ticket of a visit on an inscription or membership (the inscription's ID, none
    // for a membership), with PrintFitnessTicket on.
    std::function<void(TData&, int memberNumber, std::optional<int> inscriptionId)> printFitnessTicket;
    InscriptionVisitHooks visit;
};

struct DeskCheckinResult {
    bool done = false;       // something was registered
    int bookings = 0;        // booking lines checked in (message 223 with this number)
    int message = 0;         // a message by number to show (223, 128, or the registration's refusal)
    int caption = 0;         // a caption to show (385 checked in, 447 a key holder without key)
    std::optional<int> visitId;
    bool counted = false;
};

// The check-in of the person on the desk: a holder who is not a member gets another visit on his
// day visitor's key link (caption 447 without one); a member his bookings awaiting check-in, all at once; else the
// selected inscription (inside its weekly schedule), company inscription or membership, as visit
// type 4 by button and 0 automatically, not counted again within SubtractFromFitness hours of his
// last check-in of today. The visit is decided on the member's visits as they stand when it
// starts: when a gate or another desk writes his visit before this one is stored, that visit is
// the pass (done, its visitId, caption 385) and nothing more is written or counted.
DeskCheckinResult RunDeskCheckin(TData& data, const DeskCheckin& checkin, const DeskCheckinHooks& hooks);

// The hooks of this program: the silent reservation check-in, the activity counter and the
// standard visit hooks; the user for the staff's visit type.
DeskCheckinHooks standardDeskCheckinHooks(int userId);

// --- the reservation ticket

// The ticket of a booking line checked in at the desk: the title, the client, the resource and
// its booking group (an empty line when the group was deleted), when he is to come and when he
// booked; drawn like the fitness ticket on a page of 80 x 225.4 mm with 5 mm margins, in the
// ticket font. Empty bands when the line does not exist.
FitnessTicket buildReservationTicket(const TData& data, int bookingLineId, const QDateTime& now = QDateTime::currentDateTime());

// What the variants of the reservation ticket put where the desk's ticket has its own values
// (the booking ticket, the kiosk's ticket): unset, the desk's.
struct ReservationTicketText {
    bool confirmTitle = true;          // the title line (caption 939)
    std::optional<QString> resource;   // the resource line; unset: the line's resource name
    std::optional<QString> secondLine; // under it; unset: the resource's booking group; empty: none
    // A band of the client's amount due (caption 1449), with the money as the ticket shows it.
    std::optional<QString> due;
};
// The ticket of a booking line with those values. With PhotoOnResTicket on and a member's line
// (CliType 0, CliNum > 0) it carries that member's photo band, stretched to it, empty when there
// is no photo file.
FitnessTicket buildReservationTicket(const TData& data, int bookingLineId, const ReservationTicketText& text,
                                     const QDateTime& now = QDateTime::currentDateTime());
// The line's ticket was printed: CancelType -1 (ClaimBookingLineTicket); false when it was marked
// already.
bool MarkReservationTicketPrinted(TData& data, int bookingLineId);

// The reservation ticket the desk's, the self check-in's and the register's check-in print for a
// booking line: with ConfTemplate letter template 1000 merged for the line (the reservations'
// merge, DeskHooks::mergeReservationTicket), else, or when the club has no such template, the
// desk's ticket. False when nothing printed.
bool PrintCheckinReservationTicket(const TData& data, int bookingLineId, const QDateTime& now,
                                   const ReservationTicketPrinter& printer);

// --- the main window and the desk

// The member the main window shows again when it becomes active after the desk: the desk's member
// after Select, else the one it had before the desk was activated.
inline int MainWindowMemberAfterDesk(bool selected, int previousMember, int deskMember) {
    return selected && deskMember > 0 ? deskMember : previousMember;
}

}  // namespace vd
