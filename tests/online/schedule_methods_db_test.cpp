// The portal's listing methods: the booking groups a member can book on a date, and a group's
// resources with their slots and free places, byte for byte, their refusals in order, and the
// statements a big group's day costs.
#include "core/db/sql.h"
#include "online/schedule_methods.h"
#include "tests/support/gtest_qt.h"
#include "tests/support/test_db.h"

#include <QJsonDocument>
#include <QJsonParseError>

using namespace vd;
using namespace vd::online;
using namespace vd::test;

namespace {

// The handlers are called directly with a request and a fixed clock, so no server takes part and
// the result never depends on the real date. SetUp lays out a small club in which nearly each row
// is there for one rule, such as a hidden group, an idle court or an activity without an end. The
// tests then compare whole replies, so the order, the blanks and the numbering all count. The last
// test measures the statements instead, on a group it builds for itself.
const QDate kToday(2024, 3, 11);  // a Monday
// A Tuesday, the day on which the booking, both activities and the start of member 43's stop
// period fall together.
const QString kTomorrow = QStringLiteral("2024-03-12");

class ScheduleMethodsTest : public DataTest {
protected:
    void SetUp() override {
        DataTest::SetUp();
        // A skip in the base class ends only its own SetUp, so this one has to stop by itself
        // before it touches the database.
        if (IsSkipped()) return;
        const auto group = [&](int id, const char* name, bool visible, bool internet) {
            execSql(d(), "INSERT INTO BookGroupNames (ID, Name, Tick, Visible, Internet) VALUES (?, ?, '00:30:00', ?, ?)",
                    {id, name, visible, internet});
        };
        // Tennis has the lower number but Lessons the earlier name, which tells sorting by name
        // from sorting by number. Hidden and Squash each lack one of the two flags a group needs
        // to be offered.
        group(1, "Tennis", true, true);
        group(2, "Lessons", true, true);
        group(3, "Hidden", false, true);
        group(4, "Aerobics", true, true);
        group(5, "Squash", true, false);
        addResource(11, 1, "Court 1", 4, false, "09:00:00", "12:00:00");
        addResource(13, 1, "Court idle", 4, false, "09:00:00", "12:00:00", false);
        // A court without a place count and with quotes in its name: the reply gives an empty
        // "available" and turns the quotes into blanks.
        addResource(14, 1, "Court \"B\"", QVariant(QMetaType(QMetaType::Int)), false, "11:00:00", "12:00:00");
        // An activity carries no opening hours of its own; its times come from ResActShedule
        // below.
        addResource(12, 2, "Yoga", 10, true, "00:00:00", "00:00:00", true, QDate(2024, 1, 1), QDate(2024, 12, 31));
        addResource(15, 3, "Court 3", 4, false, "09:00:00", "12:00:00");
        addResource(16, 4, "Step", 10, true, "00:00:00", "00:00:00", true, QDate(2024, 1, 1), QDate());
        addResource(17, 5, "Court 5", 4, false, "09:00:00", "12:00:00");
        execSql(d(), "INSERT INTO ResBreaks (ResID, StartTime, EndTime) VALUES (11, '10:00:00', '11:00:00')");
        // Yoga on Tuesdays at 11:00 on court 1; Step on Tuesdays, but without an end to its period.
        execSql(d(), "INSERT INTO ResActShedule (resID, Weekday, StartTime, EndTime, StartDate, EndDate, MappedTo) "
                     "VALUES (12, 1, '11:00:00', '12:00:00', ?, ?, 11)",
                {QDate(2024, 1, 1), QDate(2024, 12, 31)});
        // Weekday counts from Monday as 0, so 1 is Tuesday. MappedTo 0 ties Step to no court,
        // whereas Yoga's 11 takes time from court 1.
        execSql(d(), "INSERT INTO ResActShedule (resID, Weekday, StartTime, EndTime, StartDate, MappedTo) "
                     "VALUES (16, 1, '18:00:00', '19:00:00', ?, 0)",
                {QDate(2024, 1, 1)});
        // One of the four places at 09:30 is taken, which the details reply shows as 3. The
        // booking needs both rows: this one for the slot and the next for the member in it.
        execSql(d(), "INSERT INTO Reservations (ID, ResID, resDate, StartTime, EndTime, QtyBooked, QtyMax, Status) "
                     "VALUES (501, 11, ?, '09:30:00', '10:00:00', 1, 4, 0)",
                {QDate(2024, 3, 12)});
        execSql(d(), "INSERT INTO ReservDetails (AtomID, ResID, resDate, StartTime, CliType, CliNum, QtyBooked, Status) "
                     "VALUES (501, 11, ?, '09:30:00', 0, 42, 1, 0)",
                {QDate(2024, 3, 12)});
        execSql(d(), "INSERT INTO Members (Number, Name, Lastname) VALUES (42, 'Jan', 'Berg')");
        execSql(d(), "INSERT INTO Members (Number, Name, Lastname) VALUES (43, 'Eva', 'Stil')");
        // The first day of the stop period is the day asked for, so that day already counts as
        // stopped.
        execSql(d(), "INSERT INTO StopPeriods (ClientNo, DateFrom, DateUntil) VALUES (43, ?, ?)", {QDate(2024, 3, 12), QDate(2024, 3, 20)});
        execSql(d(), "INSERT INTO holidays (Dt) VALUES (?)", {QDate(2024, 3, 13)});
    }
    // A date left out is stored as NULL, which is how Step comes to have no end.
    void addResource(int id, int group, const char* name, const QVariant& maxQty, bool activity, const char* open,
                     const char* close, bool active = true, const QDate& from = QDate(), const QDate& until = QDate()) {
        execSql(d(), "INSERT INTO Resourses (ID, IDBook, Name, MaxQty, Active, Visible, IsActivity, StartTime, EndTime, Startdate, EndDate) "
                     "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
                {id, group, name, maxQty, active, true, activity, open, close, from.isValid() ? QVariant(from) : QVariant(QMetaType(QMetaType::QDate)),
                 until.isValid() ? QVariant(until) : QVariant(QMetaType(QMetaType::QDate))});
    }
    // Runs one handler as if it were kToday at the given time, by default 07:00 and so before any
    // court opens. The id 7 is added to each request and comes back at the end of the reply. The
    // parse catches a reply that is not valid JSON.
    QString call(QString (*method)(MethodContext&), const QHash<QString, QString>& values, const QTime& now = QTime(7, 0)) {
        QHash<QString, QString> all = values;
        all.insert(QStringLiteral("id"), QStringLiteral("7"));
        const JsonRequest request = JsonRequest::fromValues(all);
        MethodContext context{*data_, request, 42, QDateTime(kToday, now), {}};
        const QString reply = method(context);
        QJsonParseError error;
        QJsonDocument::fromJson(reply.toUtf8(), &error);
        EXPECT_EQ(error.error, QJsonParseError::NoError) << reply.toStdString();
        return reply;
    }
};

TEST_P(ScheduleMethodsTest, GroupsOfTheDayInOrderOfName) {
    // Aerobics has both flags but is missing, because Step, its only resource, has no end to its
    // period.
    EXPECT_EQ(call(ReqActivityGroups, {{"client_id", "42"}, {"date", kTomorrow}}),
              "{\"result\" :{\"json_code\" :\"1\", \"groups\" :{\"1\":{\"group_id\" :\"2\",\"group_name\" :\"Lessons\"},"
              "\"2\":{\"group_id\" :\"1\",\"group_name\" :\"Tennis\"}}},\"error\" : \"0\",\"id\" : \"7\"}");
    // Today at 07:00 the courts are not open yet and Yoga is not on Mondays; at 09:00 they are.
    EXPECT_EQ(call(ReqActivityGroups, {{"client_id", "42"}, {"date", "2024-03-11"}}),
              "{\"result\" :{\"json_code\" :\"1\", \"groups\" :{}},\"error\" : \"0\",\"id\" : \"7\"}");
    // Only the time differs from the call before: with the courts open Tennis appears, while
    // Lessons still has nothing on a Monday.
    EXPECT_EQ(call(ReqActivityGroups, {{"client_id", "42"}, {"date", "2024-03-11"}}, QTime(9, 0)),
              "{\"result\" :{\"json_code\" :\"1\", \"groups\" :{\"1\":{\"group_id\" :\"1\",\"group_name\" :\"Tennis\"}}},"
              "\"error\" : \"0\",\"id\" : \"7\"}");
}

TEST_P(ScheduleMethodsTest, GroupRefusalsInTheirOrder) {
    struct Case {
        QString clientId;
        QString date;
        const char* error;
    };
    // Rows with two faults fix the order of the checks: unknown member 99 on the holiday gets 17,
    // so the holiday is tested before the member, who alone gives 4. Error 3 covers an unusable
    // number or date, including a month without its leading zero, and 2 is the stop period.
    const Case cases[] = {
        {"", kTomorrow, "3"},           {"abc", kTomorrow, "3"},          {"0", kTomorrow, "3"},
        {"42", "2004-12-31", "3"},      {"42", "", "3"},                  {"42", "2024-3-12", "3"},
        {"99", "2024-03-13", "17"},     {"99", kTomorrow, "4"},           {"43", kTomorrow, "2"},
    };
    for (const Case& c : cases) {
        QHash<QString, QString> values{{"date", c.date}};
        // An empty client number is left out of the request altogether, while an empty date is
        // sent as an empty value.
        if (!c.clientId.isEmpty()) values.insert("client_id", c.clientId);
        EXPECT_EQ(call(ReqActivityGroups, values), WriteErrorReply("1", c.error, "7")) << c.clientId.toStdString() << " " << c.date.toStdString();
    }
    // 2005-01-01 is a date the portal may ask for.
    EXPECT_TRUE(call(ReqActivityGroups, {{"client_id", "42"}, {"date", "2005-01-01"}}).endsWith("\"error\" : \"0\",\"id\" : \"7\"}"));
}

// Court 1 is open from 09:00 to 12:00, six slots of half an hour. Without 10:00, 10:30 and 11:00
// three are left, numbered 1 to 3 without gaps.
TEST_P(ScheduleMethodsTest, DetailsListSlotsWithFreePlaces) {
    // Court 1: the break takes 10:00 and 10:30, Yoga takes 11:00. The idle court and the court
    // without a place count after it keep the numbering consecutive.
    EXPECT_EQ(call(ReqActivityGroupDetails, {{"group_id", "1"}, {"date", kTomorrow}}),
              "{\"result\" :{\"json_code\" :\"2\", \"activities\" :{"
              "\"1\":{\"activity_id\":\"11\",\"activity_id_name\":\"Court 1\",\"schedule\" :{"
              "\"1\":{\"start\" : \"09:00:00\",\"available\" :\"4\"},\"2\":{\"start\" : \"09:30:00\",\"available\" :\"3\"},"
              "\"3\":{\"start\" : \"11:30:00\",\"available\" :\"4\"}}},"
              "\"2\":{\"activity_id\":\"14\",\"activity_id_name\":\"Court  B \",\"schedule\" :{"
              "\"1\":{\"start\" : \"11:00:00\",\"available\" :\"\"},\"2\":{\"start\" : \"11:30:00\",\"available\" :\"\"}}}"
              "}},\"error\" : \"0\",\"id\" : \"7\"}");
    // Yoga gets a single slot at the start of its lesson, with all ten places free.
    EXPECT_EQ(call(ReqActivityGroupDetails, {{"group_id", "2"}, {"date", kTomorrow}}),
              "{\"result\" :{\"json_code\" :\"2\", \"activities\" :{"
              "\"1\":{\"activity_id\":\"12\",\"activity_id_name\":\"Yoga\",\"schedule\" :{"
              "\"1\":{\"start\" : \"11:00:00\",\"available\" :\"10\"}}}}},\"error\" : \"0\",\"id\" : \"7\"}");
    // The group's flags do not matter here, nor does a member; an activity without an end is never listed.
    EXPECT_TRUE(call(ReqActivityGroupDetails, {{"group_id", "3"}, {"date", kTomorrow}}).contains("\"Court 3\""));
    const QString empty = "{\"result\" :{\"json_code\" :\"2\", \"activities\" :{}},\"error\" : \"0\",\"id\" : \"7\"}";
    EXPECT_EQ(call(ReqActivityGroupDetails, {{"group_id", "4"}, {"date", kTomorrow}}), empty);
    // A holiday and a past date: an empty list, no error.
    EXPECT_EQ(call(ReqActivityGroupDetails, {{"group_id", "1"}, {"date", "2024-03-13"}}), empty);
    // The day before kToday.
    EXPECT_EQ(call(ReqActivityGroupDetails, {{"group_id", "1"}, {"date", "2024-03-10"}}), empty);
}

TEST_P(ScheduleMethodsTest, DetailRefusalsInTheirOrder) {
    struct Case {
        QString groupId;
        QString date;
        const char* error;
    };
    // A group number that cannot be used and a date before 2005 both give 3; a well-formed number
    // that no group has gives 5. No client number is sent.
    const Case cases[] = {{"0", kTomorrow, "3"}, {"x", "2004-01-01", "3"}, {"1", "2004-12-31", "3"}, {"99", kTomorrow, "5"}};
    for (const Case& c : cases)
        EXPECT_EQ(call(ReqActivityGroupDetails, {{"group_id", c.groupId}, {"date", c.date}}), WriteErrorReply("2", c.error, "7"))
            << c.groupId.toStdString();
}

// The statements of a group's day do not grow with its courts and slots: twelve courts of
// 28 slots each cost what one court does.
TEST_P(ScheduleMethodsTest, DetailsCostAFixedNumberOfStatements) {
    // Builds group 6 afresh with the given number of courts and returns how many statements its
    // reply took. The rows of an earlier call go first, because the courts use the same numbers
    // from 100 up.
    auto statementsFor = [&](int courts) {
        execSql(d(), "DELETE FROM ReservDetails WHERE ResID >= 100");
        execSql(d(), "DELETE FROM Reservations WHERE ResID >= 100");
        execSql(d(), "DELETE FROM Resourses WHERE IDBook = 6");
        execSql(d(), "DELETE FROM BookGroupNames WHERE ID = 6");
        execSql(d(), "INSERT INTO BookGroupNames (ID, Name, Tick, Visible, Internet) VALUES (6, 'Padel', '00:30:00', ?, ?)", {true, true});
        for (int c = 0; c < courts; ++c) {
            addResource(100 + c, 6, "Padel", 4, false, "08:00:00", "22:00:00");
            // From 08:00 to 22:00 there are 28 slots. Booking each second one leaves 14 with three
            // places and 14 with four on each court.
            for (int s = 0; s < 28; s += 2) {
                const QString start = QTime(8, 0).addSecs(s * 1800).toString("HH:mm:ss");
                execSql(d(), "INSERT INTO Reservations (ResID, resDate, StartTime, EndTime, QtyBooked, QtyMax, Status) "
                             "VALUES (?, ?, ?, ?, 1, 4, 0)",
                        {100 + c, QDate(2024, 3, 12), start, start});
                // The database hands out the reservation's ID, so the detail row fetches it by
                // court and time.
                execSql(d(), "INSERT INTO ReservDetails (AtomID, ResID, resDate, StartTime, CliType, CliNum, QtyBooked, Status) "
                             "SELECT ID, ResID, resDate, StartTime, 0, 42, 1, 0 FROM Reservations WHERE ResID = ? AND StartTime = ?",
                        {100 + c, start});
            }
        }
        // The counter is read after the rows are in, so only the statements of the reply are
        // counted.
        const qint64 before = statementCounts(d().connectionName()).executed;
        const QString reply = call(ReqActivityGroupDetails, {{"group_id", "6"}, {"date", kTomorrow}});
        const qint64 statements = statementCounts(d().connectionName()).executed - before;
        // Shows that the reply really lists all the slots; a short reply would make a low count
        // worthless.
        EXPECT_EQ(reply.count("\"available\" :\"3\""), 14 * courts);
        EXPECT_EQ(reply.count("\"available\" :\"4\""), 14 * courts);
        return statements;
    };
    const qint64 one = statementsFor(1);
    const qint64 twelve = statementsFor(12);
    // Equal counts show that the cost does not depend on the number of courts; the limit below
    // keeps the fixed part itself small.
    EXPECT_EQ(one, twelve);
    EXPECT_LE(twelve, 9);
}

}  // namespace

// TEST_P bodies run only through an instantiation, so without this line none of the tests above
// would run.
VELDESK_INSTANTIATE_ENGINES(ScheduleMethodsTest);
