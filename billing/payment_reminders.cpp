#include "billing/payment_reminders.h"

#include "billing/bank_batches.h"
#include "billing/billing_log.h"
#include "core/db/data_module.h"
#include "core/db/sql.h"
#include "core/db/stored_values.h"
#include "core/settings/workstation_settings.h"
#include "ledger/client_numbers.h"
#include "ledger/sales_documents.h"

#include <QSet>
#include <optional>

namespace vd {

namespace {

constexpr int kDocInvoices = 2;

int remindDays(int level) {
    switch (level) {
    case 1: return ws().RemindDays1;
    case 2: return ws().RemindDays2;
    case 3: return ws().RemindDays3;
    case 4: return ws().RemindDays4;
    default: return 0;
    }
}

// What the queue holds already, by document and by debit (a debit's RecNo may equal some
// document's ID).
struct QueuedKeys {
    QSet<int> documents;
    QSet<int> debits;
};
QueuedKeys queuedKeys(const TData& data) {
    QueuedKeys keys;
    QSqlQuery q = execSql(data.database(), QStringLiteral("SELECT InvNo, InvType FROM printQueue"));
    while (q.next()) (q.value(1).toInt() == kQueueDebitReminder ? keys.debits : keys.documents).insert(q.value(0).toInt());
    return keys;
}

// GetInvoiceInscriptionNo as a column of the documents' select: one statement fewer for each
// document queued.
QString inscriptionNoColumn(const TData& data) {
    return QStringLiteral("(%1)").arg(data.dialect().limit(
        QStringLiteral("SELECT L.ProdNo FROM InvoiceList L WHERE L.InvoiceNo = Invoices.ID AND %1 ORDER BY L.ID")
            .arg(InscriptionLineCondition(QStringLiteral("L"))),
        1));
}

int queueDocuments(TData& data, int docType, int level, int batchId, const QDate& deadline, const QueuedKeys* queued) {
    QString sql = QStringLiteral(
        "SELECT ID, InvType, InvNoStr, InvZip, CliType, ClientID, %1 FROM Invoices WHERE Status = 0 "
        "AND COALESCE(AmountPaid, 0) < Amount - 0.001 AND InvType = ? AND COALESCE(Reminders, 0) = ? AND PayDate <= ?")
                      .arg(inscriptionNoColumn(data));
    QVariantList params{docType, level - 1, deadline};
    if (queued) {
        sql += QStringLiteral(" AND batchID = ?");
        params << batchId;
    }
    sql += QStringLiteral(" ORDER BY ID");
    std::vector<PrintQueueEntry> due;
    {
        // Read to the end before writing: a server connection reads one result at a time.
        QSqlQuery q = execSql(data.database(), sql, params);
        while (q.next()) {
            PrintQueueEntry e;
            e.invNo = q.value(0).toInt();
            e.invType = q.value(1).toInt();
            e.invNoStr = q.value(2).toString();
            e.zip = q.value(3).toString();
            e.cliType = q.value(4).toInt();
            e.cliNum = q.value(5).toInt();
            e.linkedNr = q.value(6).toInt();
            if (queued && queued->documents.contains(e.invNo)) continue;
            due.push_back(e);
        }
    }
    int n = 0;
    for (PrintQueueEntry& e : due) {
        if (!ClaimDocumentReminderLevel(data, e.invNo, level)) continue;  // another desk raised it first
        e.subType = level + 1;
        if (queued) e.batchId = batchId;
        AppendPrintQueueRow(data, e);
        ++n;
    }
    return n;
}

int queueDebits(TData& data, int level, int batchId, const QDate& deadline, const QueuedKeys* queued) {
    std::vector<PrintQueueEntry> due;
    {
        QSqlQuery q = execSql(data.database(),
                              QStringLiteral("SELECT RecNo, BatchID, ClientID, Zip FROM BankExport WHERE Status = 0 AND Amount > 0 "
                                             "AND COALESCE(Reminder, 0) = ? AND Actdate <= ? AND BatchID = ? ORDER BY RecNo"),
                              {level - 1, deadline, batchId});
        while (q.next()) {
            PrintQueueEntry e;
            e.invNo = q.value(0).toInt();
            e.invType = kQueueDebitReminder;
            e.batchId = e.linkedNr = q.value(1).toInt();
            const int client = q.value(2).toInt();
            // A company's debit is addressed to the company, so that its letter is printed.
            e.cliType = IsCompanyClient(client) ? kDocClientCompany : kDocClientMember;
            e.cliNum = IsCompanyClient(client) ? CompanyOfClient(client) : client;
            e.zip = q.value(3).toString();
            if (queued && queued->debits.contains(e.invNo)) continue;
            due.push_back(e);
        }
    }
    int n = 0;
    for (PrintQueueEntry& e : due) {
        if (!ClaimDebitReminderLevel(data, e.invNo, level)) continue;
        e.subType = level + 1;
        AppendPrintQueueRow(data, e);
        ++n;
    }
    return n;
}

}  // namespace

std::vector<int> ReminderLevelsOf(int level) {
    if (level == 0) return {4, 3, 2, 1};
    if (level < 1 || level > kReminderLevels) return {};
    return {level};
}

QDate ReminderDeadline(int level, const QDate& today) { return today.addDays(-remindDays(level)); }

int GetInvoiceInscriptionNo(const TData& data, int invoiceId) {
    QSqlQuery q = execSql(data.database(),
                          QStringLiteral("SELECT ProdNo FROM InvoiceList WHERE InvoiceNo = ? AND %1 ORDER BY ID").arg(InscriptionLineCondition()),
                          {invoiceId});
    return q.next() ? q.value(0).toInt() : 0;
}

ReminderRun QueuePaymentReminders(TData& data, int docType, int level, bool fromBankExport, int batchId, const QDate& today) {
    ReminderRun run;
    const std::vector<int> levels = ReminderLevelsOf(level);
    if (levels.empty()) return run;
    Transaction tx(data.database());
    std::optional<QueuedKeys> queued;
    if (level > 0) queued = queuedKeys(data);
    for (const int l : levels) {
        const QDate deadline = ReminderDeadline(l, today);
        const int n = fromBankExport ? queueDebits(data, l, batchId, deadline, queued ? &*queued : nullptr)
                                     : queueDocuments(data, docType, l, batchId, deadline, queued ? &*queued : nullptr);
        run.byLevel[size_t(l)] = n;
        run.queued += n;
    }
    tx.commit();
    if (run.queued > 0)
        qCInfo(lcBilling) << "reminders queued:" << run.queued << "(type" << docType << "level" << level << "batch" << batchId
                          << (fromBankExport ? "debits)" : "documents)");
    return run;
}

ReminderRun QueueLoginReminders(TData& data, const QDate& today) { return QueuePaymentReminders(data, kDocInvoices, 0, false, 0, today); }

}  // namespace vd
