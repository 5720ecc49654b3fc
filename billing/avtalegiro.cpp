/*
 * Turns a batch of debits into the bytes of one claims file. The layout functions give the
 * position and width of the fields in a record, and the builder supplies the values in the order
 * of a layout's variable fields. It checks the club's account, adds two start records, walks the
 * debits to add two or three records per accepted claim, and closes with two end records. The end
 * records need the counts, total and due dates gathered in the walk, so they come last.
 */
#include "billing/avtalegiro.h"

#include "billing/bank_fields.h"
#include "ledger/account_checks.h"

namespace vd {

namespace {

// Six characters either way: 9 March 2025 gives 090325, an invalid date gives 000000.
QString ddmmyy(const QDate& d) { return d.isValid() ? d.toString(QStringLiteral("ddMMyy")) : QStringLiteral("000000"); }
QString zeros(int n) { return QString(n, QLatin1Char('0')); }

}  // namespace

// Built once, on the first call, and returned by reference, as the other layouts here are. The
// fields join without a gap: the last one starts at 32 and its 49 zeros end at 80.
const RecordLayout& AvtaleGiroTransmissionStartLayout() {
    static const RecordLayout layout{QStringLiteral("AvtaleGiro start of transmission"), 80, {
        FixedField(1, QStringLiteral("NY000010"), "code"),
        NumericField(9, 8, "dataSender"),
        NumericField(17, 7, "transmission"),
        FixedField(24, QStringLiteral("00008080"), "receiver"),
        FixedField(32, zeros(49), "zeros"),
    }};
    return layout;
}

const RecordLayout& AvtaleGiroAssignmentStartLayout() {
    static const RecordLayout layout{QStringLiteral("AvtaleGiro start of assignment"), 80, {
        FixedField(1, QStringLiteral("NY210020"), "code"),
        FixedField(9, zeros(9), "agreement"),
        NumericField(18, 7, "assignment"),
        NumericField(25, 11, "account"),
        FixedField(36, zeros(45), "zeros"),
    }};
    return layout;
}

// First of a claim's two fixed records. The 17 digits of the amount and the 25 characters of the
// KID are the limits the builder checks before it adds a claim.
const RecordLayout& AvtaleGiroAmountItem1Layout() {
    static const RecordLayout layout{QStringLiteral("AvtaleGiro amount item 1"), 80, {
        FixedField(1, QStringLiteral("NY21"), "code"),
        NumericField(5, 2, "type"),
        FixedField(7, QStringLiteral("30"), "item"),
        NumericField(9, 7, "transaction"),
        NumericField(16, 6, "due"),
        FixedField(22, Spaces(11), "blank"),
        NumericField(33, 17, "ore"),
        TextField(50, 25, "kid"),
        FixedField(75, zeros(6), "zeros"),
    }};
    return layout;
}

// Carries the same type and transaction number as amount item 1, which ties the two together.
const RecordLayout& AvtaleGiroAmountItem2Layout() {
    static const RecordLayout layout{QStringLiteral("AvtaleGiro amount item 2"), 80, {
        FixedField(1, QStringLiteral("NY21"), "code"),
        NumericField(5, 2, "type"),
        FixedField(7, QStringLiteral("31"), "item"),
        NumericField(9, 7, "transaction"),
        TextField(16, 10, "shortName"),
        FixedField(26, Spaces(50), "blank"),
        FixedField(76, zeros(5), "zeros"),
    }};
    return layout;
}

const RecordLayout& AvtaleGiroPayerTextLayout() {
    static const RecordLayout layout{QStringLiteral("AvtaleGiro payer text"), 80, {
        FixedField(1, QStringLiteral("NY212149"), "code"),
        NumericField(9, 7, "transaction"),
        FixedField(16, QStringLiteral("40011"), "line"),
        TextField(21, 40, "text"),
        FixedField(61, zeros(20), "zeros"),
    }};
    return layout;
}

const RecordLayout& AvtaleGiroAssignmentEndLayout() {
    static const RecordLayout layout{QStringLiteral("AvtaleGiro end of assignment"), 80, {
        FixedField(1, QStringLiteral("NY210088"), "code"),
        NumericField(9, 8, "count"),
        NumericField(17, 8, "records"),
        NumericField(25, 17, "ore"),
        NumericField(42, 6, "earliest"),
        NumericField(48, 6, "latest"),
        FixedField(54, zeros(27), "zeros"),
    }};
    return layout;
}

const RecordLayout& AvtaleGiroTransmissionEndLayout() {
    static const RecordLayout layout{QStringLiteral("AvtaleGiro end of transmission"), 80, {
        FixedField(1, QStringLiteral("NY000089"), "code"),
        NumericField(9, 8, "count"),
        NumericField(17, 8, "records"),
        NumericField(25, 17, "ore"),
        NumericField(42, 6, "earliest"),
        FixedField(48, zeros(33), "zeros"),
    }};
    return layout;
}

// The limit itself passes: with today 1 June, 9 June is accepted and 8 June is not.
bool AvtaleGiroDueDateAccepted(const QDate& today, const QDate& chosen) {
    return chosen.isValid() && today.daysTo(chosen) >= kAvtaleGiroLeadDays;
}

QDate AvtaleGiroClaimDueDate(const BankDebit& row, const QDate& chosen) {
    if (row.notify || !row.actDate.isValid()) return chosen;
    return row.actDate > chosen ? row.actDate : chosen;
}

// Seven digits, the width of the transmission field: batch 12045 on 5 March gives 0305045.
QString AvtaleGiroTransmissionNumber(const QDate& today, int batchId) {
    return today.toString(QStringLiteral("MMdd")) + PadZerosLeft(QString::number(batchId % 1000), 3);
}

bool ClubAccountFitsAvtaleGiro(const ClubBankData& club) { return IsNorwegianAccountValid(club.domId); }

BuiltBankFile BuildAvtaleGiroFile(int batchId, const std::vector<BankDebit>& rows, const ClubBankData& club,
                                  const BankFileOptions& options, const WalkProgressFn& progress) {
    BuiltBankFile out;
    out.FileName = QString::fromLatin1(kAvtaleGiroFileName);
    if (!ClubAccountFitsAvtaleGiro(club)) {
        out.message = kMsgClubAccountInvalid;
        return out;
    }
    const QString transmission = AvtaleGiroTransmissionNumber(options.today, batchId);
    // 82 is a record of 80 characters with CR LF, 3 the most records one debit adds, and 4 stands
    // for the start and end records.
    RecordBuffer records(QByteArrayLiteral("\r\n"), (qsizetype(rows.size()) + 4) * 82 * 3);
    records.add(AvtaleGiroTransmissionStartLayout(), {club.customerUnitId, transmission});
    // The transmission number also serves as the assignment number, as the file holds one
    // assignment.
    records.add(AvtaleGiroAssignmentStartLayout(), {transmission, club.domId});
    int specCount = 0;
    QDate earliest, latest;
    const WriteDebitFn writeDebit = [&](const BankDebit& row, Money sum) {
        const QString kid = row.incasso.trimmed();
        const std::optional<Money> amount =
            AcceptDebit(out, row, sum, !kid.isEmpty() && kid.size() <= 25 && IsKidValid(kid), row.incasso, 17);
        // A refused row leaves before the dates and the records are touched, so earliest and
        // latest cover accepted claims alone.
        if (!amount) return false;
        const qint64 ore = AmountInCents(*amount);
        const QDate due = AvtaleGiroClaimDueDate(row, options.dueDate);
        if (!earliest.isValid() || due < earliest) earliest = due;
        if (!latest.isValid() || due > latest) latest = due;
        const QString type = row.notify ? QStringLiteral("21") : QStringLiteral("02");
        const QString number = QString::number(out.WrittenCount);
        records.add(AvtaleGiroAmountItem1Layout(),
                               {type, number, ddmmyy(due), QString::number(ore), PadSpacesLeft(kid, 25)});
        records.add(AvtaleGiroAmountItem2Layout(), {type, number, row.name.left(10).toUpper()});
        // The text record is optional, so it is counted apart for the record totals below.
        if (!row.pName.isEmpty()) {
            records.add(AvtaleGiroPayerTextLayout(), {number, row.pName});
            ++specCount;
        }
        return true;
    };
    if (!WalkBatchDebits(rows, false, writeDebit, progress)) {
        // No bytes are taken from the buffer here, so a cancelled walk yields no partial file.
        out.cancelled = true;
        return out;
    }
    const qint64 total = AmountInCents(out.GeneratedAmount);
    // Two records per claim, the payer texts, and the assignment's own start and end: 3 claims
    // with one text give 6 + 1 + 2 = 9, and the transmission's two records make 11.
    const qint64 assignmentRecords = 2LL * out.WrittenCount + specCount + 2;
    // The count is held to 7 digits although its end field has 8, because the transaction number
    // in the claim records has 7.
    if (!FitsDigits(out.WrittenCount, 7) || !FitsDigits(assignmentRecords + 2, 8) || !FitsDigits(total, 17)) {
        out.message = kMsgBatchTooLargeForTheFile;
        return out;
    }
    const QString count = QString::number(out.WrittenCount);
    // With no accepted claim both dates are still invalid and are written as zeros.
    records.add(AvtaleGiroAssignmentEndLayout(), {count, QString::number(assignmentRecords),
                                                             QString::number(total), ddmmyy(earliest), ddmmyy(latest)});
    records.add(AvtaleGiroTransmissionEndLayout(),
                           {count, QString::number(assignmentRecords + 2), QString::number(total), ddmmyy(earliest)});
    out.bytes = records.take();
    return out;
}

}  // namespace vd
