#include "core/base/text_routines.h"

namespace vd {

QString RemoveSpaces(const QString& text) {
    QString out;
    out.reserve(text.size());
    for (QChar c : text) if (c != QLatin1Char(' ')) out.append(c);
    return out;
}

QString KeepDigits(const QString& text) {
    QString out;
    for (QChar c : text) if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) out.append(c);
    return out;
}

QString KeepLetters(const QString& text) {
    QString out;
    for (QChar c : text) {
        ushort u = c.unicode();
        if ((u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z')) out.append(c);
    }
    return out;
}

namespace {
QString trimControls(const QString& s) {
    int b = 0, e = int(s.size());
    while (b < e && s.at(b).unicode() <= 32) ++b;
    while (e > b && s.at(e - 1).unicode() <= 32) --e;
    return s.mid(b, e - b);
}
}  // namespace

QString GetDelimitedField(const QString& text, int n, const QString& delimiter) {
    int pos = 0;
    QString field;
    for (int i = 1; i <= n; ++i) {
        if (pos >= text.size()) return QString();
        field.clear();
        while (pos < text.size()) {
            QChar c = text.at(pos++);
            if (c == QLatin1Char('"') || c == QLatin1Char('\r') || c == QLatin1Char('\n')) { field.append(QLatin1Char(' ')); continue; }
            if (delimiter.size() == 1 && c == delimiter.at(0)) break;
            field.append(c);
        }
    }
    return trimControls(field);
}

QString GetTripleField(int n, const QString& text) {
    if (n < 1 || text.size() < 3 * n) return QString();
    return text.mid(3 * n - 3, 3).trimmed();
}

int GetTripleFieldValue(int n, const QString& text) {
    bool ok = false;
    int v = GetTripleField(n, text).toInt(&ok);
    return ok ? v : 0;
}

namespace {
int hexValue(QChar c) {
    ushort u = c.toUpper().unicode();
    if (u >= '0' && u <= '9') return u - '0';
    if (u >= 'A' && u <= 'F') return u - 'A' + 10;
    return 0;
}
}  // namespace

QString DecodeEscapedChars(const QString& text) {
    QString out;
    int i = 0;
    while (i < text.size()) {
        QChar c = text.at(i);
        if (c == QLatin1Char('#') || c == QLatin1Char('$')) {
            if (i + 2 >= text.size()) break;  // an escape cut short at the end adds nothing
            QChar d1 = text.at(i + 1), d2 = text.at(i + 2);
            int code = (c == QLatin1Char('#'))
                ? ((d1.unicode() - 48) * 10 + (d2.unicode() - 48)) & 0xFF
                : 16 * hexValue(d1) + hexValue(d2);
            out.append(QChar(code));
            i += 3;
        } else {
            out.append(c);
            ++i;
        }
    }
    return out;
}

QString GetMod10RecursiveDigit(const QString& digits) {
    static const int kSequence[10] = {0, 9, 4, 6, 8, 2, 7, 1, 3, 5};
    if (digits.isEmpty())
        throw std::invalid_argument("'' is not a valid integer value");
    int carry = 0;
    for (QChar c : digits) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            throw std::invalid_argument(("'" + digits + "' is not a valid integer value").toStdString());
        carry = kSequence[(carry + (c.unicode() - '0')) % 10];
    }
    return QString::number((10 - carry) % 10);
}

}  // namespace vd
