// The fingerprint and self-service reader screens from the main window: the fingerprint settings
// write nothing on a port that is no number, keep the reader list and reconnect the server after
// closing; the Quikfit window, made once, lets a member found by number through a gate; the
// search by finger shows the member it is told; the coin reader asks before a reset only when
// there is something to reset.
#include "core/base/app_paths.h"
#include "core/base/ini_file.h"
#include "core/db/sql.h"
#include "core/db/table_rows.h"
#include "core/frame/app_context.h"
#include "core/frame/frame_commands.h"
#include "core/frame/member_context.h"
#include "core/settings/workstation_settings.h"
#include "core/texts/captions.h"
#include "core/texts/messages.h"
#include "core/ui/main_window.h"
#include "core/users/current_user.h"
#include "core/users/login.h"
#include "desk/coin_counts.h"
#include "desk/fingerprint_hooks.h"
#include "desk/ui/coin_reader_form.h"
#include "desk/ui/kelvo_form.h"
#include "desk/ui/kelvo_module.h"
#include "desk/ui/quikfit_form.h"
#include "desk/ui/search_by_finger_form.h"
#include "tests/support/desk_window_fixture.h"
#include "tests/support/modal_forms.h"
#include "tests/support/test_db.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

using namespace vd;
using namespace vd::test;

namespace {

constexpr int kMember = 41;

// The member order matters: context is built from frame.commands(), member and hooks, so these are
// declared before it. The module comes last, so it is destroyed first, while the frame and the
// context it was installed with still exist.
struct KelvoFrame {
    explicit KelvoFrame(TData& data) : frame(data), context{data, ws(), CurrentUser(), member, frame.commands(), hooks, {}} {
        frame.installModule(kelvo, context);
        frame.show();
    }
    CommandTable::Outcome run(const char* name) { return frame.commands().run(QString::fromLatin1(name)); }
    TfrmMain frame;
    MemberContext member;
    LoginHooks hooks;
    AppContext context;
    KelvoFrameModule kelvo;
};

class KelvoGuiTest : public DeskWindowTest {
protected:
    // Message boxes are answered here instead of waiting for a user: a confirmation gets Yes, any
    // other kind gets OK. Each one lands in boxes_, where the tests read it. Member 41 gets the
    // IDMethod 8041, and it is that value the search in the Quikfit window uses.
    void SetUp() override {
        DeskWindowTest::SetUp();
        logIn(3, 7, true);
        recordBoxes(boxes_, [](const MessageBoxPlan& p) { return p.kind == MessageBoxKind::Confirmation ? mrYes : mrOk; });
        fingerprintClientHooks() = FingerprintClientHooks{};
        execSql(d(), "INSERT INTO Members (Number, Name, Lastname, IDMethod, Amount, Sex) VALUES (?, 'Eva', 'Roos', 8041, 0, 2)",
                {kMember});
    }
    void TearDown() override {
        // The tests store lambdas in these hooks that hold references to their own local
        // variables. Putting back empty hooks keeps a later test from calling into variables that
        // are gone.
        fingerprintClientHooks() = FingerprintClientHooks{};
        DeskWindowTest::TearDown();
    }
    // Loads the ini file again on each call, so a check sees what was really saved and not what a
    // screen holds. The text <missing> tells an absent key from one with an empty value.
    QString iniValue(const char* section, const char* key) const {
        return IniFile::load(iniFilePath()).value(QString::fromLatin1(section), QString::fromLatin1(key)).value_or(QStringLiteral("<missing>"));
    }
    // Gives the message numbers in the order shown. Comparing the whole list also proves that no
    // further box appeared since boxes_ was last empty.
    std::vector<int> numbers() const {
        std::vector<int> out;
        for (const MessageBoxPlan& p : boxes_) out.push_back(p.number);
        return out;
    }
    std::vector<MessageBoxPlan> boxes_;
};

}  // namespace

TEST_F(KelvoGuiTest, TheSettingsWriteNothingOnABadPortAndReconnectAfterClosing) {
    KelvoFrame window(*data_);
    ws().KELVO = true;
    int reconnects = 0;
    fingerprintClientHooks().reconnect = [&] { ++reconnects; };
    // Set just before the last click in the screen's lambda. A failed ASSERT inside the lambda
    // leaves only the lambda, so the check of this flag after the command is what stops the test
    // then, or when the screen never opened.
    bool ran = false;
    whenShown<TfrmKELVO>([&](TfrmKELVO& screen) {
        EXPECT_EQ(screen.nePORT->text(), "1000");
        screen.EdIP->setText("10.0.0.9");
        // The third character is the letter o. The address typed above is usable, yet it must not
        // be saved either: the port is checked before anything is written.
        screen.nePORT->setText("10o0");
        screen.bbSave->click();
        EXPECT_EQ(numbers(), std::vector<int>{4000});
        EXPECT_TRUE(screen.isVisible());
        EXPECT_EQ(iniValue("KELVO", "IPAddress"), "<missing>");
        EXPECT_EQ(iniValue("KELVO", "Port"), "<missing>");
        EXPECT_EQ(ws().IPAddress, "");

        // A new reader from its dialog: a station that is no number is refused first.
        whenShown<TfrmEdKELVOReader>([&](TfrmEdKELVOReader& edit) {
            // This handler is registered before the click on btnNew, because the dialog is worked
            // through during that click. The lines after the click already see the stored reader.
            EXPECT_FALSE(edit.dbcbSunbench->isChecked());
            edit.DBEdit1->setText("North gate");
            edit.DBEdit2->setText("two");
            edit.btnSave->click();
            EXPECT_TRUE(edit.isVisible());
            edit.DBEdit2->setText("2");
            edit.dbCBhasDisplay->setChecked(true);
            edit.btnSave->click();
        });
        screen.btnNew->click();
        ASSERT_EQ(screen.DBGrid1->count(), 1);
        EXPECT_EQ(screen.DBGrid1->item(0)->text(), "North gate");
        // The station typed in DBEdit2 ends up in the column ComPort.
        EXPECT_EQ(scalar(d(), "SELECT ComPort FROM KELVOReaders").toInt(), 2);
        whenShown<TfrmEdKELVOReader>([&](TfrmEdKELVOReader& edit) {
            EXPECT_EQ(edit.DBEdit2->text(), "2");
            EXPECT_TRUE(edit.dbCBhasDisplay->isChecked());
            edit.DBEdit1->setText("South gate");
            edit.bbClose->click();  // closing drops the change
        });
        screen.btnEdit->click();
        // The count is taken first because the refusals above have already left entries in boxes_.
        EXPECT_EQ(screen.DBGrid1->item(0)->text(), "North gate");
        // Delete asks nothing.
        const std::size_t boxes = boxes_.size();
        screen.btnDel->click();
        EXPECT_EQ(screen.DBGrid1->count(), 0);
        EXPECT_EQ(boxes_.size(), boxes);

        screen.nePORT->setText("2010");
        ran = true;
        screen.bbSave->click();
    });
    EXPECT_EQ(window.run("msKelvo"), CommandTable::Outcome::Done);
    ASSERT_TRUE(ran);
    EXPECT_EQ(iniValue("KELVO", "Port"), "2010");
    EXPECT_EQ(iniValue("KELVO", "IPAddress"), "10.0.0.9");
    EXPECT_EQ(ws().Port, 2010);
    // One reconnect in total, for the whole time the screen was open: neither the refused save nor
    // the work on the readers added another.
    EXPECT_EQ(reconnects, 1);
    // Without the fingerprint server nothing reconnects.
    ws().KELVO = false;
    whenShown<TfrmKELVO>([](TfrmKELVO& screen) { screen.bbClose->click(); });
    window.run("msKelvo");
    EXPECT_EQ(reconnects, 1);
}

TEST_F(KelvoGuiTest, TheQuikfitWindowLetsAMemberThroughAGate) {
    const int gate = insertRow(*data_, "KELVOReaders", {{"Name", "Gate"}, {"Sunbench", false}, {"Sauna", false}, {"ProductID", 0}}).toInt();
    insertRow(*data_, "KELVOReaders", {{"Name", "Bed"}, {"Sunbench", true}, {"Sauna", false}, {"ProductID", 0}});
    insertRow(*data_, "BookGroupNames", {{"ID", 5}, {"Name", "Gym"}, {"Tick", QTime(0, 30)}});
    // KelvoID ties the resource to the gate. Its reservation line below runs from 0:00 to
    // 23:59:59, so the current time falls in it whenever the test runs.
    const int res = insertRow(*data_, "Resourses", {{"Name", "Floor"}, {"IDBook", 5}, {"KelvoID", gate}, {"Active", true}}).toInt();
    const QTime now = QTime::currentTime();
    insertRow(*data_, "Reservations", {{"ResID", res}, {"resDate", QDate::currentDate()}, {"StartTime", QTime(0, 0)},
                                       {"EndTime", QTime(23, 59, 59)}, {"QtyBooked", 0}, {"QTYCame", 0}});
    if (now > QTime(23, 58)) GTEST_SKIP() << "the day's slot ends in a minute";
    insertRow(*data_, "Inscriptions", {{"ClientID", kMember}, {"SubscrID", 2}, {"Status", 1}, {"VisitsDone", 4}, {"MaxVisits", 10},
                                       {"StartDate", QDate::currentDate().addDays(-5)}, {"EndDate", QDate::currentDate().addDays(5)}});
    // The Registration row is added only when the table is empty, so an existing one is left
    // alone.
    if (scalar(d(), "SELECT COUNT(*) FROM Registration").toInt() == 0) execSql(d(), "INSERT INTO Registration (ID, Province) VALUES (7, 2)");
    execSql(d(), "INSERT INTO InscrTypes (ID, Name) VALUES (2, 'Fitness')");
    ws().paymethodForKELVOproduct = 1;  // no bank account needed
    KelvoFrame window(*data_);
    // Outside the self-service entry mode the button is the manual access desk's.
    window.run("sbAddVisit");
    // The window does not exist until the command first runs with Quikfit on.
    EXPECT_EQ(window.kelvo.quikfit(), nullptr);
    ws().Quikfit = true;
    window.run("sbAddVisit");
    TfrmQuikfit* q = window.kelvo.quikfit();
    ASSERT_NE(q, nullptr);
    EXPECT_TRUE(q->isVisible());
    ASSERT_EQ(q->dxDBGrid1->count(), 2);
    // Bed comes first though Gate was inserted first, so the gate is row 1 in the selection
    // further down.
    EXPECT_EQ(q->dxDBGrid1->item(0)->text(), "Bed");
    // Nobody shown: letting through does nothing.
    q->fcSell->click();
    EXPECT_TRUE(boxes_.empty());
    q->edNumQsearch->setText("9999");
    q->btGo->click();
    EXPECT_EQ(numbers(), std::vector<int>{51});
    EXPECT_FALSE(q->memberFound());
    q->edNumQsearch->setText("8041");
    q->btGo->click();
    ASSERT_TRUE(q->memberFound());
    EXPECT_EQ(q->edName->text(), "Eva Roos");
    EXPECT_FALSE(q->lbLeft->isHidden());
    // MaxVisits 10 less VisitsDone 4 leaves 6.
    EXPECT_EQ(q->lbLeft->text(), "6");
    q->dxDBGrid1->setCurrentRow(1);
    q->fcSell->click();
    // boxes_ was not cleared, so the first entry is still the 51 of the failed search and the
    // second belongs to the passage.
    ASSERT_EQ(boxes_.size(), 2u);
    EXPECT_EQ(boxes_.back().text, GetCaption(1606));
    // The member is taken off the screen after the passage. As a press with nobody shown does
    // nothing, a second press cannot book another visit for the same member.
    EXPECT_FALSE(q->memberFound());
    EXPECT_EQ(scalar(d(), "SELECT VisitsDone FROM Inscriptions WHERE ClientID = ?", {kMember}).toInt(), 5);
    EXPECT_EQ(scalar(d(), "SELECT COUNT(*) FROM Visits WHERE ClientID = ?", {kMember}).toInt(), 1);
    // Close only minimises; the next press shows the same window again.
    q->bbClose->click();
    EXPECT_TRUE(q->isMinimized());
    window.run("sbAddVisit");
    EXPECT_EQ(window.kelvo.quikfit(), q);
    EXPECT_FALSE(q->isMinimized());
}

TEST_F(KelvoGuiTest, TheSearchByFingerShowsTheMemberItIsTold) {
    KelvoFrame window(*data_);
    ws().XKELVOCheckin = 30;
    ws().YKELVOCheckin = 40;
    QList<QPoint> asked;
    fingerprintClientHooks().activateMatching = [&](int x, int y) { asked << QPoint(x, y); };
    EXPECT_EQ(openSearchByFinger(), nullptr);
    whenShown<TfrmSearchByFinger>([&](TfrmSearchByFinger& search) {
        EXPECT_EQ(openSearchByFinger(), &search);
        EXPECT_EQ(search.windowTitle(), GetCaption(1661));
        // Nothing here clicks a close button: being told the member ends the screen, and the
        // command then returns with that member as the current one.
        search.ShowFingerMember(kMember);
    });
    EXPECT_EQ(window.run("btKELVO"), CommandTable::Outcome::Done);
    EXPECT_EQ(asked, QList<QPoint>{QPoint(30, 40)});
    EXPECT_EQ(window.member.current(), kMember);
    EXPECT_EQ(openSearchByFinger(), nullptr);
    EXPECT_TRUE(boxes_.empty());
    // A finger that is not recognised and a member number that does not exist end alike, with
    // message 51 and the screen closed.
    for (const auto& tell : std::vector<std::function<void(TfrmSearchByFinger&)>>{
             [](TfrmSearchByFinger& s) { s.ShowFingerNotFound(); }, [](TfrmSearchByFinger& s) { s.ShowFingerMember(999); }}) {
        boxes_.clear();
        whenShown<TfrmSearchByFinger>(tell);
        window.run("btKELVO");
        EXPECT_EQ(numbers(), std::vector<int>{51});
        EXPECT_EQ(openSearchByFinger(), nullptr);
    }
}

TEST_F(KelvoGuiTest, TheCoinReaderAsksBeforeAResetOnlyWithARowAndChecksTheRulesFirst) {
    execSql(d(), "INSERT INTO PointsOfSales (Pos, Name) VALUES (1, 'Front'), (2, 'Bar')");
    ws().Pos = 2;
    // The coins go to point of sale 1 while the workstation is 2, so the screen opens on Bar
    // without a row. Front then shows 2 for the two coins of 200 and 1 for the coin of 1000.
    CountCoinsTaken(*data_, 1, {200, 200, 1000});
    KelvoFrame window(*data_);
    bool ran = false;
    whenShown<TfrmCoinreader>([&](TfrmCoinreader& screen) {
        EXPECT_EQ(screen.DBLCBPos->currentText(), "Bar");
        EXPECT_EQ(screen.counters.value(200)->text(), "");
        screen.btReset->click();
        EXPECT_TRUE(boxes_.empty());  // nothing to reset, nothing asked
        screen.DBLCBPos->setCurrentIndex(screen.DBLCBPos->findText("Front"));
        EXPECT_EQ(screen.counters.value(200)->text(), "2");
        EXPECT_EQ(screen.counters.value(1000)->text(), "1");
        screen.btReset->click();
        // The recorder answers the question with Yes, so the reset goes through: the stored row is
        // gone and the counters are empty, not 0.
        EXPECT_EQ(numbers(), std::vector<int>{191});
        EXPECT_FALSE(ReadCoinCounts(*data_, 1).stored);
        EXPECT_EQ(screen.counters.value(200)->text(), "");

        boxes_.clear();
        // The boxes count from 0 and the settings from 1, so box 5 belongs to Coins6. The refused
        // save must leave this valid choice unwritten too.
        screen.coinBoxes[5]->setCurrentIndex(6);
        screen.nenextVis->setText("soon");
        screen.bbSave->click();
        EXPECT_EQ(numbers(), std::vector<int>{4000});
        EXPECT_EQ(iniValue("Settings", "Coins6"), "<missing>");
        EXPECT_EQ(ws().coins(6), 0);
        screen.nenextVis->setText("14");
        // Unlike the text in nenextVis, an empty period does not stop the save. The setting reads
        // 500 afterwards.
        screen.nePeriod->clear();
        ran = true;
        screen.bbSave->click();
    });
    EXPECT_EQ(window.run("msCoinReader"), CommandTable::Outcome::Done);
    ASSERT_TRUE(ran);
    EXPECT_EQ(iniValue("Settings", "Coins6"), "6");
    EXPECT_EQ(iniValue("Settings", "NextVisitAfter"), "14");
    EXPECT_EQ(ws().Coinreaderperiod, 500);
}
