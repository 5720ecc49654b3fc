// The professions' write path: a new one named in every language with the next ID, claimed by
// its insert; the built-in ones locked.
#include "core/db/sql.h"
#include "members/professions.h"
#include "tests/support/test_db.h"

#include <QSqlQuery>

using namespace vd;
using namespace vd::test;

namespace {
// Each case starts from a Professions table holding only the IDs 1 to 14, calls the add, rename,
// delete and list functions, and reads the columns back with plain SQL. The tests are
// parameterised by engine, so each one runs against every engine the macro at the end names.
class ProfessionsTest : public DataTest {
protected:
    // Clears the table first, so that 14 is the highest ID and the next one must be 15.
    void addBuiltIns() {
        execSql(d(), "DELETE FROM Professions");
        for (int id = 1; id <= 14; ++id)
            execSql(d(), "INSERT INTO Professions (ID, English, German) VALUES (?, ?, ?)", {id, QString("P%1").arg(id), QString("B%1").arg(id)});
    }
};
}  // namespace

TEST_P(ProfessionsTest, ANewProfessionFillsEveryLanguageAndTheBuiltInOnesAreLocked) {
    addBuiltIns();
    // The blanks around the typed name must not reach any column.
    const int id = AddProfession(*data_, " Baker ");
    EXPECT_EQ(id, 15);
    QSqlQuery q = execSql(d(), "SELECT English, German, Dutch, French, Spanish, Danish, Italian FROM Professions WHERE ID = 15");
    ASSERT_TRUE(q.next());
    for (int c = 0; c < 7; ++c) EXPECT_EQ(q.value(c).toString(), "Baker") << c;
    // Releases the SELECT, which was not read to its end, before the same table is written.
    q = QSqlQuery();

    EXPECT_FALSE(RenameProfession(*data_, 14, 1, "Changed"));
    EXPECT_FALSE(DeleteProfession(*data_, 14));
    EXPECT_EQ(scalar(d(), "SELECT English FROM Professions WHERE ID = 14").toString(), "P14");
    EXPECT_TRUE(RenameProfession(*data_, 15, 2, "Baecker"));
    EXPECT_EQ(scalar(d(), "SELECT German FROM Professions WHERE ID = 15").toString(), "Baecker");
    EXPECT_EQ(scalar(d(), "SELECT English FROM Professions WHERE ID = 15").toString(), "Baker");
    EXPECT_EQ(ListProfessions(*data_, 2).back().name, "Baecker");
    EXPECT_TRUE(DeleteProfession(*data_, 15));
    EXPECT_EQ(scalar(d(), "SELECT COUNT(*) FROM Professions").toInt(), 14);
}

TEST_P(ProfessionsTest, TwoDesksAddingAtOnceGet15And16) {
    addBuiltIns();
    QString failures[2];
    int ids[2] = {0, 0};
    // Each desk writes only its own slot. Which one comes first is open, hence the minimum and
    // maximum below.
    runOnDesks(db(), 2, failures, [&](TData& data, int desk) { ids[desk] = AddProfession(data, QString("New %1").arg(desk)); });
    EXPECT_EQ(failures[0], "");
    EXPECT_EQ(failures[1], "");
    EXPECT_EQ(std::min(ids[0], ids[1]), 15);
    EXPECT_EQ(std::max(ids[0], ids[1]), 16);
}

VELDESK_INSTANTIATE_ENGINES(ProfessionsTest);
