// The inscription form under the offscreen platform: opened new for a member, a type chosen
// fills dates, prices and windows; the week grid is edited and checked before a save; an
// existing inscription shows its own windows or its type's; the refusals and the question of
// a start moved back.
#include "core/base/date_routines.h"
#include "core/db/sql.h"
#include "core/texts/captions.h"
#include "core/ui/message_boxes.h"
#include "core/ui/num_edit.h"
#include "core/users/current_user.h"
#include "memberships/ui/inscription_form.h"
#include "memberships/ui/week_grid.h"
#include "tests/support/desk_window_fixture.h"
#include "ledger/client_numbers.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>

using namespace vd;
using namespace vd::test;

namespace {

// Base for the form tests. A test adds its types and windows by SQL, opens a TfrmInscr on the same
// database and drives it by keys, clicks or direct calls. Message boxes do not wait for a user:
// they land in boxes_ and are answered with answer_.
class InscriptionFormTest : public DeskWindowTest {
protected:
    void SetUp() override {
        DeskWindowTest::SetUp();
        // The tests compare amounts as text such as "30.00" and type "12.50", so the separator is
        // pinned here. It is a setting outside the fixture, which is why TearDown hands back a
        // null QChar.
        setDecimalSeparator(QLatin1Char('.'));
        CurrentUser().Number = 3;
        CurrentUser().AccessLevel = 7;
        execSql(d(), "INSERT INTO Registration (ID, Name, ClubID, CountryCode) VALUES (1, 'Club', 0, 2)");
        execSql(d(), "INSERT INTO Members (Number, Lastname, ClubTS, Province) VALUES (12, 'Meyer', 2, 5)");
        // The lambda reads answer_ when a box comes up, not when it is installed, so a test can
        // change the answer between two steps.
        recordBoxes(boxes_, [this](const MessageBoxPlan&) { return answer_; });
    }
    void TearDown() override {
        setDecimalSeparator(QChar());
        DeskWindowTest::TearDown();
    }
    // Both price columns get the same amount, so these tests do not tell them apart. The new ID is
    // read back as MAX(ID), which holds as long as IDs rise with each insert.
    int addType(const QString& name, int months, const char* price, bool deleted = false) {
        execSql(d(), "INSERT INTO InscrTypes (Name, Active, Deleted, PeriodUnits, MaxPeriod, AmountInclVAT, "
                     "AmountInclVat2, PaymentMethod, PaymentPeriod, MaxVisits, VATPercent) "
                     "VALUES (?, true, ?, 0, ?, ?, ?, 2, 1, 20, 21)",
                {name, deleted, months, QString::fromLatin1(price), QString::fromLatin1(price)});
        return scalar(d(), "SELECT MAX(ID) FROM InscrTypes").toInt();
    }
    // weekDay counts from 1 for Monday while grid columns count from 0, and the visit is the grid
    // row: day 2, visit 1 shows in cell(1, 1), and day 5, visit 2 in cell(2, 4).
    void addTypeWindow(int type, int weekDay, int visit, QTime from, QTime to) {
        execSql(d(), "INSERT INTO InsTypeWeekly (ID, WeekDay, Visit, StartTime, EndTime) VALUES (?, ?, ?, ?, ?)",
                {type, weekDay, visit, from, to});
    }
    static QString cell(TfrmInscr& f, int row, int column) { return f.weekGrid->sgWeek->item(row, column)->text(); }
    // A cell picked from the keyboard: the cursor moved onto it, then Space.
    static void pick(TfrmInscr& f, int row, int column) {
        f.weekGrid->sgWeek->setCurrentCell(row, column);
        QTest::keyClick(f.weekGrid->sgWeek, Qt::Key_Space);
    }
    static QString shown(const QDate& d) { return d.toString(QStringLiteral("dd-MM-yyyy")); }
    // Numbers in the order the boxes came up, so one comparison checks which messages were shown,
    // how many and in what order.
    std::vector<int> messageNumbers() const {
        std::vector<int> out;
        for (const auto& b : boxes_) out.push_back(b.number);
        return out;
    }

    std::vector<MessageBoxPlan> boxes_;
    int answer_ = mrYes;
};

}  // namespace

TEST_F(InscriptionFormTest, NewMemberInscriptionIsFilledFromTheChosenType) {
    const int gym = addType("Gym", 1, "30.00");
    addType("Old gym", 1, "10.00", true);
    addTypeWindow(gym, 2, 1, QTime(9, 0), QTime(12, 30));
    TfrmInscr form(*data_, true, false, {12, 0, 0});
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    ASSERT_EQ(form.DBLCBInsTypes->count(), 1);  // the deleted type is not offered
    EXPECT_EQ(form.DBLCBInsTypes->currentIndex(), -1);
    EXPECT_EQ(form.cbPayment->currentIndex(), -1);
    EXPECT_FALSE(form.btShift->isVisible());
    EXPECT_FALSE(form.btOk->isEnabled());  // saving is not wired here
    EXPECT_EQ(form.btOk->text(), GetCaption(33));
    EXPECT_EQ(form.row().ClubTS, 2);  // the member's club and province
    EXPECT_EQ(form.row().Province, 5);

    form.DBLCBInsTypes->setFocus();
    // With nothing selected (index -1), one Down lands on the first type and fires the same
    // handling as a user's choice, without a direct call to DBLCBInsTypesClick.
    QTest::keyClick(form.DBLCBInsTypes, Qt::Key_Down);
    ASSERT_EQ(form.DBLCBInsTypes->currentIndex(), 0);
    const QDate today = QDate::currentDate();
    EXPECT_EQ(form.DBStartInsc->text(), shown(today));
    EXPECT_EQ(form.DBEndInsc->text(), shown(AddMonths(today, 1)));  // Plus1day is on by default
    EXPECT_EQ(form.DBPriceInclVat->text(), QStringLiteral("30.00"));
    EXPECT_EQ(form.DBVat->text(), QStringLiteral("21"));
    EXPECT_EQ(form.DBEMax->text(), QStringLiteral("20"));
    EXPECT_EQ(form.cbPayment->currentIndex(), 0);  // PaymentMethod 2
    // The type's window for day 2, visit 1, copied into the grid by the choice alone; no cell was
    // picked.
    EXPECT_EQ(cell(form, 1, 1), QStringLiteral("09:00  ..  12:30"));
    EXPECT_EQ(form.row().SubscrID, gym);
    EXPECT_EQ(form.row().ClientID, 12);
    EXPECT_TRUE(boxes_.empty());
}

TEST_F(InscriptionFormTest, WeekGridCellsTakeTheDefaultWindowAndAreCheckedBeforeSaving) {
    addType("Gym", 1, "30.00");
    TfrmInscr form(*data_, true, false, {12, 0, 0});
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    QTableWidget* grid = form.weekGrid->sgWeek;
    EXPECT_EQ(cell(form, 0, 0), GetCaption(248));

    pick(form, 1, 1);  // Tuesday, first window
    EXPECT_EQ(cell(form, 1, 1), QStringLiteral("09:00  ..  12:30"));
    // Changes just the start of the second row's window; its end keeps the default 21:30, hence
    // 18:00 to 21:30 in the next check.
    form.weekGrid->edEFrom->setText(QStringLiteral("18:00"));
    pick(form, 2, 4);
    EXPECT_EQ(cell(form, 2, 4), QStringLiteral("18:00  ..  21:30"));
    QTest::keyClick(grid, Qt::Key_Delete);
    EXPECT_EQ(cell(form, 2, 4), QString());
    // visualItemRect gives viewport coordinates, so the clicks have to go to grid->viewport() and
    // not to the table itself.
    const QPoint wednesday = grid->visualItemRect(grid->item(1, 2)).center();
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, wednesday);
    EXPECT_EQ(cell(form, 1, 2), QStringLiteral("09:00  ..  12:30"));
    // The cell was filled by the single click before, and a double click on a filled cell empties
    // it again.
    QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, wednesday);
    EXPECT_EQ(cell(form, 1, 2), QString());
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualItemRect(grid->item(0, 2)).center());
    EXPECT_EQ(cell(form, 0, 2), GetCaption(250));  // the titles take no window

    // One window is left by now: Delete removed the one in cell (2, 4) and the double click
    // removed Wednesday's. Column 1 comes back as WeekDay 2 and row 1 as Visit 1.
    WeekGridRows rows = form.weekWindowRows(40);
    ASSERT_TRUE(rows.valid);
    ASSERT_EQ(rows.rows.size(), 1u);
    EXPECT_EQ(rows.rows[0].window, (WeeklyWindow{2, 1, QTime(9, 0), QTime(12, 30)}));
    EXPECT_EQ(rows.rows[0].ClientID, 12);

    // A window typed with a blank end time: the save stops on it and keeps it to be corrected.
    int saves = 0;
    // Setting a handler is what makes btOk usable. This one just counts its calls, so saves tells
    // whether the checks let the save through.
    form.setSaveHandler([&saves](TfrmInscr&) { ++saves; return false; });
    form.weekGrid->edMTo->clear();
    pick(form, 1, 3);
    const QString bad = cell(form, 1, 3);
    QTest::mouseClick(form.btOk, Qt::LeftButton);
    EXPECT_EQ(saves, 0);
    EXPECT_EQ(messageNumbers(), (std::vector<int>{kMsgInvalidWindow}));
    EXPECT_EQ(cell(form, 1, 3), bad);
    // The cursor is put on the refused cell, so the user sees which window to correct.
    EXPECT_EQ(grid->currentRow(), 1);
    EXPECT_EQ(grid->currentColumn(), 3);

    // Puts the default times back into the edit fields. The bad cell itself changes with the next
    // pick, which writes the full window over it; after that the same click reaches the handler.
    form.weekGrid->bbDefaultClick();
    pick(form, 1, 3);
    QTest::mouseClick(form.btOk, Qt::LeftButton);
    EXPECT_EQ(saves, 1);
}

TEST_F(InscriptionFormTest, ExistingInscriptionShowsItsOwnWindowsElseItsTypes) {
    const int gym = addType("Gym", 1, "30.00");
    addTypeWindow(gym, 5, 2, QTime(16, 30), QTime(21, 30));
    // Two inscriptions of one type: the first active, the second with Status 4. The first gets a
    // window of its own below and the second gets none, which separates the two sources of the
    // grid.
    execSql(d(), "INSERT INTO Inscriptions (ClientID, SubscrID, Status, StartDate, EndDate, PriceInclVat, PaymentPeriods) "
                 "VALUES (12, ?, 1, ?, ?, 25, 1), (12, ?, 4, ?, ?, 25, 0)",
            {gym, QDate(2026, 2, 1), QDate(2026, 3, 1), gym, QDate(2026, 4, 1), QDate(2026, 5, 1)});
    const int first = scalar(d(), "SELECT MIN(ID) FROM Inscriptions").toInt();
    execSql(d(), "INSERT INTO inscrDetails (SubscrID, ClientID, WeekDay, Visit, StartTime, EndTime) VALUES (?, 12, 1, 1, ?, ?)",
            {first, QTime(7, 0), QTime(8, 0)});

    TfrmInscr own(*data_, false, false, {12, 0, first});
    EXPECT_EQ(cell(own, 1, 0), QStringLiteral("07:00  ..  08:00"));
    // The type's Friday window is not mixed in: once an inscription has rows of its own, those
    // alone fill the grid.
    EXPECT_EQ(cell(own, 2, 4), QString());
    EXPECT_FALSE(own.DBLCBInsTypes->isEnabled());
    EXPECT_EQ(own.DBLCBInsTypes->currentText(), QStringLiteral("Gym"));
    EXPECT_EQ(own.cbPayment->currentIndex(), 1);
    EXPECT_EQ(own.DBStartInsc->text(), shown(QDate(2026, 2, 1)));
    EXPECT_TRUE(own.chbRestart->isEnabled());
    EXPECT_TRUE(own.DBPriceInclVat->isReadOnly());  // prices are set when the inscription is sold

    // Moving over the grid with the arrow keys leaves the stored windows as they are.
    own.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&own));
    QTableWidget* grid = own.weekGrid->sgWeek;
    grid->setFocus();
    grid->setCurrentCell(1, 1);
    // The path from (1, 1) is (1, 0), (2, 0), (2, 1), (1, 1), (1, 0). It crosses one filled cell
    // and three empty ones, so a key that wrote or cleared a window on its way would show in the
    // checks below.
    for (Qt::Key key : {Qt::Key_Left, Qt::Key_Down, Qt::Key_Right, Qt::Key_Up, Qt::Key_Left}) QTest::keyClick(grid, key);
    EXPECT_EQ(grid->currentRow(), 1);
    EXPECT_EQ(grid->currentColumn(), 0);
    EXPECT_EQ(cell(own, 1, 0), QStringLiteral("07:00  ..  08:00"));
    EXPECT_EQ(cell(own, 2, 0), QString());
    EXPECT_EQ(cell(own, 2, 1), QString());
    const WeekGridRows kept = own.weekWindowRows(first);
    ASSERT_EQ(kept.rows.size(), 1u);
    EXPECT_EQ(kept.rows[0].window, (WeeklyWindow{1, 1, QTime(7, 0), QTime(8, 0)}));

    // The second inscription, taken as first + 1 because both were inserted by one statement. It
    // has no inscrDetails rows, so the grid falls back to the type's window of day 5, visit 2.
    TfrmInscr fromType(*data_, false, false, {12, 0, first + 1});
    EXPECT_EQ(cell(fromType, 2, 4), QStringLiteral("16:30  ..  21:30"));
    EXPECT_FALSE(fromType.chbRestart->isEnabled());  // stopped

    // Changed values are named by their labels, in the order of the edit log.
    own.KeepShownValues();
    own.DBEMax->setText(QStringLiteral("8"));
    own.dbchVIP->setChecked(true);
    // DBEMax was edited first, yet the VIP box is named first: the list follows a fixed order of
    // fields and not the order of the edits.
    EXPECT_EQ(own.changedShownValues(), (QStringList{own.dbchVIP->text(), GetCaption(196)}));
}

TEST_F(InscriptionFormTest, CompanyInscriptionHasNoPaymentChoiceAndTheCompanysClientNumber) {
    addType("Corporate", 12, "600.00");
    // The same member 12, now with company 40. The client number of the row and of its windows
    // then comes from the company and not from the member.
    TfrmInscr form(*data_, true, true, {12, 40, 0});
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    EXPECT_FALSE(form.cbPayment->isVisible());
    // Without keys the choice takes two calls: setSubscrID selects the type, and
    // DBLCBInsTypesClick then fills the form from it as a user's choice would.
    EXPECT_TRUE(form.setSubscrID(form.offeredTypes().front().ID.value()));
    form.DBLCBInsTypesClick();
    EXPECT_EQ(form.row().ClientID, CompanyClientNumber(40));
    EXPECT_EQ(form.row().PriceInclVat, Money::fromUnits(600));
    pick(form, 1, 0);
    const WeekGridRows rows = form.weekWindowRows(9);
    ASSERT_EQ(rows.rows.size(), 1u);
    EXPECT_EQ(rows.rows[0].ClientID, CompanyClientNumber(40));
}

// A type that a company pays shows that company by name, for a new inscription and an existing one.
TEST_F(InscriptionFormTest, TheTypesPayingCompanyIsShownByName) {
    // Number and ID differ on purpose: the type's CompanyID 5 refers to Number, so a lookup by ID
    // would not find Acme.
    execSql(d(), "INSERT INTO Companies (Number, ID, Company) VALUES (5, 77, 'Acme')");
    const int gym = addType("Gym", 1, "30.00");
    execSql(d(), "UPDATE InscrTypes SET CompanyID = 5 WHERE ID = ?", {gym});
    TfrmInscr form(*data_, true, false, {12, 0, 0});
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    form.DBLCBInsTypes->setFocus();
    QTest::keyClick(form.DBLCBInsTypes, Qt::Key_Down);
    ASSERT_EQ(form.row().SubscrID, gym);
    EXPECT_TRUE(form.dbeCompany->isVisible());
    EXPECT_EQ(form.dbeCompany->text(), "Acme");

    execSql(d(), "INSERT INTO Inscriptions (ClientID, SubscrID, CompanyID, Status, StartDate, EndDate, PriceInclVat, PaymentPeriods) "
                 "VALUES (12, ?, 5, 1, ?, ?, 25, 1)",
            {gym, QDate(2026, 2, 1), QDate(2026, 3, 1)});
    TfrmInscr existing(*data_, false, false, {12, 0, scalar(d(), "SELECT MAX(ID) FROM Inscriptions").toInt()});
    existing.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&existing));
    EXPECT_TRUE(existing.dbeCompany->isVisible());
    EXPECT_EQ(existing.dbeCompany->text(), "Acme");
}

TEST_F(InscriptionFormTest, RefusedChoicesAndTheStartMovedBack) {
    const int extra = addType("Extra", 1, "5.00");
    const int trial = addType("Trial", 1, "0.00");
    const int year = addType("Year", 12, "600.00");
    // Type 4 cannot stand as an inscription of its own for this member, so the choice ends in a
    // message and the end date stays blank.
    execSql(d(), "UPDATE InscrTypes SET Type = 4 WHERE ID = ?", {extra});
    execSql(d(), "UPDATE InscrTypes SET Once = true WHERE ID = ?", {trial});
    // The member already has the trial type, with Status 2. That is enough for a type marked Once
    // to be refused a second time.
    execSql(d(), "INSERT INTO Inscriptions (ClientID, SubscrID, Status) VALUES (12, ?, 2)", {trial});

    // Driven without being shown, as group linking or the cash register does.
    TfrmInscr form(*data_, true, false, {12, 0, 0});
    ASSERT_TRUE(form.setSubscrID(extra));
    form.DBLCBInsTypesClick();
    EXPECT_EQ(messageNumbers(), (std::vector<int>{kMsgNoValidInscription}));
    EXPECT_EQ(form.DBEndInsc->text(), QString());

    boxes_.clear();
    ASSERT_TRUE(form.setSubscrID(trial));
    form.DBLCBInsTypesClick();
    EXPECT_EQ(messageNumbers(), (std::vector<int>{kMsgTypeHeldOnce}));
    // This refusal also takes the choice back: the list returns to no selection and the row to
    // SubscrID 0, so a later save cannot carry the refused type.
    EXPECT_EQ(form.DBLCBInsTypes->currentIndex(), -1);
    EXPECT_EQ(form.row().SubscrID, 0);

    boxes_.clear();
    ASSERT_TRUE(form.setSubscrID(year));
    form.DBLCBInsTypesClick();
    const QDate today = QDate::currentDate();
    // Set after the type has filled the form, so that the last check can tell a kept choice from
    // one overwritten by a second fill.
    form.cbPayment->setCurrentIndex(2);
    const QDate picked = AddMonths(today, -2);
    // Moving the start two months back raises the question about free periods; answer_ is mrYes,
    // so 2 periods are recorded. The end is reckoned from the new start: picked 15 April gives 15
    // April a year later, not 15 June.
    form.applyPickedStartDate(picked);
    ASSERT_EQ(messageNumbers(), (std::vector<int>{kMsgFreePeriods}));
    EXPECT_TRUE(boxes_[0].text.contains(QLatin1Char('2')));
    EXPECT_EQ(form.freePeriods(), 2);
    EXPECT_EQ(form.DBStartInsc->text(), shown(picked));
    EXPECT_EQ(form.DBEndInsc->text(), shown(AddMonths(picked, 12)));
    EXPECT_EQ(form.cbPayment->currentIndex(), 2);  // the user's choice stays
}

// Every amount and percentage takes a number with decimals, every count a whole one; text that
// does not read as its number stops the save with a message naming the field, nothing saved.
TEST_F(InscriptionFormTest, AmountsAndCountsAreNumbersOrNothingIsSaved) {
    TfrmInscr form(*data_, true, false, {12, 0, 0});
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    // The fields are declared as QLineEdit, so the cast shows whether the object behind each one
    // is a TNumEdit. A null cast fails the assertion before RealType is called.
    for (QLineEdit* e : {form.DBPriceInclVat, form.DBVat, form.DBEdit10, form.DBEdit13, form.DBEdit8, form.DBEdit9,
                         form.DBEdit11, form.DBEdit12, form.DBEdRest, form.dbedRest1}) {
        auto* n = qobject_cast<TNumEdit*>(e);
        ASSERT_TRUE(n && n->RealType()) << e->objectName().toStdString();
    }
    for (QLineEdit* e : {form.DBEMax, form.DBEdWeek, form.DBEdit1, form.dbBonus, form.DBEdit2}) {
        auto* n = qobject_cast<TNumEdit*>(e);
        ASSERT_TRUE(n && !n->RealType()) << e->objectName().toStdString();
    }
    form.DBEdit10->clear();
    form.DBEdit10->setFocus();
    // Typed key by key, the comma and the x are dropped and the point is kept: "12,5x.5" becomes
    // "125.5".
    QTest::keyClicks(form.DBEdit10, "12,5x.5");
    EXPECT_EQ(form.DBEdit10->text(), "125.5");

    int saves = 0;
    form.setSaveHandler([&saves](TfrmInscr&) { ++saves; return false; });
    // Pointers to members let one loop run over the fields. Amounts and percentages answer with
    // message 5350, the whole count with 4000.
    const struct {
        QLineEdit* TfrmInscr::*field;
        const char* text;
        int message;
    } cases[] = {
        {&TfrmInscr::DBEdit10, "12-5", 5350},
        {&TfrmInscr::DBEdit8, "1.2.3", 5350},
        {&TfrmInscr::DBPriceInclVat, "-", 5350},
        {&TfrmInscr::DBEdit9, "2-1", 5350},
        {&TfrmInscr::DBEdit11, "4-", 5350},
        {&TfrmInscr::DBEMax, "1-2", 4000},
    };
    // A case leaves exactly one bad field. The old text goes back at the end, otherwise the next
    // save could stop on the previous field and report that one.
    for (const auto& c : cases) {
        boxes_.clear();
        QLineEdit* e = form.*c.field;
        const QString before = e->text();
        e->setText(QString::fromLatin1(c.text));
        QTest::mouseClick(form.btOk, Qt::LeftButton);
        EXPECT_EQ(saves, 0) << c.text;
        ASSERT_EQ(messageNumbers(), std::vector<int>{c.message}) << c.text;
        // The message text has a %1 for the field's label; a %1 still in it means the name was not
        // filled in.
        EXPECT_FALSE(boxes_[0].text.contains(QLatin1String("%1"))) << boxes_[0].text.toStdString();
        EXPECT_EQ(form.focusWidget(), e) << c.text;
        e->setText(before);
    }
    boxes_.clear();
    form.DBEdit10->setText(QStringLiteral("12.50"));
    // Blank differs from unreadable: an empty count passes the check, while "1-2" in the same
    // field stopped the save above.
    form.DBEMax->clear();  // an open limit
    QTest::mouseClick(form.btOk, Qt::LeftButton);
    EXPECT_EQ(saves, 1);
    EXPECT_TRUE(boxes_.empty());
    // The text has been read into the row as Money by the time the save handler has run.
    EXPECT_EQ(form.row().AdvancedPayment, Money::fromString(QStringLiteral("12.50")));
}
