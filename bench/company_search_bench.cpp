// The company search on the generated chain itself (1,000 companies at 50,000 members, each
// with its booked payments among the club's million; CHAIN_DIR on SQLite, CHAIN_PG_DATABASE on
// the server VELDESK_BENCH_PG names; nothing is written), each tab beside its bare statement,
// interleaved iteration by iteration:
//   - tab 2, payment due: the search's statement built and its rows read into the result, beside
//     the bare SELECT of the same columns and first invoice address of the companies with an open
//     booked payment or a due instalment, prepared once and read to the end; goal: within 2x;
//   - tab 5, without an active inscription: the same beside the bare SELECT of the companies with
//     no inscription covering today; goal: within 2x.
#include "bench/bench_support.h"
#include "bench/chain_data.h"

#include "core/db/sql.h"
#include "members/company_search.h"

#include <QSqlError>
#include <benchmark/benchmark.h>

#include <memory>
#include <stdexcept>

using namespace vd;
using namespace vd::bench;

namespace {

const QDate kToday(2026, 6, 30);

struct Club : BenchClub {};

void fill(Club& c) {
    if (scalar(c.data->database(), QStringLiteral("SELECT COUNT(*) FROM Companies")).toInt() == 0)
        throw std::runtime_error("the chain has no companies: generate it again");
}

StepMaker job(CompanySearchTab tab) {
    return stepAs<Club>([tab](Club& c) -> Step {
        return [&c, tab](Iteration&) {
            CompanySearchCriteria criteria = CompanySearchCriteria::defaults(kToday);
            criteria.tab = tab;
            benchmark::DoNotOptimize(runCompanySearch(*c.data, criteria, CompanySearchBy::Company, kToday).size());
        };
    });
}

const char* const kBareColumns =
    "SELECT c.Number, c.ID, c.Company, c.JurForm, c.GroupNo, c.Phone, c.Fax, c.EMail, c.Web, "
    "RTRIM(COALESCE(ia.Addr1, '') || ' ' || COALESCE(ia.Addr2, '') || ' ' || COALESCE(ia.Addr3, '')), ia.Zip, ia.City, "
    "c.Addr1, c.City, c.Zip FROM Companies c LEFT JOIN CompInvAddress ia ON ia.ID = "
    "(SELECT MIN(ia2.ID) FROM CompInvAddress ia2 WHERE ia2.IDComp = c.Number) WHERE c.Number > 0 AND ";

StepMaker bare(CompanySearchTab tab) {
    return stepAs<Club>([tab](Club& c) -> Step {
        const Dialect& d = c.data->dialect();
        QString condition;
        QVariantList values;
        if (tab == CompanySearchTab::PaymentDue) {
            condition = QStringLiteral(
                "(EXISTS (SELECT 1 FROM BookedPayments bp WHERE bp.PersNo = c.Number + 1000000 AND bp.PersNo BETWEEN 1000000 AND 1010000 "
                "AND bp.PaymentStatus = 0 "
                "AND bp.AmountInclVat > 0.001) OR EXISTS (SELECT 1 FROM MonthlyPayments mo WHERE mo.ClientID = c.Number + 1000000 "
                "AND mo.ClientID BETWEEN 1000000 AND 1010000 "
                "AND COALESCE(mo.Booked, false) = false AND mo.ActDate <= ? AND COALESCE(mo.DateAfter, false) = false "
                "AND mo.AmountInclVAT > 0.001))");
            values = {kToday};
        } else {
            condition = QStringLiteral("NOT EXISTS (SELECT 1 FROM Inscriptions i5 WHERE i5.ClientID = c.Number + 1000000 "
                                       "AND i5.ClientID BETWEEN 1000000 AND 1010000 "
                                       "AND i5.StartDate <= ? AND %1 >= ?)")
                            .arg(d.addDays(QStringLiteral("i5.EndDate"), QStringLiteral("COALESCE(i5.BonusDays, 0)")));
            values = {kToday, kToday};
        }
        auto q = std::make_shared<QSqlQuery>(c.data->database());
        q->setForwardOnly(true);
        if (!q->prepare(QString::fromLatin1(kBareColumns) + condition + QStringLiteral(" ORDER BY UPPER(c.Company), c.Number")))
            throw std::runtime_error(q->lastError().text().toStdString());
        return [q, values](Iteration&) {
            for (int i = 0; i < values.size(); ++i) q->bindValue(i, values[i]);
            if (!q->exec()) throw std::runtime_error(q->lastError().text().toStdString());
            benchmark::DoNotOptimize(drainRows(*q));
        };
    });
}

}  // namespace

int main(int argc, char** argv) {
    BenchPlan plan;
    plan.data = ClubData::Chain;
    plan.make = makeClub<Club>;
    plan.fill = fillAs<Club>(fill);
    JobAgainstBare due{"company search, payment due"};
    due.goal = 2;
    due.jobStep = job(CompanySearchTab::PaymentDue);
    due.bareStep = bare(CompanySearchTab::PaymentDue);
    plan.runs.push_back(due);
    JobAgainstBare without{"company search, without an active inscription"};
    without.goal = 2;
    without.jobStep = job(CompanySearchTab::WithoutActiveInscription);
    without.bareStep = bare(CompanySearchTab::WithoutActiveInscription);
    plan.runs.push_back(without);
    return runJobsAgainstBare(argc, argv, plan);
}
