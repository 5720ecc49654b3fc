#include "core/schema.h"

namespace vd {

void declareSettingsTables(std::vector<TableDef>& out) {
    (void)out;
}

}  // namespace vd
