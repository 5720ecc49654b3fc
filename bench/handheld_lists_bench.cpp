// The handhelds' table list and member search, request to reply through the command table, on
// SQLite and PostgreSQL, each beside its bare statement in the same iterations:
// - GETTABLELIST of a point of sale with 100 tables and 1,000 open lines (the restaurant of
//   bench/restaurant_data.h: every table with its name, number, total and the colour of the
//   waiter of its first line) beside the one grouped query of the tables' counts and sums
//   (goal 2);
// - SEARCH of a three-letter beginning of a last name among 50,000 members beside the bare
//   indexed query of the names that begin so, as they are usually written (goal 2).
// The club is one of its own (the restaurant and 50,000 members with last names from a fixed
// stream): both commands read only the tables, their lines, the users and the members' names,
// none of the chain's history, so a club of its own measures the same work.
#include "bench/bench_support.h"
#include "bench/restaurant_data.h"

#include "core/db/sql.h"
#include "online/handheld_commands.h"
#include "tests/support/handheld_test_context.h"

#include <benchmark/benchmark.h>

using namespace vd;
using namespace vd::bench;

namespace {

struct Club : BenchClub {
    RestaurantData restaurant;
    std::unique_ptr<test::HandheldTestContext> context;
    online::HandheldClient client;
};

// Last names of a Dutch and Flemish club: a beginning and an ending from fixed lists.
const char* const kStarts[] = {"De", "Van", "Jan", "Bak", "Ver", "Mol", "Wil", "Hen", "Pet", "Kui", "Smi", "Mee", "Vis", "Bos",
                               "Dek", "Bro", "Graa", "Hoe", "Kor", "Lam", "Maa", "Noo", "Oos", "Pol", "Ree", "Sch", "Tim", "Vos",
                               "Wou", "Zee", "Claes", "Goe", "Haa", "Ijz", "Kle", "Leeu", "Mul"};
const char* const kEnds[] = {"vries", "vos", "vink", "sen", "ker", "hoven", "len", "man", "stra", "berg", "dijk", "werf", "mans",
                             "ters", "laar", "beek", "veld", "broek", "kamp", "wijk", "huis", "hof", "gaard", "brink", "horst",
                             "meer", "bos", "rode", "donk", "weg", "heuvel", "akker", "steen", "water", "lo", "ink", "ing",
                             "er", "s", "ens", "aert"};

void fill(Club& c) {
    c.restaurant = fillRestaurant(*c.data, 100, 1000);
    const QSqlDatabase db = c.data->database();
    {
        Transaction tx(db);
        const int first = scalar(db, QStringLiteral("SELECT COALESCE(MAX(Number), 0) + 1 FROM Members")).toInt();
        QSqlQuery q(db);
        q.prepare(QStringLiteral("INSERT INTO Members (Number, IDMethod, Name, Lastname, Amount) VALUES (?, ?, ?, ?, 0)"));
        quint32 r = 12345;
        for (int i = 0; i < 50000; ++i) {
            r = r * 1103515245u + 12345u;
            const quint32 k = r >> 8;
            const QString last = QString::fromLatin1(kStarts[k % std::size(kStarts)]) +
                                 QString::fromLatin1(kEnds[(k / std::size(kStarts)) % std::size(kEnds)]);
            q.addBindValue(first + i);
            q.addBindValue(100000 + first + i);
            q.addBindValue(QStringLiteral("Name %1").arg(i % 997));
            q.addBindValue(last);
            if (!q.exec()) throw DbError::fromDriver(q.lastError(), db, q.lastQuery());
        }
        tx.commit();
    }
    execSql(db, QStringLiteral("INSERT INTO Users (Number, UserName, Color) VALUES (?, 'bench waiter', 255)"), {c.restaurant.waiterNo});
    c.size = QStringLiteral("100 tables / 50,000 members");
    c.context = std::make_unique<test::HandheldTestContext>(*c.data);
    c.client = test::HandheldTestContext::loggedIn(QStringLiteral("bench waiter"), c.restaurant.waiterNo, c.restaurant.pos);
}

Step tableListJob(Club& c) {
    return [&c](Iteration&) { benchmark::DoNotOptimize(c.context->execute(c.client, QByteArrayLiteral("GETTABLELIST")).size()); };
}

Step tableListBare(Club& c) {
    auto reads = std::make_shared<BareReads>();
    reads->add(c.data->database(),
               QStringLiteral("SELECT l.TableNo, COUNT(*), SUM(l.PriceInclVAT) FROM TableList l JOIN tables t ON t.ID = l.TableNo "
                              "WHERE t.POS = ? GROUP BY l.TableNo"),
               {c.restaurant.pos});
    return [reads](Iteration&) { benchmark::DoNotOptimize(reads->run()); };
}

Step searchJob(Club& c) {
    return [&c](Iteration&) { benchmark::DoNotOptimize(c.context->execute(c.client, QByteArrayLiteral("SEARCH \x02" "dev")).size()); };
}

Step searchBare(Club& c) {
    auto reads = std::make_shared<BareReads>();
    reads->add(c.data->database(), QStringLiteral("SELECT Number, IDMethod, Name, Lastname FROM Members WHERE Lastname >= ? AND Lastname < ?"),
               {QStringLiteral("Dev"), QStringLiteral("Dew")});
    return [reads](Iteration&) { benchmark::DoNotOptimize(reads->run()); };
}

}  // namespace

int main(int argc, char** argv) {
    BenchPlan plan;
    plan.data = ClubData::OwnFill;
    plan.postgresDatabase = QStringLiteral("veldesk_bench_handheld_lists");
    plan.make = makeClub<Club>;
    plan.fill = fillAs<Club>(fill);
    JobAgainstBare list{"handheld GETTABLELIST of 100 tables"};
    list.goal = 2;
    list.jobStep = stepAs<Club>(tableListJob);
    list.bareStep = stepAs<Club>(tableListBare);
    plan.runs.push_back(list);
    JobAgainstBare search{"handheld SEARCH of 50,000 members"};
    search.goal = 2;
    search.jobStep = stepAs<Club>(searchJob);
    search.bareStep = stepAs<Club>(searchBare);
    plan.runs.push_back(search);
    return runJobsAgainstBare(argc, argv, plan);
}
