// The Z reports: the Z ticket of a session just closed covers the days after the previous Z of
// its point of sale, per user with brutto (every row) and netto (the debit rows); the other
// tickets of the Z follow in their order; the A4 report groups per point of sale and user.
#include "core/base/shared_codes.h"
#include "core/db/sql.h"
#include "core/texts/lookups.h"
#include "ledger/cash_sessions.h"
#include "pos/x_report.h"
#include "pos/z_report.h"
#include "core/letters/ticket_escpos.h"
#include "tests/support/golden_files.h"
#include "tests/support/test_db.h"

#include <QRegularExpression>
#include <set>

using namespace vd;
using namespace vd::test;

namespace {

constexpr int kCard = 10;  // a debit card: bookkeeping number of Type 0
constexpr int kBar = 3;
const QDateTime kNow(QDate(2026, 5, 4), QTime(18, 30));

Money m(const char* text) { return Money::fromString(QString::fromLatin1(text)); }

class ZReportTest : public DataTest {
protected:
    void SetUp() override {
        DataTest::SetUp();
        if (!data_) return;
        execSql(d(), "INSERT INTO Registration (ID, Name, Address, ZipCode, City, Phone, CompanyVatNo) "
                     "VALUES (?, 'Racket Club', 'Dijk 1', '1234 AB', 'Hoorn', '0229-1', 'NL001B01')",
                {data_->registrationRowId()});
        execSql(d(), "INSERT INTO Users (Number, Name) VALUES (7, 'Anna'), (8, 'Bob')");
        execSql(d(), "INSERT INTO BookedKeepNo (ID, Type) VALUES (8000, 0), (8001, 0)");
        setFixedPayMethod(d(), 1, "cash");
        setFixedPayMethod(d(), 2, "club card", {{"BkNr", 8000}});
        setFixedPayMethod(d(), 10, "Card", {{"BkNr", 8001}});
        execSql(d(), "INSERT INTO PointsOfSales (Pos, Name) VALUES (3, 'Bar'), (4, 'Shop')");
    }
    void pay(int pos, int user, const char* name, const char* excl, const char* vat, const char* paid, int method, int salesDay) {
        execSql(d(), "INSERT INTO BookedPayments (\"type\", Name, AmountExclVat, AmountVAT, AmountInclVat, AmountPaid, PaymentMethod, "
                     "Salesday, \"date\", Pos, UserID) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
                {ptRESERVATION, name, m(excl).toVariant(), m(vat).toVariant(), m(paid).toVariant(), m(paid).toVariant(), method, salesDay,
                 kNow.date(), pos, user});
    }
    int openSession(int pos) {
        return OpenCashSessionChecked(*data_, {pos, 0, 7}, Money(), kNow.addDays(-1)).salesDay;
    }
    ZTicketRequest close(int pos, int salesDay) {
        const ClosedCashSession c = CloseCashSessionChecked(*data_, {pos, 0, 7}, salesDay, Money(), 7, kNow);
        ZTicketRequest z;
        z.pos = pos;
        z.salesDay = salesDay;
        z.salesDate = c.session.dateIn;
        z.period = c.zPeriod;
        z.userNumber = 7;
        return z;
    }
    // Two sessions of the bar: the first closed with its Z, the second with Anna's cash and club
    // card and Bob's card; the shop sells in between.
    ZTicketRequest secondZOfTheBar() {
        const int first = openSession(kBar);
        pay(kBar, 7, "before the last Z", "40.00", "0", "40.00", pmCash, first);
        close(kBar, first);
        const int shop = openSession(4);
        const int second = openSession(kBar);
        pay(kBar, 7, "Court 1", "8.26", "1.74", "10.00", pmCash, second);
        pay(kBar, 7, "Court 2", "4.13", "0.87", "5.00", pmCLUBCARD, second);
        pay(kBar, 8, "Court 3", "6.20", "1.30", "7.50", kCard, second);
        pay(4, 8, "Racket", "16.53", "3.47", "20.00", pmCash, shop);
        return close(kBar, second);
    }
    static const TicketBand* userBand(const TicketLayout& t, const QString& name) {
        for (const TicketBand& b : t.bands)
            if (b.name == QStringLiteral("user") && !b.lines.empty() && b.lines.front().text() == name) return &b;
        return nullptr;
    }
    static QStringList texts(const TicketBand& b) {
        QStringList out;
        for (const TicketLine& l : b.lines) out << l.text();
        return out;
    }
};

}  // namespace

TEST_P(ZReportTest, TheZTicketCoversTheDaysAfterThePreviousZPerUserWithBruttoAndNetto) {
    const ZTicketRequest z = secondZOfTheBar();
    const std::vector<TicketLayout> tickets = BuildZTickets(*data_, z, {}, false, QTime(18, 31));
    ASSERT_EQ(tickets.size(), 1u);
    const TicketLayout& t = tickets[0];

    const QStringList title = texts(*t.band("title"));
    EXPECT_EQ(title[0], "Z-State");
    EXPECT_TRUE(title[1].startsWith(QStringLiteral("No %1 ").arg(z.salesDay))) << title[1].toStdString();
    EXPECT_TRUE(title.contains("Bar"));
    EXPECT_TRUE(title.contains("Racket Club"));
    EXPECT_TRUE(title.contains("Dijk 1 , 1234 AB , Hoorn"));
    EXPECT_TRUE(title.contains("tel. 0229-1"));
    EXPECT_TRUE(title.contains("NL001B01"));

    // Cash 10.00 and club card 5.00: brutto is every row, netto the debit ones.
    const TicketBand* anna = userBand(t, "Anna");
    ASSERT_NE(anna, nullptr);
    const QStringList a = texts(*anna);
    EXPECT_TRUE(a.contains(GetPayMethodName(*data_, pmCash) + " 10.00")) << a.join('|').toStdString();
    EXPECT_TRUE(a.contains(GetPayMethodName(*data_, pmCLUBCARD) + " 5.00")) << a.join('|').toStdString();
    EXPECT_TRUE(a.contains("brutto 15.00"));
    EXPECT_TRUE(a.contains("netto 10.00"));
    EXPECT_FALSE(a.join('|').contains("40.00"));  // sold before the previous Z

    const TicketBand* bob = userBand(t, "Bob");
    ASSERT_NE(bob, nullptr);
    EXPECT_TRUE(texts(*bob).contains("Card 7.50"));
    EXPECT_TRUE(texts(*bob).contains("brutto 7.50"));
    EXPECT_TRUE(texts(*bob).contains("netto 7.50"));
    EXPECT_FALSE(t.textLines().join('|').contains("20.00"));  // the shop's sale is not the bar's
}

// The Z ticket's bytes for the ticket printer, byte for byte (VELDESK_UPDATE_GOLDEN=1 writes
// them anew).
TEST_P(ZReportTest, TheZTicketIsTheGoldenEscPosFile) {
    const ZTicketRequest z = secondZOfTheBar();
    const std::vector<TicketLayout> tickets = BuildZTickets(*data_, z, {}, false, QTime(18, 31));
    ASSERT_EQ(tickets.size(), 1u);
    const QByteArray bytes = encodeEscPos(tickets[0]);
    EXPECT_EQ(bytes, goldenFile(QStringLiteral("pos/golden/z_ticket.escpos"), bytes));
}

// The names a Z prints are read for the users and payment methods its days have, by key: never
// the whole list of users, methods or products on every Z.
TEST_P(ZReportTest, TheZReadsTheNamesOfWhatItsDaysHaveByKey) {
    const ZTicketRequest z = secondZOfTheBar();
    const QRegularExpression names(QStringLiteral("\\b(Users|PaymentMethods|Products|prodType)\\b"), QRegularExpression::CaseInsensitiveOption);
    QStringList seen;
    setStatementObserver([&](const QSqlDatabase&, const QString& sql, const QVariantList&) {
        if (names.match(sql).hasMatch()) seen << sql;
    });
    const std::size_t tickets = BuildZTickets(*data_, z, {}, false, QTime(18, 31)).size();
    setStatementObserver({});
    ASSERT_EQ(tickets, 1u);
    ASSERT_FALSE(seen.isEmpty());
    for (const QString& sql : seen) EXPECT_TRUE(sql.contains(QStringLiteral(" IN ("))) << sql.toStdString();
}

TEST_P(ZReportTest, TheOtherTicketsOfTheZFollowInTheirOrderOverTheSameRows) {
    const ZTicketRequest z = secondZOfTheBar();
    std::vector<std::pair<QString, QString>> made;  // part, title
    std::size_t rowsSeen = 0;
    std::set<int> posSeen;
    auto part = [&](const char* name) {
        return [&, name](const XZData& rows, const ZReportArgs& args) {
            made.emplace_back(QString::fromLatin1(name), args.title);
            rowsSeen = rows.rows.size();
            for (const XZRow& r : rows.rows) posSeen.insert(r.pos);
            TicketLayout t;
            t.bands.push_back({QString::fromLatin1(name), {textLine(QString::fromLatin1(name))}});
            return t;
        };
    };
    ZTicketParts parts{part("methods"), part("types"), part("takeAway"), part("user")};
    struct Case {
        bool prodTypeInState;
        QStringList bands;
    };
    for (const Case& c : {Case{false, {"title", "methods", "takeAway"}}, Case{true, {"title", "methods", "types", "takeAway"}}}) {
        made.clear();
        const std::vector<TicketLayout> tickets = BuildZTickets(*data_, z, parts, c.prodTypeInState);
        QStringList firstBands;
        for (const TicketLayout& t : tickets) firstBands << t.bands.front().name;
        EXPECT_EQ(firstBands, c.bands);
        for (const auto& [name, title] : made) EXPECT_EQ(title, "X-State") << name.toStdString();
        // The Z's rows are of its own point of sale only (the shop's card payment stays out).
        EXPECT_EQ(rowsSeen, 3u);
        EXPECT_EQ(posSeen, std::set<int>{z.pos});
    }

    // Sessions kept per user: the user's own ticket only, titled as the Z.
    ZTicketRequest perUser = z;
    perUser.perUser = true;
    made.clear();
    ZReportArgs userArgs;
    parts.perUser = [&](const XZData&, const ZReportArgs& args) {
        userArgs = args;
        return part("user")(XZData{}, args);
    };
    ASSERT_EQ(BuildZTickets(*data_, perUser, parts, true).size(), 1u);
    EXPECT_EQ(userArgs.user, 7);
    EXPECT_EQ(userArgs.title, "Z-State");

    // Nothing taken since the last Z: no ticket.
    const int empty = openSession(kBar);
    EXPECT_TRUE(BuildZTickets(*data_, close(kBar, empty), {}, true).empty());
}

TEST_P(ZReportTest, TheProgramsZPrintsTheXReportsTicketsOfItsOwnPointOfSale) {
    const ZTicketRequest z = secondZOfTheBar();
    const std::vector<TicketLayout> tickets = BuildZTickets(*data_, z, StandardZTicketParts(*data_), false);
    ASSERT_EQ(tickets.size(), 3u);  // per point of sale, per payment method, take-away
    const QString methods = tickets[1].textLines().join('|');
    EXPECT_TRUE(methods.contains("10.00")) << methods.toStdString();
    EXPECT_TRUE(methods.contains("7.50")) << methods.toStdString();
    EXPECT_FALSE(methods.contains("20.00")) << methods.toStdString();  // the shop's
    EXPECT_FALSE(methods.contains("40.00")) << methods.toStdString();  // before the previous Z

    ZTicketRequest perUser = z;
    perUser.perUser = true;
    const std::vector<TicketLayout> user = BuildZTickets(*data_, perUser, StandardZTicketParts(*data_), false, QTime(18, 31));
    ASSERT_EQ(user.size(), 1u);
    const QString text = user[0].textLines().join('|');
    EXPECT_TRUE(text.contains("Z-State")) << text.toStdString();
    // Printed as the session closes: the time of printing, not a reprint's times; the user named.
    const QStringList title = texts(*user[0].band("title"));
    ASSERT_GE(title.size(), 3);
    EXPECT_EQ(title[1], XStateDateLine(z.salesDay, z.salesDate, QTime(18, 31)));
    EXPECT_EQ(title[2], "Anna");
}

TEST_P(ZReportTest, TheZTicketOfEveryPointOfSaleKeepsOneGroupPerUser) {
    const ZTicketRequest z = secondZOfTheBar();
    const XZData rows = BuildXReportDataByPos(*data_, XZSalesDays::period(z.period.afterSalesDay, z.period.upToSalesDay));
    ZReportArgs args;
    args.salesDate = kNow.date();
    args.session = ReadZReportSession(*data_, z.salesDay);
    const TicketLayout t = BuildZTicketPerPos(*data_, rows, args);
    // Bob took a card payment at the bar and cash at the shop; Anna sold at the bar only.
    QStringList users;
    for (const TicketBand& b : t.bands)
        if (b.name == QStringLiteral("user")) users << b.lines.front().text();
    EXPECT_EQ(users, QStringList({"Anna", "Bob"}));
    const QStringList bob = texts(*userBand(t, "Bob"));
    EXPECT_TRUE(bob.contains("Card 7.50")) << bob.join('|').toStdString();
    EXPECT_TRUE(bob.contains(GetPayMethodName(*data_, pmCash) + " 20.00")) << bob.join('|').toStdString();
    EXPECT_TRUE(bob.contains("brutto 27.50"));
    EXPECT_TRUE(bob.contains("netto 27.50"));
}

TEST_P(ZReportTest, TheA4ReportGroupsPerPointOfSaleAndUser) {
    const ZTicketRequest z = secondZOfTheBar();
    const XZData rows = BuildXReportDataByPos(*data_, XZSalesDays::period(z.period.afterSalesDay, z.period.upToSalesDay));
    ZReportArgs args;
    args.title = QStringLiteral("X-State");
    args.salesDate = kNow.date();
    const TicketLayout all = BuildXStatePerPosReport(*data_, rows, args);
    QStringList posBands;
    for (const TicketBand& b : all.bands)
        if (b.name == QStringLiteral("pos")) posBands << b.lines.front().text();
    EXPECT_EQ(posBands, QStringList({"Bar", "Shop"}));
    const QStringList bar = texts(*all.band("pos"));
    // Anna's footer, then the bar's: excluding, VAT and including, of all rows and of the debit ones.
    EXPECT_TRUE(bar.contains("brutto 12.39 2.61 15.00")) << bar.join('|').toStdString();
    EXPECT_TRUE(bar.contains("netto 8.26 1.74 10.00"));
    EXPECT_TRUE(bar.contains("brutto 18.59 3.91 22.50"));
    EXPECT_TRUE(bar.contains("netto 14.46 3.04 17.50"));

    args.pos = kBar;
    const TicketLayout bar3 = BuildXStatePerPosReport(*data_, rows, args);
    EXPECT_EQ(bar3.band("title")->lines[2].text(), "Bar");
    EXPECT_FALSE(bar3.textLines().join('|').contains("Shop"));

    // Nothing to report: the headers still print.
    const TicketLayout none = BuildXStatePerPosReport(*data_, XZData{}, args);
    EXPECT_TRUE(none.textLines().join('|').contains("X-State"));
    EXPECT_EQ(none.band("pos"), nullptr);
}

VELDESK_INSTANTIATE_ENGINES(ZReportTest);
