// A group message sent to 30,000 members of a copy of the generated chain in one transaction
// (SendGroupMessage: each member's row made or overwritten), beside the bare bulk upsert of the
// same rows through one prepared statement in one transaction, on SQLite and PostgreSQL,
// interleaved iteration by iteration. The goal is at most 2.
#include "bench/bench_support.h"

#include "core/db/sql.h"
#include "members/group_messages.h"

#include <benchmark/benchmark.h>

using namespace vd;
using namespace vd::bench;

namespace {

struct Club : BenchClub {
    std::vector<int> members;
};

void fill(Club& c) {
    const qint64 count = sizeFromEnvironment("GROUP_MESSAGE_MEMBERS", 30000);
    QSqlQuery q = execSql(c.data->database(),
                          c.data->dialect().limit(QStringLiteral("SELECT Number FROM Members ORDER BY Number"), int(count)));
    while (q.next()) c.members.push_back(q.value(0).toInt());
    c.size = QString::number(c.members.size());
}

Step job(Club& c) {
    return [&c](Iteration& it) {
        const QString text = QStringLiteral("Pool closed on Monday %1").arg(it.index());
        benchmark::DoNotOptimize(SendGroupMessage(*c.data, c.members, text, QDate::currentDate().addDays(14)));
    };
}

// The same rows written bare: one bulk upsert on PersID from the list of members bound as one
// value, in one transaction.
Step bare(Club& c) {
    const bool pg = c.data->dialect().isPostgres();
    const QString list = pg ? QStringLiteral("(SELECT CAST(value AS INTEGER) AS n FROM json_array_elements_text(CAST(? AS json)))")
                            : QStringLiteral("(SELECT CAST(value AS INTEGER) AS n FROM json_each(?))");
    const QString date = pg ? QStringLiteral("CAST(? AS DATE)") : QStringLiteral("?");
    const QString sql = QStringLiteral(
        "INSERT INTO GroupMessages (PersID, MessageDate, ShowMesToDate, Message) SELECT v.n, %1, %1, %2 FROM %3 v WHERE 1 = 1 "
        "ON CONFLICT (PersID) DO UPDATE SET MessageDate = excluded.MessageDate, ShowMesToDate = excluded.ShowMesToDate, "
        "Message = excluded.Message").arg(date, pg ? QStringLiteral("CAST(? AS TEXT)") : QStringLiteral("?"), list);
    QString members = QStringLiteral("[");
    for (size_t i = 0; i < c.members.size(); ++i) members += (i ? QStringLiteral(",") : QString()) + QString::number(c.members[i]);
    members += QLatin1Char(']');
    return [&c, sql, members](Iteration& it) {
        const QSqlDatabase db = c.data->database();
        Transaction tx(db);
        QSqlQuery q(db);
        q.prepare(sql);
        q.addBindValue(QDate::currentDate());
        q.addBindValue(QDate::currentDate().addDays(14));
        q.addBindValue(QStringLiteral("Pool closed on Tuesday %1").arg(it.index()));
        q.addBindValue(members);
        if (!q.exec()) throw DbError(q.lastError().text());
        tx.commit();
        benchmark::DoNotOptimize(q.numRowsAffected());
    };
}

}  // namespace

int main(int argc, char** argv) {
    BenchPlan plan;
    plan.data = ClubData::ChainCopy;
    plan.make = makeClub<Club>;
    plan.fill = fillAs<Club>(fill);
    JobAgainstBare send{"group message to 30,000 members", {}, {}, benchmark::kMillisecond};
    send.goal = 2;
    send.iterations = 6;
    send.jobStep = stepAs<Club>(job);
    send.bareStep = stepAs<Club>(bare);
    plan.runs.push_back(send);
    return runJobsAgainstBare(argc, argv, plan);
}
