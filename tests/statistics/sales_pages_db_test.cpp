// The booked-payment pages of the sales statistics on a small club: what each page lists and
// sums, the names joined in, the grids' order and the figures checked against the database's
// own sums; and, on a club's worth of payments, that no page reads a whole table of payments.
#include "core/base/money.h"
#include "core/db/planner_statistics.h"
#include "core/db/sql.h"
#include "core/texts/captions.h"
#include "statistics/sales_pages.h"
#include "tests/support/query_plans.h"
#include "tests/support/test_db.h"

using namespace vd;
using namespace vd::test;

namespace {

const QDate kDay(2026, 3, 10);

QString text(const StatPage& p, size_t row, const char* field) {
    const StatValue& v = p.value(row, QString::fromLatin1(field));
    const auto* s = std::get_if<QString>(&v);
    return s ? *s : QString();
}
bool empty(const StatPage& p, size_t row, const char* field) { return std::holds_alternative<std::monostate>(p.value(row, QString::fromLatin1(field))); }
Money money(const StatPage& p, size_t row, const char* field) { return p.money(row, QString::fromLatin1(field)); }
qint64 whole(const StatPage& p, size_t row, const char* field) {
    const auto* i = std::get_if<qint64>(&p.value(row, QString::fromLatin1(field)));
    return i ? *i : -999;
}
QStringList column(const StatPage& p, const char* field) {
    QStringList out;
    for (size_t r = 0; r < p.rows.size(); ++r) out << StatDisplayText(p.value(r, QString::fromLatin1(field)));
    return out;
}

class SalesPagesTest : public DataTest {
protected:
    void SetUp() override {
        DataTest::SetUp();
        if (IsSkipped()) return;
        execSql(d(), "INSERT INTO Users (Number, UserName, Name) VALUES (1, 'anna', 'Anna'), (2, 'bert', 'Bert'), (3, 'sally', 'Sally')");
        // Piet's salesperson is Sally; Eva's number names no user.
        execSql(d(), "INSERT INTO Members (Number, LastName, Name, IDMethod, SalesPerson) VALUES "
                     "(10, 'Jansen', 'Piet', 510, 3), (11, 'Bakker', 'Eva', 511, 99), (12, 'Smit', 'Jan', 512, 1)");
        execSql(d(), "INSERT INTO Companies (Number, ID, Company, Name, SalesPers) VALUES (123, 1, 'Acme BV', 'Acme', 3)");
        // A year type, a deleted half-year type, day-sale types with and without a price.
        execSql(d(), "INSERT INTO InscrTypes (ID, Name, Months, Deleted, AmountInclVat2) VALUES "
                     "(1, 'Year', 12, false, 600), (2, 'Half year', 6, true, 300), (3, 'Day pass', 0, false, 10), (4, 'Free day', 0, false, 0)");
        execSql(d(), "INSERT INTO MShipsTypes (ID, Name, BkNr) VALUES (1, 'Locker', 8001), (2, 'Towel', 8002)");
    }
    struct Pay {
        int type = 0;
        int subsOrderNo = 0;
        int persNo = 0;
        QDate date = kDay;
        double paid = 0;
        int user = 1;
        QString name;
        int method = 1;
        int salesDay = 1;
        int pos = 1;
        int province = 0;
        int club = 0;
        int bkNr = 0;
    };
    void pay(const Pay& p) {
        execSql(d(), "INSERT INTO BookedPayments (Type, SubsOrderNo, PersNo, \"date\", AmountInclVat, AmountPaid, UserID, Name, "
                     "PaymentMethod, Salesday, Pos, Province, ClubTS, BkNr, PaymentStatus, Position) "
                     "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 1, 0)",
                {p.type, p.subsOrderNo, p.persNo, p.date, p.paid, p.paid, p.user, p.name, p.method, p.salesDay, p.pos, p.province, p.club,
                 p.bkNr});
    }
    Money sql(const char* text, const QVariantList& params = {}) { return Money::fromVariant(scalar(d(), QString::fromUtf8(text), params)); }
    qint64 count(const char* text, const QVariantList& params = {}) { return scalar(d(), QString::fromUtf8(text), params).toLongLong(); }

    static SalesStatFilter oneDay(const QDate& day = kDay) {
        SalesStatFilter f;
        f.date = day;
        f.from = day;
        f.to = day;
        return f;
    }
    static SalesStatFilter period(const QDate& from, const QDate& to) {
        SalesStatFilter f;
        f.singleDate = false;
        f.date = to;
        f.from = from;
        f.to = to;
        return f;
    }
};

}  // namespace

// Reservations count payments, not bookings: two payments for one reserved thing and name are
// qty 2. One row per thing and name, by name; other days and kinds stay out.
TEST_P(SalesPagesTest, ReservationsCountPaymentsPerThingAndName) {
    pay({.type = 5, .subsOrderNo = 7, .paid = 12, .name = "Squash 1"});
    pay({.type = 5, .subsOrderNo = 7, .paid = 8.5, .name = "Squash 1"});
    pay({.type = 5, .subsOrderNo = 3, .paid = 20, .name = "Court A"});
    pay({.type = 5, .subsOrderNo = 7, .date = kDay.addDays(1), .paid = 99, .name = "Squash 1"});
    pay({.type = 1, .subsOrderNo = 7, .paid = 50, .name = "Squash 1"});

    const StatPage p = OpenReservations(d(), oneDay(), false);
    ASSERT_EQ(p.rows.size(), 2u);
    EXPECT_EQ(column(p, "Name"), (QStringList{"Court A", "Squash 1"}));
    EXPECT_EQ(whole(p, 1, "qty"), count("SELECT COUNT(*) FROM BookedPayments WHERE Type = 5 AND SubsOrderNo = 7 AND \"date\" = ?", {kDay}));
    EXPECT_EQ(whole(p, 1, "qty"), 2);
    EXPECT_EQ(money(p, 1, "Amount"), sql("SELECT SUM(AmountPaid) FROM BookedPayments WHERE Type = 5 AND SubsOrderNo = 7 AND \"date\" = ?", {kDay}));
    EXPECT_EQ(p.total("Amount"), sql("SELECT SUM(AmountPaid) FROM BookedPayments WHERE Type = 5 AND \"date\" = ?", {kDay}));
    EXPECT_EQ(p.total("Amount"), Money::fromCents(4050));
}

// Memberships: one row per payment with something paid, the client's name, the booking user
// and the type's name and bookkeeping number; by user, descending; the distinct clients who
// paid. Inscriptions list a payment of 0 as well.
TEST_P(SalesPagesTest, AMembershipPaymentOfNothingIsNoSaleAnInscriptionPaymentOfNothingIs) {
    execSql(d(), "INSERT INTO MemberShips (ID, ClientID, MShipID) VALUES (1, 10, 1), (2, 11, 2), (3, 1000123, 1), (4, 12, 7)");
    execSql(d(), "INSERT INTO Inscriptions (ID, ClientID, SubscrID) VALUES (1, 10, 1), (2, 11, 1)");
    pay({.type = 3, .subsOrderNo = 1, .paid = 30, .user = 1});
    pay({.type = 3, .subsOrderNo = 1, .paid = 15, .user = 2});
    pay({.type = 3, .subsOrderNo = 2, .paid = 0, .user = 2});  // nothing paid: no sale
    pay({.type = 3, .subsOrderNo = 3, .paid = 40, .user = 1});
    pay({.type = 3, .subsOrderNo = 4, .paid = 5, .user = 1});  // a type that is gone: no row
    pay({.type = 1, .subsOrderNo = 2, .paid = 0, .user = 1});
    pay({.type = 1, .subsOrderNo = 1, .paid = 60, .user = 2});

    const PaymentsPage m = OpenMembershipSales(d(), oneDay(), false);
    ASSERT_EQ(m.page.rows.size(), 3u);
    EXPECT_EQ(qint64(m.page.rows.size()),
              count("SELECT COUNT(*) FROM BookedPayments b JOIN MemberShips m ON m.ID = b.SubsOrderNo JOIN MShipsTypes t ON t.ID = m.MShipID "
                    "WHERE b.Type = 3 AND b.AmountPaid <> 0 AND b.\"date\" = ?", {kDay}));
    EXPECT_EQ(column(m.page, "user"), (QStringList{"Bert", "Anna", "Anna"}));
    EXPECT_EQ(column(m.page, "Mname"), (QStringList{"Jansen Piet", "Jansen Piet", "Acme BV"}));
    EXPECT_EQ(column(m.page, "MSName"), (QStringList{"Locker", "Locker", "Locker"}));
    EXPECT_EQ(column(m.page, "BkNr"), (QStringList{"8001", "8001", "8001"}));
    EXPECT_EQ(column(m.page, "SalesPerson"), (QStringList{"Sally", "Sally", "Sally"}));
    EXPECT_EQ(column(m.page, "Number"), (QStringList{"510", "510", ""}));  // a company has no member number
    EXPECT_EQ(m.page.total("Amountpaid"), sql("SELECT SUM(AmountPaid) FROM BookedPayments WHERE Type = 3 AND SubsOrderNo <> 4 AND \"date\" = ?", {kDay}));
    EXPECT_EQ(m.distinctClients, count("SELECT COUNT(DISTINCT m.ClientID) FROM BookedPayments b JOIN MemberShips m ON m.ID = b.SubsOrderNo "
                                       "JOIN MShipsTypes t ON t.ID = m.MShipID WHERE b.Type = 3 AND b.AmountPaid <> 0 AND b.\"date\" = ?", {kDay}));
    EXPECT_EQ(m.distinctClients, 2);
    // The hidden columns are there and show nothing.
    for (const char* hidden : {"iprice", "AmountDue"}) {
        const int c = m.page.column(QString::fromLatin1(hidden));
        ASSERT_GE(c, 0) << hidden;
        EXPECT_FALSE(m.page.columns[size_t(c)].visible);
        EXPECT_TRUE(empty(m.page, 0, hidden));
    }

    // The type box: the towel's only payment was of nothing; the day state ignores the box.
    SalesStatFilter towel = oneDay();
    towel.membershipType = 2;
    EXPECT_TRUE(OpenMembershipSales(d(), towel, false).page.rows.empty());
    EXPECT_EQ(OpenMembershipSales(d(), towel, true).page.rows.size(), 3u);

    const PaymentsPage i = OpenInscriptionSales(d(), oneDay(), false);
    ASSERT_EQ(i.page.rows.size(), 2u);
    EXPECT_EQ(column(i.page, "user"), (QStringList{"Anna", "Bert"}));  // by user, ascending
    EXPECT_EQ(money(i.page, 0, "Amountpaid"), Money());
    EXPECT_EQ(text(i.page, 0, "MName"), "Bakker Eva");
    EXPECT_EQ(i.distinctClients, 2);
    EXPECT_EQ(i.page.total("Amountpaid"), sql("SELECT SUM(AmountPaid) FROM BookedPayments WHERE Type = 1 AND \"date\" = ?", {kDay}));
}

// Inscriptions: a company's inscription shows the company's name and salesperson and no
// allocation; a member whose salesperson is nobody shows none; the allocated part of each
// member's payment in the period, none for a deleted type; the type box applies, but not in
// the day state, where province and club still do.
TEST_P(SalesPagesTest, InscriptionsNameTheClientAndAllocateTheMembersPayments) {
    execSql(d(), "INSERT INTO Inscriptions (ID, ClientID, SubscrID) VALUES (1, 10, 1), (2, 1000123, 1), (3, 11, 1), (4, 10, 2)");
    const QDate jan(2026, 1, 15), feb(2026, 2, 20);
    pay({.type = 1, .subsOrderNo = 1, .persNo = 10, .date = jan, .paid = 600, .user = 2, .bkNr = 7001});
    pay({.type = 1, .subsOrderNo = 2, .persNo = 1000123, .date = jan, .paid = 1200, .user = 1, .province = 4});
    pay({.type = 1, .subsOrderNo = 3, .persNo = 11, .date = feb, .paid = 120, .user = 1});
    pay({.type = 1, .subsOrderNo = 4, .persNo = 10, .date = feb, .paid = 300, .user = 3});
    pay({.type = 1, .subsOrderNo = 1, .persNo = 10, .date = QDate(2026, 4, 1), .paid = 99, .user = 2});  // after the period

    // January 15 to March 10: three months of the year type.
    SalesStatFilter f = period(jan, kDay);
    f.showAlloc = true;
    const PaymentsPage p = OpenInscriptionSales(d(), f, false);
    ASSERT_EQ(p.page.rows.size(), 4u);
    EXPECT_EQ(column(p.page, "user"), (QStringList{"Anna", "Anna", "Bert", "Sally"}));
    EXPECT_EQ(column(p.page, "MName"), (QStringList{"Acme BV", "Bakker Eva", "Jansen Piet", "Jansen Piet"}));
    EXPECT_EQ(column(p.page, "SalesPerson"), (QStringList{"Sally", "", "Sally", "Sally"}));
    EXPECT_EQ(column(p.page, "InsName"), (QStringList{"Year", "Year", "Year", "Half year"}));
    EXPECT_EQ(column(p.page, "Number"), (QStringList{"", "511", "510", "510"}));
    EXPECT_EQ(whole(p.page, 2, "BkNr"), 7001);
    // 1,200 / 12 x 3 would be 300, but a company's payment is not spread; 120 / 12 x 3 = 30;
    // 600 / 12 x 3 = 150; a deleted type: nothing.
    EXPECT_TRUE(empty(p.page, 0, "Alloc"));
    EXPECT_EQ(money(p.page, 1, "Alloc"), Money::fromUnits(30));
    EXPECT_EQ(money(p.page, 2, "Alloc"), Money::fromUnits(150));
    EXPECT_TRUE(empty(p.page, 3, "Alloc"));
    EXPECT_EQ(p.page.total("Alloc"), Money::fromUnits(180));
    EXPECT_EQ(p.page.total("Amountpaid"),
              sql("SELECT SUM(AmountPaid) FROM BookedPayments WHERE Type = 1 AND \"date\" >= ? AND \"date\" <= ?", {jan, kDay}));
    EXPECT_EQ(p.distinctClients, 3);

    // Without the option no row is allocated.
    f.showAlloc = false;
    EXPECT_EQ(OpenInscriptionSales(d(), f, false).page.total("Alloc"), Money());

    // The type box and the user box; the day state ignores both but keeps the province.
    f.inscriptionType = 2;
    const PaymentsPage typed = OpenInscriptionSales(d(), f, false);
    ASSERT_EQ(typed.page.rows.size(), 1u);
    EXPECT_EQ(text(typed.page, 0, "InsName"), "Half year");
    SalesStatFilter dayState = oneDay(jan);
    dayState.inscriptionType = 2;
    dayState.user = 3;
    EXPECT_EQ(OpenInscriptionSales(d(), dayState, true).page.rows.size(), 2u);
    dayState.province = 4;
    const PaymentsPage province = OpenInscriptionSales(d(), dayState, true);
    ASSERT_EQ(province.page.rows.size(), 1u);
    EXPECT_EQ(text(province.page, 0, "MName"), "Acme BV");
    EXPECT_EQ(province.distinctClients, 1);
}

// Day sales: the number sold is the paid amount over the type's price, shown rounded a half to
// the even neighbour; a type without a price is left out, also from the paid total.
TEST_P(SalesPagesTest, DaySalesCountWhatWasPaidOverThePriceAndLeaveOutTypesWithoutOne) {
    pay({.type = 4, .subsOrderNo = 3, .paid = 25, .name = "Day pass"});     // 2.5 passes
    pay({.type = 4, .subsOrderNo = 3, .paid = 35, .name = "Day pass B"});   // 3.5
    pay({.type = 4, .subsOrderNo = 3, .paid = 10, .name = "Day pass B"});   // 1 more: 4.5
    pay({.type = 4, .subsOrderNo = 4, .paid = 50, .name = "Day pass"});     // no price: left out
    pay({.type = 4, .subsOrderNo = 4, .paid = 30, .name = "Free day"});
    pay({.type = 4, .subsOrderNo = 3, .paid = 35, .name = "Evening"});

    const StatPage p = OpenDaySales(d(), oneDay(), false);
    ASSERT_EQ(p.rows.size(), 3u);
    EXPECT_EQ(column(p, "name"), (QStringList{"Day pass", "Day pass B", "Evening"}));
    EXPECT_EQ(whole(p, 0, "qtyint"), 2);  // 2.5
    EXPECT_EQ(whole(p, 1, "qtyint"), 4);  // 4.5
    EXPECT_EQ(whole(p, 2, "qtyint"), 4);  // 3.5
    EXPECT_DOUBLE_EQ(p.numberTotal("qty"), 10.5);
    EXPECT_EQ(money(p, 0, "paid"), Money::fromUnits(25));
    EXPECT_EQ(p.total("paid"), sql("SELECT SUM(b.AmountPaid) FROM BookedPayments b JOIN InscrTypes t ON t.ID = b.SubsOrderNo "
                                   "WHERE b.Type = 4 AND t.AmountInclVat2 > 0 AND b.\"date\" = ?", {kDay}));
    EXPECT_EQ(p.total("paid"), Money::fromUnits(105));
}

// Returns: minus what was paid for the sales returned, per reason, by reason descending; the
// cash day and the monthly option do not apply to them, the other boxes do.
TEST_P(SalesPagesTest, ReturnsAreMinusThePaidSumPerReasonWhateverTheCashDay) {
    execSql(d(), "INSERT INTO \"returns\" (ID, Reason) VALUES (1, 'Broken'), (2, 'Wrong size'), (3, 'Unused')");
    execSql(d(), "INSERT INTO Orders (OrderNo, \"return\") VALUES (1, 1), (2, 2), (3, 2), (4, 0)");
    pay({.type = 0, .subsOrderNo = 1, .paid = -10, .method = 3, .salesDay = 5});
    pay({.type = 0, .subsOrderNo = 2, .paid = -4.5, .salesDay = 6});
    pay({.type = 0, .subsOrderNo = 3, .paid = -3, .pos = 2});
    pay({.type = 0, .subsOrderNo = 4, .paid = 99});          // a sale, not a return
    pay({.type = 1, .subsOrderNo = 1, .paid = -50});         // not a product sale

    SalesStatFilter f = oneDay();
    f.cashDayOnly = true;
    f.salesDay = 7;
    f.leaveOutMonthly = true;
    const StatPage p = OpenReturns(d(), f, false);
    ASSERT_EQ(p.rows.size(), 2u);
    EXPECT_EQ(column(p, "Reason"), (QStringList{"Wrong size", "Broken"}));
    const auto paidFor = [&](int reason) {
        return -sql("SELECT SUM(b.AmountPaid) FROM BookedPayments b JOIN Orders o ON o.OrderNo = b.SubsOrderNo "
                    "WHERE b.Type = 0 AND o.\"return\" = ? AND b.\"date\" = ?", {reason, kDay});
    };
    EXPECT_EQ(money(p, 0, "paid"), paidFor(2));
    EXPECT_EQ(money(p, 0, "paid"), Money::fromCents(750));
    EXPECT_EQ(money(p, 1, "paid"), paidFor(1));
    EXPECT_EQ(p.total("paid"), Money::fromCents(1750));

    f.pos = 2;
    const StatPage atPos = OpenReturns(d(), f, false);
    ASSERT_EQ(atPos.rows.size(), 1u);
    EXPECT_EQ(money(atPos, 0, "paid"), Money::fromUnits(3));
}

// Club and minutes cards: one row per top-up with the member, the salesperson and the member's
// shown number; club cards by user descending, minutes cards by date; each only of its kind
// and of the cash day chosen.
TEST_P(SalesPagesTest, CardTopUpsNameTheMemberAndKeepToTheirKind) {
    pay({.type = 2, .persNo = 10, .date = QDate(2026, 3, 2), .paid = 20, .user = 1});
    pay({.type = 2, .persNo = 11, .date = QDate(2026, 3, 1), .paid = 25, .user = 2});
    pay({.type = 2, .persNo = 12, .date = QDate(2026, 3, 1), .paid = 30, .user = 1, .salesDay = 2});
    pay({.type = 6, .persNo = 12, .date = QDate(2026, 3, 3), .paid = 15, .user = 2});
    pay({.type = 6, .persNo = 10, .date = QDate(2026, 3, 1), .paid = 5, .user = 1});

    const SalesStatFilter march = period(QDate(2026, 3, 1), QDate(2026, 3, 31));
    const StatPage club = OpenClubCards(d(), march, false);
    ASSERT_EQ(club.rows.size(), 3u);
    EXPECT_EQ(column(club, "user"), (QStringList{"Bert", "Anna", "Anna"}));
    EXPECT_EQ(column(club, "MName"), (QStringList{"Bakker Eva", "Smit Jan", "Jansen Piet"}));  // Anna's by date
    EXPECT_EQ(column(club, "SalesPerson"), (QStringList{"", "Anna", "Sally"}));
    EXPECT_EQ(column(club, "Number"), (QStringList{"511", "512", "510"}));
    EXPECT_EQ(club.total("AmountPaid"), sql("SELECT SUM(AmountPaid) FROM BookedPayments WHERE Type = 2"));

    const StatPage minutes = OpenMinutesCards(d(), march, false);
    ASSERT_EQ(minutes.rows.size(), 2u);
    EXPECT_EQ(column(minutes, "MName"), (QStringList{"Jansen Piet", "Smit Jan"}));
    EXPECT_EQ(std::get<QDate>(minutes.value(0, "Date")), QDate(2026, 3, 1));
    EXPECT_EQ(minutes.total("AmountPaid"), sql("SELECT SUM(AmountPaid) FROM BookedPayments WHERE Type = 6"));

    SalesStatFilter cashDay = march;
    cashDay.cashDayOnly = true;
    cashDay.salesDay = 2;
    const StatPage session = OpenClubCards(d(), cashDay, false);
    ASSERT_EQ(session.rows.size(), 1u);
    EXPECT_EQ(money(session, 0, "AmountPaid"), Money::fromUnits(30));
}

// Every page is one statement, however many rows it lists.
TEST_P(SalesPagesTest, EachPageIsOneStatement) {
    execSql(d(), "INSERT INTO Inscriptions (ID, ClientID, SubscrID) VALUES (1, 10, 1), (2, 11, 1)");
    execSql(d(), "INSERT INTO MemberShips (ID, ClientID, MShipID) VALUES (1, 10, 1), (2, 1000123, 1)");
    for (int i = 0; i < 3; ++i) {
        pay({.type = 1, .subsOrderNo = 1 + i % 2, .paid = 10});
        pay({.type = 3, .subsOrderNo = 1 + i % 2, .paid = 10});
        pay({.type = 2, .persNo = 10 + i, .paid = 10});
    }
    SalesStatFilter f = oneDay();
    f.showAlloc = true;
    const std::function<void()> pages[] = {
        [&] { (void)OpenReturns(d(), f, false); },          [&] { (void)OpenReservations(d(), f, false); },
        [&] { (void)OpenClubCards(d(), f, false); },        [&] { (void)OpenMinutesCards(d(), f, false); },
        [&] { (void)OpenDaySales(d(), f, false); },         [&] { (void)OpenMembershipSales(d(), f, false); },
        [&] { (void)OpenInscriptionSales(d(), f, false); },
    };
    for (size_t n = 0; n < std::size(pages); ++n) {
        StatementRecorder seen([](const QString& sql) { return !sql.contains(QStringLiteral("Captions")); });
        pages[n]();
        EXPECT_EQ(seen.size(), 1u) << "page " << n;
    }
}

// The average paid per distinct client under the name column: rounded once to the cent.
TEST_P(SalesPagesTest, TheNameFooterShowsTheAveragePerClient) {
    const QString caption = GetCaption(1480);
    EXPECT_EQ(AveragePerClientFooter(Money::fromUnits(250), 4), caption + " 62.50");
    EXPECT_EQ(AveragePerClientFooter(Money::fromUnits(100), 3), caption + " 33.33");
    EXPECT_EQ(AveragePerClientFooter(Money::fromRaw(1495), 1), caption + " 0.15");
    EXPECT_EQ(AveragePerClientFooter(Money::fromUnits(250), 0), caption + " 0.00");
}

// A cancel between rows ends the read.
TEST_P(SalesPagesTest, ACancelStopsALongRead) {
    for (int i = 0; i < 600; ++i) pay({.type = 2, .persNo = 10, .paid = 1});
    EXPECT_THROW((void)OpenClubCards(d(), oneDay(), false, [] { return true; }), SalesStatCancelled);
    EXPECT_EQ(OpenClubCards(d(), oneDay(), false, [] { return false; }).rows.size(), 600u);
}

VELDESK_INSTANTIATE_ENGINES(SalesPagesTest);

namespace {

// Ten years of payments of every kind, their statistics gathered, on either engine.
class SalesPagesPlanTest : public DataTest {
protected:
    void SetUp() override {
        DataTest::SetUp();
        if (IsSkipped()) return;
        const bool pg = GetParam() == Engine::PostgreSQL;
        // A row source of n = 1 .. count, and a date n days after 2016-01-01.
        const auto series = [pg](int count) {
            return pg ? QStringLiteral("FROM generate_series(1, %1) AS s(x)").arg(count)
                      : QStringLiteral("FROM (WITH RECURSIVE s(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM s WHERE x < %1) SELECT x FROM s) s").arg(count);
        };
        const QString day = pg ? QStringLiteral("DATE '2016-01-01' + x % 3650") : QStringLiteral("date('2016-01-01', (x % 3650) || ' days')");
        execSql(d(), QStringLiteral("INSERT INTO Users (Number, UserName, Name) SELECT x, 'u' || x, 'User ' || x ") + series(30));
        execSql(d(), QStringLiteral("INSERT INTO InscrTypes (ID, Name, Months, AmountInclVat2) SELECT x, 'T' || x, x % 13, 10 * (x % 4) ") + series(40));
        execSql(d(), QStringLiteral("INSERT INTO MShipsTypes (ID, Name) SELECT x, 'M' || x ") + series(15));
        execSql(d(), "INSERT INTO \"returns\" (ID, Reason) VALUES (1, 'Broken'), (2, 'Wrong size')");
        execSql(d(), QStringLiteral("INSERT INTO Members (Number, LastName, Name, SalesPerson) SELECT x, 'L' || x, 'N' || x, x % 3 ") + series(3000));
        execSql(d(), QStringLiteral("INSERT INTO Companies (Number, ID, Company) SELECT x, x, 'C' || x ") + series(50));
        execSql(d(), QStringLiteral("INSERT INTO Inscriptions (ID, ClientID, SubscrID) SELECT x, 1 + x % 3000, 1 + x % 40 ") + series(8000));
        execSql(d(), QStringLiteral("INSERT INTO MemberShips (ID, ClientID, MShipID) SELECT x, 1 + x % 3000, 1 + x % 15 ") + series(8000));
        execSql(d(), QStringLiteral("INSERT INTO Orders (OrderNo, SaleDate, \"return\") SELECT x, %1, x % 50 ").arg(day) + series(20000));
        execSql(d(), QStringLiteral("INSERT INTO OrdersList (OrderNo, ProductsNo, PriceInclVAT) SELECT 1 + x % 20000, 1, 5 ") + series(40000));
        execSql(d(), QStringLiteral("INSERT INTO BookedPayments (PersNo, Type, SubsOrderNo, \"date\", AmountInclVat, AmountPaid, UserID, Name, "
                                    "PaymentMethod, Salesday, Pos, PaymentStatus, Position) SELECT 1 + x % 3000, x % 7, 1 + x % 8000, %1, 10, 10, "
                                    "1 + x % 30, 'P' || (x % 40), 1 + x % 3, x / 20, 1 + x % 4, 1, x % 21 ")
                         .arg(day) +
                         series(70000));
        gatherPlannerStatistics(d(), data_->dialect());
    }
};

}  // namespace

// A month's pages, with and without the boxes, read the payments through an index.
TEST_P(SalesPagesPlanTest, NoPageReadsAWholeTableOfPaymentsOrOrderLines) {
    const bool pg = GetParam() == Engine::PostgreSQL;
    SalesStatFilter f;
    f.singleDate = false;
    f.from = QDate(2020, 3, 1);
    f.to = QDate(2020, 3, 31);
    f.date = f.to;
    f.showAlloc = true;
    SalesStatFilter boxes = f;
    boxes.user = 1;
    boxes.pos = 2;
    boxes.paymentMethod = 1;
    boxes.inscriptionType = 1;
    boxes.membershipType = 1;
    boxes.leaveOutMonthly = true;
    SalesStatFilter day = f;
    day.singleDate = true;

    // The month reaches payments of every kind the pages read.
    EXPECT_FALSE(OpenReturns(d(), f, false).rows.empty());
    EXPECT_FALSE(OpenReservations(d(), f, false).rows.empty());
    EXPECT_FALSE(OpenClubCards(d(), f, false).rows.empty());
    EXPECT_FALSE(OpenMinutesCards(d(), f, false).rows.empty());
    EXPECT_FALSE(OpenMembershipSales(d(), f, false).page.rows.empty());
    EXPECT_FALSE(OpenInscriptionSales(d(), f, false).page.rows.empty());

    StatementRecorder seen([](const QString& sql) { return sql.startsWith(QStringLiteral("SELECT")) && !sql.contains(QStringLiteral("Captions")); });
    const SalesStatFilter filters[] = {f, boxes, day};
    for (const SalesStatFilter& filter : filters) {
        (void)OpenReturns(d(), filter, false);
        (void)OpenReservations(d(), filter, false);
        (void)OpenClubCards(d(), filter, false);
        (void)OpenMinutesCards(d(), filter, false);
        (void)OpenDaySales(d(), filter, false);
        (void)OpenMembershipSales(d(), filter, false);
        (void)OpenInscriptionSales(d(), filter, false);
    }
    ASSERT_EQ(seen.size(), 21u);
    // SQLite names a table by its alias in a plan line.
    const auto plans = seen.plans(d(), pg);
    const QStringList scans = fullScans(plans, QStringLiteral("BookedPayments|OrdersList|b"));
    EXPECT_TRUE(scans.isEmpty()) << scans.join(QLatin1Char('\n')).toStdString();
    // Nor every payment of a kind, of all the years, along the index of the kinds.
    QStringList byKind;
    for (const StatementPlan& p : plans)
        for (const QString& line : p.lines)
            if (line.contains(QStringLiteral("SEARCH b USING INDEX ix_bookedpayments_id_type"))) byKind << p.sql + "  ->  " + line;
    EXPECT_TRUE(byKind.isEmpty()) << byKind.join(QLatin1Char('\n')).toStdString();
}

VELDESK_INSTANTIATE_ENGINES(SalesPagesPlanTest);
