// The bulk removal of inactive members ("-> Prospectors") of 5,000 members beside the bare deletes
// and prospect copies of the same members, on SQLite and PostgreSQL, interleaved iteration by
// iteration. The club has VELDESK_BENCH_PROSPECTS inactive members (5,000), as many again with
// club-card money (they stay), an additional-fields row for each and an ended inscription for
// every second one. The job selects them, asks nothing, and removes each in a transaction of his
// own through the member's delete (his row locked, the condition and what is open tested again,
// his detail rows, fingers and minutes card deleted, his prospect copy, his row). The bare side
// does, per member and in a transaction of his own, the row read under lock, the deletes of the
// same detail tables, the prospect copy and the member's delete. Between iterations the members
// are put back and the prospects emptied (untimed). The goal is at most 3.
#include "bench/bench_support.h"

#include "core/db/dialect.h"
#include "core/db/sql.h"
#include "core/db/table_handles.h"
#include "core/users/current_user.h"
#include "settings/inactive_members.h"

#include <QSqlError>
#include <QSqlQuery>
#include <map>
#include <memory>
#include <stdexcept>

using namespace vd;
using namespace vd::bench;

namespace {

const QDate kLastEnd(2025, 6, 30);
const QDateTime kNow(QDate(2025, 9, 1), QTime(10, 0));

struct Club : BenchClub {
    int inactive = 0;
};

void fill(Club& c) {
    const QSqlDatabase db = c.data->database();
    c.inactive = int(sizeFromEnvironment("VELDESK_BENCH_PROSPECTS", 5000));
    {
        Transaction tx(db);
        for (int n = 1; n <= 2 * c.inactive; ++n) {
            const bool stays = n > c.inactive;
            execSql(db, QStringLiteral("INSERT INTO Members (Number, Name, Lastname, Amount, Minutes, City) VALUES (?, ?, ?, ?, 0, 'Gent')"),
                    {n, QStringLiteral("Name%1").arg(n), QStringLiteral("Last%1").arg(n), stays ? 10 : 0});
            execSql(db, QStringLiteral("INSERT INTO AddFields (PersNo, ID1) VALUES (?, 1)"), {n});
            if (n % 2 == 0)
                execSql(db, QStringLiteral("INSERT INTO Inscriptions (ClientID, Status, StartDate, EndDate) VALUES (?, 2, ?, ?)"),
                        {n, kLastEnd.addYears(-1), kLastEnd.addDays(-(n % 300))});
        }
        tx.commit();
    }
    // The members as they were, put back after each iteration.
    execSql(db, QStringLiteral("CREATE TABLE bench_members AS SELECT * FROM Members"));
    execSql(db, QStringLiteral("CREATE TABLE bench_addfields AS SELECT * FROM AddFields"));
    execSql(db, QStringLiteral("ANALYZE"));
    c.size = QStringLiteral("%1 inactive of %2 members").arg(c.inactive).arg(2 * c.inactive);
}

void putBack(Club& c) {
    const QSqlDatabase db = c.data->database();
    Transaction tx(db);
    execSql(db, QStringLiteral("DELETE FROM prospects"));
    execSql(db, QStringLiteral("DELETE FROM AddFields"));
    execSql(db, QStringLiteral("DELETE FROM Members"));
    execSql(db, QStringLiteral("INSERT INTO Members SELECT * FROM bench_members"));
    execSql(db, QStringLiteral("INSERT INTO AddFields SELECT * FROM bench_addfields"));
    tx.commit();
}

Step job(Club& c) {
    return [&c](Iteration& it) {
        const InactiveMembersResult r = MoveInactiveMembersToProspects(*c.data, kLastEnd, {}, kNow);
        if (r.moved != c.inactive) throw std::runtime_error("not every inactive member was moved");
        it.pause();
        putBack(c);
        it.resume();
    };
}

Step bare(Club& c) {
    const Dialect& d = c.data->dialect();
    auto statements = std::make_shared<Bare>(c.data->database());
    QStringList deletes;
    for (const TableHandle& h : tableHandles())
        if (h.master == QLatin1String("tMembers") && (h.tag == 1 || h.tag == 2) && !h.detailColumns.isEmpty())
            deletes << h.deleteForMasterSql(d);
    deletes << QStringLiteral("DELETE FROM KELVO WHERE Number = ?") << QStringLiteral("DELETE FROM MinuteCard WHERE ClientID = ?");
    const QString lock = QStringLiteral("SELECT Number FROM Members WHERE Number = ?") + d.lockRows();
    const bool immediate = !d.isPostgres();
    return [&c, statements, deletes, lock, immediate](Iteration& it) {
        QSqlQuery& list = statements->run(
            QStringLiteral("SELECT m.Number FROM Members m WHERE COALESCE(m.Amount, 0) = 0 AND COALESCE(m.Minutes, 0) = 0 AND "
                           "NOT EXISTS (SELECT 1 FROM Inscriptions i WHERE i.ClientID = m.Number AND i.EndDate > ?)"),
            {kLastEnd});
        std::vector<int> numbers;
        while (list.next()) numbers.push_back(list.value(0).toInt());
        list.finish();
        for (const int n : numbers) {
            statements->direct(immediate ? QStringLiteral("BEGIN IMMEDIATE") : QStringLiteral("BEGIN"));
            QSqlQuery& m = statements->run(lock, {n});
            if (!m.next()) throw std::runtime_error("no such member");
            m.finish();
            for (const QString& sql : deletes) statements->run(sql, {n});
            statements->run(QStringLiteral("INSERT INTO prospects (Number, Name, Lastname, City) SELECT Number, Name, Lastname, City "
                                           "FROM Members WHERE Number = ?"),
                            {n});
            statements->run(QStringLiteral("DELETE FROM Members WHERE Number = ?"), {n});
            statements->direct(QStringLiteral("COMMIT"));
        }
        if (int(numbers.size()) != c.inactive) throw std::runtime_error("the bare side found another number of members");
        it.pause();
        putBack(c);
        it.resume();
    };
}

}  // namespace

int main(int argc, char** argv) {
    CurrentUser().Number = 5;
    BenchPlan plan;
    plan.postgresDatabase = QStringLiteral("veldesk_inactive_members_bench");
    plan.make = makeClub<Club>;
    plan.fill = fillAs<Club>(fill);
    JobAgainstBare run{"-> Prospectors of 5,000 members"};
    run.goal = 3;
    run.unit = benchmark::kMillisecond;
    run.iterations = 3;
    run.jobStep = stepAs<Club>(job);
    run.bareStep = stepAs<Club>(bare);
    plan.runs.push_back(run);
    return runJobsAgainstBare(argc, argv, plan);
}
