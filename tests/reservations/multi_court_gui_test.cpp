// The court grid with several cells selected under the offscreen platform: a double click opens
// the multi-court dialog on those cells, which books the current member into every one of them
// whatever is ticked, lists the cell it could not do, books a day visitor through the day-visitor
// form, blocks every cell and puts a status on them.
#include "app/desk_program.h"
#include "app/frame_modules.h"
#include "core/base/shared_codes.h"
#include "core/base/startup_options.h"
#include "core/db/sql.h"
#include "core/frame/member_context.h"
#include "core/settings/workstation_settings.h"
#include "core/texts/captions.h"
#include "core/ui/main_window.h"
#include "core/ui/message_boxes.h"
#include "core/users/current_user.h"
#include "core/users/rights.h"
#include "desk/ui/day_visitor_form.h"
#include "reservations/ui/court_grid_window.h"
#include "reservations/ui/multi_court_dialog.h"
#include "resources/slot_places.h"
#include "tests/support/desk_window_fixture.h"
#include "tests/support/modal_forms.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

using namespace vd;
using namespace vd::test;

namespace {

class MultiCourtDialogTest : public DeskWindowTest {
protected:
    void SetUp() override {
        DeskWindowTest::SetUp();
        CurrentUser().AccessLevel = 4;
        CurrentUser().ManageItem1 = NoRightsString();
        recordBoxes(plans_, [](const MessageBoxPlan&) { return int(mrYes); });
        const QSqlDatabase db = data_->database();
        execSql(db, "INSERT INTO RacketGroups (ID, Name, Color) VALUES (3, 'Squash', ?)", {0xC0FFC0});
        execSql(db, "INSERT INTO BookGroupNames (ID, Name, Tick, Visible, Racket) VALUES (1, 'Squash', '01:00:00', ?, ?)", {true, true});
        for (int c = 1; c <= 2; ++c)
            execSql(db, "INSERT INTO Resourses (ID, IDBook, Number, Name, MaxQty, StartTime, EndTime, Active, Visible, IsActivity, RacketGroup, Panel, "
                        "PriceInclVat, PriceInclVatNM) VALUES (?, 1, ?, ?, 1, '08:00:00', '22:00:00', ?, ?, ?, 3, 1, 10, 10)",
                    {c, c, QString("Court %1").arg(c), true, true, false});
        execSql(db, "INSERT INTO Members (Number, Name, Lastname, Phone) VALUES (5, 'Ann', 'Court', '0611'), (6, 'Bo', 'Taken', '0612')");
        execSql(db, "INSERT INTO RStatuses (ID, Name, UseColor, Color, CharCode) VALUES (7, 'Series', ?, 0, 'S')", {false});
        ws().MaxReservPerDay = 5;
        today_ = QDate::currentDate();
        // Court 2 at 10:00 is full already.
        const int full = EnsureResourceAtom(*data_, {2, today_, QTime(10, 0)}, QTime(11, 0));
        execSql(db, "INSERT INTO ReservDetails (AtomID, CliType, CliNum, ResID, resDate, StartTime, Status, QtyBooked, Cliname) "
                    "VALUES (?, 0, 6, 2, ?, '10:00:00', 0, 1, 'Taken Bo')",
                {full, today_});
        SetAtomBookedCount(*data_, full, 1);
        member_.setCurrent(5);
    }
    static int rowOf(const CourtPanel& p, const QTime& t) {
        for (std::size_t r = 0; r < p.rows.size(); ++r)
            if (p.rows[r] == t) return static_cast<int>(r) + 1;
        return -1;
    }
    int lines(const char* where) {
        return scalar(data_->database(), QStringLiteral("SELECT COUNT(*) FROM ReservDetails WHERE %1").arg(where)).toInt();
    }
    std::vector<int> numbers() const {
        std::vector<int> out;
        for (const MessageBoxPlan& p : plans_) out.push_back(p.number);
        return out;
    }

    std::vector<MessageBoxPlan> plans_;
    MemberContext member_;
    QDate today_;
};

}  // namespace

TEST_F(MultiCourtDialogTest, SeveralSelectedCellsOpenTheDialogThatBooksEveryCell) {
    TfrmResSquash w(*data_, 3, CourtGridHooks{});
    w.setMemberContext(&member_);
    w.show();
    const CourtPanel& p = w.grid().panels()[0];
    const int r9 = rowOf(p, QTime(9, 0)), r10 = rowOf(p, QTime(10, 0));
    ASSERT_GT(r9, 0);
    w.cellClick(0, r9, 1);
    w.cellClick(0, r9, 2);
    w.cellClick(0, r10, 2);
    w.cellDoubleClick(0, r10, 2);
    TfrmMulticellSquash* dialog = w.openMultiDialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(plans_.empty());  // no "not available" any more
    EXPECT_EQ(dialog->windowTitle(), today_.toString("dd.MM.yyyy"));
    EXPECT_EQ(dialog->edName->text(), "Ann Court");
    ASSERT_EQ(dialog->cb->count(), 3);
    EXPECT_EQ(dialog->cb->item(0)->text(), "09:00 Court 1");
    EXPECT_EQ(dialog->cb->item(2)->text(), "10:00 Court 2");
    EXPECT_EQ(dialog->btDayVis1->text(), "+" + GetCaption(443));
    ASSERT_EQ(dialog->dbcbstatus->count(), 1);
    EXPECT_EQ(dialog->dbcbstatus->itemText(0), GetCaption(525));  // status 7 by its caption

    // Nothing ticked: "+client" books both free cells; the full one is listed with 61.
    dialog->findChild<QPushButton*>("bbAddCli1")->click();
    EXPECT_EQ(lines("CliNum = 5 AND Status <> 2"), 2);
    ASSERT_EQ(numbers(), std::vector<int>{kMsgCellsNotDone});
    EXPECT_TRUE(plans_[0].text.contains("10:00 Court 2: " + GetMessageText(kMsgSlotFull))) << plans_[0].text.toStdString();
    ASSERT_EQ(dialog->lbCli->count(), 1);
    EXPECT_EQ(dialog->lbCli->item(0)->text(), "Court Ann");

    // A day visitor through the day-visitor form: every cell is full now, each listed.
    plans_.clear();
    whenShown<TfrmDayVisitor>([](TfrmDayVisitor& f) {
        f.edPhone->setText("0699");
        f.edName->setText("Gus");
        f.edLastName->setText("Guest");
        f.bbOKClick();
    });
    dialog->btDayVis1->click();
    EXPECT_EQ(lines("CliType = 2"), 0);
    ASSERT_EQ(numbers(), std::vector<int>{kMsgCellsNotDone});

    // The member's cancel frees his two cells; the day visitor then books them.
    plans_.clear();
    dialog->bbdel1->click();
    EXPECT_EQ(lines("CliNum = 5 AND Status <> 2"), 0);
    whenShown<TfrmDayVisitor>([](TfrmDayVisitor& f) {
        f.edPhone->setText("0699");
        f.edName->setText("Gus");
        f.edLastName->setText("Guest");
        f.bbOKClick();
    });
    plans_.clear();
    dialog->btDayVis1->click();
    EXPECT_EQ(lines("CliType = 2 AND Status <> 2"), 2);
    EXPECT_EQ(dialog->lbCli->count(), 2);

    // Block every cell (caption 918 once), then the status of every cell.
    plans_.clear();
    dialog->btBlock->click();
    ASSERT_EQ(plans_.size(), 1u);
    EXPECT_EQ(plans_[0].text, GetCaption(918));
    EXPECT_EQ(scalar(data_->database(), "SELECT COUNT(*) FROM Reservations WHERE Status = ?", {rsBLOCKED}).toInt(), 3);
    dialog->dbcbstatus->setCurrentIndex(0);
    dialog->btSetStatus->click();
    EXPECT_EQ(scalar(data_->database(), "SELECT COUNT(*) FROM Reservations WHERE RStatus = 7").toInt(), 3);
    dialog->btClear->click();
    dialog->btSetStatus->click();
    EXPECT_EQ(scalar(data_->database(), "SELECT COUNT(*) FROM Reservations WHERE RStatus IS NULL").toInt(), 3);

    dialog->bbClose->click();
    EXPECT_EQ(w.openMultiDialog(), nullptr);
}

// From the launch panel the grid's dialog books the program's current member.
TEST_F(MultiCourtDialogTest, TheGridOfTheLaunchPanelBooksTheProgramsCurrentMember) {
    program_ = std::make_unique<DeskProgram>(*data_, StartupOptions::parse({}), frameModules(), runtime_.path());
    program_->context().member.setCurrent(5);
    ws().MaxReservPerDay = 5;  // the program read the settings anew
    program_->mainWindow().runCommand("atbRacket");
    TfrmResSquash* w = nullptr;
    for (QWidget* top : QApplication::topLevelWidgets())
        if (auto* s = qobject_cast<TfrmResSquash*>(top); s && s->isVisible()) w = s;
    ASSERT_NE(w, nullptr);
    const CourtPanel& p = w->grid().panels()[0];
    const int r9 = rowOf(p, QTime(9, 0));
    w->cellClick(0, r9, 1);
    w->cellClick(0, r9, 2);
    w->cellDoubleClick(0, r9, 2);
    TfrmMulticellSquash* dialog = w->openMultiDialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->edName->text(), "Ann Court");
    dialog->bbAddCli1->click();
    EXPECT_EQ(lines("CliNum = 5 AND StartTime = '09:00:00'"), 2);
    dialog->bbClose->click();
}
