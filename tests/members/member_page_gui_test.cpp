// The Clients page under the offscreen platform: a member created, refused and saved through
// the page, shown with his amount due and card buttons, edited, followed through the member
// context, and deleted.
#include "core/texts/captions.h"
#include "core/users/current_user.h"
#include "core/texts/messages.h"
#include "core/db/sql.h"
#include "core/ui/main_window.h"
#include "core/ui/message_boxes.h"
#include "core/settings/workstation_settings.h"
#include "core/frame/member_context.h"
#include "members/member_card.h"
#include "members/ui/member_page.h"
#include "platform/chip_card.h"
#include "members/ui/member_page_install.h"
#include "platform/password_hash.h"
#include "tests/support/test_db.h"

#include <QRegularExpression>

#include <QCheckBox>
#include <QDesktopServices>
#include <QUrl>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QToolButton>

using namespace vd;
using namespace vd::test;

namespace {

class MemberPageTest : public ::testing::Test {
protected:
    virtual Engine engine() const { return Engine::SQLite; }
    void SetUp() override {
        if (engine() == Engine::PostgreSQL && !TestDatabase::postgresAvailable())
            GTEST_SKIP() << "VELDESK_TEST_PG names no PostgreSQL server";
        db_ = std::make_unique<TestDatabase>(engine());
        data_ = db_->openData();
        TData::setInstance(data_.get());
        invalidateTexts();
        ws() = WorkstationSettings();
        CurrentUser() = TUser();
        CurrentUser().Number = 3;
        CurrentUser().Name = QStringLiteral("Desk");
        execSql(d(), "INSERT INTO Registration (ID, Name, ClubID, CountryCode) VALUES (1, 'Club', 0, 2)");
        execSql(d(), "UPDATE IDS SET maxNo = 500, membNumber = 0");
        execSql(d(), "INSERT INTO MembStatus (ID, English) VALUES (1, 'Member'), (2, 'Staff')");
        execSql(d(), "INSERT INTO AddFieldsNames (ID, Name) VALUES (7, 'Shoe size'), (3, 'Sport')");
        setMessageBoxPresenter([this](const MessageBoxPlan& plan) {
            boxes_.push_back(plan);
            return answer_;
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
    void type(QLineEdit* e, const QString& text) {
        e->clear();
        QTest::keyClicks(e, text);
    }

    std::unique_ptr<TestDatabase> db_;
    std::unique_ptr<TData> data_;
    std::vector<MessageBoxPlan> boxes_;
    int answer_ = mrOk;
};

// The page on a PostgreSQL server, whose session can end under it.
class MemberPageOnServerTest : public MemberPageTest {
protected:
    Engine engine() const override { return Engine::PostgreSQL; }
    // Ends the page's server session from a second one, as the administrator or a restart would.
    void dropConnection() {
        const int pid = scalar(d(), "SELECT pg_backend_pid()").toInt();
        const DatabaseSettings& s = db_->settings();
        {
            QSqlDatabase other = QSqlDatabase::addDatabase("QPSQL", "member-page-admin");
            other.setHostName(s.host);
            other.setPort(s.port);
            other.setUserName(s.user);
            other.setDatabaseName(s.database);
            ASSERT_TRUE(other.open());
            ASSERT_TRUE(scalar(other, "SELECT pg_terminate_backend(?)", {pid}).toBool());
            for (int i = 0; i < 500 && scalar(other, "SELECT 1 FROM pg_stat_activity WHERE pid = ?", {pid}).isValid(); ++i)
                QTest::qWait(10);
            other.close();
        }
        QSqlDatabase::removeDatabase("member-page-admin");
    }
};

}  // namespace

TEST_F(MemberPageOnServerTest, ALostConnectionKeepsTheEditSoThatTheNextSaveStoresIt) {
    MemberContext context;
    TMemberPage page(*data_, context);
    page.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&page));
    page.sbNew->click();
    ASSERT_TRUE(page.editing());
    type(page.DBEdName, "Ann");
    type(page.DBName, "Peeters");
    page.rbFemale->click();
    type(page.DBEdNum, "1234");
    page.cbAF[0]->setCurrentIndex(page.cbAF[0]->findText("Sport"));
    type(page.DBAdd[0], "tennis");

    dropConnection();
    EXPECT_FALSE(page.sbSaveClick());
    ASSERT_EQ(boxes_.size(), 1u);
    EXPECT_EQ(boxes_[0].number, 521);  // the connection was lost: no driver text, no SQL
    EXPECT_EQ(boxes_[0].text, GetMessageText(521));
    EXPECT_TRUE(page.editing());
    EXPECT_EQ(page.DBEdName->text(), QStringLiteral("Ann"));
    EXPECT_EQ(page.DBName->text(), QStringLiteral("Peeters"));
    EXPECT_EQ(page.DBAdd[0]->text(), QStringLiteral("tennis"));
    EXPECT_EQ(scalar(d(), "SELECT COUNT(*) FROM Members").toInt(), 0);  // connects again

    ASSERT_TRUE(page.sbSaveClick());
    EXPECT_EQ(boxes_.size(), 1u);
    EXPECT_FALSE(page.editing());
    const int number = context.current();
    EXPECT_EQ(scalar(d(), "SELECT Lastname FROM Members WHERE Number = ?", {number}).toString(), QStringLiteral("Peeters"));
    EXPECT_EQ(scalar(d(), "SELECT Add1 FROM AddFields WHERE PersNo = ?", {number}).toString(), QStringLiteral("tennis"));
}

TEST_F(MemberPageTest, CreateAMemberThroughThePage) {
    MemberContext context;
    TMemberPage page(*data_, context);
    page.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&page));
    EXPECT_EQ(page.findChild<QLineEdit*>("edDue"), page.edDue);
    EXPECT_EQ(page.findChild<QTimer*>("timerBlink"), page.timerBlink);
    EXPECT_TRUE(page.DBEdName->isReadOnly());

    page.sbNew->click();
    ASSERT_TRUE(page.editing());
    EXPECT_TRUE(page.newMemberPending());
    EXPECT_FALSE(page.DBEdName->isReadOnly());
    EXPECT_EQ(page.lbValid->text(), GetCaption(125));
    EXPECT_EQ(page.DBEdNum->text(), QString());  // the identification number is typed (ModesVis9)

    type(page.DBEdName, "Ann");
    page.rbFemale->click();
    type(page.DBEdNum, "1234");
    page.DBEdBirth->setFocus();
    page.DBEdBirth->home(false);
    QTest::keyClicks(page.DBEdBirth, "02041990");  // the mask puts the separators
    page.cbZip->setEditText("ab12");
    page.cbCity->setEditText("Gent");
    page.cbAF[0]->setCurrentIndex(page.cbAF[0]->findText("Sport"));  // ID 3
    type(page.DBAdd[0], "tennis");

    // No last name: message 14, the member stays in edit and nothing is written.
    EXPECT_FALSE(page.sbSaveClick());
    ASSERT_EQ(boxes_.size(), 1u);
    EXPECT_EQ(boxes_.back().number, 14);
    EXPECT_TRUE(page.editing());
    EXPECT_EQ(scalar(d(), "SELECT COUNT(*) FROM Members").toInt(), 0);

    // An invalid e-mail address: the plain box with caption 1539 on the personal-data tab.
    type(page.DBName, "Peeters");
    type(page.DBMail, "ann@club");
    page.sbSave->click();
    ASSERT_EQ(boxes_.size(), 2u);
    EXPECT_EQ(boxes_.back().text, GetCaption(1539));
    EXPECT_EQ(page.PageControl2->currentWidget(), page.tsPersInfo);

    type(page.DBMail, "ann@club.be");
    ASSERT_TRUE(page.sbSaveClick());
    // The first portal password the save drew is shown this once.
    ASSERT_EQ(boxes_.size(), 3u);
    EXPECT_EQ(boxes_.back().number, 6220);
    const QString drawn = QRegularExpression(QStringLiteral("\\b\\d{5}\\b")).match(boxes_.back().text).captured();
    EXPECT_EQ(drawn.size(), 5) << boxes_.back().text.toStdString();
    EXPECT_FALSE(page.editing());
    EXPECT_TRUE(page.DBEdName->isReadOnly());
    const int number = context.current();
    EXPECT_EQ(number, 1);
    QSqlQuery q = execSql(d(), "SELECT Name, Lastname, Sex, IDMethod, BirthDate, ZipCode, City, EMail, Password FROM Members WHERE Number = ?", {number});
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toString(), QStringLiteral("Ann"));
    EXPECT_EQ(q.value(1).toString(), QStringLiteral("Peeters"));
    EXPECT_EQ(q.value(2).toInt(), 1);
    EXPECT_EQ(q.value(3).toInt(), 1234);
    EXPECT_EQ(q.value(4).toDate(), QDate(1990, 4, 2));
    EXPECT_EQ(q.value(5).toString(), QStringLiteral("AB12"));
    EXPECT_EQ(q.value(6).toString(), QStringLiteral("Gent"));
    EXPECT_EQ(q.value(7).toString(), QStringLiteral("ann@club.be"));
    EXPECT_FALSE(q.value(8).toString().isEmpty());
    EXPECT_EQ(matchPassword(q.value(8).toString(), drawn), PasswordMatch::Hash);  // kept as its hash only
    EXPECT_TRUE(page.DBPassword->text().isEmpty());        // and never shown
    EXPECT_EQ(page.DBPassword->echoMode(), QLineEdit::Password);
    EXPECT_EQ(scalar(d(), "SELECT ID1 FROM AddFields WHERE PersNo = ?", {number}).toInt(), 3);
    EXPECT_EQ(scalar(d(), "SELECT Add1 FROM AddFields WHERE PersNo = ?", {number}).toString(), QStringLiteral("tennis"));
    // The page shows the saved member.
    EXPECT_EQ(page.DBEdName->text(), QStringLiteral("Ann"));
    EXPECT_EQ(page.cbAF[0]->currentText(), QStringLiteral("Sport"));
    EXPECT_EQ(page.edDue->text(), FormatMoney(Money()));
    EXPECT_EQ(page.edDue->palette().color(QPalette::Text), QColor(0, 128, 0));
    EXPECT_FALSE(page.timerBlink->isActive());
    EXPECT_TRUE(page.sbCdCreate->isVisibleTo(&page));
    EXPECT_FALSE(page.sbCdDelete->isVisibleTo(&page));
    // The save gave the card code the identification number (ModesVis9).
    EXPECT_TRUE(page.sbUnLink->isVisibleTo(&page));
    EXPECT_FALSE(page.sbLink->isVisibleTo(&page));
}

TEST_F(MemberPageTest, ShowsTheDueAmountAndFollowsTheContext) {
    ws().BlinkDue = true;
    execSql(d(), "INSERT INTO Members (Number, Name, Lastname, Sex, FSNo, Status, IDMethod) VALUES (4, 'Bob', 'Smith', 0, 77, 1, 1004), (9, 'Eve', 'Jones', 1, NULL, 2, 1009)");
    execSql(d(), "INSERT INTO BookedPayments (PersNo, Type, PaymentStatus, AmountInclVat, AmountPaid) VALUES (4, 0, 0, 12.5, 0)");
    MemberContext context;
    context.setCurrent(4);
    TMemberPage page(*data_, context);
    page.show();
    EXPECT_EQ(page.DBName->text(), QStringLiteral("Smith"));
    EXPECT_TRUE(page.rbMale->isChecked());
    EXPECT_EQ(page.edDue->text(), FormatMoney(Money::fromCents(1250)));
    EXPECT_EQ(page.edDue->palette().color(QPalette::Text), QColor(0, 0, 0));  // black and blinking
    EXPECT_TRUE(page.timerBlink->isActive());
    EXPECT_TRUE(page.sbUnLink->isVisibleTo(&page));
    EXPECT_FALSE(page.sbLink->isVisibleTo(&page));
    EXPECT_FALSE(page.sbLink1->isVisibleTo(&page));  // second codes only with Use2Swipe
    EXPECT_FALSE(page.sbUnLink1->isVisibleTo(&page));

    // An edit in progress is given up when the main window moves to another member.
    page.sbEdit->click();
    ASSERT_TRUE(page.editing());
    type(page.DBEdName, "Changed");
    context.setCurrent(9);
    EXPECT_FALSE(page.editing());
    EXPECT_EQ(page.DBEdName->text(), QStringLiteral("Eve"));
    EXPECT_EQ(page.dblcbStatus->currentText(), QStringLiteral("Staff"));
    EXPECT_EQ(scalar(d(), "SELECT Name FROM Members WHERE Number = 4").toString(), QStringLiteral("Bob"));
    EXPECT_FALSE(page.timerBlink->isActive());

    // Edit and save the shown member; the change of status is logged.
    page.sbEdit->click();
    page.dblcbStatus->setCurrentIndex(page.dblcbStatus->findData(1));
    page.cbCity->setEditText("Brugge");
    ASSERT_TRUE(page.sbSaveClick()) << (boxes_.empty() ? 0 : boxes_.back().number);
    EXPECT_EQ(scalar(d(), "SELECT City FROM Members WHERE Number = 9").toString(), QStringLiteral("Brugge"));
    EXPECT_EQ(scalar(d(), "SELECT COUNT(*) FROM EditAccess WHERE ClientNo = 9 AND Operation = ?",
                     {GetMessageText(218).arg("Member")}).toInt(), 1);

    // The quick search by identification number.
    execSql(d(), "UPDATE Members SET IDMethod = 4444 WHERE Number = 4");
    page.edNumQsearch->setText("nr 4444");
    page.btGo->click();
    EXPECT_EQ(context.current(), 4);
    page.edNumQsearch->setText("999");
    page.btGo->click();
    ASSERT_FALSE(boxes_.empty());
    EXPECT_EQ(boxes_.back().number, 51);
    EXPECT_EQ(context.current(), 4);
}

TEST_F(MemberPageTest, CancelAndDelete) {
    ws().ModesVis9 = false;
    execSql(d(), "INSERT INTO Members (Number, Name, Lastname, Sex) VALUES (4, 'Bob', 'Smith', 0), (6, 'Eve', 'Jones', 1)");
    execSql(d(), "INSERT INTO Tanning (PersNo, SkinType) VALUES (4, 2), (6, 3)");
    MemberContext context;
    context.setCurrent(4);
    TMemberPage page(*data_, context);
    page.show();
    EXPECT_EQ(page.cbSkinType->currentText(), QStringLiteral("2"));

    // A new member shows the next identification number; cancelled, he has drawn none.
    page.sbNew->click();
    EXPECT_EQ(page.DBEdNum->text(), QStringLiteral("501"));
    EXPECT_EQ(scalar(d(), "SELECT maxNo FROM IDS").toInt(), 500);
    page.sbCancel->click();
    EXPECT_FALSE(page.editing());
    EXPECT_EQ(scalar(d(), "SELECT maxNo FROM IDS").toInt(), 500);
    EXPECT_EQ(page.DBEdName->text(), QStringLiteral("Bob"));

    // Delete asks first; No keeps the member.
    answer_ = mrNo;
    page.sbDelete->click();
    ASSERT_FALSE(boxes_.empty());
    EXPECT_EQ(boxes_.back().number, 166);
    EXPECT_EQ(scalar(d(), "SELECT COUNT(*) FROM Members WHERE Number = 4").toInt(), 1);
    answer_ = mrYes;
    // Yes with a running inscription and 75.00 still open: refused, and the message names both.
    execSql(d(), "INSERT INTO Inscriptions (ClientID, Status, StartDate, EndDate) VALUES (4, 1, ?, ?)",
            {QDate::currentDate().addDays(-10), QDate::currentDate().addDays(20)});
    execSql(d(), "INSERT INTO BookedPayments (PersNo, Type, AmountInclVat, AmountPaid, PaymentStatus) VALUES (4, 0, 75, 0, 0)");
    page.sbDelete->click();
    EXPECT_EQ(scalar(d(), "SELECT COUNT(*) FROM Members WHERE Number = 4").toInt(), 1);
    ASSERT_EQ(boxes_.back().number, kMsgMemberStillOpen);
    EXPECT_EQ(boxes_.back().kind, MessageBoxKind::Error);
    EXPECT_TRUE(boxes_.back().text.contains(FormatMoney(Money::fromString("75.00"))));
    EXPECT_TRUE(boxes_.back().text.contains(GetCaption(101) + ": 1"));
    EXPECT_EQ(context.current(), 4);
    execSql(d(), "DELETE FROM Inscriptions WHERE ClientID = 4");
    execSql(d(), "UPDATE BookedPayments SET AmountPaid = 75, PaymentStatus = 1 WHERE PersNo = 4");
    page.sbDelete->click();
    EXPECT_EQ(scalar(d(), "SELECT COUNT(*) FROM Members WHERE Number = 4").toInt(), 0);
    EXPECT_EQ(scalar(d(), "SELECT COUNT(*) FROM Tanning WHERE PersNo = 4").toInt(), 0);
    EXPECT_EQ(scalar(d(), "SELECT COUNT(*) FROM Tanning WHERE PersNo = 6").toInt(), 1);
    EXPECT_EQ(context.current(), 6);  // the next member is shown
    EXPECT_EQ(page.DBEdName->text(), QStringLiteral("Eve"));
}

// Another workstation saved the phone that the page's edit changed as well: the save is refused
// by a message that names the field and shows the stored value, nothing is written, and the page
// stays in its edit with what was typed and the other workstation's other change in view. The
// next save writes the typed phone over the one now seen.
TEST_F(MemberPageTest, AFieldSavedAtAnotherWorkstationMeanwhileIsNotOverwritten) {
    auto otherData = db_->openData();
    MemberStore desk(*otherData);
    MemberDraft m = desk.newMember();
    m.set("Name", "Ann");
    m.set("Lastname", "Peeters");
    m.set("Sex", 1);
    m.set("IDMethod", 1234);
    m.set("Phone", "09 111");
    m.set("City", "Gent");
    ASSERT_TRUE(desk.save(m).saved);
    const int n = m.number();
    const auto stored = [&](const char* column) {
        return scalar(d(), QStringLiteral("SELECT %1 FROM Members WHERE Number = ?").arg(column), {n}).toString();
    };
    MemberContext context;
    context.setCurrent(n);
    TMemberPage page(*data_, context);
    page.show();
    page.sbEdit->click();
    ASSERT_TRUE(page.editing());
    type(page.DBPhone, "09 333");
    type(page.DBEdIntj, "van");

    auto other = desk.editMember(n);
    other->set("Phone", "09 444");
    other->set("City", "Brugge");
    ASSERT_TRUE(desk.save(*other).saved);

    EXPECT_FALSE(page.sbSaveClick());
    ASSERT_EQ(boxes_.size(), 1u);
    EXPECT_EQ(boxes_[0].number, kMsgMemberChangedElsewhere);
    EXPECT_TRUE(boxes_[0].text.contains(GetCaption(51) + " \"09 444\"")) << boxes_[0].text.toStdString();
    EXPECT_TRUE(page.editing());
    EXPECT_EQ(page.PageControl2->currentWidget(), page.tsPersInfo);
    EXPECT_EQ(page.DBPhone->text(), QStringLiteral("09 333"));
    EXPECT_EQ(page.DBEdIntj->text(), QStringLiteral("van"));
    EXPECT_EQ(page.cbCity->currentText(), QStringLiteral("Brugge"));
    EXPECT_EQ(stored("Phone"), QStringLiteral("09 444"));
    EXPECT_EQ(stored("Interjection"), QString());

    ASSERT_TRUE(page.sbSaveClick());
    EXPECT_EQ(boxes_.size(), 1u);
    EXPECT_EQ(stored("Phone"), QStringLiteral("09 333"));
    EXPECT_EQ(stored("Interjection"), QStringLiteral("van"));
    EXPECT_EQ(stored("City"), QStringLiteral("Brugge"));
}

// In the main window: the Clients toolbar runs the page's edit cycle and ShowMember moves it.
TEST_F(MemberPageTest, InTheMainWindow) {
    execSql(d(), "INSERT INTO Members (Number, Name, Lastname, Sex, IDMethod) VALUES (4, 'Bob', 'Smith', 0, 1004)");
    TfrmMain frm(*data_);
    TMemberPage* page = installMemberPage(frm);
    ASSERT_NE(page, nullptr);
    EXPECT_TRUE(frm.page(0)->isAncestorOf(page));
    EXPECT_FALSE(page->sbNew->isVisibleTo(page));  // the main window's toolbar carries them
    frm.ShowMember(4);
    EXPECT_EQ(page->DBName->text(), QStringLiteral("Smith"));

    page->sbEditClick();
    ASSERT_TRUE(page->editing());
    EXPECT_TRUE(frm.editing());  // the main window's state switch follows
    // Leaving the Clients page gives the edit up.
    EXPECT_TRUE(frm.showPage(2));
    EXPECT_FALSE(page->editing());
    EXPECT_FALSE(frm.editing());
}

TEST_F(MemberPageTest, ALanguageSwitchRefillsTheListsAndTheLabelsFollowTheTranslation) {
    execSql(d(), "UPDATE MembStatus SET German = 'Mitglied' WHERE ID = 1");
    execSql(d(), "UPDATE MembStatus SET German = 'Personal' WHERE ID = 2");
    execSql(d(), "INSERT INTO Professions (ID, English, German) VALUES (5, 'Baker', 'Konditor'), (6, 'Cook', 'Koch')");
    execSql(d(), "INSERT INTO Members (Number, Name, Lastname, Sex, IDMethod, Status, Profession) VALUES (4, 'Bob', 'Smith', 0, 1004, 2, 5)");
    execSql(d(), "INSERT INTO Members (Number, Name, Lastname, Sex, IDMethod, Status) VALUES (6, 'Eve', 'Jones', 1, 1006, 1)");
    execSql(d(), "UPDATE Captions SET German = ? WHERE ID = ?", {"Mitgliedsstatus", 2400});
    // A Norwegian club writing the Swiss LSV+ file: the reference label is the format's.
    execSql(d(), "UPDATE Registration SET CountryCode = 14 WHERE ID = 1");
    ws().BankFile = 4;
    invalidateTexts();
    TfrmMain frm(*data_);
    TMemberPage* page = installMemberPage(frm);
    frm.TranslateMainForm();
    EXPECT_EQ(page->lblDomIncasso->text(), GetCaption(1608));
    for (int member : {4, 6, 4}) {
        frm.ShowMember(member);
        EXPECT_EQ(page->lblDomIncasso->text(), GetCaption(1608)) << member;  // not "KID" again
    }
    EXPECT_EQ(page->dblcbStatus->currentText(), "Staff");
    EXPECT_EQ(page->dblcProfession->currentText(), "Baker");

    data_->UILanguage = "German";
    frm.TranslateMainForm();
    EXPECT_EQ(page->dblcbStatus->currentText(), "Personal");
    EXPECT_EQ(page->dblcProfession->currentText(), "Konditor");
    EXPECT_EQ(page->findChild<QLabel*>("lbStatus")->text(), "Mitgliedsstatus");
    EXPECT_EQ(page->findChild<QLabel*>("lbCoach")->text(), GetCaption(2202));  // none in German: English
    EXPECT_FALSE(page->findChild<QLabel*>("lbCoach")->text().isEmpty());
    EXPECT_EQ(page->lblDomIncasso->text(), GetCaption(1608));

    // An edit in progress keeps what was chosen while the lists change language.
    page->sbEditClick();
    ASSERT_TRUE(page->editing());
    page->dblcProfession->setCurrentIndex(page->dblcProfession->findData(6));
    data_->UILanguage = "English";
    frm.TranslateMainForm();
    EXPECT_TRUE(page->editing());
    EXPECT_EQ(page->dblcProfession->currentText(), "Cook");
    EXPECT_EQ(page->dblcbStatus->currentText(), "Staff");
    page->sbCancelClick();
}

// What the page cannot show is kept by its save: a status or profession that the look-up lists
// do not hold (a fresh club has no status list at all), and a gender stored empty, which shows
// as male (the stored value modulo 2) instead of failing the next save.
TEST_F(MemberPageTest, TheSaveKeepsTheValuesThePageCannotShow) {
    execSql(d(), "DELETE FROM MembStatus");
    MemberContext context;
    {
        TMemberPage fresh(*data_, context);
        fresh.show();
        fresh.sbNew->click();
        type(fresh.DBEdName, "Ann");
        type(fresh.DBName, "Peeters");
        fresh.rbFemale->click();
        type(fresh.DBEdNum, "1234");
        ASSERT_TRUE(fresh.sbSaveClick()) << (boxes_.empty() ? 0 : boxes_.back().number);
        EXPECT_EQ(scalar(d(), "SELECT Status FROM Members WHERE Number = ?", {context.current()}).toInt(), 1);
    }

    execSql(d(), "INSERT INTO MembStatus (ID, English) VALUES (1, 'Member')");
    execSql(d(), "INSERT INTO Professions (ID, English) VALUES (5, 'Baker')");
    TMemberPage page(*data_, context);
    page.show();
    execSql(d(), "INSERT INTO Members (Number, Name, Lastname, Sex, IDMethod, Status, Profession) VALUES (8, 'Bob', 'Smith', NULL, 1008, 5, 9)");
    context.setCurrent(8);
    EXPECT_TRUE(page.rbMale->isChecked());
    EXPECT_FALSE(page.rbFemale->isChecked());
    page.sbEdit->click();
    type(page.DBAdres, "Kerkstraat 1");
    ASSERT_TRUE(page.sbSaveClick()) << (boxes_.empty() ? 0 : boxes_.back().number);
    QSqlQuery q = execSql(d(), "SELECT Status, Profession, Sex, Address FROM Members WHERE Number = 8");
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toInt(), 5);
    EXPECT_EQ(q.value(1).toInt(), 9);
    EXPECT_EQ(q.value(2).toInt(), 0);
    EXPECT_EQ(q.value(3).toString(), QStringLiteral("Kerkstraat 1"));
    EXPECT_EQ(scalar(d(), "SELECT COUNT(*) FROM EditAccess WHERE ClientNo = 8 AND Operation LIKE ?",
                     {GetMessageText(218).arg("") + "%"}).toInt(), 0);  // the status did not change

    // Choosing from the lists still changes them; the empty profession clears it.
    page.sbEdit->click();
    page.dblcbStatus->setCurrentIndex(page.dblcbStatus->findData(1));
    page.dblcProfession->setCurrentIndex(0);
    ASSERT_TRUE(page.sbSaveClick());
    EXPECT_EQ(scalar(d(), "SELECT Status FROM Members WHERE Number = 8").toInt(), 1);
    EXPECT_TRUE(scalar(d(), "SELECT Profession FROM Members WHERE Number = 8").isNull());
    EXPECT_EQ(scalar(d(), "SELECT COUNT(*) FROM EditAccess WHERE ClientNo = 8 AND Operation = ?",
                     {GetMessageText(218).arg("Member")}).toInt(), 1);
}

// A date that does not exist is refused with a message and the edit stays open; the tanning
// minutes are checked from whichever tab the save is made.
TEST_F(MemberPageTest, ImpossibleDatesAndTanningMinutesAreRefusedFromAnyTab) {
    execSql(d(), "INSERT INTO Members (Number, Name, Lastname, Sex, IDMethod, BirthDate, CreationDate) VALUES (4, 'Bob', 'Smith', 0, 1004, ?, ?)",
            {QDate(1990, 4, 2), QDate(2020, 5, 6)});
    MemberContext context;
    context.setCurrent(4);
    TMemberPage page(*data_, context);
    page.show();
    auto typeDate = [&](QLineEdit* e, const QString& digits) {
        e->setFocus();
        e->selectAll();
        e->del();
        e->home(false);
        QTest::keyClicks(e, digits);
    };
    for (QLineEdit* e : {page.DBEdBirth, page.dbeCreaDate}) {
        page.sbEdit->click();
        ASSERT_TRUE(page.editing());
        typeDate(e, "31021990");
        boxes_.clear();
        EXPECT_FALSE(page.sbSaveClick()) << e->objectName().toStdString();
        ASSERT_EQ(boxes_.size(), 1u);
        EXPECT_EQ(boxes_[0].number, kMsgImpossibleDate);
        EXPECT_TRUE(page.editing());
        page.sbCancelClick();
    }
    EXPECT_EQ(scalar(d(), "SELECT BirthDate FROM Members WHERE Number = 4").toDate(), QDate(1990, 4, 2));
    EXPECT_EQ(scalar(d(), "SELECT CreationDate FROM Members WHERE Number = 4").toDate(), QDate(2020, 5, 6));

    // A cleared date is no date, not an impossible one.
    page.sbEdit->click();
    typeDate(page.DBEdBirth, "");
    boxes_.clear();
    ASSERT_TRUE(page.sbSaveClick()) << (boxes_.empty() ? 0 : boxes_.back().number);
    EXPECT_TRUE(scalar(d(), "SELECT BirthDate FROM Members WHERE Number = 4").isNull());

    page.sbEdit->click();
    page.PageControl2->setCurrentWidget(page.tsPersInfo);
    type(page.dbeTan[0], "25");
    EXPECT_FALSE(page.sbSaveClick());
    ASSERT_FALSE(boxes_.empty());
    EXPECT_EQ(boxes_.back().number, 136);
    EXPECT_EQ(page.PageControl2->currentWidget(), page.tsTanning);
    page.PageControl2->setCurrentWidget(page.tsPersInfo);
    type(page.dbeTan[0], "15");
    EXPECT_FALSE(page.sbSaveClick());
    EXPECT_EQ(boxes_.back().number, 14);  // minutes without sessions per week
    EXPECT_EQ(page.PageControl2->currentWidget(), page.tsTanning);
    type(page.DBEdTanWeek, "2");
    ASSERT_TRUE(page.sbSaveClick());
    EXPECT_EQ(scalar(d(), "SELECT Min1 FROM Tanning WHERE PersNo = 4").toInt(), 15);

    // Where the club does not show the tab, the minutes are not checked.
    page.PageControl2->setTabVisible(page.PageControl2->indexOf(page.tsTanning), false);
    page.sbEdit->click();
    type(page.dbeTan[0], "25");
    EXPECT_TRUE(page.sbSaveClick());
}

// After New no card button of the member shown before stays; after a delete the quick search
// no longer holds the deleted member's number.
TEST_F(MemberPageTest, NewAndDeleteLeaveNothingOfTheMemberBefore) {
    execSql(d(), "INSERT INTO Members (Number, Name, Lastname, Sex, IDMethod, FSNo, HasCard) VALUES (4, 'Bob', 'Smith', 0, 4444, 77, true), (6, 'Eve', 'Jones', 1, 1006, NULL, false)");
    MemberContext context;
    TMemberPage page(*data_, context);
    page.show();
    page.edNumQsearch->setText("4444");
    page.btGo->click();
    ASSERT_EQ(context.current(), 4);
    EXPECT_TRUE(page.sbCdDelete->isVisibleTo(&page));
    EXPECT_TRUE(page.sbUnLink->isVisibleTo(&page));
    page.sbNew->click();
    for (QToolButton* b : {page.sbCdDelete, page.sbCdCreate, page.sbLink, page.sbUnLink})
        EXPECT_FALSE(b->isVisibleTo(&page)) << b->objectName().toStdString();
    EXPECT_FALSE(page.rbMale->isChecked());
    EXPECT_FALSE(page.rbFemale->isChecked());
    page.sbCancelClick();
    EXPECT_TRUE(page.sbCdDelete->isVisibleTo(&page));

    answer_ = mrYes;
    page.sbDelete->click();
    EXPECT_EQ(scalar(d(), "SELECT COUNT(*) FROM Members WHERE Number = 4").toInt(), 0);
    EXPECT_EQ(page.edNumQsearch->text(), QString());
}

// The coach and the club are chosen from their lists while editing in the multi-club view (the
// coach box takes the name edit's place), and their clear buttons, shown only then, empty them;
// elsewhere the coach's name is shown and the club neither shown nor chosen.
TEST_F(MemberPageTest, TheCoachAndTheClubAreChosenFromTheirLists) {
    execSql(d(), "INSERT INTO Users (Number, Name, Coach) VALUES (11, 'Kim', ?), (12, 'Jan', ?)", {true, true});
    execSql(d(), "INSERT INTO Companies (Number, Name) VALUES (21, 'North'), (22, 'South')");
    execSql(d(), "INSERT INTO Members (Number, Name, Lastname, Sex, IDMethod, Coach, ClubID) VALUES (4, 'Bob', 'Smith', 0, 1004, 11, 21)");
    MemberContext context;
    context.setCurrent(4);
    TMemberPage page(*data_, context);
    page.show();
    struct Shown {
        bool name, coachBox, coachClear, club, clubClear;
    };
    const auto expectShown = [&](const char* where, Shown want) {
        SCOPED_TRACE(where);
        EXPECT_EQ(page.edCoach->isVisible(), want.name);
        EXPECT_EQ(page.dbCbCoach->isVisible(), want.coachBox);
        EXPECT_EQ(page.bfdelcoach->isVisible(), want.coachClear);
        EXPECT_EQ(page.DBCBClubs->isVisible(), want.club);
        EXPECT_EQ(page.bbProvClear->isVisible(), want.clubClear);
    };
    EXPECT_EQ(page.edCoach->text(), QStringLiteral("Kim"));
    expectShown("one club, browsing", {true, false, false, false, false});
    page.sbEdit->click();
    expectShown("one club, editing", {true, false, false, false, false});
    ASSERT_TRUE(page.sbSaveClick());
    EXPECT_EQ(scalar(d(), "SELECT Coach FROM Members WHERE Number = 4").toInt(), 11);  // kept as it was

    data_->TSMultiClub = true;
    data_->TSClubID = 1;
    execSql(d(), "UPDATE Registration SET Central = ?", {true});  // every coach
    CurrentUser().AccessLevel = 7;
    page.SetupClubView();
    expectShown("multi-club, browsing", {true, false, false, true, false});
    EXPECT_EQ(page.DBCBClubs->currentText(), QStringLiteral("North"));
    EXPECT_FALSE(page.DBCBClubs->isEnabled());
    page.sbEdit->click();
    expectShown("multi-club, editing", {false, true, true, true, true});
    EXPECT_TRUE(page.dbCbCoach->isEnabled());
    EXPECT_EQ(page.dbCbCoach->currentText(), QStringLiteral("Kim"));
    EXPECT_TRUE(page.DBCBClubs->isEnabled());
    page.dbCbCoach->setCurrentIndex(page.dbCbCoach->findData(12));
    page.DBCBClubs->setCurrentIndex(page.DBCBClubs->findData(22));
    ASSERT_TRUE(page.sbSaveClick());
    EXPECT_EQ(scalar(d(), "SELECT Coach FROM Members WHERE Number = 4").toInt(), 12);
    EXPECT_EQ(scalar(d(), "SELECT ClubID FROM Members WHERE Number = 4").toInt(), 22);
    EXPECT_EQ(page.edCoach->text(), QStringLiteral("Jan"));
    expectShown("multi-club, saved", {true, false, false, true, false});

    page.sbEdit->click();
    page.bfdelcoach->click();
    ASSERT_TRUE(page.sbSaveClick());
    EXPECT_TRUE(scalar(d(), "SELECT Coach FROM Members WHERE Number = 4").isNull());
}

// Takes the links that the desktop would hand to the mail program.
class MailCatcher : public QObject {
    Q_OBJECT
public:
    QList<QUrl> urls;
public slots:
    void open(const QUrl& url) { urls << url; }
};

// The page's small commands: the e-mail link, the end of a stop period from the state label, the
// tanning clear buttons (only while editing) and the address controls by the post-code tables.
TEST_F(MemberPageTest, TheSmallCommandsOfThePage) {
    execSql(d(), "INSERT INTO Members (Number, Name, Lastname, Sex, IDMethod, EMail) VALUES (4, 'Bob', 'Smith', 0, 1004, 'bob@club.be')");
    execSql(d(), "INSERT INTO Resourses (ID, Name, Active, Visible, Tanning) VALUES (31, 'Bed B', true, true, true), "
                 "(32, 'Bed A', true, true, true), (33, 'Bed off', false, true, true), (34, 'Court', true, true, false)");
    execSql(d(), "INSERT INTO Tanning (PersNo, Min1, Min2, MaxVisits, ID1, ID2) VALUES (4, 10, 12, 2, 31, 32)");
    execSql(d(), "INSERT INTO StopPeriods (ClientNo, DateFrom, OnCheckin) VALUES (4, ?, true)", {QDate::currentDate().addDays(-5)});
    ws().PostCodes = 4;
    MemberContext context;
    context.setCurrent(4);
    TMemberPage page(*data_, context);
    page.show();
    EXPECT_TRUE(page.edNr->isVisibleTo(&page));
    EXPECT_TRUE(page.lbNr->isVisibleTo(&page));
    EXPECT_TRUE(page.bbAuto->isVisibleTo(&page));
    ws().PostCodes = 2;
    page.ShowMember();
    EXPECT_FALSE(page.edNr->isVisibleTo(&page));
    EXPECT_TRUE(page.bbAuto->isVisibleTo(&page));
    ws().PostCodes = 0;
    page.ShowMember();
    EXPECT_FALSE(page.bbAuto->isVisibleTo(&page));

    // The e-mail link hands a mailto: link to the desktop's mail program; an empty address none.
    MailCatcher mail;
    QDesktopServices::setUrlHandler("mailto", &mail, "open");
    page.DBMail->setText(" bob@club.be ");
    page.lblMailClick();
    page.DBMail->clear();
    page.lblMailClick();
    QDesktopServices::unsetUrlHandler("mailto");
    ASSERT_EQ(mail.urls.size(), 1);
    EXPECT_EQ(mail.urls[0].toString(), QStringLiteral("mailto:bob@club.be"));
    page.ShowMember();

    // The stopped state: No keeps the stop period, Yes ends it and the label is recomputed.
    EXPECT_EQ(page.lbValid->text(), GetCaption(1177));
    answer_ = mrNo;
    page.lbValidClick();
    ASSERT_FALSE(boxes_.empty());
    EXPECT_EQ(boxes_.back().number, 127);
    EXPECT_TRUE(scalar(d(), "SELECT OnCheckin FROM StopPeriods WHERE ClientNo = 4").toBool());
    answer_ = mrYes;
    page.lbValidClick();
    EXPECT_FALSE(scalar(d(), "SELECT OnCheckin FROM StopPeriods WHERE ClientNo = 4").toBool());
    EXPECT_EQ(scalar(d(), "SELECT DateUntil FROM StopPeriods WHERE ClientNo = 4").toDate(), QDate::currentDate().addDays(-1));
    EXPECT_EQ(page.lbValid->text(), GetCaption(125));
    const size_t asked = boxes_.size();
    page.lbValidClick();  // not stopped any more: nothing is asked
    EXPECT_EQ(boxes_.size(), asked);

    // The sun beds in use, shown and marked as such, by name, behind an empty first item.
    QStringList beds;
    for (int i = 0; i < page.dblcTan[0]->count(); ++i) beds << page.dblcTan[0]->itemText(i);
    EXPECT_EQ(beds, (QStringList{"", "Bed A", "Bed B"}));
    EXPECT_EQ(page.dblcTan[0]->currentText(), QStringLiteral("Bed B"));
    EXPECT_EQ(page.dblcTan[1]->currentText(), QStringLiteral("Bed A"));

    page.tanClear[0]->click();  // only while editing
    EXPECT_EQ(page.dbeTan[0]->text(), QStringLiteral("10"));
    EXPECT_EQ(page.dblcTan[0]->currentText(), QStringLiteral("Bed B"));
    page.sbEdit->click();
    page.tanClear[1]->click();
    EXPECT_EQ(page.findChild<QToolButton*>("BitBtn6"), page.tanClear[1]);
    EXPECT_EQ(page.dbeTan[1]->text(), QString());
    page.dblcTan[0]->setCurrentIndex(page.dblcTan[0]->findData(32));
    ASSERT_TRUE(page.sbSaveClick());
    QSqlQuery q = execSql(d(), "SELECT Min1, Min2, ID1, ID2 FROM Tanning WHERE PersNo = 4");
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toInt(), 10);
    EXPECT_TRUE(q.value(1).isNull());
    EXPECT_EQ(q.value(2).toInt(), 32);
    EXPECT_TRUE(q.value(3).isNull());

    // The activity visits open only for a member with inscriptions.
    std::vector<int> visitsOf;
    page.setActivityVisitsScreen([&](int member) { visitsOf.push_back(member); });
    page.bbAct->click();
    EXPECT_TRUE(visitsOf.empty());
    execSql(d(), "INSERT INTO Inscriptions (ClientID, StartDate) VALUES (4, ?)", {QDate(2020, 1, 1)});
    page.bbAct->click();
    EXPECT_EQ(visitsOf, std::vector<int>{4});
}

#include "member_page_gui_test.moc"

// The card buttons: a chip card written with the member's header (his club's number for a member
// of another club of the installation), forgotten without touching the card, and the card codes
// removed after a question.
TEST_F(MemberPageTest, TheCardButtonsWriteAndForgetTheMembersCards) {
    ws().ClubID = 5;
    execSql(d(), "INSERT INTO Members (Number, Name, Lastname, Sex, IDMethod, FSNo, Par2, HasCard) VALUES (300, 'Bob', 'Smith', 0, 1300, 77, 78, false)");
    execSql(d(), "INSERT INTO Members (Number, Name, Lastname, Sex, IDMethod, ClubID, ClubNumber) VALUES (301, 'Eve', 'Jones', 1, 1301, 3, 12)");
    ws().Use2Swipe = true;
    ws().SwipePort = 1;  // the code buttons work only with a reader that reads codes
    MemberContext context;
    context.setCurrent(300);
    TMemberPage page(*data_, context);
    page.show();

    setCardReader(nullptr);
    page.sbCdCreate->click();  // no reader: the card is not written
    ASSERT_FALSE(boxes_.empty());
    EXPECT_EQ(boxes_.back().number, kMsgCannotWriteCard);
    EXPECT_FALSE(scalar(d(), "SELECT HasCard FROM Members WHERE Number = 300").toBool());

    auto owned = std::make_unique<SimulatedChipCardReader>(true);
    SimulatedChipCardReader* reader = owned.get();
    setCardReader(std::move(owned));
    reader->insertCard();
    page.sbCdCreate->click();
    EXPECT_EQ(reader->memory().mid(kMemberCardHeaderOffset, kMemberCardHeaderLength).toHex(' '),
              QByteArray("2c 01 2c 01 00 05 08 03 2c 01"));
    EXPECT_EQ(reader->shutdowns(), 1);  // the PC/SC connection is given back
    EXPECT_TRUE(scalar(d(), "SELECT HasCard FROM Members WHERE Number = 300").toBool());
    EXPECT_TRUE(page.sbCdDelete->isVisibleTo(&page));
    EXPECT_FALSE(page.sbCdCreate->isVisibleTo(&page));

    answer_ = mrNo;
    page.sbCdDelete->click();
    EXPECT_EQ(boxes_.back().number, 84);
    EXPECT_TRUE(scalar(d(), "SELECT HasCard FROM Members WHERE Number = 300").toBool());
    answer_ = mrYes;
    page.sbCdDelete->click();
    EXPECT_FALSE(scalar(d(), "SELECT HasCard FROM Members WHERE Number = 300").toBool());
    EXPECT_TRUE(page.sbCdCreate->isVisibleTo(&page));
    EXPECT_EQ(reader->memory().mid(kMemberCardHeaderOffset, 2).toHex(), QByteArray("2c01"));  // untouched

    page.sbUnLink->click();
    EXPECT_EQ(boxes_.back().number, kMsgRemoveCardCode);
    EXPECT_TRUE(scalar(d(), "SELECT FSNo FROM Members WHERE Number = 300").isNull());
    EXPECT_TRUE(page.sbLink->isVisibleTo(&page));
    page.sbUnLink1->click();
    EXPECT_EQ(boxes_.back().number, kMsgRemoveSecondCardCode);
    EXPECT_TRUE(scalar(d(), "SELECT Par2 FROM Members WHERE Number = 300").isNull());

    context.setCurrent(301);
    page.sbCdCreate->click();
    EXPECT_EQ(reader->memory().mid(kMemberCardHeaderOffset, kMemberCardHeaderLength).toHex(' '),
              QByteArray("0c 00 0c 00 00 03 08 03 0c 00"));
    setCardReader(nullptr);
}

// After the members page of the general settings the additional-field boxes list the names anew
// and keep what they show.
TEST_F(MemberPageTest, TheGeneralSettingsReloadTheAdditionalFieldNames) {
    execSql(d(), "INSERT INTO Members (Number, Name, Lastname, Sex, IDMethod) VALUES (4, 'Bob', 'Smith', 0, 1004)");
    execSql(d(), "INSERT INTO AddFields (PersNo, ID1) VALUES (4, 3)");
    TfrmMain frm(*data_);
    TMemberPage* page = installMemberPage(frm);
    frm.ShowMember(4);
    EXPECT_EQ(page->cbAF[0]->currentText(), QStringLiteral("Sport"));
    const int before = page->cbAF[1]->count();
    execSql(d(), "INSERT INTO AddFieldsNames (ID, Name) VALUES (9, 'Aim')");
    frm.commands().setHandler("gsMembers", [] {});  // the settings form, closed at once
    frm.commands().run("gsMembers");
    EXPECT_EQ(page->cbAF[1]->count(), before + 1);
    EXPECT_GE(page->cbAF[1]->findText("Aim"), 0);
    EXPECT_EQ(page->cbAF[0]->currentText(), QStringLiteral("Sport"));
}

// The acquirer is chosen with the member search while editing; the members this one brought are
// listed on their tab and can be taken off it.
TEST_F(MemberPageTest, TheAcquirerAndTheAcquiredMembers) {
    execSql(d(), "INSERT INTO Members (Number, Name, Lastname, Sex, IDMethod, AcquiredBy) VALUES "
                 "(4, 'Bob', 'Smith', 0, 1004, -1), (6, 'Eve', 'Jones', 1, 1006, 4), (7, 'Tom', 'Wood', 0, 1007, 4), (8, 'Ann', 'Lee', 1, 1008, 6)");
    MemberContext context;
    context.setCurrent(4);
    TMemberPage page(*data_, context);
    page.show();
    EXPECT_EQ(page.edAquired->text(), QString());

    page.PageControl2->setCurrentWidget(page.tsAcquir);
    ASSERT_EQ(page.dbgAcquir->model()->rowCount(), 2);
    EXPECT_EQ(page.dbgAcquir->model()->index(0, 1).data().toString(), QStringLiteral("Eve  Jones"));
    page.dbgAcquir->selectRow(1);
    page.sbDelAcquir->click();
    EXPECT_TRUE(scalar(d(), "SELECT AcquiredBy FROM Members WHERE Number = 7").isNull());
    EXPECT_EQ(scalar(d(), "SELECT AcquiredBy FROM Members WHERE Number = 6").toInt(), 4);
    EXPECT_EQ(page.dbgAcquir->model()->rowCount(), 1);

    page.sbAddAcquir->click();  // only while editing
    EXPECT_TRUE(boxes_.empty());
    page.setMemberSearch([] { return std::optional<int>(8); });
    page.sbEdit->click();
    page.sbAddAcquir->click();
    EXPECT_EQ(page.edAquired->text(), QStringLiteral("Ann  Lee"));
    ASSERT_TRUE(page.sbSaveClick());
    EXPECT_EQ(scalar(d(), "SELECT AcquiredBy FROM Members WHERE Number = 4").toInt(), 8);
    EXPECT_EQ(page.edAquired->text(), QStringLiteral("Ann  Lee"));
}
