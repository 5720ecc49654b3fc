#pragma once
// The number of the transaction open on a connection (a Transaction guard's outermost), given to
// no other transaction of the program: what a step keeps for the rest of one transaction is
// known to be of that one, and never taken for another's.
#include <QString>
#include <QtGlobal>
#include <optional>

namespace vd {

// Nothing when no transaction is open on the connection of that name.
std::optional<quint64> transactionSerial(const QString& connectionName);

}  // namespace vd
