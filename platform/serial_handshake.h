#pragma once
// Both handshakes on one serial line: RTS/CTS and XON/XOFF together, which QSerialPort's single
// flow-control choice cannot express.
class QSerialPort;

namespace vd {

// On an open port: RTS/CTS on, and XON/XOFF for both directions. False when the line's
// settings could not be read or written (the port then keeps what it had).
bool setHardwareAndSoftwareHandshake(QSerialPort& port);

}  // namespace vd
