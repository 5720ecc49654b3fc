/*
 * Turns due instalments into one direct-debit batch: a BankBatch header, a BankExport row per
 * debit and, for the collecting kinds, a booked payment behind each row. GenerateBatch drives it
 * inside one transaction. It reads the candidates with their rows locked where the dialect can,
 * writes the header first because bookings and export rows need its ID, filters and writes row by
 * row, and fills in the count and total last. Acceptgiro batches also get a payment slip per
 * booking. GenerateCorrectedPayments wraps the same path for a run that must be claimed first, so
 * that claim and batch are committed together.
 */
#include "billing/batch_generation.h"

#include "ledger/account_checks.h"
#include "billing/bank_fields.h"
#include "billing/clieop03.h"
#include "billing/document_lines.h"
#include "ledger/monthly_booking.h"
#include "ledger/sales_documents.h"
#include "core/base/text_routines.h"
#include "core/db/columns.h"
#include "core/db/data_module.h"
#include "core/db/sql.h"
#include "core/db/table_rows.h"
#include "core/texts/captions.h"
#include "core/users/login.h"
#include "memberships/inscription_records.h"
#include "ledger/monthly_payments.h"
#include "ledger/booked_payments.h"

#include <vector>

namespace vd {

namespace {

constexpr int kPayMonthly = 3;  // the payment method of a direct debit

// One selected instalment with its client's and inscription's fields.
struct Candidate {
    InstalmentToBook row;  // the instalment as selected, what its booking needs
    Money open;            // rounded to cents
    // Both joins of the selection are outer joins, so an instalment can arrive without a client or
    // inscription. The two found flags tell a missing row from one whose fields are merely empty
    // or 0.
    bool memberFound = false;
    QString accountNo, incassoNo, holder, city, zip, address, idMethod, vatNo;
    bool notify = false;
    bool inscriptionFound = false;
    int inscriptionStatus = 0;
    int paymentPeriods = 0;
};

// NULL and an empty text both come out as an empty string, so callers need only isEmpty().
QString textOf(const QVariant& v) { return v.isNull() ? QString() : v.toString(); }

// Must run inside the caller's transaction, since the row locks it takes last only as long as
// that.
std::vector<Candidate> selectCandidates(TData& data, const BatchRequest& r, int clubId) {
    // The loop below reads these columns by position, from 0 (mp.ID) to 29 (mp.AmountExclvat). Add
    // a new column at the end, or renumber the value() calls. The inscription is joined for type 1
    // only, so the OrderNoSubscrID of another type never picks up an inscription that happens to
    // have the same number.
    QString sql = QStringLiteral(
        "SELECT mp.ID, mp.ClientID, mp.Type, mp.Name, mp.ActDate, mp.AmountInclVAT, mp.AmountPaid, mp.PeriodVisit, "
        "mp.ClubTS, mp.Province, m.Number, m.AccountNo, m.IncassoNo, m.BankAcOwner, m.Lastname, m.Name, m.City, "
        "m.ZipCode, m.Address, m.IDMethod, m.VATNO, m.Aqiured, i.ID, i.Status, i.PaymentPeriods, "
        "mp.OrderNoSubscrID, mp.BPID, mp.BkNr, mp.Invoice, mp.AmountExclvat "
        "FROM MonthlyPayments mp LEFT JOIN Members m ON m.Number = mp.ClientID "
        "LEFT JOIN Inscriptions i ON mp.Type = 1 AND i.ID = mp.OrderNoSubscrID ");
    QVariantList params;
    // The unbooked instalments are a few among ten years of booked ones.
    const QString unbooked = data.dialect().rare(QStringLiteral("mp.Booked = ?"));
    // The parameters must follow the order of the question marks: only Booked for the corrected
    // run, otherwise the date, Booked and then the club. The corrected run ignores payUntil and
    // byClub.
    if (r.corrected) {
        sql += QStringLiteral("WHERE mp.CorrBooked = 1 AND %1 AND mp.AmountInclVAT > 0.001 ").arg(unbooked);
        params = {false};
    } else {
        sql += QStringLiteral("WHERE mp.ActDate <= ? AND %1 AND mp.AmountInclVAT > 0.001 ").arg(unbooked);
        params = {r.payUntil, false};
        if (r.byClub) {
            sql += QStringLiteral("AND mp.ClubTS = ? ");
            params.append(clubId);
        }
    }
    sql += QStringLiteral("ORDER BY mp.ClientID, mp.ID");
    // The selected instalments stay as read until the batch is made: their open amounts are
    // those booked, whatever another desk pays meanwhile.
    if (const QString lock = data.dialect().lockRows(); !lock.isEmpty()) sql += QLatin1Char(' ') + lock + QStringLiteral(" OF mp");
    std::vector<Candidate> rows;
    QSqlQuery q = execSql(data.database(), sql, params);
    while (q.next()) {
        Candidate c;
        InstalmentToBook& b = c.row;
        b.id = q.value(0).toInt();
        b.clientId = q.value(1).toInt();
        b.type = q.value(2).toInt();
        b.name = textOf(q.value(3));
        b.actDate = q.value(4);
        b.amountInclVat = Money::fromVariant(q.value(5));
        b.amountPaid = Money::fromVariant(q.value(6));
        b.periodVisit = q.value(7);
        b.clubTs = q.value(8);
        b.province = q.value(9);
        b.orderNoSubscrId = q.value(25).toInt();
        b.bookingId = q.value(26).toInt();
        b.bkNr = q.value(27);
        b.invoice = q.value(28);
        b.amountExclVat = Money::fromVariant(q.value(29));
        // 50.00 with 20.00 paid leaves 30.00 open. An amount of 0.004 passes the query's 0.001
        // limit but rounds to 0.00 here, and GenerateBatch then passes it over.
        c.open = RoundToCents(b.amountInclVat - b.amountPaid);
        c.memberFound = !q.value(10).isNull();
        if (c.memberFound) {
            c.accountNo = textOf(q.value(11));
            c.incassoNo = textOf(q.value(12));
            const QString owner = textOf(q.value(13));
            // The account owner's name wins; without one the holder is the client's Lastname, a
            // space and Name.
            c.holder = !owner.isEmpty() ? owner : textOf(q.value(14)) + QLatin1Char(' ') + textOf(q.value(15));
            c.city = textOf(q.value(16));
            c.zip = textOf(q.value(17));
            c.address = textOf(q.value(18));
            c.idMethod = textOf(q.value(19));
            c.vatNo = textOf(q.value(20));
            c.notify = q.value(21).toInt() == 1;
        }
        c.inscriptionFound = !q.value(22).isNull();
        // Without an inscription the status and the payment periods read as 0, which is also a
        // real value of PaymentPeriods. Test inscriptionFound before relying on either.
        c.inscriptionStatus = q.value(23).toInt();
        c.paymentPeriods = q.value(24).toInt();
        rows.push_back(std::move(c));
    }
    return rows;
}

// The bank format decides which number is tested: the account, the direct-debit number or, for the
// Swiss format, both. An unknown format makes each account invalid, so a strict batch then takes
// nothing.
bool accountValid(const Candidate& c, int bankFile, int choice) {
    switch (bankFile) {
    case kBankFileClieOp03:
    case kBankFileTabText: return IsDutchAccountValid(c.accountNo);
    case kBankFileDom80: return IsBelgianAccountValid(c.incassoNo);
    case kBankFileAvtaleGiro: return IsKidValid(c.incassoNo);
    case kBankFileSwiss: return IsSwissAccountValid(c.accountNo, c.incassoNo, choice != 4 && choice != 5);
    default: return false;
    }
}

// Instalments of a type other than 1 go only with items 0 and 2. For type 1 the inscription's
// PaymentPeriods decides: 0 for items 0 and 2, 1 for items 1 and 3, 4 for items 4 and 5. A type 1
// instalment without its inscription fits only 4 and 5, and one with PaymentPeriods 2 fits no
// item.
bool paymentWayMatches(const Candidate& c, int choice) {
    switch (choice) {
    case 0:
    case 2: return c.row.type != 1 || (c.inscriptionFound && c.paymentPeriods == 0);
    case 1:
    case 3: return c.row.type == 1 && c.inscriptionFound && c.paymentPeriods == 1;
    case 4:
    case 5: return c.row.type == 1 && (!c.inscriptionFound || c.paymentPeriods == 4);
    default: return false;
    }
}

}  // namespace

int MakeBatchPaymentSlip(TData& data, int memberNumber, int bookedPaymentId, int batchId, const QDate& today) {
    Transaction tx(data.database());
    AcceptGiroRequest request;
    request.memberNumber = memberNumber;
    request.sourceKind = kSourceInscriptionPayments;
    request.status = 0;
    request.bookId = bookedPaymentId;
    request.batchId = batchId;
    const DocumentSession slip = CreateAcceptGiro(data, request, today);
    // From here on the ID this call returns is the one linked, saved, queued and handed back, not
    // the one in the slip session.
    const int documentId = AddBookedPaymentLine(data, slip.documentId, bookedPaymentId);
    SetBookedPaymentInvoice(data, bookedPaymentId, documentId);
    SaveDocument(data, documentId);
    // The print queue also wants the order number of the booking, read back from its record; NULL
    // becomes 0.
    const QVariant linked = scalar(data.database(), QStringLiteral("SELECT SubsOrderNo FROM BookedPayments WHERE ID = ?"),
                                   {bookedPaymentId});
    QueueCurrentDocument(data, documentId, linked.toInt());
    tx.commit();
    return documentId;
}

BatchResult GenerateBatch(TData& data, const BatchRequest& r, const BatchProgressFn& progress,
                          const BatchSlipMaker& slips) {
    namespace bb = tbl::BankBatch;
    namespace be = tbl::BankExport;
    namespace rg = tbl::Registration;
    BatchResult result;
    // An item without a batch kind is refused before the transaction starts, so nothing has been
    // written by then.
    const int kind = BankBatchTypeForChoice(r.choice);
    if (kind < 0) throw DbError(QStringLiteral("no batch kind for choice %1").arg(r.choice));
    // Acceptgiro batches book but are not strict: they keep a debit with a refused account. Test
    // batches are neither, so they leave the instalments unbooked.
    const bool books = kind == kBatchBank || kind == kBatchAcceptGiro || kind == kBatchDebitDirect;
    const bool strict = kind == kBatchBank || kind == kBatchDebitDirect;
    const int clubId = r.clubId > 0 ? r.clubId : data.registrationRowId();

    // Opened before the selection, so that the row locks hold until the last debit is written.
    Transaction tx(data.database());
    const std::vector<Candidate> rows = selectCandidates(data, r, clubId);
    if (rows.empty()) {
        tx.commit();
        result.message = kMsgNoPaymentsDue;
        return result;
    }
    // Both stay empty when the club has no Registration row; the batch is made all the same.
    QString clubAccount, clubVat;
    if (const auto club = selectRows(data, rg::TABLE, data.dialect().ident(rg::ID) + QStringLiteral(" = ?"), {clubId});
        !club.empty()) {
        clubAccount = textOf(valueOf(club.front(), rg::CompanyBankAccount));
        clubVat = textOf(valueOf(club.front(), rg::CompanyVatNo));
    }
    // The header comes before the loop because bookings, slips and export rows carry its ID. It
    // stays even if each candidate is then passed over, as a batch with 0 transactions and no
    // message.
    const int batchId = AppendBankBatch(data, {{bb::batchDate, r.today},
                                               {bb::DateUntil, r.corrected ? QVariant() : QVariant(r.payUntil)},
                                               {bb::generated, 0},
                                               {bb::Deleted, false},
                                               {bb::Type, kind},
                                               {bb::ClubTS, clubId}});
    const QString refused = GetCaption(kCaptionAccountInvalid);
    int done = 0;
    for (const Candidate& c : rows) {
        // Counts passed-over instalments too, so the progress reaches the total whatever is taken.
        ++done;
        const bool valid = accountValid(c, r.bankFile, r.choice);
        const bool noCity = r.bankFile == kBankFileClieOp03 && c.city.isEmpty();
        // The account and city tests drop a debit only in strict batches. A client without a city
        // is thus left out of a ClieOP03 bank batch but kept in a test batch, where the missing
        // city is shown in place of the account.
        const bool take = c.open > Money() && !(c.row.type == 1 && c.inscriptionFound && c.inscriptionStatus == kInscrOnHold) &&
                          !(strict && !valid) && paymentWayMatches(c, r.choice) && c.memberFound && !(strict && noCity);
        if (take) {
            int bookingId = 0;
            const Money amount = c.open;
            bool taken = true;
            if (books) {
                bookingId = BookInstalmentIntoBatch(data, c.row, kPayMonthly, batchId);
                // Without a booking ID the instalment was not claimed for this batch, so it gets
                // no export row and does not count in the total.
                taken = bookingId > 0;
            }
            if (taken) {
                QVariantMap row{{be::BatchID, batchId}, {be::Batchdate, r.today}, {be::ClubAccount, clubAccount}};
                QString cliAccount = c.accountNo, incasso;
                if (r.bankFile == kBankFileSwiss) {
                    incasso = IsSwissAccountValid(c.accountNo, c.incassoNo, true) ? c.incassoNo : refused;
                } else {
                    if (r.bankFile == kBankFileClieOp03 && !IsDutchAccountValid(c.accountNo)) cliAccount = refused;
                    if (r.bankFile == kBankFileAvtaleGiro) {
                        // This reference is made from the client number and ID method; the stored
                        // direct-debit number is not exported for this format.
                        incasso = MakePaymentKid(data, c.row.clientId, c.idMethod);
                    } else {
                        incasso = r.bankFile == kBankFileDom80 && !IsBelgianAccountValid(c.incassoNo) ? refused : c.incassoNo;
                        setValueOf(row, be::IncassoS, KeepDigits(incasso));
                    }
                }
                // Comes after the account check because it replaces whatever that put there, even
                // the refused marker.
                if (kind == kBatchTest && noCity) cliAccount = GetCaption(kCaptionNoCity);
                setValueOf(row, be::CliAccount, cliAccount);
                setValueOf(row, be::Incasso, incasso);
                setValueOf(row, be::Amount, amount.toVariant());
                if (bookingId > 0) setValueOf(row, be::IDBP, bookingId);
                setValueOf(row, be::ClientID, c.row.clientId);
                // Needs the booking made above, as the slip's line refers to it. An empty `slips`
                // selects the standard slip.
                if (kind == kBatchAcceptGiro)
                    slips ? slips(data, c.row.clientId, bookingId, batchId)
                          : MakeBatchPaymentSlip(data, c.row.clientId, bookingId, batchId, r.today);
                setValueOf(row, be::City, c.city);
                setValueOf(row, be::ZIP, c.zip);
                setValueOf(row, be::ADDRESS, c.address);
                setValueOf(row, be::Name, c.holder.left(32));
                setValueOf(row, be::PName, c.row.name.left(32));
                // The instalment's own club, which can differ from the batch's club when the
                // selection is not limited by club.
                setValueOf(row, be::ClubTS, c.row.clubTs);
                setValueOf(row, be::Province, c.row.province);
                setValueOf(row, be::Actdate, c.row.actDate);
                setValueOf(row, be::Status, kTransactionOpen);
                setValueOf(row, be::PVis, c.row.periodVisit);
                setValueOf(row, be::ClubVAT, clubVat);
                setValueOf(row, be::CliVAT, c.vatNo);
                setValueOf(row, be::Type, c.row.type);
                setValueOf(row, be::Notify, c.notify);
                AppendBankExport(data, row);
                ++result.transactions;
                result.total += amount;
            }
        }
        if (progress && !progress(done, int(rows.size()))) {
            // Clears the counts gathered so far, so the caller sees only the cancellation. Even
            // after the last instalment a false still drops the batch.
            result = BatchResult();
            result.cancelled = true;
            return result;  // the guard rolls everything back
        }
    }
    // The count and total cover only the export rows written, so they match the batch's contents.
    updateRows(data, bb::TABLE, {{bb::Transactions, result.transactions}, {bb::TotalAmount, result.total.toVariant()}},
               data.dialect().ident(bb::BatchID) + QStringLiteral(" = ?"), {batchId});
    tx.commit();
    result.batchId = batchId;
    return result;
}

BatchResult GenerateCorrectedPayments(TData& data, int bankFile, const QDate& today) {
    const int own = data.registrationRowId();
    Transaction tx(data.database());
    // Claimed by the statement itself: one run per installation, also with two desks starting.
    if (!ClaimCorrectedPaymentsRun(data)) {
        tx.commit();
        return {};
    }
    BatchRequest r;
    r.choice = 2;
    r.corrected = true;
    r.clubId = own;
    r.bankFile = bankFile;
    r.today = today;
    BatchResult result = GenerateBatch(data, r);
    // Claim and batch become final together. If GenerateBatch throws, the claim is undone as well
    // and the run stays due; if it finds nothing, the claim is still kept and the run is spent.
    tx.commit();
    if (result.message == kMsgNoPaymentsDue) result.message = 0;
    return result;
}

// Only reads the state and claims nothing. Two desks may both get true; ClaimCorrectedPaymentsRun
// decides which of them makes the batch.
bool IsCorrectedPaymentsRunDue(TData& data) {
    return scalar(data.database(), QStringLiteral("SELECT BkSt FROM Registration WHERE ID = ?"), {data.registrationRowId()})
               .toInt() == 1;
}

// GenerateBatch stores 0 here, so a new batch answers false until the field is set to 1.
bool IsBatchGenerated(TData& data, int batchId) {
    return scalar(data.database(), QStringLiteral("SELECT generated FROM BankBatch WHERE BatchID = ?"), {batchId}).toInt() == 1;
}

}  // namespace vd
