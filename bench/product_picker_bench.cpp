// The product chooser on the generated chain itself (its catalogue: 3,000 products at 50,000
// members, 30 % deleted; CHAIN_DIR on SQLite, CHAIN_PG_DATABASE on the server VELDESK_BENCH_PG
// names; nothing is written), each job beside its bare statement, interleaved iteration by
// iteration:
//   - opening: the products the chooser lists (the columns it shows, in code order) and its four
//     filter lists, beside the bare SELECT of those columns in code order, read to the end;
//     goal: within 3x;
//   - a keystroke's jump to the nearest code at or after the typed text: the chooser searches
//     the list it holds and runs no query; beside the one indexed `Code >= ? ... LIMIT 1` it
//     would take otherwise; goal: no slower than that query.
#include "bench/bench_support.h"
#include "bench/chain_data.h"

#include "core/db/sql.h"
#include "pos/product_picker.h"

#include <QSqlError>
#include <benchmark/benchmark.h>

#include <memory>
#include <stdexcept>

using namespace vd;
using namespace vd::bench;

namespace {

struct Club : BenchClub {
    int catalogue = 0;  // catalogue products
};

void fill(Club& c) {
    c.catalogue = scalar(c.data->database(), QStringLiteral("SELECT COUNT(*) FROM Products WHERE ID >= ?"),
                         {chainFirstCatalogueProduct()})
                      .toInt();
    if (c.catalogue == 0) throw std::runtime_error("the chain has no catalogue: generate it again");
}

// What is typed at iteration i: the first five characters of a product's code, in lower case,
// a different product every time.
QString typed(const Club& c, qint64 i) {
    const int id = chainFirstCatalogueProduct() + int((quint64(i) * 7919ULL) % quint64(c.catalogue));
    return chainProductCode(id).left(5).toLower();
}

Step openJob(Club& c) {
    return [&c](Iteration&) {
        benchmark::DoNotOptimize(LoadPickerProducts(*c.data, ProductSearchBy::Code));
        benchmark::DoNotOptimize(LoadPickerFilterLists(*c.data));
    };
}

Step openBare(Club& c) {
    auto q = std::make_shared<QSqlQuery>(c.data->database());
    q->setForwardOnly(true);
    if (!q->prepare(QStringLiteral("SELECT ID, Code, Name, Barcode, Price, PriceInclVAT, Stock, PricePur FROM Products "
                                   "WHERE COALESCE(Deleted, ?) = ? ORDER BY Code")))
        throw std::runtime_error(q->lastError().text().toStdString());
    return [q](Iteration&) {
        q->bindValue(0, false);
        q->bindValue(1, false);
        if (!q->exec()) throw std::runtime_error(q->lastError().text().toStdString());
        benchmark::DoNotOptimize(drainRows(*q));
    };
}

Step jumpJob(Club& c) {
    auto products = std::make_shared<std::vector<PickerProduct>>(LoadPickerProducts(*c.data, ProductSearchBy::Code));
    return [&c, products](Iteration& it) {
        benchmark::DoNotOptimize(NearestPickerProduct(*products, ProductSearchBy::Code, typed(c, it.index())));
    };
}

Step jumpBare(Club& c) {
    auto q = std::make_shared<QSqlQuery>(c.data->database());
    q->setForwardOnly(true);
    if (!q->prepare(QStringLiteral("SELECT ID FROM Products WHERE Code >= ? ORDER BY Code LIMIT 1")))
        throw std::runtime_error(q->lastError().text().toStdString());
    return [&c, q](Iteration& it) {
        q->bindValue(0, typed(c, it.index()).toUpper());
        if (!q->exec()) throw std::runtime_error(q->lastError().text().toStdString());
        benchmark::DoNotOptimize(drainRows(*q));
    };
}

}  // namespace

int main(int argc, char** argv) {
    BenchPlan plan;
    plan.data = ClubData::Chain;
    plan.make = makeClub<Club>;
    plan.fill = fillAs<Club>(fill);
    JobAgainstBare open{"chooser opens"};
    open.goal = 3;
    open.jobStep = stepAs<Club>(openJob);
    open.bareStep = stepAs<Club>(openBare);
    plan.runs.push_back(open);
    JobAgainstBare jump{"keystroke jump"};
    jump.goal = 1;
    jump.jobStep = stepAs<Club>(jumpJob);
    jump.bareStep = stepAs<Club>(jumpBare);
    plan.runs.push_back(jump);
    return runJobsAgainstBare(argc, argv, plan);
}
