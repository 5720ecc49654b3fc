// Tokens, failed log-ins and the request rate of the portal's server, on a clock of the test's
// own; the label of the login form; masking of the logged texts.
#include "online/internet_log.h"
#include "online/online_server.h"
#include "online/portal_access.h"

#include <gtest/gtest.h>
#include "tests/support/gtest_qt.h"

#include <QRegularExpression>

using namespace vd::online;

// The calls that depend on time take it as an argument in milliseconds, so the tests step through
// minutes without waiting. A token's last use, a caller's failures and what is left in his bucket
// carry over from line to line, so the order of the calls within a test is part of what it checks.
// The last test needs no clock and compares texts only.
TEST(PortalTokens, IssueUseAndIdleExpiry) {
    const qint64 minute = 60 * 1000;
    PortalTokens tokens(30 * minute);
    const QString a = tokens.issue(42, 0);
    const QString b = tokens.issue(43, 0);
    EXPECT_TRUE(QRegularExpression("^[A-Za-z0-9_-]{43}$").match(a).hasMatch()) << a.toStdString();
    EXPECT_NE(a, b);
    // The use at 29 minutes restarts the idle time, so 58 is again 29 minutes later; counted from
    // the issue it would be too late.
    EXPECT_EQ(tokens.use(a, 29 * minute), 42);
    EXPECT_EQ(tokens.use(a, 58 * minute), 42) << "each use starts the idle time again";
    EXPECT_EQ(tokens.use(b, 30 * minute + 1), std::nullopt) << "30 minutes unused";
    // At time 0 the token would still be young enough, so the refusal shows that the late use
    // removed it.
    EXPECT_EQ(tokens.use(b, 0), std::nullopt) << "an expired token is gone";
    EXPECT_EQ(tokens.use(QString(), 0), std::nullopt);
    EXPECT_EQ(tokens.use(a + "x", 58 * minute), std::nullopt);
}

TEST(PortalLimits, FailedLoginsWithinTheWindow) {
    const qint64 minute = 60 * 1000;
    LoginThrottle throttle(5, 15 * minute);
    for (int i = 0; i < 4; ++i) throttle.failed("u:JAN", i * minute);
    EXPECT_FALSE(throttle.refused("u:JAN", 4 * minute));
    throttle.failed("u:JAN", 4 * minute);
    EXPECT_TRUE(throttle.refused("u:JAN", 4 * minute));
    EXPECT_FALSE(throttle.refused("u:PIET", 4 * minute));
    // The failure at 0 counts up to the last millisecond before 15 minutes. At 15 minutes four
    // remain, and the next failure makes five again.
    EXPECT_TRUE(throttle.refused("u:JAN", 15 * minute - 1));
    EXPECT_FALSE(throttle.refused("u:JAN", 15 * minute)) << "the first failure left the window";
    throttle.failed("u:JAN", 15 * minute);
    EXPECT_TRUE(throttle.refused("u:JAN", 15 * minute));
    throttle.succeeded("u:JAN");
    EXPECT_FALSE(throttle.refused("u:JAN", 15 * minute));
}

TEST(PortalLimits, RequestRateBucket) {
    RequestRateLimiter rate(20, 40);
    int admitted = 0;
    for (int i = 0; i < 50; ++i) admitted += rate.admit("a:1", 1000) ? 1 : 0;
    EXPECT_EQ(admitted, 40);
    EXPECT_TRUE(rate.admit("a:2", 1000)) << "every caller has a bucket of his own";
    // At 20 a second, 40 ms refill only 0.8 of a request. The refused call must not lose that
    // part, or 1050 would fail too.
    EXPECT_FALSE(rate.admit("a:1", 1040));
    EXPECT_TRUE(rate.admit("a:1", 1050)) << "one request back every 50 ms";
    EXPECT_FALSE(rate.admit("a:1", 1050));
    admitted = 0;
    // The 98950 ms since the last call would refill 1979 requests; the bucket stops at 40.
    for (int i = 0; i < 50; ++i) admitted += rate.admit("a:1", 100000) ? 1 : 0;
    EXPECT_EQ(admitted, 40) << "never more than the burst";
}

TEST(OnlineServerTexts, LabelAndMasking) {
    ServerBinding b;
    EXPECT_EQ(InternetLabelText(b, true), "Internet module on. 127.0.0.1:4567");
    EXPECT_EQ(InternetLabelText(b, false), "Internet module on. 127.0.0.1:4567 not connected");
    b.address.clear();
    EXPECT_EQ(InternetLabelText(b, true), "Internet module on. ");
    EXPECT_EQ(InternetLabelText(b, false), "Internet module on. Not connected");

    struct Case {
        QString text, masked;
    };
    // Only the value of a matching key is masked, whatever its type, and the blanks around it
    // stay; "password" as a value is left alone.
    const Case cases[] = {
        {R"({"a" :"1","Password" : "x y","token" :"T"})", R"({"a" :"1","Password" : "******","token" :"******"})"},
        {R"({"new_password":{"p":"q","r":[1,"}"]},"b":"2"})", R"({"new_password":"******","b":"2"})"},
        {R"({"pin_token":12345,"c":"password"})", R"({"pin_token":"******","c":"password"})"},
        {R"({"esc\"password":"a\"b","d":"3"})", R"({"esc\"password":"******","d":"3"})"},
        {"Unknown command", "Unknown command"},
        {R"({"password")", R"({"password")"},
        {R"({"password":)", R"({"password":"******")"},
    };
    for (const Case& c : cases) EXPECT_EQ(MaskSecrets(c.text), c.masked) << c.text.toStdString();
}
