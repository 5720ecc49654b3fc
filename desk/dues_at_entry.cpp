#include "desk/dues_at_entry.h"

#include "core/base/money.h"
#include "core/db/data_module.h"
#include "core/db/sql.h"
#include "core/settings/workstation_settings.h"

namespace vd {

namespace {

constexpr int kMoneyDue = 9;

}  // namespace

int HasOverdueDues(const TData& data, int clientNumber, bool checkout, const QDate& today) {
    const WorkstationSettings& s = ws();
    const int later = checkout ? 1 : 0;
    const QDate directDebitCut = today.addDays(-s.DelayMonthly + later);
    const QDate acceptgiroCut = today.addDays(-s.DelayAgiro + later);
    const QDate cashCut = today.addDays(-s.DelayCash + later);
    const QSqlDatabase db = data.database();
    const Dialect& d = data.dialect();

    // Open batch items, in one read: Type 1 is acceptgiro, every other type up to 2 direct debit,
    // each with its own grace period.
    const QString openItem = QStringLiteral(
        "SELECT 1 FROM BankExport e JOIN BankBatch b ON b.BatchID = e.BatchID "
        "WHERE e.ClientID = ? AND COALESCE(e.Status, 0) = 0 AND COALESCE(b.Deleted, false) = false "
        "AND ((COALESCE(b.Type, 0) <= 2 AND COALESCE(b.Type, 0) <> 1 AND e.Batchdate < ?) OR (b.Type = 1 AND e.Batchdate < ?))");
    if (scalar(db, d.limit(openItem, 1), {clientNumber, directDebitCut, acceptgiroCut}).isValid()) return kMoneyDue;

    // Instalments due and not booked; the inscription's way of paying picks the grace period (an
    // inscription that is gone pays by direct debit). Credits count against debts.
    QSqlQuery q = execSql(db,
                          QStringLiteral("SELECT m.ActDate, m.AmountInclVAT, i.PaymentPeriods FROM MonthlyPayments m "
                                         "LEFT JOIN Inscriptions i ON i.ID = m.OrderNoSubscrID "
                                         "WHERE m.Type = 1 AND m.ClientID = ? AND COALESCE(m.Booked, false) = false "
                                         "AND m.ActDate <= ? AND COALESCE(m.AmountInclVAT, 0) <> 0"),
                          {clientNumber, today});
    Money sum;
    while (q.next()) {
        const int periods = q.value(2).toInt();
        const QDate cut = periods == 2 ? cashCut : periods == 1 ? acceptgiroCut : directDebitCut;
        if (q.value(0).toDate() < cut) sum += Money::fromVariant(q.value(1));
    }
    return sum >= Money::fromRaw(1) ? kMoneyDue : 0;
}

}  // namespace vd
