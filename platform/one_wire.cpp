#include "platform/one_wire.h"

namespace vd {

bool SimulatedOneWire::startSession(int port, int) {
    if (missing_ || port <= 0) return false;
    open_ = true;
    ++sessions_;
    return true;
}

}  // namespace vd
