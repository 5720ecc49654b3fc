// The portal's booking and cancel methods: their parameter checks in order, the envelope they
// answer in, a resource booked whole answered "22", and a cancel of what was booked.
#include "core/db/sql.h"
#include "core/settings/workstation_settings.h"
#include "online/booking_methods.h"
#include "online/online_server.h"
#include "platform/password_hash.h"
#include "tests/support/test_db.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QRegularExpression>
#include <functional>
#include <memory>

using namespace vd;
using namespace vd::online;
using namespace vd::test;

namespace {

// The requests below repeat both numbers as text, "21" and "6", so a change here must be made
// there too.
constexpr int kMember = 21;
constexpr int kCourt = 6;

// One member, one booking group and one court of four places, on which the methods are called
// directly with a fixed clock; only the last test goes through the server.
class BookingMethodsTest : public DataTest {
protected:
    void SetUp() override {
        DataTest::SetUp();
        // A skip in the base SetUp returns from that function only, so without this check the
        // inserts would still run on a database that was not set up.
        if (IsSkipped()) return;
        execSql(d(), "INSERT INTO Members (Number, Name, Lastname, Sex, Points, ClubID, Amount, Minutes) "
                     "VALUES (?, 'Di', 'Eck', 0, 0, 0, 0, 0)",
                {kMember});
        execSql(d(), "INSERT INTO BookGroupNames (ID, Name, Tick, SubscrRes, Tanning, UseWithIns) VALUES (1, 'Tennis', '01:00:00', ?, ?, ?)",
                {false, false, false});
        // With ResComplete false a booking takes just the count it asks for, out of the four
        // places.
        execSql(d(), "INSERT INTO Resourses (ID, Name, IDBook, MaxQty, PriceInclVat, ClubcardRes, ResComplete, ChildCare) "
                     "VALUES (?, 'Court 1', 1, 4, 0, ?, ?, ?)",
                {kCourt, false, false, false});
        ws().BookMinCardWithoutInscr = true;  // free bookings without an inscription
    }
    // Runs a method as member 21 at now_, without login or network. The id "9" is added to every
    // request, and the expected replies carry it back. The values are taken by copy, so the
    // caller's set stays as it was.
    QString call(const std::function<QString(MethodContext&)>& method, QHash<QString, QString> values) {
        values.insert("id", "9");
        const JsonRequest request = JsonRequest::fromValues(values);
        MethodContext context{*data_, request, kMember, now_, {}};
        return method(context);
    }
    static QHash<QString, QString> slot(const QString& when = "2024-03-10 18:00:00", const QString& count = "1") {
        return {{"client_id", "21"}, {"date_time", when}, {"activity_id", "6"}, {"count", count}};
    }
    static QHash<QString, QString> without(QHash<QString, QString> values, const QString& key) {
        values.remove(key);
        return values;
    }
    // Lines with status 2 are left out, so the count falls to 0 after a cancel whether the line is
    // removed or only marked.
    int lines() { return scalar(d(), "SELECT COUNT(*) FROM ReservDetails WHERE Status <> 2").toInt(); }

    // The default slot starts 32 hours after this moment.
    const QDateTime now_{QDate(2024, 3, 9), QTime(10, 0)};
};

}  // namespace

// Each case sends the same values to both methods, first to book and then to cancel. A successful
// cancel empties the slot, so every case starts without lines; a case that left one behind would
// upset the counts after it.
TEST_P(BookingMethodsTest, ParametersAreCheckedBeforeAnythingIsBooked) {
    struct Case {
        const char* what;
        QHash<QString, QString> values;
        QString reservation, cancel;  // the error codes of each method
    };
    QHash<QString, QString> otherClient = slot();
    otherClient.insert("client_id", "99");
    QHash<QString, QString> noActivity = slot();
    noActivity.insert("activity_id", "0");
    // The two codes differ in one case only: a count of -1 is refused with "3" when booking, but
    // passes the checks of the cancel, which then answers "13" because nothing is booked. The
    // dates mark the limit between 2004 and 2005, and 15:07:31 shows that a start need not fall on
    // the group's one-hour tick.
    const Case cases[] = {
        {"no client", without(slot(), "client_id"), "3", "3"},
        {"no member with that number", otherClient, "4", "4"},
        {"a time without seconds", slot("2024-03-10 18:00"), "3", "3"},
        {"no date_time", without(slot(), "date_time"), "3", "3"},
        {"a date in 2004", slot("2004-12-31 18:00:00"), "3", "3"},
        {"no activity", noActivity, "3", "3"},
        {"count 0", slot("2024-03-10 18:00:00", "0"), "3", "3"},
        {"count not a number", slot("2024-03-10 18:00:00", "two"), "3", "3"},
        {"a count below 0 books nothing, cancels", slot("2024-03-10 18:00:00", "-1"), "3", "13"},
        {"2005-01-01 is read", slot("2005-01-01 18:00:00"), "0", "0"},
        {"a slot that starts at 15:07:31", slot("2024-03-10 15:07:31"), "0", "0"},
        {"a time of letters is no midnight", slot("2024-03-10 aa:bb:cc"), "3", "3"},
        {"an impossible time", slot("2024-03-10 25:00:00"), "3", "3"},
        {"booked, then cancelled", slot(), "0", "0"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(call(ReqReservation, c.values), WriteErrorReply("4", c.reservation, "9")) << c.what;
        EXPECT_EQ(lines(), c.reservation == "0" ? 1 : 0) << c.what;
        EXPECT_EQ(call(ReqCancel, c.values), WriteErrorReply("5", c.cancel, "9")) << c.what;
        EXPECT_EQ(lines(), 0) << c.what;
    }
    // The loop compares with WriteErrorReply, so a change in its format would go unnoticed there;
    // the literal text pins it. The second, equal request gets "15" with three of the four places
    // still free, so the refusal is not for lack of room.
    EXPECT_EQ(call(ReqReservation, slot()), R"({"result" :{"json_code" :"4"},"error" : "0","id" : "9"})");
    EXPECT_EQ(call(ReqReservation, slot()), R"({"result" :{"json_code" :"4"},"error" : "15","id" : "9"})");
}

TEST_P(BookingMethodsTest, AResourceBookedWholeAnswers22AndIsBooked) {
    // The request still asks for a count of 1, but the whole resource is taken: both tables hold
    // 6, the MaxQty set here. So "22" reports a booking that was made, not a refusal.
    execSql(d(), "UPDATE Resourses SET ResComplete = ?, MaxQty = 6", {true});
    EXPECT_EQ(call(ReqReservation, slot()), WriteErrorReply("4", "22", "9"));
    EXPECT_EQ(scalar(d(), "SELECT QtyBooked FROM ReservDetails").toInt(), 6);
    EXPECT_EQ(scalar(d(), "SELECT QtyBooked FROM Reservations").toInt(), 6);
    EXPECT_EQ(call(ReqReservation, slot()), WriteErrorReply("4", "15", "9"));
}

// Two members' portals ask for a slot's last place at once through the server, each request on
// a worker of its own with its own connection: one is booked, the other is told "10", and the
// slot holds one line.
TEST_P(BookingMethodsTest, TwoPortalsAskingForTheLastPlaceAtOnceMakeOneLine) {
    // One place in all, so the second booking must fail for lack of room. The members differ,
    // which keeps the "15" for a repeated booking out of it.
    execSql(d(), "UPDATE Resourses SET MaxQty = 1");
    execSql(d(), "INSERT INTO Members (Number, Name, Lastname, Sex, Points, ClubID, Amount, Minutes) VALUES (22, 'Jo', 'Eck', 0, 0, 0, 0, 0)");
    execSql(d(), "UPDATE Members SET UserName = ?, Password = ? WHERE Number = 21", {QStringLiteral("di"), hashPassword("secret")});
    execSql(d(), "UPDATE Members SET UserName = ?, Password = ? WHERE Number = 22", {QStringLiteral("jo"), hashPassword("secret")});
    OnlineServer server(*data_);
    ServerBinding binding;
    // Port 0 lets the system pick a free port; the requests read the real one back from
    // server.binding().
    binding.port = 0;
    QString error;
    ASSERT_TRUE(server.start(binding, &error)) << error.toStdString();
    QNetworkAccessManager net;
    auto send = [&](const QString& body, const QString& token) {
        QNetworkRequest request(QUrl(QStringLiteral("http://127.0.0.1:%1/reserv").arg(server.binding().port)));
        request.setHeader(QNetworkRequest::ContentTypeHeader, "application/json");
        // A login is sent with an empty token and so goes out without this header.
        if (!token.isEmpty()) request.setRawHeader("Authorization", "Bearer " + token.toLatin1());
        return net.post(request, body.toUtf8());
    };
    // Network replies advance only while this thread's event loop runs, so the wait processes
    // events instead of sleeping. It gives up after 20 seconds, so a server that hangs fails the
    // test and does not block it.
    auto answer = [](QNetworkReply* reply) {
        QElapsedTimer t;
        t.start();
        while (!reply->isFinished() && t.elapsed() < 20000) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        EXPECT_TRUE(reply->isFinished());
        const QString body = QString::fromUtf8(reply->readAll());
        reply->deleteLater();
        return body;
    };
    auto tokenOf = [&](const QString& name) {
        const QString body = answer(send(QStringLiteral(R"({"method":"login","username":"%1","password":"secret","id":"1"})").arg(name), {}));
        // The pattern itself contains a bracket followed by a quote, which would end a plain raw
        // string early; hence the "re" delimiter.
        return QRegularExpression(QStringLiteral(R"re("token" :"([^"]+)")re")).match(body).captured(1);
    };
    const QString di = tokenOf("di"), jo = tokenOf("jo");
    ASSERT_FALSE(di.isEmpty());
    ASSERT_FALSE(jo.isEmpty());
    // The server is not given now_, so the slot is set a week ahead of the real date.
    const QString when = QDate::currentDate().addDays(7).toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(" 18:00:00");
    // The first argument fills both places marked %1, so the client number also serves as the
    // request's id.
    const QString ask = QStringLiteral(R"({"method":"req_reservation","client_id":"%1","date_time":"%2","activity_id":"6","count":"1","id":"%1"})");
    // Both are on the wire before either is answered.
    QNetworkReply* first = send(ask.arg("21", when), di);
    QNetworkReply* second = send(ask.arg("22", when), jo);
    QStringList errors;
    for (const QString& body : {answer(first), answer(second)})
        errors << QRegularExpression(QStringLiteral(R"re("error" : "([0-9]+)")re")).match(body).captured(1);
    // Either request may win, so the codes are sorted before they are compared.
    errors.sort();
    EXPECT_EQ(errors, (QStringList{"0", "10"}));
    EXPECT_EQ(lines(), 1);
    EXPECT_EQ(scalar(d(), "SELECT QtyBooked FROM Reservations").toInt(), 1);
    server.stop();
}

// TEST_P bodies run only for the parameters instantiated here.
VELDESK_INSTANTIATE_ENGINES(BookingMethodsTest);
