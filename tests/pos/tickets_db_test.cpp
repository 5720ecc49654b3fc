// The cash tickets as they come out of the rows a payment booked: the standard ticket's VAT
// rows, paid-by and change blocks, the receipts chosen per kind of payment and their copies, the
// club-card, reservation, day-visit and basket tickets and the inscription receipt's VAT split.
#include "core/base/shared_codes.h"
#include "core/db/sql.h"
#include "core/settings/workstation_settings.h"
#include "core/texts/captions.h"
#include "core/users/current_user.h"
#include "platform/ticket_printer.h"
#include "ledger/booked_payments.h"
#include "ledger/cash_sessions.h"
#include "ledger/orders.h"
#include "ledger/payment_booking.h"
#include "core/letters/ticket_escpos.h"
#include "pos/ticket_receipts.h"
#include "tests/support/golden_files.h"
#include "tests/support/test_db.h"

using namespace vd;
using namespace vd::test;

namespace {

// The cash session, the bookings and the clock of ctx() share this day, so a printed date can be
// compared with a fixed text.
const QDate kDay(2026, 5, 4);
constexpr int kMember = 21;

Money m(const char* text) { return Money::fromString(QString::fromLatin1(text)); }
// Expected texts go through FormatMoney as well, so the tests follow its format instead of fixing
// one. The tickets print a VAT rate in the same form, hence mf("6") and mf("21") in the VAT rows.
QString mf(const char* text) { return FormatMoney(m(text)); }

// The texts of one band's lines; empty when the band is not printed.
QStringList band(const TicketLayout& t, const char* name) {
    // A band that exists without lines gives the same empty list as a missing one, so isEmpty() on
    // the result cannot tell the two apart.
    QStringList out;
    if (const TicketBand* b = t.band(QString::fromLatin1(name)))
        for (const TicketLine& l : b->lines) out << l.text();
    return out;
}

class TicketsTest : public DataTest {
protected:
    void SetUp() override {
        DataTest::SetUp();
        // Without a database data_ is null, and the rest of the setup dereferences it.
        if (!data_) return;
        // A sale is booked on the open session of its point of sale, so this number must match the
        // one given to OpenCashSession below.
        ws().Pos = 2;
        ws().TicketText1 = "Thank you";
        CurrentUser().Number = 7;
        CurrentUser().Name = "Desk";
        execSql(d(), "INSERT INTO Registration (ID, Name, Address, ZipCode, City, Phone, URL, CompanyVatNo) "
                     "VALUES (1, 'Sport Club', 'Main Street 1', '9000', 'Gent', '09 123', 'club.example', 'BE0123')");
        // Two of these values come back on the tickets: 4021 behind the member's name, and 30 as
        // the club-card balance before anything is booked.
        execSql(d(), "INSERT INTO Members (Number, Name, Lastname, IDMethod, Amount) VALUES (?, 'Anna', 'Peeters', 4021, 30)",
                {kMember});
        OpenCashSession(*data_, 2, 7, Money(), kDay);
        execSql(d(), "INSERT INTO Products (Name, Vat) VALUES ('Water', 21)");
        // MAX(ID) is the row just inserted only as long as nothing else is inserted in between.
        // The tests below read their new IDs in the same way, directly after the insert.
        water_ = scalar(d(), "SELECT MAX(ID) FROM Products").toInt();
    }
    // A sale of 42.30 (two waters, 30.00 at 21 %, and a coffee, 12.30 at 6 %) paid in cash.
    int bookSale(const char* tendered, PaymentScreenState& state) {
        // The amount due stays 42.30 whatever is tendered, so "50.00" books a sale with 7.70
        // change and "42.30" an exact one. BookPayment leaves the order number in state. The
        // result is checked with EXPECT because ASSERT cannot be used in a function that returns a
        // value.
        PaymentInput in;
        in.paymentMethod = pmCash;
        in.amount = in.origAmount = m("42.30");
        in.tendered = m(tendered);
        in.date = kDay;
        in.memberNumber = kMember;
        // The braces fill the fields by position: product, name, quantity, line total, unit price,
        // VAT rate. The ticket prints the unit price before the total, the other way round. The
        // coffee has no product row and takes -1.
        in.sale.lines = {{water_, "Water", 2, m("30.00"), m("15.00"), 21}, {-1, "Coffee", 1, m("12.30"), m("12.30"), 6}};
        EXPECT_EQ(BookPayment(*data_, state, in).result, BookingResult::Booked);
        return state.orderNo;
    }
    // The pay line is fixed at 42.30, the total of bookSale(). Nothing works out the change here,
    // so the caller must pass two amounts that fit: 50.00 received goes with 7.70.
    static TicketPayState paidInCash(const char* received, const char* change) {
        TicketPayState p;
        p.open = true;
        p.clientKnown = true;
        p.received = m(received);
        p.changeGiven = m(change);
        p.payLineNames = {GetCaption(142)};
        p.payLineAmounts = {mf("42.30")};
        return p;
    }
    TicketContext ctx() const {
        TicketContext c = StandardTicketContext(kMember, "Bart");
        c.now = QDateTime(kDay, QTime(10, 30));
        return c;
    }
    int water_ = 0;
};

TEST_P(TicketsTest, SaleTicketListsLinesVatLowerRateFirstPaidByAndChange) {
    PaymentScreenState state;
    const int orderNo = bookSale("50.00", state);
    const TicketLayout t = BuildSaleTicket(*data_, orderNo, paidInCash("50.00", "7.70"), ctx());
    ASSERT_FALSE(t.isEmpty());
    const QStringList title = band(t, "title");
    EXPECT_EQ(title.mid(0, 6), (QStringList{"Sport Club", "Main Street 1", "9000 Gent", "tel. 09 123", "club.example", "BE0123"}));
    EXPECT_TRUE(title.join('|').contains("Anna Peeters " + GetCaption(786) + ": 4021"));
    EXPECT_TRUE(title.join('|').contains(GetCaption(384) + " : Bart"));
    EXPECT_EQ(band(t, "detail"), (QStringList{"2 Water " + mf("15.00") + " " + mf("30.00"),
                                              "1 Coffee " + mf("12.30") + " " + mf("12.30")}));
    EXPECT_EQ(band(t, "summary").at(1), GetCaption(166) + " " + mf("42.30"));
    const QStringList vat = band(t, "vat");
    // One row of captions and one per VAT rate. A shorter list has to end the test here, since
    // at(2) below would be out of range.
    ASSERT_EQ(vat.size(), 3);
    // The coffee was booked last but has the lower rate. 12.30 / 1.06 = 11.604, so 11.60 excluding
    // and 0.70 VAT; the columns are excluding, rate, VAT, including.
    EXPECT_EQ(vat.at(1), mf("11.60") + " " + mf("6") + " " + mf("0.70") + " " + mf("12.30"));
    EXPECT_EQ(vat.at(2), mf("24.79") + " " + mf("21") + " " + mf("5.21") + " " + mf("30.00"));
    EXPECT_EQ(band(t, "paidBy"), (QStringList{GetCaption(212), GetCaption(142) + " " + mf("42.30")}));
    // The change stands above the money received and is printed as a negative amount: 42.30 -
    // 50.00 = -7.70.
    EXPECT_EQ(band(t, "change"), (QStringList{GetCaption(785) + "      " + mf("-7.70") + " " + GetCaption(142),
                                              GetCaption(408) + "      " + mf("50.00") + " " + GetCaption(142)}));
    EXPECT_TRUE(band(t, "clubCard").isEmpty());
    EXPECT_EQ(band(t, "texts"), (QStringList{"Thank you", "", ""}));
}

// The bytes the ticket printer gets for that sale, byte for byte (VELDESK_UPDATE_GOLDEN=1
// writes them anew).
TEST_P(TicketsTest, SaleReceiptIsTheGoldenEscPosFile) {
    PaymentScreenState state;
    // The update below has no WHERE and gives 10:29 to all booked payments, which is enough as
    // this test books one. It has to run before the ticket is built, because the ticket takes the
    // time from that row.
    const int orderNo = bookSale("50.00", state);
    // The ticket prints the moment the payment was booked: fixed here, as the rest of the file.
    execSql(d(), "UPDATE BookedPayments SET BookTime = ?", {QTime(10, 29)});
    const QByteArray bytes = encodeEscPos(BuildSaleTicket(*data_, orderNo, paidInCash("50.00", "7.70"), ctx()));
    EXPECT_EQ(bytes, goldenFile(QStringLiteral("pos/golden/sale_receipt.escpos"), bytes));
}

TEST_P(TicketsTest, SaleTicketBlocksFollowTheScreen) {
    PaymentScreenState state;
    // One order serves all the cases below. Only the pay state and the context change between the
    // builds, so a block that comes or goes does so because of them and not because of the booked
    // rows.
    const int orderNo = bookSale("42.30", state);
    // Paid exactly: no change block.
    EXPECT_TRUE(band(BuildSaleTicket(*data_, orderNo, paidInCash("42.30", "0"), ctx()), "change").isEmpty());
    // Overpaid on a card: the overpayment twice.
    TicketPayState over = paidInCash("45.00", "0");
    // 45.00 received for 42.30 leaves 2.70. It is passed as overpaid and not as change, so
    // changeGiven stays 0.
    over.overpaid = m("2.70");
    over.overpaidRowName = "Visa " + GetCaption(1078);
    EXPECT_EQ(band(BuildSaleTicket(*data_, orderNo, over, ctx()), "change"),
              (QStringList{GetCaption(1312) + "  " + mf("2.70"), "Visa " + GetCaption(1078) + "  " + mf("2.70")}));
    // The club card used: its balance as the member record holds it.
    TicketPayState card = paidInCash("42.30", "0");
    // The sale was booked in cash, so the balance is still the 30.00 from SetUp.
    card.clubCardUsed = true;
    EXPECT_EQ(band(BuildSaleTicket(*data_, orderNo, card, ctx()), "clubCard"), (QStringList{GetCaption(790) + " " + mf("30.00")}));
    // A reprint without the screen: header, lines, total, VAT and texts only.
    const TicketLayout reprint = BuildSaleTicket(*data_, orderNo, TicketPayState{}, ctx());
    QStringList names;
    for (const TicketBand& b : reprint.bands) names << b.name;
    // Comparing the whole list of names also catches an extra block or a changed order, which a
    // check per band would let through.
    EXPECT_EQ(names, (QStringList{"title", "columns", "detail", "summary", "vat", "texts"}));
    // The open screen without a known client names nobody.
    TicketPayState anonymous = paidInCash("42.30", "0");
    // The context still has kMember as current member, so this flag alone keeps the name off the
    // ticket.
    anonymous.clientKnown = false;
    EXPECT_FALSE(band(BuildSaleTicket(*data_, orderNo, anonymous, ctx()), "title").join('|').contains("Peeters"));
    // The change of payment method names the order's member, whoever is current.
    TicketContext change = ctx();
    // With no current member the name can only come from the order.
    change.currentMember = 0;
    change.changeOfMethodOpen = true;
    EXPECT_TRUE(band(BuildSaleTicket(*data_, orderNo, TicketPayState{}, change), "title").join('|').contains("Anna Peeters"));
    // No such order: nothing prints.
    EXPECT_TRUE(BuildSaleTicket(*data_, orderNo + 100, TicketPayState{}, ctx()).isEmpty());
}

TEST_P(TicketsTest, ReceiptChoiceAndCopies) {
    PaymentScreenState state;
    const int orderNo = bookSale("50.00", state);
    RecordingTicketPrinter printer;
    const TicketSink sink = EscPosTicketSink(printer);
    PaymentScreen sale;
    sale.Kind = pkProducts;
    sale.OrderWritten = true;
    sale.OrderNo = orderNo;
    sale.PayLineAmounts = {mf("42.30")};
    ReceiptSources src;
    src.currentMember = kMember;
    // The last two numbers before the sink are copy counts: 2 applies to a sale, 1 to the other
    // kinds that print. The return value is the number of tickets printed.
    EXPECT_EQ(PrintPaymentReceipt(*data_, sale, src, 1, 2, sink), 2);
    ASSERT_EQ(printer.jobs.size(), 2);
    EXPECT_EQ(printer.jobs.at(0), printer.jobs.at(1));
    EXPECT_TRUE(printer.jobs.at(0).contains("Water"));

    // No booked order: a receipt reads what was booked, so nothing prints and no order is made.
    PaymentScreen unwritten = sale;
    unwritten.OrderWritten = false;
    unwritten.OrderNo = 0;
    const int orders = scalar(d(), "SELECT COUNT(*) FROM Orders").toInt();
    // The two jobs of the first sale are still in the list and would make the check for an empty
    // one fail.
    printer.jobs.clear();
    EXPECT_EQ(PrintPaymentReceipt(*data_, unwritten, src, 1, 1, sink), 0);
    EXPECT_TRUE(printer.jobs.isEmpty());
    EXPECT_FALSE(unwritten.OrderWritten);
    EXPECT_EQ(scalar(d(), "SELECT COUNT(*) FROM Orders").toInt(), orders);

    // The flags go before the kind: a basket turns a product sale into a basket ticket with one
    // copy, and a credit or a company gives no receipt, even for an inscription. The last column
    // follows from the counts 1 and 2 given to PlanReceipt; as they differ, a kind that takes the
    // wrong one is noticed.
    const struct { int kind; bool credit; bool company; bool basket; ReceiptKind expected; int copies; } cases[] = {
        {pkProducts, false, false, false, ReceiptKind::Sale, 2},
        {pkInscription, false, false, false, ReceiptKind::Inscription, 1},
        {pkMembership, false, false, false, ReceiptKind::Membership, 1},
        {pkKeyLinkInscriptions, false, false, false, ReceiptKind::DayVisit, 1},
        {pkReservation, false, false, false, ReceiptKind::Reservation, 1},
        {pkClubCardCredit, false, false, false, ReceiptKind::ClubCard, 1},
        {pkMinuteCard, false, false, false, ReceiptKind::MinutesCard, 1},
        {pkProducts, false, false, true, ReceiptKind::Basket, 1},
        {pkProducts, true, false, false, ReceiptKind::None, 0},
        {pkProducts, false, true, false, ReceiptKind::None, 0},
        {pkInscription, false, true, false, ReceiptKind::None, 0},
    };
    for (const auto& c : cases) {
        PaymentScreen s;
        s.Kind = c.kind;
        s.CreditMode = c.credit;
        s.Company = c.company;
        s.BasketMode = c.basket;
        s.PayLineAmounts = {mf("50.00")};
        const ReceiptPlan plan = PlanReceipt(s, 1, 2);
        EXPECT_EQ(plan.kind, c.expected) << c.kind;
        EXPECT_EQ(plan.copies, c.copies) << c.kind;
    }
    PaymentScreen none;
    // Zero copies of a sale plan no receipt at all, rather than a Sale with nothing to print.
    EXPECT_EQ(PlanReceipt(none, 1, 0).kind, ReceiptKind::None);

    // A credit prints nothing at all.
    printer.jobs.clear();
    // This copy keeps the booked order that printed twice above, so only CreditMode can stop it
    // from printing.
    PaymentScreen credit = sale;
    credit.CreditMode = true;
    EXPECT_EQ(PrintPaymentReceipt(*data_, credit, src, 1, 2, sink), 0);
    EXPECT_TRUE(printer.jobs.isEmpty());
}

TEST_P(TicketsTest, ClubCardTopUpShowsLoadedBeforeAndAfter) {
    PaymentScreenState state;
    PaymentInput in;
    in.kind = PaymentKind::ClubCard;
    in.paymentMethod = pmCash;
    in.amount = in.origAmount = in.tendered = m("50.00");
    in.date = kDay;
    in.memberNumber = kMember;
    const BookingOutcome out = BookPayment(*data_, state, in);
    ASSERT_EQ(out.result, BookingResult::Booked);
    // front() below is undefined on an empty list, so the test has to end here if no payment was
    // returned.
    ASSERT_FALSE(out.bookedPaymentIds.empty());
    TicketPayState pay;
    pay.open = true;
    pay.payLineNames = {GetCaption(142)};
    pay.payLineAmounts = {mf("50.00")};
    const TicketLayout t = BuildClubCardTicket(*data_, kMember, mf("50.00"), true, out.bookedPaymentIds.front(), pay, ctx());
    // The member starts with 30.00 and loads 50.00, so the balance after is 30 + 50 = 80. The
    // lines differ in form: the first ends in a space, the second has the euro sign attached, the
    // third is a bare number without decimals.
    EXPECT_EQ(band(t, "amounts"), (QStringList{GetCaption(1486) + " " + mf("50.00") + " ",
                                               GetCaption(1488) + " " + mf("30.00") + QChar(0x20AC),
                                               GetCaption(1489) + " " + QStringLiteral("80")}));
    EXPECT_TRUE(band(t, "title").join('|').contains(QLocale().toString(kDay, QLocale::ShortFormat)));
    EXPECT_TRUE(band(t, "vat").isEmpty());
    EXPECT_TRUE(band(t, "change").isEmpty());
    EXPECT_FALSE(band(t, "paidBy").isEmpty());
}

TEST_P(TicketsTest, ReservationAndDayVisitTakeTheVatOutOfTheAmount) {
    execSql(d(), "INSERT INTO Resourses (Name, VatPercent) VALUES ('Court 1', 21)");
    const int res = scalar(d(), "SELECT MAX(ID) FROM Resourses").toInt();
    // CliNum 0 points to no member, so this line is printed under its own Cliname.
    execSql(d(), "INSERT INTO ReservDetails (ResID, CliType, CliNum, Cliname) VALUES (?, 2, 0, 'Guest Jan')", {res});
    const int guestLine = scalar(d(), "SELECT MAX(ID) FROM ReservDetails").toInt();
    // Cliname is only 'x' here, so "Anna Peeters" on the ticket has to come from the member
    // record.
    execSql(d(), "INSERT INTO ReservDetails (ResID, CliType, CliNum, Cliname) VALUES (?, 0, ?, 'x')", {res, kMember});
    const int memberLine = scalar(d(), "SELECT MAX(ID) FROM ReservDetails").toInt();
    TicketPayState pay;
    pay.open = true;
    pay.qty = 1;
    const TicketLayout t = BuildClientReservationTicket(*data_, res, mf("10.00"), guestLine, 0, pay, ctx());
    EXPECT_DOUBLE_EQ(t.pageWidthMm, 80.0);
    // 10.00 / 1.21 = 8.264, so 8.26 excluding and 1.74 VAT. The columns are including, excluding,
    // VAT and quantity, an order unlike that of the VAT rows.
    EXPECT_EQ(band(t, "detail"), (QStringList{"Court 1 " + mf("10.00") + " " + mf("8.26") + " " + mf("1.74") + " 1"}));
    const QString title = band(t, "title").join('|');
    EXPECT_TRUE(title.contains("Guest Jan"));
    EXPECT_FALSE(title.contains(GetCaption(786) + ":"));
    EXPECT_TRUE(band(BuildClientReservationTicket(*data_, res, mf("10.00"), memberLine, 0, pay, ctx()), "title")
                    .join('|')
                    .contains("Anna Peeters " + GetCaption(786) + ": 4021"));
    EXPECT_TRUE(BuildClientReservationTicket(*data_, res + 1, mf("10.00"), guestLine, 0, pay, ctx()).isEmpty());

    KeyLinkDailyLine day;
    day.inscription = "Day pass";
    day.vatPercent = 21;
    day.qty = 2;
    // This is the amount for both visits, not the price of one: the VAT is taken out of 10.00
    // once, and 10.00 is printed beside the quantity 2.
    day.inclVat = m("10.00");
    const TicketLayout visit = BuildDayVisitTicket(*data_, {SplitDailyLine(day)}, pay, ctx());
    EXPECT_EQ(band(visit, "detail"), (QStringList{"2 Day pass " + mf("1.74") + " " + mf("10.00")}));
    EXPECT_EQ(band(visit, "vat").at(1), mf("8.26") + " " + mf("21") + " " + mf("1.74") + " " + mf("10.00"));
    EXPECT_EQ(band(visit, "title").at(1), "Main Street 1 , 9000 , Gent");
}

TEST_P(TicketsTest, BasketTicketHasNoVatNorPaidBy) {
    TicketPayState pay = paidInCash("20.00", "1.50");
    const int bp = AppendBookedPayment(*data_, NewBookedPayment{kMember, kDay, 0, 0, "Basket"});
    const TicketLayout t = BuildBasketTicket(*data_, {{2, "Water", m("15.30"), m("18.50")}}, bp, "Anna Peeters", false, pay, ctx());
    EXPECT_EQ(band(t, "summary").at(1), GetCaption(166) + " 18.50");
    EXPECT_TRUE(band(t, "vat").isEmpty());
    // The pay state does hold a pay line, so the block is left out by the basket ticket itself and
    // not for want of input.
    EXPECT_TRUE(band(t, "paidBy").isEmpty());
    // 20.00 - 18.50 = 1.50. The sale ticket's second line, with the money received, does not
    // appear here.
    EXPECT_EQ(band(t, "change"), (QStringList{GetCaption(785) + "      " + mf("-1.50") + " " + GetCaption(142)}));
    EXPECT_TRUE(BuildBasketTicket(*data_, {}, bp, "Anna", false, pay, ctx()).isEmpty());
}

TEST(InscriptionVat, RowsSplitByTheTypesParts) {
    InscriptionTypeVat type;
    type.amountInclVat = m("30");
    type.vatPercent = 6;
    type.amountInclVat1 = m("70");
    type.vat2 = 21;
    type.advancedPayment = m("20");
    type.vat3 = 0;
    const auto rows = InscriptionVatRows(type, 1, m("50"));
    ASSERT_EQ(rows.size(), 2u);
    // A payment is spread over the parts by their share in the price of 30 + 70: 50 x 30 / 100 =
    // 15.00 and 50 x 70 / 100 = 35.00.
    EXPECT_EQ(rows[0].incl, m("15.00"));
    EXPECT_EQ(RoundToCents(rows[0].vat), m("0.85"));
    EXPECT_EQ(rows[1].incl, m("35.00"));
    EXPECT_EQ(RoundToCents(rows[1].vat), m("6.07"));
    // Each part's excluding amount in whole cents.
    EXPECT_EQ(rows[0].excl, m("14.15"));
    // 15.00 / 1.06 = 14.151 gives 14.15, which leaves 0.85; 35.00 / 1.21 = 28.926 gives 28.93,
    // which leaves 6.07. Excluding and VAT add up to the paid amount again.
    EXPECT_EQ(rows[0].vat, m("0.85"));
    EXPECT_EQ(rows[1].excl, m("28.93"));
    EXPECT_EQ(rows[1].vat, m("6.07"));
    // The advance payment has one part; a negative selector or nothing paid gives no row.
    const auto advance = InscriptionVatRows(type, 0, m("50"));
    ASSERT_EQ(advance.size(), 1u);
    // Selector 0 takes its rate from vat3 and leaves the two instalment parts out.
    EXPECT_EQ(advance[0].vatPercent, 0);
    EXPECT_TRUE(InscriptionVatRows(type, -1, m("50")).empty());
    EXPECT_TRUE(InscriptionVatRows(type, 1, m("0")).empty());
    // Three instalments at one rate: one row with their sums.
    InscriptionTypeVat single;
    single.amountInclVat = m("40");
    single.vatPercent = 21;
    std::vector<InscriptionVatRow> all;
    for (int i = 1; i <= 3; ++i) {
        const auto r = InscriptionVatRows(single, i, m("40"));
        all.insert(all.end(), r.begin(), r.end());
    }
    const auto grouped = GroupVatRows(all);
    ASSERT_EQ(grouped.size(), 1u);
    EXPECT_EQ(grouped[0].incl, m("120"));
    // The sums of the cent rows (3 x 33.06 and 3 x 6.94), not of 33.0579 rounded once.
    EXPECT_EQ(grouped[0].excl, m("99.18"));
    // Splitting 120 in one go would give 99.17 and 20.83, a cent away from what the three rows add
    // up to.
    EXPECT_EQ(grouped[0].vat, m("20.82"));
}

TEST_P(TicketsTest, InscriptionReceiptSplitsItsVatAndMembershipHasOneRate) {
    execSql(d(), "INSERT INTO InscrTypes (Name, AmountInclVAT, VATPercent, AmountInclVat1, VAT2) VALUES ('Fitness', 30, 6, 70, 21)");
    const int type = scalar(d(), "SELECT MAX(ID) FROM InscrTypes").toInt();
    execSql(d(), "INSERT INTO Inscriptions (ClientID, SubscrID) VALUES (?, ?)", {kMember, type});
    const int inscription = scalar(d(), "SELECT MAX(ID) FROM Inscriptions").toInt();
    NewBookedPayment row{kMember, kDay, kBookedInscription, inscription, "Fitness"};
    row.AmountInclVat = row.AmountPaid = m("50");
    row.PaymentStatus = 1;
    // PeriodVisit is passed as an extra column beside the fields of row. BookedPaymentPaidParts
    // gets only the payment's ID below, so the instalment has to be stored with the payment.
    const int bp = AppendBookedPaymentWith(*data_, row, {{"PeriodVisit", 1}});

    // Reprinted from the payments overview: the booked payment's instalment, no payment blocks.
    InscriptionReceiptInput in;
    in.inscriptionId = inscription;
    in.amountText = mf("50.00");
    in.paidParts = BookedPaymentPaidParts(*data_, bp);
    in.bookedPaymentId = bp;
    const TicketLayout t = BuildInscriptionReceipt(*data_, in, TicketPayState{}, ctx());
    EXPECT_DOUBLE_EQ(t.pageWidthMm, 80.0);
    EXPECT_EQ(band(t, "detail"), (QStringList{"Fitness " + mf("50.00")}));
    // The same split as in InscriptionVat, this time from the type's database row: 50.00 over 30
    // at 6 % and 70 at 21 %.
    EXPECT_EQ(band(t, "vat"), (QStringList{GetCaption(155) + " " + GetCaption(118) + " " + GetCaption(173) + " " + GetCaption(154),
                                           mf("14.15") + " " + mf("6") + " " + mf("0.85") + " " + mf("15.00"),
                                           mf("28.93") + " " + mf("21") + " " + mf("6.07") + " " + mf("35.00")}));
    EXPECT_TRUE(band(t, "paidBy").isEmpty());
    EXPECT_TRUE(band(t, "change").isEmpty());
    EXPECT_TRUE(band(t, "title").join('|').contains(QLocale().toString(kDay, QLocale::ShortFormat)));

    // A type that is gone: the band prints its captions only.
    in.inscriptionId = inscription + 1;
    EXPECT_EQ(band(BuildInscriptionReceipt(*data_, in, TicketPayState{}, ctx()), "vat").size(), 1);

    execSql(d(), "INSERT INTO MShipsTypes (Name, VATPercent) VALUES ('Gold', 21)");
    execSql(d(), "INSERT INTO MemberShips (MShipID, ClientID) VALUES (?, ?)",
            {scalar(d(), "SELECT MAX(ID) FROM MShipsTypes").toInt(), kMember});
    InscriptionReceiptInput ms;
    ms.membership = true;
    ms.membershipId = scalar(d(), "SELECT MAX(ID) FROM MemberShips").toInt();
    ms.amountText = mf("121.00");
    EXPECT_EQ(band(BuildInscriptionReceipt(*data_, ms, TicketPayState{}, ctx()), "vat").at(1),
              mf("100.00") + " " + mf("21") + " " + mf("21.00") + " " + mf("121.00"));
    ms.membershipId += 1;
    // An inscription that is not found still prints the captions; a membership that is not found
    // leaves the band empty.
    EXPECT_TRUE(band(BuildInscriptionReceipt(*data_, ms, TicketPayState{}, ctx()), "vat").isEmpty());
}

VELDESK_INSTANTIATE_ENGINES(TicketsTest);

}  // namespace
