#include "members/scanned_codes.h"

#include "core/settings/workstation_settings.h"

namespace vd {

QString MapScannerCharToDigit(QChar c, const QStringList& mapping) {
    QString digit = QStringLiteral("0");
    for (int n = 0; n < 10 && n < mapping.size(); ++n)
        if (mapping.at(n) == QString(c)) digit = QString::number(n);
    return digit;
}

QString NormalizeScannedCode(const QString& code, const QStringList& mapping, bool conversionOff) {
    if (code.size() < 2 || conversionOff) return code;
    const bool prefix = code.at(0) == QLatin1Char('4') || code.at(0) == QLatin1Char('$');
    QString result = prefix ? code.left(1) : QString();
    bool converted = false;
    for (int i = prefix ? 1 : 0; i < code.size(); ++i) {
        const QChar c = code.at(i);
        const bool keep = (c >= QLatin1Char('0') && c <= QLatin1Char('9')) || (c >= QLatin1Char('A') && c <= QLatin1Char('F'));
        if (keep) {
            result.append(c);
        } else {
            result.append(MapScannerCharToDigit(c, mapping));
            converted = true;
        }
    }
    if (!converted) return code;
    if (result.startsWith(QLatin1Char('4'))) result[0] = QLatin1Char('$');
    return result;
}

QString NormalizeScannedCode(const QString& code) {
    QStringList mapping;
    for (int n = 0; n < 10; ++n) mapping << ws().barcode(n);
    return NormalizeScannedCode(code, mapping, ws().NotUseBarcodeConversion);
}

}  // namespace vd
