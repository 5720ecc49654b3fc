// The sales statistics as the staff reach them: a manager opens them from the main window's Sales
// entry, computes the inscriptions of a period off the window's thread and previews the report
// (printed from the preview to a PDF); a user below level 3 is refused; the cash count's
// statistics key opens them on its session's sales day with the date choice hidden. The pages
// export their grids to a workbook and show their sums under the grid; the clear buttons empty
// their boxes; the X-state prints the X reports of the date.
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
#include "tests/support/xlsx_reader.h"
#include "pos/ui/x_report_print.h"
#include "statistics/sales_bookkeeping_reports.h"
#include "statistics/sales_stat.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QLineEdit>
#include <QTableView>
#include <QToolButton>
#include <QCheckBox>
#include <QDateEdit>
#include <QElapsedTimer>
#include <QGroupBox>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QProgressDialog>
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

// The screen on its own, as the tests below drive it.
class SalesStatFormTest : public SalesStatWindowTest {
protected:
    const QDate kDay{2026, 3, 10};
    static void compute(TfrmSalesStat& form, SalesStatPage p) {
        form.PC->setCurrentIndex(p);
        QSignalSpy finished(&form, &TfrmSalesStat::computeFinished);
        form.bbSelect->click();
        ASSERT_TRUE(waitFor([&] { return finished.size() == 1; }));
    }
    void pay(int type, int subsOrderNo, int client, double paid, const char* name = "", int pos = 1, int user = 5) {
        execSql(d(), "INSERT INTO BookedPayments (Type, SubsOrderNo, PersNo, \"date\", AmountExclVat, AmountVAT, AmountInclVat, AmountPaid, "
                     "PaymentMethod, UserID, Pos, Salesday, Name) VALUES (?, ?, ?, ?, ?, 0, ?, ?, 1, ?, ?, 1, ?)",
                {type, subsOrderNo, client, kDay, paid, paid, paid, user, pos, QString::fromLatin1(name)});
    }
};

// Four members paid 250.00 for their inscriptions in five payments: the name column's footer
// shows the average per member, the paid column its sum. The page and the reservations page
// go to workbooks that read back; a cancelled dialog writes nothing, a folder that is not there
// is told by number and leaves no file; the returns page exports nothing.
TEST_F(SalesStatFormTest, PagesExportTheirRowsAndShowTheirSumsUnderTheGrid) {
    addAnnAndBo();
    execSql(d(), "INSERT INTO Members (Number, Name, Lastname, IDMethod, Status) VALUES (11, 'Cas', 'Dam', 1011, 1), (12, 'Dee', 'Eck', 1012, 1)");
    execSql(d(), "INSERT INTO Inscriptions (ID, ClientID, SubscrID) VALUES (71, 4, 2), (72, 10, 2), (73, 11, 2), (74, 12, 2)");
    pay(1, 71, 4, 100);
    pay(1, 72, 10, 50);
    pay(1, 72, 10, 30);
    pay(1, 73, 11, 40);
    pay(1, 74, 12, 30);
    pay(5, 3, 0, 12.5, "Court A");
    QTemporaryDir dir;
    QString target;
    SalesStatFormHooks hooks;
    hooks.today = kDay;
    hooks.exportFile = [&target] { return target; };
    TfrmSalesStat form(*data_, std::nullopt, hooks);
    form.show();
    std::vector<int> boxes;
    recordBoxes(boxes);

    compute(form, kPageInscriptions);
    const QStringList footer = form.footer(kPageInscriptions);
    ASSERT_EQ(footer.size(), 9);  // the shown columns
    EXPECT_EQ(footer[2], GetCaption(1480) + " 62.50");
    EXPECT_EQ(footer[4], "250.00");
    const QTableView* foot = form.footers[kPageInscriptions];
    EXPECT_EQ(foot->model()->data(foot->model()->index(0, 2)).toString(), footer[2]);
    EXPECT_EQ(foot->columnWidth(4), form.grids[kPageInscriptions]->columnWidth(4));
    EXPECT_GE(form.grids[kPageInscriptions]->columnWidth(2), foot->fontMetrics().horizontalAdvance(footer[2]));

    target = dir.filePath("inscriptions.xlsx");
    ASSERT_TRUE(form.sbExcel->isEnabled());
    form.sbExcel->click();
    std::vector<XlsxSheet> back = ReadXlsx(target);
    ASSERT_EQ(back.size(), 1u);
    EXPECT_EQ(back[0].name, GetCaption(101));
    const auto& rows = back[0].rows;
    ASSERT_EQ(rows.size(), 6u);
    EXPECT_EQ(rows[0][2].value, GetCaption(3));
    EXPECT_EQ(rows[0][4].value, GetCaption(406));
    double paid = 0;
    for (size_t r = 1; r < rows.size(); ++r) {
        EXPECT_EQ(rows[r][4].format, "0.00");
        paid += rows[r][4].value.toDouble();
    }
    EXPECT_DOUBLE_EQ(paid, 250);

    // The reservations page through its grid's own item.
    compute(form, kPageReservations);
    target = dir.filePath("reservations.xlsx");
    ASSERT_NE(form.excelItems[kPageReservations], nullptr);
    EXPECT_EQ(form.excelItems[kPageReservations]->text(), "->Excel");
    EXPECT_TRUE(form.grids[kPageReservations]->actions().contains(form.excelItems[kPageReservations]));
    form.excelItems[kPageReservations]->trigger();
    back = ReadXlsx(target);
    ASSERT_EQ(back.size(), 1u);
    ASSERT_EQ(back[0].rows.size(), 2u);
    EXPECT_EQ(back[0].rows[1][0].value, "Court A");
    EXPECT_EQ(back[0].rows[1][2].value, "12.5");
    // sbExcel exports the reservations page as well.
    ASSERT_TRUE(QFile::remove(target));
    form.sbExcel->click();
    EXPECT_TRUE(QFile::exists(target));

    const int files = int(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size());
    target.clear();  // cancelled
    form.sbExcel->click();
    target = dir.filePath("gone/reservations.xlsx");
    form.sbExcel->click();
    EXPECT_EQ(boxes, std::vector<int>{5323});
    EXPECT_FALSE(QFile::exists(target));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), files);

    form.PC->setCurrentIndex(kPageReturns);
    EXPECT_FALSE(form.sbExcel->isEnabled());
    EXPECT_EQ(form.excelItems[kPageReturns], nullptr);
    EXPECT_TRUE(form.grids[kPageReturns]->actions().isEmpty());
}

// The per-person page is shown as soon as it is made, its rows kept in the scratch table by the
// time the compute ends: the page and the table hold the same rows, the progress is gone and the
// buttons are back. A second compute replaces both.
TEST_F(SalesStatFormTest, ThePerPersonPageIsShownAndItsRowsKept) {
    addAnnAndBo();
    pay(5, 3, 4, 12.5, "Court A");
    pay(2, 0, 10, 20, "Club card");
    SalesStatFormHooks hooks;
    hooks.today = kDay;
    TfrmSalesStat form(*data_, std::nullopt, hooks);
    form.show();
    for (const int rows : {2, 3}) {
        compute(form, kPagePerPerson);
        const StatPage& page = form.page(kPagePerPerson);
        ASSERT_EQ(page.rows.size(), size_t(rows));
        Money shown;
        for (size_t r = 0; r < page.rows.size(); ++r) shown += page.money(r, QStringLiteral("PriceInclVat"));
        EXPECT_EQ(scalar(data_->scratch(), "SELECT COUNT(*) FROM Overview").toInt(), rows);
        EXPECT_EQ(Money::fromVariant(scalar(data_->scratch(), "SELECT SUM(PriceInclVat) FROM Overview")), shown);
        EXPECT_EQ(form.findChild<QProgressDialog*>(), nullptr);
        EXPECT_TRUE(form.bbSelect->isEnabled());
        pay(6, 0, 4, 7.5, "Minutes");
    }
}

// The first widget after `w` that Tab stops at.
QWidget* nextTabStop(QWidget* w) {
    for (QWidget* n = w->nextInFocusChain(); n && n != w; n = n->nextInFocusChain())
        if (!w->isAncestorOf(n) && (n->focusPolicy() & Qt::TabFocus) && n->isEnabled() && n->isVisibleTo(n->window())) return n;
    return nullptr;
}

// Each clear button empties its own box and only that; Tab goes from a box to its button. After
// the province's button no query carries a province.
TEST_F(SalesStatFormTest, TheClearButtonsEmptyTheirBoxes) {
    SalesStatFormHooks hooks;
    hooks.today = kDay;
    TfrmSalesStat form(*data_, std::nullopt, hooks);
    form.show();
    struct Case {
        QComboBox* box;
        QToolButton* button;
        std::function<bool(const SalesStatFilter&)> cleared;
    };
    const Case cases[] = {
        {form.dbcbuser, form.bbClearSM, [](const SalesStatFilter& f) { return f.user == kNothingChosen; }},
        {form.dbCBPOS, form.bbClearPos, [](const SalesStatFilter& f) { return f.pos == kNothingChosen; }},
        {form.DBCBpaymethod, form.BitBtn4, [](const SalesStatFilter& f) { return f.paymentMethod == kNothingChosen; }},
        {form.DBLCBLoc, form.BitBtn3, [](const SalesStatFilter& f) { return f.location == kNothingChosen; }},
        {form.DBCBInsTypes, form.bbClearInsTypes, [](const SalesStatFilter& f) { return f.inscriptionType == kNothingChosen; }},
        {form.DBCBMSTypes, form.bbCleanMStypes, [](const SalesStatFilter& f) { return f.membershipType == kNothingChosen; }},
        {form.dblcProdType, form.BitBtn1, [](const SalesStatFilter& f) { return f.productType == kNothingChosen; }},
        {form.DBLCBProv1, form.BitBtn8, [](const SalesStatFilter& f) { return !f.province; }},
        {form.DBLCBClub1, form.BitBtn9, [](const SalesStatFilter& f) { return !f.club; }},
    };
    for (const Case& c : cases) {
        c.box->addItem(QStringLiteral("chosen"), 4);
        c.box->setCurrentIndex(c.box->count() - 1);
    }
    form.nevat->setText(QStringLiteral("21"));
    for (const Case& c : cases) EXPECT_FALSE(c.cleared(form.filter())) << c.box->objectName().toStdString();

    const SalesColumns columns = SalesColumns::ofAlias(QStringLiteral("b"));
    EXPECT_TRUE(SalesConditions(form.filter(), false, columns).text.contains("Province"));
    for (size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.box->objectName().toStdString());
        form.pnTSMultiVisits->setVisible(true);
        EXPECT_EQ(nextTabStop(c.box), c.button);
        c.button->click();
        EXPECT_TRUE(c.cleared(form.filter()));
        // The boxes after it keep their choice.
        for (size_t j = i + 1; j < std::size(cases); ++j) EXPECT_FALSE(cases[j].cleared(form.filter()));
    }
    for (const bool dayState : {false, true}) {
        const SalesSql sql = SalesConditions(form.filter(), dayState, columns);
        EXPECT_FALSE(sql.text.contains("Province")) << sql.text.toStdString();
        EXPECT_FALSE(sql.text.contains("ClubTS")) << sql.text.toStdString();
    }
    EXPECT_EQ(nextTabStop(form.nevat), form.BitBtn2);
    form.BitBtn2->click();
    EXPECT_TRUE(form.filter().vatText.isEmpty());
}

// The X-state of the date prints at once: per point of sale every register's report and the
// totals; per user the chosen user's report alone. Read back from the PDF of the preview.
TEST_F(SalesStatFormTest, TheXStatePrintsTheDatesReports) {
    execSql(d(), "INSERT INTO Users (Number, UserName, Name) VALUES (21, 'xav', 'Xavier'), (22, 'yvo', 'Yvonne')");
    execSql(d(), "INSERT INTO PointsOfSales (Pos, Name) VALUES (1, 'Front desk'), (2, 'Bar')");
    pay(1, 0, 0, 40, "", 1, 21);
    pay(5, 0, 0, 17.5, "", 2, 22);
    QTemporaryDir dir;
    std::vector<QString> printed;
    SalesStatFormHooks hooks;
    hooks.today = kDay;
    hooks.preview = [&](const TicketLayout& l) {
        const QString pdf = dir.filePath(QStringLiteral("x%1.pdf").arg(printed.size()));
        ASSERT_TRUE(writeXReportPdf(l, pdf));
        printed.push_back(PdfText(pdf));
    };
    TfrmSalesStat form(*data_, std::nullopt, hooks);
    form.show();
    ASSERT_TRUE(form.btXState->isVisible());
    ASSERT_TRUE(form.btXState->isEnabled());
    EXPECT_TRUE(form.btStateDetailed->isEnabled());
    EXPECT_EQ(form.dtpDate->date(), kDay);

    ws().CashOpening = 0;
    form.btXState->click();
    ws().CashOpening = 1;
    form.dbcbuser->setCurrentIndex(form.dbcbuser->findData(21));
    form.btXState->click();
    ASSERT_EQ(printed.size(), 2u);
    for (const char* t : {"X-State", "Front desk", "Bar", "Xavier", "Yvonne", "40.00", "17.50", "57.50"})
        EXPECT_TRUE(printed[0].contains(t)) << t << "\n" << printed[0].toStdString();
    EXPECT_TRUE(printed[0].contains(GetCaption(166)));
    for (const char* t : {"X-State", "Xavier", "40.00"}) EXPECT_TRUE(printed[1].contains(t)) << t << "\n" << printed[1].toStdString();
    for (const QString& t : {QStringLiteral("Yvonne"), QStringLiteral("17.50"), GetCaption(166)})
        EXPECT_FALSE(printed[1].contains(t)) << t.toStdString() << "\n" << printed[1].toStdString();
}

// The club books day sales on number 400 and takes cash on number 570: a manager opens the
// statistics from the main window, computes the bookkeeping page of a period, prints its three
// reports (read back from the preview's PDF) and exports the page to a workbook.
TEST_F(SalesStatFormTest, AManagerComputesPrintsAndExportsTheBookkeepingPage) {
    addAnnAndBo();
    execSql(d(), "DELETE FROM BookedKeepNo");
    execSql(d(), "INSERT INTO BookedKeepNo (ID, Description, Type, Deleted) VALUES (400, 'Day passes', 0, ?), (570, 'Cash', 0, ?), "
                 "(999, 'Unused', 0, ?)",
            {false, false, false});
    execSql(d(), "UPDATE PaymentMethods SET BkNrBy = 570 WHERE ID = 1");
    execSql(d(), "UPDATE InscrTypes SET BkNr = 400 WHERE ID = 2");
    pay(4, 2, 10, 25);
    pay(4, 2, 10, 12.5);
    TfrmMain& main = startMainWindow(0);
    logIn(5, 3);
    QTemporaryDir dir;
    const QString pdf = dir.filePath("bookkeeping.pdf");
    const QString xlsx = dir.filePath("bookkeeping.xlsx");
    QString period;
    bool opened = false;
    whenShown<TfrmSalesStat>([&](TfrmSalesStat& form) {
        opened = true;
        form.rbPeriod->setChecked(true);
        form.dtpFrom->setDate(kDay.addDays(-3));
        form.dtpTo->setDate(kDay);
        // Printed before a compute: nothing to print yet.
        form.PC->setCurrentIndex(kPageBookkeeping);
        form.bbprint->click();
        EXPECT_FALSE(form.computing());
        compute(form, kPageBookkeeping);
        const StatPage& page = form.page(kPageBookkeeping);
        ASSERT_EQ(page.rows.size(), 2u);  // 999 booked nothing: hidden
        EXPECT_EQ(page.money(0, QStringLiteral("paid")), Money::fromString(QStringLiteral("37.50")));
        EXPECT_EQ(page.money(0, QStringLiteral("PaidTot")), Money::fromString(QStringLiteral("37.50")));
        EXPECT_EQ(page.money(1, QStringLiteral("PMpaid")), Money::fromString(QStringLiteral("37.50")));
        EXPECT_EQ(form.footer(kPageBookkeeping).join('|').count(QStringLiteral("37.50")), 3);

        // The reports tell the period that was computed, also when the panel changed since.
        period = BkNrPeriodText(form.filter());
        form.dtpFrom->setDate(kDay.addDays(-30));
        whenShown<QPrintPreviewDialog>([&](QPrintPreviewDialog& preview) {
            preview.printer()->setOutputFormat(QPrinter::PdfFormat);
            preview.printer()->setOutputFileName(pdf);
            preview.findChild<QPrintPreviewWidget*>()->print();
            preview.reject();
        });
        QSignalSpy finished(&form, &TfrmSalesStat::computeFinished);
        form.bbprint->click();  // the VAT breakdown is read off the window's thread first
        ASSERT_TRUE(waitFor([&] { return finished.size() == 1; }));

        whenShown<QFileDialog>([&](QFileDialog& dialog) {
            typeFileName(dialog, xlsx);
            static_cast<QDialog&>(dialog).accept();
        });
        form.sbExcel->click();
        form.bbClose->click();
    });
    main.commands().run(QStringLiteral("msSales"));
    ASSERT_TRUE(opened);

    const QString text = PdfText(pdf).simplified();
    for (const QString& t : {GetCaption(465), GetCaption(1180), GetCaption(166), QStringLiteral("Day passes"), QStringLiteral("37.50"), period})
        EXPECT_TRUE(text.contains(t)) << t.toStdString() << "\n" << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("Unused"))) << text.toStdString();
    const std::vector<XlsxSheet> back = ReadXlsx(xlsx);
    ASSERT_EQ(back.size(), 1u);
    ASSERT_EQ(back[0].rows.size(), 3u);
    EXPECT_EQ(back[0].rows[0][0].value, GetCaption(462));
    EXPECT_EQ(back[0].rows[1][0].value, "400");
    EXPECT_EQ(back[0].rows[1][2].value, "37.5");
}

// The detailed state of the date prints the detailed X report and the statistic reports of that
// date alone, whatever period is chosen, in one preview; a date without sales still prints every
// report's bands.
TEST_F(SalesStatFormTest, TheDetailedStatePrintsTheDatesReportsInOne) {
    addAnnAndBo();
    execSql(d(), "DELETE FROM BookedKeepNo");
    execSql(d(), "INSERT INTO BookedKeepNo (ID, Description, Type, Deleted) VALUES (400, 'Day passes', 0, ?)", {false});
    execSql(d(), "UPDATE InscrTypes SET BkNr = 400 WHERE ID = 2");
    pay(4, 2, 10, 25);
    execSql(d(), "INSERT INTO BookedPayments (Type, SubsOrderNo, PersNo, \"date\", AmountExclVat, AmountVAT, AmountInclVat, AmountPaid, "
                 "PaymentMethod, UserID, Pos, Salesday, Name) VALUES (4, 2, 10, ?, 12.5, 0, 12.5, 12.5, 1, 5, 1, 1, '')",
            {kDay.addDays(-1)});
    QTemporaryDir dir;
    std::vector<QString> printed;
    SalesStatFormHooks hooks;
    hooks.today = kDay;
    hooks.preview = [&](const TicketLayout& l) {
        const QString file = dir.filePath(QStringLiteral("d%1.pdf").arg(printed.size()));
        ASSERT_TRUE(writeXReportPdf(l, file));
        printed.push_back(PdfText(file).simplified());
    };
    TfrmSalesStat form(*data_, std::nullopt, hooks);
    form.show();
    ASSERT_TRUE(form.btStateDetailed->isEnabled());
    form.rbPeriod->setChecked(true);
    form.dtpFrom->setDate(kDay.addDays(-5));
    form.dtpTo->setDate(kDay);
    for (const QDate& day : {kDay, kDay.addDays(2)}) {
        form.dtpDate->setDate(day);
        QSignalSpy finished(&form, &TfrmSalesStat::computeFinished);
        form.btStateDetailed->click();
        ASSERT_TRUE(waitFor([&] { return finished.size() == 1; }));
    }
    ASSERT_EQ(printed.size(), 2u);
    for (const QString& text : printed)
        for (int c : {101, 399, 129, 719, 442, 465, 8}) EXPECT_TRUE(text.contains(GetCaption(c))) << c << "\n" << text.toStdString();
    EXPECT_TRUE(printed[0].contains("Day passes")) << printed[0].toStdString();
    EXPECT_TRUE(printed[0].contains("25.00"));
    EXPECT_FALSE(printed[0].contains("37.50"));  // the day before is not the date
    EXPECT_FALSE(printed[1].contains("Day passes"));
}

}  // namespace
