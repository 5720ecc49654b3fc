// The statements that keep a client group in step with its bookings, as SQLite plans them on a
// club's worth of booking lines with its statistics gathered: none of them may read a whole
// booking table.
#include "core/db/sql.h"
#include "members/client_groups.h"
#include "members/group_messages.h"
#include "reservations/client_group_bookings.h"
#include "tests/support/query_plans.h"
#include "tests/support/test_db.h"

using namespace vd;
using namespace vd::test;

namespace {

// Fills a large database through fills() and lets keep() choose which statements are recorded for
// the plan check.
class ClientGroupQueryPlanTest : public SqlitePlanTest {
protected:
    // Sizes matter: 20000 member lines, one in fifty with a group from 1 to 7, against 40 group
    // lines, so that reading a whole table is clearly dearer than using an index. Group 3 has
    // lines for x = 30 and 37, days 540 and 666, which are still to come in the test.
    std::vector<const char*> fills() const override {
        return {
            "INSERT INTO Members (Number, LastName, Name) WITH RECURSIVE n(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM n WHERE x < 2000) "
            "SELECT x, 'M' || x, 'N' FROM n",
            "INSERT INTO Reservations (ResID, resDate, StartTime, QtyBooked, QtyMax) WITH RECURSIVE n(x) AS (SELECT 1 UNION ALL "
            "SELECT x + 1 FROM n WHERE x < 4000) SELECT 1 + x % 5, date('2020-01-01', (x / 5) || ' days'), '10:00:00', 1, 4 FROM n",
            "INSERT INTO ReservDetails (AtomID, CliType, CliNum, GroupID, ResID, resDate, StartTime, Status, QtyBooked) WITH RECURSIVE n(x) AS "
            "(SELECT 1 UNION ALL SELECT x + 1 FROM n WHERE x < 20000) SELECT 1 + x % 4000, 0, 1 + x % 2000, CASE WHEN x % 50 = 0 THEN 1 + x % 7 "
            "ELSE 0 END, 1 + x % 5, date('2020-01-01', (x % 800) || ' days'), '10:00:00', x % 3, 1 FROM n",
            "INSERT INTO ReservDetails (AtomID, CliType, CliNum, GroupID, ResID, resDate, StartTime, Status, QtyBooked) WITH RECURSIVE n(x) AS "
            "(SELECT 1 UNION ALL SELECT x + 1 FROM n WHERE x < 40) SELECT x * 90, 1, 1 + x % 7, 1 + x % 7, 1, date('2020-01-01', (x * 18) || ' days'), "
            "'10:00:00', 0, 2 FROM n",
            "INSERT INTO ClientGroupNames (ID, Name) VALUES (3, 'Team')",
            "INSERT INTO ClientGroups (GroupID, ClientID) WITH RECURSIVE n(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM n WHERE x < 500) "
            "SELECT 1 + x % 7, x FROM n",
        };
    }
    // INSERT and DELETE statements are left out, so the test says nothing about their plans.
    bool keep(const QString& sql) const override {
        return sql.startsWith(QStringLiteral("SELECT"), Qt::CaseInsensitive) || sql.startsWith(QStringLiteral("UPDATE"), Qt::CaseInsensitive);
    }
};

}  // namespace

TEST_P(ClientGroupQueryPlanTest, JoiningLeavingAndDeletingReadOnlyTheGroupsRows) {
    // The filled lines run from January 2020 into March 2022, so this moment has past and coming
    // lines on either side.
    const QDateTime now(QDate(2021, 6, 1), QTime(9, 0));
    // Only members 1 to 500 are in a group, so 1500 really joins and then really leaves.
    AddMemberToClientGroup(*data_, 3, 1500, now);
    RemoveMemberFromClientGroup(*data_, 3, 1500, now);
    DeleteClientGroup(*data_, 3);
    (void)ReadClientGroupMembers(*data_, 3);
    (void)ShownGroupMessage(*data_, 12, now.date());
    // With nothing recorded the scan list would be empty too, and the test would pass without
    // checking anything.
    ASSERT_GE(seen_->size(), 5u);
    // SQLite's plan names a table by its alias where it has one, hence g and m beside the table
    // names.
    const QStringList scans = seen_->fullScans(d(), QStringLiteral("ReservDetails|Reservations|ClientGroups|GroupMessages|Members|g|m"));
    EXPECT_TRUE(scans.isEmpty()) << scans.join(QLatin1Char('\n')).toStdString();
}

VELDESK_INSTANTIATE_ENGINES(ClientGroupQueryPlanTest);
