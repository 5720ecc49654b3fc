#include "core/schema.h"

namespace vd {

void declareDeskTables(std::vector<TableDef>& out) {
    (void)out;
}

}  // namespace vd
