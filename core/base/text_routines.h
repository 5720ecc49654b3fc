#pragma once
// Small text filters and parsers used the same way everywhere.
#include <QString>
#include <stdexcept>

namespace vd {

QString RemoveSpaces(const QString& text);  // blanks (32) only; tabs stay
QString KeepDigits(const QString& text);
QString KeepLetters(const QString& text);   // A-Z and a-z only
// The n-th (1-based) field of a delimited text; quotes and line breaks become blanks and the
// field is trimmed.
QString GetDelimitedField(const QString& text, int n, const QString& delimiter);
// Characters 3n-2 .. 3n, trimmed; empty when the text is shorter than 3n.
QString GetTripleField(int n, const QString& text);
int GetTripleFieldValue(int n, const QString& text);
// "#dd" (two decimal digits) and "$hh" (two hex digits) stand for single characters.
QString DecodeEscapedChars(const QString& text);
// Modulo 10 recursive check digit of a text of decimal digits; any other text throws
// std::invalid_argument("'<text>' is not a valid integer value").
QString GetMod10RecursiveDigit(const QString& digits);

}  // namespace vd
