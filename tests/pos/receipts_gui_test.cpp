// The receipts of the payment dialogs as the cashier gets them: a sale paid at the register prints
// its numPrintTickets receipts at closing, an instalment prints one inscription receipt from its
// PRINT key with the VAT split of what was paid; a receipt written as a PDF page and read back
// with pdftotext shows the booked lines on the ticket's page size.
#include "core/db/sql.h"
#include "core/settings/workstation_settings.h"
#include "core/users/current_user.h"
#include "ledger/cash_sessions.h"
#include "pos/ui/payment_dialogs.h"
#include "pos/ui/payment_form.h"
#include "tests/support/pdf_tools.h"
#include "tests/support/device_simulators.h"
#include "tests/support/test_db.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <gtest/gtest.h>

using namespace vd;
using namespace vd::test;

namespace {

constexpr int kMember = 21;
Money m(const char* text) { return Money::fromString(QString::fromLatin1(text)); }
QString mf(const char* text) { return FormatMoney(m(text)); }

// A program of poppler-utils on a file; its standard output.
QString poppler(const QString& program, const QStringList& args) { return vd::test::RunPdfTool(program, args); }

class ReceiptsTest : public DataTest {
protected:
    void SetUp() override {
        DataTest::SetUp();
        if (!data_) return;
        ws().Pos = 2;
        CurrentUser().Number = 7;
        CurrentUser().Name = QStringLiteral("Desk");
        execSql(d(), "INSERT INTO Registration (ID, Name, CountryCode) VALUES (1, 'Sport Club', 1)");
        execSql(d(), "INSERT INTO Members (Number, Name, Lastname, IDMethod, Amount) VALUES (?, 'Anna', 'Peeters', 4021, 0)",
                {kMember});
        setFixedPayMethod(d(), 1, "Cash");
        execSql(d(), "INSERT INTO Products (Name, PriceInclVAT, Vat) VALUES ('Water', 15, 21)");
        execSql(d(), "INSERT INTO Products (Name, PriceInclVAT, Vat) VALUES ('Coffee', 12.30, 6)");
        OpenCashSession(*data_, 2, 7, Money(), QDate::currentDate());
        ProductSlot water;
        water.ProductId = 1;
        water.Name = QStringLiteral("Water");
        water.UnitPrice = m("15.00");
        water.Vat = 21;
        ProductSlot coffee = water;
        coffee.ProductId = 2;
        coffee.Name = QStringLiteral("Coffee");
        coffee.UnitPrice = m("12.30");
        coffee.Vat = 6;
        for (const ProductSlot& s : {water, water, coffee}) lines_.addProduct(s, {});
        sale_.lines = &lines_;
        sale_.memberNo = kMember;
        sale_.userNo = 7;
        sale_.sessionDate = QDateTime(QDate::currentDate(), QTime(8, 0));
    }
    // An instalment of 100.00 of a type whose period amount is 30.00 at 6 % and 70.00 at 21 %.
    int instalment() {
        execSql(d(), "INSERT INTO InscrTypes (Name, AmountInclVAT, VATPercent, AmountInclVat1, VAT2) "
                     "VALUES ('Fitness', 30, 6, 70, 21)");
        execSql(d(), "INSERT INTO Inscriptions (ClientID, SubscrID) VALUES (?, ?)",
                {kMember, scalar(d(), "SELECT MAX(ID) FROM InscrTypes").toInt()});
        execSql(d(), "INSERT INTO MonthlyPayments (ClientID, Type, OrderNoSubscrID, PeriodVisit, Name, AmountInclVAT, "
                     "AmountExclvat, AmountVAT, AmountPaid, Booked, ActDate) VALUES (?, 1, ?, 1, 'Fitness', 100, 81.03, 18.97, 0, ?, ?)",
                {kMember, scalar(d(), "SELECT MAX(ID) FROM Inscriptions").toInt(), false, QDate::currentDate()});
        return scalar(d(), "SELECT MAX(ID) FROM MonthlyPayments").toInt();
    }

    SaleLines lines_;
    RegisterSale sale_;
};

// Every ticket a sink was given, as its text lines.
struct RecordingSink {
    std::vector<TicketLayout> tickets;
    TicketSink sink() {
        return [this](const TicketLayout& t) {
            tickets.push_back(t);
            return true;
        };
    }
};

}  // namespace

// Paid in cash at once: the receipts are due at closing by the setting, numPrintTickets of them,
// each reading the order that was booked; nothing is written for them.
TEST_P(ReceiptsTest, ASalePaidAtTheRegisterPrintsItsReceiptsAtClosing) {
    const struct {
        bool autTicket;
        int copies;
        int printed;
    } cases[] = {{true, 2, 2}, {true, 1, 1}, {true, 0, 0}, {false, 2, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.autTicket << " " << c.copies);
        ws().AutTicket = c.autTicket;
        ws().numPrintTickets = c.copies;
        RecordingSink recorded;
        PayDialogOptions options;
        options.receiptSink = recorded.sink();
        const int ordersBefore = scalar(d(), "SELECT COUNT(*) FROM Orders").toInt();
        const RegisterPayResult r = PayRegisterSaleDialog(*data_, sale_, true, options);
        ASSERT_TRUE(r.booked);
        EXPECT_EQ(scalar(d(), "SELECT COUNT(*) FROM Orders").toInt(), ordersBefore + 1);
        ASSERT_EQ(int(recorded.tickets.size()), c.printed);
        for (const TicketLayout& t : recorded.tickets) {
            const QString text = t.textLines().join('\n');
            EXPECT_TRUE(text.contains("Water") && text.contains("Coffee")) << text.toStdString();
            EXPECT_TRUE(text.contains(mf("42.30")));
            EXPECT_TRUE(text.contains("Cash"));
        }
    }
}

// A receipt that fails to print leaves the payment booked and the screen closing.
TEST_P(ReceiptsTest, AFailedReceiptKeepsThePayment) {
    ws().AutTicket = true;
    PayDialogOptions options;
    options.receiptSink = [](const TicketLayout&) -> bool { throw DbError(QStringLiteral("printer query failed")); };
    const RegisterPayResult r = PayRegisterSaleDialog(*data_, sale_, true, options);
    EXPECT_TRUE(r.booked);
    EXPECT_EQ(scalar(d(), "SELECT COUNT(*) FROM BookedPayments WHERE SubsOrderNo = ?", {r.orderNo}).toInt(), 1);
    EXPECT_EQ(TfrmCashPay::current(), nullptr);
}

// 50.00 of the instalment paid with 60.00 in cash: the screen stays open for the change, PRINT
// prints one inscription receipt (whatever numPrintTickets says) with the VAT of the 50.00 split
// over the type's two parts, and closing prints no second one.
TEST_P(ReceiptsTest, AnInstalmentPrintsItsInscriptionReceiptOnce) {
    const int monthly = instalment();
    ws().numPrintTickets = 2;
    RecordingSink recorded;
    PayDialogOptions options;
    options.receiptSink = recorded.sink();
    bool printVisible = false;
    QTimer::singleShot(0, [&] {
        TfrmCashPay* form = TfrmCashPay::current();
        ASSERT_NE(form, nullptr);
        form->neAmountReceived->setText(QStringLiteral("60.00"));
        form->fcSBCash->click();
        printVisible = form->fcbPrint->isVisible() && form->fcbPrint->isEnabled();
        form->fcbPrint->click();
        form->sbClose->click();
        if (form->isVisible()) form->reject();
    });
    EXPECT_TRUE(PayInstalmentsDialog(*data_, kMember, false, m("50.00"), {monthly}, false, options));
    EXPECT_TRUE(printVisible);
    ASSERT_EQ(recorded.tickets.size(), 1u);
    const TicketLayout& t = recorded.tickets.front();
    EXPECT_DOUBLE_EQ(t.pageWidthMm, kTicketNarrowWidthMm);
    const TicketBand* detail = t.band("detail");
    ASSERT_NE(detail, nullptr);
    EXPECT_EQ(detail->lines.at(0).text(), "Fitness " + mf("50.00"));
    const TicketBand* vat = t.band("vat");
    ASSERT_NE(vat, nullptr);
    ASSERT_EQ(vat->lines.size(), 3u);
    EXPECT_EQ(vat->lines[1].text(), mf("14.15") + " " + mf("6") + " " + mf("0.85") + " " + mf("15.00"));
    EXPECT_EQ(vat->lines[2].text(), mf("28.93") + " " + mf("21") + " " + mf("6.07") + " " + mf("35.00"));
}

// The sale's receipt and the inscription receipt as PDF pages: pdftotext finds the lines, pdfinfo
// the page of each (98.4 x 225.4 mm, 80 mm wide: whole points in the file).
TEST_P(ReceiptsTest, ReceiptsOnAPdfPageReadBack) {
    if (QStandardPaths::findExecutable("pdftotext").isEmpty() || QStandardPaths::findExecutable("pdfinfo").isEmpty())
        GTEST_SKIP() << "poppler-utils (scripts/setup) is not installed";
    QTemporaryDir dir;
    int written = 0;
    PayDialogOptions options;
    QStringList files;
    options.receiptSink = [&](const TicketLayout& t) {
        const QString path = dir.filePath(QStringLiteral("receipt%1.pdf").arg(++written));
        files << path;
        return writeTicketPdf(t, path);
    };
    ws().AutTicket = true;
    ASSERT_TRUE(PayRegisterSaleDialog(*data_, sale_, true, options).booked);
    ws().AutTicket = false;
    const int monthly = instalment();
    QTimer::singleShot(0, [] {
        TfrmCashPay* form = TfrmCashPay::current();
        ASSERT_NE(form, nullptr);
        form->neAmountReceived->setText(QStringLiteral("60.00"));
        form->fcSBCash->click();
        form->fcbPrint->click();
        form->sbClose->click();
        if (form->isVisible()) form->reject();
    });
    ASSERT_TRUE(PayInstalmentsDialog(*data_, kMember, false, m("50.00"), {monthly}, false, options));
    ASSERT_EQ(files.size(), 2);
    // For a look at the pages: VELDESK_RECEIPT_PDF_DIR keeps a copy of each.
    if (const QString keep = qEnvironmentVariable("VELDESK_RECEIPT_PDF_DIR"); !keep.isEmpty())
        for (const QString& f : files) QFile::copy(f, keep + QLatin1Char('/') + QFileInfo(f).fileName());

    const QString sale = poppler("pdftotext", {"-layout", files[0], "-"});
    for (const QString& expected : {QStringLiteral("Sport Club"), QStringLiteral("Water"), QStringLiteral("Coffee"), mf("42.30")})
        EXPECT_TRUE(sale.contains(expected)) << expected.toStdString() << "\n" << sale.toStdString();
    const QString salePage = poppler("pdfinfo", {files[0]});
    EXPECT_TRUE(salePage.contains("Page size:       279 x 639 pts")) << salePage.toStdString();

    const QString inscription = poppler("pdftotext", {"-layout", files[1], "-"});
    for (const QString& expected : {QStringLiteral("Fitness"), mf("50.00"), mf("0.85"), mf("6.07"), mf("35.00")})
        EXPECT_TRUE(inscription.contains(expected)) << expected.toStdString() << "\n" << inscription.toStdString();
    const QString inscriptionPage = poppler("pdfinfo", {files[1]});
    EXPECT_TRUE(inscriptionPage.contains("Page size:       227 x 639 pts")) << inscriptionPage.toStdString();
}

// The workstation's ticket printer on a COM port: the port's configured device gets the
// receipt's ESC/POS bytes, once per copy.
TEST_P(ReceiptsTest, TheReceiptsReachASerialTicketPrinter) {
    PtyRecorder pty;
    ASSERT_TRUE(pty.ok());
    ws().COM3 = pty.device();
    ws().TicketPrinterDevice = QStringLiteral("COM3");
    ws().TicketPrinterBaud = 19200;
    ws().AutTicket = true;
    ws().numPrintTickets = 2;
    ASSERT_TRUE(PayRegisterSaleDialog(*data_, sale_, true).booked);
    const QByteArray reset("\x1b\x40\x1b\x74\x10", 5);
    QElapsedTimer t;
    t.start();
    while (pty.received().count(QByteArray("\x1d\x56\x42\x03", 4)) < 2 && t.elapsed() < 3000) QThread::msleep(5);
    const QByteArray bytes = pty.received();
    EXPECT_EQ(bytes.count(reset), 2);
    EXPECT_EQ(bytes.count("Coffee"), 2);
    EXPECT_TRUE(bytes.endsWith(QByteArray("\x1d\x56\x42\x03", 4)));
}

VELDESK_INSTANTIATE_ENGINES(ReceiptsTest);
