#pragma once
// The invoices overview of the back office: the documents a filter selects (invoices, credit
// notes and payment slips of a registration period, a financial year, a quarter, the overdue
// ones), each with the fields the list shows (what is still due, how late, the first payment,
// the amounts per bookkeeping number); the payments booked against one document; the article
// number of a document line; whether the overview may take a desk payment for a document.
#include "core/base/money.h"
#include "core/base/spreadsheet.h"
#include "ledger/sales_documents.h"

#include <QDate>
#include <QString>
#include <array>
#include <optional>
#include <vector>

namespace vd {

class TData;

// At most this many bookkeeping numbers get a column of their own.
inline constexpr int kInvoiceBookkeepingColumns = 10;

// The kinds of documents the type choice lists: every kind, invoices with payment slips, credit
// notes.
enum class InvoiceKindChoice { All = 0, InvoicesAndSlips = 1, CreditNotes = 2 };

// The overview's filter. Every value is bound, never written into the SQL.
struct InvoiceOverviewFilter {
    InvoiceKindChoice kinds = InvoiceKindChoice::All;
    QDate from, until;         // registration date, both inclusive
    std::optional<int> year;   // the financial year (Year); none: every year
    int quarter = 0;           // 1..4: registration months 3q-2 .. 3q; 0: every month
    bool expiredOnly = false;  // only open documents due before today
    QDate today;
};

// The financial year as typed: none when the text is blank; false when it is no whole number.
bool ParseInvoiceYear(const QString& text, std::optional<int>* year);

// A bookkeeping number with a column in the overview: the first ten marked for it and not
// deleted, in number order.
struct InvoiceBookkeepingColumn {
    int bkNr = 0;
    QString description;
};
std::vector<InvoiceBookkeepingColumn> InvoiceOverviewColumns(const TData& data);

// What a document's shown fields are made of: its stored values and what was found with it.
struct InvoiceFieldFacts {
    int status = 0;  // 1 paid
    Money amount, amountPaid;
    QDate payDate;
    int reminders = 0;
    Money exclVat, purchasePrice;
    QString countryName;            // of InvCountryCode in the workstation's language
    std::optional<int> firstMethod; // the first booked payment against the document
    QDate firstDate;
    QString firstMethodName;
    std::array<std::optional<Money>, kInvoiceBookkeepingColumns> split;  // per column
};
struct InvoiceFields {
    Money amountDue;               // 0 when paid, else Amount - AmountPaid in cents
    QString statusStr;             // open 168, else 198
    QString remindersStr;          // 1, 2, 3; 4 caption 1051; anything else caption 730
    std::optional<int> delayed;    // whole days past the due date; none when paid or not yet late
    Money margin;                  // ExclVat - PurchasePrice in cents
    QString ctyinv;
    QString paymethod, paidDate;   // of the first booked payment; empty without one
    QDate paidOn;                  // the same date as a date (a workbook's date cell)
    std::array<std::optional<Money>, kInvoiceBookkeepingColumns> b;
};
InvoiceFields InvoiceShownFields(const InvoiceFieldFacts& facts, const QDate& today);

struct InvoiceOverviewRow {
    int id = 0;
    int invType = 0;
    QString invNoStr;
    QDate regDate;
    QString invCompany;
    Money amount, amountPaid;
    QDate payDate, printDate;
    int status = 0;
    int year = 0;
    int cliType = 0;
    int clientId = 0;
    QString invAddress1, invCity, invZip;
    Money purchasePrice;
    InvoiceFields shown;
};

// The documents the filter selects, newest registration first, in one joined statement over
// the documents, their first booked payment, their country and their amounts per column
// number (`columns`, as InvoiceOverviewColumns gives them).
std::vector<InvoiceOverviewRow> SelectInvoiceOverview(const TData& data, const InvoiceOverviewFilter& filter,
                                                      const std::vector<InvoiceBookkeepingColumn>& columns);

// The row whose document number is the first at or after the typed text (in upper case) in
// number order; -1 when the text is blank or no number comes at or after it.
int FindInvoiceByNumber(const std::vector<InvoiceOverviewRow>& rows, const QString& text);

// A document line's article number: the product's Code for a product line (ProdType 0) whose
// product exists; empty otherwise.
QString InvoiceLineArticleNo(const TData& data, int prodType, int prodNo);

// Paying a document from the overview: refused by message (221 a member's inscription
// document, 220 never printed), skipped silently when nothing is due, else the payment screen
// for what is due on the document's client.
struct OverviewPayment {
    DocumentPayCheck check;
    int clientNo = 0;
    bool company = false;
    int prodType = 0;  // the document's first line's
    Money amountDue;
};
std::optional<OverviewPayment> CheckOverviewPayment(const TData& data, int documentId);

// The payments booked against a document (AmountPaid not 0, an empty one counting as 0), in
// booking order, with the name of each payment method.
struct DocumentPaymentRow {
    int id = 0;
    QDate date;
    Money amountPaid;
    int paymentMethod = 0;
    QString paymethodStr;
};
std::vector<DocumentPaymentRow> ListDocumentPayments(const TData& data, int documentId);
Money DocumentPaymentsTotal(const std::vector<DocumentPaymentRow>& rows);
// The document's number text; empty when it is gone.
QString DocumentNumberText(const TData& data, int documentId);

// The workbooks of the two lists: the columns the grids show, money and dates as such.
Sheet InvoiceOverviewSheet(const std::vector<InvoiceOverviewRow>& rows, const std::vector<InvoiceBookkeepingColumn>& columns);
Sheet DocumentPaymentsSheet(const std::vector<DocumentPaymentRow>& rows, const QString& title);

}  // namespace vd
