// What a number field takes: one separator with decimals, one minus anywhere, the characters of
// a telephone number in a phone field; pasted text filtered the same way against what stays.
#include "core/base/number_keys.h"

#include <gtest/gtest.h>

using namespace vd;

namespace {

// The initialisers are positional: decimals allowed, phone field, separator mark. The comma is set
// here too, but with decimals off it is refused like a letter.
const NumberKeys kInteger{false, false, QLatin1Char(',')};
const NumberKeys kReal{true, false, QLatin1Char(',')};
const NumberKeys kPhone{false, true, QLatin1Char(',')};
// With both flags set the phone rules decide, so a comma is refused even in an empty field.
const NumberKeys kPhoneAndReal{true, true, QLatin1Char(',')};

}  // namespace

TEST(NumberKeys, TypedCharacters) {
    const struct {
        const char* name;
        NumberKeys keys;
        QChar typed;
        // What the field holds before the key. No cursor position goes with it, so a minus is
        // judged only by whether one already stands in the text.
        const char* text;
        bool kept;
    } cases[] = {
        {"second separator", kReal, QLatin1Char(','), "12,5", false},
        {"first separator", kReal, QLatin1Char(','), "125", true},
        {"the other mark is no separator", kReal, QLatin1Char('.'), "125", false},
        {"minus in the middle", kReal, QLatin1Char('-'), "12,5", true},
        {"second minus", kReal, QLatin1Char('-'), "-12", false},
        {"digit", kReal, QLatin1Char('7'), "12,5", true},
        {"letter", kReal, QLatin1Char('a'), "", false},
        {"backspace", kReal, QLatin1Char('\b'), "12", true},
        {"Enter reaches the default button", kReal, QLatin1Char('\r'), "12", true},
        {"separator without decimals", kInteger, QLatin1Char(','), "12", false},
        {"minus once without decimals", kInteger, QLatin1Char('-'), "12", true},
        {"blank in a number", kInteger, QLatin1Char(' '), "12", false},
        {"phone: plus", kPhone, QLatin1Char('+'), "", false},
        {"phone: Enter", kPhone, QLatin1Char('\r'), "0123", false},
        {"phone: tab character", kPhone, QLatin1Char('\t'), "0123", false},
        {"phone: backspace", kPhone, QLatin1Char('\b'), "0123", true},
        {"phone: second minus", kPhone, QLatin1Char('-'), "01-23", true},
        {"phone: separator", kPhone, QLatin1Char(','), "01", false},
        {"phone wins over decimals", kPhoneAndReal, QLatin1Char(','), "", false},
        {"phone: letter", kPhone, QLatin1Char('x'), "", false},
    };
    for (const auto& c : cases) EXPECT_EQ(NumberKeyKept(c.typed, c.text, c.keys), c.kept) << c.name;
    // Looping over a std::string leaves out the terminating null that a loop over the literal
    // would also visit. Plus is not in the set, since the table above expects it to be refused.
    for (const char ch : std::string("0123456789 ()-./")) EXPECT_TRUE(NumberKeyKept(QLatin1Char(ch), "", kPhone)) << ch;
}

// Filtering drops single characters and keeps the others, so one bad character does not cost the
// whole paste.
TEST(NumberKeys, PastedText) {
    const struct {
        NumberKeys keys;
        const char* inserted;
        // The text that stays in the field counts towards the limits but is not part of the
        // result: "2,5" pasted beside "12,0" gives "25".
        const char* rest;
        const char* kept;
    } cases[] = {
        {kReal, "1,5", "", "1,5"},
        {kReal, "1,5,7", "", "1,57"},      // the second separator of the paste itself
        {kReal, "2,5", "12,0", "25"},      // a separator already standing
        {kReal, "-3-4", "", "-34"},
        {kReal, "12.50 EUR", "", "1250"},  // the other mark, blank and letters go
        {kReal, "1\t2\n", "", "12"},       // control characters are keys, not text
        {kInteger, "12,5", "", "125"},
        {kPhone, "+32 (0)9 123-45/6", "", "32 (0)9 123-45/6"},
    };
    // These rows have no name, so a failure is told by its two inputs.
    for (const auto& c : cases) EXPECT_EQ(FilterNumberText(c.inserted, c.rest, c.keys), c.kept) << c.inserted << " / " << c.rest;
}
