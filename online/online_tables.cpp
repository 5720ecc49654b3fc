#include "core/schema.h"

namespace vd {

void declareOnlineTables(std::vector<TableDef>& out) {
    (void)out;
}

}  // namespace vd
