// The retention window as a manager uses it: opened from the main window, its months proposed,
// pages refreshed off the window's thread (one run at a time; Cancel and a failure keep the
// last result), printed to PDF and saved as a workbook with the figures in both, its help, and
// the members behind a figure handed to a new mail group.
#include "statistics/ui/retention_form.h"

#include "core/db/data_module.h"
#include "core/db/hook_registry.h"
#include "core/db/sql.h"
#include "core/frame/frame_commands.h"
#include "core/texts/captions.h"
#include "core/ui/main_window.h"
#include "statistics/member_list_handoff.h"
#include "statistics/retention_reports.h"
#include "tests/support/desk_window_fixture.h"
#include "tests/support/modal_forms.h"
#include "tests/support/pdf_tools.h"
#include "tests/support/wait_for.h"
#include "tests/support/xlsx_reader.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QFileDialog>
#include <QFile>
#include <QMenu>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QProgressBar>
#include <QProgressDialog>
#include <QPushButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableWidget>
#include <QTextEdit>
#include <QTreeWidget>
#include <atomic>

using namespace vd;
using namespace vd::test;

namespace {

using P = RetentionSubPage;

// Tests built on hooks() get canned rows and a fixed day in March 2005. The others refresh with
// the window's own computations over rows inserted into the database, or refresh nothing at all.
// refresh() drives one run to its end and tableRow() then reads the grid, so expected values are
// compared as the text a user would see.
class RetentionFormTest : public DeskWindowTest {
protected:
    // A computation of its own for each page a test refreshes: it counts its runs, and a run can
    // be held until Cancel is pressed or made to fail.
    struct Fakes {
        // Atomic, because the computation runs on another thread while the test body reads the
        // count and flips the two flags below.
        std::atomic<int> runs{0};
        std::atomic<bool> hold{false}, fail{false};
        // A plain int is enough as long as it is set before the click that starts a run; changing
        // it while a run is under way would be a data race.
        int totMarch = 4;  // FreQTot's w1 of March
    };

    // Values stand in the order of the stored columns. The percentages are fixed and fit w1 = 4: 4
    // of 17 gives 24 and 13 of 17 gives 76. Another w1 changes that one figure alone, which is
    // enough to tell two results apart.
    static ScratchRows totRows(int w1) {
        ScratchRows r{QStringLiteral("FreQTot"), RetentionStoredColumns(QStringLiteral("FreQTot")), {}};
        // Year, Month, w1, w12, w23, w3, w1p .. w3p
        r.rows.push_back({2005, 2, 7, 11, 0, 2, 35, 55, 0, 10});
        r.rows.push_back({2005, 3, w1, 13, 0, 0, 24, 76, 0, 0});
        return r;
    }
    // Seven figures lie between New and Now, so Now sits at index 10 of the twelve columns; the
    // header check on the cohorts grid counts on that position.
    static ScratchRows retMembRows() {
        ScratchRows r{QStringLiteral("RetMemb"), RetentionStoredColumns(QStringLiteral("RetMemb")), {}};
        // Year, Month, New, m3 .. m36, Now, NewInvalid
        r.rows.push_back({2005, 3, 17, 88, 71, 0, 0, 0, 0, 0, 65, 3});
        return r;
    }

    // March comes before February on purpose: the grouped page has to put the months in time order
    // itself.
    static ScratchRows insMonthRows() {
        ScratchRows r{QStringLiteral("FreqInsMonth"), RetentionStoredColumns(QStringLiteral("FreqInsMonth")), {}};
        // index, Year, Month, SubscrID, MonthStr, Inscription, w1 .. w3
        r.rows.push_back({200503, 2005, 3, 1, "2005/ 03", "Fitness", 1, 2, 3, 4});
        r.rows.push_back({200503, 2005, 3, 2, "2005/ 03", "Squash", 5, 0, 0, 1});
        r.rows.push_back({200502, 2005, 2, 1, "2005/ 02", "Fitness", 2, 0, 0, 0});
        return r;
    }
    // The two spans average (365 + 30) / 2 = 197.5, a half that also shows how the grid rounds.
    static ScratchRows spanRows() {
        ScratchRows r{QStringLiteral("AVGMonthlns"), RetentionStoredColumns(QStringLiteral("AVGMonthlns")), {}};
        // Year, Total, Month, SubscrID, MonthStr, Inscription, ClientID: two Fitness spans of March.
        r.rows.push_back({2005, 365.0, 3, 1, "2005/ 03", "Fitness", 501});
        r.rows.push_back({2005, 30.0, 3, 1, "2005/ 03", "Fitness", 502});
        return r;
    }

    // The lambda keeps its own copy of the shared pointer, so the fakes live as long as any copy
    // of the computation does, even a run on its own thread.
    RetentionFormHooks hooks(const std::shared_ptr<Fakes>& fakes) {
        RetentionFormHooks h;
        h.today = QDate(2005, 3, 15);
        // A run can end in three ways: rows are a result, nullopt means cancelled, and an
        // exception means failed.
        h.computations.compute = [fakes](TData&, P page, const RetentionPeriod& period, const QDate&,
                                         const RetentionProgress& progress) -> std::optional<ScratchRows> {
            // Counted before anything can end the run, so cancelled and failing runs are included
            // in the number.
            ++fakes->runs;
            // With the day fixed at 15 March 2005, twelve months ending in March start on 1 April
            // 2004. These are EXPECTs because an ASSERT returns without a value, which does not
            // compile in a lambda that returns one.
            EXPECT_EQ(period.start, QDate(2004, 4, 1));
            EXPECT_EQ(period.monthCount, 12);
            if (!progress(1, 12)) return std::nullopt;
            // Keeps asking the progress while held, so a pressed Cancel is noticed within a few
            // milliseconds. A loop that only waited for the flag would never end in the Cancel
            // test, which leaves hold set.
            while (fakes->hold.load())
                if (!progress(2, 12)) return std::nullopt;
                else QThread::msleep(5);
            // Reached only once hold is off, so a test that wants a failure has to release hold as
            // well.
            if (fakes->fail.load()) throw DbError(QStringLiteral("the statement was refused"));
            if (page == P::Retmemb) return retMembRows();
            if (page == P::InsMonth) return insMonthRows();
            if (page == P::AVGMonthIns) return spanRows();
            // Pages without a branch above also end here and get rows meant for FreQTot; a test
            // that refreshes a further page needs a branch of its own.
            return totRows(fakes->totMarch);
        };
        h.computations.members = [](TData&, const RetentionListAsk& ask, const QDate&) {
            // March's "1..2" column: members 4 and 10, 4 twice.
            if (ask.page == P::Tot && ask.year == 2005 && ask.month == 3 && ask.column == QLatin1String("w12"))
                return std::vector<int>{4, 10, 4};
            // The February cell relies on this: its grid figure is 11, yet its list is empty.
            return std::vector<int>{};
        };
        return h;
    }

    // The page is shown first because the button refreshes the visible page. An ASSERT failing in
    // here leaves this helper only, and the calling test goes on.
    static void refresh(Tfrmret& form, P page) {
        form.showSubPage(page);
        // Connected before the click so that a run ending at once is not missed. A new spy per
        // call counts this run alone.
        QSignalSpy ended(&form, &Tfrmret::refreshFinished);
        form.btRefr->click();
        ASSERT_TRUE(waitFor([&] { return ended.size() == 1; }));
    }

    // A grid that is not a table, or a row past the end, gives an empty list, so a comparison
    // fails with a message instead of crashing.
    static QStringList tableRow(QWidget* grid, int row) {
        auto* table = qobject_cast<QTableWidget*>(grid);
        QStringList out;
        if (!table || row >= table->rowCount()) return out;
        // A cell that was never filled has no item and reads as an empty string, which keeps the
        // column positions intact.
        for (int c = 0; c < table->columnCount(); ++c) out << (table->item(row, c) ? table->item(row, c)->text() : QString());
        return out;
    }
};

// No hooks here: the window is opened by its command and computes from the database. The test
// therefore works with the real current month instead of a fixed day.
TEST_F(RetentionFormTest, FromTheMainWindowTheFrequencyAndTheCohortsArePrintedAndSavedWithTheirFigures) {
    // This month: member 501 came 4 times, 502 5 times, 503 13 times; 501 joined on its first
    // day for a year.
    const QDate today = QDate::currentDate();
    const QDate month(today.year(), today.month(), 1);
    for (int m : {501, 502, 503}) execSql(d(), "INSERT INTO Members (Number, Name, Lastname) VALUES (?, 'N', 'L')", {m});
    // The days run on from the first of the month while Year and Month are written from that first
    // day, so count must stay within the length of the month.
    const auto visits = [&](int member, int count) {
        for (int i = 0; i < count; ++i)
            execSql(d(), "INSERT INTO Visits (ClientID, VisitDate, Year, Month, InscrID) VALUES (?, ?, ?, ?, 1)",
                    {member, month.addDays(i), month.year(), month.month()});
    };
    // The class comes from visits x 7 / 30: 4 visits give 0.93 a week, 5 give 1.17 and 13 give
    // 3.03. The counts 4 and 5 lie on either side of the bound at one, and 13 is the first above
    // three.
    visits(501, 4);
    visits(502, 5);
    visits(503, 13);
    // The end falls exactly twelve months after the start, so the 12-month figure is expected at
    // 100 and the three later ones at 0.
    execSql(d(), "INSERT INTO Inscriptions (ClientID, SubscrID, StartDate, EndDate, Restart) VALUES (501, 1, ?, ?, ?)",
            {month, month.addMonths(12), false});
    // A result of an earlier opening is gone once the window opens.
    StoreScratchRows(data_->scratch(), totRows(4));

    TfrmMain& main = startMainWindow(0);
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("frequency.pdf")), xlsx = dir.filePath(QStringLiteral("cohorts.xlsx"));
    const QString cohortPdf = dir.filePath(QStringLiteral("cohorts.pdf")), totXlsx = dir.filePath(QStringLiteral("frequency.xlsx"));
    // The handler is set up before the click because the preview is modal: the click returns only
    // after the handler has closed it. The output has to be redirected to the file before print(),
    // which goes straight to the preview's printer.
    const auto printTo = [](Tfrmret& form, const QString& file) {
        whenShown<QPrintPreviewDialog>([file](QPrintPreviewDialog& preview) {
            preview.printer()->setOutputFormat(QPrinter::PdfFormat);
            preview.printer()->setOutputFileName(file);
            preview.findChild<QPrintPreviewWidget*>()->print();
            preview.reject();
        });
        form.btPrint->click();
    };
    const auto saveTo = [](Tfrmret& form, P page, const char* entry, const QString& file) {
        whenShown<QFileDialog>([file](QFileDialog& dialog) {
            typeFileName(dialog, file);
            // accept() is protected in QFileDialog, so it is called by name through the
            // meta-object.
            QMetaObject::invokeMethod(&dialog, "accept");
        });
        form.menu(page)->findChild<QAction*>(QString::fromLatin1(entry))->trigger();
    };
    // The checks inside the handler would silently not run if the window never appeared; this flag
    // turns that case into a failure.
    bool opened = false;
    // Copied out as text because the form is closed before the printed and saved figures are
    // compared with them.
    QStringList tot, cohort;
    whenShown<Tfrmret>([&](Tfrmret& form) {
        opened = true;
        EXPECT_EQ(form.windowTitle(), GetCaption(1366));
        // Eleven months back plus the current one makes twelve, so the current month is row 11 of
        // a refreshed grid.
        const QDate from = month.addMonths(-11);
        EXPECT_EQ(form.dxEdFrom->value(), from.year());
        EXPECT_EQ(form.cbMonthFrom->currentIndex(), from.month() - 1);
        EXPECT_EQ(form.dxEdUntil->value(), today.year());
        EXPECT_EQ(form.cbMonthUntil->currentIndex(), today.month() - 1);
        EXPECT_EQ(form.cbMonthFrom->itemText(0), GetCaption(706));
        EXPECT_EQ(form.visibleSubPage(), P::Tot);
        // The row stored before opening has to be gone before any refresh, otherwise old figures
        // could pass for new ones.
        EXPECT_TRUE(ReadScratchRows(data_->scratch(), QStringLiteral("FreQTot"), {QStringLiteral("Year")}).rows.empty());

        refresh(form, P::Tot);
        tot = tableRow(form.grid(P::Tot), 11);
        printTo(form, pdf);
        saveTo(form, P::Tot, "MenuItem2", totXlsx);
        refresh(form, P::Retmemb);
        cohort = tableRow(form.grid(P::Retmemb), 11);
        printTo(form, cohortPdf);
        saveTo(form, P::Retmemb, "MenuItem11", xlsx);
        // Closing the window lets the command below return; without it the test would hang there.
        form.bbClose->click();
    });
    main.commands().run(QStringLiteral("msRetention"));
    ASSERT_TRUE(opened);

    const QString y = QString::number(month.year()), m = QString::number(month.month());
    // 4 visits: "< 1"; 5: "1..2"; 13: "> 3"; a third each.
    EXPECT_EQ(tot, (QStringList{y, m, "1", "1", "0", "1", "33", "33", "0", "33"}));
    // Joined this month: held after 3, 6, 9 and 12 months and today.
    EXPECT_EQ(cohort, (QStringList{y, m, "1", "100", "100", "100", "100", "0", "0", "0", "100", "0"}));
    // Pairs each PDF and workbook with the grid row read earlier, so grid, print and file are held
    // to the same figures.
    struct Output {
        QString pdf, xlsx;
        int caption;
        QStringList figures;
    } outputs[] = {{pdf, totXlsx, 1369, tot}, {cohortPdf, xlsx, 1366, cohort}};
    for (const Output& o : outputs) {
        const QString text = PdfText(o.pdf);
        EXPECT_TRUE(text.contains(GetCaption(o.caption))) << text.toStdString();
        QString printed;
        // The blank after the month keeps month 1 from matching a line of month 11. simplified()
        // reduces the gaps between the printed columns to single blanks.
        for (const QString& line : text.split(QLatin1Char('\n')))
            if (line.simplified().startsWith(y + QLatin1Char(' ') + m + QLatin1Char(' '))) printed = line.simplified();
        EXPECT_EQ(printed, o.figures.join(QLatin1Char(' '))) << text.toStdString();
        const std::vector<XlsxSheet> book = ReadXlsx(o.xlsx);
        ASSERT_EQ(book.size(), 1u);
        // One heading row and twelve months, which puts the current month in row 12.
        ASSERT_EQ(book[0].rows.size(), 13u);
        QStringList saved;
        for (const XlsxCell& cell : book[0].rows[12]) saved << cell.value;
        EXPECT_EQ(saved, o.figures);
    }
}

// The two days cover both shapes of the period: in December the twelve months stay within one
// year, in March they reach back into the year before.
TEST_F(RetentionFormTest, ThePeriodsAndTheCohortsNowColumnFollowTheOpeningDay) {
    struct Case {
        QDate today;
        int fromYear, fromMonth, untilYear, untilMonth;
    } cases[] = {{QDate(2005, 12, 9), 2005, 1, 2005, 12}, {QDate(2005, 3, 15), 2004, 4, 2005, 3}};
    for (const Case& c : cases) {
        RetentionFormHooks h;
        h.today = c.today;
        Tfrmret form(*data_, h);
        EXPECT_EQ(form.dxEdFrom->value(), c.fromYear);
        EXPECT_EQ(form.cbMonthFrom->currentIndex() + 1, c.fromMonth);
        EXPECT_EQ(form.dxEdUntil->value(), c.untilYear);
        EXPECT_EQ(form.cbMonthUntil->currentIndex() + 1, c.untilMonth);
        // For 15 March 2005 the pickers should read 1 to 15 March for the absence and 1 to 28
        // February for the earlier visits, the whole month before.
        const QDate monthStart(c.today.year(), c.today.month(), 1);
        EXPECT_EQ(form.DTPNoUntil->date(), c.today);
        EXPECT_EQ(form.DTPNofrom->date(), monthStart);
        EXPECT_EQ(form.DTPHadFrom->date(), monthStart.addMonths(-1));
        EXPECT_EQ(form.DTPhadUntil->date(), monthStart.addDays(-1));
        auto* cohorts = qobject_cast<QTableWidget*>(form.grid(P::Retmemb));
        ASSERT_TRUE(cohorts);
        // Column 10 is the cohorts' Now figure, and its heading is the opening day in the locale's
        // short format.
        EXPECT_EQ(cohorts->horizontalHeaderItem(10)->text(), QLocale().toString(c.today, QLocale::ShortFormat));
    }
}

TEST_F(RetentionFormTest, TheListingGridsMenusKeepTheirNames) {
    RetentionFormHooks h;
    h.today = QDate(2005, 3, 15);
    Tfrmret form(*data_, h);
    // The names differ in case as well (popexcel1, popExcel5), and object names are compared
    // case-sensitively.
    const std::pair<P, const char*> menus[] = {
        {P::NCome, "popexcel1"}, {P::Tot, "popexcel2"}, {P::VTotal, "popExcel5"}, {P::Retmemb, "popExcel11"}, {P::RetPerc, "popExcel12"}};
    for (const auto& [page, name] : menus) EXPECT_EQ(form.menu(page)->objectName(), QString::fromLatin1(name)) << name;
}

TEST_F(RetentionFormTest, APageSortedByAHeaderPrintsAndSavesItsRowsAsTheGridShowsThem) {
    auto fakes = std::make_shared<Fakes>();
    QTemporaryDir dir;
    const QString xlsx = dir.filePath(QStringLiteral("sorted.xlsx"));
    RetentionFormHooks h = hooks(fakes);
    // Answers the question for a file name directly, so no file dialog opens. The lambdas hold
    // references to locals declared before the form, which therefore outlive it.
    h.askPath = [&](const QString&) { return xlsx; };
    std::vector<QStringList> printed;
    // Takes the report in place of the print preview; each print overwrites the rows of the one
    // before.
    h.preview = [&](const TableReport& report) { printed = report.rows; };
    Tfrmret form(*data_, h);
    form.show();
    refresh(form, P::Tot);
    // By "< 1" from the most: February (7) before March (4), then the other way round.
    auto* grid = qobject_cast<QTableWidget*>(form.grid(P::Tot));
    // Descending gives February, March, the same order in which the rows were stored. Only the
    // ascending pass can show that print and workbook follow the grid and not the stored rows.
    for (const Qt::SortOrder order : {Qt::DescendingOrder, Qt::AscendingOrder}) {
        grid->sortByColumn(2, order);
        const QStringList months = order == Qt::DescendingOrder ? QStringList{"2", "3"} : QStringList{"3", "2"};
        // Makes sure the grid itself has turned round before the two outputs are measured against
        // it.
        ASSERT_EQ(tableRow(grid, 0).value(1), months[0]);
        form.btPrint->click();
        ASSERT_EQ(printed.size(), 2u);
        EXPECT_EQ(printed[0].value(1), months[0]);
        EXPECT_EQ(printed[1].value(1), months[1]);
        // Both passes write to the same path; as the expected order changes, a file left over from
        // the first pass would fail the second.
        form.menu(P::Tot)->findChild<QAction*>(QStringLiteral("MenuItem2"))->trigger();
        const std::vector<XlsxSheet> book = ReadXlsx(xlsx);
        ASSERT_EQ(book.size(), 1u);
        ASSERT_EQ(book[0].rows.size(), 3u);
        // Row 0 holds the headings, so grid row 0 is workbook row 1.
        EXPECT_EQ(book[0].rows[1][1].value, months[0]);
        EXPECT_EQ(book[0].rows[2][1].value, months[1]);
    }
}

TEST_F(RetentionFormTest, RefreshedPagesArePrintedToPdfAndSavedAsWorkbooksWithTheirFigures) {
    auto fakes = std::make_shared<Fakes>();
    QTemporaryDir dir;
    const QString xlsx = dir.filePath(QStringLiteral("frequency.xlsx")), pdf = dir.filePath(QStringLiteral("cohorts.pdf"));
    RetentionFormHooks h = hooks(fakes);
    h.askPath = [&](const QString&) { return xlsx; };
    // The help text of the cohorts, in the interface language's folder.
    ASSERT_TRUE(QDir(data_->AppDir).mkpath(data_->UILanguage));
    // The cohorts page takes its help text from 312.rtf in this folder; the same text is expected
    // further down in the printout.
    QFile help(QDir(data_->AppDir).filePath(data_->UILanguage + QStringLiteral("/312.rtf")));
    ASSERT_TRUE(help.open(QIODevice::WriteOnly));
    help.write("{\\rtf1\\ansi Who joined and who stayed.\\par}");
    // Closed before the form is used so that the text is on disk and not still in the buffer.
    help.close();
    Tfrmret form(*data_, h);
    form.show();

    refresh(form, P::Tot);
    EXPECT_EQ(fakes->runs.load(), 1);
    EXPECT_EQ(tableRow(form.grid(P::Tot), 1), (QStringList{"2005", "3", "4", "13", "0", "0", "24", "76", "0", "0"}));
    // The cohorts' table is untouched by a refresh of another page.
    EXPECT_TRUE(ReadScratchRows(data_->scratch(), QStringLiteral("RetMemb"), {QStringLiteral("Year")}).rows.empty());
    form.menu(P::Tot)->findChild<QAction*>(QStringLiteral("MenuItem2"))->trigger();
    const std::vector<XlsxSheet> book = ReadXlsx(xlsx);
    ASSERT_EQ(book.size(), 1u);
    ASSERT_EQ(book[0].rows.size(), 3u);
    EXPECT_EQ(book[0].rows[0][2].value, QStringLiteral("< 1"));
    // Row 2 is March after the headings and February. Column 3 is w12 and column 7 its percentage.
    EXPECT_EQ(book[0].rows[2][3].value, QStringLiteral("13"));
    EXPECT_EQ(book[0].rows[2][7].value, QStringLiteral("76"));

    refresh(form, P::Retmemb);
    // The first six cells are enough here; the full row of twelve is compared in the PDF below.
    EXPECT_EQ(tableRow(form.grid(P::Retmemb), 0).mid(0, 6), (QStringList{"2005", "3", "17", "88", "71", "0"}));
    whenShown<QPrintPreviewDialog>([&](QPrintPreviewDialog& preview) {
        preview.printer()->setOutputFormat(QPrinter::PdfFormat);
        preview.printer()->setOutputFileName(pdf);
        preview.findChild<QPrintPreviewWidget*>()->print();
        preview.reject();
    });
    form.btPrint->click();
    const QString text = PdfText(pdf);
    EXPECT_TRUE(text.contains(GetCaption(1366))) << text.toStdString();
    EXPECT_TRUE(text.contains(GetCaption(24) + QStringLiteral("%"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Who joined and who stayed."))) << text.toStdString();
    QString row;
    // The fake returns a single cohort, so one line starts with this year; if there were several,
    // the last would win.
    for (const QString& line : text.split(QLatin1Char('\n')))
        if (line.simplified().startsWith(QStringLiteral("2005 "))) row = line.simplified();
    EXPECT_EQ(row, QStringLiteral("2005 3 17 88 71 0 0 0 0 0 65 3")) << text.toStdString();
}

TEST_F(RetentionFormTest, AGroupedPageShowsItsGroupsOpenWithTheirSumsAndTheAveragesPerType) {
    auto fakes = std::make_shared<Fakes>();
    Tfrmret form(*data_, hooks(fakes));
    form.show();
    refresh(form, P::InsMonth);
    auto* tree = qobject_cast<QTreeWidget*>(form.grid(P::InsMonth));
    ASSERT_TRUE(tree);
    ASSERT_EQ(tree->topLevelItemCount(), 2);
    // The months in time order, each open, its line the sums of its rows.
    QTreeWidgetItem* march = tree->topLevelItem(1);
    EXPECT_EQ(tree->topLevelItem(0)->text(0), QStringLiteral("2005/ 02"));
    EXPECT_EQ(march->text(0), QStringLiteral("2005/ 03"));
    EXPECT_TRUE(march->isExpanded());
    // Each figure adds Fitness and Squash: 1 + 5, 2 + 0, 3 + 0 and 4 + 1. Column 0 is the label,
    // so figures start at column 1.
    EXPECT_EQ((QStringList{march->text(1), march->text(2), march->text(3), march->text(4)}), (QStringList{"6", "2", "3", "5"}));
    ASSERT_EQ(march->childCount(), 2);
    EXPECT_EQ(march->child(1)->text(0), QStringLiteral("Squash"));
    EXPECT_EQ(march->child(1)->text(1), QStringLiteral("5"));

    // The spans per type and member are kept; the grid shows their average per type and month.
    refresh(form, P::AVGMonthIns);
    // Both stored spans must survive the averaging, which belongs to the display alone.
    EXPECT_EQ(ReadScratchRows(data_->scratch(), QStringLiteral("AVGMonthlns"), {QStringLiteral("Total")}).rows.size(), 2u);
    auto* averages = qobject_cast<QTreeWidget*>(form.grid(P::AVGMonthIns));
    ASSERT_TRUE(averages);
    // This page groups the other way round, by type with the months beneath, so the two March
    // spans end up in one group with one line.
    ASSERT_EQ(averages->topLevelItemCount(), 1);
    QTreeWidgetItem* fitness = averages->topLevelItem(0);
    EXPECT_EQ(fitness->text(0), QStringLiteral("Fitness"));
    ASSERT_EQ(fitness->childCount(), 1);
    EXPECT_EQ(fitness->child(0)->text(0), QStringLiteral("2005/ 03"));
    // The average of 197.5 is shown rounded up.
    EXPECT_EQ(fitness->child(0)->text(1), QStringLiteral("198"));
}

// Both the grid and the stored table are checked after each ending, since keeping one and losing
// the other would still lose the result.
TEST_F(RetentionFormTest, CancelMidwayAndAFailureKeepTheLastResultAndASecondPressDoesNothing) {
    auto fakes = std::make_shared<Fakes>();
    std::vector<int> boxes;
    recordBoxes(boxes);
    Tfrmret form(*data_, hooks(fakes));
    form.show();
    refresh(form, P::Tot);
    ASSERT_EQ(fakes->runs.load(), 1);

    fakes->hold = true;
    // A marker: if the cancelled or the failing run were taken in after all, March would show 99
    // instead of 4.
    fakes->totMarch = 99;
    QSignalSpy ended(&form, &Tfrmret::refreshFinished);
    form.btRefr->click();
    // progress() can be null until the run has set up its window, hence the check before asking
    // whether it is visible.
    ASSERT_TRUE(waitFor([&] { return form.progress() && form.progress()->isVisible(); }));
    EXPECT_FALSE(form.btRefr->isEnabled());
    // Calling click() on a disabled button does nothing, so the slot is called directly to reach
    // its own guard.
    form.btRefrClick();  // while the first runs
    // hold is still set, so the run can end only by its progress answering false.
    form.progress()->findChild<QPushButton*>()->click();
    ASSERT_TRUE(waitFor([&] { return ended.size() == 1; }));
    // One run from the first refresh and one held run; the press in between added none.
    EXPECT_EQ(fakes->runs.load(), 2);
    EXPECT_TRUE(form.btRefr->isEnabled());
    EXPECT_EQ(tableRow(form.grid(P::Tot), 1).value(2), QStringLiteral("4"));
    const ScratchRows kept = ReadScratchRows(data_->scratch(), QStringLiteral("FreQTot"), {QStringLiteral("w1")});
    ASSERT_EQ(kept.rows.size(), 2u);
    EXPECT_EQ(kept.rows[1][0].toInt(), 4);

    // Released first, because the fake looks at fail only after its hold loop.
    fakes->hold = false;
    fakes->fail = true;
    refresh(form, P::Tot);
    // Exactly one box for both endings: the failure is reported, the cancelled run raised none.
    EXPECT_EQ(boxes, std::vector<int>{7276});
    EXPECT_EQ(tableRow(form.grid(P::Tot), 1).value(2), QStringLiteral("4"));
    EXPECT_EQ(ReadScratchRows(data_->scratch(), QStringLiteral("FreQTot"), {QStringLiteral("w1")}).rows[1][0].toInt(), 4);
}

TEST_F(RetentionFormTest, ARunThatEndsWhileAStepWaitsIsTakenInOnlyAfterThatStep) {
    // The run's steps and its end reach the window as events. The end lets go of the progress
    // window, the run and its job: it must never be handled inside a step still using them.
    struct Nesting : QObject {
        int depth = 0;
        // Queued calls arrive at the form as MetaCall events. The filter delivers each one itself,
        // so it can count around the handling, and returns true so that Qt does not deliver it
        // again. An event handled inside another raises depth to 2.
        bool eventFilter(QObject* o, QEvent* e) override {
            if (e->type() != QEvent::MetaCall) return false;
            ++depth;
            // Possible through the QObject pointer, where event() is public; in QWidget it is
            // protected.
            o->event(e);
            --depth;
            return true;
        }
    } nesting;
    auto fakes = std::make_shared<Fakes>();
    std::atomic<bool> returned{false};
    RetentionFormHooks h = hooks(fakes);
    // The capture copies the original fake before the assignment replaces it; calling
    // h.computations.compute from inside would call this wrapper again.
    h.computations.compute = [compute = h.computations.compute, &returned](TData& data, P page, const RetentionPeriod& period,
                                                                            const QDate& today, const RetentionProgress& progress) {
        std::optional<ScratchRows> rows = compute(data, page, period, today, progress);
        progress(12, 12);  // still waiting when the run ends
        // Reached while the window's thread is blocked below, so the last step must not wait for
        // the window; if it did, both threads would stand still.
        returned = true;
        return rows;
    };
    Tfrmret form(*data_, h);
    form.show();
    // Installed before the run starts so that its steps are counted from the first one.
    form.installEventFilter(&nesting);
    int endedAt = -1;
    // Notes how deep the handling was at the moment the end was announced; -1 means it has not
    // come yet.
    QObject::connect(&form, &Tfrmret::refreshFinished, &form, [&] { endedAt = nesting.depth; });
    fakes->hold = true;
    form.btRefr->click();
    ASSERT_TRUE(waitFor([&] { return form.progress() && form.progress()->isVisible() && form.Gauge->value() > 0; }));
    // The window stands still while the run ends behind its last step.
    fakes->hold = false;
    while (!returned.load()) QThread::msleep(1);
    // returned is set just before the computation hands back its rows. The pause gives the run
    // time to post its end behind the waiting step.
    QThread::msleep(200);
    // The waiting events handed out from here, not from inside the event loop's own dispatch
    // (which some dispatchers do not enter twice): the step's modal progress window would let the
    // rest run inside it.
    QCoreApplication::sendPostedEvents();
    ASSERT_TRUE(waitFor([&] { return endedAt >= 0; }));
    // 1 means the end was handled as an event of its own; 2 would mean it ran inside a step.
    EXPECT_EQ(endedAt, 1);
    EXPECT_FALSE(form.computing());
    EXPECT_EQ(tableRow(form.grid(P::Tot), 1).value(2), QStringLiteral("4"));
}

TEST_F(RetentionFormTest, TheMembersBehindAFigureGoToANewMailGroupAnEmptyListOpensNothing) {
    auto fakes = std::make_shared<Fakes>();
    std::vector<std::vector<int>> handed;
    // The hook belongs to the data module and holds a reference to a local, so it must not be
    // called once this test is over; it is cleared further down.
    data_->hooks().get<MemberListHooks>().toNewMailGroup = [&](TData&, QWidget*, const std::vector<int>& members) {
        handed.push_back(members);
        return true;
    };
    addAnnAndBo();
    QTemporaryDir dir;
    const QString xlsx = dir.filePath(QStringLiteral("members.xlsx"));
    RetentionFormHooks h = hooks(fakes);
    h.askPath = [&](const QString&) { return xlsx; };
    Tfrmret form(*data_, h);
    form.show();
    refresh(form, P::Tot);
    auto* grid = qobject_cast<QTableWidget*>(form.grid(P::Tot));
    QMenu* menu = form.menu(P::Tot);
    QAction* toGroup = menu->findChild<QAction*>(QStringLiteral("mailgroup1"));
    ASSERT_TRUE(toGroup);
    // The percentages stand for no members.
    grid->setCurrentCell(1, 7);
    // The entries are enabled or disabled here, so it is called by hand after each move whose
    // state is checked, as the menu itself is never opened.
    form.updateMenu(P::Tot);
    EXPECT_FALSE(toGroup->isEnabled());
    // Row 1 is March and column 3 is w12, the one cell for which the fake has members.
    grid->setCurrentCell(1, 3);
    form.updateMenu(P::Tot);
    ASSERT_TRUE(toGroup->isEnabled());
    toGroup->trigger();
    ASSERT_EQ(handed.size(), 1u);
    // The list is handed on as it came, with member 4 twice; removing the repeat is left to the
    // workbook.
    EXPECT_EQ(handed[0], (std::vector<int>{4, 10, 4}));
    // The same list as a workbook of addresses, each member once.
    menu->findChild<QAction*>(QStringLiteral("GroupExcel1"))->trigger();
    const std::vector<XlsxSheet> book = ReadXlsx(xlsx);
    ASSERT_EQ(book.size(), 1u);
    // Headings plus two members, although the list has three entries.
    ASSERT_EQ(book[0].rows.size(), 3u);
    QStringList names;
    for (size_t r = 1; r < book[0].rows.size(); ++r) names << book[0].rows[r].at(3).value;
    // Sorted because the order of the rows is not what is being checked.
    names.sort();
    EXPECT_EQ(names, (QStringList{"Berg", "Other"}));
    // February's column lists nobody: no mail group is asked for, no workbook written.
    grid->setCurrentCell(0, 3);
    // The entry is still enabled from the March cell, so the trigger gets through and the empty
    // list is what stops it.
    toGroup->trigger();
    EXPECT_EQ(handed.size(), 1u);
    // Without the mailing the entry is not part of this version.
    std::vector<int> boxes;
    recordBoxes(boxes);
    data_->hooks().get<MemberListHooks>().toNewMailGroup = nullptr;
    // Back to a cell that has members, so the box can come only from the absent hook and not from
    // an empty list.
    grid->setCurrentCell(1, 3);
    toGroup->trigger();
    EXPECT_EQ(boxes, std::vector<int>{501});
}

// Runs on the real day and the real count, as the hooks set neither a day nor a computation.
TEST_F(RetentionFormTest, ThePeriodsPageCountsWhoCameThenAndNotSinceAndHandsThemOn) {
    // 601 came in the month before this one and not since; 602 came in both.
    const QDate today = QDate::currentDate();
    const QDate month(today.year(), today.month(), 1);
    for (int m : {601, 602}) execSql(d(), "INSERT INTO Members (Number, Name, Lastname) VALUES (?, 'N', 'L')", {m});
    const auto visit = [&](int member, const QDate& day) {
        execSql(d(), "INSERT INTO Visits (ClientID, VisitDate, Year, Month, InscrID) VALUES (?, ?, ?, ?, 1)",
                {member, day, day.year(), day.month()});
    };
    // Three days before the first always falls in the previous month, whatever its length.
    visit(601, month.addDays(-3));
    visit(602, month.addDays(-3));
    // The first of the month is never after today, so this visit lies within the absence period on
    // any day the test runs.
    visit(602, month);
    std::vector<std::vector<int>> handed;
    data_->hooks().get<MemberListHooks>().toNewMailGroup = [&](TData&, QWidget*, const std::vector<int>& members) {
        handed.push_back(members);
        return true;
    };
    int previews = 0;
    RetentionFormHooks h;
    h.preview = [&](const TableReport&) { ++previews; };
    Tfrmret form(*data_, h);
    form.show();
    // Nothing counted yet: nothing to list.
    QAction* toGroup = form.menu(P::Periods)->findChild<QAction*>(QStringLiteral("MenuItem16"));
    QAction* toWorkbook = form.menu(P::Periods)->findChild<QAction*>(QStringLiteral("GroupExcel4"));
    form.updateMenu(P::Periods);
    EXPECT_FALSE(toGroup->isEnabled());
    EXPECT_FALSE(toWorkbook->isEnabled());
    refresh(form, P::Periods);
    EXPECT_TRUE(toGroup->isEnabled());
    EXPECT_TRUE(toWorkbook->isEnabled());
    // The periods print nothing; a month page prints.
    form.btPrint->click();
    EXPECT_EQ(previews, 0);
    form.showSubPage(P::NCome);
    form.btPrint->click();
    // This page was never refreshed here, and the preview still comes up.
    EXPECT_EQ(previews, 1);
    form.showSubPage(P::Periods);
    const QString shortDate = QLocale().dateFormat(QLocale::ShortFormat);
    const auto span = [&](const QDate& a, const QDate& b) {
        return QLocale().toString(a, shortDate) + QStringLiteral(" - ") + QLocale().toString(b, shortDate);
    };
    // The row gives the absence period, then the period of the earlier visits, then the count: 601
    // alone, as 602 came again.
    EXPECT_EQ(tableRow(form.grid(P::Periods), 0),
              (QStringList{span(month, today), span(month.addMonths(-1), month.addDays(-1)), "1"}));
    // The list is of the periods counted, not of the pickers moved since to a year nobody came.
    form.DTPHadFrom->setDate(month.addYears(-1));
    form.DTPhadUntil->setDate(month.addYears(-1).addDays(5));
    // 601 has no inscription, so this box would empty the list if it were read now. The options,
    // like the dates, have to be those of the count.
    form.chbExclInvalid->setChecked(true);
    toGroup->trigger();
    ASSERT_EQ(handed.size(), 1u);
    EXPECT_EQ(handed[0], std::vector<int>{601});
    // Cleared because the hook refers to handed, a local of this test.
    data_->hooks().get<MemberListHooks>().toNewMailGroup = nullptr;
}

TEST_F(RetentionFormTest, HelpShowsThePagesTextAndAnEmptyViewWhenItIsMissing) {
    RetentionFormHooks h;
    h.today = QDate(2005, 3, 15);
    Tfrmret form(*data_, h);
    form.show();
    form.showSubPage(P::NCome);
    // Preset to a text no help page has, so an empty result proves that the help window really
    // opened.
    QString title, text = QStringLiteral("not shown");
    whenShown<TfrmHelpRet>([&](TfrmHelpRet& help) {
        title = help.windowTitle();
        text = help.re->toPlainText();
        EXPECT_TRUE(help.re->isReadOnly());
        help.bbClose->click();
    });
    form.bthelp->click();
    EXPECT_EQ(title, GetCaption(1367));
    EXPECT_TRUE(text.isEmpty());

    ASSERT_TRUE(QDir(data_->AppDir).mkpath(data_->UILanguage));
    QFile f(QDir(data_->AppDir).filePath(data_->UILanguage + QStringLiteral("/301.rtf")));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("{\\rtf1\\ansi Members who stayed away.\\par}");
    f.close();
    // Set up again because this is a second window, opened by the next click.
    whenShown<TfrmHelpRet>([&](TfrmHelpRet& help) {
        text = help.re->toPlainText();
        help.bbClose->click();
    });
    form.bthelp->click();
    // The closing paragraph mark of the RTF can leave a line break at the end, hence the trim.
    EXPECT_EQ(text.trimmed(), QStringLiteral("Members who stayed away."));
}

// Builds the report and writes the PDF without the form, so it checks the layout of a grouped page
// alone.
TEST_F(RetentionFormTest, AGroupedPagesPrintoutReadsBackFromPdfInNineColumns) {
    const RetentionPageInfo& page = RetentionPageOf(P::VInsMonth);
    ScratchRows rows{QStringLiteral("ValidInsMonth"), page.fields(), {}};
    // Inscription, m3 .. m24, MonthStr
    rows.rows.push_back({"Fitness", 1, 2, 3, 4, 5, 6, 7, "2005/ 03"});
    rows.rows.push_back({"Squash", 10, 20, 30, 40, 50, 60, 70, "2005/ 03"});
    const std::optional<TableReport> report = RetentionReportOf(page, rows, QString(), QDate(2005, 3, 15));
    ASSERT_TRUE(report);
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("valid.pdf"));
    ASSERT_TRUE(WriteTableReportPdf(*report, pdf));
    const QString text = PdfText(pdf);
    EXPECT_TRUE(text.contains(GetCaption(14))) << text.toStdString();
    // Returns what follows the first occurrence of start up to the end of its line. A text that is
    // not found gives an empty string and fails the comparison.
    const auto lineOf = [&](const QString& start) {
        return text.section(start, 1).section(QLatin1Char('\n'), 0, 0).simplified();
    };
    // The month's own line carries the sums of its two types, from 1 + 10 = 11 to 7 + 70 = 77.
    EXPECT_EQ(lineOf(QStringLiteral("2005/ 03")), QStringLiteral("11 22 33 44 55 66 77"));
    EXPECT_EQ(lineOf(QStringLiteral("Squash")), QStringLiteral("10 20 30 40 50 60 70"));
}

}  // namespace
