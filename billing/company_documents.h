#pragma once
// The screen of one company's sales documents: its offers, orders, invoices and credit notes by
// tab, what each tab offers, a new document made from the rows chosen (an order or an invoice
// from offers, an invoice from orders, a credit note from invoices), the questions and refusals
// of a removal, whether a document is paid here, and the list of the company's overdue invoices.
#include "core/base/money.h"
#include "ledger/sales_documents.h"

#include <QDate>
#include <QString>
#include <optional>
#include <vector>

namespace vd {

class TData;
class DocumentOutput;

// The tabs, in order; a tab's index is the document type it lists.
inline constexpr int kTabOffers = 0;
inline constexpr int kTabOrders = 1;
inline constexpr int kTabInvoices = 2;
inline constexpr int kTabCreditNotes = 3;
inline constexpr int kCompanyDocumentTabs = 4;

// Messages of the screen.
inline constexpr int kMsgOrderInvoicedBefore = 228;    // yes/no: an order chosen was invoiced before
inline constexpr int kMsgRemoveOffer = 198;            // yes/no
inline constexpr int kMsgRemoveOrder = 199;
inline constexpr int kMsgRemoveInvoice = 200;
inline constexpr int kMsgRemoveCreditNote = 201;
inline constexpr int kMsgRemoveRefusedCredit = 6655;   // yes/no: printed, booked or paid invoice: a credit note instead?
inline constexpr int kMsgRemoveRefused = 6656;         // printed, booked or paid: not removed
inline constexpr int kMsgDocumentGone = 6657;          // removed at another desk meanwhile
inline constexpr int kMsgRemoveRefusedCredited = 6659; // a credit note names the invoice: not removed

// Captions of the screen.
inline constexpr int kCapCompanyDocuments = 1040;
inline constexpr int kCapTabCaption[kCompanyDocumentTabs] = {1041, 867, 868, 869};

// The tab's caption, its question before a removal, and its keys.
int RemoveQuestion(int tab);
bool TabHasNewKey(int tab);       // every tab but the credit notes': a credit note comes from invoices
bool TabHasOverviewKey(int tab);  // the invoices and the credit notes

// One document as its tab lists it.
struct CompanyDocumentRow {
    int id = 0;
    int invType = 0;
    QDate regDate;
    QString invNoStr;
    Money amount;
    Money amountDue;  // 0 when paid, else Amount - AmountPaid in cents
    QDate payDate;
    QDate printDate;
    int followUp = 0;  // an order: the invoice made of it
    QString followUpStr;
    QString linkInvStr;  // a credit note: the invoice it credits
    int status = 0;
    QString statusStr;
    QString remindersStr;
};
// The company's documents of one type, by ID.
std::vector<CompanyDocumentRow> ReadCompanyDocuments(const TData& data, int companyNumber, int docType,
                                                     const QDate& today = QDate::currentDate());

// Whether one of the orders was invoiced before (has a follow-up): message 228 is asked then.
bool AnyOrderInvoiced(const TData& data, const std::vector<int>& orderIds);
bool AnyOrderInvoiced(const std::vector<FollowedOrder>& orders);

// The new document of type `targetType` for the company, built from the chosen documents (in
// their order) by the editor's constructor, its save key enabled. Throws DbError when the
// company is gone.
DocumentSession MakeCompanyDocumentFrom(TData& data, int companyNumber, int targetType, const std::vector<int>& sourceIds,
                                        const QDate& today = QDate::currentDate());

// Paying a document from this screen: only an invoice with something due; refused by message
// 221 (a member's inscription document) or 220 (never printed); a credit note, a paid invoice or
// one with nothing due stops silently. Nothing when the document is gone.
struct CompanyDocumentPayment {
    int message = 0;
    bool pay = false;
    int clientNo = 0;
    bool company = false;
    Money amountDue;
};
std::optional<CompanyDocumentPayment> CheckCompanyDocumentPayment(const TData& data, int documentId);

// The message that tells why a removal was refused (0: removed, nothing to tell).
int RemovalRefusalMessage(DocumentRemoval removal, int docType);

// The company's open invoices due before `today` (open, less paid than their amount), by ID.
std::vector<CompanyDocumentRow> DueCompanyInvoices(const TData& data, int companyNumber, const QDate& today);
// The due list: letter 24 with footer 23 for the company, previewed with `preview`, the logo
// with `showLogo`. False, printing nothing, when the company has no overdue invoice or the print
// failed; `none` tells which.
bool PrintCompanyDueList(TData& data, DocumentOutput& out, int companyNumber, bool preview, bool showLogo, const QDate& today,
                         bool* none = nullptr);

// The company a number typed in the quick search names (its code), when there is one.
std::optional<int> FindCompanyByTypedCode(const TData& data, const QString& text);
// The company's name as the screen heads it.
QString CompanyDocumentsName(const TData& data, int companyNumber);

}  // namespace vd
