/*
 * Adds no table definitions; the list stays as it was.
 */
#include "core/schema.h"

namespace vd {

void declareResourcesTables(std::vector<TableDef>& out) {
    (void)out;
}

}  // namespace vd
