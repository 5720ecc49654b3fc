#pragma once
// The characters a number field takes. Amount, quantity and count fields discard what cannot
// belong to a number as it is typed; a telephone field takes the characters of a phone number.
#include <QChar>
#include <QString>

namespace vd {

struct NumberKeys {
    bool realType = false;   // one decimal separator may be typed
    bool phoneType = false;  // a telephone number instead of a number; wins over realType
    QChar separator;         // the decimal separator; null: the program's (decimalSeparator())
};

// Whether the typed character `c` goes into a field whose text is `text`: a telephone field
// keeps digits, backspace, blank, "(", ")", "-", "." and "/" and nothing else (control
// characters such as Enter included); otherwise the separator once (realType) and "-" once,
// anywhere, both judged on the whole text, and digits and control characters.
bool NumberKeyKept(QChar c, const QString& text, const NumberKeys& keys);

// Text put in otherwise than by typing (pasted, dropped): the characters of `inserted` that
// the field keeps, each judged on `rest` (the text the insertion leaves standing) with the
// kept ones before it, so a paste cannot bring a second separator or minus either. Control
// characters are dropped: they are keys, not text.
QString FilterNumberText(const QString& inserted, const QString& rest, const NumberKeys& keys);

}  // namespace vd
