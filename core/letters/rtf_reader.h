#pragma once
// A small reader of the RTF that letter templates are written in: enough of it to print a
// merged letter as its author laid it out. It knows groups, paragraphs, page breaks (the
// paragraph after \page begins a new page) and line breaks, tabs,
// bold, italic and underline with their "0" forms, the font size, paragraph alignment, 8-bit
// characters in the document's code page (\ansicpg, Windows-1252 when none is given) and
// Unicode characters with their fallback skipped. Font, colour and style tables, document
// information, pictures and every destination marked optional (\*) are passed over; any other
// control word is ignored, so an unknown word never shows up as text.
#include <QString>

class QTextDocument;

namespace vd {

// Replaces the document's content by the RTF text. A text that does not start like RTF is
// taken as plain text, line by line.
void ReadRtfInto(QTextDocument& document, const QString& rtf);

// The text starts like RTF ("{\\rtf"); any other is read as plain text.
bool IsRtfText(const QString& text);

// The RTF source of a plain text, to put into RTF where text belongs: "\\", "{" and "}" escaped,
// line breaks as \line, tabs as \tab, every other character outside printable ASCII by its
// number, so no value can open or close a group or start a control word.
QString RtfEscapeText(const QString& text);

// The plain text of an RTF text, paragraphs separated by '\n' (for mail bodies and checks).
QString RtfToPlainText(const QString& rtf);

}  // namespace vd
