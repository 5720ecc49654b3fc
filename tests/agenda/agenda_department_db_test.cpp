// The Departments page's reads on both engines: the users it shows (the last 64 by name), each
// user's rows in his own planner, only the shown days, and as many statements for a department of
// twelve as for one of two; on a club with years of agenda rows every read goes through an index.
#include "agenda/agenda_department.h"

#include "core/db/data_module.h"
#include "core/db/planner_statistics.h"
#include "core/db/sql.h"
#include "core/db/table_rows.h"
#include "core/texts/captions.h"
#include "tests/support/query_plans.h"
#include "tests/support/test_db.h"

using namespace vd;
using namespace vd::test;

namespace {

const QDate kMonday(2024, 3, 11);
constexpr int kDepartment = 3;

class DepartmentReadsTest : public DataTest {
protected:
    void user(int number, const QString& name, int department = kDepartment) {
        insertRow(*data_, "Users", {{"Number", number}, {"UserName", QStringLiteral("u%1").arg(number)}, {"Name", name},
                                    {"Department", department}, {"MinutesStep", 1}});
    }
    int item(const char* table, int user, const QDate& date, QTime start) {
        return insertRow(*data_, table, {{"UserID", user}, {"Date", date}, {"StartTime", start}, {"EndTime", start.addSecs(3600)},
                                         {"CaptionText", "Intake"}, {"DBkey", 100 + start.hour()}})
            .toInt();
    }
    std::vector<DepartmentPlannerLoad> load(AgendaViewMode mode, bool workHours = false) {
        return LoadDepartmentPlanners(*data_, ReadDepartmentUsers(*data_, kDepartment).shown, mode, kMonday, workHours, kMonday, {});
    }
    static const DepartmentPlannerLoad& of(const std::vector<DepartmentPlannerLoad>& loads, int number) {
        for (const DepartmentPlannerLoad& l : loads)
            if (l.user.Number == number) return l;
        throw std::runtime_error("no planner of the user");
    }
    static std::vector<PlannerItemSource> sources(const DepartmentPlannerLoad& l) {
        std::vector<PlannerItemSource> out;
        for (const PlannerItem& i : l.items) out.push_back(i.source);
        return out;
    }
};

TEST_P(DepartmentReadsTest, SeventyUsersShowTheLastSixtyFourByNameAndTellTheSixOthers) {
    for (int i = 1; i <= 70; ++i) user(i, QStringLiteral("Staff %1").arg(71 - i, 2, 10, QLatin1Char('0')));
    user(80, QStringLiteral("Zoe"), kDepartment + 1);
    const DepartmentUsers users = ReadDepartmentUsers(*data_, kDepartment);
    ASSERT_EQ(users.shown.size(), 64u);
    EXPECT_EQ(users.notShown, 6);
    // "Staff 07" to "Staff 70", in name order.
    EXPECT_EQ(users.shown.front().Name, QStringLiteral("Staff 07"));
    EXPECT_EQ(users.shown.back().Name, QStringLiteral("Staff 70"));
    EXPECT_TRUE(ReadDepartmentUsers(*data_, 99).shown.empty());
}

TEST_P(DepartmentReadsTest, EachPlannerShowsItsUsersRowsOfTheShownDaysOnly) {
    user(1, QStringLiteral("Ann"));
    user(2, QStringLiteral("Bert"));
    item("Agenda", 1, kMonday, QTime(10, 0));
    item("Agenda", 1, kMonday.addDays(5), QTime(10, 0));  // Saturday
    const int bertsWithAnn = item("Agenda", 2, kMonday.addDays(1), QTime(12, 0));
    insertRow(*data_, "AgendaParticipants", {{"AgendaID", bertsWithAnn}, {"PartType", 4}, {"PartID", 1}});
    insertRow(*data_, "AgendaParticipants", {{"AgendaID", bertsWithAnn}, {"PartType", 0}, {"PartID", 1}});  // a member 1
    item("AgendaWorkHours", 2, kMonday, QTime(8, 0));

    const auto five = load(AgendaViewMode::FiveDays);
    ASSERT_EQ(five.size(), 2u);
    EXPECT_EQ(five[0].user.Name, QStringLiteral("Ann"));
    // Ann: her Monday item (not the Saturday's) and Bert's item she is staff on.
    EXPECT_EQ(sources(of(five, 1)), (std::vector{PlannerItemSource::Own, PlannerItemSource::OtherOwner}));
    EXPECT_EQ(of(five, 1).items[1].captionText, QStringLiteral("Intake Bert"));
    EXPECT_EQ(of(five, 1).items[1].position, 1);
    // Bert: his item with participants, his work hours in 15-minute blocks.
    const DepartmentPlannerLoad& bert = of(five, 2);
    ASSERT_EQ(bert.items.size(), 5u);
    EXPECT_EQ(bert.items[0].image, kImageParticipants);
    EXPECT_EQ(bert.items[1].source, PlannerItemSource::WorkHourBlock);

    EXPECT_EQ(of(load(AgendaViewMode::SevenDays), 1).items.size(), 3u);  // the Saturday's too

    // Work hours: Bert's block is his own row, and again the background of his blocks.
    const auto hours = load(AgendaViewMode::FiveDays, true);
    EXPECT_EQ(sources(of(hours, 2)).front(), PlannerItemSource::Own);
    EXPECT_EQ(of(hours, 2).view.title.endsWith(QStringLiteral(" - Work hours")), true);
    EXPECT_EQ(sources(of(hours, 1)), (std::vector{PlannerItemSource::OtherOwner}));
}

TEST_P(DepartmentReadsTest, ADepartmentOfTwelveTakesAsManyStatementsAsOneOfTwo) {
    preloadTexts();
    const auto statements = [&](bool workHours) {
        const qint64 before = statementCounts(d().connectionName()).executed;
        const auto loads = load(AgendaViewMode::SevenDays, workHours);
        EXPECT_FALSE(loads.empty());
        return statementCounts(d().connectionName()).executed - before;
    };
    user(1, QStringLiteral("Ann"));
    user(2, QStringLiteral("Bert"));
    const qint64 two = statements(false), twoHours = statements(true);
    EXPECT_EQ(two, 4);       // the users, their items, work hours, others' items
    EXPECT_EQ(twoHours, 3);  // work hours are their own rows and their blocks at once
    for (int u = 3; u <= 12; ++u) {
        user(u, QStringLiteral("User %1").arg(u));
        for (int day = 0; day < 7; ++day) {
            const int id = item("Agenda", u, kMonday.addDays(day), QTime(9 + day, 0));
            insertRow(*data_, "AgendaParticipants", {{"AgendaID", id}, {"PartType", 4}, {"PartID", u - 1}});
            item("AgendaWorkHours", u, kMonday.addDays(day), QTime(8, 0));
        }
    }
    EXPECT_EQ(statements(false), two);
    EXPECT_EQ(statements(true), twoHours);
}

VELDESK_INSTANTIATE_ENGINES(DepartmentReadsTest);

// On a club with years of agenda rows, as each engine plans them with the statistics the program
// gathers: the department's reads go through indexes and never start from the staff's
// participations, which grow with the years.
class DepartmentQueryPlanTest : public DataTest {
protected:
    void SetUp() override {
        DataTest::SetUp();
        if (IsSkipped()) return;
        const bool pg = data_->dialect().isPostgres();
        const auto numbers = [pg](int count) {
            return pg ? QStringLiteral(" FROM generate_series(1, %1) AS n(x)").arg(count)
                      : QStringLiteral(" FROM (WITH RECURSIVE n(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM n WHERE x < %1) SELECT x FROM n)")
                            .arg(count);
        };
        const auto day = [pg](const char* days) {
            return pg ? QStringLiteral("DATE '2020-01-01' + (%1)").arg(QLatin1String(days))
                      : QStringLiteral("date('2020-01-01', (%1) || ' days')").arg(QLatin1String(days));
        };
        Transaction tx(d());
        execSql(d(), "INSERT INTO Users (Number, UserName, Name, Department, MinutesStep) SELECT x, 'u' || x, 'User ' || x, x % 6, 1" +
                         numbers(60));
        execSql(d(), "INSERT INTO Agenda (UserID, \"date\", StartTime, EndTime, DBkey) SELECT 1 + x % 60, " + day("x / 60") +
                         ", '10:00:00', '11:00:00', x" + numbers(30000));
        execSql(d(), "INSERT INTO AgendaWorkHours (UserID, \"date\", StartTime, EndTime, DBkey) SELECT 1 + x % 60, " + day("x / 60") +
                         ", '09:00:00', '12:00:00', x" + numbers(20000));
        execSql(d(), "INSERT INTO AgendaParticipants (AgendaID, PartType, PartID) SELECT x, x % 5, CASE WHEN x % 5 = 4 THEN 1 + x % 60 "
                     "ELSE x END" + numbers(30000));
        tx.commit();
        gatherPlannerStatistics(d(), data_->dialect());
    }
};

TEST_P(DepartmentQueryPlanTest, EveryReadOfTheDepartmentGoesThroughAnIndex) {
    StatementRecorder seen([](const QString& sql) { return sql.startsWith(QStringLiteral("SELECT"), Qt::CaseInsensitive); });
    const std::vector<UserRecord> users = ReadDepartmentUsers(*data_, 2).shown;
    ASSERT_EQ(users.size(), 10u);
    for (const bool hours : {false, true})
        LoadDepartmentPlanners(*data_, users, AgendaViewMode::SevenDays, QDate(2020, 6, 3), hours, QDate(2020, 6, 3), {});
    const std::vector<StatementPlan> plans = seen.plans(d(), data_->dialect().isPostgres());
    ASSERT_GE(plans.size(), 6u);
    const QString tables = data_->dialect().isPostgres() ? QStringLiteral("Agenda|AgendaWorkHours|AgendaParticipants")
                                                         : QStringLiteral("Agenda|AgendaWorkHours|AgendaParticipants|A|AP|P");
    const QStringList scans = fullScans(plans, tables);
    EXPECT_TRUE(scans.isEmpty()) << scans.join(QLatin1Char('\n')).toStdString();
    const QRegularExpression byParticipant(QStringLiteral("agendaparticipants_participant"), QRegularExpression::CaseInsensitiveOption);
    for (const StatementPlan& p : plans)
        for (const QString& line : p.lines) EXPECT_FALSE(byParticipant.match(line).hasMatch()) << p.sql.toStdString() << "  ->  " << line.toStdString();
}

VELDESK_INSTANTIATE_ENGINES(DepartmentQueryPlanTest);

}  // namespace
