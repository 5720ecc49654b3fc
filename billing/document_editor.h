#pragma once
// The document editor's state without its window (TfrmInvoices): the document as loaded and as
// edited, whether changes are pending, the lock of a printed, paid or blocked document, and the
// actions of its keys. The header is written only by the save, in one transaction with the
// document's number, totals, booking and bookkeeping split; the lines are written as the user
// changes them, through the lines' own write path, and only while the document is not locked.
#include "billing/product_lines.h"
#include "ledger/sales_documents.h"
#include "core/base/money.h"

#include <QDate>
#include <QVariantMap>
#include <functional>
#include <vector>

namespace vd {

class TData;

// Texts of the editor of their own.
inline constexpr int kMsgDocumentChangedElsewhere = 5150;  // %1: the fields another desk changed
inline constexpr int kMsgDocumentRemovedElsewhere = 5151;

// Prints the document the way printing does (its layout, then its print date, and the booking of
// invoices and credit notes): the document, the booking type (the editor's source kind) and
// whether the booking of an invoice is skipped. True when it printed.
using DocumentPrinter = std::function<bool(int documentId, int bookingType, bool skipBooking)>;

// The booking type and skip flag the editor prints with: its source kind (1 inscription,
// 3 membership, else 0), and the booking skipped for a member's documents and payment slips.
struct DocumentPrintBooking {
    int bookingType = 0;
    bool skipBooking = false;
};
DocumentPrintBooking PrintBookingOf(const DocumentSession& session);

// The totals as the editor shows them while the freight is being typed: the lines' sums with the
// freight split from what was typed including VAT.
struct DocumentTotals {
    Money exclVat;   // the lines without VAT
    Money vat;       // the lines' VAT and the freight's
    Money shipExcl;
    Money shipVat;
    Money amount;    // all of it
    Money amountPaid;
    Money amountDue;
};

// One address row of the company (invoice or delivery addresses), for the address picker.
struct CompanyAddressRow {
    int id = 0;
    QString addr1, addr2, addr3, zip, city, compName;
};
std::vector<CompanyAddressRow> CompanyAddressRows(const TData& data, int companyNumber, bool invoiceAddresses);

// The choices of the editor's lists: the countries by their name in the language of
// `languageIndex` (0 English .. 9 Greek: GetLanguageIndex() - 1; English where it has none),
// the bookkeeping numbers not deleted.
std::vector<std::pair<int, QString>> CountryChoices(const TData& data, int languageIndex);
std::vector<std::pair<int, QString>> BookkeepingNumberChoices(const TData& data);

class DocumentEditor {
public:
    // Opens the editor on the session's document (made or opened by CreateDocument,
    // CreateForClient or CreateAcceptGiro). `sync` carries the saved document to its booked
    // payment. Throws DbError when the document does not exist.
    DocumentEditor(TData& data, DocumentSession session, DocumentBookingSync sync = SyncDocumentBookedPayment);

    const DocumentSession& session() const { return session_; }
    int documentId() const { return session_.documentId; }
    // The header as the window shows it: as stored, with the user's changes.
    const QVariantMap& header() const { return edited_; }
    QVariant field(const QString& column) const;
    std::vector<QVariantMap> lines() const;

    // Construction is over: from now on every change enables the save key. A document made for a
    // member opens with the save key enabled (closing it unsaved asks first).
    void finishLoading();
    bool loaded() const { return ready_; }
    bool changesPending() const { return pending_; }

    // The lock (block-changes box as edited, print date, paid): lines are neither changed, added
    // nor deleted, and the grid is read-only.
    bool locked() const;
    // Addresses and the due date by its picker: refused while blocked or paid.
    bool mayChooseAddressOrDueDate() const;

    // A typed header field. The paid state and the totals are not the editor's: refused (false).
    // The block-changes box is one of these fields.
    bool setField(const QString& column, const QVariant& value);
    // The date pickers: the document date always, the due date unless refused.
    void pickDocumentDate(const QDate& date);
    bool pickDueDate(const QDate& date);
    // The address picker's row copied into the invoice or delivery address; refused silently.
    bool chooseAddress(bool invoiceAddress, int addressRowId);

    // The line keys, all refused silently while locked (false, nothing written).
    bool addFreeLine(const FreeLineInput& input);
    bool addOrderLines(int orderNo);
    bool deleteLine(int lineId);
    bool editLine(int lineId, const QVariantMap& values);
    // A product line added by another builder (the product picker's): only the lock is checked
    // here, then `add` runs and the document is read again.
    bool addLineBy(const std::function<void(TData&, const DocumentSession&)>& add);

    // The totals with the freight as typed.
    DocumentTotals totals() const;

    // Save: the header changes, number, totals, booking and split in one transaction. On a
    // conflict with another desk nothing is written and the edit is kept on the stored row.
    DocumentSaveResult save();
    // After a save refused because an order it is made of was invoiced meanwhile and the user
    // agreed to invoice it again: the orders' follow-ups as they stand now are the ones claimed.
    void takeOrdersAsTheyStand();
    // Print: message 202 while changes are pending (nothing printed); else the printer, then the
    // document read again (printed documents are locked). 0 when it went to the printer.
    int print(const DocumentPrinter& printer);
    bool printed() const { return lastPrinted_; }
    // The print-queue key: 202 while changes are pending; a document in the queue already gets
    // no second row. 0 when queued (or queued already).
    int queue();
    bool mayQueue() const;
    // Closing: message 1 while changes are pending (the caller asks yes or no).
    int messageBeforeClosing() const { return MessageBeforeClosing(pending_); }
    // Closes the document: pending changes are dropped, and a document this editor made is
    // removed when it has no lines. True when it was removed.
    bool close();
    // The pay key: whether paying may go on, or the message why not.
    DocumentPayCheck payCheck(int currentLineProdType, bool byButton) const;

    // Reads the document again (after printing, paying or another window changed it); pending
    // header changes are kept.
    void reload();

private:
    bool lineChangeRefused() const;
    void afterLineChange();
    void storedChanged(const QVariantMap& stored);

    TData& data_;
    DocumentSession session_;
    DocumentBookingSync sync_;
    QVariantMap loaded_;
    QVariantMap edited_;
    bool ready_ = false;
    bool pending_ = false;
    bool lastPrinted_ = false;
    bool closed_ = false;
};

}  // namespace vd
