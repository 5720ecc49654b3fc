#pragma once
// The PC/SC readers of the machine, as the smart-card service (pcscd, through pcsc-lite) lists
// them. The client finds the service by its socket (PCSCLITE_CSOCK_NAME when set).
#include <QStringList>

namespace vd {

// The names of every reader of all groups; empty when the service cannot be reached or has no
// reader.
QStringList ListPcscReaders();

// Splits a PC/SC multi-string (names ended by a zero byte, the list by an empty name).
QStringList SplitPcscMultiString(const char* buffer, unsigned long length);

}  // namespace vd
