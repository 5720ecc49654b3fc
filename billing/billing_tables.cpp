#include "core/schema.h"

namespace vd {

void declareBillingTables(std::vector<TableDef>& out) {
    (void)out;
}

}  // namespace vd
