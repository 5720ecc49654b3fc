// The document editor's window: an invoice made from instalments is saved, printed and then
// locked; print and queue wait for the save; closing with changes asks first.
#include "billing/ui/document_editor_form.h"

#include "billing/document_lines.h"
#include "billing/document_print.h"
#include "billing/product_lines.h"
#include "core/db/columns.h"
#include "core/db/number_series.h"
#include "core/db/sql.h"
#include "core/ui/message_boxes.h"
#include "tests/support/pdf_tools.h"
#include "tests/support/test_db.h"

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

using namespace vd;
using namespace vd::test;

namespace {

// Gives each test a member with two unpaid instalments and replaces the message boxes by a
// recorder, so that a test can read which messages came up and choose the answer beforehand.
class DocumentEditorFormTest : public DataTest {
protected:
    void SetUp() override {
        DataTest::SetUp();
        if (!data_) return;
        if (scalar(d(), "SELECT COUNT(*) FROM IDS").toInt() == 0) execSql(d(), "INSERT INTO IDS (maxNo) VALUES (0)");
        execSql(d(), "UPDATE IDS SET InvMaxNo = 0, SI = 'F', InvYear = 2026");
        execSql(d(), "INSERT INTO Members (Number, Name, Lastname, Address, ZipCode, City) VALUES (12, 'Ann', 'Peeters', 'Lane 4', '3000', 'Leuven')");
        execSql(d(), "INSERT INTO InscrTypes (ID, Name, VATPercent) VALUES (8, 'Fitness', 21)");
        execSql(d(), "INSERT INTO Inscriptions (ID, SubscrID, TypeDef, ClientID) VALUES (40, 8, 1, 12)");
        // Two instalments of 16.53 + 3.47 = 20 each, so the invoice comes to 40. Both carry BkNr
        // 700, which later makes a single split row.
        for (int period = 1; period <= 2; ++period) {
            execSql(d(), "INSERT INTO MonthlyPayments (Type, OrderNoSubscrID, ClientID, PeriodVisit, AmountExclvat, AmountVAT, "
                         "AmountInclVAT, BkNr) VALUES (1, 40, 12, ?, 16.53, 3.47, 20, 700)",
                    {period});
            // Read right after its insert, while the highest ID is still this row's.
            instalments_.append(scalar(d(), "SELECT MAX(ID) FROM MonthlyPayments").toInt());
        }
        // Without this a message would open a modal box and the test would wait for a click that
        // never comes. The lambda reads answer_ when a message appears, so a test can change the
        // answer between two clicks.
        setMessageBoxPresenter([this](const MessageBoxPlan& plan) {
            shown_.push_back(plan.number);
            return answer_;
        });
    }
    void TearDown() override {
        // The presenter holds this fixture's pointer and has to go before the fixture does.
        setMessageBoxPresenter({});
        DataTest::TearDown();
    }
    // A cell can be typed in only if both agree: the grid has edit triggers and the item itself is
    // editable. The cast relies on the form using a QStandardItemModel, and the cell must exist.
    static bool editable(const QTableView* grid, int row, int column) {
        const auto* model = static_cast<const QStandardItemModel*>(grid->model());
        return grid->editTriggers() != QAbstractItemView::NoEditTriggers && model->item(row, column)->isEditable();
    }
    // A column name can't be bound as a parameter, so it is put into the text; the id is bound.
    QVariant stored(const char* column, int id) {
        return scalar(d(), QStringLiteral("SELECT %1 FROM Invoices WHERE ID = ?").arg(QLatin1String(column)), {id});
    }

    QList<int> instalments_;
    std::vector<int> shown_;
    // 6 is Yes and 7 is No. With Yes as the default, closing with changes goes through unless a
    // test says otherwise.
    int answer_ = 6;
};

}  // namespace

TEST_P(DocumentEditorFormTest, AnInvoiceFromInstalmentsSavedPrintedAndLocked) {
    ClientDocumentRequest request;
    request.memberNumber = 12;
    request.sourceKind = kSourceInscriptionPayments;
    const DocumentSession session = CreateForClient(*data_, request, QDate(2026, 5, 4));
    // The lines are added before the window is built, so the form has to show them from its first
    // load.
    ASSERT_EQ(AddSelectedMonthlyPayments(*data_, session, instalments_), 2);

    // Starting values that a real call wouldn't leave: id 0 later shows that the hook wasn't
    // reached.
    struct Print {
        int id = 0, bookingType = -1;
        bool skip = false;
    } asked;
    DocumentEditorHooks hooks;
    // The program's own printing, into PDF files of the test's folder.
    QTemporaryDir pdfDir;
    PdfDocumentOutput pdf(pdfDir.path());
    // Notes what the form passed and then really prints, so the lock checked further down comes
    // from the program's own printdate and not from a stub.
    hooks.print = [&](QWidget*, int id, int bookingType, bool skip) {
        asked = {id, bookingType, skip};
        return PrintInvoiceDocument(*data_, id, bookingType, skip, pdf, QDate(2026, 5, 4)).printed;
    };
    // Declared after the hooks and the PDF output, so it is destroyed first and its print hook
    // can't outlive what it refers to.
    TfrmInvoices form(*data_, session, hooks);
    form.show();
    auto* grid = form.findChild<QTableView*>("dbgLines");
    auto* save = form.findChild<QPushButton*>("bbSave");
    auto* print = form.findChild<QPushButton*>("sbPrint");
    // findChild gives null for an unknown object name, so the pointers are checked before use.
    ASSERT_TRUE(grid && save && print);
    ASSERT_EQ(grid->model()->rowCount(), 2);
    EXPECT_TRUE(editable(grid, 0, TfrmInvoices::colQty));
    EXPECT_FALSE(editable(grid, 0, TfrmInvoices::colPriceIncl));
    EXPECT_EQ(form.findChild<QLineEdit*>("dbeAmount")->text(), FormatMoney(RoundToCents(40.0)));
    EXPECT_EQ(form.findChild<QLineEdit*>("dbeInvCity")->text(), QStringLiteral("Leuven"));
    EXPECT_FALSE(form.findChild<QCheckBox*>("dbcbPaid")->isEnabled());
    EXPECT_TRUE(save->isEnabled());  // a member's document opens ready to be saved
    // The keyboard goes down the invoice address, then the delivery address, then the lines.
    const std::pair<const char*, const char*> tabs[] = {{"dbcbTextual", "dbeInvCompany"}, {"dbeInvCompany", "sbInvAddress"},
                                                        {"dbeVatNo", "dbeDelCompany"}, {"dblcDelCountry", "dbgLines"}};
    for (const auto& [from, to] : tabs)
        EXPECT_EQ(form.findChild<QWidget*>(from)->nextInFocusChain()->objectName(), QString::fromLatin1(to)) << from;

    // A member's inscription invoice is paid at the desk, never from here: nothing opens.
    grid->setCurrentIndex(grid->model()->index(0, 0));
    form.findChild<QPushButton*>("bbPay")->click();
    EXPECT_EQ(shown_, std::vector<int>{kMsgInscriptionAtDesk});
    shown_.clear();

    // Printing waits for the save.
    print->click();
    EXPECT_EQ(shown_, std::vector<int>{kMsgSaveFirst});
    EXPECT_EQ(asked.id, 0);

    // setText only clears the box; the text is then typed by key events, because QLineEdit reports
    // textEdited for typing and not for setText.
    form.findChild<QLineEdit*>("dbeInvAddress2")->setText(QString());
    QTest::keyClicks(form.findChild<QLineEdit*>("dbeInvAddress2"), QStringLiteral("Box 2"));
    save->click();
    EXPECT_FALSE(save->isEnabled());
    EXPECT_EQ(stored("InvAddress2", session.documentId).toString(), QStringLiteral("Box 2"));
    EXPECT_EQ(stored("InvNoStr", session.documentId).toString(), QStringLiteral("F 1/2026"));
    // The number is drawn during the save, so the open window must show it without being loaded
    // again.
    EXPECT_EQ(form.findChild<QLineEdit*>("dbeInvNo")->text(), QStringLiteral("F 1/2026"));
    EXPECT_EQ(scalar(d(), "SELECT COUNT(*) FROM InvBkNrSplit WHERE InvNo = ?", {session.documentId}).toInt(), 1);

    print->click();
    EXPECT_EQ(asked.id, session.documentId);
    EXPECT_EQ(asked.bookingType, kSourceInscriptionPayments);
    EXPECT_TRUE(asked.skip);  // a member's inscription invoice is not booked by printing
    EXPECT_EQ(stored("printdate", session.documentId).toDate(), QDate(2026, 5, 4));
    ASSERT_EQ(pdf.files().size(), 1);
    const QString printed = PdfText(pdf.files().first());
    EXPECT_TRUE(printed.contains(QStringLiteral("F 1/2026"))) << printed.toStdString();
    EXPECT_TRUE(printed.contains(FormatMoney(RoundToCents(40.0)))) << printed.toStdString();

    // Printed: the grid is read-only and the line keys do nothing.
    for (int column : {TfrmInvoices::colName, TfrmInvoices::colQty, TfrmInvoices::colUnitPrice, TfrmInvoices::colDiscountProc})
        EXPECT_FALSE(editable(grid, 0, column)) << column;
    // With a row selected, the delete key has something to delete; otherwise the unchanged row
    // count would prove nothing about the lock.
    grid->setCurrentIndex(grid->model()->index(0, 0));
    form.findChild<QPushButton*>("bbDeleteLine")->click();
    form.findChild<QPushButton*>("bbFreeLine")->click();  // no dialog opens: the test would hang
    EXPECT_EQ(grid->model()->rowCount(), 2);
    EXPECT_EQ(scalar(d(), "SELECT COUNT(*) FROM InvoiceList WHERE InvoiceNo = ?", {session.documentId}).toInt(), 2);

    // The queue key waits for a save too; closing with a change asks, and No keeps the window.
    form.findChild<QLineEdit*>("dbeInvCity")->setFocus();
    // The header still takes typing after printing, which leaves a change pending for the queue
    // key and the close key.
    QTest::keyClicks(form.findChild<QLineEdit*>("dbeInvCity"), QStringLiteral("x"));
    shown_.clear();
    form.findChild<QPushButton*>("sbQueue")->click();
    EXPECT_EQ(shown_, std::vector<int>{kMsgSaveFirst});
    answer_ = 7;
    form.findChild<QPushButton*>("bbClose")->click();
    EXPECT_TRUE(form.isVisible());
    answer_ = 6;
    form.findChild<QPushButton*>("bbClose")->click();
    EXPECT_FALSE(form.isVisible());
    // Yes closes the window without saving: the typed x is gone. The invoice itself stays, as it
    // has lines.
    EXPECT_EQ(stored("InvCity", session.documentId).toString(), QStringLiteral("Leuven"));  // dropped
    EXPECT_EQ(scalar(d(), "SELECT COUNT(*) FROM Invoices").toInt(), 1);
}

TEST_P(DocumentEditorFormTest, TheGridsKeysStartAProductLineUnlessTheDocumentIsLocked) {
    execSql(d(), "INSERT INTO Companies (Number, ID, Company) VALUES (5, 5, 'Acme')");
    CompanyDocumentRequest request;
    request.docType = dtInvoice;
    request.companyNumber = 5;
    const DocumentSession session = CreateDocument(*data_, request, QDate(2026, 5, 4));
    FreeLineInput line;
    line.name = QStringLiteral("service");
    line.vatText = QStringLiteral("21");
    line.priceText = QStringLiteral("10");
    // Added straight to the database before the form exists. Its id is kept because this line
    // stays in row 0, where the discount is typed later.
    const int first = AddFreeProductLine(*data_, session.documentId, session.docType, line);
    ASSERT_GT(first, 0);

    int picked = 0;
    DocumentEditorHooks hooks;
    // Takes the place of the product picker, which would wait for input. It adds the same free
    // line at each call, and picked counts how often the grid's keys asked for one.
    hooks.addProductLine = [&](QWidget*, TData& data, const DocumentSession& s) {
        ++picked;
        return AddFreeProductLine(data, s.documentId, s.docType, line) > 0;
    };
    TfrmInvoices form(*data_, session, hooks);
    form.show();
    // Key events and focus depend on a window that is really on screen, so the test waits for it.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    auto* grid = form.findChild<QTableView*>("dbgLines");
    auto* lock = form.findChild<QCheckBox*>("dbcbLocked");
    ASSERT_TRUE(grid && lock);
    const auto lines = [&] { return grid->model()->rowCount(); };

    // F2 in the grid, where it would otherwise open the cell.
    grid->setFocus();
    grid->setCurrentIndex(grid->model()->index(0, TfrmInvoices::colName));
    // One line from the setup and one from the hook make two.
    QTest::keyClick(grid, Qt::Key_F2);
    EXPECT_EQ(picked, 1);
    EXPECT_EQ(lines(), 2);

    // Tab on the discount cell, and Tab while the discount is being typed: the discount is taken
    // and a further line is started.
    grid->setFocus();
    grid->setCurrentIndex(grid->model()->index(0, TfrmInvoices::colDiscountProc));
    QTest::keyClick(grid, Qt::Key_Tab);
    EXPECT_EQ(picked, 2);
    grid->setCurrentIndex(grid->model()->index(0, TfrmInvoices::colDiscountProc));
    // Opens the cell's editor, a widget of its own that takes the focus. The check that it isn't
    // the grid makes sure the next keys go into the cell and not to the closed grid as in the step
    // before.
    grid->edit(grid->currentIndex());
    QWidget* cell = QApplication::focusWidget();
    ASSERT_TRUE(cell && cell != grid);
    QTest::keyClicks(cell, QStringLiteral("10"));
    QTest::keyClick(cell, Qt::Key_Tab);
    // The new line may start only after the cell's editor has handed over its value and closed, so
    // the count is polled while events run. One line plus three picks gives four.
    QTRY_COMPARE(picked, 3);
    EXPECT_EQ(lines(), 4);
    // Read from the database by the first line's id: the Tab stored the discount instead of
    // dropping it when the further line was started.
    EXPECT_DOUBLE_EQ(scalar(d(), "SELECT DiscountProc FROM InvoiceList WHERE ID = ?", {first}).toDouble(), 10.0);

    // Ticking the block-changes box makes the grid read-only at once and the keys silent;
    // unticking opens it again.
    lock->click();
    EXPECT_FALSE(editable(grid, 0, TfrmInvoices::colQty));
    grid->setFocus();
    // The same key that added a line above now has to leave both the hook count and the row count
    // alone.
    QTest::keyClick(grid, Qt::Key_F2);
    form.findChild<QPushButton*>("bbDeleteLine")->click();
    EXPECT_EQ(picked, 3);
    EXPECT_EQ(lines(), 4);
    lock->click();
    // A tick that hasn't been saved can be taken back, and the cells open again without reloading
    // the document.
    EXPECT_TRUE(editable(grid, 0, TfrmInvoices::colQty));
    // Set again so that a question about unsaved changes is answered with Yes and the window can
    // close.
    answer_ = 6;
    form.findChild<QPushButton*>("bbClose")->click();
}

VELDESK_INSTANTIATE_ENGINES(DocumentEditorFormTest);
