// The handheld protocol without a database: fields, numbers, the framing of the bytes of a
// connection, the fields each command is given, and the log's masking of a password.
#include "online/handheld_commands.h"
#include "online/handheld_framer.h"
#include "online/handheld_protocol.h"

#include <gtest/gtest.h>
#include "tests/support/gtest_qt.h"

using namespace vd;
using namespace vd::online;

TEST(HandheldProtocol, GetTokenCountsFieldsFromOne) {
    struct Case {
        const char* text;
        int index;
        const char* want;
    } cases[] = {
        {"LOGIN w1 secret", 1, "LOGIN"},
        {"LOGIN w1 secret", 2, "w1"},
        {"LOGIN w1 secret", 3, "secret"},
        {"LOGIN w1 secret", 4, ""},     // beyond the end
        {"LOGIN w1 secret ", 3, "secret"},  // a trailing blank changes nothing
        {"LOGIN w1 secret ", 4, ""},
        {"LOGIN  secret", 2, ""},       // two blanks: an empty field
        {"LOGIN  secret", 3, "secret"},
        {"LOGIN w1", 0, ""},
        {"LOGIN w1", -1, ""},
        {"", 1, ""},
        {" ", 1, ""},
        {"ALIVE", 1, "ALIVE"},
        {"ALIVE", 2, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(GetToken(QLatin1Char(' '), QString::fromLatin1(c.text), c.index), QString::fromLatin1(c.want))
            << c.text << " / " << c.index;
    // The lines of an order are split the same way at ';'.
    EXPECT_EQ(GetToken(QLatin1Char(';'), QStringLiteral("2;12;1;3.50;"), 4), QStringLiteral("3.50"));
    EXPECT_EQ(GetToken(QLatin1Char(';'), QStringLiteral("2;12;1;3.50;"), 5), QString());
}

TEST(HandheldProtocol, FreeTextIsBetweenTheFirstTwoMarks) {
    EXPECT_EQ(HandheldFreeText(QStringLiteral("SEARCH \x02" "de Vries")), QStringLiteral("de Vries"));
    EXPECT_EQ(HandheldFreeText(QStringLiteral("X \x02" "a b\x02" "rest")), QStringLiteral("a b"));
    EXPECT_EQ(HandheldFreeText(QStringLiteral("SEARCH de")), QString());
    EXPECT_EQ(HandheldFreeText(QStringLiteral("SEARCH \x02")), QString());
}

TEST(HandheldProtocol, NumbersRefuseWhatIsNoNumber) {
    // Neither kind of number takes these: never 0 by accident.
    for (const char* bad : {"", "abc", "1a", " 1", "1 ", "-", ".", "1.2.3", "--1", "1e3", "0x10", "\x02" "1"}) {
        EXPECT_EQ(HandheldInt(QString::fromLatin1(bad)), std::nullopt) << bad;
        EXPECT_EQ(HandheldMoney(QString::fromLatin1(bad)), std::nullopt) << bad;
        EXPECT_EQ(HandheldNumber(QString::fromLatin1(bad)), std::nullopt) << bad;
    }
    struct WholeCase {
        const char* text;
        std::optional<int> want;
    } wholes[] = {
        {"12", 12}, {"-3", -3}, {"+7", 7}, {"007", 7}, {"3.50", std::nullopt},
        {"2147483647", 2147483647}, {"-2147483648", -2147483647 - 1}, {"2147483648", std::nullopt},
        {"99999999999999999999", std::nullopt},
    };
    for (const WholeCase& c : wholes) EXPECT_EQ(HandheldInt(QString::fromLatin1(c.text)), c.want) << c.text;
    struct MoneyCase {
        const char* text;
        std::optional<qint64> raw;  // ten-thousandths
    } amounts[] = {
        {"12", 120000}, {"3.50", 35000}, {"3,5", 35000}, {"-2.5", -25000}, {".5", 5000}, {"0.0001", 1},
        {"1.23450", 12345},           // a trailing zero past four decimals is no fraction
        {"1.23456", std::nullopt},    // a fraction of a ten-thousandth is no amount
        {"999999999999", 999999999999LL * Money::kScale},
        {"9999999999999", std::nullopt},
    };
    for (const MoneyCase& c : amounts) {
        const std::optional<Money> m = HandheldMoney(QString::fromLatin1(c.text));
        EXPECT_EQ(m.has_value(), c.raw.has_value()) << c.text;
        if (m && c.raw) {
            EXPECT_EQ(m->raw(), *c.raw) << c.text;
        }
    }
    EXPECT_EQ(HandheldNumber(QStringLiteral("1.5")), 1.5);
    EXPECT_EQ(HandheldNumber(QStringLiteral("-2,25")), -2.25);
    EXPECT_THROW(HandheldRequireInt(QStringLiteral("seven"), "table"), HandheldFieldError);
    EXPECT_EQ(HandheldRequireMoney(QStringLiteral("10.00"), "amount"), Money::fromUnits(10));
}

TEST(HandheldProtocol, FramerEndsRequestsAtEveryEndMark) {
    HandheldFramer f;
    EXPECT_EQ(f.feed("ALIVE\x03"), QList<QByteArray>{"ALIVE"});
    EXPECT_EQ(f.feed("ALIVE\r\nGETUSERLIST\n"), (QList<QByteArray>{"ALIVE", "GETUSERLIST"}));
    // Split over reads: nothing until the end mark.
    EXPECT_TRUE(f.feed("LOG").isEmpty());
    EXPECT_TRUE(f.pending());
    EXPECT_EQ(f.feed("IN w1 secret\x03" "ALI"), QList<QByteArray>{"LOGIN w1 secret"});
    // Silence ends the rest.
    EXPECT_EQ(f.flush(), QByteArray("ALI"));
    EXPECT_FALSE(f.pending());
    EXPECT_EQ(f.flush(), std::nullopt);
    // A connection lost in the middle of a request: it is gone.
    f.feed("ORDER 1 10.00");
    f.clear();
    EXPECT_EQ(f.flush(), std::nullopt);
    EXPECT_EQ(f.feed("\x03"), QList<QByteArray>{});
}

TEST(HandheldProtocol, FramerDropsATooLongRequestWhole) {
    HandheldFramer f(16);
    EXPECT_TRUE(f.feed(QByteArray(10, 'A')).isEmpty());
    // Past the limit: this request is thrown away up to its end, the next one is read.
    EXPECT_EQ(f.feed(QByteArray(10, 'B') + "\x03" "ALIVE\x03"), QList<QByteArray>{"ALIVE"});
    EXPECT_EQ(f.dropped(), 1);
    EXPECT_EQ(f.feed(QByteArray(16, 'C') + "\x03"), QList<QByteArray>{QByteArray(16, 'C')});  // exactly the limit
    // A long one ended by silence is not run either.
    f.feed(QByteArray(40, 'D'));
    EXPECT_EQ(f.flush(), std::nullopt);
    EXPECT_EQ(f.feed("ALIVE\x03"), QList<QByteArray>{"ALIVE"});
}

TEST(HandheldProtocol, CommandsGetTheirFieldsInTheTablesOrder) {
    const auto fields = [](const char* word, const char* request) {
        const HandheldCommand* c = FindHandheldCommand(QString::fromLatin1(word));
        EXPECT_NE(c, nullptr) << word;
        return c ? HandheldFields(c->fields, QString::fromLatin1(request)) : QStringList();
    };
    EXPECT_EQ(fields("LOGIN", "LOGIN w1 secret"), (QStringList{"w1", "secret"}));
    EXPECT_EQ(fields("LOGIN", "LOGIN w1"), (QStringList{"w1", ""}));
    EXPECT_EQ(fields("TABLEPLUS", "TABLEPLUS 7 0 \x02" "2;12;1;3.50;40;1;0.50"), (QStringList{"7", "0", "2;12;1;3.50;40;1;0.50"}));
    // A field written right before the free text is read without it.
    EXPECT_EQ(fields("ORDER", "ORDER 1 10.00 0 0\x02" "1;12;2;5.00"), (QStringList{"1", "10.00", "0", "0", "1;12;2;5.00"}));
    EXPECT_EQ(fields("SEARCH", "SEARCH \x02" "de Vries"), QStringList{"de Vries"});
    EXPECT_EQ(fields("ADDGUESTTABLE", "ADDGUESTTABLE x;Party of 4;3"), (QStringList{"Party of 4", "3"}));
    EXPECT_EQ(fields("MOVECLIENT", "MOVECLIENT 1 2 3 4"), (QStringList{"1", "2", "3"}));
    EXPECT_EQ(fields("TABLEUPDATE", "TABLEUPDATE 7 \x02" "1;12;1;3.50"), (QStringList{"7", "1;12;1;3.50"}));
    // Words are exact: no lower case, no look-alikes.
    EXPECT_EQ(FindHandheldCommand(QStringLiteral("alive")), nullptr);
    EXPECT_EQ(FindHandheldCommand(QStringLiteral("ALIVE ")), nullptr);
    EXPECT_EQ(FindHandheldCommand(QString()), nullptr);
    // Every word once; only these need no login.
    QStringList words;
    QStringList open;
    for (const HandheldCommand& c : HandheldCommands()) {
        words << QString::fromLatin1(c.word);
        if (!c.needsLogin) open << QString::fromLatin1(c.word);
        EXPECT_NE(c.handler, nullptr) << c.word;
    }
    EXPECT_EQ(words.size(), 32);
    EXPECT_EQ(words.removeDuplicates(), 0);
    EXPECT_EQ(open, (QStringList{"ALIVE", "LOGIN", "GETUSERLIST"}));
}

TEST(HandheldProtocol, TheLogNeverShowsAPassword) {
    EXPECT_EQ(HandheldLogText(QStringLiteral("LOGIN w1 secret")), QStringLiteral("LOGIN w1 ******"));
    EXPECT_EQ(HandheldLogText(QStringLiteral("LOGIN w1 a b c")), QStringLiteral("LOGIN w1 ******"));
    EXPECT_EQ(HandheldLogText(QStringLiteral("LOGIN w1 x")), QStringLiteral("LOGIN w1 ******"));
    EXPECT_EQ(HandheldLogText(QStringLiteral("LOGIN w1")), QStringLiteral("LOGIN w1"));
    EXPECT_EQ(HandheldLogText(QStringLiteral("GETTABLE 7")), QStringLiteral("GETTABLE 7"));
    // The user name is the one the command reads: nothing after a 02 shows through.
    EXPECT_EQ(HandheldLogText(QStringLiteral("LOGIN\x02w1 secret")), QStringLiteral("LOGIN  ******"));
    EXPECT_EQ(HandheldLogText(QStringLiteral("LOGIN w1\x02secret")), QStringLiteral("LOGIN w1 ******"));
    // The rest of a password cut by a pause arrives as a request of its own; like any text that
    // is no command (a lower-case login too), it is shown only by its length.
    EXPECT_EQ(HandheldLogText(QStringLiteral("cret")), QStringLiteral("(no command, 4 characters)"));
    EXPECT_EQ(HandheldLogText(QStringLiteral("login w1 secret")), QStringLiteral("(no command, 15 characters)"));
}
