// A member's body data: a new record is dated now and signed by the logged-in user.
#include "members/body_data.h"

#include "core/db/sql.h"
#include "core/db/table_rows.h"
#include "core/users/current_user.h"
#include "tests/support/test_db.h"

using namespace vd;
using namespace vd::test;

namespace {

class BodyDataTest : public DataTest {};

TEST_P(BodyDataTest, ANewRecordIsDatedAndSigned) {
    CurrentUser().Name = "Coach Anna";
    BodyDataValues v;
    v.Gewicht = 81.5;
    v.Lengte = 180;
    v.BMI = 25.2;
    const QDateTime before = QDateTime::currentDateTime().addSecs(-1);
    const int id = AddBodyData(*data_, 7, v);
    const std::vector<QVariantMap> rows = selectRows(*data_, "Body", "ID = ?", {id});
    ASSERT_EQ(rows.size(), 1u);
    const QVariantMap& r = rows[0];
    EXPECT_EQ(valueOf(r, "ClientID").toInt(), 7);
    EXPECT_EQ(valueOf(r, "User").toString(), "Coach Anna");
    EXPECT_GE(valueOf(r, "Datum").toDateTime(), before);
    EXPECT_EQ(valueOf(r, "Gewicht").toDouble(), 81.5);
    EXPECT_EQ(valueOf(r, "BMI").toDouble(), 25.2);
    EXPECT_TRUE(valueOf(r, "vetmassa").isNull());

    DeleteMemberBodyData(*data_, 7);
    EXPECT_EQ(scalar(d(), "SELECT COUNT(*) FROM Body").toInt(), 0);
}

VELDESK_INSTANTIATE_ENGINES(BodyDataTest);

}  // namespace
