#include "desk/relay_pulses.h"

#include "core/db/data_module.h"
#include "core/db/sql.h"
#include "core/settings/workstation_settings.h"
#include "desk/checkin_support.h"
#include "desk/desk_log.h"
#include "platform/network_relay.h"

#include <vector>

namespace vd {

namespace {

struct Output {
    QString address;
    int port = 0;
    QString module;
    int line = 0;
};

struct RelayRow {
    Output first;
    Output second;
};

RelayRow relayRow(const TData& data, const char* keyColumn, int key) {
    const QString sql = QStringLiteral("SELECT address, Port, Module, Line, Address1, Port1, Module1, Line1 FROM TCPIPRelay WHERE %1 = ?")
                            .arg(QLatin1String(keyColumn));
    QSqlQuery q = execSql(data.database(), data.dialect().limit(sql, 1), {key});
    RelayRow row;
    if (!q.next()) return row;  // no such relay: empty addresses
    row.first = {q.value(0).toString().trimmed(), q.value(1).toInt(), q.value(2).toString(), q.value(3).toInt()};
    row.second = {q.value(4).toString().trimmed(), q.value(5).toInt(), q.value(6).toString(), q.value(7).toInt()};
    return row;
}

void addPulse(std::vector<RelayDatagram>& out, const Output& o, int value, int argument, const PulseNotice& notice) {
    const QByteArray command = relayCommand(o.module, o.line, value);
    const QString line = QStringLiteral("Turngate=%1 %2 Host = %3 Port = %4")
                             .arg(argument).arg(QString::fromLatin1(command), o.address).arg(o.port);
    if (ws().ShowTurngate && notice) notice(line);
    WriteDebugSwipe(line);
    qCDebug(lcDesk) << line;
    if (!o.address.isEmpty()) out.push_back({o.address, quint16(o.port), command});
}

std::future<bool> sendPulses(NetworkRelay& relay, std::vector<RelayDatagram> datagrams) {
    if (datagrams.empty()) {
        std::promise<bool> none;
        none.set_value(false);
        return none.get_future();
    }
    return relay.send(std::move(datagrams));
}

std::future<bool> pulseBothOutputs(const TData& data, NetworkRelay& relay, const char* keyColumn, int key, const PulseNotice& notice) {
    const RelayRow row = relayRow(data, keyColumn, key);
    const int value = ws().TurngatePulseWidth;
    std::vector<RelayDatagram> datagrams;
    if (!row.second.address.isEmpty()) addPulse(datagrams, row.second, value, key, notice);
    addPulse(datagrams, row.first, value, key, notice);
    return sendPulses(relay, std::move(datagrams));
}

}  // namespace

std::future<bool> PulseRelayByIDAct(const TData& data, NetworkRelay& relay, int idAct, const PulseNotice& notice) {
    return pulseBothOutputs(data, relay, "IDAct", idAct, notice);
}

std::future<bool> PulseRelayByID(const TData& data, NetworkRelay& relay, int id, const PulseNotice& notice) {
    return pulseBothOutputs(data, relay, "ID", id, notice);
}

std::future<bool> PulseSecondRelayOutput(const TData& data, NetworkRelay& relay, int idAct, const PulseNotice& notice) {
    const RelayRow row = relayRow(data, "IDAct", idAct);
    std::vector<RelayDatagram> datagrams;
    if (!row.second.address.isEmpty()) addPulse(datagrams, row.second, 600, idAct, notice);
    return sendPulses(relay, std::move(datagrams));
}

}  // namespace vd
