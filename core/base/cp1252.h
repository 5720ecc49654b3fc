#pragma once
// Windows-1252 at the boundary of files and devices that need it (ticket printers, pole
// displays, bank files, older ini files). Inside the program every text is Unicode.
#include <QByteArray>
#include <QString>

namespace vd {

QString fromCp1252(const QByteArray& bytes);
// Characters that the code page lacks become '?'.
QByteArray toCp1252(const QString& text);
// Text files of older installations are Windows-1252; newer ones are UTF-8.
QString decodeTextFile(const QByteArray& bytes);

}  // namespace vd
