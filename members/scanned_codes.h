#pragma once
// Codes typed by keyboard-wedge scanners under another keyboard layout than the one they were
// set up for: the characters that layout has on the digit keys are mapped back to digits.
#include <QString>
#include <QStringList>

namespace vd {

// The digit whose mapping character (one of ten texts, digit 0 first) equals the character
// exactly; the highest digit wins when several match; "0" when none does.
QString MapScannerCharToDigit(QChar c, const QStringList& mapping);
// Codes of two or more characters: "0".."9" and "A".."F" stay, any other character is mapped
// to its digit. A leading "4" or "$" is a prefix that is kept as it is, and a "4" becomes "$"
// when a character was mapped. A code that needs no mapping comes back unchanged.
QString NormalizeScannedCode(const QString& code, const QStringList& mapping, bool conversionOff);
// The same with the workstation's settings Barcode0..Barcode9 and NotUseBarcodeConversion.
QString NormalizeScannedCode(const QString& code);

}  // namespace vd
