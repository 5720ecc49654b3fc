/*
 * Keeps the rows that say which turnstiles a workstation watches and where each monitor window
 * stands, and reads the relays, captions and passes those windows show. The pair of workstation
 * and turnstile identifies a monitor in the calls that find, add, remove or move one. The writers
 * run a single statement and judge success by its affected row count. When a row was really
 * written they announce the table through notifyChanged, otherwise they return false silently.
 */
#include "desk/turnstile_monitors.h"

#include "core/db/data_module.h"
#include "core/db/sql.h"
#include "core/texts/captions.h"

#include <QSqlQuery>

namespace vd {

namespace {

// Reads columns by position, so the order here and in kScreenColumns must change together.
CheckinScreen screenOf(const QSqlQuery& q) {
    return {q.value(0).toInt(), QRect(q.value(1).toInt(), q.value(2).toInt(), q.value(3).toInt(), q.value(4).toInt()),
            q.value(5).toString()};
}

// "left" is quoted because LEFT is an SQL keyword. The space at the end is needed, as the callers
// append their WHERE directly.
const QString kScreenColumns = QStringLiteral("SELECT Turngate, \"left\", Top, Width, Height, Name FROM CheckinScreens ");

}  // namespace

std::vector<CheckinScreen> CheckinScreensOf(const TData& data, int compId) {
    QSqlQuery q = execSql(data.database(), kScreenColumns + QStringLiteral("WHERE CompID = ?"), {compId});
    std::vector<CheckinScreen> out;
    while (q.next()) out.push_back(screenOf(q));
    return out;
}

std::optional<CheckinScreen> FindCheckinScreen(const TData& data, int compId, int turngate) {
    QSqlQuery q = execSql(data.database(), kScreenColumns + QStringLiteral("WHERE CompID = ? AND Turngate = ?"), {compId, turngate});
    if (!q.next()) return std::nullopt;
    return screenOf(q);
}

bool AddCheckinScreen(TData& data, int compId, int turngate, const QString& name) {
    const QRect p = kNewMonitorPlace;
    // The workstation and turnstile are bound twice: once among the seven inserted values, once
    // for the NOT EXISTS test. If the monitor is already there, the SELECT yields no row, the
    // count is 0 and the stored place and name stay as they were. The name is cut to 48
    // characters.
    const int n = execSql(data.database(),
                          QStringLiteral("INSERT INTO CheckinScreens (CompID, Turngate, \"left\", Top, Width, Height, Name) "
                                         "SELECT ?, ?, ?, ?, ?, ?, ? WHERE NOT EXISTS "
                                         "(SELECT 1 FROM CheckinScreens WHERE CompID = ? AND Turngate = ?)"),
                          {compId, turngate, p.left(), p.top(), p.width(), p.height(), name.left(48), compId, turngate})
                      .numRowsAffected();
    if (n > 0) data.notifyChanged(QStringLiteral("CheckinScreens"));
    return n > 0;
}

bool RemoveCheckinScreen(TData& data, int compId, int turngate) {
    const int n = execSql(data.database(), QStringLiteral("DELETE FROM CheckinScreens WHERE CompID = ? AND Turngate = ?"),
                          {compId, turngate})
                      .numRowsAffected();
    if (n > 0) data.notifyChanged(QStringLiteral("CheckinScreens"));
    return n > 0;
}

// Width and height are stored, not the right and bottom edges: the rectangle 40, 40, 260, 500 is
// written with those four numbers, while its right() would be 299.
bool SaveCheckinScreenPlace(TData& data, int compId, int turngate, const QRect& place) {
    const int n = execSql(data.database(),
                          QStringLiteral("UPDATE CheckinScreens SET \"left\" = ?, Top = ?, Width = ?, Height = ? "
                                         "WHERE CompID = ? AND Turngate = ?"),
                          {place.left(), place.top(), place.width(), place.height(), compId, turngate})
                      .numRowsAffected();
    if (n > 0) data.notifyChanged(QStringLiteral("CheckinScreens"));
    return n > 0;
}

std::vector<TurnstileRelay> TurnstileRelays(const TData& data) {
    // Relays of the same name keep a fixed order through the ID.
    QSqlQuery q = execSql(data.database(), QStringLiteral("SELECT IDAct, Name FROM TCPIPRelay WHERE IDAct < ? ORDER BY Name, ID"), {0});
    std::vector<TurnstileRelay> out;
    while (q.next()) out.push_back({q.value(0).toInt(), q.value(1).toString()});
    return out;
}

QString MonitorCaption(const TData& data, int turngate) {
    if (turngate == kReservationConsole) return GetCaption(954);
    // Should several relays share the number, the one with the lowest ID gives the name.
    return scalar(data.database(), data.dialect().limit(QStringLiteral("SELECT Name FROM TCPIPRelay WHERE IDAct = ? ORDER BY ID"), 1),
                  {turngate})
        .toString();
}

std::vector<MonitorPass> MonitorPasses(const TData& data, int turngate) {
    // The texts first: reading one may run a statement, which must not cut the passes' result short.
    const QString refused = GetCaption(1338);
    const QString passed = GetCaption(1339);
    QSqlQuery q = execSql(data.database(),
                          QStringLiteral("SELECT VisTime, VisType, CliIDMethod, CliName, DueOnCheckin, Birthdate, Reason, ClientID "
                                         "FROM TgPasses WHERE Turngate = ? ORDER BY VisTime, ID"),
                          {turngate});
    std::vector<MonitorPass> out;
    while (q.next()) {
        MonitorPass p;
        p.visTime = q.value(0).toTime();
        // Only VisType 1 counts as refused. A null reads as 0 and so shows as passed.
        p.refused = q.value(1).toInt() == 1;
        p.status = p.refused ? refused : passed;
        p.cliIdMethod = q.value(2).toInt();
        p.cliName = q.value(3).toString();
        // A null amount leaves `due` empty, which keeps "no amount" apart from an amount of zero.
        if (!q.value(4).isNull()) p.due = Money::fromVariant(q.value(4));
        p.birthdate = q.value(5).toString();
        p.reason = q.value(6).toString();
        p.clientId = q.value(7).toInt();
        out.push_back(p);
    }
    return out;
}

}  // namespace vd
