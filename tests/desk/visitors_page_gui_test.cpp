// The Visitors page in the main window under the offscreen platform: a visit written through
// the visits' write path shows in today's list, in the statistics and in the details.
#include "core/frame/frame_commands.h"
#include "core/frame/main_window_rules.h"
#include "core/frame/member_context.h"
#include "core/settings/workstation_settings.h"
#include "core/texts/captions.h"
#include "core/ui/main_window.h"
#include "core/ui/message_boxes.h"
#include "core/users/current_user.h"
#include "core/users/login.h"
#include "core/db/sql.h"
#include "desk/ui/self_checkin_form.h"
#include "desk/ui/visitors_page.h"
#include "desk/ui/visitors_page_install.h"
#include "desk/visits.h"
#include "tests/support/desk_window_fixture.h"
#include "tests/support/pdf_tools.h"
#include "tests/support/preview_probe.h"
#include "tests/support/test_db.h"
#include "tests/support/xlsx_reader.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPrinter>
#include <QPushButton>
#include <QRegularExpression>
#include <QStandardItemModel>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

using namespace vd;
using namespace vd::test;

namespace {

class VisitorsPageTest : public DeskWindowTest {
protected:
    void SetUp() override {
        DeskWindowTest::SetUp();
        ws().CompNo = 3;
        logIn(0, 7);
        recordBoxes(boxes_);
    }
    void TearDown() override {
        module_.reset();
        context_.reset();
        frame_.reset();
        DeskWindowTest::TearDown();
    }
    // The main window with the Visitors page installed, shown; the page.
    TVisitorsPage* openFrame() {
        frame_ = std::make_unique<TfrmMain>(*data_);
        context_.reset(new AppContext{*data_, ws(), CurrentUser(), member_, frame_->commands(), hooks_, {}});
        module_ = std::make_unique<VisitorsFrameModule>();
        module_->installWindow(*frame_, *context_);
        frame_->show();
        return frame_->findChild<TVisitorsPage*>();
    }
    std::vector<int> boxes_;
    MemberContext member_;
    LoginHooks hooks_;
    std::unique_ptr<TfrmMain> frame_;
    std::unique_ptr<AppContext> context_;
    std::unique_ptr<VisitorsFrameModule> module_;
};

QString text(const QTableView* grid, int row, int column) {
    return grid->model()->index(row, column).data().toString();
}

// A workbook cell holding `day` as a date: the spreadsheet's day number shown in a date format.
void expectDateCell(const XlsxCell& cell, const QDate& day) {
    EXPECT_EQ(cell.value, QString::number(QDate(1899, 12, 30).daysTo(day))) << day.toString(Qt::ISODate).toStdString();
    EXPECT_EQ(cell.format, QStringLiteral("yyyy-mm-dd")) << day.toString(Qt::ISODate).toStdString();
}

// The page opens on today with today's visitors listed, without a press of Refresh; a period
// chosen later that day is kept when the page is shown again.
TEST_F(VisitorsPageTest, ThePageOpensOnTodayWithTodaysVisitors) {
    execSql(data_->database(), "INSERT INTO Members (Number, Name, Lastname, IDMethod) VALUES (?, ?, ?, ?)",
            {42, QStringLiteral("Ann"), QStringLiteral("Meyer"), 4200});
    const QTime now = QTime::currentTime();
    insertVisit(*data_, {{QStringLiteral("ClientID"), 42}, {QStringLiteral("VisitDate"), QDate::currentDate()},
                         {QStringLiteral("Checkin"), QTime(now.hour(), now.minute())}});
    TVisitorsPage* page = openFrame();
    ASSERT_NE(page, nullptr);
    TfrmMain& frame = *frame_;
    const QDate started = QDate::currentDate().addDays(-1);  // the program was started yesterday
    for (QDateEdit* d : {page->dtpFrom, page->dtpUntil, page->DTPFrom1, page->DTPUntil1}) d->setDate(started);

    ASSERT_TRUE(frame.showPage(pgVisitors));
    ASSERT_EQ(page->dxVisitors->model()->rowCount(), 1);
    EXPECT_EQ(text(page->dxVisitors, 0, 0), QStringLiteral("4200"));
    for (QDateEdit* d : {page->dtpFrom, page->dtpUntil, page->DTPFrom1, page->DTPUntil1})
        EXPECT_EQ(d->date(), QDate::currentDate()) << d->objectName().toStdString();

    page->DTPFrom1->setDate(started);
    ASSERT_TRUE(frame.showPage(pgClients));
    ASSERT_TRUE(frame.showPage(pgVisitors));
    EXPECT_EQ(page->DTPFrom1->date(), started);
}

TEST_F(VisitorsPageTest, AVisitShowsInTodaysListStatisticsAndDetails) {
    execSql(data_->database(), "INSERT INTO Members (Number, Name, Lastname, IDMethod, AcquiredBy) VALUES (?, ?, ?, ?, ?)",
            {42, QStringLiteral("Ann"), QStringLiteral("Meyer"), 4200, 77});
    execSql(data_->database(), "INSERT INTO Members (Number, Name, Lastname) VALUES (?, ?, ?)",
            {77, QStringLiteral("Carl"), QStringLiteral("Acq")});
    const QTime now = QTime::currentTime();
    const QTime checkin(now.hour(), now.minute());
    insertVisit(*data_, {{QStringLiteral("ClientID"), 42}, {QStringLiteral("VisitDate"), QDate::currentDate()},
                         {QStringLiteral("Checkin"), checkin}, {QStringLiteral("Gender"), 1}, {QStringLiteral("Age"), 34},
                         {QStringLiteral("AgeZone"), 3}, {QStringLiteral("TimeZone"), checkin.hour()},
                         {QStringLiteral("Inscription"), QStringLiteral("Gold")}});

    TVisitorsPage* page = openFrame();
    ASSERT_NE(page, nullptr);
    TfrmMain& frame = *frame_;
    ASSERT_TRUE(frame.showPage(pgVisitors));
    EXPECT_TRUE(page->isVisible());

    // Today's list, each client once.
    page->CBShowClients->setChecked(true);
    QTest::mouseClick(page->bbRefreshLH, Qt::LeftButton);
    ASSERT_EQ(page->dxVisitors->model()->rowCount(), 1);
    EXPECT_EQ(text(page->dxVisitors, 0, 0), QStringLiteral("4200"));
    EXPECT_EQ(text(page->dxVisitors, 0, 1), QStringLiteral("Ann Meyer"));
    EXPECT_EQ(text(page->dxVisitors, 0, 3), GetCaption(11));
    EXPECT_EQ(text(page->dxVisitors, 0, 8), checkin.toString(QStringLiteral("HH:mm")));
    // Without the follow-up setting its columns and buttons stay hidden.
    EXPECT_TRUE(page->dxVisitors->isColumnHidden(10));
    EXPECT_FALSE(frame.command("bShowTasks")->isVisible());

    // Statistics of today by age zone, then by hour, and their print.
    // The page toolbar's button chooses the tab.
    EXPECT_EQ(frame.commands().run("atbVisStatistics"), CommandTable::Outcome::Done);
    EXPECT_EQ(page->pcVisitors->currentWidget(), page->tsStatistics);
    EXPECT_FALSE(page->dtpFrom->isEnabled());
    // The report printed from the preview into a PDF; its text and its pictures.
    QTemporaryDir dir;
    QString printed;
    int pictures = 0;
    QString pageSize;
    const TVisitorsPage::ReportPreview toPdf = [&](QPrinter& printer, const std::function<void(QPrinter*)>& paint) {
        const QString path = dir.filePath(QStringLiteral("visitstat.pdf"));
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(path);
        paint(&printer);
        printed = PdfText(path);
        pictures = int(RunPdfTool(QStringLiteral("pdfimages"), {QStringLiteral("-list"), path}).split('\n', Qt::SkipEmptyParts).size()) - 2;
        pageSize = RunPdfTool(QStringLiteral("pdfinfo"), {path});
    };
    page->setPreview(toPdf);
    QTest::mouseClick(page->bbSelect, Qt::LeftButton);
    ASSERT_EQ(page->dbgVisStat->model()->rowCount(), 1);
    EXPECT_EQ(text(page->dbgVisStat, 0, 0), QStringLiteral("30..39"));
    EXPECT_EQ(text(page->dbgVisStat, 0, 2), QStringLiteral("1"));
    EXPECT_FALSE(page->statByHour());
    page->cbStGroupBy->setCurrentIndex(1);
    QTest::mouseClick(page->bbSelect, Qt::LeftButton);
    EXPECT_TRUE(page->statByHour());
    EXPECT_EQ(text(page->dbgVisStat, 0, 1), hourLabel(checkin.hour()));
    EXPECT_EQ(frame.commands().run("atbVisPrint"), CommandTable::Outcome::Done);
    EXPECT_TRUE(printed.contains(hourLabel(checkin.hour()))) << printed.toStdString();
    EXPECT_TRUE(printed.contains(GetCaption(434)));
    EXPECT_TRUE(printed.contains(QStringLiteral("34")));  // the hour's average age
    EXPECT_EQ(pictures, 1);                               // the chart
    EXPECT_TRUE(pageSize.contains(QStringLiteral("letter"))) << pageSize.toStdString();
    // Without a stand-in the report opens in the program's print preview.
    QString shown;
    page->setPreview({});
    closeNextPreview(shown);
    page->bbPrintClick();
    EXPECT_EQ(shown, QStringLiteral("TQRVisitstat"));
    page->setPreview(toPdf);

    // The acquirer chosen with the member search narrows the statistics; the clear button
    // takes it away again.
    page->setMemberPicker([] { return std::optional<int>(42); });
    QTest::mouseClick(page->bbAcqVisStat, Qt::LeftButton);
    EXPECT_EQ(page->edAqBy->text(), QStringLiteral("Ann Meyer"));
    QTest::mouseClick(page->bbSelect, Qt::LeftButton);
    EXPECT_EQ(page->dbgVisStat->model()->rowCount(), 0);  // nobody acquired by Ann came
    page->setMemberPicker([] { return std::optional<int>(77); });
    QTest::mouseClick(page->bbAcqVisStat, Qt::LeftButton);
    QTest::mouseClick(page->bbSelect, Qt::LeftButton);
    EXPECT_EQ(page->dbgVisStat->model()->rowCount(), 1);
    QTest::mouseClick(page->bbClearStat, Qt::LeftButton);
    EXPECT_EQ(page->edAqBy->text(), QString());
    // The print's filter line is that of the rows shown, not of the boxes changed since.
    page->bbPrintClick();
    EXPECT_TRUE(QRegularExpression(QRegularExpression::escape(GetCaption(57)) + QStringLiteral("\\s+: Carl Acq")).match(printed).hasMatch())
        << printed.toStdString();

    // An empty result prints nothing.
    printed.clear();
    page->chbToday->setChecked(false);
    page->dtpFrom->setDate(QDate::currentDate().addDays(-10));
    page->dtpUntil->setDate(QDate::currentDate().addDays(-9));
    QTest::mouseClick(page->bbSelect, Qt::LeftButton);
    EXPECT_EQ(page->dbgVisStat->model()->rowCount(), 0);
    QTest::mouseClick(page->bbPrint, Qt::LeftButton);
    EXPECT_TRUE(printed.isEmpty());

    // The details of today.
    page->pcVisitors->setCurrentWidget(page->tsVisDetails);
    QTest::mouseClick(page->bbSelect1, Qt::LeftButton);
    ASSERT_EQ(page->dxDBVisDet->model()->rowCount(), 1);
    EXPECT_EQ(text(page->dxDBVisDet, 0, 1), QStringLiteral("Ann Meyer"));
    EXPECT_EQ(text(page->dxDBVisDet, 0, 3), QStringLiteral("Gold"));
    // The page toolbar prints them as the grid shows them; its print button is offered on the
    // statistics and the details, never on today's visitors.
    std::optional<TableReport> details;
    page->setDetailsPreview([&details](const TableReport& r) { details = r; });
    EXPECT_EQ(frame.commands().run("atbVisPrint"), CommandTable::Outcome::Done);
    ASSERT_TRUE(details);
    ASSERT_EQ(details->rows.size(), 1u);
    // Name, date, inscription, check-in and check-out, under "Checkin" and "Checkout".
    EXPECT_EQ(details->rows[0], (QStringList{QStringLiteral("Ann Meyer"), text(page->dxDBVisDet, 0, 2), QStringLiteral("Gold"),
                                             text(page->dxDBVisDet, 0, 5), text(page->dxDBVisDet, 0, 6)}));
    EXPECT_EQ(details->headers, (QStringList{GetCaption(378), GetCaption(96), GetCaption(41), QStringLiteral("Checkin"),
                                             QStringLiteral("Checkout")}));
    EXPECT_EQ(details->title, GetCaption(433));
    ASSERT_EQ(details->subtitle.size(), 2);
    EXPECT_TRUE(details->subtitle[0].startsWith(GetCaption(114) + QStringLiteral(" : ")));
    const QString detailsPdf = dir.filePath(QStringLiteral("details.pdf"));
    ASSERT_TRUE(WriteTableReportPdf(*details, detailsPdf));
    const QString detailsText = PdfText(detailsPdf);
    for (const char* want : {"Ann Meyer", "Checkin", "Checkout", "Gold"}) EXPECT_TRUE(detailsText.contains(QLatin1String(want))) << want;
    // The page toolbar's export writes the details as the grid shows them.
    const QString book = dir.filePath(QStringLiteral("details.xlsx"));
    page->askExportFile = [book] { return book; };
    EXPECT_EQ(frame.commands().run("atbVisExcel"), CommandTable::Outcome::Done);
    const std::vector<XlsxSheet> sheets = ReadXlsx(book);
    ASSERT_EQ(sheets.size(), 1u);
    ASSERT_EQ(sheets[0].rows.size(), 2u);
    EXPECT_EQ(sheets[0].rows[1].at(1).value, QStringLiteral("Ann Meyer"));
    expectDateCell(sheets[0].rows[1].at(2), QDate::currentDate());
    EXPECT_EQ(sheets[0].rows[1].at(3).value, QStringLiteral("Gold"));
    QAction* print = frame.command(QStringLiteral("atbVisPrint"));
    ASSERT_NE(print, nullptr);
    EXPECT_TRUE(print->isVisible());
    page->pcVisitors->setCurrentWidget(page->tsClients);
    EXPECT_FALSE(print->isVisible());
    page->pcVisitors->setCurrentWidget(page->tsStatistics);
    EXPECT_TRUE(print->isVisible());
    EXPECT_TRUE(boxes_.empty());
}

// While the member or company page edits a record the acquirer buttons open no member search;
// back in browse they pick again, and clearing leaves the edit empty.
TEST_F(VisitorsPageTest, NoAcquirerIsPickedWhileARecordIsEdited) {
    execSql(data_->database(), "INSERT INTO Members (Number, Name, Lastname) VALUES (?, ?, ?)",
            {77, QStringLiteral("Carl"), QStringLiteral("Acq")});
    TVisitorsPage* page = openFrame();
    ASSERT_NE(page, nullptr);
    int asked = 0;
    page->setMemberPicker([&asked] {
        ++asked;
        return std::optional<int>(77);
    });
    struct Case {
        QPushButton* pick;
        QAbstractButton* clear;
        QLineEdit* name;
    };
    for (const Case& c : {Case{page->bbAcqVisStat, page->BitBtn2, page->edAqBy}, Case{page->bbAcqVisDet, page->BitBtn4, page->edAcq2}}) {
        asked = 0;
        frame_->SetEditState();
        c.pick->click();
        EXPECT_EQ(asked, 0) << c.pick->objectName().toStdString();
        EXPECT_EQ(c.name->text(), QString());
        frame_->SetBrowseState();
        c.pick->click();
        EXPECT_EQ(asked, 1);
        EXPECT_EQ(c.name->text(), QStringLiteral("Carl Acq"));
        c.clear->click();
        EXPECT_EQ(c.name->text(), QString());
    }
}

// Each filter box has a clear button of its own that empties it alone: the inscription types to
// key -1, the province and the club to none.
TEST_F(VisitorsPageTest, EachFilterClearsAlone) {
    TVisitorsPage* page = openFrame();
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(frame_->showPage(pgVisitors));
    page->setMultiClub(true);
    struct Case {
        QToolButton* clear;
        QComboBox* box;
        QVariant cleared;
    };
    const Case cases[] = {{page->btClearInsType, page->dbcbInsType, -1}, {page->BitBtn3, page->dbcbIns2, -1},
                          {page->BitBtn1, page->DBLCBClub1, QVariant()}, {page->BitBtn13, page->DBLCBProv1, QVariant()}};
    for (const Case& c : cases) {
        for (const Case& other : cases) {
            other.box->addItem(QStringLiteral("Chosen"), 5);
            other.box->setCurrentIndex(other.box->count() - 1);
        }
        c.clear->click();
        EXPECT_EQ(c.box->currentData(), c.cleared) << c.clear->objectName().toStdString();
        for (const Case& other : cases)
            if (other.box != c.box) EXPECT_EQ(other.box->currentData(), 5) << c.clear->objectName().toStdString();
    }
}

// The refused entries of a period, named when the card was a member's, and their export as the
// grid shows them.
TEST_F(VisitorsPageTest, RefusedEntriesAreListedAndExported) {
    execSql(data_->database(), "INSERT INTO Members (Number, Name, Lastname, IDMethod) VALUES (?, ?, ?, ?)",
            {42, QStringLiteral("Ann"), QStringLiteral("Meyer"), 4200});
    const QDate today = QDate::currentDate();
    const auto refusal = [this](int client, const QDate& day, const QString& reason) {
        execSql(data_->database(), "INSERT INTO Denied (ClientID, VisitDate, VisitTime, Reason) VALUES (?, ?, ?, ?)",
                {client, day, QTime(9, 15), reason});
    };
    refusal(42, today, QStringLiteral("No valid inscription"));
    refusal(9999, today, QStringLiteral("Unknown card"));
    refusal(42, today.addDays(-3), QStringLiteral("Too early"));

    TVisitorsPage* page = openFrame();
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(frame_->showPage(pgVisitors));
    EXPECT_EQ(frame_->commands().run("atbVisDenied"), CommandTable::Outcome::Done);
    EXPECT_EQ(page->pcVisitors->currentWidget(), page->tsDenied);
    EXPECT_TRUE(page->dxDBGridDenied->isVisible());
    QTest::mouseClick(page->bbSelDenied, Qt::LeftButton);
    ASSERT_EQ(page->dxDBGridDenied->model()->rowCount(), 2);
    EXPECT_EQ(text(page->dxDBGridDenied, 0, 0), QStringLiteral("4200"));
    EXPECT_EQ(text(page->dxDBGridDenied, 0, 1), QStringLiteral("Ann Meyer"));
    EXPECT_EQ(text(page->dxDBGridDenied, 0, 4), QStringLiteral("No valid inscription"));
    EXPECT_EQ(text(page->dxDBGridDenied, 1, 0), QString());
    EXPECT_EQ(text(page->dxDBGridDenied, 1, 1), QString());
    EXPECT_EQ(text(page->dxDBGridDenied, 1, 5), QStringLiteral("9999"));
    // A period reaching back takes the earlier refusal too.
    page->DTPFromDen->setDate(today.addDays(-7));
    QTest::mouseClick(page->bbSelDenied, Qt::LeftButton);
    ASSERT_EQ(page->dxDBGridDenied->model()->rowCount(), 3);
    EXPECT_EQ(text(page->dxDBGridDenied, 0, 4), QStringLiteral("Too early"));

    QTemporaryDir dir;
    const QString book = dir.filePath(QStringLiteral("refused.xlsx"));
    page->askExportFile = [book] { return book; };
    EXPECT_EQ(frame_->commands().run("atbVisExcel"), CommandTable::Outcome::Done);
    const std::vector<XlsxSheet> sheets = ReadXlsx(book);
    ASSERT_EQ(sheets.size(), 1u);
    ASSERT_EQ(sheets[0].rows.size(), 4u);
    EXPECT_EQ(sheets[0].rows[0].at(1).value, GetCaption(223));
    EXPECT_EQ(sheets[0].rows[0].at(5).value, QStringLiteral("Member number"));
    EXPECT_EQ(sheets[0].rows[2].at(1).value, QStringLiteral("Ann Meyer"));
    EXPECT_EQ(sheets[0].rows[2].at(4).value, QStringLiteral("No valid inscription"));
    EXPECT_EQ(sheets[0].rows[3].at(4).value, QStringLiteral("Unknown card"));
    // The day of each refusal is a date in the workbook, not the text the grid shows.
    for (const auto& [row, day] : {std::pair{1, today.addDays(-3)}, std::pair{2, today}, std::pair{3, today}})
        expectDateCell(sheets[0].rows[size_t(row)].at(2), day);
    EXPECT_TRUE(boxes_.empty());
}

// Today's visitor's photo: his JPEG, else his bitmap; a visitor without a photo or without a
// member hides it, and so does an open check-in screen.
TEST_F(VisitorsPageTest, TheCurrentVisitorsPhotoShows) {
    const QTime now = QTime::currentTime();
    const QTime checkin(now.hour(), now.minute());
    QDir().mkpath(data_->PhotosDir);
    QImage picture(40, 50, QImage::Format_RGB32);
    picture.fill(Qt::darkGreen);
    ASSERT_TRUE(picture.save(data_->PhotosDir + QStringLiteral("42.jpg")));
    ASSERT_TRUE(picture.save(data_->PhotosDir + QStringLiteral("43.bmp")));
    struct Case {
        int client;
        bool shown;
    };
    const Case cases[] = {{42, true}, {43, true}, {44, false}, {0, false}};
    for (const Case& c : cases) {
        if (c.client > 0)
            execSql(data_->database(), "INSERT INTO Members (Number, Name, Lastname) VALUES (?, ?, ?)",
                    {c.client, QStringLiteral("N%1").arg(c.client), QStringLiteral("Visitor")});
        insertVisit(*data_, {{QStringLiteral("ClientID"), c.client}, {QStringLiteral("VisitDate"), QDate::currentDate()},
                             {QStringLiteral("Checkin"), checkin}, {QStringLiteral("TimeZone"), checkin.hour()},
                             {QStringLiteral("CliName"), QStringLiteral("Day guest")}});
    }
    TVisitorsPage* page = openFrame();
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(frame_->showPage(pgVisitors));
    QAbstractItemModel* model = page->dxVisitors->model();
    ASSERT_EQ(model->rowCount(), 4);
    // While the check-in screen is open no photo is read here, and none of before is shown
    // either; each visitor's box holds his own picture or none.
    for (const bool checkinOpen : {false, true}) {
        std::unique_ptr<TfrmCheckin> checkinScreen;
        if (checkinOpen) checkinScreen = std::make_unique<TfrmCheckin>(*data_, nullptr, nullptr);
        for (const Case& c : cases) {
            const QString name = c.client > 0 ? QStringLiteral("N%1 Visitor").arg(c.client) : QStringLiteral("Day guest");
            const QModelIndexList found = model->match(model->index(0, 1), Qt::DisplayRole, name, 1, Qt::MatchExactly);
            ASSERT_EQ(found.size(), 1) << name.toStdString();
            page->dxVisitors->setCurrentIndex(found.first());
            const bool shown = c.shown && !checkinOpen;
            EXPECT_EQ(page->fcImPhotoVis->isVisible(), shown) << c.client << " check-in open " << checkinOpen;
            EXPECT_EQ(page->fcImPhotoVis->pixmap().isNull(), !shown) << c.client << " check-in open " << checkinOpen;
        }
    }
}

}  // namespace
