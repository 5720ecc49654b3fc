// The code-table forms and the member page's code lists under the offscreen platform, as staff
// use them: a new country cancelled or saved in its name dialog, the program's own status kept,
// a holiday added twice, a club edited while the workstation works for another, and "+" and
// the Delete key at the member page's post-code and city boxes.
#include "app/desk_program.h"
#include "core/db/data_module.h"
#include "core/db/hook_registry.h"
#include "core/db/sql.h"
#include "core/frame/frame_commands.h"
#include "core/ui/main_window.h"
#include "members/ui/member_page.h"
#include "settings/code_lists.h"
#include "settings/ui/code_table_forms.h"
#include "tests/support/desk_window_fixture.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>

using namespace vd;
using namespace vd::test;

namespace {

class CodeTableFormsTest : public DeskWindowTest {
protected:
    void SetUp() override {
        DeskWindowTest::SetUp();
        logIn(3, 7, true);
        recordBoxes(boxes_, [this](const MessageBoxPlan&) { return answer_; });
    }
    int count(const char* sql) { return scalar(d(), QString::fromLatin1(sql)).toInt(); }
    // Does `act` on the name dialog as soon as it shows.
    static void onNameDialog(std::function<void(TfrmEdCountry&)> act) {
        QTimer::singleShot(0, [act] {
            auto* dialog = qobject_cast<TfrmEdCountry*>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            act(*dialog);
        });
    }

    std::vector<int> boxes_;
    int answer_ = mrYes;
};

TEST_F(CodeTableFormsTest, ANewCountryIsWrittenOnlyWhenItsDialogIsSaved) {
    TfrmCountries form(*data_);
    const int before = count("SELECT COUNT(*) FROM Countries");
    const int rows = form.dbgList->count();

    onNameDialog([](TfrmEdCountry& dialog) {
        QTest::keyClicks(dialog.edEnglish, "Atlantis");
        dialog.bbCancel->click();
    });
    form.sbNew->click();
    EXPECT_EQ(count("SELECT COUNT(*) FROM Countries"), before);
    EXPECT_EQ(form.dbgList->count(), rows);

    onNameDialog([](TfrmEdCountry& dialog) {
        QTest::keyClicks(dialog.edEnglish, " Atlantis ");
        QTest::keyClicks(dialog.edFrench, "Atlantide");
        dialog.bbSave->click();
    });
    form.sbNew->click();
    EXPECT_EQ(count("SELECT COUNT(*) FROM Countries"), before + 1);
    EXPECT_EQ(scalar(d(), "SELECT French FROM Countries WHERE English = 'Atlantis'").toString(), "Atlantide");
    ASSERT_NE(form.dbgList->currentItem(), nullptr);
    EXPECT_EQ(form.dbgList->currentItem()->text(), "Atlantis");
}

TEST_F(CodeTableFormsTest, TheProgramsOwnStatusIsKeptAndTheClubsOwnIsDeletedAfterTheQuestion) {
    execSql(d(), "INSERT INTO MembStatus (ID, English) VALUES (9, 'Staff'), (10, 'Student')");
    TfrmMembStatus form(*data_);
    form.selectId(9);
    form.sbDelete->click();
    EXPECT_EQ(boxes_, std::vector<int>{kMsgBuiltInMemberStatus});
    EXPECT_EQ(count("SELECT COUNT(*) FROM MembStatus WHERE ID = 9"), 1);

    boxes_.clear();
    answer_ = mrNo;
    form.selectId(10);
    form.sbDelete->click();
    EXPECT_EQ(count("SELECT COUNT(*) FROM MembStatus WHERE ID = 10"), 1);
    answer_ = mrYes;
    form.sbDelete->click();
    EXPECT_EQ(boxes_, (std::vector<int>{kMsgConfirmDeleteStatus, kMsgConfirmDeleteStatus}));
    EXPECT_EQ(count("SELECT COUNT(*) FROM MembStatus"), 1);
    EXPECT_EQ(form.dbgList->count(), 1);
}

TEST_F(CodeTableFormsTest, AHolidayAddedTwiceIsListedOnce) {
    TfrmHolidays form(*data_);
    form.MonthCalendar1->setSelectedDate(QDate(2026, 12, 26));
    form.sbAdd->click();
    form.sbAdd->click();
    EXPECT_EQ(form.dbgList->count(), 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM holidays"), 1);
    form.dbgList->setCurrentRow(0);
    form.sbDelete->click();
    EXPECT_EQ(form.dbgList->count(), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM holidays"), 0);
}

TEST_F(CodeTableFormsTest, AClubIsEditedByItsNumberWhileTheWorkstationWorksForAnother) {
    execSql(d(), "INSERT INTO Registration (ID, Name, Central) VALUES (1, 'Head office', ?), (2, 'North', ?)", {true, false});
    data_->TSMultiClub = true;
    data_->TSClubID = 1;
    std::vector<int> edited;
    bool saves = true;
    data_->hooks().get<ClubsListHooks>().editClub = [&](QWidget*, int id) {
        edited.push_back(id);
        return saves;
    };
    Tfrmclubs form(*data_);
    ASSERT_EQ(form.dbgList->count(), 2);
    form.selectId(2);
    form.sbEdit->click();
    EXPECT_EQ(edited, std::vector<int>{2});
    EXPECT_EQ(form.currentId(), 2);
    EXPECT_EQ(data_->registrationRowId(), 1);

    // A new club's row stays when its screen saves it, and goes when the screen is closed unsaved.
    form.sbNew->click();
    EXPECT_EQ(edited.back(), 3);
    EXPECT_EQ(count("SELECT COUNT(*) FROM Registration WHERE ID = 3 AND Central = false"), 1);
    EXPECT_EQ(form.currentId(), 3);
    saves = false;
    form.sbNew->click();
    EXPECT_EQ(edited.back(), 4);
    EXPECT_EQ(count("SELECT COUNT(*) FROM Registration"), 3);

    form.selectId(2);
    form.sbDelete->click();
    EXPECT_EQ(boxes_, std::vector<int>{kMsgConfirmDeleteClub});
    EXPECT_EQ(count("SELECT COUNT(*) FROM Registration WHERE ID = 2"), 0);
    EXPECT_EQ(data_->TSClubID, 1);
}

TEST_F(CodeTableFormsTest, WithoutARegistrationScreenNewAndEditSayWhy) {
    execSql(d(), "INSERT INTO Registration (ID, Name) VALUES (1, 'Club')");
    Tfrmclubs form(*data_);
    form.sbNew->click();
    form.sbEdit->click();
    EXPECT_EQ(boxes_, (std::vector<int>{501, 501}));
    EXPECT_EQ(count("SELECT COUNT(*) FROM Registration"), 1);
}

TEST_F(CodeTableFormsTest, ThePostCodeAndCityBoxesGrowAndShrinkTheirLists) {
    addAnnAndBo();
    execSql(d(), "INSERT INTO Zip (Zip) VALUES ('1000')");
    execSql(d(), "INSERT INTO Cities (City) VALUES ('Paris'), ('Nice'), ('paris')");
    TfrmMain& main = startMainWindow(4);
    auto* page = main.findChild<TMemberPage*>();
    ASSERT_NE(page, nullptr);
    EXPECT_FALSE(page->sbZipPlus->isEnabled());
    page->sbEditClick();
    ASSERT_TRUE(page->editing());
    ASSERT_TRUE(page->sbZipPlus->isEnabled());

    // " paris " with "Paris" stored adds nothing and leaves the box as it is.
    page->cbCity->setEditText(" paris ");
    page->sbCityPlus->click();
    EXPECT_EQ(ComboValues(*data_, CodeList::City), (QStringList{"Paris", "Nice", "paris"}));
    EXPECT_EQ(page->cbCity->currentText(), " paris ");

    page->cbZip->setEditText(" 2000 ");
    page->sbZipPlus->click();
    EXPECT_EQ(ComboValues(*data_, CodeList::Zip), (QStringList{"1000", "2000"}));
    EXPECT_EQ(page->cbZip->currentText(), "2000");
    EXPECT_EQ(page->cbZip->count(), 2);
    EXPECT_EQ(page->cbZip->itemText(1), "2000");

    // The Delete key on a held value takes the first row that holds it and empties the text.
    page->cbCity->setEditText("PARIS");
    page->cbCity->lineEdit()->setFocus();
    QTest::keyClick(page->cbCity->lineEdit(), Qt::Key_Delete);
    EXPECT_EQ(ComboValues(*data_, CodeList::City), (QStringList{"Nice", "paris"}));
    EXPECT_EQ(page->cbCity->currentText(), "");
    EXPECT_EQ(page->cbCity->count(), 2);

    // On a value the list does not hold the key edits the text as usual.
    page->cbCity->setEditText("Lyon");
    page->cbCity->lineEdit()->setCursorPosition(0);
    QTest::keyClick(page->cbCity->lineEdit(), Qt::Key_Delete);
    EXPECT_EQ(page->cbCity->currentText(), "yon");
    EXPECT_EQ(ComboValues(*data_, CodeList::City), (QStringList{"Nice", "paris"}));
    EXPECT_TRUE(boxes_.empty());
}

TEST_F(CodeTableFormsTest, TheStatusButtonAndTheSettingsMenuOpenTheirLists) {
    addAnnAndBo();
    TfrmMain& main = startMainWindow(4);
    QStringList shown;
    QTimer closer;
    closer.setInterval(10);
    QObject::connect(&closer, &QTimer::timeout, [&] {
        if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
            shown << dialog->objectName();
            dialog->reject();
        }
    });
    closer.start();
    main.commands().run(QStringLiteral("sbEdCountries"));
    main.commands().run(QStringLiteral("msHolidays"));
    auto* page = main.findChild<TMemberPage*>();
    ASSERT_NE(page, nullptr);
    page->sbEditClick();
    page->sbEdStatus->click();
    closer.stop();
    EXPECT_EQ(shown, (QStringList{"frmCountries", "frmHolidays", "frmMembStatus"}));
}

}  // namespace
