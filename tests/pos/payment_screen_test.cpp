// The payment screen's rules without a window: the card layout of a point of sale, the buttons
// the set-up offers, and what each payment key hands to the booking (a recording fake here).
#include "pos/payment_screen.h"
#include "tests/support/gtest_qt.h"

#include <gtest/gtest.h>

using namespace vd;

namespace vd {
// GoogleTest finds this by argument-dependent lookup, which is why it sits in vd and not in the
// anonymous namespace below. With it a failed comparison prints the amount as text instead of raw
// bytes.
inline void PrintTo(Money m, std::ostream* os) { *os << m.toString().toStdString(); }
}  // namespace vd

namespace {

Money M(const char* text) { return Money::fromString(QString::fromLatin1(text)); }

// The set-up shared by the tests, returned by value so that a test can change its copy without
// touching another's. Apart from id and name, Credit card (6) differs from Pin (4) in one flag,
// and the loyalty test relies on 6 earning nothing. Voucher is the only row of the user-defined
// type, so it lands on special button 1, and Points is the only one of the loyalty type.
PayEnvironment environment() {
    PayEnvironment env;
    // A fixed day keeps the age checks independent of the date on which the tests run.
    env.today = QDate(2026, 6, 15);
    env.methods = {{1, "Cash", 1, false, true, false},
                   {2, "Club card", 2, false, true, false},
                   {4, "Pin", 0, false, true, false},
                   {6, "Credit card", 0, false, false, false},
                   {30, "Points", kLoyaltyPayMethodType, false, false, false},
                   {40, "Voucher", kUserPayMethodType, false, true, false}};
    return env;
}

// A known client with an adjustable card balance. The default of 0 still lets the club card pay,
// because the card may go below zero up to its credit limit. The points stay at their default, so
// a test about points has to set them.
PayClient member(const char* balance = "0") {
    PayClient c;
    c.known = true;
    c.number = 21;
    c.name = QStringLiteral("Ann Other");
    c.balance = M(balance);
    return c;
}

// The booking as a recorder: every hand-over kept, answered by `answer` (accepted, and covered
// once the amount due is paid).
struct RecordingBooking {
    // Copies in the order of the presses, so a test can tell the first payment of a sale from the
    // second.
    std::vector<PaymentHandOver> calls;
    // Message numbers in the order shown. A test compares the whole list, so an unexpected extra
    // message fails it too.
    std::vector<int> messages;
    // A test may replace this to refuse a payment. The recorder looks it up when a payment
    // arrives, so a replacement also works after hooks() has been handed out.
    std::function<HandOverOutcome(const PaymentHandOver&)> answer = [](const PaymentHandOver& h) {
        HandOverOutcome out;
        out.accepted = true;
        // Covered is judged per hand-over against what was still due at that moment. With 15.50
        // due and 10.00 received it is false; the next hand-over has 5.50 due, receives 5.50 and
        // is covered.
        out.covered = h.overpay || h.received >= h.amountDue;
        // Reported for products from the first payment on, even when that payment is only a part.
        // This is what lets the tests see whether the screen remembers the order for the second
        // payment.
        out.orderWritten = h.kind == pkProducts;
        // An arbitrary number, recognised again where the loyalty points are written for the
        // order.
        out.orderNo = 900;
        return out;
    };
    // The lambdas hold the recorder's own address, so the recorder has to outlive the screen and
    // must not be copied or moved in between. Only two hooks are filled; a test that needs
    // printing, points or pending messages adds them to the returned value.
    PaymentScreenHooks hooks() {
        PaymentScreenHooks h;
        h.bookPayment = [this](const PaymentHandOver& p) {
            // Recorded before it is answered, so a refused hand-over can be inspected as well.
            calls.push_back(p);
            return answer(p);
        };
        h.showMessage = [this](int n) { messages.push_back(n); };
        return h;
    }
};

// The everyday products sale, without a table name. Pass PayClient() for an anonymous one. The
// environment comes in by value, so the screen is built from the test's own variant.
PaymentScreen sale(const char* amount, const PayClient& client = member(), PayEnvironment env = environment()) {
    return PaymentScreen::CreatePayment(env, client, QString::fromLatin1(amount), pkProducts, QString(), false, false, 0);
}

// Reduces a layout to its method numbers in button order, with 0 for a button left empty.
std::vector<int> methodsOf(const PayCardLayout& l) {
    std::vector<int> out;
    for (const PayCard& c : l.cards) out.push_back(c.method);
    return out;
}

}  // namespace

// A row holds a method, a switched-off flag and a button from 1 to 8, with 0 for no button. As
// soon as one usable card method has a button, only placed methods appear; otherwise the default
// order stands and the flag merely disables its method.
TEST(PayCardLayout, PlacedMethodsOrTheDefaultOrder) {
    struct Case {
        const char* what;
        std::vector<PmPosRow> rows;
        std::vector<int> methods;
        // One flag per button, not per method. Method 11 is third in the default order, so
        // switching it off clears the third flag.
        std::vector<bool> enabled;
    };
    const std::vector<bool> all(8, true);
    // The two cases with a switched-off placement differ on purpose. Method 9 placed alone but
    // switched off leaves nothing usable, so the default order returns with its seventh button
    // disabled. Method 4 switched off beside placed 5 and 8 just leaves button 3 empty.
    const Case cases[] = {
        {"no rows", {}, {4, 6, 11, 8, 7, 5, 9, 10}, all},
        {"method 9 alone on button 2", {{9, 0, 2}}, {0, 9, 0, 0, 0, 0, 0, 0}, {false, true, false, false, false, false, false, false}},
        {"rows without a button", {{4, 0, 0}, {11, 1, 0}}, {4, 6, 11, 8, 7, 5, 9, 10},
         {true, true, false, true, true, true, true, true}},
        {"a placed method switched off here", {{9, 1, 2}}, {4, 6, 11, 8, 7, 5, 9, 10},
         {true, true, true, true, true, true, false, true}},
        {"club card is no card method", {{2, 0, 1}}, {4, 6, 11, 8, 7, 5, 9, 10}, all},
        {"two placed, one switched off", {{5, 0, 1}, {8, 0, 8}, {4, 1, 3}}, {5, 0, 0, 0, 0, 0, 0, 8},
         {true, false, false, false, false, false, false, true}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The same rows serve both checks: first which method sits where, then whether its button
        // can be pressed. An empty button counts as disabled.
        const PayCardLayout l = LayOutPayCards(c.rows);
        EXPECT_EQ(methodsOf(l), c.methods);
        for (size_t i = 0; i < 8; ++i) EXPECT_EQ(l.cards[i].enabled, c.enabled[i]) << "button " << i + 1;
    }
    // A tab keeps the default order whatever was placed.
    EXPECT_EQ(methodsOf(DefaultPayCards({{9, 0, 2}})), (std::vector<int>{4, 6, 11, 8, 7, 5, 9, 10}));
}

// A page holds eight methods. Availability is applied while a page is being filled, but the page
// still starts at its fixed row, so a method can show up on two pages.
TEST(PayCardLayout, SpecialMethodPagesSkipUnavailableRows) {
    std::vector<PayMethodInfo> rows;
    // Row n carries id 100 + n, which makes the expected ids readable: page 0 ends at 108 and page
    // 1 starts at 109.
    for (int id = 101; id <= 112; ++id) rows.push_back({id, QStringLiteral("M%1").arg(id), kUserPayMethodType});
    // The count rounds up: 12 rows need two pages, 8 fill exactly one, and no rows give no page at
    // all.
    EXPECT_EQ(SpecPayPageCount(12), 2);
    EXPECT_EQ(SpecPayPageCount(8), 1);
    EXPECT_EQ(SpecPayPageCount(0), 0);
    const auto all = [](int) { return true; };
    EXPECT_EQ(FillSpecPayPage(rows, 0, all).ids[7], 108);
    const SpecPayPage second = FillSpecPayPage(rows, 1, all);
    // Rows 9 to 12 fill the first four places of page 1. The places after them hold 0, which means
    // no method.
    EXPECT_EQ(second.ids[3], 112);
    EXPECT_EQ(second.ids[4], 0);
    // Method 102 unavailable: page 0 moves up and takes 109; page 1 still starts at row 9.
    const auto not102 = [](int id) { return id != 102; };
    // Skipping 102 gives 101, 103, 104 and so on, so the eighth place is filled by 109 from beyond
    // the page's own eight rows.
    const SpecPayPage first = FillSpecPayPage(rows, 0, not102);
    EXPECT_EQ(first.ids[1], 103);
    EXPECT_EQ(first.ids[7], 109);
    // Page 1 does not shift to make up for the skipped row, so 109 is listed here a second time.
    EXPECT_EQ(FillSpecPayPage(rows, 1, not102).ids[0], 109);

    PaymentScreen s = sale("10.00");
    EXPECT_EQ(s.SpecPayIDs[0], 40);
    EXPECT_EQ(s.SpecPageCount, 1);
    // With a single page there is nowhere to go, and the page number has to stay in range.
    s.sbUpClick();
    EXPECT_EQ(s.SpecPage, 0);
}

TEST(PaymentSetUp, ClubCardWithinMaxCredit) {
    struct Case {
        const char* balance;
        const char* amount;
        int kind;
        bool enabled;
    };
    // The last row shows that the kind decides before the balance does: 100.00 would easily cover
    // 10.00, yet an instalment does not offer the club card.
    const Case cases[] = {
        {"-24.99", "0.01", pkProducts, true},  {"-24.99", "0.02", pkProducts, false},
        {"-25.00", "0.01", pkProducts, false}, {"-25.00", "0.00", pkProducts, false},
        {"0.00", "25.00", pkProducts, true},   {"0.00", "25.01", pkProducts, false},
        {"100.00", "10.00", pkInscription, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.balance) + " for " + c.amount);
        PaymentScreen s = PaymentScreen::CreatePayment(environment(), member(c.balance), QString::fromLatin1(c.amount),
                                                       c.kind, QString(), false, false, 0);
        EXPECT_EQ(s.buttons.clubCardEnabled, c.enabled);
    }
    // Switched off at this point of sale: hidden and never enabled.
    PayEnvironment env = environment();
    // The balance of 50 would cover 1.00 many times over, so the disabled key can only come from
    // this row.
    env.pmPos = {{pmCLUBCARD, 1, 0}};
    const PaymentScreen off = sale("1.00", member("50"), env);
    EXPECT_FALSE(off.buttons.clubCardVisible);
    EXPECT_FALSE(off.buttons.clubCardEnabled);
    // A restaurant table without a client may still try it (and is told no client is known).
    RecordingBooking booking;
    PayEnvironment tables = environment();
    PaymentScreen table = PaymentScreen::CreatePayment(tables, PayClient(), "5.00", pkProducts, "T4", false, false, 0);
    // Here the enabled key is no promise that the payment works. The press itself finds that there
    // is no client, shows the message and returns before the booking is called.
    EXPECT_TRUE(table.buttons.clubCardEnabled);
    table.setHooks(booking.hooks());
    table.fcSBClubcardClick();
    EXPECT_TRUE(booking.calls.empty());
    EXPECT_EQ(booking.messages, std::vector<int>{kMsgClubCardNoClient});
}

// Only the combination of country 14 and a known age below 18 hides the key. An eighteenth
// birthday falling today already counts as 18, and a missing birth date is treated as no
// objection.
TEST(PaymentSetUp, ToBasketHiddenForMinorsWhereTheCountryAsks) {
    struct Case {
        int country;
        QDate birth;
        bool shown;
    };
    // Has to equal the day set in environment(), because the screen works out the age from that
    // one. Otherwise the birthday case would no longer sit on the boundary.
    const QDate today(2026, 6, 15);
    const Case cases[] = {
        {14, today.addYears(-17), false},
        {14, today.addYears(-18), true},
        {14, QDate(), true},
        {3, today.addYears(-17), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.country);
        PayEnvironment env = environment();
        env.countryCode = c.country;
        PayClient client = member("0");
        client.birthDate = c.birth;
        EXPECT_EQ(sale("10.00", client, env).buttons.toBasketVisible, c.shown);
    }
    // A basket belongs to a client, so an anonymous sale does not offer it, whatever the country.
    EXPECT_FALSE(sale("10.00", PayClient()).buttons.toBasketVisible);
}

// Each way of opening the screen is checked through the state and buttons it leaves behind; no key
// is pressed and no hooks are set.
TEST(PaymentSetUp, EachConstructorOpensItsKind) {
    const PayEnvironment env = environment();
    // The amount is derived, not passed in: 2 places at 12.50 make 25.00, and the same figure is
    // kept as the original amount.
    const PaymentScreen res = PaymentScreen::CreateForReservation(env, member(), 7, 2, 55, QDateTime(), M("12.50"),
                                                                  false, 3);
    EXPECT_EQ(res.Kind, pkReservation);
    EXPECT_EQ(res.Amount, M("25.00"));
    EXPECT_EQ(res.OrigAmount, M("25.00"));
    EXPECT_EQ(res.BookingLineID, 55);
    EXPECT_FALSE(res.buttons.toBasketVisible);
    EXPECT_TRUE(res.buttons.printEnabled);

    // In credit mode the amount is negative, so the club card is available even to a member whose
    // balance is 0.
    const PaymentScreen credit = PaymentScreen::CreateForCredit(env, member(), "-20.00", pkMembership);
    EXPECT_TRUE(credit.CreditMode);
    EXPECT_TRUE(credit.buttons.clubCardEnabled);
    EXPECT_FALSE(credit.buttons.monthlyEnabled);
    EXPECT_FALSE(credit.buttons.invoiceVisible);

    // No amount is given for a top-up, so the operator has to type it. That is why the amount
    // field and the minus key are open here and the amount field stays closed for the instalment
    // below.
    const PaymentScreen topUp = PaymentScreen::CreatePayment(env, member(), "", pkClubCardCredit, "", false, false, 0);
    EXPECT_TRUE(topUp.buttons.amountEditable);
    EXPECT_TRUE(topUp.buttons.minusVisible);
    const PaymentScreen instalment = PaymentScreen::CreatePayment(env, member(), "30.00", pkInscription, "", false, false, 0);
    EXPECT_FALSE(instalment.buttons.printEnabled);
    EXPECT_FALSE(instalment.buttons.amountEditable);

    // The same placement goes to a tab and to an ordinary sale. The tab ignores it, while the sale
    // shows method 9 alone on button 2.
    PayEnvironment placed = environment();
    placed.pmPos = {{9, 0, 2}};
    const PaymentScreen tab = PaymentScreen::CreateForTab(placed, "8.00", pkProducts, true, "Key 12");
    EXPECT_EQ(methodsOf(tab.buttons.cards), (std::vector<int>{4, 6, 11, 8, 7, 5, 9, 10}));
    EXPECT_TRUE(tab.TabPayment);
    EXPECT_EQ(tab.clientName, "Key 12");
    EXPECT_EQ(methodsOf(sale("8.00", member(), placed).buttons.cards), (std::vector<int>{0, 9, 0, 0, 0, 0, 0, 0}));

    // The client is deliberately not marked as known. The screen still takes over number 5,
    // because for a company the agenda sale works without a known member.
    PayClient acme;
    acme.company = true;
    acme.number = 5;
    const PaymentScreen agenda = PaymentScreen::CreateForAgendaParticipant(env, acme, "12.5", 2, "Acme");
    EXPECT_TRUE(agenda.Company);
    EXPECT_FALSE(agenda.ClientKnown);
    EXPECT_TRUE(agenda.buttons.clubCardEnabled);  // a company's agenda sale
    EXPECT_TRUE(agenda.buttons.invoiceEnabled);
    EXPECT_EQ(agenda.Amount, M("12.50"));
    EXPECT_EQ(agenda.ClientNo, 5);
    EXPECT_EQ(agenda.clientName, "Acme");

    const PaymentScreen invoice = PaymentScreen::CreateForInvoice(env, member(), "40.00", pkInscription, false, 12);
    EXPECT_EQ(invoice.InvoiceID, 12);
    EXPECT_FALSE(invoice.buttons.monthlyVisible);
}

TEST(PaymentSetUp, ConstructorsHandTheirInputsToTheBooking) {
    const PayEnvironment env = environment();
    // The membership a member pays travels with every payment of it; nobody else's does.
    RecordingBooking booking;
    // The last argument is the membership. It reaches the hand-over only for a known client paying
    // a membership; the calls that follow change one condition at a time and expect 0.
    PaymentScreen membership =
        PaymentScreen::CreatePayment(env, member(), "50.00", pkMembership, QString(), false, false, 0, 77);
    EXPECT_EQ(membership.MembershipID, 77);
    membership.setHooks(booking.hooks());
    membership.fcSBCashClick();
    ASSERT_EQ(booking.calls.size(), 1u);
    EXPECT_EQ(booking.calls[0].membershipId, 77);
    EXPECT_EQ(PaymentScreen::CreatePayment(env, PayClient(), "50.00", pkMembership, QString(), false, false, 0, 77)
                  .MembershipID,
              0);
    EXPECT_EQ(PaymentScreen::CreatePayment(env, member(), "50.00", pkProducts, QString(), false, false, 0, 77).MembershipID, 0);
    EXPECT_EQ(PaymentScreen::CreateForInvoice(env, member(), "40.00", pkMembership, false, 12, 77).MembershipID, 77);
    // Same call as the one before except for the fifth argument, and that alone drops the
    // membership.
    EXPECT_EQ(PaymentScreen::CreateForInvoice(env, member(), "40.00", pkMembership, true, 12, 77).MembershipID, 0);

    // A tab weighs the club card against its member's balance and keeps the invoice key.
    const PaymentScreen rich = PaymentScreen::CreateForTab(env, "30.00", pkProducts, true, "Key 12", member("10.00"));
    EXPECT_TRUE(rich.buttons.clubCardEnabled);
    EXPECT_EQ(rich.clientName, "Key 12");
    EXPECT_TRUE(rich.buttons.invoiceEnabled);
    EXPECT_FALSE(PaymentScreen::CreateForTab(env, "30.00", pkProducts, true, "Key 12").buttons.clubCardEnabled);

    // The basket is the member's even while the register has another client on view.
    PayEnvironment registerOpen = environment();
    registerOpen.cashRegisterOpen = true;
    registerOpen.registerClientName = QStringLiteral("Anonymous");
    // One line of 0.00 is passed on purpose: whether a basket was taken depends on there being a
    // line, not on the sum. The empty list below gives false.
    const PaymentScreen basket = PaymentScreen::CreateForBasket(registerOpen, member("50.00"), {M("0.00")});
    EXPECT_EQ(basket.clientName, "Ann Other");
    EXPECT_EQ(basket.ClientNo, 21);
    EXPECT_TRUE(basket.BasketTaken);  // a line was taken, though it costs nothing
    EXPECT_FALSE(PaymentScreen::CreateForBasket(environment(), member(), {}).BasketTaken);
}

// Only the single key is judged against the text already typed. A minus is accepted only at the
// start, and after a separator two digits are the limit.
TEST(PaymentKeypad, AtMostTwoDecimalsAndOneSeparator) {
    struct Case {
        const char* text;
        char key;
        bool accepted;
    };
    const Case cases[] = {{"12,5", '0', true}, {"12,50", '1', false}, {"12,5", ',', false},
                          {"12,5", '-', false}, {"", '-', true},      {"12", ',', true}};
    for (const Case& c : cases)
        EXPECT_EQ(PaymentScreen::keypadAccepts(QString::fromLatin1(c.text), QLatin1Char(c.key), QLatin1Char(',')),
                  c.accepted)
            << c.text << " + " << c.key;
}

// With 42.30 due and 50.00 handed over, the booking learns both figures, but the amount for the
// till is capped at 42.30. The 7.70 appears only as text on the screen.
TEST(PaymentKeys, CashWithChangeHandsTheTillOnlyWhatStays) {
    RecordingBooking booking;
    PaymentScreen s = sale("42.30");
    s.setHooks(booking.hooks());
    s.receivedText = QStringLiteral("50.00");
    const PayStep step = s.fcSBCashClick();
    ASSERT_EQ(booking.calls.size(), 1u);
    const PaymentHandOver& h = booking.calls[0];
    EXPECT_EQ(h.paymentMethod, pmCash);
    EXPECT_EQ(h.amountDue, M("42.30"));
    EXPECT_EQ(h.received, M("50.00"));
    EXPECT_EQ(h.registeredChange, M("42.30"));
    EXPECT_EQ(h.clientNo, 21);
    EXPECT_EQ(s.returnText, FormatMoney(M("7.70")));
    EXPECT_EQ(s.Amount, Money());
    EXPECT_FALSE(step.close);  // the change is shown until the operator closes
    // Nothing is left to pay, so closing is allowed although the screen stayed open to show the
    // change.
    EXPECT_TRUE(s.sbCloseClick());

    RecordingBooking exact;
    PaymentScreen e = sale("15.50");
    e.setHooks(exact.hooks());
    EXPECT_TRUE(e.fcSBCashClick().close);  // received left empty: the amount due, exactly
    EXPECT_EQ(exact.calls.at(0).received, M("15.50"));
}

// The screen may change its own amounts only after the booking has accepted. Each part presses a
// key that gets refused and then checks that due, paid and balance are what they were.
TEST(PaymentKeys, RefusedBookingLeavesTheScreenAsItWas) {
    RecordingBooking booking;
    // A default outcome is neither accepted nor covered.
    booking.answer = [](const PaymentHandOver&) { return HandOverOutcome{}; };
    PaymentScreen s = PaymentScreen::CreateForReservation(environment(), member("30"), 7, 2, 55, QDateTime(),
                                                          M("12.50"), false, 0);
    s.setHooks(booking.hooks());
    s.receivedText = QStringLiteral("24.99");
    const PayStep step = s.fcSBCashClick();
    ASSERT_EQ(booking.calls.size(), 1u);
    // Less than the 25.00 due was received, so no cap applies and the whole 24.99 is named.
    EXPECT_EQ(booking.calls[0].registeredChange, M("24.99"));  // applied by the booking only if it accepts
    EXPECT_FALSE(step.close);
    EXPECT_EQ(s.Amount, M("25.00"));
    EXPECT_EQ(s.PaidTotal, Money());
    EXPECT_TRUE(s.returnText.isEmpty());

    // The club card is debited by the booking alone: a refusal keeps the balance.
    PaymentScreen c = sale("10.00", member("30"));
    c.setHooks(booking.hooks());
    c.fcSBClubcardClick();
    // The recorder still holds the cash attempt from above, so the newest entry is the one to look
    // at.
    EXPECT_EQ(booking.calls.back().clubCardDebit, M("10.00"));
    EXPECT_EQ(booking.calls.back().clubCardBefore, M("30.00"));
    EXPECT_EQ(c.Balance, M("30.00"));

    // A reservation paid short with an own method never reaches the booking.
    RecordingBooking own;
    // Two places at 6.00 make 12.00, and 10.00 falls short. This recorder would accept anything,
    // so an empty list proves that the screen itself refused.
    PaymentScreen r = PaymentScreen::CreateForReservation(environment(), member(), 7, 2, 55, QDateTime(), M("6.00"),
                                                          false, 0);
    r.setHooks(own.hooks());
    r.receivedText = QStringLiteral("10.00");
    EXPECT_TRUE(r.specClick(1).refused);
    EXPECT_EQ(r.statusCaption, kCapRefused);
    EXPECT_TRUE(own.calls.empty());
}

// A guest's reservation hands the booking what it books by: the resource, the line, the
// quantity and price, the guest kind (booked without client) and what the screen opened with.
TEST(PaymentKeys, ReservationHandOverCarriesWhatTheBookingNeeds) {
    RecordingBooking booking;
    // The received field stays empty, so the amount due of 25.00 counts as received.
    PaymentScreen s = PaymentScreen::CreateForReservation(environment(), PayClient{}, 7, 2, 55, QDateTime(), M("12.50"), false, 4);
    s.setHooks(booking.hooks());
    s.fcSBCashClick();
    ASSERT_EQ(booking.calls.size(), 1u);
    const PaymentHandOver& h = booking.calls[0];
    EXPECT_EQ(h.kind, pkReservation);
    EXPECT_EQ(h.resId, 7);
    EXPECT_EQ(h.bookingLineId, 55);
    EXPECT_EQ(h.qty, 2);
    EXPECT_EQ(h.unitPrice, M("12.50"));
    EXPECT_EQ(h.resKind, 4);
    EXPECT_EQ(h.origAmount, M("25.00"));
    EXPECT_EQ(h.received, M("25.00"));
}

// Two ways of re-entering are tried: keys pressed while pending messages are processed, and a key
// pressed from within the booking itself. Both have to come back as not handled without adding a
// hand-over.
TEST(PaymentKeys, BusyKeepsASecondPressOut) {
    RecordingBooking booking;
    PaymentScreen s = sale("20.00");
    PaymentScreenHooks hooks = booking.hooks();
    int inner = 0;
    // Pending window messages delivered during a payment press the keys again.
    hooks.processPending = [&] {
        // Counted so that the test cannot pass just because the hook was never called.
        ++inner;
        EXPECT_FALSE(s.fcSBCashClick().handled);
        EXPECT_FALSE(s.pmClick(4).handled);
        EXPECT_FALSE(s.specClick(1).handled);
    };
    // The recorder's function is copied out before the hook is replaced. Calling hooks.bookPayment
    // from inside the wrapper would call the wrapper again without end.
    const auto book = hooks.bookPayment;
    hooks.bookPayment = [&](const PaymentHandOver& h) {
        EXPECT_TRUE(s.Busy);
        EXPECT_FALSE(s.fcSBClubcardClick().handled);
        return book(h);
    };
    s.setHooks(hooks);
    // A part payment leaves 15.00 due, so there is still something to pay for the card press that
    // proves the keys are free again.
    s.receivedText = QStringLiteral("5.00");
    s.fcSBCashClick();
    EXPECT_EQ(inner, 1);
    EXPECT_EQ(booking.calls.size(), 1u);
    EXPECT_FALSE(s.Busy);
    EXPECT_TRUE(s.pmClick(4).handled);  // free again once the press is over
}

// Leaving is allowed while nothing is paid and again once all is paid, but not in between, when
// money has been taken for a sale that is not finished.
TEST(PaymentKeys, PartPaidSaleCannotBeClosed) {
    RecordingBooking booking;
    PaymentScreen s = sale("15.50");
    s.setHooks(booking.hooks());
    EXPECT_TRUE(s.sbCloseClick());  // nothing paid yet: the sale may be left
    s.receivedText = QStringLiteral("10.00");
    s.fcSBCashClick();
    EXPECT_EQ(s.Amount, M("5.50"));
    EXPECT_TRUE(s.buttons.cashEnabled);
    EXPECT_FALSE(s.sbCloseClick());
    EXPECT_EQ(s.statusCaption, kCapRefused);
    // No amount is typed, so the card pays exactly the 5.50 that is left and the screen closes at
    // once.
    const PayStep rest = s.pmClick(4);
    EXPECT_TRUE(rest.close);
    EXPECT_TRUE(s.Booked);
    // Both payments of the sale go to one order.
    ASSERT_EQ(booking.calls.size(), 2u);
    EXPECT_FALSE(booking.calls[0].orderWritten);
    // The screen passes on that an order exists, which it learned from the first outcome. Without
    // this the booking would write a second order.
    EXPECT_TRUE(booking.calls[1].orderWritten);

    // Anonymous sale too.
    RecordingBooking anon;
    PaymentScreen a = sale("15.50", PayClient());
    a.setHooks(anon.hooks());
    a.receivedText = QStringLiteral("10.00");
    a.fcSBCashClick();
    EXPECT_FALSE(a.sbCloseClick());
}

// Unlike cash, a card payment above the amount becomes two hand-overs: one for the sale and one
// marked as overpaid for the 7.70. No change is left to show, so the screen closes by itself.
TEST(PaymentKeys, CardAboveTheAmountBooksTheExcessApart) {
    RecordingBooking booking;
    PaymentScreen s = sale("42.30");
    s.setHooks(booking.hooks());
    s.receivedText = QStringLiteral("50.00");
    EXPECT_TRUE(s.pmClick(4).close);
    ASSERT_EQ(booking.calls.size(), 2u);
    EXPECT_FALSE(booking.calls[0].overpay);
    EXPECT_TRUE(booking.calls[1].overpay);
    EXPECT_EQ(booking.calls[1].received, M("7.70"));
    EXPECT_EQ(s.Amount, Money());
    EXPECT_EQ(s.LastPayMethod, 4);
}

// A user-defined method above the amount: the booking gives the rest back; nothing is left to
// pay and the amount shown is 0, never below.
TEST(PaymentKeys, OwnMethodAboveTheAmountLeavesNothingToPay) {
    RecordingBooking booking;
    PaymentScreen s = sale("30.00");
    s.setHooks(booking.hooks());
    s.receivedText = QStringLiteral("35.00");
    EXPECT_TRUE(s.specClick(1).close);
    ASSERT_EQ(booking.calls.size(), 1u);
    // The whole 35.00 goes over in a single hand-over; the excess is not split off as it is for a
    // card.
    EXPECT_EQ(booking.calls[0].received, M("35.00"));
    EXPECT_EQ(s.Amount, Money());
    EXPECT_EQ(s.amountCashText, FormatMoney(Money()));
}

// Closing prints the receipt when the setting, a method that prints or the operator asks for
// one, and only once something is paid.
TEST(PaymentClosing, ReceiptWhenOneIsDue) {
    // One row without any reason to print, then one row for each reason on its own, so a reason
    // that stops working cannot hide behind another.
    const struct { bool autTicket; bool pinPrints; bool wanted; int printed; } cases[] = {
        {false, false, false, 0},  // nobody asks for one
        {true, false, false, 1},   // the setting prints every one
        {false, true, false, 1},   // the method prints one
        {false, false, true, 1},   // the operator asked for it
    };
    for (const auto& c : cases) {
        PayEnvironment env = environment();
        env.autTicket = c.autTicket;
        // Only method 4 is changed, because it is the one pressed below.
        for (PayMethodInfo& pm : env.methods)
            if (pm.id == 4) pm.printTicket = c.pinPrints;
        RecordingBooking booking;
        PaymentScreen s = sale("42.30", member(), env);
        PaymentScreenHooks hooks = booking.hooks();
        int printed = 0;
        hooks.printReceipt = [&printed] { ++printed; };
        s.setHooks(hooks);
        s.TicketWanted = c.wanted;
        // Closing before any payment must not print, even in the rows where a receipt is wanted.
        EXPECT_TRUE(s.sbCloseClick());  // nothing paid yet: no receipt
        EXPECT_EQ(printed, 0);
        EXPECT_TRUE(s.pmClick(4).close);
        EXPECT_EQ(printed, c.printed) << c.autTicket << c.pinPrints << c.wanted;
    }
}

// The print key prints only what was paid; a basket payment without automatic tickets asks
// for its receipt at closing with the first press, and a basket paid in cash closes with it.
TEST(PaymentClosing, PrintKeyAndTheBasketReceiptAtClosing) {
    RecordingBooking booking;
    int printed = 0;
    PaymentScreenHooks hooks = booking.hooks();
    hooks.printReceipt = [&printed] { ++printed; };

    PaymentScreen s = sale("42.30");
    s.setHooks(hooks);
    // Set by hand so that the check after printing shows the print key taking it away.
    s.buttons.tokensKeyVisible = true;
    EXPECT_FALSE(s.fcbPrintClick());  // nothing paid yet
    EXPECT_EQ(printed, 0);
    s.receivedText = QStringLiteral("50.00");
    EXPECT_FALSE(s.fcSBCashClick().close);  // change due: the screen stays open
    EXPECT_TRUE(s.fcbPrintClick());
    EXPECT_EQ(printed, 1);
    EXPECT_FALSE(s.buttons.tokensKeyVisible);
    EXPECT_TRUE(s.sbCloseClick());
    // Neither the setting nor the operator asked for a receipt at closing, so the one from the
    // print key remains the only one.
    EXPECT_EQ(printed, 1);  // no receipt due at closing

    for (const bool autTicket : {false, true}) {
        SCOPED_TRACE(autTicket);
        printed = 0;
        PayEnvironment env = environment();
        env.autTicket = autTicket;
        PaymentScreen b = sale("20.00", member(), env);
        b.setHooks(hooks);
        // The basket sum is set directly and differs from the sale's 20.00. Paying 35.00 closes
        // without change only if the basket amount is the one that counts.
        b.BasketAmount = M("35.00");
        b.BasketMode = true;
        if (!autTicket) {
            // The press prints nothing and returns false, but it is remembered: the wish is set,
            // the caption explains it and the key is disabled so that it cannot be asked twice.
            EXPECT_FALSE(b.fcbPrintClick());
            EXPECT_EQ(b.statusCaption, kCapBasketReceiptAtClose);
            EXPECT_FALSE(b.buttons.printEnabled);
            EXPECT_TRUE(b.TicketWanted);
            EXPECT_EQ(printed, 0);
        }
        b.receivedText = QStringLiteral("35.00");
        EXPECT_TRUE(b.fcSBCashClick().close);
        // Exactly one receipt in both rounds, once from the remembered wish and once from the
        // automatic setting.
        EXPECT_EQ(printed, 1);
    }
}

// Three payments of 10.00 on a sale of 30.00, each through a different route. The first hand-over
// has no order yet; both later ones have to say that it exists.
TEST(PaymentKeys, OwnMethodsAndPointsNeverAskForASecondOrder) {
    RecordingBooking booking;
    PayClient client = member();
    client.points = 5000;
    PayEnvironment env = environment();
    env.pointsRate = 100;
    PaymentScreen s = sale("30.00", client, env);
    s.setHooks(booking.hooks());
    s.receivedText = QStringLiteral("10.00");
    s.specClick(1);
    s.receivedText = QStringLiteral("10.00");
    s.fcPointsClick();
    s.fcSBCashClick();
    ASSERT_EQ(booking.calls.size(), 3u);
    EXPECT_EQ(booking.calls[0].paymentMethod, 40);
    EXPECT_FALSE(booking.calls[0].orderWritten);
    EXPECT_TRUE(booking.calls[1].orderWritten);
    EXPECT_TRUE(booking.calls[2].orderWritten);
    EXPECT_TRUE(s.Booked);
}

// At a rate of 100 points for 1.00, 250 points are worth 2.50. Asking for 3.00 shows a message and
// books nothing; 2.00 uses 200 points and leaves 50, worth 0.50.
TEST(PaymentKeys, PointsPayOnlyWhatTheyAreWorth) {
    RecordingBooking booking;
    PayClient client = member();
    client.points = 250;
    PayEnvironment env = environment();
    env.pointsRate = 100;
    PaymentScreen s = sale("10.00", client, env);
    s.setHooks(booking.hooks());
    EXPECT_TRUE(s.buttons.pointsEnabled);
    EXPECT_EQ(s.pointsValue(), M("2.50"));
    s.receivedText = QStringLiteral("3.00");
    s.fcPointsClick();
    EXPECT_EQ(booking.messages, std::vector<int>{kMsgPointsTooFew});
    EXPECT_TRUE(booking.calls.empty());
    s.receivedText = QStringLiteral("2.00");
    s.fcPointsClick();
    ASSERT_EQ(booking.calls.size(), 1u);
    EXPECT_EQ(booking.calls[0].paymentMethod, 30);
    EXPECT_EQ(booking.calls[0].pointsUsed, 200);
    EXPECT_EQ(s.PointsPaid, M("2.00"));
    EXPECT_EQ(s.pointsValue(), M("0.50"));
    EXPECT_EQ(s.Amount, M("8.00"));

    // Without points or rate the key stays off.
    client.points = 0;
    EXPECT_FALSE(sale("10.00", client, env).buttons.pointsEnabled);
}

// 5.00 less 12.00 is -7.00, inside the credit limit. The message is therefore only a warning, and
// the payment is booked after it without another press.
TEST(PaymentKeys, ClubCardWarnsBelowTheBalanceAndGoesOn) {
    RecordingBooking booking;
    PaymentScreen s = sale("12.00", member("5.00"));
    s.setHooks(booking.hooks());
    EXPECT_TRUE(s.fcSBClubcardClick().close);
    EXPECT_EQ(booking.messages, std::vector<int>{kMsgClubCardLow});
    ASSERT_EQ(booking.calls.size(), 1u);
    EXPECT_EQ(booking.calls[0].clubCardDebit, M("12.00"));
    EXPECT_EQ(s.Balance, M("-7.00"));
    EXPECT_TRUE(s.ClubCardUsed);
}

// The 20.00 typed is cut to the 12.00 due, because a card has no change to give. The balance goes
// from 50.00 to 38.00, not to 30.00.
TEST(PaymentKeys, ClubCardTakesNoMoreThanIsDue) {
    RecordingBooking booking;
    PaymentScreen s = sale("12.00", member("50.00"));
    s.setHooks(booking.hooks());
    s.receivedText = QStringLiteral("20.00");
    EXPECT_TRUE(s.fcSBClubcardClick().close);
    ASSERT_EQ(booking.calls.size(), 1u);
    EXPECT_EQ(booking.calls[0].clubCardDebit, M("12.00"));
    EXPECT_EQ(s.Balance, M("38.00"));
}

// A point is earned per 10.00 paid, rounded down: 95.00 gives 9.5 and so 9. Doubling happens
// before the rounding, which is why the doubled case expects 19 and not 18.
TEST(PaymentClosing, LoyaltyPointsOfTheSale) {
    struct Case {
        const char* what;
        int method;          // the last payment's method
        bool doubled;        // bUse2xPointsClubCard
        std::vector<int> points;
    };
    const Case cases[] = {
        {"cash", pmCash, false, {9}},
        {"club card, doubled", pmCLUBCARD, true, {19}},
        {"club card, not doubled", pmCLUBCARD, false, {9}},
        {"a method without points", 6, false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PayEnvironment env = environment();
        env.pointsPurchase = 10.0;
        env.pointsRate = 100;
        env.use2xPointsClubCard = c.doubled;
        RecordingBooking booking;
        PaymentScreen s = sale("95.00", member("200"), env);
        std::vector<int> written;
        PaymentScreenHooks hooks = booking.hooks();
        // The order number has to be the one from the booking's outcome, which shows that the
        // screen kept it until closing.
        hooks.addPoints = [&](int clientNo, int points, int orderNo, const QString&) {
            EXPECT_EQ(clientNo, 21);
            EXPECT_EQ(orderNo, 900);
            written.push_back(points);
        };
        s.setHooks(hooks);
        if (c.method == pmCash) s.fcSBCashClick();
        else if (c.method == pmCLUBCARD) s.fcSBClubcardClick();
        else s.pmClick(c.method);
        ASSERT_TRUE(s.Booked);
        // Points are written here and not at the key press. In the case without points the hook is
        // not called at all, so the list stays empty.
        s.FormClose({{true, 0, 1, M("95.00")}});
        EXPECT_EQ(written, c.points);
    }
}

// Lines with points of their own are left out of the purchase sum. Of 45.00 only 30.00 counts,
// giving 3; counting the 15.00 as well would give 4.
TEST(PaymentClosing, ProductPointsAndExcludedLines) {
    PayEnvironment env = environment();
    env.pointsPurchase = 10.0;
    env.pointsRate = 100;
    RecordingBooking booking;
    PaymentScreen s = sale("45.00", member(), env);
    s.setHooks(booking.hooks());
    s.fcSBCashClick();
    // A product with its own points: 3 × 4 points, and its 15.00 earns no purchase points.
    const auto rows = s.closingPoints({{true, 4, 3, M("15.00")}, {true, 0, 1, M("30.00")}});
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].points, 12);
    EXPECT_EQ(rows[1].points, 3);
    // Put on the basket: nothing is earned now.
    RecordingBooking basket;
    PaymentScreen b = sale("45.00", member(), env);
    b.setHooks(basket.hooks());
    // Putting a sale on the basket is accepted by the recorder like a payment, yet no money came
    // in, so the closing rows must stay empty.
    b.pmClick(pmBASKET);
    EXPECT_TRUE(b.PutToBasket);
    EXPECT_TRUE(b.closingPoints({{true, 0, 1, M("45.00")}}).empty());
}

TEST(PaymentSetUp, BasketAndCardCode) {
    // 12.00 against 15.00 would end at -3.00, which an ordinary sale would allow. For a basket the
    // card has to hold the full sum.
    const PaymentScreen basket = PaymentScreen::CreateForBasket(environment(), member("12.00"), {M("10.00"), M("5.00")});
    EXPECT_EQ(basket.Kind, pkBasket);
    EXPECT_EQ(basket.BasketAmount, M("15.00"));
    EXPECT_TRUE(basket.BasketTaken);
    EXPECT_EQ(basket.amountCashText, FormatMoney(M("15.00")));
    EXPECT_FALSE(basket.buttons.clubCardEnabled);  // the card holds less than the basket
    EXPECT_FALSE(basket.buttons.fromBasketVisible);

    PaymentScreen s = sale("10.00", PayClient());
    EXPECT_FALSE(s.buttons.clubCardEnabled);
    // The argument is the result of a card lookup. A client found replaces the anonymous one and
    // the buttons are worked out again; an empty result clears name and client, so a previous
    // member cannot stay on the sale.
    s.SelectClientByCardCode(member("20.00"));
    EXPECT_TRUE(s.ClientKnown);
    EXPECT_EQ(s.clientName, "Ann Other");
    EXPECT_TRUE(s.buttons.clubCardEnabled);
    s.SelectClientByCardCode(std::nullopt);
    EXPECT_FALSE(s.ClientKnown);
    EXPECT_TRUE(s.clientName.isEmpty());
    EXPECT_FALSE(s.buttons.clubCardEnabled);
}

// 100.00 / 1.21 is 82.6446, rounded to 82.64. The VAT is the remainder, 17.36, so the two parts
// always add up to the gross.
TEST(PaymentKeyLink, DailyVatIsSplitFromTheGross) {
    KeyLinkDailyLine l;
    l.inclVat = M("100.00");
    l.vatPercent = 21;
    const KeyLinkDailyLine s = SplitDailyLine(l);
    EXPECT_EQ(s.exclVat, M("82.64"));
    EXPECT_EQ(s.vat, M("17.36"));
}

TEST(PaymentMonthlyDebit, VatOfTheRowIsSplitFromTheGross) {
    struct Case {
        int kind;
        const char* amount;
        int qty;
        const char* unit;
        const char* excl;
        const char* vat;
    };
    // A membership uses the amount, a reservation uses quantity times unit price: 2 x 5.00 is
    // 10.00, split into 8.26 and 1.74. Card credit carries no VAT although 21 is passed in.
    const Case cases[] = {
        {pkMembership, "100.00", 0, "0", "82.64", "17.36"},
        {pkReservation, "0", 2, "5.00", "8.26", "1.74"},
        {pkClubCardCredit, "30.00", 0, "0", "30.00", "0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        const MonthlyDebitAmounts a = MonthlyDebitSplit(c.kind, M(c.amount), 21, c.qty, M(c.unit));
        EXPECT_EQ(a.exclVat, M(c.excl));
        EXPECT_EQ(a.vat, M(c.vat));
        // Guards against rounding the two parts separately, which could leave the row a cent off
        // its gross.
        EXPECT_EQ(a.inclVat, a.exclVat + a.vat);
    }
}
