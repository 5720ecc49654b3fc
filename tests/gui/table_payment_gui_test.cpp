// A restaurant table at the register, under the offscreen platform: the register opened from the
// launch panel, a waiter logged on, two products rung up and put on table 1 by the table key, then
// the table paid in cash on the payment screen its pay key opens: one order of the two lines, and
// the table free again.
#include "app/desk_program.h"
#include "core/base/money.h"
#include "core/db/sql.h"
#include "core/settings/workstation_settings.h"
#include "core/ui/main_window.h"
#include "ledger/cash_sessions.h"
#include "platform/password_hash.h"
#include "pos/cash_register.h"
#include "pos/catalogue.h"
#include "pos/restaurant_tables.h"
#include "pos/ui/cash_register_form.h"
#include "pos/ui/cash_register_module.h"
#include "pos/ui/payment_form.h"
#include "pos/ui/table_screen_form.h"
#include "tests/support/desk_window_fixture.h"
#include "tests/support/modal_forms.h"

#include <QFile>
#include <QLabel>
#include <QTemporaryDir>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

using namespace vd;
using namespace vd::test;

namespace {

class TablePaymentGuiTest : public DeskWindowTest {
protected:
    void SetUp() override {
        DeskWindowTest::SetUp();
        logIn(3);
        recordBoxes(boxes_);
        ws().Pos = 1;
        const int drinks = InsertProductType(*data_, "Drinks");
        execSql(d(), "INSERT INTO CashLayType (POS, Type, PosNo) VALUES (?, ?, ?)", {1, drinks, 1});
        cola_ = InsertProduct(*data_, {{"Type", drinks}, {"Name", "Cola"}, {"PriceInclVAT", 2.5}, {"Vat", 21.0}}, true);
        const int water = InsertProduct(*data_, {{"Type", drinks}, {"Name", "Soup"}, {"PriceInclVAT", 1.75}, {"Vat", 6.0}, {"Dish", true},
                                                 {"KitchenGroup", 3}}, true);
        execSql(d(), "INSERT INTO cashlay (Pos, ID, Type, PosNo) VALUES (?, ?, ?, ?), (?, ?, ?, ?)", {1, cola_, drinks, 1, 1, water, drinks, 2});
        execSql(d(), "INSERT INTO tables (POS, Name, Number, CliNum, MinuteProduct, MEMBER, Guest, LockFirst) VALUES (1, 'Window', 1, 0, 0, ?, ?, ?)",
                {false, false, false});
        table_ = scalar(d(), "SELECT MAX(ID) FROM tables").toInt();
        setFastPasswordHashing(true);
        execSql(d(), "INSERT INTO Users (Number, UserName, Name, Password, AccessLevel) VALUES (?, ?, ?, ?, ?)",
                {7, "sam", "Sam", hashPassword("1234"), 2});
        cashRegisterProgramHooks().register_.askPassword = [](const QString&) { return std::optional<QString>("1234"); };
    }
    void TearDown() override {
        cashRegisterProgramHooks() = CashRegisterProgramHooks();
        setFastPasswordHashing(false);
        DeskWindowTest::TearDown();
    }
    Money money(const char* sql, const QVariantList& p = {}) const { return Money::fromVariant(scalar(d(), sql, p)); }
    int count(const char* sql, const QVariantList& p = {}) const { return scalar(d(), sql, p).toInt(); }

    QList<int> boxes_;
    int cola_ = 0;
    int table_ = 0;
};

}  // namespace

TEST_F(TablePaymentGuiTest, TwoProductsGoOnTableOneAndTheTableIsPaidInCash) {
    startProgram();
    ws().Pos = 1;
    // The kitchen's ESC/POS printer is a device file.
    QTemporaryDir dir;
    const QString kitchen = dir.filePath(QStringLiteral("kitchen"));
    {
        QFile f(kitchen);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    ws().PrintDishes = true;
    ws().KitchenPrinter = 0;
    ws().KitchenPrinterDevice = kitchen;
    ws().TablePrinter = -1;
    OpenCashSession(*data_, 1, 3, Money(), QDate::currentDate());
    program_->mainWindow().findChild<QToolButton*>("atbCashReg")->click();
    TfrmCashRegister* reg = TfrmCashRegister::instance();
    ASSERT_NE(reg, nullptr);
    CashRegister& r = reg->cashRegister();
    // The waiter logs on by his number on the keypad, in place of the program's user.
    QTest::mouseClick(reg->fcClearuser, Qt::LeftButton);
    QTest::mouseClick(reg->findChild<QPushButton*>("db7"), Qt::LeftButton);
    QTest::mouseClick(reg->sbEnter, Qt::LeftButton);
    ASSERT_EQ(r.user().number, 7);
    QTest::mouseClick(reg->findChild<QPushButton*>("shb1"), Qt::LeftButton);
    QTest::mouseClick(reg->findChild<QPushButton*>("shb2"), Qt::LeftButton);

    bool tableScreenShown = false, paid = false;
    Money onTable;
    whenShown<TfrmStoly>([&](TfrmStoly& screen) {
        tableScreenShown = true;
        screen.dbTablesCloseUp(table_);
        QTest::mouseClick(screen.btPlus, Qt::LeftButton);
        onTable = Money::fromVariant(scalar(d(), "SELECT OpenedAmount FROM tables WHERE ID = ?", {table_}));
        EXPECT_TRUE(screen.shbPay->isVisible());
        whenShown<TfrmCashPay>([&](TfrmCashPay& pay) {
            pay.neAmountReceived->setText(QStringLiteral("50.00"));
            QTest::mouseClick(pay.fcSBCash, Qt::LeftButton);
            paid = pay.screen().Booked;
            if (pay.isVisible()) QTest::mouseClick(pay.sbClose, Qt::LeftButton);
        });
        QTest::mouseClick(screen.shbPay, Qt::LeftButton);
        QTest::mouseClick(screen.sbClose, Qt::LeftButton);
    });
    ASSERT_EQ(r.lines().lines().size(), 2u);
    EXPECT_FALSE(reg->edUser->text().isEmpty());
    EXPECT_FALSE(r.keypad().enterEnabled());
    QTest::mouseClick(reg->shbTable, Qt::LeftButton);
    ASSERT_TRUE(tableScreenShown);
    EXPECT_EQ(onTable, Money::fromCents(425));
    // The soup went to the kitchen on its ticket.
    QFile printed(kitchen);
    ASSERT_TRUE(printed.open(QIODevice::ReadOnly));
    const QByteArray bytes = printed.readAll();
    EXPECT_TRUE(bytes.contains("Soup")) << bytes.toStdString();
    EXPECT_FALSE(bytes.contains("Cola"));
    EXPECT_TRUE(paid);
    EXPECT_EQ(boxes_, QList<int>{});

    // One order of the two lines at what they were charged, its payment, and the table free.
    EXPECT_EQ(count("SELECT COUNT(*) FROM Orders"), 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM OrdersList"), 2);
    EXPECT_EQ(money("SELECT AmountInclVAT FROM Orders"), Money::fromCents(425));
    EXPECT_EQ(money("SELECT AmountPaid FROM BookedPayments"), Money::fromCents(425));
    EXPECT_EQ(count("SELECT COUNT(*) FROM TableList WHERE TableNo = ?", {table_}), 0);
    const std::optional<RestaurantTable> t = ReadTable(*data_, table_);
    ASSERT_TRUE(t);
    EXPECT_TRUE(!t->openedAmount || t->openedAmount->isZero());
    // The register's sale went onto the table: its grid is empty.
    EXPECT_TRUE(r.lines().empty());
    reg->close();
}

TEST_F(TablePaymentGuiTest, TheSelectionKeysPayOneUnitOfALine) {
    startProgram();
    ws().Pos = 1;
    // The bill of the part prints on the ticket printer's device when the payment closes.
    QTemporaryDir dir;
    const QString ticket = dir.filePath(QStringLiteral("ticket"));
    {
        QFile f(ticket);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    ws().AutTicket = true;
    ws().TicketPrinterDevice = ticket;
    OpenCashSession(*data_, 1, 3, Money(), QDate::currentDate());
    NewTableLine line;
    line.productsNo = cola_;
    line.productName = QStringLiteral("Cola");
    line.amount = 3;
    // Charged 6.00 for three of a 2.50 unit price (a discount spread over the sale).
    line.priceInclVat = Money::fromCents(600);
    line.price = Money::fromCents(250);
    line.vatPercent = 21;
    line.waiterId = 7;
    const int colas = AddTableLine(*data_, table_, line);
    TableScreen::Args args;
    args.waiterNo = 7;
    args.waiterName = QStringLiteral("Sam");
    args.waiterLevel = 2;
    args.pos = 1;
    args.payDate = QDateTime::currentDateTime();
    args.tableId = table_;
    QString selected;
    whenShown<TfrmStoly>([&](TfrmStoly& screen) {
        screen.dbTablesCloseUp(table_);
        screen.setCurrentLine(colas);
        // "+" four times on a line of three, "-" once: two units selected.
        for (int i = 0; i < 4; ++i) QTest::mouseClick(screen.sbSelPlus, Qt::LeftButton);
        QTest::mouseClick(screen.sbSelMinus, Qt::LeftButton);
        selected = screen.lbSumSelected->text();
        whenShown<TfrmCashPay>([&](TfrmCashPay& pay) {
            pay.neAmountReceived->setText(QStringLiteral("4.00"));
            QTest::mouseClick(pay.fcSBCash, Qt::LeftButton);
            if (pay.isVisible()) QTest::mouseClick(pay.sbClose, Qt::LeftButton);
        });
        QTest::mouseClick(screen.fcPaysel, Qt::LeftButton);
        QTest::mouseClick(screen.sbClose, Qt::LeftButton);
    });
    OpenTableScreen(*data_, &program_->mainWindow(), args, std::nullopt);
    // The screen shows what the payment takes: two thirds of what the line was charged.
    EXPECT_EQ(selected, FormatMoney(Money::fromCents(400)));
    EXPECT_EQ(money("SELECT AmountInclVAT FROM Orders"), Money::fromCents(400));
    EXPECT_EQ(count("SELECT Amount FROM TableList WHERE ID = ?", {colas}), 1);
    EXPECT_EQ(money("SELECT OpenedAmount FROM tables WHERE ID = ?", {table_}), Money::fromCents(200));
    // The bill of the part went out: what is left of the table was billed.
    QFile printed(ticket);
    ASSERT_TRUE(printed.open(QIODevice::ReadOnly));
    EXPECT_TRUE(printed.readAll().contains("Cola"));
    EXPECT_TRUE(scalar(d(), "SELECT Ticket FROM tables WHERE ID = ?", {table_}).toBool());
    EXPECT_EQ(boxes_, QList<int>{});
}
