// A member's bookings from today on, his history and the desk's bookings of today as SQLite plans
// them on a club's worth of booking lines and sessions: each list is one statement that reads no
// whole table of lines or sessions.
#include "core/db/sql.h"
#include "desk/todays_bookings.h"
#include "reservations/client_booking_lists.h"
#include "tests/support/query_plans.h"
#include "tests/support/test_db.h"

using namespace vd;
using namespace vd::test;

namespace {

class ClientBookingListsQueryPlanTest : public SqlitePlanTest {
protected:
    std::vector<const char*> fills() const override {
        return {
            "INSERT INTO Resourses (ID, Name, ResComplete) VALUES (6, 'Court', true)",
            "INSERT INTO Reservations (ResID, resDate, StartTime, EndTime, QtyMax, QtyBooked, Status) WITH RECURSIVE n(x) AS "
            "(SELECT 1 UNION ALL SELECT x + 1 FROM n WHERE x < 3000) SELECT 6, date('2019-01-01', x || ' days'), '10:00:00', '11:00:00', 4, 0, 0 FROM n",
            "INSERT INTO ReservDetails (AtomID, CliType, CliNum, Cliname, ResID, resDate, StartTime, Status, ExtStatus, Session, QtyBooked) "
            "WITH RECURSIVE n(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM n WHERE x < 20000) SELECT 1 + x % 3000, 0, 1 + x % 2000, 'X', 6, "
            "date('2019-01-01', (1 + x % 3000) || ' days'), '10:00:00', x % 4, x % 6, 0, 1 FROM n",
            "INSERT INTO ResSessions (AtomID, ResID, ResDate, Session, StartTime, EndTime, ExtStatus) WITH RECURSIVE n(x) AS "
            "(SELECT 1 UNION ALL SELECT x + 1 FROM n WHERE x < 3000) SELECT x, 6, date('2019-01-01', x || ' days'), 0, '10:01:00', "
            "'10:59:00', 4 FROM n",
        };
    }
    bool keep(const QString& sql) const override {
        return sql.startsWith(QStringLiteral("SELECT"), Qt::CaseInsensitive) && sql.contains(QStringLiteral("ReservDetails"));
    }
};

}  // namespace

TEST_P(ClientBookingListsQueryPlanTest, EachListIsOneIndexedRead) {
    const QDate day = QDate(2019, 1, 1).addDays(1 + 17 % 3000);
    const struct {
        const char* what;
        std::function<void()> read;
    } lists[] = {
        {"from today on", [&] { LoadClientSchedule(*data_, 17, day); }},
        {"history", [&] { LoadClientHistory(*data_, 17); }},
        {"today at the desk", [&] { LoadTodaysBookings(*data_, 17, day); }},
    };
    for (const auto& l : lists) {
        SCOPED_TRACE(l.what);
        seen_.reset();  // the plans read below stop a recorder: each list has one of its own
        seen_ = std::make_unique<StatementRecorder>([this](const QString& sql) { return keep(sql); });
        l.read();
        EXPECT_EQ(seen_->size(), 1u);
        // SQLite names the tables of a join by their aliases: the lines (D, O, RD) and the sessions
        // (S, S2). The club's few resources may be scanned.
        const QStringList scans = seen_->fullScans(d(), QStringLiteral("D|O|RD|S|S2|ReservDetails|ResSessions"));
        EXPECT_TRUE(scans.isEmpty()) << scans.join(QLatin1Char('\n')).toStdString();
    }
}

VELDESK_INSTANTIATE_ENGINES(ClientBookingListsQueryPlanTest);
