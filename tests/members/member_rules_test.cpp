// The rules of the member save that need no database: the e-mail syntax, the scanner code
// repair applied to bar codes, and the portal log-in given on save.
#include "core/settings/workstation_settings.h"
#include "ledger/sales_documents.h"
#include "members/member_fields.h"
#include "members/member_store.h"
#include "members/scanned_codes.h"
#include "members/online_login.h"

#include <gtest/gtest.h>
#include "tests/support/gtest_qt.h"

using namespace vd;

TEST(MemberRules, EmailSyntax) {
    struct Case {
        const char* address;
        bool invalid;
    };
    const Case cases[] = {
        {"ann@club.be", false},
        {"ann.smith@mail.club.be", false},
        {"ann@club.be.", false},   // ends with a dot: its first dot is neither first nor last
        {"ann@club.", true},       // the first dot after "@" is its last character
        {"ann@.club.be", true},    // the part after "@" starts with a dot
        {"@club.be", true},
        {"ann@", true},
        {"ann@clubbe", true},      // no dot after "@"
        {"ann@c", true},           // shorter than two characters after "@"
        {"ann@x@club.be", true},
        {"annclub.be", true},
        {"an n@club.be", true},
        {"ann..s@club.be", true},
        {"a\"nn@club.be", true},   // letter a followed by a double quote
        {"jo\"@club.be", true},
        {"e\"@club.be", true},     // a quote anywhere
        {"\"ann\"@club.be", true},
        // Nothing that could name a second recipient or start a header line.
        {"a@b.c\r\nBcc: x@y.z", true},
        {"a@b.c\nBcc:x@y.z", true},
        {"a@b.c\r", true},
        {"a@b.c\n", true},
        {"a@b.c,x@y.z", true},
        {"a@b.c;x@y.z", true},
        {"Ann <a@b.c>", true},
        {"<a@b.c>", true},
        {"a@b.c>", true},
        {"a\tb@club.be", true},
        {"ann@club.be ", true},     // a trailing blank is still a blank
        {"ann\xc2\xa0@club.be", true},  // no-break space
        {"ann\xe2\x80\x8b@club.be", true},  // zero-width space
        {"ann\x7f@club.be", true},
        {"ann\x01@club.be", true},
        {"o'brien@club.be", false},   // an apostrophe is a usual part of a name
        {"ann+news@club.be", false},
        {"j\xc3\xa9r\xc3\xb4me@club.be", false},  // letters beyond ASCII stay allowed
        {"ann(x)@club.be", true},
        {"ann?@club.be", true},
        {"ann:@club.be", true},
        {"ANN@CLUB.BE", false},
        {"A\"NN@club.be", true},   // tested on the lower-case form
        {"   ", true},
        {"", true},
    };
    for (const Case& c : cases) EXPECT_EQ(IsEmailAddressInvalid(QString::fromUtf8(c.address)), c.invalid) << c.address;
}

TEST(MemberRules, ScannedCodes) {
    const QStringList defaults{QStringLiteral("à"), QStringLiteral("&"), QStringLiteral("é"), QStringLiteral("»"),
                               QStringLiteral("'"), QStringLiteral("("), QStringLiteral("§"), QStringLiteral("è"),
                               QStringLiteral("!"), QStringLiteral("ç")};
    EXPECT_EQ(NormalizeScannedCode(QStringLiteral("&é"), defaults, false), QStringLiteral("12"));
    EXPECT_EQ(NormalizeScannedCode(QStringLiteral("4&é"), defaults, false), QStringLiteral("$12"));
    EXPECT_EQ(NormalizeScannedCode(QStringLiteral("$&é"), defaults, false), QStringLiteral("$12"));
    EXPECT_EQ(NormalizeScannedCode(QStringLiteral("&"), defaults, false), QStringLiteral("&"));      // one character
    EXPECT_EQ(NormalizeScannedCode(QStringLiteral("4123ABF"), defaults, false), QStringLiteral("4123ABF"));  // nothing mapped
    EXPECT_EQ(NormalizeScannedCode(QStringLiteral("&B"), defaults, false), QStringLiteral("1B"));
    EXPECT_EQ(NormalizeScannedCode(QStringLiteral("&z"), defaults, false), QStringLiteral("10"));    // unknown maps to 0
    EXPECT_EQ(NormalizeScannedCode(QStringLiteral("&é"), defaults, true), QStringLiteral("&é"));     // conversion off
    // With one character mapped twice the highest digit wins.
    QStringList twice = defaults;
    twice[7] = QStringLiteral("&");
    EXPECT_EQ(MapScannerCharToDigit(QChar('&'), twice), QStringLiteral("7"));
}

TEST(MemberRules, OnlineLogin) {
    OnlineLogin none;
    EXPECT_FALSE(AssignOnlineLogin(QStringLiteral("no-address"), none));
    EXPECT_TRUE(none.userName.isEmpty());
    EXPECT_TRUE(none.password.isEmpty());

    OnlineLogin fresh;
    EXPECT_TRUE(AssignOnlineLogin(QStringLiteral("a@club.be"), fresh));
    EXPECT_TRUE(fresh.userName.startsWith('a'));
    bool ok = false;
    const int n = fresh.userName.mid(1).toInt(&ok);
    EXPECT_TRUE(ok);
    EXPECT_GE(n, 0);
    EXPECT_LE(n, 9998);
    EXPECT_EQ(fresh.password.size(), 5);
    EXPECT_TRUE(std::all_of(fresh.password.begin(), fresh.password.end(), [](QChar c) { return c.isDigit(); }));

    OnlineLogin atFirst;
    AssignOnlineLogin(QStringLiteral("@club.be"), atFirst);
    EXPECT_TRUE(std::all_of(atFirst.userName.begin(), atFirst.userName.end(), [](QChar c) { return c.isDigit(); }));

    OnlineLogin named{QStringLiteral("ann"), QString()};
    AssignOnlineLogin(QStringLiteral("x@club.be"), named);
    EXPECT_EQ(named.userName, QStringLiteral("ann"));
    EXPECT_EQ(named.password.size(), 5);
}

TEST(MemberRules, TitledName) {
    ws() = WorkstationSettings();
    ws().JuniorsAge = 12;
    ws().GirlsTitle = QStringLiteral("Miss");
    ws().BoysTitle = QStringLiteral("Master");
    const QDate today(2026, 6, 1);
    EXPECT_EQ(GetTitledName("Ann", "", "Smit", QVariant(), QDate(2016, 1, 1), today), "Ann Smit");
    EXPECT_EQ(GetTitledName("Ann", "", "Smit", 1, QDate(2016, 1, 1), today), "Miss Ann Smit");
    EXPECT_EQ(GetTitledName("Tom", "de", "Wit", 0, QDate(2014, 6, 1), today), "Master Tom de Wit");  // 12 today
    ws() = WorkstationSettings();
}
