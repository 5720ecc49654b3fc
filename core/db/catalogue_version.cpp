#include "core/db/schema_builder.h"

namespace vd {

// Raise both together whenever a table declaration changes (a test says so, with the new
// fingerprint), so that an older workstation refuses a database this program upgraded.
int catalogueVersion() { return 13; }
const char* const kCatalogueFingerprint = "aa051fb05b69c32e";

const std::vector<DataStep>& clubDataSteps() {
    static const std::vector<DataStep> steps = {};
    return steps;
}

}  // namespace vd
