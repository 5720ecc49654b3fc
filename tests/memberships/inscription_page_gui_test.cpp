// The inscription page under the offscreen platform: a member's inscriptions and the payment
// rows of the one in focus; a close whose stop date is cancelled changes nothing, one that goes
// on stops it; without a payment screen the pay buttons are disabled and say why; the stop periods
// of the member: the form refuses by message and stays open, a 10-day shift stop saved from the
// page moves the inscription's end and its delete moves it back, old stops only with show-all.
#include "billing/document_print.h"
#include "billing/inscription_contract.h"
#include "core/db/columns.h"
#include "core/db/hook_registry.h"
#include "core/db/sql.h"
#include "ledger/cash_sessions.h"
#include "core/db/table_rows.h"
#include "core/frame/member_context.h"
#include "core/settings/workstation_settings.h"
#include "core/texts/captions.h"
#include "core/texts/messages.h"
#include "core/ui/main_window.h"
#include "core/ui/message_boxes.h"
#include "core/users/current_user.h"
#include "core/users/rights.h"
#include "members/ui/member_page.h"
#include "members/ui/member_page_install.h"
#include "memberships/inscriptions.h"
#include "memberships/ui/inscription_page.h"
#include "memberships/ui/inscription_page_install.h"
#include "memberships/ui/stop_period_form.h"
#include "ledger/pos_dialogs.h"
#include "tests/support/desk_window_fixture.h"
#include "tests/support/pdf_tools.h"
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDateEdit>
#include <QRadioButton>
#include <QFocusEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>

using namespace vd;
using namespace vd::test;

namespace {

class InscriptionPageGuiTest : public DeskWindowTest {
protected:
    void SetUp() override {
        DeskWindowTest::SetUp();
        CurrentUser().Number = 3;
        execSql(d(), "INSERT INTO Members (Number, Name, Lastname) VALUES (12, 'Eva', 'Meyer')");
        execSql(d(), "INSERT INTO InscrTypes (ID, Name, Type) VALUES (3, 'Fitness', 1)");
        InscriptionRecord r;
        r.TypeDef = 1;
        r.SubscrID = 3;
        r.ClientID = 12;
        r.StartDate = QDate::currentDate().addMonths(-1);
        r.EndDate = QDate::currentDate().addMonths(11);
        r.Status = kInscrActive;
        r.AmountInclVat2 = RoundToCents(720.0);
        ins_ = insertInscription(*data_, r);
        for (int m = 0; m < 3; ++m) {
            namespace mp = tbl::MonthlyPayments;
            insertRow(*data_, mp::TABLE,
                      {{mp::Type, 1}, {mp::OrderNoSubscrID, ins_}, {mp::ClientID, 12}, {mp::PeriodVisit, m},
                       {mp::ActDate, r.StartDate.addMonths(m)}, {mp::AmountInclVAT, 60.0}, {mp::Booked, m == 0},
                       {mp::DateAfter, false}, {mp::AmountPaid, m == 0 ? 60.0 : 0.0}});
        }
        recordBoxes(boxes_, [](const MessageBoxPlan&) { return 6; });  // Yes
    }

    int ins_ = 0;
    std::vector<int> boxes_;
};

// The contract is document 4 while a row of the second period is among the payment rows, else 3;
// without a letter printer the user is told so.
TEST_F(InscriptionPageGuiTest, TheContractButtonPrintsTheDocumentOfItsKind) {
    MemberContext member;
    member.setCurrent(12);
    TInscriptionPage page(*data_, member);
    page.sbPrintInscrCont->click();
    ASSERT_EQ(boxes_.size(), 1u);
    EXPECT_EQ(boxes_[0], 501);

    struct Printed {
        int member = 0, inscription = 0, kind = 0;
    };
    std::vector<Printed> printed;
    data_->hooks().get<InscriptionContractHooks>().printContract = [&](TData&, QWidget*, int m, int i, int kind) {
        printed.push_back({m, i, kind});
    };
    page.sbPrintInscrCont->click();
    execSql(d(), "DELETE FROM MonthlyPayments WHERE PeriodVisit = 2");
    page.ShowInscriptions();
    page.sbPrintInscrCont->click();
    data_->hooks().get<InscriptionContractHooks>().printContract = nullptr;
    ASSERT_EQ(printed.size(), 2u);
    EXPECT_EQ(printed[0].member, 12);
    EXPECT_EQ(printed[0].inscription, ins_);
    EXPECT_EQ(printed[0].kind, 4);
    EXPECT_EQ(printed[1].kind, 3);

    // A type other than a member's inscription's rows is always document 3.
    std::vector<InscriptionPaymentRow> rows(3);
    for (int i = 0; i < 3; ++i) rows[size_t(i)].PeriodVisit = i;
    EXPECT_EQ(InscriptionContractKind(rows, 1), 4);
    EXPECT_EQ(InscriptionContractKind(rows, 2), 3);
    EXPECT_EQ(InscriptionContractKind({}, 1), 3);
}

// The contract document is printed NumPrints times for the member and his inscription.
TEST_F(InscriptionPageGuiTest, TheContractPrintsAsOftenAsAsked) {
    const QString templates = QDir(data_->AppDir).filePath(data_->UILanguage);
    QDir().mkpath(templates);
    for (int kind : {3, 4}) {
        QFile f(QDir(templates).filePath(QStringLiteral("%1_template.rtf").arg(kind)));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QStringLiteral("{\\rtf1\\ansi Contract %1 of @[MemberFullName]@\\par}").arg(kind).toLatin1());
    }
    for (int kind : {3, 4})
        for (int copies : {2, 0}) {
            QTemporaryDir dir;
            PdfDocumentOutput out(dir.path());
            EXPECT_EQ(PrintInscriptionContract(*data_, out, 12, ins_, kind, copies, false, false, QDate::currentDate()), copies);
            ASSERT_EQ(out.files().size(), copies);
            for (const QString& file : out.files()) {
                const QString text = PdfText(file).simplified();
                EXPECT_TRUE(text.contains(QStringLiteral("Contract %1 of Eva").arg(kind))) << text.toStdString();
            }
        }
    // Any other document is not a contract: nothing printed.
    QTemporaryDir dir;
    PdfDocumentOutput out(dir.path());
    EXPECT_EQ(PrintInscriptionContract(*data_, out, 12, ins_, 8, 2, false, false, QDate::currentDate()), 0);
}

TEST_F(InscriptionPageGuiTest, ShowsTheMembersInscriptionAndItsPaymentRows) {
    MemberContext member;
    member.setCurrent(12);
    TInscriptionPage page(*data_, member);
    page.resize(900, 600);
    page.show();
    EXPECT_EQ(page.findChild<QTableView*>("DBGridAbo"), page.DBGridAbo);
    EXPECT_EQ(page.findChild<QTableView*>("DBGridInsPay"), page.DBGridInsPay);
    ASSERT_EQ(page.DBGridAbo->model()->rowCount(), 1);
    EXPECT_EQ(page.DBGridAbo->model()->index(0, 0).data().toString(), QStringLiteral("Fitness"));
    EXPECT_EQ(page.currentInscriptionId(), ins_);
    ASSERT_EQ(page.DBGridInsPay->model()->rowCount(), 3);
    EXPECT_EQ(page.DBGridInsPay->model()->index(0, 0).data().toString(), GetCaption(204));
    EXPECT_EQ(page.DBGridInsPay->model()->index(0, 4).data().toString(), GetCaption(203));
    EXPECT_EQ(page.DBGridInsPay->model()->index(2, 0).data().toString(), QStringLiteral("2"));
    EXPECT_TRUE(page.lbMember->text().contains(QStringLiteral("Meyer")));
    // No payment screen in this build: the buttons say so instead of doing nothing.
    EXPECT_FALSE(page.fcbPay->isEnabled());
    EXPECT_EQ(page.fcbPay->toolTip(), GetMessageText(501));
    EXPECT_FALSE(page.shbRelease->isEnabled());
    EXPECT_TRUE(page.shbHold->isEnabled());

    // Another member without inscriptions empties both grids.
    execSql(d(), "INSERT INTO Members (Number, Name, Lastname) VALUES (13, 'Bo', 'Berg')");
    member.setCurrent(13);
    EXPECT_EQ(page.DBGridAbo->model()->rowCount(), 0);
    EXPECT_EQ(page.DBGridInsPay->model()->rowCount(), 0);
    EXPECT_FALSE(page.fcbClose->isEnabled());
}

TEST_F(InscriptionPageGuiTest, ACancelledStopDateChangesNothingAndAChosenOneCloses) {
    MemberContext member;
    member.setCurrent(12);
    TInscriptionPage page(*data_, member);
    int refreshed = 0;
    page.memberChanged = [&](int) { ++refreshed; };
    page.askStopReason = [] { return 4; };
    page.askStopDate = [](const QDate&) -> std::optional<QDate> { return std::nullopt; };
    page.fcbClose->click();
    EXPECT_EQ(boxes_, std::vector<int>{116});
    EXPECT_EQ(readInscriptionById(*data_, ins_)->Status, kInscrActive);
    EXPECT_EQ(scalar(d(), "SELECT COUNT(*) FROM EditAccess").toInt(), 0);
    EXPECT_EQ(refreshed, 0);

    page.askStopDate = [](const QDate& offered) -> std::optional<QDate> { return offered; };
    page.fcbClose->click();
    const InscriptionRecord closed = *readInscriptionById(*data_, ins_);
    EXPECT_EQ(closed.Status, kInscrStopped);
    EXPECT_EQ(closed.StopReason, 4);
    EXPECT_EQ(scalar(d(), "SELECT COUNT(*) FROM EditAccess WHERE ClientNo = 12").toInt(), 1);
    EXPECT_EQ(refreshed, 1);
    // Stopped now: a second close is ignored without a question.
    boxes_.clear();
    page.fcbClose->click();
    EXPECT_TRUE(boxes_.empty());
}

TEST_F(InscriptionPageGuiTest, PayingTheSelectedRowsAtTheDesk) {
    ws().Pos = 1;
    execSql(d(), "INSERT INTO cashreg (Pos, DateIn, Status) VALUES (1, ?, 1)", {QDate::currentDate()});
    MemberContext member;
    member.setCurrent(12);
    TInscriptionPage page(*data_, member);
    std::vector<TInscriptionPage::PaymentRequest> asked;
    page.setPaymentScreen([&](const TInscriptionPage::PaymentRequest& r) {
        asked.push_back(r);
        return true;
    });
    EXPECT_TRUE(page.fcbPay->isEnabled());
    // Nothing selected: the desk is told to choose rows first.
    page.DBGridInsPay->clearSelection();
    page.fcbPay->click();
    EXPECT_EQ(boxes_, std::vector<int>{kMsgNoRowSelected});
    EXPECT_TRUE(asked.empty());
    // All three: the booked advance is not paid again, the two open rows are, and only they
    // become booked.
    page.DBGridInsPay->selectAll();
    page.fcbPay->click();
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].kind, 1);
    EXPECT_EQ(asked[0].amount, RoundToCents(120.0));
    EXPECT_TRUE(asked[0].severalRows);
    EXPECT_EQ(scalar(d(), "SELECT COUNT(*) FROM MonthlyPayments WHERE Booked = ?", {true}).toInt(), 3);
    ASSERT_EQ(page.paymentRows().size(), 3u);
    EXPECT_EQ(page.paymentRows()[1].StatusStr, GetCaption(203));

    // Without an open session the desk is offered to open one; refused, nothing is paid. Opened,
    // the rows paid carry the transaction number drawn for them.
    execSql(d(), "UPDATE cashreg SET Status = 0");
    execSql(d(), "UPDATE MonthlyPayments SET Booked = ?, AmountPaid = 0 WHERE ID = ?", {false, page.paymentRows()[1].ID});
    page.ShowPaymentRows();
    int offered = 0;
    bool opens = false;
    page.ensureSalesDay = [&] {
        ++offered;
        if (!opens) return 0;
        execSql(d(), "INSERT INTO cashreg (Pos, DateIn, Status) VALUES (1, ?, 1)", {QDate::currentDate()});
        return OpenSalesDay(*data_, CashSessionScope::ofWorkstation());
    };
    page.newTransactionNumber = [] { return 4711; };
    asked.clear();
    page.DBGridInsPay->selectRow(1);
    page.fcbPay->click();
    EXPECT_EQ(offered, 1);
    EXPECT_TRUE(asked.empty());
    opens = true;
    page.DBGridInsPay->selectRow(1);
    page.fcbPay->click();
    EXPECT_EQ(offered, 2);
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].transaction, 4711);
    EXPECT_EQ(scalar(d(), "SELECT Trans FROM MonthlyPayments WHERE ID = ?", {page.paymentRows()[1].ID}).toInt(), 4711);

    // A workstation that is no point of sale takes no money here, and says so.
    asked.clear();
    boxes_.clear();
    ws().Pos = 0;
    page.DBGridInsPay->selectAll();
    page.fcbPay->click();
    EXPECT_EQ(boxes_, std::vector<int>{35});
    page.sbAddToClub->click();
    EXPECT_TRUE(asked.empty());
}

TEST_F(InscriptionPageGuiTest, ThePayKeyPaysTheMembershipWhenItsGridHadTheFocus) {
    ws().Pos = 1;
    execSql(d(), "INSERT INTO cashreg (Pos, DateIn, Status) VALUES (1, ?, 1)", {QDate::currentDate()});
    execSql(d(), "INSERT INTO MemberShips (ID, MShipID, ClientID, StartDate, AmountInclVat2, PaymentStatus) VALUES (40, 1, 12, ?, 30, 0)",
            {QDate::currentDate()});
    execSql(d(), "INSERT INTO MemberShips (ID, MShipID, ClientID, StartDate, AmountInclVat2, PaymentStatus) VALUES (41, 1, 12, ?, 25, 1)",
            {QDate::currentDate()});
    MemberContext member;
    member.setCurrent(12);
    TInscriptionPage page(*data_, member);
    std::vector<TInscriptionPage::PaymentRequest> asked;
    page.setPaymentScreen([&](const TInscriptionPage::PaymentRequest& r) { return asked.push_back(r), true; });
    page.newTransactionNumber = [] { return 812; };
    QTableView memberships;
    int inFocus = 40;
    page.setMembershipGrid(&memberships, [&] { return inFocus; });
    const auto focus = [](QWidget* w) {
        QFocusEvent in(QEvent::FocusIn);
        QCoreApplication::sendEvent(w, &in);
    };

    // The memberships grid had the focus last: its membership is paid for what it still owes,
    // under the transaction drawn for it; no payment row is touched.
    focus(&memberships);
    page.DBGridInsPay->selectAll();
    page.fcbPay->click();
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].kind, TInscriptionPage::PaymentRequest::kMembership);
    EXPECT_EQ(asked[0].membershipId, 40);
    EXPECT_EQ(asked[0].amount, RoundToCents(30.0));
    EXPECT_EQ(asked[0].transaction, 812);
    EXPECT_EQ(scalar(d(), "SELECT Trans FROM MemberShips WHERE ID = 40").toInt(), 812);
    EXPECT_EQ(scalar(d(), "SELECT COUNT(*) FROM MonthlyPayments WHERE Booked = ?", {true}).toInt(), 1);

    // A paid membership, or none on the row, opens nothing.
    asked.clear();
    inFocus = 41;
    page.fcbPay->click();
    inFocus = 0;
    page.fcbPay->click();
    EXPECT_TRUE(asked.empty());

    // Back on the payment rows, the key pays the selected rows again.
    focus(page.DBGridInsPay);
    page.DBGridInsPay->selectAll();
    page.fcbPay->click();
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].kind, TInscriptionPage::PaymentRequest::kInstalments);
}

TEST_F(InscriptionPageGuiTest, ThePayKeyHasThePointOfSaleMadeReadyFirst) {
    // No point of sale and no open cash session: the point of sale's screens make the
    // workstation ready (a point of sale chosen, the session opened) or say why not.
    MemberContext member;
    member.setCurrent(12);
    TInscriptionPage page(*data_, member);
    int asked = 0;
    page.setPaymentScreen([&](const TInscriptionPage::PaymentRequest&) { return ++asked, true; });
    bool becomeReady = false;
    int readied = 0;
    data_->hooks().get<PosDialogHooks>().readyToTakePayment = [&](TData& data, QWidget* parent) {
        EXPECT_EQ(&data, data_.get());
        EXPECT_EQ(parent, &page);
        ++readied;
        if (!becomeReady) return false;
        ws().Pos = 2;
        execSql(d(), "INSERT INTO cashreg (Pos, DateIn, Status) VALUES (2, ?, 1)", {QDate::currentDate()});
        return true;
    };
    page.DBGridInsPay->selectAll();
    page.fcbPay->click();  // refused or cancelled there: nothing is paid
    EXPECT_EQ(readied, 1);
    EXPECT_EQ(asked, 0);
    EXPECT_EQ(scalar(d(), "SELECT COUNT(*) FROM MonthlyPayments WHERE Booked = ?", {true}).toInt(), 1);

    becomeReady = true;
    page.DBGridInsPay->selectAll();
    page.fcbPay->click();
    EXPECT_EQ(readied, 2);
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(scalar(d(), "SELECT COUNT(*) FROM MonthlyPayments WHERE Booked = ?", {true}).toInt(), 3);
    EXPECT_TRUE(boxes_.empty());

    // The club-card key goes the same way: refused there, no payment screen.
    becomeReady = false;
    ws().Pos = 0;
    page.sbAddToClub->click();
    EXPECT_EQ(readied, 3);
    EXPECT_EQ(asked, 1);
}

// In the main window: the page follows the window's member, and what it changes shows in the
// member's header on the Clients page at once.
TEST_F(InscriptionPageGuiTest, TheMembersHeaderFollowsADeletion) {
    ws().ShowDues = true;
    ws().Inscriptions = true;
    CurrentUser().AccessLevel = 7;
    CurrentUser().ManageItem = AllRightsString();
    CurrentUser().ManageItem1 = AllRightsString();
    TfrmMain frm(*data_);
    TMemberPage* members = installMemberPage(frm);
    TInscriptionPage* page = installInscriptionPage(frm);
    frm.ShowMember(12);
    EXPECT_EQ(members->edDue->text(), FormatMoney(RoundToCents(60.0)));  // this month's row
    ASSERT_TRUE(frm.showPage(pgInscriptions));
    EXPECT_EQ(frm.findChild<QTableView*>("DBGridAbo"), page->DBGridAbo);
    ASSERT_EQ(page->DBGridInsPay->model()->rowCount(), 3);
    page->btnDelAbo->click();
    EXPECT_EQ(boxes_, std::vector<int>{kMsgConfirmDeleteInscription});
    EXPECT_EQ(page->DBGridAbo->model()->rowCount(), 0);
    EXPECT_EQ(members->edDue->text(), FormatMoney(Money()));
    EXPECT_EQ(scalar(d(), "SELECT COUNT(*) FROM MonthlyPayments").toInt(), 0);
}

}  // namespace

namespace {

TEST_F(InscriptionPageGuiTest, TheRenewButtonRenewsTheShownInscriptionOnce) {
    execSql(d(), "UPDATE InscrTypes SET PeriodUnits = 0, MaxPeriod = 12, AmountInclVAT = 720, AmountInclVat2 = 720, "
                 "PaymentPeriod = 1 WHERE ID = 3");
    MemberContext member;
    member.setCurrent(12);
    TInscriptionPage page(*data_, member);
    page.show();
    ASSERT_TRUE(page.sbRenewIns->isVisible());
    page.sbRenewIns->click();
    EXPECT_EQ(boxes_.front(), 256);
    EXPECT_EQ(scalar(d(), "SELECT COUNT(*) FROM Inscriptions WHERE ClientID = 12").toInt(), 2);
    EXPECT_TRUE(scalar(d(), "SELECT Restarted FROM Inscriptions WHERE ID = ?", {ins_}).toBool());
    ASSERT_EQ(page.DBGridAbo->model()->rowCount(), 2);
    // The page now shows the new inscription, which is not renewed yet; the old one hides the button.
    page.DBGridAbo->selectRow(0);
    EXPECT_FALSE(page.sbRenewIns->isVisible());
}

}  // namespace

TEST_F(InscriptionPageGuiTest, TheStopPeriodFormRefusesByMessageAndStaysOpen) {
    execSql(d(), "INSERT INTO Returns (ID, GroupID, Reason) VALUES (7, 3, 'Injury')");
    boxes_.clear();
    TfrmStopPeriod form(*data_, 12, ins_);
    form.show();
    form.bbSave->click();
    EXPECT_EQ(boxes_, std::vector<int>{kMsgStopNoReason});
    EXPECT_EQ(form.result(), 0);
    form.dbComment->setCurrentIndex(0);
    form.bbSave->click();
    EXPECT_EQ(boxes_.back(), kMsgStopNoMethod);
    form.rbMethod[kStopFixedPrice]->setChecked(true);
    EXPECT_TRUE(form.CBCheckin->isHidden());  // a fixed-price stop has a last day
    form.bbSave->click();
    EXPECT_EQ(boxes_.back(), kMsgStopNeedsMonthInscription);
    form.rbMethod[kStopXMonths]->setChecked(true);
    EXPECT_FALSE(form.edMonths->isHidden());
    form.bbSave->click();
    EXPECT_EQ(boxes_.back(), kMsgStopNoReason);  // no months
    EXPECT_TRUE(form.isVisible());
    EXPECT_EQ(scalar(d(), "SELECT COUNT(*) FROM StopPeriods").toInt(), 0);
    // The check-in box hides the last day.
    form.rbMethod[kStopShift]->setChecked(true);
    form.CBCheckin->setChecked(true);
    EXPECT_TRUE(form.dtpUntil->isHidden());
    // A stop the allowance shortens is saved, and the form says by how much.
    execSql(d(), "UPDATE Inscriptions SET MaxStop = 5 WHERE ID = ?", {ins_});
    form.CBCheckin->setChecked(false);
    form.dtpFrom->setDate(QDate::currentDate().addDays(-10));
    form.dtpUntil->setDate(QDate::currentDate().addDays(-1));
    form.bbSave->click();
    EXPECT_EQ(boxes_.back(), kMsgStopShortened);
    EXPECT_EQ(form.result(), QDialog::Accepted);
    EXPECT_EQ(form.saved().days, 5);
}

TEST_F(InscriptionPageGuiTest, ATenDayShiftStopFromThePageMovesTheEndAndItsDeleteMovesItBack) {
    execSql(d(), "INSERT INTO Returns (ID, GroupID, Reason) VALUES (7, 3, 'Injury')");
    const QDate today = QDate::currentDate();
    const QDate end = readInscriptionById(*data_, ins_)->EndDate;
    const auto endDate = [&] { return readInscriptionById(*data_, ins_)->EndDate; };
    MemberContext member;
    member.setCurrent(12);
    TInscriptionPage page(*data_, member);
    page.show();
    int refreshed = 0;
    page.memberChanged = [&](int) { ++refreshed; };
    page.openStopPeriodForm = [&](int number, int inscription) {
        TfrmStopPeriod form(*data_, number, inscription, &page);
        form.show();
        // From the keyboard: the reason, the method, the days.
        form.dbComment->setFocus();
        QTest::keyClick(form.dbComment, Qt::Key_Down);
        form.rbMethod[kStopShift]->setChecked(true);
        form.dtpFrom->setDate(today.addDays(-10));
        form.dtpUntil->setDate(today.addDays(-1));
        QTest::keyClick(form.bbSave, Qt::Key_Space);
        return form.result() == QDialog::Accepted;
    };
    ASSERT_TRUE(page.sbNewSP->isEnabled());
    EXPECT_FALSE(page.sbDeleteSp->isEnabled());
    page.sbNewSP->click();
    EXPECT_EQ(endDate(), end.addDays(10));
    EXPECT_EQ(refreshed, 1);
    ASSERT_EQ(page.dxDBGridStop->model()->rowCount(), 1);
    EXPECT_EQ(page.dxDBGridStop->model()->index(0, 3).data().toString(), QStringLiteral("10"));
    EXPECT_EQ(page.DBEdit29->text(), QStringLiteral("Injury"));

    page.sbDeleteSp->click();
    EXPECT_EQ(boxes_.back(), kMsgConfirmDeleteStop);
    EXPECT_EQ(endDate(), end);
    EXPECT_EQ(page.dxDBGridStop->model()->rowCount(), 0);
    EXPECT_EQ(scalar(d(), "SELECT COUNT(*) FROM EditAccess WHERE ClientNo = 12").toInt(), 2);  // entered, deleted
}

TEST_F(InscriptionPageGuiTest, OldStopPeriodsAreListedOnlyWithShowAll) {
    const QDate today_ = QDate::currentDate();
    const QDate old(today_.year() - 2, 2, 1);
    execSql(d(), "INSERT INTO StopPeriods (ClientNo, DateFrom, DateUntil, Method, OnCheckin) VALUES (12, ?, ?, 1, false), "
                 "(12, ?, NULL, 0, true)",
            {old, old.addDays(9), today_});
    MemberContext member;
    member.setCurrent(12);
    TInscriptionPage page(*data_, member);
    ASSERT_EQ(page.dxDBGridStop->model()->rowCount(), 1);
    EXPECT_EQ(page.dxDBGridStop->model()->index(0, 1).data().toString(), GetCaption(763));  // open until the check-in
    page.cbShowAll->click();
    EXPECT_EQ(page.dxDBGridStop->model()->rowCount(), 2);
    EXPECT_EQ(page.dxDBGridStop->currentIndex().row(), 1);  // on the last one
}
