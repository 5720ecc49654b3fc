// The AvtaleGiro bank-file step: the due-date dialog proposes today + 10 days, a date seven days
// ahead is refused by message 295 with nothing written, eight days ahead writes the file with
// that due date, all from the keyboard.
#include "billing/ui/due_date_dialog.h"

#include "billing/avtalegiro.h"
#include "billing/bank_batches.h"
#include "billing/ui/batch_dialogs.h"
#include "core/db/columns.h"
#include "core/db/sql.h"
#include "core/settings/workstation_settings.h"
#include "core/texts/captions.h"
#include "core/ui/message_boxes.h"
#include "ledger/account_checks.h"
#include "tests/support/test_db.h"

#include <QApplication>
#include <QDateEdit>
#include <QFile>
#include <QTest>
#include <QTimer>

using namespace vd;
using namespace vd::test;

namespace {

// A fixed day handed to the export keeps the results independent of the clock: the proposal is 2
// March, seven days ahead is 27 February and eight is 28 February.
const QDate kToday(2015, 2, 20);

class DueDateDialogTest : public DataTest {};

// Types the date into the dialog when it comes up and presses Enter.
void answerDueDate(const QDate& date) {
    // The zero timer fires once an event loop runs, which is the dialog's own, so this must be
    // called before the export. The date is captured by value because the function has returned by
    // then.
    QTimer::singleShot(0, [date] {
        auto* dialog = qobject_cast<TfrmSetDate2*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->windowTitle(), GetCaption(1601));
        EXPECT_FALSE(dialog->windowTitle().isEmpty());
        auto* edit = dialog->findChild<QDateEdit*>("deDate");
        EXPECT_EQ(edit->date(), kToday.addDays(10));
        // Focus must already be in the date field, or typing without the mouse would not reach it.
        EXPECT_EQ(dialog->focusWidget(), edit);
        edit->setDate(date);
        QTest::keyClick(edit, Qt::Key_Return);
    });
}

TEST_P(DueDateDialogTest, SevenDaysAheadIsRefusedEightAreWritten) {
    execSql(d(), "INSERT INTO Registration (ID, Name, CompanyName, DOMID, CustomerUnitID) "
                 "VALUES (1, 'Club', 'Sportklubb Fjord', '86011117947', '12345678')");
    // The returned id ties the export row to its batch and is reused for both attempts.
    const int id = AppendBankBatch(*data_, {{tbl::BankBatch::Type, kBatchBank}});
    AppendBankExport(*data_, {{tbl::BankExport::BatchID, id}, {tbl::BankExport::ClientID, 101},
                              {tbl::BankExport::Amount, 25.0}, {tbl::BankExport::Incasso, AppendKidCheckDigit("123456")},
                              {tbl::BankExport::Name, "Berg Ane"}, {tbl::BankExport::Actdate, kToday},
                              {tbl::BankExport::Type, 1}});
    ws().BankFile = kBankFileAvtaleGiro;
    std::vector<int> shown;
    setMessageBoxPresenter([&](const MessageBoxPlan& plan) { shown.push_back(plan.number); return 1; });

    answerDueDate(kToday.addDays(7));
    // The answer queued above is consumed inside this call, which returns after the dialog has
    // closed.
    const BankFileResult refused = ExportBatchBankFile(*data_, id, nullptr, kToday);
    EXPECT_EQ(shown, std::vector<int>({kMsgAvtaleGiroDueTooSoon}));
    EXPECT_TRUE(refused.path.isEmpty());
    // The refused batch stays unmarked, so the same one can be exported again below.
    EXPECT_EQ(scalar(d(), "SELECT generated FROM BankBatch WHERE BatchID = ?", {id}).toInt(), 0);

    // Emptied so that the later check sees only messages from the second attempt.
    shown.clear();
    answerDueDate(kToday.addDays(8));
    const BankFileResult written = ExportBatchBankFile(*data_, id, nullptr, kToday);
    // Removed while the captured list still exists, since the presenter holds a reference to it.
    setMessageBoxPresenter({});
    EXPECT_TRUE(shown.empty());
    // Stops here on failure, because the path is opened next.
    ASSERT_EQ(written.message, 0);
    QFile file(written.path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The due date follows the record's opening characters as day, month and two-digit year, here
    // 280215.
    EXPECT_TRUE(file.readAll().contains("NY2102300000001" + kToday.addDays(8).toString("ddMMyy").toLatin1()));
    EXPECT_EQ(scalar(d(), "SELECT generated FROM BankBatch WHERE BatchID = ?", {id}).toInt(), 1);
}

}  // namespace

VELDESK_INSTANTIATE_ENGINES(DueDateDialogTest);
