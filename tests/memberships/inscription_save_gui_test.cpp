// The inscription form saving through the standard save: a new inscription for a member is
// stored with its payment rows, a missing payment choice is refused with nothing stored, and an
// existing inscription's end date and shift are written from the form.
#include "core/base/date_routines.h"
#include "core/db/sql.h"
#include "core/settings/workstation_settings.h"
#include "core/ui/main_window.h"
#include "core/ui/message_boxes.h"
#include "core/ui/set_date_form.h"
#include "core/users/rights.h"
#include "members/ui/member_page_install.h"
#include "core/users/current_user.h"
#include "memberships/ui/inscription_form.h"
#include "memberships/ui/inscription_page.h"
#include "memberships/ui/inscription_page_install.h"
#include "memberships/ui/inscription_save_ui.h"
#include "memberships/ui/week_grid.h"
#include "tests/support/desk_window_fixture.h"
#include "tests/support/modal_forms.h"

#include <QCalendarWidget>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTableView>
#include <QTableWidget>
#include <QTimer>
#include <QTest>
#include <QToolButton>

using namespace vd;
using namespace vd::test;

namespace {

// Drives the real form with keys and mouse clicks and reads the outcome from the database. Message
// boxes are recorded instead of shown, so a test can run to its end with nobody there to answer.
class InscriptionSaveFormTest : public DeskWindowTest {
protected:
    void SetUp() override {
        DeskWindowTest::SetUp();
        // The separator is set for the whole program; fixing it here keeps amounts in the form
        // independent of the machine's locale, and TearDown sets it back.
        setDecimalSeparator(QLatin1Char('.'));
        CurrentUser().Number = 3;
        CurrentUser().AccessLevel = 7;
        execSql(d(), "INSERT INTO Registration (ID, Name, ClubID, CountryCode) VALUES (1, 'Club', 0, 2)");
        execSql(d(), "INSERT INTO Members (Number, Lastname, Days) VALUES (12, 'Meyer', 0)");
        // A year of 12 monthly payments. Its payment method of 1 leaves the payment list without a
        // choice, and its expiry setting puts the warning date 2 days before the end.
        execSql(d(), "INSERT INTO InscrTypes (Name, Active, Deleted, Type, PeriodUnits, MaxPeriod, AmountInclVAT, "
                     "AmountInclVat2, PaymentMethod, PaymentPeriod, VATPercent, Expdays, ExpPeriodUnits) "
                     "VALUES ('Year', true, false, 1, 0, 12, 600, 600, 1, 1, 21, 2, 1)");
        typeId_ = scalar(d(), "SELECT MAX(ID) FROM InscrTypes").toInt();
        // Each box puts its message number into boxes_ and is answered with Yes, so the list shows
        // both what was asked and in which order.
        recordBoxes(boxes_, [](const MessageBoxPlan&) { return int(mrYes); });
    }
    void TearDown() override {
        // The date picker is static and outlives the form. Left in place it would answer for the
        // real date dialog in a later test.
        TfrmInscr::setDatePicker({});
        setDecimalSeparator(QChar());
        DeskWindowTest::TearDown();
    }
    int count(const char* sql, const QVariantList& params = {}) { return scalar(d(), sql, params).toInt(); }
    // Picks the type as a desk would, so the form's own handling of the choice runs. The table
    // holds a single type, so one Down key reaches it. A failed ASSERT here leaves this helper,
    // not the test that called it.
    void chooseType(TfrmInscr& form) {
        form.DBLCBInsTypes->setFocus();
        QTest::keyClick(form.DBLCBInsTypes, Qt::Key_Down);
        ASSERT_EQ(form.row().SubscrID, typeId_);
    }

    std::vector<int> boxes_;
    int typeId_ = 0;
};

}  // namespace

TEST_F(InscriptionSaveFormTest, NewInscriptionIsStoredWithItsPaymentRows) {
    // The last number of the key is the inscription: 0 for a new one, its ID for an existing one.
    // The first is the member.
    TfrmInscr form(*data_, true, false, {12, 0, 0});
    attachStandardInscriptionSave(form, *data_);
    form.show();
    // Keys, clicks and the focus check below need a window that is really on screen.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    EXPECT_TRUE(form.btOk->isEnabled());
    chooseType(form);
    EXPECT_EQ(form.cbPayment->currentIndex(), -1);  // PaymentMethod 1 gives no choice

    // Without a payment choice: refused, nothing stored, the focus on the payment list.
    QTest::mouseClick(form.btOk, Qt::LeftButton);
    // Comparing the full list shows that this one message came and no second box behind it.
    EXPECT_EQ(boxes_, std::vector<int>{kMsgNoPaymentChoice});
    EXPECT_EQ(count("SELECT COUNT(*) FROM Inscriptions"), 0);
    EXPECT_TRUE(form.isVisible());
    EXPECT_TRUE(form.cbPayment->hasFocus());

    // Emptied so that the check after the second click speaks for that attempt alone.
    boxes_.clear();
    // From no choice, one Down key selects entry 0, and that index is what the inscription stores
    // as PaymentPeriods.
    QTest::keyClick(form.cbPayment, Qt::Key_Down);
    // The picked cell is saved as a window with WeekDay 2 and Visit 1.
    form.weekGrid->sgWeek->setCurrentCell(1, 1);  // Tuesday, first window, picked with Space
    QTest::keyClick(form.weekGrid->sgWeek, Qt::Key_Space);
    QTest::mouseClick(form.btOk, Qt::LeftButton);
    EXPECT_TRUE(boxes_.empty());
    EXPECT_EQ(form.result(), QDialog::Accepted);
    const int id = scalar(d(), "SELECT ID FROM Inscriptions WHERE ClientID = 12 AND SubscrID = ?", {typeId_}).toInt();
    ASSERT_GT(id, 0);
    EXPECT_EQ(count("SELECT PaymentPeriods FROM Inscriptions WHERE ID = ?", {id}), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM MonthlyPayments WHERE OrderNoSubscrID = ? AND Type = 1", {id}), 12);
    EXPECT_EQ(count("SELECT COUNT(*) FROM inscrDetails WHERE SubscrID = ? AND WeekDay = 2 AND Visit = 1", {id}), 1);
    // The test gives the form no dates, so the exact number of days can differ with the day it
    // runs. A lower bound is enough to show that a year was added.
    EXPECT_GT(count("SELECT Days FROM Members WHERE Number = 12"), 360);
    EXPECT_EQ(count("SELECT COUNT(*) FROM EditAccess WHERE ClientNo = 12"), 1);
}

// Two ways of changing one inscription on the same open form: the shift, which is written at once,
// and the end date, which waits for OK. The second save must build on the first.
TEST_F(InscriptionSaveFormTest, EndDateAndShiftOfAnExistingInscription) {
    execSql(d(), "INSERT INTO Inscriptions (ClientID, SubscrID, Type, TypeDef, Status, StartDate, EndDate, ExpirDate, "
                 "StartPayDate, PriceInclVat, PaymentPeriods) VALUES (12, ?, 1, 1, 1, ?, ?, ?, ?, 600, 0)",
            {typeId_, QDate(2026, 1, 31), QDate(2026, 4, 30), QDate(2026, 3, 30), QDate(2026, 1, 31)});
    const int id = scalar(d(), "SELECT MAX(ID) FROM Inscriptions").toInt();
    // The payment row is open and dated like the start, so the shift has to take it along.
    execSql(d(), "INSERT INTO MonthlyPayments (Type, OrderNoSubscrID, ClientID, ActDate, Booked) VALUES (1, ?, 12, ?, false)",
            {id, QDate(2026, 1, 31)});

    TfrmInscr form(*data_, false, false, {12, 0, id});
    attachStandardInscriptionSave(form, *data_);
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    EXPECT_TRUE(form.btShift->isVisible());

    // One month from 31 January has no 31st to land on, so the start becomes 28 February.
    form.neShift->setValue(1);
    QTest::mouseClick(form.btShift, Qt::LeftButton);
    EXPECT_EQ(boxes_, std::vector<int>{kMsgConfirmShift});
    // Read before OK is clicked: once the question is answered with Yes, the shift is already in
    // the database.
    EXPECT_EQ(scalar(d(), "SELECT StartDate FROM Inscriptions WHERE ID = ?", {id}).toDate(), QDate(2026, 2, 28));
    EXPECT_EQ(scalar(d(), "SELECT ActDate FROM MonthlyPayments").toDate(), QDate(2026, 2, 28));
    // The form shows the new start as well. Had it kept the old one, the next save would compare
    // against dates that are no longer stored.
    EXPECT_EQ(form.DBStartInsc->text(), QStringLiteral("28-02-2026"));

    // The end date picked: the warning date is 2 days before it (Expdays 2 in days).
    TfrmInscr::setDatePicker([](QWidget*, const QDate&) { return std::optional<QDate>(QDate(2026, 7, 15)); });
    QTest::mouseClick(form.sbEnd, Qt::LeftButton);
    // The field shows the warning date and not the end date: 15 July less 2 days is 13 July.
    EXPECT_EQ(form.DBEndAbo->text(), QStringLiteral("13-07-2026"));
    // Drops the question of the shift, so the check below covers the save alone.
    boxes_.clear();
    QTest::mouseClick(form.btOk, Qt::LeftButton);
    EXPECT_TRUE(boxes_.empty());
    EXPECT_EQ(form.result(), QDialog::Accepted);
    EXPECT_EQ(scalar(d(), "SELECT EndDate FROM Inscriptions WHERE ID = ?", {id}).toDate(), QDate(2026, 7, 15));
    EXPECT_EQ(scalar(d(), "SELECT ExpirDate FROM Inscriptions WHERE ID = ?", {id}).toDate(), QDate(2026, 7, 13));
    // OK keeps the shifted start; the 31 January the form was opened with does not come back.
    EXPECT_EQ(scalar(d(), "SELECT StartDate FROM Inscriptions WHERE ID = ?", {id}).toDate(), QDate(2026, 2, 28));
    // One edit-log line per value changed since the form opened: the months of the shift, the
    // start, end, warning and payment-start dates.
    EXPECT_EQ(count("SELECT COUNT(*) FROM EditAccess WHERE ClientNo = 12"), 5);
    // Still the one row from the start: saving an edit does not lay out a new payment schedule.
    EXPECT_EQ(count("SELECT COUNT(*) FROM MonthlyPayments"), 1);
}

// A date button opens the date dialog on the field's day; OK puts the picked day in the field,
// Escape leaves it.
TEST_F(InscriptionSaveFormTest, ADateButtonOpensTheDateDialog) {
    execSql(d(), "INSERT INTO Inscriptions (ClientID, SubscrID, Type, TypeDef, Status, StartDate, EndDate, ExpirDate, "
                 "StartPayDate, PriceInclVat, PaymentPeriods) VALUES (12, ?, 1, 1, 1, ?, ?, ?, ?, 600, 0)",
            {typeId_, QDate(2026, 1, 31), QDate(2026, 4, 30), QDate(2026, 3, 30), QDate(2026, 1, 31)});
    const int id = scalar(d(), "SELECT MAX(ID) FROM Inscriptions").toInt();
    // The save is not attached, since this test looks at the form's own row and never clicks OK on
    // it.
    TfrmInscr form(*data_, false, false, {12, 0, id});
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));

    QDate shown;
    // Has to be set up before the click, which does not return until the modal dialog is closed.
    whenShown<TfrmSetDate>([&shown](TfrmSetDate& f) {
        shown = f.MCalendar->selectedDate();
        // Another day is selected before Escape, so the unchanged 30 March below proves that the
        // selection was dropped and not merely that none was made.
        f.MCalendar->setSelectedDate(QDate(2026, 3, 20));
        QTest::keyClick(&f, Qt::Key_Escape);
    });
    QTest::mouseClick(form.sbExpDate, Qt::LeftButton);
    EXPECT_EQ(shown, QDate(2026, 3, 30));
    EXPECT_EQ(form.row().ExpirDate, QDate(2026, 3, 30));

    whenShown<TfrmSetDate>([](TfrmSetDate& f) {
        f.MCalendar->setSelectedDate(QDate(2026, 3, 20));
        QTest::mouseClick(f.btOK, Qt::LeftButton);
    });
    QTest::mouseClick(form.sbExpDate, Qt::LeftButton);
    // The picked day goes into the form's row as well as into the visible field.
    EXPECT_EQ(form.row().ExpirDate, QDate(2026, 3, 20));
    EXPECT_EQ(form.DBEndAbo->text(), QStringLiteral("20-03-2026"));
}

// The full path through the main window: the page opens the form, the form saves, and the page has
// to reload both of its grids without being asked.
TEST_F(InscriptionSaveFormTest, SoldFromTheMainWindowItsRowsShowOnTheInscriptionPage) {
    // The page setting and the user's rights are given before the window is built, so that the
    // inscription page can be shown at all.
    ws().Inscriptions = true;
    CurrentUser().ManageItem = AllRightsString();
    CurrentUser().ManageItem1 = AllRightsString();
    TfrmMain frm(*data_);
    installMemberPage(frm);
    TInscriptionPage* page = installInscriptionPage(frm);
    frm.ShowMember(12);
    ASSERT_TRUE(frm.showPage(pgInscriptions));
    ASSERT_EQ(page->DBGridAbo->model()->rowCount(), 0);

    // The desk picks the type and a payment choice on the form the page opens, and saves it.
    bool driven = false;
    // Queued before the button is clicked, because the click blocks inside the modal form. The
    // timer fires from the event loop that form runs.
    QTimer::singleShot(0, [&] {
        auto* form = qobject_cast<TfrmInscr*>(QApplication::activeModalWidget());
        if (!form) return;
        chooseType(*form);
        QTest::keyClick(form->cbPayment, Qt::Key_Down);
        QTest::mouseClick(form->btOk, Qt::LeftButton);
        driven = form->result() == QDialog::Accepted;
        // A form that refused to save would stay open and the click below would never return, so
        // it is closed here and the failure is reported afterwards.
        if (!driven) form->reject();
    });
    page->btnNewAbo->click();
    ASSERT_TRUE(driven);
    EXPECT_TRUE(boxes_.empty());
    ASSERT_EQ(page->DBGridAbo->model()->rowCount(), 1);
    EXPECT_EQ(page->DBGridAbo->model()->index(0, 0).data().toString(), QStringLiteral("Year"));
    // The payment grid has the 12 rows of the new inscription and numbers them up to 12 in its
    // first column.
    ASSERT_EQ(page->DBGridInsPay->model()->rowCount(), 12);
    EXPECT_EQ(page->DBGridInsPay->model()->index(11, 0).data().toString(), QStringLiteral("12"));
}

// Linking a group has no desk at the form to answer for a member, so what the form needs must come
// from the type, and problems must come back as text.
TEST_F(InscriptionSaveFormTest, GroupLinkingSavesThroughTheUnshownForm) {
    // With payment method 2 the type brings its own payment choice. With 1 the list would stay
    // empty and the save would be refused.
    execSql(d(), "UPDATE InscrTypes SET PaymentMethod = 2 WHERE ID = ?", {typeId_});
    execSql(d(), "INSERT INTO Members (Number, Lastname, Days) VALUES (13, 'Berg', 0)");
    const GroupInscriptionSave save = unshownInscriptionFormSave();
    QString error;
    ASSERT_TRUE(save(*data_, 13, typeId_, QDate(2026, 2, 1), &error)) << error.toStdString();
    // An unshown form must not put up a box, which would stop the linking of a whole group.
    EXPECT_TRUE(boxes_.empty());
    const int id = scalar(d(), "SELECT ID FROM Inscriptions WHERE ClientID = 13 AND SubscrID = ?", {typeId_}).toInt();
    ASSERT_GT(id, 0);
    // The start is the date handed in, not one the form chose for itself.
    EXPECT_EQ(scalar(d(), "SELECT StartDate FROM Inscriptions WHERE ID = ?", {id}).toDate(), QDate(2026, 2, 1));
    EXPECT_EQ(count("SELECT COUNT(*) FROM MonthlyPayments WHERE OrderNoSubscrID = ? AND Type = 1", {id}), 12);
    // An unknown type is refused with its reason and stores nothing.
    EXPECT_FALSE(save(*data_, 13, typeId_ + 50, QDate(2026, 2, 1), &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_EQ(count("SELECT COUNT(*) FROM Inscriptions"), 1);
}
