/*
 * Reads and writes the booking lines in ReservDetails and turns them into places taken and
 * confirmed per slot. Posting, field updates and moves pass through normaliseTimes and
 * applyBookingLineDates before the row is stored, so times have one text form and the week fields
 * follow resDate. Many changes that depend on a line's present state carry that condition inside a
 * single UPDATE, and the affected row count, passed through changed(), becomes the answer and
 * triggers the table notification. The place counts share one rule, kTakesPlacesSql with
 * placesRuleParams(), whose values are bound by position. Writing a line leaves the slot's stored
 * count alone; RecountAtomPlaces, or the caller, brings it up to date.
 */
#include "resources/booking_lines.h"

#include "core/db/columns.h"
#include "core/db/data_module.h"
#include "core/db/sql.h"
#include "core/db/table_rows.h"
#include "core/texts/captions.h"
#include "resources/slot_places.h"

#include <algorithm>

#include <QDateTime>
#include <QSqlRecord>
#include <QTime>

namespace vd {

namespace {

namespace rd = tbl::ReservDetails;

constexpr int kFeeToPay = 1;  // TopayAfterCancel: the cancellation fee is still to be paid

// Accepts a real date or text. Text is cut to its first ten characters, so "2024-12-30T00:00:00"
// is read as 2024-12-30. A null or unreadable value gives an invalid QDate, which callers test
// with isValid().
QDate dateValue(const QVariant& v) {
    if (v.isNull()) return QDate();
    return v.typeId() == QMetaType::QDate ? v.toDate() : QDate::fromString(v.toString().left(10), Qt::ISODate);
}

// Times are stored as "HH:mm:ss" on both engines, as the slots store them.
void normaliseTimes(QVariantMap& row) {
    // Values are replaced in place, and text is left as it came. An invalid QTime becomes an empty
    // QVariant, since formatting it would give empty text instead of no value. The format also
    // drops the milliseconds that a clock reading carries.
    for (auto it = row.begin(); it != row.end(); ++it)
        if (it.value().typeId() == QMetaType::QTime)
            it.value() = it.value().toTime().isValid() ? QVariant(it.value().toTime().toString(QStringLiteral("HH:mm:ss")))
                                                       : QVariant();
}

// A column present with an invalid QVariant counts as not given and receives the default too.
// Values such as 0 or false are valid and stay.
void setDefault(QVariantMap& row, const QString& column, const QVariant& value) {
    if (!valueOf(row, column).isValid()) row.insert(column, value);
}

// Turns an affected row count into the caller's answer and announces the table when at least one
// row was hit. A driver that cannot tell the count reports -1, which reads as no change.
bool changed(TData& data, int n) {
    if (n > 0) data.notifyChanged(QString(rd::TABLE));
    return n > 0;
}

}  // namespace

// WeekNr and Year are not a pair: 2024-12-30 gives week 1, year 2024, month 12, although that ISO
// week belongs to 2025. Selecting a week by these two fields would therefore split it at the year
// end. An invalid date leaves all three at 0.
BookingLineDates bookingLineDates(const QDate& resDate) {
    BookingLineDates d;
    if (!resDate.isValid()) return d;
    d.weekNr = resDate.weekNumber();
    d.year = resDate.year();
    d.month = resDate.month();
    return d;
}

// Whether a key is a spelling of the column (names that differ only in case are as long).
static bool spells(const QString& key, const QString& column) {
    return key.size() == column.size() && key.compare(column, Qt::CaseInsensitive) == 0;
}

// The row falls into one of three cases: without a resDate key it stays untouched, so an update of
// the status alone keeps the stored week; with a readable date it gets the three derived values;
// with an empty or unreadable one the three are emptied.
void applyBookingLineDates(QVariantMap& row) {
    QString dateKey;
    const QString resDate(rd::resDate);
    for (auto it = row.cbegin(); it != row.cend(); ++it)
        if (spells(it.key(), resDate)) dateKey = it.key();
    // Without this exit, an update that does not mention the date would go on to empty the week,
    // year and month of a line whose date has not changed.
    if (dateKey.isEmpty()) return;
    // Drop any spelling of the three fields first, so that the rule's values are the only ones.
    for (const ColumnName& c : {rd::WeekNr, rd::Year, rd::Month}) {
        const QString column(c);
        // The loop header has no increment because erase() already returns the following entry;
        // stepping again after an erase would skip one.
        for (auto it = row.begin(); it != row.end();)
            it = spells(it.key(), column) ? row.erase(it) : std::next(it);
    }
    const QDate day = dateValue(row.value(dateKey));
    // Empty values are written instead of leaving the columns out, so that an update that clears
    // the date does not keep the week of the old one.
    if (!day.isValid()) {
        row.insert(QString(rd::WeekNr), QVariant());
        row.insert(QString(rd::Year), QVariant());
        row.insert(QString(rd::Month), QVariant());
        return;
    }
    const BookingLineDates d = bookingLineDates(day);
    row.insert(QString(rd::WeekNr), d.weekNr);
    row.insert(QString(rd::Year), d.year);
    row.insert(QString(rd::Month), d.month);
}

// The map is taken by value, so the defaults and conversions do not reach the caller's copy. The
// defaults come before normaliseTimes because the default BookTime is a QTime that still has to
// become text. The slot's stored place count is not touched here.
int InsertBookingLine(TData& data, QVariantMap values) {
    setDefault(values, QString(rd::CliType), 0);
    setDefault(values, QString(rd::Qtycame), 0);
    setDefault(values, QString(rd::ExtStatus), 0);
    setDefault(values, QString(rd::Status), srRESERVED);
    setDefault(values, QString(rd::QtyBooked), 1);
    setDefault(values, QString(rd::Joinee), false);
    // The clock only when the caller gave no booking moment: a run books thousands of lines.
    if (!valueOf(values, QString(rd::Bookdate)).isValid() || !valueOf(values, QString(rd::BookTime)).isValid()) {
        // One clock reading serves both fields; two readings around midnight could pair the old
        // date with the new time. Each field is filled separately, so a caller that gave just
        // Bookdate keeps it and gets the present time beside it.
        const QDateTime now = QDateTime::currentDateTime();
        setDefault(values, QString(rd::Bookdate), now.date());
        setDefault(values, QString(rd::BookTime), now.time());
    }
    normaliseTimes(values);
    applyBookingLineDates(values);
    const int id = insertRow(data, rd::TABLE, values).toInt();
    data.notifyChanged(QString(rd::TABLE));
    return id;
}

// Writes by ID without looking at the line's present state, so the last writer wins. A change that
// depends on what the line holds now belongs in one of the conditional statements further down.
bool UpdateBookingLine(TData& data, int lineId, QVariantMap values) {
    normaliseTimes(values);
    applyBookingLineDates(values);
    return changed(data, updateRows(data, rd::TABLE, values, QStringLiteral("ID = ?"), {lineId}));
}

bool DeleteBookingLine(TData& data, int lineId) {
    return changed(data, deleteRows(data, rd::TABLE, QStringLiteral("ID = ?"), {lineId}));
}

// Only AtomID selects the rows, so cancelled and replaced lines move along with their slot. The
// date rule runs once on the shared values, which fits every row because all of them get the same
// date.
int MoveBookingLinesOfAtom(TData& data, int atomId, const QDate& date, const QTime& start) {
    QVariantMap values{{QString(rd::resDate), date}, {QString(rd::StartTime), start}};
    normaliseTimes(values);
    applyBookingLineDates(values);
    const int n = updateRows(data, rd::TABLE, values, QStringLiteral("AtomID = ?"), {atomId});
    changed(data, n);
    return n;
}

// The %n marks take column names, while the question marks are bound in the order they stand in
// the text. The CASE turns srRESERVED into srRESERVEDINSCR and keeps other statuses, an empty one
// included. The WHERE checks just the ID, so a line already on another inscription is moved to the
// new one.
bool LinkBookingLineToInscription(TData& data, int lineId, int inscriptionId) {
    const Dialect& d = data.dialect();
    // In one statement, so that a status another desk set meanwhile is the one looked at.
    return changed(data, execSql(data.database(),
                                 QStringLiteral("UPDATE ReservDetails SET %1 = ?, %2 = 0, %3 = CASE WHEN %3 = ? THEN ? ELSE %3 END "
                                                "WHERE %4 = ?")
                                     .arg(d.ident(rd::SubscrID), d.ident(rd::Price), d.ident(rd::Status), d.ident(rd::ID)),
                                 {inscriptionId, srRESERVED, srRESERVEDINSCR, lineId})
                             .numRowsAffected());
}

// The status stands in both SET and WHERE: the WHERE tests the stored value before the new one is
// written, so a second call finds srRESERVEDINSCR and returns false. An empty status does not
// equal srRESERVED and is not matched.
bool LinkReservedLineToInscription(TData& data, int lineId, int inscriptionId) {
    const Dialect& d = data.dialect();
    return changed(data, execSql(data.database(),
                                 QStringLiteral("UPDATE ReservDetails SET %1 = ?, %2 = ? WHERE %3 = ? AND %2 = ?")
                                     .arg(d.ident(rd::SubscrID), d.ident(rd::Status), d.ident(rd::ID)),
                                 {inscriptionId, srRESERVEDINSCR, lineId, srRESERVED})
                             .numRowsAffected());
}

// COALESCE makes an empty column count as 0, because a comparison with NULL is never true and
// would leave out lines whose fields were never written. InscrType has to be 0 as well as
// SubscrID. A srBOOKED line can qualify: it gets the inscription and price 0 but keeps its status.
bool LinkOpenLineToInscription(TData& data, int lineId, int inscriptionId) {
    const Dialect& d = data.dialect();
    return changed(data, execSql(data.database(),
                                 QStringLiteral("UPDATE ReservDetails SET %1 = ?, %2 = 0, %3 = CASE WHEN %3 = ? THEN ? ELSE %3 END "
                                                "WHERE %4 = ? AND COALESCE(%1, 0) = 0 AND COALESCE(%5, 0) = 0 "
                                                "AND COALESCE(%3, 0) NOT IN (?, ?, ?, ?) AND COALESCE(%6, 0) <> ?")
                                     .arg(d.ident(rd::SubscrID), d.ident(rd::Price), d.ident(rd::Status), d.ident(rd::ID),
                                          d.ident(rd::InscrType), d.ident(rd::ExtStatus)),
                                 {inscriptionId, srRESERVED, srRESERVEDINSCR, lineId, srCANCELED, srREPLACED, srCAME, srCAMEINSCR,
                                  vsNOTDONE})
                             .numRowsAffected());
}

// Sets the status whatever it was before. Cancelling or replacing a line this way changes what
// CountBookedPlaces returns but not the figure stored on the slot, so RecountAtomPlaces or an
// equal adjustment has to follow.
bool SetBookingLineStatus(TData& data, int lineId, int status) {
    return UpdateBookingLine(data, lineId, {{QString(rd::Status), status}});
}

namespace {

// The rule of the places taken, in SQL: a line takes its QtyBooked from the slot unless it is
// cancelled, replaced or a client group's line. A line whose status or client type was never
// written counts as a reserved member line. Its parameters: placesRuleParams().
const char* kTakesPlacesSql = "COALESCE(Status, 0) <> ? AND COALESCE(Status, 0) <> ? AND COALESCE(CliType, 0) <> ?";
// The order matches the three marks in kTakesPlacesSql: two excluded statuses, then the excluded
// client type. A change to the rule has to be made in the text, in this list and in
// LineTakesPlaces together, or the counts drift apart.
QVariantList placesRuleParams() { return {srCANCELED, srREPLACED, rtGROUP}; }

// The places and the line without a client, summed per slot over the lines that match `where`.
// Parameters: the rule's, false, false (an empty Joinee counts as false), then `where`'s.
QString slotSummarySql(const QString& where) {
    // For one slot with a reserved line of 2, a cancelled line of 3 and a group line of 4, the sum
    // is 2. MAX over 1 and 0 answers whether at least one line has no client; that test leaves out
    // cancelled lines but not replaced ones.
    return QStringLiteral("SELECT AtomID, SUM(CASE WHEN %1 THEN COALESCE(QtyBooked, 0) ELSE 0 END), "
                          "MAX(CASE WHEN COALESCE(Status, 0) <> ? AND COALESCE(CliNum, 0) = 0 AND COALESCE(Joinee, ?) = ? "
                          "THEN 1 ELSE 0 END) FROM ReservDetails WHERE %2 GROUP BY AtomID")
        .arg(QLatin1String(kTakesPlacesSql), where);
}

// The values for the SELECT part come first and those of `where` last, as their marks stand in the
// text. Slots without lines produce no row and so have no key in the result; look them up with
// value(), which then gives 0 places and false.
QHash<int, SlotLinesSummary> summarise(const TData& data, const QString& where, const QVariantList& params) {
    QHash<int, SlotLinesSummary> out;
    QVariantList all = placesRuleParams();
    all << srCANCELED << false << false;
    all += params;
    QSqlQuery q = execSql(data.database(), slotSummarySql(where), all);
    while (q.next()) out.insert(q.value(0).toInt(), {q.value(1).toInt(), q.value(2).toInt() > 0});
    return out;
}

}  // namespace

// SUM over no rows is NULL, which toInt() turns into 0. SUM also skips an empty QtyBooked, so the
// result agrees with summarise(), which adds it as 0. Here the slot's mark stands before the
// rule's, hence atomId first.
int CountBookedPlaces(const TData& data, int atomId) {
    QVariantList params{atomId};
    params += placesRuleParams();
    return scalar(data.database(),
                  QStringLiteral("SELECT SUM(QtyBooked) AS Qty FROM ReservDetails WHERE AtomID = ? AND %1").arg(QLatin1String(kTakesPlacesSql)),
                  params)
        .toInt();
}

namespace {
// Confirmed, started or stopped, and not cancelled: the lines whose places count as confirmed.
QString confirmedCondition(const QString& alias) {
    // Both bounds are strict, so the two limiting states themselves are left out. There is no
    // COALESCE: a line with an empty ExtStatus or Status does not count, whereas the rule of the
    // places taken reads an empty status as reserved. Replaced lines are not excluded here.
    return QStringLiteral("%1.ExtStatus > ? AND %1.ExtStatus < ? AND %1.Status <> ?").arg(alias);
}
}  // namespace

// With alias "L" the subquery selects the lines where CQ.AtomID = L.AtomID. The outer alias must
// not be CQ itself, since the inner name would hide it and the comparison would match every line
// that has a slot.
QString ConfirmedQuantitySql(const QString& lineAlias) {
    return QStringLiteral("COALESCE((SELECT SUM(CQ.QtyBooked) FROM ReservDetails CQ WHERE CQ.AtomID = %1.AtomID AND %2), 0)")
        .arg(lineAlias, confirmedCondition(QStringLiteral("CQ")));
}

// In the order of the marks in confirmedCondition: lower bound, upper bound, excluded status. In a
// larger query these three values must be bound where the expression stands.
QVariantList confirmedQuantityParams() { return {vsNOTCONFIRMED, vsNOTDONE, srCANCELED}; }

int GetConfirmedQuantity(const TData& data, int atomId) {
    QVariantList params{atomId};
    params += confirmedQuantityParams();
    return scalar(data.database(),
                  QStringLiteral("SELECT SUM(C.QtyBooked) FROM ReservDetails C WHERE C.AtomID = ? AND %1").arg(confirmedCondition(QStringLiteral("C"))),
                  params)
        .toInt();
}

// The counterpart in C++ of kTakesPlacesSql. An empty status or client type read with toInt()
// arrives as 0, which matches the COALESCE in the SQL.
bool LineTakesPlaces(int status, int cliType) { return status != srCANCELED && status != srREPLACED && cliType != rtGROUP; }

QHash<int, SlotLinesSummary> SummariseSlotLinesOfDay(const TData& data, const QDate& day) {
    // By the slots of the day, not by the dates the lines carry: a slot's places are the lines
    // of its AtomID, as CountBookedPlaces counts them, whatever date a line holds.
    return summarise(data, QStringLiteral("AtomID IN (SELECT ID FROM Reservations WHERE resDate = ?)"), {day});
}

QHash<int, SlotLinesSummary> SummariseSlotLinesOfGroupDay(const TData& data, int groupId, const QDate& day) {
    return summarise(data,
                     QStringLiteral("AtomID IN (SELECT A.ID FROM Reservations A JOIN Resourses R ON R.ID = A.ResID "
                                    "WHERE R.IDBook = ? AND A.resDate = ?)"),
                     {groupId, day});
}

// The marks for the resource and the two dates stand first, so the values of the start times have
// to follow them in params. Empty `starts` leaves the extra condition out, and all slots of the
// period count.
QHash<int, SlotLinesSummary> SummariseSlotLinesOfResource(const TData& data, int resId, const QDate& from, const QDate& to,
                                                          const std::vector<QTime>& starts) {
    QVariantList params{resId, from, to};
    QString atoms = QStringLiteral("SELECT A.ID FROM Reservations A WHERE A.ResID = ? AND A.resDate >= ? AND A.resDate <= ?");
    if (!starts.empty()) atoms += QStringLiteral(" AND ") + SlotStartsCondition(QStringLiteral("A.StartTime"), starts, params);
    return summarise(data, QStringLiteral("AtomID IN (") + atoms + QLatin1Char(')'), params);
}

// The hash has one entry or none; for a slot without lines value() returns the struct's defaults,
// 0 places and false.
SlotLinesSummary SummariseSlotLines(const TData& data, int atomId) {
    return summarise(data, QStringLiteral("AtomID = ?"), {atomId}).value(atomId);
}

// No groups means an empty result without a query, because an IN list with nothing in it is not
// valid standard SQL. Two groups give the marks "?, ?" and two values in the same order.
QHash<int, SlotPlacesCount> CountPlacesOfGroupsDay(const TData& data, const std::vector<int>& groupIds, const QDate& day, bool fromDay) {
    QHash<int, SlotPlacesCount> out;
    if (groupIds.empty()) return out;
    QStringList marks;
    QVariantList params = placesRuleParams();
    params += confirmedQuantityParams();
    for (int id : groupIds) {
        marks << QStringLiteral("?");
        params << id;
    }
    params << day;
    // The parameters follow the text: the places rule, the confirmed rule, the group IDs, then the
    // day. The replace() puts the alias L before each column of the rule, which works because
    // every column there directly follows "COALESCE("; a condition added to the rule in another
    // form would stay without the alias.
    QSqlQuery q = execSql(data.database(),
                          QStringLiteral("SELECT L.AtomID, SUM(CASE WHEN %1 THEN COALESCE(L.QtyBooked, 0) ELSE 0 END), "
                                         "SUM(CASE WHEN %2 THEN COALESCE(L.QtyBooked, 0) ELSE 0 END) FROM ReservDetails L "
                                         "WHERE L.AtomID IN (SELECT A.ID FROM Reservations A JOIN Resourses R ON R.ID = A.ResID "
                                         "WHERE R.IDBook IN (%3) AND A.resDate %4 ?) GROUP BY L.AtomID")
                              .arg(QString::fromLatin1(kTakesPlacesSql).replace(QStringLiteral("COALESCE("), QStringLiteral("COALESCE(L.")),
                                   confirmedCondition(QStringLiteral("L")), marks.join(QStringLiteral(", ")),
                                   fromDay ? QStringLiteral(">=") : QStringLiteral("=")),
                          params);
    while (q.next()) out.insert(q.value(0).toInt(), {q.value(1).toInt(), q.value(2).toInt()});
    return out;
}

// A result of 0 has two meanings: LockAtom did not get the slot and nothing was stored, or the
// slot has no lines that take places and 0 was stored.
int RecountAtomPlaces(TData& data, int atomId) {
    // Held first, so that the count below, a statement of its own, sees every place claimed on
    // the slot by a transaction that got there before.
    if (!LockAtom(data, atomId)) return 0;
    const int places = CountBookedPlaces(data, atomId);
    SetAtomBookedCount(data, atomId, places);
    return places;
}

// With capacity 4 and 3 places booked, a request for 1 fits (4 is not above 4) and a request for 2
// does not (5 is). A capacity of 0 or below sets no limit.
bool IsSlotFull(int capacity, int booked, int requested) {
    return capacity > 0 && booked + requested > capacity;
}

// The fee matters for a cancelled line alone, where any value other than 1 or 2 gives the plain
// caption 569. The result is a caption number, not text, so the caller looks it up and has to
// handle 0.
int bookingStatusCaption(int status, int topayAfterCancel) {
    switch (status) {
    case srRESERVED: return 567;
    case srRESERVEDINSCR: return 568;
    case srCANCELED: return topayAfterCancel == 1 ? 1461 : topayAfterCancel == 2 ? 1462 : 569;
    case srCAME: return 570;
    case srCAMEINSCR: return 571;
    case srBOOKED: return 203;
    case srREPLACED: return 1232;
    default: return 0;
    }
}

// The group is tested before the channel, so a line with a groupId above 0 shows caption 419 even
// if its resType is unknown. Channel 4 leads to that same caption without a group.
QString bookingChannelText(int resType, int groupId) {
    if (groupId > 0) return GetCaption(419);
    switch (resType) {
    case 0: return GetCaption(1497);
    case 1: return GetCaption(378);
    case 2: return GetCaption(1316);
    case 3: return QStringLiteral("Internet");
    case 4: return GetCaption(419);
    case 5: return GetCaption(525);
    default: return QString();
    }
}

// dayOfWeek() runs from 1 for Monday to 7 for Sunday. Wednesday 2025-01-01 is day 3, so the range
// starts two days earlier, on 2024-12-30, and ends on 2025-01-05. An invalid date gives two
// invalid dates.
WeekRange weekRangeOf(const QDate& day) {
    const QDate first = day.addDays(1 - day.dayOfWeek());
    return {first, first.addDays(6)};
}

// Compares resDate with the week's limits instead of using WeekNr and Year, which differ within
// one week at the turn of the year. It counts lines and not places: a line for three persons is
// one booking.
int CountMemberBookingsInWeek(const TData& data, int memberNumber, const QDate& day) {
    const WeekRange week = weekRangeOf(day);
    return scalar(data.database(),
                  QStringLiteral("SELECT COUNT(*) FROM ReservDetails WHERE COALESCE(CliType, 0) = 0 AND CliNum = ? AND resDate >= ? "
                                 "AND resDate <= ? AND COALESCE(Status, 0) <> ? AND COALESCE(Status, 0) <> ?"),
                  {memberNumber, week.first, week.last, srCANCELED, srREPLACED})
        .toInt();
}

// The inner brackets matter, because AND binds tighter than OR: the resource and the date apply to
// both branches. A line with an empty status counts as standing. Lines on which the client already
// came count too, unlike in HasActiveBookingLinesBetween.
bool HasOpenBookingLinesFrom(const TData& data, int resId, const QDate& from) {
    return scalar(data.database(),
                  QStringLiteral("SELECT COUNT(*) FROM ReservDetails WHERE ResID = ? AND resDate >= ? AND "
                                 "((COALESCE(Status, 0) <> ? AND COALESCE(Status, 0) <> ?) OR COALESCE(TopayAfterCancel, 0) = ?)"),
                  {resId, from, srCANCELED, srREPLACED, kFeeToPay})
               .toInt() > 0;
}

// Names the statuses that count instead of those that do not, so a status added later is left out
// until it is listed here. An empty status is read as 0, the plain reservation.
bool HasActiveBookingLinesBetween(const TData& data, int resId, const QDate& from, const QDate& to) {
    return scalar(data.database(),
                  QStringLiteral("SELECT COUNT(*) FROM ReservDetails WHERE ResID = ? AND resDate >= ? AND resDate <= ? AND "
                                 "COALESCE(Status, 0) IN (?, ?, ?)"),
                  {resId, from, to, srRESERVED, srRESERVEDINSCR, srBOOKED})
               .toInt() > 0;
}

// The inner query adds up each slot and the outer one takes the largest sum: slots with lines of 3
// and 1, and of 2, give 4. No lines gives NULL and so 0. The name PerSlot is needed because some
// engines refuse a subquery in FROM without one.
int MostActivePlacesOnOneSlotFrom(const TData& data, int resId, const QDate& from) {
    // Places, not rows: a line for a party of three takes three.
    return scalar(data.database(),
                  QStringLiteral("SELECT MAX(Qty) FROM (SELECT SUM(QtyBooked) AS Qty FROM ReservDetails "
                                 "WHERE ResID = ? AND resDate >= ? AND COALESCE(Status, 0) IN (?, ?, ?) AND "
                                 "COALESCE(CliType, 0) <> ? GROUP BY AtomID) AS PerSlot"),
                  {resId, from, srRESERVED, srRESERVEDINSCR, srBOOKED, rtGROUP})
        .toInt();
}

// No status is looked at, so cancelled lines with an open fee and paid lines are deleted as well.
// HasOpenBookingLinesFrom, asked beforehand, tells whether lines that still stand are among them.
int DeleteBookingLinesFrom(TData& data, int resId, const QDate& from) {
    const int n = deleteRows(data, rd::TABLE, QStringLiteral("ResID = ? AND resDate >= ?"), {resId, from});
    changed(data, n);
    return n;
}

// The test for an empty ResID protects lines that name no resource: NOT EXISTS is true for them as
// well, so without it they would be deleted as if their resource had gone.
int DeleteBookingLinesOfMissingResources(TData& data, const QDate& from) {
    QSqlQuery q = execSql(data.database(),
                          QStringLiteral("DELETE FROM ReservDetails WHERE resDate >= ? AND ResID IS NOT NULL AND "
                                         "NOT EXISTS (SELECT 1 FROM Resourses r WHERE r.ID = ReservDetails.ResID)"),
                          {from});
    const int rows = q.numRowsAffected();
    if (rows > 0) data.notifyChanged(QString(tbl::ReservDetails::TABLE));
    return rows;
}

// Cancelling lines and taking client groups out of a slot.
std::optional<QVariantMap> LockBookingLine(TData& data, int lineId) {
    return lockStoredRow(data, rd::TABLE, data.dialect().ident(rd::ID) + QStringLiteral(" = ?"), {lineId});
}

// Outside a transaction the row locks would end with the statement itself and protect nothing, so
// the call throws instead of returning rows that look locked. Lines with an empty status are
// included, as COALESCE reads them as reserved.
std::vector<QVariantMap> LockBookingLinesOfAtom(TData& data, int atomId) {
    if (!transactionOpen(data.database().connectionName()))
        throw DbError(QStringLiteral("the booking lines of a slot are locked outside a transaction"));
    std::vector<QVariantMap> out;
    QSqlQuery q = execSql(data.database(),
                          QStringLiteral("SELECT * FROM ReservDetails WHERE AtomID = ? AND COALESCE(Status, 0) <> ? ORDER BY Bookdate, BookTime, ID") +
                              data.dialect().lockRows(),
                          {atomId, srCANCELED});
    while (q.next()) {
        QVariantMap row;
        const QSqlRecord r = q.record();
        // The keys are the field names as the driver reports them, and each column of the table is
        // copied, so a caller can work from the row without reading it again.
        for (int i = 0; i < r.count(); ++i) row.insert(r.fieldName(i), q.value(i));
        out.push_back(std::move(row));
    }
    return out;
}

// An empty SecondPlayer counts as 0, so such a line is not a second player's. The ordering by ID
// settles which line is taken when several match.
std::optional<QVariantMap> LockSecondPlayerLine(TData& data, int atomId, int exceptLineId) {
    const Dialect& d = data.dialect();
    return lockStoredRow(data, rd::TABLE,
                         QStringLiteral("%1 = ? AND %2 <> ? AND COALESCE(%3, 0) <> 0 AND COALESCE(%4, 0) <> ?")
                             .arg(d.ident(rd::AtomID), d.ident(rd::ID), d.ident(rd::SecondPlayer), d.ident(rd::Status)),
                         {atomId, exceptLineId, srCANCELED}, d.ident(rd::ID));
}

// Uses the same condition as LockSecondPlayerLine, and MIN(ID) picks the line that its ordering
// puts first; the two must be changed together. As nothing is held, the line may change before it
// is locked, so the locked read has the last word.
std::optional<int> SecondPlayerLineOf(const TData& data, int atomId, int exceptLineId) {
    const Dialect& d = data.dialect();
    const QVariant id = scalar(data.database(),
                               QStringLiteral("SELECT MIN(%1) FROM %5 WHERE %2 = ? AND %1 <> ? AND COALESCE(%3, 0) <> 0 AND COALESCE(%4, 0) <> ?")
                                   .arg(d.ident(rd::ID), d.ident(rd::AtomID), d.ident(rd::SecondPlayer), d.ident(rd::Status), d.ident(rd::TABLE)),
                               {atomId, exceptLineId, srCANCELED});
    // MIN over no rows still returns one row, holding NULL, so "no such line" arrives as a null
    // value and not as a missing result.
    if (!id.isValid() || id.isNull()) return std::nullopt;
    return id.toInt();
}

void LockBookingLinesInIdOrder(TData& data, std::vector<int> lineIds) {
    std::sort(lineIds.begin(), lineIds.end());
    lineIds.erase(std::unique(lineIds.begin(), lineIds.end()), lineIds.end());
    for (const int id : lineIds)
        if (id > 0) LockBookingLine(data, id);
}

// There is no test of the status, so the group's cancelled lines are returned too, and nothing is
// locked. A caller that changes them has to lock them itself.
std::vector<QVariantMap> BookingLinesOfGroup(const TData& data, int atomId, int groupId) {
    const Dialect& d = data.dialect();
    return selectRows(data, rd::TABLE, QStringLiteral("%1 = ? AND %2 = ?").arg(d.ident(rd::AtomID), d.ident(rd::GroupID)),
                      {atomId, groupId}, d.ident(rd::ID));
}

// The amount is subtracted from the stored value inside the UPDATE, so two desks lowering the line
// at once both take effect. From 5, lowering by 3 leaves 2 and lowering by 7 leaves 0. Group lines
// take no places under kTakesPlacesSql, so the slot's count does not change with this.
bool LowerGroupLineQty(TData& data, int atomId, int groupId, int places) {
    const Dialect& d = data.dialect();
    // The first group line of the slot, lowered where it is stored.
    const QVariant first = scalar(data.database(),
                                  QStringLiteral("SELECT MIN(%1) FROM ReservDetails WHERE %2 = ? AND %3 = ? AND %4 = ?")
                                      .arg(d.ident(rd::ID), d.ident(rd::AtomID), d.ident(rd::GroupID), d.ident(rd::CliType)),
                                  {atomId, groupId, rtGROUP});
    if (first.isNull()) return false;
    // `places` is bound twice because the CASE names it twice, once for the test and once for the
    // result.
    return changed(data, execSql(data.database(),
                                 QStringLiteral("UPDATE ReservDetails SET %1 = CASE WHEN COALESCE(%1, 0) - ? < 0 THEN 0 ELSE COALESCE(%1, 0) - ? END "
                                                "WHERE %2 = ?")
                                     .arg(d.ident(rd::QtyBooked), d.ident(rd::ID)),
                                 {places, places, first.toInt()})
                             .numRowsAffected());
}

}  // namespace vd

// Booking lines paid at the cash desk.
namespace vd {

// The second test adds one case to BookingLinePayable: a day visitor's cancelled line counts as
// open with a fee of 0 or 1 and is settled at 2. An empty fee reads as 0 and is therefore still
// open.
bool BookingLineStillToPay(const QVariantMap& storedLine) {
    namespace rd = tbl::ReservDetails;
    const int status = valueOf(storedLine, rd::Status).toInt();
    const int fee = valueOf(storedLine, rd::TopayAfterCancel).toInt();
    if (BookingLinePayable(status, fee)) return true;
    return valueOf(storedLine, rd::CliType).toInt() == rtDAYVISITOR && status == srCANCELED && fee != 2;
}

bool MarkBookingLinePaid(TData& data, int lineId, int transactionNo) {
    namespace rd = tbl::ReservDetails;
    const QString where = data.dialect().ident(rd::ID) + QStringLiteral(" = ?");
    Transaction tx(data.database());
    // The row is locked before it is judged, so the fee and the status tested below are those
    // still stored when the updates run. Reading first and locking later would let two desks take
    // the same payment.
    const auto stored = lockStoredRow(data, rd::TABLE, where, {lineId});
    const int fee = stored ? valueOf(*stored, rd::TopayAfterCancel).toInt() : 0;
    if (!stored || !BookingLineStillToPay(*stored)) {
        tx.commit();  // nothing written; an inner guard left open would fail the caller's
        return false;
    }
    // The fee decides which field records the payment: 1 becomes 2 and the status stays cancelled,
    // while any other fee leaves TopayAfterCancel alone and sets the status instead.
    if (fee == 1)
        updateRows(data, rd::TABLE, {{rd::TopayAfterCancel, 2}}, where, {lineId});
    else
        updateRows(data, rd::TABLE, {{rd::Status, 5}}, where, {lineId});
    if (transactionNo != 0) updateRows(data, rd::TABLE, {{rd::Trans, transactionNo}}, where, {lineId});
    tx.commit();
    // Announced after the commit; the early exit above announces nothing, since it wrote nothing.
    data.notifyChanged(QString(rd::TABLE));
    return true;
}

// Sessions of the slots (the session control and the check-in of a booking).
bool JoinBookingLineToSession(TData& data, int lineId, int session) {
    const QSqlDatabase db = data.database();
    // Read before the update, which turns state 1 into 2 and so wipes out the answer. A line that
    // is gone gives an empty value, hence false.
    const bool confirmed = scalar(db, QStringLiteral("SELECT ExtStatus FROM ReservDetails WHERE ID = ?"), {lineId}).toInt() == 1;
    changed(data, execSql(db,
                          QStringLiteral("UPDATE ReservDetails SET Session = ?, ExtStatus = CASE WHEN ExtStatus = 1 THEN 2 "
                                         "ELSE ExtStatus END WHERE ID = ?"),
                          {session, lineId})
                      .numRowsAffected());
    return confirmed;
}

// `session` is bound twice: a line with an empty Session belongs to session 0, so closing session
// 0 also takes the lines that never got a number. Closing any other session requires an equal
// number.
int CloseSessionBookingLines(TData& data, int atomId, int session) {
    const int n = execSql(data.database(),
                          QStringLiteral("UPDATE ReservDetails SET ExtStatus = CASE WHEN ExtStatus IS NULL OR ExtStatus = 0 "
                                         "THEN 5 ELSE 4 END WHERE AtomID = ? AND (Session = ? OR (Session IS NULL AND ? = 0)) AND CliType = 0 AND "
                                         "EXISTS (SELECT 1 FROM Members m WHERE m.Number = ReservDetails.CliNum)"),
                          {atomId, session, session})
                      .numRowsAffected();
    changed(data, n);
    return n;
}

// State 1 alone moves on to 2. An unconfirmed line still gets its own ID as Session, and the call
// returns true, but its ExtStatus stays as it was.
bool ClaimTanningLineSession(TData& data, int lineId) {
    return changed(data, execSql(data.database(),
                                 QStringLiteral("UPDATE ReservDetails SET Session = ID, ExtStatus = CASE WHEN ExtStatus = 1 "
                                                "THEN 2 ELSE ExtStatus END WHERE ID = ? AND (Session IS NULL OR Session = 0)"),
                                 {lineId})
                             .numRowsAffected());
}

// The separate test for NULL is needed because NULL <> -1 is not true in SQL, and a line with an
// empty CancelType could then never be claimed. Whatever other value the column held is
// overwritten by the mark.
bool ClaimBookingLineTicket(TData& data, int lineId) {
    return changed(data, execSql(data.database(),
                                 QStringLiteral("UPDATE ReservDetails SET CancelType = -1 WHERE ID = ? AND "
                                                "(CancelType IS NULL OR CancelType <> -1)"),
                                 {lineId})
                             .numRowsAffected());
}

// The payment number must not be 0: the column would still read as uncharged and a second call
// would succeed as well.
bool ChargeMissedBookingLine(TData& data, int lineId, int bookedPaymentId) {
    return changed(data, execSql(data.database(),
                                 QStringLiteral("UPDATE ReservDetails SET BasketID = ? WHERE ID = ? AND COALESCE(BasketID, 0) = 0"),
                                 {bookedPaymentId, lineId})
                             .numRowsAffected());
}

// Writes the state without comparing it, so it can also move a line backwards.
// AdvanceBookingLineSessionState is the variant that checks the present state first.
bool SetBookingLineSessionState(TData& data, int lineId, int extStatus) {
    return UpdateBookingLine(data, lineId, {{QString(rd::ExtStatus), extStatus}});
}

// Goes further than JoinBookingLineToSession, which raises a confirmed line only: here an empty
// state, 0 and 1 all become 2, while 3 stays 3. The Session number is replaced in every case.
bool StartBookingLineInSession(TData& data, int lineId, int session) {
    return changed(data, execSql(data.database(),
                                 QStringLiteral("UPDATE ReservDetails SET Session = ?, ExtStatus = CASE WHEN ExtStatus IS NULL OR "
                                                "ExtStatus < 2 THEN 2 ELSE ExtStatus END WHERE ID = ?"),
                                 {session, lineId})
                             .numRowsAffected());
}

// Writing ExtStatus 1 is what closes the claim, since the WHERE asks for 0 or empty. The first
// four values are pairs of old and new status for the CASE, so their order matters. A srBOOKED
// line is confirmed but keeps its status, and so does a line whose status is empty.
bool ClaimBookingLineConfirmation(TData& data, int lineId) {
    return changed(data, execSql(data.database(),
                                 QStringLiteral("UPDATE ReservDetails SET ExtStatus = 1, Status = CASE WHEN Status = ? THEN ? "
                                                "WHEN Status = ? THEN ? ELSE Status END WHERE ID = ? AND COALESCE(ExtStatus, 0) = 0 "
                                                "AND COALESCE(Status, 0) <> ? AND COALESCE(Status, 0) <> ?"),
                                 {srRESERVED, srCAME, srRESERVEDINSCR, srCAMEINSCR, lineId, srCANCELED, srREPLACED})
                             .numRowsAffected());
}

// A `from` of 0 also matches a line whose state was never written. It works as a claim only when
// `to` differs from `from`; with equal values a repeated call would succeed again.
bool AdvanceBookingLineSessionState(TData& data, int lineId, int from, int to) {
    return changed(data, execSql(data.database(),
                                 QStringLiteral("UPDATE ReservDetails SET ExtStatus = ? WHERE ID = ? AND COALESCE(ExtStatus, 0) = ?"),
                                 {to, lineId, from})
                             .numRowsAffected());
}

// `state` is one of two fixed pieces of SQL without marks of their own, so the list of values is
// the same either way. Without `start` the column is set to itself. The WHERE tests just the ID,
// so this is no claim: a repeated call finds the line again.
bool LaunchBookingLineInSession(TData& data, int lineId, int session, bool start) {
    const QString state = start ? QStringLiteral("CASE WHEN COALESCE(ExtStatus, 0) < 2 THEN 2 ELSE ExtStatus END")
                                : QStringLiteral("ExtStatus");
    return changed(data, execSql(data.database(),
                                 QStringLiteral("UPDATE ReservDetails SET Session = ?, ExtStatus = %1, Status = CASE WHEN "
                                                "Status = ? THEN ? WHEN Status = ? THEN ? ELSE Status END WHERE ID = ?")
                                     .arg(state),
                                 {session, srRESERVED, srCAME, srRESERVEDINSCR, srCAMEINSCR, lineId})
                             .numRowsAffected());
}

// An empty Session counts as session 0, as in CloseSessionBookingLines. When that closes the
// session afterwards, a stopped line goes from 3 to 4 (done), and a line left at 0 goes to 5 (not
// done).
int StopSessionBookingLines(TData& data, int atomId, int session) {
    const int n = execSql(data.database(),
                          QStringLiteral("UPDATE ReservDetails SET ExtStatus = 3 WHERE AtomID = ? AND (Session = ? OR (Session IS NULL AND ? = 0)) AND "
                                         "ExtStatus >= 1 AND ExtStatus <= 3"),
                          {atomId, session, session})
                      .numRowsAffected();
    changed(data, n);
    return n;
}

// Qtycame is what shuts out the second desk: it must be 0 or empty beforehand and is at least 1
// afterwards, which holds even when newStatus equals seenStatus. A QtyBooked of 3 records 3
// persons; 0 or an empty value records 1. A seenStatus of 0 also matches an empty status.
bool ClaimBookingLineCheckIn(TData& data, int lineId, int seenStatus, int newStatus) {
    const Dialect& d = data.dialect();
    return changed(data, execSql(data.database(),
                                 QStringLiteral("UPDATE ReservDetails SET %1 = ?, %2 = CASE WHEN COALESCE(%3, 0) > 0 THEN %3 ELSE 1 END "
                                                "WHERE %4 = ? AND COALESCE(%1, 0) = ? AND COALESCE(%2, 0) = 0")
                                     .arg(d.ident(rd::Status), d.ident(rd::Qtycame), d.ident(rd::QtyBooked), d.ident(rd::ID)),
                                 {newStatus, lineId, seenStatus})
                             .numRowsAffected());
}

}  // namespace vd
