#include "core/schema.h"

namespace vd {

void declareReservationsTables(std::vector<TableDef>& out) {
    (void)out;
}

}  // namespace vd
