// The kiosk's tanning screen under the offscreen platform: opened from the activity choice's
// sun-bed group in now mode, it shows a panel per bed the member has minutes on; a touch on a
// panel asks, books the session and closes the screen and the choice.
#include "core/db/sql.h"
#include "core/settings/workstation_settings.h"
#include "core/ui/message_boxes.h"
#include "reservations/kiosk_tanning.h"
#include "reservations/ui/kiosk_calendar_form.h"
#include "reservations/ui/kiosk_tanning_form.h"
#include "resources/slot_places.h"
#include "tests/support/modal_forms.h"
#include "tests/support/test_db.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTextEdit>
#include <QLabel>
#include <QPushButton>

using namespace vd;
using namespace vd::test;

namespace {

constexpr int kMember = 31;
constexpr int kSunGroup = 4;

class KioskTanningWindow : public DataTest {
protected:
    void SetUp() override {
        DataTest::SetUp();
        if (IsSkipped()) return;
        now_ = QDateTime(QDate::currentDate(), QTime(10, 5, 30));
        setMessageBoxPresenter([this](const MessageBoxPlan& p) {
            boxes_.push_back(p.number);
            return 6;  // Yes to every question
        });
        execSql(d(), "INSERT INTO Members (Number, Name, Lastname, Phone, Sex, Points, BirthDate, ClubID, Amount, Minutes) "
                     "VALUES (?, 'Di', 'Eck', '0611', 0, 0, '1980-01-01', 0, 0, 20)",
                {kMember});
        execSql(d(), "INSERT INTO Tanning (PersNo, SkinType, ID1, Min1, MaxVisits) VALUES (?, 2, 9, 12, 5)", {kMember});
        execSql(d(), "INSERT INTO BookGroupNames (ID, Name, Visible, Client, Now, Tanning, SubscrRes, UseWithIns) "
                     "VALUES (?, 'Sun', ?, ?, ?, ?, ?, ?)",
                {kSunGroup, true, true, true, true, false, false});
        execSql(d(), "INSERT INTO Sunbenches (IDS, Name, ActivationTime, CoolDownTime, Info) VALUES (9, 'Ergoline', 2, 3, 'Ten lamps')");
        for (int id : {40, 41}) {
            execSql(d(), "INSERT INTO Resourses (ID, Name, IDBook, SB, MaxQty, Active, Visible, StartTime, EndTime, PriceInclVat, "
                         "PriceInclVatNM, PriceInclVatVIP, PriceInclVatStud, ClubcardRes, ResComplete) "
                         "VALUES (?, ?, ?, 9, 1, ?, ?, '08:00:00', '22:00:00', 10, 10, 10, 10, ?, ?)",
                    {id, QStringLiteral("Sun %1").arg(id), kSunGroup, true, true, false, false});
            EnsureAtom(*data_, {id, now_.date(), QTime(8, 0)}, QTime(22, 0), 1);
        }
        session_ = IdleKioskSession(now_.date());
        session_.memberNumber = kMember;
        session_.memberName = "Di Eck";
    }
    void TearDown() override {
        setMessageBoxPresenter({});
        DataTest::TearDown();
    }
    std::vector<int> boxes_;
    KioskSession session_;
    QDateTime now_;
};

TEST_P(KioskTanningWindow, TheChoicesSunGroupOpensThePanelsAndATouchBooks) {
    bool choiceSeen = false, tanningSeen = false;
    whenShown<TfrmCliSelAct>([&](TfrmCliSelAct& choice) {
        choiceSeen = true;
        ASSERT_EQ(choice.model().buttons.size(), 1u);
        ASSERT_TRUE(choice.model().buttons.front().tanning);
        whenShown<TfrmCliTanning>([&](TfrmCliTanning& screen) {
            tanningSeen = true;
            EXPECT_EQ(TfrmCliTanning::instance(), &screen);
            ASSERT_EQ(screen.panels().size(), 2u);
            EXPECT_TRUE(screen.panelButton(1)->isVisible());
            EXPECT_TRUE(screen.panelButton(2)->isVisible());
            EXPECT_FALSE(screen.panelButton(3)->isVisible());
            EXPECT_EQ(screen.findChild<QLabel*>("lbName1")->text(), QStringLiteral("Sun 40"));
            EXPECT_EQ(screen.findChild<QLabel*>("lbMachine1")->text(), QStringLiteral("Ergoline"));
            EXPECT_TRUE(screen.findChild<QPushButton*>("fcInfo1")->isVisible());
            for (const char* name : {"bbBack", "shbFin", "fcsbReg", "RxClock1", "reInfo", "pnRegul", "REregul", "fcSBClose"})
                EXPECT_NE(screen.findChild<QWidget*>(name), nullptr) << name;
            // The panels are reached from the keyboard: Space on the focused panel touches it.
            QKeyEvent press(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "));
            QKeyEvent release(QEvent::KeyRelease, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "));
            QApplication::sendEvent(screen.panelButton(1), &press);
            QApplication::sendEvent(screen.panelButton(1), &release);
        });
        choice.groupClicked(1);
    });
    RunKioskNowButton(*data_, session_, nullptr, now_);
    EXPECT_TRUE(choiceSeen);
    EXPECT_TRUE(tanningSeen);
    EXPECT_EQ(boxes_, std::vector<int>{kMsgConfirmTanningSession});
    EXPECT_EQ(scalar(d(), "SELECT COUNT(*) FROM ReservDetails WHERE CliNum = ? AND ResID = 40 AND Tanning = ?", {kMember, true}).toInt(), 1);
    // No inscription: the minute card paid the 10.00.
    EXPECT_EQ(Money::fromVariant(scalar(d(), "SELECT Minutes FROM Members WHERE Number = ?", {kMember})), Money::fromUnits(10));
    EXPECT_EQ(TfrmCliTanning::instance(), nullptr);
    EXPECT_EQ(TfrmCliSelAct::instance(), nullptr);
}

TEST_P(KioskTanningWindow, TheInformationButtonShowsTheBedsText) {
    session_.ChosenGroup = kSunGroup;
    session_.NowMode = true;
    TfrmCliTanning screen(*data_, session_, nullptr, [this] { return now_; });
    screen.show();
    auto* info = screen.findChild<QWidget*>("reInfo");
    ASSERT_NE(info, nullptr);
    EXPECT_FALSE(info->isVisible());
    screen.findChild<QPushButton*>("fcInfo1")->click();
    EXPECT_TRUE(info->isVisible());
    // A touch on the box hides it at once.
    QMouseEvent touch(QEvent::MouseButtonPress, QPointF(5, 5), QPointF(5, 5), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(static_cast<QTextEdit*>(info)->viewport(), &touch);
    EXPECT_FALSE(info->isVisible());
    // The regulations button gives way to the regulations panel; its close button brings it back.
    auto* regulations = screen.findChild<QPushButton*>("fcsbReg");
    auto* panel = screen.findChild<QWidget*>("pnRegul");
    regulations->click();
    EXPECT_TRUE(panel->isVisible());
    EXPECT_FALSE(regulations->isVisible());
    screen.findChild<QPushButton*>("fcSBClose")->click();
    EXPECT_FALSE(panel->isVisible());
    EXPECT_TRUE(regulations->isVisible());
    // The back button closes the screen without a booking.
    screen.findChild<QPushButton*>("bbBack")->click();
    EXPECT_FALSE(screen.isVisible());
    EXPECT_FALSE(screen.booked());
    EXPECT_EQ(scalar(d(), "SELECT COUNT(*) FROM ReservDetails").toInt(), 0);
}

}  // namespace

VELDESK_INSTANTIATE_ENGINES(KioskTanningWindow);
