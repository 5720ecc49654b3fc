// The orders overview from the company group's statistics button and from the main window's
// command: its fixed layout, the two statistics buttons not offered, Close closing it and the
// other buttons doing nothing.
#include "core/frame/frame_commands.h"
#include "core/settings/workstation_settings.h"
#include "core/ui/main_window.h"
#include "members/ui/company_page.h"
#include "statistics/ui/orders_overview_form.h"
#include "tests/support/desk_window_fixture.h"
#include "tests/support/modal_forms.h"

#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>

using namespace vd;
using namespace vd::test;

namespace {

class OrdersOverviewTest : public DeskWindowTest {
protected:
    void SetUp() override {
        DeskWindowTest::SetUp();
        ws().ModesVis8 = true;  // the club keeps companies
        recordBoxes(boxes_);
    }
    std::vector<MessageBoxPlan> boxes_;
};

QStringList titles(const QTableWidget* grid) {
    QStringList out;
    for (int c = 0; c < grid->columnCount(); ++c) out << grid->horizontalHeaderItem(c)->text();
    return out;
}

// The controls Tab visits, from the search box round to it again.
QStringList tabChain(TfrmOvervieworders& form) {
    QStringList out;
    QWidget* w = form.EdSearch;
    do {
        if ((w->focusPolicy() & Qt::TabFocus) && w->isVisibleTo(&form) && w->isEnabled()) out << w->objectName();
        w = w->nextInFocusChain();
    } while (w != form.EdSearch && out.size() < 40);
    return out;
}

}  // namespace

TEST_F(OrdersOverviewTest, TheCompanyGroupsStatisticsButtonOpensIt) {
    TfrmMain& main = startMainWindow(0);
    main.runCommand(QStringLiteral("Companies1"));
    auto* page = main.findChild<TCompanyPage*>();
    ASSERT_TRUE(page);
    auto* button = page->findChild<QPushButton*>(QStringLiteral("btStat"));
    ASSERT_TRUE(button);
    bool opened = false, stillOpen = false;
    whenShown<TfrmOvervieworders>([&](TfrmOvervieworders& form) {
        opened = true;
        EXPECT_EQ(form.windowTitle(), QStringLiteral("Overview orders"));
        EXPECT_EQ(form.size(), QSize(538, 430));
        EXPECT_EQ(form.CustPanel->geometry(), QRect(6, 6, 405, 205));
        EXPECT_EQ(form.OrdersPanel->geometry(), QRect(6, 216, 405, 179));
        EXPECT_EQ(form.Panel1->geometry(), QRect(420, 6, 99, 389));
        EXPECT_EQ(titles(form.CustGrid), QStringList({"Number", "Name", "Phone"}));
        EXPECT_EQ(titles(form.OrdersGrid), QStringList({"Order No", "Cust. No", "Sale date", "Amount due", "Amount paid"}));
        EXPECT_EQ(form.CustGrid->rowCount(), 0);
        EXPECT_EQ(form.OrdersGrid->rowCount(), 0);
        EXPECT_EQ(form.CustGrid->columnWidth(1), 150);
        // The statistics windows are not part of this program.
        EXPECT_FALSE(form.btStat->isVisibleTo(&form));
        EXPECT_FALSE(form.btStatByCust->isVisibleTo(&form));
        EXPECT_EQ(tabChain(form), QStringList({"EdSearch", "CustGrid", "btDetCust", "btNewOrder", "OrdersGrid", "btDetOrd", "btArticles",
                                               "btClubArt", "sbVend", "sbForcast", "btClose"}));
        EXPECT_EQ(form.btArticles->text(), QStringLiteral("Articles"));
        EXPECT_EQ(form.sbForcast->text(), QStringLiteral("Forecast"));
        // The other buttons do nothing; Close closes.
        for (QPushButton* b : {form.btDetCust, form.btNewOrder, form.btDetOrd, form.btArticles, form.btClubArt, form.sbVend, form.sbForcast})
            b->click();
        stillOpen = form.isVisible();
        form.btClose->click();
    });
    button->click();
    EXPECT_TRUE(opened);
    EXPECT_TRUE(stillOpen);
    EXPECT_TRUE(boxes_.empty());  // no "not in this version"
    EXPECT_TRUE(main.findChildren<TfrmOvervieworders*>().isEmpty());  // freed when closed

    // The main window's command of the same name opens it too.
    opened = false;
    whenShown<TfrmOvervieworders>([&](TfrmOvervieworders& form) {
        opened = true;
        EXPECT_EQ(form.parentWidget(), &main);
        form.btClose->click();
    });
    EXPECT_EQ(main.commands().run(QStringLiteral("btStat")), CommandTable::Outcome::Done);
    EXPECT_TRUE(opened);
}
