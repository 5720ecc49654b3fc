// An appointment's products sold from the agenda page as a desk does it, on both engines: the
// appointment opened from the page, its sales key, "All" into the member's list, paid 24.90 in
// cash on the payment screen; then the order with the list's lines, the booked payment, the
// member's paid amount and the sold units are stored, the list is empty, and the editor's "-"
// keeps the sold units.
#include "agenda/agenda_bookings.h"
#include "agenda/agenda_items.h"
#include "agenda/ui/agenda_item_form.h"
#include "agenda/ui/agenda_page.h"
#include "agenda/ui/agenda_planner.h"
#include "agenda/ui/agenda_sale_form.h"

#include "core/db/sql.h"
#include "core/db/table_rows.h"
#include "core/settings/workstation_settings.h"
#include "core/ui/message_boxes.h"
#include "core/users/current_user.h"
#include "ledger/cash_sessions.h"
#include "pos/ui/payment_form.h"
#include "tests/support/test_db.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <QToolButton>

using namespace vd;
using namespace vd::test;

namespace {

Money m(const char* text) { return Money::fromString(QString::fromLatin1(text)); }

// Drives the real page, editor, sale and payment screens. Message boxes are answered by the
// fixture and their numbers collected in boxes, so a test can check which ones appeared and none
// waits for a user.
class AgendaSaleGuiTest : public DataTest {
protected:
    void SetUp() override {
        DataTest::SetUp();
        if (IsSkipped()) return;
        // The presenter captures this fixture, so TearDown has to take it away again before the
        // object is gone.
        setMessageBoxPresenter([this](const MessageBoxPlan& plan) {
            boxes.push_back(plan.number);
            return mrOk;
        });
        ws().Pos = 2;
        CurrentUser().Number = 1;
        setFixedPayMethod(d(), 1, "Cash");
        insertRow(*data_, "Users", {{"Number", 1}, {"UserName", "ann"}, {"Name", "Ann"}, {"MinutesStep", 1}});
        insertRow(*data_, "Users", {{"Number", 3}, {"UserName", "carl"}, {"Name", "Carl"}, {"MinutesStep", 1}});
        execSql(d(), "INSERT INTO Members (Number, Name, Lastname) VALUES (10, 'Bo', 'Berg')");
        // With a session open for desk 2 the payment can go straight to its screen. The second
        // test closes it in the table to get the opposite case.
        OpenCashSession(*data_, 2, 1, Money(), QDate::currentDate());
        AgendaSave s;
        s.user = 1;
        s.item.date = QDate::currentDate();
        s.item.start = QTime(10, 0);
        s.item.end = QTime(11, 0);
        s.item.caption = QStringLiteral("Intake");
        s.item.key = QStringLiteral("777");
        item_ = SaveAgendaItem(*data_, s).id;
        // Bo is added before the staff participant and so has row 0 of the participants' grid,
        // Carl row 1. Both tests address the grid by these rows.
        member_ = insertRow(*data_, "AgendaParticipants", {{"AgendaID", item_}, {"PartType", kPartMember}, {"PartID", 10}}).toInt();
        insertRow(*data_, "AgendaParticipants", {{"AgendaID", item_}, {"PartType", kPartStaff}, {"PartID", 3}});
        towel_ = insertRow(*data_, "Products", {{"Name", "Towel"}, {"PriceInclVAT", 8.30}, {"Vat", 21}}).toInt();
        // Three towels at 8.30 make the 24.90 used throughout the first test.
        line_ = insertRow(*data_, "AgendaProducts", {{"AgendaID", item_}, {"ProductID", towel_}, {"Qty", 3}, {"QTySold", 0},
                                                     {"FromStock", 0}, {"Service", false}})
                    .toInt();
        AgendaPageHooks hooks;
        // The editor runs modally, so the hook returns to the page when the dialog has closed. A
        // test therefore has to plan its work inside the dialog before opening it.
        hooks.openEditor = [this](QWidget* parent, const AgendaEditorRequest& request) {
            TfrmAgendaItem form(*data_, request, parent);
            form.exec();
            return form.editorResult();
        };
        page = std::make_unique<TAgendaPage>(*data_, hooks);
        page->resize(1000, 800);
        page->show();
        // Handles the pending show and layout events, so the planner has its real size when a test
        // clicks on an item's rectangle.
        QApplication::processEvents();
        page->setLoggedInUser(1);
    }
    void TearDown() override {
        // The page was given *data_, so it is destroyed before the base class takes the database
        // down.
        page.reset();
        setMessageBoxPresenter({});
        ws().Pos = 0;
        DataTest::TearDown();
    }
    int count(const char* sql, const QVariantList& params = {}) { return scalar(d(), sql, params).toInt(); }
    Money money(const char* sql, const QVariantList& params = {}) { return Money::fromVariant(scalar(d(), sql, params)); }

    std::unique_ptr<TAgendaPage> page;
    std::vector<int> boxes;
    int item_ = 0, member_ = 0, towel_ = 0, line_ = 0;
};

// Three modal dialogs are opened inside one another. For each, a zero timer is queued just before
// the action that opens it, and fires in that dialog's own event loop. Keep this order: a timer
// queued after the opening call would not run until the dialog had closed.
TEST_P(AgendaSaleGuiTest, AnAppointmentsProductsArePaidInCashFromItsEditor) {
    page->GoToAgendaDate(QDate::currentDate());
    ASSERT_EQ(page->Planner->items().size(), 1u);
    // The click selects the appointment, which the Enter key further down then opens.
    QTest::mouseClick(page->Planner->viewport(), Qt::LeftButton, {}, page->Planner->itemRect(0).center());

    // An ASSERT inside a lambda leaves that lambda and not the test. These variables carry the
    // results out, and cashScreen shows whether the innermost step was reached at all.
    bool paid = false, listEmptied = false, cashScreen = false;
    QString total, shownPaid;
    QTimer::singleShot(0, [&] {
        auto* editor = qobject_cast<TfrmAgendaItem*>(QApplication::activeModalWidget());
        ASSERT_NE(editor, nullptr);
        editor->pcItem->setCurrentWidget(editor->tsPart);
        QTimer::singleShot(0, [&] {
            TfrmsellAgendaprod* sale = TfrmsellAgendaprod::current();
            ASSERT_NE(sale, nullptr);
            sale->btaddall->click();
            total = sale->lbListTotal->text();
            // A picture is saved just when the environment variable names a file; an ordinary run
            // skips this.
            if (const QByteArray shot = qgetenv("VELDESK_AGENDA_SALE_SHOT"); !shot.isEmpty())
                sale->grab().save(QString::fromLocal8Bit(shot));
            QTimer::singleShot(0, [&] {
                TfrmCashPay* pay = TfrmCashPay::current();
                ASSERT_NE(pay, nullptr);
                cashScreen = true;
                // The exact total is entered, 3 x 8.30 = 24.90.
                pay->neAmountReceived->setText(QStringLiteral("24.90"));
                pay->fcSBCash->click();
                paid = pay->screen().Booked;
                // A payment that is not booked leaves the screen open. Closing it here lets the
                // test go on to a failed expectation instead of waiting forever.
                if (pay->isVisible()) pay->reject();
            });
            // Returns when the payment screen has closed, so the lines after it see the sale form
            // as it is after the payment.
            sale->btpay->click();
            listEmptied = sale->dxDBGridList->rowCount() == 0;
            // Row 0 is Bo, and column 4 shows what he has paid, refreshed while the form is still
            // open.
            shownPaid = sale->dbgpart->item(0, 4)->text();
            sale->reject();
        });
        if (const QByteArray shot = qgetenv("VELDESK_AGENDA_EDITOR_SHOT"); !shot.isEmpty())
            editor->grab().save(QString::fromLocal8Bit(shot));
        editor->btSales->click();
        // The sold units stay on the appointment.
        editor->dbgProd->selectRow(0);
        // All 3 units are sold by now, so the quantity may not drop below 3. The key leaves the
        // line alone and gives the message checked at the end.
        editor->bbMinus1->click();
        editor->reject();
    });
    // Does not return before the editor has closed, so all nested steps are done when the checks
    // begin.
    QTest::keyClick(page->Planner, Qt::Key_Return);  // Enter opens the item

    EXPECT_TRUE(cashScreen);
    EXPECT_TRUE(paid);
    EXPECT_EQ(total, FormatMoney(m("24.90")));
    EXPECT_TRUE(listEmptied);
    EXPECT_EQ(shownPaid, FormatMoney(m("24.90")));
    const int orderNo = count("SELECT OrderNo FROM Orders");
    ASSERT_GT(orderNo, 0);
    EXPECT_EQ(count("SELECT PersNo FROM Orders WHERE OrderNo = ?", {orderNo}), 10);
    EXPECT_EQ(count("SELECT COUNT(*) FROM OrdersList WHERE OrderNo = ? AND ProductsNo = ? AND Amount = 3", {orderNo, towel_}), 1);
    EXPECT_EQ(money("SELECT PriceInclVAT FROM OrdersList WHERE OrderNo = ?", {orderNo}), m("24.90"));
    EXPECT_EQ(count("SELECT COUNT(*) FROM BookedPayments WHERE Type = 0 AND SubsOrderNo = ? AND PaymentMethod = 1", {orderNo}), 1);
    EXPECT_EQ(money("SELECT AmountPaid FROM BookedPayments WHERE SubsOrderNo = ?", {orderNo}), m("24.90"));
    // The payment lands on the participant's row of the appointment as well as in the booked
    // payments, each with the full 24.90.
    EXPECT_EQ(money("SELECT AmountPaid FROM AgendaParticipants WHERE ID = ?", {member_}), m("24.90"));
    EXPECT_EQ(count("SELECT QTySold FROM AgendaProducts WHERE ID = ?", {line_}), 3);
    EXPECT_EQ(count("SELECT Qty FROM AgendaProducts WHERE ID = ?", {line_}), 3);
    // The comparison is with the whole list, so any other message during opening, selling or
    // paying would fail the test too.
    EXPECT_EQ(boxes, std::vector<int>{kMsgAgendaLineAllSold});
}

// The obstacles are taken one at a time, with the others out of the way, so each press is refused
// for its own reason.
TEST_P(AgendaSaleGuiTest, NoPaymentScreenWithoutAPointOfSaleAListOrAnOpenSession) {
    TfrmsellAgendaprod sale(*data_, false, item_, 1);
    bool screenShown = false;
    // Stands in for the question to open a cash session and answers that none was opened.
    sale.openCashSession = [] { return false; };
    const auto pressPay = [&] {
        // If a payment screen does open, the timer notes it and closes it, so a failure cannot
        // block the test.
        QTimer::singleShot(0, [&] {
            if (TfrmCashPay* pay = TfrmCashPay::current()) {
                screenShown = true;
                pay->reject();
            }
        });
        sale.btpay->click();
        // When no screen opened, click() returned at once and the timer is still waiting. It is
        // run here, so that it cannot go off during a later press.
        QApplication::processEvents();
    };
    pressPay();  // an empty list
    EXPECT_FALSE(screenShown);
    sale.btadd1->click();
    ASSERT_EQ(sale.dxDBGridList->rowCount(), 1);
    ws().Pos = 0;
    pressPay();
    EXPECT_FALSE(screenShown);
    // The desk number is put back first, otherwise the next refusal could still come from the
    // missing point of sale.
    ws().Pos = 2;
    execSql(d(), "UPDATE cashreg SET Status = 0");
    pressPay();  // no open session, and none opened
    EXPECT_FALSE(screenShown);
    EXPECT_EQ(count("SELECT COUNT(*) FROM Orders"), 0);
    // The other participant, staff, gets an empty list and nothing of the keys.
    sale.dbgpart->setCurrentCell(1, 0);
    EXPECT_EQ(sale.dxDBGridList->rowCount(), 0);
    sale.btaddall->click();
    EXPECT_EQ(sale.dxDBGridList->rowCount(), 0);
}

VELDESK_INSTANTIATE_ENGINES(AgendaSaleGuiTest);

}  // namespace
