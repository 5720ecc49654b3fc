/*
 * Turns the open debits of one batch into the bytes of a Swiss Debit Direct file. Three layouts
 * describe the header, debit and total records on a shared 35-character start.
 * BuildDebitDirectFile checks the club's number, adds the header, lets WalkBatchDebits feed its
 * writer, then adds the total from the count and amount gathered in the BuiltBankFile. The bytes
 * are handed over at the very end, so a result with a message or the cancelled mark has none.
 * SetDebitDirectOrderNumber can patch another order number into finished bytes.
 */
#include "billing/debit_direct.h"

#include "billing/bank_fields.h"
#include "billing/lsv.h"
#include "core/base/text_routines.h"
#include "core/texts/captions.h"
#include "ledger/account_checks.h"

namespace vd {

namespace {

// The first 35 characters of every record.
std::vector<RecordField> commonStart() {
    return {
        FixedField(1, QStringLiteral("036"), "code"),
        NumericField(4, 6, "created"),
        TextField(10, 6, "customer"),
        FixedField(16, QStringLiteral("100000000000000000"), "fixed"),
        NumericField(34, 2, "order"),
    };
}

// Lets a layout list just its own fields from position 36 on. The shared fields come first, so
// created, customer and order are the first three values of a record.
std::vector<RecordField> withStart(std::vector<RecordField> rest) {
    std::vector<RecordField> out = commonStart();
    out.insert(out.end(), rest.begin(), rest.end());
    return out;
}

// Drops what is no digit before padding, so "12-345" with n = 8 becomes 00012345.
QString digitsOf(const QString& text, int n) { return PadZerosLeft(KeepDigits(text), n); }

}  // namespace

const RecordLayout& DebitDirectHeaderLayout() {
    static const RecordLayout layout{QStringLiteral("Debit Direct header"), 700, withStart({
        FixedField(36, QString(15, QLatin1Char('0')), "zeros"),
        FixedField(51, Spaces(650), "filler"),
    })};
    return layout;
}

const RecordLayout& DebitDirectDebitLayout() {
    // The fields must join without a gap up to 700: the last blank starts at 687 and is 14 long,
    // so it ends there. Fixed fields take no value; the others are filled in this order from the
    // list in BuildDebitDirectFile, so both must change together.
    static const RecordLayout layout{QStringLiteral("Debit Direct debit 47"), 700, withStart({
        FixedField(36, QStringLiteral("47"), "type"),
        NumericField(38, 6, "sequence"),
        FixedField(44, QStringLiteral("0000000"), "zeros"),
        FixedField(51, QStringLiteral("CHF"), "currency"),
        NumericField(54, 13, "centimes"),
        FixedField(67, Spaces(6), "blank1"),
        TextField(73, 9, "account"),
        FixedField(82, Spaces(6), "blank2"),
        NumericField(88, 27, "reference"),
        FixedField(115, Spaces(8), "blank3"),
        TextField(123, 35, "name"),
        FixedField(158, Spaces(35), "blank4"),
        TextField(193, 35, "address"),
        TextField(228, 10, "zip"),
        TextField(238, 25, "city"),
        FixedField(263, Spaces(140), "blank5"),
        TextField(403, 35, "text"),
        TextField(438, 35, "idMethod"),
        FixedField(473, Spaces(74), "blank6"),
        TextField(547, 35, "companyName"),
        FixedField(582, Spaces(35), "blank7"),
        TextField(617, 35, "companyAddress"),
        TextField(652, 10, "companyZip"),
        TextField(662, 25, "companyCity"),
        FixedField(687, Spaces(14), "blank8"),
    })};
    return layout;
}

const RecordLayout& DebitDirectTotalLayout() {
    static const RecordLayout layout{QStringLiteral("Debit Direct total 97"), 700, withStart({
        FixedField(36, QStringLiteral("97"), "type"),
        FixedField(38, QStringLiteral("999999"), "nines"),
        FixedField(44, QStringLiteral("0000000"), "zeros"),
        FixedField(51, QStringLiteral("CHF"), "currency"),
        NumericField(54, 6, "count"),
        NumericField(60, 13, "centimes"),
        FixedField(73, Spaces(628), "filler"),
    })};
    return layout;
}

// Both sizes are tested because a padded number can be six characters long: " 12345" passes the
// first test and fails the second.
bool ClubDataFitsDebitDirect(const ClubBankData& club) { return club.ddAccountNo.size() == 6 && club.ddAccountNo.trimmed().size() == 6; }

void SetDebitDirectOrderNumber(QByteArray& bytes, int orderNo) {
    constexpr qsizetype kRecord = 702;
    constexpr qsizetype kOrderAt = 33;  // positions 34-35
    const QByteArray order = PadZerosLeft(QString::number(orderNo), 2).toLatin1();
    // Steps over whole records, so a shorter tail is left as it is. Two bytes replace two bytes,
    // which keeps later positions in place; the number must therefore stay within two digits.
    for (qsizetype at = 0; at + kRecord <= bytes.size(); at += kRecord) bytes.replace(at + kOrderAt, 2, order);
}

BuiltBankFile BuildDebitDirectFile(int batchId, int orderNo, const std::vector<BankDebit>& rows,
                                   const ClubBankData& club, const BankFileOptions& options,
                                   const WalkProgressFn& progress) {
    BuiltBankFile out;
    out.FileName = options.badExtension + QLatin1Char('.') + QString::number(batchId);
    if (!ClubDataFitsDebitDirect(club)) {
        out.message = kMsgClubAccountInvalid;
        return out;
    }
    const QString created = options.today.toString(QStringLiteral("yyMMdd"));
    const QString order = QString::number(orderNo);
    // A row gives one record at most, so with header and total this leaves room for two more.
    RecordBuffer records(QByteArrayLiteral("\r\n"), (qsizetype(rows.size()) + 4) * 702);
    records.add(DebitDirectHeaderLayout(), {created, club.ddAccountNo, order});
    // WalkBatchDebits passes the sum to collect, which for a group can differ from row.amount.
    // Account, name and reference come from the row passed, the last of its group.
    const WriteDebitFn writeDebit = [&](const BankDebit& row, Money sum) {
        const bool swissValid = IsSwissAccountValid(row.cliAccount, row.incasso, true);
        // A nine-character account is what the record holds; any other is refused (once, also
        // when the amount is missing too), its status kept.
        if (swissValid && row.cliAccount.size() != 9) {
            out.refused.append(RefusedDebit{row.recNo, row.name, row.cliAccount, GetCaption(kCaptionAccountNotNineCharacters)});
            ++out.FailedCount;
            return false;
        }
        // An account that failed the Swiss check comes here too, with swissValid false. Nothing
        // else here raises WrittenCount or GeneratedAmount, so AcceptDebit must have done so
        // before the record takes its sequence from the count.
        const std::optional<Money> amount = AcceptDebit(out, row, sum, swissValid, row.cliAccount, 13);
        if (!amount) return false;
        const qint64 centimes = AmountInCents(*amount);
        // The three parts make 18 digits: idMethod 12345, recNo 678 and batchId 9 give 00012345,
        // 000678 and 0009.
        const QString reference = SwissReference(digitsOf(row.idMethod, 8) + digitsOf(QString::number(row.recNo), 6) +
                                                     digitsOf(QString::number(row.batchId), 4),
                                                 8, options);
        records.add(DebitDirectDebitLayout(),
                               {created, club.ddAccountNo, order, QString::number(out.WrittenCount),
                                QString::number(centimes), row.cliAccount, reference, row.name, row.address, row.zip,
                                row.city, row.pName, row.idMethod, club.companyName, club.companyAddress,
                                club.companyZip, club.companyCity});
        return true;
    };
    if (!WalkBatchDebits(rows, false, writeDebit, progress)) {
        out.cancelled = true;
        return out;
    }
    const qint64 total = AmountInCents(out.GeneratedAmount);
    // One debit may fit 13 digits while the sum of many does not, so the total needs its own
    // check.
    if (!FitsDigits(out.WrittenCount, 6) || !FitsDigits(total, 13)) {
        out.message = kMsgBatchTooLargeForTheFile;
        return out;
    }
    records.add(DebitDirectTotalLayout(),
                           {created, club.ddAccountNo, order, QString::number(out.WrittenCount), QString::number(total)});
    out.bytes = records.take();
    return out;
}

}  // namespace vd
