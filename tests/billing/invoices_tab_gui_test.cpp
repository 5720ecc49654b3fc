// The invoices tab of the pay control window as the office uses it: from the main window a
// document found by its number and paid at the desk; refusals by number; the list saved as a
// workbook. The payments of a document from the tab and from its editor, and the unbooked
// payments of a member.
#include "billing/ui/billing_frame_module.h"

#include "billing/ui/document_editor_form.h"
#include "billing/ui/document_payments_form.h"
#include "billing/ui/invoices_tab.h"
#include "billing/ui/pay_control_form.h"
#include "billing/ui/unbooks_form.h"
#include "core/db/sql.h"
#include "core/frame/app_context.h"
#include "core/frame/frame_commands.h"
#include "core/frame/member_context.h"
#include "core/settings/workstation_settings.h"
#include "core/texts/captions.h"
#include "core/ui/main_window.h"
#include "core/ui/message_boxes.h"
#include "core/users/current_user.h"
#include "core/users/login.h"
#include "ledger/booked_payments.h"
#include "ledger/cash_sessions.h"
#include "ledger/sales_documents.h"
#include "ledger/unbooked_payments.h"
#include "pos/ui/payment_form.h"
#include "tests/support/test_db.h"
#include "tests/support/xlsx_reader.h"

#include <QAbstractItemModel>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

using namespace vd;
using namespace vd::test;

namespace {

Money m(const char* text) { return Money::fromString(QString::fromLatin1(text)); }

class InvoicesTabTest : public DataTest {
protected:
    void SetUp() override {
        DataTest::SetUp();
        if (IsSkipped()) return;
        setMessageBoxPresenter([this](const MessageBoxPlan& plan) {
            shown.push_back(plan.number);
            return plan.number == 1 ? 6 : 1;
        });
        execSql(d(), "INSERT INTO Members (Number, Lastname, Name) VALUES (10, 'Jansen', 'Jan')");
        execSql(d(), "INSERT INTO Users (Number, UserName, Name) VALUES (7, 'anna', 'Anna Back')");
        setFixedPayMethod(d(), 1, "Cash");
        CurrentUser().Number = 7;
    }
    void TearDown() override {
        setMessageBoxPresenter({});
        CurrentUser().Number = 0;
        DataTest::TearDown();
    }
    // A printed, open invoice of the member, registered today, with one product line.
    int invoice(const char* number, const char* amount, int prodType = 0, bool printed = true) {
        const QDate today = QDate::currentDate();
        execSql(d(),
                "INSERT INTO Invoices (InvNoStr, InvType, \"year\", RegDate, PayDate, Status, Amount, AmountPaid, CliType, "
                "ClientID, InvCompany, printdate) VALUES (?, 2, ?, ?, ?, 0, ?, 0, 0, 10, 'Jan Jansen', ?)",
                {QString::fromLatin1(number), today.year(), today, today.addDays(14), m(amount).toVariant(),
                 printed ? QVariant(today) : QVariant(QMetaType(QMetaType::QDate))});
        const int id = scalar(d(), "SELECT ID FROM Invoices WHERE InvNoStr = ?", {QString::fromLatin1(number)}).toInt();
        execSql(d(),
                "INSERT INTO InvoiceList (InvoiceNo, ProdType, ProdNo, ProdName, Qty, PriceInclVatTot) VALUES (?, ?, 1, 'Line', 1, ?)",
                {id, prodType, m(amount).toVariant()});
        return id;
    }
    void paid(int invoice, const char* amount, const QDate& date) {
        NewBookedPayment b;
        b.PersNo = 10;
        b.Date = date;
        b.Name = QStringLiteral("Invoice");
        b.PaymentStatus = 1;
        b.PaymentMethod = 1;
        b.AmountInclVat = m(amount);
        b.UserID = 7;
        b.Pos = 1;
        const int id = AppendBookedPayment(*data_, b);
        execSql(d(), "UPDATE BookedPayments SET Invoice = ?, AmountPaid = ? WHERE ID = ?", {invoice, m(amount).toVariant(), id});
    }
    static QString text(QTableView* grid, int row, int column) { return grid->model()->index(row, column).data().toString(); }
    std::vector<int> shown;
};

TEST_P(InvoicesTabTest, FromTheMainWindowADocumentIsFoundByItsNumberAndPaid) {
    ws().Pos = 2;
    OpenCashSession(*data_, 2, 7, Money(), QDate::currentDate());
    invoice("2026-0001", "30");
    const int wanted = invoice("2026-0002", "80");
    invoice("2026-0003", "45");

    TfrmMain frame(*data_);
    MemberContext member;
    LoginHooks login;
    AppContext context{*data_, ws(), CurrentUser(), member, frame.commands(), login, {}};
    BillingFrameModule module;
    module.install(context);
    module.installWindow(frame, context);

    int opened = 0;
    bool screenShown = false;
    QString statusAfter;
    const auto work = [&](TfrmPayControl& form) {
        ++opened;
        InvoicesTab* tab = form.tsInvoices;
        ASSERT_TRUE(tab);
        EXPECT_EQ(form.PC->tabText(form.PC->indexOf(tab)), GetCaption(1163));
        form.PC->setCurrentWidget(tab);
        EXPECT_TRUE(tab->bbPrintFromqueue->isVisibleTo(tab));  // the window's print queue
        ASSERT_EQ(tab->rows().size(), 3u);
        QTest::keyClicks(tab->edSearch, QStringLiteral("2026-0002"));
        ASSERT_EQ(tab->currentDocumentId(), wanted);
        // The payment screen for what is due, paid in cash.
        QTimer::singleShot(0, [&] {
            TfrmCashPay* pay = TfrmCashPay::current();
            if (!pay) return;
            screenShown = true;
            pay->neAmountReceived->setText(QStringLiteral("80"));
            QTest::mouseClick(pay->fcSBCash, Qt::LeftButton);
            if (pay->isVisible()) QTest::mouseClick(pay->sbClose, Qt::LeftButton);
        });
        QTest::mouseClick(tab->bbPay, Qt::LeftButton);
        EXPECT_EQ(tab->currentDocumentId(), wanted);  // still on the document it paid
        statusAfter = text(tab->dxInvoices, tab->dxInvoices->currentIndex().row(), InvoicesTab::colStatusStr);
    };
    QTimer closer;
    QObject::connect(&closer, &QTimer::timeout, &closer, [&] {
        if (auto* form = qobject_cast<TfrmPayControl*>(QApplication::activeModalWidget())) {
            closer.stop();
            work(*form);
            form->bbClose->click();
        }
    });
    closer.start(20);
    frame.commands().run(QStringLiteral("msPayCont"));
    closer.stop();

    EXPECT_EQ(opened, 1);
    EXPECT_TRUE(screenShown);
    EXPECT_EQ(scalar(d(), "SELECT Status FROM Invoices WHERE ID = ?", {wanted}).toInt(), 1);
    EXPECT_EQ(Money::fromVariant(scalar(d(), "SELECT AmountPaid FROM Invoices WHERE ID = ?", {wanted})), m("80"));
    EXPECT_EQ(Money::fromVariant(scalar(d(), "SELECT SUM(AmountPaid) FROM BookedPayments WHERE Invoice = ?", {wanted})), m("80"));
    EXPECT_EQ(scalar(d(), "SELECT COUNT(*) FROM Invoices WHERE Status = 1").toInt(), 1);
    EXPECT_EQ(statusAfter, GetCaption(198));
    EXPECT_TRUE(shown.empty()) << shown.front();
}

TEST_P(InvoicesTabTest, PayRefusalsAYearThatIsNoNumberAndTheWorkbook) {
    const int inscription = invoice("2026-0001", "300", 1);
    const int unprinted = invoice("2026-0002", "20", 0, false);
    const int printed = invoice("2026-0003", "50");
    paid(printed, "20", QDate::currentDate());
    execSql(d(), "UPDATE Invoices SET AmountPaid = 20 WHERE ID = ?", {printed});
    int queueOpened = 0;
    InvoicesTab tab(*data_, {[&](QWidget*) { ++queueOpened; }, {}});
    tab.show();
    ASSERT_EQ(tab.rows().size(), 3u);
    EXPECT_TRUE(tab.bbPrintFromqueue->isVisible());
    tab.bbPrintFromqueue->click();
    EXPECT_EQ(queueOpened, 1);
    // The footer counts the rows and sums what they charge and what is still due.
    EXPECT_TRUE(tab.lbFooter->text().startsWith(QStringLiteral("3 "))) << tab.lbFooter->text().toStdString();
    EXPECT_TRUE(tab.lbFooter->text().contains(FormatMoney(m("370")))) << tab.lbFooter->text().toStdString();
    EXPECT_TRUE(tab.lbFooter->text().contains(FormatMoney(m("350")))) << tab.lbFooter->text().toStdString();

    // The printed list has the columns the grid shows and its footer.
    const TableReport report = tab.listReport();
    EXPECT_EQ(report.rows.size(), 3u);
    EXPECT_TRUE(report.headers.contains(GetCaption(83)));
    EXPECT_FALSE(report.headers.contains(GetCaption(48)));  // the address stays hidden
    EXPECT_EQ(report.summary, QStringList{tab.lbFooter->text()});

    // Details opens the current document in its editor.
    int edited = 0;
    QTimer editorCloser;
    QObject::connect(&editorCloser, &QTimer::timeout, &editorCloser, [&] {
        if (auto* editor = qobject_cast<TfrmInvoices*>(QApplication::activeModalWidget())) {
            edited = editor->editor().documentId();
            editor->bbClose->click();
        }
    });
    editorCloser.start(20);
    tab.edSearch->setText(QStringLiteral("2026-0003"));
    tab.bbdetails->click();
    editorCloser.stop();
    EXPECT_EQ(edited, printed);
    // A stored document opens as it was stored: closing it asks nothing.
    EXPECT_TRUE(shown.empty());
    shown.clear();

    const auto payOn = [&](int id) {
        tab.edSearch->setText(QString());
        for (const InvoiceOverviewRow& r : tab.rows())
            if (r.id == id) tab.edSearch->setText(r.invNoStr);
        ASSERT_EQ(tab.currentDocumentId(), id);
        tab.bbPay->click();
    };
    payOn(inscription);
    payOn(unprinted);
    EXPECT_EQ(shown, (std::vector<int>{221, 220}));
    EXPECT_EQ(scalar(d(), "SELECT COUNT(*) FROM BookedPayments WHERE Invoice IN (?, ?)", {inscription, unprinted}).toInt(), 0);

    // A year typed that is no number is refused and leaves the list as it was.
    shown.clear();
    tab.neYear->setText(QStringLiteral("2026 OR 1=1"));
    tab.cbTypeChange();
    EXPECT_EQ(shown, std::vector<int>{5740});
    EXPECT_EQ(tab.rows().size(), 3u);
    tab.neYear->setText(QString::number(QDate::currentDate().year() - 1));
    tab.cbTypeChange();
    EXPECT_TRUE(tab.rows().empty());
    tab.neYear->clear();
    tab.cbTypeChange();
    EXPECT_EQ(tab.rows().size(), 3u);

    QTemporaryDir dir;
    const QString path = QDir(dir.path()).filePath("invoices.xlsx");
    tab.askExportFile = [path] { return path; };
    tab.MenuItem3->trigger();
    const std::vector<XlsxSheet> book = ReadXlsx(path);
    ASSERT_EQ(book.size(), 1u);
    ASSERT_EQ(book[0].rows.size(), 4u);
    EXPECT_EQ(book[0].rows[0][2].value, GetCaption(83));
    EXPECT_EQ(book[0].rows[0][4].value, GetCaption(44));
    bool found = false;
    for (const auto& row : book[0].rows)
        if (row[2].value == "2026-0003") {
            found = true;
            EXPECT_EQ(row[3].value, "50");
            EXPECT_EQ(row[4].value, "30");  // what is still due
            EXPECT_EQ(row[4].format, "0.00");
        }
    EXPECT_TRUE(found);
    EXPECT_EQ(shown, std::vector<int>{5740});
}

// A document made on another tab meanwhile (a batch's payment slips) shows when the user comes back.
TEST_P(InvoicesTabTest, TheListIsReadAgainWhenTheTabIsShownAgain) {
    invoice("2026-0001", "10");
    TfrmPayControl form(*data_, {});
    form.show();
    form.PC->setCurrentWidget(form.tsInvoices);
    ASSERT_EQ(form.tsInvoices->rows().size(), 1u);
    form.PC->setCurrentWidget(form.tSElpay);
    invoice("2026-0002", "20");
    form.PC->setCurrentWidget(form.tsInvoices);
    EXPECT_EQ(form.tsInvoices->rows().size(), 2u);

    // The hidden address columns are shown from the header's menu.
    QTableView* grid = form.tsInvoices->dxInvoices;
    EXPECT_TRUE(grid->isColumnHidden(InvoicesTab::colInvCity));
    auto* city = grid->horizontalHeader()->findChild<QAction*>(QStringLiteral("dxInvoicesColumn%1").arg(int(InvoicesTab::colInvCity)));
    ASSERT_NE(city, nullptr);
    city->trigger();
    EXPECT_FALSE(grid->isColumnHidden(InvoicesTab::colInvCity));
    EXPECT_TRUE(grid->isColumnHidden(InvoicesTab::colInvZip));
}

TEST_P(InvoicesTabTest, ADocumentsPaymentsAddUpFromTheTabAndFromItsEditor) {
    const int id = invoice("2026-0007", "100");
    paid(id, "40", QDate::currentDate().addDays(-3));
    paid(id, "60", QDate::currentDate());
    QTemporaryDir dir;
    const QString path = QDir(dir.path()).filePath("payments.xlsx");
    int opened = 0;
    QString total, title;
    int rows = 0;
    QTimer closer;
    QObject::connect(&closer, &QTimer::timeout, &closer, [&] {
        if (auto* form = qobject_cast<TfrmOverviewInv*>(QApplication::activeModalWidget())) {
            ++opened;
            total = form->lbTotal->text();
            title = form->windowTitle();
            rows = form->dbgPay->model()->rowCount();
            form->askExportFile = [path] { return path; };
            form->Excel1->trigger();
            form->bbClose->click();
        }
    });
    closer.start(20);

    InvoicesTab tab(*data_, {});
    tab.show();
    ASSERT_EQ(tab.currentDocumentId(), id);
    tab.bbOverview->click();
    EXPECT_EQ(opened, 1);
    EXPECT_EQ(total, FormatMoney(m("100")));
    EXPECT_EQ(title, QStringLiteral("2026-0007"));
    EXPECT_EQ(rows, 2);
    const std::vector<XlsxSheet> book = ReadXlsx(path);
    ASSERT_EQ(book.size(), 1u);
    ASSERT_EQ(book[0].rows.size(), 3u);
    EXPECT_EQ(book[0].rows[0][1].value, GetCaption(406));
    EXPECT_EQ(book[0].rows[1][1].value, "40");
    EXPECT_EQ(book[0].rows[2][1].value, "60");

    // The editor's overview key shows the same window.
    TfrmInvoices editor(*data_, StoredDocumentSession(*data_, id, 2));
    editor.show();
    ASSERT_TRUE(editor.bbOverview->isVisible());
    total.clear();
    editor.bbOverview->click();
    closer.stop();
    EXPECT_EQ(opened, 2);
    EXPECT_EQ(total, FormatMoney(m("100")));
    EXPECT_TRUE(shown.empty());
}

TEST_P(InvoicesTabTest, AMembersUnbookedPaymentsWithWhoAndWhy) {
    NewBookedPayment b;
    b.PersNo = 10;
    b.Date = QDate(2026, 3, 1);
    b.Name = QStringLiteral("Fitness March");
    b.PaymentStatus = 1;
    b.PaymentMethod = 3;
    b.AmountInclVat = m("35");
    b.AmountPaid = m("35");
    b.UserID = 7;
    b.Pos = 1;
    LogUnbookedPayment(*data_, AppendBookedPayment(*data_, b), QStringLiteral("Account closed"));
    TfrmUnbooks form(*data_, 10);
    EXPECT_EQ(form.windowTitle(), GetCaption(740));
    QAbstractItemModel* model = form.dbgUnbook->model();
    ASSERT_EQ(model->rowCount(), 1);
    const int titles[] = {170, 172, 171, 742, 743, 122, 22};
    for (int c = 0; c < 7; ++c) EXPECT_EQ(model->headerData(c, Qt::Horizontal).toString(), GetCaption(titles[c])) << c;
    EXPECT_EQ(model->index(0, 0).data().toString(), QStringLiteral("Fitness March"));
    EXPECT_EQ(model->index(0, 2).data().toString(), FormatMoney(m("35")));
    EXPECT_EQ(model->index(0, 5).data().toString(), QStringLiteral("Anna Back"));
    EXPECT_EQ(model->index(0, 6).data().toString(), QStringLiteral("Account closed"));
    TfrmUnbooks other(*data_, 11);
    EXPECT_EQ(other.dbgUnbook->model()->rowCount(), 0);
}

VELDESK_INSTANTIATE_ENGINES(InvoicesTabTest);

}  // namespace
