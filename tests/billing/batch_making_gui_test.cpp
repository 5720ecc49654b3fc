// The two batch buttons as the office uses them: the renewal offered first, the kind asked, the
// batch made and booked; nothing due the next time; the bank file written, and asked before it
// is written again.
#include "billing/ui/batch_making.h"

#include "billing/ui/batch_dialogs.h"
#include "core/db/sql.h"
#include "core/settings/workstation_settings.h"
#include "core/ui/message_boxes.h"
#include "memberships/inscriptions.h"
#include "tests/support/test_db.h"

#include <QApplication>
#include <QButtonGroup>
#include <QDir>
#include <QFile>
#include <QInputDialog>
#include <QPushButton>
#include <QTimer>

using namespace vd;
using namespace vd::test;

namespace {

// Runs the batch functions with their real dialogs while a timer answers the modal windows and a
// message box presenter records each message number and returns a set answer. A test stores an
// instalment, makes a batch of it, and then looks at the messages shown, the database rows and the
// file under ClieOP_OUT. The list of shown messages grows over a whole test, so it is cleared
// between steps. Today is passed in as this fixed date, on which the due dates, the batch
// selection and the header of the bank file depend.
const QDate kToday(2026, 3, 20);

// Answers the dialogs of the batch buttons as they come: the kind dialog with `choice`, the
// description prompt with `description`.
class DialogAnswers {
public:
    // A modal dialog blocks the call that opened it, so the answer has to come from its event
    // loop: the timer fires there every 20 ms and fills in whatever window is active. The object
    // must therefore exist before the call under test starts and live until it returns.
    DialogAnswers(int choice, QString description) : choice_(choice), description_(std::move(description)) {
        QObject::connect(&timer_, &QTimer::timeout, &timer_, [this] {
            QWidget* modal = QApplication::activeModalWidget();
            // With no modal window both casts give null and the tick does nothing, so the timer
            // can run on between dialogs.
            if (auto* kind = qobject_cast<TfrmSelbatch*>(modal)) {
                // choice_ has to be an id in the dialog's button group: button() returns null for
                // an unknown id and the result is used at once.
                kind->findChild<QButtonGroup*>()->button(choice_)->setChecked(true);
                kind->findChild<QPushButton*>("bbSave")->click();
                ++kindsAsked;
            } else if (auto* ask = qobject_cast<QInputDialog*>(modal)) {
                ask->setTextValue(description_);
                ask->accept();
                ++descriptionsAsked;
            }
        });
        timer_.start(20);
    }
    // The counters let a test check that a dialog did come up, or, with 0, that it never did.
    int kindsAsked = 0;
    int descriptionsAsked = 0;

private:
    int choice_;
    QString description_;
    // Declared last and so destroyed first: no tick can reach the handler after the values it
    // reads are gone.
    QTimer timer_;
};

class BatchMakingTest : public DataTest {
protected:
    void SetUp() override {
        DataTest::SetUp();
        // A skip in the base SetUp returns only from that method, so this one has to stop by
        // itself before it uses the database.
        if (IsSkipped()) return;
        execSql(d(), "DELETE FROM Registration");
        execSql(d(), "INSERT INTO Registration (ID, Name, CompanyName, IncassoNo, CompanyBankAccount) "
                     "VALUES (1, 'De Brug', 'Sportclub De Brug', '123456789', '987654321')");
        // The presenter captures the fixture, which is why TearDown takes it away again before the
        // fixture is destroyed.
        setMessageBoxPresenter([this](const MessageBoxPlan& plan) {
            shown.push_back(plan.number);
            // The renewal offer is answered No, so the batch is made without renewing; message 25
            // follows answer25, read at the moment of the question, and any other message gets 1.
            return plan.number == kMsgBankFileMadeAlready ? answer25 : plan.number == kMsgOfferRenewal ? mrNo : 1;
        });
    }
    void TearDown() override {
        setMessageBoxPresenter({});
        DataTest::TearDown();
    }
    // Stores a member, an active inscription and one unbooked instalment, and returns the
    // instalment's ID. What is left to collect is amount less paid: 50 and 20 leave 30.
    int instalment(int client, const QString& account, double amount, double paid) {
        execSql(d(), "INSERT INTO Members (Number, Lastname, Name, AccountNo, City) VALUES (?, 'Jansen', 'Jan', ?, 'Utrecht')",
                {client, account});
        InscriptionRecord r;
        r.ClientID = client;
        r.StartDate = QDate(2026, 1, 1);
        r.EndDate = QDate(2026, 12, 31);
        r.Status = kInscrActive;
        // With 0 the inscription is paid by direct debit, which is what puts its instalment in a
        // bank batch.
        r.PaymentPeriods = 0;
        const int inscription = insertInscription(*data_, r);
        // The due date of 1 March lies before kToday, so the instalment is due when the batch is
        // made.
        execSql(d(), "INSERT INTO MonthlyPayments (Type, OrderNoSubscrID, ClientID, Name, PeriodVisit, ActDate, AmountExclvat, "
                     "AmountVAT, AmountInclVAT, AmountPaid, Booked) VALUES (1, ?, ?, 'Fitness', 1, ?, ?, 0, ?, ?, ?)",
                {inscription, client, QDate(2026, 3, 1), amount, amount, paid, false});
        return scalar(d(), "SELECT MAX(ID) FROM MonthlyPayments").toInt();
    }
    // Expects the kind to be asked exactly once, also where the batch then finds nothing due.
    BatchResult makeBatch(int choice) {
        DialogAnswers answers(choice, QString());
        MakeBatchHooks hooks;
        hooks.today = [] { return kToday; };
        const BatchResult r = MakeBatch(*data_, nullptr, kToday, hooks);
        EXPECT_EQ(answers.kindsAsked, 1);
        return r;
    }
    // Gives an empty array when the file cannot be opened, so an empty result stands for no file
    // in the tests.
    QByteArray fileOf(int batchId) {
        const QString name = scalar(d(), "SELECT Batchname FROM BankBatch WHERE BatchID = ?", {batchId}).toString();
        QFile f(data_->DataDir + "ClieOP_OUT/" + name);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    std::vector<int> shown;
    int answer25 = mrNo;
};

TEST_P(BatchMakingTest, ABankBatchAfterTheRenewalOfferAndNothingDueTheNextTime) {
    instalment(10, "123456789", 50, 20);
    const BatchResult r = makeBatch(2);
    EXPECT_EQ(shown, std::vector<int>({kMsgOfferRenewal}));
    ASSERT_GT(r.batchId, 0);
    EXPECT_EQ(r.transactions, 1);
    EXPECT_EQ(r.total, Money::fromCents(3000));
    // The joins follow the links the batch has to leave: debit to booking by IDBP, instalment to
    // booking by BPID. A missing link would give no row at all.
    QSqlQuery q = execSql(d(), "SELECT e.Amount, b.AmountInclVat, b.PaymentStatus, b.PaymentMethod, b.BatchID, m.AmountPaid, "
                               "m.Booked FROM BankExport e JOIN BookedPayments b ON b.ID = e.IDBP "
                               "JOIN MonthlyPayments m ON m.BPID = b.ID WHERE e.BatchID = ?",
                          {r.batchId});
    ASSERT_TRUE(q.next());
    EXPECT_EQ(Money::fromVariant(q.value(0)), Money::fromCents(3000));
    EXPECT_EQ(Money::fromVariant(q.value(1)), Money::fromCents(3000));
    EXPECT_EQ(q.value(2).toInt(), 0);
    EXPECT_EQ(q.value(3).toInt(), 3);
    EXPECT_EQ(q.value(4).toInt(), r.batchId);
    // The instalment counts as paid in full, 20 + 30 = 50, as soon as the batch is made, while the
    // booking's PaymentStatus is still 0.
    EXPECT_EQ(Money::fromVariant(q.value(5)), Money::fromCents(5000));
    EXPECT_TRUE(q.value(6).toBool());
    EXPECT_FALSE(q.next());

    // Booked now: nothing is due, message 24 after the renewal offer, and no batch row.
    shown.clear();
    EXPECT_EQ(makeBatch(2).message, kMsgNoPaymentsDue);
    EXPECT_EQ(shown, std::vector<int>({kMsgOfferRenewal, kMsgNoPaymentsDue}));
    EXPECT_EQ(scalar(d(), "SELECT COUNT(*) FROM BankBatch").toInt(), 1);
}

TEST_P(BatchMakingTest, TheBankFileIsAskedForBeforeItIsWrittenAgain) {
    instalment(10, "123456789", 50, 20);
    const BatchResult r = makeBatch(2);
    ASSERT_GT(r.batchId, 0);
    shown.clear();
    {
        DialogAnswers answers(2, "Contributie");
        EXPECT_TRUE(GenerateBankFile(*data_, r.batchId, nullptr, kToday));
        EXPECT_EQ(answers.descriptionsAsked, 1);
    }
    EXPECT_TRUE(shown.empty());  // a first file is written without a question
    const QByteArray first = fileOf(r.batchId);
    ASSERT_FALSE(first.isEmpty());
    // 200326 is kToday as day, month and year.
    EXPECT_TRUE(first.startsWith("0001A200326CLIEOP03")) << first.left(50).constData();
    // The record ends in the batch total in cents, 30.00 as 3000, filled with zeros to twelve
    // digits.
    EXPECT_TRUE(first.contains("0100A1001000000003000"));

    // Written before: message 25; No leaves the file and the batch as they are.
    QFile::remove(data_->DataDir + "ClieOP_OUT/cli." + QString::number(r.batchId));
    {
        DialogAnswers answers(2, "Other");
        EXPECT_FALSE(GenerateBankFile(*data_, r.batchId, nullptr, kToday));
        // The question about writing again comes before the description, so No ends the call
        // without a prompt.
        EXPECT_EQ(answers.descriptionsAsked, 0);
    }
    EXPECT_EQ(shown, std::vector<int>({kMsgBankFileMadeAlready}));
    EXPECT_TRUE(fileOf(r.batchId).isEmpty());
    // Yes writes it again.
    answer25 = mrYes;
    {
        DialogAnswers answers(2, "Contributie");
        EXPECT_TRUE(GenerateBankFile(*data_, r.batchId, nullptr, kToday));
    }
    // The same file again, as the day's second file: only its identification differs.
    QByteArray again = first;
    // Bytes 24 to 27 hold the day, 20, and the day's file number, which is now 02.
    again.replace(24, 4, "2002");
    EXPECT_EQ(fileOf(r.batchId), again);
}

TEST_P(BatchMakingTest, TheCorrectedInstalmentsAtStartRunOnce) {
    const int row = instalment(10, "123456789", 50, 0);
    // Due a year from now, the instalment can be collected only through its CorrBooked mark.
    execSql(d(), "UPDATE MonthlyPayments SET CorrBooked = 1, ActDate = ? WHERE ID = ?", {kToday.addYears(1), row});
    EXPECT_EQ(RunCorrectedPaymentsAtStart(*data_, nullptr, kToday).batchId, 0);  // not asked for (BkSt 0)
    execSql(d(), "UPDATE Registration SET BkSt = 1");
    EXPECT_GT(RunCorrectedPaymentsAtStart(*data_, nullptr, kToday).batchId, 0);
    // The run before has dealt with the marked instalment, so a second start finds nothing and
    // adds no batch row.
    EXPECT_EQ(RunCorrectedPaymentsAtStart(*data_, nullptr, kToday).batchId, 0);
    EXPECT_EQ(scalar(d(), "SELECT COUNT(*) FROM BankBatch").toInt(), 1);
    EXPECT_TRUE(shown.empty());
}

}  // namespace

VELDESK_INSTANTIATE_ENGINES(BatchMakingTest);
