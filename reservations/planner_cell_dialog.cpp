/*
 * Reads one slot and its booking lines for the booking dialog, turns lines into cell texts and
 * button states, and hands the slot's values back for writing when the dialog closes. The readers
 * all take the atom ID and keep nothing between calls. Booking and waiting lines pass through the
 * same ShownFieldsOfLine step, so both lists show a person in the same way. CloseBookingDialog
 * does no SQL of its own: counting and writing go through the callbacks of PlannerAtomWrites.
 */
#include "reservations/planner_cell_dialog.h"

#include "core/base/money.h"
#include "core/db/data_module.h"
#include "core/db/sql.h"
#include "core/texts/captions.h"

#include <QLocale>

namespace vd {

namespace {
// The codes belong to three different columns of ReservDetails: cancelled and replaced are values
// of Status, the group code is a CliType, and the last two bound a range of ExtStatus.
constexpr int kCancelled = 2;
constexpr int kReplaced = 6;
constexpr int kGroup = 1;
constexpr int kVsNotStarted = 1;
constexpr int kVsDone = 4;
}  // namespace

std::optional<DialogAtom> LoadDialogAtom(const TData& data, int atomId) {
    QSqlQuery q = execSql(data.database(),
                          QStringLiteral("SELECT ID, ResID, resDate, StartTime, QtyMax, QtyBooked, Status, CBlocked, IBlocked, RStatus, UserName, Memo "
                                         "FROM Reservations WHERE ID = ?"),
                          {atomId});
    if (!q.next()) return std::nullopt;
    DialogAtom a;
    a.atomId = q.value(0).toInt();
    a.resId = q.value(1).toInt();
    a.date = q.value(2).toDate();
    a.start = q.value(3).toTime();
    // QtyMax and RStatus keep a NULL apart from 0; in the other number fields a NULL becomes 0.
    if (!q.value(4).isNull()) a.qtyMax = q.value(4).toInt();
    a.qtyBooked = q.value(5).toInt();
    a.blocked = q.value(6).toInt() == 1;
    a.cBlocked = q.value(7).toBool();
    a.iBlocked = q.value(8).toBool();
    if (!q.value(9).isNull()) a.rStatus = q.value(9).toInt();
    a.coachName = q.value(10).toString();
    a.memo = q.value(11).toString();
    return a;
}

// The first figure adds up places while the other two count lines. Two lines of 3 and 1 places
// with ExtStatus 1 and 4 give 4 confirmed; a line with ExtStatus 5 adds nothing. The sum over no
// lines is NULL, which reads as 0.
SlotCounts ReadSlotCounts(const TData& data, int atomId) {
    const QSqlDatabase db = data.database();
    SlotCounts c;
    c.confirmed = scalar(db, QStringLiteral("SELECT SUM(QtyBooked) FROM ReservDetails WHERE ExtStatus >= ? AND ExtStatus <= ? AND AtomID = ?"),
                         {kVsNotStarted, kVsDone, atomId}).toInt();
    c.cancelled = scalar(db, QStringLiteral("SELECT COUNT(ID) FROM ReservDetails WHERE Status = ? AND AtomID = ?"), {kCancelled, atomId}).toInt();
    c.replaced = scalar(db, QStringLiteral("SELECT COUNT(ID) FROM ReservDetails WHERE Status = ? AND AtomID = ?"), {kReplaced, atomId}).toInt();
    return c;
}

std::vector<DialogLine> ReadDialogLines(const TData& data, int atomId, bool groupLines) {
    // The two filters of the dialog, fixed texts: group lines and lone clients, or the members
    // of a group and lone clients.
    const QString filter = groupLines ? QStringLiteral("(COALESCE(D.GroupID, 0) = 0 OR (D.GroupID > 0 AND D.CliType = ?) OR D.CliType = 2)")
                                      : QStringLiteral("COALESCE(D.CliType, 0) <> ?");
    // Values are bound in the order of the question marks in the finished text: the IsActivity
    // test in the select list, then the atom, then the filter. Both filters hold exactly one mark,
    // so the same three values serve either. The left joins keep a line whose resource or group
    // row is gone.
    QSqlQuery q = execSql(data.database(),
                          QStringLiteral("SELECT D.ID, D.CliType, D.CliNum, D.Cliname, D.QtyBooked, D.Status, D.ExtStatus, D.PhoneNo, D.Price, D.ResType, "
                                         "D.GroupID, D.BorrVisits, D.BorrMoney, D.TopayAfterCancel, G.Name, "
                                         "CASE WHEN R.IsActivity = ? THEN M.Name ELSE R.Name END, R.OccupStatus, R.ResComplete, D.DayVisNo, %2 "
                                         "FROM ReservDetails D LEFT JOIN Resourses R ON R.ID = D.ResID "
                                         "LEFT JOIN BookGroupNames G ON G.ID = R.IDBook LEFT JOIN Resourses M ON M.ID = R.MappedTo %3"
                                         "WHERE D.AtomID = ? AND %1 ORDER BY D.Bookdate, D.BookTime, D.ID")
                              .arg(filter, LinePersonColumns(), LinePersonJoins(QStringLiteral("D"))),
                          {true, atomId, kGroup});
    std::vector<DialogLine> out;
    while (q.next()) {
        DialogLine l;
        l.id = q.value(0).toInt();
        l.cliType = q.value(1).toInt();
        l.cliNum = q.value(2).toInt();
        l.cliName = q.value(3).toString();
        l.qtyBooked = q.value(4).toInt();
        l.status = q.value(5).toInt();
        l.extStatus = q.value(6).toInt();
        l.phone = q.value(7).toString();
        l.price = q.value(8).toDouble();
        l.resType = q.value(9).toInt();
        l.groupId = q.value(10).toInt();
        l.borrVisits = q.value(11).toInt();
        l.borrMoney = q.value(12).toDouble();
        l.topayAfterCancel = q.value(13).toInt();
        l.actName = q.value(14).toString();
        l.roomName = q.value(15).toString();
        l.roomStatus = q.value(16).toInt();
        l.resComplete = q.value(17).toBool();
        l.dayVisNo = q.value(18).toInt();
        // The person columns start at index 19, right after the fixed columns 0 to 18; a column
        // added before them moves this number.
        l.persons = ReadLinePersons(q, 19);
        out.push_back(l);
    }
    return out;
}

namespace {
QString idMethodText(int idMethod) { return idMethod > 0 ? QString::number(idMethod) : QString(); }
}  // namespace

QStringList BookingLineCells(const DialogLine& l) {
    LineFacts facts{l.cliType, l.cliNum, l.groupId, l.resType, l.status, l.topayAfterCancel, l.extStatus, l.persons};
    // The order of these cells must follow BookingLineColumnCaptions, which is matched to them by
    // position alone.
    const ShownLineFields f = ShownFieldsOfLine(facts);
    return {l.cliName, QString::number(l.qtyBooked), f.statusStr, l.phone, idMethodText(f.idMethod), FormatMoney(l.price),
            f.resTypeStr, f.firstName, f.lastName, f.mobPhone};
}

QStringList WaitingLineCells(const WaitingLine& w) {
    // A waiting line has neither channel nor session state of its own.
    LineFacts facts{w.cliType, w.cliNum, 0, 0, w.status, 0, std::nullopt, w.persons};
    const ShownLineFields f = ShownFieldsOfLine(facts);
    // A missing time is shown as midnight, so that a line with just a date still shows its day;
    // without a valid date the cell stays empty.
    const QDateTime at(w.bookDate, w.bookTime.isValid() ? w.bookTime : QTime(0, 0));
    return {w.cliName, QString::number(w.qtyBooked), w.phone, idMethodText(f.idMethod), f.firstName, f.lastName,
            w.bookDate.isValid() ? QLocale().toString(at, QLocale::ShortFormat) : QString(), f.mobPhone};
}

const int* BookingLineColumnCaptions() {
    // Static, so that the returned pointer stays valid after the call.
    static const int captions[kBookingLineColumns] = {378, 139, 86, 51, 83, 144, 135, 1, 3, 379};
    return captions;
}

const int* WaitingLineColumnCaptions() {
    static const int captions[kWaitingLineColumns] = {378, 139, 51, 83, 1, 3, 1813, 379};
    return captions;
}

QStringList SlotClientNames(const TData& data, int atomId) {
    QStringList names;
    // Replaced lines are still named, since cancelled is the one status left out. A client with
    // two lines appears twice.
    QSqlQuery q = execSql(data.database(),
                          QStringLiteral("SELECT Cliname FROM ReservDetails WHERE AtomID = ? AND COALESCE(CliType, 0) <> ? AND COALESCE(Status, 0) <> ? "
                                         "ORDER BY Bookdate, BookTime, ID"),
                          {atomId, kGroup, kCancelled});
    while (q.next()) names << q.value(0).toString();
    return names;
}

LineButtons ButtonsForLine(const DialogLine* line) {
    LineButtons b;
    // With no line selected every button stays off.
    if (!line) return b;
    b.print = line->extStatus != 0 && line->extStatus != 5;
    // The tolerance treats a rounding remainder of a double as zero: 0.00001 still allows a price
    // edit, 0.01 does not.
    b.editPrice = line->cliType != kGroup && (line->status == 0 || line->status == 3) && line->borrVisits == 0 && qAbs(line->borrMoney) < 0.00005;
    b.plusMinus = line->cliType != kGroup;
    return b;
}

AtomCloseValues CloseBookingDialog(TData& data, const DialogCloseInput& in, const PlannerAtomWrites& writes) {
    AtomCloseValues v;
    v.atomId = in.atomId;
    // Counted first because the status below depends on it. Without the callback the count is 0,
    // which also clears the status.
    v.qtyBooked = writes.countBookedPlaces ? writes.countBookedPlaces(data, in.atomId) : 0;
    v.blocked = in.block;
    v.cBlocked = in.blockClient;
    v.iBlocked = in.blockInternet;
    v.memo = in.memo;
    if (in.openedForResource) {
        v.setRStatus = true;
        v.rStatus = in.rStatus;
    }
    // A slot with nobody booked loses its status, even one just chosen in the dialog, so this must
    // come after the choice is taken over.
    if (v.qtyBooked == 0) {
        v.setRStatus = true;
        v.rStatus.reset();
    }
    if (writes.writeOnClose) writes.writeOnClose(data, v);
    return v;
}

std::vector<StatusChoice> ReservationStatusChoices(const TData& data) {
    // The built-in statuses 1 to 11 speak the workstation's language.
    static const int kCaptions[] = {1395, 1396, 1397, 1398, 1399, 1400, 525, 1401, 844, 1402, 443};
    std::vector<StatusChoice> out;
    QSqlQuery q = execSql(data.database(), QStringLiteral("SELECT ID, Name FROM RStatuses ORDER BY ID"));
    while (q.next()) {
        const int id = q.value(0).toInt();
        // The ID less one is the index: ID 1 takes caption 1395 and ID 11 takes 443, while ID 12
        // shows the Name of its row.
        out.push_back({id, id >= 1 && id <= 11 ? GetCaption(kCaptions[id - 1]) : q.value(1).toString()});
    }
    return out;
}

}  // namespace vd
