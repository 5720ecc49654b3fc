// The payment screen's X-state key under the offscreen platform: pressed with nothing typed it
// prints the takings of the open session on the workstation's ticket printer; a payment screen
// that was not opened from the cash register does not show it.
#include "core/db/sql.h"
#include "core/settings/workstation_settings.h"
#include "core/texts/captions.h"
#include "core/users/current_user.h"
#include "ledger/cash_sessions.h"
#include "pos/ui/payment_dialogs.h"
#include "pos/ui/payment_form.h"
#include "pos/ui/x_report_print.h"
#include "tests/support/pdf_tools.h"
#include "tests/support/desk_window_fixture.h"

#include <QFile>
#include <QProcess>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

using namespace vd;
using namespace vd::test;

namespace {

Money m(const char* text) { return Money::fromString(QString::fromLatin1(text)); }

QString runTool(const QString& tool, const QStringList& args) { return vd::test::RunPdfTool(tool, args); }

class XStateKeyTest : public DeskWindowTest {
protected:
    // The base set-up comes first, because the database and the workstation settings used below
    // belong to it. Point of sale 2 and user 7 must stay the same in the settings, the session,
    // the sale and the tests' own queries, or the takings are not found.
    void SetUp() override {
        DeskWindowTest::SetUp();
        ws().Pos = 2;
        ws().CashOpening = 0;
        ws().Preview1 = false;
        CurrentUser().Number = 7;
        execSql(d(), "INSERT INTO Users (Number, Name) VALUES (7, 'Anna')");
        setFixedPayMethod(d(), 1, "Cash");
        execSql(d(), "INSERT INTO Products (Name, PriceInclVAT, Vat) VALUES ('Water', 15, 21)");
        OpenCashSession(*data_, 2, 7, Money(), QDate::currentDate());
        ProductSlot water;
        // Relies on the insert above having given Water the ID 1, so no other product may be
        // inserted before it.
        water.ProductId = 1;
        water.Name = QStringLiteral("Water");
        water.UnitPrice = m("15.00");
        water.Vat = 21;
        lines_.addProduct(water, {});
        // The sale keeps a pointer to the lines. lines_ is declared before sale_ and so is
        // destroyed after it.
        sale_.lines = &lines_;
        sale_.userNo = 7;
        sale_.sessionDate = QDateTime(QDate::currentDate(), QTime(8, 0));
        device_ = dir_.filePath("lp0");
        // Creates the empty file; the temporary QFile closes it again at the end of the statement.
        QFile(device_).open(QIODevice::WriteOnly);
        ws().TicketPrinterDevice = device_;
    }
    // A file that cannot be opened reads as empty, so the content checks fail instead of crashing.
    QByteArray printed() const {
        QFile f(device_);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    SaleLines lines_;
    RegisterSale sale_;
    QTemporaryDir dir_;
    QString device_;
};

}  // namespace

TEST_F(XStateKeyTest, TheKeyPrintsTheSessionsTakingsWithNothingTyped) {
    // With true the sale is booked without anyone operating a form; with false, as further down,
    // the form opens and waits.
    ASSERT_TRUE(PayRegisterSaleDialog(*data_, sale_, true).booked);  // an earlier sale of 15.00 in cash
    bool shown = false, enabled = false;
    // Queued before the form exists, this runs once the form's event loop starts. Capturing locals
    // by reference works because the dialog call below does not return until the form closes.
    QTimer::singleShot(0, [&] {
        TfrmCashPay* form = TfrmCashPay::current();
        ASSERT_NE(form, nullptr);
        shown = form->fcXState->isVisible();
        enabled = form->fcXState->isEnabled();
        EXPECT_TRUE(form->neAmountReceived->text().isEmpty());
        if (const QByteArray shot = qgetenv("VELDESK_XSTATE_SHOT"); !shot.isEmpty())
            form->grab().save(QString::fromLocal8Bit(shot));
        form->fcXState->click();
        // Closes the form unpaid, which ends the waiting call with booked false. The takings stay
        // at the one earlier sale.
        form->reject();
    });
    EXPECT_FALSE(PayRegisterSaleDialog(*data_, sale_, false).booked);
    EXPECT_TRUE(shown);
    EXPECT_TRUE(enabled);
    const QByteArray bytes = printed();
    EXPECT_TRUE(bytes.startsWith(QByteArray("\x1b\x40", 2)));
    EXPECT_TRUE(bytes.contains(GetCaption(166).toLatin1())) << bytes.toStdString();
    EXPECT_TRUE(bytes.contains("15.00"));
    EXPECT_TRUE(bytes.contains(GetCaption(1165).toLatin1()));  // the take-away part follows
}

TEST_F(XStateKeyTest, OnlyAScreenOfTheCashRegisterShowsTheKey) {
    for (const bool fromRegister : {false, true}) {
        SCOPED_TRACE(fromRegister);
        WorkstationSettings s;
        PayEnvironment env = ReadPayEnvironment(*data_, s, 0);
        // Overrides only the register flag, so the two passes differ in nothing else.
        env.cashRegisterOpen = fromRegister;
        int printed = 0;
        PaymentScreenHooks hooks;
        // Counts presses instead of printing. Both forms of a pass share the counter.
        hooks.printXState = [&printed] { ++printed; };
        TfrmCashPay form(PaymentScreen::CreatePayment(env, PayClient{}, QStringLiteral("10.00"), pkProducts, QString(), false,
                                                      false, 0),
                         hooks, QString());
        form.show();
        EXPECT_EQ(form.fcXState->isVisible(), fromRegister);
        // Qt's click() is ignored by a disabled button but not by a merely hidden one, so being
        // invisible alone would not keep the count at 0.
        form.fcXState->click();
        EXPECT_EQ(printed, fromRegister ? 1 : 0);
        // With PrintZState off the key is shown but does nothing.
        env.printZState = false;
        TfrmCashPay off(PaymentScreen::CreatePayment(env, PayClient{}, QStringLiteral("10.00"), pkProducts, QString(), false,
                                                     false, 0),
                        hooks, QString());
        off.show();
        EXPECT_FALSE(off.fcXState->isEnabled());
        off.fcXState->click();
        // Still the count left by the first form: 1 from the register, otherwise 0.
        EXPECT_EQ(printed, fromRegister ? 1 : 0);
    }
}

// Without an open session nothing prints.
TEST_F(XStateKeyTest, NoOpenSessionPrintsNothing) {
    // Closes the session that the set-up opened.
    execSql(d(), "UPDATE cashreg SET Status = 0");
    int sunk = 0;
    // The sink would report success if called, so the false result comes from there being nothing
    // to print.
    EXPECT_FALSE(PrintXStateOfWorkstation(*data_, nullptr, {}, [&sunk](const TicketLayout&) { return ++sunk > 0; }));
    EXPECT_EQ(sunk, 0);
}

// Sessions per user print the user's ticket on the ticket printer even with the preview set.
TEST_F(XStateKeyTest, PerUserTicketIsPrintedEvenWithThePreviewSet) {
    ws().CashOpening = 1;
    ws().Preview1 = true;
    int sunk = 0;
    EXPECT_TRUE(PrintXStateOfWorkstation(*data_, nullptr, {}, [&sunk](const TicketLayout&) { return ++sunk > 0; }));
    EXPECT_EQ(sunk, 1);
}

// Every layout drawn as PDF on its page: the tickets 98.4 x 225.4 mm, the totals A4, the
// detailed report Letter, read back with pdftotext.
TEST_F(XStateKeyTest, EachLayoutReadsBackFromItsPdfOnItsPage) {
    ASSERT_TRUE(PayRegisterSaleDialog(*data_, sale_, true).booked);
    const XZData x = BuildXReportDataByPos(*data_, XZSalesDays::zPeriod(*data_, 2));
    XReportTitle title;
    title.title = QStringLiteral("X-State");
    title.userName = QStringLiteral("Anna");
    struct Case {
        const char* file;
        TicketLayout layout;
        QStringList texts;
        const char* page;
    };
    // Page sizes are matched in points: 98.4 mm / 25.4 x 72 gives 279 and 225.4 mm gives 639. The
    // sale of 15.00 at 21% VAT splits into 15.00 / 1.21 = 12.40 netto and 2.60 VAT. None of it was
    // take-away, hence 0.00 on that ticket.
    const Case cases[] = {
        {"tot.pdf", BuildSmallTotPosTicket(x, 2, 0), {GetCaption(166), "15.00"}, "279 x 639"},
        {"away.pdf", BuildSmallTotPosTakeAwayTicket(x, 2), {GetCaption(1165), "0.00"}, "279 x 639"},
        {"prod.pdf", BuildSmallProdTicket(x, 2), {GetCaption(166), "15.00"}, "279 x 639"},
        {"user.pdf", BuildXSmallUserTicket(x, 7, title, 0), {"X-State", "Anna", "brutto", "netto", "15.00"}, "279 x 639"},
        {"total.pdf", BuildXTotalReport(x, 0), {"brutto", "12.40", "2.60", "15.00"}, "(A4)"},
        {"state.pdf", BuildXStateUserReport(x, 0, title), {"Anna", "netto", "12.40"}, "(A4)"},
        {"detail.pdf", BuildXDetailReport(ReadXDetailData(*data_, QDate::currentDate(), 0)), {"X-State", "Water", "PIN card", "15.00"},
         "(letter)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const QString path = dir_.filePath(QString::fromLatin1(c.file));
        // Stops the test here on failure, since the tools below would have no file to read.
        ASSERT_TRUE(writeXReportPdf(c.layout, path));
        // The final dash sends the text to standard output, and -layout keeps words placed as on
        // the page.
        const QString text = runTool("pdftotext", {"-layout", path, "-"});
        for (const QString& t : c.texts) EXPECT_TRUE(text.contains(t)) << t.toStdString() << "\n" << text.toStdString();
        const QString info = runTool("pdfinfo", {path});
        EXPECT_TRUE(info.contains(QString::fromLatin1(c.page))) << info.toStdString();
    }
    // Saves a picture of the tickets only when the variable names a file; no check depends on it.
    if (const QByteArray shot = qgetenv("VELDESK_XTICKET_PNG"); !shot.isEmpty())
        renderTicketImage(BuildXStateTickets(*data_, WorkstationXStateRequest(*data_)), 150).save(QString::fromLocal8Bit(shot));
}
