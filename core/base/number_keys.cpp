/*
 * Decides character by character what a number or telephone field takes. FilterNumberText puts
 * pasted text through NumberKeyKept, the same test a typed key gets, against a copy of the text
 * that grows with each character kept.
 */
#include "core/base/number_keys.h"

#include "core/base/money.h"

namespace vd {

namespace {

bool keptInPhone(QChar c) {
    static const QString others = QStringLiteral("\b ()-./");
    return (c >= QLatin1Char('0') && c <= QLatin1Char('9')) || others.contains(c);
}

}  // namespace

bool NumberKeyKept(QChar c, const QString& text, const NumberKeys& keys) {
    if (keys.phoneType) return keptInPhone(c);
    const QChar separator = keys.separator.isNull() ? decimalSeparator() : keys.separator;
    // With realType off, a point or comma falls through to the digit test and is refused.
    if (keys.realType && c == separator) return !text.contains(separator);
    if (c == QLatin1Char('-')) return !text.contains(c);
    return c.unicode() < 32 || (c >= QLatin1Char('0') && c <= QLatin1Char('9'));
}

QString FilterNumberText(const QString& inserted, const QString& rest, const NumberKeys& keys) {
    QString kept;
    QString judged = rest;
    for (const QChar c : inserted) {
        // NumberKeyKept lets control characters through in a number field, so they are dropped
        // before it is asked.
        if (c.unicode() < 32 || !NumberKeyKept(c, judged, keys)) continue;
        kept.append(c);
        judged.append(c);
    }
    return kept;
}

}  // namespace vd
