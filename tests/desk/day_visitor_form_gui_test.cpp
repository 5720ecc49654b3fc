// The day-visitor forms under the offscreen platform: opened with a phone the form finds the
// visitor at once and offers to pay only what he owes above a tenth of a cent; the desk's dialog
// wants a day ticket chosen before OK.
#include "core/base/money.h"
#include "core/db/sql.h"
#include "core/db/table_rows.h"
#include "desk/day_visitors.h"
#include "desk/ui/day_visitor_form.h"
#include "tests/support/desk_window_fixture.h"

#include <QComboBox>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <memory>

using namespace vd;
using namespace vd::test;

class DayVisitorForms : public DeskWindowTest {};

TEST_F(DayVisitorForms, AFoundVisitorShowsHisDueAndThePayKeyOnlyAboveATenthOfACent) {
    const int vera = SaveDayVisitor(*data_, {0, "06/123456", "Vera", "Visser", {}, {}, {}}).id;
    const int line = insertRow(*data_, "ReservDetails",
                               {{"CliType", 2}, {"CliNum", 0}, {"DayVisNo", vera}, {"resDate", QDate::currentDate()}, {"Status", 0},
                                {"Price", 0.0}, {"QtyBooked", 1}})
                         .toInt();
    struct Case {
        double price;
        bool pay;
    } cases[] = {{0.01, true}, {0.001, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.price);
        execSql(d(), "UPDATE ReservDetails SET Price = ? WHERE ID = ?", {c.price, line});
        std::unique_ptr<TfrmDayVisitor> form(TfrmDayVisitor::CreateWithQuantity(*data_, nullptr, 2, QStringLiteral("06 123 456")));
        EXPECT_TRUE(form->Found);
        EXPECT_EQ(form->edLastName->text(), "Visser");
        EXPECT_EQ(form->edPhone->text(), "06/123456");
        EXPECT_EQ(form->LbDueMoney->text(), FormatMoney(Money::fromVariant(c.price)));
        EXPECT_EQ(form->fcbPay->isVisibleTo(form.get()), c.pay);
        // Opened on no booking line of his: the pay key says why it pays nothing.
        if (c.pay) {
            std::vector<int> boxes;
            recordBoxes(boxes);
            form->fcbPay->click();
            EXPECT_EQ(boxes, std::vector<int>{6363});
            EXPECT_EQ(scalar(d(), "SELECT COUNT(*) FROM BookedPayments").toInt(), 0);
        }
    }
    // Opened for a phone alone: no number of persons.
    std::unique_ptr<TfrmDayVisitor> phoneOnly(TfrmDayVisitor::CreateForPhone(*data_, nullptr, QStringLiteral("0700")));
    EXPECT_FALSE(phoneOnly->Found);
    EXPECT_FALSE(phoneOnly->edQTY->isVisibleTo(phoneOnly.get()));
}

TEST_F(DayVisitorForms, TheDesksDialogWantsADayTicket) {
    std::vector<int> boxes;
    recordBoxes(boxes);
    insertRow(*data_, "InscrTypes", {{"Name", "Day pass"}, {"Type", 3}, {"Active", true}});
    TfrmdayVis1 dialog(*data_, false);
    EXPECT_FALSE(dialog.cbMulti->isVisibleTo(&dialog));
    EXPECT_EQ(dialog.dblcInscr->count(), 1);
    EXPECT_EQ(dialog.keyValue(), -1);
    dialog.bbOK->click();
    EXPECT_EQ(boxes, std::vector<int>{14});
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
    dialog.dblcInscr->setCurrentIndex(0);
    dialog.bbOK->click();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_GT(dialog.keyValue(), 0);
    EXPECT_FALSE(dialog.multi());
}
