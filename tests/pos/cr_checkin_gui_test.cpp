// The cash register's check-in windows and the visits overview under the offscreen platform:
// the activity window ticks and registers a fitness entry once, however often its button is
// pressed; the check-in companion asks 151 before another key and counts on the selected row;
// the overview lists the member's visits and prints them as a PDF.
#include "core/db/sql.h"
#include "core/db/table_rows.h"
#include "core/settings/workstation_settings.h"
#include "core/texts/captions.h"
#include "core/ui/table_report.h"
#include "desk/ui/desk_commands_module.h"
#include "desk/ui/visit_maintenance_forms.h"
#include "desk/ui/visit_overview_form.h"
#include "members/ui/member_page.h"
#include "core/frame/frame_commands.h"
#include "core/frame/member_context.h"
#include "core/users/current_user.h"
#include "core/users/login.h"
#include "platform/url_opener.h"
#include "core/ui/main_window.h"
#include "pos/cash_register.h"
#include "pos/ui/cash_register_form.h"
#include "pos/ui/cr_checkin_form.h"
#include "tests/support/desk_window_fixture.h"
#include "tests/support/pdf_tools.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QApplication>
#include <QTest>
#include <QTimer>
#include <stdexcept>

using namespace vd;
using namespace vd::test;

namespace {

// The online links open web addresses only (a value without a scheme is one); a program, a file
// or a command is never started.
TEST(OnlineLinkAddress, OnlyHttpAndHttpsWithAHostAndNoSchemeIsHttp) {
    const std::pair<const char*, const char*> cases[] = {
        {" https://club.example/mailing ", "https://club.example/mailing"},
        {"http://club.example", "http://club.example"},
        {"HTTPS://club.example/x?a=1", "https://club.example/x?a=1"},
        {"", ""},
        {"www.club.example/manual", "http://www.club.example/manual"},
        {"club.example:8080/x", "http://club.example:8080/x"},
        {"sendmails.exe 20", ""},
        {"file:///etc/passwd", ""},
        {"javascript:alert(1)", ""},
        {"mailto:desk@club.example", ""},
        {"ftp://club.example", ""},
        {"https://", ""},
        {"calc.exe & del *.*", ""},
    };
    for (const auto& [setting, address] : cases)
        EXPECT_EQ(OnlineLinkAddress(QString::fromLatin1(setting)).toString(), QString::fromLatin1(address)) << setting;
}

class CRCheckinWindowTest : public DeskWindowTest {
protected:
    void SetUp() override {
        DeskWindowTest::SetUp();
        logIn(0, 7);
        recordBoxes(boxes_, [this](const MessageBoxPlan&) { return answer_; });
        addAnnAndBo();
    }
    int inscriptionOfBo() { return scalar(d(), "SELECT ID FROM Inscriptions WHERE ClientID = 10").toInt(); }
    std::vector<int> boxes_;
    int answer_ = mrYes;
};

TEST_F(CRCheckinWindowTest, TheActivityWindowRegistersATickedFitnessEntryOnce) {
    execSql(d(), "UPDATE InscrTypes SET FitnAct = ? WHERE ID = 2", {true});
    const int ins = inscriptionOfBo();
    const int before = scalar(d(), "SELECT VisitsDone FROM Inscriptions WHERE ID = ?", {ins}).toInt();
    TfrmCRCheckin2 window(*data_, 10);
    window.show();
    int fitnessRow = -1;
    for (int i = 0; i < int(window.rows().size()); ++i)
        if (window.rows()[size_t(i)].kind == CRChoiceKind::Fitness) fitnessRow = i;
    ASSERT_GE(fitnessRow, 0);
    window.dxdbact->setCurrentCell(fitnessRow, 1);
    QTest::mouseClick(window.fcMark, Qt::LeftButton);
    EXPECT_EQ(window.rows()[size_t(fitnessRow)].mark, CRChoiceMark::Ticked);
    QTest::mouseClick(window.fcAddVis, Qt::LeftButton);
    EXPECT_EQ(window.dxdbact->item(fitnessRow, 4)->text(), GetCaption(kCapCRDone));
    QTest::mouseClick(window.fcAddVis, Qt::LeftButton);
    EXPECT_EQ(scalar(d(), "SELECT VisitsDone FROM Inscriptions WHERE ID = ?", {ins}).toInt(), before + 1);
    EXPECT_EQ(scalar(d(), "SELECT COUNT(*) FROM Visits WHERE ClientID = 10").toInt(), 1);
}

TEST_F(CRCheckinWindowTest, TheCompanionAsksBeforeAnotherKeyAndCountsOnTheSelectedInscription) {
    const int ins = inscriptionOfBo();
    insertRow(*data_, "TrLink", {{"TrNo", "17"}, {"ClientID", 10}, {"LinkDate", QDate::currentDate()}});
    TfrmCRCheckin window(*data_);
    window.ShowClient(10);
    window.show();
    QWidget* first = window.nextInFocusChain();
    while (first != &window && !(first->focusPolicy() & Qt::TabFocus && first->isVisible())) first = first->nextInFocusChain();
    EXPECT_EQ(first, window.DBGridAbo);  // the tab order starts on the inscriptions
    EXPECT_EQ(window.lbValid->text(), GetCaption(kCapCRValid));
    EXPECT_EQ(window.Lbkey->text(), CRKeyLine(QStringLiteral("17")));
    EXPECT_TRUE(window.FHasKey);
    // No: nothing more; Yes: the give-key dialog.
    int gave = 0;
    window.setGiveKey([&gave](QWidget*, int member) -> std::optional<QString> {
        ++gave;
        EXPECT_EQ(member, 10);
        return QStringLiteral("18");
    });
    answer_ = mrNo;
    window.bKeyClick();
    EXPECT_EQ(gave, 0);
    ASSERT_FALSE(boxes_.empty());
    EXPECT_EQ(boxes_.back(), kMsgCRAnotherKey);
    answer_ = mrYes;
    window.bKeyClick();
    EXPECT_EQ(gave, 1);
    EXPECT_EQ(window.Lbkey->text(), CRKeyLine(QStringLiteral("18")));
    // A key given whose link is not found: the key line shows what is stored, not a bare caption.
    window.setGiveKey([](QWidget*, int) -> std::optional<QString> { return QString(); });
    window.bKeyClick();
    EXPECT_EQ(window.Lbkey->text(), CRKeyLine(QStringLiteral("17")));

    window.DBGridAbo->setFocus();
    window.DBGridAbo->setCurrentCell(0, 0);
    QTest::mouseClick(window.bReduce, Qt::LeftButton);
    EXPECT_EQ(scalar(d(), "SELECT COUNT(*) FROM Visits WHERE ClientID = 10 AND SubscrID = ?", {ins}).toInt(), 1);
}

TEST_F(CRCheckinWindowTest, TheOverviewListsTheVisitsAndPrintsThem) {
    const int ins = inscriptionOfBo();
    insertRow(*data_, "Visits", {{"ClientID", 10}, {"VisitDate", QDate::currentDate()}, {"SubscrID", ins}, {"Checkin", QTime(9, 15)},
                                 {"Status", 1}, {"VisitType", 0}, {"Inscription", "Fitness"}});
    insertRow(*data_, "Visits", {{"ClientID", 10}, {"VisitDate", QDate::currentDate().addYears(-1)}, {"SubscrID", ins},
                                 {"Status", 1}, {"Inscription", "Fitness"}});
    TfrmOverVisits overview(*data_, 10);
    EXPECT_EQ(TfrmOverVisits::current(), &overview);
    EXPECT_TRUE(overview.cbAllVis->isChecked());
    EXPECT_EQ(overview.DBGrid1->rowCount(), 1);  // this year only
    EXPECT_EQ(overview.lbVis->text(), QStringLiteral("1 ") + GetCaption(433));
    std::optional<TableReport> printed;
    overview.setReportPreview([&printed](const TableReport& r) { printed = r; });
    QTest::mouseClick(overview.btPrintOverview, Qt::LeftButton);
    ASSERT_TRUE(printed);
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("visits.pdf"));
    ASSERT_TRUE(WriteTableReportPdf(*printed, pdf));
    const QString text = PdfText(pdf);
    EXPECT_TRUE(text.contains(GetCaption(kCapVisitOverview))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Fitness")));
}

TEST_F(CRCheckinWindowTest, TheRegisterShowsTheCompanionForAMemberWithoutAKeyOrOpensTheActivityWindow) {
    ws().CRcheckin = true;
    {
        TfrmCashRegister reg(*data_, QDateTime::currentDateTime(), CashRegisterHooks{});
        reg.show();
        ASSERT_NE(reg.frmCRCheckin(), nullptr);
        EXPECT_TRUE(reg.BbCheckin->isVisible());
        reg.SelectClientByNumber(QStringLiteral("10"));
        EXPECT_TRUE(reg.frmCRCheckin()->isVisible());
        EXPECT_EQ(reg.frmCRCheckin()->memberNumber(), 10);
        // A member who holds a key: the companion stays on the member before.
        insertRow(*data_, "TrLink", {{"TrNo", "5"}, {"ClientID", 4}, {"LinkDate", QDate::currentDate()}});
        reg.SelectClientByNumber(QStringLiteral("4"));
        EXPECT_EQ(reg.frmCRCheckin()->memberNumber(), 10);
    }
    ws().CRcheckin = false;
    ws().CRcheckin2 = true;
    TfrmCashRegister reg(*data_, QDateTime::currentDateTime(), CashRegisterHooks{});
    reg.show();
    EXPECT_EQ(reg.frmCRCheckin(), nullptr);
    EXPECT_FALSE(reg.BbCheckin->isVisible());
    QString seen;
    QTimer::singleShot(0, [&seen] {
        if (auto* w = qobject_cast<TfrmCRCheckin2*>(QApplication::activeModalWidget())) {
            seen = w->objectName();
            w->fcClose->click();
        }
    });
    reg.SelectClientByNumber(QStringLiteral("10"));
    EXPECT_EQ(seen, QStringLiteral("frmCRCheckin2"));
}

// The main window's visits button opens the overview of its member, the member page's bbAct the
// visits of his inscription by activity.
class DeskOpenersTest : public DeskWindowTest {
protected:
    void SetUp() override {
        DeskWindowTest::SetUp();
        logIn(3, 7, true);
        recordBoxes(boxes_);
        addAnnAndBo();
    }
    // The modal window of class W the next step opens: its object name, and it is closed.
    template <class W>
    void closeNextModal(QString& seen) {
        QTimer::singleShot(0, [&seen] {
            if (auto* w = qobject_cast<W*>(QApplication::activeModalWidget())) {
                seen = w->objectName();
                w->reject();
            }
        });
    }
    std::vector<int> boxes_;
};

TEST_F(DeskOpenersTest, TheVisitsButtonAndTheMemberPagesActivityButtonOpenTheirWindows) {
    TfrmMain& main = startMainWindow(10);
    QString seen;
    closeNextModal<TfrmOverVisits>(seen);
    EXPECT_EQ(main.commands().run("btnVisit"), CommandTable::Outcome::Done);
    EXPECT_EQ(seen, QStringLiteral("frmOverVisits"));
    EXPECT_EQ(TfrmOverVisits::current(), nullptr);
    // The member page's activity button opens the visits by activity of his inscription.
    auto* page = main.findChild<TMemberPage*>();
    ASSERT_NE(page, nullptr);
    bool opened = false;
    QTimer::singleShot(0, [&opened] {
        if (auto* w = qobject_cast<TfrmActVisits*>(QApplication::activeModalWidget())) {
            opened = true;
            w->reject();
        }
    });
    page->bbActClick();
    EXPECT_TRUE(opened);
    EXPECT_TRUE(boxes_.empty());
}

// The desk's commands on a main window of their own: the day's locker release at the login and
// every minute after it, the online links opened only as web addresses.
TEST_F(DeskOpenersTest, TheLockerReleaseRunsAtTheLoginAndTheLinksOpenOnlyWebAddresses) {
    TfrmMain frame(*data_);
    MemberContext member;
    LoginHooks hooks;
    AppContext context{*data_, ws(), CurrentUser(), member, frame.commands(), hooks, {}};
    int released = 0;
    // The first release fails with something else than a database error: the next tick runs all the same.
    DeskCommandsFrameModule module([&released](TData&) {
        if (++released == 1) throw std::runtime_error("the locker board did not answer");
    });
    module.installWindow(frame, context);
    auto* timer = frame.findChild<QTimer*>(QStringLiteral("TimerGuestTables"));
    ASSERT_NE(timer, nullptr);
    EXPECT_FALSE(timer->isActive());  // off until the login
    hooks.run(LoginMoment::NormalLogin);
    EXPECT_EQ(released, 1);
    EXPECT_TRUE(timer->isActive());
    EXPECT_EQ(timer->interval(), 60000);
    hooks.run(LoginMoment::NormalLogin);  // a second login starts no second timer
    EXPECT_EQ(released, 1);
    timer->setInterval(1);
    EXPECT_TRUE(QTest::qWaitFor([&] { return released >= 2; }, 5000));
    timer->stop();

    RecordingUrlOpener opener;
    setUrlOpener(&opener);
    ws().OnlineMailing = QStringLiteral("https://club.example/mailing");
    ws().OnlineManual = QStringLiteral("manual.exe /s");
    EXPECT_EQ(frame.commands().run("msOnlinemailing"), CommandTable::Outcome::Done);
    EXPECT_EQ(frame.commands().run("Onlinemanual1"), CommandTable::Outcome::Done);
    setUrlOpener(nullptr);
    ASSERT_EQ(opener.opened.size(), 1);
    EXPECT_EQ(opener.opened[0], QUrl(QStringLiteral("https://club.example/mailing")));
    ASSERT_EQ(boxes_.size(), 1u);
    EXPECT_EQ(boxes_.back(), 6380);
}

}  // namespace
