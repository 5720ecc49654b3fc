#include "core/db/schema_builder.h"

namespace vd {

// Raise both together whenever a table declaration changes (a test says so, with the new
// fingerprint), so that an older workstation refuses a database this program upgraded.
int catalogueVersion() { return 12; }
const char* const kCatalogueFingerprint = "cecdfe36e67f882d";

const std::vector<DataStep>& clubDataSteps() {
    static const std::vector<DataStep> steps = {};
    return steps;
}

}  // namespace vd
