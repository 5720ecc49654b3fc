// A company's inscriptions from the Companies page under the offscreen platform: a new one made
// through the inscription form carries the company's client number, hold and release from the
// window, access level 1 opens nothing for editing; a member linked from the linked-members tab;
// the payment rules window with its editor, a rule in use kept.
#include "billing/ui/pay_rule_forms.h"
#include "core/db/sql.h"
#include "core/settings/workstation_settings.h"
#include "core/texts/captions.h"
#include "core/ui/main_window.h"
#include "core/users/current_user.h"
#include "members/ui/company_page.h"
#include "memberships/inscriptions.h"
#include "memberships/ui/company_inscriptions_form.h"
#include "memberships/ui/inscription_form.h"
#include "tests/support/desk_window_fixture.h"
#include "tests/support/modal_forms.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTableWidget>
#include <QTest>
#include <QToolButton>

using namespace vd;
using namespace vd::test;

namespace {

// Works on the real windows with one company, one of its members and one inscription type. Since
// the windows are modal, tests register a handler with whenShown first and then click; the handler
// does the work inside the window and has to close it before the click returns.
class CompanyInscriptionsWindowTest : public DeskWindowTest {
protected:
    void SetUp() override {
        DeskWindowTest::SetUp();
        ws().ModesVis8 = true;  // the club keeps companies
        logIn(3, 7);
        // Records each message box and answers 6, so questions such as hold or delete go ahead
        // without a user. boxes_.back() is then the latest question or message.
        recordBoxes(boxes_, [](const MessageBoxPlan&) { return 6; });  // Yes
        execSql(d(), "INSERT INTO Companies (Number, ID, Company) VALUES (25, 250, 'Acme')");
        execSql(d(), "INSERT INTO Members (Number, Name, Lastname, ClubID) VALUES (12, 'Jo', 'Meyer', 25)");
        execSql(d(), "INSERT INTO InscrTypes (Name, Active, Deleted, Type, PeriodUnits, MaxPeriod, AmountInclVAT, "
                     "AmountInclVat2, PaymentMethod, PaymentPeriod, VATPercent) "
                     "VALUES ('Corporate', true, false, 1, 0, 12, 600, 600, 2, 1, 21)");
        // The insert leaves the ID to the database, so it is read back here rather than assumed.
        type_ = scalar(d(), "SELECT MAX(ID) FROM InscrTypes").toInt();
    }
    // Returns null if the Companies page did not open, so tests check the pointer before using it.
    // The page is created by the command and therefore looked up afterwards.
    TCompanyPage* openCompany(TfrmMain& main) {
        main.runCommand(QStringLiteral("Companies1"));
        auto* page = main.findChild<TCompanyPage*>();
        if (page) page->ShowCompany(25);
        return page;
    }
    int count(const char* sql, const QVariantList& params = {}) { return scalar(d(), sql, params).toInt(); }
    // An active inscription of company 25 that runs today.
    int runningInscription() {
        // The period is set around the real current date, because the windows are not given a day
        // as the functions in the database test are. Ten days back and a hundred ahead keep it
        // clear of both ends.
        InscriptionRecord r;
        r.Type = 1;
        r.TypeDef = 1;
        r.SubscrID = type_;
        r.ClientID = 1000025;
        r.StartDate = QDate::currentDate().addDays(-10);
        r.EndDate = QDate::currentDate().addDays(100);
        r.Status = kInscrActive;
        return insertInscription(*data_, r);
    }
    std::vector<int> boxes_;
    int type_ = 0;
};

}  // namespace

TEST_F(CompanyInscriptionsWindowTest, ACompanyInscriptionFromTheCompaniesPage) {
    TfrmMain& main = startMainWindow(0);
    TCompanyPage* page = openCompany(main);
    ASSERT_TRUE(page);
    auto* open = page->findChild<QPushButton*>(QStringLiteral("bbCompInscr"));
    ASSERT_TRUE(open);
    // Counts the windows that really appeared. Without the check at the end, a handler that never
    // ran would take its expectations with it and the test would pass.
    int seen = 0;
    whenShown<TfrmCompanyInscr>([&](TfrmCompanyInscr& form) {
        ++seen;
        EXPECT_EQ(form.DBEdit11->text(), "Acme");
        EXPECT_EQ(form.rowCount(), 0);
        // Registered inside the first handler and before the click on btnNewAbo, since that click
        // does not return until the inscription form has closed.
        whenShown<TfrmInscr>([&](TfrmInscr& inscr) {
            ++seen;
            EXPECT_TRUE(inscr.setSubscrID(type_));
            inscr.DBLCBInsTypesClick();
            QTest::mouseClick(inscr.btOk, Qt::LeftButton);
            // If OK was refused the form is still open. Closing it lets the outer click return,
            // and the row count below then reports the failure instead of the test hanging.
            if (inscr.isVisible()) inscr.reject();
        });
        form.btnNewAbo->click();
        ASSERT_EQ(form.rowCount(), 1);
        const int id = form.currentInscriptionId();
        EXPECT_EQ(readInscriptionById(*data_, id)->ClientID, 1000025);

        // Hold and release, each asked.
        EXPECT_TRUE(form.shbHold->isEnabled());
        // The hold is asked with box 33 and the release with box 34; the recorder answers both
        // with Yes. The status is read from the database, not from the grid, so the change is
        // known to be stored.
        form.shbHold->click();
        EXPECT_EQ(boxes_.back(), 33);
        EXPECT_EQ(readInscriptionById(*data_, id)->Status, kInscrOnHold);
        EXPECT_FALSE(form.shbHold->isEnabled());
        form.shbRelease->click();
        EXPECT_EQ(boxes_.back(), 34);
        EXPECT_EQ(readInscriptionById(*data_, id)->Status, kInscrActive);

        // Access level 1 opens nothing for editing, neither by the button nor by the grid.
        int opened = 0;
        // Replaces the step that opens the form with a counter, so attempts to edit can be counted
        // without another modal window.
        form.openInscriptionForm = [&](int, int) { ++opened; };
        // The level is changed while the window is open, so refresh() is needed for the buttons to
        // follow it.
        CurrentUser().AccessLevel = 1;
        form.refresh();
        EXPECT_FALSE(form.btnVerval->isEnabled());
        // The handler is called directly because a disabled button ignores click(). This shows
        // that the handler checks the rights itself; the grid's activated signal below is the
        // other way in.
        form.btnVervalClick();
        emit form.dbgridAbo->activated(form.dbgridAbo->currentIndex());
        EXPECT_EQ(opened, 0);
        CurrentUser().AccessLevel = 7;
        // No refresh() here: the handler reads the level at the moment it is called. The count of
        // 1 also proves that the counter works, so the 0 before it means something.
        form.btnVervalClick();
        EXPECT_EQ(opened, 1);
        form.fcShClose->click();
    });
    open->click();
    EXPECT_EQ(seen, 2);
    EXPECT_EQ(count("SELECT COUNT(*) FROM Inscriptions WHERE ClientID = 1000025 AND SubscrID = ?", {type_}), 1);
}

TEST_F(CompanyInscriptionsWindowTest, WithoutRightsTheActionsAreHiddenAndDoNothing) {
    // Replaces the login of SetUp, which had 7, before the form is built, so the form starts with
    // the lower rights.
    logIn(3, 2);
    const int ins = runningInscription();
    TfrmCompanyInscr form(*data_, 25);
    ASSERT_EQ(form.currentInscriptionId(), ins);
    // The form is never shown, so isVisible() would be false for any button. isVisibleTo(&form)
    // tells whether the button would appear with the form, and so whether it was really hidden.
    for (QPushButton* b : {form.btnNewAbo, form.btnVerval, form.btnDelAbo, form.fcbClose, form.shbHold, form.shbRelease})
        EXPECT_FALSE(b->isVisibleTo(&form)) << b->objectName().toStdString();
    int opened = 0;
    form.openInscriptionForm = [&](int, int) { ++opened; };
    // Hidden buttons cannot be clicked, so the handlers are called directly. They must stop before
    // asking anything, which the empty boxes_ shows, and leave the inscription active.
    form.btnNewAboClick();
    form.btnVervalClick();
    form.btnDelAboClick();
    form.fcbCloseClick();
    form.shbHoldClick();
    EXPECT_EQ(opened, 0);
    EXPECT_TRUE(boxes_.empty());
    EXPECT_EQ(readInscriptionById(*data_, ins)->Status, kInscrActive);
    EXPECT_EQ(count("SELECT COUNT(*) FROM Inscriptions WHERE ClientID = 1000025"), 1);
}

TEST_F(CompanyInscriptionsWindowTest, AMemberIsLinkedFromTheLinkedMembersTab) {
    const int ins = runningInscription();
    TfrmMain& main = startMainWindow(0);
    TCompanyPage* page = openCompany(main);
    ASSERT_TRUE(page);
    page->pcCompanies->setCurrentWidget(page->findChild<QWidget*>(QStringLiteral("tsLinkedMemb")));
    ASSERT_EQ(page->dbgCompMembers->rowCount(), 1);
    // The link is made for the member in the current row, so a row has to be chosen before bLink
    // is clicked.
    page->dbgCompMembers->setCurrentCell(0, 0);
    int seen = 0;
    whenShown<TfrmLinkToCompInscr>([&](TfrmLinkToCompInscr& form) {
        ++seen;
        EXPECT_EQ(form.windowTitle(), "Jo Meyer : " + GetCaption(1655));
        ASSERT_EQ(form.offered().size(), 1u);
        EXPECT_TRUE(form.bSelect->isEnabled());
        // A successful link closes the window by itself. The line after it closes the window only
        // if the link was refused, so that the click on bLink can return.
        form.bSelect->click();
        if (form.isVisible()) form.reject();
    });
    page->bLink->click();
    EXPECT_EQ(seen, 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM ClientsLinkToCompInscr WHERE ClientID = 12 AND InscrID = ? AND CompID = 25", {ins}), 1);

    // The same pair again: nothing written and the window stays open.
    TfrmLinkToCompInscr again(*data_, 25, 12);
    // Shown without a modal loop, so the test keeps control and can look at the window after the
    // click.
    again.show();
    again.bSelect->click();
    EXPECT_TRUE(again.isVisible());
    EXPECT_EQ(count("SELECT COUNT(*) FROM ClientsLinkToCompInscr"), 1);
    again.reject();

    // With no valid inscription Select stays off.
    execSql(d(), "UPDATE Inscriptions SET Status = 3");
    // A new window is built because the offered inscriptions have changed: status 3 is not the
    // active one, so nothing is left to offer.
    TfrmLinkToCompInscr none(*data_, 25, 12);
    EXPECT_TRUE(none.offered().empty());
    EXPECT_FALSE(none.bSelect->isEnabled());
}

TEST_F(CompanyInscriptionsWindowTest, PaymentRulesFromTheCompaniesPage) {
    TfrmMain& main = startMainWindow(0);
    TCompanyPage* page = openCompany(main);
    ASSERT_TRUE(page);
    int seen = 0;
    whenShown<TFrmCompCombos>([&](TFrmCompCombos& list) {
        ++seen;
        EXPECT_EQ(list.windowTitle(), GetCaption(874));
        // A new rule: refused without a name, then saved.
        whenShown<TfrmEdpayRule>([&](TfrmEdpayRule& ed) {
            ++seen;
            // The days are typed before the name, so the first save fails on the name alone. The
            // editor stays open with the 30 in it, and adding the name is enough for the second
            // save.
            QTest::keyClicks(ed.edDays, "30");
            ed.bbSave->click();
            EXPECT_EQ(boxes_.back(), kMsgPayRuleNameEmpty);
            EXPECT_TRUE(ed.isVisible());
            QTest::keyClicks(ed.edName, "Net");
            ed.bbSave->click();
            if (ed.isVisible()) ed.reject();
        });
        list.sbNew->click();
        ASSERT_EQ(list.rowCount(), 1);
        // In use by the company: the delete asks nothing and keeps it.
        execSql(d(), "UPDATE Companies SET PayRule = ? WHERE Number = 25", {list.currentRuleId()});
        // One more box than before means that the refusal came alone. Had the delete asked for
        // confirmation first, there would be two.
        const size_t asked = boxes_.size();
        list.sbDelete->click();
        EXPECT_EQ(boxes_.size(), asked + 1);
        EXPECT_EQ(boxes_.back(), kMsgPayRuleInUse);
        EXPECT_EQ(list.rowCount(), 1);
        // PayRule 0 frees the rule, and the same button now deletes it, with any question answered
        // Yes by the recorder.
        execSql(d(), "UPDATE Companies SET PayRule = 0");
        list.sbDelete->click();
        EXPECT_EQ(list.rowCount(), 0);
        list.bbClose->click();
    });
    page->findChild<QPushButton*>(QStringLiteral("btpayRules"))->click();
    // The list and the editor each opened once, and the count below shows that the delete reached
    // the table and not just the grid.
    EXPECT_EQ(seen, 2);
    EXPECT_EQ(count("SELECT COUNT(*) FROM payRules"), 0);
}
