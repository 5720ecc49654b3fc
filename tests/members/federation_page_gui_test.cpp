// The member page's federation sub-page under the offscreen platform: the record shown and
// saved with the member, the choices marking it for upload only while he is edited, the status
// line, the register button, the print of the federation form; the Companies page's copy of
// federation data into the members; the form printed as PDF and read back.
#include "billing/document_print.h"
#include "billing/federation_form.h"
#include "core/db/hook_registry.h"
#include "core/db/sql.h"
#include "core/frame/member_context.h"
#include "core/settings/workstation_settings.h"
#include "core/texts/captions.h"
#include "core/texts/messages.h"
#include "core/ui/message_boxes.h"
#include "core/ui/run_progress.h"
#include "core/users/current_user.h"
#include "members/members_hooks.h"
#include "members/ui/company_page.h"
#include "members/ui/member_page.h"
#include "members/ui/member_page_install.h"
#include "core/ui/main_window.h"
#include "platform/password_hash.h"
#include "tests/support/pdf_tools.h"
#include "tests/support/test_db.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QProgressDialog>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

using namespace vd;
using namespace vd::test;

namespace {

// Runs on SQLite alone, with a new database for each test. The application's shared state (the
// TData instance, the texts, the workstation settings, the current user) is set afresh in SetUp,
// since a test may change it and the next one must not inherit that.
class FederationPageGuiTest : public ::testing::Test {
protected:
    void SetUp() override {
        db_ = std::make_unique<TestDatabase>(Engine::SQLite);
        data_ = db_->openData();
        TData::setInstance(data_.get());
        // The texts are dropped whenever the TData instance changes, here and in TearDown, so that
        // none from the former instance stay in use.
        invalidateTexts();
        ws() = WorkstationSettings();
        CurrentUser() = TUser();
        CurrentUser().Number = 3;
        CurrentUser().AccessLevel = 7;
        data_->FederationModule = true;
        setFastPasswordHashing(true);
        execSql(d(), "INSERT INTO Registration (ID, Name, ClubID, UplStatus, CountryCode) VALUES (1, 'Club', 7, 2, 2)");
        // All seven fields that count for complete data are filled, so the register button shows
        // until a test empties one.
        execSql(d(), "INSERT INTO Members (Number, IDMethod, Name, Lastname, Sex, Address, City, ZipCode, AccountNo, BirthDate, EMail, Password) "
                     "VALUES (40, 140, 'Ann', 'Berg', 1, 'Lane 1', 'Gent', '9000', '123456789', ?, 'ann@club.be', ?)",
                {QDate(1990, 2, 3), hashPassword("secret")});
        // The record has a number, insurance and validity but no start date, and UplStatus is 0:
        // the member can still be registered, and a 1 found later comes from the page.
        execSql(d(), "INSERT INTO KRB (PersNoKRB, FedNo, StartDate, EndDate, Insurance, CommercUse, news, KRBCard, Valid, UplStatus) "
                     "VALUES (40, 123, NULL, NULL, ?, ?, ?, ?, ?, 0)",
                {true, false, false, false, true});
        setMessageBoxPresenter([this](const MessageBoxPlan& plan) {
            boxes_.push_back(plan);
            return answer_;
        });
    }
    // The presenter and the step observer go first, as they may refer to the test. The instance
    // pointer is cleared before data_ is freed, and data_ goes before the database it was opened
    // from.
    void TearDown() override {
        setMessageBoxPresenter({});
        RunProgress::setStepObserver({});
        setFastPasswordHashing(false);
        TData::setInstance(nullptr);
        invalidateTexts();
        ws() = WorkstationSettings();
        data_.reset();
        db_.reset();
    }
    QSqlDatabase d() { return data_->database(); }
    int count(const QString& sql, const QVariantList& params = {}) { return scalar(d(), sql, params).toInt(); }
    // Member 40 is made current after the page is built, and the page loads him through the
    // context without a call to ShowMember. The page keeps using the caller's context, so the
    // tests declare the context first and it is destroyed last.
    std::unique_ptr<TMemberPage> page(MemberContext& context) {
        auto p = std::make_unique<TMemberPage>(*data_, context);
        p->setToday([this] { return today_; });
        context.setCurrent(40);
        return p;
    }

    std::unique_ptr<TestDatabase> db_;
    std::unique_ptr<TData> data_;
    std::vector<MessageBoxPlan> boxes_;
    int answer_ = mrOk;
    const QDate today_{2026, 4, 14};
};

}  // namespace

TEST_F(FederationPageGuiTest, TheRecordShowsAndIsSavedWithTheMember) {
    MemberContext context;
    auto p = page(context);
    EXPECT_EQ(p->PageControl2->indexOf(p->tsKRB) >= 0, true);
    // The widgets are looked up by object name below the federation tab, so renaming one or moving
    // it to another tab fails here.
    for (const char* name : {"pcKRB", "tsKRBgeneral", "tsCompetition", "tsClub", "tsStatus", "DBEdit35", "chbvalid", "chbkrb1",
                             "chbkrb2", "chbkrb3", "dbcbKRBcard", "DBEdit34", "DBEdit36", "DBEdit37", "DBEdit38", "btKRB",
                             "sbKRBprint", "lbKRBStatus"})
        EXPECT_NE(p->tsKRB->findChild<QWidget*>(QString::fromLatin1(name)), nullptr) << name;
    EXPECT_EQ(p->DBEdit35->text(), "123");
    EXPECT_TRUE(p->chbkrb1->isChecked());
    EXPECT_TRUE(p->chbvalid->isChecked());
    EXPECT_FALSE(p->chbkrb2->isChecked());
    EXPECT_FALSE(p->chbkrb1->isEnabled());  // read-only until edited
    // The club tab and the card box belong to the central level.
    EXPECT_FALSE(p->pcKRB->isTabVisible(p->pcKRB->indexOf(p->tsClub)));
    // The federation tab opens on its general page.
    p->pcKRB->setCurrentWidget(p->tsStatus);
    p->PageControl2->setCurrentWidget(p->tsPersInfo);
    p->PageControl2->setCurrentWidget(p->tsKRB);
    EXPECT_EQ(p->pcKRB->currentWidget(), p->tsKRBgeneral);

    p->sbEditClick();
    EXPECT_TRUE(p->chbkrb2->isEnabled());
    // Validity stays locked at a club even while the member is edited, unlike the choices beside
    // it.
    EXPECT_FALSE(p->chbvalid->isEnabled());
    p->PageControl2->setCurrentWidget(p->tsKRB);
    // Dates are typed day first: 01-03-2026 must reach the database as 1 March, not 3 January,
    // which the query below confirms.
    p->DBEdit34->setText("01-03-2026");
    p->DBEdit36->setText("28-02-2027");
    p->DBEdit35->setText("456");
    // On failure the message shows the last box, if there was one; boxes_ may be empty, and back()
    // on an empty vector is undefined.
    ASSERT_TRUE(p->sbSaveClick()) << (boxes_.empty() ? 0 : boxes_.back().number) << " "
                                  << (boxes_.empty() ? std::string() : boxes_.back().text.toStdString());
    QSqlQuery q = execSql(d(), "SELECT FedNo, StartDate, EndDate, UplStatus FROM KRB WHERE PersNoKRB = 40");
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toInt(), 456);
    EXPECT_EQ(q.value(1).toDate(), QDate(2026, 3, 1));
    EXPECT_EQ(q.value(2).toDate(), QDate(2027, 2, 28));
    EXPECT_EQ(q.value(3).toInt(), 0);  // no choice was ticked: nothing to upload
    EXPECT_EQ(p->DBEdit34->text(), "01-03-2026");

    // A date that does not exist is refused on the federation tab.
    p->sbEditClick();
    p->DBEdit37->setText("31-02-2026");
    EXPECT_FALSE(p->sbSaveClick());
    // 31 February has the right form but is no date, so the save must refuse it rather than store
    // NULL or shift it to March.
    EXPECT_EQ(boxes_.back().number, kMsgImpossibleDate);
    EXPECT_EQ(p->pcKRB->currentWidget(), p->tsKRBgeneral);
    p->sbCancelClick();
}

// A tick while the page is read-only marks nothing; a tick while editing marks the record,
// and the save sets its UplStatus to 1.
TEST_F(FederationPageGuiTest, AChoiceMarksTheRecordForUploadOnlyWhileEditing) {
    MemberContext context;
    auto p = page(context);
    // The handler is called directly because the box is disabled here, and click() on a disabled
    // button does nothing.
    p->chbkrb1Click();
    p->sbEditClick();
    ASSERT_NE(p->draft(), nullptr);
    EXPECT_FALSE(p->draft()->federationDataChanged);
    ASSERT_TRUE(p->sbSaveClick());
    EXPECT_EQ(count("SELECT UplStatus FROM KRB WHERE PersNoKRB = 40"), 0);

    p->sbEditClick();
    // Now that the box is enabled, click() both toggles it and runs the handler, as a user's click
    // would.
    p->chbkrb2->click();
    EXPECT_TRUE(p->chbkrb2->isChecked());
    EXPECT_TRUE(p->draft()->federationDataChanged);
    ASSERT_TRUE(p->sbSaveClick());
    EXPECT_EQ(count("SELECT UplStatus FROM KRB WHERE PersNoKRB = 40"), 1);
    // The tick itself is saved too: chbkrb2 stands for CommercUse, which was false in the
    // fixture's record.
    EXPECT_EQ(count("SELECT COUNT(*) FROM KRB WHERE PersNoKRB = 40 AND CommercUse = ?", {true}), 1);
}

TEST_F(FederationPageGuiTest, TheStatusLineFollowsTheLevelAndTheClubsRegistration) {
    struct Case {
        bool central;
        int clubId, uplStatus;
        int caption;
    } cases[] = {{true, 0, 0, 933}, {false, 7, 0, 944}, {false, 0, 2, 945}, {false, 0, 1, 946}};
    MemberContext context;
    auto p = page(context);
    for (const Case& c : cases) {
        ws().CentralLevel = c.central;
        execSql(d(), "UPDATE Registration SET ClubID = ?, UplStatus = ?", {c.clubId, c.uplStatus});
        // The line is refreshed when the status page is entered. Setting the page that is already
        // current signals no change, so each round first goes to the general page; otherwise the
        // second case would still show the caption of the first.
        p->pcKRB->setCurrentWidget(p->tsKRBgeneral);
        p->pcKRB->setCurrentWidget(p->tsStatus);
        EXPECT_EQ(p->lbKRBStatus->text(), GetCaption(c.caption)) << c.caption;
        // Two empty texts would be equal, so this guards against a caption that is missing
        // altogether.
        EXPECT_FALSE(p->lbKRBStatus->text().isEmpty());
    }
}

TEST_F(FederationPageGuiTest, RegisterAtAClubStartsTheRecordTodayAndQueuesTheFederationTask) {
    MemberContext context;
    auto p = page(context);
    // isHidden is asked instead of isVisible because the page itself is not shown here: isVisible
    // would be false for the button in either case.
    EXPECT_FALSE(p->btKRB->isHidden());
    // Incomplete data hide the button.
    execSql(d(), "UPDATE Members SET AccountNo = NULL");
    // The database was changed behind the page's back, so the member is loaded again before the
    // button is checked.
    p->ShowMember();
    EXPECT_TRUE(p->btKRB->isHidden());
    execSql(d(), "UPDATE Members SET AccountNo = '123456789'");
    p->ShowMember();
    ASSERT_FALSE(p->btKRB->isHidden());

    p->btKRB->click();
    QSqlQuery q = execSql(d(), "SELECT StartDate, InsurStart, UplStatus FROM KRB WHERE PersNoKRB = 40");
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toDate(), today_);
    EXPECT_EQ(q.value(1).toDate(), today_);  // the insurance box is ticked
    EXPECT_EQ(q.value(2).toInt(), 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM uploadtasks WHERE command = 5 AND ID = 40"), 1);
    EXPECT_TRUE(boxes_.empty());
    // The page shows the new start date without a reload by the test, so the click refreshes it as
    // well.
    EXPECT_EQ(p->DBEdit34->text(), today_.toString("dd-MM-yyyy"));
}

TEST_F(FederationPageGuiTest, CentralRegisterAndPrintAnswer501WithoutTheirRoutines) {
    // Set before the page is built, so that its first load already takes the central level into
    // account.
    ws().CentralLevel = true;
    data_->hooks().get<MembersHooks>().addMemberToFederation = nullptr;  // the program installs the real one
    MemberContext context;
    auto p = page(context);
    EXPECT_TRUE(p->pcKRB->isTabVisible(p->pcKRB->indexOf(p->tsClub)));
    ASSERT_FALSE(p->btKRB->isHidden());
    p->btKRB->click();
    ASSERT_EQ(boxes_.size(), 1u);
    EXPECT_EQ(boxes_.back().number, 501);
    // The start date is still NULL: without the routine the club's marking is not done in its
    // place.
    EXPECT_EQ(count("SELECT COUNT(*) FROM KRB WHERE PersNoKRB = 40 AND StartDate IS NULL"), 1);

    p->sbKRBprint->click();
    EXPECT_EQ(boxes_.back().number, 501);
    int printedFor = 0;
    data_->hooks().get<MemberWindowHooks>().printFederationForm = [&](QWidget*, int member) { printedFor = member; };
    p->sbKRBprint->click();
    EXPECT_EQ(printedFor, 40);
    // The hook refers to the local printedFor, so it is taken out before that variable ends.
    data_->hooks().get<MemberWindowHooks>().printFederationForm = nullptr;
}

// The form is letter 8, printed NumPrints times; 0 prints nothing.
TEST_F(FederationPageGuiTest, TheFederationFormPrintsAsOftenAsAsked) {
    const QString templates = QDir(data_->AppDir).filePath(data_->UILanguage);
    QDir().mkpath(templates);
    // The template for letter 8 is looked for in the folder of the user interface language below
    // the application folder, so the test puts its own one there.
    QFile f(QDir(templates).filePath("8_template.rtf"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("{\\rtf1\\ansi Federation form of @[MemberFullName]@\\par}");
    // Closing writes out the buffered text; the printing below reads the file by its path.
    f.close();
    for (int copies : {2, 0}) {
        QTemporaryDir dir;
        PdfDocumentOutput out(dir.path());
        EXPECT_EQ(PrintFederationForm(*data_, out, 40, copies, false, false, today_), copies);
        // Each copy is a PDF of its own. With 0 copies the loop below has nothing to read, and
        // this count is the whole check.
        ASSERT_EQ(out.files().size(), copies);
        for (const QString& file : out.files()) {
            // Line breaks and repeated spaces in the text read from the PDF are folded into single
            // spaces, so the layout cannot break the comparison.
            const QString text = PdfText(file).simplified();
            EXPECT_TRUE(text.contains("Federation form of Ann")) << text.toStdString();
        }
    }
}

// Of the three members just 40 can be copied: 41 has a record without a start date and 42 has no
// record. The count in the question is therefore 1.
TEST_F(FederationPageGuiTest, TheCopyIntoTheMembersAsksWithTheCountAndCanBeGivenUp) {
    execSql(d(), "UPDATE KRB SET StartDate = ? WHERE PersNoKRB = 40", {QDate(2024, 5, 6)});
    execSql(d(), "INSERT INTO Members (Number, IDMethod, Name, Lastname) VALUES (41, 141, 'Bo', 'Mol'), (42, 142, 'Cas', 'Vos')");
    execSql(d(), "INSERT INTO KRB (PersNoKRB, FedNo, StartDate) VALUES (41, 777, NULL)");
    TCompanyPage companies(*data_);
    companies.ShowCompany();
    EXPECT_TRUE(companies.corr->isHidden());
    ws().CentralLevel = true;
    // The level is read when the page shows the company, so the button appears after this second
    // call.
    companies.ShowCompany();
    EXPECT_FALSE(companies.corr->isHidden());

    answer_ = mrNo;
    companies.corr->click();
    ASSERT_EQ(boxes_.size(), 1u);
    EXPECT_EQ(boxes_[0].number, 7228);
    EXPECT_TRUE(boxes_[0].text.contains("1")) << boxes_[0].text.toStdString();
    // A leftover %1 would itself satisfy the check for "1" above, so it is ruled out separately.
    EXPECT_FALSE(boxes_[0].text.contains("%1"));
    EXPECT_EQ(count("SELECT IDMethod FROM Members WHERE Number = 40"), 140);

    // Cancel in the progress window gives the run up whole.
    answer_ = mrYes;
    // The observer plays the user who presses Cancel while the run is on its way.
    RunProgress::setStepObserver([](QProgressDialog& dialog, int) { dialog.cancel(); });
    companies.corr->click();
    EXPECT_EQ(count("SELECT IDMethod FROM Members WHERE Number = 40"), 140);
    // The last box is still the question; the closing message 7229 comes when a run is completed.
    EXPECT_EQ(boxes_.back().number, 7228);

    // Without the observer the same click now runs to its end, and IDMethod goes from 140 to the
    // record's FedNo, 123.
    RunProgress::setStepObserver({});
    companies.corr->click();
    EXPECT_EQ(boxes_.back().number, 7229);
    EXPECT_EQ(count("SELECT IDMethod FROM Members WHERE Number = 40"), 123);
    EXPECT_EQ(scalar(d(), "SELECT CreationDate FROM Members WHERE Number = 40").toDate(), QDate(2024, 5, 6));
    EXPECT_EQ(count("SELECT IDMethod FROM Members WHERE Number = 41"), 141);
    EXPECT_EQ(count("SELECT IDMethod FROM Members WHERE Number = 42"), 142);
}

// In the main window the federation tab shows only with the federation module.
TEST_F(FederationPageGuiTest, TheMainWindowShowsTheTabWithTheFederationModule) {
    // Each round builds a new main window after setting the module, so the second does not depend
    // on what the first has hidden.
    for (const bool module : {false, true}) {
        data_->FederationModule = module;
        TfrmMain frm(*data_);
        TMemberPage* p = installMemberPage(frm);
        ASSERT_NE(p, nullptr);
        // Called after the page is installed, because the tab to show or hide has to exist by
        // then.
        frm.ApplyModuleVisibility();
        EXPECT_EQ(p->PageControl2->isTabVisible(p->PageControl2->indexOf(p->tsKRB)), module) << module;
    }
}
