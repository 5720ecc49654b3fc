#include "core/schema_builder.h"

namespace vd {

int catalogueVersion() { return 1; }

const std::vector<DataStep>& clubDataSteps() {
    static const std::vector<DataStep> steps = {};
    return steps;
}

}  // namespace vd
