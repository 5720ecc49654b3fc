#include "billing/batch_list_report.h"

#include "core/texts/captions.h"

#include <QLocale>

namespace vd {

namespace {

QString dateText(const QDate& d) { return d.isValid() ? QLocale().toString(d, QLocale::ShortFormat) : QString(); }

QVariant dateCell(const QDate& d) { return d.isValid() ? QVariant(d) : QVariant(); }

SheetColumn column(int caption, SheetCellKind kind = SheetCellKind::Text) { return {GetCaption(caption), kind}; }

}  // namespace

bool BankFileHasIncasso(int bankFile) { return bankFile == 1 || bankFile == 3 || bankFile == 4; }

BatchListPrint BatchListPrintOf(const BatchListRow& batch, const std::vector<BatchTransactionRow>& transactions) {
    BatchListPrint p;
    p.title = GetCaption(314);
    const auto line = [&p](int caption, const QString& value) { p.subtitle << GetCaption(caption) + QStringLiteral(": ") + value; };
    line(320, QString::number(batch.batchId));
    line(172, dateText(batch.batchDate));
    line(115, dateText(batch.dateUntil));
    line(138, FormatMoney(batch.totalAmount));
    line(322, QString::number(batch.transactions));
    line(323, QString::number(batch.transFailed));
    line(324, batch.batchName);
    line(1144, FormatMoney(batch.amountGener));
    p.headers << QStringLiteral("ID") << GetCaption(1) << GetCaption(191) << GetCaption(171) << GetCaption(86) << GetCaption(172)
              << GetCaption(170);
    for (const BatchTransactionRow& t : transactions)
        p.rows.push_back({t.idMethod, t.name, t.cliAccount, FormatMoney(t.amount), t.statusStr, dateText(t.actDate), t.pName});
    return p;
}

Sheet BatchTransactionsSheet(const std::vector<BatchTransactionRow>& transactions, bool withIncasso, bool multiClub) {
    using K = SheetCellKind;
    Sheet s;
    s.name = GetCaption(322);
    s.columns = {column(3), column(191)};
    if (withIncasso) s.columns.push_back(column(416));
    for (const SheetColumn& c : {column(171, K::Money), column(86), column(172, K::Date), column(170), column(112, K::Number),
                                 column(48), column(49), column(50), column(1029, K::Number), column(1836, K::Number), column(1837)})
        s.columns.push_back(c);
    if (multiClub) {
        s.columns.push_back(column(1423));
        s.columns.push_back(column(886));
    }
    for (const BatchTransactionRow& t : transactions) {
        std::vector<QVariant> row = {t.name, t.cliAccount};
        if (withIncasso) row.push_back(t.incasso);
        for (const QVariant& v : {t.amount.toVariant(), QVariant(t.statusStr), dateCell(t.actDate), QVariant(t.pName),
                                  QVariant(t.pVis), QVariant(t.address), QVariant(t.zip), QVariant(t.city), QVariant(t.recNo),
                                  QVariant(t.rejectCnt), QVariant(t.rejectReason)})
            row.push_back(v);
        if (multiClub) {
            row.push_back(t.clubName);
            row.push_back(t.provinceName);
        }
        s.rows.push_back(std::move(row));
    }
    return s;
}

Sheet BankBatchesSheet(const std::vector<BatchListRow>& batches, bool multiClub) {
    using K = SheetCellKind;
    Sheet s;
    s.name = GetCaption(320);
    s.columns = {column(320, K::Number), column(172, K::Date), column(115, K::Date), column(138, K::Money), column(322, K::Number),
                 column(324), column(323, K::Number), column(1144, K::Money), column(1145)};
    if (multiClub) s.columns.push_back(column(1834));
    for (const BatchListRow& b : batches) {
        std::vector<QVariant> row = {b.batchId, dateCell(b.batchDate), dateCell(b.dateUntil), b.totalAmount.toVariant(),
                                     b.transactions, b.batchName, b.transFailed, b.amountGener.toVariant(), b.typeStr};
        if (multiClub) row.push_back(b.clubName);
        s.rows.push_back(std::move(row));
    }
    return s;
}

Sheet PayControlSheet(const std::vector<PayControlRow>& rows) {
    using K = SheetCellKind;
    Sheet s;
    s.name = GetCaption(228);
    s.columns = {column(3), column(171, K::Money), column(406, K::Money), column(86), column(172, K::Date), column(170), column(83, K::Number)};
    for (const PayControlRow& r : rows)
        s.rows.push_back({r.cliName, r.amountInclVat.toVariant(), r.amountPaid.toVariant(), r.statusStr, dateCell(r.date),
                          r.name, r.id});
    return s;
}

}  // namespace vd
