/*
 * Keeps the instalment rows of MonthlyPayments through their whole life: appended unbooked with
 * nothing paid, then dated, repriced, paid, moved to a booked payment, unbooked again or deleted.
 * Booked, AmountPaid, BPID and Invoice together tell how far a row has come, and the writers test
 * those that matter to them. Several put that test, or the amount the caller last saw, into the
 * statement's WHERE, so a row changed meanwhile matches nothing and the caller gets false or 0.
 * Others lock the row in a transaction, work out the new values and write them. Screens learn of
 * changes through notifyChanged on the table.
 */
#include "ledger/monthly_payments.h"
#include "ledger/vat_split.h"
#include "ledger/booked_payments.h"

#include "core/base/shared_codes.h"
#include "core/db/data_module.h"
#include "core/db/dialect.h"
#include "core/db/columns.h"
#include "core/db/sql.h"
#include "core/base/date_routines.h"
#include "core/db/table_rows.h"

namespace vd {

// Booked instalments keep the club and province they were booked under. The count is of rows
// matched, including those that already had the new values.
int MoveOpenInscriptionPayments(const TData& data, int memberNumber, int clubTs, const QVariant& province) {
    return execSql(data.database(),
                   QStringLiteral("UPDATE MonthlyPayments SET ClubTS = ?, Province = ? "
                                  "WHERE ClientID = ? AND Type = ? AND Booked = false"),
                   {clubTs, province, memberNumber, ptINSCRIPTION})
        .numRowsAffected();
}

// Type and OrderNoSubscrID are tested together, because the same number can occur under another
// type.
int DeleteUnbookedPaymentRows(TData& data, int type, int subscriptionId) {
    namespace mp = tbl::MonthlyPayments;
    const Dialect& d = data.dialect();
    const int n = deleteRows(data, mp::TABLE,
                             d.ident(mp::OrderNoSubscrID) + QStringLiteral(" = ? AND ") + d.ident(mp::Booked) +
                                 QStringLiteral(" = ? AND ") + d.ident(mp::Type) + QStringLiteral(" = ?"),
                             {subscriptionId, false, type});
    if (n > 0) data.notifyChanged(QString(mp::TABLE));
    return n;
}

// The three amounts are rounded one by one and not checked against each other, so the caller must
// pass a split that still adds up in cents. Net 1.004 and VAT 1.004 with a total of 2.008 would be
// stored as 1.00, 1.00 and 2.01.
int AppendPaymentRow(TData& data, const NewPaymentRow& row) {
    namespace mp = tbl::MonthlyPayments;
    QVariantMap values{
        {mp::Type, row.Type},
        {mp::OrderNoSubscrID, row.OrderNoSubscrID},
        {mp::ClientID, row.ClientID},
        {mp::Name, row.Name.left(50)},
        {mp::PeriodVisit, row.PeriodVisit},
        {mp::AmountExclvat, RoundToCents(row.AmountExclvat).toVariant()},
        {mp::AmountVAT, RoundToCents(row.AmountVAT).toVariant()},
        {mp::AmountInclVAT, RoundToCents(row.AmountInclVAT).toVariant()},
        {mp::Booked, false},
        {mp::AmountPaid, Money().toVariant()},
        {mp::ClubTS, row.ClubTS},
        {mp::Province, row.Province},
    };
    // Without a date both columns stay out of the insert. For type 1 such a row is what the
    // undated-instalment functions further down look for.
    if (row.ActDate) {
        values.insert(mp::ActDate, *row.ActDate);
        values.insert(mp::DateAfter, false);
    }
    // A zero is left out, so the column keeps its default. The test is for non-zero, not for above
    // 0, because a fine instalment carries a FineCnt of -1.
    if (row.BkNr != 0) values.insert(mp::BkNr, row.BkNr);
    if (row.FineCnt != 0) values.insert(mp::FineCnt, row.FineCnt);
    if (row.PaidAhead) values.insert(mp::PaidAhead, true);
    const QVariant id = insertRow(data, mp::TABLE, values);
    data.notifyChanged(QString(mp::TABLE));
    return id.toInt();
}

// Returns the amount that left the schedule, which is more than the sum of the deleted rows when a
// partly paid row is cut down. The date is exclusive, and a row without ActDate never matches.
// `deleted` may be null and counts removed rows only, not the shortened ones.
Money DeleteUnbookedPaymentRowsAfter(TData& data, PaymentRowsOf rows, const QDate& after, int* deleted) {
    namespace mp = tbl::MonthlyPayments;
    const QString where = QStringLiteral("Type = ? AND OrderNoSubscrID = ? AND Booked = ? AND ActDate > ?");
    const QVariantList params{rows.type, rows.id, false, after};
    const QString byId = data.dialect().ident(mp::ID) + QStringLiteral(" = ?");
    Money total;
    int n = 0;
    // The rows are collected before the first write, so the updates and deletes in the loop do not
    // disturb the reading.
    for (const QVariantMap& row : selectRows(data, mp::TABLE, where, params)) {
        const Money incl = Money::fromVariant(row.value(mp::AmountInclVAT));
        const Money paid = Money::fromVariant(row.value(mp::AmountPaid));
        // What was paid on a row stays paid: the row is kept at that amount, its net and VAT in
        // the row's own proportion, and only the rest leaves the schedule.
        if (paid > Money::fromRaw(10) && paid < incl) {
            // The row's VAT is what its net leaves of its amount: a stored VAT may be empty.
            const Money rowExcl = Money::fromVariant(row.value(mp::AmountExclvat));
            // A row of 121.00 with 100.00 net, of which 60.50 was paid, is kept at 60.50 with
            // 50.00 net and 10.50 VAT, and the other 60.50 goes into the total.
            const Money excl = SplitInclVatLike(paid, {rowExcl, incl - rowExcl, incl}).excl;
            updateRows(data, mp::TABLE,
                       {{mp::AmountInclVAT, RoundToCents(paid).toVariant()},
                        {mp::AmountExclvat, excl.toVariant()},
                        {mp::AmountVAT, RoundToCents(paid - excl).toVariant()}},
                       byId, {row.value(mp::ID)});
            total += incl - paid;
            continue;
        }
        // The second test matters for a row with amount 0 and nothing paid: 0 >= 0 holds, yet
        // nothing was paid that has to be kept, so the row is deleted.
        if (paid >= incl && paid > Money::fromRaw(10)) continue;  // paid in full: kept as it is
        n += deleteRows(data, mp::TABLE, byId, {row.value(mp::ID)});
        total += incl;
    }
    data.notifyChanged(QString(mp::TABLE));
    if (deleted) *deleted = n;
    return RoundToCents(total);
}

// Without `unbookedOnly` the booked rows go as well, whatever was paid on them.
int DeletePaymentRows(TData& data, PaymentRowsOf rows, bool unbookedOnly) {
    namespace mp = tbl::MonthlyPayments;
    QString where = QStringLiteral("Type = ? AND OrderNoSubscrID = ?");
    QVariantList params{rows.type, rows.id};
    if (unbookedOnly) {
        where += QStringLiteral(" AND Booked = ?");
        params << false;
    }
    const int n = deleteRows(data, mp::TABLE, where, params);
    if (n > 0) data.notifyChanged(QString(mp::TABLE));
    return n;
}

// One transaction covers the loop, so the listed rows get the value together; the notification
// waits until they are committed.
void SetPaymentRowsTrans(TData& data, const QList<int>& rowIds, int trans) {
    namespace mp = tbl::MonthlyPayments;
    Transaction tx(data.database());
    for (int id : rowIds) updateRows(data, mp::TABLE, {{mp::Trans, trans}}, QStringLiteral("ID = ?"), {id});
    tx.commit();
    if (!rowIds.isEmpty()) data.notifyChanged(QString(mp::TABLE));
}

// Sets the flag alone: AmountPaid, BPID and DateAfter stay as they are. An ID that is not stored
// is passed over silently.
void MarkPaymentRowsBooked(TData& data, const QList<int>& rowIds) {
    namespace mp = tbl::MonthlyPayments;
    Transaction tx(data.database());
    for (int id : rowIds) updateRows(data, mp::TABLE, {{mp::Booked, true}}, QStringLiteral("ID = ?"), {id});
    tx.commit();
    if (!rowIds.isEmpty()) data.notifyChanged(QString(mp::TABLE));
}

// An empty Booked counts as not booked. Amounts are not looked at, so a partly paid instalment
// moves along with the rest. A negative `months` is passed to AddMonths as it is.
int ShiftOpenInscriptionPayments(TData& data, int typeDef, int inscriptionId, int months) {
    namespace mp = tbl::MonthlyPayments;
    const Dialect& d = data.dialect();
    Transaction tx(data.database());
    const std::vector<QVariantMap> rows =
        selectRows(data, mp::TABLE,
                   QStringLiteral("%1 = ? AND %2 = ? AND COALESCE(%3, false) = false AND %4 IS NOT NULL")
                       .arg(d.ident(mp::Type), d.ident(mp::OrderNoSubscrID), d.ident(mp::Booked), d.ident(mp::ActDate)),
                   {typeDef, inscriptionId});
    int moved = 0;
    for (const QVariantMap& r : rows) {
        const QDate due = valueOf(r, mp::ActDate).toDate();
        // The query only excludes NULL; a stored value that does not convert to a date is left
        // alone and not counted.
        if (!due.isValid()) continue;
        // Each row moves from its own due date, so the spacing between instalments is carried over
        // instead of being laid out anew from one start date.
        moved += updateRows(data, mp::TABLE, {{mp::ActDate, AddMonths(due, months)}},
                            d.ident(mp::ID) + QStringLiteral(" = ?"), {valueOf(r, mp::ID)});
    }
    if (moved > 0) data.notifyChanged(QString(mp::TABLE));
    tx.commit();
    return moved;
}

// Rows come in PeriodVisit order, with ID deciding between rows of the same period. An empty
// number or amount reads as 0 and an empty Booked as false.
std::vector<StoredPaymentRow> readStoredPaymentRows(const TData& data, int typeDef, int inscriptionId) {
    namespace mp = tbl::MonthlyPayments;
    const Dialect& d = data.dialect();
    std::vector<StoredPaymentRow> out;
    const auto rows = selectRows(data, mp::TABLE,
                                 d.ident(mp::Type) + QStringLiteral(" = ? AND ") + d.ident(mp::OrderNoSubscrID) +
                                     QStringLiteral(" = ?"),
                                 {typeDef, inscriptionId}, d.ident(mp::PeriodVisit) + QStringLiteral(", ") + d.ident(mp::ID));
    out.reserve(rows.size());
    for (const QVariantMap& row : rows) {
        StoredPaymentRow r;
        r.ID = valueOf(row, mp::ID).toInt();
        r.PeriodVisit = valueOf(row, mp::PeriodVisit).toInt();
        r.AmountInclVAT = Money::fromVariant(valueOf(row, mp::AmountInclVAT));
        r.AmountPaid = Money::fromVariant(valueOf(row, mp::AmountPaid));
        r.Booked = valueOf(row, mp::Booked).toBool();
        out.push_back(r);
    }
    return out;
}

// `expectedAmount` is the amount the caller saw, compared unrounded, so it must be passed exactly
// as read. If it no longer matches, or something has been paid since, no row is touched and the
// result is false. An empty stored amount matches an expected 0.
bool RewriteUnpaidPaymentRow(TData& data, int rowId, Money expectedAmount, const PaymentRowAmounts& a) {
    namespace mp = tbl::MonthlyPayments;
    const QString sql = QStringLiteral(
        "UPDATE MonthlyPayments SET Name = ?, OrderNoSubscrID = ?, ClientID = ?, AmountInclVAT = ?, "
        "AmountExclvat = ?, AmountVAT = ? WHERE ID = ? AND COALESCE(AmountPaid, 0) <= 0 "
        "AND COALESCE(AmountInclVAT, 0) = ?");
    const int n = execSql(data.database(), sql,
                          {a.Name.left(50), a.OrderNoSubscrID, a.ClientID, RoundToCents(a.AmountInclVAT).toVariant(),
                           RoundToCents(a.AmountExclvat).toVariant(), RoundToCents(a.AmountVAT).toVariant(), rowId,
                           expectedAmount.toVariant()})
                      .numRowsAffected();
    if (n > 0) data.notifyChanged(QString(mp::TABLE));
    return n > 0;
}

}  // namespace vd

// Instalments settled by the payment booking.
namespace vd {

namespace {

// What differs between the two ways of paying that share payInstalment.
struct InstalmentPayRule {
    // How far the paid total may stay below the amount and still book the row.
    Money bookedWithin;
    bool bookedPaysInFull = true;  // a booked row's AmountPaid becomes its amount
    QDate actDate;                 // empty: ActDate stays
};

// Adds `pay` to what was paid before and books the row once the total reaches the amount. With
// 50.00 due, 20.00 paid and 30.00 more, the total is 50.00 and the row is booked. Had 29.99 come
// in, 49.99 is below 49.999 and the row stays open. The result tells whether this payment booked
// it.
bool payInstalment(TData& data, int rowId, Money pay, int clubTs, int province, const InstalmentPayRule& rule) {
    namespace mp = tbl::MonthlyPayments;
    const QString where = data.dialect().ident(mp::ID) + QStringLiteral(" = ?");
    Transaction tx(data.database());
    // The old AmountPaid is read under the lock, so two payments at the same moment add up instead
    // of one overwriting the other.
    const auto stored = lockStoredRow(data, mp::TABLE, where, {rowId});
    if (!stored) return false;
    const Money incl = Money::fromVariant(valueOf(*stored, mp::AmountInclVAT));
    Money paid = RoundToCents(Money::fromVariant(valueOf(*stored, mp::AmountPaid)) + pay);
    // LastPaid holds this payment alone, and it keeps the sum received even when AmountPaid is set
    // to the row's amount below. Club and province become those of the payment, also for a part
    // payment.
    QVariantMap values{{mp::LastPaid, RoundToCents(pay).toVariant()}, {mp::ClubTS, clubTs}, {mp::Province, province}};
    if (rule.actDate.isValid()) values.insert(mp::ActDate, rule.actDate);
    const bool booked = paid >= incl - rule.bookedWithin;
    if (booked) {
        // With 50.00 due, a paid total of 50.05 is stored as 50.00 under this rule and as 50.05
        // without it.
        if (rule.bookedPaysInFull) paid = incl;
        values.insert(mp::Booked, true);
        values.insert(mp::DateAfter, false);
    }
    values.insert(mp::AmountPaid, paid.toVariant());
    updateRows(data, mp::TABLE, values, where, {rowId});
    tx.commit();
    data.notifyChanged(QString(mp::TABLE));
    return booked;
}

}  // namespace

// The update writes the value the row already has; its purpose is the row lock and the affected
// count. The lock lasts only as long as the surrounding transaction, so the caller must have one
// open and do the payment inside it. An empty Booked counts as open.
bool ClaimOpenInstalment(TData& data, int rowId) {
    namespace mp = tbl::MonthlyPayments;
    const Dialect& d = data.dialect();
    // Two desks at once: the second waits for the first's row lock, then finds it booked.
    return updateRows(data, mp::TABLE, {{mp::Booked, false}},
                      d.ident(mp::ID) + QStringLiteral(" = ? AND COALESCE(") + d.ident(mp::Booked) + QStringLiteral(", ?) = ?"),
                      {rowId, false, false}) > 0;
}

// A booked row ends with AmountPaid equal to its amount, and the due date is left alone.
bool PayInstalment(TData& data, int rowId, Money pay, int clubTs, int province) {
    return payInstalment(data, rowId, pay, clubTs, province, {Money::fromRaw(10), true, QDate()});
}

// Keeps the real paid total even above the amount, and moves ActDate to `paidOn` when that is a
// valid date, for a part payment too.
bool PayInstalmentFromBasket(TData& data, int rowId, Money pay, int clubTs, int province, const QDate& paidOn) {
    return payInstalment(data, rowId, pay, clubTs, province, {Money::fromRaw(10), false, paidOn});
}

bool PayFirstMembershipInstalment(TData& data, int membershipId, Money pay) {
    namespace mp = tbl::MonthlyPayments;
    const Dialect& d = data.dialect();
    const QString where = QStringLiteral("%1 = ? AND %2 = ? AND %3 = ?").arg(d.ident(mp::Type), d.ident(mp::OrderNoSubscrID), d.ident(mp::PeriodVisit));
    // The row is found by Type 3, the membership's number and PeriodVisit 1, not by its ID.
    const QVariantList key{3, membershipId, 1};
    Transaction tx(data.database());
    const auto stored = lockStoredRow(data, mp::TABLE, where, key, d.ident(mp::ID));
    if (!stored) return false;
    const int id = valueOf(*stored, mp::ID).toInt();
    const Money paid = RoundToCents(Money::fromVariant(valueOf(*stored, mp::AmountPaid)) + pay);
    const Money incl = Money::fromVariant(valueOf(*stored, mp::AmountInclVAT));
    // The difference counts in both directions, so the row is booked only when the total matches
    // the amount to within 0.001. With 25.00 due, a total of 25.00 books it, while 20.00 or 30.00
    // just updates AmountPaid.
    const Money gap = paid > incl ? paid - incl : incl - paid;
    QVariantMap values{{mp::AmountPaid, paid.toVariant()}};
    // Booked is only ever set here, never cleared: without a match the stored flag stays as it
    // was.
    if (gap < Money::fromRaw(10)) values.insert(mp::Booked, true);
    updateRows(data, mp::TABLE, values, d.ident(mp::ID) + QStringLiteral(" = ?"), {id});
    tx.commit();
    data.notifyChanged(QString(mp::TABLE));
    return true;
}

}  // namespace vd

namespace vd {

// The first document keeps the row. The test sits in the update itself, so of two desks only one
// gets true, and a row already on a document gives false even for that same document.
bool PutPaymentRowOnDocument(TData& data, int rowId, int documentId) {
    namespace mp = tbl::MonthlyPayments;
    const Dialect& d = data.dialect();
    const int changed = updateRows(data, mp::TABLE, {{mp::Invoice, documentId}},
                                   d.ident(mp::ID) + QStringLiteral(" = ? AND (") + d.ident(mp::Invoice) +
                                       QStringLiteral(" IS NULL OR ") + d.ident(mp::Invoice) + QStringLiteral(" = 0)"),
                                   {rowId});
    if (changed > 0) data.notifyChanged(QString(mp::TABLE));
    return changed > 0;
}

}  // namespace vd

// Instalments moved to a booked payment (the direct-debit batch).
namespace vd {

// Has no test of its own for an earlier booking: BookMonthlyPayment checks that under its row lock
// before coming here. The amount is added, so 20.00 paid with 30.00 moved becomes 50.00, and
// Booked stays as it is.
bool MoveInstalmentToBooking(TData& data, int rowId, int bookedPaymentId, Money moved) {
    namespace mp = tbl::MonthlyPayments;
    const int n = execSql(data.database(), QStringLiteral("UPDATE MonthlyPayments SET BPID = ?, AmountPaid = COALESCE(AmountPaid, 0) + ? WHERE ID = ?"),
                          {bookedPaymentId, RoundToCents(moved).toVariant(), rowId})
                      .numRowsAffected();
    if (n > 0) data.notifyChanged(QString(mp::TABLE));
    return n > 0;
}

}  // namespace vd

namespace vd {

// Test and claim are one statement, so when two batches try the same instalment the second matches
// no row and gets false. BookInstalmentIntoBatch then removes the payment it had written. A BPID
// that is empty or 0 counts as no booking.
bool ClaimInstalmentForBooking(TData& data, int rowId, int bookedPaymentId, Money moved) {
    namespace mp = tbl::MonthlyPayments;
    const int n = execSql(data.database(),
                          QStringLiteral("UPDATE MonthlyPayments SET Booked = ?, BPID = ?, AmountPaid = COALESCE(AmountPaid, 0) + ? "
                                         "WHERE ID = ? AND Booked = ? AND COALESCE(BPID, 0) = 0"),
                          {true, bookedPaymentId, RoundToCents(moved).toVariant(), rowId, false})
                      .numRowsAffected();
    if (n > 0) data.notifyChanged(QString(mp::TABLE));
    return n > 0;
}

}  // namespace vd

// Instalments booked into an open booked payment.
namespace vd {

// Instalment and booked payment must carry the same amounts, so both get the same rounded values.
// No transaction is opened here, and the payment is already changed when the second statement
// runs, so the pair depends on the caller's transaction to stand or fall together.
bool RepriceOpenlyBookedInstalment(TData& data, int rowId, int bookedPaymentId, Money expectedAmount,
                                   const PaymentRowAmounts& a) {
    namespace mp = tbl::MonthlyPayments;
    const Money incl = RoundToCents(a.AmountInclVAT);
    const Money excl = RoundToCents(a.AmountExclvat);
    const Money vat = RoundToCents(a.AmountVAT);
    // The payment goes first: when it can no longer change, the instalment has not been touched
    // yet.
    if (SetUnpaidBookedPaymentAmounts(data, bookedPaymentId, excl, vat, incl) == 0) return false;
    // Only an instalment whose whole amount was moved to this booking qualifies, and AmountPaid
    // follows the new price: 50.00 with 50.00 paid becomes 45.00 with 45.00 paid. Otherwise the
    // instalment would seem to have a part open, or too much paid.
    const int n = execSql(data.database(),
                          QStringLiteral("UPDATE MonthlyPayments SET AmountInclVAT = ?, AmountExclvat = ?, AmountVAT = ?, AmountPaid = ? "
                                         "WHERE ID = ? AND BPID = ? AND COALESCE(AmountInclVAT, 0) = ? "
                                         "AND COALESCE(AmountPaid, 0) = COALESCE(AmountInclVAT, 0)"),
                          {incl.toVariant(), excl.toVariant(), vat.toVariant(), incl.toVariant(), rowId, bookedPaymentId,
                           expectedAmount.toVariant()})
                      .numRowsAffected();
    if (n > 0) data.notifyChanged(QString(mp::TABLE));
    return n > 0;
}

}  // namespace vd

// Instalments a stop period changes.
namespace vd {

namespace {
// The row may change: neither booked nor paid.
const char* const kRowOpen = " AND COALESCE(Booked, false) = false AND COALESCE(AmountPaid, 0) < 0.01";

// The shared ending of the stop and price writers: a false result means the row's conditions no
// longer held, and then nothing is announced.
bool changedRow(TData& data, const QString& sql, const QVariantList& params) {
    const int n = execSql(data.database(), sql, params).numRowsAffected();
    if (n > 0) data.notifyChanged(QStringLiteral("MonthlyPayments"));
    return n > 0;
}
}  // namespace

// An instalment due on `from` itself counts. PeriodVisit must be above 0, which leaves out fine
// instalments, as those are written with 0. This judges the row as read; the writers below test
// booked and paid again in SQL, with the same limit of 0.01.
bool InstalmentForStop::openFor(const QDate& from) const {
    return PeriodVisit > 0 && ActDate.isValid() && ActDate >= from && AmountPaid < Money::fromCents(1) && !Booked;
}

std::vector<InstalmentForStop> readInstalmentsForStop(const TData& data, int typeDef, int inscriptionId) {
    QSqlQuery q = execSql(data.database(),
                          QStringLiteral("SELECT ID, PeriodVisit, ActDate, AmountInclVAT, AmountExclvat, AmountVAT, AmountPaid, "
                                         "Booked, SPID FROM MonthlyPayments WHERE Type = ? AND OrderNoSubscrID = ? "
                                         "ORDER BY PeriodVisit, ID"),
                          {typeDef, inscriptionId});
    std::vector<InstalmentForStop> out;
    while (q.next()) {
        InstalmentForStop r;
        r.ID = q.value(0).toInt();
        r.PeriodVisit = q.value(1).toInt();
        r.ActDate = q.value(2).toDate();
        r.AmountInclVAT = Money::fromVariant(q.value(3));
        r.AmountExclvat = Money::fromVariant(q.value(4));
        r.AmountVAT = Money::fromVariant(q.value(5));
        r.AmountPaid = Money::fromVariant(q.value(6));
        r.Booked = q.value(7).toBool();
        // An empty SPID becomes 0, meaning that no stop has put its price on the row.
        r.SPID = q.value(8).toInt();
        out.push_back(r);
    }
    return out;
}

// Moves a part of the price into the Stop columns, where it adds to what earlier stops took.
// Taking 12.10 (10.00 net, 2.10 VAT) off 50.00 leaves 37.90, with StopIncl raised by 12.10.
// Because `expectedIncl` must still match, repeating the call with the old amount does not take
// the part off twice.
bool TakeStopAmountOffInstalment(TData& data, int rowId, Money expectedIncl, Money incl, Money excl, Money vat) {
    return changedRow(data,
                      QStringLiteral("UPDATE MonthlyPayments SET AmountInclVAT = AmountInclVAT - ?, "
                                     "AmountExclvat = COALESCE(AmountExclvat, 0) - ?, AmountVAT = COALESCE(AmountVAT, 0) - ?, "
                                     "StopIncl = COALESCE(StopIncl, 0) + ?, StopExcl = COALESCE(StopExcl, 0) + ?, "
                                     "StopVat = COALESCE(StopVat, 0) + ? WHERE ID = ? AND COALESCE(AmountInclVAT, 0) = ?") +
                          QLatin1String(kRowOpen),
                      {incl.toVariant(), excl.toVariant(), vat.toVariant(), incl.toVariant(), excl.toVariant(), vat.toVariant(),
                       rowId, expectedIncl.toVariant()});
}

// The reverse of TakeStopAmountOffInstalment, but without an expected amount: the row only has to
// be still unbooked and unpaid.
bool GiveStopAmountBackToInstalment(TData& data, int rowId, Money incl, Money excl, Money vat) {
    // A stop field that has nothing left is emptied, as it was before any stop took a part.
    const auto rest = [](const char* field) {
        // With 12.10 in the field, giving back 12.10 leaves NULL and giving back 5.00 leaves 7.10.
        // NULL instead of 0 matters, since InstalmentsUntouched takes a filled StopIncl as a sign
        // of change. The limit 0.00005 is half of Money's smallest step, so just a real zero is
        // emptied.
        return QStringLiteral("CASE WHEN ABS(COALESCE(%1, 0) - ?) < 0.00005 THEN NULL ELSE COALESCE(%1, 0) - ? END").arg(QLatin1String(field));
    };
    // Values are bound by position and each CASE uses its amount twice, hence the doubled incl,
    // excl and vat after the first three.
    return changedRow(data,
                      QStringLiteral("UPDATE MonthlyPayments SET AmountInclVAT = COALESCE(AmountInclVAT, 0) + ?, "
                                     "AmountExclvat = COALESCE(AmountExclvat, 0) + ?, AmountVAT = COALESCE(AmountVAT, 0) + ?, "
                                     "StopIncl = %1, StopExcl = %2, StopVat = %3 WHERE ID = ?")
                              .arg(rest("StopIncl"), rest("StopExcl"), rest("StopVat")) +
                          QLatin1String(kRowOpen),
                      {incl.toVariant(), excl.toVariant(), vat.toVariant(), incl.toVariant(), incl.toVariant(), excl.toVariant(),
                       excl.toVariant(), vat.toVariant(), vat.toVariant(), rowId});
}

// Moves the date only if it is still the one the caller read. A row without a date never matches,
// since NULL equals nothing in SQL.
bool MoveOpenInstalmentDue(TData& data, int rowId, const QDate& expected, const QDate& to) {
    return changedRow(data, QStringLiteral("UPDATE MonthlyPayments SET ActDate = ? WHERE ID = ? AND ActDate = ?") + QLatin1String(kRowOpen),
                      {to, rowId, expected});
}

// A stop replaces the whole price here instead of taking a part off. The right-hand sides of an
// UPDATE see the row as it was, so OldPrice receives the amount from before the change. SPID must
// still be empty or 0, so a second stop cannot overwrite the saved price.
bool PutStopPriceOnInstalment(TData& data, int rowId, Money expectedIncl, int stopId, Money incl, Money excl, Money vat) {
    return changedRow(data,
                      QStringLiteral("UPDATE MonthlyPayments SET OldPrice = AmountInclVAT, AmountInclVAT = ?, AmountExclvat = ?, "
                                     "AmountVAT = ?, SPID = ? WHERE ID = ? AND COALESCE(AmountInclVAT, 0) = ? "
                                     "AND COALESCE(SPID, 0) = 0") +
                          QLatin1String(kRowOpen),
                      {incl.toVariant(), excl.toVariant(), vat.toVariant(), stopId, rowId, expectedIncl.toVariant()});
}

// Only the stop that set the price can take it off. The amounts to restore come from the caller;
// OldPrice is emptied without being read.
bool TakeStopPriceOffInstalment(TData& data, int rowId, int stopId, Money incl, Money excl, Money vat) {
    return changedRow(data,
                      QStringLiteral("UPDATE MonthlyPayments SET AmountInclVAT = ?, AmountExclvat = ?, AmountVAT = ?, SPID = NULL, "
                                     "OldPrice = NULL WHERE ID = ? AND SPID = ?") +
                          QLatin1String(kRowOpen),
                      {incl.toVariant(), excl.toVariant(), vat.toVariant(), rowId, stopId});
}

// Counts the rows that show any trace of use: booked, paid from 0.01, on a document, or changed by
// a stop. An inscription without instalments counts none and so is untouched as well.
bool InstalmentsUntouched(const TData& data, int typeDef, int inscriptionId) {
    return scalar(data.database(),
                  QStringLiteral("SELECT COUNT(*) FROM MonthlyPayments WHERE Type = ? AND OrderNoSubscrID = ? AND "
                                 "(COALESCE(Booked, false) = true OR COALESCE(AmountPaid, 0) >= 0.01 OR COALESCE(Invoice, 0) <> 0 "
                                 "OR COALESCE(SPID, 0) <> 0 OR StopIncl IS NOT NULL)"),
                  {typeDef, inscriptionId})
               .toInt() == 0;
}

}  // namespace vd

// The price edit of one instalment.
namespace vd {

// Reads the stored split first, works out the new one, then writes under conditions. Nothing is
// locked in between, so the update tests again that the amount is still `expectedAmount` and that
// no more than 0.001 is paid. An empty result means the row was missing or that test failed, and
// nothing was written.
std::optional<InstalmentPriceEdited> EditOpenInstalmentPrice(TData& data, int rowId, Money expectedAmount,
                                                             const InstalmentPriceEdit& edit) {
    const QSqlDatabase db = data.database();
    QSqlQuery q = execSql(db, QStringLiteral("SELECT AmountInclVAT, AmountExclvat, AmountVAT, Invoice FROM MonthlyPayments WHERE ID = ?"),
                          {rowId});
    if (!q.next()) return std::nullopt;
    InstalmentPriceEdited out;
    out.oldAmount = Money::fromVariant(q.value(0));
    const Money storedExcl = Money::fromVariant(q.value(1));
    const Money storedVat = Money::fromVariant(q.value(2));
    out.invoiceId = q.value(3).toInt();
    // Ends the read before the same row is updated on this connection.
    q.finish();
    // The stored ratio of VAT to net carries over, not a VAT rate; a row without a net part has
    // no VAT to carry.
    const InclVatSplit whole = storedExcl > Money::fromCents(0) ? InclVatSplit{storedExcl, storedVat, storedExcl + storedVat}
                                                                : InclVatSplit{};
    // A stored 100.00 net with 21.00 VAT and a new amount of 60.50 gives 50.00 and 10.50. The
    // whole is built as net plus VAT, not read from the stored amount, so its parts always add up.
    const InclVatSplit split = SplitInclVatLike(RoundToCents(edit.amountInclVat), whole);
    out.amountInclVat = split.incl;
    out.amountExclVat = split.excl;
    out.amountVat = split.vat;
    out.markedBooked = edit.markBooked;
    // The new price stands on its own, so the parts that stops had taken are forgotten and cannot
    // be given back on top of it later.
    QString sql = QStringLiteral(
        "UPDATE MonthlyPayments SET ActDate = ?, AmountInclVAT = ?, AmountExclvat = ?, AmountVAT = ?, StopIncl = NULL, "
        "StopExcl = NULL, StopVat = NULL");
    QVariantList params{edit.actDate, split.incl.toVariant(), split.excl.toVariant(), split.vat.toVariant()};
    // Booking along with the edit means settled at the new price, so AmountPaid takes that amount,
    // not the old one.
    if (edit.markBooked) {
        sql += QStringLiteral(", AmountPaid = ?, Booked = ?");
        params << split.incl.toVariant() << true;
    }
    sql += QStringLiteral(" WHERE ID = ? AND COALESCE(AmountPaid, 0) <= 0.001 AND COALESCE(AmountInclVAT, 0) = ?");
    params << rowId << expectedAmount.toVariant();
    if (!changedRow(data, sql, params)) return std::nullopt;
    return out;
}

}  // namespace vd

// Instalments that never got a due date.
namespace vd {

namespace {
// Undated: no ActDate, or the empty date 1905-01-01 older data holds instead.
const char* const kUndated = "(ActDate IS NULL OR ActDate = ?)";
// Still free to date: nothing booked, paid or put on a document.
const char* const kUndatedOpen =
    " AND COALESCE(Booked, false) = false AND COALESCE(AmountPaid, 0) <= 0.001 AND COALESCE(Invoice, 0) = 0";
// Bound to the placeholder inside kUndated, so a statement using that condition must pass this
// date in the matching position.
QDate emptyDate() { return QDate(1905, 1, 1); }
}  // namespace

// Looks at the date alone, so an inscription is listed even when its undated rows are booked or
// paid; readUndatedInstalments then returns only those still free to date.
std::vector<int> inscriptionsWithUndatedInstalments(const TData& data) {
    QSqlQuery q = execSql(data.database(),
                          QStringLiteral("SELECT DISTINCT OrderNoSubscrID FROM MonthlyPayments WHERE Type = 1 AND %1 "
                                         "ORDER BY OrderNoSubscrID")
                              .arg(QLatin1String(kUndated)),
                          {emptyDate()});
    std::vector<int> out;
    while (q.next()) out.push_back(q.value(0).toInt());
    return out;
}

std::vector<UndatedInstalment> readUndatedInstalments(const TData& data, const std::vector<int>& inscriptionIds) {
    std::vector<UndatedInstalment> out;
    if (inscriptionIds.empty()) return out;
    // The ID list is one bound value and comes before the empty date, following the order of the
    // placeholders.
    QSqlQuery q = execSql(data.database(),
                          QStringLiteral("SELECT ID, OrderNoSubscrID, PeriodVisit FROM MonthlyPayments WHERE Type = 1 AND "
                                         "OrderNoSubscrID IN (SELECT n FROM %1 l) AND %2%3 ORDER BY OrderNoSubscrID, PeriodVisit, ID")
                              .arg(data.dialect().numberList(), QLatin1String(kUndated), QLatin1String(kUndatedOpen)),
                          {Dialect::numberListValue(inscriptionIds), emptyDate()});
    while (q.next()) out.push_back({q.value(0).toInt(), q.value(1).toInt(), q.value(2).toInt()});
    return out;
}

namespace {
// Each row of the list gets its date where `condition` (after the row's key) holds.
int dateInstalments(TData& data, const std::vector<std::pair<int, QDate>>& rows, const QString& condition, QVariantList params) {
    if (rows.empty()) return 0;
    // The list's placeholder stands in the FROM part, before any in `condition`, so its value has
    // to go to the front. `condition` is glued on after the key and must start with its own AND.
    params.prepend(Dialect::numberDateListValue(rows));
    const int n = execSql(data.database(),
                          QStringLiteral("UPDATE MonthlyPayments SET ActDate = v.d, DateAfter = false FROM %1 v "
                                         "WHERE MonthlyPayments.ID = v.n%2")
                              .arg(data.dialect().numberDateList(), condition),
                          params)
                      .numRowsAffected();
    if (n > 0) data.notifyChanged(QStringLiteral("MonthlyPayments"));
    return n;
}
}  // namespace

// The rows were picked earlier, so undated and free are tested again at the write: one dated or
// paid in the meantime keeps what it has and is missing from the count.
int DateUndatedInstalments(TData& data, const std::vector<std::pair<int, QDate>>& rows) {
    return dateInstalments(data, rows, QStringLiteral(" AND %1%2").arg(QLatin1String(kUndated), QLatin1String(kUndatedOpen)),
                           {emptyDate()});
}

// Unlike readUndatedInstalments this returns closed rows too, marked as such, so the caller sees
// the full sequence of periods.
std::vector<InstalmentPlace> readInstalmentPlaces(const TData& data, const std::vector<int>& inscriptionIds) {
    std::vector<InstalmentPlace> out;
    if (inscriptionIds.empty()) return out;
    QSqlQuery q = execSql(data.database(),
                          QStringLiteral("SELECT ID, OrderNoSubscrID, PeriodVisit, Booked, AmountPaid, Invoice FROM MonthlyPayments "
                                         "WHERE Type = 1 AND OrderNoSubscrID IN (SELECT n FROM %1 l) "
                                         "ORDER BY OrderNoSubscrID, PeriodVisit, ID")
                              .arg(data.dialect().numberList()),
                          {Dialect::numberListValue(inscriptionIds)});
    while (q.next()) {
        // Must stay in step with kUndatedOpen, which RedateOpenInstalments and
        // RemoveOpenInstalments apply in SQL: not booked, at most 0.001 paid, on no document.
        const bool open = !q.value(3).toBool() && Money::fromVariant(q.value(4)) <= Money::fromRaw(10) && q.value(5).toInt() == 0;
        out.push_back({q.value(0).toInt(), q.value(1).toInt(), q.value(2).toInt(), open});
    }
    return out;
}

// Replaces a date that is already there, which DateUndatedInstalments refuses to do.
int RedateOpenInstalments(TData& data, const std::vector<std::pair<int, QDate>>& rows) {
    return dateInstalments(data, rows, QLatin1String(kUndatedOpen), {});
}

// A listed row that is no longer free stays, so the count can be lower than the length of the
// list.
int RemoveOpenInstalments(TData& data, const std::vector<int>& rowIds) {
    if (rowIds.empty()) return 0;
    const int n = execSql(data.database(),
                          QStringLiteral("DELETE FROM MonthlyPayments WHERE ID IN (SELECT n FROM %1 l)%2")
                              .arg(data.dialect().numberList(), QLatin1String(kUndatedOpen)),
                          {Dialect::numberListValue(rowIds)})
                      .numRowsAffected();
    if (n > 0) data.notifyChanged(QStringLiteral("MonthlyPayments"));
    return n;
}

// A booking and its instalment can be linked from either side. The booking's MonthlyID is tried
// first, and the join makes sure that row still exists. Otherwise the lowest instalment whose BPID
// names the booking is taken; MIN over no rows is NULL, which becomes 0.
int InstalmentOfBooking(const TData& data, int bookedPaymentId) {
    if (bookedPaymentId <= 0) return 0;
    const QVariant viaBooking = scalar(data.database(),
                                       QStringLiteral("SELECT m.ID FROM BookedPayments b JOIN MonthlyPayments m ON m.ID = b.MonthlyID "
                                                      "WHERE b.ID = ? AND b.MonthlyID > 0"),
                                       {bookedPaymentId});
    if (viaBooking.isValid()) return viaBooking.toInt();
    return scalar(data.database(), QStringLiteral("SELECT MIN(ID) FROM MonthlyPayments WHERE BPID = ?"), {bookedPaymentId}).toInt();
}

// A booking without an instalment is not paid ahead, and neither is a row whose PaidAhead is
// empty.
bool IsBookingOfPaidAheadRow(const TData& data, int bookedPaymentId) {
    const int row = InstalmentOfBooking(data, bookedPaymentId);
    if (row <= 0) return false;
    return scalar(data.database(), QStringLiteral("SELECT PaidAhead FROM MonthlyPayments WHERE ID = ?"), {row}).toBool();
}

// Takes `amount` back out of AmountPaid and cuts the link to the booking, so the instalment can be
// booked again. The returned copy holds what AppendFineInstalment needs to place a fine beside it.
std::optional<UnbookedInstalment> UnbookInstalment(TData& data, int rowId, Money amount, bool countFine) {
    namespace mp = tbl::MonthlyPayments;
    const QString byId = data.dialect().ident(mp::ID) + QStringLiteral(" = ?");
    Transaction tx(data.database());
    const auto stored = lockStoredRow(data, mp::TABLE, byId, {rowId});
    if (!stored) {
        tx.commit();
        return std::nullopt;
    }
    UnbookedInstalment out;
    out.id = rowId;
    out.type = valueOf(*stored, mp::Type).toInt();
    out.orderNoSubscrID = valueOf(*stored, mp::OrderNoSubscrID).toInt();
    out.clientId = valueOf(*stored, mp::ClientID).toInt();
    out.actDate = valueOf(*stored, mp::ActDate).toDate();
    out.clubTs = valueOf(*stored, mp::ClubTS).toInt();
    out.province = valueOf(*stored, mp::Province).toInt();
    out.fineCnt = valueOf(*stored, mp::FineCnt).toInt();
    // A typed null empties BPID; openToBook would refuse the row for as long as it named a
    // booking.
    QVariantMap values{{mp::BPID, QVariant(QMetaType(QMetaType::Int))}, {mp::Booked, false}};
    const QVariant paid = valueOf(*stored, mp::AmountPaid);
    // Only this booking's share is taken off: 50.00 paid less 30.00 leaves the 20.00 paid before.
    // An empty AmountPaid stays empty instead of turning negative.
    if (!paid.isNull()) values.insert(mp::AmountPaid, RoundToCents(Money::fromVariant(paid) - amount).toVariant());
    // -1 marks an instalment that is itself a fine, so it is not counted as fined. For other rows
    // the raised count is stored and returned alike, for example 1 becomes 2.
    if (countFine && out.fineCnt != -1) values.insert(mp::FineCnt, ++out.fineCnt);
    updateRows(data, mp::TABLE, values, byId, {rowId});
    data.notifyChanged(QString(mp::TABLE));
    tx.commit();
    return out;
}

// Puts the fine under the same type, order number, member, club and due date as the instalment it
// belongs to, with `fine` taken as including VAT.
int AppendFineInstalment(TData& data, const UnbookedInstalment& from, const QString& name, Money fine, double vatPercent) {
    const InclVatSplit split = SplitInclVat(fine, vatPercent);
    NewPaymentRow row;
    row.Type = from.type;
    row.OrderNoSubscrID = from.orderNoSubscrID;
    row.ClientID = from.clientId;
    row.Name = name;
    // Period 0 keeps the fine outside the numbered periods, so openFor turns it down and stops
    // pass it by.
    row.PeriodVisit = 0;
    if (from.actDate.isValid()) row.ActDate = from.actDate;
    row.AmountExclvat = split.excl;
    row.AmountVAT = split.vat;
    row.AmountInclVAT = split.incl;
    row.ClubTS = from.clubTs;
    row.Province = from.province;
    // The mark UnbookInstalment looks for, so that a fine is not counted as fined in its turn.
    row.FineCnt = -1;
    return AppendPaymentRow(data, row);
}

}  // namespace vd

namespace vd {

int CountInstalmentRejection(TData& data, int rowId) {
    // Raising and reading the count is one statement, so two rejections at once each get their own
    // number. An empty count starts at 0, making the first result 1; a missing row returns no
    // record and gives 0.
    QSqlQuery q = execSql(data.database(),
                          QStringLiteral("UPDATE MonthlyPayments SET RejectCnt = COALESCE(RejectCnt, 0) + 1 WHERE ID = ? RETURNING RejectCnt"),
                          {rowId});
    if (!q.next()) return 0;
    const int count = q.value(0).toInt();
    data.notifyChanged(QStringLiteral("MonthlyPayments"));
    return count;
}

// Booked and open rows are renumbered alike. If `newNo` is already in use, its rows and the
// renumbered ones can no longer be told apart by BkNr.
int RenumberPaymentRowsBkNr(TData& data, int oldNo, int newNo) {
    int n = 0;
    n += execSql(data.database(), QStringLiteral("UPDATE MonthlyPayments SET BkNr = ? WHERE BkNr = ?"), {newNo, oldNo})
             .numRowsAffected();
    if (n > 0) data.notifyChanged(QString(tbl::MonthlyPayments::TABLE));
    return n;
}

}  // namespace vd
