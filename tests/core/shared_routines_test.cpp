/*
 * Checks the shared money, date, text, language and name routines, largely by running tables of
 * inputs against their expected results. Amounts appear both as Money, a whole number of
 * ten-thousandths, and as plain doubles, and several tests demand that both give the same text or
 * the same rounding. The decimal separator is a setting that outlives a test, so the tests that
 * change it end by setting a dot, or a null character that hands the choice back to the locale.
 * The date tests work on fixed days, so their results do not depend on the clock.
 */
#include "core/base/date_routines.h"
#include "core/base/languages.h"
#include "core/base/money.h"
#include "core/base/text_routines.h"

#include <QLocale>
#include <QTimeZone>
#include <gtest/gtest.h>
#include <optional>
#include <vector>
#include "tests/support/gtest_qt.h"

using namespace vd;

// A tie goes to the even cent: 2.345 is 234.5 cents and becomes 234, 2.355 is 235.5 and becomes
// 236. 2.3451 lies past the half, so it goes up to 2.35 although the cent below it is even. The
// sign plays no part.
TEST(Money, RoundToCentsHalvesGoToTheEvenCent) {
    struct Case { const char* in; const char* out; } cases[] = {
        {"2.345", "2.3400"}, {"2.355", "2.3600"}, {"-2.345", "-2.3400"}, {"2.3451", "2.3500"},
        {"0.125", "0.1200"}, {"0.135", "0.1400"}, {"0.005", "0.0000"}, {"0.015", "0.0200"},
        {"-0.015", "-0.0200"}, {"10", "10.0000"}};
    for (const Case& c : cases) {
        EXPECT_EQ(RoundToCents(Money::fromString(c.in)).toString(), c.out) << c.in;
        // The same amounts go in as doubles. 2.345 has no exact binary form, yet it must still
        // count as a tie, so the double overload has to judge the decimal amount and not the
        // binary remainder.
        EXPECT_EQ(RoundToCents(Money::fromString(c.in).toDouble()).toString(), c.out) << "double " << c.in;
    }
}

TEST(Money, ReadsDecimalTextAndDatabaseValuesExactly) {
    // raw() counts ten-thousandths, so 12.5 is 125000. A comma is read as the decimal separator
    // here, not as a grouping mark.
    EXPECT_EQ(Money::fromString("12,5").raw(), 125000);
    EXPECT_EQ(Money::fromString("1.23456").raw(), 12346);  // to four places, half-even
    EXPECT_EQ(Money::fromVariant(QVariant(QStringLiteral("19.9900"))).raw(), 199900);
    // As a double, 0.1 + 0.2 lies a hair above 0.3; bringing it to four places takes that away and
    // leaves exactly 3000.
    EXPECT_EQ(Money::fromVariant(QVariant(0.1 + 0.2)).raw(), 3000);
    // A null database value is read as the amount zero.
    EXPECT_EQ(Money::fromVariant(QVariant()).raw(), 0);
    // The flag starts as true, so the false below can only come from the failed read.
    bool ok = true;
    Money::fromString("abc", &ok);
    EXPECT_FALSE(ok);
    EXPECT_EQ((Money::fromString("0.10") + Money::fromString("0.20")).toString(), "0.3000");
}

TEST(Money, FormatMoney) {
    setDecimalSeparator(QLatin1Char('.'));
    // Eight significant digits are kept before the two decimals are written: 1234567.891 becomes
    // 1234567.9 and prints as 1234567.90. A half cent goes up here, 2.345 to 2.35, and an amount
    // that rounds to zero loses its minus sign.
    struct Case { double in; const char* out; } cases[] = {
        {0, "0.00"}, {-0.5, "-0.50"}, {12.5, "12.50"}, {1234567.891, "1234567.90"}, {2.345, "2.35"},
        {-0.001, "0.00"}, {99999999.0, "99999999.00"}};
    for (const Case& c : cases) EXPECT_EQ(FormatMoney(c.in), c.out) << c.in;
    // Nine digits before the separator no longer fit in eight, so the text changes to exponent
    // notation; 99999999 above is the last whole number that fits.
    EXPECT_TRUE(FormatMoney(123456789.0).contains(QLatin1Char('E')));
    EXPECT_EQ(FormatMoneyEuroSuffix(3), QStringLiteral("3.00\u20AC"));
    EXPECT_EQ(FormatMoneyEuroPrefix(3), QStringLiteral("\u20AC 3.00"));
    setDecimalSeparator(QLatin1Char(','));
    EXPECT_EQ(FormatMoney(12.5), "12,50");
    setDecimalSeparator(QLatin1Char('.'));
}

// A printed total keeps every digit, where the screen's format keeps eight.
// An amount held as money is written as its value as a number is, halves and signs included.
TEST(Money, FormatMoneyOfMoneyIsThatOfItsValue) {
    // The raw values stand around the rounding limits: 50 is exactly half a cent, with 49 and 51
    // on either side. 9999999950 is 999999.995, where rounding carries into a new digit, and
    // 123456789012 is 12345678.9012, which has more than eight digits.
    std::vector<int64_t> raws = {0, 1, 49, 50, 51, 149, 150, 23450, -23450, -50, -49, -51, 125000, -125000,
                                 9999999949, 9999999950, -9999999950, 10000000000, -10000000000, 123456789012};
    // The sweep covers about -2620 to 2620. Its step of 37 × 131 = 4847 ten-thousandths shares no
    // factor with 100, so each possible remainder below a cent comes by.
    for (int64_t r = -200000; r <= 200000; r += 37) raws.push_back(r * 131);
    for (QChar separator : {QLatin1Char('.'), QLatin1Char(',')}) {
        setDecimalSeparator(separator);
        // The double overload is the reference. Any change to its rounding or its digits has to be
        // made in the Money overload as well.
        for (int64_t r : raws) EXPECT_EQ(FormatMoney(Money::fromRaw(r)), FormatMoney(double(r) / Money::kScale)) << r;
    }
    setDecimalSeparator(QLatin1Char('.'));
}

TEST(Money, WholeNumbersAreWrittenAsTheirDigits) {
    setDecimalSeparator(QLatin1Char(','));
    // Whole numbers get no separator and no decimals, and negative zero is written without its
    // sign. Fifteen digits are still written out; at 1e15, which has sixteen, the exponent form
    // takes over.
    const std::pair<double, const char*> cases[] = {{2, "2"}, {-3, "-3"}, {-0.0, "0"}, {0, "0"}, {2.5, "2,5"},
                                                    {123456789012345.0, "123456789012345"}, {1e15, "1e+15"}};
    for (const auto& [value, text] : cases) EXPECT_EQ(formatDecimalNumber(value), text) << value;
    setDecimalSeparator(QLatin1Char('.'));
}

TEST(Money, FormatMoneyTotalKeepsEveryCent) {
    setDecimalSeparator(QLatin1Char('.'));
    // Here a half cent goes to the even cent, 2.345 to 2.34, where FormatMoney gives 2.35. The two
    // formats are therefore not interchangeable, even for small amounts.
    struct Case { const char* in; const char* out; } cases[] = {
        {"1234567.89", "1234567.89"}, {"123456789.01", "123456789.01"}, {"0", "0.00"}, {"-0.5", "-0.50"},
        {"2.345", "2.34"}, {"-12.005", "-12.00"}, {"0.015", "0.02"}};
    for (const Case& c : cases) EXPECT_EQ(FormatMoneyTotal(Money::fromString(QString::fromLatin1(c.in))), c.out) << c.in;
    setDecimalSeparator(QLatin1Char(','));
    EXPECT_EQ(FormatMoneyTotal(Money::fromString("12.5")), "12,50");
    setDecimalSeparator(QLatin1Char('.'));
}

TEST(Money, OneDecimal) {
    EXPECT_DOUBLE_EQ(RoundToOneDecimal(0.25), 0.2);
    EXPECT_DOUBLE_EQ(RoundToOneDecimal(0.35), 0.4);
    EXPECT_DOUBLE_EQ(RoundToOneDecimal(1.58333), 1.6);
    EXPECT_EQ(FormatOneDecimal(2.5), "2.5");
    // A decimal of zero is dropped together with its separator, so 3.0 is written as 3.
    EXPECT_EQ(FormatOneDecimal(3.0), "3");
}

TEST(Money, OneDecimalRoundsTheValueOnce) {
    // x × 10 to the nearest whole number, halves to the even one: no rounding to four places
    // first, which carried 0.34996 over the half.
    struct Case { double in; double out; } cases[] = {
        {0.34996, 0.3}, {0.34999999, 0.3}, {0.35, 0.4}, {0.45, 0.4}, {0.15, 0.2}, {0.05, 0.0},
        {-0.34996, -0.3}, {-0.25, -0.2}, {2.96, 3.0}, {12345.65, 12345.6}, {1e-7, 0.0}, {4.0, 4.0},
        // A hair from a half, on either side, large and small.
        {0.349999999999, 0.3}, {0.350000000001, 0.4}, {-12345.649999999, -12345.6}, {987654321.04999, 987654321.0},
        {987654321.05001, 987654321.1}, {1e13 + 0.25, 1e13 + 0.2}};
    for (const Case& c : cases) EXPECT_DOUBLE_EQ(RoundToOneDecimal(c.in), c.out) << c.in;
    // Every value of three decimals from -200 to 200 (a double's shortest text is those
    // decimals), against its thousandths rounded to tenths in whole numbers, halves to even.
    int wrong = 0;
    // 401001 values are checked in whole numbers. For n = 350, q is 3 and r is 50: a tie with q
    // odd, so tenths becomes 4. For n = 250, q is 2 and stays. Division truncates toward zero, so
    // r carries the sign of n and the step goes away from zero: -350 gives -4.
    for (int n = -200000; n <= 200000; ++n) {
        const int q = n / 100, r = n % 100;
        int tenths = q;
        if (std::abs(r) > 50 || (std::abs(r) == 50 && q % 2 != 0)) tenths += r > 0 ? 1 : -1;
        // The counter rises only on a mismatch, and only the first five are printed, so a broken
        // rounding does not flood the log. The check after the loop still gives the full number.
        if (RoundToOneDecimal(n / 1000.0) != tenths / 10.0 && ++wrong <= 5) ADD_FAILURE() << n / 1000.0;
    }
    EXPECT_EQ(wrong, 0);
    setDecimalSeparator(QLatin1Char('.'));
    EXPECT_EQ(FormatOneDecimal(0.34996), "0.3");
    setDecimalSeparator(QChar());
}

TEST(Money, TheDecimalSeparatorIsTheWorkstationLocales) {
    // A default-constructed QLocale takes the default of this moment. It is kept here because
    // setDefault below changes the default for the whole process, and the last line puts it back.
    const QLocale before;
    EXPECT_EQ(localeDecimalSeparator(QLocale(QLocale::Dutch, QLocale::Netherlands)), QLatin1Char(','));
    EXPECT_EQ(localeDecimalSeparator(QLocale(QLocale::English, QLocale::UnitedKingdom)), QLatin1Char('.'));
    // Nothing set: the formatting follows the workstation's locale.
    setDecimalSeparator(QChar());
    QLocale::setDefault(QLocale(QLocale::Dutch, QLocale::Netherlands));
    EXPECT_EQ(decimalSeparator(), QLatin1Char(','));
    EXPECT_EQ(FormatMoney(12.5), "12,50");
    EXPECT_EQ(FormatOneDecimal(2.5), "2,5");
    EXPECT_EQ(formatDecimalNumber(6.5), "6,5");
    // Only the default locale changes here and the separator is not set again, so the formatting
    // has to look the locale up at each call instead of keeping the first answer.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    EXPECT_EQ(FormatMoney(12.5), "12.50");
    QLocale::setDefault(before);
}

TEST(Money, NumbersReadWithEitherSeparator) {
    // Blanks around the number are ignored. Empty text, a grouping mark beside a decimal comma, a
    // trailing sign and "inf" all give no value, so a caller can tell "nothing entered" from 0.
    struct Case { const char* text; std::optional<double> value; } cases[] = {
        {"6,5", 6.5}, {"6.5", 6.5}, {" -0,25 ", -0.25}, {"12", 12.0}, {"", std::nullopt},
        {"1.234,5", std::nullopt}, {"6,5%", std::nullopt}, {"abc", std::nullopt}, {"inf", std::nullopt}};
    for (const Case& c : cases) EXPECT_EQ(parseDecimalNumber(c.text), c.value) << c.text;
}

namespace {
// A moment counted in seconds from 10:00 on one fixed day: at(90) is 10:01:30, and a negative
// count lies before ten.
QDateTime at(int sec) { return QDateTime(QDate(2025, 3, 10), QTime(10, 0)).addSecs(sec); }
}  // namespace

TEST(Dates, MinutesAreCountedOnTheCalendarAcrossDaylightSaving) {
    const QTimeZone amsterdam("Europe/Amsterdam");
    if (!amsterdam.isValid()) GTEST_SKIP() << "no time zone data";
    // The clocks go forward at 02:00 on 30 March 2025 and back at 03:00 on 26 October 2025:
    // one and three hours pass, two hours stand on the clock.
    for (const QDate day : {QDate(2025, 3, 30), QDate(2025, 10, 26)}) {
        // Both times lie outside the hour that is skipped in March and repeated in October, so
        // each of them exists exactly once on its day.
        const QDateTime from(day, QTime(1, 30), amsterdam);
        const QDateTime to(day, QTime(3, 30), amsterdam);
        EXPECT_EQ(MinutesBetween(to, from), 120) << day.toString().toStdString();
        // The result is the first argument minus the second, so swapping them turns the sign.
        EXPECT_EQ(MinutesBetween(from, to), -120) << day.toString().toStdString();
        EXPECT_EQ(AbsMinutesBetween(from, to), 120) << day.toString().toStdString();
        EXPECT_EQ(MinutesBetweenRoundedUp(to, from), 120) << day.toString().toStdString();
        EXPECT_DOUBLE_EQ(HoursBetween(to, from), 2.0) << day.toString().toStdString();
    }
    // Across midnight and days, as the calendar counts them.
    const QDateTime evening(QDate(2025, 3, 29), QTime(23, 0), amsterdam);
    // From 23:00 to 03:00 the clock shows four hours, 240 minutes, although the skipped hour
    // leaves only 180 that really pass.
    EXPECT_EQ(MinutesBetween(QDateTime(QDate(2025, 3, 30), QTime(3, 0), amsterdam), evening), 240);
}

TEST(Dates, MinutesBetween) {
    const QDateTime base = at(0);
    // Minutes go to the nearest whole number with ties to even: 90 s is 1.5 and gives 2, and 150 s
    // is 2.5 and also gives 2. Rounding up goes toward the larger number, so 181 s gives 4, but
    // -90 s gives -1 and not -2.
    struct Case { int seconds; int64_t minutes, abs, roundedUp; } cases[] = {
        {90, 2, 2, 2},   {150, 2, 2, 3},  {120, 2, 2, 2}, {180, 3, 3, 3},
        {181, 3, 3, 4},  {250, 4, 4, 5},  {300, 5, 5, 5}, {-90, -2, 2, -1}, {0, 0, 0, 0}};
    for (const Case& c : cases) {
        EXPECT_EQ(MinutesBetween(at(c.seconds), base), c.minutes) << c.seconds;
        EXPECT_EQ(AbsMinutesBetween(at(c.seconds), base), c.abs) << c.seconds;
        EXPECT_EQ(MinutesBetweenRoundedUp(at(c.seconds), base), c.roundedUp) << c.seconds;
    }
    // 95 minutes are 1.5833 hours, and hours come back rounded to one decimal.
    EXPECT_DOUBLE_EQ(HoursBetween(at(95 * 60), base), 1.6);
}

TEST(Dates, IsoWeek) {
    EXPECT_EQ(StartOfWeek(QDate(2025, 3, 10)), QDate(2025, 3, 10));  // a Monday
    EXPECT_EQ(StartOfWeek(QDate(2025, 3, 16)), QDate(2025, 3, 10));  // a Sunday
    // 1 January 2021 is a Friday, so its week starts in the previous year.
    EXPECT_EQ(StartOfWeek(QDate(2021, 1, 1)), QDate(2020, 12, 28));
    // Only the day moves back to Monday; the time of day, 17:05, is kept.
    EXPECT_EQ(FirstDayOfWeek(QDateTime(QDate(2025, 3, 13), QTime(17, 5))),
              QDateTime(QDate(2025, 3, 10), QTime(17, 5)));
    EXPECT_EQ(GetIsoWeekday(QDate(2025, 3, 16)), 7);
    EXPECT_EQ(GetIsoWeekday(QDate(2025, 3, 10)), 1);
}

TEST(Dates, Age) {
    const QDate born(2000, 3, 15);
    EXPECT_EQ(GetAgeOn(born, QDate(2025, 3, 14)), 24);
    EXPECT_EQ(GetAgeOn(born, QDate(2025, 3, 15)), 25);
    // Someone born on 29 February turns a year older on 28 February in a common year, but in a
    // leap year only on the 29th itself, so on 28 February 2028 the age is still 23.
    EXPECT_EQ(GetAgeOn(QDate(2004, 2, 29), QDate(2025, 2, 27)), 20);
    EXPECT_EQ(GetAgeOn(QDate(2004, 2, 29), QDate(2025, 2, 28)), 21);
    EXPECT_EQ(GetAgeOn(QDate(2004, 2, 29), QDate(2028, 2, 28)), 23);
    // A birth date after the reference day gives a negative age rather than zero; a null birth
    // date gives zero.
    EXPECT_EQ(GetAgeOn(QDate(2030, 1, 1), QDate(2025, 1, 1)), -5);
    EXPECT_EQ(GetAgeOn(QDate(), QDate(2025, 1, 1)), 0);
}

TEST(Text, Filters) {
    // Only the space character goes; a tab stays. KeepLetters below is just as narrow: it keeps
    // plain A to Z letters and drops an accented one.
    EXPECT_EQ(RemoveSpaces("a b\tc "), "ab\tc");
    EXPECT_EQ(KeepDigits("NL-12 34x5"), "12345");
    EXPECT_EQ(KeepLetters(QStringLiteral("Zo\u00EB 12-b")), "Zob");
}

TEST(Text, DelimitedAndTripleFields) {
    // Fields count from 1. An empty field and one past the end both give empty text, so the caller
    // cannot tell them apart. Quotes and outer blanks are taken off.
    struct Case { const char* text; int n; const char* out; } cases[] = {
        {"a;b;c", 1, "a"}, {"a;b;c", 3, "c"}, {"a;b;c", 4, ""}, {"a;;c", 2, ""}, {"a;;c", 3, "c"},
        {"\"x y\";z", 1, "x y"}, {" a ;b", 1, "a"}, {"", 1, ""}};
    for (const Case& c : cases) EXPECT_EQ(GetDelimitedField(c.text, c.n, ";"), c.out) << c.text << " " << c.n;
    EXPECT_EQ(GetDelimitedField("a;b", 2, ";;"), "");  // a longer delimiter never matches
    EXPECT_EQ(GetDelimitedField("a;b", 1, ";;"), "a;b");
    // Each field is three characters wide: "  7 12" splits into "  7" and " 12". A field that is
    // absent or is no number has the value 0.
    EXPECT_EQ(GetTripleFieldValue(2, "  7 12"), 12);
    EXPECT_EQ(GetTripleFieldValue(3, "  7 12"), 0);
    EXPECT_EQ(GetTripleField(1, "  7 12"), "7");
    EXPECT_EQ(GetTripleFieldValue(1, "abc"), 0);
}

TEST(Text, EscapedChars) {
    EXPECT_EQ(DecodeEscapedChars("AB#65$41"), "ABAA");
    EXPECT_EQ(DecodeEscapedChars("#6"), "");
    EXPECT_EQ(DecodeEscapedChars("$1B"), QString(QChar(27)));
    // An escape takes exactly two digits, decimal after # and hexadecimal after $. So "#112" is
    // character 11 followed by a plain 2, and "#6" alone, one digit short, yields nothing.
    EXPECT_EQ(DecodeEscapedChars("#27#112"), QString(QChar(27)) + QChar(11) + QLatin1Char('2'));
    EXPECT_EQ(DecodeEscapedChars("$1b"), QString(QChar(27)));
}

TEST(Text, Mod10RecursiveDigit) {
    // Reference numbers of Swiss payment slips.
    EXPECT_EQ(GetMod10RecursiveDigit("21000000000313947143000901"), "7");
    EXPECT_EQ(GetMod10RecursiveDigit("0"), "0");
    EXPECT_EQ(GetMod10RecursiveDigit("1"), "1");
    // Empty text and text with anything but digits throw, so no check digit ever comes out of a
    // malformed number.
    EXPECT_THROW(GetMod10RecursiveDigit(""), std::invalid_argument);
    EXPECT_THROW(GetMod10RecursiveDigit("12a"), std::invalid_argument);
}

TEST(Languages, IndexIgnoresCase) {
    EXPECT_EQ(languageIndexOf("greek"), 10);
    EXPECT_EQ(languageIndexOf("English"), 1);
    // An unknown name gives 1, the same index as English, so the result does not show whether the
    // name was found.
    EXPECT_EQ(languageIndexOf("Klingon"), 1);
    EXPECT_EQ(LanguageNames().at(7), "Portugal");
}

#include "core/base/person_names.h"

TEST(PersonNames, FullName) {
    // An empty middle part leaves a single space between the names, and blanks in front of it are
    // trimmed.
    EXPECT_EQ(GetFullName("Jan", "", "Smit"), "Jan Smit");
    EXPECT_EQ(GetFullName("Jan", "van der", "Berg"), "Jan van der Berg");
    EXPECT_EQ(GetFullName("Jan", "  de", "Wit"), "Jan de Wit");
}

TEST(CalendarArithmetic, MonthsAndYearsClampToTheMonthsEnd) {
    // The day is cut to the length of the month reached, not at each month passed: 31 January plus
    // two months is 31 March, although February lies between them.
    struct Case { QDate from; int months; QDate expected; } cases[] = {
        {QDate(2026, 1, 31), 1, QDate(2026, 2, 28)},
        {QDate(2028, 1, 31), 1, QDate(2028, 2, 29)},
        {QDate(2026, 3, 31), -1, QDate(2026, 2, 28)},
        {QDate(2026, 1, 31), 2, QDate(2026, 3, 31)},
        {QDate(2026, 5, 31), -1, QDate(2026, 4, 30)},
        {QDate(2026, 11, 15), 3, QDate(2027, 2, 15)},
    };
    for (const auto& c : cases) EXPECT_EQ(AddMonths(c.from, c.months), c.expected) << c.from.toString(Qt::ISODate).toStdString();
    EXPECT_EQ(AddYears(QDate(2024, 2, 29), 1), QDate(2025, 2, 28));
    EXPECT_EQ(AddYears(QDate(2024, 2, 29), 4), QDate(2028, 2, 29));
    EXPECT_FALSE(AddMonths(QDate(), 1).isValid());
    EXPECT_EQ(ClampedDate(2026, 4, 31), QDate(2026, 4, 30));
    EXPECT_EQ(ClampedDate(2028, 2, 30), QDate(2028, 2, 29));
    // The day is brought within the month from both sides, 31 to 30 and 0 to 1. The month is not:
    // 13 gives an invalid date.
    EXPECT_EQ(ClampedDate(2026, 6, 0), QDate(2026, 6, 1));
    EXPECT_FALSE(ClampedDate(2026, 13, 1).isValid());
}

// This index runs from 0 to 6, one less than GetIsoWeekday, which gives 1 for Monday and 7 for
// Sunday.
TEST(Weekdays, IndexCountsFromMondayAtZero) {
    EXPECT_EQ(WeekdayIndex(QDate(2026, 12, 21)), 0);  // Monday
    EXPECT_EQ(WeekdayIndex(QDate(2026, 12, 22)), 1);
    EXPECT_EQ(WeekdayIndex(QDate(2026, 12, 26)), 5);
    EXPECT_EQ(WeekdayIndex(QDate(2026, 12, 27)), 6);  // Sunday
}
