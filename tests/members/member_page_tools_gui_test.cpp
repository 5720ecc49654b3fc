// The member page's tools under the offscreen platform: a member copied from the Clients page
// and saved as a new one, the address from the post code, the personal comments, the card
// encoder, points by hand and the record edits of a day.
#include "core/db/sql.h"
#include "core/frame/member_context.h"
#include "core/settings/workstation_settings.h"
#include "core/texts/captions.h"
#include "core/texts/messages.h"
#include "core/ui/main_window.h"
#include "core/ui/message_boxes.h"
#include "core/users/current_user.h"
#include "members/edit_access_log.h"
#include "members/ui/member_page.h"
#include "members/ui/member_page_install.h"
#include "members/ui/member_tools_forms.h"
#include "platform/device_port.h"
#include "tests/support/modal_forms.h"
#include "tests/support/test_db.h"

#include <QAction>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>
#include <QToolButton>

using namespace vd;
using namespace vd::test;

namespace {

class MemberPageToolsGuiTest : public ::testing::Test {
protected:
    void SetUp() override {
        db_ = std::make_unique<TestDatabase>(Engine::SQLite);
        data_ = db_->openData();
        TData::setInstance(data_.get());
        invalidateTexts();
        ws() = WorkstationSettings();
        CurrentUser() = TUser();
        CurrentUser().Number = 3;
        CurrentUser().Name = QStringLiteral("Desk");
        execSql(d(), "INSERT INTO Registration (ID, Name, ClubID, CountryCode) VALUES (1, 'Club', 0, 2)");
        execSql(d(), "UPDATE IDS SET maxNo = 500, membNumber = 0");
        execSql(d(), "INSERT INTO MembStatus (ID, English) VALUES (1, 'Member')");
        execSql(d(),
                "INSERT INTO Members (Number, Name, Interjection, Lastname, Sex, Address, ZipCode, City, Phone, EMail, Status, "
                "IDMethod, FSNo, BarCode, UserName, Amount, Minutes, IncassoNo, AccountNo, Points, Memo) VALUES "
                "(300, 'Ann', '', 'Peeters', 1, 'Kerkstraat 1', '9000', 'Gent', '091234567', 'ann@club.be', 1, "
                "1300, 300, 'B300', 'ann', 12.5, 30, '230', 'BE68539007547034', 40, 'first')");
        setMessageBoxPresenter([this](const MessageBoxPlan& plan) {
            boxes_.push_back(plan);
            return mrOk;
        });
    }
    void TearDown() override {
        setMessageBoxPresenter({});
        TData::setInstance(nullptr);
        invalidateTexts();
        ws() = WorkstationSettings();
        data_.reset();
        db_.reset();
    }
    QSqlDatabase d() { return data_->database(); }

    std::unique_ptr<TestDatabase> db_;
    std::unique_ptr<TData> data_;
    std::vector<MessageBoxPlan> boxes_;
};

TEST_F(MemberPageToolsGuiTest, CopyFromTheClientsPageGivesANewMemberWithoutTheSourcesCodes) {
    TfrmMain frm(*data_);
    TMemberPage* page = installMemberPage(frm);
    frm.ShowMember(300);
    ASSERT_EQ(page->DBName->text(), QStringLiteral("Peeters"));
    QAction* clone = frm.command(QStringLiteral("sbClone"));
    ASSERT_NE(clone, nullptr);
    clone->trigger();
    ASSERT_TRUE(page->editing());
    EXPECT_TRUE(page->newMemberPending());
    EXPECT_EQ(page->DBEdName->text(), QStringLiteral("Ann"));
    EXPECT_EQ(page->DBName->text(), QStringLiteral("Peeters"));
    EXPECT_EQ(page->DBAdres->text(), QStringLiteral("Kerkstraat 1"));
    EXPECT_EQ(page->cbZip->currentText(), QStringLiteral("9000"));
    EXPECT_EQ(page->cbCity->currentText(), QStringLiteral("Gent"));
    EXPECT_EQ(page->DBPhone->text(), QStringLiteral("091234567"));
    EXPECT_EQ(page->DBMail->text(), QStringLiteral("ann@club.be"));
    EXPECT_TRUE(page->rbFemale->isChecked());
    EXPECT_EQ(page->DBEdbarcode->text(), QString());
    EXPECT_EQ(page->DBDomINC->text(), QString());
    EXPECT_EQ(page->DBAccount->text(), QString());
    EXPECT_EQ(page->DBUserName->text(), QString());
    EXPECT_FALSE(clone->isEnabled());  // not while the copy is edited
    // The copy is somebody else of the household: his first name and identification number typed.
    page->DBEdName->setText(QStringLiteral("Bram"));
    page->DBEdNum->setText(QStringLiteral("1301"));
    ASSERT_TRUE(page->sbSaveClick()) << (boxes_.empty() ? 0 : boxes_.back().number);
    const int number = frm.memberContext()->current();
    EXPECT_NE(number, 300);
    QSqlQuery q = execSql(d(),
                          "SELECT Name, Lastname, Address, ZipCode, City, EMail, FSNo, BarCode, UserName, Amount, Minutes, "
                          "IncassoNo, AccountNo, Points, IDMethod FROM Members WHERE Number = ?",
                          {number});
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toString(), QStringLiteral("Bram"));
    EXPECT_EQ(q.value(1).toString(), QStringLiteral("Peeters"));
    EXPECT_EQ(q.value(2).toString(), QStringLiteral("Kerkstraat 1"));
    EXPECT_EQ(q.value(3).toString(), QStringLiteral("9000"));
    EXPECT_EQ(q.value(4).toString(), QStringLiteral("Gent"));
    EXPECT_EQ(q.value(5).toString(), QStringLiteral("ann@club.be"));
    EXPECT_NE(q.value(6).toInt(), 300);  // not the source's card code
    EXPECT_TRUE(q.value(7).isNull() || q.value(7).toString().isEmpty());
    EXPECT_NE(q.value(8).toString(), QStringLiteral("ann"));
    EXPECT_EQ(q.value(9).toDouble(), 0.0);
    EXPECT_EQ(q.value(10).toDouble(), 0.0);
    EXPECT_TRUE(q.value(11).toString().isEmpty());
    EXPECT_TRUE(q.value(12).toString().isEmpty());
    EXPECT_EQ(q.value(13).toInt(), 0);
    EXPECT_EQ(q.value(14).toInt(), 1301);
    EXPECT_EQ(scalar(d(), "SELECT COUNT(*) FROM Members").toInt(), 2);
}

TEST_F(MemberPageToolsGuiTest, TheAddressFollowsThePostCodeWhereTheSettingSaysSo) {
    execSql(d(), "INSERT INTO Plaats (ID, Plaats) VALUES (1, 'Utrecht')");
    execSql(d(), "INSERT INTO Straat (ID, Straat) VALUES (5, 'Oudegracht')");
    execSql(d(), "INSERT INTO Postcode (Postcode, PlaatsID, StraatID) VALUES ('3511AB', 1, 5)");
    execSql(d(), "UPDATE Members SET AccountNo = NULL WHERE Number = 300");
    ws().PostCodes = 1;
    ws().AddrSeparator = QStringLiteral(" ");
    MemberContext context;
    TMemberPage page(*data_, context);
    page.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&page));
    context.setCurrent(300);
    page.bbAutoClick();  // not outside an edit
    EXPECT_EQ(page.cbCity->currentText(), QStringLiteral("Gent"));
    page.sbEditClick();
    ASSERT_TRUE(page.editing());
    // Leaving the post-code box looks nothing up under setting 1; leaving the house number does.
    page.cbZip->setFocus();
    page.cbZip->setEditText(QStringLiteral("3511 ab"));
    page.edNr->setFocus(Qt::TabFocusReason);
    EXPECT_EQ(page.cbCity->currentText(), QStringLiteral("Gent"));
    page.edNr->setText(QStringLiteral("12"));
    page.DBAdres->setFocus(Qt::TabFocusReason);
    EXPECT_EQ(page.cbCity->currentText(), QStringLiteral("Utrecht"));
    EXPECT_EQ(page.DBAdres->text(), QStringLiteral("Oudegracht 12"));
    page.grab().save(QStringLiteral("/tmp/veldesk_member_tools.png"));
    ASSERT_TRUE(page.sbSaveClick()) << (boxes_.empty() ? 0 : boxes_.back().number) << " "
                                    << (boxes_.empty() ? std::string() : boxes_.back().text.toStdString());
    EXPECT_EQ(scalar(d(), "SELECT City FROM Members WHERE Number = 300").toString(), QStringLiteral("Utrecht"));
    EXPECT_EQ(scalar(d(), "SELECT Address FROM Members WHERE Number = 300").toString(), QStringLiteral("Oudegracht 12"));
}

TEST_F(MemberPageToolsGuiTest, TheStampedCommentIsKeptHoweverTheDialogCloses) {
    MemberContext context;
    TMemberPage page(*data_, context);
    page.setNow([] { return QDateTime(QDate(2026, 3, 9), QTime(14, 5, 7)); });
    context.setCurrent(300);
    const QString line = QStringLiteral("\r\n09-03-2026 14:05:07 Desk\r\n");
    // Closed with the window's close button.
    whenShown<TfrmPersComments>([](TfrmPersComments& f) {
        EXPECT_EQ(f.windowTitle(), GetCaption(22));
        EXPECT_FALSE(f.bbClose->isVisibleTo(&f));
        EXPECT_TRUE(f.DBMemo1->textCursor().atEnd());
        f.reject();
    });
    page.DBMemo3DblClick();
    EXPECT_EQ(scalar(d(), "SELECT Memo FROM Members WHERE Number = 300").toString(), QStringLiteral("first") + line);
    EXPECT_EQ(page.DBMemo3->toPlainText().left(5), QStringLiteral("first"));
    // Saved with a note typed after the stamp.
    whenShown<TfrmPersComments>([](TfrmPersComments& f) {
        QTest::keyClicks(f.DBMemo1, "called back");
        f.bbSave->click();
    });
    page.DBMemo3DblClick();
    EXPECT_EQ(scalar(d(), "SELECT Memo FROM Members WHERE Number = 300").toString(),
              QStringLiteral("first") + line + line + QStringLiteral("called back"));
    // While the member is edited a double click edits the text as usual.
    page.sbEditClick();
    page.DBMemo3DblClick();
    EXPECT_EQ(scalar(d(), "SELECT COUNT(*) FROM Members WHERE Memo LIKE '%called back'").toInt(), 1);
}

// Another desk changes the comments while this one has them open: what this desk only added is
// kept after the other desk's text; an earlier text changed here too is refused and stays in the
// page's box.
TEST_F(MemberPageToolsGuiTest, CommentsChangedAtAnotherDeskMeanwhile) {
    MemberContext context;
    TMemberPage page(*data_, context);
    page.setNow([] { return QDateTime(QDate(2026, 3, 9), QTime(14, 5, 7)); });
    context.setCurrent(300);
    const QString line = QStringLiteral("\r\n09-03-2026 14:05:07 Desk\r\n");
    whenShown<TfrmPersComments>([this](TfrmPersComments& f) {
        execSql(d(), "UPDATE Members SET Memo = 'first, paid' WHERE Number = 300");
        QTest::keyClicks(f.DBMemo1, "called back");
        f.bbSave->click();
    });
    page.DBMemo3DblClick();
    EXPECT_TRUE(boxes_.empty());
    EXPECT_EQ(scalar(d(), "SELECT Memo FROM Members WHERE Number = 300").toString(),
              QStringLiteral("first, paid") + line + QStringLiteral("called back"));

    whenShown<TfrmPersComments>([this](TfrmPersComments& f) {
        execSql(d(), "UPDATE Members SET Memo = 'rewritten there' WHERE Number = 300");
        f.DBMemo1->setPlainText(QStringLiteral("rewritten here"));
        f.bbSave->click();
    });
    page.DBMemo3DblClick();
    ASSERT_EQ(boxes_.size(), 1u);
    EXPECT_EQ(boxes_[0].number, 530);
    EXPECT_EQ(scalar(d(), "SELECT Memo FROM Members WHERE Number = 300").toString(), QStringLiteral("rewritten there"));
    EXPECT_EQ(page.DBMemo3->toPlainText(), QStringLiteral("rewritten here"));
}

TEST_F(MemberPageToolsGuiTest, TheEncoderAndThePointsAndTheChangeLog) {
    execSql(d(), "UPDATE Members SET FSNo = NULL WHERE Number = 300");
    execSql(d(), "INSERT INTO Members (Number, Name, Lastname, FSNo) VALUES (301, 'Bob', 'Smith', 301)");
    MemberContext context;
    TMemberPage page(*data_, context);
    RecordingDevicePort* last = nullptr;
    bool refuse = false;
    page.setEncoderPort([&] {
        auto port = std::make_unique<RecordingDevicePort>();
        port->refuseOpen = refuse;
        last = port.get();
        return port;
    });
    context.setCurrent(300);
    refuse = true;
    page.sbEncodeClick();
    ASSERT_EQ(boxes_.size(), 1u);
    EXPECT_EQ(boxes_[0].number, 7300);
    EXPECT_TRUE(scalar(d(), "SELECT FSNo FROM Members WHERE Number = 300").isNull());
    refuse = false;
    page.sbEncodeClick();
    EXPECT_EQ(boxes_.size(), 1u);
    EXPECT_EQ(last->written(), QByteArray("\x1BSmw;|1300|2300|3300|\r\n"));
    EXPECT_EQ(scalar(d(), "SELECT FSNo FROM Members WHERE Number = 300").toInt(), 300);
    EXPECT_TRUE(page.sbUnLink->isVisibleTo(&page));  // the card buttons follow

    whenShown<TfrmAddPoints>([](TfrmAddPoints& f) {
        EXPECT_EQ(f.windowTitle(), GetCaption(1439));
        QTest::keyClicks(f.nePoints, "25");
        f.bbOK->click();
    });
    page.bbPlusP->click();
    EXPECT_EQ(scalar(d(), "SELECT Points FROM Members WHERE Number = 300").toInt(), 65);
    whenShown<TfrmAddPoints>([](TfrmAddPoints& f) {
        QTest::keyClicks(f.nePoints, "x");
        f.bbOK->click();
    });
    page.bbPlusP->click();
    EXPECT_EQ(scalar(d(), "SELECT COUNT(*) FROM Points WHERE Type = 14").toInt(), 1);

    TUser user;
    user.Number = 3;
    user.Name = QStringLiteral("Desk");
    LogEditAccess(*data_, 300, "Address changed", user, QDateTime(QDate::currentDate(), QTime(0, 0, 1)));
    LogEditAccess(*data_, 301, "Status changed", user, QDateTime(QDate::currentDate().addDays(-1), QTime(12, 0)));
    TfrmOverUpdates log(*data_);
    EXPECT_EQ(log.windowTitle(), GetCaption(294));
    EXPECT_EQ(log.dtp->date(), QDate::currentDate());
    ASSERT_EQ(log.DBGrid1->rowCount(), 1);
    EXPECT_EQ(log.DBGrid1->horizontalHeaderItem(1)->text(), GetCaption(378));
    EXPECT_TRUE(log.DBGrid1->item(0, 1)->text().contains(QStringLiteral("Peeters")));
    EXPECT_EQ(log.DBGrid1->item(0, 3)->text(), QStringLiteral("Address changed"));
    log.dtp->setDate(QDate::currentDate().addDays(-1));
    ASSERT_EQ(log.DBGrid1->rowCount(), 1);
    EXPECT_TRUE(log.DBGrid1->item(0, 1)->text().contains(QStringLiteral("Smith")));
    log.grab().save(QStringLiteral("/tmp/veldesk_over_updates.png"));
}

}  // namespace

namespace {

TEST_F(MemberPageToolsGuiTest, LeavingThePostCodeOrTheClearingNumberFillsPlaceAndBank) {
    execSql(d(), "UPDATE Members SET AccountNo = NULL, IncassoNo = NULL WHERE Number = 300");
    execSql(d(), "INSERT INTO ZipCodesSuisse (Zip, Place) VALUES ('8001', 'Zürich')");
    execSql(d(), "INSERT INTO Bankclearingsuissenew (BcNr, BcNrNeu, BankINstitut) VALUES ('230', '80808', 'Raiffeisen')");
    execSql(d(), "INSERT INTO SuiseBanksandnumbers (BcNr, BankINstitut) VALUES ('230', 'UBS alt')");
    ws().PostCodes = 5;
    MemberContext context;
    TMemberPage page(*data_, context);
    page.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&page));
    context.setCurrent(300);
    page.PageControl2->setCurrentWidget(page.tbFinanc);
    // Not a Swiss club: the clearing number is left alone.
    page.sbEditClick();
    page.DBDomINC->setFocus();
    page.DBDomINC->setText(QStringLiteral("230"));
    page.DBAccOwner->setFocus(Qt::TabFocusReason);
    EXPECT_EQ(page.DBBank->text(), QString());
    page.sbCancelClick();

    execSql(d(), "UPDATE Registration SET CountryCode = 13");
    page.sbEditClick();
    page.DBDomINC->setFocus();
    page.DBDomINC->setText(QStringLiteral("230"));
    page.DBAccOwner->setFocus(Qt::MouseFocusReason);
    EXPECT_EQ(page.DBBank->text(), QStringLiteral("UBS alt"));
    EXPECT_EQ(page.DBDomINC->text(), QStringLiteral("80808"));
    page.PageControl2->setCurrentWidget(page.tsPersInfo);
    page.cbZip->setFocus();
    page.cbZip->setEditText(QStringLiteral("8001"));
    page.DBAdres->setFocus(Qt::BacktabFocusReason);
    EXPECT_EQ(page.cbCity->currentText(), QStringLiteral("Zürich"));
    // The window losing the focus (another window, a message box), a drop-down or a move by the
    // program is no leaving: the boxes keep what the user typed.
    struct Case {
        Qt::FocusReason reason;
        bool looksUp;
    } cases[] = {{Qt::ActiveWindowFocusReason, false}, {Qt::PopupFocusReason, false}, {Qt::OtherFocusReason, false},
                 {Qt::TabFocusReason, true},           {Qt::BacktabFocusReason, true}, {Qt::MouseFocusReason, true},
                 {Qt::ShortcutFocusReason, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.reason));
        page.cbCity->setEditText(QStringLiteral("typed"));
        page.DBBank->setText(QStringLiteral("typed"));
        page.DBDomINC->setText(QStringLiteral("230"));
        for (QWidget* left : std::initializer_list<QWidget*>{page.cbZip, page.DBDomINC}) {
            QFocusEvent out(QEvent::FocusOut, c.reason);
            QCoreApplication::sendEvent(left, &out);
        }
        EXPECT_EQ(page.cbCity->currentText(), c.looksUp ? QStringLiteral("Zürich") : QStringLiteral("typed"));
        EXPECT_EQ(page.DBBank->text(), c.looksUp ? QStringLiteral("UBS alt") : QStringLiteral("typed"));
    }
    ASSERT_TRUE(page.sbSaveClick()) << (boxes_.empty() ? 0 : boxes_.back().number);
    QSqlQuery q = execSql(d(), "SELECT Bank, IncassoNo, City FROM Members WHERE Number = 300");
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toString(), QStringLiteral("UBS alt"));
    EXPECT_EQ(q.value(1).toString(), QStringLiteral("80808"));
    EXPECT_EQ(q.value(2).toString(), QStringLiteral("Zürich"));
}

}  // namespace

namespace {

TEST_F(MemberPageToolsGuiTest, TheMultiClubViewShowsTheClubAndItsOwnCoaches) {
    execSql(d(), "INSERT INTO Users (Number, Name, Coach, ClubTS) VALUES (11, 'Kim', ?, 1), (12, 'Jan', ?, 2), (13, 'Lou', ?, 1)",
            {true, true, false});
    {
        TfrmMain frm(*data_);
        TMemberPage* page = installMemberPage(frm);
        EXPECT_EQ(frm.windowTitle(), QStringLiteral("Velmora"));
        EXPECT_FALSE(page->DBCBClubs->isVisibleTo(page));
        EXPECT_FALSE(page->lbClub->isVisibleTo(page));
        EXPECT_EQ(page->dbCbCoach->count(), 3);  // nobody, Jan, Kim: coaches only
        EXPECT_EQ(page->dbCbCoach->findData(13), -1);
    }
    data_->TSMultiClub = true;
    data_->TSClubID = 1;  // this workstation's club record
    TfrmMain frm(*data_);
    TMemberPage* page = installMemberPage(frm);
    EXPECT_EQ(frm.windowTitle(), QStringLiteral("Velmora: Club"));
    EXPECT_TRUE(page->DBCBClubs->isVisibleTo(page));
    EXPECT_TRUE(page->lbClub->isVisibleTo(page));
    EXPECT_EQ(page->dbCbCoach->count(), 2);  // nobody and the club's own coach
    EXPECT_NE(page->dbCbCoach->findData(11), -1);
    // The central club sees every coach; a club outside Belgium and the Netherlands no club box.
    execSql(d(), "UPDATE Registration SET Central = ?, CountryCode = 13", {true});
    page->SetupClubView();
    EXPECT_EQ(page->dbCbCoach->count(), 3);
    EXPECT_FALSE(page->DBCBClubs->isVisibleTo(page));
}

}  // namespace
