#include "core/schema.h"

namespace vd {

void declareSupporttoolTables(std::vector<TableDef>& out) {
    (void)out;
}

}  // namespace vd
