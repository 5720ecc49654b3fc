#include "statistics/supplier_statistics.h"

#include "core/db/data_module.h"
#include "core/db/sql.h"
#include "core/texts/captions.h"

#include <QSqlQuery>

namespace vd {

namespace {

constexpr int kDocInvoice = 2;
constexpr int kDocCreditNote = 3;
constexpr int kLineProduct = 0;

}  // namespace

SupplierStatistics ReadSupplierStatistics(const TData& data, int supplier, const QDate& from, const QDate& until) {
    SupplierStatistics out;
    out.supplier = supplier;
    out.from = from;
    out.until = until;
    const QSqlDatabase db = data.database();
    {
        QSqlQuery q = execSql(db, QStringLiteral("SELECT Company FROM Companies WHERE Number = ?"), {supplier});
        if (q.next()) out.supplierName = q.value(0).toString();
    }
    if (!from.isValid() || !until.isValid() || until < from) return out;
    // The lines one by one, in the order of the report; their amounts are added up as money here,
    // never as floating point in the database.
    QSqlQuery q = execSql(
        db,
        QStringLiteral("SELECT L.ProdNo, L.ProdName, I.ID, I.InvType, I.InvNoStr, I.InvCompany, I.RegDate, I.ClientID, "
                       "I.printdate, P.Supplier, L.Qty, L.PriceExclvatTot, L.VatTot, L.PriceInclVatTot "
                       "FROM Invoices I JOIN InvoiceList L ON L.InvoiceNo = I.ID JOIN Products P ON P.ID = L.ProdNo "
                       "WHERE I.InvType >= ? AND I.InvType <= ? AND I.RegDate >= ? AND I.RegDate <= ? "
                       "AND L.ProdType = ? AND P.Supplier = ? "
                       "ORDER BY L.ProdNo, I.RegDate, I.ID, L.ProdName, L.ID"),
        {kDocInvoice, kDocCreditNote, from, until, kLineProduct, supplier});
    while (q.next()) {
        const int prodNo = q.value(0).toInt();
        const QString prodName = q.value(1).toString();
        const int invoiceId = q.value(2).toInt();
        if (out.products.empty() || out.products.back().prodNo != prodNo) {
            SupplierStatProduct p;
            p.prodNo = prodNo;
            p.prodName = prodName;
            out.products.push_back(p);
        }
        std::vector<SupplierStatRow>& rows = out.products.back().rows;
        // One row per product (number and name) and document: the lines of a document are read
        // together, so its row is among those read since the document began.
        SupplierStatRow* row = nullptr;
        for (auto it = rows.rbegin(); it != rows.rend() && it->invoiceId == invoiceId; ++it)
            if (it->prodName == prodName) {
                row = &*it;
                break;
            }
        if (!row) {
            SupplierStatRow r;
            r.prodNo = prodNo;
            r.prodName = prodName;
            r.invoiceId = invoiceId;
            r.invType = q.value(3).toInt();
            r.invNoStr = q.value(4).toString();
            r.invCompany = q.value(5).toString();
            r.regDate = q.value(6).toDate();
            r.clientId = q.value(7).toInt();
            r.printDate = q.value(8).toDate();
            r.supplier = q.value(9).toInt();
            rows.push_back(r);
            row = &rows.back();
        }
        row->totQty += q.value(10).toLongLong();
        row->excl += Money::fromVariant(q.value(11));
        row->vat += Money::fromVariant(q.value(12));
        row->amount += Money::fromVariant(q.value(13));
    }
    for (SupplierStatProduct& p : out.products) {
        for (SupplierStatRow& r : p.rows) {
            r.qtyShow = r.invType == kDocInvoice ? r.totQty : -r.totQty;
            p.qtyShow += r.qtyShow;
            p.excl += r.excl;
            p.vat += r.vat;
            p.amount += r.amount;
        }
        out.excl += p.excl;
        out.vat += p.vat;
        out.amount += p.amount;
    }
    return out;
}

Sheet SupplierStatisticsSheet(const SupplierStatistics& stat) {
    Sheet sheet;
    sheet.name = GetCaption(1171);
    sheet.columns = {{GetCaption(143), SheetCellKind::Text},   {GetCaption(860), SheetCellKind::Text},
                     {GetCaption(877), SheetCellKind::Text},   {GetCaption(139), SheetCellKind::Number},
                     {GetCaption(155), SheetCellKind::Money},  {GetCaption(173), SheetCellKind::Money},
                     {GetCaption(154), SheetCellKind::Money}};
    for (const SupplierStatProduct& p : stat.products) {
        sheet.rows.push_back({p.prodName, QVariant(), QVariant(), QVariant(), QVariant(), QVariant(), QVariant()});
        for (const SupplierStatRow& r : p.rows)
            sheet.rows.push_back({QVariant(), r.invCompany, r.invNoStr, QVariant(r.qtyShow), r.excl.toVariant(),
                                  r.vat.toVariant(), r.amount.toVariant()});
    }
    return sheet;
}

}  // namespace vd
