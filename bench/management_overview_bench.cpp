// The management overview's seven themes, each built for one month against the same month a
// year earlier and the month before, on a club chain generated with what the overview reads
// (50,000 members over ten years, VELDESK_BENCH_MEMBERS for a smaller one: linked inscription
// payments, booking groups, visits on resources, time slots, stop periods). Each theme is set
// beside one GROUP BY of the rows it reads for the three months (the visits: one GROUP BY month,
// week, gender and booking group). On SQLite and PostgreSQL, interleaved iteration by iteration;
// the goal is at most 2. With VELDESK_BENCH_OVERVIEW_CHAIN=1 it runs on the chain CHAIN_DIR and
// CHAIN_PG_DATABASE name instead, one generated with `veldesk_generate_chain --overview`.
#include "bench/bench_support.h"
#include "bench/chain_data.h"

#include "core/db/sql.h"
#include "core/texts/captions.h"
#include "statistics/management_overview.h"

#include <benchmark/benchmark.h>

using namespace vd;
using namespace vd::bench;

namespace {

const qint64 g_members = sizeFromEnvironment("VELDESK_BENCH_MEMBERS", 50000);

struct Club : BenchClub {
    QDate today;
    OverviewMonths months;
};

const bool g_onChain = qEnvironmentVariableIntValue("VELDESK_BENCH_OVERVIEW_CHAIN") == 1;

void fill(Club& c) {
    c.today = QDate::currentDate();
    if (!g_onChain) {
        ChainSize size;
        size.members = int(g_members);
        size.overviewData = true;
        generateChain(*c.data, size, c.today, {});
    }
    // The last whole month, so that the renewal clause of the running month stays out.
    const QDate chosen = c.today.addMonths(-1);
    c.months = MakeOverviewMonths(chosen.year(), chosen.month(), true, true, true);
    GetCaption(1);  // the texts are read once, before any timing
    const qint64 members = scalar(c.data->database(), QStringLiteral("SELECT COUNT(*) FROM Members")).toLongLong();
    c.size = QStringLiteral("%1 members, ten years").arg(members);
}

// The three compared months as one condition on `column`, with its values.
QString inMonths(const Club& c, const QString& column, QVariantList& params) {
    QStringList parts;
    for (int k = 1; k <= 3; ++k) {
        parts << QStringLiteral("(%1 >= ? AND %1 <= ?)").arg(column);
        params << c.months.record(k).startDate << c.months.record(k).endDate;
    }
    return QLatin1Char('(') + parts.join(QStringLiteral(" OR ")) + QLatin1Char(')');
}

// Which of the three months a date of `column` lies in, as a grouping key.
QString monthKey(const Club& c, const QString& column, QVariantList& params) {
    QString sql = QStringLiteral("CASE");
    for (int k = 1; k <= 3; ++k) {
        sql += QStringLiteral(" WHEN %1 >= ? AND %1 <= ? THEN %2").arg(column).arg(k);
        params << c.months.record(k).startDate << c.months.record(k).endDate;
    }
    return sql + QStringLiteral(" END");
}

StepMaker themeJob(OverviewTheme theme) {
    return stepAs<Club>([theme](Club& c) -> Step {
        return [&c, theme](Iteration&) {
            OverviewBuild build;
            build.db = c.data->database();
            build.months = c.months;
            build.today = c.today;
            // As the window builds it: in its read transaction.
            benchmark::DoNotOptimize(BuildOverview(build, {theme}));
        };
    });
}

StepMaker bareQuery(std::function<QString(const Club&, QVariantList&)> make) {
    return stepAs<Club>([make](Club& c) -> Step {
        QVariantList params;
        const QString sql = make(c, params);
        return [&c, sql, params](Iteration&) { benchmark::DoNotOptimize(drain(execSql(c.data->database(), sql, params))); };
    });
}

// The inscriptions the members theme reads (those ending on or after the day before the
// previous year's month a year earlier) with each client's first start, grouped by client.
QString membersBare(const Club& c, QVariantList& params) {
    params << c.months.record(2).startDate.addYears(-1).addDays(-1);
    return QStringLiteral("SELECT i.ClientID, COUNT(*), MAX(i.EndDate), (SELECT MIN(f.StartDate) FROM Inscriptions f WHERE f.ClientID = i.ClientID) "
                          "FROM Inscriptions i WHERE i.EndDate >= ? GROUP BY i.ClientID");
}

QString visitsBare(const Club& c, QVariantList& params) {
    const QString month = monthKey(c, QStringLiteral("v.VisitDate"), params);
    const QString where = inMonths(c, QStringLiteral("v.VisitDate"), params);
    return QStringLiteral("SELECT %1, v.Week, v.Gender, r.IDBook, COUNT(*) FROM Visits v LEFT JOIN Resourses r ON r.ID = v.ResID "
                          "WHERE %2 GROUP BY 1, v.Week, v.Gender, r.IDBook")
        .arg(month, where);
}

// The rows the turnover reads, in one GROUP BY: the months' payments of inscriptions,
// memberships and bookings, every payment of the inscriptions whose period touches a month, and
// the order lines of the months' product payments.
QString turnoverBare(const Club& c, QVariantList& params) {
    const QString month = monthKey(c, QStringLiteral("\"date\""), params);
    const QString where = inMonths(c, QStringLiteral("\"date\""), params);
    params << 1 << 3 << 5 << c.months.record(2).startDate << c.months.record(1).endDate << 1;
    const QString lineMonth = monthKey(c, QStringLiteral("b.\"date\""), params);
    const QString lineWhere = inMonths(c, QStringLiteral("b.\"date\""), params);
    params << 0;
    return QStringLiteral("SELECT k, t, SUM(x), COUNT(*) FROM ("
                          "SELECT %1 AS k, Type AS t, AmountPaid AS x FROM BookedPayments WHERE %2 AND Type IN (?, ?, ?) "
                          "UNION ALL SELECT 4, b.Type, b.AmountPaid FROM Inscriptions i JOIN BookedPayments b ON b.SubsOrderNo = i.ID "
                          "WHERE i.EndDate >= ? AND i.StartDate <= ? AND b.Type = ? "
                          "UNION ALL SELECT %3, p.Type, l.PriceInclVAT FROM BookedPayments b JOIN OrdersList l ON l.OrderNo = b.SubsOrderNo "
                          "LEFT JOIN Products p ON p.ID = l.ProductsNo WHERE %4 AND b.Type = ?) x GROUP BY k, t")
        .arg(month, where, lineMonth, lineWhere);
}

// The inscriptions valid at one of the three month ends, and their members.
QString validBounds(const Club& c, const QString& alias, QVariantList& params) {
    params << c.months.record(2).endDate << c.months.record(1).endDate;
    return QStringLiteral("%1.EndDate >= ? AND %1.StartDate <= ?").arg(alias);
}

// The rows the club information reads, in one GROUP BY: the inscriptions valid at one of the
// month ends with their members, and the months' booked payments and visits.
QString clubInfoBare(const Club& c, QVariantList& params) {
    const QString where = validBounds(c, QStringLiteral("i"), params);
    const QString paidMonth = monthKey(c, QStringLiteral("\"date\""), params);
    const QString paidWhere = inMonths(c, QStringLiteral("\"date\""), params);
    const QString visitMonth = monthKey(c, QStringLiteral("VisitDate"), params);
    const QString visitWhere = inMonths(c, QStringLiteral("VisitDate"), params);
    return QStringLiteral("SELECT k, v, COUNT(*), SUM(x) FROM ("
                          "SELECT 0 AS k, m.City AS v, m.Sex AS x FROM Inscriptions i JOIN Members m ON m.Number = i.ClientID WHERE %1 "
                          "UNION ALL SELECT %2, NULL, AmountPaid FROM BookedPayments WHERE %3 "
                          "UNION ALL SELECT %4 + 3, NULL, 1 FROM Visits WHERE %5) x GROUP BY k, v")
        .arg(where, paidMonth, paidWhere, visitMonth, visitWhere);
}

// The inscriptions and the memberships valid at one of the month ends, per type.
QString insInfoBare(const Club& c, QVariantList& params) {
    const QString inscriptions = validBounds(c, QStringLiteral("i"), params);
    const QString memberships = validBounds(c, QStringLiteral("m"), params);
    return QStringLiteral("SELECT k, t, COUNT(*) FROM (SELECT 0 AS k, i.SubscrID AS t FROM Inscriptions i WHERE %1 "
                          "UNION ALL SELECT 1, m.MShipID FROM MemberShips m WHERE %2) x GROUP BY k, t")
        .arg(inscriptions, memberships);
}

QString resInfoBare(const Club& c, QVariantList& params) {
    const QString month = monthKey(c, QStringLiteral("resDate"), params);
    const QString where = inMonths(c, QStringLiteral("resDate"), params);
    params << 2 << 6;
    return QStringLiteral("SELECT %1, ResType, COUNT(*) FROM ReservDetails WHERE %2 AND Status <> ? AND Status <> ? GROUP BY 1, ResType")
        .arg(month, where);
}

QString actAveragesBare(const Club& c, QVariantList& params) {
    const QString month = monthKey(c, QStringLiteral("resDate"), params);
    const QString where = inMonths(c, QStringLiteral("resDate"), params);
    return QStringLiteral("SELECT %1, ResID, StartTime, AVG(QtyBooked) FROM Reservations WHERE %2 GROUP BY 1, ResID, StartTime")
        .arg(month, where);
}

}  // namespace

int main(int argc, char** argv) {
    BenchPlan plan;
    plan.postgresDatabase = QStringLiteral("veldesk_management_overview_bench");
    plan.data = g_onChain ? ClubData::Chain : ClubData::OwnFill;
    plan.make = makeClub<Club>;
    plan.fill = fillAs<Club>(fill);
    const struct {
        const char* name;
        OverviewTheme theme;
        QString (*bare)(const Club&, QVariantList&);
    } themes[] = {
        {"overview: members", OverviewTheme::Members, membersBare},
        {"overview: visits", OverviewTheme::Visits, visitsBare},
        {"overview: turnover", OverviewTheme::Turnover, turnoverBare},
        {"overview: club information", OverviewTheme::ClubInfo, clubInfoBare},
        {"overview: inscriptions and memberships", OverviewTheme::InsInfo, insInfoBare},
        {"overview: reservations", OverviewTheme::ResInfo, resInfoBare},
        {"overview: activity averages", OverviewTheme::ActAverages, actAveragesBare},
    };
    for (const auto& t : themes) {
        JobAgainstBare run{t.name};
        run.jobStep = themeJob(t.theme);
        run.bareStep = bareQuery(t.bare);
        run.goal = 2;
        run.unit = benchmark::kMillisecond;
        plan.runs.push_back(run);
    }
    return runJobsAgainstBare(argc, argv, plan);
}
