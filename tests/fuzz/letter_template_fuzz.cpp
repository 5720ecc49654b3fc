// Letter templates are files the club writes: any bytes must read as RTF and merge without a
// crash or a hang. A plain text written as RTF (its specials escaped, lines as paragraphs, other
// characters by number) reads back as the text; merging with no tag values changes nothing but
// the marker characters of the placeholders.
#include "core/letters/rtf_reader.h"
#include "core/letters/template_merge.h"
#include "tests/fuzz/fuzz_check.h"

using namespace vd;

namespace {

QString asRtf(const QString& text) {
    QString rtf = QStringLiteral("{\\rtf1\\ansi ");
    for (QChar c : text) {
        const char16_t u = c.unicode();
        if (u == '\\' || u == '{' || u == '}') rtf += QLatin1Char('\\') + c;
        else if (u == '\n') rtf += QStringLiteral("\\par ");
        else if (u >= 0x20 && u < 0x7F) rtf += c;
        else rtf += QStringLiteral("\\u%1?").arg(int(qint16(u)));
    }
    return rtf + QLatin1Char('}');
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QString input = QString::fromUtf8(fuzz::bytesOf(data, size));

    // Anything at all reads.
    (void)RtfToPlainText(input);
    (void)RtfToPlainText(QStringLiteral("{\\rtf1 ") + input);

    // A text written as RTF comes back. Controls, separators and unpaired halves of characters
    // have no plain form; the text is cut to what has one.
    QString text;
    for (QChar c : input)
        if ((c.isPrint() && !c.isSurrogate() && c != QChar(QChar::Nbsp) && c != QChar(QChar::ObjectReplacementCharacter) &&
             c.unicode() != 0xFDD0 && c.unicode() != 0xFDD1 && c.category() != QChar::Separator_Line &&
             c.category() != QChar::Separator_Paragraph) || c == QLatin1Char('\n'))
            text += c;
    FUZZ_CHECK_EQ(RtfToPlainText(asRtf(text)), text);

    // Without values every placeholder becomes a block marker in place: same length, only the
    // marker characters changed.
    TagTable tags;
    tags.add(1, QStringLiteral("A"));
    tags.add(2, QStringLiteral("b c"));
    const QString merged = ReplaceTemplatePlaceholders(tags, input, [](int) { return std::optional<QString>(); });
    FUZZ_CHECK_EQ(int(merged.size()), int(input.size()));
    for (qsizetype i = 0; i < input.size(); ++i)
        if (merged.at(i) != input.at(i) && !(input.at(i) == QLatin1Char('@') && merged.at(i) == QLatin1Char('~')))
            fuzz::fail("only '@' of a marker turns into '~'", __FILE__, __LINE__, "  in: " + fuzz::visible(input) + "\n  out: " + fuzz::visible(merged));
    // With a value that holds a placeholder again, the merge still ends.
    (void)ReplaceTemplatePlaceholders(tags, input, [](int) { return std::optional<QString>(QStringLiteral("@[A]@@[b c]@")); });
    return 0;
}
