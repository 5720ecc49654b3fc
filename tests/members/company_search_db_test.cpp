// The company search on both engines: the tabs, every filter, a company listed once whatever
// number of its rows match, the inscriptions and payments of a company found by its client number
// (never a member's rows of the same number), the first invoice address, the quick search.
#include "core/db/sql.h"
#include "ledger/client_numbers.h"
#include "members/company_search.h"
#include "tests/support/test_db.h"

#include <algorithm>

using namespace vd;
using namespace vd::test;

namespace {

// The fixture's dates are placed around this day, and it is handed to both the criteria and the
// search, so the results do not change with the clock.
const QDate kToday(2024, 3, 15);

// Each of the six companies stands for one state of its inscriptions: 1 ended, 2 running, 3 on
// hold, 4 on hold but over, 5 due for renewal and running, 6 due but over. The expected lists
// below are made of these numbers, so changing one row can change several cases.
class CompanySearchTest : public DataTest {
protected:
    void SetUp() override {
        DataTest::SetUp();
        // A skip in the base SetUp only leaves that function, so this one has to leave too before
        // it touches the database.
        if (IsSkipped()) return;
        const QString company =
            "INSERT INTO Companies (Number, ID, Company, Phone, EMail, JurForm, GroupNo, SalesPers, Province, CreatDate) "
            "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)";
        // An invalid QVariant is bound as NULL. Beta's e-mail is an empty string and Gamma's is
        // NULL, and the e-mail filter must pass over both.
        const QVariant n;
        execSql(d(), company, {1, 10, "Acme", "0900", "info@acme.be", "NV", "Gold", 4, "Limburg", QDate(2024, 3, 1)});
        execSql(d(), company, {2, 20, "beta", "0920", "", "BV", n, n, n, QDate(2020, 1, 1)});
        execSql(d(), company, {3, 30, "Gamma", "0930", n, "O'Brien", n, n, n, QDate(2020, 1, 1)});
        execSql(d(), company, {4, 40, "Delta", n, n, n, n, n, n, QDate(2020, 1, 1)});
        execSql(d(), company, {5, 50, "Epsilon", n, n, n, n, n, n, QDate(2020, 1, 1)});
        execSql(d(), company, {6, 60, "Zeta", n, n, n, n, n, n, QDate(2020, 1, 1)});
        execSql(d(), "INSERT INTO Companies (Number, ID, Company) VALUES (0, 0, 'None')");  // no real company

        const QString inscr =
            "INSERT INTO Inscriptions (ClientID, SubscrID, Status, StartDate, EndDate, ExpirDate, BonusDays, Restart, Restarted) "
            "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)";
        auto client = [](int company) { return CompanyClientNumber(company); };
        // Acme's ended last month; the member numbered 1 has one running today, which is his.
        execSql(d(), inscr, {client(1), 10, 0, QDate(2023, 2, 1), QDate(2024, 2, 10), QDate(2024, 2, 10), 0, false, false});
        // Were the bare company number compared with ClientID, this row would put Acme on the
        // valid tab and take it off the tab without an active inscription.
        execSql(d(), inscr, {1, 10, 0, QDate(2024, 1, 1), QDate(2024, 12, 31), QDate(2024, 12, 31), 0, false, false});
        // beta: two of its inscriptions, of two types, run until next month.
        execSql(d(), inscr, {client(2), 10, 0, QDate(2024, 1, 1), QDate(2024, 4, 30), QDate(2024, 4, 30), 0, false, false});
        execSql(d(), inscr, {client(2), 11, 0, QDate(2024, 1, 1), QDate(2024, 4, 30), QDate(2024, 4, 30), 0, false, false});
        // Gamma's is on hold today; Delta's on hold ended last month.
        execSql(d(), inscr, {client(3), 12, 3, QDate(2024, 1, 1), QDate(2024, 12, 31), QDate(2024, 12, 31), 0, false, false});
        // Over since 29 February, so the on-hold tab leaves Delta out on 15 March, while a search
        // for type 12 on any dates still finds it.
        execSql(d(), inscr, {client(4), 12, 3, QDate(2023, 1, 1), QDate(2024, 2, 29), QDate(2024, 2, 29), 0, false, false});
        // Epsilon's is due for renewal and still runs (by its bonus days); Zeta's would be due but is over.
        execSql(d(), inscr, {client(5), 11, 0, QDate(2023, 3, 1), QDate(2024, 3, 10), QDate(2024, 3, 1), 10, true, false});
        // Ten bonus days after Epsilon's EndDate of 10 March reach 20 March, past the 15th;
        // counted from its ExpirDate of 1 March they would reach only the 11th. Zeta has no bonus
        // days and ended on 1 February, so its Restart flag alone does not bring it to the renewal
        // tab.
        execSql(d(), inscr, {client(6), 11, 0, QDate(2023, 2, 1), QDate(2024, 2, 1), QDate(2024, 1, 15), 0, true, false});

        // Open booked payment of Acme; a paid one of beta; an instalment of Delta due; one of Zeta not yet.
        execSql(d(), "INSERT INTO BookedPayments (PersNo, PaymentStatus, AmountInclVat) VALUES (?, 0, 20)", {client(1)});
        execSql(d(), "INSERT INTO BookedPayments (PersNo, PaymentStatus, AmountInclVat) VALUES (?, 1, 20)", {client(2)});
        // PersNo 3 is a bare number, not a client number, so Gamma must stay off the payment tab.
        execSql(d(), "INSERT INTO BookedPayments (PersNo, PaymentStatus, AmountInclVat) VALUES (3, 0, 20)");  // member 3's
        execSql(d(), "INSERT INTO MonthlyPayments (ClientID, Booked, ActDate, DateAfter, AmountInclVAT) VALUES (?, false, ?, false, 15)",
                {client(4), QDate(2024, 3, 1)});
        // ActDate 1 April lies after 15 March, so Zeta owes nothing yet; Delta's of 1 March is
        // due.
        execSql(d(), "INSERT INTO MonthlyPayments (ClientID, Booked, ActDate, DateAfter, AmountInclVAT) VALUES (?, false, ?, false, 15)",
                {client(6), QDate(2024, 4, 1)});

        // The text sits in the second pair, ID2 and Add2, yet the cases find it through both
        // addField1 and addField2: a criterion is not tied to the pair of the same number.
        execSql(d(), "INSERT INTO AddFields (PersNo, ID2, Add2) VALUES (?, 7, 'Gold')", {client(3)});
        execSql(d(), "INSERT INTO AddFields (PersNo, ID2, Add2) VALUES (3, 7, 'Gold')");  // member 3's
        execSql(d(), "INSERT INTO Relations (IDComp, CliType, bDone, \"user\") VALUES (2, 0, false, 6)");
        execSql(d(), "INSERT INTO Relations (IDComp, CliType, bDone, \"user\") VALUES (2, 0, false, 6)");
        // Relations hold the bare company number, not the client number, so only CliType tells
        // this row from one of company 5.
        execSql(d(), "INSERT INTO Relations (IDComp, CliType, bDone, \"user\") VALUES (5, 1, false, 6)");  // member 5's
        // Done, and for user 7: the staff filter alone finds Zeta. Together with the not-done
        // filter it finds nobody, as beta's open follow-ups belong to user 6.
        execSql(d(), "INSERT INTO Relations (IDComp, CliType, bDone, \"user\") VALUES (6, 0, true, 7)");

        const QString addr = "INSERT INTO CompInvAddress (IDComp, Addr1, Addr2, Addr3, Zip, City) VALUES (?, ?, ?, ?, ?, ?)";
        execSql(d(), addr, {1, "Street 1", "", "Box 2", "3500", "Hasselt"});
        execSql(d(), addr, {1, "Later street", n, n, "1000", "Brussel"});
        execSql(d(), addr, {3, "Main 5", n, n, "9000", "Gent"});
    }
    // The defaults also supply the window for the created filter: Acme's 1 March 2024 falls within
    // it, 1 January 2020 does not.
    CompanySearchCriteria base() const { return CompanySearchCriteria::defaults(kToday); }
    CompanySearchResult run(const CompanySearchCriteria& c, CompanySearchBy by = CompanySearchBy::Company) {
        return runCompanySearch(*data_, c, by, kToday);
    }
    QList<int> numbers(const CompanySearchResult& r) const {
        QList<int> out;
        for (int i = 0; i < r.size(); ++i) out << r.number(i);
        return out;
    }
    // Sorted by number because the filter cases ask only which companies are listed; their order
    // has its own test.
    QList<int> sorted(const CompanySearchCriteria& c) {
        QList<int> out = numbers(run(c));
        std::sort(out.begin(), out.end());
        return out;
    }
};

}  // namespace

TEST_P(CompanySearchTest, TabsAndFiltersListEachCompanyOnce) {
    struct Case {
        const char* what;
        std::function<void(CompanySearchCriteria&)> set;
        QList<int> expected;
    };
    using C = CompanySearchCriteria;
    using T = CompanySearchTab;
    // A chosen type and the tab must be met by one inscription: type 10 on the valid tab gives
    // only beta, since Acme's type 10 is over and Epsilon's running one is type 11.
    const Case cases[] = {
        {"all, by name", [](C&) {}, {1, 2, 3, 4, 5, 6}},
        {"valid: running, not on hold", [](C& c) { c.tab = T::Valid; }, {2, 5}},
        {"payment due: open payment or due instalment", [](C& c) { c.tab = T::PaymentDue; }, {1, 4}},
        {"to renew: due and still running", [](C& c) { c.tab = T::ToRenew; }, {5}},
        {"on hold and running today", [](C& c) { c.tab = T::OnHold; }, {3}},
        {"without an active inscription: ended last month, none at all", [](C& c) { c.tab = T::WithoutActiveInscription; }, {1, 4, 6}},
        {"two chosen types", [](C& c) { c.inscriptionType = 10; c.inscriptionType1 = 11; }, {1, 2, 5, 6}},
        {"one type, any dates", [](C& c) { c.inscriptionType = 12; }, {3, 4}},
        {"a type and the valid tab on the same inscription", [](C& c) { c.inscriptionType = 10; c.tab = T::Valid; }, {2}},
        {"a type no running inscription has", [](C& c) { c.inscriptionType = 12; c.tab = T::Valid; }, {}},
        {"created in the window", [](C& c) { c.created = true; }, {1}},
        {"legal form", [](C& c) { c.jurForm = "NV"; }, {1}},
        {"legal form with a quote", [](C& c) { c.jurForm = "O'Brien"; }, {3}},
        {"a typed quote finds nothing and breaks nothing", [](C& c) { c.jurForm = "x' OR '1'='1"; }, {}},
        {"group", [](C& c) { c.groupNo = "Gold"; }, {1}},
        {"sales person", [](C& c) { c.salesPerson = 4; }, {1}},
        {"province", [](C& c) { c.province = "Limburg"; }, {1}},
        {"with e-mail", [](C& c) { c.hasEmail = true; }, {1}},
        {"follow-ups not done (the company's, twice)", [](C& c) { c.relationsNotDone = true; }, {2}},
        {"follow-ups of a staff member", [](C& c) { c.relationsStaff = 7; }, {6}},
        {"follow-ups not done of that staff member", [](C& c) { c.relationsStaff = 7; c.relationsNotDone = true; }, {}},
        {"additional field and text", [](C& c) { c.addField1 = {7, "gold"}; }, {3}},
        {"additional text only", [](C& c) { c.addField1 = {-1, "  GOLD"}; }, {3}},
        {"additional field only", [](C& c) { c.addField2 = {7, ""}; }, {3}},
        {"additional field with another text", [](C& c) { c.addField1 = {7, "silver"}; }, {}},
    };
    for (const Case& k : cases) {
        CompanySearchCriteria c = base();
        k.set(c);
        EXPECT_EQ(sorted(c), k.expected) << k.what;
    }
}

TEST_P(CompanySearchTest, SortsBySearchByItemAndSeeks) {
    const CompanySearchResult byName = run(base());
    // By name: Acme, beta, Delta, Epsilon, Gamma, Zeta. Ordering by character code would put the
    // lower-case beta last.
    EXPECT_EQ(numbers(byName), (QList<int>{1, 2, 4, 5, 3, 6}));  // "beta" among the others whatever its case
    const CompanySearchResult byCode = run(base(), CompanySearchBy::Code);
    EXPECT_EQ(numbers(byCode), (QList<int>{1, 2, 3, 4, 5, 6}));

    struct Case { CompanySearchBy by; const char* text; int number; };
    // Code 25 is as far from 20 as from 30 and goes to 30, the next code upwards.
    const Case cases[] = {
        {CompanySearchBy::Company, "BE", 2},
        {CompanySearchBy::Company, " gam ", 3},  // trimmed, any case
        {CompanySearchBy::Phone, "093", 3},
        {CompanySearchBy::Code, "30", 3},
        {CompanySearchBy::Code, "25", 3},            // the nearest code
        {CompanySearchBy::Code, "x", 1},             // no number: code 0, the first row
        {CompanySearchBy::Code, "999", 6},           // past the last: the last row
    };
    for (const Case& k : cases) {
        // The phone case runs on the rows sorted by name, so a phone search must not count on rows
        // in phone order.
        const CompanySearchResult& r = k.by == CompanySearchBy::Code ? byCode : byName;
        const int row = r.quickSearch(k.by, QString::fromLatin1(k.text));
        ASSERT_GE(row, 0) << k.text;
        EXPECT_EQ(r.number(row), k.number) << k.text;
    }
    // Unlike a code, which falls back on the first or last row, a name without a match gives -1,
    // and so does blank text.
    EXPECT_EQ(byName.quickSearch(CompanySearchBy::Company, "nothing"), -1);
    EXPECT_EQ(byName.quickSearch(CompanySearchBy::Company, "  "), -1);
}

TEST_P(CompanySearchTest, ShowsTheFirstInvoiceAddress) {
    const CompanySearchResult r = run(base(), CompanySearchBy::Code);
    const int acme = r.rowOfNumber(1), beta = r.rowOfNumber(2), gamma = r.rowOfNumber(3);
    // The three address parts are joined with blanks; the empty Addr2 leaves two of them between
    // Street 1 and Box 2.
    EXPECT_EQ(r.value(acme, ccInvAddr).toString(), QStringLiteral("Street 1  Box 2"));
    EXPECT_EQ(r.value(acme, ccInvZip).toString(), QStringLiteral("3500"));
    EXPECT_EQ(r.value(acme, ccInvCity).toString(), QStringLiteral("Hasselt"));
    EXPECT_EQ(r.value(gamma, ccInvAddr).toString(), QStringLiteral("Main 5"));  // no trailing blanks
    EXPECT_EQ(r.value(beta, ccInvAddr).toString(), QString());                  // none: empty
    EXPECT_TRUE(r.value(beta, ccInvCity).toString().isEmpty());
}

// The TEST_P bodies run only through this instantiation, once for each engine it supplies.
VELDESK_INSTANTIATE_ENGINES(CompanySearchTest);
