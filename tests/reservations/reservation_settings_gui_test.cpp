// The reservation settings window under the offscreen platform: opened from the settings menu,
// a horizon above the limit saved and shown as 31, the free-booking-after boxes exclusive, a bad
// number stopping the save before anything is written, the maintenance buttons kept to the
// settings menu's level, and the penalty product chosen with the product chooser.
#include "app/desk_program.h"
#include "ledger/pos_dialogs.h"
#include "pos/ui/payment_form_methods.h"
#include "app/frame_modules.h"
#include "core/base/app_paths.h"
#include "core/base/ini_file.h"
#include "core/base/startup_options.h"
#include "core/db/sql.h"
#include "core/settings/workstation_settings.h"
#include "core/texts/captions.h"
#include "core/ui/main_window.h"
#include "core/ui/message_boxes.h"
#include "core/users/current_user.h"
#include "core/users/login.h"
#include "pos/ui/product_picker_form.h"
#include "reservations/ui/reservation_settings_form.h"
#include "tests/support/desk_window_fixture.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

using namespace vd;
using namespace vd::test;

namespace {

// These tests drive the settings window itself, either through the main window's menu command or
// as a form built on the stack whose click handlers are called directly. What the form does is
// then read back from its widgets, the ini file, ws() and the IDS row. Message boxes are recorded
// in boxes_ and answered with yes, so none of them waits for a user. Windows that run modally are
// handled by a zero timer queued before the call that opens them, since that call returns only
// once they are closed.
class ReservationSettingsScreenTest : public DeskWindowTest {
protected:
    void SetUp() override {
        DeskWindowTest::SetUp();
        CurrentUser().AccessLevel = 3;
        recordBoxes(boxes_, [](const MessageBoxPlan&) { return int(mrYes); });
        if (!scalar(d(), "SELECT COUNT(*) FROM IDS").toInt()) execSql(d(), "INSERT INTO IDS (basNo) VALUES (1)");
        execSql(d(), "INSERT INTO Products (ID, Code, Name) VALUES (7, 'NOSHOW', 'No-show fee'), (8, 'WATER', 'Water')");
    }
    QString iniValue(const QString& key) {
        return IniFile::load(iniFilePath()).value(QStringLiteral("Settings"), key).value_or(QStringLiteral("<missing>"));
    }

    std::vector<int> boxes_;
};

}  // namespace

TEST_F(ReservationSettingsScreenTest, SettingsMenuOpensTheWindow) {
    startProgram();
    TfrmMain& main = program_->mainWindow();
    ASSERT_TRUE(main.commands().hasHandler(QStringLiteral("ressettings1")));
    QString shown;
    // The timer must be queued first: it fires inside the event loop of the opened window, reads
    // the title and closes it. Without it the handler call below would not return.
    QTimer::singleShot(0, [&] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* form = qobject_cast<TfrmReservSettings*>(w)) {
                shown = form->windowTitle();
                form->bbClose->click();
            }
    });
    main.commands().handler(QStringLiteral("ressettings1"))();
    EXPECT_EQ(shown, GetCaption(2308));
}

TEST_F(ReservationSettingsScreenTest, SavesEveryFieldAndShowsTheCappedHorizon) {
    TfrmReservSettings form(*data_, nullptr);
    // An ASSERT, because the lines after it use the returned pointer.
    ASSERT_NE(form.field("MaxResDays"), nullptr);
    EXPECT_TRUE(form.field("maxResDaysDesktop")->text().isEmpty());
    form.field("MaxResDays")->setText("45");
    form.field("MaxReservPerDay")->clear();

    // Ticking one free-booking-after box clears the other.
    QCheckBox* after = form.box("FreebookingAfter");
    QCheckBox* always = form.box("FreebookingAfterAlways");
    // click() emits clicked() as a user's click does, which setChecked() would not.
    after->click();
    EXPECT_TRUE(after->isChecked());
    always->click();
    EXPECT_TRUE(always->isChecked());
    EXPECT_FALSE(after->isChecked());

    form.bbSaveClick();
    // The cap is applied without a message: the 45 typed above is shown and saved as 31, and the
    // emptied MaxReservPerDay is saved as 1.
    EXPECT_TRUE(boxes_.empty());
    EXPECT_EQ(form.result(), QDialog::Accepted);
    EXPECT_EQ(form.field("MaxResDays")->text(), QStringLiteral("31"));
    EXPECT_EQ(iniValue("MaxResDays"), QStringLiteral("31"));
    EXPECT_EQ(iniValue("MaxReservPerDay"), QStringLiteral("1"));
    EXPECT_EQ(iniValue("FreebookingAfterAlways"), QStringLiteral("1"));
    EXPECT_EQ(iniValue("FreebookingAfter"), QStringLiteral("0"));
    EXPECT_EQ(ws().MaxResDays, 31);
}

TEST_F(ReservationSettingsScreenTest, BadNumberStopsTheSaveBeforeAnythingIsWritten) {
    TfrmReservSettings form(*data_, nullptr);
    // A valid change is made beside the bad number, so a save that wrote part of the fields would
    // show up in the checks below.
    form.box("ShowNow")->setChecked(false);
    form.field("NowBookHours")->setText("many");
    form.bbSaveClick();
    EXPECT_EQ(boxes_, std::vector<int>{4000});
    EXPECT_NE(form.result(), QDialog::Accepted);
    EXPECT_EQ(iniValue("ShowNow"), QStringLiteral("<missing>"));
    EXPECT_TRUE(ws().ShowNow);
}

TEST_F(ReservationSettingsScreenTest, MaintenanceNeedsTheSettingsLevelAndAsksFirst) {
    {
        // The level is set before the form is built, and the second half builds a new form, so the
        // test does not depend on an open window noticing a change of level.
        CurrentUser().AccessLevel = 2;
        TfrmReservSettings form(*data_, nullptr);
        EXPECT_FALSE(form.btUser->isEnabled());
        EXPECT_FALSE(form.btCorrect->isEnabled());
        // A disabled button ignores click(), so the handler is called directly. It has to refuse
        // by itself, with 4003 and without the question 4001.
        form.btCorrectClick();
        EXPECT_EQ(boxes_, std::vector<int>{4003});
    }
    boxes_.clear();
    CurrentUser().AccessLevel = 3;
    TfrmReservSettings form(*data_, nullptr);
    EXPECT_TRUE(form.btCorrect->isEnabled());
    form.btCorrectClick();
    // The question 4001 comes first; the recorded yes lets the job run, and 4004 follows it.
    EXPECT_EQ(boxes_, (std::vector<int>{4001, 4004}));
}

TEST_F(ReservationSettingsScreenTest, PenaltyProductComesFromTheChooser) {
    // The chooser is pos's, given to the screen as the program's main window gives it.
    installPosDialogHooks(data_->hooks().get<PosDialogHooks>());
    TfrmReservSettings form(*data_, nullptr);
    // The chooser blocks btSelSubgroupClick() until it is closed, so the choice is queued
    // beforehand.
    QTimer::singleShot(0, [&] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* picker = qobject_cast<TfrmselProd1*>(w)) {
                // Real key events make the search box react as it does to typing; the lower-case
                // text also shows that case does not matter. WATER is there as the product that
                // must not be picked.
                QTest::keyClicks(picker->edSearch, "nos");  // jumps to the code NOSHOW
                picker->bbOK->click();
            }
    });
    form.btSelSubgroupClick();
    EXPECT_EQ(form.edPenaltyProduct->text(), QStringLiteral("No-show fee"));
    form.edPenaltyCnt->setText("2");
    form.bbSaveClick();
    EXPECT_EQ(scalar(d(), "SELECT PenaltyProdID FROM IDS").toInt(), 7);
    EXPECT_EQ(scalar(d(), "SELECT PenaltyCnt FROM IDS").toInt(), 2);

    // A second form has only the saved row to go by, so the name shown proves that the product
    // number was stored and looked up again.
    TfrmReservSettings again(*data_, nullptr);
    EXPECT_EQ(again.edPenaltyProduct->text(), QStringLiteral("No-show fee"));
    again.btClearProductClick();
    again.bbSaveClick();
    // The test clears only the product, yet the saved count of 2 is emptied with it.
    EXPECT_TRUE(scalar(d(), "SELECT PenaltyProdID FROM IDS").isNull());
    EXPECT_TRUE(scalar(d(), "SELECT PenaltyCnt FROM IDS").isNull());
}

// Every field reads as a caption, not as its key, and Tab walks each page's fields in the order
// they are listed (numbers, then switches) before it leaves for Save and Close.
TEST_F(ReservationSettingsScreenTest, FieldsHaveCaptionsAndTabWalksEachPageInOrder) {
    TfrmReservSettings form(*data_, nullptr);
    for (const ReservationSettingField& f : reservationSettingFields()) {
        const QString key = QLatin1String(f.key);
        QString text;
        if (f.flag) {
            text = form.box(key)->text();
        } else {
            // A line edit has no caption of its own; the label belonging to it is found through
            // its buddy link.
            for (const QLabel* label : form.findChildren<QLabel*>())
                if (label->buddy() == form.field(key)) text = label->text();
        }
        EXPECT_EQ(text, GetCaption(f.caption)) << f.key;
        // The comparison above would also pass if the window and GetCaption() both gave the bare
        // key or nothing, so those two cases are ruled out separately.
        EXPECT_NE(GetCaption(f.caption), key) << f.key;
        EXPECT_FALSE(GetCaption(f.caption).isEmpty()) << f.key;
    }
    form.show();
    QApplication::setActiveWindow(&form);
    // Keyboard focus exists only in an active window; without the wait focusWidget() could be null
    // in the loop below.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    const auto& groups = reservationSettingGroups();
    for (int page = 0; page < int(groups.size()); ++page) {
        // Page and group share an index, so the pages must stand in the order of
        // reservationSettingGroups().
        form.pcPages->setCurrentIndex(page);
        QStringList expected;
        // Two passes over the same list put numbers before switches and keep the listed order
        // within each: a switch, a number and a switch are expected as number, first switch,
        // second switch.
        for (bool flags : {false, true})
            for (const ReservationSettingField& f : reservationSettingFields())
                if (f.group == groups[size_t(page)] && f.flag == flags) expected << QLatin1String(f.key);
        expected << QStringLiteral("bbSave") << QStringLiteral("bbClose");
        // Each walk starts on the page control itself, so the first Tab has to land on the page's
        // first field.
        form.pcPages->setFocus();
        QStringList walked;
        for (int i = 0; i < expected.size(); ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            // Fields are recognised by object name, which must therefore equal the setting's key.
            walked << QApplication::focusWidget()->objectName();
        }
        EXPECT_EQ(walked, expected) << "page " << page;
    }
}

TEST_F(ReservationSettingsScreenTest, EachSaveFromTheMenuAsksForTheWorkstationsRegistrationOnce) {
    execSql(d(), "INSERT INTO Registration (ID, Name, SupNo) VALUES (1, 'Club', '4711')");
    startProgram();
    // Registered at the support site already: only a forced request queues it.
    execSql(d(), "INSERT INTO SuppComp (IdVelm, IDCentral) VALUES (?, '55')", {ws().ComputerNumber});
    auto saveFromTheMenu = [&] {
        QTimer::singleShot(0, [&] {
            for (QWidget* w : QApplication::topLevelWidgets())
                if (auto* form = qobject_cast<TfrmReservSettings*>(w); form && form->isVisible()) {
                    form->bbSave->click();
                    // The handler returns only when the window is gone, so it is closed here if
                    // saving has left it open.
                    if (form->isVisible()) form->bbClose->click();
                }
        });
        program_->mainWindow().commands().handler(QStringLiteral("ressettings1"))();
    };
    saveFromTheMenu();
    saveFromTheMenu();
    // Two saves leave one queued task for this workstation: the first requests it and the second
    // adds no duplicate.
    EXPECT_EQ(scalar(d(), "SELECT COUNT(*) FROM uploadtasks WHERE command = 103 AND ID = ?", {ws().ComputerNumber}).toInt(), 1);
}
