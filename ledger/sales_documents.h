#pragma once
// Sales documents (tables Invoices and InvoiceList): the editor's three ways to make or open a
// document, its number, its lines' amounts and totals, saving, closing and the print queue. The
// one write path of the two tables and of printQueue.
//
// A document made for the editor gets its number only when it is first saved with lines, in the
// transaction of that save: a document closed empty is removed and leaves no gap in its series.
#include "core/base/money.h"
#include "core/db/table_rows.h"

#include <QDate>
#include <QString>
#include <QVariant>
#include <QVariantMap>
#include <functional>
#include <optional>
#include <vector>

namespace vd {

class TData;

// Invoices.CliType
inline constexpr int kDocClientMember = 0;
inline constexpr int kDocClientCompany = 2;
// InvoiceList.ProdType
inline constexpr int kLineProduct = 0;
inline constexpr int kLineInscription = 1;
inline constexpr int kLineMembership = 3;
// The editor's source kinds of a member document.
inline constexpr int kSourceInscriptionPayments = 1;
inline constexpr int kSourceMembership = 3;

// Messages of the document editor.
inline constexpr int kMsgCloseWithChanges = 1;    // yes/no: close and drop the changes?
inline constexpr int kMsgSaveFirst = 202;         // print, queue, delivery note with changes pending
inline constexpr int kMsgPrintBeforePaying = 220; // paying a document never printed
inline constexpr int kMsgInscriptionAtDesk = 221; // a member's inscription document is paid at the desk

// The editor's state of one document, from its creation to its closing.
// An order an invoice is made of, with the follow-up it had when the user chose it (0: none; else
// the invoice it went into before, which the user was asked about).
struct FollowedOrder {
    int orderId = 0;
    int seenFollowUp = 0;
};

struct DocumentSession {
    int documentId = 0;
    int docType = 0;
    bool isNew = false;           // made by this session (closing it without lines removes it)
    bool memberDocument = false;  // made for a member (CreateForClient, CreateAcceptGiro)
    int sourceKind = 0;           // kSourceInscriptionPayments, kSourceMembership or 0
    bool monthly = false;
    int orderRef = 0;             // monthly: the document the caller stood on
    bool saved = false;
    bool startsPending = false;   // the editor opens with its save key enabled (a member's document made or taken up for saving)
    // An invoice made of orders: the save that keeps it makes it their follow-up, in its own
    // transaction, and only while each still has the follow-up seen here (emptied once saved).
    std::vector<FollowedOrder> followedOrders;
};

// The session of the invoice editor on a stored document (a member's is booked when paid,
// never when printed).
DocumentSession StoredDocumentSession(const TData& data, int documentId, int docType);

// The days of the company's payment rule (payRules.days of its PayRule); 0 without one.
int GetCompanyPayDays(const TData& data, int companyNumber);

// A company document (offer, order, invoice, credit note). With `monthly` or a `date` the
// company's document of that month (today's month, else the date's; the date decides when both
// are given) is taken when there is one, with no new number; else a new one is made for that
// month, due the payment rule's days after the first of the next month. Not new: the document
// `currentDocumentId` is opened as it is.
struct CompanyDocumentRequest {
    int docType = 1;
    int companyNumber = 0;
    bool isNew = true;
    bool monthly = false;
    std::optional<QDate> date;
    int currentDocumentId = 0;  // the document the caller stands on: opened when not new, orderRef when monthly
    // A new document built from these (an order from offers, an invoice from offers or orders,
    // a credit note from invoices), in this order (BuildFromSelectedDocuments).
    std::vector<int> sourceDocumentIds;
    // With `monthly` or a `date`: a document of the month that is paid or blocked is passed over
    // (a new one is made when the month has no other), for lines that must not change what a
    // client has paid.
    bool monthlyOpenForLines = false;
};
// Throws DbError when the company (or the document to open) does not exist.
DocumentSession CreateDocument(TData& data, const CompanyDocumentRequest& request, const QDate& today);

// Fills the document from the given documents: their lines merged in order (MergeDocumentLines),
// and from the first its freight and, on a credit note, the link to it; amounts negated on a
// credit note. Then the totals. One transaction.
void BuildFromSelectedDocuments(TData& data, const DocumentSession& session, const std::vector<int>& sourceDocumentIds);

// A member document: addressed to the member with his salutation, due today, with the given
// status (1: made as paid). Not new: the document `currentDocumentId` is opened.
struct ClientDocumentRequest {
    int docType = 2;
    bool isNew = true;
    int sourceKind = 0;
    int status = 0;
    int memberNumber = 0;
    int currentDocumentId = 0;
};
DocumentSession CreateForClient(TData& data, const ClientDocumentRequest& request, const QDate& today);

// A payment slip (type 9) for a member and the booked payment it is made for: due on the booked
// payment's date, tied to it and to the direct-debit batch.
struct AcceptGiroRequest {
    int memberNumber = 0;
    int sourceKind = 0;
    int status = 0;
    int bookId = 0;
    int batchId = 0;
};
DocumentSession CreateAcceptGiro(TData& data, const AcceptGiroRequest& request, const QDate& today);

// A new company document numbered at once, for code that fills and saves it in the same
// transaction (CreateDocument with `date` and no monthly search besides). Its ID.
int CreateCompanyDocument(TData& data, int documentType, int companyNumber, const std::optional<QDate>& date,
                          const QDate& today);

// Gives the document its number when it has none yet: the type's next number, its year and the
// number text (prefix, one blank, number, "/", year). True when a number was drawn now.
bool NumberDocument(TData& data, int documentId);
// The document's number text as staff typed it (an instalment's price edit corrects it), cut to
// the field's 24 characters. False when there is no such document.
bool SetDocumentNumberText(TData& data, int documentId, const QString& text);

// Copies a company address row (CompInvAddress for `invoiceAddress`, else CompDelivAddress) into
// the document's invoice or delivery address fields.
void FillAddressFrom(TData& data, int documentId, bool invoiceAddress, int addressRowId);
// The fields FillAddressFrom writes, as it would write them (empty when the row is gone): for an
// editor that takes them as a change of its own, saved or dropped with the others.
QVariantMap AddressFieldsFrom(const TData& data, int documentId, bool invoiceAddress, int addressRowId);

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
// then recalculates the document; a line with an amount opens the document again. One
// transaction. The number of lines added.
int AddInscriptionLine(TData& data, int documentId, const InscriptionLineInput& line);

// Derives a line's amounts from its unit price, quantity, VAT and discount (a credit note's
// discount counts negative) and, unless `skipHeader`, the document's totals. With
// `inclFromExcl` the amount including VAT follows from the amount without it. Throws DbError
// when the line's VAT before discount does not fit the stored whole units.
void RecalcLineAndTotals(TData& data, int lineId, int docType, bool skipHeader, bool inclFromExcl);

// A document's totals from its lines (their PriceExclvatTot and VatTot, in cents) and its
// freight with VAT at its rate: the stored totals and the editor's unsaved ones alike.
struct DocumentLineTotals {
    Money exclVat;   // the lines without VAT
    Money vat;       // the lines' VAT and the freight's
    Money shipExcl;
    Money shipVat;
    Money amount;    // all of it
    Money purchase;  // the lines' purchase prices times their quantities, unrounded
};
DocumentLineTotals ComputeDocumentTotals(const std::vector<QVariantMap>& lines, Money shipIncl, double shipVatPercent);

// Derives the document's totals from its lines (their VatTot, in cents) and its freight.
void RecalcDocumentTotals(TData& data, int documentId);

// The amounts per bookkeeping number (InvBkNrSplit) built anew from the document's lines: the
// sum of the amounts without VAT of the lines of each number; lines without one are left out.
void RebuildBookkeepingSplit(TData& data, int documentId);

// Carries a saved document's payment state to its booked payment. Gets the header as saved.
using DocumentBookingSync = std::function<void(TData& data, const QVariantMap& header)>;
// The standard one (SyncInvoiceBooking): a document booked as one payment (not a month's
// collective document) gives its paid amount, status and payment method to that booked payment.
void SyncDocumentBookedPayment(TData& data, const QVariantMap& header);

// The header fields the editor edits; paid state, totals and number are derived elsewhere.
const std::vector<ColumnName>& DocumentEditableColumns();

// What the user changed in the header: the row as the editor loaded it and as edited. Only the
// fields the editor edits are written; the paid state (Status, AmountPaid) and the totals are not
// the editor's to write.
struct DocumentHeaderEdit {
    QVariantMap loaded;
    QVariantMap edited;
};
struct DocumentSaveResult {
    bool saved = false;
    bool found = true;                      // false: the document was removed meanwhile
    std::vector<ColumnConflict> conflicts;  // another desk changed a field this edit changed
    bool numbered = false;                  // the number was drawn by this save
    // An order the invoice is made of was invoiced at another desk since it was chosen: nothing
    // was written; the session's orders are read again (ReadFollowedOrders) once the user agrees.
    bool ordersInvoicedMeanwhile = false;
};
// Saves the document in one transaction: the header's changes (nothing at all when another desk
// changed one of them), its number when it has lines and none yet, its totals, the booking sync
// and the bookkeeping split. Sets `session.saved`.
DocumentSaveResult SaveDocument(TData& data, DocumentSession& session, const DocumentHeaderEdit* edit = nullptr,
                                const DocumentBookingSync& sync = SyncDocumentBookedPayment);
// The same for a document saved in code, with no header changes.
void SaveDocument(TData& data, int documentId);

// Closing the editor: a document this session made is removed while it has no lines (checked in
// the removing statement, so lines another desk just added keep it). A document that was only
// opened stays. True when it was removed.
bool CloseDocument(TData& data, const DocumentSession& session);

// Whether the document is a month's collective document (a company's invoice of the month that
// the register's sales go onto): its InvYear is set, not 0. The one test of it.
bool IsMonthlyCollectiveDocument(const QVariantMap& header);

// The lock of a document: blocked by the user (Locked), printed (printdate) or paid (Status 1).
// Locked: its lines are not changed, added or deleted.
bool IsDocumentLocked(const QVariantMap& header);
// Whether lines may be added, changed or deleted on the document as stored now: it exists and is
// not locked. Inside the caller's transaction, which keeps the document locked until it ends.
bool IsDocumentOpenForLines(const TData& data, int documentId);
// Its addresses and its due date (by the picker) may be chosen unless blocked or paid.
bool MayChooseAddressOrDueDate(const QVariantMap& header);
// The amount still due: 0 when paid, else Amount - AmountPaid in cents.
Money DocumentAmountDue(const QVariantMap& header);

// The question before closing (message 1) and the refusal of print, print queue and delivery
// note (202) while changes are pending; 0 when there is none.
int MessageBeforeClosing(bool changesPending);
int MessageBeforeOutput(bool changesPending);
// Whether the document may be paid now: `message` says why not (221, 220; 0 with `pay` false: a
// silent stop, nothing is due). `byButton`: the user pressed pay (an unprinted document is refused).
struct DocumentPayCheck {
    bool pay = false;
    int message = 0;
};
DocumentPayCheck CheckDocumentPayable(const QVariantMap& header, int currentLineProdType, bool byButton);

// The editor's title caption of a document type (offer 1028, order 1029, invoice 877, credit
// note 1030, payment slip 961); 0 for any other type.
int DocumentTitleCaption(int docType);

// The editor's changes of one line: its text, quantity, unit price without VAT and discount
// (other keys are not the editor's to write), then the line and the document recalculated. Both
// refuse, silently, a line of a locked document (IsDocumentLocked): false, nothing written.
bool EditDocumentLine(TData& data, int lineId, int docType, const QVariantMap& values);
bool DeleteDocumentLine(TData& data, int lineId);

// The amount the payment screen is offered for the document: by the pay button what is due;
// from the register (`byButton` false) the total of the sale's document `orderNo` (the current
// line's OrderNo), nothing when there is no such document.
std::optional<Money> AmountOfferedForPayment(const TData& data, const QVariantMap& header, int orderNo, bool byButton);

// Print queue rows of a document.
bool IsDocumentQueued(const TData& data, int documentId);
// The editor's queue button: a row for the company's document (CliType 2, the company's number).
void QueueDocument(TData& data, int documentId, int companyNumber);
// The contract of an inscription for the member (SubType 6); may be queued again and again.
void QueueContract(TData& data, int documentId, int memberNumber, int inscriptionId);
// A member document in the queue for its client, with its batch and the line's source
// (`linkedNr`: ProdNo of the current line).
void QueueCurrentDocument(TData& data, int documentId, int linkedNr);

// One row of the print queue as stored; an empty SubType, LinkedNr or batchID reads as 0.
struct PrintQueueEntry {
    int id = 0;        // the row's own key
    int invNo = 0;     // the document's ID; a direct-debit reminder's BankExport RecNo
    QString invNoStr;
    int invType = 0;   // 0 offer, 1 order, 2 invoice, 3 credit note, 9 payment slip, 10 direct-debit reminder
    QString zip;
    int cliType = 0;   // 0 member, 2 company; another value: no client
    int cliNum = 0;
    int subType = 0;   // 0 plain, 2..5 reminder of level 1..4, 6 contract
    int linkedNr = 0;  // the inscription; a direct-debit reminder's batch
    int batchId = 0;   // the batch it was queued for; 0 none
};
inline constexpr int kQueueDebitReminder = 10;  // printQueue.InvType of a direct debit's reminder
inline constexpr int kQueueContract = 6;        // printQueue.SubType of a contract
// Whether a queue row's SubType is a reminder's (level + 1, so 2..5).
inline bool IsReminderSubType(int subType) { return subType >= 2 && subType <= 5; }

enum class PrintQueueOrder { InvNo, Zip, InvNoStr };
// Every row of the queue in that order (then by key).
std::vector<PrintQueueEntry> ReadPrintQueue(const TData& data, PrintQueueOrder order);
// Appends the row (its `id` is left to the database; batchId 0 is stored empty). Its key.
int AppendPrintQueueRow(TData& data, const PrintQueueEntry& row);
// Removes the one row; false when it is gone already.
bool DeletePrintQueueRow(TData& data, int id);
// Removes every row, of all batches and kinds; how many.
int EmptyPrintQueue(TData& data);

// Claims the document's next reminder level: Reminders becomes `level` only while it is
// `level` - 1 (empty counts as 0) and the document is open and owed. Inside the caller's
// transaction; false when another run raised it first, it was paid meanwhile or it is gone, and
// nothing is written.
bool ClaimDocumentReminderLevel(TData& data, int documentId, int level);
// The documents of the batch at reminder level `level` go back to `level` - 1, so that the
// level is queued again. Inside the caller's transaction; how many.
int LowerDocumentReminderLevels(TData& data, int batchId, int level);

// The contract invoice of an inscription taken away with it: the document its first line (by line
// ID) written for the inscription is on (InscriptionLineCondition, ProdNo = its ID), with the
// inscription's lines on it, its print-queue rows and its split; lines of other products stay. A
// composite product's inscription-type line is no line of an inscription, and the inscription's
// lines on other documents stay. Inside the caller's transaction. The ID of the document removed;
// 0 when the inscription is on no document.
int DeleteInscriptionInvoice(TData& data, int inscriptionId);

// A payment slip (InvType 9) whose payment is settled is done with: it goes with its lines and
// its print-queue rows. False, removing nothing, when the document is another kind or gone.
// Inside the caller's transaction.
bool DeleteSettledPaymentSlip(TData& data, int documentId);

// Appends a line with its amounts as given (the line builders' write path). Its ID.
int InsertDocumentLine(TData& data, const QVariantMap& values);
// Appends a line from its unit price and recalculates it (not the document's totals); a line that
// charged something then keeps exactly that: `total` including VAT, split at `vatPercent`. Worked
// out from a unit price rounded to cents, two waters of 15.00 came to 30.01 and the invoice stayed
// open after 30.00 was paid. Its ID.
int InsertChargedDocumentLine(TData& data, const QVariantMap& values, int docType, Money total, double vatPercent);
// A line's quantity as merged lines add up; the caller recalculates.
void UpdateDocumentLineQuantity(TData& data, int lineId, int qty);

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

// Dates written when a document is printed.
namespace vd {
// The document's print date becomes `printDate` when it has none. True when it was set now.
bool SetDocumentPrintDateWhenEmpty(TData& data, int documentId, const QDate& printDate);
// A contract invoice printed on `date`: printed, dated and due (`payDate`) as given.
void SetContractInvoiceDates(TData& data, int documentId, const QDate& date, const QDate& payDate);
}  // namespace vd

// How an invoice addresses a member.
namespace vd {
// The salutation: caption 1007 for a woman (sex 1), else caption 1006; with the setting
// JuniorsAge above 0 and the member no older than that in whole years, GirlsTitle or BoysTitle.
QString MemberTitleField(int sex, const QDate& birthDate, const QDate& today = QDate::currentDate());
// The salutation, a blank and the full name (GetFullName), as letters and labels address a person;
// the full name alone when the sex is not filled in.
QString GetTitledName(const QString& name, const QString& interjection, const QString& lastName, const QVariant& sex,
                      const QDate& birthDate, const QDate& today = QDate::currentDate());
}  // namespace vd

// The sales documents a product was sold on, for the product editor's movement page.
namespace vd {
struct ProductSalesDocument {
    int documentId = 0;
    QString number;   // InvNoStr
    QString company;  // InvCompany
    QDate date;       // RegDate
    int clientId = 0;
    QDate printDate;
    Money amount;  // the product's lines incl. VAT after discount
    int quantity = 0;
};
// The documents of `docType` (0 offer, 1 order, 2 invoice, 3 credit note) dated `from` to `to`
// with product lines of `productId`, each with the sum of those lines, by date then ID.
std::vector<ProductSalesDocument> ReadProductSalesDocuments(const TData& data, int productId, int docType,
                                                            const QDate& from, const QDate& to);
// Bookkeeping number `oldNo` renumbered to `newNo` in the documents' and offers' lines and the
// documents' split per bookkeeping number, inside the caller's transaction. The number of rows changed.
int RenumberDocumentsBkNr(TData& data, int oldNo, int newNo);

}  // namespace vd

// --- Lines written for an inscription, told apart from a composite product's inscription type
namespace vd {
// InvoiceList.ItemType of a line of ProdType 1 that a composite product put on the document for
// one of its inscription types: its ProdNo is the type's ID, not an inscription's. Every other
// line leaves ItemType empty.
inline constexpr int kItemInscriptionType = 1;
// The condition that a document line was written for an inscription (ProdType 1, its ProdNo the
// inscription's ID), for the lines of the table or alias `qualifier` ("L" gives "L.ProdType"; empty
// for the bare column names). Constants only: nothing to bind.
QString InscriptionLineCondition(const QString& qualifier = QString());
}  // namespace vd

// --- The company documents screen: orders linked to the invoice made of them, removing a document
namespace vd {
// The orders' follow-ups as they stand now (an order that is gone is left out).
std::vector<FollowedOrder> ReadFollowedOrders(const TData& data, const std::vector<int>& orderIds);
// Each order gets the invoice as its follow-up (FollowUp := its ID, FollowUpStr := its number
// text), replacing the link the user saw, claimed in one statement per order that holds only
// while the order still has the follow-up seen (or already this invoice). In the caller's
// transaction when there is one. Throws DbError when the invoice is gone. The number of orders
// linked (an order removed meanwhile is left out), or nullopt when another desk changed an
// order's follow-up since it was seen: the caller rolls back.
std::optional<int> LinkOrdersToInvoice(TData& data, const std::vector<FollowedOrder>& orders, int invoiceId);

// Why a document was not removed.
enum class DocumentRemoval {
    Removed,
    Gone,      // removed at another desk meanwhile
    Printed,   // an invoice or credit note that was printed: it went out with its number
    Booked,    // it has a booked payment, a sale, an invoice payment or an instalment or membership on it
    Paid,      // something is paid on it
    Credited,  // a credit note was made of it (its LinkedInvNo names it)
};
// Removes an offer, order, invoice or credit note with its lines, its amounts per bookkeeping
// number and its print-queue rows, in one transaction, only while nothing of money hangs on it:
// never paid, booked or sold, and for an invoice or credit note never printed. Booked payments
// and sales are never deleted here: such a document is corrected with a credit note. An invoice
// a credit note names (LinkedInvNo) stays, so that no credit note names a document that is gone.
// The orders whose follow-up it is lose that link (FollowUp 0, FollowUpStr empty) in the same
// transaction, so that they may be invoiced again. The conditions are part of the removing
// statement, so a desk printing, booking, paying or crediting it meanwhile keeps it.
DocumentRemoval RemoveCompanyDocument(TData& data, int documentId);
}  // namespace vd
