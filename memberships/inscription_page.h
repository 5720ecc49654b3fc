#pragma once
// The rules behind the main window's inscription page: what each payment row of the inscription
// in focus shows (its state, what is paid, its batch, bank close date and invoice, whether the
// desk may take its money), closing an inscription with a stop reason and, when it ends early
// or late, its stop payment, paying selected rows at the desk, hold and release, and deleting an
// inscription with everything that hangs on it. Every change is one transaction; the screens only
// ask the questions and call these.
#include "core/base/money.h"
#include "memberships/inscription_records.h"

#include <QDate>
#include <QList>
#include <QString>
#include <functional>
#include <optional>
#include <vector>

class QWidget;

namespace vd {

class TData;
struct WorkstationSettings;

// Messages of the page.
inline constexpr int kMsgInscriptionNotUsable = 115;     // cannot close: no longer usable
inline constexpr int kMsgConfirmClose = 116;
inline constexpr int kMsgConfirmHold = 33;
inline constexpr int kMsgConfirmRelease = 34;
inline constexpr int kMsgNoRowSelected = 334;
inline constexpr int kMsgConfirmDeleteInscription = 53;
inline constexpr int kMsgConfirmDeleteBookings = 180;
inline constexpr int kMsgOpenInscriptionPayment = 118;   // cannot delete: an open payment
inline constexpr int kMsgLogInscriptionDeleted = 209;    // edit-log lines, with the type's name
inline constexpr int kMsgLogInscriptionHeld = 215;
inline constexpr int kMsgLogInscriptionReleased = 216;
inline constexpr int kMsgLogInscriptionClosed = 217;
inline constexpr int kMsgLogSaleTakenBack = 3350;  // session, amount, type name

// One payment row of the inscription in focus with what the page derives for it.
struct InscriptionPaymentRow {
    // As stored
    int ID = 0;
    int PeriodVisit = 0;
    QDate ActDate;
    Money AmountInclVAT;
    Money AmountPaid;
    bool Booked = false;
    int BPID = 0;
    int Invoice = 0;
    int FineCnt = 0;
    int RejectCnt = 0;
    // Derived
    QString PeriodStr;
    QString StatusStr;
    std::optional<Money> AmountpaidShow;  // empty: nothing shown as paid
    std::optional<int> BatchID;
    QDate CloseDate;
    QString InvoiceStr;
    int InvBP = 0;
    int CanPay = 0;  // 1: the desk may take its money
};

// What the booked payment a booked row was moved to says of it.
struct BookedPaymentFacts {
    int BatchID = 0;
    int Invoice = 0;
    int PaymentStatus = 0;
    QDate bankCloseDate;   // CloseDate of its bank export line; null when it has none
    QString invoiceNoStr;  // InvNoStr of the invoice the row is on (InvBP); empty when none
};

// The short marker of an administration charge in the period column.
QString administrationChargeMarker();

// Fills the derived fields of `row` from its stored ones. `booked` is the booked payment of
// BPID when the row is booked with BPID above 0 and that payment exists; the invoice of the
// facts is the one of InvBP (the row's own Invoice, else the payment's).
void derivePaymentRow(InscriptionPaymentRow& row, const std::optional<BookedPaymentFacts>& booked);

// The payment rows of an inscription in PeriodVisit order, derived; the booked payments, bank
// lines and invoices are read once for all rows.
std::vector<InscriptionPaymentRow> readInscriptionPaymentRows(const TData& data, int inscriptionId, int typeDef = 1);

// The contract document of the inscription whose payment rows (of type `rowsType`) the page
// shows: 4 when a member's inscription (type 1) has a row for its second period, else 3.
int InscriptionContractKind(const std::vector<InscriptionPaymentRow>& rows, int rowsType);

// Prints the contract of a member's inscription (document `kind`, NumPrints times); the
// inscription page reaches the letter printer through it. Empty: no letter printer here.
struct InscriptionContractHooks {
    std::function<void(TData& data, QWidget* parent, int memberNumber, int inscriptionId, int kind)> printContract;
};

// The member's name as the page's header shows it; empty when there is no such member.
QString memberDisplayName(const TData& data, int memberNumber);

// --- Closing an inscription ---

// An inscription that may be used today: today not after EndDate + BonusDays and visits left.
bool IsInscriptionUsable(const InscriptionRecord& inscription, const QDate& today);
// What a close meets first: 0 it may be closed; kMsgInscriptionNotUsable; -1 it is stopped
// already and is left alone without a word.
int closeRefusal(const InscriptionRecord& inscription, const QDate& today);
// The stop date offered: EndDate + BonusDays.
QDate offeredStopDate(const InscriptionRecord& inscription);
// The price of the days after the offered date up to `stopDate`: the member's price of the
// period over its days (both ends counted), to cents, times those days, to cents. The member's
// price is the total, less the company's part of the price when a company shares the
// inscription. Nothing when the period has no dates.
std::optional<Money> lateStopPayment(const InscriptionRecord& inscription, const QDate& stopDate);

// The last payment row of an inscription, from which stop-payment rows go on.
struct LastPaymentRow {
    int PeriodVisit = 0;
    QDate ActDate;
    Money AmountInclVAT;
};
// A row a stop payment adds.
struct StopPaymentRow {
    int PeriodVisit = 0;
    QDate ActDate;
    Money AmountInclVAT;
    Money AmountVAT;
    Money AmountExclVAT;
};
// The rows that carry `amount` after the last row: each of the last row's amount (the rest in
// the final one), a month apart, at least one. The VAT of each is split off its gross amount at
// `vatPercent`. A last row without a positive amount, or no last row, takes the whole amount in
// one row (on `firstDate` when there is no last row).
std::vector<StopPaymentRow> stopPaymentRows(const std::optional<LastPaymentRow>& last, Money amount, double vatPercent,
                                            const QDate& firstDate);

struct CloseInscriptionRequest {
    int inscriptionId = 0;
    int reason = 0;                 // Returns.ID of the stop reason
    QDate stopDate;                 // the date chosen
    bool stopLaterInscriptions = false;  // the setting StopAllInscriptionsAfterSelectedDate
    int logClient = 0;              // whose edit log gets the lines (the member; 0: the inscription's client)
};
struct CloseInscriptionResult {
    bool closed = false;            // false: nothing was written (a period without dates closed late)
    Money stopPayment;              // what was stored as StopPayment
    int rowsDeleted = 0;
    int rowsAdded = 0;
    QList<int> alsoStopped;         // later inscriptions stopped with it
};
// Closes the inscription on the chosen date, in one transaction: the edit-log line, Status 4,
// no renewal, the reason, EndDate; ended early, its unbooked rows due after the date go and
// minus their sum is the stop payment; ended late, the extra days are the stop payment and are
// added as rows; with stopLaterInscriptions the client's later inscriptions are stopped on their
// own start dates and lose their unbooked rows.
CloseInscriptionResult CloseInscription(TData& data, const CloseInscriptionRequest& request);

// --- Paying rows at the desk ---

struct DeskPayment {
    Money total;             // what is left to pay on the payable rows
    QList<int> payableRows;  // IDs of the selected rows that may be paid
    int selected = 0;        // rows selected
    bool several() const { return selected > 1; }
};
// The payment of the selected rows: only rows with CanPay count.
DeskPayment PrepareDeskPayment(const std::vector<InscriptionPaymentRow>& selected);
// The payment begins: the payable rows carry its transaction number.
void StartDeskPayment(TData& data, const DeskPayment& payment, int transaction);
// The payment was made: when several rows were selected, the payable ones are marked booked
// (the payment screen books a single row itself).
void FinishDeskPayment(TData& data, const DeskPayment& payment);

// --- Hold and release ---

// On hold (from Status 1) or active again (from Status 3) with its direct debits, and the
// edit-log line; false, writing nothing, when the inscription is not in the state it leaves.
bool HoldInscription(TData& data, int inscriptionId, int logClient = 0);
bool ReleaseInscription(TData& data, int inscriptionId, int logClient = 0);

// --- Deleting an inscription ---

struct DeleteInscriptionRequest {
    int inscriptionId = 0;
    bool deleteBookings = true;   // its booking lines go too (asked when it has any)
    bool fromMemberPage = true;   // the member's days and reduction follow
};
struct DeleteInscriptionResult {
    bool deleted = false;
    int message = 0;               // refusal: kMsgOpenInscriptionPayment, kMsgTakeBackNeedsOpenSession
    int refusedPos = 0;            // kMsgTakeBackNeedsOpenSession: the point of sale without one
    int creditsBooked = 0;         // paid booked payments taken back
};
// Deletes the inscription with its booking lines (their slots' places given back) and contract
// rows, its contract invoice, payment rows and weekly windows. Its paid sale stays booked and is
// taken back (TakeBackSale of ledger/take_back.h: credit rows in the open session of each
// payment's point of sale; a closed session never changes), each credit logged; the member's Days
// and Reduction follow; the edit-log line. One transaction: an open booked payment refuses with
// message 118, a point of sale without an open session with kMsgTakeBackNeedsOpenSession, before
// anything is written, and a failure leaves everything as it was.
DeleteInscriptionResult DeleteInscription(TData& data, const DeleteInscriptionRequest& request,
                                          const WorkstationSettings& settings, const QDate& today = QDate::currentDate());

}  // namespace vd
