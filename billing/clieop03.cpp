#include "billing/clieop03.h"

#include "ledger/account_checks.h"
#include "billing/bank_fields.h"
#include "core/base/cp1252.h"
#include "core/base/text_routines.h"
#include "core/db/columns.h"
#include "core/db/data_module.h"
#include "core/db/sql.h"
#include "core/db/table_rows.h"
#include "core/settings/workstation_settings.h"
#include "core/texts/captions.h"
#include "platform/private_files.h"

#include <QDir>
#include <QFile>
#include <QLocale>
#include <stdexcept>

namespace vd {

namespace {

constexpr qint64 kHashModulus = 10000000000LL;  // the trailer keeps the last ten digits
constexpr int kBatchNumbersPerCycle = 9999;

// Amount in whole cents, halves to the even cent.
qint64 cents(Money amount) { return divRoundHalfEven(amount.raw(), Money::kScale / 100); }

QString zeros(qint64 value, int n) { return PadZerosLeft(QString::number(value), n); }

// The last ten digits of an account's digits, as a number.
qint64 hashPart(const QString& digits) { return digits.right(10).toLongLong(); }

bool below(Money amount) { return amount < Money::fromRaw(10); }  // 0.001

// A text as a record may carry it: a control character (a CR LF in a holder's name, a tab) would
// end or shift the fixed-width record, so each becomes a blank.
QString recordText(const QString& text) {
    QString out = text;
    for (QChar& c : out)
        if (c.category() == QChar::Other_Control || c.category() == QChar::Separator_Line ||
            c.category() == QChar::Separator_Paragraph)
            c = QLatin1Char(' ');
    return out;
}

// The four digits of the batch number. The bank refuses a batch whose number it has seen from
// the same club within its duplicate check, which looks back a limited time, and the format
// knows no batch 0000. Counting 1 to 9999 and then from 1 again keeps the four digits, never
// writes 0000 and repeats a number only after 9999 further batches, far beyond that window;
// cutting to the last four digits would have made batch 10000 into 0000 and batch 10001 into
// the 0001 of the club's first batch.
QString batchNumberField(int number) {
    const int n = number > 0 ? (number - 1) % kBatchNumbersPerCycle + 1 : 0;
    return zeros(n, 4);
}

// Two digits of day, month and year, with `separator` between them (none for the headers).
QString shortDate(const QDate& d, const QString& separator) {
    if (!d.isValid()) return QString();
    auto two = [](int n) { return QString::number(n % 100).rightJustified(2, QLatin1Char('0')); };
    return two(d.day()) + separator + two(d.month()) + separator + two(d.year());
}

class RecordWriter {
public:
    explicit RecordWriter(qsizetype records) { text_.reserve(records * 52); }
    void record(const QString& text) {
        Q_ASSERT(text.size() == 50);
        text_ += text;
        text_ += QStringLiteral("\r\n");
    }
    QByteArray take() const { return toCp1252(text_); }

private:
    QString text_;
};

}  // namespace

BankFileOptions BankFileOptions::fromSettings(const QDate& today, const QString& description) {
    BankFileOptions o;
    o.today = today;
    o.description = description;
    o.raboBank = ws().RaboBank;
    o.cliOpExtension = ws().CliOPextension.isEmpty() ? QStringLiteral("cli") : ws().CliOPextension;
    o.grouping = ws().GroupperClientClieop;
    o.useReadback = ws().UseReadbackClieOP;
    o.paymentCaption = GetCaption(170);
    return o;
}

ClubBankData LoadClubBankData(TData& data, int clubTs) {
    namespace rg = tbl::Registration;
    const QString where = data.dialect().ident(rg::ID) + QStringLiteral(" = ?");
    auto rows = clubTs > 0 ? selectRows(data, rg::TABLE, where, {clubTs}) : std::vector<QVariantMap>{};
    if (rows.empty()) rows = selectRows(data, rg::TABLE, where, {data.registrationRowId()});
    ClubBankData club;
    if (rows.empty()) return club;
    club.companyName = rows.front().value(rg::CompanyName).toString();
    club.incassoNo = rows.front().value(rg::IncassoNo).toString();
    club.companyBankAccount = rows.front().value(rg::CompanyBankAccount).toString();
    return club;
}

bool ClubAccountFitsClieOp03(const ClubBankData& club) { return !DutchAccountDigits(club.incassoNo).isEmpty(); }

BuiltBankFile BuildClieOp03File(int batchId, int raboNr, int fileNo, const std::vector<BankDebit>& rows,
                                const ClubBankData& club, const BankFileOptions& options,
                                const WalkProgressFn& progress) {
    BuiltBankFile out;
    out.FileName = options.raboBank ? QStringLiteral("clieop03.") + PadZerosLeft(QString::number(raboNr), 3)
                                    : options.cliOpExtension + QLatin1Char('.') + QString::number(batchId);
    // The account numeric fields carry exactly the number the check passed: digits only, never
    // cut to ten digits from a longer text.
    const QString clubDigits = DutchAccountDigits(club.incassoNo);
    if (clubDigits.isEmpty()) {
        out.message = kMsgClubAccountInvalid;
        return out;
    }
    const QDate today = options.today;
    const QString companyName = recordText(club.companyName);
    RecordWriter w(qsizetype(rows.size()) * 5 + 6);
    // The file identification: the day of the month and the day's file number, then the
    // duplicate code 1 (a first submission).
    w.record(QStringLiteral("0001A") + shortDate(today, QString()) + QStringLiteral("CLIEOP03") +
             PadSpacesRight(companyName, 5) + zeros(today.day(), 2) + zeros(fileNo, 2) + QStringLiteral("1") +
             Spaces(21));
    w.record(QStringLiteral("0010B10") + PadZerosLeft(clubDigits, 10) + batchNumberField(options.raboBank ? raboNr : batchId) +
             QStringLiteral("EUR") + Spaces(26));
    w.record(QStringLiteral("0020A") + PadSpacesRight(QStringLiteral("ABONNEMENT"), 32) + Spaces(13));
    w.record(QStringLiteral("0030B1") + shortDate(today.addDays(1), QString()) + PadSpacesRight(companyName, 35) +
             QStringLiteral("P") + Spaces(2));

    qint64 hash = 0;
    const WriteDebitFn writeDebit = [&](const BankDebit& row, Money amount) {
        const QString payerDigits = DutchAccountDigits(row.cliAccount);
        if (payerDigits.isEmpty()) {
            out.refusedRecNos.append(row.recNo);
            out.refused.append(RefusedDebit{row.recNo, row.name, row.cliAccount});
            ++out.FailedCount;
            return false;
        }
        if (below(amount)) {
            ++out.FailedCount;
            return false;
        }
        ++out.WrittenCount;
        hash = (hash + hashPart(payerDigits) + hashPart(clubDigits)) % kHashModulus;
        out.GeneratedAmount += RoundToCents(amount);
        w.record(QStringLiteral("0100A1001") + zeros(cents(amount), 12) + PadZerosLeft(payerDigits, 10) +
                 PadZerosLeft(clubDigits, 10) + Spaces(9));
        w.record(QStringLiteral("0110B") + PadSpacesRight(recordText(row.name), 35) + Spaces(10));
        w.record(QStringLiteral("0113B") + PadSpacesRight(recordText(row.city), 35) + Spaces(10));
        w.record(QStringLiteral("0150A") +
                 PadSpacesRight(QStringLiteral("Vanaf ") + shortDate(row.actDate, QStringLiteral("-")), 16) +
                 Spaces(29));
        const QString reference =
            options.useReadback ? QStringLiteral("VM+*") + QString::number(row.recNo) + QLatin1Char(' ') : QString();
        const QString text = reference + options.description + QLatin1Char(' ') + row.idMethod + QLatin1Char(' ') +
                             (options.grouping ? options.paymentCaption : row.pName);
        w.record(QStringLiteral("0160A") + PadSpacesRight(recordText(text), 32) + Spaces(13));
        return true;
    };
    if (!WalkBatchDebits(rows, options.grouping, writeDebit, progress)) {
        out.cancelled = true;
        return out;
    }

    out.AccountHash = hash;
    w.record(QStringLiteral("9990A") + zeros(cents(out.GeneratedAmount), 18) + zeros(hash, 10) +
             zeros(out.WrittenCount, 7) + Spaces(10));
    w.record(QStringLiteral("9999A") + Spaces(45));
    out.bytes = w.take();
    return out;
}

BuiltBankFile BuildTabDebitFile(int batchId, const std::vector<BankDebit>& rows, const ClubBankData& club,
                                const BankFileOptions& options, const WalkProgressFn& progress) {
    BuiltBankFile out;
    out.FileName = QString::number(batchId) + QStringLiteral(".txt");
    if (club.companyBankAccount.size() < 6) {
        out.message = kMsgClubAccountInvalid;
        return out;
    }
    QString text = QStringLiteral(
        "Rekening\tBedrag\tMunt\tGeincasseerde code\tGeinc.Rekening\tZuiver\tNaam\tWoonplaats\t"
        "Omschrijving 1\tOmschrijving 2\tOmschrijving 3\tVerwerking\r\n");
    const QString processed = QLocale().toString(options.today, QLocale::ShortFormat);
    const int total = int(rows.size());
    for (int i = 0; i < total; ++i) {
        const BankDebit& row = rows[size_t(i)];
        if (row.status == kTransactionOpen) {
            if (row.cliAccount.size() < 6) {
                out.refusedRecNos.append(row.recNo);
                out.refused.append(RefusedDebit{row.recNo, row.name, row.cliAccount});
                ++out.FailedCount;
            } else if (club.incassoNo.size() < 6 || below(row.amount)) {
                ++out.FailedCount;
            } else {
                ++out.WrittenCount;
                out.GeneratedAmount += RoundToCents(row.amount);
                const QStringList columns{club.incassoNo,
                                          QString::number(cents(row.amount)),
                                          QStringLiteral("EUR"),
                                          QString(),
                                          row.cliAccount,
                                          QString::number(out.WrittenCount),
                                          row.name,
                                          row.city,
                                          QStringLiteral("Tot ") + shortDate(row.actDate, QStringLiteral("-")),
                                          row.pName,
                                          QString(),
                                          processed};
                QStringList cleaned;
                for (const QString& c : columns) cleaned << recordText(c);
                text += cleaned.join(QLatin1Char('\t')) + QStringLiteral("\r\n");
            }
        }
        if (progress && !progress(i + 1, total)) {
            out.cancelled = true;
            return out;
        }
    }
    out.bytes = toCp1252(text);
    return out;
}

int DrawClieOpFileNumber(TData& data, const QDate& day) {
    namespace fd = tbl::BankFileDays;
    Transaction tx(data.database());
    // Two desks writing a file at once must not both take the day's next number.
    claimInTransaction(data, QStringLiteral("BankFileDays:%1").arg(day.toString(Qt::ISODate)));
    const QString where = data.dialect().ident(fd::FileDate) + QStringLiteral(" = ?");
    const auto rows = selectRows(data, fd::TABLE, where, {day});
    int number = 1;
    if (rows.empty()) {
        insertRow(data, fd::TABLE, {{fd::FileDate, day}, {fd::FileNo, 1}});
    } else {
        number = rows.front().value(fd::FileNo).toInt() + 1;
        if (number > kClieOpFilesPerDay) {
            tx.commit();
            return 0;
        }
        updateRows(data, fd::TABLE, {{fd::FileNo, number}}, where, {day});
    }
    tx.commit();
    return number;
}

QString RefusedDebitsText(const QList<RefusedDebit>& refused) {
    QStringList lines;
    for (const RefusedDebit& r : refused)
        lines << QStringLiteral("%1 %2 (%3)").arg(QString::number(r.recNo), r.name.trimmed(), r.account.trimmed());
    return lines.join(QStringLiteral("; "));
}

QString ClieOpFolder(const TData& data) {
    const QString map = ws().bankFileMap;
    if (!map.isEmpty()) return map.endsWith(QLatin1Char('/')) ? map : map + QLatin1Char('/');
    return data.DataDir + QStringLiteral("ClieOP_OUT/");
}

QString TabDebitFolder(const TData& data) { return data.DataDir + QStringLiteral("Excel_OUT/"); }

BankFileResult WriteBatchBankFile(TData& data, int batchId, int bankFile, int raboNr, const BankFileOptions& options,
                                  const QString& folder, const QString& tabFolder, const WalkProgressFn& progress) {
    namespace bb = tbl::BankBatch;
    BankFileResult result;
    const auto batches = selectRows(data, bb::TABLE, data.dialect().ident(bb::BatchID) + QStringLiteral(" = ?"), {batchId});
    if (batches.empty()) throw std::runtime_error("bank file of a batch that does not exist");
    const QVariantMap& batch = batches.front();
    const int sequence = raboNr > 0 ? raboNr : batch.value(bb::RaboNr).toInt();
    const ClubBankData club = LoadClubBankData(data, batch.value(bb::ClubTS).toInt());
    const std::vector<BankDebit> rows = LoadBatchDebits(data, batchId);
    const bool tab = bankFile == kBankFileTabText;
    int fileNo = 0;
    if (!tab) {
        if (!ClubAccountFitsClieOp03(club)) {
            result.message = kMsgClubAccountInvalid;
            return result;
        }
        // Drawn and committed before the file is built: a file that is then not written leaves
        // its number unused, which the bank does not mind; two files of one day never share one.
        fileNo = DrawClieOpFileNumber(data, options.today);
        if (fileNo == 0) {
            result.message = kMsgClieOpFilesOfTheDayUsed;
            return result;
        }
    }
    const BuiltBankFile file = tab ? BuildTabDebitFile(batchId, rows, club, options, progress)
                                   : BuildClieOp03File(batchId, sequence, fileNo, rows, club, options, progress);
    result.refused = file.refused;
    if (file.message != 0 || file.cancelled) {
        result.message = file.message;
        result.cancelled = file.cancelled;
        return result;
    }
    // A file without a single debit is of no use to the bank: the batch stays as it was, its
    // refused transactions open, so that they go into the file once their accounts are mended.
    if (file.WrittenCount == 0) {
        result.message = kMsgNoDebitForTheFile;
        return result;
    }
    const QString dir = tab ? tabFolder : folder;
    QString reason;
    if (!makePrivateFolders(dir, &reason)) throw std::runtime_error(reason.toStdString());
    result.path = QDir(dir).filePath(file.FileName);
    result.record = {batchId, raboNr, file.FailedCount, file.GeneratedAmount, file.FileName, file.refusedRecNos};

    // The file is complete and synced under its temporary name before the batch records it; it
    // takes its name only inside the transaction, so a batch is never recorded without its file
    // nor a file left that the batch does not know.
    const QString temp = temporaryNameFor(result.path);
    {
        QFile out(temp);
        const bool written = createPrivateFile(temp, &reason) && out.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
                             out.write(file.bytes) == file.bytes.size() && out.flush();
        out.close();
        if (!written || !syncFile(temp, &reason)) {
            QFile::remove(temp);
            throw std::runtime_error(reason.isEmpty() ? "the bank file could not be written" : reason.toStdString());
        }
    }
    bool placed = false;
    try {
        Transaction tx(data.database());
        RecordBankFile(data, result.record);
        if (!replaceFile(temp, result.path, &reason)) throw std::runtime_error(reason.toStdString());
        placed = true;
        tx.commit();
    } catch (...) {
        QFile::remove(placed ? result.path : temp);
        throw;
    }
    return result;
}

BankFileResult WriteClieOPFile(TData& data, int batchId, int raboNr, const BankFileOptions& options,
                               const QString& folder, const WalkProgressFn& progress) {
    return WriteBatchBankFile(data, batchId, kBankFileClieOp03, raboNr, options, folder, folder, progress);
}

BankFileResult WriteExcelDebitFile(TData& data, int batchId, const BankFileOptions& options, const QString& folder,
                                   const WalkProgressFn& progress) {
    return WriteBatchBankFile(data, batchId, kBankFileTabText, 0, options, folder, folder, progress);
}

}  // namespace vd
