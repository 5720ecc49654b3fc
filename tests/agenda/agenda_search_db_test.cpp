// Finding appointments of a staff user's agenda, and the appointments overview of a participant
// with the place of its cursor.
#include "agenda/agenda_bookings.h"
#include "agenda/agenda_items.h"
#include "agenda/agenda_overview.h"
#include "agenda/agenda_search.h"

#include "core/db/data_module.h"
#include "core/db/sql.h"
#include "core/users/current_user.h"
#include "tests/support/test_db.h"

using namespace vd;
using namespace vd::test;

namespace {

// Anna's user number in SetUp. Appointments belong to her unless a test names another user.
constexpr int kOwner = 3;
// A fixed day, also passed on as today where a function asks for it, so no result depends on the
// clock.
const QDate kDay(2024, 6, 10);

class AgendaSearchTest : public DataTest {
protected:
    void SetUp() override {
        DataTest::SetUp();
        if (IsSkipped()) return;
        // The current user is neither of the two agenda owners, so the searches have to go by the
        // user in the query and not by who is logged in.
        CurrentUser().Number = 7;
        execSql(d(), QStringLiteral("INSERT INTO AgendaTaskTypes (ID, Name, Color) VALUES (1, 'Intake', 0), (2, 'Massage', 0)"));
        execSql(d(), QStringLiteral("INSERT INTO Users (Number, Name) VALUES (3, 'Anna'), (4, 'Bert')"));
    }
    // A task type of 0 leaves the field unset. A failed save is reported at once by the
    // expectation in here, but the test goes on with the returned ID.
    int add(const QDate& date, QTime start, QTime end, const QString& description, int taskType = 0, int user = kOwner) {
        AgendaSave s;
        s.user = user;
        s.item.date = date;
        s.item.start = start;
        s.item.end = end;
        s.item.description = description;
        if (taskType) s.item.taskType = taskType;
        const AgendaSaveResult r = SaveAgendaItem(*data_, s);
        EXPECT_TRUE(r.saved());
        return r.id;
    }
    // Keeps the order of the search result, so comparing with the expected list checks the sorting
    // as well.
    std::vector<QString> found(const AgendaSearchQuery& q) {
        std::vector<QString> out;
        for (const AgendaFound& f : SearchAgendaItems(*data_, q)) out.push_back(f.description);
        return out;
    }
};

TEST_P(AgendaSearchTest, FindsByDatesTypeAndKeywordInAnyCase) {
    add(kDay, QTime(10, 0), QTime(11, 0), QStringLiteral("First INTAKE talk"), 1);
    add(kDay.addDays(1), QTime(9, 0), QTime(10, 0), QStringLiteral("Back massage"), 2);
    // Added after the massage but starting an hour earlier on the same day, so the expected order
    // can come from the start time and not from the order of adding.
    add(kDay.addDays(1), QTime(8, 0), QTime(9, 0), QStringLiteral("100% effort_plan"), 1);
    add(kDay.addDays(5), QTime(9, 0), QTime(10, 0), QStringLiteral("Later intake"), 1);
    // Lies in the same days and holds the same word, but in Bert's agenda; it may appear just in
    // the query for user 4.
    add(kDay, QTime(12, 0), QTime(13, 0), QStringLiteral("Bert's intake"), 1, 4);
    using V = std::vector<QString>;
    // Each query gives the owner, the first and last day, an optional task type and a keyword. The
    // last day is included: a range up to kDay + 1 finds that day's two appointments. A range that
    // runs backwards gives an empty result, not an error.
    const struct {
        const char* what;
        AgendaSearchQuery query;
        V expected;
    } cases[] = {
        {"the range, in date and start order", {kOwner, kDay, kDay.addDays(1), {}, {}},
         V{"First INTAKE talk", "100% effort_plan", "Back massage"}},
        {"a lower-case keyword finds capitals", {kOwner, kDay, kDay.addDays(9), {}, QStringLiteral("intake")},
         V{"First INTAKE talk", "Later intake"}},
        {"blanks are no keyword", {kOwner, kDay, kDay.addDays(1), {}, QStringLiteral("   ")},
         V{"First INTAKE talk", "100% effort_plan", "Back massage"}},
        {"a task type", {kOwner, kDay, kDay.addDays(9), 2, {}}, V{"Back massage"}},
        {"wildcards are plain characters", {kOwner, kDay, kDay.addDays(9), {}, QStringLiteral("0%")}, V{"100% effort_plan"}},
        {"an underscore too", {kOwner, kDay, kDay.addDays(9), {}, QStringLiteral("t_p")}, V{"100% effort_plan"}},
        {"a quote is a character", {4, kDay, kDay, {}, QStringLiteral("t's i")}, V{"Bert's intake"}},
        {"from after until", {kOwner, kDay.addDays(1), kDay, {}, {}}, V{}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(found(c.query), c.expected);
    }
    const std::vector<AgendaFound> massage = SearchAgendaItems(*data_, {kOwner, kDay, kDay.addDays(9), 2, {}});
    ASSERT_EQ(massage.size(), 1u);
    // The appointment stores the type's number 2; the name shown comes from the task type table.
    EXPECT_EQ(massage[0].taskTypeName, "Massage");
    EXPECT_EQ(massage[0].date, kDay.addDays(1));
    EXPECT_EQ(massage[0].start, QTime(9, 0));
    // add() gives no key, so the one found here was filled in by the code under test.
    EXPECT_FALSE(massage[0].key.isEmpty());
}

// The overview goes by participant and crosses agendas: the afternoon appointment is in Bert's,
// the others in Anna's.
TEST_P(AgendaSearchTest, TheOverviewListsAParticipantsAppointmentsNewestFirst) {
    const int past = add(kDay.addDays(-3), QTime(9, 0), QTime(10, 0), QStringLiteral("past"));
    const int morning = add(kDay, QTime(9, 0), QTime(10, 0), QStringLiteral("morning"));
    const int afternoon = add(kDay, QTime(14, 0), QTime(15, 0), QStringLiteral("afternoon"), 0, 4);
    const int other = add(kDay.addDays(2), QTime(9, 0), QTime(10, 0), QStringLiteral("someone else's"));
    AddAgendaParticipant(*data_, past, kPartMember, 55);
    AddAgendaParticipant(*data_, morning, kPartMember, 55);
    AddAgendaParticipant(*data_, afternoon, kPartMember, 55);
    AddAgendaParticipant(*data_, other, kPartMember, 56);
    // A number identifies a participant just together with his kind. Member 55 must not see this
    // appointment, and company 55 must see nothing else.
    AddAgendaParticipant(*data_, other, kPartCompany, 55);  // another kind, the same number
    const auto descriptions = [](const std::vector<ParticipantAppointment>& rows) {
        std::vector<QString> out;
        for (const auto& r : rows) out.push_back(r.description);
        return out;
    };
    // With false, days before the given one are left out, so the appointment of three days earlier
    // is missing here and appears with true. Within a day the later start comes first.
    const auto upcoming = ReadParticipantAppointments(*data_, kPartMember, 55, false, kDay);
    EXPECT_EQ(descriptions(upcoming), (std::vector<QString>{"afternoon", "morning"}));
    ASSERT_EQ(upcoming.size(), 2u);
    EXPECT_EQ(upcoming[0].owner, "Bert");
    EXPECT_EQ(upcoming[1].owner, "Anna");
    EXPECT_EQ(upcoming[0].end, QTime(15, 0));
    EXPECT_EQ(descriptions(ReadParticipantAppointments(*data_, kPartMember, 55, true, kDay)),
              (std::vector<QString>{"afternoon", "morning", "past"}));
    EXPECT_TRUE(ReadParticipantAppointments(*data_, kPartMember, 99, true, kDay).empty());
    EXPECT_EQ(descriptions(ReadParticipantAppointments(*data_, kPartCompany, 55, true, kDay)),
              (std::vector<QString>{"someone else's"}));
    EXPECT_EQ(ParticipantDisplayName(*data_, kPartStaff, 4), "Bert");
}

// The rows run from newest to oldest, so the next appointment is the last row that has not ended
// yet. At 11:00 the one of 9:00 to 10:00 is over and row 0 remains; at 8:00 both are still to come
// and the earlier one, row 1, is taken.
TEST(AppointmentCursor, StandsOnTheNextAppointmentNotOver) {
    const auto row = [](QDate date, QTime start, QTime end) {
        ParticipantAppointment a;
        a.date = date;
        a.start = start;
        a.end = end;
        return a;
    };
    // Newest first, as the overview lists them.
    const std::vector<ParticipantAppointment> today = {row(kDay, QTime(14, 0), QTime(15, 0)),
                                                       row(kDay, QTime(9, 0), QTime(10, 0))};
    // An appointment still counts at its very end, as the 10:00 case shows. When everything is
    // over the cursor goes to row 0, and an empty list gives -1, which is no row.
    const struct {
        const char* what;
        std::vector<ParticipantAppointment> rows;
        QTime now;
        int expected;
    } cases[] = {
        {"between the two", today, QTime(11, 0), 0},
        {"the first running", today, QTime(9, 30), 1},
        {"the first at its very end", today, QTime(10, 0), 1},
        {"before both", today, QTime(8, 0), 1},
        {"all over: the newest", today, QTime(16, 0), 0},
        {"only past days: the newest",
         {row(kDay.addDays(-1), QTime(9, 0), QTime(10, 0)), row(kDay.addDays(-5), QTime(9, 0), QTime(10, 0))}, QTime(8, 0), 0},
        {"a later day", {row(kDay.addDays(1), QTime(9, 0), QTime(10, 0)), row(kDay.addDays(-1), QTime(9, 0), QTime(10, 0))},
         QTime(23, 0), 0},
        {"none", {}, QTime(8, 0), -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The time is joined with kDay, so the comparison covers the date too: an appointment on
        // the next morning is not over at 23:00.
        EXPECT_EQ(AppointmentCursorRow(c.rows, QDateTime(kDay, c.now)), c.expected);
    }
}

// Covers the database tests; the cursor test is a plain TEST without a database and runs once.
VELDESK_INSTANTIATE_ENGINES(AgendaSearchTest);

}  // namespace
