#include "core/db/schema.h"

namespace vd {

void declareSupporttoolTables(std::vector<TableDef>& out) {
    using K = ColumnKind;
    out.push_back({"DownTasks", "supporttool", "one command for one workstation's agent", {
        {"ID", K::Integer, 0, "", "row id; done in ascending ID"},
        {"PC", K::Integer, 0, "", "target workstation (SuppComp.IdVelm)"},
        {"Command", K::Integer, 0, "", "1 rewrite ini, 2 close, 3 start"},
        {"RequestedAt", K::Timestamp, 0, "", "when created"},
        {"Counter", K::Integer, 0, "", "start attempts made (0 or 1)"},
    }, {"ID"}, {}, false});
    // No write path of these tables is written yet: each is written by this folder's code.
    assignOwners(out, "supporttool", {});
}

}  // namespace vd
