// The member portal's account and calendar methods: the exact reply bytes, which rows each
// lists, the checks in their order, that every reply is valid JSON, and that a reply costs the
// same few statements however many rows it lists.
#include "online/member_methods.h"

#include "core/db/data_module.h"
#include "core/db/sql.h"
#include "core/db/planner_statistics.h"
#include "tests/support/query_plans.h"
#include "tests/support/test_db.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

using namespace vd;
using namespace vd::test;
using namespace vd::online;

namespace {

class MemberMethodsTest : public DataTest {
protected:
    void SetUp() override {
        DataTest::SetUp();
        if (IsSkipped()) return;
        execSql(d(), "INSERT INTO Members (Number, Name, Interjection, Lastname, Sex, EMail, Points, Amount, Minutes) "
                     "VALUES (42, 'Jan', 'van', 'Dam', 0, 'jan@club.be', 12, 25.5, 90), "
                     "(43, 'Eva', NULL, 'Smit', 1, NULL, NULL, NULL, NULL)");
    }

    using Handler = QString (*)(MethodContext&);
    // The reply of a handler to the values, for the member logged in (0: nobody, as for a call
    // from inside the program).
    QString call(Handler handler, const QHash<QString, QString>& values, int loggedIn = 42) {
        const JsonRequest request = JsonRequest::fromValues(values);
        MethodContext context{*data_, request, loggedIn, QDateTime(today_, QTime(12, 0)), {}};
        const QString reply = handler(context);
        QJsonParseError error{};
        const QJsonDocument doc = QJsonDocument::fromJson(reply.toUtf8(), &error);
        EXPECT_EQ(error.error, QJsonParseError::NoError) << reply.toStdString();
        EXPECT_TRUE(doc.isObject()) << reply.toStdString();
        return reply;
    }
    static QJsonObject json(const QString& reply) { return QJsonDocument::fromJson(reply.toUtf8()).object(); }
    static QJsonObject result(const QString& reply) { return json(reply).value("result").toObject(); }
    static QString error(const QString& reply) { return json(reply).value("error").toString(); }
    qint64 statementsOf(const std::function<void()>& run) {
        const qint64 before = statementCounts(d().connectionName()).executed;
        run();
        return statementCounts(d().connectionName()).executed - before;
    }
    void inscription(int id, int type, int client, const QDate& end, const QVariant& bonus, const QVariant& maxVisits,
                     const QVariant& done, const QVariant& status = 1, const QDate& start = QDate(2024, 1, 1)) {
        execSql(d(), "INSERT INTO Inscriptions (ID, SubscrID, ClientID, StartDate, EndDate, BonusDays, MaxVisits, VisitsDone, Status) "
                     "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)",
                {id, type, client, start, end, bonus, maxVisits, done, status});
    }

    const QDate today_ = QDate(2024, 3, 9);
};

}  // namespace

TEST_P(MemberMethodsTest, ClientInfoListsTheCurrentInscriptions) {
    execSql(d(), "INSERT INTO InscrTypes (ID, Name) VALUES (1, 'Tennis \"year\"'), (2, 'Ten visits')");
    const QVariant none;
    inscription(1, 1, 42, today_.addDays(-3), 3, none, 7);                // ends today with its bonus days: listed, "1"
    inscription(2, 1, 42, today_.addDays(-4), 3, none, 0);                // ended yesterday
    inscription(3, 2, 42, today_.addDays(30), none, 10, 10);              // no visit left
    inscription(4, 2, 42, today_.addDays(30), none, 10, none, 1, QDate(2024, 6, 1));  // starts later: listed, "2"
    inscription(5, 1, 42, today_.addDays(30), none, none, 1, 2);          // closed
    inscription(6, 1, 42, today_.addDays(30), none, none, 1, 3);          // on hold
    inscription(7, 1, 44, today_.addDays(30), none, none, 1);             // another member's
    inscription(8, 1, 42, today_, none, 0, 2);                            // a limit of 0: no visit left
    const QString reply = call(ReqClientInfo, {{"method", "req_clientinfo"}, {"client_id", "42"}, {"id", "7"}});
    EXPECT_EQ(reply,
              "{\"result\" :{\"json_code\" :\"6\",\"client_name\" : \"Jan\",\"client_interjection\" : \"van\","
              "\"client_lastname\" : \"Dam\",\"client_sex\" : \"M\",\"client_email\" : \"jan@club.be\","
              "\"client_points\" : \"12\",\"client_clubcard\" : \"25.50\",\"client_minutes\" : \"90.00\","
              "\"client_inscription\" : {"
              "\"1\":{\"inscrtype_name\":\"Tennis  year \",\"inscrtype_type\":\"1\",\"inscr_startdate\":\"2024-01-01\","
              "\"inscr_enddate\":\"2024-03-06\",\"inscr_maxvisit\":\"\",\"inscr_visitdone\":\"7\"},"
              "\"2\":{\"inscrtype_name\":\"Ten visits\",\"inscrtype_type\":\"2\",\"inscr_startdate\":\"2024-06-01\","
              "\"inscr_enddate\":\"2024-04-08\",\"inscr_maxvisit\":\"10\",\"inscr_visitdone\":\"\"}"
              "}},\"error\" : \"0\",\"id\" : \"7\"}");

    // A member with nothing stored: female, no inscription, empty points, balances of 0.
    const QString eva = call(ReqClientInfo, {{"client_id", "43"}, {"id", "8"}}, 43);
    const QJsonObject r = result(eva);
    EXPECT_EQ(r.value("client_sex").toString(), "F");
    EXPECT_EQ(r.value("client_points").toString(), "");
    EXPECT_EQ(r.value("client_clubcard").toString(), "0.00");
    EXPECT_TRUE(r.value("client_inscription").toObject().isEmpty());
    EXPECT_TRUE(eva.contains("\"client_inscription\" : {}},\"error\" : \"0\""));
}

TEST_P(MemberMethodsTest, ClientInfoRefusals) {
    struct Case {
        const char* clientId;
        int loggedIn;
        const char* error;
    } cases[] = {
        {"", 42, "3"}, {"0", 42, "3"}, {"abc", 42, "3"},
        {"999", 999, "4"},   // a number no member has
        {"43", 42, "403"},   // another member's account: nothing read
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.clientId);
        const qint64 statements = statementsOf([&] {
            const QString reply = call(ReqClientInfo, {{"client_id", c.clientId}, {"id", "5"}}, c.loggedIn);
            EXPECT_EQ(reply, QString("{\"result\" :{\"json_code\" :\"6\",\"client_id\" :\"\"},\"error\" : \"%1\",\"id\" : \"5\"}").arg(c.error));
        });
        if (QString(c.error) != "4") {
            EXPECT_EQ(statements, 0);
        }
    }
}

TEST_P(MemberMethodsTest, BookingsOfTheMemberInTheRange) {
    execSql(d(), "INSERT INTO Resourses (ID, Name) VALUES (5, 'Court 1'), (6, 'Spinning')");
    struct Line {
        int id, res, cliType, cliNum, status, qty;
        QDate date;
        QTime start;
    } lines[] = {
        {1, 5, 0, 42, 6, 1, today_, QTime(18, 0)},              // replaced: listed
        {2, 6, 0, 42, 0, 2, today_, QTime(9, 30)},              // the same day, earlier: first
        {3, 5, 0, 42, 2, 1, today_, QTime(10, 0)},              // cancelled
        {4, 5, 1, 42, 0, 1, today_, QTime(11, 0)},              // a client group with that number
        {5, 5, 2, 42, 0, 1, today_, QTime(12, 0)},              // a day visitor
        {6, 5, 0, 43, 0, 1, today_, QTime(13, 0)},              // another member
        {7, 5, 0, 42, 0, 1, today_.addDays(3), QTime(8, 0)},    // after the range
        {8, 6, 0, 42, 3, 1, today_.addDays(-2), QTime(7, 15)},  // the range's first day
    };
    for (const Line& l : lines)
        execSql(d(), "INSERT INTO ReservDetails (ID, ResID, CliType, CliNum, Status, QtyBooked, resDate, StartTime) VALUES (?, ?, ?, ?, ?, ?, ?, ?)",
                {l.id, l.res, l.cliType, l.cliNum, l.status, l.qty, l.date, l.start});
    QString reply;
    const qint64 statements = statementsOf([&] {
        reply = call(ReqCurrentReservations, {{"client_id", "42"}, {"start_date", "2024-03-07"}, {"end_date", "2024-03-09"}, {"id", "3"}});
    });
    EXPECT_EQ(statements, 1);
    EXPECT_EQ(reply,
              "{\"result\" :{\"json_code\" :\"3\", \"activities\" :{"
              "\"1\": {\"activity_id\" :\"6\",\"activity_id_name\" :\"Spinning\",\"res_date\" :\"2024-03-07\",\"start\" :\"07:15:00\",\"count\" :\"1\"},"
              "\"2\": {\"activity_id\" :\"6\",\"activity_id_name\" :\"Spinning\",\"res_date\" :\"2024-03-09\",\"start\" :\"09:30:00\",\"count\" :\"2\"},"
              "\"3\": {\"activity_id\" :\"5\",\"activity_id_name\" :\"Court 1\",\"res_date\" :\"2024-03-09\",\"start\" :\"18:00:00\",\"count\" :\"1\"}"
              "}},\"error\" : \"0\",\"id\" : \"3\"}");
}

TEST_P(MemberMethodsTest, AppointmentsNewestFirst) {
    execSql(d(), "INSERT INTO Users (Number, UserName, Name) VALUES (31, 'ann', 'Ann Coach'), (32, 'bo', 'Bo Trainer')");
    struct Item {
        int id, user;
        QDate date;
        QTime start, end;
        const char* description;
        int partType;
    } items[] = {
        {1, 31, today_, QTime(9, 0), QTime(10, 0), "Intake \"new\"", 0},
        {2, 32, today_, QTime(14, 0), QTime(14, 30), "Follow-up", 0},
        {3, 31, today_.addDays(-1), QTime(8, 0), QTime(9, 0), "Line 1\nLine 2", 0},
        {4, 31, today_, QTime(16, 0), QTime(17, 0), "Staff only", 4},  // he is in it as staff, not as a member
        {5, 31, today_.addDays(2), QTime(8, 0), QTime(9, 0), "Later", 0},
    };
    for (const Item& i : items) {
        execSql(d(), QStringLiteral("INSERT INTO Agenda (ID, UserID, %1, StartTime, EndTime, Description) VALUES (?, ?, ?, ?, ?, ?)")
                         .arg(data_->dialect().ident("Date")),
                {i.id, i.user, i.date, i.start, i.end, i.description});
        execSql(d(), "INSERT INTO AgendaParticipants (AgendaID, PartType, PartID) VALUES (?, ?, 42)", {i.id, i.partType});
    }
    QString reply;
    const qint64 statements = statementsOf([&] {
        reply = call(ReqAppointments, {{"client_id", "42"}, {"start_date", "2024-03-08"}, {"end_date", "2024-03-10"}, {"id", "9"}});
    });
    EXPECT_EQ(statements, 1);
    EXPECT_EQ(reply,
              "{\"result\" :{\"json_code\" :\"22\", \"appointments\":{"
              "\"1\": {\"staffmember\":\"Bo Trainer\",\"date\" :\"2024-03-09\",\"starttime\" :\"14:00:00\",\"endtime\" :\"14:30:00\",\"description\":\"Follow-up\"},"
              "\"2\": {\"staffmember\":\"Ann Coach\",\"date\" :\"2024-03-09\",\"starttime\" :\"09:00:00\",\"endtime\" :\"10:00:00\",\"description\":\"Intake  new \"},"
              "\"3\": {\"staffmember\":\"Ann Coach\",\"date\" :\"2024-03-08\",\"starttime\" :\"08:00:00\",\"endtime\" :\"09:00:00\",\"description\":\"Line 1\\nLine 2\"}"
              "}},\"error\" : \"0\",\"id\" : \"9\"}");
}

// Both calendar methods check the member number, then the start and the end date; an end before
// the start is no error, just nothing.
TEST_P(MemberMethodsTest, CalendarChecksInTheirOrder) {
    execSql(d(), "INSERT INTO Resourses (ID, Name) VALUES (5, 'Court 1')");
    execSql(d(), "INSERT INTO ReservDetails (ID, ResID, CliType, CliNum, Status, QtyBooked, resDate, StartTime) VALUES (1, 5, 0, 42, 0, 1, ?, ?)",
            {today_, QTime(18, 0)});
    struct Case {
        const char* what;
        const char* clientId;
        const char* start;
        const char* end;
        const char* error;
        int entries;
    } cases[] = {
        {"no member", "", "2024-03-01", "2024-03-31", "3", -1},
        {"another member", "43", "2024-03-01", "2024-03-31", "403", -1},
        {"malformed start", "42", "2024-3-01", "2024-03-31", "3", -1},
        {"start before 2005", "42", "2004-12-31", "2024-03-31", "3", -1},
        {"end before 2005", "42", "2024-03-01", "2004-12-31", "3", -1},
        {"from 2005 on", "42", "2005-01-01", "2024-03-31", "0", 1},
        {"end before start", "42", "2024-03-31", "2024-03-01", "0", 0},
    };
    const std::pair<Handler, const char*> methods[] = {{ReqCurrentReservations, "activities"}, {ReqAppointments, "appointments"}};
    for (const auto& [handler, list] : methods) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(list) + ": " + c.what);
            const QString reply = call(handler, {{"client_id", c.clientId}, {"start_date", c.start}, {"end_date", c.end}, {"id", "1"}});
            EXPECT_EQ(error(reply), c.error);
            if (c.entries < 0) EXPECT_FALSE(result(reply).contains(list));
            else if (QString(list) == "activities") EXPECT_EQ(result(reply).value(list).toObject().size(), c.entries);
            else EXPECT_TRUE(result(reply).value(list).toObject().isEmpty());
        }
    }
}

// The statements of a reply do not grow with its rows.
TEST_P(MemberMethodsTest, StatementsPerRequestAreFixed) {
    execSql(d(), "INSERT INTO InscrTypes (ID, Name) VALUES (1, 'Year')");
    auto clientInfo = [&] { call(ReqClientInfo, {{"client_id", "42"}, {"id", "1"}}); };
    const qint64 empty = statementsOf(clientInfo);
    for (int i = 1; i <= 6; ++i) inscription(i, 1, 42, today_.addDays(i), QVariant(), QVariant(), i);
    EXPECT_EQ(statementsOf(clientInfo), empty);
    EXPECT_EQ(empty, 2);
}

// On a club's worth of rows the three methods read along indexes: no statement scans the
// members, their inscriptions, the booking lines or the agenda.
TEST_P(MemberMethodsTest, TheMethodsReadOnlyTheMembersOwnRows) {
    if (GetParam() != Engine::SQLite) GTEST_SKIP() << "the plans checked are SQLite's";
    execSql(d(), "INSERT INTO InscrTypes (ID, Name) VALUES (1, 'Year')");
    execSql(d(), "INSERT INTO Resourses (ID, Name) VALUES (5, 'Court 1')");
    execSql(d(), "INSERT INTO Users (Number, UserName, Name) VALUES (31, 'ann', 'Ann Coach')");
    const char* numbers = "WITH RECURSIVE n(x) AS (SELECT 100 UNION ALL SELECT x + 1 FROM n WHERE x < 3100) ";
    execSql(d(), QString(numbers) + "INSERT INTO Members (Number, Name) SELECT x, 'M' || x FROM n");
    execSql(d(), QString(numbers) + "INSERT INTO Inscriptions (ID, SubscrID, ClientID, StartDate, EndDate, Status) "
                                    "SELECT x, 1, x, '2024-01-01', '2024-12-31', 1 FROM n");
    execSql(d(), QString(numbers) + "INSERT INTO ReservDetails (ID, ResID, CliType, CliNum, Status, QtyBooked, resDate, StartTime) "
                                    "SELECT x, 5, 0, x, 0, 1, date('2024-03-01', (x % 30) || ' days'), '18:00:00' FROM n");
    execSql(d(), QString(numbers) + "INSERT INTO Agenda (ID, UserID, \"date\", StartTime, EndTime) "
                                    "SELECT x, 31, date('2024-03-01', (x % 30) || ' days'), '09:00:00', '10:00:00' FROM n");
    execSql(d(), QString(numbers) + "INSERT INTO AgendaParticipants (AgendaID, PartType, PartID) SELECT x, 0, x FROM n");
    gatherPlannerStatistics(d(), data_->dialect());
    test::StatementRecorder seen([](const QString& sql) { return !sql.startsWith("EXPLAIN", Qt::CaseInsensitive); });
    const QHash<QString, QString> range{{"client_id", "42"}, {"start_date", "2024-03-01"}, {"end_date", "2024-03-31"}, {"id", "1"}};
    call(ReqClientInfo, {{"client_id", "42"}, {"id", "1"}});
    call(ReqCurrentReservations, range);
    call(ReqAppointments, range);
    EXPECT_EQ(seen.size(), 4u);
    // The plans name an aliased table by its alias: I, D, A and P are the large ones.
    const QStringList scans = seen.fullScans(d(), QStringLiteral("Members|Inscriptions|ReservDetails|Agenda|AgendaParticipants|I|D|A|P"));
    EXPECT_TRUE(scans.isEmpty()) << scans.join(QLatin1Char('\n')).toStdString();
}

VELDESK_INSTANTIATE_ENGINES(MemberMethodsTest);
