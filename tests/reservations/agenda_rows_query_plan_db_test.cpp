// The reads of the agenda rows as SQLite plans them on a club's worth of rows, slots and lines
// with its statistics gathered: the group-activities view's rebuild and the free places of a row
// read no whole table.
#include "core/db/sql.h"
#include "reservations/agenda_rows.h"
#include "tests/support/query_plans.h"
#include "tests/support/test_db.h"

using namespace vd;
using namespace vd::test;

namespace {

class AgendaRowsQueryPlanTest : public SqlitePlanTest {
protected:
    std::vector<const char*> fills() const override {
        return {
            "INSERT INTO Resourses (ID, Name, IDBook, MaxQty, IsActivity) WITH RECURSIVE n(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM n "
            "WHERE x < 40) SELECT x, 'Activity ' || x, 1, 12, true FROM n",
            // A thousand days of one slot a day on each of 40 activities, each with its agenda row.
            "INSERT INTO Reservations (ID, ResID, resDate, StartTime, EndTime, QtyMax, QtyBooked, Status, LaunchStatus, AgendaID) "
            "WITH RECURSIVE n(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM n WHERE x < 40000) SELECT x, 1 + x % 40, "
            "date('2016-01-01', (x / 40) || ' days'), '10:00:00', '11:00:00', 12, 0, 0, 0, x FROM n",
            "INSERT INTO ResAgenda (ID, ResID, \"date\", StartTime, EndTime, AtomID) WITH RECURSIVE n(x) AS (SELECT 1 UNION ALL "
            "SELECT x + 1 FROM n WHERE x < 40000) SELECT x, 1 + x % 40, date('2016-01-01', (x / 40) || ' days'), '10:00:00', '11:00:00', x FROM n",
            "INSERT INTO ReservDetails (AtomID, CliType, CliNum, ResID, resDate, StartTime, Status, QtyBooked, Cliname, Bookdate, BookTime) "
            "WITH RECURSIVE n(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM n WHERE x < 60000) SELECT 1 + x % 40000, 0, x, 1 + (1 + x % 40000) % 40, "
            "date('2016-01-01', ((1 + x % 40000) / 40) || ' days'), '10:00:00', 0, 1, 'Client', '2015-12-01', '09:00:00' FROM n",
        };
    }
    bool keep(const QString& sql) const override { return sql.startsWith(QStringLiteral("SELECT"), Qt::CaseInsensitive); }
};

}  // namespace

TEST_P(AgendaRowsQueryPlanTest, TheRebuildAndTheFreePlacesReadThroughIndexes) {
    std::vector<GroupActivityItem> week;
    const QDate monday(2017, 3, 6);
    for (int k = 0; k < 7; ++k) {
        const QDate day = monday.addDays(k);
        const int id = scalar(d(), "SELECT ID FROM ResAgenda WHERE ResID = 5 AND \"date\" = ?", {day}).toInt();
        ASSERT_GT(id, 0);
        GroupActivityItem it;
        it.resId = 5;
        it.day = day;
        it.start = QTime(10, 0);
        it.end = QTime(11, 0);
        week.push_back(it);
    }
    const std::vector<GroupActivityRow> rows = EnsureGroupActivityRows(*data_, week, 1, QDateTime(monday, QTime(8, 0)));
    ASSERT_EQ(rows.size(), 7u);
    EXPECT_GE(GetAgendaItemFreePlaces(*data_, rows.front().id, 12).booked, 1);
    ASSERT_FALSE(seen_->plans(d(), false).empty());
    const QStringList scans = seen_->fullScans(d(), QStringLiteral("A|R|ResAgenda|Reservations|ReservDetails"));
    EXPECT_TRUE(scans.isEmpty()) << scans.join(QLatin1Char('\n')).toStdString();
}

VELDESK_INSTANTIATE_ENGINES(AgendaRowsQueryPlanTest);
