// The mass change and group linking screens under the offscreen platform, driven as a user would:
// the preview count, the confirmation, the run with its progress window and its Cancel.
#include "core/db/columns.h"
#include "core/db/sql.h"
#include "core/db/table_rows.h"
#include "core/ui/message_boxes.h"
#include "core/users/current_user.h"
#include "memberships/inscriptions.h"
#include "ledger/monthly_payments.h"
#include "memberships/ui/group_linking_form.h"
#include "memberships/ui/inscr_type_editor.h"
#include "memberships/ui/mass_change_form.h"
#include "memberships/ui/mass_change_progress.h"
#include "memberships/ui/type_forms_common.h"
#include "memberships/ui/week_grid.h"
#include "tests/support/desk_window_fixture.h"

#include <QCalendarWidget>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QProgressDialog>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>

using namespace vd;
using namespace vd::test;

namespace {

// Rounds the literal to cents, so expected and stored amounts can be compared with plain equality.
Money eur(double v) { return RoundToCents(v); }

// The message box presenter stands in for the user: it records each box in boxes_ and texts_ and
// replies with answer_. A test sets answer_ before a click and then reads the path taken from the
// order of the box numbers.
class MassScreensTest : public DeskWindowTest {
protected:
    void SetUp() override {
        DeskWindowTest::SetUp();
        CurrentUser().AccessLevel = 4;
        // The lambda reads answer_ when a box comes up, so a test can change the reply between two
        // clicks without installing it again.
        setMessageBoxPresenter([this](const MessageBoxPlan& p) {
            boxes_.push_back(p.number);
            texts_.push_back(p.text);
            return answer_;
        });
        namespace t = tbl::InscrTypes;
        typeId_ = insertRow(*data_, t::TABLE,
                            {{t::Name, "Fitness"}, {t::MaxPeriod, 12}, {t::PaymentPeriod, 1}, {t::PeriodUnits, 0},
                             {t::Active, true}, {t::PaymentMethod, 3}, {t::VisitDuration, 0}})
                      .toInt();
        // Payment method 1 makes this the type that the group linking screen refuses.
        cashType_ = insertRow(*data_, t::TABLE,
                              {{t::Name, "Cash"}, {t::Active, true}, {t::PaymentMethod, 1}, {t::VisitDuration, 0}})
                        .toInt();
    }
    void TearDown() override {
        // Both hooks live outside the forms and may hold lambdas that capture a test's locals by
        // reference, so they are emptied before those could be called from a later test.
        RunProgress::setStepObserver({});
        setTypeDialogRunner({});
        DeskWindowTest::TearDown();
    }

    // Stores a member, an inscription of typeId_ at 600.00 and its payment rows, and returns the
    // inscription's ID. The rows add up to the price: 12 x 50.00 = 600.00.
    int addInscription(int member, const QDate& start) {
        namespace m = tbl::Members;
        insertRow(*data_, m::TABLE, {{m::Number, member}, {m::Lastname, "Wouters"}});
        InscriptionRecord ins;
        ins.Type = 1;
        ins.TypeDef = 1;
        ins.SubscrID = typeId_;
        ins.ClientID = member;
        ins.StartDate = start;
        ins.StartPayDate = start;
        ins.PriceInclVat = eur(600);
        ins.AmountInclVat2 = eur(600);
        ins.VATPercent = 21;
        // The inscription goes in first because the payment rows refer to it by this ID.
        const int id = insertInscription(*data_, ins);
        for (int p = 1; p <= 12; ++p) {
            NewPaymentRow r;
            r.OrderNoSubscrID = id;
            r.ClientID = member;
            r.PeriodVisit = p;
            r.AmountInclVAT = eur(50);
            AppendPaymentRow(*data_, r);
        }
        return id;
    }
    // Reads the record again on each call, so it shows what a run has stored. The result is
    // dereferenced directly, so the ID must exist.
    Money price(int id) { return readInscriptionById(*data_, id)->PriceInclVat; }

    std::vector<int> boxes_;
    std::vector<QString> texts_;
    int answer_ = mrYes;
    int typeId_ = 0;
    int cashType_ = 0;
};

}  // namespace

TEST_F(MassScreensTest, PercentRunShowsTheCountAndRaisesThePrices) {
    // The first start date lies inside the range chosen below (1 January to 31 March) and the
    // second outside it, so the second shows that the selection limits the run.
    const int a = addInscription(1, QDate(2026, 2, 1));
    const int b = addInscription(2, QDate(2026, 5, 1));
    TfrmAdvInscr form(*data_, typeId_);
    form.show();

    // Without an operator and a date the buttons do nothing.
    QTest::mouseClick(form.btChangeper, Qt::LeftButton);
    EXPECT_TRUE(boxes_.empty());

    form.cb1->setCurrentIndex(1);  // ">="
    TfrmAdvInscr::setEditDate(form.ed1, QDate(2026, 1, 1));
    form.cb2->setCurrentIndex(2);  // "<="
    TfrmAdvInscr::setEditDate(form.ed2, QDate(2026, 3, 31));
    // Only the digit is looked for, so the wording around the count is free to change.
    EXPECT_TRUE(form.lbCount->text().contains(QLatin1Char('1'))) << form.lbCount->text().toStdString();
    QTest::keyClicks(form.neper1, "10");

    // Answering No ends the run at its first question: one box, and the price stays at 600.00.
    answer_ = mrNo;
    QTest::mouseClick(form.btChangeper, Qt::LeftButton);
    EXPECT_EQ(boxes_, (std::vector<int>{kMsgMassChangeConfirm}));
    EXPECT_TRUE(texts_.front().contains(QLatin1Char('1')));
    EXPECT_EQ(price(a), eur(600));

    // The presenter only appends, so the list is emptied before the sequence of the second attempt
    // is compared.
    boxes_.clear();
    answer_ = mrYes;
    QTest::mouseClick(form.btChangeper, Qt::LeftButton);
    EXPECT_EQ(boxes_, (std::vector<int>{kMsgMassChangeConfirm, kMsgMassChangeStart, kMsgMassChangeDone}));
    // 600.00 raised by 10 percent is 660.00; the inscription of 1 May keeps its price.
    EXPECT_EQ(price(a), eur(660));
    EXPECT_EQ(price(b), eur(600));
    EXPECT_TRUE(form.bbChange->isEnabled());
}

TEST_F(MassScreensTest, CancelInTheProgressWindowStopsBetweenInscriptions) {
    std::vector<int> ids;
    // The start dates run from 1 to 4 February, so the single lower bound below selects all four.
    for (int n = 1; n <= 4; ++n) ids.push_back(addInscription(n, QDate(2026, 2, n)));
    // Cancels once the first inscription is done. That one keeps its new price and the other three
    // are never reached, so a cancelled run is not rolled back.
    RunProgress::setStepObserver([](QProgressDialog& dialog, int done) {
        if (done == 1) dialog.cancel();
    });
    TfrmAdvInscr form(*data_, typeId_);
    // Only the first condition is filled in; one complete condition is enough to run.
    form.cb1->setCurrentIndex(1);
    TfrmAdvInscr::setEditDate(form.ed1, QDate(2026, 1, 1));
    QTest::keyClicks(form.neper1, "10");
    QTest::mouseClick(form.btChangeper, Qt::LeftButton);
    // The confirmation comes earlier in the list, so only the last box tells how the run ended.
    EXPECT_EQ(boxes_.back(), kMsgMassChangeCancelled);
    EXPECT_EQ(price(ids[0]), eur(660));
    for (size_t k = 1; k < ids.size(); ++k) EXPECT_EQ(price(ids[k]), eur(600));
}

TEST_F(MassScreensTest, WeekCellAndDatePickerFillTheForm) {
    const int id = addInscription(1, QDate(2026, 2, 1));
    TfrmAdvInscr form(*data_, typeId_);
    // The runner takes the place of showing a dialog: it fills in the date picker and rejects
    // every other dialog.
    setTypeDialogRunner([](QDialog& d) {
        auto* picker = qobject_cast<TfrmSetDate1*>(&d);
        if (!picker) return int(QDialog::Rejected);
        picker->Calendar->setSelectedDate(QDate(2026, 1, 15));
        picker->btOKClick();
        return int(QDialog::Accepted);
    });
    QTest::mouseClick(form.bDate1, Qt::LeftButton);
    EXPECT_EQ(TfrmAdvInscr::editDate(form.ed1), QDate(2026, 1, 15));
    // The picker supplies only the date; without an operator the condition would stay incomplete.
    form.cb1->setCurrentIndex(1);
    // Row 2, column 2 is stored as weekday 3 and visit 2: one index is shifted by one, the other
    // is used as it is.
    form.weekGrid->sgWeek->item(2, 2)->setText(QStringLiteral("08:00  ..  12:00"));
    QTest::mouseClick(form.bbChange, Qt::LeftButton);
    const auto windows = readInscriptionWindows(*data_, id);
    // Stops the test here on a wrong count, because windows[0] would otherwise read past the end.
    ASSERT_EQ(windows.size(), 1u);
    EXPECT_EQ(windows[0].WeekDay, 3);
    EXPECT_EQ(windows[0].Visit, 2);

    // A text that is not a time window refuses the whole change. The bad cell box is the only one,
    // so the cells are read before any confirmation is asked.
    form.weekGrid->sgWeek->item(1, 0)->setText(QStringLiteral("9 to 12"));
    boxes_.clear();
    QTest::mouseClick(form.bbChange, Qt::LeftButton);
    EXPECT_EQ(boxes_, (std::vector<int>{kMsgMassChangeBadCell}));
}

TEST_F(MassScreensTest, TypeEditorOpensTheMassChange) {
    bool opened = false;
    // The dialog is only identified and then rejected, so no mass change runs.
    setTypeDialogRunner([&](QDialog& d) {
        opened = qobject_cast<TfrmAdvInscr*>(&d) != nullptr;
        return int(QDialog::Rejected);
    });
    TfrmInsTypesDet editor(*data_, nullptr, false, typeId_);
    QTest::mouseClick(editor.bbAdv, Qt::LeftButton);
    EXPECT_TRUE(opened);
}

TEST_F(MassScreensTest, GroupLinkingGivesTheFoundMembersTheType) {
    namespace m = tbl::Members;
    // Members 1 to 3 exist, while the found list below also names 4. That one is passed over and
    // the report counts 3.
    for (int n = 1; n <= 3; ++n) insertRow(*data_, m::TABLE, {{m::Number, n}, {m::Lastname, "Peeters"}});
    std::vector<int> saved;
    // The saving step is handed to the form as a function; this one stores a bare inscription and
    // notes the member, so saved holds the order of the calls.
    TfrmgroupLinking form(*data_, [&](TData& data, int member, int type, QDate start, QString*) {
        InscriptionRecord ins;
        ins.Type = 1;
        ins.TypeDef = 1;
        ins.SubscrID = type;
        ins.ClientID = member;
        ins.StartDate = start;
        insertInscription(data, ins);
        saved.push_back(member);
        return true;
    });
    // The button stays hidden until there are found members. isVisibleTo answers this without the
    // form being shown.
    EXPECT_FALSE(form.btLink->isVisibleTo(&form));
    form.setFoundMembers({1, 2, 3, 4});
    EXPECT_TRUE(form.btLink->isVisibleTo(&form));

    // The entry is looked up by type ID, so the order of the list does not matter.
    form.DBLCBInsTypes->setCurrentIndex(form.DBLCBInsTypes->findData(cashType_));
    QTest::mouseClick(form.btLink, Qt::LeftButton);
    // The cash type is refused before the confirmation, and nothing is saved.
    EXPECT_EQ(boxes_, (std::vector<int>{kMsgGroupLinkCash}));
    EXPECT_TRUE(saved.empty());

    boxes_.clear();
    form.DBLCBInsTypes->setCurrentIndex(form.DBLCBInsTypes->findData(typeId_));
    form.DTP->setDate(QDate(2026, 9, 1));
    QTest::mouseClick(form.btLink, Qt::LeftButton);
    EXPECT_EQ(boxes_, (std::vector<int>{kMsgGroupLinkConfirm, kMsgGroupLinkDone}));
    EXPECT_EQ(saved, (std::vector<int>{1, 2, 3}));
    EXPECT_TRUE(texts_.back().startsWith(QStringLiteral("3 ")));
    EXPECT_EQ(readClientInscriptions(*data_, 2).front().StartDate, QDate(2026, 9, 1));
}
