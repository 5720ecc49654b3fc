#include "ledger/data_corrections.h"

#include "core/base/money.h"
#include "core/base/shared_codes.h"
#include "core/db/data_module.h"
#include "core/db/hook_registry.h"
#include "core/db/sql.h"
#include "ledger/booked_payments.h"
#include "ledger/ledger_hooks.h"
#include "ledger/ledger_log.h"
#include "ledger/vat_split.h"

#include <QSqlQuery>
#include <QSqlRecord>
#include <algorithm>
#include <vector>

namespace vd {

namespace {

// Rows read between two moves of the gauge.
constexpr int kStepRows = 4096;

// The gauge moved every few thousand rows and once at the end.
class Gauge {
public:
    Gauge(const CorrectionStep& step, int total) : step_(step), total_(total) {}
    void row() {
        ++done_;
        if (done_ % kStepRows == 0) at(done_);
    }
    void finish() { at(total_); }

private:
    void at(int done) const {
        if (step_) step_(std::min(done, total_), total_);
    }
    const CorrectionStep& step_;
    int total_;
    int done_ = 0;
};

void count(const CorrectionCounted& counted, int changed) {
    if (counted) counted(changed);
}

// The closed booked payments of every object of the bound Type added up, per object, as the
// paid amount of one inscription or membership is: the sum of AmountPaid (an empty one 0) of its
// rows of that Type and SubsOrderNo with PaymentStatus 1, to cents once read. Its two '?' take
// the Type and the closed status.
const QString kClosedPaidSums = QStringLiteral(
    "(SELECT SubsOrderNo AS id, SUM(COALESCE(AmountPaid, 0)) AS paid FROM BookedPayments "
    "WHERE Type = ? AND PaymentStatus = ? GROUP BY SubsOrderNo)");

// Marks paid the objects of `type` read by `select` (ID, the parts of the total, the paid sum
// last) whose total exceeds what was paid by less than half a unit. The comparison is in whole
// cents, so a gap of exactly 0.50 is never taken for less.
int markPaidObjects(TData& data, int type, const QString& countSql, const QString& select, const CorrectionStep& step,
                    const CorrectionCounted& counted) {
    const QSqlDatabase db = data.database();
    Transaction tx(db);
    const int total = scalar(db, countSql, {psCLOSED}).toInt();
    Gauge gauge(step, total);
    std::vector<int> paid;
    {
        QSqlQuery q = execSql(db, select, {type, psCLOSED, psCLOSED});
        const int parts = q.record().count() - 2;
        while (q.next()) {
            Money sum;
            for (int c = 1; c <= parts; ++c) sum += Money::fromVariant(q.value(c));
            const int64_t totalCents = RoundToCents(sum).raw() / (Money::kScale / 100);
            const int64_t paidCents = RoundToCents(Money::fromVariant(q.value(parts + 1))).raw() / (Money::kScale / 100);
            if (totalCents - paidCents < 50) paid.push_back(q.value(0).toInt());
            gauge.row();
        }
    }
    const int n = paid.empty() ? 0 : requireHook(ledgerHooks(data).closeSubscriptionPayments, "closeSubscriptionPayments")(data, type, paid);
    tx.commit();
    gauge.finish();
    count(counted, n);
    return n;
}

}  // namespace

int CorrectPaidInscriptions(TData& data, const CorrectionStep& step, const CorrectionCounted& counted) {
    const int n = markPaidObjects(
        data, ptINSCRIPTION, QStringLiteral("SELECT COUNT(*) FROM Inscriptions WHERE COALESCE(PaymentStatus, 0) <> ?"),
        QStringLiteral("SELECT i.ID, i.PriceInclVat, i.AmountInclVat1, i.AdvancedPayment, i.AdvancedPayment1, i.StopPayment, i.Month1, "
                       "p.paid FROM Inscriptions i LEFT JOIN %1 p ON p.id = i.ID WHERE COALESCE(i.PaymentStatus, 0) <> ?")
            .arg(kClosedPaidSums),
        step, counted);
    qCInfo(lcLedger) << "inscriptions marked paid:" << n;
    return n;
}

int CorrectPaidMemberships(TData& data, const CorrectionStep& step, const CorrectionCounted& counted) {
    const int n = markPaidObjects(
        data, ptMEMBERSHIP, QStringLiteral("SELECT COUNT(*) FROM MemberShips WHERE COALESCE(PaymentStatus, 0) <> ?"),
        QStringLiteral("SELECT m.ID, m.AmountInclVat2, p.paid FROM MemberShips m LEFT JOIN %1 p ON p.id = m.ID "
                       "WHERE COALESCE(m.PaymentStatus, 0) <> ?")
            .arg(kClosedPaidSums),
        step, counted);
    qCInfo(lcLedger) << "memberships marked paid:" << n;
    return n;
}

int CorrectDirectDebitMemberships(TData& data, const CorrectionStep& step, const CorrectionCounted& counted) {
    const QSqlDatabase db = data.database();
    Transaction tx(db);
    if (step) step(0, 1);
    std::vector<int> ids;
    {
        QSqlQuery q = execSql(db,
                              QStringLiteral("SELECT DISTINCT SubsOrderNo FROM BookedPayments WHERE Type = ? AND PaymentStatus = ? "
                                             "AND PaymentMethod = ? AND AmountPaid = AmountInclVat AND SubsOrderNo > 0"),
                              {ptMEMBERSHIP, psCLOSED, pmMONTHLY});
        while (q.next()) ids.push_back(q.value(0).toInt());
    }
    const int n = ids.empty() ? 0 : requireHook(ledgerHooks(data).setMembershipsPaidInFull, "setMembershipsPaidInFull")(data, ids);
    tx.commit();
    if (step) step(1, 1);
    count(counted, n);
    qCInfo(lcLedger) << "memberships paid by direct debit set paid in full:" << n;
    return n;
}

int CorrectBookedPaymentVat(TData& data, const CorrectionStep& step, const CorrectionCounted& counted) {
    const QSqlDatabase db = data.database();
    Transaction tx(db);
    const int total = scalar(db, QStringLiteral("SELECT COUNT(*) FROM BookedPayments WHERE Type IN (?, ?)"), {ptINSCRIPTION, ptMEMBERSHIP})
                          .toInt();
    Gauge gauge(step, total);
    std::vector<BookedPaymentSplit> splits;
    {
        // Every candidate row once, with the object it pays: an inscription only for an
        // instalment, a membership for its payment; a row whose object is gone has neither.
        QSqlQuery q = execSql(
            db,
            QStringLiteral("SELECT b.ID, b.Type, b.AmountInclVat, b.AmountExclVat, b.AmountVAT, i.ID, i.PriceInclVat, i.Month1, "
                           "i.VATPercent, i.AmountInclVat1, i.VAT1, m.ID, m.VATPercent FROM BookedPayments b "
                           "LEFT JOIN Inscriptions i ON b.Type = ? AND b.PeriodVisit > 0 AND i.ID = b.SubsOrderNo "
                           "LEFT JOIN MemberShips m ON b.Type = ? AND m.ID = b.SubsOrderNo "
                           "WHERE b.Type IN (?, ?) AND COALESCE(b.AmountExclVat, 0) <> 0"),
            {ptINSCRIPTION, ptMEMBERSHIP, ptINSCRIPTION, ptMEMBERSHIP});
        while (q.next()) {
            gauge.row();
            const int type = q.value(1).toInt();
            const Money incl = Money::fromVariant(q.value(2));
            InclVatSplit split;
            if (type == ptINSCRIPTION) {
                if (q.value(5).isNull()) continue;
                // An instalment's split: in proportion to the inscription's two price parts.
                const Money price = Money::fromVariant(q.value(6)) - Money::fromVariant(q.value(7));
                const Money second = Money::fromVariant(q.value(9));
                // Neither part weighs anything (the whole price in the first month): the
                // inscription's own rate, not the second part's.
                if (price.isZero() && second.isZero()) split = SplitInclVat(incl, q.value(8).toDouble());
                else split = SumOfSplits(SplitInclVat(incl, {{price, q.value(8).toDouble()}, {second, q.value(10).toDouble()}}));
            } else {
                if (q.value(11).isNull()) continue;
                split = SplitInclVat(incl, q.value(12).toDouble());
            }
            if (split.excl == Money::fromVariant(q.value(3)) && split.vat == Money::fromVariant(q.value(4))) continue;
            splits.push_back({q.value(0).toInt(), split.excl, split.vat});
        }
    }
    const int n = SetBookedPaymentSplits(data, splits);
    tx.commit();
    gauge.finish();
    count(counted, n);
    qCInfo(lcLedger) << "booked payments split anew:" << n;
    return n;
}

}  // namespace vd
