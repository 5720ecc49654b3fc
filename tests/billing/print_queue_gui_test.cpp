// Printing from the print queue: an invoice printed once and taken out while a reminder of
// another kind waits; a preview, a refusal or a missing client leaves the row; slips three to a
// page (read back with pdfinfo: three slips one page, four two); and from the pay control's batch
// tab a batch's reminders queued, counted, printed to PDF and printed again, the queue emptied
// only after both questions, the login's reminders with the setting Reminder.
#include "billing/print_queue.h"

#include "billing/payment_reminders.h"
#include "billing/ui/billing_frame_module.h"
#include "billing/ui/pay_control_form.h"
#include "billing/ui/print_queue_buttons.h"
#include "billing/ui/print_queue_form.h"
#include "core/db/sql.h"
#include "core/frame/app_context.h"
#include "core/frame/member_context.h"
#include "core/settings/workstation_settings.h"
#include "core/texts/captions.h"
#include "core/texts/messages.h"
#include "core/ui/main_window.h"
#include "core/ui/message_boxes.h"
#include "core/users/current_user.h"
#include "core/users/login.h"
#include "tests/support/pdf_tools.h"
#include "tests/support/test_db.h"

#include <QAbstractItemModel>
#include <QAction>
#include <QCheckBox>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QPrinter>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QTextDocument>

using namespace vd;
using namespace vd::test;

namespace {

const QDate kToday(2026, 5, 20);

class RecordingOutput : public DocumentOutput {
public:
    bool output(const DocumentReport& report, bool preview) override {
        reports.push_back(report);
        previews.push_back(preview);
        return !refuse;
    }
    bool showsOnly() const override { return previewOnly; }
    std::vector<DocumentReport> reports;
    std::vector<bool> previews;
    bool refuse = false;
    bool previewOnly = false;
};

QString headText(const DocumentReport& r) { return r.head ? r.head->toPlainText().trimmed() : QString(); }

class PrintQueueRunTest : public DataTest {
protected:
    void SetUp() override {
        DataTest::SetUp();
        if (IsSkipped()) return;
        ws().Pos = 2;
        execSql(d(), "INSERT INTO Registration (ID, Name, CountryCode) VALUES (?, 'Racket Club', 2)", {data_->registrationRowId()});
        execSql(d(), "INSERT INTO Members (Number, Lastname, Name, NativeLang) VALUES (12, 'Vries', 'Anna', 0)");
        execSql(d(), "INSERT INTO Companies (Number, Company) VALUES (4, 'Smash BV')");
        templates_ = QDir(data_->AppDir).filePath(data_->UILanguage);
        QDir().mkpath(templates_);
        for (int n : {10, 13, 17, 18, 19, 20, 22, 23, 55, 155, 156})
            writeTemplate(n, QStringLiteral("{\\rtf1\\ansi TPL%1 \\par}").arg(n));
        setMessageBoxPresenter([this](const MessageBoxPlan& plan) {
            asked.push_back(plan);
            return answer ? answer(plan) : 6;
        });
        ASSERT_TRUE(pdfDir_.isValid());
    }
    void TearDown() override {
        setMessageBoxPresenter({});
        DataTest::TearDown();
    }
    void writeTemplate(int number, const QString& rtf) {
        QFile f(QDir(templates_).filePath(QStringLiteral("%1_template.rtf").arg(number)));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(rtf.toLatin1());
    }
    int document(int invType, const char* number, int client = 12, int cliType = 0, QVariant batch = QVariant(), int daysOverdue = 0,
                 int reminders = 0) {
        execSql(d(), "INSERT INTO Invoices (InvNoStr, InvType, CliType, ClientID, RegDate, PayDate, Amount, Exclvat, vat, AmountPaid, "
                     "Status, SalesPerson, PaymentMethod, InvYear, Par1, batchID, Reminders) "
                     "VALUES (?, ?, ?, ?, ?, ?, 50, 50, 0, 0, 0, 1, 1, 2026, 0, ?, ?)",
                {QString::fromLatin1(number), invType, cliType, client, kToday.addDays(-60), kToday.addDays(-daysOverdue), batch, reminders});
        return scalar(d(), "SELECT MAX(ID) FROM Invoices").toInt();
    }
    int queue(int invNo, int invType, int subType = 0, int batchId = 0, int cliNum = 12, int cliType = 0, int linkedNr = 0) {
        PrintQueueEntry r;
        r.invNo = invNo;
        r.invType = invType;
        r.invNoStr = scalar(d(), "SELECT InvNoStr FROM Invoices WHERE ID = ?", {invNo}).toString();
        r.subType = subType;
        r.batchId = batchId;
        r.cliNum = cliNum;
        r.cliType = cliType;
        r.linkedNr = linkedNr;
        return AppendPrintQueueRow(*data_, r);
    }
    std::vector<int> queuedInvNos() {
        std::vector<int> out;
        for (const PrintQueueEntry& r : ReadPrintQueue(*data_, PrintQueueOrder::InvNo)) out.push_back(r.invNo);
        return out;
    }
    QString pdfPages(const QString& path) {
        const QString info = RunPdfTool(QStringLiteral("pdfinfo"), {path});
        for (const QString& line : info.split(QLatin1Char('\n')))
            if (line.startsWith(QStringLiteral("Pages:"))) return line.mid(6).trimmed();
        return {};
    }

    QString templates_;
    QTemporaryDir pdfDir_;
    std::vector<MessageBoxPlan> asked;
    std::function<int(const MessageBoxPlan&)> answer;
};

PrintQueueChoice invoicesOnly() {
    PrintQueueChoice c;
    c.invoices = true;
    return c;
}

}  // namespace

TEST_P(PrintQueueRunTest, OnlyInvoicesTickedPrintsTheInvoiceOnceAndLeavesTheReminder) {
    const int reminded = document(2, "F 1/2026"), invoice = document(2, "F 2/2026"), offer = document(0, "O 1/2026");
    queue(reminded, 2, 3);
    queue(invoice, 2, 0);
    queue(offer, 0, 0);
    RecordingOutput out;
    const PrintQueueRun run = RunPrintQueue(*data_, out, invoicesOnly(), kToday, kToday);
    EXPECT_EQ(run.printed, 1);
    ASSERT_EQ(out.reports.size(), 2u);  // the invoice once, then the cover letter in a preview
    EXPECT_EQ(headText(out.reports[0]), "TPL13");
    EXPECT_FALSE(out.previews[0]);
    EXPECT_EQ(headText(out.reports[1]), "TPL22");
    EXPECT_TRUE(out.previews[1]);
    EXPECT_EQ(queuedInvNos(), (std::vector<int>{reminded, offer}));
    EXPECT_EQ(scalar(d(), "SELECT printdate FROM Invoices WHERE ID = ?", {invoice}).toDate(), kToday);

    // The reminder by itself: its level's letter, and no cover letter.
    PrintQueueChoice reminders;
    reminders.reminders = true;
    RecordingOutput letters;
    EXPECT_EQ(RunPrintQueue(*data_, letters, reminders, kToday, kToday).printed, 1);
    ASSERT_EQ(letters.reports.size(), 1u);
    EXPECT_EQ(headText(letters.reports[0]), "TPL18");
    EXPECT_EQ(queuedInvNos(), std::vector<int>{offer});
}

TEST_P(PrintQueueRunTest, ARowShownRefusedOrWithoutItsClientStays) {
    const int invoice = document(2, "F 3/2026");
    queue(invoice, 2, 0);
    struct Case {
        const char* what;
        bool preview1, previewOnly, refuse;
        int shown, notPrinted;
    } cases[] = {
        {"Preview1", true, false, false, 1, 0},
        {"no printer: previews only", false, true, false, 1, 0},
        {"the printer refuses", false, false, true, 0, 1},
    };
    // A kind without a layout prints nothing, so it is neither dated nor taken out.
    const int noLayout = document(4, "X 1/2026");
    queue(noLayout, 4, 0);
    for (const Case& c : cases) {
        ws().Preview1 = c.preview1;
        RecordingOutput out;
        out.previewOnly = c.previewOnly;
        out.refuse = c.refuse;
        const PrintQueueRun run = RunPrintQueue(*data_, out, invoicesOnly(), kToday, kToday);
        EXPECT_EQ(run.printed, 0) << c.what;
        EXPECT_EQ(run.shown, c.shown) << c.what;
        EXPECT_EQ(run.notPrinted, c.notPrinted) << c.what;
        EXPECT_EQ(run.noLayout, 1) << c.what;
        EXPECT_EQ(queuedInvNos(), (std::vector<int>{invoice, noLayout})) << c.what;
        // Only shown or refused: the invoice is not booked and has no print date yet.
        EXPECT_EQ(scalar(d(), "SELECT COUNT(*) FROM BookedPayments WHERE Invoice = ?", {invoice}).toInt(), 0) << c.what;
        EXPECT_TRUE(scalar(d(), "SELECT printdate FROM Invoices WHERE ID = ?", {invoice}).isNull()) << c.what;
    }
    EXPECT_TRUE(scalar(d(), "SELECT printdate FROM Invoices WHERE ID = ?", {noLayout}).isNull());
    ws().Preview1 = false;
    const int gone = document(2, "F 4/2026", 99);  // its member is not there
    queue(gone, 2, 0, 0, 99);
    queue(9999, 2, 0);                             // its document is not there
    RecordingOutput out;
    const PrintQueueRun run = RunPrintQueue(*data_, out, invoicesOnly(), kToday, kToday);
    EXPECT_EQ(run.printed, 1);
    EXPECT_EQ(run.missing, 2);
    EXPECT_EQ(queuedInvNos(), (std::vector<int>{noLayout, gone, 9999}));
    EXPECT_EQ(scalar(d(), "SELECT COUNT(*) FROM BookedPayments WHERE Invoice = ?", {invoice}).toInt(), 1);
    EXPECT_EQ(scalar(d(), "SELECT printdate FROM Invoices WHERE ID = ?", {invoice}).toDate(), kToday);
}

TEST_P(PrintQueueRunTest, SlipsArePrintedThreeToAPage) {
    ws().AcceptGyrosPerA4 = 1;
    PrintQueueChoice slips;
    slips.acceptGiro = true;
    slips.batchId = 12;
    struct Case {
        int slips;
        const char* pages;
    } cases[] = {{3, "1"}, {4, "2"}};
    for (const Case& c : cases) {
        EmptyPrintQueue(*data_);
        for (int i = 0; i < c.slips; ++i) queue(document(9, "AG", 12, 0, 12), 9, 0, 12);
        const int otherBatch = document(9, "AG", 12, 0, 13), reminder = document(9, "AG", 12, 0, 12);
        queue(otherBatch, 9, 0, 13);
        queue(reminder, 9, 3, 12);  // a slip's reminder is no slip
        PdfDocumentOutput out(pdfDir_.filePath(QStringLiteral("slips%1").arg(c.slips)));
        const PrintQueueRun run = RunPrintQueue(*data_, out, slips, kToday, kToday);
        EXPECT_EQ(run.slips, c.slips);
        ASSERT_EQ(out.files().size(), 1);  // one sheet, no slip printed again on its own
        EXPECT_EQ(pdfPages(out.files().front()), QString::fromLatin1(c.pages)) << c.slips;
        EXPECT_EQ(PdfText(out.files().front()).count(QStringLiteral("TPL55")), c.slips);
        EXPECT_EQ(queuedInvNos(), (std::vector<int>{otherBatch, reminder}));
    }
    // Previewed: the slips stay in the queue.
    ws().Preview1 = true;
    queue(document(9, "AG", 12, 0, 12), 9, 0, 12);
    RecordingOutput preview;
    const PrintQueueRun run = RunPrintQueue(*data_, preview, slips, kToday, kToday);
    EXPECT_EQ(run.shown, 1);
    ASSERT_EQ(preview.reports.size(), 1u);
    EXPECT_EQ(preview.reports[0].slips.size(), 1u);
    EXPECT_EQ(CountQueueRows(*data_, 12, 0), 1);
}

TEST_P(PrintQueueRunTest, TheFormPrintsTheKindsTickedAndClosesItself) {
    const int reminded = document(2, "F 1/2026"), invoice = document(2, "F 2/2026");
    queue(reminded, 2, 3);
    queue(invoice, 2, 0);
    const int contract = document(2, "F 3/2026");
    queue(contract, 2, 6);
    RecordingOutput out;
    std::vector<QDate> contractsOn;
    bool printerChosen = false;
    PrintQueueFormHooks hooks{&out, kToday};
    hooks.choosePrinter = [&printerChosen](QPrinter&) { return printerChosen; };
    hooks.contractsPrinted = [&contractsOn](const QDate& d) { contractsOn.push_back(d); };
    TfrmprintQueue form(*data_, 0, 0, nullptr, hooks);
    EXPECT_EQ(form.DTPdate->date(), kToday);
    EXPECT_FALSE(form.chbReminders->isChecked());
    form.show();
    form.chbInvoices->setChecked(true);
    form.cbContract->setChecked(true);
    form.DTPdate->setDate(kToday.addDays(3));
    // The printer dialog cancelled: nothing is printed and the form stays open for another try.
    form.bbPrint->click();
    EXPECT_TRUE(out.reports.empty());
    EXPECT_EQ(queuedInvNos(), (std::vector<int>{reminded, invoice, contract}));
    EXPECT_TRUE(form.isVisible());
    EXPECT_TRUE(form.bbPrint->isEnabled());
    printerChosen = true;
    form.bbPrint->click();
    EXPECT_EQ(form.result(), QDialog::Accepted);
    EXPECT_EQ(queuedInvNos(), std::vector<int>{reminded});
    EXPECT_EQ(contractsOn, std::vector<QDate>{kToday.addDays(3)});
    EXPECT_TRUE(TfrmprintQueue(*data_, 5, 12).chbReminders->isChecked());
    EXPECT_TRUE(TfrmprintQueue(*data_, 6, 12).cbAcceptGyro->isChecked());
}

TEST_P(PrintQueueRunTest, ABatchsRemindersAreQueuedCountedPrintedAndPrintedAgain) {
    ws().RemindDays2 = 30;
    execSql(d(), "INSERT INTO BankBatch (BatchID, batchDate, Type, Deleted) VALUES (12, ?, 1, ?), (13, ?, 1, ?)",
            {kToday.addDays(-60), false, kToday.addDays(-60), false});
    const int a = document(9, "AG 1", 12, 0, 12, 40, 1), b = document(9, "AG 2", 12, 0, 12, 40, 1);
    const int other = document(9, "AG 3", 12, 0, 13, 40, 1);
    QueuePaymentReminders(*data_, 9, 2, false, 13, kToday);  // batch 13's wait in the queue too
    PdfDocumentOutput out(pdfDir_.filePath(QStringLiteral("reminders")));
    PayControlHooks hooks;
    hooks.today = kToday;
    hooks.printQueue.output = &out;
    TfrmPayControl form(*data_, hooks);
    form.show();
    for (int r = 0; r < form.DBGdates->model()->rowCount(); ++r)
        if (form.DBGdates->model()->index(r, 0).data().toInt() == 12) form.DBGdates->setCurrentIndex(form.DBGdates->model()->index(r, 0));
    ASSERT_EQ(form.currentBatchId(), 12);
    ASSERT_TRUE(form.pnPrintQueue);
    EXPECT_EQ(form.pnPrintQueue->btR2->text(), GetCaption(1604) + " 2");

    form.pnPrintQueue->btR2->click();
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].text, GetMessageText(299).arg(2));
    ASSERT_EQ(out.files().size(), 2);
    for (const QString& f : out.files()) EXPECT_TRUE(PdfText(f).contains(QStringLiteral("TPL18"))) << f.toStdString();
    EXPECT_EQ(queuedInvNos(), std::vector<int>{other});  // batch 13's reminder stays
    EXPECT_EQ(scalar(d(), "SELECT COUNT(*) FROM Invoices WHERE Reminders = 2").toInt(), 3);

    // Printed again from the pop-up menu: the level is lowered, queued and printed once more.
    form.pnPrintQueue->R21->trigger();
    EXPECT_EQ(out.files().size(), 4);
    for (const int id : {a, b, other}) EXPECT_EQ(scalar(d(), "SELECT Reminders FROM Invoices WHERE ID = ?", {id}).toInt(), 2);
    EXPECT_EQ(queuedInvNos(), std::vector<int>{other});

    // Answered No: queued, nothing printed.
    answer = [](const MessageBoxPlan&) { return 7; };
    execSql(d(), "UPDATE Invoices SET Reminders = 1 WHERE ID = ?", {a});
    form.pnPrintQueue->btR2->click();
    EXPECT_EQ(out.files().size(), 4);
    EXPECT_EQ(CountQueueRows(*data_, 12, 2), 1);

    // Emptied only after both questions are answered Yes.
    answer = [](const MessageBoxPlan& p) { return p.number == 298 ? 7 : 6; };
    form.pnPrintQueue->fcEmpty->click();
    EXPECT_EQ(queuedInvNos().size(), 2u);
    answer = {};
    asked.clear();
    form.pnPrintQueue->fcEmpty->click();
    ASSERT_EQ(asked.size(), 2u);
    EXPECT_EQ(asked[0].number, 297);
    EXPECT_EQ(asked[1].number, 298);
    EXPECT_TRUE(queuedInvNos().empty());
}

TEST_P(PrintQueueRunTest, ASlipBatchsSlipsArePrintedOnSheetsAndQueuedAgain) {
    ws().AcceptGyrosPerA4 = 1;
    execSql(d(), "INSERT INTO BankBatch (BatchID, batchDate, Type, Deleted) VALUES (12, ?, 1, ?), (13, ?, 0, ?)",
            {kToday, false, kToday, false});
    std::vector<int> slips;
    for (int i = 0; i < 3; ++i) {
        slips.push_back(document(9, "AG", 12, 0, 12));
        execSql(d(), "INSERT INTO BookedPayments (PersNo, Invoice) VALUES (12, ?)", {slips.back()});
        execSql(d(), "INSERT INTO BankExport (BatchID, IDBP, ClientID, Amount, Status) VALUES (12, ?, 12, 50, 0)",
                {scalar(d(), "SELECT MAX(ID) FROM BookedPayments")});
        queue(slips.back(), 9, 0, 12);
    }
    PdfDocumentOutput out(pdfDir_.filePath(QStringLiteral("sheets")));
    PayControlHooks hooks;
    hooks.today = kToday;
    hooks.printQueue.output = &out;
    TfrmPayControl form(*data_, hooks);
    const auto choose = [&](int batch) {
        for (int r = 0; r < form.DBGdates->model()->rowCount(); ++r)
            if (form.DBGdates->model()->index(r, 0).data().toInt() == batch) form.DBGdates->setCurrentIndex(form.DBGdates->model()->index(r, 0));
        ASSERT_EQ(form.currentBatchId(), batch);
    };
    choose(12);
    form.pnPrintQueue->btGiro->click();
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].text, GetMessageText(299).arg(3));
    ASSERT_EQ(out.files().size(), 1);
    EXPECT_EQ(pdfPages(out.files().front()), "1");
    EXPECT_TRUE(queuedInvNos().empty());

    // Queued again, after the question, and told so.
    asked.clear();
    form.pnPrintQueue->btReprint->click();
    ASSERT_EQ(asked.size(), 2u);
    EXPECT_EQ(asked[0].number, 328);
    EXPECT_EQ(asked[1].text, GetCaption(918));
    EXPECT_EQ(queuedInvNos(), slips);
    // Not for a batch of another kind.
    choose(13);
    asked.clear();
    form.pnPrintQueue->btReprint->click();
    EXPECT_TRUE(asked.empty());
    EXPECT_EQ(queuedInvNos().size(), 3u);
}

TEST_P(PrintQueueRunTest, TheLoginQueuesTheDueInvoicesWithTheSettingReminder) {
    ws().RemindDays1 = 14;
    const int due = document(2, "F 9/2026", 12, 0, QVariant(), 20);
    TfrmMain frame(*data_);
    MemberContext member;
    LoginHooks hooks;
    AppContext context{*data_, ws(), CurrentUser(), member, frame.commands(), hooks, {}};
    BillingFrameModule module;
    module.install(context);
    hooks.run(LoginMoment::DailyReminders);
    EXPECT_EQ(queuedInvNos(), std::vector<int>{due});
    EXPECT_EQ(ReadPrintQueue(*data_, PrintQueueOrder::InvNo).front().subType, 2);
}

VELDESK_INSTANTIATE_ENGINES(PrintQueueRunTest);
