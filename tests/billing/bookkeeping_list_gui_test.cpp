// The list of bookkeeping numbers from the main window's menu: a number made, an existing one
// renumbered through its editor (what was booked to it follows), and one removed only after the
// question is answered yes.
#include "billing/ui/billing_frame_module.h"
#include "billing/ui/bookkeeping_list_form.h"
#include "billing/ui/bookkeeping_number_form.h"

#include "core/db/sql.h"
#include "core/frame/app_context.h"
#include "core/frame/frame_commands.h"
#include "core/frame/member_context.h"
#include "core/settings/workstation_settings.h"
#include "core/ui/main_window.h"
#include "core/ui/message_boxes.h"
#include "core/users/current_user.h"
#include "core/users/login.h"
#include "tests/support/modal_forms.h"
#include "tests/support/test_db.h"

#include <QAbstractItemModel>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QToolButton>

using namespace vd;
using namespace vd::test;

namespace {

class BookkeepingListTest : public DataTest {
protected:
    void SetUp() override {
        DataTest::SetUp();
        if (IsSkipped()) return;
        setMessageBoxPresenter([this](const MessageBoxPlan& plan) {
            shown.push_back(plan.number);
            return answer;
        });
        frame = std::make_unique<TfrmMain>(*data_);
        context = std::make_unique<AppContext>(AppContext{*data_, ws(), CurrentUser(), member, frame->commands(), hooks, {}});
        module.install(*context);
        module.installWindow(*frame, *context);
        ASSERT_TRUE(InsertBookkeepingNumber(*data_, {8000, QStringLiteral("Bar"), 0, -1, false, 1}).saved);
        execSql(d(), "INSERT INTO BookedPayments (PersNo, Type, BkNr) VALUES (0, 0, 8000)");
    }
    void TearDown() override {
        context.reset();
        frame.reset();
        setMessageBoxPresenter({});
        DataTest::TearDown();
    }
    static QStringList listed(const TfrmBookKeepNo& f) {
        QStringList out;
        const QAbstractItemModel* m = f.DBGridBookNo->model();
        for (int r = 0; r < m->rowCount(); ++r) out << m->index(r, 0).data().toString() + " " + m->index(r, 1).data().toString();
        return out;
    }
    std::vector<int> shown;
    int answer = 7;
    MemberContext member;
    LoginHooks hooks;
    std::unique_ptr<TfrmMain> frame;
    std::unique_ptr<AppContext> context;
    BillingFrameModule module;
};

}  // namespace

// What the editor cannot list (a point of sale since removed, a kind it does not know) is kept
// as stored when the number is saved for another change.
TEST_P(BookkeepingListTest, AStoredPointOfSaleOrKindTheEditorDoesNotListIsKept) {
    ASSERT_TRUE(InsertBookkeepingNumber(*data_, {8100, QStringLiteral("Shop"), 1, 99, false, 9}).saved);
    whenShown<TfrmEdBookKeepNo>([](TfrmEdBookKeepNo& f) {
        f.DBEdDescription->setText("Shop front");
        f.bbSave->click();
    });
    EditBookkeepingNumber(*data_, nullptr, 8100);
    const auto stored = ReadBookkeepingNumber(*data_, 8100);
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->description, "Shop front");
    EXPECT_EQ(stored->pos, 99);
    EXPECT_EQ(stored->prodType, 9);
}

TEST_P(BookkeepingListTest, ANumberMadeRenumberedAndRemovedAfterTheQuestion) {
    bool worked = false;
    whenShown<TfrmBookKeepNo>([&](TfrmBookKeepNo& list) {
        EXPECT_EQ(listed(list), QStringList{"8000 Bar"});

        whenShown<TfrmEdBookKeepNo>([](TfrmEdBookKeepNo& f) {
            EXPECT_TRUE(f.DBEdID->text().isEmpty());
            QTest::keyClicks(f.DBEdID, "7000");
            QTest::keyClicks(f.DBEdDescription, "Kitchen");
            f.cbType->setCurrentIndex(1);
            f.bbSave->click();
        });
        list.sbNew->click();
        EXPECT_EQ(listed(list), (QStringList{"7000 Kitchen", "8000 Bar"}));
        EXPECT_EQ(list.DBGridBookNo->currentIndex().row(), 0);  // the new number is current

        // The editor on the current number; into an existing one is refused, then 8010 is taken.
        list.DBGridBookNo->setCurrentIndex(list.DBGridBookNo->model()->index(1, 0));
        whenShown<TfrmEdBookKeepNo>([this](TfrmEdBookKeepNo& f) {
            EXPECT_EQ(f.DBEdID->text(), "8000");
            EXPECT_EQ(f.DBEdDescription->text(), "Bar");
            EXPECT_EQ(f.cbType->currentIndex(), 0);
            f.DBEdID->setText("7000");
            f.bbSave->click();
            EXPECT_EQ(shown, std::vector<int>{281});
            EXPECT_TRUE(f.isVisible());
            f.DBEdID->setText("8010");
            f.bbSave->click();
        });
        list.sbEdit->click();
        EXPECT_EQ(listed(list), (QStringList{"7000 Kitchen", "8010 Bar"}));
        EXPECT_EQ(scalar(d(), "SELECT BkNr FROM BookedPayments").toInt(), 8010);

        // Removing asks first; No keeps it.
        shown.clear();
        list.sbDel->click();
        EXPECT_EQ(shown, std::vector<int>{5720});
        EXPECT_EQ(listed(list).size(), 2);
        answer = 6;
        list.sbDel->click();
        EXPECT_EQ(listed(list), QStringList{"7000 Kitchen"});
        EXPECT_EQ(scalar(d(), "SELECT COUNT(*) FROM BookedKeepNo WHERE ID = 8010 AND Deleted = ?", {true}).toInt(), 1);
        EXPECT_EQ(scalar(d(), "SELECT BkNr FROM BookedPayments").toInt(), 8010);  // its bookings keep the number
        worked = true;
        list.bbClose->click();
    });
    frame->commands().run(QStringLiteral("msBookkeeping"));
    EXPECT_TRUE(worked);
}

VELDESK_INSTANTIATE_ENGINES(BookkeepingListTest);
