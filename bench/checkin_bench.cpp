// The check-in by a presented card code, as a turnstile runs it at every pass: the decision alone
// beside its bare indexed reads, and the pass it admits (card, decision, visit row, inscription
// counters, gate-pass row, committed) beside the bare reads, writes and commit it needs, on 50,000
// members (VELDESK_BENCH_MEMBERS) with four inscriptions and twenty visits each, made for the run:
// a temporary SQLite database, and a PostgreSQL database made anew on the server VELDESK_BENCH_PG
// names (VELDESK_BENCH_PG_DATABASE, default veldesk_checkin_bench). The table at the end gives
// the times and the ratio job / bare.
#include "bench/bench_support.h"
#include "bench/chain_data.h"

#include "core/base/app_paths.h"
#include "core/db/planner_statistics.h"
#include "core/db/sql.h"
#include "core/settings/workstation_settings.h"
#include "desk/checkin_status.h"
#include "desk/gate_passes.h"
#include "desk/self_checkin.h"
#include "platform/door_opener.h"

#include <QCoreApplication>
#include <QSqlError>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <map>
#include <memory>
#include <stdexcept>

using namespace vd;
using namespace vd::bench;

namespace {

// The members made (VELDESK_BENCH_MEMBERS for a smaller club, as scripts/bench's smoke run asks).
const int kMembers = int(sizeFromEnvironment("VELDESK_BENCH_MEMBERS", 50000));
constexpr int kInscriptionsPerMember = 4;
constexpr int kVisitsPerMember = 20;
constexpr int kBookingsPerMember = 4;
constexpr int kTypes = 8;
const int kCompanies = std::max(1, std::min(1000, kMembers / 50));
constexpr qint64 kCardBase = 700000000;

// One pass the job made: the member and whether it was admitted, on which inscription.
struct PassMade {
    int member = 0;
    bool admitted = false;
    int inscriptionId = 0;
};

struct Club : BenchClub {
    QDateTime now{QDate::currentDate(), QTime(10, 0)};
    qint64 passed = 0;             // members that passed so far, over all runs
    std::vector<PassMade> passes;  // the job's passes, replayed by its bare run
};

int memberFor(qint64 i) { return int((quint64(i) * 7919ULL) % quint64(kMembers)) + 1; }

// The next member who has not passed yet today; once all have, the club's day moves on, so no
// pass is ever a re-entry of an earlier run's.
int nextToPass(Club& c) {
    if (c.passed > 0 && c.passed % kMembers == 0) c.now = c.now.addDays(1);
    return memberFor(++c.passed);
}

// Rows written `perStatement` at a time through one prepared multi-row insert.
class Bulk {
public:
    Bulk(const QSqlDatabase& db, const QString& table, const QStringList& columns, int perStatement = 100)
        : db_(db), columns_(columns.size()), per_(perStatement) {
        QStringList marks;
        for (int i = 0; i < columns_; ++i) marks << QStringLiteral("?");
        row_ = QStringLiteral("(") + marks.join(QStringLiteral(", ")) + QStringLiteral(")");
        head_ = QStringLiteral("INSERT INTO %1 (%2) VALUES ").arg(table, columns.join(QStringLiteral(", ")));
        QStringList rows;
        for (int i = 0; i < per_; ++i) rows << row_;
        full_ = std::make_unique<PreparedStatement>(db_, head_ + rows.join(QStringLiteral(", ")));
    }
    void add(const QVariantList& row) {
        values_ << row;
        if (values_.size() == columns_ * per_) {
            full_->exec(values_);
            values_.clear();
        }
    }
    void finish() {
        if (values_.isEmpty()) return;
        QStringList rows;
        for (int i = 0; i < values_.size() / columns_; ++i) rows << row_;
        execSql(db_, head_ + rows.join(QStringLiteral(", ")), values_);
        values_.clear();
    }

private:
    QSqlDatabase db_;
    int columns_, per_;
    QString row_, head_;
    std::unique_ptr<PreparedStatement> full_;
    QVariantList values_;
};

void fill(Club& c) {
    const QSqlDatabase db = c.data->database();
    const QDate today = c.now.date();
    Transaction tx(db);
    for (int t = 1; t <= kTypes; ++t)
        execSql(db, QStringLiteral("INSERT INTO InscrTypes (ID, Type, Name, FitnAct, WithoutMShip) VALUES (?, ?, ?, ?, ?)"),
                {t, t % 3, QStringLiteral("Type %1").arg(t), t != kTypes, t % 2 == 0});
    execSql(db, QStringLiteral("INSERT INTO Resourses (ID, Name) VALUES (1, 'Court')"));
    {
        Bulk companies(db, QStringLiteral("Companies"), {QStringLiteral("Number"), QStringLiteral("Company")});
        for (int n = 1; n <= kCompanies; ++n) companies.add({n, QStringLiteral("Company %1").arg(n)});
        companies.finish();
    }
    {
        Bulk members(db, QStringLiteral("Members"),
                     {QStringLiteral("Number"), QStringLiteral("LastName"), QStringLiteral("FSNo"), QStringLiteral("ClubID"),
                      QStringLiteral("BlockMess")});
        for (int m = 1; m <= kMembers; ++m)
            members.add({m, QStringLiteral("Member %1").arg(m), kCardBase + m, m % 10 == 0 ? 1 + m % kCompanies : 0, m % 97 == 0});
        members.finish();
    }
    {
        Bulk ins(db, QStringLiteral("Inscriptions"),
                 {QStringLiteral("ID"), QStringLiteral("ClientID"), QStringLiteral("SubscrID"), QStringLiteral("Type"),
                  QStringLiteral("StartDate"), QStringLiteral("EndDate"), QStringLiteral("MaxVisits"), QStringLiteral("VisitsDone"),
                  QStringLiteral("Status"), QStringLiteral("BonusDays"), QStringLiteral("MaxVisitsPerWeek"),
                  QStringLiteral("VisitsLastWeek"), QStringLiteral("WeekNr"), QStringLiteral("LastVisit"),
                  QStringLiteral("PaymentPeriods")});
        Bulk pay(db, QStringLiteral("MonthlyPayments"),
                 {QStringLiteral("Type"), QStringLiteral("ClientID"), QStringLiteral("OrderNoSubscrID"), QStringLiteral("ActDate"),
                  QStringLiteral("AmountInclVAT"), QStringLiteral("Booked")});
        Bulk sched(db, QStringLiteral("inscrDetails"),
                   {QStringLiteral("SubscrID"), QStringLiteral("ClientID"), QStringLiteral("WeekDay"), QStringLiteral("StartTime"),
                    QStringLiteral("EndTime")});
        int id = 0;
        for (int m = 1; m <= kMembers; ++m) {
            QDate start = today.addDays(-(3 * 365) - (m * 37) % 365);
            for (int k = 0; k < kInscriptionsPerMember; ++k) {
                const int t = 1 + (m + k) % kTypes;
                const QDate end = start.addYears(1).addDays(-1);
                const QVariant maxVisits = t % 2 ? QVariant(200) : QVariant();
                const QVariant perWeek = m % 5 == 0 ? QVariant(3) : QVariant();
                ++id;
                ins.add({id, m, t, t % 3, start, end, maxVisits, (m + k) % 150, end < today ? 2 : 1, k % 2 ? 7 : 0, perWeek,
                         m % 3, today.weekNumber(), today.addDays(-(m % 9)), m % 3});
                pay.add({1, m, id, end.addDays(-30), 25.0, end < today.addDays(-60) || m % 11 != 0});
                if (m % 10 == 0) sched.add({id, m, 1 + (m + k) % 7, QTime(7, 0), QTime(22, 0)});
                start = end.addDays(1);
            }
        }
        ins.finish();
        pay.finish();
        sched.finish();
        const QString sync = c.data->dialect().syncIdentity(QStringLiteral("Inscriptions"), QStringLiteral("ID"));
        if (!sync.isEmpty()) execSql(db, sync);
    }
    {
        Bulk visits(db, QStringLiteral("Visits"),
                    {QStringLiteral("ClientID"), QStringLiteral("SubscrID"), QStringLiteral("VisitDate"), QStringLiteral("Checkin")});
        for (int m = 1; m <= kMembers; ++m)
            for (int v = 0; v < kVisitsPerMember; ++v)
                visits.add({m, (m - 1) * kInscriptionsPerMember + 1 + v % kInscriptionsPerMember, today.addDays(-((m + v * 53) % 1400)),
                            QTime(7 + (m + v) % 14, (m * 7) % 60)});
        visits.finish();
    }
    {
        Bulk book(db, QStringLiteral("ReservDetails"),
                  {QStringLiteral("CliType"), QStringLiteral("CliNum"), QStringLiteral("ResID"), QStringLiteral("resDate"),
                   QStringLiteral("StartTime"), QStringLiteral("Status"), QStringLiteral("ExtStatus"), QStringLiteral("SubscrID")});
        for (int m = 1; m <= kMembers; ++m)
            for (int b = 0; b < kBookingsPerMember; ++b)
                book.add({0, m, 1, today.addDays((m + b * 3) % 14 - 7), QTime(8 + (m + b) % 12, 0), (m + b) % 5 == 0 ? 2 : 0, 0,
                          m * kInscriptionsPerMember});
        book.finish();
    }
    {
        Bulk stops(db, QStringLiteral("StopPeriods"),
                   {QStringLiteral("ClientNo"), QStringLiteral("DateFrom"), QStringLiteral("DateUntil"), QStringLiteral("OnCheckin"),
                    QStringLiteral("Method")});
        for (int m = 20; m <= kMembers; m += 20) stops.add({m, today.addDays(-200), today.addDays(-170), false, 1});
        stops.finish();
    }
    tx.commit();
    gatherPlannerStatistics(db, c.data->dialect());
}

// The decision alone, for a member who has not passed yet today: nothing is written.
void decisionJob(benchmark::State& state, Club& c) {
    guarded(state, [&] {
        qint64 i = 0;
        for (auto _ : state) {
            const CheckinStatus status = GetCheckinStatus(*c.data, memberFor(++i), QString(), false, c.now);
            benchmark::DoNotOptimize(status.code);
        }
    });
}

// Statements prepared once, run with new values and read to their end.
class BareReads {
public:
    explicit BareReads(const QSqlDatabase& db) : db_(db) {}
    QSqlQuery* prepare(const char* sql) {
        auto q = std::make_unique<QSqlQuery>(db_);
        q->setForwardOnly(true);
        if (!q->prepare(QString::fromLatin1(sql))) throw std::runtime_error(q->lastError().text().toStdString());
        qs_.push_back(std::move(q));
        return qs_.back().get();
    }
    static int run(QSqlQuery* q, const QVariantList& values) {
        for (int k = 0; k < values.size(); ++k) q->bindValue(k, values.at(k));
        if (!q->exec()) throw std::runtime_error(q->lastError().text().toStdString());
        int rows = 0;
        while (q->next()) {
            benchmark::DoNotOptimize(q->value(0));
            ++rows;
        }
        q->finish();
        return rows;
    }

private:
    QSqlDatabase db_;
    std::vector<std::unique_ptr<QSqlQuery>> qs_;
};

// The reads of the decision, for the member given: his row (block flag, company), a booking of
// the moment, the kind of gate, his inscriptions with their types, his schedule, his stop
// periods, his open bank items and his instalments due.
class DecisionReads {
public:
    explicit DecisionReads(BareReads& r)
        : member_(r.prepare("SELECT BlockMess, ClubID FROM Members WHERE Number = ?")),
          booking_(r.prepare("SELECT rd.ID FROM ReservDetails rd JOIN Resourses r ON r.ID = rd.ResID WHERE rd.CliType = 0 "
                             "AND rd.CliNum = ? AND rd.resDate = ? AND rd.StartTime >= ? AND rd.StartTime <= ? AND rd.Status <> 2 "
                             "AND rd.Status <> 6")),
          pos_(r.prepare("SELECT Maingate FROM PointsOfSales WHERE Pos = ?")),
          inscriptions_(r.prepare(
              "SELECT i.ID, i.ClientID, i.StartDate, i.EndDate, i.BonusDays, i.VisitsDone, i.MaxVisits, i.LastVisit, i.Status, "
              "i.WeekNr, i.VisitsLastWeek, i.MaxVisitsPerWeek, i.LastMonth, i.VisitsperMonth, i.MaxVisitsperMonth, t.FitnAct, "
              "t.WithoutMShip FROM Inscriptions i JOIN InscrTypes t ON t.ID = i.SubscrID WHERE i.ClientID = ? OR i.ClientID = ?")),
          schedule_(r.prepare("SELECT SubscrID, WeekDay, StartTime, EndTime FROM inscrDetails WHERE ClientID = ?")),
          stops_(r.prepare("SELECT DateFrom, DateUntil, OnCheckin FROM StopPeriods WHERE ClientNo = ?")),
          items_(r.prepare("SELECT e.Batchdate, e.Status, b.Type, b.Deleted FROM BankExport e JOIN BankBatch b ON b.BatchID = e.BatchID "
                           "WHERE e.ClientID = ?")),
          instalments_(r.prepare("SELECT m.ActDate, m.AmountInclVAT, m.Booked, i.PaymentPeriods FROM MonthlyPayments m "
                                 "LEFT JOIN Inscriptions i ON i.ID = m.OrderNoSubscrID WHERE m.Type = 1 AND m.ClientID = ? "
                                 "AND m.ActDate <= ?")) {}
    void run(int m, const QDateTime& now) {
        const QDate today = now.date();
        BareReads::run(member_, {m});
        BareReads::run(booking_, {m, today, now.time().addSecs(-600), now.time().addSecs(1800)});
        BareReads::run(pos_, {0});
        BareReads::run(inscriptions_, {m, m});
        BareReads::run(schedule_, {m});
        BareReads::run(stops_, {m});
        BareReads::run(items_, {m});
        BareReads::run(instalments_, {m, today});
    }

private:
    QSqlQuery *member_, *booking_, *pos_, *inscriptions_, *schedule_, *stops_, *items_, *instalments_;
};

void decisionBare(benchmark::State& state, Club& c) {
    guarded(state, [&] {
        BareReads reads(c.data->database());
        DecisionReads decision(reads);
        qint64 i = 0;
        for (auto _ : state) decision.run(memberFor(++i), c.now);
    });
}

// The card of member `m` is looked up, the decision runs and the pass it admits is registered,
// committed.
PassMade passOf(Club& c, int m, const GateHooks& hooks) {
    const int number = scalar(c.data->database(), QStringLiteral("SELECT Number FROM Members WHERE FSNo = ?"), {kCardBase + m}).toInt();
    const CheckinStatus status = GetCheckinStatus(*c.data, number, QString(), false, c.now);
    GatePass pass;
    pass.memberNumber = number;
    pass.code = status.code;
    if (status.inscriptionId > 0) pass.inscriptionId = status.inscriptionId;
    pass.now = c.now;
    const int code = ProcessGateVisit(*c.data, pass, hooks);
    return {m, code <= 0, code <= 0 ? status.inscriptionId : 0};
}

// The pass of each member once a day.
void job(benchmark::State& state, Club& c) {
    guarded(state, [&] {
        const GateHooks hooks = standardGateHooks();
        const std::size_t first = c.passes.size();
        for (auto _ : state) c.passes.push_back(passOf(c, nextToPass(c), hooks));
        // The share of this run's passes that were admitted and so wrote their rows.
        const auto admitted =
            std::count_if(c.passes.begin() + std::ptrdiff_t(first), c.passes.end(), [](const PassMade& p) { return p.admitted; });
        if (c.passes.size() > first) state.counters["admitted"] = double(admitted) / double(c.passes.size() - first);
    });
}

// The pass at the least: the card looked up, the decision's reads and the look-up of a visit of
// the last hour, each on a statement prepared once and read to its end; for the passes the job
// admitted, the rows a pass writes, on statements prepared once, in one transaction per pass,
// committed; nothing decided. The job's passes are replayed in their order (when the job has not
// run, every pass writes).
void bare(benchmark::State& state, Club& c) {
    guarded(state, [&] {
        const QSqlDatabase db = c.data->database();
        BareReads reads(db);
        DecisionReads decision(reads);
        QSqlQuery* card = reads.prepare("SELECT Number FROM Members WHERE FSNo = ?");
        QSqlQuery* recent = reads.prepare("SELECT ID, Checkin FROM Visits WHERE ClientID = ? AND VisitDate = ? AND Checkin >= ?");
        PreparedStatement visit(db, QStringLiteral("INSERT INTO Visits (ClientID, SubscrID, VisitDate, Checkin, ClubID, Year, Month, "
                                                   "Week) VALUES (?, ?, ?, ?, ?, ?, ?, ?)"));
        PreparedStatement counters(db, QStringLiteral("UPDATE Inscriptions SET VisitsDone = VisitsDone + ?, VisitsLastWeek = "
                                                      "VisitsLastWeek * ? + 1, WeekNr = ?, LastVisit = ? WHERE ID = ?"));
        PreparedStatement gatePass(db, QStringLiteral("INSERT INTO TgPasses (Visitdate, VisTime, Turngate, CliName, VisType, "
                                                      "ClientID, CliIDMethod) VALUES (?, ?, ?, ?, ?, ?, ?)"));
        qint64 i = 0;
        for (auto _ : state) {
            const int fresh = memberFor(i + 1);
            const PassMade made = c.passes.empty() ? PassMade{fresh, true, (fresh - 1) * kInscriptionsPerMember + 1}
                                                   : c.passes[std::size_t(i % qint64(c.passes.size()))];
            ++i;
            const int m = made.member;
            const QDate today = c.now.date();
            const QTime at = c.now.time();
            BareReads::run(card, {kCardBase + m});
            decision.run(m, c.now);
            BareReads::run(recent, {m, today, at.addSecs(-3600)});
            if (!made.admitted) continue;
            Transaction tx(db);
            visit.exec({m, made.inscriptionId, today, at, 0, today.year(), today.month(), today.weekNumber()});
            if (made.inscriptionId > 0) counters.exec({1, 1, today.weekNumber(), today, made.inscriptionId});
            gatePass.exec({today, at, 0, QStringLiteral("Member %1").arg(m), 1, m, 0});
            tx.commit();
        }
    });
}

// The self check-in screen given a card code, up to the pulse that opens the entry: the look-up,
// the decision and the visit written before the door, none of the greeting that follows it.
// Each member passes once a day (a second pass would be a re-entry).
class TimedDoor : public DoorOpener {
public:
    void openEntry() override { opened = std::chrono::steady_clock::now(); }
    void openExit() override {}
    std::chrono::steady_clock::time_point opened;
};

void toDoor(benchmark::State& state, Club& c) {
    guarded(state, [&] {
        TimedDoor door;
        SelfCheckinDevices devices;
        devices.door = &door;
        devices.clock = [&c] { return c.now; };
        SelfCheckin screen(*c.data, devices);
        for (auto _ : state) {
            const qint64 code = kCardBase + nextToPass(c);
            door.opened = {};
            const auto start = std::chrono::steady_clock::now();
            screen.CheckinByCode(code, 1);
            const auto end = door.opened == std::chrono::steady_clock::time_point{} ? std::chrono::steady_clock::now() : door.opened;
            state.SetIterationTime(std::chrono::duration<double>(end - start).count());
        }
    });
}

// The pass of a member whose shift stop waits for this check-in: the pass ends it (claimed in
// its update) and extends his inscription by the days stopped; the stop is put in untimed.
// Beside it the same pass of a member without a stop.
Step passEndingStop(Club& c, bool withStop) {
    auto hooks = std::make_shared<GateHooks>(standardGateHooks());
    return [&c, withStop, hooks](Iteration& it) {
        it.pause();
        const int m = nextToPass(c);
        if (withStop)
            execSql(c.data->database(),
                    QStringLiteral("INSERT INTO StopPeriods (ClientNo, DateFrom, DateUntil, OnCheckin, Method) VALUES (?, ?, NULL, true, 0)"),
                    {m, c.now.date().addDays(-5)});
        it.resume();
        benchmark::DoNotOptimize(passOf(c, m, *hooks).admitted);
    };
}

}  // namespace

int main(int argc, char** argv) {
    BenchPlan plan;
    plan.postgresDatabase = QStringLiteral("veldesk_checkin_bench");
    plan.make = makeClub<Club>;
    plan.fill = fillAs<Club>(fill);
    // The decision alone against its reads, and the pass (card, decision, visit written and
    // committed) against its reads, writes and commit: the commit paid by both would hide the
    // decision's own cost. Goal at most 3 for each.
    plan.runs.push_back({"check-in decision", runAs<Club>(decisionJob), runAs<Club>(decisionBare), benchmark::kMicrosecond, 0, false, 3});
    plan.runs.push_back({"check-in pass, committed", runAs<Club>(job), runAs<Club>(bare), benchmark::kMicrosecond, 0, false, 3});
    // The screen's road to the door against the check-in pass; the goal is at most 3.
    plan.runs.push_back({"card to door pulse", runAs<Club>(toDoor), runAs<Club>(job), benchmark::kMicrosecond, 2000, true, 3});
    // A pass that ends an open stop against one without: at most twice its time.
    JobAgainstBare stop{"check-in pass ending an open stop"};
    stop.goal = 2;
    stop.jobStep = stepAs<Club>([](Club& c) { return passEndingStop(c, true); });
    stop.bareStep = stepAs<Club>([](Club& c) { return passEndingStop(c, false); });
    plan.runs.push_back(stop);
    return runJobsAgainstBare(argc, argv, plan);
}
