/*
 * Turns the bytes and text fields of a handheld request into typed values, and hands out the
 * printers that the workstation settings name. Callers cut a request into fields first. The
 * integer, quantity and amount conversions then share one strict parser, so they agree on what a
 * number looks like and differ only in whether a fraction is allowed and in their limits. Each
 * conversion has an optional form, which yields nothing for bad input, and a throwing form built
 * on it for fields a command cannot do without.
 */
#include "online/handheld_protocol.h"

#include "core/base/cp1252.h"
#include "core/letters/ticket_escpos.h"
#include "core/settings/workstation_settings.h"
#include "platform/ticket_printer.h"

#include <cmath>
#include <limits>

namespace vd::online {

QString HandheldDecode(const QByteArray& bytes) { return fromCp1252(bytes); }
QByteArray HandheldEncode(const QString& text) { return toCp1252(text); }

// For "A  B" field 2 is empty and field 3 is "B"; for "A B " field 3 is empty, just as it is for
// "A B".
QString GetToken(QChar separator, const QString& text, int index) {
    if (text.isEmpty() || index <= 0) return {};
    // Field i starts after the (i-1)th separator and ends before the next one; a field beyond the
    // last separator of the text (with one appended when it does not end in one) is empty.
    qsizetype start = 0;
    for (int field = 1;; ++field) {
        const qsizetype end = text.indexOf(separator, start);
        if (end < 0) {
            // The text's last piece, ended by the separator that is appended.
            return field == index ? text.mid(start) : QString();
        }
        if (field == index) return text.mid(start, end - start);
        start = end + 1;
        if (start >= text.size()) return {};  // the text ended with the separator
    }
}

// A request without 02 and one with nothing after its 02 both give an empty text, so a caller
// cannot tell them apart here.
QString HandheldFreeText(const QString& request) {
    const qsizetype first = request.indexOf(QLatin1Char(kHandheldFreeText));
    if (first < 0) return {};
    const qsizetype next = request.indexOf(QLatin1Char(kHandheldFreeText), first + 1);
    return next < 0 ? request.mid(first + 1) : request.mid(first + 1, next - first - 1);
}

namespace {

// Only ASCII digits count; QChar::isDigit would also accept the digits of other scripts.
bool isDigit(QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); }

// A signed decimal: optional '-' or '+', digits, optionally one '.' or ',' and more digits; at
// least one digit; nothing else. The digits before and after the separator.
struct Decimal {
    // Kept apart from the digits because "-0,5" has a whole part of 0, which could not carry the
    // sign.
    bool negative = false;
    QString whole;
    QString fraction;
};

std::optional<Decimal> parseDecimal(const QString& text, bool allowFraction) {
    if (text.isEmpty() || text.size() > 64) return std::nullopt;
    Decimal d;
    qsizetype i = 0;
    if (text[0] == QLatin1Char('-') || text[0] == QLatin1Char('+')) {
        d.negative = text[0] == QLatin1Char('-');
        i = 1;
    }
    bool separator = false;
    for (; i < text.size(); ++i) {
        const QChar c = text[i];
        if (isDigit(c)) {
            (separator ? d.fraction : d.whole).append(c);
        } else if (allowFraction && !separator && (c == QLatin1Char('.') || c == QLatin1Char(','))) {
            separator = true;
        } else {
            // A second separator also ends here, so "1.234,50" is refused rather than read with a
            // thousands separator.
            return std::nullopt;
        }
    }
    // Refuses a lone sign or separator; ".5" and "5." pass with one part left empty.
    if (d.whole.isEmpty() && d.fraction.isEmpty()) return std::nullopt;
    return d;
}

}  // namespace

std::optional<int> HandheldInt(const QString& field) {
    const std::optional<Decimal> d = parseDecimal(field, false);
    if (!d) return std::nullopt;
    // Leading zeros do not count towards the size.
    QString digits = d->whole;
    while (digits.size() > 1 && digits[0] == QLatin1Char('0')) digits.remove(0, 1);
    // Ten digits always fit in 64 bits, so the conversion cannot overflow and the range check
    // below decides: 2147483648 is refused, -2147483648 is taken.
    if (digits.size() > 10) return std::nullopt;
    const qint64 value = digits.toLongLong() * (d->negative ? -1 : 1);
    if (value < std::numeric_limits<int>::min() || value > std::numeric_limits<int>::max()) return std::nullopt;
    return int(value);
}

std::optional<double> HandheldNumber(const QString& field) {
    const std::optional<Decimal> d = parseDecimal(field, true);
    if (!d) return std::nullopt;
    bool ok = false;
    const QString text = (d->negative ? QStringLiteral("-") : QString()) + (d->whole.isEmpty() ? QStringLiteral("0") : d->whole) +
                         QLatin1Char('.') + (d->fraction.isEmpty() ? QStringLiteral("0") : d->fraction);
    const double value = text.toDouble(&ok);
    if (!ok || !std::isfinite(value)) return std::nullopt;
    return value;
}

std::optional<Money> HandheldMoney(const QString& field) {
    const std::optional<Decimal> d = parseDecimal(field, true);
    if (!d) return std::nullopt;
    QString whole = d->whole;
    while (whole.size() > 1 && whole[0] == QLatin1Char('0')) whole.remove(0, 1);
    // Surplus trailing zeros do not count as precision: "3.500000" is taken, "3.50001" is not.
    QString fraction = d->fraction;
    while (fraction.size() > 4 && fraction.endsWith(QLatin1Char('0'))) fraction.chop(1);
    if (fraction.size() > 4) return std::nullopt;  // more than a ten-thousandth: not an amount
    // Far beyond any amount a club books; keeps the fixed-point value within 64 bits.
    if (whole.size() > 12) return std::nullopt;
    const qint64 units = whole.isEmpty() ? 0 : whole.toLongLong();
    // Pads to four digits, so "5" counts as 5000 ten-thousandths and "05" as 500.
    const qint64 frac = (fraction + QStringLiteral("0000").left(4 - fraction.size())).toLongLong();
    const qint64 raw = units * Money::kScale + frac;
    // The sign goes on last, over whole and fraction together; "-2,5" would otherwise come out as
    // -2 plus 0.5.
    return Money::fromRaw(d->negative ? -raw : raw);
}

namespace {
[[noreturn]] void refuse(const QString& field, const char* what) {
    // The field is cut to 40 characters to bound the message, as it comes from the terminal.
    throw HandheldFieldError(QStringLiteral("'%1' is not a valid %2").arg(field.left(40), QString::fromLatin1(what)).toStdString());
}
}  // namespace

int HandheldRequireInt(const QString& field, const char* what) {
    if (const std::optional<int> v = HandheldInt(field)) return *v;
    refuse(field, what);
}

Money HandheldRequireMoney(const QString& field, const char* what) {
    if (const std::optional<Money> v = HandheldMoney(field)) return *v;
    refuse(field, what);
}

double HandheldRequireNumber(const QString& field, const char* what) {
    if (const std::optional<double> v = HandheldNumber(field)) return *v;
    refuse(field, what);
}

HandheldPrinters::~HandheldPrinters() = default;
HandheldContext::~HandheldContext() = default;

namespace {
class SettingsPrinters : public HandheldPrinters {
public:
    explicit SettingsPrinters(const WorkstationSettings& settings) : settings_(settings) {}
    std::unique_ptr<TicketPrinter> open(HandheldPrinterKind kind) const override {
        switch (kind) {
        case HandheldPrinterKind::Ticket: return WorkstationTicketPrinter(settings_);
        case HandheldPrinterKind::Kitchen: return WorkstationKitchenPrinter(settings_);
        case HandheldPrinterKind::Bar: return WorkstationTablePrinter(settings_);
        }
        // Reached only by a value outside the enumeration.
        return nullptr;
    }

private:
    // A copy, because print jobs may hold this object longer than the caller keeps its settings.
    WorkstationSettings settings_;
};
}  // namespace

// Opens no printer yet; that happens at each call of open.
std::shared_ptr<const HandheldPrinters> SettingsHandheldPrinters(const WorkstationSettings& settings) {
    return std::make_shared<SettingsPrinters>(settings);
}

}  // namespace vd::online
