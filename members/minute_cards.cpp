#include "members/minute_cards.h"

#include "core/db/data_module.h"
#include "core/db/sql.h"

namespace vd {

void DeleteMemberMinuteCard(const TData& data, int memberNumber) {
    execSql(data.database(), QStringLiteral("DELETE FROM MinuteCard WHERE ClientID = ?"), {memberNumber});
}

}  // namespace vd
