// The payment screen's window under the offscreen platform: a member's sale of 42.30 paid with
// 50.00 cash typed on the keypad, the hand-over the booking receives, the change shown, and the
// card buttons with their pictures or, where a picture is missing, the method's name.
#include "core/db/sql.h"
#include "core/settings/workstation_settings.h"
#include "core/texts/captions.h"
#include "pos/ui/payment_form.h"
#include "pos/ui/payment_form_methods.h"
#include "core/db/data_module.h"
#include "tests/support/desk_window_fixture.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>
#include <QTest>
#include <QToolButton>

using namespace vd;
using namespace vd::test;

namespace {

// Drives the payment window and the method editors through their real widgets and checks what they
// hand over, show or store. open() builds a PaymentScreen for member 21 and gives the form a
// booking hook that records each hand-over in handed_ and accepts it, so a payment test reads its
// result from there, not from payment rows. The tests of the editors work on the database itself.
// Message boxes go to boxes_, and pictures come from a temporary application folder filled in
// SetUp, which must be ready before a form is made.
class PaymentFormTest : public DeskWindowTest {
protected:
    void SetUp() override {
        DeskWindowTest::SetUp();
        recordBoxes(boxes_);
        setFixedPayMethod(d(), 1, "Cash", {{"GivePoints", true}});
        setFixedPayMethod(d(), 4, "Debit card");
        setFixedPayMethod(d(), 6, "Credit card");
        execSql(d(), "INSERT INTO PaymentMethods (ID, Name, Type, deleted) VALUES (40, 'Voucher', 5, ?)", {false});
        execSql(d(), "INSERT INTO Members (Number, Name, Lastname, Amount) VALUES (21, 'Ann', 'Other', 10)");
        // The picture of method 6 is installed; the others are not.
        ASSERT_TRUE(QDir().mkpath(appDir_.filePath("Images")));
        QImage card(62, 40, QImage::Format_RGB32);
        card.fill(Qt::darkBlue);
        // The file name carries the method's id, which is how the button of method 6 comes by this
        // picture while method 4 falls back to its name.
        ASSERT_TRUE(card.save(appDir_.filePath("Images/Card_6.bmp"), "BMP"));
        // AppDir ends in a slash, whereas the form's constructor is given the same folder without
        // one.
        data_->AppDir = appDir_.path() + QLatin1Char('/');
    }

    // The screen always belongs to member 21 and a sale of products. The extra function runs after
    // the booking hook is set, so a test can add hooks or replace that one. The hooks refer to the
    // fixture, so the form must not outlive the test.
    std::unique_ptr<TfrmCashPay> open(const char* amount, const std::function<void(PaymentScreenHooks&)>& more = {}) {
        WorkstationSettings s;
        const PaymentScreen screen = PaymentScreen::CreatePayment(ReadPayEnvironment(*data_, s, 0),
                                                                  ReadPayClient(*data_, 21, false),
                                                                  QString::fromLatin1(amount), pkProducts, QString(),
                                                                  false, false, 0);
        PaymentScreenHooks hooks;
        hooks.bookPayment = [this](const PaymentHandOver& h) {
            handed_.push_back(h);
            HandOverOutcome out;
            out.accepted = true;
            // Covered decides whether the sale is finished: 50.00 against 42.30 is, 10.00 against
            // 15.50 is not, and the form then stays open for the rest.
            out.covered = h.received >= h.amountDue;
            // The form keeps this answer and sends it along with the next hand-over, so that a
            // second part payment does not ask for a second order.
            out.orderWritten = true;
            return out;
        };
        if (more) more(hooks);
        auto form = std::make_unique<TfrmCashPay>(screen, hooks, appDir_.path());
        form->show();
        // Visibility and key presses count on a window that is really up. EXPECT is used because
        // ASSERT returns without a value and does not compile in a function that returns the form.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(form.get()));
        return form;
    }

    QTemporaryDir appDir_;
    std::vector<int> boxes_;
    std::vector<PaymentHandOver> handed_;
};

}  // namespace

TEST_F(PaymentFormTest, CashTypedOnTheKeypadIsHandedOverAndTheChangeShown) {
    auto form = open("42.30");
    EXPECT_EQ(TfrmCashPay::current(), form.get());
    EXPECT_EQ(form->edName->text(), "Ann Other");
    EXPECT_EQ(form->neAmountCash->text(), "42.30");  // as the caller passed it
    EXPECT_TRUE(form->neAmountCash->isReadOnly());
    // 5, 0 on the keypad type into the received amount.
    form->findChild<QPushButton*>("db5")->click();
    form->findChild<QPushButton*>("fcShapeBtn49")->click();
    EXPECT_EQ(form->neAmountReceived->text(), "50");
    form->fcSBCash->click();

    ASSERT_EQ(handed_.size(), 1u);
    const PaymentHandOver& h = handed_[0];
    EXPECT_EQ(h.paymentMethod, pmCash);
    EXPECT_EQ(h.kind, pkProducts);
    EXPECT_EQ(h.clientNo, 21);
    EXPECT_EQ(h.amountDue, Money::fromCents(4230));
    EXPECT_EQ(h.received, Money::fromCents(5000));
    // The till keeps what was due and not what was handed in: 50.00 received less 7.70 change is
    // 42.30.
    EXPECT_EQ(h.registeredChange, Money::fromCents(4230));
    EXPECT_EQ(form->neAmountReturn->text(), FormatMoney(Money::fromCents(770)));
    // With the sale booked, the cash key is dead; a second press while the change is on show must
    // not pay again.
    EXPECT_FALSE(form->fcSBCash->isEnabled());
    EXPECT_TRUE(form->screen().Booked);
    // The screen waits with the change until the operator closes it.
    EXPECT_TRUE(form->isVisible());
    if (const QByteArray shot = qgetenv("VELDESK_PAYMENT_SHOT"); !shot.isEmpty())
        form->grab().save(QString::fromLocal8Bit(shot));
    QTest::keyClick(form.get(), Qt::Key_Escape);
    EXPECT_FALSE(form->isVisible());
    // Escape after the booking counts as accepted, so the caller does not take a paid sale for a
    // cancelled one.
    EXPECT_EQ(form->result(), QDialog::Accepted);
    EXPECT_TRUE(boxes_.empty());
}

// While the screen is open the quick search (Enter in its field, or Go) and a card code change who
// pays, and hand the member to the open register; neither pays anything.
TEST_F(PaymentFormTest, QuickSearchAndCardCodesPickWhoPaysWithoutPaying) {
    // Two different keys lead to a member here: 5021 is Ann's card code, 202 the number by which
    // the quick search finds Bob.
    execSql(d(), "UPDATE Members SET FSNo = 5021 WHERE Number = 21");
    execSql(d(), "INSERT INTO Members (Number, Name, Lastname, IDMethod, Amount) VALUES (22, 'Bob', 'Kerr', 202, 50)");
    // Declared before the form because a hook writes into it by reference; it is then destroyed
    // after the form.
    std::vector<int> toRegister;
    auto form = open("42.30", [&](PaymentScreenHooks& h) {
        // Takes the program's own two lookups, so the searches run against the database, while
        // booking stays with the recorder from open().
        const PaymentScreenHooks standard = standardPaymentScreenHooks(*data_);
        h.clientByCardCode = standard.clientByCardCode;
        h.clientByQuickSearch = standard.clientByQuickSearch;
        h.registerClient = [&](const PayClient& m) { toRegister.push_back(m.number); };
    });
    ASSERT_TRUE(form->edNumQsearch->isVisible());
    EXPECT_EQ(form->btGo->text(), GetCaption(452));
    QTest::keyClicks(form->edNumQsearch, "202");
    QTest::keyClick(form->edNumQsearch, Qt::Key_Return);
    EXPECT_EQ(form->edName->text(), "Bob Kerr");
    EXPECT_EQ(form->screen().ClientNo, 22);
    EXPECT_TRUE(form->fcSBClubcard->isEnabled());  // his card holds 50.00
    EXPECT_TRUE(handed_.empty());                  // Enter in the field searched, it did not pay
    EXPECT_EQ(toRegister, std::vector<int>{22});

    form->SelectClientByCardCode(9999);  // nobody's card
    // An unknown card clears the payer rather than leaving Bob in place, or the next payment would
    // go to the wrong member.
    EXPECT_TRUE(form->edName->text().isEmpty());
    EXPECT_FALSE(form->screen().ClientKnown);
    form->edNumQsearch->setText("0202");  // only the number as typed counts
    form->btGo->click();
    EXPECT_FALSE(form->screen().ClientKnown);
    // The two failed lookups passed nothing to the register: the list still holds just Bob from
    // the first search.
    EXPECT_EQ(toRegister, std::vector<int>{22});

    form->SelectClientByCardCode(5021);
    EXPECT_EQ(form->edName->text(), "Ann Other");
    EXPECT_EQ(toRegister, (std::vector<int>{22, 21}));
    form->neAmountReceived->setText("42.30");
    form->fcSBCash->click();
    ASSERT_EQ(handed_.size(), 1u);
    // The hand-over names the member picked last, not the one who was chosen in between.
    EXPECT_EQ(handed_[0].clientNo, 21);
}

TEST_F(PaymentFormTest, CardsShowTheirPictureOrTheMethodsName) {
    // State 1 switches a method off at this point of sale. The rows must be there before open(),
    // which reads the methods when it builds the screen.
    for (int pm : {5, 7, 8, 9, 10, 11}) execSql(d(), "INSERT INTO PmPos (POS, PM, State) VALUES (?, ?, 1)", {ws().Pos, pm});
    auto form = open("10.00");
    QPushButton* debit = form->PayButtons[0];   // method 4: no picture
    QPushButton* credit = form->PayButtons[1];  // method 6: its picture
    EXPECT_TRUE(debit->isVisible());
    EXPECT_EQ(debit->text(), "Debit card");
    EXPECT_TRUE(debit->icon().isNull());
    EXPECT_TRUE(credit->text().isEmpty());
    EXPECT_FALSE(credit->icon().isNull());
    // A picture replaces the button's text, so the name moves to the tooltip.
    EXPECT_EQ(credit->toolTip(), "Credit card");
    // Methods 11, 8, 7, 5, 9 and 10 are switched off at this point of sale: their cards of the
    // default order cannot be pressed.
    for (size_t i = 2; i < 8; ++i) EXPECT_FALSE(form->PayButtons[i]->isEnabled()) << "pmbtn" << i + 1;
    EXPECT_TRUE(debit->isEnabled());
    // The variable names the picture file. The suffix keeps this shot from overwriting the one
    // another test saves under the plain name.
    if (const QByteArray shot = qgetenv("VELDESK_PAYMENT_SHOT"); !shot.isEmpty())
        form->grab().save(QString::fromLocal8Bit(shot) + QStringLiteral(".open.png"));
    // The user-defined method sits on the first special key; Enter pays the amount in cash.
    EXPECT_EQ(form->SpecButtons[0]->text(), "Voucher");
    form->neAmountReceived->setFocus();
    // The received field is empty, so Enter stands for the exact amount of 10.00; there is no
    // change to show.
    QTest::keyClick(form->neAmountReceived, Qt::Key_Return);
    ASSERT_EQ(handed_.size(), 1u);
    EXPECT_EQ(handed_[0].paymentMethod, pmCash);
    EXPECT_FALSE(form->isVisible());  // paid exactly: closed at once
}

TEST_F(PaymentFormTest, PartPaidSaleStaysOpenWithTheRefusal) {
    auto form = open("15.50");
    form->neAmountReceived->setText("10");
    form->fcSBCash->click();
    // 15.50 less the 10.00 paid: the amount to pay now shows the rest, and the next payment is
    // measured against it.
    EXPECT_EQ(form->neAmountCash->text(), FormatMoney(Money::fromCents(550)));
    // Closing is refused while a part is paid and a part is open; the form stays up and says so in
    // its label.
    form->sbClose->click();
    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(form->fcLbBooked->text(), GetCaption(kCapRefused));
    // Nothing is typed for the card, so it takes the open 5.50, which covers the sale and closes
    // the form.
    form->PayButtons[0]->click();
    EXPECT_FALSE(form->isVisible());
    ASSERT_EQ(handed_.size(), 2u);
    EXPECT_EQ(handed_[1].paymentMethod, 4);
    EXPECT_TRUE(handed_[1].orderWritten);
}

TEST_F(PaymentFormTest, CardLayoutEditorAndMethodList) {
    execSql(d(), "INSERT INTO PointsOfSales (Pos, Name) VALUES (1, 'Bar')");
    setFixedPayMethod(d(), 9, "Gift card");
    // Switches off the five fixed methods the test does not want, which leaves debit card, credit
    // card and gift card.
    for (int pm : {5, 7, 8, 10, 11}) execSql(d(), "INSERT INTO PmPos (POS, PM, State) VALUES (1, ?, 1)", {pm});
    TfrmPayCardLayout layout(*data_, 1);
    // Opened with nothing placed: the default order, where the methods are available.
    EXPECT_EQ(layout.pmbtn[0]->text(), "1: Debit card");
    EXPECT_TRUE(layout.pmbtn[1]->text().isEmpty());  // method 6 shows its picture
    EXPECT_FALSE(layout.pmbtn[1]->icon().isNull());
    layout.bbClear->click();
    // Clearing the buttons sends the three available methods back to the list, the gift card in
    // the last row.
    ASSERT_EQ(layout.sl->rowCount(), 3);
    layout.sl->setCurrentCell(2, 0);
    EXPECT_EQ(layout.sl->item(2, 0)->text(), "Gift card");
    // A click puts the list's current method on the button and takes it out of the list, which
    // goes from three rows to two.
    layout.pmbtn[1]->click();
    EXPECT_EQ(layout.pmbtn[1]->text(), "2: Gift card");
    EXPECT_EQ(layout.sl->rowCount(), 2);
    if (const QByteArray shot = qgetenv("VELDESK_PAYMENT_SHOT"); !shot.isEmpty()) {
        layout.show();
        layout.grab().save(QString::fromLocal8Bit(shot) + QStringLiteral(".layout.png"));
    }

    WorkstationSettings s;
    // The layout was made for point of sale 1, so the screen has to read its environment for that
    // one.
    s.Pos = 1;
    const PaymentScreen screen = PaymentScreen::CreatePayment(ReadPayEnvironment(*data_, s, 0), PayClient(), "5.00",
                                                              pkProducts, QString(), false, false, 0);
    // The layout had no save step, so the placement must have been stored by the click itself.
    // Method 0 marks the place left empty after clearing.
    EXPECT_EQ(screen.buttons.cards.cards[1].method, 9);
    EXPECT_EQ(screen.buttons.cards.cards[0].method, 0);

    // The list offers delete only on a user-defined method; a new one comes from its editor.
    TfrmSpecPayList list(*data_);
    list.DBGridpayments->setCurrentCell(0, 0);
    // The list is never shown, so isVisible() would be false in any case; isVisibleTo() tells
    // whether the button itself was hidden.
    EXPECT_FALSE(list.sbDel->isVisibleTo(&list));
    // The click on sbNew below opens the editor as a modal dialog and does not return until it
    // closes. The timer has to be set first, as it fires inside the dialog's event loop.
    QTimer::singleShot(0, [] {
        auto* editor = qobject_cast<TfrmEdSpecPay*>(QApplication::activeModalWidget());
        ASSERT_NE(editor, nullptr);
        EXPECT_FALSE(editor->dbPOS->isVisibleTo(editor));
        editor->DBEdDescr->setText("Coupon");
        editor->bbSave->click();
    });
    list.sbNew->click();
    const int id = scalar(d(), "SELECT ID FROM PaymentMethods WHERE Name = 'Coupon'").toInt();
    ASSERT_GT(id, 0);
    // Saving a new method also writes its row for the one point of sale there is, with State 0,
    // which means available.
    EXPECT_EQ(scalar(d(), "SELECT COUNT(*) FROM PmPos WHERE PM = ? AND POS = 1 AND State = 0", {id}).toInt(), 1);
    EXPECT_TRUE(list.sbDel->isVisibleTo(&list));  // the new method is the current one
    list.sbDel->click();
    // Deleting sets a flag and keeps the row, so the method can still be looked up by its id.
    EXPECT_TRUE(scalar(d(), "SELECT deleted FROM PaymentMethods WHERE ID = ?", {id}).toBool());
}

TEST_F(PaymentFormTest, AFreeAmountIsTypedIntoTheAmountToPay) {
    WorkstationSettings s;
    // The empty amount together with the club card top-up is what leaves the sum open. The form
    // then lets the keypad type into the amount to pay instead of the received amount.
    const PaymentScreen topUp = PaymentScreen::CreatePayment(ReadPayEnvironment(*data_, s, 0),
                                                             ReadPayClient(*data_, 21, false), QString(),
                                                             pkClubCardCredit, QString(), false, false, 0);
    TfrmCashPay form(topUp, {}, appDir_.path());
    EXPECT_TRUE(form.shbAmToCash->isChecked());
    EXPECT_FALSE(form.neAmountCash->isReadOnly());
    // The digit keys start at 1, so index 1 is the key for 2.
    form.digitKeys[1]->click();  // "2"
    EXPECT_EQ(form.neAmountCash->text(), QStringLiteral("2"));
    EXPECT_TRUE(form.neAmountReceived->text().isEmpty());

    // The counterpart: a sale with a set amount keeps that field locked, so the keypad cannot
    // alter what is due.
    std::unique_ptr<TfrmCashPay> sale = open("5.00");
    EXPECT_FALSE(sale->shbAmToCash->isChecked());
    EXPECT_TRUE(sale->neAmountCash->isReadOnly());
}

TEST_F(PaymentFormTest, MethodEditorPicksTheLedgerNumbersFromTheirList) {
    execSql(d(), "INSERT INTO BookedKeepNo (ID, Description, Deleted) VALUES (700, 'Cash sales', ?), (701, 'Old', ?)",
            {false, true});
    // 555 has no row in BookedKeepNo, as if the method had been set up with a number the list does
    // not know.
    execSql(d(), "UPDATE PaymentMethods SET Type = 1, BkNr = 555 WHERE ID = 1");
    TfrmEdSpecPay editor(*data_, 1);
    EXPECT_TRUE(editor.dbbk->isVisibleTo(&editor));  // cash has a ledger number of its own
    // Were the unknown number dropped, the box would stand on some other entry, and saving would
    // change the ledger number without anyone having chosen it.
    EXPECT_EQ(editor.dbbk->currentData().toInt(), 555);  // kept though it is not in the list
    EXPECT_EQ(editor.DBBkBy->findData(701), -1);          // deleted numbers are not offered
    editor.dbbk->setCurrentIndex(editor.dbbk->findData(700));
    editor.DBBkBy->setCurrentIndex(editor.DBBkBy->findData(700));
    editor.bbSave->click();
    EXPECT_EQ(scalar(d(), "SELECT BkNr FROM PaymentMethods WHERE ID = 1").toInt(), 700);
    // Both boxes are set to 700 and each must reach its own column, BkNr and BkNrBy.
    EXPECT_EQ(scalar(d(), "SELECT BkNrBy FROM PaymentMethods WHERE ID = 1").toInt(), 700);
}

TEST_F(PaymentFormTest, OwnMethodNeedsANameAndItsAvailabilitySwitchesFromTheKeyboard) {
    execSql(d(), "INSERT INTO PointsOfSales (Pos, Name) VALUES (1, 'Bar')");
    const int before = scalar(d(), "SELECT COUNT(*) FROM PaymentMethods").toInt();
    // Id 0 opens the editor for a new method. Saved without a name it shows message 11 and must
    // not insert a row, hence the count taken before.
    TfrmEdSpecPay nameless(*data_, 0);
    nameless.bbSave->click();
    EXPECT_EQ(boxes_, std::vector<int>{11});
    EXPECT_EQ(scalar(d(), "SELECT COUNT(*) FROM PaymentMethods").toInt(), before);

    TfrmEdSpecPay voucher(*data_, 40);
    voucher.show();
    ASSERT_EQ(voucher.dbPOS->rowCount(), 1);
    voucher.dbPOS->setFocus();
    // One point of sale gives one row; column 1 is the cell that switches, and it must be current
    // for the key to reach it.
    voucher.dbPOS->setCurrentCell(0, 1);
    // Space flips the state and stores it at once, with no save in between: 1 is off, and the
    // second press brings back 0.
    QTest::keyClick(voucher.dbPOS, Qt::Key_Space);
    EXPECT_EQ(scalar(d(), "SELECT State FROM PmPos WHERE PM = 40 AND POS = 1").toInt(), 1);
    QTest::keyClick(voucher.dbPOS, Qt::Key_Space);
    EXPECT_EQ(scalar(d(), "SELECT State FROM PmPos WHERE PM = 40 AND POS = 1").toInt(), 0);
}
