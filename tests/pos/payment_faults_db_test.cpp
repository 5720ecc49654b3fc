// Payments at the register that once went wrong, each a case on a club of its own: a refund,
// what the grid charged, items paid meanwhile at another desk or by the bank, a basket paid by
// card, a direct debit after a part payment, a session closed meanwhile, the register's own
// staff member, a card overpayment, credit mode. Each case checks the rows, the till and the
// message the cashier sees.
#include "core/base/shared_codes.h"
#include "core/db/sql.h"
#include "core/settings/workstation_settings.h"
#include "core/users/current_user.h"
#include "ledger/booked_payments.h"
#include "ledger/cash_sessions.h"
#include "ledger/payment_booking.h"
#include "pos/basket.h"
#include "pos/cash_count.h"
#include "pos/payment_service.h"
#include "pos/register_sale.h"
#include "tests/support/test_db.h"

#include <QLocale>

namespace vd {
// Runs a table of payment cases against the booking code without a window. One parameterised test
// walks the table and hands the fixture to each case; between cases freshClub() tears the database
// down and sets it up again. Most cases ring up a sale, wrap it in a payment session and call the
// screen's click handlers, while others pass a PaymentInput straight to BookPayment; both then
// read back rows, till and messages. PrintTo stands in namespace vd because googletest finds it
// through the argument's namespace, and it makes a failed comparison show amounts as text.
inline void PrintTo(Money v, std::ostream* os) { *os << v.toString().toStdString(); }
}  // namespace vd

using namespace vd;
using namespace vd::test;

namespace {

constexpr int kCard = 10;  // a card button of the club, which earns points
constexpr int kMember = 21;
constexpr int kLogin = 7;   // the program's login
constexpr int kStaff = 9;   // the staff member logged on at the register
// One set day for the session, the sale and the instalments, so that no case depends on the date
// it runs on.
const QDate kDay(2026, 5, 4);

Money m(const char* text) { return Money::fromString(QString::fromLatin1(text)); }

using Rows = std::vector<std::pair<int, Money>>;

// The cases are free lambdas, not members, so the helpers and state they use are public, while
// SetUp and TearDown stay protected and are reached through freshClub().
class PaymentFaults : public DataTest {
protected:
    void SetUp() override {
        DataTest::SetUp();
        // data_ stays null when the engine has no server. The test body checks for that again
        // before it runs a case.
        if (!data_) return;
        // The cases type amounts as text, such as 20.00 and 57.70, so the separator has to be a
        // dot whatever the machine's locale says. TearDown takes the setting back.
        setDecimalSeparator(QLatin1Char('.'));
        ws().Pos = 2;
        ws().CRLocation = 3;
        CurrentUser().Number = kLogin;
        execSql(d(), "INSERT INTO PaymentMethods (ID, Type, Name, GivePoints) VALUES (?, 5, 'Card', ?)", {kCard, true});
        execSql(d(), "INSERT INTO Members (Number, Name, Lastname, Status, Amount) VALUES (?, 'Ann', 'Other', 2, 0)", {kMember});
        // The 100.00 is the drawer's opening amount. It is not part of Registered, which is why
        // registered() still reads zero before the first payment.
        salesDay_ = OpenCashSession(*data_, 2, kLogin, m("100.00"), kDay);
        water_ = product("Water", "15.00", 21);
        coffee_ = product("Coffee", "12.30", 6);
    }
    void TearDown() override {
        setDecimalSeparator(QChar());
        DataTest::TearDown();
    }

public:
    // Each case runs on a fresh club (a test database of its own).
    void freshClub() {
        TearDown();
        // SetUp does not touch these three members, so lines, sale and messages of the previous
        // case would otherwise run on into the next one. The messages matter most, as cases
        // compare the whole list.
        lines_ = SaleLines();
        sale_ = RegisterSale();
        messages.clear();
        SetUp();
    }
    TData& data() { return *data_; }
    int product(const char* name, const char* price, double vat) {
        execSql(d(), "INSERT INTO Products (Name, PriceInclVAT, Vat, IsCounted, Stock) VALUES (?, ?, ?, ?, 10)",
                {name, m(price).toVariant(), vat, false});
        // Returns the id just given out, read as the highest one; this holds because nothing else
        // inserts into the case's own database.
        return scalar(d(), "SELECT MAX(ID) FROM Products").toInt();
    }
    // The price is the caller's, not the catalogue's, so a case can charge something other than
    // what the database would work out.
    static ProductSlot slot(int id, const char* name, const char* price, double vat) {
        ProductSlot s;
        s.ProductId = id;
        s.Name = QString::fromLatin1(name);
        s.UnitPrice = m(price);
        s.Vat = vat;
        return s;
    }
    // The sale of 42.30 (two waters and a coffee) rung up for nobody, then given to `member`.
    void ringUp(int member = 0, bool returnMode = false) {
        // The products are added while sale_.client is still empty and the member is read
        // afterwards, so no reduction of his reaches the lines. Lines already present are not
        // cleared, hence one call per club. With returnMode the same goods come to -42.30.
        lines_.returnMode = returnMode;
        lines_.addProduct(slot(water_, "Water", "15.00", 21), sale_.client);
        lines_.addProduct(slot(water_, "Water", "15.00", 21), sale_.client);
        lines_.addProduct(slot(coffee_, "Coffee", "12.30", 6), sale_.client);
        sale_.lines = &lines_;
        sale_.memberNo = member;
        if (member) sale_.client = ReadSaleClient(*data_, member, kDay);
        sale_.userNo = kLogin;
        sale_.returnMode = returnMode;
        sale_.sessionDate = QDateTime(kDay, QTime(8, 0));
    }
    // Builds the session from sale_ as it stands at the call, so ringUp() and changes such as
    // another userNo must come first. Message numbers land in messages instead of being shown; the
    // context carries a case's own answers, for instance to the cash-back question.
    PaymentSession registerPayment(PaymentContext context = {}) {
        PaymentSession s = RegisterSalePayment(*data_, ReadPaymentSetUp(*data_, ws(), 4, sale_.memberNo, false), sale_,
                                               std::move(context));
        s.service->attach(&s.screen);
        s.screen.setHooks(s.service->hooks([this](int msg) { messages.push_back(msg); }));
        return s;
    }
    // Adds an instalment of the member with nothing paid yet and returns its id. The whole amount
    // goes in as net with VAT 0, so net and VAT still add up to the total. With booked set it
    // stands for one the bank has collected.
    int instalment(const char* incl, bool booked) {
        execSql(d(), "INSERT INTO MonthlyPayments (Type, OrderNoSubscrID, ClientID, Name, ActDate, AmountExclvat, AmountVAT, "
                     "AmountInclVAT, AmountPaid, Booked) VALUES (1, 40, ?, 'Fitness', ?, ?, 0, ?, 0, ?)",
                {kMember, kDay, m(incl).toVariant(), m(incl).toVariant(), booked});
        return scalar(d(), "SELECT MAX(ID) FROM MonthlyPayments").toInt();
    }
    // The condition is pasted into the statement as it is; values belong in p, bound to its
    // placeholders.
    int count(const QString& table, const QString& where = "1 = 1", const QVariantList& p = {}) const {
        return scalar(d(), "SELECT COUNT(*) FROM " + table + " WHERE " + where, p).toInt();
    }
    Money money(const QString& sql, const QVariantList& p = {}) const { return Money::fromVariant(scalar(d(), sql, p)); }
    // Zero stands for the session opened in SetUp; a case with a second session passes that one's
    // number. A NULL till figure reads as zero.
    Money registered(int salesDay = 0) const {
        return money("SELECT COALESCE(Registered, 0) FROM cashreg WHERE SalesDay = ?", {salesDay ? salesDay : salesDay_});
    }
    // Ordered by id, so the list follows the order of booking. Comparing it whole checks number,
    // types and amounts at once: a row too many fails as surely as a wrong amount.
    Rows rows() const {
        Rows out;
        QSqlQuery q = execSql(d(), "SELECT Type, AmountPaid FROM BookedPayments ORDER BY ID");
        while (q.next()) out.emplace_back(q.value(0).toInt(), Money::fromVariant(q.value(1)));
        return out;
    }

    SaleLines lines_;
    RegisterSale sale_;
    std::vector<int> messages;
    int salesDay_ = 0;
    int water_ = 0;
    int coffee_ = 0;
};

class PaymentFaults;
struct FaultCase {
    const char* name;
    std::function<void(PaymentFaults&)> run;
};

// The table is built at the first call and kept, so every engine's run goes through the same cases
// in the same order.
const std::vector<FaultCase>& faultCases() {
    static const std::vector<FaultCase> cases = {
        {"a cash refund lowers the till by its amount, and the correct count closes the session",
         [](PaymentFaults& t) {
             t.ringUp(0, true);
             PaymentSession s = t.registerPayment();
             EXPECT_EQ(s.screen.Amount, m("-42.30"));
             // Nothing was typed as received, so the click settles the full amount, here the whole
             // -42.30.
             s.screen.fcSBCashClick();
             EXPECT_EQ(t.rows(), (Rows{{kBookedProduct, m("-42.30")}}));
             EXPECT_EQ(t.registered(), m("-42.30"));
             // 100.00 in the drawer at the start, 42.30 handed back: 57.70 counted is right.
             CashCountRequest r;
             r.closing = true;
             r.salesDay = t.salesDay_;
             r.scope = {2, 0, kLogin};
             r.userNumber = kLogin;
             r.checkOnClose = true;
             r.printZState = false;
             r.now = QDateTime(kDay, QTime(18, 0));
             bool asked = false;
             CashCountHooks hooks;
             // Notes that the question was asked and answers no. A count the closing disagrees
             // with would therefore show in asked rather than pass unnoticed.
             hooks.confirmDifference = [&](const QString&, const QString&) { return asked = true, false; };
             EXPECT_EQ(SaveCashCount(t.data(), r, QStringLiteral("57.70"), hooks), CashCountResult::Saved);
             EXPECT_FALSE(asked);  // message 234 is not shown
         }},
        {"the order, the payment and the till carry what the grid charged",
         [](PaymentFaults& t) {
             // The member's status takes 20 % off the water in the catalogue; the grid charged
             // the full price (rung up before the member was chosen) and he paid that.
             execSql(t.data().database(), "INSERT INTO StatRed (ProdID, Status, Reduction) VALUES ((SELECT MIN(ID) FROM Products), 2, 20)");
             // Pricing the water again at booking would give 15.00 less 20 % = 12.00, and 12.00 +
             // 12.00 + 12.30 = 36.30. The checks below want 42.30 in the order, its lines, the
             // payment and the till alike.
             t.ringUp(kMember);
             PaymentSession s = t.registerPayment();
             EXPECT_EQ(s.screen.Amount, m("42.30"));
             s.screen.fcSBCashClick();
             EXPECT_TRUE(s.screen.Booked);
             EXPECT_EQ(t.money("SELECT AmountInclVAT FROM Orders"), m("42.30"));
             EXPECT_EQ(t.money("SELECT SUM(PriceInclVAT) FROM OrdersList"), m("42.30"));
             EXPECT_EQ(t.rows(), (Rows{{kBookedProduct, m("42.30")}}));
             EXPECT_EQ(t.money("SELECT AmountInclVat FROM BookedPayments"), m("42.30"));
             EXPECT_EQ(t.registered(), m("42.30"));
         }},
        {"instalments paid meanwhile by the bank are refused and nothing is counted",
         [](PaymentFaults& t) {
             const int open = t.instalment("30.00", false);
             const int byBank = t.instalment("30.00", true);
             PaymentContext context;
             // Two instalments of 30.00 make the 60.00 asked for, one of them already collected.
             // The payment stands or falls as a whole: the open one must stay unpaid too, not be
             // booked for its own 30.00.
             context.monthlyPaymentIds = {open, byBank};
             context.severalMonths = true;
             PaymentSession s = InstalmentPayment(t.data(), ReadPaymentSetUp(t.data(), ws(), 4, kMember, false), m("60.00"),
                                                  std::move(context));
             s.screen.setHooks(s.service->hooks([&t](int msg) { t.messages.push_back(msg); }));
             s.screen.fcSBCashClick();
             EXPECT_FALSE(s.screen.Booked);
             EXPECT_EQ(t.messages, std::vector<int>{kMsgPaidAtAnotherDesk});
             EXPECT_TRUE(t.rows().empty());
             EXPECT_EQ(t.money("SELECT AmountPaid FROM MonthlyPayments WHERE ID = ?", {open}), Money());
             EXPECT_EQ(t.registered(), Money());
         }},
        {"a whole basket paid by card is paid exactly, nothing given back",
         [](PaymentFaults& t) {
             t.instalment("30.00", false);
             // The basket is collected under transaction number 77, and the payment input below
             // has to carry the same number.
             BasketRequest r = StandardBasketRequest(kMember, 77);
             r.today = kDay;
             CollectOpenItemsIntoBasket(t.data(), r);
             TakeAllBasketLines(t.data());
             PaymentInput in;
             in.kind = PaymentKind::WholeBasket;
             in.paymentMethod = kCard;
             in.tendered = m("30.00");
             in.date = kDay;
             in.memberNumber = kMember;
             in.basketMode = true;
             in.transactionNo = 77;
             in.basketLines = ReadBasketLines(t.data(), true);
             // in.amount is left at its default, so what is due has to come from this sum. 30.00
             // tendered against a basket of 30.00 leaves nothing overpaid; measured against an
             // amount of zero, the whole 30.00 would count as too much.
             for (const BasketLine& l : in.basketLines) in.basketAmount += l.amountInclVat;
             PaymentScreenState screen;
             const BookingOutcome out = BookPayment(t.data(), screen, in);  // no cash back is asked
             EXPECT_EQ(out.result, BookingResult::Booked);
             EXPECT_EQ(out.overpaid, Money());
             EXPECT_EQ(t.rows(), (Rows{{kBookedInscription, m("30.00")}}));
             EXPECT_EQ(t.registered(), Money());
         }},
        {"a direct debit after a part payment collects only the rest",
         [](PaymentFaults& t) {
             t.ringUp(kMember);
             PaymentSession s = t.registerPayment();
             // The cash covers 20.00 of 42.30 and leaves 22.30 open on the same screen, which the
             // direct debit then takes.
             s.screen.receivedText = QStringLiteral("20.00");
             s.screen.fcSBCashClick();
             s.screen.fcSBMonthlyClick();
             EXPECT_TRUE(s.screen.Booked);
             // The first payment already wrote the order; the second must join it, not write
             // another.
             EXPECT_EQ(t.count("Orders"), 1);
             EXPECT_EQ(t.money("SELECT AmountInclVAT FROM MonthlyPayments WHERE Type = 0"), m("22.30"));
             // Net and VAT have to shrink with the rest as well. Left at the full sale they would
             // add up to 42.30 beside a total of 22.30.
             EXPECT_EQ(t.money("SELECT AmountExclvat + AmountVAT FROM MonthlyPayments WHERE Type = 0"), m("22.30"));
             EXPECT_EQ(t.registered(), m("20.00"));
         }},
        {"a payment after another desk closed the session is refused",
         [](PaymentFaults& t) {
             t.ringUp();
             PaymentSession s = t.registerPayment();
             // Closed after the payment session was made, so the screen started out with an open
             // session. The refusal has to come from a check made at booking, not from what was
             // read at the start.
             const ClosedCashSession closed = CloseCashSessionChecked(t.data(), {2, 0, kLogin}, t.salesDay_, m("100.00"), kLogin,
                                                                      QDateTime(kDay, QTime(12, 0)));
             ASSERT_EQ(closed.outcome, CashSessionWrite::Done);
             s.screen.fcSBCashClick();
             EXPECT_FALSE(s.screen.Booked);
             EXPECT_EQ(t.messages, std::vector<int>{kMsgSessionClosedMeanwhile});
             // Counts cannot be negative, so a sum of zero means that both tables are empty: not
             // even the order may be left behind.
             EXPECT_EQ(t.count("BookedPayments") + t.count("Orders"), 0);
             EXPECT_EQ(t.count("BookedPayments", "Salesday = 0"), 0);
         }},
        {"the payment is the register's staff member's, on his own session",
         [](PaymentFaults& t) {
             ws().CashOpening = 1;  // sessions per user
             const int staffDay = OpenCashSession(t.data(), 2, kStaff, Money(), kDay);
             t.ringUp();
             // Set after ringUp(), which writes the login into userNo. CurrentUser() stays the
             // login, so a booking that took its user from there would show up in each check
             // below.
             t.sale_.userNo = kStaff;
             PaymentSession s = t.registerPayment();
             s.screen.fcSBCashClick();
             EXPECT_TRUE(s.screen.Booked);
             EXPECT_EQ(scalar(t.data().database(), "SELECT UserID FROM BookedPayments").toInt(), kStaff);
             EXPECT_EQ(scalar(t.data().database(), "SELECT UserID FROM Orders").toInt(), kStaff);
             EXPECT_EQ(scalar(t.data().database(), "SELECT Salesday FROM BookedPayments").toInt(), staffDay);
             EXPECT_EQ(t.registered(staffDay), m("42.30"));
             // The login's own session is open at the same point of sale and must not receive the
             // money.
             EXPECT_EQ(t.registered(), Money());
         }},
        {"a membership is paid once",
         [](PaymentFaults& t) {
             execSql(t.data().database(), "INSERT INTO MShipsTypes (Name) VALUES ('Gold')");
             execSql(t.data().database(),
                     "INSERT INTO MemberShips (MShipID, ClientID, VATPercent, PriceInclVat, AmountInclVat2, PaymentPeriods) "
                     "VALUES ((SELECT MAX(ID) FROM MShipsTypes), ?, 21, 60, 60, 2)",
                     {kMember});
             PaymentInput in;
             in.kind = PaymentKind::Membership;
             in.amount = in.tendered = m("60.00");
             in.date = kDay;
             in.memberNumber = kMember;
             in.membershipId = scalar(t.data().database(), "SELECT MAX(ID) FROM MemberShips").toInt();
             // Two separate screen states act as two desks. The second knows nothing of the first
             // booking, so its refusal must rest on what the database says is paid.
             PaymentScreenState first, second;
             EXPECT_EQ(BookPayment(t.data(), first, in).result, BookingResult::Booked);
             EXPECT_EQ(BookPayment(t.data(), second, in).result, BookingResult::AlreadyPaid);
             EXPECT_EQ(t.rows(), (Rows{{kBookedMembership, m("60.00")}}));
             // Still 60.00 and not 120.00: the refused attempt adds neither to the membership nor
             // to the till.
             EXPECT_EQ(t.money("SELECT Amountpaid FROM MemberShips"), m("60.00"));
             EXPECT_EQ(t.registered(), m("60.00"));
         }},
        {"a card overpayment given back in cash is not paid and earns no points",
         [](PaymentFaults& t) {
             ws().pointsRate = 10;
             ws().pointsPurchase = 1.0;  // a point per 1.00 paid
             t.ringUp(kMember);
             PaymentContext context;
             // Says yes to giving cash back. It has to be in the context before the session is
             // built, as the overpayment is settled within the click on the card button.
             context.confirmCashBack = [](Money, int) { return true; };
             PaymentSession s = t.registerPayment(std::move(context));
             s.screen.receivedText = QStringLiteral("50.00");
             s.screen.pmClick(kCard);
             EXPECT_TRUE(s.screen.Booked);
             EXPECT_EQ(s.screen.PaidTotal, m("42.30"));
             const auto points = s.screen.closingPoints({});
             ASSERT_EQ(points.size(), 1u);
             // 42.30 paid at a point per 1.00 gives 42 whole points; counting the 50.00 on the
             // card would give 50.
             EXPECT_EQ(points.front().points, 42);
             // The first number of each pair is the row's type, so the 10 here is not kCard. The
             // card's 50.00 splits into 42.30 and 7.70, and the last row takes the 7.70 out again:
             // together 42.30, while the till, which the card does not feed, drops by 7.70.
             EXPECT_EQ(t.rows(), (Rows{{kBookedProduct, m("42.30")}, {10, m("7.70")}, {11, m("-7.70")}}));
             EXPECT_EQ(t.registered(), m("-7.70"));
         }},
        {"credit mode is refused while it has nothing to write",
         [](PaymentFaults& t) {
             PaymentInput in;
             in.amount = in.tendered = m("42.30");
             in.date = kDay;
             in.creditMode = true;
             PaymentScreenState screen;
             // The input is otherwise an ordinary payment of 42.30; creditMode alone makes the
             // difference. Outcome, message, screen state and both tables must agree that nothing
             // was booked.
             const BookingOutcome out = BookPayment(t.data(), screen, in);
             EXPECT_EQ(out.result, BookingResult::NotBooked);
             EXPECT_EQ(out.message, kMsgCreditNotBookable);
             EXPECT_FALSE(screen.booked);
             EXPECT_EQ(t.count("BookedPayments") + t.count("Orders"), 0);
         }},
    };
    return cases;
}

// An ASSERT that fails inside a case returns from that case's lambda alone, so the loop goes on
// with the next one; the trace adds the case's name to the failure.
TEST_P(PaymentFaults, EachCaseBooksWhatWasPaid) {
    bool first = true;
    for (const FaultCase& c : faultCases()) {
        SCOPED_TRACE(c.name);
        // The first case uses the club that googletest's own SetUp made. The check on data_ comes
        // after this line because freshClub() runs SetUp again.
        if (!first) freshClub();
        first = false;
        if (!data_) return;  // no server for this engine
        c.run(*this);
    }
}

// Supplies the engines as parameters; a TEST_P without an instantiation has nothing to run with.
VELDESK_INSTANTIATE_ENGINES(PaymentFaults);

}  // namespace
