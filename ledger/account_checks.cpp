#include "ledger/account_checks.h"

#include "core/base/text_routines.h"
#include "core/settings/workstation_settings.h"

namespace vd {

namespace {
int digitValue(QChar c) { return (c >= QLatin1Char('0') && c <= QLatin1Char('9')) ? c.unicode() - '0' : 0; }
}  // namespace

bool IsKidValid(const QString& text) {
    if (text.isEmpty()) return false;
    int sum = 0;
    for (int i = 0; i < text.size(); ++i) {
        const QChar c = text.at(text.size() - 1 - i);
        const int weight = i < 7 ? i + 1 : 2 + (i - 7) % 6;
        const int value = (i == 0 && c == QLatin1Char('-')) ? 10 : digitValue(c);
        sum += weight * value;
    }
    return sum % 11 == 0;
}

QString AppendKidCheckDigit(const QString& digits) {
    if (digits.isEmpty()) return QString();
    int sum = 0;
    for (int i = 0; i < digits.size(); ++i) sum += (2 + i % 6) * digitValue(digits.at(digits.size() - 1 - i));
    const int v = 11 - sum % 11;
    const QString check = v == 11 ? QStringLiteral("0") : v == 10 ? QStringLiteral("-") : QString::number(v);
    return digits + check;
}

bool IsNorwegianAccountValid(const QString& text) {
    static const int kWeights[11] = {5, 4, 3, 2, 7, 6, 5, 4, 3, 2, 1};
    if (text.size() != 11) return false;
    int sum = 0;
    for (int i = 0; i < 11; ++i) sum += kWeights[i] * digitValue(text.at(i));
    return sum % 11 == 0;
}

bool IsBelgianAccountValid(const QString& text) {
    const QString digits = KeepDigits(text);
    if (digits.size() != 12) return false;
    const qint64 n = digits.toLongLong();
    const qint64 check = n % 100;
    const qint64 rest = (n / 100) % 97;
    return check == (rest == 0 ? 97 : rest);
}

QString DutchAccountDigits(const QString& text, int dutchBankLength) {
    QString digits = KeepDigits(text);
    int first = 0;
    while (first < digits.size() && digits.at(first) == QLatin1Char('0')) ++first;
    digits = digits.mid(first);
    const int len = int(digits.size());
    if (len == 9 || len == 10) {
        int sum = 0;
        for (int i = 0; i < len; ++i) sum += (len - i) * digitValue(digits.at(i));
        return sum % 11 == 0 ? digits : QString();
    }
    constexpr int kGiroDigits = 7;
    return len >= 1 && len <= kGiroDigits && len != dutchBankLength ? digits : QString();
}

QString DutchAccountDigits(const QString& text) { return DutchAccountDigits(text, ws().DutchBankLength); }

bool IsDutchAccountValid(const QString& text, int dutchBankLength) {
    return !DutchAccountDigits(text, dutchBankLength).isEmpty();
}

bool IsSwissAccountValid(const QString& account, const QString& clearing, bool checkClearing) {
    return account.size() > 6 && (!checkClearing || clearing.size() > 1);
}

bool IsDutchAccountValid(const QString& text) { return IsDutchAccountValid(text, ws().DutchBankLength); }

}  // namespace vd
