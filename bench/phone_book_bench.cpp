// The caller phone book rebuilt on a copy of the generated chain (RebuildPhoneBook: the claim,
// the members' and day visitors' numbers read and reduced to their digits, the old book deleted
// and every number inserted, in one transaction) beside the bare DELETE and prepared INSERTs of
// the same rows in one transaction, on SQLite and PostgreSQL, interleaved iteration by
// iteration. The fill gives every member a second number and adds 5,000 day visitors. The goal
// is at most 2.
#include "bench/bench_support.h"

#include "core/db/sql.h"
#include "members/phones.h"

#include <benchmark/benchmark.h>

using namespace vd;
using namespace vd::bench;

namespace {

constexpr int kDayVisitors = 5000;

struct Row {
    int clientId;
    QString phone;
    bool isMember;
};

struct Club : BenchClub {
    std::vector<Row> rows;  // the book the rebuild writes, for the bare side
};

void fill(Club& c) {
    const QSqlDatabase db = c.data->database();
    {
        Transaction tx(db);
        // A mobile number beside each member's own (the chain's may be empty).
        execSql(db, QStringLiteral("UPDATE Members SET Phone1 = ?"), {QStringLiteral("0470 00 00 00")});
        execSql(db, QStringLiteral("UPDATE Members SET Phone = ? WHERE Phone IS NULL OR Phone = ''"), {QStringLiteral("012/34 56 78")});
        PreparedStatement visitor(db, QStringLiteral("INSERT INTO DayVisitors (LastName, Phone, PhoneShort) VALUES (?, ?, ?)"));
        for (int i = 0; i < kDayVisitors; ++i) {
            const QString digits = QStringLiteral("06%1").arg(10000000 + i);
            visitor.exec({QStringLiteral("Visitor %1").arg(i), digits, digits});
        }
        tx.commit();
    }
    const PhoneBookRebuild r = RebuildPhoneBook(*c.data);
    QSqlQuery q = execSql(db, QStringLiteral("SELECT ClientID, Phone, IsMember FROM Phones"));
    while (q.next()) c.rows.push_back({q.value(0).toInt(), q.value(1).toString(), q.value(2).toBool()});
    c.size = QStringLiteral("%1 members' and %2 visitors' numbers").arg(r.memberRows).arg(r.visitorRows);
}

Step job(Club& c) {
    return [&c](Iteration&) { benchmark::DoNotOptimize(RebuildPhoneBook(*c.data).memberRows); };
}

// The same rows written bare: one DELETE and one prepared INSERT per row, one transaction.
Step bare(Club& c) {
    return [&c](Iteration&) {
        const QSqlDatabase db = c.data->database();
        Transaction tx(db);
        execSql(db, QStringLiteral("DELETE FROM Phones"));
        PreparedStatement insert(db, QStringLiteral("INSERT INTO Phones (ClientID, Phone, IsMember) VALUES (?, ?, ?)"));
        for (const Row& r : c.rows) insert.exec({r.clientId, r.phone, r.isMember});
        tx.commit();
    };
}

}  // namespace

int main(int argc, char** argv) {
    BenchPlan plan;
    plan.data = ClubData::ChainCopy;
    plan.make = makeClub<Club>;
    plan.fill = fillAs<Club>(fill);
    JobAgainstBare rebuild{"phone book rebuild"};
    rebuild.goal = 2;
    rebuild.unit = benchmark::kMillisecond;
    rebuild.jobStep = stepAs<Club>(job);
    rebuild.bareStep = stepAs<Club>(bare);
    plan.runs.push_back(rebuild);
    return runJobsAgainstBare(argc, argv, plan);
}
