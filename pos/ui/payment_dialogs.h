#pragma once
// The payment screen opened for one thing to pay: each function builds the screen for its kind,
// wires it to the booking, shows it modally and answers whether the amount due was booked.
// Other screens call these; none of them books a payment itself.
#include "core/base/money.h"
#include "ledger/payment_booking.h"
#include "pos/payment_service.h"
#include "pos/register_sale.h"
#include "pos/table_payment.h"
#include "pos/ticket_receipts.h"

#include <QDateTime>
#include <functional>
#include <vector>

class QWidget;

namespace vd {

class TData;

// What every payment dialog may be given besides its kind's facts.
struct PayDialogOptions {
    QWidget* parent = nullptr;
    std::function<void()> openCashDrawer;  // the drawer; unset: the workstation's own drawer
    int transactionNo = 0;
    // Asked to open the cash session when none is open; unset: the cash count opens it. Without
    // an open session no payment is taken.
    std::function<bool()> openCashSession;
    // Where the screen's receipts print; unset: this workstation's ticket printer.
    TicketSink receiptSink;
    // What the caller adds to what the receipt reads (a basket's receipt list and client).
    std::function<void(ReceiptSources&)> receiptSources;
    // How the invoice key prints the invoice it made (the window, the document, the booking type,
    // whether its booking is skipped); unset: the program's document printing.
    std::function<bool(QWidget* parent, int documentId, int bookingType, bool skipBooking)> printDocument;
    // The payment is dated the open cash session's date (a debit paid at the desk), not today.
    bool onSessionDate = false;
};

// The register's sale: the screen opened with the sale's total (kind 0, the company flag, the
// tokens, the session date as pay date). With `quickCash` the screen is not shown: its cash key
// is pressed at once and pays the whole amount.
RegisterPayResult PayRegisterSaleDialog(TData& data, const RegisterSale& sale, bool quickCash,
                                        const PayDialogOptions& options = {});

// Instalments of an inscription (kind 1): one, or the selected ones paid in turn.
bool PayInstalmentsDialog(TData& data, int clientNo, bool company, Money amount, const std::vector<int>& monthlyPaymentIds,
                          bool severalMonths, const PayDialogOptions& options = {});
// An open tab (the tab screens' pay key): the screen opened on the tab's total, under the link's
// name and member, dated the sales day it goes into; booked, exactly the lines shown are taken
// off the tab (another desk that paid them first refuses it, message 4820).
struct TabToPay;
bool PayTabDialog(TData& data, const TabToPay& tab, const PayDialogOptions& options = {});
// A sales document (the document editor's pay key): the screen opened on the document for the
// amount offered, paid by the company or the member it is made for.
bool PayInvoiceDialog(TData& data, int invoiceId, int clientNo, bool company, Money amount,
                      const PayDialogOptions& options = {});
// A membership (kind 3).
bool PayMembershipDialog(TData& data, int clientNo, bool company, int membershipId, Money amount,
                         const PayDialogOptions& options = {});
// A reservation's booking line (kind 5): paid in full or not at all.
bool PayReservationDialog(TData& data, const ReservationToPay& reservation, const QDateTime& resDate, bool fromOverview,
                          const PayDialogOptions& options = {});
// The pay key of a booking line: nothing without a point of sale or a payable line; without an
// open cash session the cashier is offered to open one (declined: nothing); the screen is shown
// when the line has an amount due, or always with `force`.
bool PayReservationLineDialog(TData& data, int bookingLineId, bool force, const PayDialogOptions& options = {});
// Club-card credit (kind 2) or a minutes card (kind 6) for a member; with `onSessionDate` dated
// the open cash session's day (the session opened first when none is).
bool PayCardTopUpDialog(TData& data, int memberNo, int kind, Money amount, const PayDialogOptions& options = {});
// Inscriptions sold on a key link at the manual-access desk (kind 4): the screen for their
// summed amounts, each item's share booked on its link; with `onSessionDate` dated the open cash
// session's day. Items that add up to nothing show no screen (false).
bool PayKeyLinkDialog(TData& data, const std::vector<KeyLinkItem>& items, const PayDialogOptions& options = {});

// An agenda item's products sold to one participant (the agenda's sale form): the screen for the
// list's total on the participant; the order, the booked payment and what the agenda books with
// the sale (AgendaSaleToPay) in one booking. `sold`: the sale's order was written (the list is
// sold, paid in full or not).
struct AgendaSalePayResult {
    bool booked = false;
    bool sold = false;
    int orderNo = 0;
};
AgendaSalePayResult PayAgendaSaleDialog(TData& data, const AgendaSaleToPay& sale, const PayDialogOptions& options = {});

// The member's whole basket (PayCurrentClientBasket): nothing without a point of sale or an open
// cash session; a new transaction number, the basket collected and every line taken; the screen
// is shown only when it holds a line. True when the basket was paid.
bool PayCurrentClientBasket(TData& data, int memberNo, const PayDialogOptions& options = {});

// An open booked payment paid at the pay control: the screen of the row's kind and amount on
// the row's own client (a member or a company). The payment pays that row itself, in full, on
// the screen's method and cash session, with the debit collecting it settled in the same
// transaction. True when the amount was booked.
bool PayBookedPaymentDialog(TData& data, int bookedPaymentId, int clientNo, bool company, int kind, Money amount,
                            const PayDialogOptions& options = {});

// A restaurant table's bill (the whole table or a selection of its units) paid on the payment
// screen, kind 0 with the table's name, dated `payDate` (empty: today): the booking claims the
// paid lines and writes their order (4820 when another desk paid them first). True when booked.
bool PayTableBillDialog(TData& data, const TableBill& bill, const QDate& payDate, const PayDialogOptions& options);

// --- the credit of a booked payment
// The payment screen in credit mode for the booked payment (CreditPayment) on the row's own
// client, under a new transaction number; without an open cash session the cashier is offered
// to open one (declined: nothing). The method picked pays the credit out. True when it was booked.
bool PayCreditDialog(TData& data, int bookedPaymentId, const PayDialogOptions& options = {});

}  // namespace vd
