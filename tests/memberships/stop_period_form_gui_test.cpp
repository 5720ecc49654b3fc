// The stop-period form under the offscreen platform: it starts both pickers on the day it works
// on, and takes the fonts of the interface language like every form; the page shows the member's
// stops by their first day, and its stop buttons only to a user with the right to stops.
#include "core/db/sql.h"
#include "core/frame/member_context.h"
#include "core/settings/workstation_settings.h"
#include "core/ui/form_fonts.h"
#include "core/ui/main_window.h"
#include "core/users/rights.h"
#include "core/users/current_user.h"
#include "memberships/ui/inscription_page.h"
#include "memberships/ui/inscription_page_install.h"
#include "memberships/ui/stop_period_form.h"
#include "tests/support/desk_window_fixture.h"

#include <QApplication>
#include <QDateEdit>
#include <QFontDatabase>
#include <QLabel>
#include <QPushButton>
#include <QTableView>

using namespace vd;
using namespace vd::test;

namespace {

class StopPeriodFormGuiTest : public DeskWindowTest {
protected:
    void SetUp() override {
        DeskWindowTest::SetUp();
        execSql(d(), "INSERT INTO Members (Number, Name, Lastname) VALUES (12, 'Eva', 'Meyer')");
    }
};

}  // namespace

TEST_F(StopPeriodFormGuiTest, BothPickersStartOnTheFormsDay) {
    const QDate day(2026, 3, 1);
    TfrmStopPeriod form(*data_, 12, 0, nullptr, day);
    EXPECT_EQ(form.today, day);
    EXPECT_EQ(form.dtpFrom->date(), day);
    EXPECT_EQ(form.dtpUntil->date(), day);
}

TEST_F(StopPeriodFormGuiTest, TheGreekInterfaceGivesTheFormGreekFonts) {
    if (QFontDatabase::families(QFontDatabase::Greek).isEmpty()) GTEST_SKIP() << "no font with Greek script";
    const QFont designed = QApplication::font();
    struct Restore {
        QFont font;
        ~Restore() { QApplication::setFont(font); }
    } restore{designed};
    QApplication::setFont(QFont(QStringLiteral("NoSuchFontFamily")));
    {
        TfrmStopPeriod english(*data_, 12, 0);
        EXPECT_EQ(english.lbFrom->font().families().first(), QStringLiteral("NoSuchFontFamily"));
        EXPECT_FALSE(english.lbFrom->testAttribute(Qt::WA_SetFont));  // the designed font, untouched
    }
    data_->UILanguage = QStringLiteral("Greek");
    TfrmStopPeriod form(*data_, 12, 0);
    EXPECT_TRUE(fontCoversGreek(form.lbFrom->font()));
    EXPECT_EQ(form.lbFrom->font().families().first(), QStringLiteral("NoSuchFontFamily"));
}

TEST_F(StopPeriodFormGuiTest, ThePageListsTheStopsByTheirFirstDay) {
    const QDate year(QDate::currentDate().year(), 1, 1);
    // Entered in another order than they run.
    execSql(d(), "INSERT INTO StopPeriods (ClientNo, DateFrom, DateUntil, Method, OnCheckin) VALUES (12, ?, ?, 0, false), "
                 "(12, ?, ?, 0, false)",
            {year.addMonths(5), year.addMonths(5).addDays(9), year.addMonths(1), year.addMonths(1).addDays(4)});
    MemberContext member;
    member.setCurrent(12);
    TInscriptionPage page(*data_, member);
    ASSERT_EQ(page.dxDBGridStop->model()->rowCount(), 2);
    EXPECT_EQ(page.dxDBGridStop->model()->index(0, 3).data().toString(), QStringLiteral("5"));
    EXPECT_EQ(page.dxDBGridStop->model()->index(1, 3).data().toString(), QStringLiteral("10"));
}

TEST_F(StopPeriodFormGuiTest, TheStopButtonsShowOnlyWithTheRightToStops) {
    ws().Inscriptions = true;
    CurrentUser().AccessLevel = 4;  // below the full level, which holds every right
    QString withoutStops = AllRightsString();
    withoutStops[29 - 1] = QLatin1Char('0');
    CurrentUser().ManageItem = withoutStops;
    CurrentUser().ManageItem1 = AllRightsString();
    TfrmMain frm(*data_);
    TInscriptionPage* page = installInscriptionPage(frm);
    frm.LoadUserAccess();
    EXPECT_FALSE(page->sbNewSP->isVisibleTo(page));
    EXPECT_FALSE(page->sbDeleteSp->isVisibleTo(page));
    EXPECT_TRUE(page->btnNewAbo->isVisibleTo(page));  // right 26: the other commands stay
    CurrentUser().ManageItem = AllRightsString();
    frm.LoadUserAccess();
    EXPECT_TRUE(page->sbNewSP->isVisibleTo(page));
    EXPECT_TRUE(page->sbDeleteSp->isVisibleTo(page));
}
