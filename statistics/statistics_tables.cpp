#include "core/schema.h"

namespace vd {

void declareStatisticsTables(std::vector<TableDef>& out) {
    (void)out;
}

}  // namespace vd
