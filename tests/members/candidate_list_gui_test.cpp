// The prospects list and the family dialog under the offscreen platform: the list's captions,
// its search in both orders, a conversion from the keyboard and a refused one, the close that
// hands the current prospect over; the family dialog's three buttons with a member chosen
// through the search and without one.
#include "core/db/sql.h"
#include "core/settings/workstation_settings.h"
#include "core/texts/captions.h"
#include "members/ui/family_form.h"
#include "members/ui/member_search_form.h"
#include "members/ui/candidate_list_form.h"
#include "tests/support/desk_window_fixture.h"
#include "tests/support/modal_forms.h"

#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>

using namespace vd;
using namespace vd::test;

namespace {

class ProspectsFormTest : public DeskWindowTest {
protected:
    void SetUp() override {
        DeskWindowTest::SetUp();
        logIn(3);
        recordBoxes(boxes_);
        execSql(d(), "INSERT INTO Registration (ID, Name, ClubID, CountryCode) VALUES (1, 'Club', 0, 2)");
        execSql(d(), "UPDATE IDS SET maxNo = 100, membNumber = 10");
        const QString p = "INSERT INTO prospects (Number, IDMethod, Lastname, Name, City) VALUES (?, ?, ?, ?, ?)";
        execSql(d(), p, {1, 1300, "Zorro", "Zed", "Gent"});
        execSql(d(), p, {2, 1100, "adams", "Ann", "Brugge"});
        execSql(d(), p, {3, 1200, QVariant(), "Nolast", "Gent"});
        execSql(d(), p, {4, 1400, "Borg", "Bjorn", "Aalst"});
    }
    static QString cell(Tfrmprospects& f, int row, int column) {
        return f.DBGridProsp->model()->index(row, column).data().toString();
    }
    std::vector<MessageBoxPlan> boxes_;
};

}  // namespace

TEST_F(ProspectsFormTest, SearchConvertAndClose) {
    Tfrmprospects form(*data_);
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    EXPECT_EQ(form.windowTitle(), GetCaption(1173));
    const int headers[] = {83, 3, 2, 1, 119, 48, 50};
    for (int c = 0; c < 7; ++c) EXPECT_EQ(form.DBGridProsp->model()->headerData(c, Qt::Horizontal).toString(), GetCaption(headers[c]));
    EXPECT_EQ(form.cbSearch->currentIndex(), 0);
    EXPECT_EQ(form.cbSearch->itemText(1), GetCaption(83));
    EXPECT_EQ(form.bbmembers->text(), "->" + GetCaption(24));
    EXPECT_EQ(QApplication::focusWidget(), form.edSearch);

    // By last name (the one without a last name first), letter case aside.
    ASSERT_EQ(form.DBGridProsp->model()->rowCount(), 4);
    EXPECT_EQ(cell(form, 1, 1), "adams");
    QTest::keyClicks(form.edSearch, "bo");
    EXPECT_EQ(form.currentProspect(), 4);
    // By number: the list takes that order and the search reads a number.
    form.edSearch->clear();
    form.cbSearch->setCurrentIndex(1);
    EXPECT_EQ(cell(form, 0, 0), "1100");
    EXPECT_EQ(form.currentProspect(), 4);  // the current prospect stays current
    QTest::keyClicks(form.edSearch, "1250");
    EXPECT_EQ(form.currentProspect(), 1);  // 1300, the nearest
    EXPECT_TRUE(boxes_.empty());

    // Converted from the keyboard: Tab from the search to the order, the list, the button.
    QTest::keyClick(form.edSearch, Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), form.cbSearch);
    QTest::keyClick(form.cbSearch, Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), form.DBGridProsp);
    QTest::keyClick(form.DBGridProsp, Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), form.bbmembers);
    QTest::keyClick(form.bbmembers, Qt::Key_Space);
    EXPECT_TRUE(boxes_.empty());
    ASSERT_EQ(form.convertedMembers(), std::vector<int>{11});
    EXPECT_EQ(scalar(d(), "SELECT Lastname FROM Members WHERE Number = 11").toString(), "Zorro");
    EXPECT_EQ(scalar(d(), "SELECT COUNT(*) FROM prospects WHERE Number = 1").toInt(), 0);
    EXPECT_EQ(form.DBGridProsp->model()->rowCount(), 3);
    EXPECT_EQ(form.currentProspect(), 4);  // the row that took its place

    // A prospect the member save refuses stays, and the user is told why.
    form.edSearch->setText("1200");
    EXPECT_EQ(form.currentProspect(), 3);
    form.bbmembers->click();
    ASSERT_EQ(boxes_.size(), 1u);
    EXPECT_EQ(boxes_.back().number, 14);
    EXPECT_EQ(form.DBGridProsp->model()->rowCount(), 3);
    EXPECT_EQ(form.currentProspect(), 3);
    EXPECT_EQ(form.convertedMembers().size(), 1u);

    // The appointments overview answers 501 until the agenda hands it in, then opens for the
    // prospect on the row.
    form.btAppoint->click();
    EXPECT_EQ(boxes_.back().number, 501);
    std::vector<std::pair<int, int>> opened;
    data_->hooks().get<AppointmentsOverviewHook>().open = [&](QWidget*, int number, int kind) { opened.push_back({number, kind}); };
    form.btAppoint->click();
    EXPECT_EQ(opened, (std::vector<std::pair<int, int>>{{3, 3}}));

    // Enter in the list closes with the prospect on its row.
    form.DBGridProsp->setFocus();
    QTest::keyClick(form.DBGridProsp, Qt::Key_Return);
    EXPECT_FALSE(form.isVisible());
    EXPECT_EQ(form.result(), 1);
    EXPECT_EQ(form.currentProspect(), 3);
}

TEST_F(ProspectsFormTest, ConvertingTheLastProspectLeavesAnEmptyList) {
    execSql(d(), "DELETE FROM prospects WHERE Number <> 2");
    Tfrmprospects form(*data_);
    form.bbmembers->click();
    EXPECT_TRUE(boxes_.empty());
    EXPECT_EQ(form.DBGridProsp->model()->rowCount(), 0);
    EXPECT_FALSE(form.currentProspect());
    form.bbmembers->click();  // nothing to convert: nothing happens
    form.edSearch->setText("a");
    EXPECT_TRUE(boxes_.empty());
    EXPECT_EQ(scalar(d(), "SELECT COUNT(*) FROM Members").toInt(), 1);
}

TEST_F(ProspectsFormTest, TheFamilyDialogsButtons) {
    execSql(d(), "INSERT INTO Members (Number, Name, Lastname, IDMethod) VALUES (12, 'Ann', 'Peeters', 1012)");
    struct Case {
        const char* button;
        bool pick;
        bool closes;
        int result;
        int modal;
    };
    const Case cases[] = {
        {"bbSelect", true, true, 12, 1},
        {"btMedical", true, true, 12, 6},
        {"bbRandom", true, true, -1, 2},   // even with a member chosen
        {"bbRandom", false, true, -1, 2},
        {"bbSelect", false, false, 0, 0},  // nobody chosen: the dialog stays open
        {"btMedical", false, false, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.button) + (c.pick ? " with a member" : " without"));
        TFrmFamily form(*data_);
        form.setMemberPicker([&]() -> std::optional<int> { return c.pick ? std::optional<int>(12) : std::nullopt; });
        form.show();
        EXPECT_EQ(form.windowTitle(), GetCaption(1378));
        form.Button1->click();
        EXPECT_EQ(form.edName->text(), c.pick ? "Ann Peeters" : "");
        form.findChild<QPushButton*>(QString::fromLatin1(c.button))->click();
        EXPECT_EQ(form.isVisible(), !c.closes);
        EXPECT_EQ(form.FamilyPickResult, c.result);
        if (c.closes) EXPECT_EQ(form.result(), c.modal);
    }
    EXPECT_TRUE(boxes_.empty());
}

// The member search opens the prospects list; a prospect made a member there is in the search's
// result once the list closes.
TEST_F(ProspectsFormTest, TheMemberSearchOpensTheListAndFindsTheNewMember) {
    TfrmSearch search(*data_, nullptr);
    ASSERT_EQ(search.result().size(), 0);
    whenShown<Tfrmprospects>([](Tfrmprospects& list) {
        QTest::keyClicks(list.edSearch, "BORG");
        list.bbmembers->click();
        list.bbClose->click();
    });
    search.bbProspects->click();
    EXPECT_TRUE(boxes_.empty());
    ASSERT_EQ(search.result().size(), 1);
    EXPECT_EQ(scalar(d(), "SELECT Lastname FROM Members WHERE Number = ?", {search.selectedNumber()}).toString(), "Borg");
}
