/*
 * Keeps the waiting list of a booking slot: lines are written, read in queue order, resized and
 * removed in ReservWaitList. The two Put functions build a line for a member or a day visitor and
 * hand it to InsertWaitingLine, which fills gaps and refuses a slot that no longer exists. Writers
 * that change something tell the data module that the table changed, so a run that touched no line
 * stays silent. Reading goes through one column list and one row reader, which have to agree on
 * the column order.
 */
#include "reservations/waiting_list.h"

#include "core/db/columns.h"
#include "core/db/data_module.h"
#include "core/db/sql.h"
#include "core/db/table_rows.h"
#include "desk/checkin_support.h"
#include "resources/save_outcome.h"
#include "resources/sunbed_checks.h"

#include <QSqlRecord>
#include <algorithm>

namespace vd {

// Returns the new line's ID, or 0 when the slot named by AtomID is not stored; nothing is written
// then. The values come by copy, so the defaults added here don't reach the caller's map.
int InsertWaitingLine(TData& data, QVariantMap values) {
    // Read once, so that the default date and time belong to the same moment even around midnight.
    const QDateTime now = QDateTime::currentDateTime();
    // Fills a column only where the caller gave no valid value. A given 0 or empty text is valid
    // and stays.
    auto fill = [&values](const char* column, const QVariant& v) {
        if (!valueOf(values, QLatin1String(column)).isValid()) values.insert(QLatin1String(column), v);
    };
    fill("Qtycame", 0);
    fill("QtyBooked", 1);
    fill("CliType", 0);
    fill("Bookdate", now.date());
    fill("BookTime", now.time());
    Transaction tx(data.database());
    // The slot is held while the line is written: a schedule save or a resource delete that
    // removes slots holds it too, so the line never lands on a slot that is going.
    if (!lockStoredRow(data, tbl::Reservations::TABLE, QStringLiteral("ID = ?"), {valueOf(values, QStringLiteral("AtomID"))}))
        return 0;
    const int id = insertRow(data, tbl::ReservWaitList::TABLE, values).toInt();
    tx.commit();
    data.notifyChanged(QString(tbl::ReservWaitList::TABLE));
    return id;
}

// Removes lines whose AtomID matches no stored slot and returns how many went.
int DeleteWaitingLinesOfMissingSlots(TData& data) {
    const int gone = deleteRows(data, tbl::ReservWaitList::TABLE,
                                QStringLiteral("NOT EXISTS (SELECT 1 FROM Reservations a WHERE a.ID = ReservWaitList.AtomID)"), {});
    if (gone > 0) data.notifyChanged(QString(tbl::ReservWaitList::TABLE));
    return gone;
}

bool DeleteWaitingLine(TData& data, int lineId) {
    const bool gone = deleteRows(data, tbl::ReservWaitList::TABLE, QStringLiteral("ID = ?"), {lineId}) > 0;
    if (gone) data.notifyChanged(QString(tbl::ReservWaitList::TABLE));
    return gone;
}

// Adds `delta` to the places of a line; below one place the line itself goes. With 3 places, -2
// leaves 1 and updates, while -3 gives 0 and deletes. False means the line was not there; a
// deletion also returns true.
bool ChangeWaitingLinePlaces(TData& data, int lineId, int delta) {
    namespace w = tbl::ReservWaitList;
    Transaction tx(data.database());
    // The count is read under the lock, so two changes at once add up instead of one overwriting
    // the other.
    const std::optional<QVariantMap> row = lockStoredRow(data, w::TABLE, QStringLiteral("ID = ?"), {lineId});
    if (!row) return false;
    const int places = valueOf(*row, QStringLiteral("QtyBooked")).toInt() + delta;
    if (places < 1) deleteRows(data, w::TABLE, QStringLiteral("ID = ?"), {lineId});
    else updateRows(data, w::TABLE, {{"QtyBooked", places}}, QStringLiteral("ID = ?"), {lineId});
    tx.commit();
    data.notifyChanged(QString(w::TABLE));
    return true;
}

// Returns the slot's lines with the longest waiting first; the ID settles equal booking times.
// Cancelled lines are not filtered out.
std::vector<WaitingLine> ReadWaitingLines(const TData& data, int atomId) {
    std::vector<WaitingLine> out;
    QSqlQuery q = execSql(data.database(),
                          QStringLiteral("SELECT %1 FROM ReservWaitList W %2 WHERE W.AtomID = ? ORDER BY W.Bookdate, W.BookTime, W.ID")
                              .arg(WaitingLineColumns(), LinePersonJoins(QStringLiteral("W"))),
                          {atomId});
    while (q.next()) out.push_back(ReadWaitingLineColumns(q));
    return out;
}

// The query must name the waiting list W and join the person tables under that alias, as
// ReadWaitingLines does.
QString WaitingLineColumns() {
    return QStringLiteral("W.ID, W.CliType, W.CliNum, W.Cliname, W.QtyBooked, W.PhoneNo, W.DayVisNo, W.Status, W.Bookdate, W.BookTime, ") +
           LinePersonColumns();
}

// Reads by position, so a column added or moved in WaitingLineColumns must change here too. The
// query must already stand on a row.
WaitingLine ReadWaitingLineColumns(const QSqlQuery& q) {
    WaitingLine w;
    w.id = q.value(0).toInt();
    w.cliType = q.value(1).toInt();
    w.cliNum = q.value(2).toInt();
    w.cliName = q.value(3).toString();
    w.qtyBooked = q.value(4).toInt();
    w.phone = q.value(5).toString();
    w.dayVisNo = q.value(6).toInt();
    w.status = q.value(7).toInt();
    w.bookDate = q.value(8).toDate();
    w.bookTime = q.value(9).toTime();
    // The line's own columns take 0 to 9; the person columns start right after them.
    w.persons = ReadLinePersons(q, 10);
    return w;
}

bool IsOnWaitingList(const TData& data, int atomId, int cliType, int cliNum) {
    // Waiting lines carry no status of their own; one that does and is cancelled does not count.
    return scalar(data.database(),
                  QStringLiteral("SELECT ID FROM ReservWaitList WHERE AtomID = ? AND CliType = ? AND CliNum = ? AND COALESCE(Status, 0) <> 2"),
                  {atomId, cliType, cliNum})
        .isValid();
}

// Checks first, then writes: a refusal returns with its message number set and no line added.
// Client type 0 marks a member, both in the duplicate check and in the stored line.
MemberBookingOutcome PutMemberOnWaitingList(TData& data, const BookingSlot& slot, int memberNumber, const QDateTime& now) {
    MemberBookingOutcome o;
    // The limits are judged on today's date, whereas the tanning checks below use the slot's date.
    if (const int refused = MemberLimitsRefusal(data, slot.resId, memberNumber, now.date())) return o.message = refused, o;
    const SlotResource res = ReadSlotResource(data, slot.resId);
    if (res.tanning) {
        if (GetTanningMinutes(data, memberNumber, res.sunbed) == 0) {
            o.message = kMsgNoTanningMinutes;
            o.args = QStringList{GetSunbedName(data, res.sunbed)};
            return o;
        }
        if (HasTanningBookingOnDate(data, memberNumber, slot.date)) return o.message = kMsgTanningBookedThatDay, o;
        if (IsTanningWeekLimitReached(data, memberNumber, slot.date)) return o.message = kMsgTanningWeekLimit, o;
    }
    Transaction tx(data.database());
    // The slot held, so that of two desks putting the member on its list at once the second
    // sees the first one's line, and a slot that went meanwhile takes no line.
    if (!lockStoredRow(data, tbl::Reservations::TABLE, QStringLiteral("ID = ?"), {slot.atomId})) return o.message = kMsgRowGone, o;
    if (IsOnWaitingList(data, slot.atomId, 0, memberNumber)) return o.message = kMsgAlreadyWaiting, o;
    // As on the booking list: today a bed still in use after the slot's start takes no one.
    if (res.tanning && slot.date == now.date() && IsSunbedBusyAfter(data, slot.resId, slot.date, slot.start))
        return o.message = kMsgSunbedBusy, o;

    // A number without a member row still gets its line, with empty name and phone.
    QSqlQuery m = execSql(data.database(), QStringLiteral("SELECT LastName, Name, Phone FROM Members WHERE Number = ?"), {memberNumber});
    const bool found = m.next();
    QVariantMap line{{"AtomID", slot.atomId}, {"CliNum", memberNumber}, {"CliType", 0}, {"ResID", slot.resId},
                     {"resDate", slot.date}, {"QtyBooked", res.places()}, {"Qtycame", 0}, {"Bookdate", now.date()},
                     {"BookTime", now.time()},
                     {"Cliname", found ? m.value(0).toString() + QLatin1Char(' ') + m.value(1).toString() : QString()},
                     {"PhoneNo", found ? m.value(2).toString() : QString()}};
    // On a sunbed the stored start comes from the member's session times and may differ from the
    // slot's; elsewhere the slot's start is kept.
    QTime start = slot.start;
    if (res.tanning) {
        const SunbedSessionTimes t = MemberSunbedSession(data, memberNumber, res.sunbed, slot.start);
        start = t.startTime;
        line.insert("ActTime", t.actTime);
        line.insert("FinishTime", t.finishTime);
        line.insert("EndOfSession", t.endOfSession);
    }
    line.insert("StartTime", start);
    // This takes the slot's lock again, inside the transaction that already holds it.
    o.waitLineId = InsertWaitingLine(data, line);
    tx.commit();
    o.places = res.places();
    return o;
}

// Stored with client number 0, so DayVisNo is what ties the line to the visitor. The member limits
// and tanning checks are not applied here.
MemberBookingOutcome PutDayVisitorOnWaitingList(TData& data, const BookingSlot& slot, const HeldDayVisitor& visitor, const QDateTime& now) {
    MemberBookingOutcome o;
    const SlotResource res = ReadSlotResource(data, slot.resId);
    o.places = DayVisitorPlaces(res, visitor.persons);
    o.waitLineId = InsertWaitingLine(data, {{"AtomID", slot.atomId}, {"CliNum", 0}, {"CliType", rtDAYVISITOR}, {"ResID", slot.resId},
                                            {"resDate", slot.date}, {"StartTime", slot.start}, {"QtyBooked", o.places}, {"Qtycame", 0},
                                            {"Bookdate", now.date()}, {"BookTime", now.time()}, {"Cliname", visitor.name},
                                            {"PhoneNo", visitor.phone}, {"DayVisNo", visitor.number}});
    // An ID of 0 means the slot was gone. The places worked out above are cleared, so the outcome
    // doesn't report places that no line holds.
    if (o.waitLineId == 0) {
        o.message = kMsgRowGone;
        o.places = 0;
    }
    return o;
}

}  // namespace vd
