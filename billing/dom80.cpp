/*
 * Builds the DOM80 file in memory from three fixed-width layouts and one walk over the batch's
 * debits. A single pass accepts or refuses each debit, appends its record and adds its number to a
 * running sum, so the trailer can be written only after the walk. Each early return comes before
 * the bytes are taken from the record buffer, so a refused or cancelled build hands back no file
 * content.
 */
#include "billing/dom80.h"

#include "billing/bank_fields.h"
#include "core/base/text_routines.h"
#include "ledger/account_checks.h"

namespace vd {

namespace {

// The debit's sequence and the trailer's count are four digits wide.
constexpr int kMaxDebits = 9999;
// Reducing by it after each addition also keeps the running sum far inside a qint64.
constexpr qint64 kSumModulus = 1000000000000000LL;  // the trailer keeps fifteen digits of the sum

// Six digits, as the header's date fields need: 5 March 2024 gives 050324.
QString ddmmyy(const QDate& d) { return d.toString(QStringLiteral("ddMMyy")); }

}  // namespace

// Positions count from 1 and each field starts where the previous one ends: 6 digits at 6 lead to
// 12. Callers pass values for the non-fixed fields only, in this order, so moving a field here
// means moving its value in BuildDom80File.
const RecordLayout& Dom80HeaderLayout() {
    static const RecordLayout layout{QStringLiteral("DOM80 header"), 128, {
        FixedField(1, QStringLiteral("00000"), "code"),
        NumericField(6, 6, "created"),
        NumericField(12, 3, "instCode"),
        FixedField(15, QStringLiteral("02"), "kind"),
        TextField(17, 10, "regNo"),
        NumericField(27, 11, "domId"),
        NumericField(38, 11, "domIdAgain"),
        NumericField(49, 12, "clubAccount"),
        FixedField(61, QStringLiteral("5"), "five"),
        FixedField(62, QStringLiteral(" "), "blank"),
        NumericField(63, 6, "date"),
        FixedField(69, Spaces(60), "filler"),
    }};
    return layout;
}

const RecordLayout& Dom80DebitLayout() {
    static const RecordLayout layout{QStringLiteral("DOM80 debit"), 128, {
        FixedField(1, QStringLiteral("1"), "code"),
        NumericField(2, 4, "sequence"),
        NumericField(6, 12, "domiciliation"),
        FixedField(18, QStringLiteral("0"), "zero"),
        NumericField(19, 12, "cents"),
        TextField(31, 26, "companyName"),
        TextField(57, 30, "description"),
        FixedField(87, QStringLiteral("000000000000"), "zeros"),
        FixedField(99, Spaces(30), "filler"),
    }};
    return layout;
}

const RecordLayout& Dom80TrailerLayout() {
    static const RecordLayout layout{QStringLiteral("DOM80 trailer"), 128, {
        FixedField(1, QStringLiteral("9"), "code"),
        NumericField(2, 4, "count"),
        NumericField(6, 12, "cents"),
        NumericField(18, 15, "domiciliationSum"),
        FixedField(33, QString(31, QLatin1Char('0')), "zeros"),
        FixedField(64, Spaces(65), "filler"),
    }};
    return layout;
}

bool ClubAccountFitsDom80(const ClubBankData& club) { return IsBelgianAccountValid(club.companyBankAccount); }

BuiltBankFile BuildDom80File(int batchId, const std::vector<BankDebit>& rows, const ClubBankData& club,
                             const BankFileOptions& options, const WalkProgressFn& progress) {
    BuiltBankFile out;
    out.FileName = options.dom80Extension + QLatin1Char('.') + QString::number(batchId);
    if (!ClubAccountFitsDom80(club)) {
        out.message = kMsgClubAccountInvalid;
        return out;
    }
    const QString today = ddmmyy(options.today);
    const QString domId = KeepDigits(club.domId);
    // Room for 130 bytes a record, 128 characters plus CR LF, with the header and trailer covered
    // by the extra four.
    RecordBuffer records(QByteArrayLiteral("\r\n"), (qsizetype(rows.size()) + 4) * 130);
    records.add(Dom80HeaderLayout(), {today, club.instCode, club.regNo, domId, domId,
                                                 KeepDigits(club.companyBankAccount), today});
    qint64 domiciliationSum = 0;
    const WriteDebitFn writeDebit = [&](const BankDebit& row, Money sum) {
        // The last argument matches the twelve digits of the cents field. A refused debit leaves
        // before the sum and the records are touched.
        const std::optional<Money> amount = AcceptDebit(out, row, sum, IsBelgianAccountValid(row.incasso), row.incasso, 12);
        if (!amount) return false;
        const qint64 cents = AmountInCents(*amount);
        const QString digits = KeepDigits(row.incasso);
        // A sum of 999999999999990 plus number 000000000025 wraps to 15.
        domiciliationSum = (domiciliationSum + digits.toLongLong()) % kSumModulus;
        const QString description = (options.multiClub ? QString::number(row.recNo) + QLatin1Char(' ') : QString()) +
                                    options.description + QLatin1Char(' ') + row.idMethod + QLatin1Char(' ') + row.pName;
        records.add(Dom80DebitLayout(), {QString::number(out.WrittenCount), digits, QString::number(cents),
                                                    club.companyName, description});
        return true;
    };
    if (!WalkBatchDebits(rows, false, writeDebit, progress)) {
        out.cancelled = true;
        return out;
    }
    const qint64 total = AmountInCents(out.GeneratedAmount);
    // Checked after the walk, when count and total are final; the records already buffered are
    // dropped.
    if (out.WrittenCount > kMaxDebits || !FitsDigits(total, 12)) {
        out.message = kMsgBatchTooLargeForTheFile;
        return out;
    }
    out.AccountHash = domiciliationSum;
    records.add(Dom80TrailerLayout(),
                           {QString::number(out.WrittenCount), QString::number(total), QString::number(domiciliationSum)});
    out.bytes = records.take();
    return out;
}

}  // namespace vd
