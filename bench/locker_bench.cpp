// A locker given at a locker terminal (the next free one after the last one given, stepping on
// in number order, found by one statement, then claimed while it is free and recorded as the
// last given) among 1,000 lockers of a point of sale, nine in ten taken, beside its bare SQL: the
// next free locker after the last one read by an indexed range, the claim and the last-given
// update, prepared once. Each iteration frees the locker again on both sides. On a copy of the
// chain with the lockers added; goal: within 2x.
#include "bench/bench_support.h"
#include "core/db/data_module.h"
#include "core/db/sql.h"
#include "desk/lockers.h"

#include <benchmark/benchmark.h>

using namespace vd;
using namespace vd::bench;

namespace {

constexpr int kLockers = 1000;
constexpr int kPos = 9001;

struct Club : BenchClub {};

void fill(Club& c) {
    const QSqlDatabase db = c.data->database();
    Transaction tx(db);
    PreparedStatement add(db, QStringLiteral("INSERT INTO Lockers1 (Nr, Gender, Status, POS, CLITYPE, CLINUM) VALUES (?, 0, ?, ?, ?, ?)"));
    for (int nr = 1; nr <= kLockers; ++nr) {
        const bool taken = nr % 10 != 0;
        add.exec({nr, taken ? 1 : 0, kPos, taken ? QVariant(0) : QVariant(), taken ? QVariant(nr) : QVariant()});
    }
    execSql(db, "INSERT INTO MaxLockers (POS, MaxM) VALUES (?, 500)", {kPos});
    tx.commit();
    execSql(db, "ANALYZE Lockers1");
}

Step job(BenchClub& club) {
    return [&club](Iteration&) {
        const auto l = AssignNextFreeLocker(*club.data, kPos, 0, 77, 7, false);
        if (!l) throw std::runtime_error("no locker given");
        FreeLocker(*club.data, l->id);
        execSql(club.data->database(), "UPDATE MaxLockers SET MaxM = 500 WHERE POS = ?", {kPos});
    };
}

Step bare(BenchClub& club) {
    const QSqlDatabase db = club.data->database();
    auto find = std::make_shared<PreparedStatement>(
        db, club.data->dialect().limit(QStringLiteral("SELECT ID, Nr FROM Lockers1 WHERE POS = ? AND Gender = 0 AND Nr > ? AND Status = 0 ORDER BY Nr"), 1));
    auto claim = std::make_shared<PreparedStatement>(db, QStringLiteral("UPDATE Lockers1 SET Status = 1, CLITYPE = 0, CLINUM = ? WHERE ID = ? AND Status = 0"));
    auto last = std::make_shared<PreparedStatement>(db, QStringLiteral("UPDATE MaxLockers SET MaxM = ? WHERE POS = ?"));
    auto free = std::make_shared<PreparedStatement>(db, QStringLiteral("UPDATE Lockers1 SET Status = 0, CLITYPE = NULL, CLINUM = NULL WHERE ID = ?"));
    return [db, find, claim, last, free](Iteration&) {
        Transaction tx(db);
        QSqlQuery& q = find->exec({kPos, 507});
        if (!q.next()) throw std::runtime_error("no locker found");
        const int id = q.value(0).toInt();
        const int nr = q.value(1).toInt();
        q.finish();
        claim->exec({77, id});
        last->exec({nr, kPos});
        tx.commit();
        free->exec({id});
        last->exec({500, kPos});
    };
}

}  // namespace

int main(int argc, char** argv) {
    BenchPlan plan;
    plan.data = ClubData::ChainCopy;
    plan.make = [] { return std::make_unique<Club>(); };
    plan.fill = [](BenchClub& c) { fill(static_cast<Club&>(c)); };
    JobAgainstBare give{"a locker among 1,000"};
    give.unit = benchmark::kMicrosecond;
    give.goal = 2;
    give.jobStep = job;
    give.bareStep = bare;
    plan.runs.push_back(give);
    return runJobsAgainstBare(argc, argv, plan);
}
