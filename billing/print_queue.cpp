#include "billing/print_queue.h"

#include "billing/bank_batches.h"
#include "billing/billing_log.h"
#include "core/db/data_module.h"
#include "core/db/sql.h"
#include "core/settings/workstation_settings.h"

namespace vd {

namespace {

// Knows whether anything it passed on went to a preview instead of the printer.
class WatchedOutput : public DocumentOutput {
public:
    explicit WatchedOutput(DocumentOutput& inner) : inner_(inner) {}
    bool output(const DocumentReport& report, bool preview) override {
        if (preview || inner_.showsOnly()) shown = true;
        return inner_.output(report, preview);
    }
    bool showsOnly() const override { return inner_.showsOnly(); }
    bool shown = false;

private:
    DocumentOutput& inner_;
};

bool exists(const TData& data, const char* sql, const QVariantList& params) {
    return scalar(data.database(), QString::fromLatin1(sql), params).toInt() > 0;
}

// Members and companies are looked up; a row for any other client type has none to look up.
bool clientThere(const TData& data, const PrintQueueEntry& row) {
    if (row.cliType == kDocClientMember) return exists(data, "SELECT COUNT(*) FROM Members WHERE Number = ?", {row.cliNum});
    if (row.cliType == kDocClientCompany) return exists(data, "SELECT COUNT(*) FROM Companies WHERE Number = ?", {row.cliNum});
    return true;
}

bool documentThere(const TData& data, int documentId) {
    return exists(data, "SELECT COUNT(*) FROM Invoices WHERE ID = ?", {documentId});
}

int firstLineProdNo(const TData& data, int documentId) {
    QSqlQuery q = execSql(data.database(), QStringLiteral("SELECT ProdNo FROM InvoiceList WHERE InvoiceNo = ? ORDER BY ID"), {documentId});
    return q.next() ? q.value(0).toInt() : 0;
}

}  // namespace

bool ChoosesQueueRow(const PrintQueueEntry& row, const PrintQueueChoice& c) {
    const bool reminder = IsReminderSubType(row.subType);
    const bool ofBatch = c.batchId <= 0 || row.batchId == c.batchId;
    switch (row.invType) {
    case kDocOffer: return c.offers;
    case kDocOrder: return c.orders;
    case kDocInvoice: return reminder ? c.reminders : row.subType == kQueueContract ? c.contract : c.invoices;
    case kDocCreditNote: return c.notes;
    case kDocPaymentSlip: return ofBatch && (reminder ? c.reminders : c.acceptGiro);
    case kQueueDebitReminder: return !reminder || (ofBatch && c.reminders);
    default: return row.invType > kDocCreditNote;  // the other kinds (4..8, above 10) always
    }
}

QueueRowPrint PrintQueueRow(TData& data, DocumentOutput& out, const PrintQueueEntry& row, const PrintQueueChoice& choice,
                            const QDate& printDate, const QDate& today) {
    if (!ChoosesQueueRow(row, choice)) return QueueRowPrint::NotChosen;
    if (!clientThere(data, row)) return QueueRowPrint::Missing;
    WatchedOutput watched(out);
    bool printed = false;
    if (IsReminderSubType(row.subType)) {
        if (row.invType == kQueueDebitReminder) {
            if (!exists(data, "SELECT COUNT(*) FROM BankExport WHERE BatchID = ? AND RecNo = ?", {row.linkedNr, row.invNo}))
                return QueueRowPrint::Missing;
            printed = PrintBankReminder(data, watched, row.linkedNr, row.invNo, row.subType);
        } else {
            if (!documentThere(data, row.invNo)) return QueueRowPrint::Missing;
            printed = PrintInvoiceReminder(data, watched, row.invNo, row.subType, row.linkedNr);
        }
    } else if (row.invType == kQueueDebitReminder) {
        // A debit has no document of its own: InvNo is its RecNo, not a document's ID.
        return QueueRowPrint::Missing;
    } else if (row.subType == kQueueContract) {
        if (!documentThere(data, row.invNo)) return QueueRowPrint::Missing;
        printed = PrintContractInvoice(data, watched, row.invNo, printDate, row.linkedNr);
    } else {
        const DocumentPrintResult r = PrintInvoiceDocument(data, row.invNo, 0, false, watched, today, PrintWrites::OnlyOnPaper);
        if (!r.found) return QueueRowPrint::Missing;
        // A kind without a layout (4 to 8, above 10) printed nothing and stays queued until
        // the queue is emptied: a queued document never goes unprinted.
        if (!r.printed && r.message == 0) return QueueRowPrint::NoLayout;
        printed = r.printed;
    }
    if (!printed) return QueueRowPrint::NotPrinted;
    return watched.shown ? QueueRowPrint::Shown : QueueRowPrint::Printed;
}

PrintQueueRun PrintThreeSlipsPerPage(TData& data, DocumentOutput& out, const PrintQueueChoice& choice, const QDate& today) {
    PrintQueueRun run;
    PrintQueueChoice slipsOnly;
    slipsOnly.acceptGiro = true;
    slipsOnly.batchId = choice.batchId;
    std::vector<int> rows;
    std::vector<MergeContext> slips;
    for (const PrintQueueEntry& row : ReadPrintQueue(data, PrintQueueOrder::Zip)) {
        if (row.invType != kDocPaymentSlip || !ChoosesQueueRow(row, slipsOnly)) continue;
        if (!documentThere(data, row.invNo) || !clientThere(data, row)) {
            ++run.missing;
            continue;
        }
        MergeContext context = DocumentMergeContext(data, row.invNo, today);
        context.inscriptionId = row.linkedNr;
        slips.push_back(context);
        rows.push_back(row.id);
    }
    if (slips.empty()) return run;
    WatchedOutput watched(out);
    if (!watched.output(BuildSlipSheetReport(data, slips), ws().Preview1)) {
        run.notPrinted = int(rows.size());
        return run;
    }
    if (watched.shown) {
        run.shown = int(rows.size());
        return run;
    }
    Transaction tx(data.database());
    for (const int id : rows) DeletePrintQueueRow(data, id);
    tx.commit();
    run.printed = run.slips = int(rows.size());
    return run;
}

PrintQueueRun RunPrintQueue(TData& data, DocumentOutput& out, const PrintQueueChoice& choice, const QDate& printDate,
                            const QDate& today, const std::function<bool(int done, int total)>& step) {
    PrintQueueRun run;
    const bool sheets = ws().AcceptGyrosPerA4 != 0;
    if (choice.acceptGiro && sheets) run = PrintThreeSlipsPerPage(data, out, choice, today);
    const bool more = choice.offers || choice.orders || choice.invoices || choice.notes || choice.reminders || choice.contract ||
                      (choice.acceptGiro && !sheets);
    if (!more) return run;
    // Slips printed on sheets are the sheet's: a slip the sheet left (shown, refused) is not
    // printed a second time on its own.
    PrintQueueChoice pass = choice;
    if (sheets) pass.acceptGiro = false;
    const std::vector<PrintQueueEntry> rows = ReadPrintQueue(data, PrintQueueOrder::InvNoStr);
    int output = 0;
    for (size_t i = 0; i < rows.size(); ++i) {
        switch (PrintQueueRow(data, out, rows[i], pass, printDate, today)) {
        case QueueRowPrint::Printed:
            DeletePrintQueueRow(data, rows[i].id);
            ++run.printed;
            if (rows[i].invType == kDocInvoice && rows[i].subType == kQueueContract) ++run.contracts;
            ++output;
            break;
        case QueueRowPrint::Shown:
            ++run.shown;
            ++output;
            break;
        case QueueRowPrint::Missing: ++run.missing; break;
        case QueueRowPrint::NotPrinted: ++run.notPrinted; break;
        case QueueRowPrint::NoLayout: ++run.noLayout; break;
        case QueueRowPrint::NotChosen: break;
        }
        if (step && !step(int(i) + 1, int(rows.size()))) {
            run.cancelled = true;
            break;
        }
    }
    if (output > 0 && !choice.acceptGiro && !choice.reminders && HasLetterTemplate(data, kTplQueueCover))
        PrintRtfDocument(data, out, kTplQueueCover, true, false, 0, MergeContext{});
    if (run.printed + run.shown + run.missing + run.notPrinted + run.noLayout > 0)
        qCInfo(lcBilling) << "print queue:" << run.printed << "printed," << run.shown << "shown," << run.missing << "missing,"
                          << run.notPrinted << "refused," << run.noLayout << "without a layout";
    return run;
}

int CountQueueRows(const TData& data, int batchId, int level) {
    if (level == 0)
        return scalar(data.database(), QStringLiteral("SELECT COUNT(*) FROM printQueue WHERE batchID = ? AND COALESCE(SubType, 0) = 0"),
                      {batchId})
            .toInt();
    return scalar(data.database(), QStringLiteral("SELECT COUNT(*) FROM printQueue WHERE batchID = ? AND SubType = ?"), {batchId, level + 1})
        .toInt();
}

void LowerReminderLevel(TData& data, int batchId, int level) {
    Transaction tx(data.database());
    LowerDebitReminderLevels(data, batchId, level);
    LowerDocumentReminderLevels(data, batchId, level);
    tx.commit();
}

std::optional<int> ReprintBatchSlips(TData& data, int batchId) {
    const QVariant type = scalar(data.database(), QStringLiteral("SELECT Type FROM BankBatch WHERE BatchID = ?"), {batchId});
    if (!type.isValid() || type.isNull() || type.toInt() != kBatchAcceptGiro) return std::nullopt;
    Transaction tx(data.database());
    std::vector<int> documents;
    {
        QSqlQuery q = execSql(data.database(),
                              QStringLiteral("SELECT I.ID FROM BankExport E JOIN BookedPayments B ON B.ID = E.IDBP "
                                             "JOIN Invoices I ON I.ID = B.Invoice WHERE E.BatchID = ? ORDER BY E.RecNo"),
                              {batchId});
        while (q.next()) documents.push_back(q.value(0).toInt());
    }
    for (const int id : documents) QueueCurrentDocument(data, id, firstLineProdNo(data, id));
    tx.commit();
    return int(documents.size());
}

}  // namespace vd
