// The save and the delete of a recalc stop period on a member's 12-row inscription, each beside
// the bare statements it needs (the member's row locked, his inscriptions and rows read, the
// stop written, two rows changed and their changes recorded, committed; and back), on a copy of
// the generated chain (CHAIN_DIR on SQLite, CHAIN_PG_DATABASE on the server VELDESK_BENCH_PG
// names): 5,000 of its members (VELDESK_BENCH_MEMBERS), spread over the chain, each get a 12-row
// inscription of their own in a year after the chain's, beside the ten years of inscriptions,
// instalments and visits the chain gave them. Every save is deleted and every delete saved again
// untimed, so each iteration finds the member as the fill left him.
#include "bench/bench_support.h"

#include "core/db/planner_statistics.h"
#include "core/db/sql.h"
#include "memberships/stop_periods.h"

#include <benchmark/benchmark.h>

#include <memory>

using namespace vd;
using namespace vd::bench;

namespace {

const int kMembers = int(sizeFromEnvironment("VELDESK_BENCH_MEMBERS", 5000));

// One of the members the run stops: his number, his inscription of the run and its row of March.
struct Stopped {
    int number = 0;
    int inscription = 0;
    int marchRow = 0;
};

struct Club : BenchClub {
    // Two years after the chain's last day: none of the chain's own inscriptions holds the stop.
    QDate yearStart{QDate::currentDate().year() + 2, 1, 1};
    std::vector<Stopped> stopped;
    qint64 next = 0;
    const Stopped& member() { return stopped[size_t(next++ % qint64(stopped.size()))]; }
};

void fill(Club& c) {
    const QSqlDatabase db = c.data->database();
    const int members = scalar(db, QStringLiteral("SELECT MAX(Number) FROM Members")).toInt();
    const int stride = std::max(1, members / kMembers);
    Transaction tx(db);
    const int type = scalar(db, QStringLiteral("SELECT COALESCE(MAX(ID), 0) + 1 FROM InscrTypes")).toInt();
    execSql(db, QStringLiteral("INSERT INTO InscrTypes (ID, Name, Type, MaxPeriod, PeriodUnits) VALUES (?, 'Stop year', 1, 12, 0)"), {type});
    int id = scalar(db, QStringLiteral("SELECT COALESCE(MAX(ID), 0) FROM Inscriptions")).toInt();
    for (int k = 0; k < kMembers && 1 + k * stride <= members; ++k) {
        Stopped s{1 + k * stride, ++id, 0};
        execSql(db, QStringLiteral("INSERT INTO Inscriptions (ID, ClientID, SubscrID, Type, TypeDef, StartDate, EndDate, ExpirDate, "
                                   "Status, AmountInclVat2, PriceInclVat) VALUES (?, ?, ?, 1, 1, ?, ?, ?, 1, 1200, 1200)"),
                {s.inscription, s.number, type, c.yearStart, c.yearStart.addYears(1).addDays(-1), c.yearStart.addYears(1).addDays(-15)});
        for (int r = 1; r <= 12; ++r)
            execSql(db, QStringLiteral("INSERT INTO MonthlyPayments (Type, OrderNoSubscrID, ClientID, PeriodVisit, ActDate, AmountInclVAT, "
                                       "AmountExclvat, AmountVAT, AmountPaid, Booked) VALUES (1, ?, ?, ?, ?, 100, 82.64, 17.36, 0, ?)"),
                    {s.inscription, s.number, r, c.yearStart.addMonths(r - 1), false});
        s.marchRow = scalar(db, QStringLiteral("SELECT ID FROM MonthlyPayments WHERE Type = 1 AND OrderNoSubscrID = ? AND PeriodVisit = 3"),
                            {s.inscription})
                         .toInt();
        c.stopped.push_back(s);
    }
    const QString sync = c.data->dialect().syncIdentity(QStringLiteral("Inscriptions"), QStringLiteral("ID"));
    if (!sync.isEmpty()) execSql(db, sync);
    tx.commit();
    gatherPlannerStatistics(db, c.data->dialect());
}

StopPeriodRequest recalc(const Club& c, int member) {
    StopPeriodRequest r;
    r.member = member;
    r.reason = 1;
    r.method = kStopRecalc;
    r.from = c.yearStart.addMonths(2);
    r.until = r.from.addDays(39);  // a row and a part of the next
    r.today = r.from;
    return r;
}

int stopOf(const Club& c, int member) {
    return scalar(c.data->database(), QStringLiteral("SELECT MAX(ID) FROM StopPeriods WHERE ClientNo = ?"), {member}).toInt();
}

Step saveJob(Club& c) {
    return [&c](Iteration& it) {
        const int m = c.member().number;
        const StopPeriodSaveResult r = SaveStopPeriod(*c.data, recalc(c, m), StopPeriodSettings{});
        it.pause();
        DeleteStopPeriod(*c.data, r.stopId);
        it.resume();
    };
}

// The statements the save cannot do without, on statements prepared once.
struct SaveBare {
    explicit SaveBare(const QSqlDatabase& db, const Dialect& d)
        : member(db, QStringLiteral("SELECT Number FROM Members WHERE Number = ?") + d.lockRows()),
          inscriptions(db, QStringLiteral("SELECT ID, StartDate, EndDate, AmountInclVat2 FROM Inscriptions WHERE ClientID = ?")),
          overlap(db, QStringLiteral("SELECT COUNT(*) FROM StopPeriods WHERE ClientNo = ? AND DateUntil >= ? AND DateFrom <= ?")),
          rows(db, QStringLiteral("SELECT ID, PeriodVisit, ActDate, AmountInclVAT, AmountExclvat, AmountVAT, AmountPaid, Booked "
                                  "FROM MonthlyPayments WHERE Type = 1 AND OrderNoSubscrID = ? ORDER BY PeriodVisit, ID")),
          stop(db, QStringLiteral("INSERT INTO StopPeriods (ClientNo, DateFrom, DateUntil, Method, OnCheckin, StopReason) VALUES (?, ?, ?, 2, false, 1)")),
          stopId(db, QStringLiteral("SELECT MAX(ID) FROM StopPeriods WHERE ClientNo = ?")),
          row(db, QStringLiteral("UPDATE MonthlyPayments SET AmountInclVAT = AmountInclVAT - ?, AmountExclvat = AmountExclvat - ?, "
                                 "AmountVAT = AmountVAT - ?, StopIncl = ?, StopExcl = ?, StopVat = ? WHERE ID = ?")),
          change(db, QStringLiteral("INSERT INTO StopPeriodChanges (StopID, Kind, TargetID, AmountIncl, AmountExcl, AmountVat) "
                                    "VALUES (?, 4, ?, ?, ?, ?)")),
          lastNotPay(db, QStringLiteral("UPDATE StopPeriods SET LastNotPay = ? WHERE ID = ?")) {}
    PreparedStatement member, inscriptions, overlap, rows, stop, stopId, row, change, lastNotPay;
};

Step saveBare(Club& c) {
    auto s = std::make_shared<SaveBare>(c.data->database(), c.data->dialect());
    return [&c, s](Iteration& it) {
        const Stopped& who = c.member();
        const int m = who.number;
        const StopPeriodRequest r = recalc(c, m);
        {
            Transaction tx(c.data->database());
            drainRows(s->member.exec({m}));
            drainRows(s->inscriptions.exec({m}));
            drainRows(s->overlap.exec({m, r.from, r.until}));
            drainRows(s->rows.exec({who.inscription}));
            s->stop.exec({m, r.from, r.until});
            QSqlQuery& id = s->stopId.exec({m});
            const int stop = id.next() ? id.value(0).toInt() : 0;
            id.finish();
            const int first = who.marchRow;  // the rows of March and April, made one after the other
            s->row.exec({100.0, 82.64, 17.36, 100.0, 82.64, 17.36, first});
            s->change.exec({stop, first, 100.0, 82.64, 17.36});
            s->row.exec({31.51, 26.04, 5.47, 31.51, 26.04, 5.47, first + 1});
            s->change.exec({stop, first + 1, 31.51, 26.04, 5.47});
            s->lastNotPay.exec({r.from.addMonths(1), stop});
            tx.commit();
        }
        it.pause();
        DeleteStopPeriod(*c.data, stopOf(c, m));
        it.resume();
    };
}

Step deleteJob(Club& c) {
    return [&c](Iteration& it) {
        it.pause();
        const int m = c.member().number;
        const int stop = SaveStopPeriod(*c.data, recalc(c, m), StopPeriodSettings{}).stopId;
        it.resume();
        DeleteStopPeriod(*c.data, stop);
    };
}

struct DeleteBare {
    explicit DeleteBare(const QSqlDatabase& db, const Dialect& d)
        : stop(db, QStringLiteral("SELECT ID, ClientNo, DateFrom, DateUntil, Method, OnCheckin FROM StopPeriods WHERE ID = ?") + d.lockRows()),
          remove(db, QStringLiteral("DELETE FROM StopPeriods WHERE ID = ?")),
          changes(db, QStringLiteral("SELECT ID, Kind, TargetID, AmountIncl, AmountExcl, AmountVat FROM StopPeriodChanges WHERE StopID = ?")),
          row(db, QStringLiteral("UPDATE MonthlyPayments SET AmountInclVAT = AmountInclVAT + ?, AmountExclvat = AmountExclvat + ?, "
                                 "AmountVAT = AmountVAT + ?, StopIncl = NULL, StopExcl = NULL, StopVat = NULL WHERE ID = ?")),
          forget(db, QStringLiteral("DELETE FROM StopPeriodChanges WHERE StopID = ?")),
          log(db, QStringLiteral("INSERT INTO EditAccess (ClientNo, EditDate, UserID, UserName, Operation) VALUES (?, ?, 0, '', ?)")) {}
    PreparedStatement stop, remove, changes, row, forget, log;
};

Step deleteBare(Club& c) {
    auto s = std::make_shared<DeleteBare>(c.data->database(), c.data->dialect());
    return [&c, s](Iteration& it) {
        it.pause();
        const int m = c.member().number;
        const int id = SaveStopPeriod(*c.data, recalc(c, m), StopPeriodSettings{}).stopId;
        it.resume();
        Transaction tx(c.data->database());
        drainRows(s->stop.exec({id}));
        s->remove.exec({id});
        QSqlQuery& changes = s->changes.exec({id});
        std::vector<QVariantList> undo;
        while (changes.next()) undo.push_back({changes.value(3), changes.value(4), changes.value(5), changes.value(2)});
        changes.finish();
        for (const QVariantList& u : undo) s->row.exec(u);
        s->forget.exec({id});
        s->log.exec({m, QDateTime::currentDateTime(), QStringLiteral("Stop period deleted")});
        tx.commit();
    };
}

}  // namespace

int main(int argc, char** argv) {
    BenchPlan plan;
    plan.data = ClubData::ChainCopy;
    plan.postgresDatabase = QStringLiteral("veldesk_stop_period_bench");
    plan.make = makeClub<Club>;
    plan.fill = fillAs<Club>(fill);
    // Each at most twice its bare statements.
    JobAgainstBare save{"save of a recalc stop"};
    save.goal = 2;
    save.jobStep = stepAs<Club>(saveJob);
    save.bareStep = stepAs<Club>(saveBare);
    plan.runs.push_back(save);
    JobAgainstBare remove{"delete of a recalc stop"};
    remove.goal = 2;
    remove.jobStep = stepAs<Club>(deleteJob);
    remove.bareStep = stepAs<Club>(deleteBare);
    plan.runs.push_back(remove);
    return runJobsAgainstBare(argc, argv, plan);
}
