// The visit rows' write path and the reads of a pass: what every posted row is stamped with, and
// that the member's visits of the day are found through an index on both, however many visits
// the club and the member have.
#include "core/db/planner_statistics.h"
#include "core/db/sql.h"
#include "core/settings/workstation_settings.h"
#include "desk/gate_passes.h"
#include "desk/visits.h"
#include "platform/door_opener.h"
#include "tests/support/query_plans.h"
#include "tests/support/test_db.h"

#include <QRegularExpression>

using namespace vd;
using namespace vd::test;

namespace {

class VisitsTest : public DataTest {
protected:
    QVariantList stamps(int visit) {
        QSqlQuery q = execSql(d(), "SELECT ClubID, Year, Month, Week, ClubTs, Province FROM Visits WHERE ID = ?", {visit});
        if (!q.next()) return {};
        QVariantList out;
        for (int i = 0; i < 6; ++i) out << (q.value(i).isNull() ? QVariant() : QVariant(q.value(i).toInt()));
        return out;
    }
};

}  // namespace

TEST_P(VisitsTest, EveryPostedVisitCarriesItsDayAndTheClubsRegistration) {
    const int before = insertVisit(*data_, {{"ClientID", 3}, {"VisitDate", QDate(2025, 6, 4)}, {"Checkin", QTime(9, 0)}});
    EXPECT_EQ(stamps(before), (QVariantList{0, 2025, 6, 23, QVariant(), QVariant()}));  // the club has no registration yet

    execSql(d(), "INSERT INTO Registration (ID, Province) VALUES (7, 2)");
    const int id = insertVisit(*data_, {{"ClientID", 3}, {"VisitDate", QDate(2025, 6, 4)}, {"Checkin", QTime(10, 0)},
                                        {"ClubTs", 99}, {"Province", 98}});
    EXPECT_EQ(stamps(id), (QVariantList{0, 2025, 6, 23, 7, 2}));
    // A visit moved to another day is stamped again; one stored for another club stays that club's.
    execSql(d(), "UPDATE Visits SET ClubID = 4 WHERE ID = ?", {before});
    ASSERT_TRUE(updateVisitFields(*data_, before, {{"VisitDate", QDate(2025, 1, 1)}}));
    EXPECT_EQ(stamps(before), (QVariantList{4, 2025, 1, 1, 7, 2}));
}

// The year and month are the calendar's, the week the ISO week, which around New Year belongs
// to the neighbouring year.
TEST_P(VisitsTest, AVisitCarriesTheCalendarYearAndTheIsoWeekOfItsDay) {
    const struct {
        QDate day;
        int year, month, week;
    } cases[] = {
        {QDate(2027, 1, 1), 2027, 1, 53},  // a Friday: the last week of 2026
        {QDate(2024, 12, 31), 2024, 12, 1},  // a Tuesday: the first week of 2025
        {QDate(2025, 12, 29), 2025, 12, 1},  // a Monday: the first week of 2026
        {QDate(2026, 3, 29), 2026, 3, 13},  // the spring's clock change does not move a day
    };
    for (const auto& c : cases) {
        const int id = insertVisit(*data_, {{"ClientID", 3}, {"VisitDate", c.day}, {"Checkin", QTime(9, 0)}, {"ClubID", 5}});
        EXPECT_EQ(stamps(id).mid(0, 4), (QVariantList{0, c.year, c.month, c.week})) << c.day.toString(Qt::ISODate).toStdString();
    }
}

// A pass reads the member's visits of the day, over and over: on a club with years of visits,
// each such read goes straight to that member and that day.
TEST_P(VisitsTest, APassReadsTheMembersVisitsOfTheDayByMemberAndDay) {
    if (GetParam() != Engine::SQLite) GTEST_SKIP() << "the plans checked are SQLite's";
    const char* const fills[] = {
        "INSERT INTO InscrTypes (ID, Name, FitnAct) VALUES (1, 'Fitness', true)",
        "INSERT INTO Members (Number, LastName, Sex) WITH RECURSIVE n(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM n WHERE x < 500) "
        "SELECT x, 'M' || x, x % 2 FROM n",
        "INSERT INTO Inscriptions (ClientID, SubscrID, StartDate, EndDate, Status, MaxVisits) WITH RECURSIVE n(x) AS "
        "(SELECT 1 UNION ALL SELECT x + 1 FROM n WHERE x < 500) SELECT x, 1, '2025-01-01', '2025-12-31', 1, 3000 FROM n",
        // Forty visits for each member, most on the same inscription, over many days.
        "INSERT INTO Visits (ClientID, SubscrID, VisitDate, Checkin, LastCheckin, Status) WITH RECURSIVE n(x) AS "
        "(SELECT 1 UNION ALL SELECT x + 1 FROM n WHERE x < 20000) SELECT 1 + x % 500, 1 + x % 500, "
        "date('2025-06-04', '-' || (x / 500) || ' days'), '09:00:00.000', '09:00:00.000', 1 FROM n",
    };
    for (const char* sql : fills) execSql(d(), sql);
    gatherPlannerStatistics(d(), data_->dialect());
    const QDateTime now(QDate(2025, 6, 4), QTime(12, 0));

    StatementRecorder seen([](const QString& sql) {
        return sql.startsWith(QStringLiteral("SELECT"), Qt::CaseInsensitive) && sql.contains(QStringLiteral("Visits"), Qt::CaseInsensitive);
    });
    RecordingDoorOpener door;
    for (const int member : {10, 11}) {
        // The first pass writes his visit, the second finds it again (re-entry).
        EXPECT_EQ(ProcessGateVisit(*data_, GatePass{member, 0, false, member, now}, {}, &door), 0);
        EXPECT_EQ(ProcessGateVisit(*data_, GatePass{member, 0, false, member, now.addSecs(3600)}, {}, &door), 0);
    }
    (void)LatestVisitOfDay(*data_, 12, now.date());
    (void)FindRecentVisitForResource(*data_, 12, 1, now);
    ASSERT_GE(seen.size(), 4u);
    seen.stop();

    // A read of the member's visits that the index narrows to the member alone walks all his days.
    const QStringList memberOnly = seen.planLines(d(), QRegularExpression(QStringLiteral("\\bVisits\\b.*\\(ClientID=\\?\\)")));
    EXPECT_TRUE(memberOnly.isEmpty()) << memberOnly.join(QLatin1Char('\n')).toStdString();
    const QStringList scans = seen.fullScans(d(), QStringLiteral("Visits"));
    EXPECT_TRUE(scans.isEmpty()) << scans.join(QLatin1Char('\n')).toStdString();
}

VELDESK_INSTANTIATE_ENGINES(VisitsTest);
