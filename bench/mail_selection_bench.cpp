// The mailing's member selection on a club of the chain's members with their inscriptions and
// visits (ten years of them, the chain's rates: four inscriptions and 60 visits a member on
// average; VELDESK_BENCH_MEMBERS members), on SQLite and PostgreSQL, interleaved iteration by
// iteration:
//   - the selection of the members with a valid inscription of two of the types and no visit in
//     the last month (RunMailSelection: the statement built, bound, its rows read into the result)
//     beside its bare statement: the same condition written out by hand (EXISTS on the
//     inscriptions, NOT EXISTS on Visits by ClientID and VisitDate), prepared once, its rows
//     fetched with nothing else. The goal is at most 3.
//   - every member into an empty mail group (AddSelectionToMailGroup with no criterion: the claim
//     of the group and one INSERT ... SELECT that skips members already in it) beside the bare
//     INSERT ... SELECT of the same rows in a transaction. The rows of both sides are taken back
//     after each iteration, outside its time. The goal is at most 2.
#include "bench/bench_support.h"
#include "bench/chain_data.h"

#include "agenda/mail_selection.h"
#include "core/db/sql.h"
#include "core/db/table_rows.h"
#include "core/texts/captions.h"

#include <QSqlError>
#include <benchmark/benchmark.h>

#include <memory>
#include <stdexcept>

using namespace vd;
using namespace vd::bench;

namespace {

const qint64 g_members = sizeFromEnvironment("VELDESK_BENCH_MEMBERS", 50000);

constexpr int kJobGroup = 1, kBareGroup = 2;

struct Club : BenchClub {
    QDate today;
    qint64 members = 0;
};

void fill(Club& c) {
    c.today = QDate::currentDate();
    ChainSize size = ChainSize::membersOnly(int(g_members));
    size.inscriptionsPerMember = 4;
    size.visitsPerMember = 60;
    generateChain(*c.data, size, c.today, {});
    const QSqlDatabase db = c.data->database();
    {
        Transaction tx(db);
        execSql(db, QStringLiteral("INSERT INTO mailgroups (ID, Name) VALUES (?, 'selection'), (?, 'bare')"), {kJobGroup, kBareGroup});
        tx.commit();
    }
    GetCaption(1);  // the texts are read once, before any timing
    c.members = scalar(db, QStringLiteral("SELECT COUNT(*) FROM Members WHERE Number > 0")).toLongLong();
    const qint64 visits = scalar(db, QStringLiteral("SELECT COUNT(*) FROM Visits")).toLongLong();
    const qint64 inscriptions = scalar(db, QStringLiteral("SELECT COUNT(*) FROM Inscriptions")).toLongLong();
    c.size = QStringLiteral("%1 members, %2 inscriptions, %3 visits").arg(c.members).arg(inscriptions).arg(visits);
}

MailSelection selectionOf(const Club& c) {
    MailSelection s = MailSelection::defaults(c.today);
    s.validInscription = true;
    s.inscriptionTypes = {true, {1, 2}};
    s.noVisits = true;
    return s;
}

Step selectJob(Club& c) {
    return [&c](Iteration&) {
        const std::vector<MailSelectionRow> rows = RunMailSelection(*c.data, selectionOf(c), c.today, QTime(12, 0));
        if (rows.empty()) throw std::runtime_error("the selection is empty");
        benchmark::DoNotOptimize(rows.size());
    };
}

Step selectBare(Club& c) {
    const QSqlDatabase db = c.data->database();
    const Dialect& d = c.data->dialect();
    auto q = std::make_shared<QSqlQuery>(db);
    q->setForwardOnly(true);
    const QString sql = QStringLiteral(
        "SELECT %1 FROM Members m WHERE m.Number > 0 "
        "AND EXISTS (SELECT 1 FROM Inscriptions i WHERE i.ClientID = m.Number AND i.SubscrID IN (?, ?) AND COALESCE(i.Status, 0) <> ? "
        "AND COALESCE(i.Status, 0) <> ? AND i.StartDate <= ? AND %2 >= ?) "
        "AND NOT EXISTS (SELECT 1 FROM Visits v WHERE v.ClientID = m.Number AND v.VisitDate >= ? AND v.VisitDate <= ?) ORDER BY m.Number")
                            .arg(MailSelectionColumns(), d.addDays(QStringLiteral("i.EndDate"), QStringLiteral("COALESCE(i.BonusDays, 0)")));
    if (!q->prepare(sql)) throw std::runtime_error(q->lastError().text().toStdString());
    const QVariantList values{1, 2, 3, 2, c.today, c.today, c.today.addMonths(-1), c.today};
    return [q, values](Iteration&) {
        for (int i = 0; i < int(values.size()); ++i) q->bindValue(i, values.at(i));
        if (!q->exec()) throw std::runtime_error(q->lastError().text().toStdString());
        benchmark::DoNotOptimize(drainRows(*q));
    };
}

void takeBack(Club& c, int group) {
    Transaction tx(c.data->database());
    execSql(c.data->database(), QStringLiteral("DELETE FROM mailgrmembers WHERE %1 = ?").arg(c.data->dialect().ident(QStringLiteral("Group"))),
            {group});
    tx.commit();
}

Step addJob(Club& c) {
    return [&c](Iteration& it) {
        const int added = AddSelectionToMailGroup(*c.data, kJobGroup, MailSelection::defaults(c.today), c.today, QTime(12, 0));
        if (added != int(c.members)) throw std::runtime_error("not every member went into the group");
        it.pause();
        takeBack(c, kJobGroup);
        it.resume();
    };
}

Step addBare(Club& c) {
    const QSqlDatabase db = c.data->database();
    auto insert = std::make_shared<PreparedStatement>(
        db, QStringLiteral("INSERT INTO mailgrmembers (%1, ClientID) SELECT ?, m.Number FROM Members m WHERE m.Number > 0")
                .arg(c.data->dialect().ident(QStringLiteral("Group"))));
    return [&c, insert](Iteration& it) {
        Transaction tx(c.data->database());
        insert->exec({kBareGroup});
        tx.commit();
        it.pause();
        takeBack(c, kBareGroup);
        it.resume();
    };
}

}  // namespace

int main(int argc, char** argv) {
    BenchPlan plan;
    plan.postgresDatabase = QStringLiteral("veldesk_bench_mail_selection");
    plan.make = makeClub<Club>;
    plan.fill = fillAs<Club>(fill);
    JobAgainstBare select{"mailing selection: valid inscription of two types, no visits in a month"};
    select.unit = benchmark::kMillisecond;
    select.goal = 3;
    select.jobStep = stepAs<Club>(selectJob);
    select.bareStep = stepAs<Club>(selectBare);
    plan.runs.push_back(select);
    JobAgainstBare add{"every member into a mail group"};
    add.unit = benchmark::kMillisecond;
    add.goal = 2;
    add.jobStep = stepAs<Club>(addJob);
    add.bareStep = stepAs<Club>(addBare);
    plan.runs.push_back(add);
    return runJobsAgainstBare(argc, argv, plan);
}
