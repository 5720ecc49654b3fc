// The retention window's visit-frequency and absence pages, each for the twelve months that end
// with last month, on the generated chain (CHAIN_DIR, CHAIN_PG_DATABASE): each page beside one
// GROUP BY of the rows it reads (the visits or booking lines of the period per member and month,
// or per member for the absence between two periods). On SQLite and PostgreSQL, interleaved
// iteration by iteration; the goal is at most 2. Before the timing, every page is run for two
// months and for twelve with its statements counted: the counts must be equal (no statement per
// member or per month), and they are printed.
#include "bench/bench_support.h"

#include "core/db/sql.h"
#include "statistics/retention_frequency.h"

#include <benchmark/benchmark.h>
#include <cstdio>

using namespace vd;
using namespace vd::bench;

namespace {

struct Club : BenchClub {
    QDate today;
    RetentionPeriod period;
    AbsencePeriods absence;
};

using PageRun = std::function<void(Club&, const RetentionPeriod&)>;

struct Page {
    const char* name;
    PageRun run;
    QString (*bare)(const Club&, QVariantList&);
};

// Runs the page and counts its statements.
std::size_t statementsOf(Club& c, const PageRun& run, const RetentionPeriod& p) {
    std::size_t n = 0;
    setStatementObserver([&](const QSqlDatabase&, const QString&, const QVariantList&) { ++n; });
    try {
        run(c, p);
    } catch (...) {
        setStatementObserver({});
        throw;
    }
    setStatementObserver({});
    return n;
}

QString visitsBare(const Club& c, QVariantList& params) {
    params << c.period.start << c.period.end();
    return QStringLiteral("SELECT v.Year, v.Month, v.ClientID, COUNT(v.ID) FROM Visits v WHERE v.VisitDate >= ? AND v.VisitDate <= ? "
                          "AND v.ClientID > 0 GROUP BY v.Year, v.Month, v.ClientID");
}

QString typeVisitsBare(const Club& c, QVariantList& params) {
    params << c.period.start << c.period.end();
    return QStringLiteral("SELECT v.InscrID, v.Year, v.Month, v.ClientID, COUNT(v.ID) FROM Visits v WHERE v.VisitDate >= ? AND v.VisitDate <= ? "
                          "AND v.InscrID > 0 AND v.ClientID > 0 GROUP BY v.InscrID, v.ClientID, v.Year, v.Month");
}

QString linesBare(const Club& c, QVariantList& params, const char* key) {
    params << c.period.start << std::min(c.period.end(), c.today) << 0 << 2 << 6 << 5;
    return QStringLiteral("SELECT %1, rd.Year, rd.Month, rd.CliNum, COUNT(rd.ID) FROM ReservDetails rd JOIN Resourses r ON r.ID = rd.ResID "
                          "WHERE rd.resDate >= ? AND rd.resDate <= ? AND rd.ResID > 0 AND rd.CliNum > 0 AND rd.CliType = ? "
                          "AND COALESCE(rd.Status, 0) <> ? AND COALESCE(rd.Status, 0) <> ? AND COALESCE(rd.ExtStatus, 0) <> ? "
                          "GROUP BY %1, rd.CliNum, rd.Year, rd.Month")
        .arg(QLatin1String(key));
}
QString groupLinesBare(const Club& c, QVariantList& params) { return linesBare(c, params, "r.IDBook"); }
QString activityLinesBare(const Club& c, QVariantList& params) { return linesBare(c, params, "r.ID"); }

// The absence reads the period's visits per member and month (their last ones).
QString lastVisitsBare(const Club& c, QVariantList& params) {
    params << c.period.start << c.period.end();
    return QStringLiteral("SELECT v.ClientID, v.Year, v.Month, MAX(v.VisitDate) FROM Visits v WHERE v.VisitDate >= ? AND v.VisitDate <= ? "
                          "AND v.ClientID > 0 GROUP BY v.ClientID, v.Year, v.Month");
}

// The members who came in the two periods, per member.
QString periodsBare(const Club& c, QVariantList& params) {
    params << c.absence.hadFrom << c.absence.noUntil;
    return QStringLiteral("SELECT v.ClientID, COUNT(v.ID) FROM Visits v WHERE v.VisitDate >= ? AND v.VisitDate <= ? AND v.ClientID > 0 "
                          "GROUP BY v.ClientID");
}

const Page kPages[] = {
    {"retention: frequency total (FreQTot)", [](Club& c, const RetentionPeriod& p) { benchmark::DoNotOptimize(ComputeFreqTotal(*c.data, p)); },
     visitsBare},
    {"retention: frequency per type (FreqInsMonth)",
     [](Club& c, const RetentionPeriod& p) { benchmark::DoNotOptimize(ComputeFreqPerInscrType(*c.data, p, QStringLiteral("FreqInsMonth"))); },
     typeVisitsBare},
    {"retention: frequency per booking group (FreqActMonthGroup)",
     [](Club& c, const RetentionPeriod& p) { benchmark::DoNotOptimize(ComputeFreqPerActivityGroup(*c.data, p, c.today)); }, groupLinesBare},
    {"retention: frequency per activity (FreqActMonth)",
     [](Club& c, const RetentionPeriod& p) { benchmark::DoNotOptimize(ComputeFreqPerActivity(*c.data, p, c.today)); }, activityLinesBare},
    {"retention: absence (NotCome)", [](Club& c, const RetentionPeriod& p) { benchmark::DoNotOptimize(ComputeNotCome(*c.data, p)); },
     lastVisitsBare},
    {"retention: came and stopped (periods)",
     [](Club& c, const RetentionPeriod&) { benchmark::DoNotOptimize(CountAbsentMembers(*c.data, c.absence, c.today)); }, periodsBare},
};

void fill(Club& c) {
    c.today = QDate::currentDate();
    // The twelve whole months before this one.
    c.period = DefaultRetentionPeriod(c.today.addMonths(-1));
    // As the window proposes them: came last month, not since the first of this month.
    const QDate monthStart(c.today.year(), c.today.month(), 1);
    c.absence.noFrom = monthStart;
    c.absence.noUntil = c.today;
    c.absence.hadFrom = monthStart.addMonths(-1);
    c.absence.hadUntil = monthStart.addDays(-1);
    c.absence.excludeStopPeriods = true;
    c.absence.excludeInvalid = true;
    const qint64 members = scalar(c.data->database(), QStringLiteral("SELECT COUNT(*) FROM Members")).toLongLong();
    const qint64 visits = scalar(c.data->database(), QStringLiteral("SELECT COUNT(*) FROM Visits")).toLongLong();
    c.size = QStringLiteral("%1 members, %2 visits").arg(members).arg(visits);
    // Two months, not one: a single month's absence needs no visits of earlier months of the period.
    const QDate second = c.period.monthStart(2);
    const RetentionPeriod two = RetentionPeriod::of(c.period.start.year(), c.period.start.month(), second.year(), second.month());
    for (const Page& page : kPages) {
        const std::size_t few = statementsOf(c, page.run, two);
        const std::size_t many = statementsOf(c, page.run, c.period);
        std::printf("%s on %s: %zu statements for two months, %zu for twelve\n", page.name, qPrintable(c.engine), few, many);
        if (few != many) throw std::runtime_error(std::string(page.name) + ": the statements grow with the months");
    }
}

StepMaker pageJob(const PageRun& run) {
    return stepAs<Club>([run](Club& c) -> Step { return [&c, run](Iteration&) { run(c, c.period); }; });
}

StepMaker bareQuery(QString (*make)(const Club&, QVariantList&)) {
    return stepAs<Club>([make](Club& c) -> Step {
        QVariantList params;
        const QString sql = make(c, params);
        return [&c, sql, params](Iteration&) { benchmark::DoNotOptimize(drain(execSql(c.data->database(), sql, params))); };
    });
}

}  // namespace

int main(int argc, char** argv) {
    BenchPlan plan;
    plan.postgresDatabase = QStringLiteral("veldesk_retention_bench");
    plan.data = ClubData::Chain;
    plan.make = makeClub<Club>;
    plan.fill = fillAs<Club>(fill);
    for (const Page& page : kPages) {
        JobAgainstBare run{page.name};
        run.jobStep = pageJob(page.run);
        run.bareStep = bareQuery(page.bare);
        run.goal = 2;
        run.unit = benchmark::kMillisecond;
        plan.runs.push_back(run);
    }
    return runJobsAgainstBare(argc, argv, plan);
}
