// The day's entitlement tests beside the check-in decision: company and VIP inscriptions, the
// blocking message, schedules and the bookings of the moment.
#include "memberships/entitlement.h"

#include "tests/desk/checkin_fixture.h"

using namespace vd;
using namespace vd::test;

namespace {
// The tests store members, companies, inscriptions, schedules, bookings and stops in the test
// database, ask the entitlement functions about a given day or moment, and compare the answers.
// The class adds nothing to the check-in fixture, whose data_, ws() and row helpers the tests
// share. Rows pile up inside a test, so the order of steps matters: an answer depends on what was
// added or deleted above it. The last two tests go through the installed hooks instead, which take
// a member or company number and no date.
class EntitlementTest : public CheckinFixture {};
}  // namespace

TEST_P(EntitlementTest, InscriptionTestsOfTheDay) {
    const QDate t = today();
    // ClubID ties the member to company 25. The company's own inscriptions are filed under client
    // number 1000000 + 25 = 1000025, so the same company goes by two numbers in this test.
    updateRows(*data_, "Members", {{"ClubID", 25}}, "Number = ?", {kMember});
    insertRow(*data_, "Companies", {{"Number", 25}, {"Company", "Acme"}});
    // A company inscription of kind 4 counts for the company test, not for its members'.
    addInscription({{"Type", 4}}, 1000025);
    EXPECT_TRUE(HasValidCompanyInscription(*data_, 25, t));
    EXPECT_FALSE(IsCompanyOfClientEntitledToday(*data_, kMember, t));
    EXPECT_FALSE(IsClientEntitledToday(*data_, kMember, true, t));
    EXPECT_FALSE(HasValidCompanyInscription(*data_, 0, t));
    // The member still has no inscription added in his own name here; this second company row is
    // what turns both of his answers to true.
    addInscription({}, 1000025);
    EXPECT_TRUE(IsCompanyOfClientEntitledToday(*data_, kMember, t));
    EXPECT_TRUE(IsClientEntitledToday(*data_, kMember, true, t));

    // Visits used up: not valid, yet still running by dates and status.
    deleteRows(*data_, "Inscriptions", {}, {});
    // The company's rows had to go first, or the member would stay entitled through them. Five of
    // five visits done leaves none.
    addInscription({{"MaxVisits", 5}, {"VisitsDone", 5}});
    EXPECT_FALSE(IsClientEntitledToday(*data_, kMember, true, t));
    EXPECT_TRUE(HasValidInscriptionToday(*data_, kMember, t));
    EXPECT_FALSE(HasValidVIPInscriptionToday(*data_, kMember, t));
    // The VIP mark sits on the type row, not on the inscription: insertRow returns the new type's
    // key, and the inscription points to it through SubscrID.
    addInscription({{"SubscrID", insertRow(*data_, "InscrTypes", {{"Name", "VIP"}, {"VIP", true}}).toInt()}});
    EXPECT_TRUE(HasValidVIPInscriptionToday(*data_, kMember, t));
    // A stop from t to t covers that one day, both ends included, and turns both answers to false
    // while the inscriptions stay as they were.
    addStop(t, t);
    EXPECT_FALSE(HasValidInscriptionToday(*data_, kMember, t));
    EXPECT_FALSE(HasValidVIPInscriptionToday(*data_, kMember, t));
    EXPECT_FALSE(HasValidInscriptionToday(*data_, 0, t));
}

TEST_P(EntitlementTest, BlockingMessageAppliesAtTheListedEntrances) {
    EXPECT_TRUE(IsBlockMessageForEntrance(*data_, kMember));  // no row: everywhere
    insertRow(*data_, "BlockMess", {{"PersNo", kMember}, {"List", ""}});
    EXPECT_TRUE(IsBlockMessageForEntrance(*data_, kMember));
    updateRows(*data_, "BlockMess", {{"List", "1\r\n3"}}, "PersNo = ?", {kMember});
    // With gates 1 and 3 listed on separate lines, the sign counts: -3 does not match the listed
    // 3, and 0 matches nothing. The row stays the same, so the workstation's gate alone decides
    // each answer.
    for (const auto& [gate, applies] : {std::pair{1, true}, {2, false}, {3, true}, {-3, false}, {0, false}}) {
        ws().IPTurngateIn = gate;
        EXPECT_EQ(IsBlockMessageForEntrance(*data_, kMember), applies) << gate;
    }
    // A negative gate matches when it is listed with its sign, and a bare \n ends a line as well
    // as \r\n does.
    updateRows(*data_, "BlockMess", {{"List", "-3\n"}}, "PersNo = ?", {kMember});
    ws().IPTurngateIn = -3;
    EXPECT_TRUE(IsBlockMessageForEntrance(*data_, kMember));
}

TEST_P(EntitlementTest, ScheduleAllowsALeadBeforeItsStart) {
    const int id = addInscription();
    // 2 June 2025 is a Monday, the weekday 1 of the schedule row added below.
    const QDate monday(2025, 6, 2);
    EXPECT_TRUE(IsInsideInscriptionSchedule(*data_, id, monday, QTime(3, 0)));  // no rows: always
    addSchedule(id, 1, QTime(10, 0), QTime(12, 0));
    // The row runs from 10:00 to 12:00. A check-in is let in 30 minutes early, so 9:30 passes and
    // 9:29 fails, while a booking at 9:45 is refused. For a booking 9:59:40 still passes, being
    // less than a minute early. The end counts as inside at 12:00 and no longer at 12:01. Tuesday
    // fails at 10:30 because no row covers that weekday.
    const struct { QDate day; QTime time; bool now, booking; } cases[] = {
        {monday, QTime(9, 30), true, false},
        {monday, QTime(9, 29), false, false},
        {monday, QTime(9, 59, 40), true, true},
        {monday, QTime(9, 45), true, false},
        {monday, QTime(12, 0), true, true},
        {monday, QTime(12, 1), false, false},
        {monday, QTime(0, 0), false, true},  // a booking without a time asks the weekday only
        {monday.addDays(1), QTime(10, 30), false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.time.toString().toStdString());
        EXPECT_EQ(IsInsideInscriptionScheduleNow(*data_, id, QDateTime(c.day, c.time)), c.now);
        EXPECT_EQ(IsInsideInscriptionSchedule(*data_, id, c.day, c.time), c.booking);
    }
}

TEST_P(EntitlementTest, BookingsOfTheMoment) {
    const QDateTime late(today(), QTime(22, 30));
    const int confirmable = insertRow(*data_, "Resourses", {{"Name", "Spinning"}, {"ConfirmMethod", 1}}).toInt();
    const int never = insertRow(*data_, "Resourses", {{"Name", "Sauna"}, {"ConfirmMethod", 2}}).toInt();
    // Booked without a resource of its own, so it asks for confirmation only once ConfirmAllReserv
    // is set below.
    const int onSetting = addBooking(today(), QTime(23, 30));
    addBooking(today(), QTime(23, 5), {{"ResID", never}});
    const int toConfirm = addBooking(today(), QTime(23, 45), {{"ResID", confirmable}});
    addBooking(today(), QTime(23, 50), {{"ResID", confirmable}, {"ExtStatus", 1}});  // confirmed
    EXPECT_EQ(FindBookingOfTheMoment(*data_, kMember, late), 0);  // beyond ComeBefore
    // Two hours from 22:30 would reach 00:30 of the next day, hence the cut at the end of the day.
    ws().ConfirmResHours = 2;  // the window ends at 23:59, not past midnight
    // The answer is the booking's ID negated. The 23:05 booking is earlier, but ConfirmMethod 2
    // keeps it out, and the 23:30 one waits for the setting, which leaves 23:45.
    EXPECT_EQ(FindUnconfirmedBookingOfTheMoment(*data_, kMember, late), -toConfirm);
    ws().ConfirmAllReserv = true;
    // With the setting on, 23:30 comes before 23:45 and wins; the 23:05 booking stays out even
    // now.
    EXPECT_EQ(FindUnconfirmedBookingOfTheMoment(*data_, kMember, late), -onSetting);
    const int justBefore = addBooking(today(), QTime(22, 25));
    EXPECT_EQ(FindBookingWithinBookHours(*data_, kMember, late), -justBefore);

    // Started within VisitDuration on the resource, whatever its status.
    const int cancelled = addBooking(today(), QTime(20, 0), {{"ResID", never}, {"Status", 2}});
    // The same resource also has the 23:05 booking, which has not started at 22:30, so the
    // cancelled one of 20:00 is the answer.
    EXPECT_EQ(FindRecentBookingOnResource(*data_, kMember, never, late), -cancelled);
    EXPECT_EQ(FindRecentBookingOnResource(*data_, kMember, confirmable, late), 0);
    EXPECT_EQ(FindBookingLineByID(*data_, cancelled), -cancelled);
    EXPECT_EQ(FindBookingLineByID(*data_, cancelled + 100), 0);
}

TEST_P(EntitlementTest, StopThatWaitsForTheCheckin) {
    EXPECT_FALSE(HasStopPeriodEndingAtCheckin(*data_, kMember, today()));
    // The stop's dates ended a week ago, yet the flag keeps it active until the check-in.
    // IsInStopPeriod goes by the dates and says no, so the two kinds of test must not be swapped.
    addStop(today().addDays(-30), today().addDays(-7), true);
    EXPECT_TRUE(HasStopPeriodEndingAtCheckin(*data_, kMember, today()));
    EXPECT_TRUE(HasActiveStopPeriod(*data_, kMember, today()));
    EXPECT_FALSE(IsInStopPeriod(*data_, kMember, today()));
    // One day before the stop's first day, so the flag does not reach back before the start.
    EXPECT_FALSE(HasStopPeriodEndingAtCheckin(*data_, kMember, today().addDays(-31)));
}

VELDESK_INSTANTIATE_ENGINES(EntitlementTest);

// The member page's label through the hook memberships installs, for the day it is shown: not
// valid without an inscription, valid with one, stopped while a stop period runs.
TEST_P(EntitlementTest, MemberValidityForThePage) {
    const auto& validity = data_->hooks().get<MembersHooks>().memberValidity;
    ASSERT_TRUE(validity);
    // The hook is given no date, so the rows are laid around the real current date.
    const QDate t = QDate::currentDate();
    auto is = [&](int caption, ValidityLevel level) {
        const MemberValidity v = validity(*data_, kMember);
        EXPECT_EQ(v.caption, caption);
        EXPECT_EQ(v.level, level);
    };
    is(125, ValidityLevel::Invalid);
    addInscription({{"StartDate", t.addDays(-30)}, {"EndDate", t.addDays(300)}});
    is(14, ValidityLevel::Valid);
    addStop(t, t);
    is(1177, ValidityLevel::Stopped);
}

// The Companies page's label through the hook memberships installs: nothing without any
// inscription, not valid with only ended ones, valid, and about to run out.
TEST_P(EntitlementTest, CompanyValidityForThePage) {
    const auto& validity = data_->hooks().get<MembersHooks>().companyValidity;
    ASSERT_TRUE(validity);
    const QDate t = QDate::currentDate();
    const int company = 25;
    // Rows are stored under the client number 1000025, while the hook is asked with the plain
    // company number 25.
    const int client = 1000000 + company;
    const QVariantMap running{{"StartDate", t.addDays(-30)}, {"EndDate", t.addDays(300)}};
    insertRow(*data_, "Companies", {{"Number", company}, {"Company", "Acme"}});
    struct Case { const char* what; std::function<void()> add; int caption; ValidityLevel level; };
    const Case cases[] = {
        {"none", [] {}, 0, ValidityLevel::Invalid},
        {"ended only", [&] { addInscription({{"StartDate", t.addDays(-90)}, {"EndDate", t.addDays(-1)}}, client); }, 125, ValidityLevel::Invalid},
        {"valid", [&] { addInscription(running, client); }, 14, ValidityLevel::Valid},
        {"running out", [&] {
             QVariantMap r = running;
             // Nine of ten visits done leaves one. The end date is 300 days off, so the visits
             // alone bring the Expiring level, and the caption stays that of a valid inscription.
             r.insert("MaxVisits", 10);
             r.insert("VisitsDone", 9);
             addInscription(r, client);
         }, 14, ValidityLevel::Expiring},
    };
    for (const Case& c : cases) {
        // Each case starts without inscriptions; otherwise the valid row of the case before would
        // still stand beside the one that is running out.
        deleteRows(*data_, "Inscriptions", {}, {});
        c.add();
        const MemberValidity v = validity(*data_, company);
        EXPECT_EQ(v.caption, c.caption) << c.what;
        EXPECT_EQ(v.level, c.level) << c.what;
    }
    // Another client's inscription never counts for the company.
    deleteRows(*data_, "Inscriptions", {}, {});
    addInscription(running, kMember);
    EXPECT_EQ(validity(*data_, company).caption, 0);
}
