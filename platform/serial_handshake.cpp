/*
 * Adds XON/XOFF to the RTS/CTS setting of an open port by changing its termios directly.
 */
#include "platform/serial_handshake.h"

#include <QSerialPort>

#include <termios.h>

namespace vd {

bool setHardwareAndSoftwareHandshake(QSerialPort& port) {
    if (!port.isOpen() || !port.setFlowControl(QSerialPort::HardwareControl)) return false;
    const int fd = static_cast<int>(port.handle());
    termios t{};
    if (fd < 0 || ::tcgetattr(fd, &t) != 0) return false;
    // Qt clears these flags when it sets hardware control, so they must be added after that call.
    t.c_iflag |= IXON | IXOFF;
    t.c_iflag &= ~IXANY;
    t.c_cc[VSTART] = 0x11;
    t.c_cc[VSTOP] = 0x13;
    return ::tcsetattr(fd, TCSANOW, &t) == 0;
}

}  // namespace vd
