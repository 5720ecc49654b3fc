// The inscription analysis of a month on a generated chain of ten years, as each engine plans it
// with the statistics the program gathers: a fixed number of statements whatever the size of the
// club, and the visits read through an index. SQLite's plan is checked for every read; on
// PostgreSQL the visits up to the month's end (every visit of the club's history up to then, the
// figure "visits" and its member lists) are read whole, which the planner rightly does
// sequentially, so there the reads of one month's visits are checked.
#include "statistics/inscription_analysis.h"

#include "core/db/sql.h"
#include "tests/support/chain_fixture.h"
#include "tests/support/query_plans.h"

#include <map>
#include <set>

using namespace vd;
using namespace vd::test;

namespace {

// With the renewals, limited inscriptions, analysis groups and stop periods the analysis reads.
class InscriptionAnalysisPlanTest : public ChainTest {
protected:
    bench::ChainSize chainSize() const override {
        bench::ChainSize size = ChainTest::chainSize();
        size.retentionData = true;
        return size;
    }
};

TEST_P(InscriptionAnalysisPlanTest, AMonthReadsTheVisitsThroughAnIndexInAFixedNumberOfStatements) {
    const QDate month = today().addMonths(-2);
    StatementRecorder seen([](const QString& sql) { return sql.startsWith(QStringLiteral("SELECT"), Qt::CaseInsensitive); });
    const auto rows = ComputeInscriptionAnalysis(*data_, month.year(), month.month(), today());
    ASSERT_FALSE(rows.empty());
    QStringList statements;
    const bool postgres = data_->dialect().isPostgres();
    std::vector<StatementPlan> plans = seen.plans(d(), postgres);
    for (const StatementPlan& p : plans) statements << p.sql;
    // Ten grouped reads, the club's analysis groups and the types (and what the texts read).
    EXPECT_LE(plans.size(), 13u) << statements.join('\n').toStdString();

    StatementRecorder lists([](const QString& sql) { return sql.startsWith(QStringLiteral("SELECT"), Qt::CaseInsensitive); });
    for (const int column : {iaTotal, iaNew, iaRenewed, iaRestarted, iaStops, iaInvNew, iaNewInvOther, iaTotalVisits, iaFemale})
        InscriptionAnalysisMembers(*data_, month.year(), month.month(), column, InscriptionAnalysisScope::all(), today());
    const std::vector<StatementPlan> listPlans = lists.plans(d(), postgres);
    EXPECT_EQ(listPlans.size(), 9u);  // one each
    plans.insert(plans.end(), listPlans.begin(), listPlans.end());
    if (postgres)
        std::erase_if(plans, [](const StatementPlan& p) { return !p.sql.contains(QStringLiteral("VisitDate >= ?")); });
    const QStringList scans = fullScans(plans, QStringLiteral("Visits|v"));
    EXPECT_TRUE(scans.isEmpty()) << scans.join(QLatin1Char('\n')).toStdString();
}

// The figures of a month on the chain, counted again in memory from plain reads of every
// inscription, stop period and visit by the rules as they are written.
TEST_P(InscriptionAnalysisPlanTest, TheChainsFiguresCountedAgainInMemory) {
    const QDate month = today().addMonths(-3);
    const QDate F(month.year(), month.month(), 1), D = F.addMonths(1).addDays(-1);
    struct Ins {
        int id, client, type;
        QDate start, end, last;
        bool notRestart, restarted, usedUp;  // notRestart: Restart false, not merely empty
    };
    std::vector<Ins> all;
    for (QSqlQuery q = execSql(d(), "SELECT ID, ClientID, SubscrID, StartDate, EndDate, LastVisit, "
                                    "CASE WHEN Restart = ? THEN 1 ELSE 0 END, CASE WHEN Restarted = ? THEN 1 ELSE 0 END, "
                                    "CASE WHEN COALESCE(VisitsDone, 0) >= COALESCE(MaxVisits, 1000) THEN 1 ELSE 0 END, "
                                    "CASE WHEN Restart = ? THEN 1 ELSE 0 END FROM Inscriptions",
                               {true, true, false});
         q.next();) {
        all.push_back({q.value(0).toInt(), q.value(1).toInt(), q.value(2).toInt(), q.value(3).toDate(), q.value(4).toDate(),
                       q.value(5).toDate(), q.value(9).toInt() != 0, q.value(7).toInt() != 0, q.value(8).toInt() != 0});
    }
    std::map<int, int> firstId;
    for (const Ins& i : all)
        if (!firstId.count(i.client) || i.id < firstId[i.client]) firstId[i.client] = i.id;
    std::map<int, int> total, fresh, restarted, renewed, finished, other;
    std::map<int, std::set<int>> used;
    const auto in = [&](const QDate& x) { return x.isValid() && x >= F && x <= D; };
    for (const Ins& i : all) {
        const bool running = i.start <= D && i.end >= D;
        const bool starts = in(i.start);
        if (running) ++total[i.type];
        if (running && starts && i.id == firstId[i.client]) ++fresh[i.type];
        int pairs = 0;
        for (const Ins& r : all)
            if (r.client == i.client && r.type == i.type && r.id < i.id && r.restarted && r.end.daysTo(i.start) < 2) ++pairs;
        if (running && starts) restarted[i.type] += pairs;
        if (starts && i.id > firstId[i.client] && pairs == 0) ++renewed[i.type];
        const bool ended = in(i.end) || (i.usedUp && in(i.last));
        if (i.notRestart && ended) {
            ++finished[i.type];
            QDate later;
            for (const Ins& o : all)
                if (o.client == i.client && o.id != i.id && (!later.isValid() || o.end > later)) later = o.end;
            if (later.isValid() && i.end < later) ++other[i.type];
        }
        if (i.start <= D && i.type != 0) used[i.type].insert(i.client);
    }
    std::map<int, int> visits, female;
    std::map<int, int> typeOf;
    for (QSqlQuery q = execSql(d(), "SELECT ID, SubscrID FROM Inscriptions"); q.next();) typeOf[q.value(0).toInt()] = q.value(1).toInt();
    for (QSqlQuery q = execSql(d(), "SELECT SubscrID, Gender FROM Visits WHERE VisitDate <= ?", {D}); q.next();) {
        const auto t = typeOf.find(q.value(0).toInt());
        if (t == typeOf.end()) continue;
        ++visits[t->second];
        if (!q.value(1).isNull() && q.value(1).toInt() == 1) ++female[t->second];
    }
    const auto rows = ComputeInscriptionAnalysis(*data_, month.year(), month.month(), today());
    ASSERT_FALSE(rows.empty());
    int checked = 0;
    for (const InscriptionAnalysisRow& r : rows) {
        const auto of = [&](std::map<int, int>& m) { return m.count(r.ID) ? std::optional<int>(m[r.ID]) : std::nullopt; };
        EXPECT_EQ(r.Total, of(total)) << r.Name.toStdString();
        EXPECT_EQ(r.New, of(fresh)) << r.Name.toStdString();
        EXPECT_EQ(r.Restarted.value_or(0), restarted[r.ID]) << r.Name.toStdString();
        EXPECT_EQ(r.Renewed, of(renewed)) << r.Name.toStdString();
        EXPECT_EQ(r.NewInvOther, of(other)) << r.Name.toStdString();
        if (finished.count(r.ID)) EXPECT_EQ(r.InvNew, finished[r.ID] - other[r.ID]) << r.Name.toStdString();
        if (used.count(r.ID)) EXPECT_EQ(r.Invalid, std::max(0, int(used[r.ID].size()) - total[r.ID])) << r.Name.toStdString();
        EXPECT_EQ(r.totalvisits, of(visits)) << r.Name.toStdString();
        if (r.totalvisits) EXPECT_EQ(r.Female, female[r.ID]) << r.Name.toStdString();
        checked += r.Total.value_or(0);
    }
    EXPECT_GT(checked, 50);  // the month has enough running inscriptions to show a fault
}

VELDESK_INSTANTIATE_ENGINES(InscriptionAnalysisPlanTest);

}  // namespace
