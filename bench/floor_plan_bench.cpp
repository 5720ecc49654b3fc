// The restaurant's floor plans on a club of their own (a floor of 80 tables, every other one
// with an open bill), on SQLite and PostgreSQL, each job beside its bare statements in the same
// iterations:
// - the floor view's repaint (ReadFloorTableStates: every table's state in one statement, and
//   the texts painted over the 80 shapes) beside that one select (goal 3);
// - a plan of 200 shapes saved (SaveFloorPlan: the floor locked and updated, the old rows
//   replaced, the 80 bound tables moved to the floor) beside the bare DELETE and 200 INSERTs in
//   one committed transaction (goal 2).
#include "bench/bench_support.h"

#include "core/db/sql.h"
#include "pos/floor_plans.h"
#include "pos/floor_view.h"

#include <QTime>
#include <benchmark/benchmark.h>

using namespace vd;
using namespace vd::bench;

namespace {

constexpr int kPos = 1;
constexpr int kTables = 80;
constexpr int kShapes = 200;

struct Club : BenchClub {
    int floor = 0;
    std::vector<PlanShape> shapes;  // the 200 shapes of the plan, the first 80 bound
    FloorPlan plan;                 // the floor as the view shows it
};

void fill(Club& c) {
    TData& data = *c.data;
    std::vector<int> tables;
    {
        Transaction tx(data.database());
        for (int i = 0; i < kTables; ++i) {
            const QVariant open = i % 2 ? QVariant(12.5 + i) : QVariant();
            tables.push_back(insertRow(data, QStringLiteral("tables"),
                                       {{"POS", kPos}, {"Name", QStringLiteral("Table %1").arg(i + 1)}, {"Number", i + 1},
                                        {"LockFirst", false}, {"TakeAway", false}, {"Guest", false}, {"MEMBER", false},
                                        {"OpenedAmount", open}, {"StartTime", i % 2 ? QVariant(QTime(19, i % 60)) : QVariant()}})
                                 .toInt());
        }
        tx.commit();
    }
    c.floor = AddFloor(data, kPos, QStringLiteral("Hall")).floorId;
    for (int i = 0; i < kShapes; ++i) {
        PlanShape s;
        s.type = i % 2;
        s.x1 = (i % 20) * 25;
        s.y1 = (i / 20) * 30;
        s.x2 = s.x1 + 20;
        s.y2 = s.y1 + 25;
        s.tableId = i < kTables ? tables[size_t(i)] : -1;
        s.color = 0x00C0C0C0 + i;
        c.shapes.push_back(s);
    }
    SaveFloorPlan(data, c.floor, 500, 300, kColorBtnFace, c.shapes);
    c.plan = ReadFloorViewPlan(data, c.floor, false);
    c.size = QStringLiteral("%1 tables, %2 shapes").arg(kTables).arg(kShapes);
}

Step repaintJob(Club& c) {
    return [&c](Iteration&) {
        const std::map<int, FloorTableState> states = ReadFloorTableStates(*c.data, c.floor);
        benchmark::DoNotOptimize(FloorPlanTexts(c.plan, states, true).size());
    };
}

Step repaintBare(Club& c) {
    auto reads = std::make_shared<BareReads>();
    reads->add(c.data->database(),
               QStringLiteral("SELECT t.ID, t.OpenedAmount, t.StartTime FROM tables t "
                              "WHERE t.ID IN (SELECT l.ID FROM TablesLayout l WHERE l.Floor = ? AND l.ID > 0)"),
               {c.floor});
    return [reads](Iteration&) { benchmark::DoNotOptimize(reads->run()); };
}

Step saveJob(Club& c) {
    return [&c](Iteration&) { benchmark::DoNotOptimize(SaveFloorPlan(*c.data, c.floor, 500, 300, kColorBtnFace, c.shapes)); };
}

Step saveBare(Club& c) {
    const QSqlDatabase db = c.data->database();
    auto remove = std::make_shared<PreparedStatement>(db, QStringLiteral("DELETE FROM TablesLayout WHERE Floor = ?"));
    auto add = std::make_shared<PreparedStatement>(
        db, QStringLiteral("INSERT INTO TablesLayout (Floor, ID, POS, X1, Y1, X2, Y2, \"type\", Color) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)"));
    return [&c, db, remove, add](Iteration&) {
        Transaction tx(db);
        remove->exec({c.floor});
        for (const PlanShape& s : c.shapes) add->exec({c.floor, s.hasTable() ? s.tableId : -1, kPos, s.x1, s.y1, s.x2, s.y2, s.type, s.color});
        tx.commit();
    };
}

}  // namespace

int main(int argc, char** argv) {
    BenchPlan plan;
    plan.postgresDatabase = QStringLiteral("veldesk_bench_floor_plan");
    plan.make = makeClub<Club>;
    plan.fill = fillAs<Club>(fill);
    JobAgainstBare repaint{"floor view repaint of 80 tables"};
    repaint.goal = 3;
    repaint.jobStep = stepAs<Club>(repaintJob);
    repaint.bareStep = stepAs<Club>(repaintBare);
    plan.runs.push_back(repaint);
    JobAgainstBare save{"floor plan of 200 shapes saved"};
    save.goal = 2;
    save.jobStep = stepAs<Club>(saveJob);
    save.bareStep = stepAs<Club>(saveBare);
    plan.runs.push_back(save);
    return runJobsAgainstBare(argc, argv, plan);
}
