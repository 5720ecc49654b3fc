// The check digits of bank accounts and payer references that the member save and the bank
// files rely on.
#include "ledger/account_checks.h"

#include <gtest/gtest.h>
#include "tests/support/gtest_qt.h"

using namespace vd;

namespace {
struct Case {
    const char* text;
    bool valid;
};
}  // namespace

TEST(AccountChecks, Belgian) {
    const Case cases[] = {
        {"000000000097", true},      // first ten digits 0: a remainder of 0 is written 97
        {"000000000000", false},     // ... never 00
        {"000000009797", true},      // 97 mod 97 = 0 -> 97
        {"000000010097", false},     // 100 mod 97 = 3, not 97: ending in 97 is not enough
        {"000000010003", true},      // 100 mod 97 = 3
        {"000-0000100-03", true},    // dashes and blanks between the groups are read
        {"000 0000100 03", true},
        {"00000001000", false},      // 11 digits
        {"0000000100030", false},    // 13 digits
        {"", false},
    };
    for (const Case& c : cases) EXPECT_EQ(IsBelgianAccountValid(QString::fromLatin1(c.text)), c.valid) << c.text;
}

TEST(AccountChecks, Dutch) {
    // 123456789: 9*1+8*2+...+1*9 = 165 = 15 * 11. `digits` is what a bank file writes.
    struct DutchCase {
        const char* text;
        const char* digits;  // empty: refused
    };
    const DutchCase cases[] = {
        {"123456789", "123456789"},
        {"0123456789", "123456789"},    // leading zero dropped: tested as 9 digits
        {"12.34.56.789", "123456789"},  // only the digits count
        {"123456788", ""},
        {"1234567890", ""},             // 10 digits failing the 11-test
        {"12345", "12345"},             // giro numbers of up to seven digits pass ...
        {"1234567", "1234567"},
        {"7", ""},                      // ... except the length of DutchBankLength (default 1)
        {"12345678", ""},               // eight digits are neither bank nor giro
        {"41716430012", ""},            // eleven digits: its last ten would debit another account
        {"12345678901234", ""},
        {"0", ""},                      // all zeros is no account
        {"0000000", ""},
        {"", ""},
        {"abc", ""},                    // no digits
    };
    for (const DutchCase& c : cases) {
        EXPECT_EQ(DutchAccountDigits(QString::fromLatin1(c.text), 1), QString::fromLatin1(c.digits)) << c.text;
        EXPECT_EQ(IsDutchAccountValid(QString::fromLatin1(c.text), 1), *c.digits != 0) << c.text;
    }
    EXPECT_FALSE(IsDutchAccountValid("1234567", 7));
    EXPECT_TRUE(IsDutchAccountValid("123456", 7));
    EXPECT_TRUE(IsDutchAccountValid("7", 7));
    EXPECT_FALSE(IsDutchAccountValid("12345678", 8));
}

TEST(AccountChecks, Norwegian) {
    // 8601.11.17947: 5*8+4*6+3*0+2*1+7*1+6*1+5*1+4*7+3*9+2*4+1*7 = 154 = 14 * 11.
    const Case cases[] = {
        {"86011117947", true},
        {"86011117948", false},
        {"8601111794", false},    // 10 characters
        {"860111179470", false},  // 12
        {"8601 117947", false},   // a blank counts 0: 154 - 7*1 = 147
        {"", false},
    };
    for (const Case& c : cases) EXPECT_EQ(IsNorwegianAccountValid(QString::fromLatin1(c.text)), c.valid) << c.text;
    // A blank in a place whose digit was 0 keeps the sum.
    EXPECT_TRUE(IsNorwegianAccountValid("86 11117947"));
}

TEST(AccountChecks, Kid) {
    // 12345678903 weighted 1,2,3,4,5,6,7,2,3,4,5 from the right: 198 = 18 * 11.
    const Case cases[] = {
        {"12345678903", true},
        {"12345678904", false},
        {"0", true},
        {"", false},
        {"6-", true},          // "-" last counts 10: 10 + 6*2 = 22
        {"5-", false},         // 10 + 5*2 = 20
        {"-0", true},          // a "-" that is not last counts 0
        {"-6", false},
        {"100000008", true},   // the weights wrap after 7: the 9th place from the right weighs 3
        {"100000009", false},
        {"12345678903x", false},
    };
    for (const Case& c : cases) EXPECT_EQ(IsKidValid(QString::fromLatin1(c.text)), c.valid) << c.text;
}

TEST(AccountChecks, AppendedKidCheckCharacter) {
    // The weighted sums of 14, 6 and 5 leave the remainders 0, 1 and 10.
    const struct {
        const char* digits;
        const char* kid;
    } cases[] = {{"14", "140"}, {"6", "6-"}, {"5", "51"}, {"", ""}};
    for (const auto& c : cases) {
        const QString kid = AppendKidCheckDigit(QString::fromLatin1(c.digits));
        EXPECT_EQ(kid, QString::fromLatin1(c.kid)) << c.digits;
        if (!kid.isEmpty()) {
            EXPECT_TRUE(IsKidValid(kid)) << c.digits;
        }
    }
}

TEST(AccountChecks, Swiss) {
    EXPECT_TRUE(IsSwissAccountValid("1234567", "", false));
    EXPECT_FALSE(IsSwissAccountValid("123456", "800", true));   // six characters are too few
    EXPECT_TRUE(IsSwissAccountValid("1234567", "80", true));
    EXPECT_FALSE(IsSwissAccountValid("1234567", "8", true));    // the clearing number only when asked
    EXPECT_TRUE(IsSwissAccountValid("1234567", "8", false));
}
