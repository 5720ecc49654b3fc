// A daily series of a new appointment over a year, written as the repeat dialog writes it
// (WriteAgendaSeries: one row per day, each with its own key and the series number, in one
// transaction), beside the bare INSERTs of the same rows: one statement with the same columns,
// prepared once, executed once per day, in one transaction. The rows of both sides are taken
// back after each iteration, outside its time. On a club with the chain's agenda (see
// agenda_view_bench.cpp for its size variables), on SQLite and PostgreSQL, interleaved iteration
// by iteration. The goal is at most 2. With VELDESK_BENCH_AGENDA_CHAIN=1 it runs on a copy of
// the chain CHAIN_DIR and CHAIN_PG_DATABASE name, one generated with `veldesk_generate_chain --agenda`.
#include "bench/bench_support.h"
#include "bench/chain_data.h"

#include "agenda/agenda_fields.h"
#include "agenda/agenda_series.h"
#include "core/db/sql.h"
#include "core/db/table_rows.h"
#include "core/texts/captions.h"
#include "core/users/current_user.h"

#include <QSqlError>
#include <benchmark/benchmark.h>

#include <memory>
#include <stdexcept>

using namespace vd;
using namespace vd::bench;

namespace {

const bool g_onChain = agendaBenchOnChain();

struct Club : BenchClub {
    QDate from, until;  // a year from today
    int user = 0;       // the busiest staff user
    int days = 0;
};

void fill(Club& c) {
    const QDate today = QDate::currentDate();
    fillAgendaBenchClub(*c.data, today);
    const QSqlDatabase db = c.data->database();
    c.user = scalar(db, QStringLiteral("SELECT UserID FROM Agenda GROUP BY UserID ORDER BY COUNT(*) DESC, UserID")).toInt();
    if (c.user <= 0) throw std::runtime_error("the club has no agenda");
    CurrentUser().Number = 1;
    c.from = today;
    c.until = today.addYears(1).addDays(-1);
    c.days = int(c.from.daysTo(c.until)) + 1;
    GetCaption(1);  // the texts are read once, before any timing
    const qint64 items = scalar(db, QStringLiteral("SELECT COUNT(*) FROM Agenda")).toLongLong();
    c.size = QStringLiteral("%1 appointments, series of %2 days").arg(items).arg(c.days);
}

// The rows a side wrote, taken back with the series number they share.
void takeBack(Club& c, int groupId) {
    Transaction tx(c.data->database());
    execSql(c.data->database(), QStringLiteral("DELETE FROM Agenda WHERE UserID = ? AND GroupID = ?"), {c.user, groupId});
    tx.commit();
}

Step seriesJob(Club& c) {
    return [&c](Iteration& it) {
        AgendaSeries s;
        s.user = c.user;
        s.item.start = QTime(9, 0);
        s.item.end = QTime(10, 0);
        s.item.caption = QStringLiteral("Training");
        s.item.description = QStringLiteral("every morning");
        s.item.color = 0xFFC080;
        s.choice.repeat = AgendaRepeat::EveryDay;
        s.choice.from = c.from;
        s.choice.until = c.until;
        s.groupId = 1000000 + int(it.index() % 1000000);
        const AgendaSeriesResult r = WriteAgendaSeries(*c.data, s);
        if (!r.saved() || int(r.rows.size()) != c.days) throw std::runtime_error("the series was not written whole");
        it.pause();
        takeBack(c, s.groupId);
        it.resume();
    };
}

Step seriesBare(Club& c) {
    const QSqlDatabase db = c.data->database();
    const Dialect& d = c.data->dialect();
    auto insert = std::make_shared<PreparedStatement>(
        db, QStringLiteral("INSERT INTO Agenda (UserID, DBkey, GroupID, %1, StartTime, EndTime, CaptionText, Description, Color, "
                           "FontColor, CaptionFontColor, TrackColor, NotModifyDuration, RemindTime, Reminded, LastModified, "
                           "ModifiedBy, Created, CreatedBy) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, 0, 0, 0, ?, NULL, ?, ?, 1, ?, 1)")
                .arg(d.ident(QStringLiteral("date"))));
    return [&c, insert](Iteration& it) {
        const int groupId = 3000000 + int(it.index() % 1000000);
        const QDateTime now = QDateTime::currentDateTime();
        const int key0 = AgendaClockKey(now);
        Transaction tx(c.data->database());
        for (int k = 0; k < c.days; ++k)
            insert->exec({c.user, int((qint64(key0) + k) % kAgendaKeyModulus), groupId, c.from.addDays(k), QStringLiteral("09:00:00"),
                          QStringLiteral("10:00:00"), QStringLiteral("Training"), QStringLiteral("every morning"), 0xFFC080, false,
                          false, now, now});
        tx.commit();
        it.pause();
        takeBack(c, groupId);
        it.resume();
    };
}

}  // namespace

int main(int argc, char** argv) {
    BenchPlan plan;
    plan.postgresDatabase = QStringLiteral("veldesk_bench_agenda_series");
    plan.make = makeClub<Club>;
    plan.fill = fillAs<Club>(fill);
    plan.data = g_onChain ? ClubData::ChainCopy : ClubData::OwnFill;
    JobAgainstBare series{"daily series of an appointment over a year"};
    series.unit = benchmark::kMillisecond;
    series.goal = 2;
    series.jobStep = stepAs<Club>(seriesJob);
    series.bareStep = stepAs<Club>(seriesBare);
    plan.runs.push_back(series);
    return runJobsAgainstBare(argc, argv, plan);
}
