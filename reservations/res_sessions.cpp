/*
 * Reads and writes the planned and actual times and the state of sessions in ResSessions. Reads
 * that return whole sessions go through sessionsWhere, which pairs one fixed column list with
 * rowOf. Changes made by UPDATE pass their affected row count to changed(), so listeners hear only
 * of updates that hit a row. A session counts as open while its ExtStatus is below kSessionDone,
 * and the closing functions test this in the UPDATE itself, so no earlier read is needed. A start
 * time once stored is kept by later updates.
 */
#include "reservations/res_sessions.h"

#include "core/db/columns.h"
#include "core/db/data_module.h"
#include "core/db/sql.h"
#include "core/db/table_rows.h"

#include <QSqlQuery>

namespace vd {

namespace {

namespace rs = tbl::ResSessions;

// Times are stored as "HH:mm:ss" on both engines, as the slots store them.
QVariant timeValue(const QTime& t) { return t.isValid() ? QVariant(t.toString(QStringLiteral("HH:mm:ss"))) : QVariant(); }

// "HH:mm:ss" read digit by digit: the walk reads a day's sessions every minute.
QTime timeOf(const QVariant& v) {
    // A driver may hand the column over as a QTime or as text, and both are accepted. NULL becomes
    // an invalid QTime, which timeValue writes back as NULL.
    if (v.isNull()) return QTime();
    if (v.typeId() == QMetaType::QTime) return v.toTime();
    const QString t = v.toString();
    auto two = [&t](int at) {
        // digitValue gives -1 for a character that is no digit. The pair then becomes -1 as well,
        // and QTime built from it is invalid instead of holding a wrong time.
        const int hi = t.at(at).digitValue();
        const int lo = t.at(at + 1).digitValue();
        return hi < 0 || lo < 0 ? -1 : hi * 10 + lo;
    };
    // The length is tested first because at() may not be called beyond the end of the string. Text
    // after the eighth character, such as fractions of a second, is ignored.
    if (t.size() < 8 || t.at(2) != QLatin1Char(':') || t.at(5) != QLatin1Char(':')) return QTime();
    return QTime(two(0), two(3), two(6));
}

QDate dateOf(const QVariant& v) {
    if (v.isNull()) return QDate();
    // Only the first ten characters are parsed, so a date stored with a time behind it still reads
    // as its day.
    return v.typeId() == QMetaType::QDate ? v.toDate() : QDate::fromString(v.toString().left(10), Qt::ISODate);
}

// rowOf reads these columns by position, 0 to 13. A column added or moved here needs the same
// change there, or values land in the wrong fields.
const QString kColumns = QStringLiteral(
    "ID, AtomID, ResID, ResDate, ToStart, ToFinish, StartTime, EndTime, Session, ExtStatus, QTYmax, Reservee, "
    "CheckoutInTime, Tanning");

SessionRow rowOf(const QSqlQuery& q) {
    SessionRow r;
    r.id = q.value(0).toInt();
    r.atomId = q.value(1).toInt();
    r.resId = q.value(2).toInt();
    r.resDate = dateOf(q.value(3));
    r.toStart = timeOf(q.value(4));
    r.toFinish = timeOf(q.value(5));
    r.startTime = timeOf(q.value(6));
    r.endTime = timeOf(q.value(7));
    r.session = q.value(8).toInt();
    r.extStatus = q.value(9).toInt();
    r.qtyMax = q.value(10).toInt();
    // Left empty for NULL, so a session without a reservee stays distinct from one whose reservee
    // is 0.
    if (!q.value(11).isNull()) r.reservee = q.value(11).toInt();
    r.checkoutInTime = q.value(12).toInt();
    r.tanning = q.value(13).toBool();
    return r;
}

std::vector<SessionRow> sessionsWhere(const TData& data, const QString& where, const QVariantList& params,
                                      const QString& order) {
    // The condition and the order are placed in the statement as SQL text, so callers pass fixed
    // strings and hand every value over through params.
    QSqlQuery q = execSql(data.database(), QStringLiteral("SELECT %1 FROM ResSessions WHERE %2 ORDER BY %3").arg(kColumns, where, order),
                          params);
    std::vector<SessionRow> rows;
    while (q.next()) rows.push_back(rowOf(q));
    return rows;
}

bool changed(TData& data, int n) {
    // Qt reports -1 when the number of rows cannot be determined; like 0, that sends no notice and
    // gives false.
    if (n > 0) data.notifyChanged(QString(rs::TABLE));
    return n > 0;
}

}  // namespace

int InsertSession(TData& data, const SessionRow& row) {
    // The id held in the row is not written; the number of the new session is the one returned.
    // Times that are not set go in as NULL, which the later updates rely on to tell a session that
    // has not started.
    QVariantMap values{
        {QString(rs::AtomID), row.atomId},
        {QString(rs::ResID), row.resId},
        {QString(rs::ResDate), row.resDate},
        {QString(rs::ToStart), timeValue(row.toStart)},
        {QString(rs::ToFinish), timeValue(row.toFinish)},
        {QString(rs::StartTime), timeValue(row.startTime)},
        {QString(rs::EndTime), timeValue(row.endTime)},
        {QString(rs::Session), row.session},
        {QString(rs::ExtStatus), row.extStatus},
        {QString(rs::QTYmax), row.qtyMax},
        {QString(rs::Reservee), row.reservee ? QVariant(*row.reservee) : QVariant()},
        {QString(rs::CheckoutInTime), row.checkoutInTime},
        {QString(rs::Tanning), row.tanning},
    };
    const int id = insertRow(data, rs::TABLE, values).toInt();
    data.notifyChanged(QString(rs::TABLE));
    return id;
}

// Sorted by resource and then by planned end, so the sessions of one resource come together, the
// first to finish ahead.
std::vector<SessionRow> OpenSessionsOfDay(const TData& data, const QDate& day) {
    return sessionsWhere(data, QStringLiteral("ResDate = ? AND ExtStatus < ?"), {day, kSessionDone},
                         QStringLiteral("ResID, ToFinish, ID"));
}

std::vector<SessionRow> SessionsDueToFinish(const TData& data, const QDate& day, const QTime& now) {
    // A session planned to end at 00:00 ends at its day's midnight: it is due on no time of that
    // day and is finished with the sessions left open from earlier days.
    return sessionsWhere(data, QStringLiteral("ResDate = ? AND ExtStatus < ? AND ToFinish <= ? AND ToFinish > ?"),
                         {day, kSessionDone, timeValue(now), timeValue(QTime(0, 0))},
                         QStringLiteral("ToFinish, ResID, ID"));
}

// Looks at the day alone and not at ToFinish, which is how sessions ending at midnight are picked
// up once their day is past.
std::vector<SessionRow> OpenSessionsBefore(const TData& data, const QDate& day) {
    return sessionsWhere(data, QStringLiteral("ExtStatus < ? AND ResDate < ?"), {kSessionDone, day},
                         QStringLiteral("ResDate, ResID, ToFinish, ID"));
}

std::vector<SessionRow> SessionsOfAtom(const TData& data, int atomId) {
    return sessionsWhere(data, QStringLiteral("AtomID = ?"), {atomId}, QStringLiteral("ID"));
}

int CountSessionsOfAtom(const TData& data, int atomId) {
    return scalar(data.database(), QStringLiteral("SELECT COUNT(*) FROM ResSessions WHERE AtomID = ?"), {atomId}).toInt();
}

std::optional<SessionRow> ReadSession(const TData& data, int sessionId) {
    auto rows = sessionsWhere(data, QStringLiteral("ID = ?"), {sessionId}, QStringLiteral("ID"));
    if (rows.empty()) return std::nullopt;
    return rows.front();
}

// Gives the AtomID, not the session's own ID. The planned start must match to the second, and if
// several sessions do, the one with the lowest ID is taken.
std::optional<int> StartedSessionAt(const TData& data, int resId, const QDate& day, const QTime& toStart) {
    QSqlQuery q = execSql(data.database(),
                          QStringLiteral("SELECT AtomID FROM ResSessions WHERE ResID = ? AND ResDate = ? AND ExtStatus = ? "
                                         "AND ToStart = ? ORDER BY ID"),
                          {resId, day, kSessionStarted, timeValue(toStart)});
    if (!q.next()) return std::nullopt;
    return q.value(0).toInt();
}

void SetSessionLaunchState(TData& data, int sessionId, int extStatus, std::optional<int> reservee, int checkoutInTime,
                           const QTime& startTime) {
    // COALESCE keeps the first start: with 10:02 stored, a second launch at 10:05 changes the
    // state but not the time. An empty reservee is bound as a NULL of integer type and clears the
    // one stored.
    changed(data, execSql(data.database(),
                          QStringLiteral("UPDATE ResSessions SET ExtStatus = ?, Reservee = ?, CheckoutInTime = ?, "
                                         "StartTime = COALESCE(StartTime, ?) WHERE ID = ?"),
                          {extStatus, reservee ? QVariant(*reservee) : QVariant(QMetaType(QMetaType::Int)), checkoutInTime,
                           timeValue(startTime), sessionId})
                      .numRowsAffected());
}

void StartSession(TData& data, int sessionId, const QTime& startTime) {
    changed(data, execSql(data.database(),
                          QStringLiteral("UPDATE ResSessions SET ExtStatus = ?, StartTime = COALESCE(StartTime, ?) WHERE ID = ?"),
                          {kSessionStarted, timeValue(startTime), sessionId})
                      .numRowsAffected());
}

// For a session planned at 10:00 and closed at 10:20, a stored start of 10:02 gives kSessionDone
// and stays. Without a start, the state becomes kSessionNotDone and the planned 10:00 is filled
// in. A session at kSessionDone or above matches no row, so the result is false and its times
// remain.
bool CloseSession(TData& data, int sessionId, const QTime& endTime) {
    // Every expression reads the row as it was, so the state follows the start time stored.
    return changed(data, execSql(data.database(),
                                 QStringLiteral("UPDATE ResSessions SET ExtStatus = CASE WHEN StartTime IS NULL THEN %1 ELSE %2 END, "
                                                "StartTime = COALESCE(StartTime, ToStart), EndTime = ? "
                                                "WHERE ID = ? AND ExtStatus < ?")
                                     .arg(kSessionNotDone)
                                     .arg(kSessionDone),
                                 {timeValue(endTime), sessionId, kSessionDone})
                             .numRowsAffected());
}

bool StopSessionAtKiosk(TData& data, int sessionId, const std::optional<QTime>& endTime) {
    // Without an end time only the state changes; start and end stay as they were stored.
    if (!endTime)
        return changed(data, execSql(data.database(), QStringLiteral("UPDATE ResSessions SET ExtStatus = ? WHERE ID = ? AND ExtStatus < ?"),
                                     {kSessionEndedAtKiosk, sessionId, kSessionDone})
                                 .numRowsAffected());
    // Unlike CloseSession, this sets kSessionDone even if no start was stored, and takes the
    // planned start in its place.
    return changed(data, execSql(data.database(),
                                 QStringLiteral("UPDATE ResSessions SET ExtStatus = ?, StartTime = COALESCE(StartTime, ToStart), "
                                                "EndTime = ? WHERE ID = ? AND ExtStatus < ?"),
                                 {kSessionDone, timeValue(*endTime), sessionId, kSessionDone})
                             .numRowsAffected());
}

bool MarkSessionCheckoutInTime(TData& data, int atomId, int session) {
    // An atom may have several sessions, so the session number narrows the update; every row that
    // carries both numbers is marked.
    return changed(data, execSql(data.database(),
                                 QStringLiteral("UPDATE ResSessions SET CheckoutInTime = 1 WHERE AtomID = ? AND Session = ?"),
                                 {atomId, session})
                             .numRowsAffected());
}

int MendSessionsWithoutStart(TData& data) {
    // Fills the start as CloseSession does, from ToStart. Rows mended once no longer match, so the
    // call can be repeated.
    const int n = execSql(data.database(),
                          QStringLiteral("UPDATE ResSessions SET StartTime = ToStart WHERE EndTime IS NOT NULL AND StartTime IS NULL"))
                      .numRowsAffected();
    changed(data, n);
    return n;
}

}  // namespace vd
