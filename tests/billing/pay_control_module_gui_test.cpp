// Invoicing and banking in the main window: the pay control window opened modally from its
// launchers and gone once closed, and the one-off batch of corrected instalments made by a
// normal login, once.
#include "billing/ui/billing_frame_module.h"

#include "billing/ui/pay_control_form.h"
#include "core/db/sql.h"
#include "core/frame/app_context.h"
#include "core/frame/frame_commands.h"
#include "core/frame/member_context.h"
#include "core/settings/workstation_settings.h"
#include "core/ui/main_window.h"
#include "core/ui/message_boxes.h"
#include "core/users/current_user.h"
#include "core/users/login.h"
#include "tests/support/test_db.h"

#include <QApplication>
#include <QPushButton>
#include <QTimer>

using namespace vd;
using namespace vd::test;

namespace {

class PayControlModuleTest : public DataTest {
protected:
    void SetUp() override {
        DataTest::SetUp();
        if (IsSkipped()) return;
        setMessageBoxPresenter([this](const MessageBoxPlan& plan) {
            shown.push_back(plan.number);
            return 1;
        });
        frame = std::make_unique<TfrmMain>(*data_);
        context = std::make_unique<AppContext>(AppContext{*data_, ws(), CurrentUser(), member, frame->commands(), hooks, {}});
        module.install(*context);
        module.installWindow(*frame, *context);
    }
    void TearDown() override {
        context.reset();
        frame.reset();
        setMessageBoxPresenter({});
        DataTest::TearDown();
    }
    std::vector<int> shown;
    MemberContext member;
    LoginHooks hooks;
    std::unique_ptr<TfrmMain> frame;
    std::unique_ptr<AppContext> context;
    BillingFrameModule module;
};

TEST_P(PayControlModuleTest, EachLauncherOpensTheWindowModallyAndFreesItOnClose) {
    for (const char* launcher : {"msPayCont", "sbIncasso"}) {
        int opened = 0;
        bool modal = false;
        QTimer closer;
        QObject::connect(&closer, &QTimer::timeout, &closer, [&] {
            if (auto* form = qobject_cast<TfrmPayControl*>(QApplication::activeModalWidget())) {
                ++opened;
                modal = form->isModal();
                form->bbClose->click();
            }
        });
        closer.start(20);
        frame->commands().run(QString::fromLatin1(launcher));
        closer.stop();
        EXPECT_EQ(opened, 1) << launcher;
        EXPECT_TRUE(modal) << launcher;
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(frame->findChildren<TfrmPayControl*>().isEmpty()) << launcher;
    }
}

TEST_P(PayControlModuleTest, ANormalLoginMakesTheCorrectedInstalmentsBatchOnce) {
    execSql(d(), "DELETE FROM Registration");
    execSql(d(), "INSERT INTO Registration (ID, Name, CompanyBankAccount, BkSt) VALUES (1, 'De Brug', '123456789', 1)");
    execSql(d(), "INSERT INTO Members (Number, Lastname, Name, AccountNo, City) VALUES (10, 'Jansen', 'Jan', '123456789', 'Utrecht')");
    execSql(d(), "INSERT INTO MonthlyPayments (Type, ClientID, Name, ActDate, AmountInclVAT, AmountPaid, Booked, CorrBooked) "
                 "VALUES (0, 10, 'Correctie', ?, 50, 0, ?, 1)",
            {QDate::currentDate().addYears(1), false});
    ws().BankFile = 0;
    hooks.run(LoginMoment::NormalLogin);
    hooks.run(LoginMoment::NormalLogin);
    EXPECT_EQ(scalar(d(), "SELECT COUNT(*) FROM BankBatch").toInt(), 1);
    EXPECT_EQ(scalar(d(), "SELECT Transactions FROM BankBatch").toInt(), 1);
    EXPECT_EQ(scalar(d(), "SELECT BkSt FROM Registration WHERE ID = 1").toInt(), 2);
    EXPECT_TRUE(shown.empty());
}

}  // namespace

VELDESK_INSTANTIATE_ENGINES(PayControlModuleTest);
