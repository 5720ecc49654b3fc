// A new club from an empty database to its first direct-debit file and an open register, with
// every value the club needs entered on screen: its registration with the bank details, a point
// of sale, the bank-file folder and the workstation's point of sale in the general settings.
// The member and his instalment come through their write paths; the batch and its file are
// made in the pay control window and the file is read back from disk.
#include "app/desk_program.h"
#include "billing/clieop03.h"
#include "billing/ui/batch_dialogs.h"
#include "billing/ui/pay_control_form.h"
#include "core/base/money.h"
#include "core/db/sql.h"
#include "core/settings/workstation_settings.h"
#include "core/ui/main_window.h"
#include "ledger/cash_sessions.h"
#include "ledger/monthly_payments.h"
#include "members/member_store.h"
#include "memberships/inscriptions.h"
#include "pos/ui/cash_form.h"
#include "pos/ui/cash_register_form.h"
#include "pos/ui/pos_editor_form.h"
#include "settings/club_registration.h"
#include "settings/ui/general_settings_form.h"
#include "settings/ui/registration_form.h"
#include "tests/support/desk_window_fixture.h"
#include "tests/support/modal_forms.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QInputDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QToolButton>

using namespace vd;
using namespace vd::test;

namespace {

class NewClubDirectDebitTest : public DeskWindowTest {
protected:
    void SetUp() override {
        DeskWindowTest::SetUp();
        qputenv("VELDESK_RECORDING_FILE", (runtime_.path() + "/agent-starts.txt").toLocal8Bit());
        setSupportAgentProgram(RECORDING_AGENT);
    }
    void TearDown() override {
        setSupportAgentProgram(QString());
        qunsetenv("VELDESK_RECORDING_FILE");
        DeskWindowTest::TearDown();
    }
    // The settings entry's page, `work` done on it, then saved.
    static void onSettingsPage(TfrmMain& main, const char* entry, std::function<void(TfrmGenSetNew&)> work) {
        bool saved = false;
        whenShown<TfrmGenSetNew>([&saved, work](TfrmGenSetNew& f) {
            work(f);
            f.bbSave->click();
            saved = !f.isVisible();
        });
        main.command(QLatin1String(entry))->trigger();
        EXPECT_TRUE(saved) << entry;
    }
    static void typeInto(QLineEdit* e, const QString& text) {
        ASSERT_NE(e, nullptr);
        e->clear();
        QTest::keyClicks(e, text);
    }
};

}  // namespace

TEST_F(NewClubDirectDebitTest, ANewClubEntersItsBankOnScreenWritesItsFirstClieOp03FileAndOpensItsRegister) {
    logIn(1, 7);
    std::vector<int> boxes;
    recordBoxes(boxes, [](const MessageBoxPlan& p) { return p.number == 95 ? 7 : int(mrOk); });  // no renewal first
    startProgram();
    TfrmMain& main = program_->mainWindow();
    ASSERT_EQ(scalar(d(), "SELECT COUNT(*) FROM Registration").toInt(), 0);
    const QDate today = QDate::currentDate();

    // The registration: a new record opens in edit mode; the club's name, its company and its
    // Dutch accounts typed, saved, closed.
    bool registered = false;
    whenShown<TfrmRegistration>([&registered](TfrmRegistration& f) {
        EXPECT_TRUE(f.editing());
        typeInto(f.edit("dbeName"), "Sportclub De Brug");
        typeInto(f.edit("dbeCompanyName"), "De Brug BV");
        QLineEdit* incasso = f.edit("dbeIncassoNo");
        EXPECT_FALSE(incasso->isHidden());
        typeInto(incasso, "123456789");
        typeInto(f.edit("dbeCompanyBankAccount"), "123456789");
        f.sbSave->click();
        registered = !f.editing();
        f.bbClose->click();
    });
    main.runCommand("msRegForm");
    ASSERT_TRUE(registered);
    const ClubBankData bank = LoadClubBankData(*data_, 0);
    EXPECT_EQ(bank.companyName, "De Brug BV");
    EXPECT_EQ(bank.incassoNo, "123456789");
    EXPECT_TRUE(ClubAccountFitsClieOp03(bank));

    // A point of sale made on its screen.
    whenShown<TfrmPointsOfSales>([](TfrmPointsOfSales& list) {
        whenShown<TfrmEdPOS>([](TfrmEdPOS& f) {
            QTest::keyClicks(f.DBEdit1, "Bar");
            f.bbSave->click();
        });
        list.sbNew->click();
        list.sbClose->click();
    });
    main.runCommand("msPOS");
    const int bar = scalar(d(), "SELECT Pos FROM PointsOfSales WHERE Name = 'Bar'").toInt();
    ASSERT_GT(bar, 0);

    // The general settings: the bank files' folder, then this workstation's point of sale.
    const QString folder = runtime_.path() + "/bank out";
    onSettingsPage(main, "gsBankFile", [&](TfrmGenSetNew& f) {
        typeInto(qobject_cast<QLineEdit*>(f.control("bankFileMap")), " " + folder + " ");
    });
    EXPECT_EQ(ws().bankFileMap, folder + "/");
    EXPECT_EQ(ws().BankFile, kBankFileClieOp03);
    onSettingsPage(main, "gsCash", [](TfrmGenSetNew& f) {
        auto* pos = qobject_cast<QComboBox*>(f.control("Pos"));
        ASSERT_NE(pos, nullptr);
        pos->setCurrentIndex(pos->findText("Bar"));
    });
    EXPECT_EQ(ws().Pos, bar);
    EXPECT_EQ(boxes, std::vector<int>{});

    // A member with a Dutch account and his inscription's instalment of 45.50, due a week ago.
    MemberStore members(*data_);
    MemberDraft jan = members.newMember();
    jan.set("Name", "Jan");
    jan.set("Lastname", "Jansen");
    jan.set("Sex", 1);
    jan.set("IDMethod", 1234);
    jan.set("BirthDate", QDate(1990, 4, 2));
    jan.set("AccountNo", "987654306");
    jan.set("Address", "Dorpstraat 1");
    jan.set("ZipCode", "1234AB");
    jan.set("City", "Utrecht");
    const MemberSaveResult saved = members.save(jan);
    ASSERT_TRUE(saved.saved) << "message " << saved.message << ", caption " << saved.caption;
    InscriptionRecord ins;
    ins.ClientID = jan.number();
    ins.StartDate = today.addMonths(-1);
    ins.EndDate = today.addMonths(11);
    ins.Status = kInscrActive;
    NewPaymentRow due;
    due.OrderNoSubscrID = insertInscription(*data_, ins);
    due.ClientID = jan.number();
    due.Name = "Fitness";
    due.PeriodVisit = 1;
    due.ActDate = today.addDays(-7);
    due.AmountExclvat = Money::fromCents(4550);
    due.AmountInclVAT = Money::fromCents(4550);
    AppendPaymentRow(*data_, due);

    // The pay control window: the batch made, its file written with the description typed.
    int batch = 0;
    auto answers = new QTimer(qApp);
    QObject::connect(answers, &QTimer::timeout, answers, [] {
        QWidget* modal = QApplication::activeModalWidget();
        if (auto* kind = qobject_cast<TfrmSelbatch*>(modal)) kind->findChild<QPushButton*>("bbSave")->click();
        else if (auto* ask = qobject_cast<QInputDialog*>(modal)) {
            ask->setTextValue("Contributie");
            ask->accept();
        }
    });
    answers->start(20);
    whenShown<TfrmPayControl>([&batch, today](TfrmPayControl& f) {
        f.PC->setCurrentWidget(f.tSElpay);
        f.DTPPayUntil->setDate(today);  // the window starts at sixteen days back
        f.btMakeBatch->click();
        batch = f.currentBatchId();
        if (f.btGenerbank->isEnabled()) f.btGenerbank->click();
        f.bbClose->click();
    });
    main.runCommand("msPayCont");
    delete answers;
    ASSERT_GT(batch, 0) << ::testing::PrintToString(boxes);
    EXPECT_EQ(boxes, std::vector<int>{95});

    // The file, in the folder set on screen, read back: the club's account in the batch header,
    // the member's debit of 45.50 from his account, the club's name in the file header.
    const QString name = scalar(d(), "SELECT Batchname FROM BankBatch WHERE BatchID = ?", {batch}).toString();
    EXPECT_EQ(name, "cli." + QString::number(batch));
    QFile file(QDir(folder).filePath(name));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << file.fileName().toStdString();
    const QStringList records = QString::fromLatin1(file.readAll()).split("\r\n", Qt::SkipEmptyParts);
    ASSERT_GE(records.size(), 4);
    for (const QString& r : records) EXPECT_EQ(r.size(), 50) << r.toStdString();
    EXPECT_TRUE(records.front().startsWith("0001A")) << records.front().toStdString();
    EXPECT_EQ(records.front().mid(19, 5), "De Br");
    EXPECT_TRUE(records[1].startsWith("0010B100123456789")) << records[1].toStdString();
    QStringList debits;
    for (const QString& r : records)
        if (r.startsWith("0100A")) debits << r;
    ASSERT_EQ(debits.size(), 1);
    // Transaction type, the amount in cents, the payer's account, the club's account.
    EXPECT_EQ(debits.front().mid(5, 4), "1001");
    EXPECT_EQ(debits.front().mid(9, 12), "000000004550");
    EXPECT_EQ(debits.front().mid(21, 10), "0987654306");
    EXPECT_EQ(debits.front().mid(31, 10), "0123456789");
    EXPECT_TRUE(records.contains("0110B" + QString("Jansen Jan").leftJustified(45)));
    EXPECT_TRUE(records[records.size() - 2].startsWith("9990A000000000000004550")) << records[records.size() - 2].toStdString();
    EXPECT_TRUE(records.back().startsWith("9999A")) << records.back().toStdString();
    EXPECT_EQ(scalar(d(), "SELECT generated FROM BankBatch WHERE BatchID = ?", {batch}).toInt(), 1);

    // The register of the point of sale chosen on screen asks for the day's opening count: three
    // notes of 10 counted and saved, and it opens on that session.
    bool counted = false;
    whenShown<TfrmCash>([&counted](TfrmCash& count) {
        QTest::keyClicks(count.noteEdits[1], "3");
        EXPECT_EQ(count.neTotal->text(), FormatMoney(Money::fromCents(3000)));
        count.bbSave->click();
        counted = count.result() == QDialog::Accepted;
    });
    main.findChild<QToolButton*>("atbCashReg")->click();
    EXPECT_TRUE(counted);
    TfrmCashRegister* reg = TfrmCashRegister::instance();
    ASSERT_NE(reg, nullptr);
    EXPECT_TRUE(reg->isVisible());
    const auto session = CurrentCashSession(*data_, bar, ws().CashOpening, 1);
    ASSERT_TRUE(session.has_value());
    EXPECT_TRUE(session->open);
    EXPECT_EQ(session->cashIn, Money::fromCents(3000));
    EXPECT_EQ(session->pos, bar);
    EXPECT_EQ(scalar(d(), "SELECT COUNT(*) FROM cashreg").toInt(), 1);
    EXPECT_EQ(boxes, std::vector<int>{95});
    reg->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}
