// Invoicing and banking in the main window: the pay control window opened modally from its
// launchers and gone once closed, and the one-off batch of corrected instalments made by a
// normal login, once; and from the main window a batch made and written, the return made from its
// file read, and the debit rejected by hand.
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
#include "core/texts/captions.h"
#include "tests/billing/batch_dialog_answers.h"
#include "tests/billing/due_instalments.h"
#include "tests/billing/return_files.h"
#include "tests/support/test_db.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QFile>
#include <QPushButton>
#include <QRegularExpression>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QTimer>

using namespace vd;
using namespace vd::test;

namespace {

// Each test gets a main window with the billing module installed in it, as the program has at
// work. The commands are run through frame->commands() and the login steps through hooks, so a
// test goes in by the same doors as a user or a login. Message boxes are not put on screen: their
// numbers are kept in shown.
class PayControlModuleTest : public DataTest {
protected:
    void SetUp() override {
        DataTest::SetUp();
        // The base set-up can skip the test. Nothing is built then, and TearDown, which still
        // runs, only resets empty pointers.
        if (IsSkipped()) return;
        // Box 370 is answered with 6, any other with 1. The lambda holds this fixture's address,
        // so it must be taken out again before the fixture goes.
        setMessageBoxPresenter([this](const MessageBoxPlan& plan) {
            shown.push_back(plan.number);
            return plan.number == 370 ? 6 : 1;  // yes to rejecting a debit by hand
        });
        frame = std::make_unique<TfrmMain>(*data_);
        // The frame has to exist first, because the context is built from its commands. The hooks
        // given here are the fixture's own, which lets a test run a login moment after the module
        // has been installed.
        context = std::make_unique<AppContext>(AppContext{*data_, ws(), CurrentUser(), member, frame->commands(), hooks, {}});
        module.install(*context);
        module.installWindow(*frame, *context);
    }
    void TearDown() override {
        // The context goes before the frame whose commands it was built from.
        context.reset();
        frame.reset();
        // An empty presenter drops the lambda that points at this fixture, so that a box shown in
        // a later test does not reach a fixture already destroyed.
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
        // The command does not return while the modal window is open, so the window can only be
        // closed from its own event loop. The timer ticks every 20 ms, does nothing until a
        // TfrmPayControl is the active modal widget, then notes it and clicks close. A window
        // opened twice would be counted as 2.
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
        // A deferred delete waits for an event loop to carry it out, and none is running here. It
        // is delivered by hand, otherwise a closed window could still be found among the frame's
        // children.
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(frame->findChildren<TfrmPayControl*>().isEmpty()) << launcher;
    }
}

TEST_P(PayControlModuleTest, ANormalLoginMakesTheCorrectedInstalmentsBatchOnce) {
    execSql(d(), "DELETE FROM Registration");
    execSql(d(), "INSERT INTO Registration (ID, Name, CompanyBankAccount, BkSt) VALUES (1, 'De Brug', '123456789', 1)");
    execSql(d(), "INSERT INTO Members (Number, Lastname, Name, AccountNo, City) VALUES (10, 'Jansen', 'Jan', '123456789', 'Utrecht')");
    // The instalment is unpaid and not booked, has CorrBooked set, and is dated a year ahead: the
    // batch is expected to take it although its date is far off.
    execSql(d(), "INSERT INTO MonthlyPayments (Type, ClientID, Name, ActDate, AmountInclVAT, AmountPaid, Booked, CorrBooked) "
                 "VALUES (0, 10, 'Correctie', ?, 50, 0, ?, 1)",
            {QDate::currentDate().addYears(1), false});
    ws().BankFile = 0;
    hooks.run(LoginMoment::NormalLogin);
    // The second login finds the work done. There is still one batch with one transaction, and
    // BkSt, which began at 1, stands at 2. No message box comes up in either run.
    hooks.run(LoginMoment::NormalLogin);
    EXPECT_EQ(scalar(d(), "SELECT COUNT(*) FROM BankBatch").toInt(), 1);
    EXPECT_EQ(scalar(d(), "SELECT Transactions FROM BankBatch").toInt(), 1);
    EXPECT_EQ(scalar(d(), "SELECT BkSt FROM Registration WHERE ID = 1").toInt(), 2);
    EXPECT_TRUE(shown.empty());
}

TEST_P(PayControlModuleTest, FromTheMainWindowABatchIsWrittenItsReturnReadAndADebitRejectedByHand) {
    const QDate today = QDate::currentDate();
    seedDutchClub(d());
    // The number returned is kept, because the last check finds the instalment by it in
    // OrderNoSubscrID.
    const int inscription = seedDueInstalment(*data_, 10, today.addMonths(-2), today.addMonths(10), today.addDays(-30), 30);
    ws().BankFile = 0;
    ws().UseReadbackClieOP = true;
    QTemporaryDir dir;
    const QString statementPath = dir.filePath("statement.sta");
    int batch = 0, recNo = 0, opened = 0;
    QStringList memos;

    // What the user does in the window, once it is open; it is closed whatever the outcome.
    const auto work = [&](TfrmPayControl& form) {
        form.PC->setCurrentWidget(form.tSElpay);
        AnswerBatchDialog(QString());
        form.btMakeBatch->click();
        // On an empty table MAX gives null, which toInt turns into 0, so the check for a number
        // above 0 also catches a batch that was not made.
        batch = scalar(d(), "SELECT MAX(BatchID) FROM BankBatch").toInt();
        // A failed ASSERT in this lambda leaves only the lambda. The driver below still closes the
        // window, and the check on recNo after the command stops the test itself.
        ASSERT_GT(batch, 0);
        AnswerBatchDialog("Contributie");
        form.btGenerbank->click();
        QFile written(data_->DataDir + "ClieOP_OUT/" + scalar(d(), "SELECT Batchname FROM BankBatch WHERE BatchID = ?", {batch}).toString());
        ASSERT_TRUE(written.open(QIODevice::ReadOnly));
        // The debit's number is taken from the file as written and not from the table: digits
        // after "VM+*", so that "VM+*17" gives 17. This shows that the file carries the reference
        // by which the return is matched.
        const QRegularExpressionMatch match = QRegularExpression("VM\\+\\*(\\d+)").match(QString::fromLatin1(written.readAll()));
        ASSERT_TRUE(match.hasMatch());
        recNo = match.captured(1).toInt();
        QFile statement(statementPath);
        ASSERT_TRUE(statement.open(QIODevice::WriteOnly));
        // The statement answers that same debit for 30 units, and the import is then expected to
        // set its Status to 1 and Confirmed to true.
        statement.write(Mt940File().entry("C", recNo, Money::fromUnits(30)).bytes());
        // Closing writes out what is still buffered, before the import opens the file by its path.
        statement.close();
        AnswerBatchDialog(statementPath, true, &memos);
        form.btImportBatch->click();
        EXPECT_EQ(scalar(d(), "SELECT Status FROM BankExport WHERE RecNo = ?", {recNo}).toInt(), 1);
        EXPECT_TRUE(scalar(d(), "SELECT Confirmed FROM BankExport WHERE RecNo = ?", {recNo}).toBool());
        ASSERT_EQ(form.DBGrid2->model()->rowCount(), 1);
        // The debit is made the current row before the reject button is clicked.
        form.DBGrid2->setCurrentIndex(form.DBGrid2->model()->index(0, 0));
        // Boxes from the earlier steps are forgotten, so that the later check sees just the ones
        // the rejection raised: 370 alone.
        shown.clear();
        form.btReject->click();
    };
    QTimer driver;
    QObject::connect(&driver, &QTimer::timeout, &driver, [&] {
        auto* form = qobject_cast<TfrmPayControl*>(QApplication::activeModalWidget());
        if (!form) return;
        // Stopped before the work begins: the clicks in it open dialogs with event loops of their
        // own, in which another tick could start the work a second time.
        driver.stop();
        ++opened;
        work(*form);
        form->bbClose->click();
    });
    driver.start(20);
    frame->commands().run(QStringLiteral("msPayCont"));
    driver.stop();

    ASSERT_EQ(opened, 1);
    ASSERT_GT(recNo, 0);
    // The import's three memos each begin with a line break: the batch's number, then 1, then the
    // 30 units as money.
    EXPECT_EQ(memos, QStringList({"\n" + QString::number(batch), "\n1", "\n" + FormatMoney(Money::fromUnits(30))}));
    EXPECT_EQ(shown, std::vector<int>({370}));
    // Rejected: open again with its reason and count, on the debit and on the instalment it collected.
    EXPECT_EQ(scalar(d(), "SELECT Status FROM BankExport WHERE RecNo = ?", {recNo}).toInt(), 0);
    EXPECT_FALSE(scalar(d(), "SELECT Confirmed FROM BankExport WHERE RecNo = ?", {recNo}).toBool());
    EXPECT_EQ(scalar(d(), "SELECT RejectCnt FROM BankExport WHERE RecNo = ?", {recNo}).toInt(), 1);
    EXPECT_EQ(scalar(d(), "SELECT RejectReason FROM BankExport WHERE RecNo = ?", {recNo}).toString(), GetCaption(1984));
    EXPECT_EQ(scalar(d(), "SELECT RejectCnt FROM MonthlyPayments WHERE Type = 1 AND OrderNoSubscrID = ?", {inscription}).toInt(), 1);
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(frame->findChildren<TfrmPayControl*>().isEmpty());
}

}  // namespace

// The TEST_P bodies above run only through this instantiation of their fixture.
VELDESK_INSTANTIATE_ENGINES(PayControlModuleTest);
