// The company's follow-ups: only its own (CliType 0, not a member's of the same number), and the
// delete of one, through the hooks the Companies page uses.
#include "agenda/follow_ups.h"

#include "core/db/data_module.h"
#include "core/db/hook_registry.h"
#include "core/db/sql.h"
#include "core/db/table_rows.h"
#include "members/members_hooks.h"
#include "tests/support/test_db.h"

using namespace vd;
using namespace vd::test;

namespace {

class FollowUpsTest : public DataTest {};

TEST_P(FollowUpsTest, CompanyListAndDelete) {
    const int own = insertRow(*data_, "Relations", {{"IDComp", 5}, {"CliType", 0}, {"Subject", "call"}}).toInt();
    insertRow(*data_, "Relations", {{"IDComp", 5}, {"CliType", 1}, {"Subject", "member's"}});
    insertRow(*data_, "Relations", {{"IDComp", 6}, {"CliType", 0}, {"Subject", "other company"}});
    const MembersHooks& hooks = data_->hooks().get<MembersHooks>();
    ASSERT_TRUE(hooks.companyFollowUps && hooks.deleteFollowUp);
    const auto rows = hooks.companyFollowUps(*data_, 5);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(valueOf(rows[0], "Subject").toString(), "call");
    EXPECT_TRUE(hooks.deleteFollowUp(*data_, own));
    EXPECT_FALSE(hooks.deleteFollowUp(*data_, own));
    EXPECT_TRUE(CompanyFollowUps(*data_, 5).empty());
    EXPECT_EQ(scalar(data_->database(), "SELECT COUNT(*) FROM Relations").toInt(), 2);
}

VELDESK_INSTANTIATE_ENGINES(FollowUpsTest);

}  // namespace
