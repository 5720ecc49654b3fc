#include "billing/payment_invoice.h"

#include "billing/document_editor.h"
#include "billing/document_lines.h"
#include "billing/product_lines.h"
#include "core/base/shared_codes.h"
#include "core/db/columns.h"
#include "core/db/data_module.h"
#include "core/db/number_series.h"
#include "core/db/sql.h"
#include "core/db/table_rows.h"
#include "ledger/sales_documents.h"
#include "pos/payment_screen.h"

#include <optional>

namespace vd {

InvoiceOfPaymentResult MakeInvoiceOfPayment(TData& data, const InvoiceOfPayment& r,
                                            const std::function<int(TData&, int, int)>& writeOrder,
                                            const std::function<bool(int, int, bool)>& print) {
    InvoiceOfPaymentResult out;
    const QDate today = QDate::currentDate();
    const auto companyInvoice = [&] {
        CompanyDocumentRequest d;
        d.docType = dtInvoice;
        d.companyNumber = r.companyNo;
        return CreateDocument(data, d, today);
    };
    const auto memberInvoice = [&](int sourceKind) {
        ClientDocumentRequest d;
        d.docType = dtInvoice;
        d.sourceKind = sourceKind;
        d.memberNumber = r.memberNo;
        return CreateForClient(data, d, today);
    };
    std::optional<DocumentSession> session;
    int orderNo = r.orderNo;
    {
        Transaction tx(data.database());
        switch (r.kind) {
        case pkProducts: {
            if (!r.orderWritten) {
                if (!writeOrder) return out;  // a sale without an order writer has nothing to invoice
                orderNo = writeOrder(data, 0, 0);  // the session of the sale is looked up by the writer
                out.wroteOrder = true;
                out.orderNo = orderNo;
            }
            const bool agendaCompany = r.agendaSale && r.company;
            session = r.company ? companyInvoice() : memberInvoice(r.kind);
            AddOrderLines(data, session->documentId, orderNo);
            // The sale's order holds these lines already: printing the invoice sends none again.
            for (const QVariantMap& l :
                 selectRows(data, tbl::InvoiceList::TABLE, data.dialect().ident(tbl::InvoiceList::InvoiceNo) + QStringLiteral(" = ?"),
                            {session->documentId}))
                ClaimDocumentLineForOrder(data, valueOf(l, tbl::InvoiceList::ID).toInt());
            out.booked = agendaCompany;
            break;
        }
        case pkInscription: {
            const QList<int> ids(r.monthlyPaymentIds.begin(), r.monthlyPaymentIds.end());
            if (r.company) {
                session = companyInvoice();
                AddSelectedCompanyMonthlyPayments(data, session->documentId, ids);
            } else {
                session = memberInvoice(kSourceInscriptionPayments);
                AddSelectedMonthlyPayments(data, *session, ids);
            }
            break;
        }
        case pkMembership: {
            session = memberInvoice(kSourceMembership);
            AddMembershipLines(data, *session, r.membershipId);
            break;
        }
        default:
            return out;
        }
        DocumentEditor editor(data, *session);
        editor.finishLoading();
        if (editor.lines().empty()) {
            // Nothing of it could go on an invoice (already on one): no empty document is left.
            editor.close();
            tx.commit();
            out.booked = false;
            return out;
        }
        editor.save();
        tx.commit();
    }
    out.invoiceId = session->documentId;
    // Printed after the commit: a printer that takes its time holds no other desk back.
    if (print) {
        DocumentEditor editor(data, *session);
        editor.print(print);
    }
    return out;
}

}  // namespace vd
