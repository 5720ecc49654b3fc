// The agenda's task types: stored only by a save, numbered by the save's insert, edits of two
// desks on one type.
#include "agenda/task_types.h"

#include "core/db/sql.h"
#include "core/db/table_rows.h"
#include "tests/support/test_db.h"

#include <atomic>

using namespace vd;
using namespace vd::test;

namespace {

class TaskTypesTest : public DataTest {
protected:
    int count() { return scalar(d(), "SELECT COUNT(*) FROM AgendaTaskTypes").toInt(); }
};

TEST_P(TaskTypesTest, ATypeIsStoredOnlyBySavingItsEditor) {
    {
        AgendaTaskTypeEditor closed = AgendaTaskTypeEditor::forNew();
        closed.edited().name = "Intake";
    }  // closed without saving
    EXPECT_EQ(count(), 0);

    AgendaTaskTypeEditor e = AgendaTaskTypeEditor::forNew();
    e.edited().name = "Intake";
    e.edited().color = 0x97FFFF;
    const AgendaTaskTypeSave first = e.save(*data_);
    ASSERT_TRUE(first.saved);
    AgendaTaskTypeEditor second = AgendaTaskTypeEditor::forNew();
    second.edited().name = "Training";
    const AgendaTaskTypeSave s2 = second.save(*data_);
    ASSERT_TRUE(s2.saved);
    EXPECT_NE(first.id, s2.id);
    const std::vector<AgendaTaskType> types = AgendaTaskTypes(*data_);
    ASSERT_EQ(types.size(), 2u);
    EXPECT_EQ(types[0].id, first.id);
    EXPECT_EQ(types[0].name, "Intake");
    EXPECT_EQ(types[0].color, 0x97FFFF);

    // Two editors of one type: the second change of the same field is refused.
    AgendaTaskTypeEditor a = AgendaTaskTypeEditor::forType(types[0]);
    AgendaTaskTypeEditor b = AgendaTaskTypeEditor::forType(types[0]);
    a.edited().color = 0xE0FEBC;
    ASSERT_TRUE(a.save(*data_).saved);
    b.edited().color = 0x0000FF;
    const AgendaTaskTypeSave refused = b.save(*data_);
    EXPECT_FALSE(refused.saved);
    EXPECT_EQ(refused.message, 530);
    EXPECT_EQ(AgendaTaskTypes(*data_)[0].color, 0xE0FEBC);

    // A type that items use can go; the items keep its number.
    const int item = insertRow(*data_, "Agenda", {{"UserID", 1}, {"TaskType", first.id}}).toInt();
    EXPECT_TRUE(DeleteAgendaTaskType(*data_, first.id));
    EXPECT_FALSE(DeleteAgendaTaskType(*data_, first.id));
    EXPECT_EQ(scalar(d(), "SELECT TaskType FROM Agenda WHERE ID = ?", {item}).toInt(), first.id);
    EXPECT_EQ(AgendaTaskTypeEditor::forType(types[0]).save(*data_).message, 5386);
}

TEST_P(TaskTypesTest, TwoDesksSavingNewTypesAtOnceGetTwoNumbers) {
    QString failures[2];
    std::atomic<int> saved{0};
    runOnDesks(db(), 2, failures, [&](TData& data, int desk) {
        AgendaTaskTypeEditor e = AgendaTaskTypeEditor::forNew();
        e.edited().name = QStringLiteral("desk %1").arg(desk);
        if (e.save(data).saved) ++saved;
    });
    EXPECT_EQ(failures[0], "");
    EXPECT_EQ(failures[1], "");
    EXPECT_EQ(saved.load(), 2);
    EXPECT_EQ(scalar(d(), "SELECT COUNT(DISTINCT ID) FROM AgendaTaskTypes").toInt(), 2);
}

VELDESK_INSTANTIATE_ENGINES(TaskTypesTest);

}  // namespace
