// The member search on both engines: the quick search by name, number and city over the result,
// the populations of the tabs, every detailed criterion, the top criteria that a tab change
// keeps, and the edge cases of the statement (two inscription types, the debtors' subqueries,
// a birthday window over the new year, DISTINCT against one row per inscription, the own club).
#include "core/db/sql.h"
#include "core/db/table_rows.h"
#include "members/member_search.h"
#include "tests/support/test_db.h"

#include <functional>

using namespace vd;
using namespace vd::test;

namespace {

const QDate kToday(2024, 3, 15);

class MemberSearchTest : public DataTest {
protected:
    void SetUp() override {
        DataTest::SetUp();
        if (IsSkipped()) return;
        const QString member =
            "INSERT INTO Members (Number, Name, Lastname, Sex, BirthDate, City, ZipCode, IDMethod, EMail, Phone1, Points, "
            "NickName, Amount, Minutes, Picture, HasCard, FSNo, BlockMess, Message, ClubID, AcquiredBy, Reduction, prof, Coach, "
            "SalesPerson, Status, NativeLang, CreationDate) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, "
            "?, ?, ?, ?, ?)";
        const QVariant n;
        execSql(d(), member, {1, "Ann", "Peeters", 1, QDate(1990, 12, 29), "Gent", "9000", 1001, "ann@club.be", "0470", 50, "Acme",
                              10, 0, 0, false, n, false, n, 0, 0, 0, n, n, n, 1, 2, QDate(2024, 3, 1)});
        execSql(d(), member, {2, "Bob", "Smith", 0, QDate(1985, 1, 2), "Brugge", "8000", 1002, n, n, n, n, -5, 0, 1, true, n, true,
                              "hi", n, n, 0, n, n, n, 2, 0, QDate(2020, 1, 1)});
        execSql(d(), member, {3, "Carl", "smithson", 0, QDate(2000, 6, 15), "GENT", "9000", 2003, "", n, n, n, 0, 0, 0, false, n,
                              false, n, 7, 1, 10, "Baker", 5, 6, 2, 0, QDate(2020, 1, 1)});
        execSql(d(), member, {4, "Dora", "Zed", 1, QDate(1970, 3, 16), "Antwerpen", "2000", 1004, n, n, n, "", 0, 0, 0, false, 99,
                              false, "", 0, 1, 0, n, n, n, 2, 0, QDate(2020, 1, 1)});
        // Number 0 is no real member.
        execSql(d(), "INSERT INTO Members (Number, Name, Lastname, City) VALUES (0, 'Day', 'Visitor', 'Gent')");

        const QString inscr =
            "INSERT INTO Inscriptions (ClientID, SubscrID, Status, StartDate, EndDate, ExpirDate, PaymentPeriods, MaxVisits, "
            "VisitsDone, PaymentStatus, Restart, Restarted, StopReason) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)";
        execSql(d(), inscr, {1, 10, 0, QDate(2024, 1, 1), QDate(2024, 12, 31), QDate(2024, 12, 31), 0, 10, 4, 1, false, false, 0});
        execSql(d(), inscr, {1, 11, 0, QDate(2024, 2, 1), QDate(2024, 6, 30), QDate(2024, 6, 30), 1, 20, 0, 1, false, false, 0});
        execSql(d(), inscr, {2, 11, 3, QDate(2024, 1, 1), QDate(2024, 12, 31), QDate(2024, 12, 31), 1, 0, 0, 1, false, false, 0});
        execSql(d(), inscr, {3, 10, 0, QDate(2023, 3, 10), QDate(2024, 3, 10), QDate(2024, 3, 10), 1, 0, 0, 0, true, false, 0});
        execSql(d(), inscr, {4, 12, 0, QDate(2023, 3, 1), QDate(2024, 3, 1), QDate(2024, 3, 1), 1, 0, 0, 1, false, false, 4});
        execSql(d(), inscr, {4, 10, 2, QDate(2023, 2, 1), QDate(2024, 2, 1), QDate(2024, 2, 1), 1, 0, 0, 0, false, false, 0});

        auto mship = [this](int client, const QDate& from, const QDate& to, int paid, int price) {
            return insertRow(*data_, "MemberShips",
                             {{"ClientID", client}, {"MShipID", 5}, {"StartDate", from}, {"EndDate", to}, {"Amountpaid", paid},
                              {"AmountInclVat2", price}}).toInt();
        };
        const int annShip = mship(1, QDate(2024, 3, 1), QDate(2025, 2, 28), 100, 100);
        mship(2, QDate(2023, 1, 1), QDate(2023, 12, 31), 0, 50);
        execSql(d(), "INSERT INTO MShipProdCli (IDMS, ClientID, ProdNo, Given) VALUES (?, 1, 77, true)", {annShip});
        execSql(d(), "INSERT INTO StopPeriods (ClientNo, DateFrom, DateUntil) VALUES (2, ?, ?)", {QDate(2024, 3, 10), QDate(2024, 3, 20)});
        execSql(d(), "INSERT INTO Visits (ClientID, VisitDate) VALUES (1, ?)", {QDate(2024, 3, 10)});
        execSql(d(), "INSERT INTO AddFields (PersNo, ID3, Add3) VALUES (3, 7, 'Tennis')");
        execSql(d(), "INSERT INTO KELVO (Number, KELVOID) VALUES (1, 'f1')");
        execSql(d(), "INSERT INTO BookedPayments (PersNo, PaymentStatus, AmountInclVat) VALUES (3, 0, 20)");
        execSql(d(), "INSERT INTO ReservDetails (CliType, CliNum, ResID, resDate, StartTime, Price, Status) VALUES (0, 4, 1, ?, ?, 5, 3)",
                {QDate(2024, 3, 1), QTime(10, 0)});
        execSql(d(), "INSERT INTO Relations (IDComp, CliType, bDone, \"user\") VALUES (1, 1, false, 6)");
    }
    MemberSearchEnvironment env() const { return {kToday, QTime(12, 0), 5}; }
    MemberSearchCriteria base() const { return MemberSearchCriteria::defaults(kToday); }
    MemberSearchResult run(const MemberSearchCriteria& c, bool detailed = true, SearchBy by = SearchBy::LastName) {
        return runMemberSearch(*data_, c, detailed, by, env());
    }
    QList<int> numbers(const MemberSearchResult& r) {
        QList<int> out;
        for (int i = 0; i < r.size(); ++i) out << r.number(i);
        return out;
    }
    QList<int> sorted(const MemberSearchCriteria& c, bool detailed = true) {
        QList<int> out = numbers(run(c, detailed));
        std::sort(out.begin(), out.end());
        return out;
    }
};

}  // namespace

TEST_P(MemberSearchTest, QuickSearchByNameNumberAndCity) {
    // No filter on the first tab: every real member, by last name whatever its case.
    const MemberSearchResult all = run(base(), false);
    EXPECT_FALSE(all.criteriaUsed());
    ASSERT_EQ(numbers(all), (QList<int>{1, 2, 3, 4}));
    struct Case { SearchBy by; const char* text; int number; };
    const Case cases[] = {
        {SearchBy::LastName, "sm", 2},        // the nearest key of the last-name order
        {SearchBy::LastName, "SMITHS", 3},
        {SearchBy::LastName, "q", 2},         // no key begins so: the next one
        {SearchBy::LastName, "zz", 4},        // past the last key: the last row
        {SearchBy::Name, "car", 3},           // first name, any case, from the start
        {SearchBy::IDMethod, "200", 3},       // the identification number as typed
        {SearchBy::City, "bru", 2},
        {SearchBy::ZipCode, "20", 4},
    };
    for (const Case& c : cases) {
        const int row = all.quickSearch(c.by, QString::fromLatin1(c.text));
        ASSERT_GE(row, 0) << c.text;
        EXPECT_EQ(all.number(row), c.number) << c.text;
    }
    EXPECT_EQ(all.quickSearch(SearchBy::Name, "xyz"), -1);
    EXPECT_EQ(all.quickSearch(SearchBy::LastName, "   "), -1);

    // Sorted by another index in place, the nearest key follows it.
    MemberSearchResult byName = all;
    byName.sortBy(indexOrder(SearchBy::Name));
    EXPECT_EQ(numbers(byName), (QList<int>{1, 2, 3, 4}));
    byName.sortBy(indexOrder(SearchBy::IDMethod));
    EXPECT_EQ(numbers(byName), (QList<int>{1, 2, 4, 3}));

    // By city: "Gent" and "GENT", not the day visitor.
    MemberSearchCriteria gent = base();
    gent.city = " gent ";
    EXPECT_EQ(numbers(run(gent)), (QList<int>{1, 3}));

    // With criteria the result is ordered by the statement and the last name is located.
    MemberSearchCriteria noMail = base();
    noMail.hasNoEmail = true;
    const MemberSearchResult located = run(noMail);
    EXPECT_TRUE(located.criteriaUsed());
    ASSERT_EQ(numbers(located), (QList<int>{2, 3, 4}));
    EXPECT_EQ(located.quickSearch(SearchBy::LastName, "smiths"), 1);
    EXPECT_EQ(located.quickSearch(SearchBy::LastName, "q"), -1);
}

TEST_P(MemberSearchTest, TabsGiveTheirPopulations) {
    const std::pair<SearchTab, QList<int>> cases[] = {
        {SearchTab::All, {1, 2, 3, 4}},
        {SearchTab::ActiveInscription, {1}},        // once, with two active inscriptions; closed ones never
        {SearchTab::Debtors, {2, 3, 4}},            // debt on the card and a membership; open payment; a past booking
        {SearchTab::ToRestart, {3}},
        {SearchTab::OnHold, {2}},
        {SearchTab::WithoutActiveInscription, {2, 3, 4}},
        {SearchTab::ActiveMembership, {1}},
        {SearchTab::WithoutMembership, {2, 3, 4}},
        {SearchTab::InStopPeriod, {2}},
    };
    for (const auto& [tab, expected] : cases) {
        MemberSearchCriteria c = base();
        c.tab = tab;
        const MemberSearchResult r = run(c, false);
        EXPECT_EQ(sorted(c, false), expected) << int(tab);
        EXPECT_EQ(r.criteriaUsed(), tab != SearchTab::All) << int(tab);
    }
}

TEST_P(MemberSearchTest, DetailedCriteria) {
    using Set = std::function<void(MemberSearchCriteria&)>;
    const std::vector<std::pair<Set, QList<int>>> cases = {
        {[](auto& c) { c.sex = 2; }, {1, 4}},
        {[](auto& c) { c.age1 = {CompareOp::AtLeast, 40}; }, {4}},
        {[](auto& c) { c.age1 = {CompareOp::Above, 20}; c.age2 = {CompareOp::Below, 35}; }, {1, 3}},
        {[](auto& c) { c.age1 = {CompareOp::AtLeast, std::nullopt}; }, {1, 2, 3, 4}},  // no number: no filter
        {[](auto& c) { c.points = {CompareOp::AtLeast, 50}; }, {1}},
        {[](auto& c) { c.noPicture = true; }, {1, 3, 4}},
        {[](auto& c) { c.hasReduction = true; }, {3}},
        {[](auto& c) { c.hasEmail = true; }, {1}},
        {[](auto& c) { c.hasNoEmail = true; }, {2, 3, 4}},
        {[](auto& c) { c.hasMobile = true; }, {1}},
        {[](auto& c) { c.hasNoMobile = true; }, {2, 3, 4}},
        {[](auto& c) { c.clubCard = true; }, {1}},
        {[](auto& c) { c.dataCarrier = true; }, {2, 4}},
        {[](auto& c) { c.blocked = true; }, {2}},
        {[](auto& c) { c.hasMessage = true; }, {2}},
        {[](auto& c) { c.multiClub = 7; }, {3}},
        {[](auto& c) { c.multiClub = 5; }, {1, 2, 4}},  // this installation's own club: members without a club
        {[](auto& c) { c.visits1 = {CompareOp::Above, 8}; }, {1}},
        {[](auto& c) { c.noVisits = true; }, {2, 3, 4}},
        {[](auto& c) { c.stopStart = true; }, {2}},
        {[](auto& c) { c.stopEnd = true; }, {}},
        {[](auto& c) { c.quit = true; }, {4}},          // Carl's ended inscription restarts
        {[](auto& c) { c.company = " acme"; }, {1}},
        {[](auto& c) { c.noCompany = true; }, {2, 3, 4}},
        {[](auto& c) { c.city = "GENT"; }, {1, 3}},
        {[](auto& c) { c.birthday = true; }, {4}},       // 15 to 18 March
        {[](auto& c) { c.birthday = true; c.birthdayDates = {QDate(2023, 12, 28), QDate(2024, 1, 3)}; }, {1, 2}},
        {[](auto& c) { c.stopReason = 4; }, {4}},
        {[](auto& c) { c.productId = 77; }, {1}},
        {[](auto& c) { c.nativeLanguage = 2; }, {1}},
        {[](auto& c) { c.status = 2; }, {2, 3, 4}},
        {[](auto& c) { c.profText = "baker"; }, {3}},
        {[](auto& c) { c.broughtBy = 1; }, {3, 4}},
        {[](auto& c) { c.salesPerson = 6; }, {3}},
        {[](auto& c) { c.coach = 5; }, {3}},
        {[](auto& c) { c.created = true; }, {1}},
        {[](auto& c) { c.inscriptionStart = true; c.inscriptionStartDates = {QDate(2024, 1, 1), QDate(2024, 1, 15)}; }, {1, 2}},
        {[](auto& c) { c.membershipStart = true; }, {1}},
        {[](auto& c) { c.membershipEnd = true; c.membershipEndDates = {QDate(2023, 12, 1), QDate(2023, 12, 31)}; }, {2}},
        {[](auto& c) { c.expiry = true; }, {3, 4}},
        {[](auto& c) { c.inscriptionEnd = true; }, {3, 4}},
        {[](auto& c) { c.brought = {CompareOp::AtLeast, 2}; }, {1}},
        {[](auto& c) { c.addField1 = {7, " tennis"}; }, {3}},
        {[](auto& c) { c.addField1 = {7, ""}; }, {3}},
        {[](auto& c) { c.addField2 = {-1, "TENNIS"}; }, {3}},
        {[](auto& c) { c.addField1 = {8, "tennis"}; }, {}},
        {[](auto& c) { c.hasFingerprint = true; }, {1}},
        {[](auto& c) { c.hasNoFingerprint = true; }, {2, 3, 4}},
    };
    int i = 0;
    for (const auto& [set, expected] : cases) {
        MemberSearchCriteria c = base();
        set(c);
        EXPECT_EQ(sorted(c), expected) << "case " << i;
        // The search-by and tab changes run without them.
        EXPECT_EQ(sorted(c, false), (QList<int>{1, 2, 3, 4})) << "case " << i;
        ++i;
    }
}

TEST_P(MemberSearchTest, TopCriteriaStayOnATabChange) {
    MemberSearchCriteria c = base();
    c.inscriptionType = 10;
    c.sex = 2;
    EXPECT_EQ(sorted(c, false), (QList<int>{1, 3, 4}));  // the type alone, also of a closed inscription
    EXPECT_EQ(sorted(c), (QList<int>{1, 4}));
    c.sex = 0;
    c.inscriptionType1 = 12;
    EXPECT_EQ(sorted(c), (QList<int>{1, 3, 4}));  // either type
    // On the debtors tab the types become member-level tests: one type with nothing paid, or
    // either of two types.
    c.tab = SearchTab::Debtors;
    c.inscriptionType1 = 0;
    EXPECT_EQ(sorted(c), (QList<int>{3, 4}));
    c.inscriptionType1 = 12;
    EXPECT_EQ(sorted(c), (QList<int>{3, 4}));

    const std::vector<std::pair<std::function<void(MemberSearchCriteria&)>, QList<int>>> top = {
        {[](auto& c) { c.paymentPeriod = 0; }, {1}},
        {[](auto& c) { c.tab = SearchTab::Debtors; c.paymentPeriod = 1; }, {3, 4}},
        {[](auto& c) { c.membershipType = 5; }, {1}},
        {[](auto& c) { c.tab = SearchTab::Debtors; c.membershipType = 5; }, {2}},
        {[](auto& c) { c.monthlyWithoutBankAccount = true; }, {1}},
        {[](auto& c) { c.relationsNotDone = true; }, {1}},
        {[](auto& c) { c.relationsDone = true; }, {}},
        {[](auto& c) { c.relationsNotDone = c.relationsDone = true; c.relationsStaff = 6; }, {1}},
        {[](auto& c) { c.activityGroup = 3; }, {}},
    };
    for (const auto& [set, expected] : top) {
        MemberSearchCriteria t = base();
        set(t);
        EXPECT_EQ(sorted(t, false), expected);
        EXPECT_TRUE(run(t, false).criteriaUsed());
    }
}

TEST_P(MemberSearchTest, OneRowPerMemberOnlyInTheDistinctForm) {
    MemberSearchCriteria c = base();
    c.visits1 = {CompareOp::Above, 5};
    // Ann has two inscriptions with visits left: a detailed inscription filter on the first tab
    // lists her once per inscription, the population of a tab once.
    EXPECT_EQ(numbers(run(c)), (QList<int>{1, 1}));
    c.tab = SearchTab::ActiveInscription;
    EXPECT_EQ(numbers(run(c)), (QList<int>{1}));
    const MemberSearchStatement st = buildMemberSearch(data_->dialect(), c, true, env());
    EXPECT_TRUE(st.distinct);
    // Outside text never becomes SQL text.
    MemberSearchCriteria text = base();
    text.city = "x' OR '1'='1";
    text.company = "\"; DROP TABLE Members; --";
    const MemberSearchStatement t = buildMemberSearch(data_->dialect(), text, true, env());
    EXPECT_FALSE(t.sql.contains("DROP"));
    EXPECT_FALSE(t.sql.contains("'1'"));
    EXPECT_TRUE(sorted(text).isEmpty());
}

TEST_P(MemberSearchTest, TheFederationColumnsComeWithTheFederationFilters) {
    execSql(d(), "INSERT INTO KRB (PersNoKRB, FedNo, KRBCard, CommercUse, news) VALUES (1, 501, true, false, true)");
    execSql(d(), "INSERT INTO KRB (PersNoKRB, FedNo, KRBCard, CommercUse, news) VALUES (2, 502, false, true, false)");
    execSql(d(), "INSERT INTO Companies (Number, ID, Name) VALUES (7, 31, 'Club seven')");
    MemberSearchCriteria c = base();
    c.federation = true;
    c.centralLevel = true;
    const MemberSearchResult r = run(c, false);
    EXPECT_TRUE(r.federationColumns());
    ASSERT_EQ(numbers(r), (QList<int>{1, 2}));
    EXPECT_EQ(r.value(0, scFedNo).toInt(), 501);
    c.federationCommerce = true;
    EXPECT_EQ(sorted(c, false), QList<int>{1});
    c.federationCommerce = false;
    c.federationNoCard = true;
    EXPECT_EQ(sorted(c, false), QList<int>{2});
    EXPECT_FALSE(run(base(), false).federationColumns());
}

VELDESK_INSTANTIATE_ENGINES(MemberSearchTest);

TEST_P(MemberSearchTest, BirthdayWindowsCoverTheMonthsBetween) {
    const std::pair<int, QDate> born[] = {{5, QDate(1980, 3, 24)}, {6, QDate(1981, 3, 25)}, {7, QDate(1982, 4, 5)},
                                          {8, QDate(1983, 4, 6)}, {9, QDate(1984, 2, 14)}};
    for (const auto& [number, date] : born)
        execSql(d(), "INSERT INTO Members (Number, Name, Lastname, BirthDate) VALUES (?, 'X', 'Y', ?)", {number, date});
    const std::pair<DateRange, QList<int>> cases[] = {
        {{QDate(2024, 3, 25), QDate(2024, 4, 5)}, {6, 7}},
        {{QDate(2024, 1, 20), QDate(2024, 3, 10)}, {9}},  // all of February
        {{QDate(2023, 12, 28), QDate(2024, 1, 3)}, {1, 2}},
    };
    for (const auto& [window, expected] : cases) {
        MemberSearchCriteria c = base();
        c.birthday = true;
        c.birthdayDates = window;
        EXPECT_EQ(sorted(c), expected) << window.from.toString().toStdString();
    }
}
