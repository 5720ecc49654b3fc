// The request reader, the date and time readers, quoting and the reply envelope of the portal's
// JSON methods: all without a server or a database.
#include "online/json_protocol.h"

#include "core/base/money.h"

#include <gtest/gtest.h>
#include "tests/support/gtest_qt.h"

using namespace vd;
using namespace vd::online;

namespace {

// Feeds literal bodies, texts and values straight to the JSON request reader, the date and time
// readers and the reply writers, and compares the exact result. Tests that look at values go
// through readOk(), which insists on a clean read; those after a refusal use problemOf(), which
// drops the request and keeps the verdict. Dates and times are tested on bare texts first and then
// on values out of a read request, because value() strips the blanks and colons the portal sends.
// The last test joins the two halves by reading a built reply with the request reader.
JsonRequest readOk(const QByteArray& body) {
    // Starts as a failure, so a read that never reports its outcome can't pass for a good one.
    ReadProblem problem = ReadProblem::NotJson;
    JsonRequest r = JsonRequest::read(body, &problem);
    EXPECT_EQ(problem, ReadProblem::None) << body.constData();
    return r;
}

ReadProblem problemOf(const QByteArray& body) {
    // Starts at None, the other way round from readOk(), so an expected refusal has to be reported
    // by the reader itself.
    ReadProblem problem = ReadProblem::None;
    JsonRequest::read(body, &problem);
    return problem;
}

// An object nested `depth` deep, the outermost counted as 1.
QByteArray nested(int depth) {
    // Built from the inside out. For depth 3 the text grows from "x" to {"k3":"x"} to
    // {"k2":{"k3":"x"}}, and the return puts that under k1 of the outermost object. Depth 1 skips
    // the loop and gives a flat object.
    QByteArray text = "\"x\"";
    for (int i = depth; i > 1; --i) text = "{\"k" + QByteArray::number(i) + "\":" + text + '}';
    return "{\"method\":\"login\",\"k1\":" + text + '}';
}

}  // namespace

TEST(JsonRequestReader, FormsOfTheBody) {
    const QByteArray json = R"({"method":"login","username":"jan","id":"7"})";
    struct Case {
        const char* what;
        QByteArray body;
    };
    // All five spell the same object, so one set of expectations serves them. In the last, the +
    // stands between a colon and its value, where JSON allows a blank but no plus: it must be
    // decoded before parsing.
    const Case cases[] = {
        {"raw", json},
        {"raw with blanks around", "  \r\n" + json + "\n"},
        {"the body URL-encoded as a whole", json.toPercentEncoding()},
        {"a form field holding the object", "x=1&json=" + json.toPercentEncoding() + "&y=2"},
        {"a form field with + for blanks", "data=%7B%22method%22%3A+%22login%22%2C%22username%22%3A%22jan%22%2C%22id%22%3A%227%22%7D"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const JsonRequest r = readOk(c.body);
        EXPECT_EQ(r.method(), "login");
        EXPECT_EQ(r.value("username"), "jan");
        EXPECT_EQ(r.id(), "7");
    }
}

TEST(JsonRequestReader, KeysValuesAndTheirText) {
    // Keys match without regard to case and at any depth, in lists too. The client_id inside
    // "client" is written before the outer one, so the place in the text decides, not the depth.
    const JsonRequest r = readOk(
        R"({"Method":"LOGIN","client":{"CLIENT_ID":"42","inner":{"deep":"yes"}},"client_id":"99",)"
        R"("count":3,"price":12.50,"ok":true,"none":null,"name":"Jan de Vries","date_time":"2024-03-09 18:30:00",)"
        R"("list":[{"in_list":"a"},"b"],"dup":"first","dup":"second"})");
    EXPECT_EQ(r.method(), "LOGIN");
    EXPECT_EQ(r.value("client_id"), "42") << "first occurrence, nested objects too";
    EXPECT_EQ(r.value("DEEP"), "yes");
    EXPECT_EQ(r.value("count"), "3");
    EXPECT_EQ(r.integer("count"), 3);
    EXPECT_EQ(r.value("price"), "12.50") << "numbers keep the text as sent";
    EXPECT_EQ(r.value("ok"), "true");
    // A null counts as present but reads as empty text, just as an absent key does; only has()
    // tells the two apart.
    EXPECT_TRUE(r.has("none"));
    EXPECT_EQ(r.value("none"), "");
    EXPECT_EQ(r.value("name"), "JandeVries");
    EXPECT_EQ(r.text("name"), "Jan de Vries");
    // value() takes out blanks and colons, text() only the colons. The date and time readers are
    // written for the value() form, with the time right behind the date.
    EXPECT_EQ(r.value("date_time"), "2024-03-09183000");
    EXPECT_EQ(r.text("date_time"), "2024-03-09 183000");
    EXPECT_EQ(r.value("in_list"), "a");
    EXPECT_EQ(r.value("dup"), "first");
    EXPECT_FALSE(r.has("absent"));
    EXPECT_EQ(r.value("absent"), "");
    // Text that is no number gives 0, the same as an absent key, so a caller can't tell these from
    // a 0 that was sent.
    EXPECT_EQ(r.integer("name"), 0);
    EXPECT_EQ(r.integer("absent"), 0);
    EXPECT_EQ(r.id(), "");
}

// A dot or a comma in the request becomes whatever separator is set when number() is called, not
// when the body was read: "b" gives "1,5" and then "1.5" from the same request.
TEST(JsonRequestReader, NumberUsesTheDecimalSeparator) {
    const QChar before = decimalSeparator();
    setDecimalSeparator(QLatin1Char(','));
    const JsonRequest r = readOk(R"({"a":"12.50","b":"1,5","c":7.25})");
    EXPECT_EQ(r.number("a"), "12,50");
    EXPECT_EQ(r.number("b"), "1,5");
    EXPECT_EQ(r.number("c"), "7,25");
    setDecimalSeparator(QLatin1Char('.'));
    EXPECT_EQ(r.number("b"), "1.5");
    // The separator is shared by the whole process. The checks above don't leave the test when
    // they fail, so this line still puts it back.
    setDecimalSeparator(before);
}

TEST(JsonRequestReader, LimitsAndRefusals) {
    EXPECT_EQ(problemOf(nested(8)), ReadProblem::None);
    EXPECT_EQ(problemOf(nested(9)), ReadProblem::TooDeep);
    EXPECT_EQ(problemOf(QByteArray(10000, '[')), ReadProblem::NotJson) << "an array is not the object";
    // Inside an object, open lists count as levels too, and the depth is refused before the
    // missing closing brackets matter.
    EXPECT_EQ(problemOf("{\"a\":" + QByteArray(10000, '[')), ReadProblem::TooDeep);
    QByteArray big = "{\"method\":\"login\",\"pad\":\"" + QByteArray(16 * 1024, 'x') + "\"}";
    EXPECT_EQ(problemOf(big), ReadProblem::TooLarge);
    QByteArray fits = "{\"pad\":\"\"}";
    // The empty form is 10 bytes and position 8 lies between the last two quotes, so 16374 letters
    // bring it to exactly 16384. That size is still accepted; the limit is the largest body
    // allowed.
    fits.insert(8, QByteArray(16 * 1024 - fits.size(), 'x'));
    EXPECT_EQ(fits.size(), 16 * 1024);
    EXPECT_EQ(problemOf(fits), ReadProblem::None);
    for (const QByteArray& bad : {QByteArray("method=login"), QByteArray("{\"a\":"), QByteArray("{\"a\":\"b\"} x"),
                                  QByteArray("\"text\""), QByteArray("{\"a\":\"\xff\xfe\"}"), QByteArray("42")}) {
        EXPECT_EQ(problemOf(bad), ReadProblem::NotJson) << bad.toHex().constData();
    }
    EXPECT_EQ(problemOf(""), ReadProblem::None) << "an empty body is a request without a method";
    // The limits can be given per call: with two levels allowed, three nested objects are too
    // many.
    RequestLimits small;
    small.maxDepth = 2;
    ReadProblem p;
    JsonRequest::read(R"({"a":{"b":{"c":"d"}}})", &p, small);
    EXPECT_EQ(p, ReadProblem::TooDeep);
}

// A key is masked whatever its case and also when the word is only part of it, as in new_password
// or api_TOKEN. The value goes as a whole, so the object under "token" becomes plain stars, while
// order, numbers and the other values stay.
TEST(JsonRequestReader, LoggedTextMasksSecrets) {
    const JsonRequest r = readOk(
        R"({"method":"login","username":"jan","Password":"SECRET","new_password":"x","token":{"a":"b"},)"
        R"("auth":{"api_TOKEN":"T","keep":[1,"two",{"password":"p"}]},"id":"7"})");
    EXPECT_EQ(r.loggedText(),
              R"({"method":"login","username":"jan","Password":"******","new_password":"******","token":"******",)"
              R"("auth":{"api_TOKEN":"******","keep":[1,"two",{"password":"******"}]},"id":"7"})");
    EXPECT_EQ(r.value("password"), "SECRET") << "the handler still reads the real value";
    // Reading the logged text again gives the same text.
    EXPECT_EQ(readOk(r.loggedText().toUtf8()).loggedText(), r.loggedText());

    // A request built from values masks the same way. The values come in a hash without a fixed
    // order, so parts of the text are checked instead of the whole.
    const JsonRequest v = JsonRequest::fromValues({{"method", "login"}, {"password", "x"}});
    EXPECT_EQ(v.method(), "login");
    EXPECT_FALSE(v.loggedText().contains("\"x\""));
    EXPECT_TRUE(v.loggedText().contains("\"password\":\"******\""));
}

TEST(RequestDates, Readers) {
    // One text goes through three readers: the whole text as year-month-day, only its first ten
    // characters, and day-month-year. With a time behind the date, just the prefix reader finds
    // the date; the others fall back to 2000-01-01.
    struct Case {
        const char* text;
        QDate date, prefix, dmy;
    };
    const QDate def(2000, 1, 1);
    const QDate far;  // a year part that is no number: before every stored date
    const Case cases[] = {
        {"2024-03-09", QDate(2024, 3, 9), QDate(2024, 3, 9), far},
        {"2024/03/09", QDate(2024, 3, 9), QDate(2024, 3, 9), far},
        {"2024-02-30", def, def, far},
        {"2024-13-01", def, def, far},
        {"2024-00-10", def, def, far},
        {"2024-3-9", def, def, def},
        {"2024-03-09183000", def, QDate(2024, 3, 9), def},
        {"09-03-2024", far, far, QDate(2024, 3, 9)},
        {"31-04-2024", far, far, def},
        {"", def, def, def},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // A null date in the table is a marker for "far in the past", not a value to be equal to;
        // any result before the year 100 satisfies it.
        auto expect = [](QDate got, QDate want) {
            if (want.isNull()) EXPECT_LT(got, QDate(100, 1, 1));
            else EXPECT_EQ(got, want);
        };
        expect(ParseRequestDate(c.text), c.date);
        expect(ParseRequestDatePrefix(c.text), c.prefix);
        expect(ParseDateDMY(c.text), c.dmy);
    }
    // A year outside the calendar lies before every stored date.
    EXPECT_LT(ParseRequestDate("0000-03-09"), QDate(100, 1, 1));
    EXPECT_LT(ParseRequestDate("abcd-03-09"), QDate(100, 1, 1));
    EXPECT_LT(ParseDateDMY("09-03-0000"), QDate(100, 1, 1));
}

TEST(RequestDates, TimeReader) {
    struct Case {
        const char* text;
        QTime time;
    };
    const QTime unreadable(15, 7, 31);
    EXPECT_EQ(UnreadableRequestTime(), unreadable);
    // The time is the six digits behind the ten characters of the date, and what follows them is
    // ignored. Too few digits, hour 25 or minute 61 give the fixed unreadable time, but letters
    // give midnight.
    const Case cases[] = {
        {"2024-03-09183000", QTime(18, 30, 0)},
        {"2024-03-09000000", QTime(0, 0, 0)},
        {"2024-03-09235959xyz", QTime(23, 59, 59)},
        {"2024-03-091830", unreadable},
        {"2024-03-09", unreadable},
        {"2024-03-09250000", unreadable},
        {"2024-03-09186100", unreadable},
        {"2024-03-09aabbcc", QTime(0, 0, 0)},
    };
    for (const Case& c : cases) EXPECT_EQ(ParseRequestTime(c.text), c.time) << c.text;
    // The slot reader tells an unreadable time from a slot that starts at 15:07:31.
    EXPECT_EQ(ReadRequestTime("2024-03-09150731"), std::optional<QTime>(unreadable));
    EXPECT_EQ(ReadRequestTime("2024-03-09183000"), std::optional<QTime>(QTime(18, 30)));
    // Here letters give no time at all, unlike the midnight ParseRequestTime makes of them, and a
    // blank among the digits is refused as well.
    for (const char* bad : {"2024-03-091830", "2024-03-09aabbcc", "2024-03-09250000", "2024-03-0918 300"})
        EXPECT_FALSE(ReadRequestTime(bad).has_value()) << bad;
    // The form the portal sends, through the reader that drops blanks and colons.
    const JsonRequest r = readOk(R"({"a":"2024-03-09 18:30:00","b":"2024-03-09 18:30","c":"2024-03-09"})");
    EXPECT_EQ(ParseRequestDatePrefix(r.value("a")), QDate(2024, 3, 9));
    EXPECT_EQ(ParseRequestTime(r.value("a")), QTime(18, 30, 0));
    // "18:30" arrives as "1830", two digits short, so a time without seconds is unreadable.
    EXPECT_EQ(ParseRequestTime(r.value("b")), unreadable);
    EXPECT_EQ(ParseRequestTime(r.value("c")), unreadable);
    EXPECT_EQ(ParseRequestDatePrefix(r.value("c")), QDate(2024, 3, 9));
}

TEST(ReplyText, QuotingAndEnvelope) {
    struct Case {
        QString value, quoted;
    };
    // A double quote is turned into a blank, not escaped, which is why "say "hi"" ends up with two
    // blanks before hi. Backslashes and control characters are escaped, and é goes out as it is.
    const Case cases[] = {
        {"abc", "\"abc\""},
        {"", "\"\""},
        {"say \"hi\"", "\"say  hi \""},
        {"a\\b", "\"a\\\\b\""},
        {"l1\nl2\r\t", "\"l1\\nl2\\r\\t\""},
        {QString(QChar(1)) + QChar(0x1f), "\"\\u0001\\u001f\""},
        {QStringLiteral("caf\u00e9"), QStringLiteral("\"caf\u00e9\"")},
    };
    for (const Case& c : cases) EXPECT_EQ(QuoteJsonValue(c.value), c.quoted) << c.value.toStdString();

    // Head, field and tail are simply joined. The field's name comes with its own quotes, colon
    // and blanks, so the caller fixes that spacing.
    EXPECT_EQ(EnvelopeHead("4") + ReplyField("\"price\" : ", "12.00") + EnvelopeTail("0", "7"),
              R"({"result" :{"json_code" :"4","price" : "12.00"},"error" : "0","id" : "7"})");
    EXPECT_EQ(WriteErrorReply("0", "1", "7"), R"({"result" :{"json_code" :"0","client_id" :""},"error" : "1","id" : "7"})");
    EXPECT_EQ(WriteErrorReply("6", "3", ""), R"({"result" :{"json_code" :"6","client_id" :""},"error" : "3","id" : ""})");
    // An error reply under code 4 has no client_id, while codes 0 and 6 carry an empty one. The id
    // is quoted like any other value.
    EXPECT_EQ(WriteErrorReply("4", "10", "x\"y"), R"({"result" :{"json_code" :"4"},"error" : "10","id" : "x y"})");
    // Every reply reads back as JSON, whatever the values hold.
    const QString odd = QStringLiteral("a\"b\\c\n\x01\u00e9");
    ReadProblem p;
    // The same awkward text stands as code, field, error and id, so a missing escape in any of
    // them would break the parse.
    const JsonRequest back = JsonRequest::read(
        (EnvelopeHead(odd) + ReplyField("\"v\" :", odd) + EnvelopeTail(odd, odd)).toUtf8(), &p);
    EXPECT_EQ(p, ReadProblem::None);
    EXPECT_EQ(back.text("v"), QStringLiteral("a b\\c\n\x01\u00e9"));
}
