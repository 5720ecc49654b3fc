#pragma once
// What the inscription grids show of an inscription beyond its stored fields (visits left,
// prices and amounts, the status caption, the club), which rows the desks show, and the close of
// an inscription whose amount due has fallen below five cents. The rules take plain values; the
// loaders below read what they need.
#include "core/base/money.h"
#include "memberships/inscription_records.h"

#include <QString>
#include <functional>
#include <optional>
#include <vector>

namespace vd {

class TData;

// The visits left of an inscription: only under a limit above 0 (none, or 0, leaves it empty).
inline std::optional<int> inscriptionVisitsLeft(std::optional<int> maxVisits, int visitsDone) {
    return maxVisits && *maxVisits > 0 ? std::optional<int>(*maxVisits - visitsDone) : std::nullopt;
}

// Caption of an inscription status: 197 active, 198 closed, 341 on hold, 756 stopped; empty for
// any other value.
QString inscriptionStatusCaption(int status);

// Which windows are open where the inscriptions are shown, as far as they decide what is shown.
struct InscriptionViewState {
    bool messagesSuppressed = false;          // the hands-free check-in runs
    bool groupLinkingOpen = false;            // the group-linking window is open
    bool callerIdActive = false;              // the caller-identification window is open and active
    bool clientReservationKioskOpen = false;  // the client reservation kiosk is open
    bool summingDues = false;                 // the client's dues are being summed
    bool manualDeskActive = false;            // the manual check-in desk is open and active
    bool manualDeskBusy = false;              // it adds an inscription, ends a stop or lists inscriptions
    bool clientInscriptionListOpen = false;   // the kiosk's list of the client's inscriptions is open
    bool showInsOnCliRes = false;             // setting bShowInsOnCliRes
};

// Whether the inscription row is shown (the desk filter): the manual desk shows, unless busy,
// only inscriptions valid today; the caller identification, and the kiosk's inscription list with
// bShowInsOnCliRes, only those valid today. The later of these rules wins where several apply.
bool inscriptionRowShown(const InscriptionViewState& view, bool validToday);
// The rows of a client's list that the grid shows on `today`, in list order.
std::vector<InscriptionRecord> shownInscriptions(const std::vector<InscriptionRecord>& rows, const InscriptionViewState& view,
                                                 const QDate& today);
// Whether the money and text fields are computed for the row (visits left always are).
bool inscriptionAmountsShown(const InscriptionViewState& view, bool validToday);

// The sums of the invoicing routines for one inscription, as they stand without regard to
// ShowDues (the rules below apply it).
struct InscriptionAmounts {
    Money rowsTotal;        // AmountInclVAT of its payment rows
    Money openBooked;       // AmountInclVAT - AmountPaid of its open booked payments
    Money paidBooked;       // AmountPaid of its closed booked payments
    Money companyInvoiced;  // a company's: its lines on the company's open sales invoices
};

// Where the club name of an inscription comes from: a name by ID of each source (empty when not
// found) and whether the source applies on this installation.
struct ClubNameSources {
    bool clubsTablesPresent = false;
    bool tsMultiClub = false;
    bool federationCentral = false;  // FederationModule and the setting CentralLevel
    std::function<QString(int)> clubName;          // Clubs by ID
    std::function<QString(int)> registrationName;  // Registration by ID
    std::function<QString(int)> companyName;       // Companies by Number
};
QString inscriptionClubName(const InscriptionRecord& inscription, const ClubNameSources& sources);

struct InscriptionFieldContext {
    bool showDues = true;            // setting ShowDues
    bool priceFromInscription = false;  // the club's CountryCode is 13: a member's price is AmountInclVat2
    bool inserting = false;          // the row is being inserted
    bool tableEmpty = false;         // the client has no inscriptions stored
    bool amountsShown = true;        // inscriptionAmountsShown
};

struct InscriptionShownFields {
    std::optional<int> Visitsleft;
    std::optional<Money> Totalprice;
    QString BookedButNotpaid;
    QString AmountPaid;
    QString AmountDue;
    QString StatusStr;
    QString ClubName;
    std::optional<Money> PriceClientPart;
    std::optional<Money> AdvClientPart;
    QString InsType;  // the name of the inscription type (left to the loader)
};

// The calculated fields of one inscription; ClubName is left to inscriptionClubName. The money
// texts are in the shared money format (two decimals).
InscriptionShownFields inscriptionShownFields(const InscriptionRecord& inscription, const InscriptionAmounts& amounts,
                                              const InscriptionFieldContext& context);

// Whether scrolling to the inscription closes its payment: an amount due below 0.05, payment
// still open, and the client not a company. An empty amount due closes nothing.
bool closesOnScroll(const InscriptionRecord& inscription, const QString& amountDue);

// The sums for one inscription from the payment rows, the booked payments and the sales invoices.
InscriptionAmounts loadInscriptionAmounts(const TData& data, const InscriptionRecord& inscription);
// The context of the current workstation: its settings and the club's country code.
InscriptionFieldContext currentFieldContext(const TData& data);
// The club name sources of this installation.
ClubNameSources clubNameSources(const TData& data);

// The shown fields of a stored inscription with the workstation's settings; `view` decides
// whether the amounts are computed.
InscriptionShownFields loadInscriptionShownFields(const TData& data, const InscriptionRecord& inscription,
                                                  const InscriptionViewState& view, const QDate& today = QDate::currentDate());

// The inscription was scrolled to: when closesOnScroll holds for what is due on it (counted as
// with ShowDues on, whatever this workstation shows), its PaymentStatus becomes closed (1) in one
// transaction; true when it was closed now. Nothing closes where `view` computes no amounts.
bool closeInscriptionOnScroll(TData& data, int inscriptionId, const InscriptionViewState& view,
                              const QDate& today = QDate::currentDate());

// Look-ups of the grids: the name of a membership's type (empty when not found) and the text of
// a stop period's reason (Returns.Reason by StopReason).
QString GetMembershipTypeName(const TData& data, int membershipId);
QString stopReasonText(const TData& data, int reasonId);

// Whether the renew button shows for the current row: there are rows and it is not renewed yet.
bool renewButtonVisible(bool hasRows, const InscriptionRecord& current);

// The calculated fields of a membership row.
struct MembershipShownFields {
    Money BookedButNotpaid;
    Money AmountDue;
    QString CautionStr;  // caption 729 when Caution is 1
};
// `openAmount` and `paidAmount` are the membership's open and paid booked payments (the open one
// is 0 while ShowDues is off); both to cents.
MembershipShownFields membershipShownFields(int paymentStatus, Money amountInclVat2, Money openAmount, Money paidAmount,
                                            bool inserting, int caution);

// The same for a stored membership, with its booked payments and the workstation's ShowDues;
// nothing when it is not stored.
std::optional<MembershipShownFields> loadMembershipShownFields(const TData& data, int membershipId);

// The calculated fields of the small tables shown beside inscriptions and memberships.
QString productHandOutCaption(bool given);  // 408 given, 407 not yet
QString monthNameCaption(int month);        // 706 to 717 for months 1 to 12; empty otherwise
// A stop period's last day as shown: caption 763 while it waits for the check-in, else the date.
QString stopPeriodUntilText(bool onCheckin, const QDate& dateUntil);
// The stopped days of a period with a last day, both days counted, never below 0.
std::optional<int> stopPeriodDays(const QDate& dateFrom, const QDate& dateUntil);
// A season's start or end as shown: the month's caption, three blanks, the day.
QString seasonDayText(int month, int day);

// What an inscription has paid as every screen shows it: a closed one its whole price (the total
// of its payment rows, or its own price where the club prices by the inscription), an open one
// what its closed booked payments paid.
Money InscriptionPaidShown(bool closed, Money total, Money paidBooked);

}  // namespace vd
