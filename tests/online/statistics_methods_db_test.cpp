// The club pages' day statistics and lists: the exact reply bytes, which rows each day method
// lists, the refusals, the numbering over rows a list leaves out, and that a reply costs one
// statement however many rows it lists.
#include "online/statistics_methods.h"

#include "core/base/money.h"
#include "core/db/data_module.h"
#include "core/db/sql.h"
#include "tests/support/test_db.h"

#include <QJsonDocument>
#include <QJsonObject>

using namespace vd;
using namespace vd::test;
using namespace vd::online;

namespace {

const QDate kDay(2024, 3, 9);

class StatisticsMethodsTest : public DataTest {
protected:
    using Handler = QString (*)(MethodContext&);
    // The reply of the handler; it must parse back as one JSON object.
    QString call(Handler handler, const QHash<QString, QString>& values) {
        const JsonRequest request = JsonRequest::fromValues(values);
        MethodContext context{*data_, request, 0, QDateTime(kDay, QTime(12, 0)), {}};
        const QString reply = handler(context);
        QJsonParseError error{};
        const QJsonDocument doc = QJsonDocument::fromJson(reply.toUtf8(), &error);
        EXPECT_EQ(error.error, QJsonParseError::NoError) << reply.toStdString();
        EXPECT_TRUE(doc.isObject()) << reply.toStdString();
        return reply;
    }
    static QJsonObject result(const QString& reply) {
        return QJsonDocument::fromJson(reply.toUtf8()).object().value("result").toObject();
    }
    qint64 statementsOf(const std::function<void()>& run) {
        const qint64 before = statementCounts(d().connectionName()).executed;
        run();
        return statementCounts(d().connectionName()).executed - before;
    }
    void visit(int id, int client, int inscription, int type, int resource, const QDate& day, const QTime& checkin, int club) {
        execSql(d(), "INSERT INTO Visits (ID, ClientID, SubscrID, InscrID, ResID, VisitDate, Checkin, ClubTs) VALUES (?, ?, ?, ?, ?, ?, ?, ?)",
                {id, client, inscription, type, resource, day, checkin, club});
    }
    void inscription(int id, int type, int client, const QDate& start, const QDate& end, int club, const QVariant& amount = QVariant(),
                     const QVariant& advance = QVariant(), const QVariant& advance1 = QVariant()) {
        execSql(d(), "INSERT INTO Inscriptions (ID, SubscrID, ClientID, StartDate, EndDate, ClubTS, AmountInclVat2, AdvancedPayment, "
                     "AdvancedPayment1) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)",
                {id, type, client, start, end, club, amount, advance, advance1});
    }
};

}  // namespace

// The name of a visit's inscription is that of the inscription's type, never that of a type
// that happens to carry the inscription's own key.
TEST_P(StatisticsMethodsTest, VisitsOfTheClubAndDay) {
    execSql(d(), "INSERT INTO InscrTypes (ID, Name) VALUES (2, 'Tennis \"year\"'), (7, 'Squash')");
    execSql(d(), "INSERT INTO Resourses (ID, Name) VALUES (5, 'Court 1')");
    inscription(7, 2, 42, QDate(2024, 1, 1), QDate(2024, 12, 31), 3);
    inscription(2, 7, 43, QDate(2024, 1, 1), QDate(2024, 12, 31), 3);
    visit(1, 42, 7, 2, 5, kDay, QTime(18, 30, 15), 3);
    visit(2, 43, 0, 9, 0, kDay, QTime(9, 5), 3);       // no such type, no resource: empty names
    visit(3, 44, 7, 2, 5, kDay, QTime(10, 0), 4);      // another club
    visit(4, 42, 7, 2, 5, kDay.addDays(-1), QTime(10, 0), 3);
    const QString reply = call(StatVisits, {{"method", "visits"}, {"club_id", "3"}, {"date", "2024-03-09"}, {"id", "7"}});
    EXPECT_EQ(reply,
              "{\"result\" :{\"json_code\" :\"7\", \"visits\" :{"
              "\"1\": {\"client_id\" :\"43\",\"datetime\" :\"2024-03-09 09:05\",\"inscr_id\" :\"9\",\"inscr_name\" :\"\","
              "\"activity_id\" :\"0\",\"activity_name\" :\"\"},"
              "\"2\": {\"client_id\" :\"42\",\"datetime\" :\"2024-03-09 18:30\",\"inscr_id\" :\"2\",\"inscr_name\" :\"Tennis  year \","
              "\"activity_id\" :\"5\",\"activity_name\" :\"Court 1\"}"
              "}},\"error\" : \"0\",\"id\" : \"7\"}");
    // A day time sent with it changes nothing; a day without visits is an empty list.
    EXPECT_EQ(result(call(StatVisits, {{"club_id", "3"}, {"date", "2024-03-09 23:00:00"}})).value("visits").toObject().size(), 2);
    // A visit without a check-in time reads as midnight, never with a dangling blank.
    execSql(d(), "UPDATE Visits SET Checkin = NULL WHERE ID = 2");
    const QJsonObject visits = result(call(StatVisits, {{"club_id", "3"}, {"date", "2024-03-09"}})).value("visits").toObject();
    QStringList times;
    for (const QJsonValue& v : visits)
        if (v.toObject().value("client_id").toString() == "43") times << v.toObject().value("datetime").toString();
    EXPECT_EQ(times, QStringList{"2024-03-09 00:00"});
    EXPECT_EQ(call(StatVisits, {{"club_id", "3"}, {"date", "2024-03-10"}, {"id", "8"}}),
              "{\"result\" :{\"json_code\" :\"7\", \"visits\" :{}},\"error\" : \"0\",\"id\" : \"8\"}");
}

// The four day methods check the club number before the day; the day may be 1990-01-01, and a
// date that cannot be read counts as 2000-01-01.
TEST_P(StatisticsMethodsTest, DayMethodsRefuseAClubOfZeroAndADayBefore1990) {
    struct Method {
        Handler handler;
        const char* code;
        const char* list;
    } methods[] = {{StatVisits, "7", "visits"},
                   {StatNewInscriptions, "8", "new_inscr"},
                   {StatStoppedInscriptions, "9", "stopped_inscr"},
                   {StatChangedInscriptions, "10", "changed_inscr"}};
    struct Case {
        const char* club;
        const char* date;
        bool refused;
    } cases[] = {{"", "2024-03-09", true},   {"0", "2024-03-09", true},  {"abc", "2024-03-09", true},
                 {"0", "1989-12-31", true},  {"3", "1989-12-31", true},  {"3", "0000-01-01", true},
                 {"3", "1990-01-01", false}, {"3", "2024-3-9", false},   {"3", "", false}};
    for (const Method& m : methods) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(m.list) + " club " + c.club + " date " + c.date);
            QString reply;
            const qint64 statements = statementsOf([&] { reply = call(m.handler, {{"club_id", c.club}, {"date", c.date}, {"id", "5"}}); });
            if (c.refused) {
                EXPECT_EQ(reply, QString("{\"result\" :{\"json_code\" :\"%1\"},\"error\" : \"3\",\"id\" : \"5\"}").arg(m.code));
                EXPECT_EQ(statements, 0);
            } else {
                EXPECT_EQ(reply, QString("{\"result\" :{\"json_code\" :\"%1\", \"%2\" :{}},\"error\" : \"0\",\"id\" : \"5\"}").arg(m.code, m.list));
            }
        }
    }
}

// A member's inscription starting the day after one of his ended is no new one: of another type
// it is a change, of the same type neither. Only the new inscription's club counts.
TEST_P(StatisticsMethodsTest, NewStoppedAndChangedInscriptions) {
    execSql(d(), "INSERT INTO InscrTypes (ID, Name) VALUES (1, 'Year'), (2, 'Ten visits')");
    const QDate before = kDay.addDays(-1);
    const QDate long_ago(2023, 3, 9);
    inscription(1, 1, 50, kDay, QDate(2024, 12, 31), 3, 12.5, 0, 0.25);  // new: 12.75
    inscription(2, 1, 51, long_ago, before, 4);                          // his old one, at another club
    inscription(3, 2, 51, kDay, QDate(2024, 12, 31), 3, 30);             // changed from 1 to 2
    inscription(4, 1, 52, long_ago, before, 3);
    inscription(5, 1, 52, kDay, QDate(2024, 12, 31), 3);                 // the same type again: neither
    inscription(6, 1, 53, kDay, QDate(2024, 12, 31), 4);                 // another club
    inscription(7, 2, 54, QDate(2024, 1, 1), kDay, 3);                   // stops
    inscription(8, 1, 55, QDate(2024, 1, 1), kDay, 3);                   // followed the next day
    inscription(9, 1, 55, kDay.addDays(1), QDate(2025, 3, 9), 3);
    inscription(10, 9, 56, kDay, kDay.addDays(30), 3);                   // no such type, no amounts
    const QHash<QString, QString> day{{"club_id", "3"}, {"date", "2024-03-09"}, {"id", "1"}};
    EXPECT_EQ(call(StatNewInscriptions, day),
              "{\"result\" :{\"json_code\" :\"8\", \"new_inscr\" :{"
              "\"1\": {\"client_id\" :\"50\",\"inscr_id\" :\"1\",\"inscr_name\" :\"Year\",\"start_date\" :\"2024-03-09\","
              "\"end_date\" :\"2024-12-31\",\"price_incvat\" :\"12.75\"},"
              "\"2\": {\"client_id\" :\"56\",\"inscr_id\" :\"9\",\"inscr_name\" :\"\",\"start_date\" :\"2024-03-09\","
              "\"end_date\" :\"2024-04-08\",\"price_incvat\" :\"0.00\"}"
              "}},\"error\" : \"0\",\"id\" : \"1\"}");
    EXPECT_EQ(call(StatStoppedInscriptions, day),
              "{\"result\" :{\"json_code\" :\"9\", \"stopped_inscr\" :{"
              "\"1\": {\"client_id\" :\"54\",\"inscr_id\" :\"2\",\"inscr_name\" :\"Ten visits\",\"stopped_date\" :\"2024-03-09\"}"
              "}},\"error\" : \"0\",\"id\" : \"1\"}");
    EXPECT_EQ(call(StatChangedInscriptions, day),
              "{\"result\" :{\"json_code\" :\"10\", \"changed_inscr\" :{"
              "\"1\": {\"client_id\" :\"51\",\"old_inscr_id\" :\"1\",\"old_inscr_name\" :\"Year\",\"new_inscr_id\" :\"2\","
              "\"new_inscr_name\" :\"Ten visits\",\"changed_date\" :\"2024-03-09\"}"
              "}},\"error\" : \"0\",\"id\" : \"1\"}");
    // At the other club the change is not seen: its new inscription is club 3's.
    EXPECT_TRUE(result(call(StatChangedInscriptions, {{"club_id", "4"}, {"date", "2024-03-09"}})).value("changed_inscr").toObject().isEmpty());
}

// The lists keep the numbers of the rows they leave out; the money goes with the workstation's
// decimal separator.
TEST_P(StatisticsMethodsTest, ListsNumberEveryRowRead) {
    execSql(d(), "INSERT INTO InscrTypes (ID, Type, Name, Deleted, Active, AmountInclVat2, AdvancedPayment, AdvancedPayment1) VALUES "
                 "(1, 1, 'Year', ?, ?, 12.5, 0, 0.25), (2, 1, 'Old', ?, ?, 10, NULL, NULL), (3, 0, 'Ten', ?, ?, 100, NULL, NULL), "
                 "(4, 0, 'Not offered', ?, ?, 5, NULL, NULL)",
            {false, true, true, true, false, true, false, false});
    EXPECT_EQ(call(StatInscriptionTypes, {{"id", "2"}}),
              "{\"result\" :{\"json_code\" :\"11\", \"inscrtypes\" :{"
              "\"1\": {\"id\" :\"1\",\"type\" :\"1\",\"name\" :\"Year\",\"price\" :\"12.75\"},"
              "\"3\": {\"id\" :\"3\",\"type\" :\"0\",\"name\" :\"Ten\",\"price\" :\"100.00\"}"
              "}},\"error\" : \"0\",\"id\" : \"2\"}");
    setDecimalSeparator(QLatin1Char(','));
    const QString comma = call(StatInscriptionTypes, {});
    setDecimalSeparator(QChar());
    EXPECT_EQ(result(comma).value("inscrtypes").toObject().value("1").toObject().value("price").toString(), "12,75");

    execSql(d(), "INSERT INTO Resourses (ID, Name, Visible, Active) VALUES (5, 'Court 1', ?, ?), (6, 'Closed', ?, ?), "
                 "(7, 'Hidden', ?, ?), (8, 'Spinning', ?, ?)",
            {true, true, true, false, false, true, true, true});
    EXPECT_EQ(call(StatActivities, {{"id", "3"}}),
              "{\"result\" :{\"json_code\" :\"12\", \"activities\" :{"
              "\"1\": {\"id\" :\"5\",\"name\" :\"Court 1\"},\"4\": {\"id\" :\"8\",\"name\" :\"Spinning\"}"
              "}},\"error\" : \"0\",\"id\" : \"3\"}");

    execSql(d(), "DELETE FROM Registration");
    execSql(d(), "INSERT INTO Registration (ID, Name) VALUES (2, 'North'), (1, 'South')");
    EXPECT_EQ(call(StatClubs, {{"id", "4"}}),
              "{\"result\" :{\"json_code\" :\"13\", \"clubs\" :{"
              "\"1\": {\"id\" :\"1\",\"name\" :\"South\"},\"2\": {\"id\" :\"2\",\"name\" :\"North\"}"
              "}},\"error\" : \"0\",\"id\" : \"4\"}");
}

// The names come with the rows: one statement per reply, however many rows it lists.
TEST_P(StatisticsMethodsTest, OneStatementPerReply) {
    execSql(d(), "INSERT INTO InscrTypes (ID, Name) VALUES (1, 'Year'), (2, 'Ten visits')");
    execSql(d(), "INSERT INTO Resourses (ID, Name) VALUES (5, 'Court 1'), (6, 'Spinning')");
    const QHash<QString, QString> day{{"club_id", "3"}, {"date", "2024-03-09"}};
    const Handler handlers[] = {StatVisits, StatNewInscriptions, StatStoppedInscriptions, StatChangedInscriptions,
                                StatInscriptionTypes, StatActivities, StatClubs};
    for (int rows : {1, 12}) {
        for (int i = 0; i < rows; ++i) {
            const int client = 100 * rows + i;
            visit(client, client, 0, 1 + i % 2, 5 + i % 2, kDay, QTime(8, i), 3);
            inscription(2 * client, 1, client, QDate(2023, 1, 1), kDay.addDays(-1), 3);
            inscription(2 * client + 1, 1 + i % 2, client, kDay, QDate(2025, 1, 1), 3);
        }
        for (Handler h : handlers) EXPECT_EQ(statementsOf([&] { call(h, day); }), 1) << rows << " rows";
    }
}

VELDESK_INSTANTIATE_ENGINES(StatisticsMethodsTest);
