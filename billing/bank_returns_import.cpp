#include "billing/bank_returns_import.h"

#include "billing/bank_batches.h"
#include "billing/debit_settlement.h"
#include "billing/rejections.h"
#include "core/db/columns.h"
#include "core/db/data_module.h"
#include "core/db/sql.h"
#include "core/db/table_rows.h"

namespace vd {

std::optional<ReturnFormat> ReturnFormatOfBankFile(int bankFile) {
    switch (bankFile) {
    case 0: return ReturnFormat::Mt940;
    case 1: return ReturnFormat::Dom80;
    case 3: return ReturnFormat::Ocr;
    case 4: return ReturnFormat::Lsv;
    default: return std::nullopt;
    }
}

ReturnFile ReadReturnFile(ReturnFormat format, const QByteArray& bytes) {
    switch (format) {
    case ReturnFormat::Mt940: return ReadMt940Return(bytes);
    case ReturnFormat::Dom80: return ReadDom80Return(bytes);
    case ReturnFormat::Ocr: return ReadOcrReturn(bytes);
    case ReturnFormat::Lsv: return ReadLsvReturn(bytes);
    }
    return {};
}

namespace {

// The open copy of a debit the bank collected from its old batch goes out of its new batch
// (moved, like the old one was), only while it is still open.
bool takeOutOpenDebit(TData& data, int recNo) {
    return execSql(data.database(), QStringLiteral("UPDATE BankExport SET Status = ? WHERE RecNo = ? AND COALESCE(Status, 0) = ?"),
                   {kTransactionMoved, recNo, kTransactionOpen})
               .numRowsAffected() == 1;
}

class Import {
public:
    Import(TData& data, const ReturnImportOptions& options, ReturnImportResult& result)
        : data_(data), options_(options), result_(result) {}

    void mt940(const ReturnRecord& r) {
        const auto debit = DebitFactsOf(data_, r.recNo);
        if (!debit) return;
        switch (r.action) {
        case ReturnAction::Confirm:
            slot(debit->batchId);
            if (debit->status == kTransactionSettled && debit->confirmed) return;
            if (!debit->live) return;
            confirm(*debit, r.line);
            break;
        case ReturnAction::Reverse:
            slot(debit->batchId);
            if (reverse(*debit, r.reason)) slot(debit->batchId).count += 1;
            break;
        case ReturnAction::Storno: storno(*debit, r.reason); break;
        case ReturnAction::Note: slot(debit->batchId); break;
        }
    }

    void dom80(const ReturnRecord& r) {
        const QString reference = r.reference.trimmed();
        if (reference.isEmpty()) return;
        const auto rows = LoadDebitFacts(data_, QStringLiteral("e.Incasso = ?"), {reference}, QStringLiteral("e.RecNo"));
        if (options_.unbookByReference) {
            // The last paid debit of the reference that was not rejected before comes back, also
            // when an earlier return of the bank confirmed it: this file is the bank's word that
            // it was not collected after all.
            for (auto it = rows.rbegin(); it != rows.rend(); ++it) {
                if (it->status != kTransactionSettled || !it->live || it->rejectCnt > 0) continue;
                slot(it->batchId);
                const bool counted = RecordDebitRejection(data_, it->recNo, std::nullopt);
                if (ReopenReturnedDebit(data_, it->recNo) == DebitChange::Reopened || counted) slot(it->batchId).count += 1;
                return;
            }
            return;
        }
        std::vector<DebitFacts> open;
        for (const DebitFacts& d : rows)
            if (d.status == kTransactionOpen && d.live) open.push_back(d);
        if (open.size() > 1) {
            result_.ambiguousLines.push_back(r.line);
            return;
        }
        if (open.size() == 1) confirm(open.front(), r.line);
    }

    void ocr(const ReturnRecord& r) {
        const auto rows = LoadDebitFacts(data_, QStringLiteral("e.Incasso = ?"), {r.reference}, QStringLiteral("e.BatchID, e.RecNo"));
        if (rows.empty()) {
            result_.unknownKids.append(r.reference);
            return;
        }
        const Money tolerance = Money::fromCents(1);
        for (const DebitFacts& d : rows) {
            if (d.status == kTransactionSettled && d.confirmed) continue;
            const Money off = d.amount > r.amount ? d.amount - r.amount : r.amount - d.amount;
            if (off > tolerance || !d.live) continue;
            confirm(d, r.line);
            return;
        }
    }

    void lsv(const ReturnRecord& r) {
        // Only the last four digits of the batch and five of the debit travel: every batch and
        // every block of 100000 debits they may stand for is a candidate.
        QSqlQuery q = execSql(data_.database(),
                              QStringLiteral("SELECT b.BatchID, COALESCE(b.Type, 0), MIN(e.RecNo), MAX(e.RecNo) FROM BankBatch b "
                                             "LEFT JOIN BankExport e ON e.BatchID = b.BatchID "
                                             "WHERE b.BatchID % 10000 = ? AND COALESCE(b.Deleted, ?) = ? "
                                             "GROUP BY b.BatchID, b.Type ORDER BY b.BatchID"),
                              {r.batchPart, false, false});
        struct Range { int batchId, type, low, high; };
        std::vector<Range> batches;
        while (q.next()) batches.push_back({q.value(0).toInt(), q.value(1).toInt(), q.value(2).toInt(), q.value(3).toInt()});
        std::vector<DebitFacts> candidates;
        for (const Range& b : batches) {
            slot(b.batchId);
            if (b.type == kBatchTest) continue;
            for (int block = b.low / 100000; block <= b.high / 100000; ++block) {
                const auto d = DebitFactsOf(data_, r.recNoPart + block * 100000);
                if (!d || d->batchId != b.batchId) continue;
                if (d->status == kTransactionOpen || (d->status == kTransactionSettled && !d->confirmed)) candidates.push_back(*d);
            }
        }
        if (candidates.size() > 1) {
            result_.ambiguousLines.push_back(r.line);
            return;
        }
        if (candidates.size() == 1) confirm(candidates.front(), r.line);
    }

private:
    ReturnBatchSummary& slot(int batchId) {
        for (ReturnBatchSummary& s : result_.batches)
            if (s.batchId == batchId) return s;
        result_.batches.push_back({batchId, 0, Money()});
        return result_.batches.back();
    }

    void counted(const DebitFacts& d) {
        ReturnBatchSummary& s = slot(d.batchId);
        s.count += 1;
        s.amount = RoundToCents(s.amount + d.amount);
    }

    // A moved debit the bank collected after all: its open copy is taken out of its batch when
    // that batch's file was not written yet; when it was, both are listed and neither changes.
    bool takeOutCopies(const DebitFacts& d) {
        if (d.status != kTransactionMoved || d.idbp <= 0) return true;
        QSqlQuery q = execSql(data_.database(),
                              QStringLiteral("SELECT e.RecNo, COALESCE(e.Status, 0), COALESCE(b.generated, 0) FROM BankExport e "
                                             "LEFT JOIN BankBatch b ON b.BatchID = e.BatchID "
                                             "WHERE e.IDBP = ? AND e.RecNo <> ? AND COALESCE(e.Status, 0) <> ? ORDER BY e.RecNo"),
                              {d.idbp, d.recNo, kTransactionMoved});
        std::vector<int> open;
        bool sent = false;
        while (q.next()) {
            const int recNo = q.value(0).toInt();
            if (q.value(1).toInt() != kTransactionOpen || q.value(2).toInt() != 0) {
                result_.movedAndSent.push_back({d.recNo, recNo});
                sent = true;
            } else {
                open.push_back(recNo);
            }
        }
        if (sent) return false;
        for (const int recNo : open)
            if (!takeOutOpenDebit(data_, recNo)) return false;
        return true;
    }

    void confirm(const DebitFacts& d, int line) {
        Q_UNUSED(line);
        if (!takeOutCopies(d)) return;
        ConfirmDebit(data_, d.recNo, options_.today);
        counted(d);
    }

    // A debit that came back: counted as a rejection (once) and opened again. A debit entry
    // without a STORNO line near it changes nothing; a moved debit stays moved, its copy open.
    bool reverse(const DebitFacts& d, const std::optional<QString>& reason) {
        if (d.status == kTransactionSettled && d.confirmed) return false;
        if (d.rejectCnt > 0 || !d.live) return false;
        if (!reason) return false;
        RecordDebitRejection(data_, d.recNo, reason);
        if (d.status != kTransactionMoved) ReopenReturnedDebit(data_, d.recNo);
        return true;
    }

    void storno(const DebitFacts& d, const std::optional<QString>& reason) {
        if (d.status == kTransactionOpen || !d.live) return;
        std::vector<DebitFacts> taken;
        if (d.type != 0) {
            taken.push_back(d);
        } else {
            // Product sales of one client may have gone as one debit: all of them come back.
            taken = LoadDebitFacts(data_, QStringLiteral("e.BatchID = ? AND e.CliAccount = ? AND e.Status = ? AND e.Type = 0"),
                               {d.batchId, d.cliAccount, kTransactionSettled}, QStringLiteral("e.RecNo"));
        }
        for (const DebitFacts& t : taken) {
            if (t.status == kTransactionSettled) ReopenReturnedDebit(data_, t.recNo);
            if (t.rejectCnt == 0 && reason) RecordDebitRejection(data_, t.recNo, reason);
            counted(t);
        }
    }

    TData& data_;
    const ReturnImportOptions& options_;
    ReturnImportResult& result_;
};

// The file's identity, claimed by the insert itself: a second desk reading the same file waits
// for the first one's commit and then finds it there.
bool claimIdentity(TData& data, const QString& identity) {
    QSqlQuery q = execSql(data.database(),
                          QStringLiteral("INSERT INTO ClieOPImports (Code) VALUES (?) ON CONFLICT (Code) DO NOTHING RETURNING Code"),
                          {identity.left(80)});
    return q.next();
}

}  // namespace

ReturnImportResult ImportBankReturn(TData& data, ReturnFormat format, const QByteArray& bytes, const ReturnImportOptions& options) {
    ReturnImportResult result;
    const ReturnFile file = ReadReturnFile(format, bytes);
    if (!file.read()) {
        result.message = file.refusal;
        result.messageLine = file.refusalLine;
        return result;
    }
    Transaction tx(data.database());
    if (!claimIdentity(data, file.identity)) {
        result.message = kMsgReturnFileReadBefore;
        return result;
    }
    Import import(data, options, result);
    const int total = int(file.records.size());
    result.records = total;
    for (int i = 0; i < total; ++i) {
        const ReturnRecord& r = file.records[size_t(i)];
        switch (format) {
        case ReturnFormat::Mt940: import.mt940(r); break;
        case ReturnFormat::Dom80: import.dom80(r); break;
        case ReturnFormat::Ocr: import.ocr(r); break;
        case ReturnFormat::Lsv: import.lsv(r); break;
        }
        if (options.progress && !options.progress(i + 1, total)) {
            ReturnImportResult cancelled;
            cancelled.cancelled = true;
            return cancelled;
        }
    }
    tx.commit();
    data.notifyChanged(QString(tbl::BankExport::TABLE));
    data.notifyChanged(QString(tbl::ClieOPImports::TABLE));
    return result;
}

}  // namespace vd
