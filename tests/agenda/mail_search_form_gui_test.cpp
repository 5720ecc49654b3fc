// The mailing's member selection window, opened through the mailing screen's hook: criteria typed
// and ticked, searched into the grid with the count on the status line, and the result saved
// into the group twice: one row per member.
#include "agenda/ui/mail_search_form.h"
#include "core/db/data_module.h"
#include "core/db/hook_registry.h"
#include "core/db/sql.h"
#include "core/texts/captions.h"
#include "tests/support/desk_window_fixture.h"
#include "tests/support/modal_forms.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>

using namespace vd;
using namespace vd::test;

TEST_F(DeskWindowTest, TheSelectionIsSearchedAndAddedToTheGroupOncePerMember) {
    startProgram();
    execSql(d(), "INSERT INTO Members (Number, Name, Lastname, NickName) VALUES (1, 'Ann', 'Peeters', 'Acme'), "
                 "(2, 'Bob', 'Smith', 'ACME'), (3, 'Carl', 'Jones', 'Other')");
    execSql(d(), "INSERT INTO InscrTypes (ID, Name) VALUES (10, 'Fitness'), (11, 'Swim')");
    execSql(d(), "INSERT INTO Inscriptions (ClientID, SubscrID, Status) VALUES (1, 10, 1), (2, 11, 1), (3, 11, 1)");
    execSql(d(), "INSERT INTO mailgroups (ID, Name) VALUES (5, 'Spring')");

    const auto& open = data_->hooks().get<MailSelectionHook>().open;
    ASSERT_TRUE(open);
    int added[2] = {-1, -1};
    int shown = 0;
    QString status;
    whenShown<TfrmMailSearch>([&](TfrmMailSearch& f) {
        QTest::keyClicks(f.edCompany, " acme");
        f.cbInsTypes->setChecked(true);
        // Both types ticked by a click in the tick column: an inscription of either.
        f.show();
        for (int r = 0; r < f.gridInsTypes->rowCount(); ++r) {
            const QRect cell = f.gridInsTypes->visualItemRect(f.gridInsTypes->item(r, 1));
            QTest::mouseClick(f.gridInsTypes->viewport(), Qt::LeftButton, {}, cell.center());
            EXPECT_EQ(f.gridInsTypes->item(r, 1)->checkState(), Qt::Checked) << r;
        }
        f.btSearch->click();
        shown = f.grid->rowCount();
        status = f.StatusBar1->text();
        added[0] = f.AddResultToGroup();
        f.btSave->click();
        added[1] = f.AddResultToGroup();
        f.btClose->click();
    });
    open(nullptr, 5);
    EXPECT_EQ(shown, 2);
    EXPECT_EQ(status, QStringLiteral("   2 ") + GetCaption(275));
    EXPECT_EQ(added[0], 2);
    EXPECT_EQ(added[1], 0);
    EXPECT_EQ(scalar(d(), "SELECT COUNT(*) FROM mailgrmembers WHERE \"group\" = 5").toInt(), 2);
    EXPECT_EQ(scalar(d(), "SELECT COUNT(DISTINCT ClientID) FROM mailgrmembers WHERE \"group\" = 5 AND ClientID IN (1, 2)").toInt(), 2);
}
