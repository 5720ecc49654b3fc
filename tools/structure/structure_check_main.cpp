// The structure check of the build: veldesk_structure_check <source tree> <core_layers.txt> <subsystem>...
// Prints one line per finding and ends with status 1 when there is any.
#include "core/db/schema.h"
#include "tools/structure/structure_check.h"

#include <QString>
#include <cstdio>

int main(int argc, char** argv) {
    using namespace vd::structure;
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s <source tree> <core_layers.txt> <subsystem>...\n", argv[0]);
        return 2;
    }
    Rules rules;
    rules.owners = catalogueOwners(vd::Catalogue::standard());
    QString error;
    rules.layers = readLayerTable(QString::fromLocal8Bit(argv[2]), &error);
    if (!error.isEmpty()) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return 2;
    }
    for (int i = 3; i < argc; ++i) rules.subsystems << QString::fromLocal8Bit(argv[i]);
    const std::vector<Finding> findings = checkTree(QString::fromLocal8Bit(argv[1]), rules);
    for (const Finding& f : findings) std::fprintf(stderr, "%s\n", qPrintable(f.toString()));
    if (findings.empty()) return 0;
    std::fprintf(stderr, "structure check: %d finding(s)\n", int(findings.size()));
    return 1;
}
