#include "billing/lsv.h"

#include "billing/bank_fields.h"
#include "core/base/text_routines.h"
#include "ledger/account_checks.h"

#include <QRandomGenerator>

namespace vd {

namespace {

QString digitsOf(const QString& text, int n) { return PadZerosLeft(KeepDigits(text), n); }

}  // namespace

const RecordLayout& LsvDebitLayout() {
    static const RecordLayout layout{QStringLiteral("LSV+ debit 875"), 588, {
        FixedField(1, QStringLiteral("8750"), "code"),
        TextField(5, 1, "kind"),
        NumericField(6, 8, "processing"),
        TextField(14, 5, "payerClearing"),
        NumericField(19, 8, "created"),
        TextField(27, 5, "clubClearing"),
        TextField(32, 5, "lsvId"),
        NumericField(37, 7, "sequence"),
        TextField(44, 5, "lsvIdAgain"),
        FixedField(49, QStringLiteral("CHF"), "currency"),
        TextField(52, 12, "amount"),
        TextField(64, 34, "clubAccount"),
        TextField(98, 35, "clubName"),
        TextField(133, 35, "clubAddress"),
        TextField(168, 70, "clubPlace"),
        TextField(238, 34, "payerAccount"),
        TextField(272, 35, "payerName"),
        TextField(307, 35, "payerAddress"),
        TextField(342, 70, "payerPlace"),
        TextField(412, 140, "message"),
        TextField(552, 1, "refType"),
        NumericField(553, 27, "reference"),
        TextField(580, 9, "esrParty"),
    }};
    return layout;
}

const RecordLayout& LsvTotalLayout() {
    static const RecordLayout layout{QStringLiteral("LSV+ total 890"), 43, {
        FixedField(1, QStringLiteral("8900"), "code"),
        NumericField(5, 8, "created"),
        TextField(13, 5, "lsvId"),
        NumericField(18, 7, "sequence"),
        FixedField(25, QStringLiteral("CHF"), "currency"),
        FixedField(28, QStringLiteral("0000"), "zeros"),
        TextField(32, 12, "amount"),
    }};
    return layout;
}

QString LsvAmountText(Money amount) {
    const qint64 centimes = AmountInCents(amount);
    if (!FitsDigits(centimes, 11)) return QString();
    const QString digits = PadZerosLeft(QString::number(centimes), 11);
    return digits.left(9) + QLatin1Char(',') + digits.right(2);
}

QString SwissReference(const QString& digits, int randomCount, const BankFileOptions& options) {
    QString out = digits;
    for (int i = 0; i < randomCount; ++i) {
        const int d = options.randomDigit ? options.randomDigit() : int(QRandomGenerator::global()->bounded(9));
        out += QChar(QLatin1Char('0').unicode() + d);
    }
    return out + GetMod10RecursiveDigit(out);
}

bool ClubDataFitsLsv(const ClubBankData& club) {
    return !RemoveSpaces(club.iban).trimmed().isEmpty() && !club.customerUnitId.trimmed().isEmpty();
}

BuiltBankFile BuildLsvFile(int batchId, const std::vector<BankDebit>& rows, const ClubBankData& club,
                           const BankFileOptions& options, const WalkProgressFn& progress) {
    BuiltBankFile out;
    out.FileName = options.lsvExtension + QLatin1Char('.') + QString::number(batchId);
    if (!ClubDataFitsLsv(club)) {
        out.message = kMsgClubAccountInvalid;
        return out;
    }
    const QString kind = options.testFile ? QStringLiteral("T") : QStringLiteral("P");
    const QString created = options.today.toString(QStringLiteral("yyyyMMdd"));
    const QString clubAccount = RemoveSpaces(club.iban);
    const QString clubPlace = club.companyZip + QLatin1Char(' ') + club.companyCity;
    RecordBuffer records(QByteArrayLiteral(""), (qsizetype(rows.size()) + 4) * 588);
    const WriteDebitFn writeDebit = [&](const BankDebit& row, Money sum) {
        const std::optional<Money> amount =
            AcceptDebit(out, row, sum, IsSwissAccountValid(row.cliAccount, row.incasso, true), row.cliAccount, 11);
        if (!amount) return false;
        const QString amountText = LsvAmountText(*amount);
        const QString reference = SwissReference(
            digitsOf(club.lsvRefNr9, 9) + digitsOf(row.idMethod, 6) + digitsOf(QString::number(row.recNo), 5) +
                digitsOf(QString::number(row.batchId), 4),
            2, options);
        records.add(LsvDebitLayout(),
                               {kind, created, row.incasso, created, club.companyBankAccount, club.customerUnitId,
                                QString::number(out.WrittenCount), club.customerUnitId, amountText, clubAccount,
                                club.companyName, club.companyAddress, clubPlace, RemoveSpaces(row.cliAccount), row.name,
                                row.address, row.zip + QLatin1Char(' ') + row.city, row.pName, club.lsvRefType, reference,
                                club.esrPartyNumber});
        return true;
    };
    if (!WalkBatchDebits(rows, false, writeDebit, progress)) {
        out.cancelled = true;
        return out;
    }
    const QString total = LsvAmountText(out.GeneratedAmount);
    if (total.isEmpty() || !FitsDigits(out.WrittenCount + 1, 7)) {
        out.message = kMsgBatchTooLargeForTheFile;
        return out;
    }
    records.add(LsvTotalLayout(), {created, club.customerUnitId, QString::number(out.WrittenCount + 1), total});
    out.bytes = records.take();
    return out;
}

}  // namespace vd
