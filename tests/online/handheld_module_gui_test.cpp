// The handheld order server in the desk program under the offscreen platform: with ModesVis12
// on it listens from the start on PDAPOrt and the login form says so; a port taken by another
// program is shown " not connected" and taken within a tick of the timer once it is free; lines a
// handheld put on table 1 are paid at the register's table screen, and the handheld then reads
// the table empty.
#include "app/desk_program.h"
#include "core/base/app_paths.h"
#include "core/base/ini_file.h"
#include "core/base/money.h"
#include "core/db/sql.h"
#include "core/settings/workstation_settings.h"
#include "core/ui/login_form.h"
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
#include "tests/support/handheld_client.h"
#include "tests/support/modal_forms.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTcpServer>
#include <QTest>
#include <QTimer>
#include <QToolButton>

using namespace vd;
using namespace vd::test;

namespace {

int freePort() {
    QTcpServer probe;
    if (!probe.listen(QHostAddress::LocalHost, 0)) return 0;
    return probe.serverPort();
}

class HandheldModuleTest : public DeskWindowTest {
protected:
    void SetUp() override {
        DeskWindowTest::SetUp();
        recordBoxes(boxes_);
        port_ = freePort();
        ASSERT_GT(port_, 0);
    }
    void TearDown() override {
        cashRegisterProgramHooks() = CashRegisterProgramHooks();
        setFastPasswordHashing(false);
        DeskWindowTest::TearDown();
    }
    // The workstation's file as the program reads it at start.
    void writeSettings(bool on) {
        IniFile ini;
        ini.setValue(QStringLiteral("Settings"), QStringLiteral("ModesVis12"), on ? QStringLiteral("1") : QStringLiteral("0"));
        ini.setValue(QStringLiteral("Settings"), QStringLiteral("PDAPOrt"), QString::number(port_));
        ASSERT_TRUE(ini.save(iniFilePath()));
    }
    QLabel* lbpda() { return program_->login().findChild<QLabel*>(QStringLiteral("lbpda")); }
    // The label's text can be read whole: it fits the label, the label the form, and no other
    // visible widget of the form covers it.
    void expectLabelReadable() {
        QLabel* label = lbpda();
        QWidget& form = program_->login();
        EXPECT_LE(label->fontMetrics().horizontalAdvance(label->text()), label->width()) << label->text().toStdString();
        EXPECT_TRUE(form.rect().contains(label->geometry()));
        for (QWidget* w : form.findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
            if (w == label || !w->isVisibleTo(&form) || w->width() <= 1) continue;
            EXPECT_FALSE(w->geometry().intersects(label->geometry())) << w->objectName().toStdString();
        }
    }

    std::vector<int> boxes_;
    int port_ = 0;
};

}  // namespace

TEST_F(HandheldModuleTest, SwitchedOnItListensFromTheStartAndTheLoginFormSaysSo) {
    writeSettings(true);
    startProgram().mainWindow();
    ASSERT_NE(lbpda(), nullptr);
    EXPECT_EQ(lbpda()->text(), QStringLiteral("PDA module on. Port =%1").arg(port_));
    EXPECT_TRUE(lbpda()->isVisibleTo(&program_->login()));
    HandheldTestClient handheld;
    ASSERT_TRUE(handheld.connectTo(quint16(port_)));
    EXPECT_EQ(handheld.request("ALIVE"), QByteArray("YES"));
    EXPECT_EQ(handheld.request("GETPOSLIST"), QByteArray("Please log in"));
    EXPECT_TRUE(boxes_.empty());
}

TEST_F(HandheldModuleTest, SwitchedOffThereIsNoServer) {
    writeSettings(false);
    startProgram().mainWindow();
    EXPECT_FALSE(lbpda()->isVisibleTo(&program_->login()));
    HandheldTestClient handheld;
    EXPECT_FALSE(handheld.connectTo(quint16(port_), 500));
}

TEST_F(HandheldModuleTest, APortInUseIsShownNotConnectedUntilItIsFree) {
    QTcpServer squatter;
    ASSERT_TRUE(squatter.listen(QHostAddress::Any, quint16(port_)));
    writeSettings(true);
    TfrmMain& main = startProgram().mainWindow();
    EXPECT_EQ(lbpda()->text(), QStringLiteral("PDA module on. Port =%1 not connected").arg(port_));
    expectLabelReadable();
    EXPECT_TRUE(boxes_.empty());  // no box: the label and the log tell
    auto* timer = main.findChild<QTimer*>(QStringLiteral("TimerPda"));
    ASSERT_NE(timer, nullptr);
    EXPECT_EQ(timer->interval(), 1000);
    QMetaObject::invokeMethod(timer, "timeout");
    EXPECT_EQ(lbpda()->text(), QStringLiteral("PDA module on. Port =%1 not connected").arg(port_));
    squatter.close();
    QMetaObject::invokeMethod(timer, "timeout");
    EXPECT_EQ(lbpda()->text(), QStringLiteral("PDA module on. Port =%1").arg(port_));
    HandheldTestClient handheld;
    ASSERT_TRUE(handheld.connectTo(quint16(port_)));
    EXPECT_EQ(handheld.request("ALIVE"), QByteArray("YES"));
}

TEST_F(HandheldModuleTest, ATableAHandheldFilledIsPaidAtTheRegisterAndTheHandheldSeesItEmpty) {
    logIn(3);
    ws().Pos = 1;
    const int drinks = InsertProductType(*data_, "Drinks");
    const int cola = InsertProduct(*data_, {{"Type", drinks}, {"Name", "Cola"}, {"PriceInclVAT", 2.5}, {"Vat", 21.0}}, true);
    const int soup = InsertProduct(*data_, {{"Type", drinks}, {"Name", "Soup"}, {"PriceInclVAT", 1.75}, {"Vat", 6.0}}, true);
    execSql(d(), "INSERT INTO tables (POS, Name, Number, CliNum, MinuteProduct, MEMBER, Guest, LockFirst) VALUES (1, 'Window', 1, 0, 0, ?, ?, ?)",
            {false, false, false});
    const int table = scalar(d(), "SELECT MAX(ID) FROM tables").toInt();
    setFastPasswordHashing(true);
    execSql(d(), "INSERT INTO Users (Number, UserName, Name, Password, AccessLevel) VALUES (?, ?, ?, ?, ?)", {7, "sam", "Sam", hashPassword("1234"), 2});
    cashRegisterProgramHooks().register_.askPassword = [](const QString&) { return std::optional<QString>("1234"); };
    OpenCashSession(*data_, 1, 3, Money(), QDate::currentDate());
    writeSettings(true);
    startProgram();
    ws().Pos = 1;
    ASSERT_TRUE(lbpda()->isVisibleTo(&program_->login()));

    // The waiter puts a cola and a soup on table 1 from his handheld.
    HandheldTestClient handheld;
    ASSERT_TRUE(handheld.connectTo(quint16(port_)));
    ASSERT_EQ(handheld.request("LOGIN sam 1234"), QByteArray("LOGGEDIN"));
    handheld.request("GETPRODUCTLIST 1");  // the point of sale of this handheld
    const QByteArray plus = "TABLEPLUS " + QByteArray::number(table) + " 0 \x02" "2;" + QByteArray::number(cola) + ";1;2.50;" +
                            QByteArray::number(soup) + ";1;1.75";
    EXPECT_EQ(handheld.request(plus), QByteArray("TABLEUPDATED"));
    EXPECT_EQ(Money::fromVariant(scalar(d(), "SELECT OpenedAmount FROM tables WHERE ID = ?", {table})), Money::fromCents(425));

    // The register's table screen, from the main window, pays the table in cash.
    program_->mainWindow().findChild<QToolButton*>("atbCashReg")->click();
    TfrmCashRegister* reg = TfrmCashRegister::instance();
    ASSERT_NE(reg, nullptr);
    QTest::mouseClick(reg->fcClearuser, Qt::LeftButton);
    QTest::mouseClick(reg->findChild<QPushButton*>("db7"), Qt::LeftButton);
    QTest::mouseClick(reg->sbEnter, Qt::LeftButton);
    ASSERT_EQ(reg->cashRegister().user().number, 7);
    bool shown = false, paid = false;
    whenShown<TfrmStoly>([&](TfrmStoly& screen) {
        shown = true;
        screen.dbTablesCloseUp(table);
        whenShown<TfrmCashPay>([&](TfrmCashPay& pay) {
            pay.neAmountReceived->setText(QStringLiteral("10.00"));
            QTest::mouseClick(pay.fcSBCash, Qt::LeftButton);
            paid = pay.screen().Booked;
            if (pay.isVisible()) QTest::mouseClick(pay.sbClose, Qt::LeftButton);
        });
        QTest::mouseClick(screen.shbPay, Qt::LeftButton);
        QTest::mouseClick(screen.sbClose, Qt::LeftButton);
    });
    QTest::mouseClick(reg->shbTable, Qt::LeftButton);
    ASSERT_TRUE(shown);
    EXPECT_TRUE(paid);
    EXPECT_EQ(Money::fromVariant(scalar(d(), "SELECT AmountInclVAT FROM Orders")), Money::fromCents(425));
    EXPECT_EQ(scalar(d(), "SELECT COUNT(*) FROM TableList WHERE TableNo = ?", {table}).toInt(), 0);

    // The handheld reads the table: empty.
    EXPECT_EQ(handheld.request("GETTABLE " + QByteArray::number(table)), QByteArray("0;"));
    EXPECT_TRUE(boxes_.empty());
}
