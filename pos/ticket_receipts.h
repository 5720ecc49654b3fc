#pragma once
// Which receipt the payment screen prints, how many times, and the printing of it: the kind of
// payment and the way it was paid choose the ticket; every ticket goes to a sink (the ticket
// printer's ESC/POS bytes, a page printer, a preview) as its layout.
#include "pos/restaurant_tickets.h"
#include "pos/ticket_builders.h"

#include <functional>
#include <memory>

namespace vd {

class TicketPrinter;
struct WorkstationSettings;

// The sink that encodes each ticket as ESC/POS (`columns` characters a line) for `printer`.
TicketSink EscPosTicketSink(TicketPrinter& printer, int columns = 48);

enum class ReceiptKind {
    None,          // nothing to print (a credit, no copies, a company sale ...)
    Basket,        // TQRCheckBasketFrm
    Inscription,   // TQRCheckInscription, an inscription
    Membership,    // TQRCheckInscription, a membership
    DayVisit,      // TQRCheckDailyFrm
    Reservation,   // TQRClientReservation
    ClubCard,      // TQRClubcardCheckFrm, money card
    MinutesCard,   // TQRClubcardCheckFrm, minutes card
    Tab,           // TQRClientCheck: printed by the tab screens
    Table,         // TQRTableCheck, the table bill
    Sale,          // TQRCheckFrm, the product sale
    Greek,         // the Greek-layout receipts (country code 15) on the default printer
};

struct ReceiptPlan {
    ReceiptKind kind = ReceiptKind::None;
    int copies = 0;     // a product sale prints numPrintTickets copies, every other receipt one
};

// The choice of the PRINT key for the screen's state (Kind, CreditMode, BasketMode, Company,
// TabPayment, TableName, PayLineAmounts), the club's country and numPrintTickets.
ReceiptPlan PlanReceipt(const PaymentScreen& screen, int countryCode, int numPrintTickets);

// What the receipts read besides the screen: the rows that were booked and who is current.
struct ReceiptSources {
    int currentMember = 0;             // the paying member (the register's client)
    QString registerUserName;          // the user signed in at the cash register, empty when closed
    int bookedPaymentId = 0;           // the payment's booked-payment row (date and time)
    std::vector<BasketTicketLine> basketLines;  // the basket payment's receipt list
    QString basketClientName;
    bool tablesScreenOpen = false;
    int keyLinkId = 0;                 // the day visits' key link
    int inscriptionId = 0;             // the paid inscription (Kind 1)
    std::vector<int> monthlyPaymentIds;  // its selected monthly payments
    int membershipId = 0;              // the paid membership (Kind 3)
    // The table whose bill is paid: its lines as they were before the payment took them (read
    // from the table when empty) and, for a split payment, the selected quantities.
    int tableId = 0;
    std::vector<TableLine> tableLines;
    bool tableSelection = false;
    std::vector<TableBillSelection> tableSelected;
};

// Prints the receipt of the screen's payment (PlanReceipt) through `sink`; the tickets that
// printed. A receipt reads what was booked and writes nothing: a sale whose order was not
// booked (the screen's OrderNo) prints nothing.
int PrintPaymentReceipt(const TData& data, PaymentScreen& screen, const ReceiptSources& sources, int countryCode,
                        int numPrintTickets, const TicketSink& sink);

// The Greek form of the screen's payment (CountryCode 15): reservation, inscription or
// membership, club-card or minutes-card top-up by the screen's kind, else the booked order's
// sale. Empty when there is nothing booked to print.
TicketLayout BuildGreekReceipt(const TData& data, const PaymentScreen& screen, const ReceiptSources& sources);

// The standard ticket of a stored sale (the payments overview, the change of payment method, a
// payment screen that books through other code): `copies` times; the tickets that printed.
int PrintSaleTicket(const TData& data, int orderNo, const TicketPayState& pay, const TicketContext& ctx,
                    const TicketSink& sink, int copies = 1);

// What the receipts of the payment dialogs read besides the screen.
// The inscription whose instalment (MonthlyPayments.ID) is paid; 0 when it is not one.
int InscriptionOfMonthlyPayment(const TData& data, int monthlyPaymentId);
// The key link the day visits of a key-link row (TrLink.IDLink) are sold on: the row it is
// linked to, or the row itself when it stands alone; 0 when the row is gone.
int KeyLinkOfRow(const TData& data, int trLinkRowId);

}  // namespace vd
