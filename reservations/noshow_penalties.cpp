#include "reservations/noshow_penalties.h"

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

bool hasOpenPenalty(const TData& data, int clientNumber) {
    return scalar(data.database(),
                  data.dialect().limit(QStringLiteral("SELECT ID FROM BookedPayments WHERE PersNo = ? AND PaymentMethod = ? AND ResID > 0 "
                                                      "AND AmountInclVat > 0"),
                                       1),
                  {clientNumber, pmBASKET})
        .isValid();
}

}  // namespace

QString MissedLineStatusCondition(const QString& statusColumn) {
    return QStringLiteral("COALESCE(%1, 0) NOT IN (?, ?, ?)").arg(statusColumn);
}

QVariantList MissedLineStatusValues() { return {srCANCELED, srCAME, srCAMEINSCR}; }

NoShowPenaltyHooks standardNoShowPenaltyHooks() {
    NoShowPenaltyHooks h;
    h.sellToBasket = [](TData& data, int client, int product, int line) {
        return SellProductToBasket(data, client, product, line, kCaptionNoShowPenalty);
    };
    return h;
}

bool AddNoShowPenalties(TData& data, int clientNumber, const QDateTime& now, const NoShowPenaltyHooks& hooks) {
    const PenaltySetting setting = ReadPenaltySetting(data.database());
    if (setting.productId == 0 || setting.count == 0) return false;
    Transaction tx(data.database());
    // With the member's row locked: of two desks booking him at once, the second sees the lines
    // the first one charged.
    lockStoredRow(data, tbl::Members::TABLE, data.dialect().ident(tbl::Members::Number) + QStringLiteral(" = ?"), {clientNumber});
    std::vector<int> counted;
    int completing = 0;
    {
        QSqlQuery q = execSql(data.database(),
                              QStringLiteral("SELECT d.ID, d.resDate, d.BasketID, r.EndTime FROM ReservDetails d "
                                             "LEFT JOIN Reservations r ON r.ID = d.AtomID "
                                             "WHERE COALESCE(d.CliType, 0) = 0 AND d.CliNum = ? AND d.ExtStatus = ? AND d.resDate <= ? "
                                             "AND ") + MissedLineStatusCondition(QStringLiteral("d.Status")) +
                                  QStringLiteral(" ORDER BY d.resDate, d.StartTime, d.ID"),
                              QVariantList{clientNumber, vsNOTCONFIRMED, now.date()} + MissedLineStatusValues());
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
        if (const int basket = hooks.sellToBasket(data, clientNumber, setting.productId, completing); basket > 0) {
            for (int id : counted) UpdateBookingLine(data, id, {{QString(tbl::ReservDetails::BasketID), basket}});
            tx.commit();
            return true;
        }
    }
    const bool open = hasOpenPenalty(data, clientNumber);
    tx.commit();
    return open;
}

}  // namespace vd
