// The dialogs before a batch and its bank file: the kinds offered, the club box, and the bank's
// sequence number.
#include "billing/ui/batch_dialogs.h"

#include "billing/clieop03.h"
#include "core/db/columns.h"
#include "core/db/sql.h"
#include "core/ui/message_boxes.h"
#include "core/settings/workstation_settings.h"
#include "tests/support/test_db.h"

#include <QAbstractButton>
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QInputDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

using namespace vd;
using namespace vd::test;

namespace {

// Drives the batch dialogs and the bank file step against a test database, finding widgets by
// object name and pressing them as a user would. Rows in Registration, together with the switches
// on data_ and ws(), decide what the dialogs show, so a test writes them before it constructs a
// form or calls a step. Calls that open a modal dialog block until it closes; their answers are
// therefore put on a timer beforehand and run inside the dialog's own event loop.
class BatchDialogsTest : public DataTest {
protected:
    void club(int id, const QString& name, int country, bool central = false) {
        execSql(d(), "INSERT INTO Registration (ID, Name, CountryCode, Central) VALUES (?, ?, ?, ?)",
                {id, name, country, central});
    }
    static int kinds(TfrmSelbatch& form) { return int(form.findChild<QButtonGroup*>()->buttons().size()); }
};

TEST_P(BatchDialogsTest, KindsByCountryAndTheThirdChosenFirst) {
    for (const int country : {2, 13}) {
        // Both passes insert a club with ID 1, so the row of the pass before has to go first.
        execSql(d(), "DELETE FROM Registration");
        club(1, "De Brug", country);
        TfrmSelbatch form(*data_);
        EXPECT_EQ(kinds(form), country == 13 ? 6 : 4) << country;
        // Choices count from 0: choice 2 is the third kind, and it maps to kBatchBank.
        EXPECT_EQ(form.choice(), 2);
        EXPECT_EQ(form.batchType(), kBatchBank);
    }
    // The club of the last pass, country 13, is still registered, so this form has six kinds. With
    // the four of country 2 there would be no button 5, and button(5) would return null.
    TfrmSelbatch form(*data_);
    form.findChild<QButtonGroup*>()->button(5)->setChecked(true);
    EXPECT_EQ(form.batchType(), kBatchNoDebit);
    form.findChild<QButtonGroup*>()->button(0)->setChecked(true);
    EXPECT_EQ(form.batchType(), kBatchTest);
}

TEST_P(BatchDialogsTest, ASingleClubMakesItsOwnBatch) {
    club(1, "De Brug", 2, true);
    club(2, "Het Veer", 2);  // another club's row, with the multi-club switch off
    TfrmSelbatch form(*data_);
    // isVisible() is true only once the window itself is shown, so without show() the visibility
    // checks below would say nothing about the form's choice.
    form.show();
    auto* office = form.findChild<QCheckBox*>("cbgenOffice");
    auto* clubs = form.findChild<QComboBox*>("dbcbclubs");
    EXPECT_FALSE(office->isVisible());
    EXPECT_TRUE(clubs->isVisible());
    EXPECT_EQ(form.clubId(), 1);
    // Only the own club's batch can be made: moving the box changes nothing.
    EXPECT_FALSE(clubs->isEnabled());
    // Disabling a box stops the user, not a call from code, so the index can still be set here;
    // clubId() must stay 1 all the same.
    clubs->setCurrentIndex(clubs->findData(2));
    EXPECT_EQ(form.clubId(), 1);
    form.findChild<QPushButton*>("bbSave")->click();
    EXPECT_EQ(form.result(), QDialog::Accepted);
    EXPECT_FALSE(form.ClubOnly);
}

TEST_P(BatchDialogsTest, TheHeadOfficeOfSeveralClubs) {
    club(1, "De Brug", 2, true);
    club(2, "Het Veer", 2);
    // Both switches are set before the form is constructed. The office box then shows up ticked
    // and hides the club box, unlike in the single-club test.
    data_->TSMultiClub = true;
    data_->TSClubID = 1;
    TfrmSelbatch form(*data_);
    form.show();
    auto* office = form.findChild<QCheckBox*>("cbgenOffice");
    auto* clubs = form.findChild<QComboBox*>("dbcbclubs");
    ASSERT_TRUE(office->isVisible());
    EXPECT_TRUE(office->isChecked());
    EXPECT_FALSE(clubs->isVisible());
    // Unticking the office box brings the club box back, and from then on its selection counts:
    // saving gives ClubOnly with club 2.
    office->setChecked(false);
    EXPECT_TRUE(clubs->isVisible());
    clubs->setCurrentIndex(clubs->findData(2));
    form.findChild<QPushButton*>("bbSave")->click();
    EXPECT_TRUE(form.ClubOnly);
    EXPECT_EQ(form.clubId(), 2);
    data_->TSMultiClub = false;
    data_->TSClubID = -1;
}

TEST_P(BatchDialogsTest, TheSequenceNumber) {
    TfrmRaboNr form(8);
    auto* edit = form.findChild<QLineEdit*>("neNR");
    EXPECT_EQ(edit->text(), "8");
    edit->setText("12");
    EXPECT_EQ(form.number(), 12);
    // An emptied field falls back to the number the form was constructed with, 8, and not to the
    // 12 typed before.
    edit->clear();
    EXPECT_EQ(form.number(), 8);

    EXPECT_EQ(getRaboNR(*data_, nullptr), 0);  // RaboBank off: nothing asked
    ws().RaboBank = true;
    // getRaboNR does not return while its dialog is open, so the answer is queued first. The zero
    // timer fires when the dialog's event loop starts, and by then the dialog is the active modal
    // widget.
    QTimer::singleShot(0, [] {
        auto* dialog = qobject_cast<TfrmRaboNr*>(QApplication::activeModalWidget());
        if (!dialog) return;
        dialog->findChild<QLineEdit*>("neNR")->setText("3");
        dialog->findChild<QPushButton*>("BitBtn1")->click();
    });
    EXPECT_EQ(getRaboNR(*data_, nullptr), 3);
}

// Answers the description prompt and the sequence number as a user would, one dialog at a time.
void answerExportDialogs(const QString& description, const QString& number) {
    // A repeating timer, because two dialogs follow each other and a single shot would answer just
    // one. It polls until the sequence number dialog has been answered.
    auto* timer = new QTimer(qApp);
    // Captures by value: the function has returned, and its arguments may be gone, by the time the
    // timer fires.
    QObject::connect(timer, &QTimer::timeout, timer, [=] {
        QWidget* modal = QApplication::activeModalWidget();
        if (auto* ask = qobject_cast<QInputDialog*>(modal)) {
            ask->setTextValue(description);
            ask->accept();
        } else if (auto* rabo = qobject_cast<TfrmRaboNr*>(modal)) {
            rabo->findChild<QLineEdit*>("neNR")->setText(number);
            rabo->findChild<QPushButton*>("BitBtn1")->click();
            // The timer is deleted later and not at once, as this code runs inside its own timeout
            // signal.
            timer->deleteLater();
        }
    });
    timer->start(20);
}

TEST_P(BatchDialogsTest, TheBankFileStepWritesTheFileAndRecordsIt) {
    // The IncassoNo passes the eleven test: weights 9 down to 1 give 165, which is 15 times 11.
    // The 123456780 used further down gives 156, which leaves 2.
    execSql(d(), "INSERT INTO Registration (ID, Name, CompanyName, IncassoNo, CompanyBankAccount) "
                 "VALUES (1, 'De Brug', 'Sportclub De Brug', '123456789', 'NL91ABNA0417164300')");
    const int id = AppendBankBatch(*data_, {{tbl::BankBatch::Type, kBatchBank}});
    AppendBankExport(*data_, {{tbl::BankExport::BatchID, id}, {tbl::BankExport::ClientID, 101},
                              {tbl::BankExport::Amount, 25.0}, {tbl::BankExport::CliAccount, "417164300"},
                              {tbl::BankExport::Name, "Jansen J"}, {tbl::BankExport::Type, 1}});
    // An account of eleven digits, which is refused. Its record number is kept because the message
    // has to name it.
    const int eleven = AppendBankExport(*data_, {{tbl::BankExport::BatchID, id}, {tbl::BankExport::ClientID, 102},
                                                 {tbl::BankExport::Amount, 10.0}, {tbl::BankExport::CliAccount, "41716430012"},
                                                 {tbl::BankExport::Name, "Bos P"}, {tbl::BankExport::Type, 1}});
    ws().RaboBank = true;
    answerExportDialogs("Contributie", "7");
    std::vector<MessageBoxPlan> plans;
    setMessageBoxPresenter([&](const MessageBoxPlan& plan) { plans.push_back(plan); return 1; });
    const BankFileResult r = ExportBatchBankFile(*data_, id, nullptr);
    // The presenter holds a reference to the local `plans`, so it is taken out again as soon as
    // the call is done.
    setMessageBoxPresenter({});
    ASSERT_EQ(r.message, 0);
    // The debit refused for its account is told, by number and account.
    ASSERT_EQ(plans.size(), 1u);
    EXPECT_EQ(plans[0].number, kMsgDebitsRefused);
    EXPECT_TRUE(plans[0].text.contains(QString::number(eleven) + " Bos P (41716430012)")) << plans[0].text.toStdString();
    // The sequence number becomes the extension, padded to three digits: 7 gives 007.
    EXPECT_EQ(r.path, data_->DataDir + "ClieOP_OUT/clieop03.007");
    QFile file(r.path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    EXPECT_TRUE(bytes.contains("0160AVM+*1 Contributie  ")) << bytes.constData();
    // Masks out everything but the read bits of group and others; an empty result means neither of
    // them is set.
    EXPECT_EQ(QFileInfo(r.path).permissions() & (QFile::ReadGroup | QFile::ReadOther), QFile::Permissions());
    EXPECT_EQ(scalar(d(), "SELECT Batchname FROM BankBatch WHERE BatchID = ?", {id}).toString(), "clieop03.007");
    EXPECT_EQ(scalar(d(), "SELECT RaboNr FROM BankBatch WHERE BatchID = ?", {id}).toInt(), 7);

    // A club account that fails the check: message 16 and nothing else.
    execSql(d(), "UPDATE Registration SET IncassoNo = '123456780'");
    std::vector<int> shown;
    setMessageBoxPresenter([&](const MessageBoxPlan& plan) { shown.push_back(plan.number); return 1; });
    const int second = AppendBankBatch(*data_, {{tbl::BankBatch::Type, kBatchBank}});
    answerExportDialogs(QString(), "8");
    const BankFileResult refused = ExportBatchBankFile(*data_, second, nullptr);
    setMessageBoxPresenter({});
    EXPECT_EQ(refused.message, kMsgClubAccountInvalid);
    // Comparing the whole list also proves that no second message was shown.
    EXPECT_EQ(shown, std::vector<int>({kMsgClubAccountInvalid}));
    EXPECT_EQ(scalar(d(), "SELECT generated FROM BankBatch WHERE BatchID = ?", {second}).toInt(), 0);
}

}  // namespace

VELDESK_INSTANTIATE_ENGINES(BatchDialogsTest);
