#include "core/schema.h"

namespace vd {

void declareMembershipsTables(std::vector<TableDef>& out) {
    (void)out;
}

}  // namespace vd
