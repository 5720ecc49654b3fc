#pragma once
// Booking a member into a slot from its booking dialog: the checks behind "+client" in their
// order, and BookClient, which writes the member's booking line with its price, status and
// sun-bed times and pays it at once under the client rules (visits of his inscription, minute
// card or club card). A booking is one transaction that holds the slot's atom: the places are
// counted inside it, every refusal is settled before anything is taken, and the visits, the
// credit and the club-card payment are written with the line or not at all, so two desks
// taking a slot's last place make one line.
#include "core/base/money.h"
#include "desk/checkin_support.h"  // ActivityLimits
#include "desk/desk_hooks.h"
#include "resources/booking_lines.h"
#include "resources/slot_routines.h"   // ReservationPriceRows
#include "resources/sunbed_checks.h"  // sunbedSessionTimes

#include <QDate>
#include <QHash>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QTime>
#include <functional>
#include <optional>
#include <utility>
#include <vector>
#include <QVariantMap>

namespace vd {

class TData;
struct ClientGroupName;
struct ClientGroupMember;

// Messages of the booking.
inline constexpr int kMsgAlreadyBooked = 63;
inline constexpr int kMsgTooManyOpenBookings = 75;
inline constexpr int kMsgTooManyBookingsOnDay = 77;
inline constexpr int kMsgNoTanningMinutes = 138;      // %1 the sun bench
inline constexpr int kMsgTanningBookedThatDay = 140;
inline constexpr int kMsgTanningWeekLimit = 141;
inline constexpr int kMsgSunbedBusy = 144;
inline constexpr int kMsgConfirmWaitingList = 163;
inline constexpr int kMsgConfirmWithoutInscription = 168;
inline constexpr int kMsgMinuteCardReason = 173;      // %1 the resource
inline constexpr int kMsgStopPeriod = 242;            // %1 the date
inline constexpr int kMsgAgeRefused = 279;
inline constexpr int kMsgTooFarAhead = 316;
inline constexpr int kMsgInscriptionRequired = 322;
inline constexpr int kMsgGenderRefused = 353;
inline constexpr int kMsgUnpaidNoShows = 371;
inline constexpr int kMsgNotAvailableYet = 501;
inline constexpr int kMsgClubCardNotPaid = 4330;      // the club card could not be charged
inline constexpr int kMsgClubCardNeedsCashSession = 111;  // a paying club-card booking, no cash session open
inline constexpr int kMsgClientRulesCouldNotPay = 7110;  // the client rules refused without telling the member why

// The slot as the dialog holds it.
struct BookingSlot {
    int atomId = 0;
    int resId = 0;
    QDate date;
    QTime start;
    int capacity = 0;      // places; 0 = no limit
    bool blocked = false;  // the dialog's block box
};

// What the booking asks of other parts of the program and of the user.
struct MemberBookingHooks {
    // No-show penalties: true when a penalty was just put on the member's basket or reservation
    // items wait unpaid there (no hook: none).
    std::function<bool(TData&, int memberNumber)> addNoShowPenalties;
    // Books `change` (negative: a charge) on the member's club card for the line, inside the
    // booking's transaction; false when it could not (no hook: a club-card booking that leaves
    // money to pay is refused).
    std::function<bool(TData&, int memberNumber, int resId, int lineId, Money change)> payByClubCard;
    // This workstation's point of sale has its cash session open (no hook: it has not).
    std::function<bool(TData&, int pos)> cashSessionOpen;
    // Asks a confirmation by number (163, 168); true for Yes. No hook: No.
    std::function<bool(int message, const QStringList& args)> confirm;
    // The tickets of a new line, once it is stored: the sun-bed ticket (setting PrintResTicket,
    // a sun-bed slot) and the reservation ticket (setting PrintDesktopres; the dialog prints it
    // only while it is the active window). Selecting and restoring the ticket printer is theirs.
    // No hook: no ticket.
    std::function<void(TData&, int lineId)> printTanningTicket;
    std::function<void(TData&, int lineId)> printReservationTicket;
    // The guest-table line of a day visitor's new line, inside the booking's transaction (the
    // restaurant's tables are the point of sale's). No hook: none.
    std::function<void(TData&, int lineId)> addToGuestTable;
};

// The program's: no-show penalties on the basket, the club card charged through the club-card
// payment of bookings, the cash session of this point of sale (or user) as stored. `confirm` is
// left to the screen.
MemberBookingHooks standardMemberBookingHooks();

// The cancel the "-1" key hands a line of one place to, as the minus key cancels; a late cancel
// is charged when `confirmLateCharge` says so. 0: nothing more to say.
int CancelLineOfOnePlace(TData& data, int lineId, const std::function<bool()>& confirmLateCharge);

struct MemberBookingOutcome {
    int message = 0;      // the refusal shown, 0 when booked or nothing was to be said
    QStringList args;     // its arguments
    int lineId = 0;       // the new booking line
    int waitLineId = 0;   // the new waiting-list line
    int places = 0;       // places the new line takes
    // The group limit that kept the member off his inscription (15 activity visits used up, 7
    // monthly, 6 weekly), as the dialog shows it; 0 none.
    int refusalReason = 0;
    bool booked() const { return lineId > 0; }
};

// "+client": the current member `memberNumber` onto the slot after every check, in order:
// 62 blocked, 279 age, 353 gender, 316 too far ahead (maxResDaysDesktop), 371 no-shows, 242
// stop period, on a sun bed 138/140/141, 77 and 75 open bookings, 63 already booked, 62 again,
// then a full slot asks 163 and Yes puts him on the waiting list; else BookClient.
MemberBookingOutcome AddMemberToSlot(TData& data, const BookingSlot& slot, int memberNumber, const MemberBookingHooks& hooks,
                                     const QDateTime& now = QDateTime::currentDateTime());

// Writes the member's booking line (all checks of the dialog passed): 144 on a sun bed in use,
// the entitlement, the warnings 322/168 for a booking without inscription, then in one
// transaction that holds the atom: the client rules (103), the places (a full slot: 61 and
// nothing written), the line, the visits taken, the minute-card change and the club-card payment.
MemberBookingOutcome BookClient(TData& data, const BookingSlot& slot, int memberNumber, const MemberBookingHooks& hooks,
                                const QDateTime& now = QDateTime::currentDateTime());

// How the reservation kiosk has a member's line written: the inscription its road found, where
// the kiosk is used and what it is doing.
struct KioskLineOptions {
    int inscriptionId = 0;      // the inscription the road found; 0 none
    bool unpaid = false;        // the free-bookkeeping window or today's fitness visit covers it
    bool atDesk = false;        // staff at the desk (ResType 0), else the member himself (1)
    bool nowMode = false;       // booking for the next hours
    bool vip = false;
    bool student = false;
    bool takeOver = false;      // the place of the slot's first other unconfirmed line is taken
    bool secondPlayer = false;  // joining a court another member booked
    int lineToMove = 0;         // a move: the member's booking line given up for the new one
};

// BookClient for the kiosk: in one transaction that holds the member, then the slot's places:
// the line being moved is given up first (what it borrowed given back, its second player
// freed), then the payment settled on the member as he stands then (visits of the inscription,
// club card or minute card within the credit allowed: 103, a club-card booking with no cash
// session open at this point of sale: 111), the places claimed (a full slot: 61), or on a
// take-over the slot's first other unconfirmed line replaced (none: 61), and the line written
// (Status booked, not confirmed) with the visits, the credit and the club-card payment. Visits
// worth more than the price leave nothing on the minute card. A VIP booking for the next hours
// pays nothing on a plain resource and one place's price on a court booked whole. A second
// player takes no place and pays one place (a VIP nothing). Any refusal leaves everything as it
// was, the moved line too. No ticket is printed.
MemberBookingOutcome BookClient(TData& data, const BookingSlot& slot, int memberNumber, const KioskLineOptions& kiosk,
                                 const MemberBookingHooks& hooks, const QDateTime& now);

// A tanning session the kiosk's tanning screen books on a sun bed of today: the session starts
// at `actTime` (its slot is the caller's `slot`) and tans `minutes` (perhaps cut to the bed's
// free time); the kiosk's VIP, student and now flags price it. Every check of the screen has
// been made before.
struct TanningSessionRequest {
    QTime actTime;
    int minutes = 0;
    bool clientIsVIP = false;
    bool clientIsStudent = false;
    bool nowMode = false;
};
// BookClient for that session, in one transaction that holds the member, the bed and its slot:
// his one session a day (140) and the week's sessions (141) counted with him held, the bed
// checked free for the whole session with it held (144), the payment worked out
// (reservations/tanning_booking.h: 102, 103, 111), then the line (come, not started), the visits,
// the minute-card or club-card money and the slot's session state, all or nothing. The tanning
// ticket through `printTanningTicket` with PrintResTicket.
MemberBookingOutcome BookClient(TData& data, const BookingSlot& slot, int memberNumber, const TanningSessionRequest& session,
                                const MemberBookingHooks& hooks, const QDateTime& now);

// The day visitor a booking dialog holds: what the day-visitor form returned (his number 0 when
// none was stored), and the persons he brings (0 until the form gave a count).
struct HeldDayVisitor {
    int number = 0;
    QString name;
    QString phone;
    int persons = 0;
};

// A session the unattended sun-bed kiosk books for now, paid at the kiosk: the line is written
// as come and not yet started, its price as given, no visit, card or club card taken.
struct SelfServiceSunbedSession {
    QTime start;          // ActTime: the next whole minute, or when the bed is free again
    int minutes = 0;      // tanning minutes
    Money price;
    QString clientName;   // the line's name for a user who is no member
};

// Whom a line is booked for, by the client kinds of the booking dialog.
struct BookingClient {
    int cliType = 0;      // 0 member, rtGROUP, rtDAYVISITOR
    int number = 0;       // member number; the group's ID for a group line; 0 for a day visitor
    int groupId = 0;      // the group a member comes with (his line then has ResType 4)
    HeldDayVisitor dayVisitor;
    std::optional<SelfServiceSunbedSession> sunbedKiosk;  // booked on the sun-bed kiosk
    static BookingClient member(int memberNumber, int groupId = 0) { return {0, memberNumber, groupId, {}, {}}; }
    static BookingClient group(int groupId) { return {1, groupId, groupId, {}, {}}; }
    static BookingClient visitor(const HeldDayVisitor& v) { return {2, 0, 0, v, {}}; }
    // A company (CliType 3) or a prospect (4) taking part in a slot of the agenda-mode planner.
    static BookingClient company(int companyNumber) { return {kCliTypeCompany, companyNumber, 0, {}, {}}; }
    static BookingClient prospect(int prospectNumber) { return {kCliTypeProspect, prospectNumber, 0, {}, {}}; }
    static constexpr int kCliTypeCompany = 3;
    static constexpr int kCliTypeProspect = 4;
    // A member (number above 0) or an anonymous user (0) on the sun-bed kiosk.
    static BookingClient sunbedKioskUser(int memberNumber, const SelfServiceSunbedSession& s) {
        return {memberNumber > 0 ? 0 : 2, memberNumber, 0, {}, s};
    }
};

// BookClient for every client kind of the dialog:
// - a member (also one who comes with a group: ResType 4 and the group's ID) as above;
// - a client group (`number` the group) through BookClientGroup: its line with its members' lines,
//   its refusal's message, `lineId` the group line;
// - a user of the sun-bed kiosk (`sunbedKiosk`): in one transaction that holds the member (when
//   he is one) and the slot, 144 when a session of the bed runs into the start, 140 when the
//   member tanned today already, else the line (CliType 0 or 2, ResType 1, Status 3, ExtStatus 1,
//   one place booked and come, ActTime the start, lamps on after the bench's activation, off
//   after the minutes, free after the cool-down) and the slot booked, come and started; the
//   caller's transaction (its payment) joins it;
// - a day visitor: CliType 2, CliNum 0, DayVisNo, name and phone as held, his persons (at least
//   one) or the resource's places when it is booked whole, the non-member price; places claimed
//   (61 when they do not fit); booked for today on a court of a racket group with
//   AutoCreateGuestsTables on, his guest-table line through `addToGuestTable`;
// - a company or a prospect: `number` its Number; the name and phone as stored (a company's
//   Company, a prospect's last name, a blank and first name), the resource's places, the
//   non-member price, reserved; in one transaction that holds the slot: 62 when it is blocked as
//   stored, 61 when the places do not fit, kMsgRowGone when the client is not stored.
MemberBookingOutcome BookClient(TData& data, const BookingSlot& slot, const BookingClient& client, const MemberBookingHooks& hooks,
                                const QDateTime& now = QDateTime::currentDateTime());

// A group member left out of the group's booking: the message that tells why, with its
// arguments (103: the total, the resource, what is available).
struct SkippedGroupMember {
    int member = 0;
    int message = 0;
    QStringList args;
};

// What booking a client group did.
struct GroupBookingOutcome {
    int message = 0;                // 70, 64, 62, 61 or a refusal of the group line; 0 when booked
    QStringList args;               // the message's arguments (a series' member left out: his)
    int groupLineId = 0;
    std::vector<int> memberLines;   // the member lines made, in the group's order
    std::vector<SkippedGroupMember> skipped;
    bool booked() const { return groupLineId > 0; }
};
// "+group": 70 when the group has no members, 64 when the slot has its line already, 62 on a
// blocked slot, 61 when its members do not fit beside the places taken (capacity above 0). A
// member outside the resource's age (279) or gender (353) limits, or on the slot already (63), is
// left out before anything is asked of him; the others answer the booking's own questions (168).
// Then, in one transaction that holds the group, its members as they stand then (one whose member
// row is gone is left out), their inscriptions and the slot, the tests again, the group line
// (QtyBooked its members) and one line per member through BookClient's own rules, each with his
// entitlement, price and client rules; a member those rules refuse is left out too (all reported
// in `skipped`) and the others are booked. An error leaves no line of the group.
GroupBookingOutcome BookClientGroup(TData& data, const BookingSlot& slot, int groupId, const MemberBookingHooks& hooks,
                                    const QDateTime& now = QDateTime::currentDateTime());
inline constexpr int kMsgGroupWithoutMembers = 70;
inline constexpr int kMsgGroupAlreadyBooked = 64;

// The writing every member booking shares, desk or online, once its refusals are settled: inside
// the caller's transaction, which holds the member (LockBookingMember, taken first) and the
// slot's places. The visits the payment takes go to the inscription (with what a counted visit
// brings), the line is posted with what was borrowed, and the money the visits leave is taken
// from the club card through the hook (a club-card resource) or from the minute card, with the
// slot's start and message 173 as its reason. The new line's ID; 0 when the club card could not
// be charged, and the caller's transaction must then be rolled back.
struct MemberBookingWrite {
    int memberNumber = 0;
    int resId = 0;
    QString resName;
    bool clubCard = false;
    QDate date;
    QTime start;
    bool paid = false;       // paid at once: the borrowed fields below go on the line
    int inscriptionId = 0;
    int visitsUsed = 0;      // visits taken from the inscription
    Money rest;              // what the visits leave (negative: they cover more than the total)
    QVariantMap line;        // every other field of the line
    // The desk counts the visits taken as visits of the inscription (its points, and its restart
    // on the last visit); a booking from the portal only takes them.
    bool countAsDeskVisit = true;
    // How the minute card's history names the slot's start ("HH:mm" at the desk); empty: the
    // history names the resource alone.
    QString reasonTimeFormat = QStringLiteral("HH:mm");
    // The minute card's history names the booking in the member's own language (Members.NativeLang)
    // rather than the workstation's.
    bool reasonInMemberLanguage = false;
};
int WriteMemberBooking(TData& data, const MemberBookingWrite& w, const MemberBookingHooks& hooks, const QDate& today);
// The member's row as stored, locked until the caller's transaction ends; nothing when he is not
// stored. A booking takes it before the slot, as a cancel does.
std::optional<QVariantMap> LockBookingMember(TData& data, int memberNumber);
// LockBookingMember of several members in one statement, locked in the order of their numbers;
// a member not stored has no entry.
QHash<int, QVariantMap> LockBookingMembers(TData& data, const std::vector<int>& memberNumbers);

// The light bookings of a dialog opened without being shown. BookCurrentMember: the member on
// the slot on his inscription entitlement only, unless he has a line there already (that line is
// answered); priced VIP, student or member on the inscription, made as a line of the desk's
// entitlement rules (ResType 2), reserved on the inscription. One transaction that holds the
// member, then the slot's places: the entitlement is settled there (a renewal it offers runs
// with the line), a slot without room is answered `full` with nothing written, no entitlement
// with the group limits' reason.
GateSlotBooking BookCurrentMember(TData& data, const BookingSlot& slot, int memberNumber,
                                  const QDateTime& now = QDateTime::currentDateTime());
// Takes back the line BookCurrentMember wrote for a pass that was refused after it: the line
// goes and its places are given back, in one transaction. False when the line is gone, or was
// checked in or changed meanwhile (it then stays).
bool TakeBackGateBooking(TData& data, int lineId);
// AddBookingLine: a line of the visit registration for the member on `inscriptionId` at the
// resource's own price, reserved on the inscription. The new line's ID; 0 when the slot is full
// or he has a line there already (looked for with the slot held).
int AddBookingLine(TData& data, const BookingSlot& slot, int memberNumber, int inscriptionId,
                   const QDateTime& now = QDateTime::currentDateTime());

// The member's open bookings (reserved or came) on `day` or left open on days before `today`
// reach MaxReservPerDay; those on other days than `day` reach MaxOpenedReserv. False for 0.
bool HasTooManyBookingsOnDay(const TData& data, int memberNumber, const QDate& day, const QDate& today);
bool HasTooManyOpenBookings(const TData& data, int memberNumber, const QDate& day);

// The member's full name as the dialog shows whom "+client" books; empty when he is not stored.
QString BookingMemberName(const TData& data, int memberNumber);

// The resource and booking group of a slot as the booking reads them.
struct SlotResource {
    int id = 0;
    QString name;
    int bookGroup = 0;
    bool resComplete = false;
    int maxQty = 0;
    bool clubCard = false;
    bool minCardTariff = false;
    int sunbed = 0;          // the resource's sun bench (SB)
    int racketGroup = 0;
    bool tanning = false;    // the booking group is a sun-bed group
    bool useWithIns = false;
    bool subscrRes = false;
    bool resNext = false;    // offers the next slot after a booking
    int places() const { return resComplete && maxQty > 0 ? maxQty : 1; }
};
SlotResource ReadSlotResource(const TData& data, int resId);

// The resource's age and gender limits as it is stored; nothing when it is gone.
std::optional<ActivityLimits> ReadActivityLimits(const TData& data, int resId);
// Why those limits refuse a member: kMsgAgeRefused, kMsgGenderRefused, or 0 when they admit him
// (and without limits).
int ActivityLimitsRefusal(const std::optional<ActivityLimits>& limits, const MemberTraits& traits, const QDate& today);
// The same for a member as stored and the resource's limits read now.
int MemberLimitsRefusal(const TData& data, int resId, int memberNumber, const QDate& today);

// What a booking of a member without inscription meets before anything is taken: nothing, the
// question 168 (`Ask`) or the refusal 322 (`Refuse`, the booking group is used with inscriptions
// only). An inscription the booking will renew counts as one. The one test of every booking, so
// that a run over several slots or days can ask its question once, before it writes anything.
enum class WithoutInscriptionStep { None, Ask, Refuse };
struct BookingEntitlement;
WithoutInscriptionStep WithoutInscriptionStepOf(const SlotResource& res, const BookingEntitlement& ent, bool alwaysAsk = false);
// The places a day visitor's line takes: his persons (at least one), or every place of a
// resource that is booked whole.
inline int DayVisitorPlaces(const SlotResource& res, int persons) { return res.resComplete && res.maxQty > 0 ? res.maxQty : (persons > 0 ? persons : 1); }

// The quantity buttons on a booking line that is not a group line: one place more (62 on a
// blocked slot, 61 when it does not fit) or one less; a line of one place is cancelled through
// `cancel` (no hook: 501). 0 when done.
int AddPlaceToLine(TData& data, const BookingSlot& slot, int lineId);
int RemovePlaceFromLine(TData& data, const BookingSlot& slot, int lineId, const std::function<int(TData&, int lineId)>& cancel = {});

// How a run over several slots of one resource and day (the multi-slot dialog) has each line
// written: the entitlement looked up for the whole day (from 00:00), the line only reserved (no
// client rules: nothing is taken from visits or credit), a member who is not entitled today
// priced as a non-member. The question on a booking without inscription is the caller's, asked
// once before the run.
struct SlotRunLineOptions {
    bool entitlementFromDayStart = true;
    bool clientRules = false;
    bool nonMemberPriceUnlessEntitled = true;
    // A day visitor's line of today goes on his guest table whatever the resource (the single
    // slot's booking does so on racket courts only).
    bool guestTableOnAnyResource = true;
};
// BookClient for one slot of such a run, a member or a day visitor, in one transaction that holds
// the member (when one), then the slot: 62 when the slot is blocked as stored, 61 when its places
// do not fit (nothing is booked beyond the capacity), for a member 63, 77 and 75 counted with him
// held; else the line, as BookClient writes it for that client. Client groups and the sun-bed
// kiosk are not booked this way (501).
MemberBookingOutcome BookClient(TData& data, const BookingSlot& slot, const BookingClient& client, const SlotRunLineOptions& options,
                                 const MemberBookingHooks& hooks, const QDateTime& now);

// How a member's line is written in each cell of several courts booked at once (the court grid's
// multi-court dialog), where the booking stands on the entitlement it found rather than on the
// workstation's OnlyActivitiesInscr:
struct CellBookingOptions {
    // The client rules see him as a member when his entitlement is a VIP one or he is entitled
    // today; without the rules a member who is neither pays the non-member price.
    bool entitledByEntitlement = true;
    // With MoneyCliResRules on, a booking the rules cannot pay (VIP too) is still written, unpaid
    // and with its normal status, and the refusal's message (103) is told with the line; the
    // money itself is judged as with MoneyCliResRules off.
    bool bookUnpaidWhenRulesRefuse = true;
    // A booking without inscription asks 168 whatever the client-rule settings.
    bool alwaysAskWithoutInscription = true;
    // A refusal of the client rules that has no message of its own (a club-card booking with no
    // cash session open) is told with kMsgClientRulesCouldNotPay, never left silent.
    bool tellWhyRulesRefuse = true;
    // The minutes the rules take are logged (message 173) in the member's own language.
    bool minuteReasonInMemberLanguage = true;
    // His bookings of the day and his open bookings are counted against MaxReservPerDay and
    // MaxOpenedReserv (77, 75). Off for a booking that stands on several slots at once (an item
    // of the agenda-mode planner), whose caller counts it once before.
    bool checkBookingLimits = true;
    // The visits left on his inscription count as money to the client rules only when he is
    // entitled today (an item of the agenda-mode planner).
    bool visitsAsMoneyOnlyWhenEntitled = false;
    // With MoneyCliResRules on and bookUnpaidWhenRulesRefuse off, a VIP whom the rules cannot pay
    // is booked as not covered like anyone else, without 103.
    bool notCoveredWhateverVip = false;
};
// BookClient with those options: every check and the claim as BookClient's above (63, 75, 77,
// 322, 168, 103, 61), in one transaction that holds the member and the slot.
MemberBookingOutcome BookClient(TData& data, const BookingSlot& slot, int memberNumber, const CellBookingOptions& cell,
                                 const MemberBookingHooks& hooks, const QDateTime& now);

// How a series books its occurrences: each line marked periodic, with the series' ResType (5 for a
// contract's), none of the single booking's limits of open bookings (a series books many days),
// a contract's inscription instead of the one the day would find, and a client group's
// occurrence whole or not at all.
// What a client group's booking reads of the resource, once for many occurrences of a series:
// the resource, its age and gender limits and its price rows.
struct GroupBookingReads {
    SlotResource res;
    std::optional<ActivityLimits> limits;
    ReservationPriceRows prices;
};
GroupBookingReads ReadGroupBookingReads(const TData& data, int resId);

struct SeriesLineOptions {
    int resType = 0;                // ResType of a single client's line (a group's members keep theirs)
    int contractInscriptionId = 0;  // above 0: the contract's inscription, entitled, neither VIP nor student
    // A group member left out leaves the group's occurrence unwritten; one who has his own line
    // on the slot already is not left out: he keeps that line and gets no second one.
    bool allOrNothing = true;
    const GroupBookingReads* reads = nullptr;  // the resource read once for the series; nothing: read here
    // The places a single member's line takes and claims (its QtyBooked, the quantity typed); 0:
    // the resource's places. The client rules price the resource's places whatever the quantity.
    int places = 0;
    // A client group and its members as the series read them once (the group line's name, the
    // order of the member lines, the hints before the transaction); nothing: read here. Who is
    // booked is decided on the members as the occurrence's transaction holds them. A series
    // checked each occurrence's room before writing any: the claim decides.
    const ClientGroupName* group = nullptr;
    const std::vector<ClientGroupMember>* members = nullptr;
    // A member's entitlement (a group member's too) is looked up for the whole day (from 00:00),
    // not at the occurrence's start.
    bool entitlementFromDayStart = true;
    // A single member's occurrence whose caller holds the member's row (LockBookingMember, this
    // row as read) and then the slot (EnsureHeldAtomRow, found open), in that order: neither is
    // held again.
    const QVariantMap* heldMember = nullptr;
    // The slot was made by the caller's transaction (EnsureHeldAtomRow's `made`): no line is on
    // it, so none of the member's is looked for.
    bool slotMadeHere = false;
    // The places the slot took when the caller's transaction made it (EnsureHeldAtomRow's
    // `places`): the line's places, claimed already; 0 none.
    int placesTakenWithSlot = 0;
    // Whether the member holds a line on each of these slots, looked up for the series in the
    // transaction that holds them (a slot not among them: looked for here).
    const QHash<int, bool>* memberLinesOnSlots = nullptr;
    // What a single member's occurrences share, looked up by the first that needs it and kept
    // for the others; nothing: looked up every time. Who holds a line on the slot, the places
    // and the member's row stay each occurrence's own, in its transaction.
    struct MemberReads {
        std::optional<bool> entitledToday;  // the member entitled today (the non-member price)
        QHash<int, bool> studentInscription;  // inscription -> a student's
    };
    MemberReads* memberReads = nullptr;
};
// BookClient for one occurrence of a series, under the same claim and client rules as the desk's:
// a member, a client group (`message` that of the first member left out when one is, `places` its
// member lines) or a day visitor (booked for today: his guest-table line on any resource). A
// refusal of the client rules without a message of its own is kMsgClientRulesCouldNotPay; the
// minutes they take are logged in the member's own language. The caller's transaction, when one
// is open, holds the result.
MemberBookingOutcome BookClient(TData& data, const BookingSlot& slot, const BookingClient& client, const SeriesLineOptions& series,
                                const MemberBookingHooks& hooks, const QDateTime& now);

}  // namespace vd
