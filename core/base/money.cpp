#include "core/base/money.h"

#include <QLocale>

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace vd {

int64_t divRoundHalfEven(int64_t num, int64_t den) {
    if (den < 0) { num = -num; den = -den; }
    int64_t q = num / den;
    int64_t r = num % den;  // same sign as num
    int64_t twice = 2 * std::llabs(r);
    if (twice > den || (twice == den && (q % 2 != 0))) q += (num < 0) ? -1 : 1;
    return q;
}

Money Money::fromDouble(double value) {
    if (!std::isfinite(value)) return Money();
    // Most amounts already have at most four decimals: their scaled value lies within a hair of
    // a whole number, and that number is the amount. Everything else is read through its
    // shortest decimal text, so 2.34567 rounds as written and not as its binary neighbour.
    const double scaled = value * double(kScale);
    if (std::fabs(scaled) < 1e15) {
        const double whole = std::nearbyint(scaled);
        if (std::fabs(scaled - whole) < 1e-6) return fromRaw(int64_t(whole));
    }
    return fromString(QString::number(value, 'g', QLocale::FloatingPointShortest));
}

Money Money::fromString(const QString& input, bool* ok) {
    QString text = input.trimmed();
    text.replace(QLatin1Char(','), QLatin1Char('.'));
    bool good = false;
    Money result;
    // Exponent forms come from doubles; read them exactly through their digits.
    int expPos = text.indexOf(QLatin1Char('e'), 0, Qt::CaseInsensitive);
    int exponent = 0;
    if (expPos >= 0) {
        exponent = text.mid(expPos + 1).toInt(&good);
        if (!good) { if (ok) *ok = false; return Money(); }
        text = text.left(expPos);
        good = false;
    }
    bool negative = false;
    if (text.startsWith(QLatin1Char('-'))) { negative = true; text.remove(0, 1); }
    else if (text.startsWith(QLatin1Char('+'))) text.remove(0, 1);
    int point = text.indexOf(QLatin1Char('.'));
    QString intPart = point < 0 ? text : text.left(point);
    QString fracPart = point < 0 ? QString() : text.mid(point + 1);
    QString digits = intPart + fracPart;
    int scale = int(fracPart.size()) - exponent;  // value = digits * 10^-scale
    if (!digits.isEmpty() && std::all_of(digits.begin(), digits.end(), [](QChar c) { return c.isDigit(); })) {
        // Keep at most 4 + 1 decimals of precision work: bring to 10^-4 with half-even.
        while (!digits.isEmpty() && digits.size() > 1 && digits.front() == QLatin1Char('0')) digits.remove(0, 1);
        if (digits.size() <= 18) {
            int64_t n = digits.toLongLong();
            if (scale <= 4) {
                int64_t mul = 1;
                for (int i = scale; i < 4; ++i) mul *= 10;
                result.raw_ = n * mul;
            } else {
                int64_t div = 1;
                int drop = scale - 4;
                if (drop > 18) { n = 0; div = 1; }
                else for (int i = 0; i < drop; ++i) div *= 10;
                result.raw_ = divRoundHalfEven(n, div);
            }
            if (negative) result.raw_ = -result.raw_;
            good = true;
        }
    }
    if (ok) *ok = good;
    return good ? result : Money();
}

Money Money::fromVariant(const QVariant& value) {
    if (value.isNull() || !value.isValid()) return Money();
    switch (value.typeId()) {
    case QMetaType::Int: case QMetaType::LongLong: case QMetaType::UInt: case QMetaType::ULongLong:
        return fromUnits(value.toLongLong());
    case QMetaType::QString: case QMetaType::QByteArray:
        return fromString(value.toString());
    default:
        return fromDouble(value.toDouble());
    }
}

QString Money::toString() const {
    int64_t a = std::llabs(raw_);
    return QStringLiteral("%1%2.%3").arg(raw_ < 0 ? QStringLiteral("-") : QString())
        .arg(a / kScale).arg(a % kScale, 4, 10, QLatin1Char('0'));
}

Money Money::times(double factor) const {
    return fromDouble(toDouble() * factor);
}

Money RoundToCents(Money amount) {
    return Money::fromRaw(divRoundHalfEven(amount.raw(), 100) * 100);
}

namespace {
QChar g_decimalSeparator;  // null: the workstation's locale decides

// Rounds a plain decimal text (no exponent, optional sign) to `decimals` places, halves away
// from zero, which is what the formatting of figures on screen and paper has always done.
QString roundDecimalText(const QString& text, int decimals) {
    bool negative = text.startsWith(QLatin1Char('-'));
    QString t = negative ? text.mid(1) : text;
    int point = t.indexOf(QLatin1Char('.'));
    QString ip = point < 0 ? t : t.left(point);
    QString fp = point < 0 ? QString() : t.mid(point + 1);
    while (fp.size() < decimals + 1) fp.append(QLatin1Char('0'));
    QString digits = ip + fp.left(decimals);
    bool up = fp.at(decimals) >= QLatin1Char('5');
    if (up) {
        int i = int(digits.size()) - 1;
        while (i >= 0) {
            if (digits[i] == QLatin1Char('9')) { digits[i] = QLatin1Char('0'); --i; }
            else { digits[i] = QChar(digits[i].unicode() + 1); break; }
        }
        if (i < 0) digits.prepend(QLatin1Char('1'));
    }
    QString intDigits = digits.left(digits.size() - decimals);
    if (intDigits.isEmpty()) intDigits = QStringLiteral("0");
    while (intDigits.size() > 1 && intDigits.front() == QLatin1Char('0')) intDigits.remove(0, 1);
    QString out = intDigits;
    if (decimals > 0) out += QLatin1Char('.') + digits.right(decimals);
    bool allZero = std::all_of(digits.begin(), digits.end(), [](QChar c) { return c == QLatin1Char('0'); });
    if (negative && !allZero) out.prepend(QLatin1Char('-'));
    return out;
}
}  // namespace

QChar localeDecimalSeparator(const QLocale& locale) {
    const QString point = locale.decimalPoint();
    return point.size() == 1 ? point.at(0) : QLatin1Char('.');
}

QChar decimalSeparator() { return g_decimalSeparator.isNull() ? localeDecimalSeparator(QLocale()) : g_decimalSeparator; }
void setDecimalSeparator(QChar separator) { g_decimalSeparator = separator; }

std::optional<double> parseDecimalNumber(const QString& input) {
    QString text = input.trimmed();
    text.replace(QLatin1Char(','), QLatin1Char('.'));
    if (text.isEmpty() || text.count(QLatin1Char('.')) > 1) return std::nullopt;
    bool ok = false;
    const double value = text.toDouble(&ok);
    if (!ok || !std::isfinite(value)) return std::nullopt;
    return value;
}

namespace {
bool isWholeNumber(double value) { return value == std::trunc(value) && std::fabs(value) < 1e15; }
}  // namespace

QString formatDecimalNumber(double value) {
    // A whole number (a quantity, mostly) is its digits; only the others need the separator.
    return formatDecimalNumber(value, isWholeNumber(value) ? QLatin1Char('.') : decimalSeparator());
}

QString formatDecimalNumber(double value, QChar separator) {
    if (isWholeNumber(value)) return QString::number(qint64(value));
    QString text = QString::number(value, 'g', 15);
    if (separator != QLatin1Char('.')) text.replace(QLatin1Char('.'), separator);
    return text;
}

QString FormatMoney(double amount) {
    if (!std::isfinite(amount)) return QString::number(amount);
    const QChar separator = decimalSeparator();
    double a = std::fabs(amount);
    QString out;
    if (a >= 1e8) {
        // Too many digits before the point for eight significant digits: exponent notation.
        out = QString::number(amount, 'E', 7);
        // "1.2345679E+08" -> "1.2345679E+8"
        int e = out.indexOf(QLatin1Char('E'));
        QString mant = out.left(e);
        int exp = out.mid(e + 1).toInt();
        out = mant + QStringLiteral("E+") + QString::number(exp);
    } else {
        int intDigits = a < 1 ? 1 : int(std::floor(std::log10(a))) + 1;
        int decimals = std::min(2, std::max(0, 8 - intDigits));
        // First cut to eight significant digits, then pad to two decimals.
        QString shortest = QString::number(amount, 'g', QLocale::FloatingPointShortest);
        if (shortest.contains(QLatin1Char('e'), Qt::CaseInsensitive))
            shortest = QString::number(amount, 'f', 12);
        out = roundDecimalText(shortest, decimals);
        if (decimals < 2) out += (decimals == 0 ? QStringLiteral(".00") : QStringLiteral("0"));
    }
    out.replace(QLatin1Char('.'), separator);
    return out;
}

QString FormatMoney(Money amount) {
    // Up to six digits before the point two decimals always remain after the cut to eight
    // significant digits, and the shortest text of the amount is its own four decimals: the
    // text rounding (halves away from zero) is then a rounding of the cents.
    constexpr int64_t kDirect = int64_t(1000000) * Money::kScale;
    const int64_t raw = amount.raw();
    if (raw <= -kDirect || raw >= kDirect) return FormatMoney(amount.toDouble());
    const int64_t cents = ((raw < 0 ? -raw : raw) + 50) / 100;
    char text[16];
    int n = 0;
    char digits[12];
    int d = 0;
    for (int64_t units = cents / 100; d == 0 || units > 0; units /= 10) digits[d++] = char('0' + units % 10);
    if (raw < 0 && cents > 0) text[n++] = '-';
    while (d > 0) text[n++] = digits[--d];
    QString out = QString::fromLatin1(text, n);
    out += decimalSeparator();
    out += QLatin1Char(char('0' + (cents % 100) / 10));
    out += QLatin1Char(char('0' + cents % 10));
    return out;
}

QString FormatMoneyTotal(Money amount) {
    const qint64 cents = RoundToCents(amount).raw() / 100;
    const qint64 a = cents < 0 ? -cents : cents;
    return QStringLiteral("%1%2%3%4")
        .arg(cents < 0 ? QStringLiteral("-") : QString())
        .arg(a / 100)
        .arg(decimalSeparator())
        .arg(a % 100, 2, 10, QLatin1Char('0'));
}

QString FormatMoneyEuroSuffix(double amount) { return FormatMoney(amount) + QChar(0x20AC); }
QString FormatMoneyEuroPrefix(double amount) { return QString(QChar(0x20AC)) + QLatin1Char(' ') + FormatMoney(amount); }

double RoundToOneDecimal(double value) {
    // Beyond this size a double holds no tenths to round.
    if (!std::isfinite(value) || std::fabs(value) >= 1e14) return value;
    // The value is the decimal its shortest text writes (at most 17 digits), rounded once:
    // rounding to four places first would carry 0.34996 up to 0.35 and on to 0.4.
    // Away from a half tenth the tenths of the value times ten are those of that decimal: the two
    // differ by less than 2^-52 of it (half a unit of the value's last place, ten times, and the
    // product's own rounding), far inside the margin. Only a value that close to a half is read
    // from its text.
    const double times10 = value * 10;
    const double nearest = std::nearbyint(times10);
    if (std::fabs(times10 - nearest) <= 0.5 - 1e-9 * std::max(1.0, std::fabs(times10))) return double(int64_t(nearest)) / 10.0;
    QString text = QString::number(value, 'g', QLocale::FloatingPointShortest);
    int exponent = 0;
    if (const int e = int(text.indexOf(QLatin1Char('e'), 0, Qt::CaseInsensitive)); e >= 0) {
        exponent = text.mid(e + 1).toInt();
        text = text.left(e);
    }
    const bool negative = text.startsWith(QLatin1Char('-'));
    if (negative) text.remove(0, 1);
    const int point = int(text.indexOf(QLatin1Char('.')));
    const QString fraction = point < 0 ? QString() : text.mid(point + 1);
    int64_t digits = (point < 0 ? text : text.left(point) + fraction).toLongLong();
    if (negative) digits = -digits;
    // value = digits × 10^-scale; in tenths: digits × 10^(1 - scale).
    const int scale = int(fraction.size()) - exponent;
    int64_t tenths = 0;
    if (scale <= 1) {
        tenths = digits;
        for (int i = scale; i < 1; ++i) tenths *= 10;
    } else if (scale - 1 <= 18) {
        int64_t divisor = 1;
        for (int i = 1; i < scale; ++i) divisor *= 10;
        tenths = divRoundHalfEven(digits, divisor);
    }
    return double(tenths) / 10.0;
}

QString FormatOneDecimal(double value) {
    QString s = QString::number(RoundToOneDecimal(value), 'g', 15);
    s.replace(QLatin1Char('.'), decimalSeparator());
    return s;
}

}  // namespace vd
