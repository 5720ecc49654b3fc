#pragma once
// Money as a fixed-point amount with four decimals, held as a 64-bit integer (the amount
// times 10,000). Amounts are never added as double: every figure that is stored, booked or
// compared passes through RoundToCents.
#include <QLocale>
#include <QString>
#include <QVariant>
#include <compare>
#include <cstdint>
#include <optional>

namespace vd {

class Money {
public:
    static constexpr int64_t kScale = 10000;

    constexpr Money() = default;
    static constexpr Money fromRaw(int64_t raw) { Money m; m.raw_ = raw; return m; }
    static constexpr Money fromCents(int64_t cents) { return fromRaw(cents * 100); }
    static constexpr Money fromUnits(int64_t units) { return fromRaw(units * kScale); }
    // Rounds to four decimals, halves to the even neighbour.
    static Money fromDouble(double value);
    // Exact decimal text ("12.3456", "-0.5", "1,25" with a comma separator); invalid text gives 0
    // and sets *ok to false.
    static Money fromString(const QString& text, bool* ok = nullptr);
    // A value read from the database: numbers, numeric text, or null (0).
    static Money fromVariant(const QVariant& value);

    constexpr int64_t raw() const { return raw_; }
    double toDouble() const { return double(raw_) / double(kScale); }
    // Bound into queries as a double: exact for every amount a club books (four decimals,
    // well under 2^53 / 10,000).
    QVariant toVariant() const { return QVariant(toDouble()); }
    // Plain decimal text with four decimals and a point, for files and logs.
    QString toString() const;

    constexpr Money operator+(Money o) const { return fromRaw(raw_ + o.raw_); }
    constexpr Money operator-(Money o) const { return fromRaw(raw_ - o.raw_); }
    constexpr Money operator-() const { return fromRaw(-raw_); }
    constexpr Money& operator+=(Money o) { raw_ += o.raw_; return *this; }
    constexpr Money& operator-=(Money o) { raw_ -= o.raw_; return *this; }
    constexpr Money operator*(int64_t n) const { return fromRaw(raw_ * n); }
    // Multiplying by a quantity or a rate; the product is rounded to four decimals.
    Money times(double factor) const;
    constexpr auto operator<=>(const Money&) const = default;
    constexpr bool isZero() const { return raw_ == 0; }

private:
    int64_t raw_ = 0;
};

// Division of integers with the quotient rounded to the nearest whole number, halves to even.
int64_t divRoundHalfEven(int64_t numerator, int64_t denominator);

// The one rounding of money: to whole cents, halves to the even cent.
Money RoundToCents(Money amount);
inline Money RoundToCents(double amount) { return RoundToCents(Money::fromDouble(amount)); }

// The workstation's decimal separator, used by the formatting routines and the numbers of the
// ini file: the decimal point of the workstation's locale (QLocale()), unless one was set.
// Setting a null QChar goes back to the locale's.
QChar decimalSeparator();
void setDecimalSeparator(QChar separator);
// The decimal point of a locale ("," for Dutch, "." for English).
QChar localeDecimalSeparator(const QLocale& locale);
// A number as a workstation writes it: the point or the comma as the decimal separator (a file
// written on a workstation of the other kind still reads), no thousands separators. Nothing
// for a text that is not such a number.
std::optional<double> parseDecimalNumber(const QString& text);
// Up to fifteen significant digits with the workstation's decimal separator (6.5 gives "6,5"
// on a comma workstation).
QString formatDecimalNumber(double value);
// The same with a separator the caller read once (decimalSeparator()), for a long reply of numbers.
QString formatDecimalNumber(double value, QChar separator);

// Two decimals, the workstation's decimal separator, no thousands separator; the value is
// first cut to eight significant digits, and nine or more digits before the point give
// exponent notation.
QString FormatMoney(double amount);
// The same text for an amount held as money; below a million it is made from the cents at
// once (long lists of amounts are written this way).
QString FormatMoney(Money amount);
// Every digit before the point and two decimals (rounded halves to even), the workstation's
// decimal separator, no thousands separator: a printed total that must not lose a cent however
// large it grows.
QString FormatMoneyTotal(Money amount);
QString FormatMoneyEuroSuffix(double amount);
QString FormatMoneyEuroPrefix(double amount);
// x × 10 rounded to a whole number, halves to the even neighbour, divided by 10; the value
// is taken as the decimal it prints as (0.35 gives 0.4, 0.25 gives 0.2, 0.34996 gives 0.3).
double RoundToOneDecimal(double value);
QString FormatOneDecimal(double value);

}  // namespace vd
