// The management overview's window: its controls, a press that builds off the window's thread
// on a connection of its own behind a progress window (buttons off meanwhile), the months and
// themes the build is given, the composite previewed and the workbooks written from the stored
// tables, and a cancel or an error that leaves every stored table as it was; and the main
// window's command opening it.
#include "statistics/ui/overview_form.h"

#include "core/db/data_module.h"
#include "core/db/sql.h"
#include "core/frame/frame_commands.h"
#include "core/texts/captions.h"
#include "core/ui/main_window.h"
#include "core/ui/message_boxes.h"
#include "statistics/overview_reports.h"
#include "tests/support/desk_window_fixture.h"
#include "tests/support/modal_forms.h"
#include "tests/support/wait_for.h"
#include "tests/support/test_db.h"
#include "tests/support/xlsx_reader.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QElapsedTimer>
#include <QListWidget>
#include <QProgressDialog>
#include <QPushButton>
#include <QSemaphore>
#include <QSignalSpy>
#include <QSpinBox>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QThread>
#include <QLabel>
#include <atomic>

using namespace vd;
using namespace vd::test;

namespace {

OverviewTable oneRow(const QString& name, const QString& figure) {
    OverviewTable t;
    t.append(name).m[0] = figure;
    return t;
}

class OverviewFormTest : public DataTest {
protected:
    void SetUp() override {
        DataTest::SetUp();
        if (IsSkipped()) return;
        setMessageBoxPresenter([this](const MessageBoxPlan& plan) {
            shown.push_back(plan.number);
            return 1;
        });
        // What an earlier press left.
        StoreOverviewTables(*data_, {{OverviewTheme::Members, oneRow("old members", "1")},
                                     {OverviewTheme::Visits, oneRow("old visits", "2")}});
    }
    void TearDown() override {
        setMessageBoxPresenter({});
        DataTest::TearDown();
    }
    std::unique_ptr<TfrmOverRepSel> makeForm() {
        hooks.today = QDate(2009, 11, 17);
        hooks.preview = [this](const TicketLayout& l) { previews.push_back(l); };
        auto form = std::make_unique<TfrmOverRepSel>(*data_, hooks);
        form->show();
        return form;
    }
    void expectStoredAsBefore() {
        EXPECT_EQ(ReadOverviewTable(*data_, OverviewTheme::Members).rows, oneRow("old members", "1").rows);
        EXPECT_EQ(ReadOverviewTable(*data_, OverviewTheme::Visits).rows, oneRow("old visits", "2").rows);
    }
    std::vector<int> shown;
    OverviewFormHooks hooks;
    std::vector<TicketLayout> previews;
};

TEST_P(OverviewFormTest, TheControlsStartWithEveryThemeAndMonthTickedOnToday) {
    auto form = makeForm();
    EXPECT_EQ(form->windowTitle(), GetCaption(1644));
    ASSERT_EQ(form->cbItems->count(), 7);
    const int captions[] = {24, 433, 1637, 73, 1638, 1639, 1951};
    for (int i = 0; i < 7; ++i) {
        EXPECT_EQ(form->cbItems->item(i)->text(), GetCaption(captions[i]));
        EXPECT_EQ(form->cbItems->item(i)->checkState(), Qt::Checked);
    }
    EXPECT_EQ(form->cbSelMonth->text(), GetCaption(1641));
    EXPECT_EQ(form->cbPrevYear->text(), GetCaption(1642));
    EXPECT_EQ(form->cbPrevMonth->text(), GetCaption(1643));
    for (QCheckBox* box : {form->cbSelMonth, form->cbPrevYear, form->cbPrevMonth}) EXPECT_TRUE(box->isChecked());
    EXPECT_EQ(form->dxEd->value(), 2009);
    ASSERT_EQ(form->cbMonth->count(), 12);
    EXPECT_EQ(form->cbMonth->itemText(0), GetCaption(706));
    EXPECT_EQ(form->cbMonth->currentText(), GetCaption(716));
    EXPECT_EQ(form->btPrint->text(), GetCaption(30));
    EXPECT_EQ(form->btExcel->text(), QStringLiteral("->Excel"));
    EXPECT_EQ(form->bbClose->text(), GetCaption(92));
    // The keyboard walks the controls in their order on the window.
    QWidget* w = form->cbItems;
    QStringList order;
    for (int i = 0; i < 9; ++i, w = w->nextInFocusChain()) {
        while (w->focusPolicy() == Qt::NoFocus) w = w->nextInFocusChain();
        order << w->objectName();
    }
    EXPECT_EQ(order.mid(0, 9), QStringList({"cbItems", "cbSelMonth", "dxEd", "qt_spinbox_lineedit", "cbMonth", "cbPrevYear",
                                             "cbPrevMonth", "btPrint", "btExcel"}).mid(0, 9));
}

TEST_P(OverviewFormTest, WithoutAMonthAPressDoesNothing) {
    int calls = 0;
    hooks.build = [&](OverviewBuild&, const std::vector<OverviewTheme>&) {
        ++calls;
        return OverviewResults{};
    };
    auto form = makeForm();
    QSignalSpy finished(form.get(), &TfrmOverRepSel::pressFinished);
    for (QCheckBox* box : {form->cbSelMonth, form->cbPrevYear, form->cbPrevMonth}) box->setChecked(false);
    form->btPrint->click();
    form->btExcel->click();
    EXPECT_FALSE(form->building());
    EXPECT_EQ(form->progress(), nullptr);
    QApplication::processEvents();
    EXPECT_EQ(calls, 0);
    EXPECT_TRUE(finished.isEmpty());
    EXPECT_TRUE(previews.empty());
}

TEST_P(OverviewFormTest, APressBuildsOffTheWindowThreadThenStoresAndPreviewsAndExports) {
    const QString mainConnection = data_->database().connectionName();
    QThread* windowThread = QThread::currentThread();
    QSemaphore go;
    std::atomic<bool> offThread{false}, ownConnection{false};
    std::atomic<int> members{-1};
    OverviewMonths seen;
    std::vector<OverviewTheme> themesSeen;
    execSql(d(), "INSERT INTO Members (Number, Name, Lastname) VALUES (5, 'Ann', 'Other'), (6, 'Bo', 'Berg')");
    hooks.build = [&](OverviewBuild& b, const std::vector<OverviewTheme>& themes) {
        offThread = QThread::currentThread() != windowThread;
        ownConnection = b.db.connectionName() != mainConnection;
        members = scalar(b.db, "SELECT COUNT(*) FROM Members").toInt();
        seen = b.months;
        themesSeen = themes;
        b.setStatusTable(GetCaption(ThemeInfo(OverviewTheme::Visits).statusCaption));
        b.setStatusStep(QStringLiteral("visits per week"));
        go.acquire();  // the test looks at the window meanwhile
        return OverviewResults{{OverviewTheme::Visits, oneRow("Visits in total", "321")},
                               {OverviewTheme::ActAverages, oneRow("Average", "4.5")}};
    };
    auto form = makeForm();
    form->dxEd->setValue(2008);
    form->cbMonth->setCurrentIndex(0);
    for (int i = 0; i < 7; ++i)
        if (i != 1 && i != 6) form->cbItems->item(i)->setCheckState(Qt::Unchecked);
    QSignalSpy finished(form.get(), &TfrmOverRepSel::pressFinished);
    form->btPrint->click();

    // While it builds the window answers, its buttons are off and the progress names the step.
    ASSERT_TRUE(waitFor([&] { return form->statusStep->text() == QStringLiteral("visits per week"); }));
    EXPECT_TRUE(form->building());
    for (QPushButton* b : {form->btPrint, form->btExcel, form->bbClose}) EXPECT_FALSE(b->isEnabled());
    ASSERT_NE(form->progress(), nullptr);
    EXPECT_TRUE(form->progress()->isVisible());
    EXPECT_EQ(form->progress()->labelText(), GetCaption(433) + "\nvisits per week");
    EXPECT_EQ(form->statusTheme->text(), GetCaption(433));
    form->btPrint->click();  // a second press while it builds is not taken
    go.release();
    ASSERT_TRUE(waitFor([&] { return finished.size() == 1; }));
    QApplication::processEvents();
    EXPECT_EQ(finished.size(), 1);
    for (QPushButton* b : {form->btPrint, form->btExcel, form->bbClose}) EXPECT_TRUE(b->isEnabled());
    EXPECT_EQ(form->progress(), nullptr);

    EXPECT_TRUE(offThread);
    EXPECT_TRUE(ownConnection);
    EXPECT_EQ(members, 2);
    // January 2008 against January 2007 and December 2007.
    EXPECT_EQ(seen.record(1).startDate, QDate(2008, 1, 1));
    EXPECT_EQ(seen.record(2).startDate, QDate(2007, 1, 1));
    EXPECT_EQ(seen.record(3).startDate, QDate(2007, 12, 1));
    EXPECT_EQ(seen.record(3).endDate, QDate(2007, 12, 31));
    EXPECT_EQ(themesSeen, std::vector<OverviewTheme>({OverviewTheme::Visits, OverviewTheme::ActAverages}));

    // Stored: the themes built replace theirs, the members' table stays.
    EXPECT_EQ(ReadOverviewTable(*data_, OverviewTheme::Visits).rows, oneRow("Visits in total", "321").rows);
    EXPECT_EQ(ReadOverviewTable(*data_, OverviewTheme::Members).rows, oneRow("old members", "1").rows);
    ASSERT_EQ(previews.size(), 1u);
    const QStringList lines = previews[0].textLines();
    EXPECT_TRUE(lines.contains(GetCaption(433)));
    EXPECT_TRUE(lines.contains(GetCaption(1951)));
    EXPECT_FALSE(lines.contains(GetCaption(1644)));
    EXPECT_TRUE(lines.filter(QStringLiteral("Visits in total 321")).size() == 1) << lines.join('|').toStdString();
    EXPECT_TRUE(shown.empty());

    // "->Excel": a save dialog per theme with its proposed name, the workbooks from the stored rows.
    QTemporaryDir dir;
    QStringList proposed;
    // A fresh window with the export hook (hooks are given at creation).
    hooks.askPath = [&](const QString& name) {
        proposed << name;
        return dir.filePath(QString::number(proposed.size()) + QStringLiteral(".xlsx"));
    };
    auto exporting = makeForm();
    exporting->dxEd->setValue(2008);
    exporting->cbMonth->setCurrentIndex(0);
    for (int i = 0; i < 7; ++i)
        if (i != 1 && i != 6) exporting->cbItems->item(i)->setCheckState(Qt::Unchecked);
    QSignalSpy exported(exporting.get(), &TfrmOverRepSel::pressFinished);
    go.release();
    exporting->btExcel->click();
    ASSERT_TRUE(waitFor([&] { return exported.size() == 1; }));
    EXPECT_EQ(proposed, QStringList({GetCaption(433) + "_2008_" + GetCaption(706) + ".xlsx",
                                     GetCaption(1951) + "_2008_" + GetCaption(706) + ".xlsx"}));
    const std::vector<XlsxSheet> book = ReadXlsx(dir.filePath("1.xlsx"));
    ASSERT_EQ(book.size(), 1u);
    ASSERT_GE(book[0].rows.size(), 2u);
    ASSERT_GE(book[0].rows[1].size(), 2u);
    EXPECT_EQ(book[0].rows[1][0].value, QStringLiteral("Visits in total"));
    EXPECT_EQ(book[0].rows[1][1].value, QStringLiteral("321"));
    EXPECT_EQ(previews.size(), 1u);
}

TEST_P(OverviewFormTest, ACancelOrAnErrorMidBuildLeavesTheStoredTablesAsTheyWere) {
    QSemaphore go;
    std::atomic<bool> passedCancel{false};
    bool fail = false;
    hooks.build = [&](OverviewBuild& b, const std::vector<OverviewTheme>&) {
        OverviewResults out;
        b.setStatusTable(GetCaption(24));
        out.emplace_back(OverviewTheme::Members, oneRow("new members", "9"));
        b.setStatusTable(GetCaption(433));
        go.acquire();
        if (fail) throw DbError(QStringLiteral("the server went away in the middle"));
        b.setStatusStep(QStringLiteral("after the cancel"));  // throws: the user cancelled
        passedCancel = true;
        out.emplace_back(OverviewTheme::Visits, oneRow("new visits", "9"));
        return out;
    };
    auto form = makeForm();
    for (bool failing : {false, true}) {
        fail = failing;
        QSignalSpy finished(form.get(), &TfrmOverRepSel::pressFinished);
        form->btPrint->click();
        ASSERT_TRUE(waitFor([&] { return form->statusTheme->text() == GetCaption(433); }));
        if (!failing) {
            auto* cancel = form->progress()->findChild<QPushButton*>();
            ASSERT_NE(cancel, nullptr);
            cancel->click();  // as the user does
        }
        go.release();
        ASSERT_TRUE(waitFor([&] { return finished.size() == 1; }));
        expectStoredAsBefore();
        EXPECT_TRUE(previews.empty());
        EXPECT_FALSE(form->building());
        EXPECT_TRUE(form->btPrint->isEnabled());
    }
    EXPECT_FALSE(passedCancel);
    // The cancel is no error; the error is told by number.
    EXPECT_EQ(shown, std::vector<int>({5800}));
}

}  // namespace

VELDESK_INSTANTIATE_ENGINES(OverviewFormTest);

namespace {

class OverviewCommandTest : public DeskWindowTest {};

TEST_F(OverviewCommandTest, TheExecutiveSummaryOpensTheOverviewModallyOverTheMainWindow) {
    TfrmMain& main = startMainWindow(0);
    int opened = 0;
    bool modal = false;
    QWidget* owner = nullptr;
    whenShown<TfrmOverRepSel>([&](TfrmOverRepSel& form) {
        ++opened;
        modal = form.isModal();
        owner = form.parentWidget();
        form.bbClose->click();
    });
    main.commands().run(QStringLiteral("msExecsummary"));
    EXPECT_EQ(opened, 1);
    EXPECT_TRUE(modal);
    EXPECT_EQ(owner, &main);
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(main.findChildren<TfrmOverRepSel*>().isEmpty());
}

}  // namespace
