/*
 * Lists a day's bookings and the members' missed bookings, searches both lists by client name, and
 * punishes one member for his missed bookings. The missed-booking list and the marking step of the
 * punishment share one condition and one value list, so lines are marked by the same test that
 * listed them, given the same dates. The punishment cancels future lines first and marks missed
 * ones after, in one transaction, and reaches the user only through the hooks.
 */
#include "reservations/day_no_shows.h"

#include "core/base/shared_codes.h"
#include "core/db/columns.h"
#include "core/db/data_module.h"
#include "core/db/sql.h"
#include "core/db/stored_values.h"
#include "core/texts/messages.h"
#include "core/users/rights.h"
#include "members/edit_access_log.h"
#include "reservations/group_lines.h"
#include "reservations/noshow_penalties.h"
#include "resources/booking_lines.h"

#include <QLocale>

namespace vd {

namespace {

// The no-show condition on the booking lines of alias `d`; its values follow NoShowValues.
QString noShowCondition(const QString& d) {
    // The placeholders must keep the order of noShowValues: the two dates, the two session states,
    // then `false` twice, once to replace a null Refunded and once to compare with. The
    // missed-status condition is appended last, as are its values. The range is half open: with
    // today 10 June, a line of 9 June counts and one of 10 June does not.
    return QStringLiteral("%1.resDate >= ? AND %1.resDate < ? AND %1.CliType = 0 AND %1.CliNum > 0 AND %1.ExtStatus IN (?, ?) "
                          "AND COALESCE(%1.Refunded, ?) = ? AND ")
               .arg(d) +
           MissedLineStatusCondition(d + QStringLiteral(".Status"));
}
QVariantList noShowValues(const QDate& from, const QDate& today) {
    return QVariantList{from, today, vsNOTCONFIRMED, vsNOTDONE, false, false} + MissedLineStatusValues();
}

}  // namespace

std::vector<DayBookingRow> ReadDayBookings(const TData& data, const QDate& day, int racketGroup) {
    QString sql = QStringLiteral("SELECT d.ID, d.StartTime, d.Cliname, r.Name, d.QtyBooked, d.Bookdate FROM ReservDetails d ");
    QVariantList params;
    if (racketGroup > 0) {
        // This placeholder stands before the WHERE, so the group's value must be bound ahead of
        // the day.
        sql += QStringLiteral("JOIN Resourses r ON r.ID = d.ResID AND r.RacketGroup = ? ");
        params << racketGroup;
    } else {
        sql += QStringLiteral("LEFT JOIN Resourses r ON r.ID = d.ResID ");
    }
    // A null client type is compared as 0; without COALESCE the comparison would yield null and
    // drop the line.
    sql += QStringLiteral("WHERE d.resDate = ? AND COALESCE(d.CliType, 0) <> ? ORDER BY UPPER(d.Cliname), d.StartTime, d.ID");
    params << day << rtGROUP;
    std::vector<DayBookingRow> out;
    QSqlQuery q = execSql(data.database(), sql, params);
    while (q.next()) {
        DayBookingRow r;
        r.id = q.value(0).toInt();
        r.startTime = storedTime(q.value(1));
        r.cliName = q.value(2).toString();
        r.resName = q.value(3).toString();
        r.qtyBooked = storedInt(q.value(4)).value_or(0);
        r.bookDate = storedDate(q.value(5));
        out.push_back(std::move(r));
    }
    return out;
}

// Relies on the rows being in name order, since it stops at the first name not below the key. With
// Adams, Baker and Clark, "bb" becomes "BB", passes BAKER and returns 2.
int FindDayBookingRow(const std::vector<DayBookingRow>& rows, const QString& text) {
    const QString key = text.trimmed().toUpper();
    if (key.isEmpty()) return -1;
    for (int i = 0; i < static_cast<int>(rows.size()); ++i)
        if (rows[i].cliName.toUpper() >= key) return i;
    return -1;
}

QDate DefaultNoShowsFrom(const QDate& today) { return today.addMonths(-3); }

NoShowsStatement NoShowsQuery(const QDate& from, const QDate& today, int minTimes) {
    // One pass over the range: each line carries its member's count (a window over his lines),
    // so the lines are read once, not once for the counts and again for the list.
    NoShowsStatement s;
    // The count is a window result, which the WHERE of its own SELECT cannot test, hence the outer
    // SELECT. With `minTimes` 3, a member with three missed lines gives three rows, each with Cnt
    // 3; one with two gives none.
    s.sql = QStringLiteral("SELECT x.ID, x.CliNum, x.Cliname, x.resDate, x.StartTime, x.Name, x.Cnt FROM ("
                           "SELECT d.ID, d.CliNum, d.Cliname, d.resDate, d.StartTime, r.Name, COUNT(*) OVER (PARTITION BY d.CliNum) AS Cnt "
                           "FROM ReservDetails d LEFT JOIN Resourses r ON r.ID = d.ResID WHERE ") +
            noShowCondition(QStringLiteral("d")) +
            QStringLiteral(") x WHERE x.Cnt >= ? ORDER BY x.Cliname, x.resDate, x.StartTime, x.ID");
    s.params = noShowValues(from, today);
    // Bound last, because its placeholder is in the outer WHERE.
    s.params << minTimes;
    return s;
}

std::vector<NoShowRow> ReadNoShows(const TData& data, const QDate& from, const QDate& today, int minTimes) {
    std::vector<NoShowRow> out;
    // Every row's count is at least 1, so a limit of 0 would otherwise list every member with a
    // no-show.
    if (minTimes <= 0) return out;
    const NoShowsStatement s = NoShowsQuery(from, today, minTimes);
    QSqlQuery q = execSql(data.database(), s.sql, s.params);
    while (q.next()) {
        NoShowRow r;
        r.id = q.value(0).toInt();
        r.cliNum = q.value(1).toInt();
        r.cliName = q.value(2).toString();
        r.resDate = storedDate(q.value(3));
        r.startTime = storedTime(q.value(4));
        r.activity = q.value(5).toString();
        r.count = q.value(6).toInt();
        out.push_back(std::move(r));
    }
    return out;
}

// Matches a prefix, so unlike FindDayBookingRow it does not depend on the row order and never
// settles for the next name.
int FindNoShowRow(const std::vector<NoShowRow>& rows, const QString& text) {
    const QString key = text.trimmed();
    if (key.isEmpty()) return -1;
    for (int i = 0; i < static_cast<int>(rows.size()); ++i)
        if (rows[i].cliName.startsWith(key, Qt::CaseInsensitive)) return i;
    return -1;
}

PunishNoShowsResult PunishNoShows(TData& data, int cliNum, const QDate& from, const QDateTime& now, const PunishNoShowsHooks& hooks,
                                  const TUser& user) {
    PunishNoShowsResult result;
    if (!HasRight(user, kRightCancelBookings)) {
        if (hooks.refuse) hooks.refuse(kMsgNoRightPunishNoShows);
        return result;
    }
    // A missing confirm hook counts as a no.
    if (!hooks.confirm || !hooks.confirm()) return result;
    const QDate today = now.date();
    const QDate tomorrow = today.addDays(1);
    QString told;
    {
        Transaction tx(data.database());
        struct FutureLine {
            int id = 0, atomId = 0, groupId = 0, places = 0;
        };
        // Collected in full before the first cancellation, so the loop below does not walk a
        // result set whose rows it is changing.
        std::vector<FutureLine> future;
        {
            QSqlQuery q = execSql(data.database(),
                                  QStringLiteral("SELECT ID, AtomID, GroupID, QtyBooked FROM ReservDetails WHERE CliType = 0 AND CliNum = ? "
                                                 "AND resDate > ? AND COALESCE(Status, 0) <> ? ORDER BY resDate, StartTime, ID"),
                                  {cliNum, today, srCANCELED});
            while (q.next()) future.push_back({q.value(0).toInt(), q.value(1).toInt(), q.value(2).toInt(), q.value(3).toInt()});
        }
        result.futureBookings = static_cast<int>(future.size());
        for (const FutureLine& f : future) {
            // A line that could not be cancelled is not counted and takes no place off its group's
            // line, so `cancelled` can be lower than `futureBookings`.
            if (!CancelSecondPlayers(data, f.id, true, 0, hooks.giveBack, now).done) continue;
            ++result.cancelled;
            // A member booked with his client group: the group's line counts one member less.
            if (f.groupId > 0) ReduceGroupLineQty(data, f.atomId, f.groupId, f.places);
        }
        told = GetMessageText(kMsgNoShowsPunished)
                   .arg(QString::number(result.futureBookings), QLocale().toString(tomorrow, QLocale::ShortFormat));
        // The query gives no row for an unknown number, and the edit log is then skipped.
        const bool stored = scalar(data.database(), QStringLiteral("SELECT Number FROM Members WHERE Number = ?"), {cliNum}).isValid();
        if (stored) LogEditAccess(data, cliNum, told, user, now);
        if (result.futureBookings > 0) {
            // The ids are read first because setting Refunded takes a line out of the very
            // condition that selects it. The member number is bound before the shared values, as
            // its placeholder comes first.
            std::vector<int> counted;
            QSqlQuery q = execSql(data.database(),
                                  QStringLiteral("SELECT d.ID FROM ReservDetails d WHERE d.CliNum = ? AND ") + noShowCondition(QStringLiteral("d")),
                                  QVariantList{cliNum} + noShowValues(from, today));
            while (q.next()) counted.push_back(q.value(0).toInt());
            for (int id : counted)
                if (UpdateBookingLine(data, id, {{QString(tbl::ReservDetails::Refunded), true}})) ++result.marked;
        }
        tx.commit();
    }
    result.done = true;
    // Called after the commit, so a hook that waits for the user does not hold the transaction
    // open.
    if (hooks.tell) hooks.tell(told);
    return result;
}

}  // namespace vd
