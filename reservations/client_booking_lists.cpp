/*
 * Reads a member's bookings and history for the kiosk, decides which actions a booking allows, and
 * carries out a cancel or starts a move. The schedule list and the single-line read before a
 * cancel share one query and one row builder, so both judge a line by the same columns. A cancel
 * reads its line again, applies the button rules and the deadline, asks the member, and only then
 * hands over to CancelBookingLine. A move changes nothing stored here: it only sets the session's
 * mode fields, which EndScheduleMove partly resets.
 */
#include "reservations/client_booking_lists.h"

#include "core/base/shared_codes.h"
#include "core/db/data_module.h"
#include "core/db/sql.h"
#include "core/db/stored_values.h"
#include "core/texts/captions.h"
#include "reservations/kiosk_menu.h"

#include <QSqlQuery>

namespace vd {

namespace {

// A negative language means the workstation's own captions; zero and up select a specific
// language.
QString captionIn(int number, int language) { return language < 0 ? GetCaption(number) : GetCaptionNative(number, language); }

// The member's own lines only: a client group's line under the same number is not his.
QString scheduleSql(const QString& where) {
    // `where` fills %1 after the two fixed conditions, so callers bind the client type and member
    // number first, then their own values. The LEFT JOIN keeps a line whose resource was deleted.
    return QStringLiteral(
               "SELECT D.ID, D.AtomID, D.ResID, D.resDate, D.StartTime, D.Status, D.ExtStatus, D.Joinee, D.SecondPlayer, R.ID, R.Name "
               "FROM ReservDetails D LEFT JOIN Resourses R ON R.ID = D.ResID "
               "WHERE D.CliType = ? AND D.CliNum = ? AND %1 ORDER BY D.resDate, D.StartTime, D.ID")
        .arg(where);
}

// The captions are read before the rows: a text read while a statement's rows are still being
// fetched would end that fetch on an engine that streams them.
ClientScheduleRow scheduleRowOf(const QSqlQuery& q, const QString& secondPlayerCaption) {
    // The value indexes follow the column order in scheduleSql; a column inserted there has to be
    // matched here.
    ClientScheduleRow r;
    r.id = q.value(0).toInt();
    r.atomId = q.value(1).toInt();
    r.resId = q.value(2).toInt();
    r.resDate = storedDate(q.value(3));
    r.startTime = storedTime(q.value(4));
    r.status = q.value(5).toInt();
    r.extStatus = q.value(6).toInt();
    r.joinee = q.value(7).toBool();
    r.secondPlayer = q.value(8).toInt() != 0;
    // R.ID is null only when the join found no resource, which tells a missing resource from one
    // with an empty name.
    r.resourceFound = !q.value(9).isNull();
    if (r.resourceFound) {
        r.resName = q.value(10).toString();
        if (r.secondPlayer) r.statusStr = secondPlayerCaption;
    }
    return r;
}

// The member number is part of the condition, so a line id belonging to someone else gives
// nothing, just like a cancelled or replaced line.
std::optional<ClientScheduleRow> readScheduleLine(const TData& data, int memberNumber, int lineId) {
    const QString secondPlayer = GetCaption(kCapKioskSecondPlayer);
    QSqlQuery q = execSql(data.database(), scheduleSql(QStringLiteral("D.ID = ? AND D.Status <> ? AND D.Status <> ?")),
                          {0, memberNumber, lineId, srCANCELED, srREPLACED});
    if (!q.next()) return std::nullopt;
    return scheduleRowOf(q, secondPlayer);
}

}  // namespace

std::vector<ClientScheduleRow> LoadClientSchedule(const TData& data, int memberNumber, const QDate& today, int language) {
    const QString secondPlayer = captionIn(kCapKioskSecondPlayer, language);
    QSqlQuery q = execSql(data.database(), scheduleSql(QStringLiteral("D.resDate >= ? AND D.Status <> ? AND D.Status <> ?")),
                          {0, memberNumber, today, srCANCELED, srREPLACED});
    std::vector<ClientScheduleRow> rows;
    while (q.next()) rows.push_back(scheduleRowOf(q, secondPlayer));
    return rows;
}

ClientScheduleButtons ClientScheduleButtonStates(const ClientScheduleRow& row, const QDateTime& now) {
    ClientScheduleButtons b;
    const QDate today = now.date();
    // The start itself no longer counts as ahead: a 10:00 slot today passes at 09:59 and fails at
    // 10:00.
    const bool ahead = row.resDate > today || (row.resDate == today && now.time() < row.startTime);
    b.cancel = row.extStatus == vsNOTCONFIRMED && row.status != srCANCELED && ahead;
    // Today's booking can never be moved, even hours before its start, though it may still be
    // cancelled.
    b.shift = row.resDate > today && !row.joinee;
    return b;
}

ScheduleCancelOutcome CancelClientScheduleLine(TData& data, int memberNumber, int lineId, const ClientScheduleHooks& hooks,
                                               const std::function<QDateTime()>& clock) {
    // Each call reads the time anew, so the steps before and after the question do not share one
    // moment. An empty clock falls back to the system time.
    const auto now = [&clock] { return clock ? clock() : QDateTime::currentDateTime(); };
    const auto tooLate = [&] {
        if (hooks.tell) hooks.tell(kMsgKioskCancelTooLate);
        return ScheduleCancelOutcome::TooLate;
    };
    // The line as it stands now: the desk may have confirmed or cancelled it since the list was read.
    const std::optional<ClientScheduleRow> line = readScheduleLine(data, memberNumber, lineId);
    // The button rules are applied to the fresh line, since the row on the screen may be out of
    // date.
    if (!line || !ClientScheduleButtonStates(*line, now()).cancel) return ScheduleCancelOutcome::Nothing;
    if (IsCancelTooLate(data, lineId, now())) return tooLate();
    if (!hooks.askYesNo || !hooks.askYesNo(kMsgKioskCancelQuestion, {line->resName})) return ScheduleCancelOutcome::Declined;

    CancelRequest request;
    request.lineId = lineId;
    request.sender = CancelSender::ListDelete;
    request.now = now();
    request.cancelType = kKioskCancelType;
    // The check before the question does not cover the time spent answering. A refusal here comes
    // back as TooLate and ends in the same message as the earlier one.
    request.refuseLate = true;
    // A member booked with his client group keeps his line as a cancelled one, as every kiosk
    // cancel does; the group's line counts one member less.
    request.groupMemberAsAnyLine = true;
    const CancelResult result = CancelBookingLine(data, request, hooks.giveBack);
    if (result.kind == CancelKind::TooLate) return tooLate();
    // The line may have changed while the question was open; the kiosk's list is then not
    // reloaded.
    if (result.kind == CancelKind::Nothing) return ScheduleCancelOutcome::Nothing;
    if (hooks.reloadKioskList) hooks.reloadKioskList();
    return ScheduleCancelOutcome::Cancelled;
}

ScheduleMoveStart BeginScheduleMove(KioskSession& session, const ClientScheduleRow& row, const QDate& today, int maxResDays) {
    session.JoinMode = false;
    session.NowMode = false;
    session.ShiftMode = true;
    session.KioskStep = kKioskStepNone;
    session.lineToMove = row.id;
    // Today counts as the first day: with maxResDays 14 on 1 March, the last day is 14 March.
    return {today.addDays(maxResDays - 1), row.resDate};
}

// JoinMode, NowMode and KioskStep keep the values BeginScheduleMove gave them; the earlier ones
// are not restored.
void EndScheduleMove(KioskSession& session) {
    session.ShiftMode = false;
    session.lineToMove = 0;
}

std::vector<ClientHistoryRow> LoadClientHistory(const TData& data, int memberNumber, int language) {
    // The line's session by its slot and number (the first row of that key), and the client of
    // the first other line of the same session for a court booked whole.
    const QString sql = QStringLiteral(
        "SELECT D.ID, D.ResID, D.resDate, D.StartTime, D.Status, D.ExtStatus, D.SecondPlayer, R.ID, R.Name, R.ResComplete, "
        "S.ID, S.StartTime, S.EndTime, "
        "(SELECT O.Cliname FROM ReservDetails O WHERE O.AtomID = D.AtomID AND COALESCE(O.Session, 0) = COALESCE(D.Session, 0) "
        "AND O.ID <> D.ID ORDER BY O.ID LIMIT 1) "
        "FROM ReservDetails D LEFT JOIN Resourses R ON R.ID = D.ResID "
        "LEFT JOIN ResSessions S ON S.ID = (SELECT MIN(S2.ID) FROM ResSessions S2 WHERE S2.AtomID = D.AtomID "
        "AND COALESCE(S2.Session, 0) = COALESCE(D.Session, 0)) "
        "WHERE D.CliType = ? AND D.CliNum = ? AND D.ExtStatus >= ? "
        "ORDER BY D.resDate DESC, D.StartTime DESC, D.ID DESC");
    // All three captions are fetched before the query for the same reason as in scheduleRowOf: no
    // text may be read while rows are still coming in.
    const QString secondPlayer = captionIn(kCapKioskSecondPlayer, language);
    const QString done = captionIn(kCapKioskVisitDone, language);
    const QString notCome = captionIn(kCapKioskVisitNotCome, language);
    QSqlQuery q = execSql(data.database(), sql, {0, memberNumber, vsNOTSTARTED});
    std::vector<ClientHistoryRow> rows;
    while (q.next()) {
        ClientHistoryRow r;
        r.id = q.value(0).toInt();
        r.resId = q.value(1).toInt();
        r.resDate = storedDate(q.value(2));
        r.startTime = storedTime(q.value(3));
        r.status = q.value(4).toInt();
        r.extStatus = q.value(5).toInt();
        const bool isSecondPlayer = q.value(6).toInt() != 0;
        r.resourceFound = !q.value(7).isNull();
        if (r.resourceFound) {
            r.resName = q.value(8).toString();
            if (isSecondPlayer) r.statusStr = secondPlayer;
            // A null S.ID means no session row matched, so the times, the visit caption and the
            // other player's name stay empty.
            if (!q.value(10).isNull()) {
                r.started = storedTime(q.value(11));
                r.finished = storedTime(q.value(12));
                // Every ExtStatus other than these two gets the visit-done caption.
                const bool came = r.extStatus != vsNOTCONFIRMED && r.extStatus != vsNOTDONE;
                r.visit = came ? done : notCome;
                // The subquery supplies a name for shared resources too, so ResComplete decides
                // whether it is shown. With several other lines in the session, the lowest ID
                // gives the name.
                if (q.value(9).toBool() && !q.value(13).isNull()) r.player2name = q.value(13).toString();
            }
        }
        rows.push_back(std::move(r));
    }
    return rows;
}

}  // namespace vd
