// The X reports over sales booked through the payment booking: which lines each layout lists
// for its point of sale or user, the brutto and netto sums, the dish count, the detailed report
// on the live orders, the X-state's parts, and the pages read back from their PDF.
#include "core/base/shared_codes.h"
#include "core/db/sql.h"
#include "core/settings/workstation_settings.h"
#include "core/texts/captions.h"
#include "core/texts/lookups.h"
#include "core/users/current_user.h"
#include "ledger/cash_sessions.h"
#include "ledger/payment_booking.h"
#include "pos/x_report.h"
#include "tests/support/test_db.h"


using namespace vd;
using namespace vd::test;

namespace {

const QDate kDay(2026, 5, 4);
constexpr int kMember = 30;
constexpr int kCard = 10;  // a club payment method whose bookkeeping number is of Type 0: debit

Money m(const char* text) { return Money::fromString(QString::fromLatin1(text)); }

// Lines are gathered from all bands of this name, in order, because a ticket can repeat a band,
// such as one per product type. simplified() reduces the space between columns to single blanks,
// so the expected texts do not depend on padding.
QStringList bandTexts(const TicketLayout& t, const QString& name) {
    QStringList out;
    for (const TicketBand& b : t.bands)
        if (b.name == name)
            for (const TicketLine& l : b.lines) out << l.text().simplified();
    return out;
}

class XReportTest : public DataTest {
protected:
    void SetUp() override {
        DataTest::SetUp();
        // The rest of the setup needs data_, which is null without a database.
        if (!data_) return;
        ws().Pos = 3;
        ws().CashOpening = 0;
        execSql(d(), "INSERT INTO Registration (ID, Name, Address, ZipCode, City, Phone, CompanyVatNo) "
                     "VALUES (1, 'Sport Club', 'Main Street 1', '9000', 'Gent', '09 123', 'BE0123')");
        execSql(d(), "INSERT INTO Users (Number, Name) VALUES (7, 'Anna'), (8, 'Bert')");
        execSql(d(), "INSERT INTO PointsOfSales (Pos, Name) VALUES (3, 'Bar'), (4, 'Shop')");
        // Both numbers are of Type 0, the club card's 8000 as well, so the type alone is not what
        // keeps the club card out of the netto sum.
        execSql(d(), "INSERT INTO BookedKeepNo (ID, Type) VALUES (8000, 0), (8001, 0)");
        setFixedPayMethod(d(), 1, "Cash");
        setFixedPayMethod(d(), 2, "club card", {{"BkNr", 8000}});
        setFixedPayMethod(d(), 10, "Card", {{"BkNr", 8001}});
        execSql(d(), "INSERT INTO prodType (Type, Name) VALUES (4, 'Drinks'), (5, 'Food')");
        execSql(d(), "INSERT INTO Products (ID, Type, Name, Dish, Vat) VALUES (20, 4, 'Cola', ?, 21), (21, 5, 'Soup', ?, 21)",
                {true, false});
        execSql(d(), "INSERT INTO Members (Number, Name, Lastname, Amount) VALUES (?, 'Eva', 'Claes', 50)", {kMember});
        // sell() books at point of sale 3 and at 4, and a sale needs an open session on its own.
        OpenCashSession(*data_, 3, 7, Money(), kDay);
        OpenCashSession(*data_, 4, 7, Money(), kDay);
    }
    // One sale at `pos` by `user`, paid by the given methods in turn.
    int sell(int pos, int user, std::vector<OrderLineInput> lines, std::vector<std::pair<int, const char*>> payments,
             bool takeAway = false) {
        // The booking takes the point of sale and the user from these globals. Pos is set back to
        // 3 after the sale, but the current user stays the one who sold last.
        ws().Pos = pos;
        CurrentUser().Number = quint16(user);
        // One state serves all payments of the sale, so a second payment joins the first one's
        // order.
        PaymentScreenState state;
        Money due;
        for (const OrderLineInput& l : lines) due += l.PriceInclVAT;
        const Money total = due;
        for (const auto& [method, amount] : payments) {
            PaymentInput in;
            in.paymentMethod = method;
            // This is what is still due, while origAmount stays the full total. For 10.00 paid as
            // 5.00 and 5.00 the loop books 10.00 with 5.00 tendered, then 5.00 with 5.00 tendered.
            // The lines are passed again with both payments.
            in.amount = due;
            in.origAmount = total;
            in.tendered = m(amount);
            in.date = kDay;
            in.memberNumber = kMember;
            in.sale.lines = lines;
            in.sale.takeAway = takeAway ? 1 : 0;
            EXPECT_EQ(BookPayment(*data_, state, in).result, BookingResult::Booked);
            due -= m(amount);
        }
        ws().Pos = 3;
        return state.orderNo;
    }
    static OrderLineInput line(int product, const char* name, double qty, const char* total) {
        OrderLineInput l;
        l.ProductsNo = product;
        l.ProductName = QString::fromLatin1(name);
        l.Amount = qty;
        l.PriceInclVAT = m(total);
        // The unit price comes from the line total: 10.00 for 2 gives 5.00. The quantity is cut to
        // a whole number first, so it must be at least 1; 0.5 would divide by zero.
        l.Price = Money::fromRaw(m(total).raw() / qint64(qty));
        l.VATproc = 21;
        l.Dish = product == 20;
        return l;
    }
    // Anna sells two dishes of cola (10.00) in cash and a soup of 5.00 by club card; Bert a
    // take-away soup of 4.00 by card; at the shop (point of sale 4) Anna sells a soup in cash.
    void sellTheDay() {
        // The sums the tests rely on: 19.00 at point of sale 3 and 22.00 with the shop, of which
        // 18.00 is Anna's and 4.00 Bert's.
        sell(3, 7, {line(20, "Cola", 2, "10.00")}, {{pmCash, "10.00"}});
        sell(3, 7, {line(21, "Soup", 1, "5.00")}, {{pmCLUBCARD, "5.00"}});
        sell(3, 8, {line(21, "Soup", 1, "4.00")}, {{kCard, "4.00"}}, true);
        sell(4, 7, {line(21, "Soup", 1, "3.00")}, {{pmCash, "3.00"}});
    }
    // The period is that of point of sale 3, yet the rows read for it include the shop's. The
    // layouts narrow them by the pos or user they are given.
    XZSalesDays days() const { return XZSalesDays::zPeriod(*data_, 3); }
    XZData x() const { return BuildXReportDataByPos(*data_, days()); }
    // 0 means any point of sale or any user.
    int dishes(int pos = 0, int user = 0) const { return ReadXDishCount(*data_, days(), pos, user); }
    XReportTitle title() const {
        XReportTitle t;
        t.title = QStringLiteral("X-State");
        t.dateLine = XStateDateLine(1, kDay, QTime(14, 5));
        t.userName = QStringLiteral("Anna");
        t.club = ReadXReportClub(*data_);
        return t;
    }
    QString cash() const { return GetPayMethodName(*data_, pmCash); }
    QString clubCard() const { return GetPayMethodName(*data_, pmCLUBCARD); }
};

}  // namespace

TEST_P(XReportTest, TheSmallTicketsListTheirPointOfSaleByMethodUserAndType) {
    sellTheDay();
    const XZData data = x();

    const TicketLayout tot = BuildSmallTotPosTicket(data, 3, dishes(3));
    EXPECT_DOUBLE_EQ(tot.pageWidthMm, kTicketPageWidthMm);
    EXPECT_EQ(bandTexts(tot, "detail"),
              (QStringList{cash() + " 10.00", clubCard() + " 5.00", "Card 4.00"}));  // by user name: Anna, Bert
    EXPECT_EQ(bandTexts(tot, "summary").last(), GetCaption(166) + " 19.00");
    EXPECT_EQ(bandTexts(tot, "dishes"), QStringList{GetCaption(631) + ": 2"});
    // Every point of sale, and the shop's own (no dish: no dish line).
    EXPECT_EQ(bandTexts(BuildSmallTotPosTicket(data, 0, dishes()), "summary").last(), GetCaption(166) + " 22.00");
    // The shop's sale is in the same data, so this checks the selection made by the layout and not
    // another query.
    EXPECT_EQ(bandTexts(BuildSmallTotPosTicket(data, 4, dishes(4)), "detail"), QStringList{cash() + " 3.00"});
    EXPECT_TRUE(bandTexts(BuildSmallTotPosTicket(data, 4, dishes(4)), "dishes").isEmpty());

    // Take-away only, also without a point of sale; 4.00 at 21 % is 3.31 and 0.69.
    for (int pos : {3, 0}) {
        const TicketLayout away = BuildSmallTotPosTakeAwayTicket(data, pos);
        EXPECT_EQ(bandTexts(away, "title"), QStringList{GetCaption(1165)});
        EXPECT_EQ(bandTexts(away, "detail"), QStringList{"Card 4.00"});
        EXPECT_EQ(bandTexts(away, "summary").mid(1),
                  (QStringList{GetCaption(154) + " 4.00", GetCaption(155) + " 3.31", GetCaption(173) + " 0.69"}));
    }

    const TicketLayout prod = BuildSmallProdTicket(data, 3);
    // One band per product type. The Food total is 5.00 + 4.00 = 9.00; the shop's soup of 3.00
    // stays out because the ticket is for point of sale 3.
    ASSERT_EQ(prod.bands.size(), 2u);
    EXPECT_EQ(bandTexts(prod, "productType"),
              (QStringList{"Drinks", cash() + " 10.00", "Drinks " + GetCaption(166) + " 10.00", "Food", clubCard() + " 5.00",
                           "Card 4.00", "Food " + GetCaption(166) + " 9.00"}));
}

TEST_P(XReportTest, PerUserLayoutsSumBruttoOverAllRowsAndNettoOverTheDebitRows) {
    sellTheDay();
    const XZData data = x();

    const TicketLayout anna = BuildXSmallUserTicket(data, 7, title(), dishes(0, 7));
    EXPECT_EQ(bandTexts(anna, "title"), (QStringList{"X-State", XStateDateLine(1, kDay, QTime(14, 5)), "Anna", "Sport Club",
                                                      "Main Street 1 , 9000 , Gent", "tel. 09 123", "BE0123"}));
    EXPECT_TRUE(XStateDateLine(1, kDay, QTime(14, 5)).startsWith("No 1 "));
    EXPECT_TRUE(XStateDateLine(1, kDay, QTime(14, 5)).endsWith(" 14:05"));
    // Anna's cash of both points of sale (13.00) and her club card (5.00): the club card is never netto.
    const QStringList lines = bandTexts(anna, "user");
    EXPECT_EQ(lines.mid(0, 3), (QStringList{"Anna", cash() + " 13.00", clubCard() + " 5.00"}));
    EXPECT_EQ(lines.mid(4), (QStringList{"Anna", "brutto 18.00", "netto 13.00"}));
    EXPECT_EQ(bandTexts(anna, "dishes"), QStringList{GetCaption(631) + ": 2"});

    // Every user: one group each, Anna before Bert; the card is netto.
    XReportTitle all = title();
    all.userName.clear();
    const QStringList both = bandTexts(BuildXSmallUserTicket(data, 0, all, dishes()), "user");
    EXPECT_EQ(both.count("netto 13.00") + both.count("netto 4.00"), 2);
    // Anna's group takes seven lines (name, two methods, rule, name, brutto, netto), so Bert's
    // begins at index 7.
    EXPECT_EQ(both.indexOf("Bert"), 7);
    // An empty user name leaves a blank line in its place, so the club's lines below do not move
    // up.
    EXPECT_EQ(bandTexts(BuildXSmallUserTicket(data, 0, all, dishes()), "title")[2], QString());

    // The A4 layouts: excluding, VAT and including.
    const TicketLayout total = BuildXTotalReport(data, dishes());
    EXPECT_DOUBLE_EQ(total.pageWidthMm, kA4WidthMm);
    const QStringList sums = bandTexts(total, "summary");
    // 22.00 / 1.21 = 18.18. The netto line below leaves out the 5.00 paid by club card: 17.00 /
    // 1.21 = 14.05.
    EXPECT_EQ(sums[1], "brutto 18.18 3.82 22.00");
    EXPECT_EQ(sums[2], "netto 14.05 2.95 17.00");
    EXPECT_EQ(bandTexts(total, "dishes"), QStringList{GetCaption(631) + ": 2"});
    const QStringList state = bandTexts(BuildXStateUserReport(data, 8, title()), "user");
    EXPECT_EQ(state, (QStringList{"Bert", "Card 3.31 0.69 4.00", "__________", "Bert", "brutto 3.31 0.69 4.00", "netto 3.31 0.69 4.00"}));
}

TEST_P(XReportTest, ADishPaidByTwoPaymentsCountsOnce) {
    sell(3, 7, {line(20, "Cola", 2, "10.00")}, {{pmCash, "5.00"}, {kCard, "5.00"}});
    sell(3, 8, {line(21, "Soup", 3, "9.00")}, {{pmCash, "9.00"}});  // no dish
    // Adding up dishes over these rows would give 4 for the two colas, so the count cannot simply
    // be summed from them.
    EXPECT_EQ(x().rows.size(), 3u);  // the cola line once per payment
    // Sales day 1 holds both sales; day 2 and the last period hold none. The shop sold nothing
    // here and user 8 only soup, so they count no dishes either.
    struct Case {
        XZSalesDays days;
        int pos, user, dishes;
    } cases[] = {{days(), 0, 0, 2},          {days(), 3, 0, 2}, {days(), 4, 0, 0}, {days(), 0, 7, 2},
                 {days(), 0, 8, 0},          {XZSalesDays::salesDay(1), 3, 7, 2}, {XZSalesDays::salesDay(2), 0, 0, 0},
                 {XZSalesDays::period(1, 0), 0, 0, 0}};
    for (const Case& c : cases) EXPECT_EQ(ReadXDishCount(*data_, c.days, c.pos, c.user), c.dishes) << c.pos << " " << c.user;
    XStateRequest r;
    r.pos = 3;
    EXPECT_TRUE(BuildXStateTickets(*data_, r).textLines().contains(GetCaption(631) + ": 2"));
}

TEST_P(XReportTest, AnEmptyDayPrintsHeadersAndZeroTotals) {
    const XZData data = x();
    // The session is open but nothing was sold: the total line is still printed, with zero, while
    // the detail band has no lines.
    EXPECT_EQ(bandTexts(BuildSmallTotPosTicket(data, 3, dishes(3)), "summary").last(), GetCaption(166) + " 0.00");
    EXPECT_TRUE(bandTexts(BuildSmallTotPosTicket(data, 3, dishes(3)), "detail").isEmpty());
    EXPECT_EQ(bandTexts(BuildXTotalReport(data, dishes()), "summary")[1], "brutto 0.00 0.00 0.00");
    EXPECT_FALSE(bandTexts(BuildXSmallUserTicket(data, 7, title(), dishes(0, 7)), "title").isEmpty());
    EXPECT_TRUE(BuildXDetailReport(ReadXDetailData(*data_, kDay, 0)).band("title") != nullptr);
}

TEST_P(XReportTest, TheDetailedReportSumsTheDaysOrdersPerPointOfSaleUserAndMethod) {
    sellTheDay();
    // Anna's second cola at the same point of sale joins the first in one line: 2 + 1 = 3 pieces
    // and 10.00 + 7.50 = 17.50.
    const int late = sell(3, 7, {line(20, "Cola", 1, "7.50")}, {{pmCash, "7.50"}});
    // Whatever the client's Position, a booked order of the day is reported.
    execSql(d(), "UPDATE Orders SET Position = 30 WHERE OrderNo = ?", {late});

    const XDetailData all = ReadXDetailData(*data_, kDay, 0);
    ASSERT_EQ(all.lines.size(), 4u);
    EXPECT_EQ(all.lines[0].posName, "Bar");
    EXPECT_EQ(all.lines[0].userName, "Anna");
    EXPECT_EQ(all.lines[0].productName, "Cola");
    EXPECT_DOUBLE_EQ(all.lines[0].qty, 3);
    EXPECT_EQ(all.lines[0].incl, m("17.50"));
    EXPECT_EQ(all.lines[1].productName, "Soup");
    EXPECT_EQ(all.lines[2].userName, "Bert");
    EXPECT_EQ(all.lines[3].posName, "Shop");

    const TicketLayout report = BuildXDetailReport(ReadXDetailData(*data_, kDay, 3));
    EXPECT_DOUBLE_EQ(report.pageWidthMm, kLetterWidthMm);
    EXPECT_EQ(bandTexts(report, "title").mid(0, 3), (QStringList{"X-State", QLocale().toString(kDay, QLocale::ShortFormat), "Bar"}));
    // In the check below, the search from index 1 passes the "Anna" at the top and finds the one
    // above her payments. Cash follows at +1 and the club card at +2: 5.00 / 1.21 = 4.13.
    const QStringList users = bandTexts(report, "user");
    // Anna's club card pays the soup.
    EXPECT_EQ(users[users.indexOf("Anna", 1) + 2], GetCaption(129) + " 4.13 0.87 5.00");
    // Bert's soup: 1 x 4.00 at 21 %, paid by a card of the club, the "PIN card" line.
    const qsizetype b = users.lastIndexOf("Bert");
    // lastIndexOf gives -1 when the name is missing, and users[b - 2] would then be out of range.
    // The last "Bert" heads his payments; his order lines stand before it.
    ASSERT_GT(b, 0);
    EXPECT_EQ(users[b - 2], "Soup 1 3.31 21.00 0.69 4.00");
    // Methods he did not use are printed with zeros, so the four methods and the total are there
    // whatever was paid.
    EXPECT_EQ(users.mid(b + 1), (QStringList{GetCaption(142) + " 0.00 0.00 0.00", GetCaption(129) + " 0.00 0.00 0.00",
                                             GetCaption(130) + " 0.00 0.00 0.00", "PIN card 3.31 0.69 4.00",
                                             GetCaption(166) + " 3.31 0.69 4.00"}));
    const QStringList pos = bandTexts(report, "posFooter");
    EXPECT_EQ(pos[1], "Bar");
    // 19.00 and the later 7.50 make 26.50, and 26.50 / 1.21 = 21.90. The shop's 3.00 is missing
    // because the report was read for point of sale 3.
    EXPECT_EQ(pos.last(), GetCaption(166) + " 21.90 4.60 26.50");
    EXPECT_EQ(bandTexts(report, "pos"), QStringList{"Bar"});
}

TEST_P(XReportTest, TheXStateTakesItsPartsInOrderOrTheUsersTicket) {
    sellTheDay();
    XStateRequest r;
    r.pos = 3;
    r.userNumber = 8;
    r.userName = "Bert";
    r.salesDay = 1;
    r.salesDate = kDay;
    r.now = QTime(9, 0);
    int perPosCalls = 0;
    const XPerPosPart perPos = [&](const XZData& data, const XStateRequest& req) {
        ++perPosCalls;
        EXPECT_EQ(req.pos, 3);
        EXPECT_EQ(data.bruttoIncl(), m("22.00"));  // the point of sale's Z period, every point of sale's rows
        TicketLayout t;
        t.bands.push_back({QStringLiteral("perPos"), {textLine("Z part")}});
        return t;
    };
    const auto names = [](const TicketLayout& t) {
        QStringList out;
        for (const TicketBand& b : t.bands) out << b.name;
        return out.join(',');
    };
    // The band names show the parts: the callback's own, the total per method with its dish line,
    // and the take-away ticket, which brings the title band. A gap stands between two parts.
    EXPECT_EQ(names(BuildXStateTickets(*data_, r, perPos)), "perPos,gap,columnHeader,detail,summary,dishes,gap,title,columnHeader,"
                                                            "detail,summary");
    EXPECT_EQ(perPosCalls, 1);
    r.prodTypeInState = true;
    // Without a callback the state begins with the total, with no gap before it. The two
    // productType bands, Drinks and Food, come between the total and the take-away ticket.
    EXPECT_EQ(names(BuildXStateTickets(*data_, r)), "columnHeader,detail,summary,dishes,gap,productType,productType,gap,title,"
                                                    "columnHeader,detail,summary");
    // Sessions per user: the user's own ticket.
    r.cashOpening = 1;
    const TicketLayout user = BuildXStateTickets(*data_, r, perPos);
    // The callback was passed again but not called: the count is still the one from the first
    // build.
    EXPECT_EQ(perPosCalls, 1);
    EXPECT_EQ(bandTexts(user, "title")[0], "X-State");
    EXPECT_EQ(bandTexts(user, "title")[2], "Bert");
    EXPECT_EQ(bandTexts(user, "user").last(), "netto 4.00");
}

VELDESK_INSTANTIATE_ENGINES(XReportTest);
