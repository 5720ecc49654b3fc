// The planner statistics: gathered when the schema is made or changed and after a reindex,
// again at start once older than the club allows; with them SQLite takes the index that
// narrows a query to the client's rows.
#include "core/db/planner_statistics.h"
#include "core/db/sql.h"
#include "tests/support/test_db.h"

using namespace vd;
using namespace vd::test;

namespace {
using K = ColumnKind;

// Instalments as the amount due reads them: many per client, nearly all booked.
std::vector<TableDef> instalmentCatalogue() {
    return {{"MonthlyPayments", "memberships", "",
             {{"ID", K::AutoInc}, {"ClientID", K::Integer}, {"ActDate", K::Date}, {"Booked", K::Bool}, {"DateAfter", K::Bool},
              {"AmountInclVAT", K::Money}, {"AmountPaid", K::Money}},
             {"ID"},
             {{"ID_CLIENTID", {"ClientID"}}, {"ID_BOOKED", {"Booked"}}, {"ID_DATEAFTER", {"DateAfter"}}, {"ID_ACTDATE1", {"ActDate"}}}}};
}

void setInfo(const QSqlDatabase& db, const Dialect& d, const char* name, const QVariant& value) {
    execSql(db, d.upsert(QStringLiteral("SchemaInfo"), {QStringLiteral("Name"), QStringLiteral("Value")}, {QStringLiteral("Name")}),
            {QString::fromLatin1(name), value});
}

class PlannerStatisticsTest : public EngineTest {
protected:
    bool sqlite() const { return GetParam() == Engine::SQLite; }
};
}  // namespace

TEST_P(PlannerStatisticsTest, GatheredWithANewSchemaAndAgainWhenTooOld) {
    Catalogue cat(instalmentCatalogue());
    const QDate today = QDate::currentDate();
    {
        auto data = db().openData(cat);
        // PostgreSQL keeps its own as rows change; SQLite gets them with the new schema.
        EXPECT_EQ(plannerStatisticsDay(data->database(), data->dialect()), sqlite() ? today : QDate());
    }
    struct Case {
        int daysOld;
        QVariant clubLimit;  // SchemaInfo statistics_days; null: the default
        bool gathered;
    };
    const Case cases[] = {
        {kDefaultStatisticsDays, QVariant(), false},
        {kDefaultStatisticsDays + 1, QVariant(), true},
        {30, 60, false},
        {61, 60, true},
        {-3, QVariant(), true},  // a day in the future is no day to trust
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.daysOld);
        {
            auto data = db().openData(cat);
            setInfo(data->database(), data->dialect(), "statistics_day", int(today.addDays(-c.daysOld).toJulianDay()));
            setInfo(data->database(), data->dialect(), "statistics_days", c.clubLimit);
        }
        auto data = db().openData(cat);
        const QDate day = plannerStatisticsDay(data->database(), data->dialect());
        EXPECT_EQ(day, sqlite() && c.gathered ? today : today.addDays(-c.daysOld));
    }
    // A reindex gathers them on both engines.
    auto data = db().openData(cat);
    setInfo(data->database(), data->dialect(), "statistics_day", int(today.addDays(-2).toJulianDay()));
    ASSERT_TRUE(data->reindexDatabase().ok);
    EXPECT_EQ(plannerStatisticsDay(data->database(), data->dialect()), today);
}

// Without statistics SQLite sums a client's open instalments through the index of the booked
// flag, which narrows nothing; with them it takes the client's index.
TEST_P(PlannerStatisticsTest, WithThemSqliteSumsAClientsInstalmentsByTheClientsIndex) {
    if (!sqlite()) GTEST_SKIP() << "PostgreSQL chooses by the statistics it keeps itself";
    Catalogue cat(instalmentCatalogue());
    auto data = db().openData(cat);
    QSqlDatabase d = data->database();
    execSql(d, "INSERT INTO MonthlyPayments (ClientID, ActDate, Booked, DateAfter, AmountInclVAT) "
               "WITH RECURSIVE n(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM n WHERE x < 4000) "
               "SELECT x % 400, date('2020-01-01', (x % 1000) || ' days'), x % 40 <> 0, false, 25 FROM n");
    const QString plan = QStringLiteral(
        "EXPLAIN QUERY PLAN SELECT SUM(AmountInclVAT - COALESCE(AmountPaid, 0)) FROM MonthlyPayments "
        "WHERE ClientID = ? AND Booked = false AND ActDate <= ? AND DateAfter = false");
    auto indexUsed = [&] {
        QSqlQuery q = execSql(d, plan, {17, QDate(2024, 1, 1)});
        QString detail;
        while (q.next()) detail += q.value(3).toString() + QLatin1Char('\n');
        return detail;
    };
    gatherPlannerStatistics(d, data->dialect());
    EXPECT_TRUE(indexUsed().contains(QStringLiteral("ix_monthlypayments_id_clientid"))) << indexUsed().toStdString();
}

namespace {
// SQLite's statistics of one index: the rows and the rows per key of its first column.
std::pair<qint64, qint64> indexStatistics(const QSqlDatabase& db, const char* index) {
    const QStringList stat = scalar(db, "SELECT stat FROM sqlite_stat1 WHERE idx = ?", {QString::fromLatin1(index)}).toString().split(' ');
    return {stat.value(0).toLongLong(), stat.value(1).toLongLong()};
}
void fillInstalments(const QSqlDatabase& db, int first, int last) {
    execSql(db, "INSERT INTO MonthlyPayments (ClientID, ActDate, Booked, DateAfter, AmountInclVAT) "
                "WITH RECURSIVE n(x) AS (SELECT ? UNION ALL SELECT x + 1 FROM n WHERE x < ?) "
                "SELECT x % 400, date('2020-01-01', (x % 1000) || ' days'), x % 40 <> 0, false, 25 FROM n",
            {first, last});
}
}  // namespace

// Every row is read: the booked flag of 6,000 instalments has 3,000 rows per value, not the
// rows of a sample, and the start gathers again only the tables whose rows changed.
TEST_P(PlannerStatisticsTest, SqliteCountsEveryRowAndRefreshesTheTablesThatChanged) {
    if (!sqlite()) GTEST_SKIP() << "PostgreSQL samples by its own defaults";
    std::vector<TableDef> tables = instalmentCatalogue();
    tables.push_back({"Notes", "memberships", "", {{"ID", K::AutoInc}, {"ClientID", K::Integer}}, {"ID"}, {{"ID_CLIENTID", {"ClientID"}}}});
    Catalogue cat(tables);
    const QDate today = QDate::currentDate();
    {
        auto data = db().openData(cat);
        fillInstalments(data->database(), 1, 6000);
        execSql(data->database(), "INSERT INTO Notes (ClientID) WITH RECURSIVE n(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM n WHERE x < 50) "
                                  "SELECT x FROM n");
        gatherPlannerStatistics(data->database(), data->dialect(), today.addDays(-30));
        EXPECT_EQ(indexStatistics(data->database(), "ix_monthlypayments_id_booked"), std::make_pair(qint64(6000), qint64(3000)));
        EXPECT_TRUE(tablesWithStaleStatistics(data->database()).isEmpty());
        // The instalments grow by half; the notes by one row, which changes nothing the planner uses.
        fillInstalments(data->database(), 6001, 9000);
        execSql(data->database(), "INSERT INTO Notes (ClientID) VALUES (7)");
        EXPECT_EQ(tablesWithStaleStatistics(data->database()), QStringList{QStringLiteral("MonthlyPayments")});
    }
    auto data = db().openData(cat);  // a month old: gathered again at start
    EXPECT_EQ(plannerStatisticsDay(data->database(), data->dialect()), today);
    EXPECT_EQ(indexStatistics(data->database(), "ix_monthlypayments_id_booked"), std::make_pair(qint64(9000), qint64(4500)));
    EXPECT_EQ(indexStatistics(data->database(), "ix_notes_id_clientid").first, 50);
}

VELDESK_INSTANTIATE_ENGINES(PlannerStatisticsTest);
