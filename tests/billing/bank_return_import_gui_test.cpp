// The bank's return read on the batch tab: a batch made and written, the statement the bank sends
// for it made from the written file, read through the button, the result window closed; then the
// debit rejected by hand.
#include "billing/ui/bank_return_import_form.h"
#include "billing/ui/pay_control_form.h"
#include "core/db/sql.h"
#include "core/settings/workstation_settings.h"
#include "core/texts/captions.h"
#include "core/ui/message_boxes.h"
#include "tests/billing/batch_dialog_answers.h"
#include "tests/billing/return_files.h"
#include "tests/billing/due_instalments.h"
#include "tests/support/test_db.h"

#include <algorithm>

#include <QAbstractItemModel>
#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QTimer>

using namespace vd;
using namespace vd::test;

namespace {

// Drives the form's buttons, and the reading function itself, against a test database with nobody
// at the screen. The fixture's presenter answers message boxes and keeps their numbers in shown,
// while answerDialogs arranges the answers to dialogs and collects the result window's texts in
// memos. The first test is one chain whose order matters: each step works on the rows and files
// left by the one before. The second calls ReadBankReturnFile directly and watches for a result
// window with its own timer.
class BankReturnImportFormTest : public DataTest {
protected:
    void SetUp() override {
        DataTest::SetUp();
        // A skip in the base SetUp only leaves that function, so this one has to stop by itself.
        if (IsSkipped()) return;
        setMessageBoxPresenter([this](const MessageBoxPlan& plan) {
            shown.push_back(plan.number);
            // Box 370 gets 6, which lets the rejection below go through; every other box gets 7.
            return plan.number == 370 ? 6 : 7;
        });
    }
    void TearDown() override {
        // The presenter holds this fixture's pointer and would outlive it if it weren't cleared.
        setMessageBoxPresenter({});
        DataTest::TearDown();
    }
    // Call it before the click: a modal dialog keeps the click from returning until it is
    // answered.
    void answerDialogs(const QString& text, bool resultWindow = false) { AnswerBatchDialog(text, resultWindow, &memos); }
    std::vector<int> shown;
    QStringList memos;
};

}  // namespace

TEST_P(BankReturnImportFormTest, AWrittenBatchsStatementIsReadAndItsDebitRejectedByHand) {
    const QDate today = QDate::currentDate();
    seedDutchClub(d());
    // Dates count from the current day, so the instalment is 30 days overdue whenever the test
    // runs.
    seedDueInstalment(*data_, 10, today.addMonths(-2), today.addMonths(10), today.addDays(-30), 30);
    ws().BankFile = 0;
    ws().UseReadbackClieOP = true;

    TfrmPayControl form(*data_);
    form.show();
    form.PC->setCurrentWidget(form.tSElpay);
    EXPECT_EQ(form.btImportBatch->text(), GetCaption(235));
    answerDialogs(QString());
    form.btMakeBatch->click();
    const int batch = scalar(d(), "SELECT MAX(BatchID) FROM BankBatch").toInt();
    // With no batch made, MAX gives NULL, which toInt turns into 0.
    ASSERT_GT(batch, 0);
    answerDialogs("Contributie");
    form.btGenerbank->click();
    QFile written(data_->DataDir + "ClieOP_OUT/" + scalar(d(), "SELECT Batchname FROM BankBatch WHERE BatchID = ?", {batch}).toString());
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));

    // The bank's statement names the debit by the number the file's description carries.
    const QRegularExpressionMatch match = QRegularExpression("VM\\+\\*(\\d+)").match(QString::fromLatin1(written.readAll()));
    ASSERT_TRUE(match.hasMatch());
    // The debit's RecNo comes from the file itself, so the statement can only match if the written
    // number is the right key.
    const int recNo = match.captured(1).toInt();
    QTemporaryDir dir;
    const QString statementPath = dir.filePath("statement.sta");
    QFile statement(statementPath);
    ASSERT_TRUE(statement.open(QIODevice::WriteOnly));
    statement.write(Mt940File().entry("C", recNo, Money::fromUnits(30)).bytes());
    // Closing flushes the statement to disk before the form opens it by path.
    statement.close();

    answerDialogs(statementPath, true);
    form.btImportBatch->click();
    // One text each for the batch, the number of debits and their sum.
    EXPECT_EQ(memos, QStringList({"\n" + QString::number(batch), "\n1", "\n" + FormatMoney(Money::fromUnits(30))}));
    EXPECT_EQ(scalar(d(), "SELECT Status FROM BankExport WHERE RecNo = ?", {recNo}).toInt(), 1);
    EXPECT_TRUE(scalar(d(), "SELECT Confirmed FROM BankExport WHERE RecNo = ?", {recNo}).toBool());

    // Read again: refused by number, nothing shown besides.
    shown.clear();
    answerDialogs(statementPath);
    form.btImportBatch->click();
    EXPECT_EQ(shown, std::vector<int>({335}));

    ASSERT_EQ(form.DBGrid2->model()->rowCount(), 1);
    // Rejecting works on the grid's current row, so one is chosen first.
    form.DBGrid2->setCurrentIndex(form.DBGrid2->model()->index(0, 0));
    shown.clear();
    form.btReject->click();
    EXPECT_EQ(shown, std::vector<int>({370}));
    // The settled debit goes from 1 back to 0, and the rejection is counted with its reason.
    EXPECT_EQ(scalar(d(), "SELECT Status FROM BankExport WHERE RecNo = ?", {recNo}).toInt(), 0);
    EXPECT_EQ(scalar(d(), "SELECT RejectCnt FROM BankExport WHERE RecNo = ?", {recNo}).toInt(), 1);
    EXPECT_EQ(scalar(d(), "SELECT RejectReason FROM BankExport WHERE RecNo = ?", {recNo}).toString(), GetCaption(1984));
    const auto& columns = AllBatchGridFields();
    // The column is looked up by field, so reordering the grid doesn't break the test. A field not
    // found gives an index past the last column, whose empty data fails the comparison.
    const int rejections = int(std::find(columns.begin(), columns.end(), BatchGridField::RejectCnt) - columns.begin());
    EXPECT_EQ(form.DBGrid2->model()->index(0, rejections).data().toString(), "1");
    // An open debit is not rejected: no question.
    shown.clear();
    form.btReject->click();
    EXPECT_TRUE(shown.empty());
}

TEST_P(BankReturnImportFormTest, ADom80FileWithoutDebitRecordsShowsNoResultWindow) {
    ws().BankFile = 1;
    QTemporaryDir dir;
    const QString path = dir.filePath("dom80.txt");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // Two records of 1 + 127 = 128 characters, a first and a last one with no debit between them.
    file.write("0" + QByteArray(127, ' ') + "\r\n9" + QByteArray(127, '0') + "\r\n");
    file.close();
    int windows = 0;
    QTimer watch;
    // The timer also fires inside a modal window's event loop. An unexpected window is counted and
    // closed, so the test fails on the count instead of hanging.
    QObject::connect(&watch, &QTimer::timeout, &watch, [&windows] {
        if (auto* result = qobject_cast<TfrmbankImport*>(QApplication::activeModalWidget())) {
            ++windows;
            result->bbClose->click();
        }
    });
    watch.start(20);
    const ReturnImportResult first = ReadBankReturnFile(*data_, nullptr, QDate::currentDate(), path);
    // Zero records still count as a successful import, not as an error.
    EXPECT_TRUE(first.imported());
    EXPECT_EQ(first.records, 0);
    EXPECT_EQ(windows, 0);
    EXPECT_TRUE(shown.empty());
    // Still recorded as read: a second reading is refused.
    EXPECT_EQ(ReadBankReturnFile(*data_, nullptr, QDate::currentDate(), path).message, kMsgReturnFileReadBefore);
    EXPECT_EQ(shown, std::vector<int>({335}));
    EXPECT_EQ(windows, 0);
}

// TEST_P bodies run only for the parameters instantiated here.
VELDESK_INSTANTIATE_ENGINES(BankReturnImportFormTest);
