#include "core/schema.h"

namespace vd {

void declareAgendaTables(std::vector<TableDef>& out) {
    (void)out;
}

}  // namespace vd
