// The pay control's batch tab as the office uses it: buttons per kind of batch, clients seen more
// than once coloured, debits settled and unbooked, a batch refused deletion while a debit is
// open, deleted and restored; the batch's list previewed and printed to PDF (read back as text),
// each grid's rows written to a workbook from its pop-up menu (read back as a spreadsheet program
// would), a cancelled file choice writing nothing, a file that cannot be written told; the debits
// searched, the user filter cleared and a sale's lines shown under its booking.
#include "billing/ui/bank_return_import_form.h"
#include "billing/ui/batch_dialogs.h"
#include "billing/ui/pay_control_form.h"
#include "core/db/sql.h"
#include "core/settings/workstation_settings.h"
#include "core/texts/captions.h"
#include "core/ui/message_boxes.h"
#include "core/ui/table_report.h"
#include "core/users/current_user.h"
#include "ledger/cash_sessions.h"
#include "ledger/payment_booking.h"
#include "pos/payment_methods.h"
#include "tests/billing/return_files.h"
#include "tests/support/pdf_tools.h"
#include "tests/support/preview_probe.h"
#include "tests/support/test_db.h"
#include "tests/support/xlsx_reader.h"

#include <QAbstractItemModel>
#include <QAction>
#include <QApplication>
#include <QBrush>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QLineEdit>
#include <QFile>
#include <QItemSelectionModel>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QTimer>

using namespace vd;
using namespace vd::test;

namespace {

// Every message box a test raises is answered by this fixture, and its number is added to shown,
// so a test can compare both which boxes came and in what order. Nothing here empties shown during
// a test, so a test that checks a second step clears it first.
class BatchTabFormTest : public DataTest {
protected:
    void SetUp() override {
        DataTest::SetUp();
        // A skip in DataTest::SetUp returns from that function only, so it is asked for again here
        // before going on.
        if (IsSkipped()) return;
        setMessageBoxPresenter([this](const MessageBoxPlan& plan) {
            shown.push_back(plan.number);
            return 6;  // Yes
        });
    }
    void TearDown() override {
        // The presenter holds a pointer to this fixture, so it is taken away before the fixture
        // goes; a later box would otherwise write into a destroyed list.
        setMessageBoxPresenter({});
        DataTest::TearDown();
    }
    int batch(int type) {
        // The total of 30 and the 3 transactions are fixed and do not follow the debits a test
        // adds. Tests rely on this: unbooking three debits brings Transactions from 3 to 0, and
        // the workbook shows 30 whatever the debits add up to.
        execSql(d(), "INSERT INTO BankBatch (batchDate, Type, Deleted, TotalAmount, Transactions) VALUES (?, ?, ?, 30, 3)",
                {QDate(2026, 3, 1), type, false});
        return scalar(d(), "SELECT MAX(BatchID) FROM BankBatch").toInt();
    }
    void debit(int batchId, int client, int status = 0) {
        // The booking is written first because the bank row needs its ID in IDBP. It starts open,
        // with 0 of 10 paid, even when the bank row is given another status, as for the moved
        // debit with status 7.
        execSql(d(), "INSERT INTO BookedPayments (PersNo, Type, SubsOrderNo, PaymentStatus, AmountInclVat, AmountPaid) VALUES (?, 1, 0, 0, 10, 0)",
                {client});
        const int bp = scalar(d(), "SELECT MAX(ID) FROM BookedPayments").toInt();
        execSql(d(), "INSERT INTO BankExport (BatchID, IDBP, ClientID, Name, Amount, Status) VALUES (?, ?, ?, 'Payer', 10, ?)",
                {batchId, bp, client, status});
    }
    // An open debit of a member with an identification number, booked today.
    void memberDebit(int batchId, int client, const char* name, double amount, int idMethod) {
        execSql(d(), "INSERT INTO Members (Number, Lastname, IDMethod) VALUES (?, ?, ?)", {client, name, idMethod});
        execSql(d(), "INSERT INTO BookedPayments (PersNo, Type, SubsOrderNo, PaymentStatus, AmountInclVat, AmountPaid, Date, Name) "
                     "VALUES (?, 1, 0, 0, ?, 0, ?, 'Instalment')",
                {client, amount, QDate::currentDate()});
        const int bp = scalar(d(), "SELECT MAX(ID) FROM BookedPayments").toInt();
        execSql(d(), "INSERT INTO BankExport (BatchID, IDBP, ClientID, Name, CliAccount, Amount, Status, PName) "
                     "VALUES (?, ?, ?, ?, 'NL91ABNA0417164300', ?, 0, 'Yearly')",
                {batchId, bp, client, name, amount});
    }
    void chooseBatch(TfrmPayControl& form, int batchId) {
        // Column 0 of the batch grid holds the batch number. When the number is not listed the
        // current row stays as it was, and the check below reports it; that check leaves only this
        // helper, not the calling test.
        for (int r = 0; r < form.DBGdates->model()->rowCount(); ++r)
            if (form.DBGdates->model()->index(r, 0).data().toInt() == batchId) form.DBGdates->setCurrentIndex(form.DBGdates->model()->index(r, 0));
        ASSERT_EQ(form.currentBatchId(), batchId);
    }
    // It serves for any single whole number, not just counts: several tests read a Status or an ID
    // through it.
    int count(const char* sql, const QVariantList& p = {}) { return scalar(d(), QString::fromLatin1(sql), p).toInt(); }
    std::vector<int> shown;
};

QStringList values(const std::vector<XlsxCell>& row) {
    QStringList out;
    for (const XlsxCell& c : row) out << c.value;
    return out;
}

}  // namespace

TEST_P(BatchTabFormTest, ButtonsFollowTheKindOfBatchAndClientsSeenOftenStandOut) {
    const int test = batch(99), giro = batch(1), bank = batch(0);
    debit(test, 5);
    debit(giro, 5);
    // Client 7 comes twice and client 8 three times, so rows 0 and 1 belong to 7 and rows 2 to 4
    // to 8. Twice is expected in blue, three times in red.
    for (int c : {7, 7, 8, 8, 8}) debit(bank, c);
    TfrmPayControl form(*data_);
    form.show();
    form.PC->setCurrentWidget(form.tSElpay);

    chooseBatch(form, bank);
    // isHidden asks whether the button itself was hidden, whereas isVisible would also depend on
    // the windows and tabs around it.
    for (QPushButton* b : {form.bbselall, form.btCloseAll, form.btCloseselected, form.btForget, form.btUnbAll, form.btUnbsel})
        EXPECT_FALSE(b->isHidden()) << b->objectName().toStdString();
    EXPECT_TRUE(form.btPay->isHidden());
    // The colour is taken from the model's foreground role, so nothing has to be painted to check
    // it.
    const auto colour = [&](int row) { return form.DBGrid2->model()->index(row, 0).data(Qt::ForegroundRole).value<QBrush>().color(); };
    EXPECT_EQ(colour(0), QColor(Qt::blue));
    EXPECT_EQ(colour(2), QColor(Qt::red));
    EXPECT_EQ(colour(4), QColor(Qt::red));

    chooseBatch(form, giro);
    EXPECT_FALSE(form.btPay->isHidden());
    // The batch of type 99 comes last on purpose: btPay was just shown for type 1 and the others
    // for type 0, so this also proves that buttons are hidden again on a change of batch.
    chooseBatch(form, test);
    for (QPushButton* b : {form.bbselall, form.btCloseAll, form.btCloseselected, form.btForget, form.btUnbAll, form.btUnbsel, form.btPay})
        EXPECT_TRUE(b->isHidden()) << b->objectName().toStdString();
}

TEST_P(BatchTabFormTest, TheSearchPanelMovesInTheBatchAndTheBookingTabShowsASalesLines) {
    // The user list needs an entry besides its first one, or there would be no filter to clear
    // further down.
    execSql(d(), "INSERT INTO Users (Number, UserName) VALUES (77, 'anna')");
    const int bank = batch(0);
    memberDebit(bank, 11, "Visser", 10, 1);
    memberDebit(bank, 12, "Bakker", 20, 2);
    memberDebit(bank, 13, "Jansen", 30, 3);
    TfrmPayControl form(*data_);
    form.show();
    EXPECT_TRUE(form.pnSearch->isHidden());
    form.PC->setCurrentWidget(form.tSElpay);
    EXPECT_FALSE(form.pnSearch->isHidden());
    chooseBatch(form, bank);
    form.EdSearch1->setText("jan");  // no key chosen yet: nothing moves
    EXPECT_EQ(form.DBGrid2->currentIndex().row(), 0);
    form.cbSearchBy->setCurrentIndex(kSearchByName);  // the text typed before now finds its row
    // The name is read at whatever row is current, so the check holds for any order of the rows.
    // Lower-case "jan" finding "Jansen" also shows that case is ignored.
    EXPECT_EQ(form.DBGrid2->model()->index(form.DBGrid2->currentIndex().row(), 0).data().toString(), "Jansen");
    form.EdSearch1->setText("b");
    EXPECT_EQ(form.DBGrid2->model()->index(form.DBGrid2->currentIndex().row(), 0).data().toString(), "Bakker");
    form.PC->setCurrentWidget(form.tsgeneral);
    EXPECT_TRUE(form.pnSearch->isHidden());

    // The user filter cleared by its button.
    ASSERT_GT(form.dbcbuser->count(), 1);
    // The last entry stands for a chosen user; the clear button must bring back entry 0, whose
    // data is -1.
    form.dbcbuser->setCurrentIndex(form.dbcbuser->count() - 1);
    form.bbClearSM->click();
    EXPECT_EQ(form.dbcbuser->currentIndex(), 0);
    EXPECT_EQ(form.dbcbuser->currentData().toInt(), -1);

    // A sale's booking shows its order's lines; an instalment's hides them.
    execSql(d(), "INSERT INTO Orders (OrderNo, PersNo, AmountInclVAT) VALUES (41, 11, 4.84)");
    execSql(d(), "INSERT INTO OrdersList (OrderNo, ProductName, Amount, PriceInclVAT, PriceExclVAT, VATproc, VAT) "
                 "VALUES (41, 'Water', 2, 4.84, 4, 21, 0.84)");
    // The booking of client 11 is turned into the sale of order 41. Tomorrow's date puts it ahead
    // of the two instalments booked today, which makes it row 0 after the selection.
    execSql(d(), "UPDATE BookedPayments SET Type = 0, SubsOrderNo = 41, Date = ? WHERE PersNo = 11", {QDate::currentDate().addDays(1)});
    // With the today box off, the dates run from yesterday to the day after tomorrow, wide enough
    // for tomorrow's sale and both of today's instalments: 3 rows.
    form.chbToday->setChecked(false);
    form.dtpFrom->setDate(QDate::currentDate().addDays(-1));
    form.dtpUntil->setDate(QDate::currentDate().addDays(2));
    form.cbStatus->setCurrentIndex(0);
    form.bbSelect->click();
    ASSERT_EQ(form.dbgStat->model()->rowCount(), 3);
    EXPECT_FALSE(form.DBGrid4->isHidden());  // the newest, the sale, is current
    ASSERT_EQ(form.DBGrid4->model()->rowCount(), 1);
    EXPECT_EQ(form.DBGrid4->model()->index(0, 0).data().toString(), "Water");
    // The expected price goes through the same FormatMoney, so the check does not depend on how
    // amounts are written.
    EXPECT_EQ(form.DBGrid4->model()->index(0, 2).data().toString(), FormatMoney(Money::fromString("4.84")));
    form.dbgStat->setCurrentIndex(form.dbgStat->model()->index(1, 0));
    EXPECT_TRUE(form.DBGrid4->isHidden());
}

TEST_P(BatchTabFormTest, DebitsClosedAndUnbookedAndTheBatchDeletedAndRestored) {
    const int bank = batch(0);
    debit(bank, 5);
    debit(bank, 6);
    debit(bank, 7);
    TfrmPayControl form(*data_);
    form.show();
    form.PC->setCurrentWidget(form.tSElpay);
    chooseBatch(form, bank);

    // All three debits are still open, so one message comes instead of a question and the batch
    // keeps Deleted false.
    form.btDelBatch->click();
    EXPECT_EQ(shown, std::vector<int>({58}));
    EXPECT_EQ(count("SELECT COUNT(*) FROM BankBatch WHERE Deleted = ?", {false}), 1);

    // The first debit closed by hand, then all unbooked: the settled one only after 304.
    shown.clear();
    form.DBGrid2->selectRow(0);
    form.btCloseselected->click();
    EXPECT_EQ(count("SELECT Status FROM BankExport WHERE ClientID = 5"), 1);
    form.btUnbAll->click();
    // 27 comes from closing the selected debit and 30 from unbooking all. 304 follows because
    // client 5's debit is settled by then; the yes given to it lets that one go too, which is why
    // no bank row remains.
    EXPECT_EQ(shown, std::vector<int>({27, 30, 304}));
    EXPECT_EQ(count("SELECT COUNT(*) FROM BankExport"), 0);
    EXPECT_EQ(count("SELECT Transactions FROM BankBatch"), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM UnBook"), 3);

    shown.clear();
    // With its debits gone the same button now asks 23, and the yes takes the batch off the list.
    form.btDelBatch->click();
    EXPECT_EQ(shown, std::vector<int>({23}));
    EXPECT_EQ(form.DBGdates->model()->rowCount(), 0);

    // The click on bbRestore does not return while the dialog is open, so the timer has to be
    // running before it. Every 20 ms it looks for the dialog; until that is the active modal
    // window the cast gives null and nothing happens.
    auto* timer = new QTimer(qApp);
    QObject::connect(timer, &QTimer::timeout, timer, [timer] {
        if (auto* undo = qobject_cast<TfrmUndelBatch*>(QApplication::activeModalWidget())) {
            EXPECT_EQ(undo->DBGdates->model()->rowCount(), 1);
            undo->btRestore->click();
            // Once the dialog has been handled the timer removes itself, so it cannot act on a
            // dialog opened later.
            timer->deleteLater();
        }
    });
    timer->start(20);
    form.bbRestore->click();
    EXPECT_EQ(form.DBGdates->model()->rowCount(), 1);
    EXPECT_EQ(form.currentBatchId(), bank);
}

TEST_P(BatchTabFormTest, OnlyTheAcceptGiroDebitPaidAtTheDeskIsSettled) {
    ws().Pos = 1;
    CurrentUser().Number = 7;
    // The session is for the same desk 1 and user 7 set just above and is dated today, which is
    // why the payment asked for below carries onSessionDate true.
    const int salesDay = OpenCashSession(*data_, 1, 7, Money(), QDate::currentDate());
    const int giro = batch(1);
    debit(giro, 5);
    debit(giro, 6);
    std::vector<PayControlPayment> asked;
    PayControlHooks hooks;
    // Cash handed over for the whole amount, booked as the payment screen books it.
    hooks.payRow = [&](const PayControlPayment& p, QWidget*) {
        asked.push_back(p);
        PaymentInput in;
        in.kind = PaymentKind::Inscription;
        in.paymentMethod = pmCash;
        // All three amounts are the debit's full 10, so it is paid in one go with nothing over.
        in.amount = in.origAmount = in.tendered = p.amount;
        in.memberNumber = p.client.number;
        in.fromPayControl = true;
        // This ties the payment to the booking already there. The debit is settled on that row
        // instead of on a new one, so the count of BookedPayments stays at 2 to the end of the
        // test.
        in.payControlBookedPaymentId = p.bookedPaymentId;
        in.salesDay = salesDay;
        PaymentScreenState screen;
        // The form learns from this answer whether the money was booked. True lets it close the
        // debit; the second attempt below comes back false.
        return BookPayment(*data_, screen, in).result == BookingResult::Booked;
    };
    TfrmPayControl form(*data_, hooks);
    form.show();
    form.PC->setCurrentWidget(form.tSElpay);
    chooseBatch(form, giro);
    // Another desk's window, opened before the payment.
    TfrmPayControl other(*data_, hooks);
    other.show();
    other.PC->setCurrentWidget(other.tSElpay);
    chooseBatch(other, giro);
    // Both debits selected, the first current.
    form.DBGrid2->setSelectionMode(QAbstractItemView::ExtendedSelection);
    form.DBGrid2->selectAll();
    // NoUpdate moves the current row without dropping the selection. With both rows selected and
    // only the first current, the single call to the hook shows that paying goes by the current
    // row.
    form.DBGrid2->selectionModel()->setCurrentIndex(form.DBGrid2->model()->index(0, 0), QItemSelectionModel::NoUpdate);
    ASSERT_FALSE(form.btPay->isHidden());
    form.btPay->click();
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].client.number, 5);
    EXPECT_EQ(asked[0].kind, 1);
    EXPECT_EQ(asked[0].amount, Money::fromUnits(10));
    EXPECT_TRUE(asked[0].onSessionDate);
    EXPECT_EQ(asked[0].bookedPaymentId, count("SELECT IDBP FROM BankExport WHERE ClientID = 5"));
    EXPECT_TRUE(shown.empty());  // no question before closing
    EXPECT_EQ(count("SELECT Status FROM BankExport WHERE ClientID = 5"), 1);
    EXPECT_EQ(count("SELECT PaymentStatus FROM BookedPayments WHERE PersNo = 5"), 1);
    EXPECT_EQ(count("SELECT Salesday FROM BookedPayments WHERE PersNo = 5"), salesDay);
    // Client 6 was selected as well, yet both its bank row and its booking must still be open.
    EXPECT_EQ(count("SELECT Status FROM BankExport WHERE ClientID = 6"), 0);
    EXPECT_EQ(count("SELECT PaymentStatus FROM BookedPayments WHERE PersNo = 6"), 0);
    EXPECT_TRUE(form.btPay->isHidden());  // no longer open

    // Paid again from the window that still shows it open: refused by the payment, nothing taken.
    other.DBGrid2->setCurrentIndex(other.DBGrid2->model()->index(0, 0));
    ASSERT_FALSE(other.btPay->isHidden());
    other.btPay->click();
    // The hook is asked a second time because this window's rows date from before the payment. The
    // refusal comes from BookPayment, so the register still holds 10 and not 20.
    EXPECT_EQ(asked.size(), 2u);
    EXPECT_EQ(count("SELECT COUNT(*) FROM BookedPayments"), 2);
    EXPECT_EQ(Money::fromVariant(scalar(d(), "SELECT Registered FROM cashreg WHERE SalesDay = ?", {salesDay})), Money::fromUnits(10));
}

// A moved debit's open copy in the newer batch collects its booking: closing, unbooking or
// forgetting the old row is refused by number and changes nothing.
TEST_P(BatchTabFormTest, AMovedDebitIsLeftWithAMessage) {
    const int old = batch(0);
    debit(old, 5, 7);
    TfrmPayControl form(*data_);
    form.show();
    form.PC->setCurrentWidget(form.tSElpay);
    chooseBatch(form, old);
    // Each case lists its own questions followed by the refusal 5670. The questions are answered
    // yes, so it is the refusal that stops the action and not the answer. No case changes the
    // data, so their order does not matter.
    const struct { const char* what; std::function<void()> click; std::vector<int> messages; } cases[] = {
        {"close selected", [&] { form.DBGrid2->selectAll(); form.btCloseselected->click(); }, {27, 5670}},
        {"unbook selected", [&] { form.DBGrid2->selectAll(); form.btUnbsel->click(); }, {30, 5670}},
        {"forget", [&] { form.DBGrid2->setCurrentIndex(form.DBGrid2->model()->index(0, 0)); form.btForget->click(); }, {33, 309, 5670}},
    };
    for (const auto& c : cases) {
        shown.clear();
        c.click();
        EXPECT_EQ(shown, c.messages) << c.what;
        EXPECT_EQ(count("SELECT Status FROM BankExport"), 7) << c.what;
        EXPECT_EQ(count("SELECT COUNT(*) FROM BookedPayments WHERE PaymentStatus = 0"), 1) << c.what;
    }
}

// "Read file" reads the bank's return the office chose: its debit is confirmed.
TEST_P(BatchTabFormTest, ReadFileReadsTheChosenReturnFile) {
    ws().BankFile = 1;
    const int bank = batch(0);
    debit(bank, 5);
    // The debit gets the same number that is written into the return file below; that number is
    // what the two have in common.
    execSql(d(), "UPDATE BankExport SET Incasso = '539007547034'");
    QTemporaryDir dir;
    const QString path = dir.filePath("return.dom");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(dom80Return({"539007547034"}));
    // The file is closed before the form opens it, so that everything written has reached the
    // disk.
    file.close();
    PayControlHooks hooks;
    hooks.chooseReturnFile = [&](QWidget*) { return path; };
    TfrmPayControl form(*data_, hooks);
    form.show();
    ASSERT_FALSE(form.bbReadFile->isHidden());
    // The result of the import comes up as a modal window inside the click on bbReadFile, so the
    // timer that closes it is started first.
    auto* timer = new QTimer(qApp);
    QObject::connect(timer, &QTimer::timeout, timer, [timer] {
        if (auto* result = qobject_cast<TfrmbankImport*>(QApplication::activeModalWidget())) {
            result->bbClose->click();
            timer->deleteLater();
        }
    });
    timer->start(20);
    form.bbReadFile->click();
    EXPECT_EQ(count("SELECT Status FROM BankExport"), 1);
    EXPECT_TRUE(scalar(d(), "SELECT Confirmed FROM BankExport").toBool());
}

TEST_P(BatchTabFormTest, TheBatchListIsPreviewedAndPrintsItsTransactions) {
    const int empty = batch(0);
    const int full = batch(0);
    execSql(d(), "UPDATE BankBatch SET Batchname = 'march.txt' WHERE BatchID = ?", {full});
    memberDebit(full, 7, "Vries", 12.34, 1007);
    memberDebit(full, 8, "Peeters", 25.45, 1008);
    TfrmPayControl form(*data_);
    form.show();
    form.PC->setCurrentWidget(form.tSElpay);
    EXPECT_EQ(form.btPrintBatch->text(), GetCaption(30));

    chooseBatch(form, full);
    QString previewed;
    // The probe is set before the click, as it has to be waiting when the preview opens; it closes
    // the preview and leaves its name in previewed.
    closeNextPreview(previewed);
    form.btPrintBatch->click();
    EXPECT_EQ(previewed, "TQRElPaymentStr");

    QTemporaryDir out;
    const QString pdf = out.filePath("batch.pdf");
    ASSERT_TRUE(WriteTableReportPdf(form.batchListReport(), pdf));
    const QString text = PdfText(pdf);
    ASSERT_FALSE(text.isEmpty()) << "pdftotext read nothing";
    // Of the amount 25.45 only "25" is looked for, so the decimal sign in use does not matter.
    for (const QString& word : {GetCaption(314), GetCaption(191), QStringLiteral("march.txt"), QStringLiteral("Vries"), QStringLiteral("1007"),
                                QStringLiteral("Peeters"), QStringLiteral("1008"), QStringLiteral("NL91ABNA0417164300"), QStringLiteral("25"),
                                QStringLiteral("Yearly")})
        EXPECT_TRUE(text.contains(word)) << word.toStdString() << "\n" << text.toStdString();
    // Vries was added first and has the lower client number; a list sorted by name would put
    // Peeters first.
    EXPECT_LT(text.indexOf("Vries"), text.indexOf("Peeters"));

    // A batch without transactions has no list to show.
    chooseBatch(form, empty);
    previewed.clear();
    closeNextPreview(previewed);
    // This batch's own row says 3 transactions, as batch() writes it, but no debit was ever added
    // to it.
    form.btPrintBatch->click();
    // Events still waiting are handled first, so a preview opened late would be noticed too.
    QCoreApplication::processEvents();
    EXPECT_TRUE(previewed.isEmpty());
}

TEST_P(BatchTabFormTest, EachGridsRowsGoToAWorkbookFromItsMenu) {
    const int id = batch(0);
    memberDebit(id, 7, "Vries", 12.34, 1007);
    memberDebit(id, 8, "Peeters", 25.45, 1008);
    TfrmPayControl form(*data_);
    form.show();
    form.PC->setCurrentWidget(form.tSElpay);
    chooseBatch(form, id);
    form.chbToday->setChecked(true);
    form.cbStatus->setCurrentIndex(0);
    form.bbSelectClick();
    ASSERT_EQ(form.dbgStat->model()->rowCount(), 2);

    // Each action sits in its grid's pop-up menu.
    EXPECT_TRUE(form.DBGrid2->actions().contains(form.Excel1));
    EXPECT_TRUE(form.dbgStat->actions().contains(form.MenuItem1));
    EXPECT_TRUE(form.DBGdates->actions().contains(form.MenuItem2));

    QTemporaryDir dir;
    int asked = 0;
    // An empty name stands for a cancelled choice. The counter shows that all three actions did
    // ask, so the empty folder is not just the result of actions that never ran.
    form.askExportFile = [&] {
        ++asked;
        return QString();  // cancelled
    };
    for (QAction* a : {form.Excel1, form.MenuItem1, form.MenuItem2}) a->trigger();
    EXPECT_EQ(asked, 3);
    EXPECT_TRUE(QDir(dir.path()).entryList(QDir::Files).isEmpty());

    struct Case {
        QAction* action;
        const char* file;
        QString firstTitle;
        int rows;
    };
    // The row counts include the line of titles: two debits or two payments make 3 rows, the
    // single batch makes 2.
    for (const Case& c : {Case{form.Excel1, "debits.xlsx", GetCaption(3), 3}, Case{form.MenuItem1, "payments.xlsx", GetCaption(3), 3},
                          Case{form.MenuItem2, "batches.xlsx", GetCaption(320), 2}}) {
        const QString path = QDir(dir.path()).filePath(c.file);
        // The path is copied into the function because the form keeps it after this round of the
        // loop, when the local path is gone.
        form.askExportFile = [path] { return path; };
        c.action->trigger();
        const std::vector<XlsxSheet> book = ReadXlsx(path);
        // These stop the test on failure, because the next line reads the first cell and would
        // otherwise reach into an empty list.
        ASSERT_EQ(book.size(), 1u) << c.file;
        ASSERT_EQ(int(book[0].rows.size()), c.rows) << c.file;
        EXPECT_EQ(book[0].rows[0][0].value, c.firstTitle) << c.file;
    }
    const std::vector<XlsxSheet> debits = ReadXlsx(QDir(dir.path()).filePath("debits.xlsx"));
    EXPECT_EQ(values(debits[0].rows[1]).mid(0, 2), (QStringList{"Vries", "NL91ABNA0417164300"}));
    EXPECT_EQ(debits[0].rows[2][0].value, "Peeters");
    EXPECT_EQ(debits[0].rows[2][2].value, "25.45");  // no reference column with the default format
    // The cell holds the bare value 25.45 and gets its two decimals from the format.
    EXPECT_EQ(debits[0].rows[2][2].format, "0.00");
    const std::vector<XlsxSheet> payments = ReadXlsx(QDir(dir.path()).filePath("payments.xlsx"));
    // The two payments are of the same day, so their amounts are sorted before comparing and
    // either order in the grid passes.
    QStringList amounts{payments[0].rows[1][1].value, payments[0].rows[2][1].value};
    amounts.sort();
    EXPECT_EQ(amounts, (QStringList{"12.34", "25.45"}));
    const std::vector<XlsxSheet> batches = ReadXlsx(QDir(dir.path()).filePath("batches.xlsx"));
    EXPECT_EQ(batches[0].rows[1][0].value, QString::number(id));
    // This is the total stored with the batch, not the sum of its debits, which would be 12.34 +
    // 25.45 = 37.79.
    EXPECT_EQ(batches[0].rows[1][3].value, "30");

    EXPECT_TRUE(shown.empty());
    // The folder in this path does not exist, so the file cannot be created and message 5323 is
    // expected. No box had come up before, not even for the cancelled choices.
    const QString bad = QDir(dir.path()).filePath("missing/folder/x.xlsx");
    form.askExportFile = [bad] { return bad; };
    form.Excel1->trigger();
    EXPECT_EQ(shown, std::vector<int>{5323});
    EXPECT_FALSE(QFile::exists(bad));
}

VELDESK_INSTANTIATE_ENGINES(BatchTabFormTest);
