#pragma once
// Codes stored in the shared tables and passed to queries under these names by every subsystem.
namespace vd {

// Booking-line statuses (ReservDetails.Status); cancelled and replaced lines do not count
// against capacity.
constexpr int srRESERVED = 0;
constexpr int srRESERVEDINSCR = 1;  // reserved on an inscription
constexpr int srCANCELED = 2;
constexpr int srCAME = 3;
constexpr int srCAMEINSCR = 4;
constexpr int srBOOKED = 5;
constexpr int srREPLACED = 6;

// Whether a booking line of `status` is still to be paid: reserved, came or replaced, or
// cancelled with its fee to pay (TopayAfterCancel 1).
constexpr bool BookingLinePayable(int status, int topayAfterCancel) {
    return status == srRESERVED || status == srCAME || status == srREPLACED || (status == srCANCELED && topayAfterCancel == 1);
}

// Session states of a booking line (ReservDetails.ExtStatus).
constexpr int vsNOTCONFIRMED = 0;
constexpr int vsNOTSTARTED = 1;
constexpr int vsSTARTED = 2;
constexpr int vsDONE = 4;
constexpr int vsNOTDONE = 5;  // no-show
// A blocked time slot (Reservations.Status).
constexpr int rsBLOCKED = 1;

// Client types of a booking line (ReservDetails.CliType): 0 member.
constexpr int rtGROUP = 1;
constexpr int rtDAYVISITOR = 2;
// Participant and invoice client types.
constexpr int ctCOMPANY = 2;
constexpr int ctSTAFFMEMBER = 4;

// Booked-payment types (BookedPayments.Type).
constexpr int ptPRODUCT = 0;
constexpr int ptINSCRIPTION = 1;
constexpr int cCARD = 2;  // club-card credit
constexpr int ptMEMBERSHIP = 3;
constexpr int ptRESERVATION = 5;
constexpr int cMINCARD = 6;  // minutes card
constexpr int ptOVERPAID = 10;     // the part of a payment above the amount due, on the method used
constexpr int ptCHANGEGIVEN = 11;  // that part given back in cash

// Payment methods and payment statuses.
constexpr int pmCash = 1;
constexpr int pmCLUBCARD = 2;
constexpr int pmMONTHLY = 3;  // monthly direct debit
constexpr int pmBASKET = 777;  // put on the member's basket, paid later
// PaymentMethods.Type: the fixed methods 1 .. 11, and one of the club's own (user-defined).
constexpr int kFixedPayMethodType = 1;
constexpr int kUserPayMethodType = 5;
constexpr int kLoyaltyPayMethodType = 6;  // paid with loyalty points
constexpr int kTokenPayMethodType = 7;    // paid with tokens
constexpr int psOPENED = 0;
constexpr int psCLOSED = 1;
// An inscription on hold (Inscriptions.Status).
constexpr int isHold = 3;

// Document types of the invoices table (Invoices.InvType).
constexpr int pdOFFER = 0;
constexpr int pdORDER = 1;
constexpr int pdINVOICE = 2;
constexpr int pdCREDITNOTE = 3;
constexpr int pdACCEPTGYRO = 9;  // acceptgiro payment form

}  // namespace vd
