/*
 * Appends, lists and deletes the log rows of the minutes card, without touching the member's own
 * balance or checking that before, change and after agree. Both readers select the same seven
 * columns in the same order, because they fill the history struct by position.
 */
#include "ledger/minute_cards.h"

#include "core/db/columns.h"
#include "core/db/data_module.h"
#include "core/db/sql.h"
#include "core/db/row_reader.h"
#include "core/db/table_rows.h"

#include <QDateTime>

namespace vd {

void DeleteMemberMinuteCard(const TData& data, int memberNumber) {
    execSql(data.database(), QStringLiteral("DELETE FROM MinuteCard WHERE ClientID = ?"), {memberNumber});
}

int AppendMinuteCardChange(const TData& data, const MinuteCardChange& change) {
    namespace mc = tbl::MinuteCard;
    const QDateTime now = QDateTime::currentDateTime();
    QVariantMap values{
        {mc::ClientID, change.ClientID},
        {mc::Date, now.date()},
        {mc::Time, now.time()},
        {mc::Before, change.before.toVariant()},
        {mc::Change, change.change.toVariant()},
        {mc::After, change.after.toVariant()},
        {mc::Reason, change.reason.left(32)},
    };
    // Left out rather than written as 0, so a change without a booking is not found by
    // ReadMinuteCardOfBooking.
    if (change.bookingLineId > 0) values.insert(mc::idresdet, change.bookingLineId);
    // The bound is exclusive: 1 January 2001 itself is not stored, 2 January is.
    if (change.resDate.isValid() && change.resDate > QDate(2001, 1, 1)) values.insert(mc::ResDate, change.resDate);
    return insertRow(data, mc::TABLE, values).toInt();
}

// ID settles the order of changes logged at the same date and time, the later one first.
QString MinuteCardHistorySql() {
    return QStringLiteral("SELECT \"date\", \"time\", Before, Change, After, ResDate, Reason FROM MinuteCard WHERE ClientID = ? "
                          "ORDER BY \"date\" DESC, \"time\" DESC, ID DESC");
}

std::vector<MinuteCardHistoryRow> ReadMinuteCardHistory(const TData& data, int memberNumber) {
    std::vector<MinuteCardHistoryRow> out;
    RowReader r(data.database(), MinuteCardHistorySql(), {memberNumber});
    while (r.next()) out.push_back({r.date(0), r.time(1), r.money(2), r.money(3), r.money(4), r.date(5), r.text(6)});
    return out;
}

// Matches on the booking line alone, whichever member the rows belong to.
std::vector<MinuteCardHistoryRow> ReadMinuteCardOfBooking(const TData& data, int bookingLineId) {
    std::vector<MinuteCardHistoryRow> out;
    RowReader r(data.database(),
                QStringLiteral("SELECT \"date\", \"time\", Before, Change, After, ResDate, Reason FROM MinuteCard WHERE idresdet = ? "
                               "ORDER BY \"date\" DESC, \"time\" DESC, ID DESC"),
                {bookingLineId});
    while (r.next()) out.push_back({r.date(0), r.time(1), r.money(2), r.money(3), r.money(4), r.date(5), r.text(6)});
    return out;
}

}  // namespace vd
