/*
 * Reads a company's rows from the invoices table and turns each into a display row, both for a tab
 * and for the list of overdue invoices. Around those reads sit small decisions: which question or
 * refusal a removal shows, which keys a tab has, and whether a document may be paid here.
 * Creating, paying and printing are prepared here and handed to shared functions. The current day
 * comes in as a parameter, so the rows of one call are judged against the same date.
 */
#include "billing/company_documents.h"

#include <algorithm>

#include "billing/document_print.h"
#include "billing/invoice_overview.h"
#include "core/db/columns.h"
#include "core/db/data_module.h"
#include "core/db/number_series.h"
#include "core/db/sql.h"
#include "core/db/stored_values.h"
#include "core/db/table_rows.h"
#include "members/company_store.h"

namespace vd {

namespace {

namespace inv = tbl::Invoices;

QString eq(const TData& data, const ColumnName& column) { return data.dialect().ident(column) + QStringLiteral(" = ?"); }

// Stored columns are copied as they are, but the amount due, status text and reminder text come
// from InvoiceShownFields, which works from the facts gathered here and the given day. Both list
// readers use this function, so a document shows the same values in either.
CompanyDocumentRow rowOf(const QVariantMap& h, const QDate& today) {
    CompanyDocumentRow r;
    r.id = valueOf(h, inv::ID).toInt();
    r.invType = valueOf(h, inv::InvType).toInt();
    r.regDate = storedDate(valueOf(h, inv::RegDate));
    r.invNoStr = valueOf(h, inv::InvNoStr).toString();
    r.amount = Money::fromVariant(valueOf(h, inv::Amount));
    r.payDate = storedDate(valueOf(h, inv::PayDate));
    r.printDate = storedDate(valueOf(h, inv::printdate));
    r.followUp = valueOf(h, inv::FollowUp).toInt();
    r.followUpStr = valueOf(h, inv::FollowUpStr).toString();
    r.linkInvStr = valueOf(h, inv::LinkInvStr).toString();
    r.status = valueOf(h, inv::Status).toInt();
    InvoiceFieldFacts facts;
    facts.status = r.status;
    facts.amount = r.amount;
    facts.amountPaid = Money::fromVariant(valueOf(h, inv::AmountPaid));
    facts.payDate = r.payDate;
    facts.reminders = valueOf(h, inv::Reminders).toInt();
    const InvoiceFields shown = InvoiceShownFields(facts, today);
    r.amountDue = shown.amountDue;
    r.statusStr = shown.statusStr;
    r.remindersStr = shown.remindersStr;
    return r;
}

}  // namespace

// A tab outside the four gives 0, which stands for no question.
int RemoveQuestion(int tab) {
    switch (tab) {
    case kTabOffers: return kMsgRemoveOffer;
    case kTabOrders: return kMsgRemoveOrder;
    case kTabInvoices: return kMsgRemoveInvoice;
    case kTabCreditNotes: return kMsgRemoveCreditNote;
    default: return 0;
    }
}

// This range test relies on the order of the tab constants: 0, 1 and 2 pass, while 3 (credit
// notes) and -1 do not.
bool TabHasNewKey(int tab) { return tab >= kTabOffers && tab < kTabCreditNotes; }
bool TabHasOverviewKey(int tab) { return tab == kTabInvoices || tab == kTabCreditNotes; }

std::vector<CompanyDocumentRow> ReadCompanyDocuments(const TData& data, int companyNumber, int docType, const QDate& today) {
    std::vector<CompanyDocumentRow> out;
    const Dialect& d = data.dialect();
    // The client type is matched along with the number, so a document of another kind of client
    // with the same number stays out. The values are bound in the order of the question marks.
    for (const QVariantMap& h : selectRows(data, inv::TABLE,
                                           eq(data, inv::CliType) + QStringLiteral(" AND ") + eq(data, inv::ClientID) +
                                               QStringLiteral(" AND ") + eq(data, inv::InvType),
                                           {kDocClientCompany, companyNumber, docType}, d.ident(inv::ID)))
        out.push_back(rowOf(h, today));
    return out;
}

// Works on orders already read, so it needs no database. An empty list gives false.
bool AnyOrderInvoiced(const std::vector<FollowedOrder>& orders) {
    return std::any_of(orders.begin(), orders.end(), [](const FollowedOrder& o) { return o.seenFollowUp != 0; });
}

bool AnyOrderInvoiced(const TData& data, const std::vector<int>& orderIds) { return AnyOrderInvoiced(ReadFollowedOrders(data, orderIds)); }

DocumentSession MakeCompanyDocumentFrom(TData& data, int companyNumber, int targetType, const std::vector<int>& sourceIds,
                                        const QDate& today) {
    CompanyDocumentRequest request;
    request.docType = targetType;
    request.companyNumber = companyNumber;
    request.isNew = true;
    request.sourceDocumentIds = sourceIds;
    DocumentSession session = CreateDocument(data, request, today);
    // The document made of the rows chosen is the editor's change to save or drop.
    session.startsPending = true;
    return session;
}

// A refusal message takes precedence over paying. With no message, an amount due of -12.50 gives
// message 0 and pay false, so the caller has nothing to tell and nothing to pay.
std::optional<CompanyDocumentPayment> CheckCompanyDocumentPayment(const TData& data, int documentId) {
    const std::optional<OverviewPayment> p = CheckOverviewPayment(data, documentId);
    if (!p) return std::nullopt;
    CompanyDocumentPayment out;
    out.message = p->check.message;
    out.clientNo = p->clientNo;
    out.company = p->company;
    out.amountDue = p->amountDue;
    const int type = scalar(data.database(), QStringLiteral("SELECT InvType FROM Invoices WHERE ID = ?"), {documentId}).toInt();
    // Only what is owed is paid here: never a credit note, never a negative amount due.
    out.pay = !out.message && p->check.pay && type == dtInvoice && p->amountDue.raw() > 0;
    return out;
}

// Refusals without a case of their own depend on the document type: an invoice gets the question
// that offers a credit note instead, other types get the plain refusal.
int RemovalRefusalMessage(DocumentRemoval removal, int docType) {
    switch (removal) {
    case DocumentRemoval::Removed: return 0;
    case DocumentRemoval::Gone: return kMsgDocumentGone;
    case DocumentRemoval::Credited: return kMsgRemoveRefusedCredited;
    default: return docType == dtInvoice ? kMsgRemoveRefusedCredit : kMsgRemoveRefused;
    }
}

std::vector<CompanyDocumentRow> DueCompanyInvoices(const TData& data, int companyNumber, const QDate& today) {
    std::vector<CompanyDocumentRow> out;
    // A null Status counts as open and a null AmountPaid as nothing paid. An amount of 100 with 40
    // paid is listed, with 100 paid it is not. Both comparisons are strict, so an invoice due
    // today is not overdue yet, and one without a PayDate never matches.
    for (const QVariantMap& h :
         selectRows(data, inv::TABLE,
                    QStringLiteral("COALESCE(Status, 0) = 0 AND COALESCE(AmountPaid, 0) < Amount AND InvType = ? AND PayDate < ? "
                                   "AND CliType = ? AND ClientID = ?"),
                    {dtInvoice, today, kDocClientCompany, companyNumber}, data.dialect().ident(inv::ID)))
        out.push_back(rowOf(h, today));
    return out;
}

bool PrintCompanyDueList(TData& data, DocumentOutput& out, int companyNumber, bool preview, bool showLogo, const QDate& today,
                         bool* none) {
    const bool empty = DueCompanyInvoices(data, companyNumber, today).empty();
    // Set before either return, so a false result can be told apart: true here means nothing was
    // overdue, false means the print itself failed.
    if (none) *none = empty;
    if (empty) return false;
    MergeContext context;
    context.companyNumber = companyNumber;
    context.today = today;
    return PrintRtfDocument(data, out, kTplCompanyDueList, preview, showLogo, kTplFooter, context);
}

std::optional<int> FindCompanyByTypedCode(const TData& data, const QString& text) {
    const std::optional<int> code = QuickSearchCode(text);
    // Text that yields no code ends here, before the companies are searched.
    if (!code) return std::nullopt;
    return CompanyStore(const_cast<TData&>(data)).findByCode(*code);
}

QString CompanyDocumentsName(const TData& data, int companyNumber) {
    return scalar(data.database(), QStringLiteral("SELECT Company FROM Companies WHERE Number = ?"), {companyNumber}).toString();
}

}  // namespace vd
