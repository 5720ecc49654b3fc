// The sales statistics as the staff reach them: a manager opens them from the main window's Sales
// entry, computes the inscriptions of a period off the window's thread and previews the report
// (printed from the preview to a PDF); a user below level 3 is refused; the cash count's
// statistics key opens them on its session's sales day with the date choice hidden.
#include "statistics/ui/sales_stat_form.h"

#include "core/db/sql.h"
#include "core/frame/frame_commands.h"
#include "core/settings/workstation_settings.h"
#include "core/texts/captions.h"
#include "core/ui/main_window.h"
#include "core/users/current_user.h"
#include "pos/ui/cash_form.h"
#include "tests/support/desk_window_fixture.h"
#include "tests/support/modal_forms.h"
#include "tests/support/pdf_tools.h"
#include "tests/support/wait_for.h"

#include <QApplication>
#include <QCheckBox>
#include <QDateEdit>
#include <QElapsedTimer>
#include <QGroupBox>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QThread>

using namespace vd;
using namespace vd::test;

namespace {

class SalesStatWindowTest : public DeskWindowTest {
protected:
    // Member 10 Bo Berg holds inscription 70 of type 2 ("Fitness year"), paid 120.00 on 10 March
    // and 30.00 on 2 April 2026; a payment of 55.00 on 20 April falls outside the period.
    void addInscriptionPayments() {
        addAnnAndBo();
        execSql(d(), "UPDATE InscrTypes SET Name = 'Fitness year', Months = 12 WHERE ID = 2");
        execSql(d(), "INSERT INTO Inscriptions (ID, ClientID, SubscrID, StartDate, EndDate) VALUES (70, 10, 2, ?, ?)",
                {QDate(2026, 3, 1), QDate(2027, 2, 28)});
        const char* pay = "INSERT INTO BookedPayments (ID, Type, SubsOrderNo, PersNo, \"date\", AmountInclVat, AmountPaid, PaymentMethod, "
                          "UserID, Pos, Salesday) VALUES (?, 1, 70, 10, ?, ?, ?, 1, 5, 1, ?)";
        execSql(d(), pay, {901, QDate(2026, 3, 10), 150.0, 120.0, 3});
        execSql(d(), pay, {902, QDate(2026, 4, 2), 150.0, 30.0, 4});
        execSql(d(), pay, {903, QDate(2026, 4, 20), 55.0, 55.0, 4});
    }
};

TEST_F(SalesStatWindowTest, AManagerComputesThePeriodsInscriptionsAndPreviewsTheirReport) {
    addInscriptionPayments();
    TfrmMain& main = startMainWindow(0);
    logIn(5, 3);
    QTemporaryDir dir;
    const QString pdf = dir.filePath("inscriptions.pdf");
    bool opened = false;
    whenShown<TfrmSalesStat>([&](TfrmSalesStat& form) {
        opened = true;
        EXPECT_FALSE(form.openedForCashDay());
        EXPECT_TRUE(form.rgWhen->isVisible());
        form.rbPeriod->setChecked(true);
        form.dtpFrom->setDate(QDate(2026, 3, 1));
        form.dtpTo->setDate(QDate(2026, 4, 10));
        form.PC->setCurrentIndex(kPageInscriptions);
        QSignalSpy finished(&form, &TfrmSalesStat::computeFinished);
        form.bbSelect->click();
        ASSERT_TRUE(waitFor([&] { return finished.size() == 1; }));
        const StatPage& page = form.page(kPageInscriptions);
        ASSERT_EQ(page.rows.size(), 2u);
        EXPECT_EQ(page.total(QStringLiteral("Amountpaid")), Money::fromUnits(150));
        // Leaving out the monthly payments recomputes the page at once: the payment of 2 April
        // was a monthly debit.
        execSql(d(), "UPDATE BookedPayments SET PaymentMethod = 3 WHERE ID = 902");
        form.cbMonthly->click();
        ASSERT_TRUE(waitFor([&] { return finished.size() == 2; }));
        EXPECT_EQ(form.page(kPageInscriptions).total(QStringLiteral("Amountpaid")), Money::fromUnits(120));
        form.cbMonthly->click();
        ASSERT_TRUE(waitFor([&] { return finished.size() == 3; }));

        whenShown<QPrintPreviewDialog>([&](QPrintPreviewDialog& preview) {
            preview.printer()->setOutputFormat(QPrinter::PdfFormat);
            preview.printer()->setOutputFileName(pdf);
            preview.findChild<QPrintPreviewWidget*>()->print();
            preview.reject();
        });
        form.bbprint->click();
        form.bbClose->click();
    });
    main.commands().run(QStringLiteral("msSales"));
    ASSERT_TRUE(opened);

    const QString text = PdfText(pdf).simplified();
    EXPECT_TRUE(text.contains(GetCaption(101))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Fitness year"))) << text.toStdString();
    EXPECT_TRUE(text.contains(FormatMoney(Money::fromUnits(150)))) << text.toStdString();
    EXPECT_TRUE(text.contains(FormatMoney(Money::fromUnits(30)))) << text.toStdString();
    EXPECT_FALSE(text.contains(FormatMoney(Money::fromUnits(55)))) << text.toStdString();
}

TEST_F(SalesStatWindowTest, BelowLevelThreeTheSalesEntryIsRefused) {
    TfrmMain& main = startMainWindow(0);
    logIn(5, 2);
    std::vector<int> boxes;
    recordBoxes(boxes);
    bool opened = false;
    whenShown<TfrmSalesStat>([&](TfrmSalesStat& form) {
        opened = true;
        form.bbClose->click();
    });
    main.commands().run(QStringLiteral("msSales"));
    EXPECT_FALSE(opened);
    EXPECT_EQ(boxes, std::vector<int>{5890});
}

TEST_F(SalesStatWindowTest, TheCashCountsKeyOpensTheSessionsSalesDayOnly) {
    addInscriptionPayments();
    TfrmMain& main = startMainWindow(0);
    logIn(5, 1);
    ws().ShowSaleStatInCR = true;
    ws().Pos = 1;
    const int day = OpenCashSession(*data_, 1, 5, Money::fromUnits(100), QDate(2026, 4, 2));
    execSql(d(), "UPDATE BookedPayments SET Salesday = ? WHERE ID = 902", {day});
    bool opened = false;
    whenShown<TfrmCash>([&](TfrmCash& count) {
        whenShown<TfrmSalesStat>([&](TfrmSalesStat& form) {
            opened = true;
            EXPECT_TRUE(form.openedForCashDay());
            for (QWidget* w : std::initializer_list<QWidget*>{form.rgWhen, form.dtpDate, form.dtpFrom, form.dtpTo, form.bbMove,
                                                              form.btXState, form.btStateDetailed})
                EXPECT_FALSE(w->isVisible()) << w->objectName().toStdString();
            EXPECT_EQ(form.dtpDate->date(), QDate(2026, 4, 2));
            form.PC->setCurrentIndex(kPageInscriptions);
            QSignalSpy finished(&form, &TfrmSalesStat::computeFinished);
            form.bbSelect->click();
            ASSERT_TRUE(waitFor([&] { return finished.size() == 1; }));
            // Only the payment booked on the session's sales day.
            const StatPage& page = form.page(kPageInscriptions);
            ASSERT_EQ(page.rows.size(), 1u);
            EXPECT_EQ(page.money(0, QStringLiteral("Amountpaid")), Money::fromUnits(30));
            form.bbClose->click();
        });
        count.fcsalesStat->click();
        count.reject();
    });
    CloseCashSessionByCount(*data_, &main);
    EXPECT_TRUE(opened);
}

}  // namespace
