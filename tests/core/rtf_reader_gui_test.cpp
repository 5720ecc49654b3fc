// The RTF of letter templates read into a text document: formatting by group, characters by
// code page and by number, and the destinations that are no text.
#include "core/letters/rtf_reader.h"
#include "core/letters/template_merge.h"

#include <QTextBlock>
#include <QTextDocument>
#include <gtest/gtest.h>
#include "tests/support/gtest_qt.h"

using namespace vd;

namespace {

// The text of the document with bold runs in [ ] and italic runs in / /.
QString marked(const QTextDocument& doc) {
    // Blocks are joined by '|', and Qt splits a block into one fragment per run of equal
    // formatting, so each pair of marks covers one whole run.
    QString out;
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next()) {
        if (b != doc.begin()) out += QLatin1Char('|');
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            const QTextFragment f = it.fragment();
            QString t = f.text();
            // Italic is wrapped before bold, so a run with both always reads "[/both/]", and the
            // expected strings rely on that nesting.
            if (f.charFormat().fontItalic()) t = QLatin1Char('/') + t + QLatin1Char('/');
            if (f.charFormat().fontWeight() >= QFont::Bold) t = QLatin1Char('[') + t + QLatin1Char(']');
            out += t;
        }
    }
    return out;
}

}  // namespace

TEST(RtfReader, ReadsTextFormattingAndCharacters) {
    struct Case {
        const char* rtf;
        const char16_t* text;
    } cases[] = {
        {R"({\rtf1\ansi Plain {\b bold} plain\b again\b0  off})", u"Plain [bold] plain[again] off"},
        {R"({\rtf1 {\i it {\b both}} \plain end})", u"/it /[/both/] end"},
        {R"({\rtf1\ansi\ansicpg1252 Caf\'e9 \'80})", u"Café €"},
        {R"({\rtf1\ansi\ansicpg1251 \'e4\'e0})", u"да"},
        {R"({\rtf1 Price \u8364? 5})", u"Price € 5"},
        {R"({\rtf1\uc2 x\u8364 ab y})", u"x€ y"},
        {R"({\rtf1 \u-3913? })", u"\xF0B7 "},
        {R"({\rtf1{\fonttbl{\f0 Arial;}}{\colortbl;\red0\green0\blue0;}{\stylesheet{\s0 Normal;}}{\info{\author Club}})"
         R"({\*\generator Writer;}{\*\unknownthing hidden}visible\par next\line line\tab tab})",
         u"visible|next\u2028line\ttab"},
        {R"({\rtf1 a\{b\}c\\d})", u"a{b}c\\d"},
        {"plain text", u"plain text"},
    };
    for (const Case& c : cases) {
        // A fresh document for each case, so no text or formatting carries over.
        QTextDocument doc;
        ReadRtfInto(doc, QString::fromUtf8(c.rtf));
        EXPECT_EQ(marked(doc), QString::fromUtf16(c.text)) << c.rtf;
    }
}

TEST(RtfReader, KeepsAlignmentAndSizePerParagraph) {
    QTextDocument doc;
    ReadRtfInto(doc, QStringLiteral(R"({\rtf1\pard\qc Title\par\pard Body {\fs40 big}\par\qr right})"));
    // Two \par make three blocks; the later lookups by number need all of them, hence the ASSERT.
    ASSERT_EQ(doc.blockCount(), 3);
    EXPECT_EQ(doc.findBlockByNumber(0).blockFormat().alignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
    // \pard ends the centring of the title.
    EXPECT_EQ(doc.findBlockByNumber(1).blockFormat().alignment() & Qt::AlignHorizontal_Mask, Qt::AlignLeft);
    EXPECT_EQ(doc.findBlockByNumber(2).blockFormat().alignment() & Qt::AlignHorizontal_Mask, Qt::AlignRight);
    QTextBlock body = doc.findBlockByNumber(1);
    auto it = body.begin();
    // No \fs comes before "Body ", so it has the default 12 points; \fs counts half points, so
    // \fs40 gives 20.
    EXPECT_DOUBLE_EQ(it.fragment().charFormat().fontPointSize(), 12.0);
    ++it;
    EXPECT_EQ(it.fragment().text(), QStringLiteral("big"));
    EXPECT_DOUBLE_EQ(it.fragment().charFormat().fontPointSize(), 20.0);
}

TEST(RtfReader, BlockMarkersAreReplacedInPlaceOrRemoved) {
    TagTable tags;
    tags.add(86, QStringLiteral("Comments"));
    tags.add(99, QStringLiteral("Nothing"));
    QTextDocument doc;
    ReadRtfInto(doc, QStringLiteral(R"({\rtf1 A ~[Comments]~ B ~[Nothing]~ C ~[comments]~ D ~[Comments]~})"));
    ExpandBlockMarkers(doc, tags, [](int tag, QTextCursor& cursor) {
        // False means nothing was inserted: the marker still goes, leaving the two spaces around
        // it, as in "B  C".
        if (tag != 86) return false;
        cursor.insertText(QStringLiteral("note ~[Comments]~"));  // not expanded again
        return true;
    });
    // The lower-case marker gets no note and is removed too, so the names are matched by case.
    EXPECT_EQ(doc.toPlainText(), QStringLiteral("A note ~[Comments]~ B  C  D note ~[Comments]~"));
}
