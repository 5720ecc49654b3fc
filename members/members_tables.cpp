#include "core/schema.h"

namespace vd {

void declareMembersTables(std::vector<TableDef>& out) {
    using K = ColumnKind;
    out.push_back({"Members", "members", "a member (client) of the club", {
        {"Number", K::Integer}, {"IDMethod", K::Integer}, {"Name", K::Text, 30}, {"Interjection", K::Text, 15},
        {"LastName", K::Text, 40}, {"Sex", K::Integer}, {"BirthDate", K::Date}}, {"Number"},
        {{"ID_NUMBER", {"Number"}}}});
    out.push_back({"Companies", "members", "a company", {
        {"Number", K::Integer}, {"Name", K::Text, 60}}, {"Number"}, {{"NUMBER_", {"Number"}}}});
    out.push_back({"Import", "members", "imported fields of a member", {
        {"Number", K::Integer}}, {}, {{"ID_NUMBER", {"Number"}}}});
}

}  // namespace vd
