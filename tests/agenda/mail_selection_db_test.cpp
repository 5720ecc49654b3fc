// The mailing's member selection on both engines: every criterion on a small club (a table of
// cases), the inverse, the tick lists with none and with several ticked, the birthday windows
// over month ends, and the result added to a group: once per member, also added twice and by
// two desks at once.
#include "agenda/mail_selection.h"
#include "core/db/sql.h"
#include "core/db/table_rows.h"
#include "tests/settings/desks_overlap.h"
#include "tests/support/test_db.h"

#include <algorithm>
#include <functional>

using namespace vd;
using namespace vd::test;

namespace {

// Runs the member selection against a small seeded club and compares the member numbers found,
// then adds results to mail groups and counts the rows. SetUp gives each member a few traits of
// their own, so a criterion picks out a known few. A test changes fields of the default selection
// and passes it on with this fixed day and time. Ages, default date windows and the seeded dates
// all hang on that day, so moving it changes the expected numbers throughout.
const QDate kToday(2024, 3, 15);
const QTime kNow(12, 0);

class MailSelectionTest : public DataTest {
protected:
    void SetUp() override {
        DataTest::SetUp();
        // The base SetUp may skip the test, and a skip only returns from the base; without this
        // check the inserts would go on without a usable database.
        if (IsSkipped()) return;
        const QString member =
            "INSERT INTO Members (Number, Name, Lastname, Sex, BirthDate, EMail, ClubTS, NickName, CreationDate, NativeLang, prof, "
            "AcquiredBy, SalesPerson, Status) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)";
        // An invalid QVariant is bound as NULL. Bob's e-mail is NULL and Carl's is an empty
        // string, so the no e-mail criterion has to cover both.
        const QVariant n;
        // Far enough back to fall outside the default creation window, which leaves Ann as the
        // only new member.
        const QDate old(2020, 1, 1);
        // Ann turns 34 on 25 March, so on 15 March 2024 she is still 33. The ages are 33, 38, 24,
        // 53 and 28; above 25 and below 40 therefore gives 1, 2 and 5.
        execSql(d(), member, {1, "Ann", "Peeters", 1, QDate(1990, 3, 25), "ann@club.be", 1, "Acme", QDate(2024, 3, 1), 2, n, 0, n, 1});
        // Birthdays sit on and next to the edges of the window from 25 March to 5 April: Ann and
        // Bob are on its first and last day, Eve a day before and Dora a day after. An edge that
        // is off by one changes the result.
        execSql(d(), member, {2, "Bob", "Smith", 0, QDate(1985, 4, 5), n, 2, n, old, 0, n, 1, n, 2});
        // Bob and Carl both name member 1 as the one who acquired them, which makes Ann the only
        // one with two members brought in.
        execSql(d(), member, {3, "Carl", "Jones", 0, QDate(2000, 2, 14), "", 1, n, old, 0, "Baker", 1, 6, 1});
        execSql(d(), member, {4, "Dora", "Zed", 1, QDate(1970, 4, 6), n, 1, n, old, 0, n, 0, n, 2});
        execSql(d(), member, {5, "Eve", "Adams", 1, QDate(1995, 3, 24), n, 1, n, old, 0, n, 0, n, 1});
        // Number 0 is no real member.
        execSql(d(), "INSERT INTO Members (Number, Name, Lastname) VALUES (0, 'Day', 'Visitor')");

        const QString inscr =
            "INSERT INTO Inscriptions (ClientID, SubscrID, Status, StartDate, EndDate, ExpirDate, MaxVisits, VisitsDone, Restart, "
            "Restarted) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)";
        // Ten visits allowed less four done leaves the 6 that the visits left case looks for.
        execSql(d(), inscr, {1, 10, 1, QDate(2024, 1, 1), QDate(2024, 12, 31), QDate(2024, 12, 31), 10, 4, false, false});
        // A maximum of 0 means no limit, so Bob is missing even from "at least 0 visits left".
        // Status 3 is what the on hold case finds.
        execSql(d(), inscr, {2, 11, 3, QDate(2024, 1, 1), QDate(2024, 12, 31), QDate(2024, 12, 31), 0, 0, false, false});
        // Ended on 10 March, five days before the fixed day: still status 1 but no longer valid,
        // so Carl is the one to renew and the one in the default expiry window.
        execSql(d(), inscr, {3, 10, 1, QDate(2023, 3, 11), QDate(2024, 3, 10), QDate(2024, 3, 10), 0, 0, true, false});
        // Status 4 is the stopped one. Its end on 1 February lies in the window from 1 January to
        // 1 March, while Carl's on 10 March does not. Eve gets no inscription at all.
        execSql(d(), inscr, {4, 12, 4, QDate(2023, 2, 2), QDate(2024, 2, 1), QDate(2024, 2, 1), 0, 0, false, false});
        // Ann's visit falls in the default no visits window and Carl's of 1 January does not, so
        // Carl counts as absent until a case moves the start back to December.
        execSql(d(), "INSERT INTO Visits (ClientID, VisitDate) VALUES (1, ?), (3, ?)", {QDate(2024, 3, 10), QDate(2024, 1, 1)});
        execSql(d(), "INSERT INTO BookedPayments (PersNo, PaymentStatus, AmountInclVat) VALUES (3, 0, 20)");
        execSql(d(), "INSERT INTO MemberShips (ClientID, MShipID, StartDate, EndDate, Amountpaid, AmountInclVat2) VALUES (2, 5, ?, ?, 50, 50)",
                {QDate(2024, 1, 1), QDate(2024, 12, 31)});
        // The value is in the third slot on purpose: the cases ask through the first and second
        // criterion and must still find it.
        execSql(d(), "INSERT INTO AddFields (PersNo, ID3, Add3) VALUES (3, 7, 'Tennis')");
        // The period from 10 to 20 March has the fixed day inside it.
        execSql(d(), "INSERT INTO StopPeriods (ClientNo, DateFrom, DateUntil) VALUES (2, ?, ?)", {QDate(2024, 3, 10), QDate(2024, 3, 20)});
        execSql(d(), "INSERT INTO Resourses (ID, Name, IDBook) VALUES (1, 'Court', 3)");
        // Five days ahead of the fixed day, on a resource of book 3; the activity group criterion
        // is matched against that book number.
        execSql(d(), "INSERT INTO ReservDetails (CliType, CliNum, ResID, resDate, StartTime, Price, Status) VALUES (0, 4, 1, ?, ?, 5, 0)",
                {QDate(2024, 3, 20), QTime(10, 0)});
        // Group 9 starts empty for the tests that add a result; 7 and 8 have one member each.
        execSql(d(), "INSERT INTO mailgroups (ID, Name) VALUES (7, 'Seven'), (8, 'Eight'), (9, 'Empty')");
        // The column name is an SQL keyword and has to be quoted in each statement.
        execSql(d(), "INSERT INTO mailgrmembers (\"group\", ClientID) VALUES (7, 4), (8, 5)");
    }
    MailSelection base() const { return MailSelection::defaults(kToday); }
    // Keeps the order in which the rows come back, and comparing two QLists is sensitive to it.
    // The cases therefore also expect ascending member numbers; sorted by last name, Eve Adams
    // would come first.
    QList<int> numbers(const MailSelection& s) {
        QList<int> out;
        for (const MailSelectionRow& r : RunMailSelection(*data_, s, kToday, kNow)) out << r.number;
        return out;
    }
    // Returns the count and not just whether a row exists, so a member added twice shows up as 2.
    int rows(int group, int member) {
        return scalar(d(), "SELECT COUNT(*) FROM mailgrmembers WHERE \"group\" = ? AND ClientID = ?", {group, member}).toInt();
    }
};

}  // namespace

TEST_P(MailSelectionTest, EachCriterionSelectsItsMembers) {
    using Set = std::function<void(MailSelection&)>;
    // Different criteria must all hold, while several ticks in one list mean any of them. Inverse
    // gives the real members the criteria leave out, so with no criterion it gives nobody.
    // Birthdays compare month and day only: 20 November to 20 February finds Carl's 14 February
    // across the new year. The sex criterion is one higher than the stored value: 2 finds the
    // members stored with 1.
    const std::vector<std::pair<Set, QList<int>>> cases = {
        {[](auto&) {}, {1, 2, 3, 4, 5}},  // no criterion: every member above 0
        {[](auto& s) { s.inverse = true; }, {}},
        {[](auto& s) { s.inverse = true; s.hasEmail = true; }, {2, 3, 4, 5}},
        {[](auto& s) { s.hasEmail = true; }, {1}},
        {[](auto& s) { s.hasNoEmail = true; }, {2, 3, 4, 5}},
        {[](auto& s) { s.club = 2; }, {2}},
        {[](auto& s) { s.sex = 2; }, {1, 4, 5}},
        {[](auto& s) { s.sex = 1; }, {2, 3}},
        {[](auto& s) { s.age1 = {CompareOp::AtLeast, 50}; }, {4}},
        {[](auto& s) { s.age1 = {CompareOp::Above, 25}; s.age2 = {CompareOp::Below, 40}; }, {1, 2, 5}},
        {[](auto& s) { s.age1 = {CompareOp::Equal, std::nullopt}; }, {1, 2, 3, 4, 5}},  // no number: no filter
        {[](auto& s) { s.birthday = true; s.birthdayDates = {QDate(2024, 3, 25), QDate(2024, 4, 5)}; }, {1, 2}},
        {[](auto& s) { s.birthday = true; s.birthdayDates = {QDate(2024, 1, 20), QDate(2024, 3, 10)}; }, {3}},  // all of February
        {[](auto& s) { s.birthday = true; s.birthdayDates = {QDate(2024, 11, 20), QDate(2025, 2, 20)}; }, {3}},  // over the new year
        {[](auto& s) { s.validInscription = true; }, {1}},
        {[](auto& s) { s.needsRenewal = true; }, {3}},
        {[](auto& s) { s.onHold = true; }, {2}},
        {[](auto& s) { s.stopped = true; }, {4}},
        {[](auto& s) { s.validInscription = true; s.onHold = true; }, {}},  // one inscription cannot be both
        {[](auto& s) { s.noValidInscription = true; }, {2, 3, 4, 5}},
        {[](auto& s) { s.visitsLeft1 = {CompareOp::Equal, 6}; }, {1}},
        {[](auto& s) { s.visitsLeft1 = {CompareOp::AtLeast, 0}; }, {1}},  // only inscriptions with a limit
        {[](auto& s) { s.inscriptionTypes.used = true; }, {1, 2, 3, 4}},  // none ticked: any inscription
        {[](auto& s) { s.inscriptionTypes = {true, {10}}; }, {1, 3}},
        {[](auto& s) { s.inscriptionTypes = {true, {11, 12}}; }, {2, 4}},  // either type
        {[](auto& s) { s.inscriptionTypes = {false, {11}}; }, {1, 2, 3, 4, 5}},  // ticks without the box: nothing
        {[](auto& s) { s.expiry = true; }, {3}},
        {[](auto& s) { s.end = true; s.endDates = {QDate(2024, 1, 1), QDate(2024, 3, 1)}; }, {4}},
        {[](auto& s) { s.noVisits = true; }, {2, 3, 4, 5}},
        {[](auto& s) { s.noVisits = true; s.inscriptionTypes = {true, {10}}; }, {3}},
        {[](auto& s) { s.noVisits = true; s.noVisitsDates = {QDate(2023, 12, 1), QDate(2024, 3, 15)}; }, {2, 4, 5}},
        {[](auto& s) { s.created = true; }, {1}},
        {[](auto& s) { s.language = 2; }, {1}},
        {[](auto& s) { s.profText = " baker "; }, {3}},
        {[](auto& s) { s.company = "acme"; }, {1}},
        {[](auto& s) { s.brought = {CompareOp::AtLeast, 2}; }, {1}},
        {[](auto& s) { s.salesPerson = 6; }, {3}},
        {[](auto& s) { s.memberStatuses = {true, {2}}; }, {2, 4}},
        {[](auto& s) { s.memberStatuses.used = true; }, {1, 2, 3, 4, 5}},
        {[](auto& s) { s.paymentDue = true; }, {3}},
        {[](auto& s) { s.addField1 = {7, "tennis"}; }, {3}},
        {[](auto& s) { s.addField2 = {7, ""}; }, {3}},  // the field in any slot
        {[](auto& s) { s.addField1 = {8, ""}; }, {}},
        {[](auto& s) { s.addField1 = {-1, "tennis"}; }, {1, 2, 3, 4, 5}},  // no field chosen: nothing
        {[](auto& s) { s.stopPeriod = true; }, {2}},
        {[](auto& s) { s.activityGroup = 3; }, {4}},
        {[](auto& s) { s.activityGroup = 3; s.activityResource = 2; }, {}},
        {[](auto& s) { s.membershipTypes.used = true; }, {2}},
        {[](auto& s) { s.membershipTypes = {true, {6}}; }, {}},
        {[](auto& s) { s.mailGroups.used = true; }, {4, 5}},  // none ticked: member of any group
        {[](auto& s) { s.mailGroups = {true, {7}}; }, {4}},
        {[](auto& s) { s.inverse = true; s.mailGroups = {true, {7, 8}}; }, {1, 2, 3}},
    };
    int i = 0;
    for (const auto& [set, expected] : cases) {
        // Each case starts from fresh defaults, so no criterion carries over into the next one.
        MailSelection s = base();
        set(s);
        // The lambdas have no names, so a failure is found by its position in the table, counted
        // from 0.
        EXPECT_EQ(numbers(s), expected) << "case " << i;
        ++i;
    }
}

TEST_P(MailSelectionTest, TypedValuesAreBoundNeverWritten) {
    MailSelection s = base();
    // Written straight into the statement, these texts would end the string literal and change the
    // query. As bound values they are only searched for, and nobody has them.
    s.company = "x' OR '1'='1";
    s.profText = "'); DELETE FROM Members; --";
    s.addField1 = {7, "' OR 1=1 --"};
    const MailSelectionStatement st = BuildMailSelection(data_->dialect(), s, kToday, kNow);
    // Stricter than looking for the typed texts: the generated SQL may not contain a single quote
    // at all, so a string literal of the builder's own would fail here too.
    EXPECT_FALSE(st.sql.contains(QLatin1Char('\'')));
    EXPECT_EQ(numbers(s), QList<int>{});
    // Five members plus the one with number 0 that the selection leaves out.
    EXPECT_EQ(scalar(d(), "SELECT COUNT(*) FROM Members").toInt(), 6);
}

TEST_P(MailSelectionTest, TheResultGoesIntoTheGroupOncePerMember) {
    MailSelection s = base();
    s.hasNoEmail = true;
    EXPECT_EQ(AddSelectionToMailGroup(*data_, 9, s, kToday, kNow), 4);
    // The function returns the rows it added, not the size of the result: the same four members
    // match again and none is new.
    EXPECT_EQ(AddSelectionToMailGroup(*data_, 9, s, kToday, kNow), 0);
    for (const int m : {2, 3, 4, 5}) EXPECT_EQ(rows(9, m), 1) << m;
    EXPECT_EQ(rows(9, 1), 0);
    // A member already in the group stays once; the others come in.
    EXPECT_EQ(AddSelectionToMailGroup(*data_, 7, base(), kToday, kNow), 4);
    for (const int m : {1, 2, 3, 4, 5}) EXPECT_EQ(rows(7, m), 1) << m;
    // An empty result and a group that is gone add nothing.
    MailSelection none = base();
    // Inverse without any criterion selects nobody.
    none.inverse = true;
    EXPECT_EQ(AddSelectionToMailGroup(*data_, 8, none, kToday, kNow), 0);
    EXPECT_EQ(AddSelectionToMailGroup(*data_, 99, base(), kToday, kNow), 0);
    // A return of 0 alone would not show rows left behind for a group that does not exist, so the
    // table is counted as well.
    EXPECT_EQ(scalar(d(), "SELECT COUNT(*) FROM mailgrmembers WHERE \"group\" = 99").toInt(), 0);
}

TEST_P(MailSelectionTest, TwoDesksAddingTheSameResultGiveOneRowEach) {
    QString failures[2];
    // Starts at -1 so that a desk that never got to its assignment is not mistaken for one that
    // added 0.
    int added[2] = {-1, -1};
    overlapOnDesks(db(), failures, [&](TData& data) { added[0] = AddSelectionToMailGroup(data, 9, base(), kToday, kNow); },
                   [&](TData& data) { added[1] = AddSelectionToMailGroup(data, 9, base(), kToday, kNow); });
    EXPECT_TRUE(failures[0].isEmpty()) << failures[0].toStdString();
    EXPECT_TRUE(failures[1].isEmpty()) << failures[1].toStdString();
    // The split has to be five and none, not just any two counts that make five: the second desk
    // must find the first one's rows already there.
    EXPECT_EQ(added[0], 5);
    EXPECT_EQ(added[1], 0);
    for (const int m : {1, 2, 3, 4, 5}) EXPECT_EQ(rows(9, m), 1) << m;
}

// The TEST_P bodies above are only patterns; this line gives them the engines to run on.
VELDESK_INSTANTIATE_ENGINES(MailSelectionTest);
