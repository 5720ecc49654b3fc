// The reads of "+client", as SQLite plans them on a club's worth of booking lines with its
// statistics gathered: none of them may read a whole table.
#include "core/db/planner_statistics.h"
#include "core/db/sql.h"
#include "core/settings/workstation_settings.h"
#include "reservations/member_booking.h"
#include "tests/support/query_plans.h"
#include "tests/support/test_db.h"

#include <memory>

using namespace vd;
using namespace vd::test;

namespace {

// Books one member into a slot through AddMemberToSlot on a database filled with thousands of
// rows, records the SELECT statements this runs, and checks their query plans for full scans of
// the large tables. The order matters: fill, gather statistics, start recording, book, then
// examine the plans.
class MemberBookingQueryPlanTest : public DataTest {};

}  // namespace

TEST_P(MemberBookingQueryPlanTest, PlusClientReadsOnlyTheMembersAndTheSlotsRows) {
    // The fills also rely on SQLite's own date() modifiers, such as '5 days', so the skip comes
    // before them.
    if (GetParam() != Engine::SQLite) GTEST_SKIP() << "the plans checked are SQLite's";
    // The modulo spreads rows evenly: member 17 gets the booking lines where x is 16, 2016 and so
    // on up to 18016, ten in all, and two inscriptions, from x = 16 and 2016.
    const char* const fills[] = {
        "INSERT INTO BookGroupNames (ID, Name) VALUES (1, 'Courts')",
        "INSERT INTO Resourses (ID, Name, IDBook, MaxQty, PriceInclVat) VALUES (6, 'Court', 1, 4, 12)",
        "INSERT INTO InscrTypes (ID, Name) VALUES (1, 'Courts')",
        "INSERT INTO InscrTypeReserv (ID, ResID) VALUES (1, 1)",
        "INSERT INTO Members (Number, Lastname, Name, ClubID, Sex, BirthDate) WITH RECURSIVE n(x) AS (SELECT 1 UNION ALL SELECT x + 1 "
        "FROM n WHERE x < 2000) SELECT x, 'M' || x, 'N', 0, 0, '1980-01-01' FROM n",
        "INSERT INTO Inscriptions (ClientID, SubscrID, StartDate, EndDate, Status, MaxVisits) WITH RECURSIVE n(x) AS "
        "(SELECT 1 UNION ALL SELECT x + 1 FROM n WHERE x < 4000) SELECT 1 + x % 2000, 1, '2019-01-01', '2030-01-01', 1, 100 FROM n",
        "INSERT INTO StopPeriods (ClientNo, DateFrom, DateUntil, OnCheckin, Method) WITH RECURSIVE n(x) AS (SELECT 1 UNION ALL "
        "SELECT x + 1 FROM n WHERE x < 2000) SELECT 1 + x % 2000, date('2019-01-01', x || ' days'), date('2019-01-10', x || ' days'), "
        "false, 1 FROM n",
        "INSERT INTO Reservations (ResID, resDate, StartTime, EndTime, QtyMax, QtyBooked, Status, LaunchStatus) WITH RECURSIVE n(x) AS "
        "(SELECT 1 UNION ALL SELECT x + 1 FROM n WHERE x < 3000) SELECT 6, date('2019-01-01', x || ' days'), '10:00:00', '11:00:00', 4, 0, 0, 0 FROM n",
        "INSERT INTO ReservDetails (AtomID, CliType, CliNum, ResID, resDate, StartTime, Status, SubscrID, QtyBooked) WITH RECURSIVE n(x) AS "
        "(SELECT 1 UNION ALL SELECT x + 1 FROM n WHERE x < 20000) SELECT 1 + x % 3000, 0, 1 + x % 2000, 6, date('2019-01-01', (x % 3000) || ' days'), "
        "'10:00:00', 3 + x % 3, 0, 1 FROM n",
    };
    for (const char* sql : fills) execSql(d(), sql);
    // Runs after the fills, since statistics taken earlier would describe empty tables and could
    // lead the planner to other plans.
    gatherPlannerStatistics(d(), data_->dialect());
    // Both are set far above the ten booking lines member 17 already has.
    ws().MaxReservPerDay = ws().MaxOpenedReserv = 100;
    const QDate day(2026, 6, 1);
    // Reservations holds one row per day, so the date picks exactly one: x = 2000, which is
    // 2024-06-23.
    const int atom = scalar(d(), "SELECT ID FROM Reservations WHERE resDate = ?", {QDate(2019, 1, 1).addDays(2000)}).toInt();
    // Created after the slot lookup, so that SELECT is not counted among the booking's own; the
    // filter leaves out inserts and updates.
    auto seen = std::make_unique<StatementRecorder>([](const QString& sql) { return sql.startsWith(QStringLiteral("SELECT"), Qt::CaseInsensitive); });
    const MemberBookingOutcome o =
        AddMemberToSlot(*data_, {atom, 6, QDate(2019, 1, 1).addDays(2000), QTime(10, 0), 4, false}, 17, {}, QDateTime(day, QTime(7, 0)));
    // A booking that ended with a message might have stopped before running all its reads, leaving
    // their plans unchecked.
    EXPECT_EQ(o.message, 0);
    // Without this lower bound, an empty recording would pass the scan check below.
    ASSERT_GE(seen->size(), 8u);
    // Only the tables filled with thousands of rows are named; the single-row ones, such as
    // Resourses, are left out.
    const QStringList scans = seen->fullScans(d(), QStringLiteral("Members|Inscriptions|StopPeriods|ReservDetails|Reservations"));
    EXPECT_TRUE(scans.isEmpty()) << scans.join(QLatin1Char('\n')).toStdString();
}

VELDESK_INSTANTIATE_ENGINES(MemberBookingQueryPlanTest);
