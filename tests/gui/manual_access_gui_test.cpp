// The manual access desk as staff use it, under the offscreen platform: the launch panel opens
// it, a member is found by his identification number, the green label says he may enter, Enter
// in his inscription list checks him in and his visit row is in the database; after Select the
// main window shows him.
#include "app/desk_program.h"
#include "app/frame_modules.h"
#include "core/base/money.h"
#include "core/base/startup_options.h"
#include "core/db/sql.h"
#include "core/db/table_rows.h"
#include "core/frame/member_context.h"
#include "core/settings/workstation_settings.h"
#include "core/texts/captions.h"
#include "core/ui/main_window.h"
#include "core/ui/message_boxes.h"
#include "core/users/current_user.h"
#include "core/users/login.h"
#include "ledger/cash_sessions.h"
#include "pos/ui/payment_form.h"
#include "desk/ui/day_visitor_form.h"
#include "desk/key_links.h"
#include "desk/ui/manual_access_form.h"
#include "desk/visits.h"
#include "members/ui/candidate_list_form.h"
#include "platform/sound_player.h"
#include "tests/support/desk_window_fixture.h"
#include "tests/support/modal_forms.h"
#include "tests/support/test_db.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

using namespace vd;
using namespace vd::test;

namespace {

class ManualAccessGuiTest : public DeskWindowTest {
protected:
    void SetUp() override {
        DeskWindowTest::SetUp();
        logIn(3);
        recordBoxes(boxes_);
        addAnnAndBo();
    }

    std::vector<MessageBoxPlan> boxes_;
};

}  // namespace

TEST_F(ManualAccessGuiTest, FindsAMemberShowsHimValidAndChecksHimIn) {
    startProgram();
    TfrmMain& main = program_->mainWindow();
    main.memberContext()->setCurrent(4);
    auto* launch = main.findChild<QToolButton*>("atbManAccess");
    ASSERT_NE(launch, nullptr);
    launch->click();
    TfrmManAccess* desk = TfrmManAccess::instance();
    ASSERT_NE(desk, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(desk));
    EXPECT_TRUE(boxes_.empty());
    // The main window's member is in the fields; the number field has the focus.
    EXPECT_EQ(desk->edNum->text(), "1004");
    EXPECT_EQ(QApplication::focusWidget(), desk->edNum);

    desk->edNum->selectAll();
    QTest::keyClicks(desk->edNum, "1010");
    QTest::keyClick(desk->edNum, Qt::Key_Return);
    EXPECT_TRUE(boxes_.empty());
    EXPECT_EQ(desk->edClient->text(), "Bo Berg");
    EXPECT_EQ(desk->lbValid->text(), GetCaption(14));
    EXPECT_EQ(desk->lbValid->property("validColour").toString(), QColor(0, 128, 0).name());
    EXPECT_EQ(desk->DBGridAbo->model()->rowCount(), 1);
    // Enter in the inscription list presses the check-in button.
    EXPECT_EQ(QApplication::focusWidget(), desk->DBGridAbo);
    QTest::keyClick(desk->DBGridAbo, Qt::Key_Return);
    ASSERT_EQ(boxes_.size(), 1u);
    EXPECT_EQ(boxes_.front().text, GetCaption(385));
    QSqlQuery q = execSql(d(), "SELECT ClientID, VisitType, Inscription, UserID FROM Visits");
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toInt(), 10);
    EXPECT_EQ(q.value(1).toInt(), kVisitStaff);
    EXPECT_EQ(q.value(2).toString(), "Fitness");
    EXPECT_EQ(q.value(3).toInt(), 3);
    EXPECT_FALSE(q.next());
    EXPECT_EQ(scalar(d(), "SELECT VisitsDone FROM Inscriptions WHERE ClientID = 10").toInt(), 1);
    EXPECT_EQ(desk->DBGridAbo->model()->index(0, 7).data().toString(), "1");  // VisitsDone
    EXPECT_EQ(desk->DBGridAbo->model()->headerData(7, Qt::Horizontal).toString(), GetCaption(174));
    EXPECT_EQ(desk->edDue->text(), FormatMoney(Money()));
    EXPECT_EQ(desk->edPoints->text(), "0");
    EXPECT_FALSE(desk->DBEdit1->text().isEmpty());  // his last visit is today's

    // A plain close leaves the main window on its own member; Select gives it the desk's.
    desk->bbClose->click();
    EXPECT_EQ(main.memberContext()->current(), 4);
    launch->click();
    desk->edNum->setText("1010");
    desk->btGet->click();
    desk->btSelect->click();
    EXPECT_EQ(main.memberContext()->current(), 10);
}

TEST_F(ManualAccessGuiTest, AnUnknownNumberIsNotFound) {
    startProgram();
    program_->mainWindow().runCommand("atbManAccess");
    TfrmManAccess* desk = TfrmManAccess::instance();
    ASSERT_NE(desk, nullptr);
    desk->edNum->setText("$4242");
    desk->btGet->click();
    ASSERT_EQ(boxes_.size(), 1u);
    EXPECT_EQ(boxes_.front().number, 51);
    EXPECT_EQ(desk->edNum->text(), "4242");
    EXPECT_EQ(desk->edNum->selectedText(), "4242");  // the next code typed replaces it
    EXPECT_TRUE(desk->lbValid->text().isEmpty());
    EXPECT_TRUE(desk->edClient->text().isEmpty());
    // Without a point of sale the day-ticket sale does nothing.
    boxes_.clear();
    desk->btDAYVis->click();
    EXPECT_TRUE(boxes_.empty());
    // The prospects list opens from the desk.
    execSql(d(), "INSERT INTO prospects (Number, IDMethod, Lastname, Name) VALUES (1, 1500, 'Prospect', 'Pia')");
    int listed = -1;
    whenShown<Tfrmprospects>([&](Tfrmprospects& list) {
        listed = list.DBGridProsp->model()->rowCount();
        list.bbClose->click();
    });
    desk->findChild<QPushButton*>("btProspects")->click();
    EXPECT_EQ(listed, 1);
    EXPECT_TRUE(boxes_.empty());

    // A prospect made a member there is the member the desk shows next.
    whenShown<Tfrmprospects>([&](Tfrmprospects& list) {
        list.bbmembers->click();
        list.bbClose->click();
    });
    desk->findChild<QPushButton*>("btProspects")->click();
    EXPECT_TRUE(boxes_.empty());
    EXPECT_EQ(scalar(d(), "SELECT COUNT(*) FROM prospects").toInt(), 0);
    EXPECT_TRUE(desk->findChild<QLineEdit*>("edClient")->text().contains("Prospect"));
}

TEST_F(ManualAccessGuiTest, SoundsOfTheSearches) {
    QTemporaryDir dir;
    const QString file = dir.filePath("sound.wav");
    {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("RIFF");
    }
    ws().bSCinstall = true;
    ws().Sound1 = ws().Sound2 = ws().Sound3 = file;
    ws().bSound1 = ws().bSound3 = true;  // sound 2 stays off
    MemberContext member;
    RecordingSoundPlayer sound;
    TfrmManAccess desk(*data_, member, &sound);
    desk.ActivateDesk();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&desk));
    // Found and valid: the welcome; not found: sound 3.
    desk.edNum->setText("1010");
    desk.btGet->click();
    desk.edNum->setText("4242");
    desk.btGet->click();
    EXPECT_EQ(sound.played, (std::vector<int>{1, 3}));
    // A member who may not enter would get sound 2, which is switched off; a card-code search
    // that finds him plays nothing.
    desk.edNum->setText("1004");
    desk.btGet->click();
    execSql(d(), "UPDATE Members SET FSNo = 5555 WHERE Number = 10");
    desk.nedOld->setText("5555");
    desk.btGetOld->click();
    EXPECT_EQ(sound.played, (std::vector<int>{1, 3}));
    EXPECT_EQ(desk.edNum->text(), "1010");
    EXPECT_EQ(desk.lbValid->text(), GetCaption(14));
}

TEST_F(ManualAccessGuiTest, ClickingTheRedLabelEndsAPlainStop) {
    const QDate today = QDate::currentDate();
    execSql(d(), "INSERT INTO StopPeriods (ClientNo, DateFrom, DateUntil, OnCheckin) VALUES (10, ?, ?, false)",
            {today.addDays(-3), today.addDays(20)});
    MemberContext member;
    TfrmManAccess desk(*data_, member, nullptr);
    desk.ActivateDesk();
    desk.edNum->setText("1010");
    desk.btGet->click();
    ASSERT_EQ(desk.lbValid->text(), GetCaption(1177));
    boxes_.clear();
    recordBoxes(boxes_, [](const MessageBoxPlan&) { return int(mrYes); });
    QTest::mouseClick(desk.lbValid, Qt::LeftButton);
    ASSERT_FALSE(boxes_.empty());
    EXPECT_EQ(boxes_.front().number, 127);
    EXPECT_EQ(scalar(d(), "SELECT DateUntil FROM StopPeriods WHERE ClientNo = 10").toDate(), today.addDays(-1));
    EXPECT_EQ(desk.lbValid->text(), GetCaption(14));
}

TEST_F(ManualAccessGuiTest, TheReservationTicketIsDrawnOnAnEightyMillimetrePage) {
    const int res = insertRow(*data_, "Resourses", {{"Name", "Spinning"}}).toInt();
    const int line = insertRow(*data_, "ReservDetails", {{"CliType", 0}, {"CliNum", 10}, {"ResID", res}, {"Cliname", "Bo Berg"},
                                                        {"resDate", QDate::currentDate()}, {"StartTime", QTime(18, 0)}})
                         .toInt();
    const FitnessTicket ticket = buildReservationTicket(*data_, line);
    const QString pdf = runtime_.filePath("reservation.pdf");
    ASSERT_TRUE(writeFitnessTicketPdf(ticket, pdf));
    QFile file(pdf);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_TRUE(file.readAll().contains("/MediaBox [0 0 227."));  // 80 mm wide
}

namespace {

// The desk's day-ticket sale: a point of sale with its cash session open, day tickets of 12.50
// and 5.00, and the desk's key reader giving the keys of `keys` in turn.
class DayTicketSaleGuiTest : public ManualAccessGuiTest {
protected:
    void SetUp() override {
        ManualAccessGuiTest::SetUp();
        setFixedPayMethod(d(), 1, "Cash");
        dayPass_ = insertRow(*data_, "InscrTypes", {{"Name", "Day pass"}, {"Type", 3}, {"Active", true}, {"AmountInclVat2", 12.50}, {"VATPercent", 21.0}}).toInt();
        insertRow(*data_, "InscrTypes", {{"Name", "Sauna"}, {"Type", 3}, {"Active", true}, {"AmountInclVat2", 5.00}, {"VATPercent", 21.0}});
        OpenCashSession(*data_, 2, 3, Money(), QDate::currentDate());
    }
    TfrmManAccess* openDesk(std::vector<qint64> keys) {
        startProgram();
        ws().Pos = 2;  // the program read the workstation's settings as it started
        program_->mainWindow().runCommand("atbManAccess");
        TfrmManAccess* desk = TfrmManAccess::instance();
        if (!desk) return nullptr;
        desk->readKey = [keys, next = size_t(0)]() mutable {
            return TfrmManAccess::KeyRead{next < keys.size() ? keys[next++] : 0, 2};
        };
        return desk;
    }
    // The day-visitor dialogs, as they show in turn, pick these tickets by name; the first ticks
    // "several visitors" when asked.
    void pickTickets(std::vector<QString> names, bool several = false) {
        if (names.empty()) return;
        whenShown<TfrmdayVis1>([this, names, several](TfrmdayVis1& dialog) {
            dialog.dblcInscr->setCurrentIndex(dialog.dblcInscr->findText(names.front()));
            if (several) dialog.cbMulti->setChecked(true);
            dialog.bbOK->click();
            pickTickets(std::vector<QString>(names.begin() + 1, names.end()));
        }, 1000);
    }
    // The payment screen, once it shows, is paid in cash with `received`; its amount is kept.
    void payCash(const char* received) {
        whenShown<TfrmCashPay>([this, received](TfrmCashPay& screen) {
            screenAmount_ = screen.screen().Amount;
            screen.neAmountReceived->setText(QString::fromLatin1(received));
            QTest::mouseClick(screen.fcSBCash, Qt::LeftButton);
            if (screen.isVisible()) QTest::mouseClick(screen.sbClose, Qt::LeftButton);
        }, 1000);
    }
    int count(const char* sql, const QVariantList& values = {}) const { return scalar(d(), QString::fromLatin1(sql), values).toInt(); }

    int dayPass_ = 0;
    Money screenAmount_;
};

}  // namespace

TEST_F(DayTicketSaleGuiTest, SellsADayTicketPaidInCash) {
    TfrmManAccess* desk = openDesk({4711});
    ASSERT_NE(desk, nullptr);
    pickTickets({"Day pass"});
    payCash("12.50");
    desk->btDAYVis->click();
    ASSERT_EQ(boxes_.size(), 1u);
    EXPECT_EQ(boxes_.front().text, GetCaption(385));
    EXPECT_EQ(screenAmount_, Money::fromCents(1250));
    EXPECT_EQ(desk->edClient->text(), "4711");
    const int link = count("SELECT IDLink FROM TrLink WHERE TrNo = '4711' AND LinkedTo = IDLink AND SubscrID = ?", {dayPass_});
    ASSERT_GT(link, 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM Visits WHERE ClientID = 0 AND CliName = '4711' AND Inscription = 'Day pass' "
                    "AND ID = (SELECT VisitID FROM TrLink WHERE IDLink = ?)", {link}),
              1);
    QSqlQuery q = execSql(d(), "SELECT AmountPaid, Type, PaymentMethod, SubsOrderNo FROM BookedPayments");
    ASSERT_TRUE(q.next());
    EXPECT_EQ(Money::fromVariant(q.value(0)), Money::fromCents(1250));
    EXPECT_EQ(q.value(1).toInt(), 4);
    EXPECT_EQ(q.value(2).toInt(), 1);
    EXPECT_EQ(q.value(3).toInt(), dayPass_);  // the inscription type sold, as the sales statistics read it
    EXPECT_FALSE(q.next());
    // The desk holds the visitor: a check-in gives his key another visit.
    desk->btAdd->click();
    ASSERT_EQ(boxes_.size(), 2u);
    EXPECT_EQ(boxes_.back().text, GetCaption(385));
    EXPECT_EQ(count("SELECT COUNT(*) FROM Visits WHERE CliName = '4711'"), 2);
    // A next sale that writes nothing (no key read, not tried again) lets go of him: a check-in
    // then finds no key link and registers nothing on his.
    recordBoxes(boxes_, [](const MessageBoxPlan& plan) { return plan.number == 83 ? 7 : 6; });
    desk->btDAYVis->click();
    boxes_.clear();
    desk->btAdd->click();
    ASSERT_EQ(boxes_.size(), 1u);
    EXPECT_EQ(boxes_.front().text, GetCaption(447));
    EXPECT_EQ(count("SELECT COUNT(*) FROM Visits"), 2);
}

// A sale that collects nobody still leaves the member shown before: his lists go.
TEST_F(DayTicketSaleGuiTest, AnEmptySaleLeavesNoMemberOnTheDesk) {
    TfrmManAccess* desk = openDesk({});
    ASSERT_NE(desk, nullptr);
    desk->edNum->setText("1010");
    desk->btGet->click();
    ASSERT_EQ(desk->DBGridAbo->model()->rowCount(), 1);
    recordBoxes(boxes_, [](const MessageBoxPlan& plan) { return plan.number == 83 ? 7 : 6; });
    desk->btDAYVis->click();
    EXPECT_EQ(desk->DBGridAbo->model()->rowCount(), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM Visits"), 0);
}

// Staff agree to give out a linked key again; while the ticket is chosen another desk relinks it.
// The sale says so and writes nothing: that desk's link stays.
TEST_F(DayTicketSaleGuiTest, AKeyRelinkedWhileTheTicketIsChosenIsNotTakenOver) {
    AddKeyLink(*data_, KeyLinkValues{QStringLiteral("4711"), 1, 0, QStringLiteral("4711")}, kNewKeyLinkGroup);
    TfrmManAccess* desk = openDesk({4711});
    ASSERT_NE(desk, nullptr);
    recordBoxes(boxes_, [](const MessageBoxPlan&) { return 6; });
    int fresh = 0;
    whenShown<TfrmdayVis1>([this, &fresh](TfrmdayVis1& dialog) {
        execSql(d(), "DELETE FROM TrLink");
        fresh = AddKeyLink(*data_, KeyLinkValues{QStringLiteral("4711"), 0, 1500, QStringLiteral("Ann")});
        dialog.dblcInscr->setCurrentIndex(dialog.dblcInscr->findText("Day pass"));
        dialog.bbOK->click();
    }, 1000);
    desk->btDAYVis->click();
    std::vector<int> asked;
    for (const MessageBoxPlan& b : boxes_) asked.push_back(b.number);
    EXPECT_EQ(asked, (std::vector<int>{57, 6362}));
    EXPECT_EQ(count("SELECT COUNT(*) FROM TrLink"), 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM TrLink WHERE IDLink = ? AND ClientID = 1500", {fresh}), 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM Visits"), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM BookedPayments"), 0);
}

TEST_F(DayTicketSaleGuiTest, AGroupOfThreeIsPaidAtOnce) {
    TfrmManAccess* desk = openDesk({501, 0, 502, 503});
    ASSERT_NE(desk, nullptr);
    // "Another visitor?" yes three times, then no; the key that was not read is tried again.
    int more = 0;
    recordBoxes(boxes_, [&more](const MessageBoxPlan& plan) {
        if (plan.number == 82) return ++more <= 3 ? 6 : 7;
        return 6;
    });
    pickTickets({"Day pass", "Day pass", "Sauna"}, true);
    payCash("30.00");
    desk->btDAYVis->click();
    std::vector<int> asked;
    for (const MessageBoxPlan& b : boxes_) asked.push_back(b.number);
    EXPECT_EQ(asked, (std::vector<int>{82, 0, 83, 82, 82, 82, 0}));  // 0: the captions 445 and 385
    EXPECT_EQ(boxes_.back().text, GetCaption(385));
    EXPECT_EQ(screenAmount_, Money::fromCents(3000));
    const int first = count("SELECT IDLink FROM TrLink WHERE TrNo = '501'");
    EXPECT_EQ(count("SELECT COUNT(*) FROM TrLink WHERE LinkedTo = ?", {first}), 3);
    EXPECT_EQ(count("SELECT COUNT(*) FROM Visits WHERE ClientID = 0"), 3);
    EXPECT_EQ(count("SELECT COUNT(*) FROM BookedPayments WHERE Type = 4"), 3);
    EXPECT_EQ(Money::fromVariant(scalar(d(), "SELECT SUM(AmountPaid) FROM BookedPayments WHERE Type = 4")), Money::fromCents(3000));
}
