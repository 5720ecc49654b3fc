#pragma once
// Pulses of the network relays of turnstiles, doors and self-service readers: the relay row
// (TCPIPRelay) names the module, line, address and port of its first output and, when
// Address1 is not empty, of a second output. Each pulse sends the relay command to the second
// output first, then to the first, and logs it to the swipe debug log. A failed send is
// ignored; the result (ready once the answers were awaited) tells whether every send got its
// answer. A key that matches no row sends nothing and gives false.
#include <QString>
#include <functional>
#include <future>

namespace vd {

class TData;
class NetworkRelay;

// Shows a pulse's line (the ShowTurngate setting); empty: the line is only logged.
using PulseNotice = std::function<void(const QString& line)>;

// The relay whose IDAct is `idAct` (a turnstile relay: minus its row's ID), value TurngatePulseWidth.
std::future<bool> PulseRelayByIDAct(const TData& data, NetworkRelay& relay, int idAct, const PulseNotice& notice = {});
// The relay whose ID is `id` (a reader's TCPIPDevice), value TurngatePulseWidth.
std::future<bool> PulseRelayByID(const TData& data, NetworkRelay& relay, int id, const PulseNotice& notice = {});
// The second output alone of the relay whose IDAct is `idAct`, value 600; nothing (false) when
// the row has no second output.
std::future<bool> PulseSecondRelayOutput(const TData& data, NetworkRelay& relay, int idAct, const PulseNotice& notice = {});

}  // namespace vd
