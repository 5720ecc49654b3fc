// The inscription analysis as a manager uses it: opened from the main window's menu entry, March
// 2024 refreshed, the figures found in the grid and in its workbook, the new members of a type
// put into a new mail group through the mailing (once with the group cancelled: nothing), and
// the members behind a group's figure written to a workbook.
#include "statistics/ui/inscription_analysis_form.h"

#include "agenda/ui/mailing_form.h"
#include "core/db/sql.h"
#include "core/frame/frame_commands.h"
#include "core/texts/captions.h"
#include "core/ui/main_window.h"
#include "statistics/member_list_handoff.h"
#include "tests/support/desk_window_fixture.h"
#include "tests/support/modal_forms.h"
#include "tests/support/wait_for.h"
#include "tests/support/xlsx_reader.h"

#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QStandardItemModel>
#include <QTemporaryDir>
#include <QTreeView>
#include <memory>

using namespace vd;
using namespace vd::test;

namespace {

class InscriptionAnalysisWindowTest : public DeskWindowTest {
protected:
    void fill() {
        execSql(d(), "INSERT INTO InscrTypes (ID, Name, GroupID) VALUES (10, 'Fit', 0), (11, 'Swim', 0)");
        for (int m = 1; m <= 3; ++m)
            execSql(d(), "INSERT INTO Members (Number, Lastname, Name, EMail) VALUES (?, ?, ?, ?)",
                    {m, QString("Last%1").arg(m), QString("First%1").arg(m), QString("m%1@club.be").arg(m)});
        const QString ins = "INSERT INTO Inscriptions (ID, ClientID, SubscrID, StartDate, EndDate, Restart, Restarted) "
                            "VALUES (?, ?, ?, ?, ?, ?, ?)";
        execSql(d(), ins, {1, 1, 10, QDate(2024, 3, 4), QDate(2025, 3, 3), false, false});   // new
        execSql(d(), ins, {2, 2, 10, QDate(2024, 3, 9), QDate(2025, 3, 8), false, false});   // new
        execSql(d(), ins, {3, 3, 11, QDate(2023, 1, 1), QDate(2024, 12, 31), false, false});  // runs
    }
    // The grid line of a type.
    static QModelIndex lineOf(TfrmAnalyt& form, const QString& name, int column) {
        const QAbstractItemModel* model = form.dxDBGridStat->model();
        for (int g = 0; g < model->rowCount(); ++g) {
            const QModelIndex head = model->index(g, 0);
            for (int r = 0; r < model->rowCount(head); ++r)
                if (model->index(r, 0, head).data().toString() == name) return model->index(r, column, head);
        }
        return {};
    }
};

TEST_F(InscriptionAnalysisWindowTest, RefreshThenNewMembersToAMailGroupAndWorkbooks) {
    fill();
    TfrmMain& main = startMainWindow(0);
    QTemporaryDir dir;
    const QString grid = dir.filePath("grid.xlsx"), members = dir.filePath("members.xlsx");
    bool opened = false, mailingShown = false;
    whenShown<TfrmAnalyt>([&](TfrmAnalyt& form) {
        opened = true;
        form.dxEd->setValue(2024);
        form.cbMonth->setCurrentIndex(2);
        QSignalSpy finished(&form, &TfrmAnalyt::refreshFinished);
        form.btRefr->click();
        EXPECT_FALSE(form.btRefr->isEnabled());  // a second press does nothing while it runs
        ASSERT_TRUE(waitFor([&] { return finished.size() == 1; }));
        EXPECT_TRUE(form.btRefr->isEnabled());
        EXPECT_EQ(lineOf(form, "Fit", iaTotal).data().toString(), "2");
        EXPECT_EQ(lineOf(form, "Fit", iaNew).data().toString(), "2");
        EXPECT_EQ(lineOf(form, "Swim", iaTotal).data().toString(), "1");
        EXPECT_EQ(lineOf(form, "Swim", iaNew).data().toString(), "");
        // Sorted by a header: the types of the group by their figure, the sums of all still last.
        const QAbstractItemModel* shown = form.dxDBGridStat->model();
        form.dxDBGridStat->sortByColumn(iaTotal, Qt::AscendingOrder);
        EXPECT_EQ(lineOf(form, "Swim", iaTotal).row(), 0);
        form.dxDBGridStat->sortByColumn(iaTotal, Qt::DescendingOrder);
        EXPECT_EQ(lineOf(form, "Fit", iaTotal).row(), 0);
        EXPECT_EQ(shown->index(shown->rowCount() - 1, iaName).data().toString(), GetCaption(kCaptionAnalysisGrandTotal));
        EXPECT_EQ(shown->index(shown->rowCount() - 1, iaTotal).data().toString(), "3");

        // The controls moved on: the lists stay with the grid's month.
        form.cbMonth->setCurrentIndex(5);
        form.dxDBGridStat->setCurrentIndex(lineOf(form, "Fit", iaExisting));
        form.popexcelPopup();
        EXPECT_FALSE(form.mailgroup1->isEnabled());  // no list behind Existing
        EXPECT_TRUE(form.Excel1->isEnabled());
        form.dxDBGridStat->setCurrentIndex(lineOf(form, "Fit", iaNew));
        form.popexcelPopup();
        EXPECT_TRUE(form.mailgroup1->isEnabled());

        // Cancelled: no group, nothing added, no mailing window.
        whenShown<TfrmEdmailgroup>([](TfrmEdmailgroup& editor) { editor.bbClose->click(); });
        form.mailgroup1->trigger();
        EXPECT_EQ(scalar(d(), "SELECT COUNT(*) FROM mailgroups").toInt(), 0);

        // Named and saved: the two new members in it, then the mailing window on it.
        whenShown<TfrmEdmailgroup>([&](TfrmEdmailgroup& editor) {
            editor.dbeName->setText("New in March");
            whenShown<TfrmMailing>([&](TfrmMailing& mailing) {
                mailingShown = true;
                EXPECT_EQ(mailing.user(), 0);
                mailing.reject();
            });
            editor.bbSave->click();
        });
        form.mailgroup1->trigger();

        form.askPath = [&](const QString&) { return grid; };
        form.Excel1->trigger();
        form.askPath = [&](const QString&) { return members; };
        form.dxDBGridStat->setCurrentIndex(lineOf(form, "Swim", iaTotal));
        form.subtotalgroupexcel1->trigger();
        form.bbClose->click();
    });
    main.commands().run(QStringLiteral("msAnalyt"));
    ASSERT_TRUE(opened);
    EXPECT_TRUE(mailingShown);

    EXPECT_EQ(scalar(d(), "SELECT COUNT(*) FROM mailgroups WHERE Name = 'New in March'").toInt(), 1);
    const int group = scalar(d(), "SELECT ID FROM mailgroups WHERE Name = 'New in March'").toInt();
    EXPECT_EQ(scalar(d(), "SELECT COUNT(*) FROM mailgrmembers WHERE \"group\" = ?", {group}).toInt(), 2);
    EXPECT_EQ(scalar(d(), "SELECT COUNT(*) FROM mailgrmembers WHERE \"group\" = ? AND ClientID IN (1, 2)", {group}).toInt(), 2);

    // The grid's workbook: Fit's line with Total 2 and New 2, and the sums of all.
    const std::vector<XlsxSheet> book = ReadXlsx(grid);
    ASSERT_EQ(book.size(), 1u);
    bool fit = false, all = false;
    for (const auto& row : book[0].rows) {
        if (row.size() < 4) continue;
        if (row[1].value == "Fit") {
            fit = true;
            EXPECT_EQ(row[2].value, "2");
            EXPECT_EQ(row[3].value, "2");
        }
        if (row[0].value == GetCaption(kCaptionAnalysisGrandTotal)) {
            all = true;
            EXPECT_EQ(row[2].value, "3");
        }
    }
    EXPECT_TRUE(fit);
    EXPECT_TRUE(all);
    // The group's Total in March: all three members (both types are in group 0), by e-mail.
    const std::vector<XlsxSheet> list = ReadXlsx(members);
    ASSERT_EQ(list.size(), 1u);
    ASSERT_EQ(list[0].rows.size(), 4u);
    EXPECT_EQ(list[0].rows[1][9].value, "m1@club.be");
    EXPECT_EQ(list[0].rows[3][9].value, "m3@club.be");
}

// Two deleted groups both show no name yet stay two lines: a line's member list holds the
// members its sums count. The whole grid's workbook follows the grid's order after a header sort.
TEST_F(InscriptionAnalysisWindowTest, GroupLinesByNumberAndTheWorkbookInTheGridsOrder) {
    fill();
    execSql(d(), "INSERT INTO InscrTypes (ID, Name, GroupID) VALUES (20, 'A', 8), (21, 'B', 9)");
    for (int m = 4; m <= 6; ++m) execSql(d(), "INSERT INTO Members (Number, Lastname, EMail) VALUES (?, 'L', ?)", {m, QString("m%1@club.be").arg(m)});
    const QString ins = "INSERT INTO Inscriptions (ID, ClientID, SubscrID, StartDate, EndDate, Restart, Restarted) VALUES (?, ?, ?, ?, ?, ?, ?)";
    const int made[][3] = {{4, 4, 20}, {5, 5, 21}, {6, 6, 21}};  // inscription, member, type
    for (const auto& r : made) execSql(d(), ins, {r[0], r[1], r[2], QDate(2023, 1, 1), QDate(2024, 12, 31), false, false});
    QTemporaryDir dir;
    TfrmAnalyt form(*data_, nullptr, QDate(2024, 6, 15));
    form.dxEd->setValue(2024);
    form.cbMonth->setCurrentIndex(2);
    QSignalSpy finished(&form, &TfrmAnalyt::refreshFinished);
    form.btRefr->click();
    ASSERT_TRUE(waitFor([&] { return finished.size() == 1; }));
    const QAbstractItemModel* shown = form.dxDBGridStat->model();
    ASSERT_EQ(shown->rowCount(), 4);  // the groups 8, 9 and Standard, and the sums of all
    const QModelIndex groupB = lineOf(form, "B", iaTotal).parent().siblingAtColumn(iaTotal);
    EXPECT_EQ(shown->rowCount(groupB.siblingAtColumn(0)), 1);
    EXPECT_EQ(groupB.data().toString(), "2");
    form.askPath = [&](const QString&) { return dir.filePath("b.xlsx"); };
    form.dxDBGridStat->setCurrentIndex(groupB);
    form.subtotalgroupexcel1->trigger();
    const std::vector<XlsxSheet> list = ReadXlsx(dir.filePath("b.xlsx"));
    ASSERT_EQ(list.size(), 1u);
    ASSERT_EQ(list[0].rows.size(), 3u);  // the titles and members 5 and 6
    EXPECT_EQ(list[0].rows[1][9].value, "m5@club.be");
    EXPECT_EQ(list[0].rows[2][9].value, "m6@club.be");

    form.dxDBGridStat->sortByColumn(iaTotal, Qt::DescendingOrder);
    form.askPath = [&](const QString&) { return dir.filePath("grid.xlsx"); };
    form.Excel1->trigger();
    const std::vector<XlsxSheet> book = ReadXlsx(dir.filePath("grid.xlsx"));
    ASSERT_EQ(book.size(), 1u);
    QStringList names;
    for (size_t r = 1; r < book[0].rows.size(); ++r)
        if (book[0].rows[r].size() > 1 && !book[0].rows[r][1].value.isEmpty()) names << book[0].rows[r][1].value;
    EXPECT_EQ(names, QStringList({"Fit", "Swim", "B", "A"}));
}

// When the members cannot be put in the new mail group (the group went meanwhile, or the write
// fails), the group is taken away again, the failure is said and no mailing window opens.
TEST_F(InscriptionAnalysisWindowTest, AFailedFillingTakesTheNewMailGroupAway) {
    fill();
    startMainWindow(0);
    std::vector<int> boxes;
    recordBoxes(boxes);
    const auto hook = data_->hooks().get<MemberListHooks>().toNewMailGroup;
    ASSERT_TRUE(hook);
    auto active = std::make_shared<bool>(true);
    bool mailingShown = false;
    const auto mailingWatch = [&, active] {
        whenShown<TfrmMailing>([&, active](TfrmMailing& mailing) {
            if (!*active) return;
            mailingShown = true;
            mailing.reject();
        });
    };
    // Gone at another desk as soon as it was saved.
    whenShown<TfrmEdmailgroup>([&](TfrmEdmailgroup& editor) {
        editor.dbeName->setText("Gone");
        mailingWatch();
        editor.bbSave->click();
        execSql(d(), "DELETE FROM mailgroups");
    });
    EXPECT_FALSE(hook(*data_, nullptr, {1, 2}));
    EXPECT_EQ(boxes, std::vector<int>{7223});
    // The write refused: the group made for it goes again.
    execSql(d(), "CREATE TRIGGER refuse_members BEFORE INSERT ON mailgrmembers BEGIN SELECT RAISE(ABORT, 'refused'); END");
    boxes.clear();
    whenShown<TfrmEdmailgroup>([&](TfrmEdmailgroup& editor) {
        editor.dbeName->setText("Refused");
        mailingWatch();
        editor.bbSave->click();
    });
    EXPECT_FALSE(hook(*data_, nullptr, {1, 2}));
    EXPECT_EQ(boxes, std::vector<int>{7223});
    EXPECT_EQ(scalar(d(), "SELECT COUNT(*) FROM mailgroups").toInt(), 0);
    EXPECT_EQ(scalar(d(), "SELECT COUNT(*) FROM mailgrmembers").toInt(), 0);
    EXPECT_FALSE(mailingShown);
    *active = false;
}

}  // namespace
