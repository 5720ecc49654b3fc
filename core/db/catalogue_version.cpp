#include "core/db/schema_builder.h"

namespace vd {

// Raise both together whenever a table declaration changes (a test says so, with the new
// fingerprint), so that an older workstation refuses a database this program upgraded.
int catalogueVersion() { return 10; }
const char* const kCatalogueFingerprint = "fed4f2f05f5caef8";

const std::vector<DataStep>& clubDataSteps() {
    static const std::vector<DataStep> steps = {};
    return steps;
}

}  // namespace vd
