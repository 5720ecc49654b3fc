// The cash register as staff use it, under the offscreen platform: the launch panel's key opens
// the cash session and the register, a member is found by his number, two product keys fill
// the grid and the total, and the pay key hands the sale to the payment.
#include "app/desk_program.h"
#include "core/base/money.h"
#include "core/db/sql.h"
#include "core/frame/member_context.h"
#include "core/settings/workstation_settings.h"
#include "core/texts/captions.h"
#include "core/users/users.h"
#include "core/ui/main_window.h"
#include "pos/cash_register.h"
#include "ledger/cash_sessions.h"
#include "pos/catalogue.h"
#include "pos/ui/cash_register_form.h"
#include "pos/ui/cash_register_module.h"
#include "pos/ui/payment_form.h"
#include "desk/ui/please_swipe_form.h"
#include "tests/support/desk_window_fixture.h"
#include "tests/support/register_payments.h"

#include <QAbstractItemModel>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QSqlQuery>
#include <QTimer>
#include <QToolButton>

using namespace vd;
using namespace vd::test;

namespace {

class CashRegisterGuiTest : public DeskWindowTest {
protected:
    void SetUp() override {
        DeskWindowTest::SetUp();
        logIn(3);
        recordBoxes(boxes_);
        addAnnAndBo();
        ws().Pos = 1;
        const int drinks = InsertProductType(*data_, "Drinks");
        execSql(d(), "INSERT INTO CashLayType (POS, Type, PosNo) VALUES (?, ?, ?)", {1, drinks, 1});
        const int cola = InsertProduct(*data_, {{"Type", drinks}, {"Name", "Cola"}, {"PriceInclVAT", 2.5}, {"Vat", 21.0}}, true);
        const int water = InsertProduct(*data_, {{"Type", drinks}, {"Name", "Sparkling water"}, {"PriceInclVAT", 1.75}, {"Vat", 6.0}}, true);
        execSql(d(), "INSERT INTO cashlay (Pos, ID, Type, PosNo) VALUES (?, ?, ?, ?), (?, ?, ?, ?)",
                {1, cola, drinks, 1, 1, water, drinks, 2});
        CashRegisterProgramHooks& hooks = cashRegisterProgramHooks();
        hooks.openSession = [this](TData& data, const std::optional<CashSession>&) {
            ++sessionsOpened_;
            OpenCashSession(data, 1, 3, Money(), QDate::currentDate());
            return true;
        };
        hooks.register_.paySale = [this](const RegisterSale& sale, bool quickCash) {
            for (const SaleLine& l : sale.lines->lines()) paidLines_ << l.name + QLatin1Char('|') + l.columnText(3);
            paidTotal_ = sale.lines->total();
            paidMember_ = sale.memberNo;
            quickCash_ = quickCash;
            return RegisterPayResult{true, 1, Money()};
        };
    }
    void TearDown() override {
        cashRegisterProgramHooks() = CashRegisterProgramHooks();
        DeskWindowTest::TearDown();
    }

    // Starts the program with an open session of point of sale 1 and opens the register from the
    // launch panel; its sales day.
    int openRegister() {
        startProgram();
        ws().Pos = 1;  // the program read the workstation's settings
        const int day = OpenCashSession(*data_, 1, 3, Money(), QDate::currentDate());
        program_->mainWindow().findChild<QToolButton*>("atbCashReg")->click();
        return day;
    }

    QList<int> boxes_;
    int sessionsOpened_ = 0;
    QStringList paidLines_;
    Money paidTotal_;
    int paidMember_ = -1;
    bool quickCash_ = true;
};

}  // namespace

TEST_F(CashRegisterGuiTest, OpensTheSessionRingsUpTwoProductsAndHandsTheSaleToThePayment) {
    startProgram();
    ws().Pos = 1;  // the program read the workstation's settings
    TfrmMain& main = program_->mainWindow();
    auto* launch = main.findChild<QToolButton*>("atbCashReg");
    ASSERT_NE(launch, nullptr);
    launch->click();
    EXPECT_EQ(boxes_, QList<int>{});
    TfrmCashRegister* reg = TfrmCashRegister::instance();
    ASSERT_NE(reg, nullptr);
    EXPECT_EQ(sessionsOpened_, 1);
    const auto session = CurrentCashSession(*data_, 1, 0, 3);
    ASSERT_TRUE(session);
    EXPECT_TRUE(session->open);

    // Key "L" takes the main window's member; the clear key forgets him.
    main.memberContext()->setCurrent(10);
    QTest::mouseClick(reg->fcShapeBtn1, Qt::LeftButton);
    EXPECT_EQ(reg->edName->text(), QStringLiteral("Bo Berg"));
    QTest::mouseClick(reg->fcsbClearClient, Qt::LeftButton);
    EXPECT_TRUE(reg->edName->text().isEmpty());

    // The member by his identification number, typed and Go.
    QTest::keyClicks(reg->edNumQsearch, "1004");
    QTest::keyClick(reg->edNumQsearch, Qt::Key_Return);
    EXPECT_EQ(reg->edName->text(), QStringLiteral("Ann Other"));
    EXPECT_EQ(reg->shbTable->text(), GetCaption(kCapRegisterTable));

    auto* cola = reg->findChild<QPushButton*>("shb1");
    auto* water = reg->findChild<QPushButton*>("shb2");
    ASSERT_TRUE(cola && water);
    EXPECT_EQ(cola->text(), QStringLiteral("Cola"));
    EXPECT_TRUE(water->isEnabled());
    EXPECT_FALSE(reg->findChild<QPushButton*>("shb3")->isEnabled());
    QTest::mouseClick(cola, Qt::LeftButton);
    QTest::mouseClick(water, Qt::LeftButton);
    QAbstractItemModel* grid = reg->sgPayment->model();
    ASSERT_EQ(grid->rowCount(), 2);
    EXPECT_EQ(grid->index(0, 0).data().toString(), QStringLiteral("Cola"));
    EXPECT_EQ(grid->index(1, 1).data().toString(), QStringLiteral("1"));
    EXPECT_EQ(grid->index(1, 3).data().toString(), FormatMoney(Money::fromCents(175)));
    EXPECT_TRUE(reg->sgPayment->isColumnHidden(2));
    EXPECT_EQ(reg->lbTotAm->text(), FormatMoney(Money::fromCents(425)));

    QTest::mouseClick(reg->shbPay, Qt::LeftButton);
    EXPECT_EQ(paidLines_, (QStringList{"Cola|" + FormatMoney(Money::fromCents(250)),
                                       "Sparkling water|" + FormatMoney(Money::fromCents(175))}));
    EXPECT_EQ(paidTotal_, Money::fromCents(425));
    EXPECT_EQ(paidMember_, 4);
    EXPECT_FALSE(quickCash_);
    // Booked: the grid gives way to "Booked", the client is cleared.
    EXPECT_EQ(grid->rowCount(), 0);
    EXPECT_TRUE(reg->fcLbBooked->isVisibleTo(reg));
    EXPECT_TRUE(reg->edName->text().isEmpty());

    // The launch key again shows the same register.
    launch->click();
    EXPECT_EQ(TfrmCashRegister::instance(), reg);
    EXPECT_EQ(sessionsOpened_, 1);
    reg->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(TfrmCashRegister::instance(), nullptr);
}

// With sessions per user, a staff member logging on at the register needs his own cash session:
// the register asks for it to be opened, and when it is not he is logged off again.
TEST_F(CashRegisterGuiTest, AStaffMemberLoggingOnWorksInHisOwnCashSession) {
    setFastPasswordHashing(true);
    execSql(d(), "INSERT INTO Users (Number, UserName, Name, Password, AccessLevel) VALUES (?, ?, ?, ?, ?)",
            {7, "sam", "Sam", hashPassword("1234"), 2});
    cashRegisterProgramHooks().register_.askPassword = [](const QString&) { return std::optional<QString>("1234"); };
    bool opens = false;
    openRegister();
    ws().CashOpening = 1;
    cashRegisterProgramHooks().openSession = [&](TData& data, const std::optional<CashSession>&) {
        ++sessionsOpened_;
        if (opens) OpenCashSession(data, 1, 7, Money(), QDate::currentDate());
        return opens;
    };
    TfrmCashRegister* reg = TfrmCashRegister::instance();
    ASSERT_NE(reg, nullptr);
    CashRegister& r = reg->cashRegister();
    r.clearUser();
    r.keypad().digit(QLatin1Char('7'));
    r.keypad().enter();
    EXPECT_EQ(sessionsOpened_, 1);
    EXPECT_FALSE(r.user().loggedOn());

    opens = true;
    r.keypad().digit(QLatin1Char('7'));
    r.keypad().enter();
    EXPECT_EQ(sessionsOpened_, 2);
    ASSERT_TRUE(r.user().loggedOn());
    EXPECT_EQ(r.user().number, 7);
    const auto own = CurrentCashSession(*data_, 1, 1, 7);
    ASSERT_TRUE(own);
    EXPECT_TRUE(own->open);
    // His session is found the next time: nothing is opened again.
    r.clearUser();
    r.keypad().digit(QLatin1Char('7'));
    r.keypad().enter();
    EXPECT_EQ(sessionsOpened_, 2);
    EXPECT_TRUE(r.user().loggedOn());
    setFastPasswordHashing(false);
    reg->close();
}

// A card read while a please-swipe prompt waits goes to the prompt alone: no staff member logs on,
// no client is chosen; without a prompt the same codes work as ever.
TEST_F(CashRegisterGuiTest, ACardCodeGoesToAWaitingPleaseSwipePromptAlone) {
    setFastPasswordHashing(true);
    execSql(d(), "INSERT INTO Users (Number, UserName, Name, Password, AccessLevel, code) VALUES (?, ?, ?, ?, ?, ?)",
            {7, "sam", "Sam", hashPassword("1234"), 2, "7777"});
    execSql(d(), "UPDATE Members SET FSNo = 5004 WHERE Number = 4");
    int asked = 0;
    cashRegisterProgramHooks().register_.askPassword = [&](const QString&) {
        ++asked;
        return std::optional<QString>("1234");
    };
    openRegister();
    TfrmCashRegister* reg = TfrmCashRegister::instance();
    ASSERT_NE(reg, nullptr);
    reg->cashRegister().clearUser();

    for (const qint64 code : {qint64(7777), qint64(5004)}) {
        bool promptSeen = false;
        QTimer::singleShot(0, [&] {
            TfrmPleaseSwipe* prompt = TfrmPleaseSwipe::current();
            promptSeen = prompt && prompt->isVisible() && prompt->lbSwipe->text() == GetCaption(940);
            reg->HandleCardCode(code);
        });
        EXPECT_EQ(AskPleaseSwipe(reg), code);
        EXPECT_TRUE(promptSeen);
        EXPECT_EQ(TfrmPleaseSwipe::current(), nullptr);
        EXPECT_EQ(asked, 0);
        EXPECT_FALSE(reg->cashRegister().user().loggedOn());
        EXPECT_TRUE(reg->edName->text().isEmpty());
    }
    // Closed by its key, the prompt gives no code.
    QTimer::singleShot(0, [] { TfrmPleaseSwipe::current()->bbClose->click(); });
    EXPECT_EQ(AskPleaseSwipe(reg), 0);

    reg->HandleCardCode(7777);
    EXPECT_EQ(asked, 1);
    EXPECT_TRUE(reg->cashRegister().user().loggedOn());
    reg->HandleCardCode(5004);
    EXPECT_EQ(reg->edName->text(), QStringLiteral("Ann Other"));
    setFastPasswordHashing(false);
    reg->close();
}

// The whole sale: the pay key opens the payment screen, 50.00 in cash pays the 4.25 of two
// products, and the sale is stored as one booked order with its lines and payment.
TEST_F(CashRegisterGuiTest, PaysTwoProductsInCashAsOneBookedOrder) {
    cashRegisterProgramHooks().register_.paySale = nullptr;  // the program's own payment screen
    const int salesDay = openRegister();
    TfrmCashRegister* reg = TfrmCashRegister::instance();
    ASSERT_NE(reg, nullptr);
    EXPECT_EQ(sessionsOpened_, 0);
    QTest::mouseClick(reg->findChild<QPushButton*>("shb1"), Qt::LeftButton);
    QTest::mouseClick(reg->findChild<QPushButton*>("shb2"), Qt::LeftButton);

    const CashPaid paid = payInCashAtRegister(*reg, QStringLiteral("50.00"));
    EXPECT_TRUE(paid.booked);
    EXPECT_EQ(paid.change, FormatMoney(Money::fromCents(4575)));
    EXPECT_EQ(TfrmCashPay::current(), nullptr);

    EXPECT_EQ(scalar(d(), "SELECT COUNT(*) FROM Orders").toInt(), 1);
    QSqlQuery order = execSql(d(), "SELECT OrderNo, AmountInclVAT, Booked, Pos, UserID, SalesDay, Paymentmethod FROM Orders");
    ASSERT_TRUE(order.next());
    const int orderNo = order.value(0).toInt();
    EXPECT_EQ(Money::fromVariant(order.value(1)), Money::fromCents(425));
    EXPECT_TRUE(order.value(2).toBool());
    EXPECT_EQ(order.value(3).toInt(), 1);
    EXPECT_EQ(order.value(4).toInt(), 3);
    EXPECT_EQ(order.value(5).toInt(), salesDay);
    EXPECT_EQ(order.value(6).toInt(), 1);
    QSqlQuery lines = execSql(d(), "SELECT ProductName, PriceInclVat FROM OrdersList WHERE OrderNo = ? ORDER BY IDN", {orderNo});
    QStringList got;
    while (lines.next()) got << lines.value(0).toString() + QLatin1Char('|') + FormatMoney(Money::fromVariant(lines.value(1)));
    EXPECT_EQ(got, (QStringList{"Cola|" + FormatMoney(Money::fromCents(250)),
                                "Sparkling water|" + FormatMoney(Money::fromCents(175))}));
    QSqlQuery rows = execSql(d(), "SELECT Type, AmountPaid, Paymentmethod FROM BookedPayments");
    ASSERT_TRUE(rows.next());
    EXPECT_EQ(rows.value(0).toInt(), 0);
    EXPECT_EQ(Money::fromVariant(rows.value(1)), Money::fromCents(425));
    EXPECT_EQ(rows.value(2).toInt(), 1);
    EXPECT_FALSE(rows.next());
    EXPECT_EQ(Money::fromVariant(scalar(d(), "SELECT Registered FROM cashreg WHERE SalesDay = ?", {salesDay})),
              Money::fromCents(425));
    // The register is ready for the next sale.
    EXPECT_EQ(reg->sgPayment->model()->rowCount(), 0);
    reg->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// A click on the card balance of the member at the register opens the club-card top-up on the
// payment screen; 30.00 paid in cash shows his new balance at once.
TEST_F(CashRegisterGuiTest, TheCardBalanceTopsUpTheMembersClubCard) {
    execSql(d(), "UPDATE Members SET Amount = ? WHERE Number = 4", {12.5});
    openRegister();
    TfrmCashRegister* reg = TfrmCashRegister::instance();
    ASSERT_NE(reg, nullptr);

    int shown = 0;
    const auto pay = [&] {
        TfrmCashPay* screen = TfrmCashPay::current();
        if (!screen) return;
        ++shown;
        screen->neAmountCash->setText(QStringLiteral("30.00"));
        screen->neAmountReceived->setText(QStringLiteral("30.00"));
        QTest::mouseClick(screen->fcSBCash, Qt::LeftButton);
        if (screen->isVisible()) QTest::mouseClick(screen->sbClose, Qt::LeftButton);
    };
    QTimer::singleShot(0, pay);
    QTest::mouseClick(reg->lbOnCard, Qt::LeftButton);  // nobody selected: no top-up
    QCoreApplication::processEvents();
    EXPECT_EQ(shown, 0);

    QTest::keyClicks(reg->edNumQsearch, "1004");
    QTest::keyClick(reg->edNumQsearch, Qt::Key_Return);
    EXPECT_EQ(reg->lbOnCard->text(), FormatMoney(Money::fromCents(1250)));
    QTimer::singleShot(0, pay);
    QTest::mouseClick(reg->lbOnCard, Qt::LeftButton);
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(Money::fromVariant(scalar(d(), "SELECT Amount FROM Members WHERE Number = 4")), Money::fromCents(4250));
    EXPECT_EQ(reg->lbOnCard->text(), FormatMoney(Money::fromCents(4250)));
    EXPECT_EQ(reg->edName->text(), QStringLiteral("Ann Other"));
    reg->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// "m" opens the cash drawer only where the workstation lets the key do so, also while the
// quick-search field has the focus, and is then not typed into it.
TEST_F(CashRegisterGuiTest, TheMKeyOpensTheDrawerWhereTheWorkstationAllowsIt) {
    int opened = 0;
    cashRegisterProgramHooks().register_.openDrawer = [&opened] { ++opened; };
    openRegister();
    TfrmCashRegister* reg = TfrmCashRegister::instance();
    ASSERT_NE(reg, nullptr);
    ws().letKeyCROpen = true;
    QTest::keyClicks(reg->edNumQsearch, "m");
    QTest::keyClicks(reg->edNumQsearch, "M");
    EXPECT_EQ(opened, 2);
    EXPECT_TRUE(reg->edNumQsearch->text().isEmpty());
    ws().letKeyCROpen = false;
    QTest::keyClicks(reg->edNumQsearch, "m");
    EXPECT_EQ(opened, 2);
    reg->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Every keypad key that changes the lines or the total shows them on the pole display at once;
// C clears it, and after a booked sale C brings the grid back in place of "Booked".
TEST_F(CashRegisterGuiTest, ThePoleDisplayFollowsEveryKeypadKeyAndCShowsTheGridAgain) {
    QStringList pole;
    CashRegisterHooks& h = cashRegisterProgramHooks().register_;
    h.poleShow = [&pole](const QString& upper, const QString& lower) { pole << upper + QLatin1Char('|') + lower; };
    h.poleClear = [&pole] { pole << QStringLiteral("clear"); };
    openRegister();
    TfrmCashRegister* reg = TfrmCashRegister::instance();
    ASSERT_NE(reg, nullptr);
    const auto key = [reg](const char* name) {
        auto* b = reg->findChild<QPushButton*>(name);
        ASSERT_NE(b, nullptr) << name;
        ASSERT_TRUE(b->isEnabled()) << name;
        QTest::mouseClick(b, Qt::LeftButton);
    };
    const auto press = [&](const char* name) {
        const qsizetype before = pole.size();
        key(name);
        ASSERT_GT(pole.size(), before) << name;
        const auto [upper, lower] = reg->cashRegister().poleLines();
        EXPECT_EQ(pole.last(), reg->cashRegister().lines().empty() ? QStringLiteral("clear") : upper + QLatin1Char('|') + lower)
            << name;
    };
    const auto lower = [&pole] { return pole.last().section(QLatin1Char('|'), 1); };
    const QString total = GetCaption(kCapRegisterTotal) + QLatin1Char(' ');

    key("shb1");
    key("shb2");  // Cola 2.50, Sparkling water 1.75
    press("sbDigInput");
    key("db3");
    press("sbEnter");
    EXPECT_EQ(lower(), total + FormatMoney(Money::fromCents(775)));
    press("fcPrice");
    key("db2");
    press("sbEnter");
    EXPECT_EQ(lower(), total + FormatMoney(Money::fromCents(850)));
    press("fcPercent");
    key("db5");
    key("db0");
    press("sbEnter");
    EXPECT_EQ(lower(), total + FormatMoney(Money::fromCents(550)));
    press("fcSBMinus");
    press("sbClearEnt");
    EXPECT_EQ(lower(), total + FormatMoney(Money::fromCents(250)));
    press("sbDicount");
    key("db1");
    key("db0");
    press("sbEnter");
    EXPECT_EQ(lower(), total + FormatMoney(Money::fromCents(225)));
    press("sbClearRow");
    EXPECT_EQ(pole.last(), QStringLiteral("clear"));

    key("shb1");
    key("shbPay");
    EXPECT_TRUE(reg->fcLbBooked->isVisibleTo(reg));
    EXPECT_FALSE(reg->sgPayment->isVisibleTo(reg));
    press("sbClearRow");
    EXPECT_FALSE(reg->fcLbBooked->isVisibleTo(reg));
    EXPECT_TRUE(reg->sgPayment->isVisibleTo(reg));
    reg->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// With the grid focused, the register's keys still reach the register: a quantity typed there
// goes to the next product key instead of the grid's search among its lines.
TEST_F(CashRegisterGuiTest, KeysTypedOnTheGridReachTheRegister) {
    openRegister();
    TfrmCashRegister* reg = TfrmCashRegister::instance();
    ASSERT_NE(reg, nullptr);
    QTest::mouseClick(reg->findChild<QPushButton*>("shb2"), Qt::LeftButton);
    reg->sgPayment->setFocus();
    QTest::keyClicks(reg->sgPayment, "3");
    QTest::mouseClick(reg->findChild<QPushButton*>("shb1"), Qt::LeftButton);
    QAbstractItemModel* grid = reg->sgPayment->model();
    ASSERT_EQ(grid->rowCount(), 2);
    EXPECT_EQ(grid->index(1, 0).data().toString(), QStringLiteral("Cola"));
    EXPECT_EQ(grid->index(1, 1).data().toString(), QStringLiteral("3"));
    reg->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}
