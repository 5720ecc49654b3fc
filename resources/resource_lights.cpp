#include "resources/resource_lights.h"

#include "core/db/columns.h"
#include "core/db/data_module.h"
#include "core/db/sql.h"
#include "core/db/table_rows.h"
#include "core/settings/workstation_settings.h"
#include "resources/resource_records.h"

#include <QDate>
#include <QDateTime>
#include <QSqlQuery>
#include <QTime>
#include <exception>
#include <optional>

namespace vd {

namespace {

struct ResourceRow {
    int id = 0;
    int activityId = 0;
};

std::optional<ResourceRow> findResource(TData& data, int resourceId) {
    QSqlQuery q = execSql(data.database(), QStringLiteral("SELECT ID, IsActivity, MappedTo FROM Resourses WHERE ID = ?"),
                          {resourceId});
    if (!q.next()) return std::nullopt;
    ResourceRow r;
    r.id = q.value(0).toInt();
    r.activityId = q.value(1).toBool() ? q.value(2).toInt() : r.id;
    return r;
}

// The stamp by which the light drivers of every workstation notice a change. It is the
// database's clock, the one every desk shares: a desk whose own clock runs behind would set it
// back, and a driver that had read the later stamp would take the change for none. Each raise
// makes it strictly later than the stamp it replaces, also for two changes within the clock's
// resolution or from two desks at once: the new value is worked out in the statement that writes
// it, from the row as that statement finds it (on PostgreSQL an update that waited for another
// desk's raise works on the row that raise left; SQLite writes one connection at a time).
void raiseStamp(TData& data) {
    const Dialect& d = data.dialect();
    const QSqlDatabase db = data.database();
    const QString now = d.clockTimestamp();
    // The clock is read once for the statement: read twice, a clock set back between the two reads
    // (the autumn change, a time server's step) could write a moment before the stamp.
    const QString raise =
        QStringLiteral("UPDATE Stamp SET stamp = CASE WHEN stamp IS NULL OR c.t > stamp THEN c.t ELSE %2 END FROM (SELECT %1 AS t) c")
            .arg(now, d.addMilliseconds(QStringLiteral("stamp"), 1));
    Transaction tx(db);
    if (execSql(db, raise).numRowsAffected() <= 0) {
        // The first change ever: one desk adds the row; a desk that came at the same moment waits
        // for it and raises the row it added.
        claimInTransaction(data, QStringLiteral("Stamp:row"));
        if (execSql(db, QStringLiteral("INSERT INTO Stamp (stamp) SELECT %1 WHERE NOT EXISTS (SELECT 1 FROM Stamp)").arg(now))
                .numRowsAffected() <= 0)
            execSql(db, raise);
    }
    tx.commit();
    data.notifyChanged(QStringLiteral("Stamp"));
}

// Whether a light line as stored now announces itself to the drivers: every line does, but one
// whose Change is 0 while the special light-off handling is on (its drivers switch such a line
// only on a change).
bool lightLineAnnounced(TData& data, int idAct) {
    if (!ws().SpecLightOff) return true;
    QSqlQuery q = execSql(data.database(), QStringLiteral("SELECT Change FROM LightConfig WHERE IDAct = ?"), {idAct});
    return q.next() && q.value(0).toInt() != 0;
}

// A relay stored with a switch request pending (Trigger not 0) is announced to the drivers.
bool relayTriggered(TData& data, int relayId) {
    QSqlQuery q = execSql(data.database(), QStringLiteral("SELECT \"trigger\" FROM TCPIPRelay WHERE ID = ?"), {relayId});
    return q.next() && q.value(0).toInt() != 0;
}

bool changedRows(TData& data, const QString& table, const QString& sql, const QVariantList& params) {
    const bool done = execSql(data.database(), sql, params).numRowsAffected() > 0;
    if (done) data.notifyChanged(table);
    return done;
}

bool lightOnFor(TData& data, int activityId) {
    QSqlQuery light = execSql(data.database(), QStringLiteral("SELECT Status FROM LightConfig WHERE IDAct = ?"), {activityId});
    if (light.next()) return light.value(0).toInt() == 1;
    QSqlQuery relay = execSql(data.database(),
                              QStringLiteral("SELECT Active FROM TCPIPRelay WHERE IDAct = ? ORDER BY ID"), {activityId});
    if (relay.next()) return relay.value(0).toInt() == 1;
    return false;
}

int triggerFor(int state) { return state >= 1 ? state : 1; }

}  // namespace

int LightActivityId(TData& data, int resourceId) {
    const auto r = findResource(data, resourceId);
    return r ? r->activityId : 0;
}

bool IsResourceLightOn(TData& data, int resourceId) {
    const auto r = findResource(data, resourceId);
    return r && lightOnFor(data, r->activityId);
}

namespace {
std::function<void(int, int)>& lightWindowsListener() {
    static std::function<void(int, int)> listener;
    return listener;
}
}  // namespace

void SetLightWindowsListener(std::function<void(int resourceId, int state)> listener) {
    lightWindowsListener() = std::move(listener);
}

bool TellLightWindows(int resourceId, int state) {
    const auto& listener = lightWindowsListener();
    if (!listener) return false;
    listener(resourceId, state);
    return true;
}

ResourceLightHooks standardResourceLightHooks(TData& data) {
    ResourceLightHooks hooks;
    hooks.setOccupStatus = [&data](int resourceId, int occupStatus) { SetResourceOccupStatus(data, resourceId, occupStatus); };
    hooks.refreshPlanner = [](int resourceId, int state) { TellLightWindows(resourceId, state); };
    return hooks;
}

void SwitchResource(TData& data, int resourceId, int state, int atomId, bool noRefresh, bool force,
                    const ResourceLightHooks& hooks) {
    const auto resource = findResource(data, resourceId);
    if (!resource) return;
    const QSqlDatabase db = data.database();
    auto tellWindows = [&](int shownState) {
        if (!noRefresh && hooks.refreshPlanner) hooks.refreshPlanner(resource->id, shownState);
    };
    auto afterSwitch = [&] {
        raiseStamp(data);
        if (hooks.setOccupStatus) hooks.setOccupStatus(resource->id, state == 0 ? 0 : 1);
    };

    Transaction tx(db);
    QSqlQuery relay = execSql(db, QStringLiteral("SELECT ID, Pulse, Active, Turngate, IDAct FROM TCPIPRelay "
                                                 "WHERE IDAct = ? ORDER BY ID"),
                              {resource->activityId});
    if (relay.next()) {
        const int relayId = relay.value(0).toInt();
        const bool pulse = relay.value(1).toBool();
        const int active = relay.value(2).toInt();
        const bool turnstile = relay.value(3).toInt() > 0;
        const int idAct = relay.value(4).toInt();
        relay.finish();
        // A pulse relay is pulsed only to change its state, unless a turnstile's relay is forced.
        if (pulse && active == 1 && state != 0 && (!turnstile || !force)) return;
        if (pulse && active == 0 && state == 0 && !force) return;
        QString sql = QStringLiteral("UPDATE TCPIPRelay SET \"trigger\" = ?, StartDate = ?, Active = ?, EndTime = ?, Min10 = 1");
        QVariantList params{triggerFor(state), QDate::currentDate(), state != 0 ? 1 : 0, QTime(23, 50)};
        if (state == 0) {
            sql += QStringLiteral(", AtomID = NULL");
        } else if (atomId > 0 && idAct > 0) {
            sql += QStringLiteral(", AtomID = ?");
            params << atomId;
        }
        params << relayId;
        execSql(db, sql + QStringLiteral(" WHERE ID = ?"), params);
        data.notifyChanged(QStringLiteral("TCPIPRelay"));
        afterSwitch();
        tx.commit();
        tellWindows(state);
        return;
    }
    relay.finish();

    // A serial light line, or nothing to switch at all.
    const bool on = lightOnFor(data, resource->activityId);
    int wanted = state;
    if (ws().SpecLightOff) {
        if ((on && wanted > 0) || (!on && wanted == 0)) return;
        if (wanted > 2) wanted = 2;
    }
    try {
        QString sql = QStringLiteral("UPDATE LightConfig SET Status = ?, Change = 1");
        QVariantList params{wanted};
        if (wanted == 0) {
            sql += QStringLiteral(", OffTime = ?");
            params << QDateTime::currentDateTime();
        }
        params << resource->activityId;
        if (execSql(db, sql + QStringLiteral(" WHERE IDAct = ?"), params).numRowsAffected() > 0)
            data.notifyChanged(QStringLiteral("LightConfig"));
    } catch (const std::exception&) {
        // The windows show the wanted state even when the line could not be written.
        tellWindows(wanted);
        throw;
    }
    afterSwitch();
    tx.commit();
    tellWindows(wanted);
}

void SwitchRelay(TData& data, int relayId, int state) {
    const QSqlDatabase db = data.database();
    Transaction tx(db);
    QSqlQuery relay = execSql(db, QStringLiteral("SELECT Pulse, Active, Turngate FROM TCPIPRelay WHERE ID = ?"), {relayId});
    if (!relay.next()) return;
    const bool pulse = relay.value(0).toBool();
    const int active = relay.value(1).toInt();
    const bool turnstile = relay.value(2).toInt() > 0;
    relay.finish();
    if (pulse && active == 1 && !turnstile && state != 0) return;
    execSql(db, QStringLiteral("UPDATE TCPIPRelay SET \"trigger\" = ?, StartDate = ?, Active = ?, EndTime = NULL, Min10 = 1 "
                               "WHERE ID = ?"),
            {triggerFor(state), QDate::currentDate(), state != 0 ? 1 : 0, relayId});
    data.notifyChanged(QStringLiteral("TCPIPRelay"));
    raiseStamp(data);
    tx.commit();
}

void RaiseLightStamp(TData& data) { raiseStamp(data); }

QDateTime ReadLightStamp(const TData& data) {
    QSqlQuery q = execSql(data.database(), data.dialect().limit(QStringLiteral("SELECT stamp FROM Stamp"), 1));
    return q.next() ? q.value(0).toDateTime() : QDateTime();
}

bool ClaimRelaySwitchOff(TData& data, int relayId) {
    return changedRows(data, QStringLiteral("TCPIPRelay"),
                       QStringLiteral("UPDATE TCPIPRelay SET \"trigger\" = 0, AtomID = NULL WHERE ID = ? AND \"trigger\" = 1 AND Active = 0"),
                       {relayId});
}

bool ClaimRelayExpiry(TData& data, int relayId, int seenTrigger, const QDate& today, const QTime& time) {
    // The end is judged again on the row as it is now: a session may have switched the relay on
    // anew (today, a new end) after the driver read it.
    return changedRows(data, QStringLiteral("TCPIPRelay"),
                       QStringLiteral("UPDATE TCPIPRelay SET \"trigger\" = 0, Active = 0 WHERE ID = ? AND Active = 1 AND "
                                      "COALESCE(\"trigger\", 0) = ? AND EndTime IS NOT NULL AND "
                                      "(StartDate IS NULL OR StartDate <> ? OR EndTime <= ?)"),
                       {relayId, seenTrigger, today, time});
}

std::optional<RelaySwitchOn> ClaimRelaySwitchOn(TData& data, int relayId) {
    const QSqlDatabase db = data.database();
    Transaction tx(db);
    if (execSql(db, QStringLiteral("UPDATE TCPIPRelay SET \"trigger\" = 0 WHERE ID = ? AND \"trigger\" = 1 AND Active = 1"),
                {relayId})
            .numRowsAffected() <= 0)
        return std::nullopt;
    // The row is this transaction's now: its slot and kind are read as the request left them.
    QSqlQuery q = execSql(db, QStringLiteral("SELECT AtomID, Pulse, Turngate FROM TCPIPRelay WHERE ID = ?"), {relayId});
    RelaySwitchOn on;
    if (q.next()) {
        on.atomId = q.value(0).toInt();
        on.pulse = q.value(1).toBool();
        on.turngate = q.value(2).toInt();
    }
    q.finish();
    on.activeAfter = on.turngate > 0 && !on.pulse ? 0 : 1;
    if (on.activeAfter == 0) execSql(db, QStringLiteral("UPDATE TCPIPRelay SET Active = 0 WHERE ID = ?"), {relayId});
    data.notifyChanged(QStringLiteral("TCPIPRelay"));
    tx.commit();
    return on;
}

bool CountDownLightLine(TData& data, int idAct, int seenStatus) {
    return changedRows(data, QStringLiteral("LightConfig"),
                       QStringLiteral("UPDATE LightConfig SET Status = ?, Change = 1 WHERE IDAct = ? AND Status = ?"),
                       {seenStatus - 1, idAct, seenStatus});
}

bool ClaimLightLineChange(TData& data, int idAct) {
    return changedRows(data, QStringLiteral("LightConfig"),
                       QStringLiteral("UPDATE LightConfig SET Change = 0 WHERE IDAct = ? AND Change = 1"), {idAct});
}

void SaveLightLine(TData& data, std::optional<int> originalIdAct, const LightLineRow& row) {
    const QSqlDatabase db = data.database();
    Transaction tx(db);
    const QVariantList values{row.idAct, row.idComp, row.comport, row.address, row.bit};
    if (originalIdAct) {
        execSql(db, QStringLiteral("UPDATE LightConfig SET IDAct = ?, IDComp = ?, Comport = ?, Address = ?, Bit = ? WHERE IDAct = ?"),
                values + QVariantList{*originalIdAct});
    } else {
        execSql(db, QStringLiteral("INSERT INTO LightConfig (IDAct, IDComp, Comport, Address, Bit, Status, Change) "
                                   "VALUES (?, ?, ?, ?, ?, ?, 0)"),
                values + QVariantList{row.status});
    }
    data.notifyChanged(QStringLiteral("LightConfig"));
    if (lightLineAnnounced(data, row.idAct)) raiseStamp(data);
    tx.commit();
}

void DeleteLightLine(TData& data, int idAct) {
    changedRows(data, QStringLiteral("LightConfig"), QStringLiteral("DELETE FROM LightConfig WHERE IDAct = ?"), {idAct});
}

int ToggleLightLine(TData& data, int idAct) {
    const QSqlDatabase db = data.database();
    Transaction tx(db);
    QSqlQuery q = execSql(db, QStringLiteral("SELECT Status FROM LightConfig WHERE IDAct = ?") + data.dialect().lockRows(), {idAct});
    if (!q.next()) return -1;
    const int status = ((1 - q.value(0).toInt()) % 2 + 2) % 2;
    q.finish();
    execSql(db, QStringLiteral("UPDATE LightConfig SET Status = ?, Change = 1 WHERE IDAct = ?"), {status, idAct});
    data.notifyChanged(QStringLiteral("LightConfig"));
    raiseStamp(data);
    tx.commit();
    return status;
}

int SaveRelay(TData& data, const NetworkRelayRow& row) {
    const QSqlDatabase db = data.database();
    Transaction tx(db);
    const QVariantList values{row.name,     row.address,  row.port,  row.module,  row.line,  row.pulse,   row.turngate,
                              row.mainGate, row.address1, row.port1, row.module1, row.line1, row.idAct};
    int id = row.id;
    if (id > 0) {
        execSql(db, QStringLiteral("UPDATE TCPIPRelay SET Name = ?, address = ?, Port = ?, Module = ?, Line = ?, Pulse = ?, "
                                   "Turngate = ?, MainGate = ?, Address1 = ?, Port1 = ?, Module1 = ?, Line1 = ?, IDAct = ? WHERE ID = ?"),
                values + QVariantList{id});
    } else {
        const QVariantMap fresh{{QStringLiteral("Name"), row.name},         {QStringLiteral("address"), row.address},
                                {QStringLiteral("Port"), row.port},         {QStringLiteral("Module"), row.module},
                                {QStringLiteral("Line"), row.line},         {QStringLiteral("Pulse"), row.pulse},
                                {QStringLiteral("Turngate"), row.turngate}, {QStringLiteral("MainGate"), row.mainGate},
                                {QStringLiteral("Address1"), row.address1}, {QStringLiteral("Port1"), row.port1},
                                {QStringLiteral("Module1"), row.module1},   {QStringLiteral("Line1"), row.line1},
                                {QStringLiteral("IDAct"), row.idAct},       {QStringLiteral("Active"), 0},
                                {QStringLiteral("Trigger"), 0}};
        id = insertRow(data, "TCPIPRelay", fresh, db).toInt();
    }
    // A turnstile relay is named everywhere by minus its own ID.
    if (row.turngate > 0) execSql(db, QStringLiteral("UPDATE TCPIPRelay SET IDAct = ? WHERE ID = ?"), {-id, id});
    data.notifyChanged(QStringLiteral("TCPIPRelay"));
    if (relayTriggered(data, id)) raiseStamp(data);
    tx.commit();
    return id;
}

void DeleteRelay(TData& data, int relayId) {
    changedRows(data, QStringLiteral("TCPIPRelay"), QStringLiteral("DELETE FROM TCPIPRelay WHERE ID = ?"), {relayId});
}

}  // namespace vd
