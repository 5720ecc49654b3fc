// The company documents screen from the main window: the company shown on the Companies page,
// its documents key, two orders made into one invoice in the editor (both then follow it up),
// the invoice printed and paid in cash at the payment screen; the credit-notes tab has no new key.
#include "billing/company_documents.h"
#include "billing/document_print.h"
#include "billing/ui/company_documents_form.h"
#include "billing/ui/document_editor_form.h"
#include "core/db/number_series.h"
#include "core/db/sql.h"
#include "core/settings/workstation_settings.h"
#include "core/ui/main_window.h"
#include "core/ui/message_boxes.h"
#include "core/users/current_user.h"
#include "ledger/cash_sessions.h"
#include "ledger/sales_documents.h"
#include "members/ui/company_page.h"
#include "pos/ui/payment_form.h"
#include "tests/support/desk_window_fixture.h"
#include "tests/support/modal_forms.h"
#include "tests/support/pdf_tools.h"
#include "tests/support/test_db.h"

#include <QDir>
#include <map>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

using namespace vd;
using namespace vd::test;

namespace {

// Drives the real windows. Tests set up rows and orders first, then press keys on the forms, and
// check both what the form shows and what the tables hold. The numbers of the message boxes shown
// are kept in order, so the last one shown is at the back.
class CompanyDocumentsWindowTest : public DeskWindowTest {
protected:
    void SetUp() override {
        DeskWindowTest::SetUp();
        ws().ModesVis8 = true;  // the club keeps companies
        recordBoxes(boxes_);
    }
    int count(const QString& sql, const QVariantList& params = {}) { return scalar(d(), sql, params).toInt(); }
    // Makes a saved order of one line for company 3 and returns its document id. Company 3 and the
    // IDS row are inserted before it is called. At 21 % an order of 10 comes to 12.10 and one of
    // 20 to 24.20.
    int order(double unitExcl) {
        CompanyDocumentRequest r;
        r.docType = dtOrder;
        r.companyNumber = 3;
        DocumentSession s = CreateDocument(*data_, r, QDate::currentDate());
        // The line carries only the unit price without VAT, the quantity and the rate; no total is
        // given here.
        const int line = InsertDocumentLine(*data_, {{"InvoiceNo", s.documentId}, {"ProdType", 0}, {"ProdNo", -1},
                                                     {"ProdName", "Service"}, {"PricePerUnitExcl", unitExcl}, {"Qty", 1},
                                                     {"VatPercent", 21.0}});
        // Has to run after the insert and before the save: it works out the line's amounts and the
        // document's totals from the price, quantity and rate just stored.
        RecalcLineAndTotals(*data_, line, dtOrder, false, false);
        SaveDocument(*data_, s);
        return s.documentId;
    }
    std::vector<int> boxes_;
};

}  // namespace

// Walks one path from the main window to the payment. Each form is handled in a callback while the
// click that opened it is still running, so the flags and the invoice id live outside the
// callbacks and are checked again once the clicks have returned.
TEST_F(CompanyDocumentsWindowTest, TwoOrdersOfTheCompanyShownAreInvoicedAndPaid) {
    execSql(d(), "INSERT INTO Companies (Number, ID, Company, Name) VALUES (3, 30, 'Acme', 'Acme')");
    // The counter row is added only to an empty table, so that a second row never stands beside
    // one already there.
    if (count("SELECT COUNT(*) FROM IDS") == 0) execSql(d(), "INSERT INTO IDS (maxNo) VALUES (0)");
    const int first = order(10), second = order(20);
    TfrmMain& main = startMainWindow(0);
    logIn(7, 2);
    ws().Pos = 2;
    setFixedPayMethod(d(), 1, "Cash");
    // The session is opened for the same desk 2 and user 7 that were just set and logged in,
    // before the cash payment at the end.
    OpenCashSession(*data_, 2, 7, Money(), QDate::currentDate());
    main.runCommand(QStringLiteral("Companies1"));
    TCompanyPage* page = main.findChild<TCompanyPage*>();
    ASSERT_TRUE(page);
    page->ShowCompany(3);

    int invoice = 0;
    bool opened = false, editorShown = false, paymentShown = false;
    // Registered before the key is clicked further down, because that click returns only after the
    // form has closed. An ASSERT that fails in here leaves this callback only, not the test.
    whenShown<TfrmOutInvoices>([&](TfrmOutInvoices& form) {
        opened = true;
        EXPECT_EQ(form.company(), 3);
        EXPECT_EQ(form.currentTab(), kTabInvoices);  // it opens on the invoices
        EXPECT_EQ(form.pcDocs->count(), 4);
        form.pcDocs->setCurrentIndex(kTabCreditNotes);
        // isVisibleTo asks whether the key would show within the form, so the answer depends on
        // the tab and not on whether the form itself is on the screen.
        EXPECT_FALSE(form.bbNew->isVisibleTo(&form));
        form.pcDocs->setCurrentIndex(kTabOrders);
        EXPECT_TRUE(form.bbNew->isVisibleTo(&form));
        // Exactly the two orders made above, so selecting all rows hands both of them to the
        // invoice.
        ASSERT_EQ(form.grid(kTabOrders)->model()->rowCount(), 2);
        form.grid(kTabOrders)->selectAll();

        // The editor opens on the invoice made of both orders; it is saved and closed.
        whenShown<TfrmInvoices>([&](TfrmInvoices& editor) {
            editorShown = true;
            // The id is read while the editor exists; the queries below need it after the editor
            // is gone.
            invoice = editor.editor().documentId();
            EXPECT_TRUE(editor.bbSave->isEnabled());
            // Saving comes before closing: an editor closed unsaved does not link the orders to
            // the invoice, as the next test shows.
            editor.bbSaveClick();
            editor.bbClose->click();
        });
        form.btOrderToInvoice->click();
        // Checked right after the click, since the rest of this callback works on the invoice made
        // in the editor.
        ASSERT_TRUE(editorShown);
        EXPECT_EQ(form.currentTab(), kTabOrders);
        // Column 4 of an order shows the number of the document that follows it up. Both orders
        // lead to the same invoice, so the first row will do whichever order it holds.
        EXPECT_EQ(form.grid(kTabOrders)->model()->index(0, 4).data().toString(),
                  scalar(d(), "SELECT InvNoStr FROM Invoices WHERE ID = ?", {invoice}).toString());

        // Unprinted, it is not paid here (220); printed, it is paid in cash.
        form.pcDocs->setCurrentIndex(kTabInvoices);
        form.btPay->click();
        // Guards the next line, as back() on an empty vector is undefined.
        ASSERT_FALSE(boxes_.empty());
        EXPECT_EQ(boxes_.back(), kMsgPrintBeforePaying);
        QTemporaryDir dir;
        PdfDocumentOutput pdf(dir.path());
        // The invoice is printed straight from the test and not by a key of the form, so the form
        // is refreshed afterwards, before the pay key is pressed again.
        ASSERT_TRUE(PrintInvoiceDocument(*data_, invoice, 0, false, pdf).printed);
        form.refresh();
        whenShown<TfrmCashPay>([&](TfrmCashPay& pay) {
            paymentShown = true;
            // The exact amount due: 10 + 20 = 30 without VAT, and 30 x 1.21 = 36.30.
            pay.neAmountReceived->setText(QStringLiteral("36.30"));
            QTest::mouseClick(pay.fcSBCash, Qt::LeftButton);
            // The payment screen may have closed itself after the cash key. It is closed here only
            // if it is still open, so that the click on the pay key can return.
            if (pay.isVisible()) QTest::mouseClick(pay.sbClose, Qt::LeftButton);
        });
        form.btPay->click();
        EXPECT_TRUE(paymentShown);
        // Closing the form ends the click on the company page that opened it.
        form.bbClose->click();
    });
    page->findChild<QPushButton*>(QStringLiteral("btOrderInv"))->click();
    ASSERT_TRUE(opened);
    ASSERT_GT(invoice, 0);
    // The page still shows the company it was on before its documents were opened.
    EXPECT_EQ(page->current(), 3);
    EXPECT_EQ(count("SELECT InvType FROM Invoices WHERE ID = ?", {invoice}), dtInvoice);
    // One line from each order, both on the one invoice.
    EXPECT_EQ(count("SELECT COUNT(*) FROM InvoiceList WHERE InvoiceNo = ?", {invoice}), 2);
    for (const int o : {first, second}) EXPECT_EQ(count("SELECT FollowUp FROM Invoices WHERE ID = ?", {o}), invoice);
    // Paid in full: status 1, and the amount paid equals the 36.30 handed over.
    EXPECT_EQ(count("SELECT Status FROM Invoices WHERE ID = ?", {invoice}), 1);
    EXPECT_EQ(Money::fromVariant(scalar(d(), "SELECT AmountPaid FROM Invoices WHERE ID = ?", {invoice})), Money::fromString("36.30"));
}

// An order invoiced before: 228 asked (no: nothing made); the editor closed unsaved keeps the
// orders' links; the removal asks its tab's question and refuses a printed invoice, offering a
// credit note.
TEST_F(CompanyDocumentsWindowTest, TheQuestionsBeforeAnInvoiceOfOrdersAndBeforeARemoval) {
    execSql(d(), "INSERT INTO Companies (Number, ID, Company, Name) VALUES (3, 30, 'Acme', 'Acme')");
    if (count("SELECT COUNT(*) FROM IDS") == 0) execSql(d(), "INSERT INTO IDS (maxNo) VALUES (0)");
    const int first = order(10), second = order(20);
    execSql(d(), "INSERT INTO Invoices (InvType, CliType, ClientID, InvNoStr, Amount, printdate) VALUES (2, 2, 3, 'OLD', 5, ?)",
            {QDate::currentDate()});
    // Ids rise and nothing was inserted since, so the highest one is the printed invoice 'OLD'.
    const int old = count("SELECT MAX(ID) FROM Invoices");
    // Only the second order is linked to 'OLD'; the first stays free. One linked order in the
    // selection is thus enough to bring up the question.
    ASSERT_EQ(LinkOrdersToInvoice(*data_, ReadFollowedOrders(*data_, {second}), old), 1);
    // Answers by message number: 6 is yes and 7 is no.
    std::map<int, int> answers{{kMsgOrderInvoicedBefore, 7}, {1, 6}, {kMsgRemoveOrder, 6}, {kMsgRemoveInvoice, 6},
                               {kMsgRemoveRefusedCredit, 7}};
    // The map is captured by reference, so an answer changed later counts from the next box on. A
    // number that is not listed gets 1; count() is asked first because the [] operator would add
    // an entry of 0.
    recordBoxes(boxes_, [&](const MessageBoxPlan& plan) { return answers.count(plan.number) ? answers[plan.number] : 1; });
    // Built directly for company 3 and opened with show(), which returns at once, so the test
    // presses the keys itself without going through the main window.
    TfrmOutInvoices form(*data_, 3);
    form.show();
    form.pcDocs->setCurrentIndex(kTabOrders);
    form.grid(kTabOrders)->selectAll();
    int editors = 0;
    form.btOrderToInvoice->click();  // answered no
    EXPECT_EQ(boxes_.back(), kMsgOrderInvoicedBefore);
    // Same selection, now answered yes, so this time the editor opens.
    answers[kMsgOrderInvoicedBefore] = 6;
    whenShown<TfrmInvoices>([&](TfrmInvoices& editor) {
        ++editors;
        editor.bbClose->click();  // unsaved: message 1 answered yes
    });
    form.btOrderToInvoice->click();
    EXPECT_EQ(editors, 1);
    // A free order may hold NULL or 0 here; COALESCE makes both read as 0.
    EXPECT_EQ(count("SELECT COALESCE(FollowUp, 0) FROM Invoices WHERE ID = ?", {first}), 0);
    // Answering yes to the question does not move the link by itself: the second order still
    // follows to 'OLD' because nothing was saved.
    EXPECT_EQ(count("SELECT FollowUp FROM Invoices WHERE ID = ?", {second}), old);
    EXPECT_EQ(count("SELECT COUNT(*) FROM Invoices WHERE InvType = 2"), 2);  // the unsaved invoice kept its lines

    // The first order invoiced at another desk while the editor is open: the save asks 228 again,
    // and Yes makes the new invoice the follow-up of both.
    int made = 0;
    whenShown<TfrmInvoices>([&](TfrmInvoices& editor) {
        made = editor.editor().documentId();
        // Plays the other desk: the first order is linked to 'OLD' after this editor was opened
        // and before it saves.
        EXPECT_EQ(LinkOrdersToInvoice(*data_, ReadFollowedOrders(*data_, {first}), old), 1);
        // Counted inside the callback, after the question asked before the editor opened, so the
        // comparison sees only what the save itself asks.
        const size_t before = boxes_.size();
        editor.bbSaveClick();
        EXPECT_EQ(boxes_.size(), before + 1);
        if (boxes_.size() > before) EXPECT_EQ(boxes_.back(), kMsgOrderInvoicedBefore);
        editor.bbClose->click();
    });
    form.pcDocs->setCurrentIndex(kTabOrders);
    form.grid(kTabOrders)->selectAll();
    form.btOrderToInvoice->click();
    ASSERT_GT(made, 0);
    // The save takes both orders away from 'OLD' and points them at the new invoice.
    for (const int o : {first, second}) EXPECT_EQ(count("SELECT FollowUp FROM Invoices WHERE ID = ?", {o}), made);
    // Puts the links back as they were and deletes the new invoice with its lines, so the removals
    // below start from a free first order and a second one followed by 'OLD'.
    execSql(d(), "UPDATE Invoices SET FollowUp = NULL, FollowUpStr = NULL WHERE ID = ?", {first});
    execSql(d(), "UPDATE Invoices SET FollowUp = ?, FollowUpStr = 'OLD' WHERE ID = ?", {old, second});
    execSql(d(), "DELETE FROM Invoices WHERE ID = ?", {made});
    execSql(d(), "DELETE FROM InvoiceList WHERE InvoiceNo = ?", {made});

    // An order goes after 199; the printed invoice stays after 200 and 6655.
    form.pcDocs->setCurrentIndex(kTabOrders);
    // Row 0 has to be the first order; the count below proves it by that order's id.
    form.grid(kTabOrders)->setCurrentIndex(form.grid(kTabOrders)->model()->index(0, 0));
    form.bbRemove->click();
    EXPECT_EQ(boxes_.back(), kMsgRemoveOrder);
    EXPECT_EQ(count("SELECT COUNT(*) FROM Invoices WHERE ID = ?", {first}), 0);
    form.pcDocs->setCurrentIndex(kTabInvoices);
    form.grid(kTabInvoices)->setCurrentIndex(form.grid(kTabInvoices)->model()->index(0, 0));
    // The row is picked by position, so this makes sure it is 'OLD' before the remove key acts on
    // it.
    ASSERT_EQ(form.currentDocumentId(), old);
    form.bbRemove->click();
    // Two boxes are read from the end below; with fewer, size() - 2 would wrap round.
    ASSERT_GE(boxes_.size(), 2u);
    // The order matters: first the question, answered yes, then the refusal with its offer.
    EXPECT_EQ(boxes_[boxes_.size() - 2], kMsgRemoveInvoice);
    EXPECT_EQ(boxes_.back(), kMsgRemoveRefusedCredit);
    EXPECT_EQ(count("SELECT COUNT(*) FROM Invoices WHERE ID = ?", {old}), 1);
    // The offer was answered no, so no credit note was made.
    EXPECT_EQ(count("SELECT COUNT(*) FROM Invoices WHERE InvType = 3"), 0);
}

namespace {

// These tests need only the database and run once for each engine named at the end.
class CompanyDocumentsScreenTest : public DataTest {};

}  // namespace

// The due list on paper: letter 24 of the company with its overdue invoices, footer 23.
TEST_P(CompanyDocumentsScreenTest, TheLetterListsTheOpenInvoicesDueBeforeToday) {
    // A fixed day is handed to the print, so what counts as overdue does not depend on the clock.
    const QDate today(2026, 6, 15);
    execSql(d(), "INSERT INTO Companies (Number, ID, Company, Name) VALUES (5, 55, 'Acme', 'Acme')");
    // Adds one document registered 40 days back. Client and type default to company 5 and an
    // invoice, so a call names them only where they are the point of the case.
    const auto invoice = [&](const char* number, double amount, double paid, int status, const QDate& due, int client = 5, int type = 2) {
        execSql(d(), "INSERT INTO Invoices (InvNoStr, InvType, CliType, ClientID, RegDate, PayDate, Amount, AmountPaid, Status) "
                     "VALUES (?, ?, 2, ?, ?, ?, ?, ?, ?)",
                {number, type, client, today.addDays(-40), due, amount, paid, status});
    };
    // The two rows that belong on the letter: one wholly unpaid, and one due yesterday with 30 of
    // its 80 paid. Being paid in part does not take an invoice off the list.
    invoice("F-OVERDUE", 50, 0, 0, today.addDays(-5));
    invoice("F-PART", 80, 30, 0, today.addDays(-1));
    // Each row from here on must stay off the letter for its own reason: due today and not before,
    // paid, another company's, and a credit note.
    invoice("F-TODAY", 20, 0, 0, today);
    invoice("F-PAID", 20, 20, 1, today.addDays(-9));
    invoice("F-OTHER", 20, 0, 0, today.addDays(-9), 6);
    invoice("C-CREDIT", -20, 0, 0, today.addDays(-9), 5, 3);
    const QString folder = QDir(data_->AppDir).filePath(data_->UILanguage);
    QDir().mkpath(folder);
    // The letter's placeholder is replaced by the list. The footer has its own text, so the test
    // can tell that both templates were used.
    for (const auto& [n, rtf] : {std::pair{24, "{\\rtf1 Overdue: @[OverdueInvoices]@\\par}"}, std::pair{23, "{\\rtf1 Footer text\\par}"}}) {
        // The file closes at the end of each turn of the loop, so both templates are complete on
        // disk before the print reads them.
        QFile f(QDir(folder).filePath(QStringLiteral("%1_template.rtf").arg(n)));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(rtf);
    }
    QTemporaryDir dir;
    PdfDocumentOutput out(dir.path());
    ASSERT_TRUE(PrintCompanyDueList(*data_, out, 5, false, false, today));
    // Letter and footer come out together as one file.
    ASSERT_EQ(out.files().size(), 1);
    const QString text = PdfText(out.files().front());
    EXPECT_TRUE(text.contains("Overdue:")) << text.toStdString();
    EXPECT_TRUE(text.contains("Footer text"));
    EXPECT_TRUE(text.contains("F-OVERDUE"));
    EXPECT_TRUE(text.contains("F-PART"));
    EXPECT_TRUE(text.contains("50.00"));
    for (const char* absent : {"F-TODAY", "F-PAID", "F-OTHER", "C-CREDIT"}) EXPECT_FALSE(text.contains(absent)) << absent;
}

// A club without a due list letter of its own gets the program's: the list, not only the footer.
TEST_P(CompanyDocumentsScreenTest, TheShippedDueListLetterListsTheOverdueInvoices) {
    const QDate today(2026, 6, 15);
    execSql(d(), "INSERT INTO Companies (Number, ID, Company, Name) VALUES (5, 55, 'Acme', 'Acme')");
    execSql(d(), "INSERT INTO Invoices (InvNoStr, InvType, CliType, ClientID, RegDate, PayDate, Amount, AmountPaid, Status) "
                 "VALUES ('F-LATE', 2, 2, 5, ?, ?, 61.50, 0, 0)",
            {today.addDays(-40), today.addDays(-10)});
    QTemporaryDir dir;
    PdfDocumentOutput out(dir.path());
    // No template was written in this test, so the letter cannot come from the club's folder.
    ASSERT_TRUE(PrintCompanyDueList(*data_, out, 5, false, false, today));
    ASSERT_EQ(out.files().size(), 1);
    const QString text = PdfText(out.files().front());
    EXPECT_TRUE(text.contains("Overdue invoices")) << text.toStdString();
    EXPECT_TRUE(text.contains("F-LATE")) << text.toStdString();
    EXPECT_TRUE(text.contains("61.50"));
    // A leftover "@[" would mean that a placeholder was printed instead of filled in.
    EXPECT_FALSE(text.contains("@[")) << text.toStdString();
}

// Paying on both engines: a credit note never, a printed invoice in cash for what is due, after
// which the invoice is paid and shows nothing due.
TEST_P(CompanyDocumentsScreenTest, AnInvoiceIsPaidAtThePaymentScreenAndACreditNoteIsNot) {
    execSql(d(), "INSERT INTO Companies (Number, ID, Company, Name) VALUES (5, 55, 'Acme', 'Acme')");
    execSql(d(), "INSERT INTO Users (Number, UserName, Name) VALUES (7, 'anna', 'Anna Back')");
    setFixedPayMethod(d(), 1, "Cash");
    CurrentUser().Number = 7;
    ws().Pos = 2;
    OpenCashSession(*data_, 2, 7, Money(), QDate::currentDate());
    std::vector<int> boxes;
    // The presenter writes into a local vector, which is why it is taken off again before the test
    // ends.
    setMessageBoxPresenter([&boxes](const MessageBoxPlan& plan) {
        boxes.push_back(plan.number);
        return 1;
    });
    const QDate today = QDate::currentDate();
    // An invoice of 42.35 and a credit note of -10, both printed today, so that the print-first
    // message does not stand in the way of the payment.
    for (const auto& [type, amount] : {std::pair{2, 42.35}, std::pair{3, -10.0}}) {
        execSql(d(), "INSERT INTO Invoices (InvNoStr, InvType, CliType, ClientID, RegDate, PayDate, Amount, AmountPaid, Status, printdate) "
                     "VALUES ('X', ?, 2, 5, ?, ?, ?, 0, 0, ?)",
                {type, today, today.addDays(14), amount, today});
        // One line with the same total as its document; the highest id is the document just
        // inserted.
        execSql(d(), "INSERT INTO InvoiceList (InvoiceNo, ProdType, ProdNo, ProdName, Qty, PriceInclVatTot) VALUES (?, 0, -1, 'Line', 1, ?)",
                {scalar(d(), "SELECT MAX(ID) FROM Invoices").toInt(), amount});
    }
    const int invoice = scalar(d(), "SELECT ID FROM Invoices WHERE InvType = 2").toInt();
    TfrmOutInvoices form(*data_, 5);
    form.show();
    bool shown = false;
    whenShown<TfrmCashPay>([&](TfrmCashPay& pay) {
        shown = true;
        pay.neAmountReceived->setText(QStringLiteral("42.35"));
        QTest::mouseClick(pay.fcSBCash, Qt::LeftButton);
        if (pay.isVisible()) QTest::mouseClick(pay.sbClose, Qt::LeftButton);
    });
    form.btPay->click();
    ASSERT_TRUE(shown);
    EXPECT_EQ(scalar(d(), "SELECT Status FROM Invoices WHERE ID = ?", {invoice}).toInt(), 1);
    EXPECT_EQ(Money::fromVariant(scalar(d(), "SELECT SUM(AmountPaid) FROM BookedPayments WHERE Invoice = ?", {invoice})),
              Money::fromString("42.35"));
    // Column 3 shows what is due. The test calls no refresh, so the form has to reload its list
    // itself after the payment.
    EXPECT_EQ(form.grid(kTabInvoices)->model()->index(0, 3).data().toString(), FormatMoney(Money()));
    // The credit notes' tab has no pay key, and its document is never paid here.
    const int credit = scalar(d(), "SELECT ID FROM Invoices WHERE InvType = 3").toInt();
    EXPECT_FALSE(CheckCompanyDocumentPayment(*data_, credit)->pay);
    form.pcDocs->setCurrentIndex(kTabCreditNotes);
    EXPECT_FALSE(form.btPay->isVisible());
    // A hidden key cannot be clicked, so its handler is called directly: it too has to leave the
    // credit note unpaid.
    form.btPayClick();
    EXPECT_EQ(scalar(d(), "SELECT COUNT(*) FROM BookedPayments WHERE Invoice = ?", {credit}).toInt(), 0);
    // No box came up in the whole test. front() is read only when this fails, and then there is
    // one.
    EXPECT_TRUE(boxes.empty()) << boxes.front();
    setMessageBoxPresenter({});
    // The current user is shared by all tests in the program, so it is set back here.
    CurrentUser().Number = 0;
}

// Without this the TEST_P tests above would not run at all.
VELDESK_INSTANTIATE_ENGINES(CompanyDocumentsScreenTest);
