// The check-in decision for a presented card code, as a turnstile asks it at every pass, beside
// the bare indexed reads the decision needs, on 50,000 members with 200,000 inscriptions and
// 1,000,000 visits made for the run: a temporary SQLite database, and a PostgreSQL database made
// anew on the server VELDESK_BENCH_PG names (VELDESK_BENCH_PG_DATABASE, default
// veldesk_checkin_bench). The table at the end gives the times and the ratio job / bare.
#include "bench/bench_support.h"
#include "bench/chain_data.h"

#include "core/base/app_paths.h"
#include "core/db/planner_statistics.h"
#include "core/db/sql.h"
#include "core/settings/workstation_settings.h"
#include "desk/checkin_status.h"

#include <QCoreApplication>
#include <QSqlError>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <functional>
#include <map>
#include <memory>
#include <stdexcept>

using namespace vd;
using namespace vd::bench;

namespace {

constexpr int kMembers = 50000;
constexpr int kInscriptionsPerMember = 4;
constexpr int kVisitsPerMember = 20;
constexpr int kBookingsPerMember = 4;
constexpr int kTypes = 8;
constexpr int kCompanies = 1000;
constexpr qint64 kCardBase = 700000000;

struct Club : BenchClub {
    QDateTime now{QDate::currentDate(), QTime(10, 0)};
};

int memberFor(qint64 i) { return int((quint64(i) * 7919ULL) % quint64(kMembers)) + 1; }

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

// The card is looked up, then the decision runs.
void job(benchmark::State& state, Club& c) {
    guarded(state, [&] {
        qint64 i = 0;
        for (auto _ : state) {
            const int number = scalar(c.data->database(), QStringLiteral("SELECT Number FROM Members WHERE FSNo = ?"),
                                      {kCardBase + memberFor(++i)})
                                   .toInt();
            benchmark::DoNotOptimize(GetCheckinStatus(*c.data, number, QString(), false, c.now));
        }
    });
}

// The reads the decision needs, each on a statement prepared once and read to its end; nothing
// decided.
void bare(benchmark::State& state, Club& c) {
    guarded(state, [&] {
        const QSqlDatabase db = c.data->database();
        std::vector<std::unique_ptr<QSqlQuery>> qs;
        const auto prepare = [&](const char* sql) {
            auto q = std::make_unique<QSqlQuery>(db);
            q->setForwardOnly(true);
            if (!q->prepare(QString::fromLatin1(sql))) throw std::runtime_error(q->lastError().text().toStdString());
            qs.push_back(std::move(q));
            return qs.back().get();
        };
        QSqlQuery* card = prepare("SELECT Number, BlockMess, ClubID FROM Members WHERE FSNo = ?");
        QSqlQuery* booking = prepare(
            "SELECT rd.ID FROM ReservDetails rd JOIN Resourses r ON r.ID = rd.ResID WHERE rd.CliType = 0 AND rd.CliNum = ? "
            "AND rd.resDate = ? AND rd.StartTime >= ? AND rd.StartTime <= ? AND rd.Status <> 2 AND rd.Status <> 6");
        QSqlQuery* pos = prepare("SELECT Maingate FROM PointsOfSales WHERE Pos = ?");
        QSqlQuery* inscriptions = prepare(
            "SELECT i.ID, i.ClientID, i.StartDate, i.EndDate, i.BonusDays, i.VisitsDone, i.MaxVisits, i.LastVisit, i.Status, "
            "i.WeekNr, i.VisitsLastWeek, i.MaxVisitsPerWeek, i.LastMonth, i.VisitsperMonth, i.MaxVisitsperMonth, t.FitnAct, "
            "t.WithoutMShip FROM Inscriptions i JOIN InscrTypes t ON t.ID = i.SubscrID WHERE i.ClientID = ? OR i.ClientID = ?");
        QSqlQuery* schedule = prepare("SELECT SubscrID, WeekDay, StartTime, EndTime FROM inscrDetails WHERE ClientID = ?");
        QSqlQuery* stops = prepare("SELECT DateFrom, DateUntil, OnCheckin FROM StopPeriods WHERE ClientNo = ?");
        QSqlQuery* items = prepare(
            "SELECT e.Batchdate, e.Status, b.Type, b.Deleted FROM BankExport e JOIN BankBatch b ON b.BatchID = e.BatchID "
            "WHERE e.ClientID = ?");
        QSqlQuery* instalments = prepare(
            "SELECT m.ActDate, m.AmountInclVAT, m.Booked, i.PaymentPeriods FROM MonthlyPayments m "
            "LEFT JOIN Inscriptions i ON i.ID = m.OrderNoSubscrID WHERE m.Type = 1 AND m.ClientID = ? AND m.ActDate <= ?");
        const auto run = [](QSqlQuery* q, const QVariantList& values) {
            for (int k = 0; k < values.size(); ++k) q->bindValue(k, values.at(k));
            if (!q->exec()) throw std::runtime_error(q->lastError().text().toStdString());
            int rows = 0;
            while (q->next()) {
                benchmark::DoNotOptimize(q->value(0));
                ++rows;
            }
            q->finish();
            return rows;
        };
        const QDate today = c.now.date();
        qint64 i = 0;
        for (auto _ : state) {
            const int m = memberFor(++i);
            run(card, {kCardBase + m});
            run(booking, {m, today, c.now.time().addSecs(-600), c.now.time().addSecs(1800)});
            run(pos, {0});
            run(inscriptions, {m, m});
            run(schedule, {m});
            run(stops, {m});
            run(items, {m});
            run(instalments, {m, today});
        }
    });
}

}  // namespace

int main(int argc, char** argv) {
    BenchPlan plan;
    plan.postgresDatabase = QStringLiteral("veldesk_checkin_bench");
    plan.make = makeClub<Club>;
    plan.fill = [](BenchClub& c) { fill(static_cast<Club&>(c)); };
    plan.runs.push_back({"check-in by card", [](benchmark::State& s, BenchClub& c) { job(s, static_cast<Club&>(c)); },
                         [](benchmark::State& s, BenchClub& c) { bare(s, static_cast<Club&>(c)); }, benchmark::kMicrosecond, 0});
    return runJobsAgainstBare(argc, argv, plan);
}
