#include "platform/door_opener.h"

namespace vd {

DoorOpener::~DoorOpener() = default;

}  // namespace vd
