// The club pages' member-data methods: the exact reply bytes, the refusals in their keyed form,
// which rows each lists, and the order list written in pieces while it is read.
#include "online/member_data_methods.h"

#include "core/db/data_module.h"
#include "core/db/dialect.h"
#include "core/db/sql.h"
#include "tests/support/test_db.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>

using namespace vd;
using namespace vd::test;
using namespace vd::online;

namespace {

// Calls the member-data methods as plain functions on a few seeded members and compares their
// replies character by character, under each engine the last line of the tests supplies. call()
// makes a request from a hash of values, puts it in a MethodContext with the fixture's data
// module, and sends the reply through parsed(), so a refusal too must be valid JSON. The order
// list writes to a callback instead, and orderList() joins what arrives. Tests add their own rows
// to the members from SetUp(), and use result() where one field matters more than the whole text.
class MemberDataMethodsTest : public DataTest {
protected:
    void SetUp() override {
        DataTest::SetUp();
        // A skip in the base SetUp() only leaves that function; without this return the insert
        // below would still run.
        if (IsSkipped()) return;
        // Each member has a part to play. 42 has every column filled; 43 is in the same club with
        // mostly nulls and an address without "@"; 44 belongs to club 4; and number 0 is the row
        // of walk-in sales, which carries club 3 as well.
        execSql(d(), "INSERT INTO Members (Number, ClubTS, Name, Interjection, Lastname, Sex, Address, ZipCode, City, Phone, UserName, "
                     "Password, EMail, Points) VALUES "
                     "(42, 3, 'Jan', 'van', 'Dam', 0, 'Dorpstraat 1', '9000', 'Gent', '09 123', 'jan', 'pbkdf2$1000$c2FsdA$aGFzaA', "
                     "'jan@club.be', 12), "
                     "(43, 3, 'Eva', NULL, 'Smit', 2, NULL, NULL, NULL, NULL, NULL, NULL, 'eva.at.home', NULL), "
                     "(44, 4, 'Bo', NULL, 'Berg', 1, NULL, NULL, NULL, NULL, NULL, NULL, 'bo@berg.no', 0), "
                     "(0, 3, 'Walk-in', NULL, 'Sale', 0, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL)");
    }

    using Handler = QString (*)(MethodContext&);
    // Returns the reply unchanged, so the check can be wrapped around a call. It uses EXPECT
    // because the ASSERT forms need a function that returns nothing.
    static QString parsed(const QString& reply) {
        QJsonParseError error{};
        const QJsonDocument doc = QJsonDocument::fromJson(reply.toUtf8(), &error);
        EXPECT_EQ(error.error, QJsonParseError::NoError) << reply.left(300).toStdString();
        EXPECT_TRUE(doc.isObject()) << reply.left(300).toStdString();
        return reply;
    }
    QString call(Handler handler, const QHash<QString, QString>& values) {
        const JsonRequest request = JsonRequest::fromValues(values);
        // The moment is fixed at noon on 9 March 2024, so no reply made through here can vary with
        // the day of the run.
        MethodContext context{*data_, request, 0, QDateTime(QDate(2024, 3, 9), QTime(12, 0)), {}};
        return parsed(handler(context));
    }
    // The order list's pieces, joined; `pieces` their count. The writer may refuse after `keep`.
    QString orderList(const QHash<QString, QString>& values, int* pieces = nullptr, int keep = -1) {
        const JsonRequest request = JsonRequest::fromValues(values);
        MethodContext context{*data_, request, 0, QDateTime::currentDateTime(), {}};
        QString reply;
        int n = 0;
        // The return value tells the method whether to go on. With keep at 1 the first piece is
        // still added, then 1 < 1 is false and the writer refuses; the default of -1 never
        // refuses.
        WebOrderList(context, [&](const QString& piece) {
            reply += piece;
            ++n;
            return keep < 0 || n < keep;
        });
        if (pieces) *pieces = n;
        // Not sent through parsed(): a list cut short is no complete JSON, so tests that expect a
        // whole reply check it themselves.
        return reply;
    }
    // A missing key reads as empty text here and the order of keys is lost, so neither can be
    // tested through this; the full comparisons cover them.
    static QJsonObject result(const QString& reply) {
        return QJsonDocument::fromJson(reply.toUtf8()).object().value("result").toObject();
    }
    // Takes the difference of the connection's running count, so everything executed inside run()
    // is counted, including any setup placed there.
    qint64 statementsOf(const std::function<void()>& run) {
        const qint64 before = statementCounts(d().connectionName()).executed;
        run();
        return statementCounts(d().connectionName()).executed - before;
    }
    void order(int orderNo, int persNo, const char* product, double amount, double excl, double vat, double incl, double price) {
        execSql(d(), "INSERT INTO OrdersList (OrderNo, PersNo, ProductName, Amount, PriceExclVAT, VAT, PriceInclVAT, Price) "
                     "VALUES (?, ?, ?, ?, ?, ?, ?, ?)",
                {orderNo, persNo, product, amount, excl, vat, incl, price});
    }
};

// A refusal keeps the method's own json_code and an empty client_id; the reason is in error, and
// the request's id comes back.
QString keyedError(const char* code, const char* error, const char* id) {
    return QString("{\"result\" :{\"json_code\" :\"%1\",\"client_id\" :\"\"},\"error\" : \"%2\",\"id\" : \"%3\"}").arg(code, error, id);
}

}  // namespace

// The stored password is a hash and never leaves: "members" sends it empty.
TEST_P(MemberDataMethodsTest, AddressDataOfTheMember) {
    // The handler is called directly, so the "method" value doesn't choose it; the other calls
    // mostly leave it out.
    EXPECT_EQ(call(WebClientDetail, {{"method", "client_detail"}, {"client_id", "42"}, {"id", "7"}}),
              "{\"result\" :{\"json_code\" :\"14\",\"club_id\" : \"3\",\"members_name\" : \"Jan\",\"members_interjection\" : \"van\","
              "\"members_lastname\" : \"Dam\",\"members_sex\" : \"M\",\"members_address\" : \"Dorpstraat 1\",\"members_zipcode\" : \"9000\","
              "\"members_city\" : \"Gent\",\"members_phone\" : \"09 123\",\"members_email\" : \"jan@club.be\"},\"error\" : \"0\",\"id\" : \"7\"}");
    // Differs from the reply above by its code, the user name and the password key, which stays in
    // place with an empty value although member 42 has one stored.
    EXPECT_EQ(call(WebMembers, {{"client_id", "42"}, {"id", "8"}}),
              "{\"result\" :{\"json_code\" :\"18\",\"club_id\" : \"3\",\"members_name\" : \"Jan\",\"members_interjection\" : \"van\","
              "\"members_lastname\" : \"Dam\",\"members_sex\" : \"M\",\"members_address\" : \"Dorpstraat 1\",\"members_zipcode\" : \"9000\","
              "\"members_city\" : \"Gent\",\"members_phone\" : \"09 123\",\"members_username\" : \"jan\",\"members_password\" : \"\","
              "\"members_email\" : \"jan@club.be\"},\"error\" : \"0\",\"id\" : \"8\"}");
    // Any Sex other than 0 is female.
    EXPECT_EQ(result(call(WebClientDetail, {{"client_id", "43"}})).value("members_sex").toString(), "F");
    EXPECT_EQ(result(call(WebMembers, {{"client_id", "44"}})).value("members_sex").toString(), "F");
}

TEST_P(MemberDataMethodsTest, MemberMethodsRefuseInTheKeyedForm) {
    const std::pair<Handler, const char*> methods[] = {
        {WebClientDetail, "14"}, {WebMembers, "18"}, {WebGetPoints, "24"}, {WebMonthlyPayments, "17"}};
    // Empty, 0 and text that is no number all give error 3. 999 is a proper number without a
    // member and gives 4, so the two refusals must stay apart.
    const std::pair<const char*, const char*> cases[] = {{"", "3"}, {"0", "3"}, {"abc", "3"}, {"999", "4"}};
    for (const auto& [handler, code] : methods) {
        for (const auto& [client, error] : cases) {
            SCOPED_TRACE(std::string(code) + " client " + client);
            EXPECT_EQ(call(handler, {{"client_id", client}, {"id", "5"}}), keyedError(code, error, "5"));
        }
    }
    // Body tests are not kept: every request is refused in the same form.
    EXPECT_EQ(call(WebBodyInfo, {{"client_id", "42"}, {"id", "6"}}), keyedError("16", "501", "6"));
}

// The history only for details exactly "1"; its rows by date and time.
TEST_P(MemberDataMethodsTest, PointsAndTheirHistory) {
    const Dialect& dl = data_->dialect();
    // Date and Time are quoted by the dialect because the engines differ in how they write such
    // names.
    const QString insert = QString("INSERT INTO Points (ClientID, %1, %2, before, Change, after, Reason) VALUES (?, ?, ?, ?, ?, ?, ?)")
                               .arg(dl.ident("Date"), dl.ident("Time"));
    // The later day is stored first, so the order in the reply has to come from sorting. The
    // reason holds quotes, which go out as blanks.
    execSql(d(), insert, {42, QDate(2008, 3, 6), QTime(9, 0), 10, -3, 7, "Spent \"bar\""});
    execSql(d(), insert, {42, QDate(2008, 3, 5), QTime(14, 7, 33), 0, 10, 10, "Sale"});
    execSql(d(), insert, {43, QDate(2008, 3, 5), QTime(10, 0), 0, 1, 1, "Other member"});
    // The total of 12 is the member's own Points column, not the 7 where the history ends. Seconds
    // are dropped, 14:07:33 becoming 14:07, and the row of member 43 stays out.
    EXPECT_EQ(call(WebGetPoints, {{"client_id", "42"}, {"details", "1"}, {"id", "2"}}),
              "{\"result\" :{\"json_code\" :\"24\",\"total_points\":\"12\", \"history\" :{"
              "\"1\":{\"datetime\":\"05-03-2008 14:07\",\"points_before\":\"0\",\"points_change\":\"10\",\"points_after\":\"10\","
              "\"description\":\"Sale\"},"
              "\"2\":{\"datetime\":\"06-03-2008 09:00\",\"points_before\":\"10\",\"points_change\":\"-3\",\"points_after\":\"7\","
              "\"description\":\"Spent  bar \"}"
              "}},\"error\" : \"0\",\"id\" : \"2\"}");
    // The value is compared as text, so "01" is not "1". The history key is still written, as an
    // empty object.
    for (const char* details : {"01", "true", "", "2"}) {
        EXPECT_EQ(call(WebGetPoints, {{"client_id", "42"}, {"details", details}, {"id", "3"}}),
                  "{\"result\" :{\"json_code\" :\"24\",\"total_points\":\"12\", \"history\" :{}},\"error\" : \"0\",\"id\" : \"3\"}")
            << details;
    }
    // No points and no rows; no points stored at all counts as 0.
    EXPECT_EQ(call(WebGetPoints, {{"client_id", "44"}, {"details", "1"}, {"id", "4"}}),
              "{\"result\" :{\"json_code\" :\"24\",\"total_points\":\"0\", \"history\" :{}},\"error\" : \"0\",\"id\" : \"4\"}");
    EXPECT_EQ(result(call(WebGetPoints, {{"client_id", "43"}})).value("total_points").toString(), "0");
}

// Open while something of a positive amount is still to pay; the due date in the workstation's
// short date format.
TEST_P(MemberDataMethodsTest, InstalmentsWithTheirState) {
    // Keeps the default locale, which is replaced because the due date follows it: the United
    // Kingdom gives 01/02/2024 for 1 February. It is put back right after the call, before any
    // check.
    const QLocale previous;
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedKingdom));
    const char* insert = "INSERT INTO MonthlyPayments (ID, Type, OrderNoSubscrID, ClientID, Name, ActDate, AmountExclvat, AmountVAT, "
                         "AmountInclVAT, AmountPaid) VALUES (?, 1, 9, ?, 'Year', ?, ?, ?, ?, ?)";
    // One cent short of 50 is still open, while the next row, paid in full, is closed. The third
    // has nothing to pay and is closed even though no payment is stored.
    execSql(d(), insert, {1, 42, QDate(2024, 2, 1), 41.32, 8.68, 50, 49.99});
    execSql(d(), insert, {2, 42, QDate(2024, 3, 1), 41.32, 8.68, 50, 50});
    execSql(d(), insert, {3, 42, QDate(2024, 1, 1), 0, 0, 0, QVariant()});
    // The null carries the date type, so the column is bound as a date without a value.
    execSql(d(), insert, {4, 42, QVariant(QMetaType(QMetaType::QDate)), 41.32, 8.68, 50, QVariant()});  // not activated: first
    execSql(d(), insert, {5, 44, QDate(2024, 1, 1), 10, 0, 10, 0});
    const QString reply = call(WebMonthlyPayments, {{"client_id", "42"}, {"id", "6"}});
    QLocale::setDefault(previous);
    const QString row = "\"%1\": {\"payment_ordernosubscrid\" :\"9\",\"payment_name\" :\"Year\",\"payment_actdate\" :\"%2\","
                        "\"payment_amountexclvat\" :\"%3\",\"payment_amountvat\" :\"%4\",\"payment_amountinclvat\" :\"%5\","
                        "\"payment_status\" :\"%6\"}";
    // Sorted by due date and numbered afresh: stored rows 4, 3, 1 and 2 become 1 to 4, the one
    // without a date leading with an empty text. Row 5 belongs to member 44 and is absent.
    EXPECT_EQ(reply, "{\"result\" :{\"json_code\" :\"17\",\"client_id\" : \"42\",\"payments\" :{" +
                         row.arg("1", "", "41.32", "8.68", "50.00", "opened") + "," +
                         row.arg("2", "01/01/2024", "0.00", "0.00", "0.00", "closed") + "," +
                         row.arg("3", "01/02/2024", "41.32", "8.68", "50.00", "opened") + "," +
                         row.arg("4", "01/03/2024", "41.32", "8.68", "50.00", "closed") +
                         "}},\"error\" : \"0\",\"id\" : \"6\"}");
    // No instalments is a refusal with error 20, unlike the points history, which is then just
    // empty.
    EXPECT_EQ(call(WebMonthlyPayments, {{"client_id", "43"}, {"id", "6"}}), keyedError("17", "20", "6"));
}

// Only groups shown online with a member whose address holds "@" are written; the next one
// takes the number of a group left out.
TEST_P(MemberDataMethodsTest, MailingGroups) {
    const QString group = data_->dialect().ident("Group");
    // Alpha and Delta are the two that should appear. Beta's only member has no "@" in the
    // address, Charlie is not shown online and Echo has no members.
    execSql(d(), "INSERT INTO mailgroups (ID, Name, ShowOnline) VALUES (1, 'Delta', ?), (2, 'Alpha', ?), (3, 'Beta', ?), "
                 "(4, 'Charlie', ?), (5, 'Echo', ?)",
            {true, true, true, false, true});
    // Alpha's members are stored as 44, 43, 42, yet 42 is expected ahead of 44, so the order is
    // not that of storing. Client 999 is no member and must not show up in Delta.
    execSql(d(), QString("INSERT INTO mailgrmembers (%1, ClientID) VALUES (2, 44), (2, 43), (2, 42), (3, 43), (4, 42), (1, 42), (1, 999)")
                     .arg(group));
    const QString alpha = "\"group_id\":\"2\",\"group_name\":\"Alpha\",\"group_values\" :{";
    const QString delta = "\"group_id\":\"1\",\"group_name\":\"Delta\",\"group_values\" :{";
    const QString jan = "{\"mailing_email\" : \"jan@club.be\",\"mailing_name\" : \"Jan\",\"mailing_lastname\" : \"Dam\","
                        "\"mailing_interjection\" : \"van\"}";
    const QString bo = "{\"mailing_email\" : \"bo@berg.no\",\"mailing_name\" : \"Bo\",\"mailing_lastname\" : \"Berg\","
                       "\"mailing_interjection\" : \"\"}";
    QString reply;
    // Groups and members come from a single statement; a query for each group would raise this
    // count.
    const qint64 statements = statementsOf([&] { reply = call(WebMailing, {{"method", "mailing"}, {"id", "1"}}); });
    EXPECT_EQ(statements, 1);
    // Groups go by name, so Alpha with key 2 is numbered 1 and Delta with key 1 is numbered 2.
    EXPECT_EQ(reply, "{\"result\" :{\"json_code\" :\"15\", \"mailinggroups\" :{\"1\":{" + alpha + "\"1\":" + jan + ",\"2\":" + bo + "}},"
                     "\"2\":{" + delta + "\"1\":" + jan + "}}}},\"error\" : \"0\",\"id\" : \"1\"}");
    // Without details the group_values object is still written, but empty, and the same groups are
    // listed.
    EXPECT_EQ(call(WebMailing, {{"suppress_details", "1"}, {"id", "2"}}),
              "{\"result\" :{\"json_code\" :\"15\", \"mailinggroups\" :{\"1\":{" + alpha + "}},\"2\":{" + delta + "}}}},"
              "\"error\" : \"0\",\"id\" : \"2\"}");
    EXPECT_EQ(result(call(WebMailing, {{"suppress_details", "01"}})).value("mailinggroups").toObject().size(), 2);
    // One group asked for: numbered 1; a group not shown online, or none with that key: nothing.
    EXPECT_EQ(call(WebMailing, {{"group", "1"}, {"id", "3"}}),
              "{\"result\" :{\"json_code\" :\"15\", \"mailinggroups\" :{\"1\":{" + delta + "\"1\":" + jan + "}}}},"
              "\"error\" : \"0\",\"id\" : \"3\"}");
    // 4 is not shown online, 3 is shown but has no usable address, and 77 doesn't exist. All three
    // give an empty list and error 0, not a refusal.
    for (const char* g : {"4", "3", "77"})
        EXPECT_EQ(call(WebMailing, {{"group", g}, {"id", "4"}}),
                  "{\"result\" :{\"json_code\" :\"15\", \"mailinggroups\" :{}},\"error\" : \"0\",\"id\" : \"4\"}")
            << g;
}

// The lines of the club's members only: not another club's, not a walk-in sale's, not those of
// a client who is no member.
TEST_P(MemberDataMethodsTest, OrderLinesOfTheClubsMembers) {
    // Order 10 is stored before order 9, and the reply must turn them round.
    order(10, 42, "Cola", 2, 3.3058, 0.6942, 4, 2);
    order(9, 43, "Water \"still\"", 1.5, 1.24, 0.26, 1.5, 1);
    order(11, 44, "Other club", 1, 1, 0, 1, 1);
    // Number 0 has a Members row in club 3, so matching on the club alone would let this line in;
    // it has to be left out by its number.
    order(8, 0, "Walk-in", 1, 1, 0, 1, 1);
    order(12, 999, "No member", 1, 1, 0, 1, 1);
    int pieces = 0;
    const QString reply = parsed(orderList({{"method", "orderlist"}, {"club_id", "3"}, {"id", "9"}}, &pieces));
    EXPECT_EQ(pieces, 1);
    // Prices are rounded to two decimals, 3.3058 to 3.31 and 0.6942 to 0.69, while the amount
    // keeps its short form, 1.5 or 2.
    EXPECT_EQ(reply,
              "{\"result\" :{\"json_code\" :\"19\",\"club_id\" : \"3\",\"orders\" :{"
              "\"1\": {\"order_orderno\" :\"9\",\"order_persno\" :\"43\",\"order_productname\" :\"Water  still \",\"order_amount\" :\"1.5\","
              "\"order_pricexclvat\" :\"1.24\",\"order_vat\" :\"0.26\",\"order_priceinclvat\" :\"1.50\",\"order_price\" :\"1.00\"},"
              "\"2\": {\"order_orderno\" :\"10\",\"order_persno\" :\"42\",\"order_productname\" :\"Cola\",\"order_amount\" :\"2\","
              "\"order_pricexclvat\" :\"3.31\",\"order_vat\" :\"0.69\",\"order_priceinclvat\" :\"4.00\",\"order_price\" :\"2.00\"}"
              "}},\"error\" : \"0\",\"id\" : \"9\"}");
    EXPECT_EQ(orderList({{"club_id", "0"}, {"id", "1"}}), keyedError("19", "3", "1"));
    EXPECT_EQ(orderList({{"club_id", "abc"}, {"id", "1"}}), keyedError("19", "3", "1"));
    // A valid club number without any lines gives error 21, where 0 or text gives 3. Refusals come
    // through the writer too, so orderList() can collect them.
    EXPECT_EQ(orderList({{"club_id", "5"}, {"id", "2"}}), keyedError("19", "21", "2"));
}

// A long list goes out in pieces that join to the whole reply, read by one statement; a caller
// who leaves stops the reading.
TEST_P(MemberDataMethodsTest, LongOrderListGoesOutInPieces) {
    const int lines = 3000;
    {
        // The braces end the prepared statement and the transaction before the list is read and
        // its statements are counted.
        Transaction tx(d());
        PreparedStatement insert(d(), "INSERT INTO OrdersList (OrderNo, PersNo, ProductName, Amount, PriceExclVAT, VAT, PriceInclVAT, Price) "
                                      "VALUES (?, 42, 'A product with a longer name', 1, 1, 0, 1, 1)");
        for (int i = 1; i <= lines; ++i) insert.exec({i});
        tx.commit();
    }
    int pieces = 0;
    QString reply;
    // One statement for all 3000 lines: the pieces are cut from one running result, not fetched by
    // separate queries.
    EXPECT_EQ(statementsOf([&] { reply = parsed(orderList({{"club_id", "3"}, {"id", "1"}}, &pieces)); }), 1);
    const QJsonObject orders = result(reply).value("orders").toObject();
    EXPECT_EQ(orders.size(), lines);
    // The last key holds the last order number, so the numbering runs on across the pieces and no
    // line is lost or repeated at a cut.
    EXPECT_EQ(orders.value(QString::number(lines)).toObject().value("order_orderno").toString(), QString::number(lines));
    EXPECT_GT(pieces, 2);
    EXPECT_TRUE(reply.endsWith("}},\"error\" : \"0\",\"id\" : \"1\"}"));

    int taken = 0;
    const QString cut = orderList({{"club_id", "3"}}, &taken, 1);
    // The writer was not called again after it refused, so not even the closing part of the reply
    // is sent.
    EXPECT_EQ(taken, 1);
    // A piece goes out once it has reached the set size, so the first is at least that long.
    // Staying under half of the full reply shows that the list was not gathered whole before
    // writing.
    EXPECT_GE(cut.size(), kOrderListPiece);
    EXPECT_LT(cut.size(), reply.size() / 2);
}

// The tests above are parameterised and run only through this instantiation.
VELDESK_INSTANTIATE_ENGINES(MemberDataMethodsTest);
