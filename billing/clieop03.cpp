/*
 * Builds the ClieOP03 and tab-separated debit files in memory and takes a batch in any of six bank
 * formats to a recorded file on disk. WriteBatchBankFile drives the path: it loads the batch,
 * checks the club's data, loads the debits, lets the format's builder fill a BuiltBankFile, then
 * renames a temporary file into place within the transaction that records it. The two builders
 * here touch neither disk nor database, so a refusal, a cancel or an empty result ends the run
 * before a file is written. Only the ClieOP03 day number is committed earlier, by
 * DrawClieOpFileNumber.
 */
#include "billing/clieop03.h"

#include "ledger/account_checks.h"
#include "billing/avtalegiro.h"
#include "billing/bank_fields.h"
#include "billing/bank_records.h"
#include "billing/debit_direct.h"
#include "billing/dom80.h"
#include "billing/lsv.h"
#include "core/db/number_series.h"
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
#include <optional>
#include <stdexcept>

namespace vd {

namespace {

constexpr qint64 kHashModulus = 10000000000LL;  // the trailer keeps the last ten digits
constexpr int kBatchNumbersPerCycle = 9999;

qint64 cents(Money amount) { return AmountInCents(amount); }

QString zeros(qint64 value, int n) { return PadZerosLeft(QString::number(value), n); }

// The last ten digits of an account's digits, as a number.
qint64 hashPart(const QString& digits) { return digits.right(10).toLongLong(); }

bool below(Money amount) { return BelowDebitAmount(amount); }

// The four digits of the batch number. The bank refuses a batch whose number it has seen from
// the same club within its duplicate check, which looks back a limited time, and the format
// knows no batch 0000. Counting 1 to 9999 and then from 1 again keeps the four digits, never
// writes 0000 and repeats a number only after 9999 further batches, far beyond that window;
// cutting to the last four digits would have made batch 10000 into 0000 and batch 10001 into
// the 0001 of the club's first batch.
QString batchNumberField(int number) {
    // Subtracting 1 before the remainder and adding it after shifts the cycle from 0..9998 to
    // 1..9999: 9999 gives 9998 + 1 = 9999, and 10000 gives 0 + 1 = 1, written as 0001.
    const int n = number > 0 ? (number - 1) % kBatchNumbersPerCycle + 1 : 0;
    return zeros(n, 4);
}

// Two digits of day, month and year, with `separator` between them (none for the headers).
QString shortDate(const QDate& d, const QString& separator) {
    // An invalid date gives empty text, so a caller that needs a fixed width has to pad the
    // result, as the 0150 record does.
    if (!d.isValid()) return QString();
    auto two = [](int n) { return QString::number(n % 100).rightJustified(2, QLatin1Char('0')); };
    return two(d.day()) + separator + two(d.month()) + separator + two(d.year());
}

// Collects the fixed-width records in the order they are added and joins them with CR LF at the
// end. The order of the calls is therefore the order in the file.
class RecordWriter {
public:
    explicit RecordWriter(qsizetype records) { records_.reserve(records); }
    void record(const QString& text) {
        // Q_ASSERT does nothing in release builds, so the field widths at each call must add up to
        // 50 by themselves; after changing one field, adjust the spaces at the record's end.
        Q_ASSERT(text.size() == 50);
        records_ << text;
    }
    QByteArray take() const { return BankFileBytes(records_, QByteArrayLiteral("\r\n")); }

private:
    QStringList records_;
};

}  // namespace

// Copies the workstation settings into a plain value, so the builders here read the options and
// not the settings. The due date, the test flag and the random digit source are not set here;
// WriteBatchBankFile sets the test flag from the batch's type.
BankFileOptions BankFileOptions::fromSettings(const QDate& today, const QString& description) {
    BankFileOptions o;
    o.today = today;
    o.description = description;
    o.raboBank = ws().RaboBank;
    o.cliOpExtension = ws().CliOPextension.isEmpty() ? QStringLiteral("cli") : ws().CliOPextension;
    o.grouping = ws().GroupperClientClieop;
    o.useReadback = ws().UseReadbackClieOP;
    o.paymentCaption = GetCaption(170);
    o.multiClub = ws().effectiveTSClub() > 0;
    // An empty setting leaves the default from the struct's declaration in place, so a file name
    // does not lose its extension.
    if (!ws().DOMextension.isEmpty()) o.dom80Extension = ws().DOMextension;
    if (!ws().LSVExtension.isEmpty()) o.lsvExtension = ws().LSVExtension;
    if (!ws().BADExtension.isEmpty()) o.badExtension = ws().BADExtension;
    return o;
}

ClubBankData LoadClubBankData(TData& data, int clubTs) {
    namespace rg = tbl::Registration;
    const QString where = data.dialect().ident(rg::ID) + QStringLiteral(" = ?");
    // A clubTs of 0 or less skips the query. Both that case and a clubTs without a row fall
    // through to the installation's own registration row.
    auto rows = clubTs > 0 ? selectRows(data, rg::TABLE, where, {clubTs}) : std::vector<QVariantMap>{};
    if (rows.empty()) rows = selectRows(data, rg::TABLE, where, {data.registrationRowId()});
    ClubBankData club;
    // With no registration row at all the fields are all empty, and it is left to the format's
    // account check to turn the club down.
    if (rows.empty()) return club;
    club.companyName = rows.front().value(rg::CompanyName).toString();
    club.incassoNo = rows.front().value(rg::IncassoNo).toString();
    const QVariantMap& r = rows.front();
    club.companyBankAccount = r.value(rg::CompanyBankAccount).toString();
    club.companyAddress = r.value(rg::CompanyAddress).toString();
    club.companyZip = r.value(rg::CompanyZip).toString();
    club.companyCity = r.value(rg::CompanyCity).toString();
    club.instCode = r.value(rg::InstCode).toString();
    club.regNo = r.value(rg::RegNo).toString();
    club.domId = r.value(rg::DOMID).toString();
    club.customerUnitId = r.value(rg::CustomerUnitID).toString();
    club.iban = r.value(rg::IBAN).toString();
    club.lsvRefType = r.value(rg::LSVRefType).toString();
    club.lsvRefNr9 = r.value(rg::LSVRefNr9).toString();
    club.esrPartyNumber = r.value(rg::ESRPartyNumber).toString();
    club.ddAccountNo = r.value(rg::DDAccountNo).toString();
    return club;
}

// The checks run in a fixed order and the first failure decides what is reported: account, then
// missing amount, then size. The counters and the total change here, so a builder that uses this
// must not count the same debit again.
std::optional<Money> AcceptDebit(BuiltBankFile& out, const BankDebit& row, Money sum, bool accountValid,
                                 const QString& account, int centDigits) {
    if (!accountValid) {
        // Only an account failure goes into refusedRecNos, which is later handed to
        // RecordBankFile; the other failures leave the transaction's number out of that list.
        out.refusedRecNos.append(row.recNo);
        out.refused.append(RefusedDebit{row.recNo, row.name, account, QString()});
        ++out.FailedCount;
        return std::nullopt;
    }
    // With a sum of 0.00 and a row amount of 25.00 the debit is 25.00; with a sum of 40.00 the
    // row's own amount is ignored.
    const Money amount = below(sum) ? row.amount : sum;
    if (below(amount)) {
        ++out.FailedCount;
        return std::nullopt;
    }
    // An amount too large for its field is left out and listed with a reason, since cutting digits
    // off would collect a different amount.
    if (!FitsDigits(AmountInCents(amount), centDigits)) {
        out.refused.append(RefusedDebit{row.recNo, row.name, account, GetCaption(kCaptionAmountTooLargeForTheFile)});
        ++out.FailedCount;
        return std::nullopt;
    }
    ++out.WrittenCount;
    out.GeneratedAmount += RoundToCents(amount);
    return amount;
}

bool ClubAccountFitsClieOp03(const ClubBankData& club) { return !DutchAccountDigits(club.incassoNo).isEmpty(); }

// Writes four header records, five records for each accepted debit and two closing records. The
// totals in the closing part come from counters that the debit callback keeps, so they can be
// written only after the walk has ended.
BuiltBankFile BuildClieOp03File(int batchId, int raboNr, int fileNo, const std::vector<BankDebit>& rows,
                                const ClubBankData& club, const BankFileOptions& options,
                                const WalkProgressFn& progress) {
    BuiltBankFile out;
    // The Rabobank name uses the sequence number as its extension, so 12 gives clieop03.012;
    // otherwise the batch number follows the configured extension, as in cli.345.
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
    const QString companyName = BankRecordText(club.companyName);
    // Five records per row plus the six fixed ones is an upper limit for the reservation; refused
    // or grouped rows need fewer.
    RecordWriter w(qsizetype(rows.size()) * 5 + 6);
    // The file identification: the day of the month and the day's file number, then the
    // duplicate code 1 (a first submission).
    w.record(QStringLiteral("0001A") + shortDate(today, QString()) + QStringLiteral("CLIEOP03") +
             PadSpacesRight(companyName, 5) + zeros(today.day(), 2) + zeros(fileNo, 2) + QStringLiteral("1") +
             Spaces(21));
    // The batch number comes from the same source as the file name: the sequence number for
    // Rabobank, the batch's own number otherwise.
    w.record(QStringLiteral("0010B10") + PadZerosLeft(clubDigits, 10) + batchNumberField(options.raboBank ? raboNr : batchId) +
             QStringLiteral("EUR") + Spaces(26));
    w.record(QStringLiteral("0020A") + PadSpacesRight(QStringLiteral("ABONNEMENT"), 32) + Spaces(13));
    // The date is the day after today, and addDays carries it over the end of a month or year.
    w.record(QStringLiteral("0030B1") + shortDate(today.addDays(1), QString()) + PadSpacesRight(companyName, 35) +
             QStringLiteral("P") + Spaces(2));

    qint64 hash = 0;
    // WalkBatchDebits calls this with a row and the amount to collect, and the result says whether
    // records were written. Both tests come before the first record, so a refused debit leaves no
    // partial group of records behind and does not enter the hash, the count or the total.
    const WriteDebitFn writeDebit = [&](const BankDebit& row, Money amount) {
        const QString payerDigits = DutchAccountDigits(row.cliAccount);
        if (payerDigits.isEmpty()) {
            out.refusedRecNos.append(row.recNo);
            // The reason stays empty, which marks this as an account failure for
            // RefusedDebitsMessage and RefusedDebitsText.
            out.refused.append(RefusedDebit{row.recNo, row.name, row.cliAccount});
            ++out.FailedCount;
            return false;
        }
        if (below(amount)) {
            ++out.FailedCount;
            return false;
        }
        ++out.WrittenCount;
        // Both accounts count for every debit, the club's as often as there are debits. Taking the
        // remainder each time keeps the last ten digits: 9900000000 + 123456789 + 987654321 =
        // 11011111110 becomes 1011111110.
        hash = (hash + hashPart(payerDigits) + hashPart(clubDigits)) % kHashModulus;
        // Each amount is rounded before it is added, so the total is a sum of whole cents: twice
        // 10.004 gives 20.00, not 20.01.
        out.GeneratedAmount += RoundToCents(amount);
        // The amount is in cents without a decimal sign, so 25.50 is written as 000000002550. The
        // payer's account stands before the club's.
        w.record(QStringLiteral("0100A1001") + zeros(cents(amount), 12) + PadZerosLeft(payerDigits, 10) +
                 PadZerosLeft(clubDigits, 10) + Spaces(9));
        w.record(QStringLiteral("0110B") + PadSpacesRight(BankRecordText(row.name), 35) + Spaces(10));
        w.record(QStringLiteral("0113B") + PadSpacesRight(BankRecordText(row.city), 35) + Spaces(10));
        w.record(QStringLiteral("0150A") +
                 PadSpacesRight(QStringLiteral("Vanaf ") + shortDate(row.actDate, QStringLiteral("-")), 16) +
                 Spaces(29));
        const QString reference =
            options.useReadback ? QStringLiteral("VM+*") + QString::number(row.recNo) + QLatin1Char(' ') : QString();
        // The reference with the transaction number goes first in the 32-character field, ahead of
        // the typed description. When grouping, one debit can stand for several rows, so the
        // general payment caption replaces the single row's pName.
        const QString text = reference + options.description + QLatin1Char(' ') + row.idMethod + QLatin1Char(' ') +
                             (options.grouping ? options.paymentCaption : row.pName);
        w.record(QStringLiteral("0160A") + PadSpacesRight(BankRecordText(text), 32) + Spaces(13));
        return true;
    };
    // A stopped walk returns without bytes, but the counters may already be above zero. The caller
    // must test cancelled before it looks at WrittenCount.
    if (!WalkBatchDebits(rows, options.grouping, writeDebit, progress)) {
        out.cancelled = true;
        return out;
    }

    out.AccountHash = hash;
    // The total, hash and count must match the 0100 records above; all three are changed only in
    // the callback, after both tests have passed.
    w.record(QStringLiteral("9990A") + zeros(cents(out.GeneratedAmount), 18) + zeros(hash, 10) +
             zeros(out.WrittenCount, 7) + Spaces(10));
    w.record(QStringLiteral("9999A") + Spaces(45));
    out.bytes = w.take();
    return out;
}

// Goes through the rows itself instead of using WalkBatchDebits, so the grouping option has no
// effect here and each open row becomes a line of its own. The accounts are tested for length
// only, not with the Dutch account check.
BuiltBankFile BuildTabDebitFile(int batchId, const std::vector<BankDebit>& rows, const ClubBankData& club,
                                const BankFileOptions& options, const WalkProgressFn& progress) {
    BuiltBankFile out;
    out.FileName = QString::number(batchId) + QStringLiteral(".txt");
    // The same limit of six characters stands in clubFitsFormat; a change to one has to be made in
    // the other.
    if (club.companyBankAccount.size() < 6) {
        out.message = kMsgClubAccountInvalid;
        return out;
    }
    QString text = QStringLiteral(
        "Rekening\tBedrag\tMunt\tGeincasseerde code\tGeinc.Rekening\tZuiver\tNaam\tWoonplaats\t"
        "Omschrijving 1\tOmschrijving 2\tOmschrijving 3\tVerwerking\r\n");
    // The short format follows the application's default locale, so the text of this column can
    // differ between workstations.
    const QString processed = QLocale().toString(options.today, QLocale::ShortFormat);
    const int total = int(rows.size());
    for (int i = 0; i < total; ++i) {
        const BankDebit& row = rows[size_t(i)];
        if (row.status == kTransactionOpen) {
            // A short payer account is listed and its number kept for marking. The next branch
            // only raises the failure count, so its rows do not show up in the refused list.
            if (row.cliAccount.size() < 6) {
                out.refusedRecNos.append(row.recNo);
                out.refused.append(RefusedDebit{row.recNo, row.name, row.cliAccount});
                ++out.FailedCount;
            } else if (club.incassoNo.size() < 6 || below(row.amount)) {
                ++out.FailedCount;
            } else {
                ++out.WrittenCount;
                out.GeneratedAmount += RoundToCents(row.amount);
                // The order must match the heading line above. The running number is WrittenCount,
                // already raised for this row, so the first line gets 1 and skipped rows leave no
                // gap.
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
                // Cleaning each column before the join keeps a tab or line break inside a name
                // from splitting the line; the separators are added afterwards.
                for (const QString& c : columns) cleaned << BankRecordText(c);
                text += cleaned.join(QLatin1Char('\t')) + QStringLiteral("\r\n");
            }
        }
        // Progress is reported for skipped rows too, so the count reaches the total; a false
        // answer ends the build without bytes.
        if (progress && !progress(i + 1, total)) {
            out.cancelled = true;
            return out;
        }
    }
    out.bytes = text.toLatin1();  // every column is printable ISO-8859-1 by now
    return out;
}

// Runs in a transaction of its own that is finished on return. The claim has to come before the
// read, otherwise two desks could read the same last number and both write its successor.
int DrawClieOpFileNumber(TData& data, const QDate& day) {
    namespace fd = tbl::BankFileDays;
    Transaction tx(data.database());
    // Two desks writing a file at once must not both take the day's next number.
    claimInTransaction(data, QStringLiteral("BankFileDays:%1").arg(day.toString(Qt::ISODate)));
    const QString where = data.dialect().ident(fd::FileDate) + QStringLiteral(" = ?");
    const auto rows = selectRows(data, fd::TABLE, where, {day});
    int number = 1;
    if (rows.empty()) {
        // The day's first file creates the row with number 1; later ones raise it by one, so a
        // stored 4 returns 5.
        insertRow(data, fd::TABLE, {{fd::FileDate, day}, {fd::FileNo, 1}});
    } else {
        number = rows.front().value(fd::FileNo).toInt() + 1;
        // With 99 stored the next number would be 100, which does not fit the two digits of the
        // file identification. The row stays at 99, so later calls that day also return 0.
        if (number > kClieOpFilesPerDay) {
            tx.commit();
            return 0;
        }
        updateRows(data, fd::TABLE, {{fd::FileNo, number}}, where, {day});
    }
    tx.commit();
    return number;
}

int RefusedDebitsMessage(const QList<RefusedDebit>& refused) {
    // One entry with a reason is enough to change the message for the whole list.
    for (const RefusedDebit& r : refused)
        if (!r.reason.isEmpty()) return kMsgDebitsLeftOut;
    return kMsgDebitsRefused;
}

QString RefusedDebitsText(const QList<RefusedDebit>& refused) {
    QStringList lines;
    // The values are passed to one arg call, which replaces all places in a single pass; with
    // chained calls a "%2" inside a client's name would be taken for a place to fill.
    for (const RefusedDebit& r : refused)
        lines << (r.reason.isEmpty()
                      ? QStringLiteral("%1 %2 (%3)").arg(QString::number(r.recNo), r.name.trimmed(), r.account.trimmed())
                      : QStringLiteral("%1 %2 (%3): %4")
                            .arg(QString::number(r.recNo), r.name.trimmed(), r.account.trimmed(), r.reason));
    return lines.join(QStringLiteral("; "));
}

// The batch type matters for the Swiss setting only. The default branch takes in setting 0 as well
// as every value without a case of its own.
BankFormat BankFormatOf(int bankFile, int batchType) {
    switch (bankFile) {
        case kBankFileDom80: return BankFormat::Dom80;
        case kBankFileTabText: return BankFormat::TabText;
        case kBankFileAvtaleGiro: return BankFormat::AvtaleGiro;
        case kBankFileSwiss: return batchType == kBatchDebitDirect ? BankFormat::DebitDirect : BankFormat::Lsv;
        default: return BankFormat::ClieOp03;
    }
}

QString BankFileFolder(const TData& data, BankFormat format) {
    const QString map = ws().bankFileMap;
    // Only these two formats follow the configured folder; the other four stay under the data
    // folder even when it is set.
    const bool mapped = !map.isEmpty() && (format == BankFormat::ClieOp03 || format == BankFormat::Dom80);
    if (mapped) return map.endsWith(QLatin1Char('/')) ? map : map + QLatin1Char('/');
    switch (format) {
        // The folder names are appended without a separator, so DataDir has to end with one.
        case BankFormat::ClieOp03: return data.DataDir + QStringLiteral("ClieOP_OUT/");
        case BankFormat::TabText: return data.DataDir + QStringLiteral("Excel_OUT/");
        case BankFormat::Dom80: return data.DataDir + QStringLiteral("DOM80_OUT/");
        case BankFormat::AvtaleGiro: return data.DataDir + QStringLiteral("AVTG_Out/");
        case BankFormat::Lsv: return data.DataDir + QStringLiteral("LSV_OUT/");
        case BankFormat::DebitDirect: return data.DataDir + QStringLiteral("BAD_OUT/");
    }
    return data.DataDir;
}

QString ClieOpFolder(const TData& data) { return BankFileFolder(data, BankFormat::ClieOp03); }

QString TabDebitFolder(const TData& data) { return BankFileFolder(data, BankFormat::TabText); }

namespace {

// Runs before the debits are loaded and before a day number is drawn, so a club with unfit data
// does not use up a ClieOP03 number.
bool clubFitsFormat(const ClubBankData& club, BankFormat format) {
    switch (format) {
        case BankFormat::ClieOp03: return ClubAccountFitsClieOp03(club);
        case BankFormat::TabText: return club.companyBankAccount.size() >= 6;
        case BankFormat::Dom80: return ClubAccountFitsDom80(club);
        case BankFormat::AvtaleGiro: return ClubAccountFitsAvtaleGiro(club);
        case BankFormat::Lsv: return ClubDataFitsLsv(club);
        case BankFormat::DebitDirect: return ClubDataFitsDebitDirect(club);
    }
    return false;
}

}  // namespace

// Reads the batch only to learn its type, which decides the folder. A missing batch counts as type
// 0 here and makes the overload below throw.
BankFileResult WriteBatchBankFile(TData& data, int batchId, int bankFile, int raboNr, const BankFileOptions& options,
                                  const WalkProgressFn& progress) {
    namespace bb = tbl::BankBatch;
    const auto batches = selectRows(data, bb::TABLE, data.dialect().ident(bb::BatchID) + QStringLiteral(" = ?"), {batchId});
    const BankFormat format = BankFormatOf(bankFile, batches.empty() ? 0 : batches.front().value(bb::Type).toInt());
    return WriteBatchBankFile(data, batchId, bankFile, raboNr, options, BankFileFolder(data, format),
                              BankFileFolder(data, BankFormat::TabText), progress);
}

// The order of the steps matters: everything that can turn the batch down comes first, then the
// file is completed under a temporary name, and last come the record, the rename and the commit.
// Ordinary refusals come back as a message number, while a missing batch or a failed write throws.
BankFileResult WriteBatchBankFile(TData& data, int batchId, int bankFile, int raboNr, const BankFileOptions& options,
                                  const QString& folder, const QString& tabFolder, const WalkProgressFn& progress) {
    namespace bb = tbl::BankBatch;
    BankFileResult result;
    const auto batches = selectRows(data, bb::TABLE, data.dialect().ident(bb::BatchID) + QStringLiteral(" = ?"), {batchId});
    if (batches.empty()) throw std::runtime_error("bank file of a batch that does not exist");
    const QVariantMap& batch = batches.front();
    const BankFormat format = BankFormatOf(bankFile, batch.value(bb::Type).toInt());
    // An argument of 0 falls back to the number stored on the batch: 0 with a stored 12 builds the
    // file with 12.
    const int sequence = raboNr > 0 ? raboNr : batch.value(bb::RaboNr).toInt();
    const ClubBankData club = LoadClubBankData(data, batch.value(bb::ClubTS).toInt());
    if (!clubFitsFormat(club, format)) {
        result.message = kMsgClubAccountInvalid;
        return result;
    }
    const std::vector<BankDebit> rows = LoadBatchDebits(data, batchId);
    int fileNo = 0;
    if (format == BankFormat::ClieOp03) {
        // Drawn and committed before the file is built: a file that is then not written leaves
        // its number unused, which the bank does not mind; two files of one day never share one.
        fileNo = DrawClieOpFileNumber(data, options.today);
        if (fileNo == 0) {
            result.message = kMsgClieOpFilesOfTheDayUsed;
            return result;
        }
    }
    // The Debit Direct order number counts the files the bank got that day without a gap. The
    // file is built without it, so that no other desk waits while it is built; the number is
    // claimed in the short transaction that records the file, written into every record there,
    // and goes back unused when anything fails.
    constexpr int orderNo = 0;
    BankFileOptions formatOptions = options;
    // A test batch is marked in a copy of the options, and only the LSV builder is given that
    // copy.
    formatOptions.testFile = batch.value(bb::Type).toInt() == kBatchTest;
    BuiltBankFile file;
    switch (format) {
        case BankFormat::ClieOp03: file = BuildClieOp03File(batchId, sequence, fileNo, rows, club, options, progress); break;
        case BankFormat::TabText: file = BuildTabDebitFile(batchId, rows, club, options, progress); break;
        case BankFormat::Dom80: file = BuildDom80File(batchId, rows, club, options, progress); break;
        case BankFormat::AvtaleGiro: file = BuildAvtaleGiroFile(batchId, rows, club, options, progress); break;
        case BankFormat::Lsv: file = BuildLsvFile(batchId, rows, club, formatOptions, progress); break;
        case BankFormat::DebitDirect: file = BuildDebitDirectFile(batchId, orderNo, rows, club, options, progress); break;
    }
    // Copied before the early returns below, so the refused debits can be listed even when no file
    // is written.
    result.refused = file.refused;
    // Tested before WrittenCount, because a builder that stopped early can have counted debits
    // without delivering usable bytes.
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
    QString dir = format == BankFormat::TabText ? tabFolder : folder;
    QString recordedName = file.FileName;
    if (format == BankFormat::AvtaleGiro) {
        // Every AvtaleGiro file has the same name: each batch's goes into a folder of its own.
        const QString batchFolder = QString::number(batchId);
        dir = QDir(dir).filePath(batchFolder) + QLatin1Char('/');
        recordedName = batchFolder + QLatin1Char('/') + file.FileName;
    }
    QString reason;
    if (!makePrivateFolders(dir, &reason)) throw std::runtime_error(reason.toStdString());
    result.path = QDir(dir).filePath(file.FileName);
    // The record carries the argument raboNr, not the sequence worked out above, so a number taken
    // from the batch is not handed over as a new one.
    result.record = {batchId, raboNr, file.FailedCount, file.GeneratedAmount, recordedName, file.refusedRecNos};

    // The file is complete and synced under its temporary name before the batch records it; it
    // takes its name only inside the transaction, so a batch is never recorded without its file
    // nor a file left that the batch does not know.
    const QString temp = temporaryNameFor(result.path);
    const auto writeTemporary = [&] {
        QFile out(temp);
        // The && chain stops at the first failure. Creating the file with private rights comes
        // before opening it, so the bytes never stand in a file with wider rights, and a short
        // write counts as a failure.
        const bool written = createPrivateFile(temp, &reason) && out.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
                             out.write(file.bytes) == file.bytes.size() && out.flush();
        out.close();
        // The reason is filled by the platform helpers only; when QFile itself fails it can be
        // empty, and the general text is thrown instead.
        if (!written || !syncFile(temp, &reason)) {
            QFile::remove(temp);
            throw std::runtime_error(reason.isEmpty() ? "the bank file could not be written" : reason.toStdString());
        }
    };
    // The other formats are complete by now, so the slow write and sync happen before the
    // transaction opens. Debit Direct has to wait until its order number is in the bytes.
    if (format != BankFormat::DebitDirect) writeTemporary();
    bool placed = false;
    try {
        Transaction tx(data.database());
        if (format == BankFormat::DebitDirect) {
            const int claimed = ClaimDebitDirectOrderNumber(data.database(), options.today, kDebitDirectFilesPerDay);
            if (claimed == 0) {
                // The path and the record were already filled in, so the result is reset to keep
                // the caller from taking them for a written file. No temporary file exists yet at
                // this point.
                result = BankFileResult{};
                result.refused = file.refused;
                result.message = kMsgDebitDirectFilesOfTheDayUsed;
                return result;
            }
            // Must come before writeTemporary, since the file was built with order number 0 in its
            // records.
            SetDebitDirectOrderNumber(file.bytes, claimed);
            writeTemporary();
        }
        // Recording comes before the rename, so an error in the database leaves the target name
        // untouched.
        RecordBankFile(data, result.record);
        if (!replaceFile(temp, result.path, &reason)) throw std::runtime_error(reason.toStdString());
        // From here on the file has its final name, and the handler below must remove that one
        // instead of the temporary one.
        placed = true;
        // The commit is last: if it throws, the batch is not recorded and the handler removes the
        // file that was already placed.
        tx.commit();
    } catch (...) {
        QFile::remove(placed ? result.path : temp);
        throw;
    }
    return result;
}

BankFileResult WriteClieOPFile(TData& data, int batchId, int raboNr, const BankFileOptions& options,
                               const QString& folder, const WalkProgressFn& progress) {
    // The one folder is passed for both folder parameters; the format picks which of them is used,
    // and here they are equal.
    return WriteBatchBankFile(data, batchId, kBankFileClieOp03, raboNr, options, folder, folder, progress);
}

BankFileResult WriteExcelDebitFile(TData& data, int batchId, const BankFileOptions& options, const QString& folder,
                                   const WalkProgressFn& progress) {
    // The sequence number is 0 because the tab-separated builder takes none; its file is named
    // after the batch number.
    return WriteBatchBankFile(data, batchId, kBankFileTabText, 0, options, folder, folder, progress);
}

}  // namespace vd
