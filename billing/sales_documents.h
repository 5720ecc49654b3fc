#pragma once
// Sales documents (tables Invoices and InvoiceList): creating a company's document numbered from
// its type's series, adding the line or lines of an inscription period, recalculating the
// document's totals and saving it. The one write path of both tables.
#include "core/base/money.h"

#include <QDate>
#include <QString>
#include <optional>

namespace vd {

class TData;

// Invoices.CliType
inline constexpr int kDocClientMember = 0;
inline constexpr int kDocClientCompany = 2;
// InvoiceList.ProdType of an inscription line
inline constexpr int kLineInscription = 1;

// A new document of `documentType` (1 order, 2 invoice, ...) for the company of that Number:
// numbered from the type's series, registered `today`, addressed from the company's first
// invoice and delivery address rows, due after the days of its payment rule. With a `date` the
// document belongs to that month (InvYear, InvMonth) and falls due the rule's days after the
// first of the next month. The document's ID. Throws DbError when there is no such company.
int CreateCompanyDocument(TData& data, int documentType, int companyNumber, const std::optional<QDate>& date,
                          const QDate& today);

// An inscription period as a document line: the two parts of its price, each including VAT at
// its own rate, with a ledger number per part (0: none).
struct InscriptionLineInput {
    int inscriptionId = 0;
    QString typeName;
    QDate startDate;
    QDate endDate;
    Money amount1;
    Money amount2;
    double vat1 = 0;
    double vat2 = 0;
    int bkNr1 = 0;
    QString namePrefix;  // the member's last name; empty for a company's own inscription
    int bkNr2 = 0;
};

// Adds the period as one line (one VAT rate, or a part that is zero), as two lines (both
// parts positive at different rates), or not at all (different rates and a negative part),
// then recalculates the document. The number of lines added.
int AddInscriptionLine(TData& data, int documentId, const InscriptionLineInput& line);

// Derives the document's totals from its lines and its freight.
void RecalcDocumentTotals(TData& data, int documentId);

// Saves the document: a document booked as one payment carries its paid amount, status and
// payment method to that booked payment, and its amounts per bookkeeping number are built anew
// from its lines. One transaction.
void SaveDocument(TData& data, int documentId);

// The contract invoice of an inscription taken away with it: the document lines of the
// inscription (ProdType 1, ProdNo = its ID), and the document the first of them is on with its
// print-queue rows; lines of other products stay. Inside the caller's transaction. The ID of the
// document removed; 0 when the inscription is on no document.
int DeleteInscriptionInvoice(TData& data, int inscriptionId);

}  // namespace vd

// Paid amounts written by the payment booking.
namespace vd {
// The document's paid amount; `markPaid` also sets it paid (Status 1). Never sets it open again.
void SetDocumentAmountPaid(TData& data, int documentId, Money amountPaid, bool markPaid);
// The paid part of one document line.
void SetDocumentLineAmountPaid(TData& data, int lineId, Money amountPaid);
}  // namespace vd

// Booking state written when a document is booked.
namespace vd {
// Claims the booking of a document not booked yet: its print date becomes `printDate` when it has
// no BookID. False, writing nothing, when it is booked already (another desk may have just done
// it). Inside the caller's transaction, which the claimed row stays locked for.
bool ClaimDocumentBooking(TData& data, int documentId, const QDate& printDate);
// The booked payment the document became.
void SetDocumentBookID(TData& data, int documentId, int bookedPaymentId);
// Claims one line for a sales order: it is marked sent when it was not. False when it was sent
// already.
bool ClaimDocumentLineForOrder(TData& data, int lineId);
// The document's paid amount and status (0 open, 1 paid) as given.
void SetDocumentPaidState(TData& data, int documentId, Money amountPaid, int status);
// Adds `amount` to the document's paid amount; the paid amount it has now.
Money AddDocumentAmountPaid(TData& data, int documentId, Money amount);
}  // namespace vd
