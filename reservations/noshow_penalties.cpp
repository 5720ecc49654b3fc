#include "reservations/noshow_penalties.h"

#include "core/base/money.h"
#include "core/base/shared_codes.h"
#include "core/db/columns.h"
#include "core/db/data_module.h"
#include "core/db/number_series.h"
#include "core/db/sql.h"
#include "core/db/stored_values.h"
#include "core/db/table_rows.h"
#include "ledger/booked_payments.h"
#include "resources/booking_lines.h"
#include "resources/resource_schedule.h"

#include <vector>

namespace vd {

namespace {

// A penalty the member still owes: the booked payment of a penalty sale (it names the booking
// line that completed the count, ResID) that is not closed and of which less than its amount has
// been paid. Open is what is unpaid, whatever the row's payment method: a part payment at the
// basket leaves the row open for the rest, and a penalty settled, paid or written off is closed.
bool hasOpenPenalty(const TData& data, int clientNumber) {
    return scalar(data.database(),
                  data.dialect().limit(QStringLiteral("SELECT ID FROM BookedPayments WHERE PersNo = ? AND ResID > 0 AND AmountInclVat > 0 "
                                                      "AND COALESCE(PaymentStatus, 0) <> ? "
                                                      "AND AmountInclVat - COALESCE(AmountPaid, 0) >= ?"),
                                       1),
                  {clientNumber, psCLOSED, Money::fromRaw(10).toVariant()})
        .isValid();
}

}  // namespace

QString MissedLineStatusCondition(const QString& statusColumn) {
    return QStringLiteral("COALESCE(%1, 0) NOT IN (?, ?, ?)").arg(statusColumn);
}

QVariantList MissedLineStatusValues() { return {srCANCELED, srCAME, srCAMEINSCR}; }

NoShowPenaltyHooks standardNoShowPenaltyHooks() {
    NoShowPenaltyHooks h;
    h.sellToBasket = [](TData& data, int client, int product, int line, const QDate& day) {
        return SellProductToBasket(data, client, product, line, kCaptionNoShowPenalty, day);
    };
    return h;
}

bool AddNoShowPenalties(TData& data, int clientNumber, const QDateTime& now, const NoShowPenaltyHooks& hooks) {
    const PenaltySetting setting = ReadPenaltySetting(data.database());
    if (setting.productId == 0 || setting.count == 0) return false;
    Transaction tx(data.database());
    // The claim: with the member's row locked before his lines are counted, of two desks booking
    // him at once the second waits and then sees the lines the first one charged. A number that
    // is no stored member has no basket to charge.
    if (!lockStoredRow(data, tbl::Members::TABLE, data.dialect().ident(tbl::Members::Number) + QStringLiteral(" = ?"), {clientNumber})) {
        const bool open = hasOpenPenalty(data, clientNumber);
        tx.commit();
        return open;
    }
    std::vector<int> counted;
    int completing = 0;
    {
        QSqlQuery q = execSql(data.database(),
                              QStringLiteral("SELECT d.ID, d.resDate, d.BasketID, r.EndTime FROM ReservDetails d "
                                             "LEFT JOIN Reservations r ON r.ID = d.AtomID "
                                             "WHERE COALESCE(d.CliType, 0) = 0 AND d.CliNum = ? AND d.ExtStatus = ? AND d.resDate <= ? "
                                             "AND COALESCE(d.Refunded, ?) = ? AND ") +
                                  MissedLineStatusCondition(QStringLiteral("d.Status")) + QStringLiteral(" ORDER BY d.resDate, d.StartTime, d.ID"),
                              QVariantList{clientNumber, vsNOTCONFIRMED, now.date(), false, false} + MissedLineStatusValues());
        while (int(counted.size()) < setting.count && q.next()) {
            if (storedInt(q.value(2)).value_or(0) > 0) continue;  // charged already
            const QDate day = storedDate(q.value(1));
            const QTime end = storedTime(q.value(3));
            // A slot ending at 00:00 ends at midnight: it has not ended at any time of its day.
            if (day < now.date() || (end.isValid() && now.time().msecsSinceStartOfDay() / 1000 > SlotEndSeconds(end))) {
                counted.push_back(q.value(0).toInt());
                completing = counted.back();
            }
        }
    }
    if (int(counted.size()) == setting.count && hooks.sellToBasket) {
        if (const int basket = hooks.sellToBasket(data, clientNumber, setting.productId, completing, now.date()); basket > 0) {
            // Each line is charged once: one charged meanwhile undoes the sale with everything else.
            for (int id : counted)
                if (!ChargeMissedBookingLine(data, id, basket))
                    throw DbError(QStringLiteral("booking line %1 was charged with a no-show penalty meanwhile").arg(id));
            tx.commit();
            return true;
        }
    }
    const bool open = hasOpenPenalty(data, clientNumber);
    tx.commit();
    return open;
}

}  // namespace vd
