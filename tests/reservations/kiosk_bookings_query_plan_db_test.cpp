// The kiosk's booking list as SQLite plans it on a club's worth of booking lines, slots and
// contract reservations with its statistics gathered: neither the list nor the free-booking
// read may read a whole table.
#include "core/db/sql.h"
#include "reservations/kiosk_bookings.h"
#include "tests/support/query_plans.h"
#include "tests/support/test_db.h"

using namespace vd;
using namespace vd::test;

namespace {

class KioskBookingsQueryPlanTest : public SqlitePlanTest {
protected:
    std::vector<const char*> fills() const override {
        return {
            "INSERT INTO BookGroupNames (ID, Name) VALUES (1, 'Courts')",
            "INSERT INTO Resourses (ID, Name, IDBook, MaxQty, IsActivity, MappedTo) VALUES (6, 'Court', 1, 4, false, 0)",
            "INSERT INTO Reservations (ResID, resDate, StartTime, EndTime, QtyMax, QtyBooked, Status, LaunchStatus) WITH RECURSIVE n(x) AS "
            "(SELECT 1 UNION ALL SELECT x + 1 FROM n WHERE x < 3000) SELECT 6, date('2019-01-01', x || ' days'), '10:00:00', '11:00:00', 4, 0, 0, 0 FROM n",
            "INSERT INTO ReservDetails (AtomID, CliType, CliNum, ResID, resDate, StartTime, Status, ExtStatus, SubscrID, QtyBooked) WITH RECURSIVE "
            "n(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM n WHERE x < 20000) SELECT 1 + x % 3000, 0, 1 + x % 2000, 6, "
            "date('2019-01-01', (1 + x % 3000) || ' days'), '10:00:00', x % 4, x % 3, x % 500, 1 FROM n",
            "INSERT INTO ContractReserv (InscrID, ResID, GroupID, ResDate, StartTime, Status) WITH RECURSIVE n(x) AS "
            "(SELECT 1 UNION ALL SELECT x + 1 FROM n WHERE x < 5000) SELECT x, 6, 1, date('2019-01-01', (x % 3000) || ' days'), '10:00:00', 1 FROM n",
        };
    }
    bool keep(const QString& sql) const override { return sql.startsWith(QStringLiteral("SELECT"), Qt::CaseInsensitive); }
};

}  // namespace

TEST_P(KioskBookingsQueryPlanTest, TheListReadsOnlyTheMembersLinesAndTheirSlots) {
    KioskListOptions o;
    o.FreebookingAfterAlways = true;
    KioskSession session;
    const QDate day = QDate(2019, 1, 1).addDays(1 + 17 % 3000);
    LoadClientReservations(*data_, 17, QDateTime(day, QTime(8, 0)), session, o);
    ASSERT_EQ(seen_->size(), 2u);
    // SQLite names the tables of a join by their aliases: the lines (D, CQ), the slots (A) and the
    // contract reservations (CR). The club's few resources and groups may be scanned.
    const QStringList scans = seen_->fullScans(d(), QStringLiteral("D|A|CR|CQ|ReservDetails|Reservations|ContractReserv"));
    EXPECT_TRUE(scans.isEmpty()) << scans.join(QLatin1Char('\n')).toStdString();
}

VELDESK_INSTANTIATE_ENGINES(KioskBookingsQueryPlanTest);
