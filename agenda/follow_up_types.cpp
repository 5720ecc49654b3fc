/*
 * Each function passes the same table and column to the shared code-list helpers, so listing,
 * adding and deleting all work on one list.
 */
#include "agenda/follow_up_types.h"

#include "core/db/code_list_rows.h"
#include "core/db/columns.h"

namespace vd {

QStringList FollowUpTypes(const TData& data) { return codeListValues(data, tbl::RelType::TABLE, tbl::RelType::RelType); }

bool AddFollowUpType(const TData& data, const QString& text) { return addCodeListValue(data, tbl::RelType::TABLE, tbl::RelType::RelType, text); }

bool DeleteFollowUpType(const TData& data, const QString& text) {
    return deleteCodeListValue(data, tbl::RelType::TABLE, tbl::RelType::RelType, text);
}

}  // namespace vd
