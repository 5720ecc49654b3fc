// The visits of the management overview: per month in total, by gender, the average age, per
// calendar week and per booking group; all in one statement, none reading the whole visits table.
#include "core/db/planner_statistics.h"
#include "core/db/sql.h"
#include "core/texts/captions.h"
#include "statistics/management_overview.h"
#include "tests/statistics/overview_test_support.h"
#include "tests/support/query_plans.h"
#include "tests/support/test_db.h"

using namespace vd;
using namespace vd::test;

namespace {

OverviewRow row(const QString& name, std::array<QString, 3> m = {}, std::optional<int> key = {}) {
    OverviewRow r;
    r.name = name;
    r.m = std::move(m);
    r.keyID = key;
    return r;
}

class OverviewVisitsTest : public DataTest {
protected:
    // January 2008 against January 2007 and December 2007.
    OverviewBuild build() {
        OverviewBuild b;
        b.db = d();
        b.months = MakeOverviewMonths(2008, 1, true, true, true);
        b.today = QDate(2008, 6, 15);
        return b;
    }
    void visit(const char* date, const QVariant& age, const QVariant& gender, int resId) {
        execSql(d(), "INSERT INTO Visits (ClientID, VisitDate, Age, Gender, ResID) VALUES (1, ?, ?, ?, ?)",
                {QDate::fromString(QString::fromLatin1(date), Qt::ISODate), age, gender, resId});
    }
    static QString week(int w) { return GetCaption(433) + " " + GetCaption(1652) + " " + QString::number(w); }
    static QString days(qint64 count, int n) { return QStringLiteral("%1 (%2 %3)").arg(count).arg(n).arg(GetCaption(102)); }
};

}  // namespace

// January 2008: ages 34 and 35 average 34.5; December 2007 has no visit: count 0, average 0,
// no gender figures; a booking group visited only in January 2007 has a figure in column 2 only,
// and a visit to a resource without a group or to none counts in no group.
TEST_P(OverviewVisitsTest, TotalsWeeksAndBookingGroupsOfTheMonths) {
    execSql(d(), "INSERT INTO BookGroupNames (ID, Name) VALUES (1, 'Fitness'), (2, 'Squash')");
    execSql(d(), "INSERT INTO Resourses (ID, Name, IDBook) VALUES (10, 'Gym', 1), (20, 'Court', 2), (30, 'Sauna', 99)");
    visit("2008-01-03", 34, 0, 10);
    visit("2008-01-29", 35, 1, 30);
    visit("2007-01-10", 40, 1, 20);
    visit("2007-01-31", QVariant(), QVariant(), 0);
    visit("2008-02-01", 50, 0, 10);  // the month after
    visit("2006-12-31", 50, 0, 10);

    OverviewBuild b = build();
    const OverviewTable t = BuildOverVisits(b);
    // Week slots: January 2008 6, 7, 7, 7, 4 days; January 2007 7, 7, 7, 7, 3; December 2007
    // (from a Saturday) 2, 7, 7, 7, 7, 1.
    const std::vector<OverviewRow> expected{
        row(GetCaption(1669), {"2", "2", "0"}),
        row(GetCaption(1670), {"1", "0", QString()}),
        row(GetCaption(1671), {"1", "1", QString()}),
        row(GetCaption(1672), {"34.5", "40", "0"}),
        row(QString()),
        row(week(1), {days(1, 6), "0", days(0, 2)}),
        row(week(2), {"0", "1", "0"}),
        row(week(3), {"0", "0", "0"}),
        row(week(4), {"0", "0", "0"}),
        row(week(5), {days(1, 4), days(1, 3), "0"}),
        row(week(6), {QString(), QString(), days(0, 1)}),
        row(QString()),
        row(GetCaption(1673)),
        row("Fitness", {"1", QString(), QString()}, 1),
        row("Squash", {QString(), "1", QString()}, 2),
    };
    EXPECT_EQ(t.rows, expected);

    // The counts are those of the database, month by month and week by week.
    for (int k = 1; k <= 3; ++k) {
        const OverviewMonth& m = b.months.record(k);
        EXPECT_EQ(t.rows[0].m[size_t(k - 1)],
                  scalar(d(), "SELECT COUNT(*) FROM Visits WHERE VisitDate BETWEEN ? AND ?", {m.startDate, m.endDate}).toString());
        for (int w = 1; w <= 6; ++w) {
            const OverviewWeek& wk = m.weeks[size_t(w - 1)];
            if (!wk.used) continue;
            const qint64 n = scalar(d(), "SELECT COUNT(*) FROM Visits WHERE VisitDate BETWEEN ? AND ?", {wk.firstDay, wk.lastDay}).toLongLong();
            EXPECT_TRUE(t.rows[size_t(4 + w)].m[size_t(k - 1)].startsWith(QString::number(n))) << "column " << k << " week " << w;
        }
    }
}

// One statement for the three months, their weeks and their groups, however many visits.
TEST_P(OverviewVisitsTest, OneStatementWhateverTheVisits) {
    const auto count = [&] {
        StatementRecorder seen([](const QString& sql) { return themeStatement(sql); });
        OverviewBuild b = build();
        (void)BuildOverVisits(b);
        return seen.size();
    };
    EXPECT_EQ(count(), 1u);
    execSql(d(), "INSERT INTO BookGroupNames (ID, Name) VALUES (1, 'Fitness'), (2, 'Squash')");
    execSql(d(), "INSERT INTO Resourses (ID, Name, IDBook) VALUES (10, 'Gym', 1), (20, 'Court', 2)");
    for (int day = 1; day <= 31; ++day)
        for (const int res : {10, 20}) {
            visit(qPrintable(QDate(2008, 1, day).toString(Qt::ISODate)), 20 + day, day % 2, res);
            visit(qPrintable(QDate(2007, 12, day).toString(Qt::ISODate)), 20 + day, day % 2, res);
        }
    EXPECT_EQ(count(), 1u);

    // The status tells the theme, the totals, each week row as it is made, then the groups.
    OverviewBuild b = build();
    QStringList told;
    b.progress = [&](const QString& theme, const QString& step) {
        told << step;
        return theme == GetCaption(433);
    };
    (void)BuildOverVisits(b);
    EXPECT_EQ(told, (QStringList{QString(), GetCaption(1669), week(1), week(2), week(3), week(4), week(5), week(6), GetCaption(1673)}));
}

VELDESK_INSTANTIATE_ENGINES(OverviewVisitsTest);

namespace {

class OverviewVisitsPlanTest : public SqlitePlanTest {
protected:
    std::vector<const char*> fills() const override {
        return {
            "INSERT INTO BookGroupNames (ID, Name) VALUES (1, 'Fitness'), (2, 'Squash')",
            "INSERT INTO Resourses (ID, Name, IDBook) WITH RECURSIVE n(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM n WHERE x < 20) "
            "SELECT x, 'R' || x, 1 + x % 2 FROM n",
            "INSERT INTO Visits (ClientID, VisitDate, Age, Gender, ResID) WITH RECURSIVE n(x) AS "
            "(SELECT 1 UNION ALL SELECT x + 1 FROM n WHERE x < 30000) SELECT x % 2000, date('2000-01-01', (x % 3000) || ' days'), "
            "18 + x % 50, x % 2, 1 + x % 20 FROM n",
        };
    }
    bool keep(const QString& sql) const override { return themeStatement(sql); }
};

}  // namespace

TEST_P(OverviewVisitsPlanTest, TheStatementReadsOnlyTheVisitsOfTheMonths) {
    OverviewBuild b;
    b.db = d();
    b.months = MakeOverviewMonths(2006, 3, true, true, true);
    b.today = QDate(2008, 6, 15);
    const OverviewTable t = BuildOverVisits(b);
    ASSERT_EQ(seen_->size(), 1u);
    EXPECT_NE(t.rows[0].m[0], "0");
    const QStringList scans = fullScans(seen_->plans(d(), false), QStringLiteral("Visits|v"));
    EXPECT_TRUE(scans.isEmpty()) << scans.join(QLatin1Char('\n')).toStdString();
}

VELDESK_INSTANTIATE_ENGINES(OverviewVisitsPlanTest);
