#include "core/schema.h"

namespace vd {

void declareCoreTables(std::vector<TableDef>& out) {
    using K = ColumnKind;
    out.push_back({"IDS", "core", "the one row of shared counters", {
        {"basNo", K::Integer}, {"Until", K::Integer}, {"MaxNo", K::Integer}, {"CompNumber", K::Integer}},
        {}, {{"MAXNO", {"MaxNo"}}}});
    out.push_back({"Reindexes", "core", "completed reindex runs", {
        {"ID", K::AutoInc}, {"ReindDate", K::Timestamp}}, {"ID"}, {}});
    out.push_back({"EditAccess", "core", "who changed a member and when", {
        {"ID", K::AutoInc}, {"ClientNo", K::Integer}, {"EditDate", K::Timestamp}, {"UserID", K::Integer},
        {"UserName", K::Text, 40}, {"Operation", K::Text, 100}}, {"ID"}, {{"ID", {"ClientNo"}}}});
    out.push_back({"Registration", "core", "the club's registration data", {
        {"ID", K::AutoInc}, {"Name", K::Text, 60}, {"CountryCode", K::Integer}}, {"ID"}, {}});
}

}  // namespace vd
