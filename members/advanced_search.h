#pragma once
// The advanced search on imported fields: members filtered on one column of the import table, the
// table that keeps what a club took over from another system beside its members (one row per
// member, `Number` the member's). Its other columns are whatever the import made them, so they
// are read from the database itself; a column is compared only when it is one of those, the
// operator only from the fixed list, and the value always bound. A member without an import row
// is never listed.
#include "members/member_search.h"

#include <QString>
#include <QVariant>
#include <vector>

namespace vd {

class Dialect;
class TData;

struct ImportColumn {
    QString name;       // as the database holds it
    bool date = false;  // a date column: compared with a date
};
// The import table's columns but `Number`, by name (any letter case).
std::vector<ImportColumn> importColumns(const TData& data);

// One condition: a column of the import table, an operator and the value (a date for a date
// column, else the text as typed). No condition when the column is not one of `columns`, the
// operator is none, or the value is missing (a blank text).
struct ImportCondition {
    QString column;
    CompareOp op = CompareOp::None;
    QVariant value;
};

struct AdvancedSearchStatement {
    QString sql;
    QVariantList params;
};
// Every imported member with the member search's columns (then those of the import table, in
// the order of `columns`), by last name.
AdvancedSearchStatement buildAdvancedSearch(const Dialect& dialect, const std::vector<ImportColumn>& columns,
                                            const ImportCondition& condition);

struct AdvancedSearchResult {
    MemberSearchResult members;                   // as the member search shows them
    std::vector<ImportColumn> columns;            // the import columns of each row
    std::vector<std::vector<QVariant>> imported;  // per member row, one value per column
};
AdvancedSearchResult runAdvancedSearch(TData& data, const ImportCondition& condition);

}  // namespace vd
