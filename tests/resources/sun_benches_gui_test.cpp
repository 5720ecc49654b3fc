// The sun benches set-up under the offscreen platform: msSunbenches opens the list, whose new key
// opens the editor; the editor refuses a cool-down time of 0 with the focus on it, then saves a
// bench with its picture copied into "Activities"; a later edit shows the picture and removes it.
// And the minutes-card history: newest first, exported from its pop-up menu.
#include "app/desk_program.h"
#include "core/db/sql.h"
#include "core/db/table_rows.h"
#include "core/texts/captions.h"
#include "core/ui/main_window.h"
#include "resources/sunbenches.h"
#include "resources/ui/minute_card_history_form.h"
#include "resources/ui/sunbenches_form.h"
#include "tests/support/desk_window_fixture.h"
#include "tests/support/xlsx_reader.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <QToolButton>

using namespace vd;
using namespace vd::test;

namespace {

// Drives the sun bench list, its editor and the minutes-card history as a user would, by clicks
// and keys, and checks the database and the picture files afterwards. A click that opens a dialog
// does not return until that dialog closes, so a test first queues a zero-delay timer; it fires in
// the dialog's own event loop, finds the visible form through this helper, works on it and closes
// it. The helper returns null when no such form is showing, which the callbacks check before using
// it.
template <class Form>
Form* openForm() {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* f = qobject_cast<Form*>(w); f && f->isVisible()) return f;
    return nullptr;
}

class SunBenchesScreenTest : public DeskWindowTest {
protected:
    void SetUp() override {
        DeskWindowTest::SetUp();
        // Message boxes are answered by this function instead of waiting for a user, and their
        // message numbers are collected in boxes_ in the order they appear.
        recordBoxes(boxes_, [](const MessageBoxPlan&) { return 6; });  // Yes
    }
    std::vector<int> boxes_;
    QTemporaryDir pictures_;
};

}  // namespace

TEST_F(SunBenchesScreenTest, TheMemberTanningTabOpensTheBenchList) {
    TfrmMain& main = startProgram().mainWindow();
    auto* button = main.findChild<QToolButton*>(QStringLiteral("sbSunbenches"));
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->text(), GetCaption(999));
    ASSERT_NE(button->parentWidget(), nullptr);
    EXPECT_NE(button->parentWidget()->findChild<QLineEdit*>(QStringLiteral("DBEdTanWeek")), nullptr);  // on the tanning tab
    QAction* menu = main.command(QStringLiteral("msSunbenches"));
    ASSERT_NE(menu, nullptr);
    // The button follows the menu action's state, so the action is first made available, whatever
    // rights the started program gave it.
    menu->setVisible(true);
    menu->setEnabled(true);
    ASSERT_TRUE(button->isEnabled());
    bool opened = false;
    // Has to be queued before the click below, which comes back once the list is closed; without
    // the close in the callback the test would hang there.
    QTimer::singleShot(0, [&] {
        auto* list = openForm<TfrmSunbenches>();
        opened = list != nullptr;
        if (list) list->bbClose->click();
    });
    button->click();
    EXPECT_TRUE(opened);
    // Where the menu entry may not run, neither may the button.
    menu->setEnabled(false);
    EXPECT_FALSE(button->isEnabled());
}

TEST_F(SunBenchesScreenTest, TheSettingsEntrySavesABenchWithItsPicture) {
    QImage image(8, 6, QImage::Format_RGB32);
    image.fill(Qt::red);
    const QString chosen = QDir(pictures_.path()).filePath("ergoline.jpg");
    ASSERT_TRUE(image.save(chosen, "JPG"));

    TfrmMain& main = startProgram().mainWindow();
    ASSERT_TRUE(main.commands().hasHandler(QStringLiteral("msSunbenches")));
    // Stays -1 if the callback never gets as far as the count, which sets that failure apart from
    // an empty list.
    int listed = -1;
    QTimer::singleShot(0, [&] {
        auto* list = openForm<TfrmSunbenches>();
        ASSERT_NE(list, nullptr);
        // Queued from within the list's callback, ahead of the click on sbNew, because that click
        // in turn blocks until the editor is closed.
        QTimer::singleShot(0, [&] {
            auto* editor = openForm<TfrmEdSunb>();
            ASSERT_NE(editor, nullptr);
            QTest::keyClicks(editor->edName, "Ergoline 600");
            editor->edActivationTime->setValue(2);
            editor->edT[0]->setValue(12);
            editor->edTMAX[0]->setValue(15);
            // Takes the place of the file dialog, which would otherwise wait for a choice.
            editor->askPictureFile = [&] { return chosen; };
            editor->sbPicture->click();
            EXPECT_FALSE(editor->imPicture->pixmap().isNull());
            // The refused save must show message 14 and no other, keep the editor open and put the
            // focus on the field at fault. The save with 5 then closes the editor.
            editor->edCoolDownTime->setText("0");
            editor->bbSave->click();
            EXPECT_EQ(boxes_, std::vector<int>{14});
            EXPECT_TRUE(editor->isVisible());
            EXPECT_EQ(editor->focusWidget(), editor->edCoolDownTime);
            editor->edCoolDownTime->setText("5");
            editor->bbSave->click();
        });
        list->sbNew->click();
        // Reached after the editor has closed, so the count covers the bench just saved. Closing
        // the list then lets the command handler return.
        listed = list->dbgSunbenches->rowCount();
        list->bbClose->click();
    });
    main.commands().handler(QStringLiteral("msSunbenches"))();
    EXPECT_EQ(listed, 1);

    QSqlQuery q = execSql(d(), "SELECT IDS, Name, ActivationTime, CoolDownTime, T1, T1MAX, Picture FROM Sunbenches");
    ASSERT_TRUE(q.next());
    const int ids = q.value(0).toInt();
    EXPECT_EQ(q.value(1).toString(), "Ergoline 600");
    EXPECT_EQ(q.value(2).toInt(), 2);
    EXPECT_EQ(q.value(3).toInt(), 5);
    EXPECT_EQ(q.value(4).toInt(), 12);
    EXPECT_EQ(q.value(5).toInt(), 15);
    // The row keeps the bare file name; the folder is added by SunbenchPicturePath when the
    // picture is needed.
    EXPECT_EQ(q.value(6).toString(), "ergoline.jpg");
    const QString stored = SunbenchPicturePath(*data_, "ergoline.jpg");
    EXPECT_TRUE(QFile::exists(stored));
    // A second row would mean that the refused save had stored something as well.
    EXPECT_FALSE(q.next());

    // The edit shows the stored picture; removing it saves an empty name and keeps the file.
    TfrmSunbenches list(*data_, nullptr);
    list.show();
    // With one bench in the table, the list must stand on it by itself; the edit and delete clicks
    // below act on this current row.
    ASSERT_EQ(list.currentBench(), ids);
    QTimer::singleShot(0, [&] {
        auto* editor = openForm<TfrmEdSunb>();
        ASSERT_NE(editor, nullptr);
        EXPECT_EQ(editor->edCoolDownTime->text(), "5");
        EXPECT_FALSE(editor->imPicture->pixmap().isNull());
        editor->sbDelPicture->click();
        EXPECT_TRUE(editor->imPicture->pixmap().isNull());
        editor->bbSave->click();
    });
    list.sbEdit->click();
    EXPECT_EQ(scalar(d(), "SELECT Picture FROM Sunbenches WHERE IDS = ?", {ids}).toString(), "");
    EXPECT_TRUE(QFile::exists(stored));

    // Closed without saving: nothing changes.
    QTimer::singleShot(0, [&] {
        auto* editor = openForm<TfrmEdSunb>();
        ASSERT_NE(editor, nullptr);
        editor->edName->setText("Other");
        editor->bbClose->click();
    });
    list.sbEdit->click();
    EXPECT_EQ(scalar(d(), "SELECT Name FROM Sunbenches WHERE IDS = ?", {ids}).toString(), "Ergoline 600");

    // A bench a resource names stays, with the message; a free one goes.
    insertRow(*data_, "Resourses", {{"Name", "Sunbed 1"}, {"Tanning", true}, {"SB", ids}});
    // Drops the messages of the earlier steps, so that the next check sees those of the delete
    // alone.
    boxes_.clear();
    list.sbDel->click();
    // Message 9 is answered with Yes by the recorder, and the delete is refused after that, so the
    // row is still listed.
    EXPECT_EQ(boxes_, (std::vector<int>{9, kMsgSunbenchInUse}));
    EXPECT_EQ(list.dbgSunbenches->rowCount(), 1);
    // With the resource gone nothing refers to the bench any more, and the same click now removes
    // it.
    execSql(d(), "DELETE FROM Resourses");
    list.sbDel->click();
    EXPECT_EQ(list.dbgSunbenches->rowCount(), 0);
}

TEST_F(SunBenchesScreenTest, TheMinuteCardHistoryListsNewestFirstAndExports) {
    // The older line is stored first and has the later time of day, so neither the order of
    // storing nor the time alone could put "new" on top.
    insertRow(*data_, "MinuteCard", {{"ClientID", 4}, {"Date", QDate(2026, 1, 5)}, {"Time", QTime(9, 0)}, {"Before", 0}, {"Change", 30}, {"After", 30}, {"Reason", "old"}});
    insertRow(*data_, "MinuteCard", {{"ClientID", 4}, {"Date", QDate(2026, 2, 5)}, {"Time", QTime(8, 0)}, {"Before", 30}, {"Change", -10}, {"After", 20}, {"Reason", "new"}});
    TfrmOverMinute form(*data_, 4);
    ASSERT_EQ(form.dxDBGrid1->rowCount(), 2);
    EXPECT_EQ(form.dxDBGrid1->item(0, 6)->text(), "new");
    EXPECT_EQ(form.dxDBGrid1->item(1, 6)->text(), "old");
    EXPECT_EQ(form.dxDBGrid1->columnCount(), 7);

    QTemporaryDir dir;
    const QString path = QDir(dir.path()).filePath("minutes.xlsx");
    // Answers the question for a file name, so that the export runs without a dialog.
    form.askExportFile = [&] { return path; };
    form.Excel1->trigger();
    const auto sheets = ReadXlsx(path);
    ASSERT_EQ(sheets.size(), 1u);
    // One heading row and the two lines; rows[1] is therefore the newest line, with its columns in
    // the grid's order.
    ASSERT_EQ(sheets[0].rows.size(), 3u);
    EXPECT_EQ(sheets[0].rows[1][6].value, "new");
    EXPECT_EQ(sheets[0].rows[1][3].value, "-10");

    // A client without minutes-card lines gets an empty grid.
    TfrmOverMinute empty(*data_, 99);
    EXPECT_EQ(empty.dxDBGrid1->rowCount(), 0);
}
