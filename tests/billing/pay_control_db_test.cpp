// The booked payments of the pay control: the default selection, the filters, whose row it is,
// and paying a row on its own client.
#include "billing/pay_control.h"
#include "core/db/planner_statistics.h"
#include "core/db/sql.h"
#include "core/texts/captions.h"
#include "ledger/booked_payments.h"
#include "tests/support/query_plans.h"
#include "tests/support/test_db.h"

using namespace vd;
using namespace vd::test;

namespace {

const QDate kToday(2026, 3, 20);

TEST(PayControlClientTest, ClientNumbersNameAMemberOrACompany) {
    struct Case {
        int persNo;
        int number;
        bool company;
    } cases[] = {{0, 0, false},      {-1, 0, false},      {17, 17, false},        {999999, 999999, false},
                 {1000000, 0, true}, {1000001, 1, true},  {1010000, 10000, true}, {1010001, 1010001, false}};
    for (const Case& c : cases) {
        const PayControlClient client = ClientOfPersNo(c.persNo);
        EXPECT_EQ(client.number, c.number) << c.persNo;
        EXPECT_EQ(client.company, c.company) << c.persNo;
    }
}

class PayControlTest : public DataTest {
protected:
    void SetUp() override {
        DataTest::SetUp();
        if (IsSkipped()) return;
        execSql(d(), "INSERT INTO Members (Number, Lastname, Name, IDMethod) VALUES (999999, 'Jansen', 'Jan', 3)");
        execSql(d(), "INSERT INTO Members (Number, Lastname, Name) VALUES (1, 'Member', 'One')");
        execSql(d(), "INSERT INTO Companies (Number, ID, Company) VALUES (1, 41, 'Bakkerij Hoek')");
    }
    struct Row {
        int persNo = 999999;
        QDate date = kToday;
        int status = 0;
        int method = 1;
        int user = 5;
        int province = 0;
        int club = 0;
        int type = 0;
        double amount = 12.5;
    };
    int booked(const Row& r) {
        NewBookedPayment b;
        b.PersNo = r.persNo;
        b.Date = r.date;
        b.Type = r.type;
        b.Name = QStringLiteral("Sale");
        b.PaymentStatus = r.status;
        b.PaymentMethod = r.method;
        b.UserID = r.user;
        b.Pos = 1;
        b.Province = r.province;
        b.ClubTS = r.club;
        b.AmountInclVat = Money::fromDouble(r.amount);
        b.AmountPaid = Money();
        return AppendBookedPayment(*data_, b);
    }
    std::vector<int> ids(const PayControlFilter& f) {
        std::vector<int> out;
        for (const PayControlRow& r : SelectPayControlRows(*data_, f)) out.push_back(r.id);
        return out;
    }
    PayControlFilter today() {
        PayControlFilter f;
        f.today = kToday;
        return f;
    }
};

TEST_P(PayControlTest, ByDefaultTodaysOpenPaymentsOfEveryClientNewestFirst) {
    const int member = booked({});
    const int company = booked({.persNo = 1000001});
    booked({.status = 1});
    booked({.date = kToday.addDays(-1)});
    const int unknown = booked({.persNo = 777});
    const int anonymous = booked({.persNo = 0});

    const std::vector<PayControlRow> rows = SelectPayControlRows(*data_, today());
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_EQ(rows[0].id, anonymous);
    EXPECT_EQ(rows[1].id, unknown);
    EXPECT_EQ(rows[2].id, company);
    EXPECT_EQ(rows[3].id, member);
    EXPECT_EQ(rows[0].cliName, GetCaption(kCaptionUnknownClient));
    EXPECT_EQ(rows[1].cliName, GetCaption(kCaptionUnknownClient));
    EXPECT_EQ(rows[2].cliName, "Bakkerij Hoek");
    EXPECT_EQ(rows[2].idMethod, "41");
    EXPECT_EQ(rows[3].cliName, "Jansen Jan");  // the last member number below the companies
    EXPECT_EQ(rows[3].idMethod, "3");
    EXPECT_EQ(rows[3].statusStr, GetCaption(168));
    EXPECT_EQ(rows[3].amountInclVat, Money::fromDouble(12.5));
}

TEST_P(PayControlTest, EachFilterNarrowsTheSelection) {
    const int open = booked({});
    const int closed = booked({.status = 1});
    const int old = booked({.date = kToday.addDays(-10), .method = 2});
    const int otherUser = booked({.user = 6});
    const int province = booked({.province = 3});
    const int club = booked({.club = 2});
    const int company = booked({.persNo = 1000001});

    struct Case {
        const char* what;
        std::function<void(PayControlFilter&)> set;
        std::vector<int> expected;
    } cases[] = {
        {"every state", [](auto& f) { f.statusItem = 0; }, {company, club, province, otherUser, closed, open}},
        {"closed", [](auto& f) { f.statusItem = 2; }, {closed}},
        {"a period", [](auto& f) { f.todayOnly = false; f.from = kToday.addDays(-10); f.until = kToday.addDays(-1); }, {old}},
        {"a method", [](auto& f) { f.todayOnly = false; f.from = kToday.addDays(-30); f.until = kToday; f.paymentMethod = 2; }, {old}},
        {"a user", [](auto& f) { f.userId = 6; }, {otherUser}},
        {"a province", [](auto& f) { f.province = 3; }, {province}},
        {"a club", [](auto& f) { f.clubId = 2; }, {club}},
        {"the selected member", [](auto& f) { f.clientNumber = 1000001; }, {company}},
    };
    for (const Case& c : cases) {
        PayControlFilter f = today();
        c.set(f);
        EXPECT_EQ(ids(f), c.expected) << c.what;
    }
}

TEST_P(PayControlTest, PayingARowTargetsItsOwnClientOnce) {
    const int company = booked({.persNo = 1000001, .type = 3, .amount = 40});
    const int member = booked({.persNo = 1, .type = 1});
    const int closed = booked({.persNo = 1, .status = 1});

    const std::optional<PayControlPayment> p = PaymentOfRow(*data_, company);
    ASSERT_TRUE(p);
    EXPECT_EQ(p->client.number, 1);
    EXPECT_TRUE(p->client.company);
    EXPECT_EQ(p->kind, 3);
    EXPECT_EQ(p->amount, Money::fromDouble(40));
    const std::optional<PayControlPayment> m = PaymentOfRow(*data_, member);
    ASSERT_TRUE(m);
    EXPECT_EQ(m->client.number, 1);
    EXPECT_FALSE(m->client.company);
    EXPECT_FALSE(PaymentOfRow(*data_, closed));

    EXPECT_TRUE(CloseOpenBookedPayment(*data_, company));
    EXPECT_FALSE(CloseOpenBookedPayment(*data_, company));  // paid already: nothing more
    EXPECT_FALSE(PaymentOfRow(*data_, company));
    EXPECT_EQ(scalar(d(), "SELECT PaymentStatus FROM BookedPayments WHERE ID = ?", {company}).toInt(), 1);
    PayControlFilter f = today();
    f.statusItem = 2;
    const std::vector<PayControlRow> rows = SelectPayControlRows(*data_, f);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].id, closed);
    EXPECT_EQ(rows[1].id, company);
    EXPECT_EQ(rows[1].statusStr, GetCaption(198));
}

// Two desks closing the same paid rows at once: each row is closed by exactly one of them, and a
// row without a status counts as open.
TEST_P(PayControlTest, TwoDesksClosingOneRowCloseItOnce) {
    constexpr int kRows = 40;
    std::vector<int> ids;
    for (int i = 0; i < kRows; ++i) ids.push_back(booked({.persNo = 1 + i}));
    execSql(d(), "UPDATE BookedPayments SET PaymentStatus = NULL WHERE ID = ?", {ids.front()});
    QString failures[2];
    int closed[2] = {0, 0};
    runOnDesks(db(), 2, failures, [&](TData& data, int desk) {
        for (const int id : ids)
            if (CloseOpenBookedPayment(data, id)) ++closed[desk];
    });
    EXPECT_EQ(failures[0], "");
    EXPECT_EQ(failures[1], "");
    EXPECT_EQ(closed[0] + closed[1], kRows);
    EXPECT_EQ(scalar(d(), "SELECT COUNT(*) FROM BookedPayments WHERE PaymentStatus = 1").toInt(), kRows);
    // A held row is not open: closing it does nothing.
    const int held = booked({.status = 8});
    EXPECT_FALSE(CloseOpenBookedPayment(*data_, held));
    EXPECT_EQ(scalar(d(), "SELECT PaymentStatus FROM BookedPayments WHERE ID = ?", {held}).toInt(), 8);
}

TEST_P(PayControlTest, ThePrintedListCarriesTheFiltersAndTotals) {
    booked({.amount = 10});
    booked({.amount = 2.5});
    const PayControlReport r = BuildPayControlReport(SelectPayControlRows(*data_, today()), "All", "20-03-2026", "", "Open", "All", "");
    EXPECT_EQ(r.rows.size(), 2u);
    EXPECT_EQ(r.totalAmount, Money::fromDouble(12.5));
    EXPECT_EQ(r.statusText, "Open");
}

// The batch tab's lists: deleted batches stay hidden, and a batch and its debits name their
// club and province by number, nothing for a number that names none.
TEST_P(PayControlTest, BatchListsNameTheirClubsAndShowRejections) {
    execSql(d(), "INSERT INTO Registration (ID, Name) VALUES (77, 'De Brug')");
    execSql(d(), "INSERT INTO ProvincesMulti (ProvinceId, Dutch) VALUES (3, 'Utrecht')");
    execSql(d(), "INSERT INTO BankBatch (BatchID, Type, ClubTS, Deleted) VALUES (5, 0, 77, ?), (6, 0, 77, ?), (7, 99, 0, ?)",
            {false, true, false});
    execSql(d(), "INSERT INTO BankExport (BatchID, Name, Amount, Status, ClubTS, Province, RejectCnt, RejectReason) "
                 "VALUES (5, 'Jansen', 30, 0, 77, 3, 2, 'Geweigerd'), (5, 'Pietersen', 10, 0, 78, 4, 0, NULL)");
    const std::vector<BatchListRow> batches = ListBankBatches(*data_);
    ASSERT_EQ(batches.size(), 2u);
    EXPECT_EQ(batches[0].batchId, 7);
    EXPECT_EQ(batches[0].clubName, QString());
    EXPECT_EQ(batches[1].clubName, "De Brug");
    const std::vector<BatchTransactionRow> debits = ListBatchTransactions(*data_, 5);
    ASSERT_EQ(debits.size(), 2u);
    EXPECT_EQ(debits[0].clubName, "De Brug");
    EXPECT_EQ(debits[0].provinceName, "Utrecht");
    EXPECT_EQ(debits[0].rejectCnt, 2);
    EXPECT_EQ(debits[0].rejectReason, "Geweigerd");
    EXPECT_EQ(debits[1].clubName, QString());
    EXPECT_EQ(debits[1].provinceName, QString());
}

// The day's list on a club's worth of payments: the rows are found by date, the names by number.
TEST_P(PayControlTest, TheSelectionReadsNoWholeTable) {
    if (GetParam() != Engine::SQLite) GTEST_SKIP() << "the plans checked are SQLite's";
    execSql(d(), "INSERT INTO Members (Number, Lastname, Name) WITH RECURSIVE n(x) AS (SELECT 2 UNION ALL SELECT x + 1 FROM n "
                 "WHERE x < 3000) SELECT x, 'M' || x, 'N' FROM n");
    execSql(d(), "INSERT INTO BookedPayments (PersNo, Type, PaymentStatus, PaymentMethod, AmountInclVat, AmountPaid, \"date\") "
                 "WITH RECURSIVE n(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM n WHERE x < 20000) SELECT CASE WHEN x % 10 = 0 "
                 "THEN 1000001 ELSE 1 + x % 3000 END, x % 4, x % 2, 1 + x % 3, 25, 0, date('2024-01-01', (x % 900) || ' days') FROM n");
    execSql(d(), "INSERT INTO Companies (Number, ID, Company) WITH RECURSIVE n(x) AS (SELECT 2 UNION ALL SELECT x + 1 FROM n "
                 "WHERE x < 500) SELECT x, 100 + x, 'C' || x FROM n");
    gatherPlannerStatistics(d(), data_->dialect());
    StatementRecorder seen([](const QString& sql) { return sql.contains(QStringLiteral("FROM BookedPayments bp")); });
    PayControlFilter day = today();
    day.today = QDate(2024, 5, 1);
    day.statusItem = 0;
    EXPECT_FALSE(SelectPayControlRows(*data_, day).empty());
    PayControlFilter month = day;
    month.todayOnly = false;
    month.from = QDate(2024, 5, 1);
    month.until = QDate(2024, 5, 31);
    (void)SelectPayControlRows(*data_, month);
    ASSERT_EQ(seen.size(), 2u);
    // The plans name the tables by their aliases.
    const QStringList scans = seen.fullScans(d(), QStringLiteral("BookedPayments|Members|Companies|bp|m|c"));
    EXPECT_TRUE(scans.isEmpty()) << scans.join(QLatin1Char('\n')).toStdString();
}

}  // namespace

VELDESK_INSTANTIATE_ENGINES(PayControlTest);
