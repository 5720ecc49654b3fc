/*
 * Reads the rows behind the light configuration screen into view structs and carries out its
 * switch by hand and its save. The list functions each run one SELECT, join the display names to
 * the rows and return a finished vector. Both relay readers share one column list and one mapper
 * that goes by column position. The switch by hand only reads the relay's state here and leaves
 * the change to SwitchResource or SwitchRelay. The save puts each value into the object from ws()
 * and then stores it by name.
 */
#include "desk/light_config.h"

#include "core/db/data_module.h"
#include "core/db/sql.h"
#include "core/settings/workstation_settings.h"
#include "core/texts/captions.h"

#include <QSqlQuery>
#include <algorithm>

namespace vd {

std::vector<LightLineView> LightLinesForList(const TData& data) {
    // The texts before the rows: reading one may run a statement, which would cut the rows short.
    const QString on = GetCaption(688), off = GetCaption(689);
    QSqlQuery q = execSql(data.database(),
                          QStringLiteral("SELECT l.IDAct, l.IDComp, l.Comport, l.Address, l.Bit, l.Status, r.Name, p.Name "
                                         "FROM LightConfig l LEFT JOIN Resourses r ON r.ID = l.IDAct "
                                         "LEFT JOIN PointsOfSales p ON p.Pos = l.IDComp"));
    std::vector<LightLineView> out;
    while (q.next()) {
        LightLineView v;
        // The braces fill LightLineRow by position, so its fields and the first six SELECT columns
        // must keep the same order.
        v.row = {q.value(0).toInt(), q.value(1).toInt(), q.value(2).toInt(), q.value(3).toInt(), q.value(4).toInt(), q.value(5).toInt()};
        v.activityName = q.value(6).toString();
        v.computerName = q.value(7).toString();
        // Only exactly 1 counts as on: a line still counting down, say Status 3, shows the off
        // text.
        v.status = v.row.status == 1 ? on : off;
        out.push_back(v);
    }
    // The query has no ORDER BY; names are compared here by the user's locale, and lines with
    // equal names keep the order they were read in.
    std::stable_sort(out.begin(), out.end(), [](const LightLineView& a, const LightLineView& b) {
        return QString::localeAwareCompare(a.activityName, b.activityName) > 0;
    });
    return out;
}

namespace {
// relayOf reads these columns by index, 0 to 15, so a new one belongs after r.Name. The trailing
// space lets the callers append ORDER BY or WHERE.
const QString kRelayColumns = QStringLiteral(
    "SELECT t.ID, t.Name, t.address, t.Port, t.Module, t.Line, t.Pulse, t.Turngate, t.MainGate, t.IDAct, t.Address1, t.Port1, "
    "t.Module1, t.Line1, t.Active, r.Name FROM TCPIPRelay t LEFT JOIN Resourses r ON r.ID = t.IDAct ");

RelayView relayOf(const QSqlQuery& q, const QString& on, const QString& off) {
    RelayView v;
    NetworkRelayRow& r = v.row;
    r.id = q.value(0).toInt();
    r.name = q.value(1).toString();
    r.address = q.value(2).toString();
    r.port = q.value(3).toInt();
    r.module = q.value(4).toString();
    r.line = q.value(5).toInt();
    r.pulse = q.value(6).toBool();
    r.turngate = q.value(7).toInt();
    r.mainGate = q.value(8).toBool();
    r.idAct = q.value(9).toInt();
    r.address1 = q.value(10).toString();
    r.port1 = q.value(11).toInt();
    r.module1 = q.value(12).toString();
    r.line1 = q.value(13).toInt();
    v.active = q.value(14).toInt();
    // With Turngate 2 the relay shows its own name even when IDAct matches a resource.
    v.actName = r.turngate == 0 ? q.value(15).toString() : r.name;
    v.status = v.active == 1 ? on : off;
    return v;
}
}  // namespace

std::vector<RelayView> RelaysForList(const TData& data) {
    const QString on = GetCaption(688), off = GetCaption(689);
    QSqlQuery q = execSql(data.database(), kRelayColumns + QStringLiteral("ORDER BY t.ID"));
    std::vector<RelayView> out;
    while (q.next()) out.push_back(relayOf(q, on, off));
    return out;
}

std::optional<NetworkRelayRow> ReadRelay(const TData& data, int relayId) {
    QSqlQuery q = execSql(data.database(), kRelayColumns + QStringLiteral("WHERE t.ID = ?"), {relayId});
    if (!q.next()) return std::nullopt;
    return relayOf(q, QString(), QString()).row;
}

namespace {
std::vector<NamedNumber> named(const TData& data, const QString& sql) {
    QSqlQuery q = execSql(data.database(), sql);
    std::vector<NamedNumber> out;
    while (q.next()) out.push_back({q.value(0).toInt(), q.value(1).toString()});
    return out;
}
}  // namespace

std::vector<NamedNumber> ResourcesForLights(const TData& data) {
    return named(data, QStringLiteral("SELECT ID, Name FROM Resourses ORDER BY Name, ID"));
}

std::vector<NamedNumber> PointsOfSaleForLights(const TData& data) {
    return named(data, QStringLiteral("SELECT Pos, Name FROM PointsOfSales ORDER BY Name, Pos"));
}

void ToggleRelayByHand(TData& data, int relayId) {
    QSqlQuery q = execSql(data.database(), QStringLiteral("SELECT Active, IDAct, Turngate FROM TCPIPRelay WHERE ID = ?"), {relayId});
    if (!q.next()) return;
    const int active = q.value(0).toInt();
    const int idAct = q.value(1).toInt();
    const bool turnstile = q.value(2).toInt() > 0;
    // Ends the read before the switching below works on the same database.
    q.finish();
    // Active 1 becomes 0; any other value, such as 0 or 2, becomes 1.
    const int state = active == 1 ? 0 : 1;
    if (idAct > 0 && !turnstile) {
        SwitchResource(data, idAct, state, 0, false, true, standardResourceLightHooks(data));
    } else {
        // A turnstile relay has no resource: its request is set on the row itself.
        SwitchRelay(data, relayId, state);
    }
}

bool SaveLightSettings(const QString& doBitDelay, bool lightContr, bool specLightOff, const QString& lightPoll, QString* error) {
    bool ok = false;
    // Parsed before any setting is touched, so a wrong delay leaves all four as they were.
    const int delay = doBitDelay.trimmed().toInt(&ok);
    if (!ok) {
        if (error) *error = QStringLiteral("DOBIT delay");
        return false;
    }
    WorkstationSettings& s = ws();
    s.DoBitDelay = delay;
    storeSetting(QStringLiteral("DoBitDelay"));
    s.LightContr = lightContr;
    storeSetting(QStringLiteral("LightContr"));
    s.SpecLightOff = specLightOff;
    storeSetting(QStringLiteral("SpecLightOff"));
    // Reuses ok: " 30 " gives 30, while an empty text or "2.5" gives 0, which turns the periodic
    // pass of LightPass off.
    const int poll = lightPoll.trimmed().toInt(&ok);
    s.LightPoll = ok ? poll : 0;
    storeSetting(QStringLiteral("LightPoll"));
    return true;
}

}  // namespace vd
