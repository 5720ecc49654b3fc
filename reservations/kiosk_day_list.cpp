/*
 * Reads the slots of one day, or of that day and the days after it, and turns each row into a list
 * line with its places, flags and caption. BuildKioskDayList grows one SQL text and its parameters
 * side by side, gets the place counts by slot id from a separate call and joins the two while
 * reading the rows. NextListSlot finds the following slot and then runs the same build, so its
 * answer obeys the same filters. KioskListBookColour needs only a finished line.
 */
#include "reservations/kiosk_day_list.h"

#include "core/base/shared_codes.h"
#include "core/db/data_module.h"
#include "core/db/sql.h"
#include "core/db/stored_values.h"
#include "core/settings/workstation_settings.h"
#include "core/texts/captions.h"
#include "resources/booking_lines.h"
#include "resources/slot_routines.h"

#include <QSqlQuery>
#include <QStringList>

namespace vd {

namespace {

QVariant timeValue(const QTime& t) { return t.toString(QStringLiteral("HH:mm:ss")); }
std::optional<int> optionalInt(const QVariant& v) { return v.isNull() ? std::nullopt : std::optional<int>(v.toInt()); }
// An invalid bound leaves its side open, and both ends belong to the period.
bool inPeriod(const QDate& day, const QDate& from, const QDate& to) {
    return (!from.isValid() || from <= day) && (!to.isValid() || day <= to);
}

}  // namespace

std::vector<KioskListLine> BuildKioskDayList(const TData& data, const KioskDayListOptions& o) {
    std::vector<KioskListLine> out;
    const WorkstationSettings& s = ws();
    const QSqlDatabase db = data.database();
    const bool commonList = s.CommonListOnClies || s.ComListNotNowCliRes;
    // The chosen group says whether the list runs over the coming days, a common list too.
    const bool subscrRes = o.groupId > 0 && scalar(db, QStringLiteral("SELECT SubscrRes FROM BookGroupNames WHERE ID = ?"), {o.groupId}).toBool();
    std::vector<int> groups = commonList ? o.choiceGroups : std::vector<int>{o.groupId};
    if (groups.empty()) return out;  // a common list with no group on the choice is empty

    QStringList marks;
    // COALESCE keeps slots whose Status is null, which a plain <> would drop. The LEFT JOIN keeps
    // resources without a mapped room.
    QString sql = QStringLiteral(
        "SELECT R.ID, R.ResID, R.resDate, R.StartTime, R.EndTime, R.QtyMax, R.CBlocked, Res.Name, Res.MaxQty, Res.IsActivity, "
        "Res.Startdate, Res.EndDate, Res.ResNext, Res.ResComplete, Room.Name "
        "FROM Reservations R JOIN Resourses Res ON R.ResID = Res.ID LEFT JOIN Resourses Room ON Room.ID = Res.MappedTo AND Res.IsActivity = ? "
        "WHERE Res.Visible = ? AND Res.Active = ? AND COALESCE(R.Status, -1) <> ? ");
    // Values bind by position: the join's IsActivity comes first, then Visible, Active, the status
    // and the date. Each condition added below must append its value in the same order as its
    // question mark.
    QVariantList params{true, true, true, rsBLOCKED, o.date};
    sql += subscrRes ? QStringLiteral("AND R.resDate >= ? ") : QStringLiteral("AND R.resDate = ? ");
    for (int id : groups) {
        marks << QStringLiteral("?");
        params << id;
    }
    sql += QStringLiteral("AND Res.IDBook IN (%1) ").arg(marks.join(QStringLiteral(", ")));
    const QTime now = o.now.time();
    const bool today = o.date == o.now.date();
    // A slot stays listed for a while after its start: with 10 minutes set, at 14:05 those from
    // 13:55 on remain.
    if (today && o.hidePast && !subscrRes) {
        sql += QStringLiteral("AND R.StartTime >= ? ");
        params << timeValue(now.addSecs(-60LL * s.notShowInCliResWhenlating));
    }
    if (o.nowMode && !subscrRes) {
        // At 20:00 with 2 hours the limit is 22:00; at 22:00 with 3 hours the sum passes midnight
        // and 23:50 is used.
        QTime until = now.addSecs(3600LL * s.NowActHours);
        // Past midnight the day's last slots are the limit.
        if (qint64(now.msecsSinceStartOfDay()) + 3600000LL * s.NowActHours >= 86400000LL || until < now) until = QTime(23, 50);
        // After 23:50 the limit would lie before now, so no upper bound is added.
        if (now <= until) {
            sql += QStringLiteral("AND R.StartTime <= ? ");
            params << timeValue(until);
        }
    }
    sql += subscrRes ? QStringLiteral("ORDER BY R.resDate, Res.OrderNo, Res.Name, R.StartTime, R.ID")
                     : QStringLiteral("ORDER BY R.StartTime, Res.OrderNo, Res.Name, R.ID");
    const auto places = CountPlacesOfGroupsDay(data, groups, o.date, subscrRes);
    const bool freeBooking = s.FreebookingAfter || s.FreebookingAfterAlways;
    QSqlQuery q = execSql(db, sql, params);
    while (q.next()) {
        if (!subscrRes) {
            if (q.value(6).toBool()) continue;  // blocked for the kiosk
            if (q.value(9).toBool() && !inPeriod(o.date, storedDate(q.value(10)), storedDate(q.value(11)))) continue;
        }
        KioskListLine l;
        l.atomId = q.value(0).toInt();
        l.resId = q.value(1).toInt();
        l.resDate = storedDate(q.value(2));
        l.start = storedTime(q.value(3));
        l.end = storedTime(q.value(4));
        l.qtyMax = optionalInt(q.value(5));
        l.name = q.value(7).toString();
        l.resMaxQty = optionalInt(q.value(8));
        l.isActivity = q.value(9).toBool();
        l.resNext = q.value(12).toBool();
        l.resComplete = q.value(13).toBool();
        if (l.isActivity) l.room = q.value(14).toString();
        const SlotPlacesCount count = places.value(l.atomId);
        const QDateTime start(l.resDate, l.start);
        // Both ends count: with 15 minutes before and 10 after, an 18:00 slot is in its window
        // from 17:45 to 18:10.
        l.freeBook = l.resDate == o.now.date() && freeBooking && start.addSecs(-60LL * s.FreeBookkeepBefore) <= o.now &&
                     o.now <= start.addSecs(60LL * s.FreeBookkeepAfter);
        l.booked = count.places;
        if (l.resMaxQty) {
            l.free = *l.resMaxQty - l.booked;
            // noFree must be set before the window recount, as takeOver compares the two. With
            // MaxQty 4, 4 places taken and 3 confirmed, noFree is true, free becomes 1 and
            // takeOver is true.
            l.noFree = *l.free <= 0;
            if (l.freeBook) {
                // Inside the window places held by unconfirmed bookings count as free.
                l.booked = count.confirmed;
                l.free = *l.resMaxQty - l.booked;
                l.takeOver = l.noFree && *l.free > 0;
            }
        }
        // free is set whenever resMaxQty is, so the dereference relies on the first test. In the
        // window it is the recounted value, so a slot to take over still gets the Book caption.
        const bool full = l.resMaxQty && *l.free <= 0;
        l.bookCaption = full ? kCaptionListFull : kCaptionListBook;
        out.push_back(l);
    }
    // The captions once the rows are read: a text may be looked up in the database.
    for (KioskListLine& l : out) l.book = GetCaptionNative(l.bookCaption, o.language);
    return out;
}

std::optional<KioskListLine> NextListSlot(TData& data, const KioskListLine& line, const KioskDayListOptions& options) {
    if (!line.resNext) return std::nullopt;
    const std::optional<AtomRow> next = GetNextSlotAtom(data, line.resId, line.resDate, line.start, SlotTickOf(data, line.resId));
    if (!next) return std::nullopt;
    if (next->qtyBooked > 0 && line.resComplete) return std::nullopt;
    if (line.resMaxQty && next->qtyBooked >= *line.resMaxQty) return std::nullopt;
    // The rebuild comes after the slot lookup, so a slot made there can appear in it.
    for (const KioskListLine& l : BuildKioskDayList(data, options))
        if (l.atomId == next->id) return l;
    return std::nullopt;
}

KioskListPaint KioskListBookColour(const KioskListLine& line) {
    if (!line.qtyMax) return {kKioskGreenBook, kKioskYellowBook};
    if (line.booked >= *line.qtyMax) return {kKioskRedBook, kKioskYellowBook};
    // Doubling avoids the rounding of a halved odd capacity: with QtyMax 5, 2 booked stays green
    // and 3 turns yellow. The full case has to be tested first, since it meets this condition too.
    if (line.booked * 2 >= *line.qtyMax) return {kKioskYellowBook, kKioskGreenBook};
    return {kKioskGreenBook, kKioskYellowBook};
}

}  // namespace vd
