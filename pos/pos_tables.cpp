/*
 * Adds no table definitions and leaves the passed list unchanged.
 */
#include "core/schema.h"

namespace vd {

void declarePosTables(std::vector<TableDef>& out) {
    (void)out;
}

}  // namespace vd
