/*
 * Reads RTF into a QTextDocument in one pass over the characters, and escapes plain text for use
 * inside RTF. Braces push and pop a copy of the formatting state, so what a group changes in it
 * ends with the group. Text collects in a buffer and enters the document as one run with the state
 * in force, which is why the buffer must be flushed before bold, italic, underline, size or
 * alignment changes.
 */
#include "core/letters/rtf_reader.h"

#include "core/base/cp1252.h"

#include <QStringDecoder>
#include <QTextBlockFormat>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextDocument>
#include <vector>

namespace vd {

namespace {

// Copied whole at each '{', so a nested group starts with its parent's formatting. That includes
// skip: groups inside a skipped destination are skipped too.
struct GroupState {
    bool bold = false;
    bool italic = false;
    bool underline = false;
    int halfPoints = 24;  // \fs: the RTF default of 12 points
    Qt::Alignment align = Qt::AlignLeft;
    bool skip = false;    // inside a destination that is not text
    int uc = 1;           // characters of fallback after \uN
};

bool isSkippedDestination(const QString& word) {
    static const char* const skipped[] = {"fonttbl", "colortbl", "stylesheet", "info", "pict", "header", "footer",
                                          "headerl", "headerr", "headerf", "footerl", "footerr", "footerf", "listtable",
                                          "listoverridetable", "revtbl", "rsidtbl", "xmlnstbl", "filetbl", "object",
                                          "themedata", "colorschememapping", "latentstyles", "datastore", "generator"};
    for (const char* s : skipped)
        if (word == QLatin1String(s)) return true;
    return false;
}

class RtfReader {
public:
    RtfReader(QTextDocument& doc, const QString& text) : text_(text), cursor_(&doc) {}

    void run() {
        stack_.push_back(GroupState{});
        // The document already has a first block that newParagraph did not create, so its
        // alignment is set here.
        applyBlockFormat();
        while (pos_ < text_.size()) {
            const QChar c = text_.at(pos_);
            if (c == QLatin1Char('{')) {
                flush();
                ++pos_;
                stack_.push_back(stack_.back());
                destinationPending_ = true;
                continue;
            }
            if (c == QLatin1Char('}')) {
                // The buffered text belongs to the closing group and must go out before its state
                // is popped.
                flush();
                ++pos_;
                // The bottom state stays even after a surplus '}', because st() needs a non-empty
                // stack.
                if (stack_.size() > 1) stack_.pop_back();
                destinationPending_ = false;
                continue;
            }
            if (c == QLatin1Char('\\')) {
                controlSequence();
                continue;
            }
            ++pos_;
            destinationPending_ = false;
            if (c == QLatin1Char('\r') || c == QLatin1Char('\n')) continue;
            addChar(c);
        }
        flush();
    }

private:
    GroupState& st() { return stack_.back(); }

    void addChar(QChar c) {
        if (st().skip) return;
        if (ucSkip_ > 0) {
            --ucSkip_;
            return;
        }
        pending_.append(c);
    }

    void flush() {
        if (pending_.isEmpty()) return;
        QTextCharFormat f;
        f.setFontWeight(st().bold ? QFont::Bold : QFont::Normal);
        f.setFontItalic(st().italic);
        f.setFontUnderline(st().underline);
        f.setFontPointSize(st().halfPoints / 2.0);
        cursor_.insertText(pending_, f);
        pending_.clear();
    }

    void applyBlockFormat() {
        QTextBlockFormat b = cursor_.blockFormat();
        b.setAlignment(st().align);
        cursor_.setBlockFormat(b);
    }

    // `pageBreak`: the new paragraph starts a new page.
    void newParagraph(bool pageBreak = false) {
        flush();
        // Starts from a fresh format, so a page break set on the preceding paragraph does not
        // carry over.
        QTextBlockFormat b;
        b.setAlignment(st().align);
        if (pageBreak) b.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
        cursor_.insertBlock(b);
    }

    void setAlign(Qt::Alignment a) {
        flush();
        st().align = a;
        applyBlockFormat();
    }

    // Splits \fs28 into the word fs and the number 28 and swallows one space after it, so \fs28 Hi
    // leaves just Hi as text. A backslash at the very end of the input is ignored.
    void controlSequence() {
        ++pos_;  // the backslash
        if (pos_ >= text_.size()) return;
        const QChar c = text_.at(pos_);
        if (!c.isLetter() || c.unicode() > 0x7f) {
            ++pos_;
            controlSymbol(c);
            return;
        }
        const qsizetype start = pos_;
        while (pos_ < text_.size() && text_.at(pos_).unicode() < 0x80 && text_.at(pos_).isLetter()) ++pos_;
        const QString word = text_.mid(start, pos_ - start);
        bool hasParam = false;
        int param = 0;
        const qsizetype numStart = pos_;
        if (pos_ < text_.size() && text_.at(pos_) == QLatin1Char('-')) ++pos_;
        while (pos_ < text_.size() && text_.at(pos_).isDigit() && text_.at(pos_).unicode() < 0x80) ++pos_;
        // A lone minus is no number: the position goes back, and in \b-x the hyphen is read as
        // text.
        if (pos_ > numStart && !(pos_ == numStart + 1 && text_.at(numStart) == QLatin1Char('-'))) {
            hasParam = true;
            param = text_.mid(numStart, pos_ - numStart).toInt();
        } else {
            pos_ = numStart;
        }
        if (pos_ < text_.size() && text_.at(pos_) == QLatin1Char(' ')) ++pos_;  // the delimiter belongs to the word
        controlWord(word, hasParam, param);
    }

    void controlSymbol(QChar c) {
        const bool atDestinationStart = destinationPending_;
        destinationPending_ = false;
        switch (c.unicode()) {
        case '*':
            if (atDestinationStart) st().skip = true;
            return;
        case '\'': {
            // Two hex digits stand for one byte in the document's code page: \'e9 is é in 1252.
            // Two characters that are not a hex number are consumed without output.
            const QString hex = text_.mid(pos_, 2);
            pos_ += hex.size();
            bool ok = false;
            const int byte = hex.toInt(&ok, 16);
            if (!ok) return;
            addChar(decodeByte(char(byte)));
            return;
        }
        case '~': addChar(QChar(0x00A0)); return;
        case '_': addChar(QChar(0x2011)); return;
        case '-': return;  // optional hyphen
        case '\r':
        case '\n':
            // With a CR LF pair the CR makes the paragraph, and run() then passes over the LF.
            if (!st().skip) newParagraph();
            return;
        default: addChar(c); return;  // \\ \{ \} and any other symbol stand for themselves
        }
    }

    void controlWord(const QString& w, bool hasParam, int param) {
        const bool atDestinationStart = destinationPending_;
        destinationPending_ = false;
        // A listed word opens a destination only straight after '{': {\info ...} is dropped as a
        // whole, while \info later in a group is ignored like an unknown word and the text after
        // it stays.
        if (atDestinationStart && isSkippedDestination(w)) {
            st().skip = true;
            return;
        }
        if (w == QLatin1String("ansicpg") && hasParam) {
            codePage_ = param;
            return;
        }
        if (w == QLatin1String("uc")) {
            st().uc = hasParam ? std::max(0, param) : 1;
            return;
        }
        if (w == QLatin1String("u") && hasParam) {
            // The number is a signed 16-bit value: -3 means 65533, U+FFFD. A character beyond 16
            // bits comes as two such words, whose halves meet in the buffer.
            const int unit = param < 0 ? param + 65536 : param;
            if (!st().skip && ucSkip_ == 0) pending_.append(QChar(char16_t(unit)));
            ucSkip_ = st().uc;
            return;
        }
        if (st().skip) return;
        const bool on = !hasParam || param != 0;
        // Cells end in a tab and rows in a new paragraph, so a table comes out as tabbed lines.
        if (w == QLatin1String("par")) newParagraph();
        else if (w == QLatin1String("page")) newParagraph(true);
        else if (w == QLatin1String("line")) addChar(QChar(QChar::LineSeparator));
        else if (w == QLatin1String("tab") || w == QLatin1String("cell")) addChar(QLatin1Char('\t'));
        else if (w == QLatin1String("row")) newParagraph();
        else if (w == QLatin1String("b")) { flush(); st().bold = on; }
        else if (w == QLatin1String("i")) { flush(); st().italic = on; }
        else if (w == QLatin1String("ul")) { flush(); st().underline = on; }
        else if (w == QLatin1String("ulnone")) { flush(); st().underline = false; }
        else if (w == QLatin1String("fs")) { flush(); st().halfPoints = hasParam && param > 0 ? param : 24; }
        else if (w == QLatin1String("plain")) {
            flush();
            st().bold = st().italic = st().underline = false;
            st().halfPoints = 24;
        }
        else if (w == QLatin1String("pard")) setAlign(Qt::AlignLeft);
        else if (w == QLatin1String("ql")) setAlign(Qt::AlignLeft);
        else if (w == QLatin1String("qc")) setAlign(Qt::AlignHCenter);
        else if (w == QLatin1String("qr")) setAlign(Qt::AlignRight);
        else if (w == QLatin1String("qj")) setAlign(Qt::AlignJustify);
        else if (w == QLatin1String("emdash")) addChar(QChar(0x2014));
        else if (w == QLatin1String("endash")) addChar(QChar(0x2013));
        else if (w == QLatin1String("bullet")) addChar(QChar(0x2022));
        else if (w == QLatin1String("lquote")) addChar(QChar(0x2018));
        else if (w == QLatin1String("rquote")) addChar(QChar(0x2019));
        else if (w == QLatin1String("ldblquote")) addChar(QChar(0x201C));
        else if (w == QLatin1String("rdblquote")) addChar(QChar(0x201D));
        // any other word: formatting this reader does not keep
    }

    // Falls back to 1252 when the code page has no decoder or the single byte does not decode in
    // it.
    QChar decodeByte(char byte) {
        const QByteArray one(1, byte);
        if (codePage_ == 1252 || codePage_ <= 0) return fromCp1252(one).at(0);
        QStringDecoder decoder(QByteArray("windows-" + QByteArray::number(codePage_)).constData());
        if (decoder.isValid()) {
            const QString s = decoder.decode(one);
            if (!s.isEmpty() && !decoder.hasError()) return s.at(0);
        }
        return fromCp1252(one).at(0);
    }

    const QString& text_;
    QTextCursor cursor_;
    std::vector<GroupState> stack_;
    QString pending_;
    qsizetype pos_ = 0;
    int codePage_ = 1252;
    int ucSkip_ = 0;
    bool destinationPending_ = false;  // just after '{': a destination word may follow
};

}  // namespace

// White space before the opening brace is allowed.
bool IsRtfText(const QString& text) { return text.trimmed().startsWith(QLatin1String("{\\rtf")); }

// Replaces the whole content of the document; text that is not RTF goes in unformatted.
void ReadRtfInto(QTextDocument& document, const QString& rtf) {
    document.clear();
    if (!IsRtfText(rtf)) {
        document.setPlainText(rtf);
        return;
    }
    RtfReader(document, rtf).run();
}

// Parses into a temporary document and keeps only its text, so formatting is lost while paragraphs
// and \line breaks both come out as line ends.
QString RtfToPlainText(const QString& rtf) {
    QTextDocument doc;
    ReadRtfInto(doc, rtf);
    QString text = doc.toPlainText();
    text.replace(QChar(QChar::LineSeparator), QLatin1Char('\n'));
    text.replace(QChar(QChar::Nbsp), QLatin1Char(' '));
    return text;
}

// Yields a fragment, not a document: no header is written and a leading '{' is escaped, so
// IsRtfText rejects the result on its own. CR is dropped and LF becomes \line, so CR LF gives one
// break.
QString RtfEscapeText(const QString& text) {
    QString rtf;
    rtf.reserve(text.size());
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (u == '\\' || u == '{' || u == '}') rtf += QLatin1Char('\\') + c;
        else if (u == '\n') rtf += QStringLiteral("\\line ");
        else if (u == '\t') rtf += QStringLiteral("\\tab ");
        else if (u == '\r') continue;
        else if (u >= 0x20 && u < 0x7F) rtf += c;
        else rtf += QStringLiteral("\\u%1?").arg(int(qint16(u)));
    }
    return rtf;
}

}  // namespace vd
