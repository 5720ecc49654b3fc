// The professions list: a new profession typed and saved gets the next number in every
// language; a built-in one is neither edited nor deleted.
#include "core/db/sql.h"
#include "members/ui/professions_form.h"
#include "tests/support/desk_window_fixture.h"

#include <QPushButton>
#include <QTableWidget>

using namespace vd;
using namespace vd::test;

namespace {
// Drives the form through its buttons against a real table and checks both the grid and the stored
// rows. It runs once, not per engine.
class ProfessionsGuiTest : public DeskWindowTest {};
}  // namespace

TEST_F(ProfessionsGuiTest, ANewRowIsSavedInEveryLanguageAndBuiltInRowsStay) {
    execSql(d(), "DELETE FROM Professions");
    for (int id = 1; id <= 14; ++id) execSql(d(), "INSERT INTO Professions (ID, English) VALUES (?, ?)", {id, QString("P%1").arg(id)});
    TFrmProfessions form(*data_, nullptr);
    form.show();
    ASSERT_EQ(form.DBGProf->rowCount(), 14);
    // Row 13, counted from 0, holds ID 14, the last built-in one; the delete and edit clicks that
    // follow act on it.
    form.DBGProf->setCurrentCell(13, 0);
    form.sbDelete->click();
    form.sbEdit->click();
    EXPECT_EQ(form.DBGProf->rowCount(), 14);
    // Checked after the edit click, which must not make this cell editable.
    EXPECT_FALSE(form.DBGProf->item(13, 0)->flags() & Qt::ItemIsEditable);

    form.sbNew->click();
    ASSERT_EQ(form.DBGProf->rowCount(), 15);
    form.DBGProf->item(14, 0)->setText("Carpenter");
    form.sbsave->click();
    EXPECT_EQ(scalar(d(), "SELECT COUNT(*) FROM Professions WHERE ID = 15 AND English = 'Carpenter' AND Dutch = 'Carpenter' "
                          "AND Danish = 'Carpenter'").toInt(), 1);
    ASSERT_EQ(form.DBGProf->rowCount(), 15);
    // The saved row has to stay current, because the delete click below acts on it without
    // selecting it again; the count then falls from 15 to 14.
    EXPECT_EQ(form.DBGProf->currentRow(), 14);
    form.sbDelete->click();
    EXPECT_EQ(scalar(d(), "SELECT COUNT(*) FROM Professions").toInt(), 14);
}
