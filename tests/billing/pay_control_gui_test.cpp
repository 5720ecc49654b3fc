// The pay control window as the office uses it: a batch made and written, and an open booked
// payment paid on its own client.
#include "billing/ui/pay_control_form.h"

#include "billing/ui/batch_dialogs.h"
#include "core/db/sql.h"
#include "core/settings/workstation_settings.h"
#include "core/texts/captions.h"
#include "core/ui/message_boxes.h"
#include "ledger/booked_payments.h"
#include "tests/billing/batch_dialog_answers.h"
#include "tests/billing/due_instalments.h"
#include "tests/support/test_db.h"

#include <algorithm>

#include <QAbstractItemModel>
#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QFile>
#include <QFileInfo>
#include <QInputDialog>
#include <QPrintPreviewDialog>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QTimer>

using namespace vd;
using namespace vd::test;

namespace {

class PayControlFormTest : public DataTest {
protected:
    void SetUp() override {
        DataTest::SetUp();
        if (IsSkipped()) return;
        setMessageBoxPresenter([this](const MessageBoxPlan& plan) {
            shown.push_back(plan.number);
            return 7;  // No: renew nothing first
        });
    }
    void TearDown() override {
        setMessageBoxPresenter({});
        DataTest::TearDown();
    }
    void answerDialogs(const QString& description) { AnswerBatchDialog(description); }
    // A club with a Dutch account and one member's inscription instalment due a month before today
    // (50.00, 20.00 of it paid), written as ClieOP03.
    void seedOneDueInstalment(const QDate& today) {
        seedDutchClub(d());
        seedDueInstalment(*data_, 10, today.addMonths(-2), today.addMonths(10), today.addDays(-30), 50, 20);
        ws().BankFile = 0;
        ws().RaboBank = false;
    }
    std::vector<int> shown;
};

TEST_P(PayControlFormTest, ABatchMadeAndWrittenInThePayControlWindow) {
    seedOneDueInstalment(QDate::currentDate());

    TfrmPayControl form(*data_);
    form.show();
    form.PC->setCurrentWidget(form.tSElpay);
    EXPECT_FALSE(form.btGenerbank->isEnabled());  // no batch yet

    answerDialogs(QString());
    form.btMakeBatch->click();
    EXPECT_EQ(shown, std::vector<int>({95}));
    const int batch = scalar(d(), "SELECT MAX(BatchID) FROM BankBatch").toInt();
    ASSERT_GT(batch, 0);
    EXPECT_EQ(form.currentBatchId(), batch);
    EXPECT_EQ(form.DBGdates->model()->rowCount(), 1);
    ASSERT_EQ(form.DBGrid2->model()->rowCount(), 1);
    EXPECT_EQ(form.DBGrid2->model()->index(0, 0).data().toString(), "Jansen Jan");
    EXPECT_EQ(scalar(d(), "SELECT Transactions FROM BankBatch WHERE BatchID = ?", {batch}).toInt(), 1);

    ASSERT_TRUE(form.btGenerbank->isEnabled());
    answerDialogs("Contributie");
    form.btGenerbank->click();
    QSqlQuery b = execSql(d(), "SELECT generated, Batchname FROM BankBatch WHERE BatchID = ?", {batch});
    ASSERT_TRUE(b.next());
    EXPECT_EQ(b.value(0).toInt(), 1);
    const QString path = data_->DataDir + "ClieOP_OUT/" + b.value(1).toString();
    ASSERT_TRUE(QFileInfo::exists(path)) << path.toStdString();
    EXPECT_EQ(QFileInfo(path).permissions() & ~(QFile::ReadUser | QFile::WriteUser | QFile::ReadOwner | QFile::WriteOwner),
              QFile::Permissions());
    EXPECT_EQ(form.DBGdates->model()->index(0, 5).data().toString(), b.value(1).toString());
}

TEST_P(PayControlFormTest, PayingARowOpensThePaymentOnThatRowsClient) {
    NewBookedPayment row;
    row.PersNo = 1000001;
    row.Date = QDate::currentDate();
    row.Type = 3;
    row.Name = "Contributie";
    row.AmountInclVat = Money::fromDouble(40);
    const int id = AppendBookedPayment(*data_, row);

    std::vector<PayControlPayment> opened;
    bool pays = false;  // the first time the payment screen is cancelled
    PayControlHooks hooks;
    // The payment closes the row it paid, in its own transaction, as the payment screen does.
    hooks.payRow = [this, &opened, &pays](const PayControlPayment& p, QWidget*) {
        opened.push_back(p);
        if (pays) execSql(d(), "UPDATE BookedPayments SET PaymentStatus = 1 WHERE ID = ?", {p.bookedPaymentId});
        return pays;
    };
    TfrmPayControl form(*data_, std::move(hooks));
    form.show();
    form.bbSelect->click();
    ASSERT_EQ(form.dbgStat->model()->rowCount(), 1);
    form.bbBookPay->click();
    EXPECT_EQ(form.dbgStat->model()->rowCount(), 1);  // cancelled: still open
    EXPECT_EQ(scalar(d(), "SELECT PaymentStatus FROM BookedPayments WHERE ID = ?", {id}).toInt(), 0);
    opened.clear();
    pays = true;
    form.bbBookPay->click();
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0].bookedPaymentId, id);
    EXPECT_EQ(opened[0].client.number, 1);
    EXPECT_TRUE(opened[0].client.company);
    EXPECT_EQ(opened[0].amount, Money::fromDouble(40));
    // Paid: gone from today's open payments, closed when every state is shown.
    EXPECT_EQ(form.dbgStat->model()->rowCount(), 0);
    form.cbStatus->setCurrentIndex(2);
    form.bbSelect->click();
    ASSERT_EQ(form.dbgStat->model()->rowCount(), 1);
    form.bbBookPay->click();
    EXPECT_EQ(opened.size(), 1u);  // a closed row is not paid again
}


// The window's day, not the machine's, dates the batch and the headers of its bank file.
TEST_P(PayControlFormTest, TheWindowsDayDatesTheBatchAndItsFile) {
    const QDate day = QDate::currentDate().addDays(40);
    seedOneDueInstalment(day);
    PayControlHooks hooks;
    hooks.today = day;
    TfrmPayControl form(*data_, std::move(hooks));
    form.show();
    EXPECT_EQ(form.DTPPayUntil->date(), day.addDays(-16));
    answerDialogs(QString());
    form.btMakeBatch->click();
    const int batch = form.currentBatchId();
    ASSERT_GT(batch, 0);
    EXPECT_EQ(scalar(d(), "SELECT batchDate FROM BankBatch WHERE BatchID = ?", {batch}).toDate(), day);
    answerDialogs("Contributie");
    form.btGenerbank->click();
    const QString name = scalar(d(), "SELECT Batchname FROM BankBatch WHERE BatchID = ?", {batch}).toString();
    QFile file(data_->DataDir + "ClieOP_OUT/" + name);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << name.toStdString();
    EXPECT_TRUE(file.readLine().startsWith("0001A" + day.toString("ddMMyy").toLatin1()));
}

// What the window shows follows the set-up: the return-file button for DOM80 only, the second bank
// reference for the formats that have one, the province and club filters for a Belgian or Dutch
// club of several, and which club a batch or a debit is for (and the debit's province) only with
// several clubs; the rejections always.
TEST_P(PayControlFormTest, TheSetUpDecidesWhatTheWindowShows) {
    struct Case {
        int bankFile;
        bool multiClub;
        int country;
        bool readFile, incasso, multiFilters;
    } cases[] = {{0, false, 1, false, false, false}, {1, false, 1, true, true, false}, {3, true, 1, false, true, true},
                 {4, true, 2, false, true, true},    {2, true, 3, false, false, false}};
    execSql(d(), "DELETE FROM Registration");
    execSql(d(), "INSERT INTO Registration (ID, Name) VALUES (1, 'De Brug')");
    data_->TSClubID = 1;  // the desk's own club
    for (const Case& c : cases) {
        ws().BankFile = c.bankFile;
        data_->TSMultiClub = c.multiClub;
        execSql(d(), "UPDATE Registration SET CountryCode = ?", {c.country});
        TfrmPayControl form(*data_);
        const std::string at = "BankFile " + std::to_string(c.bankFile) + " multi " + std::to_string(c.multiClub);
        EXPECT_EQ(!form.bbReadFile->isHidden(), c.readFile) << at;
        const auto column = [](BatchGridField f) {
            const auto& all = AllBatchGridFields();
            return int(std::find(all.begin(), all.end(), f) - all.begin());
        };
        EXPECT_EQ(!form.DBGrid2->isColumnHidden(column(BatchGridField::Incasso)), c.incasso) << at;
        EXPECT_EQ(!form.pnTSMultiVisits->isHidden(), c.multiFilters) << at;
        EXPECT_EQ(form.DBGdates->isColumnHidden(9), !c.multiClub) << at;
        EXPECT_EQ(form.DBGdates->model()->headerData(9, Qt::Horizontal).toString(), GetCaption(1834));
        for (const BatchGridField f : {BatchGridField::Year, BatchGridField::Club, BatchGridField::Province})
            EXPECT_EQ(form.DBGrid2->isColumnHidden(column(f)), !c.multiClub) << at << column(f);
        for (const BatchGridField f : {BatchGridField::RejectCnt, BatchGridField::Phone, BatchGridField::Phone1, BatchGridField::EMail})
            EXPECT_FALSE(form.DBGrid2->isColumnHidden(column(f))) << at << column(f);
        EXPECT_EQ(form.DBGrid2->model()->headerData(column(BatchGridField::EMail), Qt::Horizontal).toString(), "E-mail");
    }
    data_->TSMultiClub = false;
    ws().BankFile = 0;
}

// The list is printed (previewed) once a selection made it, with its rows; before that there is
// nothing to print.
TEST_P(PayControlFormTest, ThePrintedListNeedsASelection) {
    NewBookedPayment row;
    row.PersNo = 0;
    row.Date = QDate::currentDate();
    row.Name = "Losse verkoop";
    row.AmountInclVat = Money::fromDouble(7.5);
    AppendBookedPayment(*data_, row);
    TfrmPayControl form(*data_);
    form.show();
    int previews = 0;
    QTimer closer;
    QObject::connect(&closer, &QTimer::timeout, &closer, [&previews] {
        if (auto* preview = qobject_cast<QPrintPreviewDialog*>(QApplication::activeModalWidget())) {
            ++previews;
            preview->reject();
        }
    });
    closer.start(20);
    form.bbPrint->click();
    EXPECT_EQ(previews, 0);
    form.bbSelect->click();
    form.bbPrint->click();
    EXPECT_EQ(previews, 1);
}

}  // namespace

VELDESK_INSTANTIATE_ENGINES(PayControlFormTest);
