// The search on imported fields as the user works it from the member search: the window opens
// with every imported member, a date column shows the date box and ">=" narrows to the members on
// or after the date; once it closes, the member search lists what it found, on the member chosen.
#include "core/db/data_module.h"
#include "core/db/sql.h"
#include "members/ui/advanced_search_form.h"
#include "members/ui/member_search_form.h"
#include "tests/support/desk_window_fixture.h"
#include "tests/support/modal_forms.h"

#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>

using namespace vd;
using namespace vd::test;

namespace {

class AdvancedSearchScreenTest : public DeskWindowTest {
protected:
    void SetUp() override {
        DeskWindowTest::SetUp();
        const Dialect& dl = data_->dialect();
        execSql(d(), QStringLiteral("ALTER TABLE %1 ADD COLUMN %2 DATE").arg(dl.ident("Import"), dl.ident("Joined")));
        execSql(d(), QStringLiteral("ALTER TABLE %1 ADD COLUMN %2 TEXT").arg(dl.ident("Import"), dl.ident("Club")));
        execSql(d(), "INSERT INTO Members (Number, Name, Lastname, IDMethod) VALUES (1, 'Ann', 'Aa', 1), (2, 'Bob', 'Bb', 2), "
                     "(3, 'Cy', 'Cc', 3)");
        const QString import = QStringLiteral("INSERT INTO %1 (Number, %2, %3) VALUES (?, ?, ?)")
                                   .arg(dl.ident("Import"), dl.ident("Joined"), dl.ident("Club"));
        execSql(d(), import, {1, QDate(2020, 5, 1), "Old club"});
        execSql(d(), import, {2, QDate(2023, 5, 1), "Old club"});
        data_->ImportTablePresent = true;
    }
};

}  // namespace

TEST_F(AdvancedSearchScreenTest, ADateColumnNarrowsAndTheMemberSearchTakesTheResult) {
    TfrmSearch search(*data_, nullptr);
    ASSERT_TRUE(search.bbAdvanced->isVisibleTo(&search));
    ASSERT_EQ(search.result().size(), 3);
    bool seen = false;
    whenShown<TfrmAdvsearch>([&seen](TfrmAdvsearch& adv) {
        seen = true;
        EXPECT_EQ(adv.result().members.size(), 2);  // the member without an import row is not there
        EXPECT_FALSE(adv.dtp->isVisibleTo(&adv));
        EXPECT_FALSE(adv.edpar->isVisibleTo(&adv));
        adv.cbFields->setCurrentIndex(adv.cbFields->findText("Joined", Qt::MatchFixedString));
        EXPECT_TRUE(adv.dtp->isVisibleTo(&adv));
        EXPECT_FALSE(adv.edpar->isVisibleTo(&adv));
        adv.Button1->click();  // no operator yet: all of them
        EXPECT_EQ(adv.result().members.size(), 2);
        adv.cbPar->setCurrentIndex(adv.cbPar->findText(">="));
        adv.dtp->setDate(QDate(2023, 5, 1));
        adv.Button1->click();
        ASSERT_EQ(adv.result().members.size(), 1);
        EXPECT_EQ(adv.selectedNumber(), 2);
        adv.cbFields->setCurrentIndex(adv.cbFields->findText("Club", Qt::MatchFixedString));
        EXPECT_TRUE(adv.edpar->isVisibleTo(&adv));
        adv.cbPar->setCurrentIndex(adv.cbPar->findText("="));
        adv.edpar->setText("Old club");
        adv.Button1->click();
        EXPECT_EQ(adv.result().members.size(), 2);
        adv.DBGrid1->selectRow(1);
        adv.bbClose->click();
    });
    search.bbAdvanced->click();
    ASSERT_TRUE(seen);
    ASSERT_EQ(search.result().size(), 2);
    EXPECT_EQ(search.selectedNumber(), 2);
}
