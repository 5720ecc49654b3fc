// The stop periods on the inscription page under the offscreen platform: the stop-period form
// refuses by message and stays open, a 10-day shift stop saved from the page moves the
// inscription's end, the list hides old stops unless "show all", and the delete asks and undoes.
#include "core/db/sql.h"
#include "core/frame/member_context.h"
#include "core/settings/workstation_settings.h"
#include "core/texts/captions.h"
#include "core/ui/message_boxes.h"
#include "core/users/current_user.h"
#include "memberships/inscriptions.h"
#include "memberships/ui/inscription_page.h"
#include "memberships/ui/stop_period_form.h"
#include "tests/support/test_db.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QTest>

using namespace vd;
using namespace vd::test;

namespace {

class StopPeriodFormGuiTest : public ::testing::Test {
protected:
    void SetUp() override {
        db_ = std::make_unique<TestDatabase>(Engine::SQLite);
        data_ = db_->openData();
        TData::setInstance(data_.get());
        invalidateTexts();
        ws() = WorkstationSettings();
        CurrentUser() = TUser();
        CurrentUser().Number = 3;
        execSql(d(), "INSERT INTO Members (Number, Name, Lastname) VALUES (12, 'Eva', 'Meyer')");
        execSql(d(), "INSERT INTO InscrTypes (ID, Name, Type, MaxPeriod, PeriodUnits) VALUES (3, 'Fitness', 1, 12, 0)");
        execSql(d(), "INSERT INTO Returns (ID, GroupID, Reason) VALUES (7, 3, 'Injury')");
        InscriptionRecord r;
        r.TypeDef = 1;
        r.SubscrID = 3;
        r.ClientID = 12;
        r.StartDate = QDate(today_.year(), 1, 1);
        r.EndDate = QDate(today_.year(), 12, 31);
        r.ExpirDate = r.EndDate;
        r.Status = kInscrActive;
        r.AmountInclVat2 = RoundToCents(1200.0);
        ins_ = insertInscription(*data_, r);
        setMessageBoxPresenter([this](const MessageBoxPlan& plan) {
            boxes_.push_back(plan.number);
            return 6;  // Yes
        });
    }
    void TearDown() override {
        setMessageBoxPresenter({});
        data_.reset();
        TData::setInstance(nullptr);
        invalidateTexts();
    }
    QSqlDatabase d() const { return data_->database(); }
    QDate endDate() { return readInscriptionById(*data_, ins_)->EndDate; }

    std::unique_ptr<TestDatabase> db_;
    std::unique_ptr<TData> data_;
    int ins_ = 0;
    std::vector<int> boxes_;
    QDate today_ = QDate::currentDate();
};

}  // namespace

TEST_F(StopPeriodFormGuiTest, RefusalsKeepTheFormOpenAndSayWhy) {
    TfrmStopPeriod form(*data_, 12, ins_);
    form.show();
    form.bbSave->click();
    EXPECT_EQ(boxes_, std::vector<int>{kMsgStopNoReason});
    EXPECT_EQ(form.result(), 0);
    form.dbComment->setCurrentIndex(0);
    form.bbSave->click();
    EXPECT_EQ(boxes_.back(), kMsgStopNoMethod);
    form.rbMethod[kStopFixedPrice]->setChecked(true);
    EXPECT_TRUE(form.CBCheckin->isHidden());  // a fixed-price stop has a last day
    form.bbSave->click();
    EXPECT_EQ(boxes_.back(), kMsgStopNeedsMonthInscription);
    form.rbMethod[kStopXMonths]->setChecked(true);
    EXPECT_FALSE(form.edMonths->isHidden());
    form.bbSave->click();
    EXPECT_EQ(boxes_.back(), kMsgStopNoReason);  // no months
    EXPECT_TRUE(form.isVisible());
    EXPECT_EQ(scalar(d(), "SELECT COUNT(*) FROM StopPeriods").toInt(), 0);
    // The check-in box hides the last day.
    form.rbMethod[kStopShift]->setChecked(true);
    form.CBCheckin->setChecked(true);
    EXPECT_TRUE(form.dtpUntil->isHidden());
}

TEST_F(StopPeriodFormGuiTest, ATenDayShiftStopFromThePageMovesTheEndAndItsDeleteMovesItBack) {
    MemberContext member;
    member.setCurrent(12);
    TInscriptionPage page(*data_, member);
    page.show();
    int refreshed = 0;
    page.memberChanged = [&](int) { ++refreshed; };
    page.openStopPeriodForm = [&](int number, int inscription) {
        TfrmStopPeriod form(*data_, number, inscription, &page);
        form.show();
        // From the keyboard: the reason, the method, the days.
        form.dbComment->setFocus();
        QTest::keyClick(form.dbComment, Qt::Key_Down);
        form.rbMethod[kStopShift]->setChecked(true);
        form.dtpFrom->setDate(QDate(today_.year(), 3, 1));
        form.dtpUntil->setDate(QDate(today_.year(), 3, 10));
        QTest::keyClick(form.bbSave, Qt::Key_Space);
        return form.result() == QDialog::Accepted;
    };
    ASSERT_TRUE(page.sbNewSP->isEnabled());
    EXPECT_FALSE(page.sbDeleteSp->isEnabled());
    page.sbNewSP->click();
    EXPECT_EQ(endDate(), QDate(today_.year() + 1, 1, 10));
    EXPECT_EQ(refreshed, 1);
    ASSERT_EQ(page.dxDBGridStop->model()->rowCount(), 1);
    EXPECT_EQ(page.dxDBGridStop->model()->index(0, 3).data().toString(), QStringLiteral("10"));
    EXPECT_EQ(page.DBEdit29->text(), QStringLiteral("Injury"));

    page.sbDeleteSp->click();
    EXPECT_EQ(boxes_.back(), kMsgConfirmDeleteStop);
    EXPECT_EQ(endDate(), QDate(today_.year(), 12, 31));
    EXPECT_EQ(page.dxDBGridStop->model()->rowCount(), 0);
    EXPECT_EQ(scalar(d(), "SELECT COUNT(*) FROM EditAccess WHERE ClientNo = 12").toInt(), 2);  // entered, deleted
}

TEST_F(StopPeriodFormGuiTest, OldStopsAreListedOnlyWithShowAll) {
    const QDate old(today_.year() - 2, 2, 1);
    execSql(d(), "INSERT INTO StopPeriods (ClientNo, DateFrom, DateUntil, Method, OnCheckin) VALUES (12, ?, ?, 1, false), "
                 "(12, ?, NULL, 0, true)",
            {old, old.addDays(9), today_});
    MemberContext member;
    member.setCurrent(12);
    TInscriptionPage page(*data_, member);
    ASSERT_EQ(page.dxDBGridStop->model()->rowCount(), 1);
    EXPECT_EQ(page.dxDBGridStop->model()->index(0, 1).data().toString(), GetCaption(763));  // open until the check-in
    page.cbShowAll->click();
    EXPECT_EQ(page.dxDBGridStop->model()->rowCount(), 2);
    EXPECT_EQ(page.dxDBGridStop->currentIndex().row(), 1);  // on the last one
}
