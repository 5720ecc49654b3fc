// Every message, caption and help number the program passes to the text routines has its
// English text in the shipped data: a number without one shows an empty box, label or refusal.
// The source tree is read at test time, so a new file or a new call is checked without
// anything to register.
#include "core/db/shipped_texts.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <gtest/gtest.h>
#include <map>
#include <optional>
#include <set>
#include <tuple>
#include <vector>
#include "tests/support/gtest_qt.h"

using namespace vd;

namespace {

// Each kind pairs with one shipped table in the last test, and textRoutines() says which kind a
// call's number belongs to.
enum class Kind { Message, Caption, Help };

// The words do double duty: describe() builds the strings the scan test compares with, such as
// "help text 78", and the final report prints them. Changing one means changing the expected sets
// too.
const char* kindName(Kind k) {
    switch (k) {
    case Kind::Message: return "message";
    case Kind::Caption: return "caption";
    case Kind::Help: return "help text";
    }
    // Reached only for a value outside the enumerators, as each case returns.
    return "";
}

// One place where a number is used. The order covers all three fields, so in a std::set the same
// number twice on one line counts once, while uses on different lines stay apart and are each
// named in the report.
struct TextUse {
    Kind kind;
    int number;
    QString where;  // file:line
    bool operator<(const TextUse& o) const {
        return std::tie(kind, number, where) < std::tie(o.kind, o.number, o.where);
    }
};

// A routine (or a helper of one file) whose argument `arg` is a text number of `kind`;
// `list` when that argument is a braced list of numbers.
struct Routine {
    // Entries are filled by position, {kind, arg, minArgs, maxArgs, list}, so the order of these
    // members matters. A call with fewer than minArgs or more than maxArgs arguments is taken for
    // another function of the same name and skipped.
    Kind kind;
    int arg = 0;
    int minArgs = 1;
    int maxArgs = 1;
    bool list = false;
};

// The starting set of routines, built once. scanFile() works on a copy to which it adds the
// helpers of the file in hand. A routine that is neither listed here nor recognised as a helper
// has its calls passed over.
const std::map<QString, Routine>& textRoutines() {
    static const std::map<QString, Routine> r = [] {
        std::map<QString, Routine> m;
        for (const char* n : {"GetMessageText", "FindMessageText", "ShowErrorMessage", "ShowInfoMessage",
                              "ConfirmMessage", "ConfirmDeleteMessage", "planErrorMessage", "planInfoMessage",
                              "planConfirmMessage"})
            m[QString::fromLatin1(n)] = {Kind::Message, 0, 1, 1};
        m[QStringLiteral("GetMessageTextNative")] = {Kind::Message, 0, 1, 2};
        m[QStringLiteral("GetCaption")] = {Kind::Caption, 0, 1, 1};
        m[QStringLiteral("GetCaptionNative")] = {Kind::Caption, 0, 1, 2};
        m[QStringLiteral("GetHelpText")] = {Kind::Help, 0, 1, 1};
        m[QStringLiteral("GetHelpUrl")] = {Kind::Help, 0, 1, 1};
        return m;
    }();
    return r;
}

// The source with comments and the insides of string and character literals blanked out,
// line breaks kept, so that a number in a comment or a text is never taken for a use.
QString blankCommentsAndStrings(const QString& s) {
    // Blanking replaces characters one for one and never shortens the text, so a position in the
    // result is the same position in the source. lineOf() depends on this to give the right line.
    QString out = s;
    const int n = int(s.size());
    // The end may lie past the text, since skipping an escaped character moves two places at once;
    // hence the check against n.
    auto blank = [&](int from, int to) {
        for (int i = from; i < to && i < n; ++i)
            if (out[i] != QLatin1Char('\n')) out[i] = QLatin1Char(' ');
    };
    int i = 0;
    while (i < n) {
        const QChar c = s[i];
        const QChar next = i + 1 < n ? s[i + 1] : QChar();
        if (c == QLatin1Char('/') && next == QLatin1Char('/')) {
            int e = int(s.indexOf(QLatin1Char('\n'), i));
            if (e < 0) e = n;
            blank(i, e);
            i = e;
        } else if (c == QLatin1Char('/') && next == QLatin1Char('*')) {
            int e = int(s.indexOf(QStringLiteral("*/"), i + 2));
            e = e < 0 ? n : e + 2;
            blank(i, e);
            i = e;
        } else if (c == QLatin1Char('R') && next == QLatin1Char('"') && (i == 0 || !s[i - 1].isLetterOrNumber())) {
            // A raw string must be recognised at its R: read as an ordinary literal it would end
            // at the first quote inside it. What stands between the quote and the bracket is the
            // delimiter, so R"x(a "b")x" ends at )x" and not at the inner quote.
            const int open = int(s.indexOf(QLatin1Char('('), i + 2));
            if (open < 0) break;
            const QString close = QLatin1Char(')') + s.mid(i + 2, open - i - 2) + QLatin1Char('"');
            int e = int(s.indexOf(close, open));
            e = e < 0 ? n : e + int(close.size());
            blank(i + 2, e - 1);
            i = e;
        } else if (c == QLatin1Char('"') || (c == QLatin1Char('\'') && !(i > 0 && s[i - 1].isLetterOrNumber()))) {
            // An apostrophe directly after a letter or digit does not get here, so the separator
            // in 1'000 opens no literal. A backslash skips the next character too, so \" does not
            // end the text. The search also stops at a line break, which keeps an unclosed quote
            // from blanking the following lines.
            int e = i + 1;
            while (e < n && s[e] != c && s[e] != QLatin1Char('\n')) e += s[e] == QLatin1Char('\\') ? 2 : 1;
            // The quotes themselves stay. A text argument is therefore still a non-empty argument,
            // and the arguments after it keep their places when they are counted.
            blank(i + 1, e);
            i = e + 1;
        } else {
            ++i;
        }
    }
    return out;
}

int lineOf(const QString& s, qsizetype pos) { return int(s.left(pos).count(QLatin1Char('\n'))) + 1; }

// The position just after the bracket that closes the one at `open`; -1 when none does.
int matchingClose(const QString& s, int open) {
    // One counter serves all three kinds of bracket. The text must already be blanked, or a
    // bracket inside a string would upset the depth, and `open` must point at an opening bracket.
    // For "f(a)" with open 1 the result is 4.
    int depth = 0;
    for (int i = open; i < s.size(); ++i) {
        const QChar c = s[i];
        if (c == QLatin1Char('(') || c == QLatin1Char('{') || c == QLatin1Char('[')) ++depth;
        else if (c == QLatin1Char(')') || c == QLatin1Char('}') || c == QLatin1Char(']')) {
            if (--depth == 0) return i + 1;
        }
    }
    return -1;
}

// The arguments of the call or braces whose bracket is at `open`, split at the commas outside
// brackets: where each starts (its first non-blank) and its text.
std::vector<std::pair<int, QString>> argumentSpans(const QString& s, int open) {
    // `end` is one past the closing bracket, so the loop below and the last argument both stop at
    // end - 1. An unclosed bracket gives no arguments at all.
    const int end = matchingClose(s, open);
    if (end < 0) return {};
    std::vector<std::pair<int, QString>> args;
    auto take = [&](int from, int to) {
        while (from < to && s[from].isSpace()) ++from;
        // The start is kept as a position in the whole text, so a caller can pass it back in as
        // `open` when the argument is itself a braced list, and can find its line.
        args.emplace_back(from, s.mid(from, to - from).trimmed());
    };
    // For "(a, {1, 2}, b)" the comma between 1 and 2 is seen at depth 1 and passed over, which
    // leaves three arguments: a, {1, 2} and b.
    int depth = 0, start = open + 1;
    for (int i = open + 1; i < end - 1; ++i) {
        const QChar c = s[i];
        if (c == QLatin1Char('(') || c == QLatin1Char('{') || c == QLatin1Char('[')) ++depth;
        else if (c == QLatin1Char(')') || c == QLatin1Char('}') || c == QLatin1Char(']')) --depth;
        else if (c == QLatin1Char(',') && depth == 0) {
            take(start, i);
            start = i + 1;
        }
    }
    // Empty brackets give an empty list, not one empty argument. After a comma the last piece is
    // taken even when blank, so "{1, 2,}" gives three items; the blank third one later resolves to
    // no number.
    if (!s.mid(start, end - 1 - start).trimmed().isEmpty() || !args.empty()) take(start, end - 1);
    return args;
}

// The texts alone, for callers that report the position of the call instead of that of the
// argument.
QStringList callArguments(const QString& s, int open) {
    QStringList out;
    for (const auto& a : argumentSpans(s, open)) out << a.second;
    return out;
}

// The whole-number constants a text declares: `constexpr int kName = 12;`.
QHash<QString, int> intConstants(const QString& code) {
    // The value must be plain decimal digits followed by a semicolon or comma, so a constant set
    // from an expression or a hexadecimal number is not collected.
    static const QRegularExpression re(QStringLiteral(
        R"(\b(?:constexpr|const)\s+(?:unsigned\s+|signed\s+)?(?:int|short|long|qint32|int32_t)\s+(\w+)\s*=\s*(\d+)\s*[;,])"));
    QHash<QString, int> out;
    for (auto it = re.globalMatch(code); it.hasNext();) {
        const auto m = it.next();
        // A name declared twice in one text keeps its last value.
        out.insert(m.captured(1), m.captured(2).toInt());
    }
    return out;
}

// A constant named as a text number (kMsg..., kMessage..., ...Caption, kHelp...) is one,
// wherever it is used.
std::optional<Kind> kindByName(const QString& name) {
    // After the prefix a capital or digit must follow, so kCapTitle is a caption while kCapacity
    // is not. Message is tried first, so a name fitting two patterns, such as kCapMessage, counts
    // as a message.
    static const QRegularExpression msg(QStringLiteral(R"(^k(Msg|Message)[A-Z0-9]|^k\w+(Message|Msg)$)"));
    static const QRegularExpression cap(QStringLiteral(R"(^k(Cap|Caption)[A-Z0-9]|^k\w+Caption$)"));
    static const QRegularExpression help(QStringLiteral(R"(^kHelp[A-Z0-9]|^k\w*HelpText$)"));
    if (msg.match(name).hasMatch()) return Kind::Message;
    if (cap.match(name).hasMatch()) return Kind::Caption;
    if (help.match(name).hasMatch()) return Kind::Help;
    return std::nullopt;
}

struct TextField {
    Kind kind;
    // Counted from 0. In a struct {const char* component; TextRole role; int caption;} the caption
    // has position 2.
    int position;  // among the struct's data members, as a row's braces list them
};

// Collects the text numbers used by a set of files. Call addHeader() for all headers before the
// first scanFile(), because scanFile() resolves names against what has been gathered so far and
// does not go back. scanFile() itself adds only to uses_; the constants, structs and helpers it
// finds in a file are dropped when it returns, so they cannot affect the next file. Headers must
// also go through scanFile() to have their own uses counted.
class SourceScan {
public:
    // The constants and the row structs that headers declare are seen by every file that
    // includes them.
    void addHeader(const QString& source) {
        const QString code = blankCommentsAndStrings(source);
        // When two headers declare a row struct of the same name, the one added later replaces the
        // earlier.
        addStructs(code, structs_);
        const QHash<QString, int> c = intConstants(code);
        // A name that has different values in two headers is marked before the new value
        // overwrites the old one. It stays marked, and resolve() then gives no number for it,
        // since nothing here tells which header a file includes.
        for (auto it = c.begin(); it != c.end(); ++it) {
            if (headerConstants_.contains(it.key()) && headerConstants_.value(it.key()) != it.value())
                ambiguous_.insert(it.key());
            headerConstants_.insert(it.key(), it.value());
        }
    }

    void scanFile(const QString& file, const QString& source) {
        // All passes below search the blanked text, whose positions match those of the source.
        const QString code = blankCommentsAndStrings(source);
        const QHash<QString, int> local = intConstants(code);
        auto at = [&](qsizetype pos) { return file + QLatin1Char(':') + QString::number(lineOf(code, pos)); };
        // Turns an argument into a number: a literal first, then a constant of this file, then an
        // unambiguous one from a header. Qualifiers are dropped, so vd::kGone is looked up as
        // kGone. Anything else, such as `index + 3` or a variable, gives nothing and is not
        // reported.
        auto resolve = [&](QString arg) -> std::optional<int> {
            bool ok = false;
            const int v = arg.toInt(&ok);
            if (ok) return v;
            arg = arg.section(QStringLiteral("::"), -1);
            if (local.contains(arg)) return local.value(arg);
            if (headerConstants_.contains(arg) && !ambiguous_.contains(arg)) return headerConstants_.value(arg);
            return std::nullopt;
        };
        // 0 stands for "no text" wherever a number is passed (a box with a free text, no refusal).
        auto use = [&](Kind kind, std::optional<int> number, qsizetype pos) {
            // Negative numbers are dropped here as well, and so are arguments that did not
            // resolve.
            if (number && *number > 0) uses_.insert({kind, *number, at(pos)});
        };

        // Named text numbers.
        static const QRegularExpression constant(QStringLiteral(
            R"(\b(?:constexpr|const)\s+(?:int|short|long)\s+(k\w+)\s*=\s*(\d+)\s*[;,])"));
        // The declaration itself counts as a use, even if the constant is passed nowhere in this
        // file, because its name already says which kind of text it numbers.
        for (auto it = constant.globalMatch(code); it.hasNext();) {
            const auto m = it.next();
            if (const auto kind = kindByName(m.captured(1))) use(*kind, m.captured(2).toInt(), m.capturedStart());
        }

        // The routines, and this file's helpers that hand an argument on to one of them.
        std::map<QString, Routine> routines = textRoutines();
        // This has to run before the passes over calls and loops, which both look names up in
        // `routines`.
        findHelpers(code, routines);
        // A name after a dot or an arrow is a member call and is left out, so
        // d.ShowErrorMessage(4) does not count, while a name qualified with :: does. The \w in the
        // lookbehind stops the match from starting in the middle of such a name. A function's own
        // definition matches too, but its argument reads "int message" and resolves to nothing.
        static const QRegularExpression callName(QStringLiteral(R"((?<![\w.>])(\w+)\s*\()"));
        for (auto it = callName.globalMatch(code); it.hasNext();) {
            const auto m = it.next();
            const QString name = m.captured(1);
            const int open = int(m.capturedEnd()) - 1;
            // These two take the table as first argument and the number as second, so the kind
            // depends on the call and they cannot be entries of textRoutines().
            if (name == QLatin1String("TextInLanguage") || name == QLatin1String("lookupText")) {
                const QStringList args = callArguments(code, open);
                if (args.size() < 2) continue;
                static const QHash<QString, Kind> tables = {{QStringLiteral("TextTable::Messages"), Kind::Message},
                                                            {QStringLiteral("TextTable::Captions"), Kind::Caption},
                                                            {QStringLiteral("TextTable::HelpTexts"), Kind::Help}};
                if (tables.contains(args[0])) use(tables.value(args[0]), resolve(args[1]), m.capturedStart());
                continue;
            }
            const auto r = routines.find(name);
            if (r == routines.end()) continue;
            const QStringList args = callArguments(code, open);
            // With a helper label(int c), the call label(57) is counted and label(1, 2) is not.
            if (args.size() < r->second.minArgs || args.size() > r->second.maxArgs) continue;
            // A call of another function of the same name can hand over fewer arguments.
            if (r->second.arg >= args.size()) continue;
            const QString& arg = args[r->second.arg];
            if (r->second.list) {
                // Only numbers written out in the call can be read; a list passed as a variable is
                // skipped.
                if (!arg.startsWith(QLatin1Char('{'))) continue;
                for (const QString& item : arg.mid(1, arg.size() - 2).split(QLatin1Char(',')))
                    use(r->second.kind, resolve(item.trimmed()), m.capturedStart());
            } else {
                use(r->second.kind, resolve(arg), m.capturedStart());
            }
        }

        // for (int c : {3, 1, 83}) ... GetCaption(c) ...; for (int c = 1320; c <= 1326; ++c) ...
        static const QRegularExpression overList(QStringLiteral(
            R"(\bfor\s*\(\s*(?:const\s+)?(?:int|auto)\s+(\w+)\s*:\s*\{([^{}]*)\}\s*\))"));
        // The back reference \1 demands the same variable in the start, the condition and the
        // increment. Loops of another form, or with bounds that are not plain digits, do not
        // match.
        static const QRegularExpression overRange(QStringLiteral(
            R"(\bfor\s*\(\s*int\s+(\w+)\s*=\s*(\d+)\s*;\s*\1\s*(<=?)\s*(\d+)\s*;\s*(?:\+\+\1|\1\+\+)\s*\))"));
        for (auto it = overList.globalMatch(code); it.hasNext();) {
            const auto m = it.next();
            // A loop counts only if its body passes the variable to a routine: for `for (int v :
            // {9, 8}) n += v;` passedOn() finds nothing and 9 and 8 are ignored.
            if (const auto kind = passedOn(m.captured(1), statementAfter(code, int(m.capturedEnd())), routines))
                for (const QString& item : m.captured(2).split(QLatin1Char(',')))
                    use(*kind, resolve(item.trimmed()), m.capturedStart());
        }
        for (auto it = overRange.globalMatch(code); it.hasNext();) {
            const auto m = it.next();
            if (const auto kind = passedOn(m.captured(1), statementAfter(code, int(m.capturedEnd())), routines)) {
                // With "<" the bound itself is not shown. From 1320, `<= 1322` gives 1320, 1321
                // and 1322, while `< 1322` stops at 1321.
                const int last = m.captured(4).toInt() - (m.captured(3) == QLatin1String("<") ? 1 : 0);
                for (int n = m.captured(2).toInt(); n <= last; ++n) use(*kind, n, m.capturedStart());
            }
        }

        // Tables of rows whose field is a text number: {"lbNumber", TextRole::Text, 83}.
        std::map<QString, std::vector<TextField>> structs = structs_;
        // A struct declared in this file takes the place of a header's struct of the same name,
        // for this file only.
        addStructs(code, structs);
        QStringList types;
        for (const auto& entry : structs) types << entry.first;
        // Matches a variable whose type mentions one of the structs, directly or inside a
        // container, and that is set from braces. No bracket, brace or semicolon may come between
        // the name and the equals sign, so a function returning std::vector<Row>& is not taken for
        // a table.
        const QRegularExpression table(QStringLiteral(R"(\b(%1)\b[^;={}()]*=\s*\{)").arg(types.join(QLatin1Char('|'))));
        // Without any struct the alternation would be empty and match at places that have nothing
        // to do with a table.
        if (!types.isEmpty()) {
            for (auto it = table.globalMatch(code); it.hasNext();) {
                const auto m = it.next();
                const std::vector<TextField>& fields = structs.at(m.captured(1));
                auto rows = argumentSpans(code, int(m.capturedEnd()) - 1);
                // Tells std::array's extra braces from a table with a single row. {{{145, ""}, {0,
                // "< >"}}} has one item made up wholly of braced items, so those become the rows.
                // {{"rg", {41, 42}}} also has one item, but its first cell is a text, so it stays
                // a row.
                auto braced = [](const auto& spans) {
                    for (const auto& sp : spans)
                        if (!sp.second.startsWith(QLatin1Char('{'))) return false;
                    return !spans.empty();
                };
                // std::array's double braces: one item whose items are all rows.
                if (rows.size() == 1 && rows[0].second.startsWith(QLatin1Char('{')) &&
                    braced(argumentSpans(code, rows[0].first)))
                    rows = argumentSpans(code, rows[0].first);
                for (const auto& [rowAt, row] : rows) {
                    // An item without braces is not a row. This also passes over a single struct
                    // set from braces, whose items are its cells.
                    if (!row.startsWith(QLatin1Char('{'))) continue;
                    const auto cells = argumentSpans(code, rowAt);
                    for (const TextField& f : fields) {
                        // A row may leave out trailing members that have defaults, so it can be
                        // shorter than the struct.
                        if (f.position >= int(cells.size())) continue;
                        const auto& [cellAt, cell] = cells[f.position];
                        // A cell in braces belongs to a field that holds a list: {41, 42} is
                        // recorded as two numbers, each at its own position.
                        if (!cell.startsWith(QLatin1Char('{'))) use(f.kind, resolve(cell), cellAt);
                        else
                            for (const auto& item : argumentSpans(code, cellAt)) use(f.kind, resolve(item.second), item.first);
                    }
                }
            }
        }

        // A result that carries the number of the message to show: result.message = 367;
        static const QRegularExpression field(QStringLiteral(R"((?:\.|->)(message|caption)\s*=\s*(\d+)\s*;)"));
        // Only digits directly after the equals sign count; a constant or a variable assigned to
        // such a field is not looked up.
        for (auto it = field.globalMatch(code); it.hasNext();) {
            const auto m = it.next();
            use(m.captured(1) == QLatin1String("message") ? Kind::Message : Kind::Caption, m.captured(2).toInt(),
                m.capturedStart());
        }
    }

    const std::set<TextUse>& uses() const { return uses_; }

private:
    // The statement that follows a loop head: a braced block or up to its semicolon.
    static QString statementAfter(const QString& code, int pos) {
        while (pos < code.size() && code[pos].isSpace()) ++pos;
        // An unclosed block gives the rest of the text, since mid() with -1 runs to the end.
        if (pos < code.size() && code[pos] == QLatin1Char('{')) {
            const int end = matchingClose(code, pos);
            return code.mid(pos, end < 0 ? -1 : end - pos);
        }
        // A semicolon inside brackets or braces, as in the head of a nested `for`, does not end
        // the statement.
        int depth = 0, i = pos;
        for (; i < code.size(); ++i) {
            if (code[i] == QLatin1Char('(') || code[i] == QLatin1Char('{')) ++depth;
            else if (code[i] == QLatin1Char(')') || code[i] == QLatin1Char('}')) --depth;
            else if (code[i] == QLatin1Char(';') && depth <= 0) break;
        }
        return code.mid(pos, i - pos + 1);
    }

    // The kind of text `variable` is used as in `body`: passed whole as the number argument of a
    // routine.
    static std::optional<Kind> passedOn(const QString& variable, const QString& body,
                                        const std::map<QString, Routine>& routines) {
        static const QRegularExpression callName(QStringLiteral(R"((?<![\w.>])(\w+)\s*\()"));
        for (auto it = callName.globalMatch(body); it.hasNext();) {
            const auto m = it.next();
            const auto r = routines.find(m.captured(1));
            // A routine that takes a list cannot be handed a single number, so it says nothing
            // about this variable.
            if (r == routines.end() || r->second.list) continue;
            const QStringList args = callArguments(body, int(m.capturedEnd()) - 1);
            // The argument must be the variable and nothing more: GetCaption(c) counts,
            // GetCaption(c + 1) does not, because the numbers shown would then differ from those
            // in the list. The first routine that fits decides the kind.
            if (args.size() > r->second.arg && args[r->second.arg] == variable) return r->second.kind;
        }
        return std::nullopt;
    }

    // Functions and lambdas of this file that pass one of their parameters (a number, or each
    // number of a list) straight on to a routine. Repeated so that a helper of a helper counts.
    static void findHelpers(const QString& code, std::map<QString, Routine>& routines) {
        // Two forms are matched: `name = [...](params) {` puts a lambda's name in group 1, and
        // `name(params) {` puts a function's name in group 2. The parameters, which may hold no
        // brackets of their own, are in group 3.
        static const QRegularExpression function(QStringLiteral(
            R"((?:\b(\w+)\s*=\s*\[[^\]]*\]|(?<![\w.>])(\w+))\s*\(([^()]*)\)\s*(?:const\s*)?(?:->\s*[\w:<>]+\s*)?\{)"));
        static const QRegularExpression intParam(QStringLiteral(R"(^(?:const\s+)?int\s+(\w+)(\s*=.*)?$)"));
        static const QRegularExpression listParam(QStringLiteral(
            R"(^(?:const\s+)?(?:std::initializer_list|std::vector|QList|QVector)<int>\s*&?\s*(\w+)(\s*=.*)?$)"));
        // `if (...) {` and the like have the same shape as a function definition and must be left
        // out.
        static const QSet<QString> keywords = {QStringLiteral("if"), QStringLiteral("for"), QStringLiteral("while"),
                                               QStringLiteral("switch"), QStringLiteral("catch"),
                                               QStringLiteral("return")};
        // Helpers added earlier in a round already count for those further down the file. Further
        // rounds are needed when a helper stands above the one it calls; three rounds are the
        // limit, and a round that adds nothing ends the search sooner.
        for (int round = 0; round < 3; ++round) {
            bool added = false;
            for (auto it = function.globalMatch(code); it.hasNext();) {
                const auto m = it.next();
                const QString name = m.captured(1).isEmpty() ? m.captured(2) : m.captured(1);
                // A known name is never replaced, so the first helper found under a name stands
                // and a file cannot redefine one of the listed routines.
                if (name.isEmpty() || keywords.contains(name) || routines.count(name)) continue;
                const int open = int(m.capturedEnd()) - 1;
                const int end = matchingClose(code, open);
                if (end < 0) continue;
                const QString body = code.mid(open, end - open);
                QStringList params = m.captured(3).split(QLatin1Char(','));
                for (QString& p : params) p = p.trimmed();
                // Splitting an empty text gives one empty piece, which would otherwise count as a
                // required parameter.
                if (params.size() == 1 && params[0].isEmpty()) params.clear();
                // Parameters without a default give the smallest number of arguments a call may
                // have, and all of them together the largest: (int c, bool bold = false) accepts
                // one or two.
                int required = 0;
                for (const QString& p : params)
                    if (!p.contains(QLatin1Char('='))) ++required;
                for (int i = 0; i < params.size(); ++i) {
                    std::optional<Kind> kind;
                    bool list = false;
                    if (const auto pm = intParam.match(params[i]); pm.hasMatch()) {
                        kind = passedOn(pm.captured(1), body, routines);
                    } else if (const auto lm = listParam.match(params[i]); lm.hasMatch()) {
                        static const QRegularExpression loop(QStringLiteral(
                            R"(\bfor\s*\(\s*(?:const\s+)?(?:int|auto)\s*&?\s*(\w+)\s*:\s*(\w+)\s*\))"));
                        // For a list parameter the body must loop over that very parameter and
                        // pass the loop variable on. The search ends at the first loop that does.
                        for (auto li = loop.globalMatch(body); li.hasNext() && !kind;) {
                            const auto l = li.next();
                            if (l.captured(2) == lm.captured(1))
                                kind = passedOn(l.captured(1), statementAfter(body, int(l.capturedEnd())), routines);
                        }
                        list = true;
                    }
                    if (!kind) continue;
                    // For example `bool refuse(Tx& tx, int message)` that calls
                    // ShowInfoMessage(message) becomes {Message, 1, 2, 2, false}, and refuse(tx,
                    // 279) then counts as message 279.
                    routines[name] = {*kind, i, required, int(params.size()), list};
                    added = true;
                    // One text number per helper: the first parameter that is passed on is the one
                    // recorded.
                    break;
                }
            }
            if (!added) break;
        }
    }

    // The structs whose rows carry text numbers, and at which place of a row's braces.
    static void addStructs(const QString& code, std::map<QString, std::vector<TextField>>& out) {
        // The brace must follow the name directly, so a struct with a base class is not collected.
        static const QRegularExpression head(QStringLiteral(R"(\bstruct\s+(\w+)\s*\{)"));
        static const QRegularExpression member(QStringLiteral(
            R"(^(?:const\s+)?(int|std::vector<int>|std::initializer_list<int>|QList<int>)\s+(\w+)\s*(?:=.*)?$)"));
        // A member counts by its exact name together with its type; an int of any other name only
        // takes up a place in the row.
        static const QHash<QString, Kind> names = {
            {QStringLiteral("caption"), Kind::Caption}, {QStringLiteral("captions"), Kind::Caption},
            {QStringLiteral("message"), Kind::Message}, {QStringLiteral("messages"), Kind::Message},
            {QStringLiteral("helpText"), Kind::Help}};
        for (auto it = head.globalMatch(code); it.hasNext();) {
            const auto m = it.next();
            const int open = int(m.capturedEnd()) - 1;
            const int end = matchingClose(code, open);
            if (end < 0) continue;
            // The data members in order; a function, a type or a static member ends the rows' layout.
            std::vector<TextField> fields;
            int position = 0;
            int depth = 0, start = open + 1;
            for (int i = open + 1; i < end - 1; ++i) {
                const QChar c = code[i];
                if (c == QLatin1Char('(') || c == QLatin1Char('{')) ++depth;
                else if (c == QLatin1Char(')') || c == QLatin1Char('}')) --depth;
                // A declaration ends at a semicolon or closing brace outside inner brackets, so
                // the statements in a function body and the members of a nested type are not read
                // as members of this struct.
                if (depth != 0 || (c != QLatin1Char(';') && c != QLatin1Char('}'))) continue;
                const QString decl = code.mid(start, i - start).trimmed();
                start = i + 1;
                // Functions, statics, aliases and nested types are stepped over without raising
                // `position`, because a row's braces have no cell for them. Members that follow
                // them are still counted.
                if (decl.isEmpty() || decl.contains(QLatin1Char('(')) || decl.startsWith(QLatin1String("static")) ||
                    decl.startsWith(QLatin1String("using")) || c == QLatin1Char('}'))
                    continue;
                // For {const char* component; TextRole role; int caption; int firstIndex = 0;}
                // this stores {Caption, 2}: the members before it raised the position even though
                // they hold no text number.
                if (const auto mm = member.match(decl); mm.hasMatch() && names.contains(mm.captured(2)))
                    fields.push_back({names.value(mm.captured(2)), position});
                ++position;
            }
            // A struct without a text number is left out, which also keeps its name out of the
            // table pattern in scanFile().
            if (!fields.empty()) out[m.captured(1)] = fields;
        }
    }

    // Filled from headers only; scanFile() adds a file's own structs to a copy.
    std::map<QString, std::vector<TextField>> structs_;
    QHash<QString, int> headerConstants_;
    // Names whose value in headerConstants_ must not be used, because headers disagree on it.
    QSet<QString> ambiguous_;
    std::set<TextUse> uses_;
};

// Drops the places and keeps kind and number, so a case can list what it expects without counting
// lines.
std::set<QString> describe(const std::set<TextUse>& uses) {
    std::set<QString> out;
    for (const TextUse& u : uses) out.insert(QStringLiteral("%1 %2").arg(kindName(u.kind)).arg(u.number));
    return out;
}

// Scans one piece of code as if it were a whole file, with the optional header added first as the
// class requires.
std::set<QString> scanOne(const QString& code, const QString& header = QString()) {
    SourceScan scan;
    if (!header.isEmpty()) scan.addHeader(header);
    scan.scanFile(QStringLiteral("x.cpp"), code);
    return describe(scan.uses());
}

// The sets must be equal, so a number the scan wrongly picks up fails a case just as a missed one
// does. A new form of use that SourceScan learns to read needs a case here.
TEST(TextNumbers, ScanFindsTheNumbersPassedAndNothingElse) {
    struct Case {
        const char* what;
        const char* code;
        std::set<QString> expected;
    };
    const std::vector<Case> cases = {
        {"literals in the routines",
         "ShowErrorMessage(12); x = GetCaptionNative(34, lang) + GetMessageTextNative(56); GetHelpUrl(78);",
         {"message 12", "caption 34", "message 56", "help text 78"}},
        {"named constants, used or not",
         "inline constexpr int kMsgNoRoom = 501; constexpr int kCapTitle = 7; constexpr int kReminderMessage = 9;"
         " constexpr int kCancelCaption = 31; constexpr int kHelpFirst = 95; constexpr int kCapacity = 40;",
         {"message 501", "caption 7", "message 9", "caption 31", "help text 95"}},
        {"a constant of any name passed to a routine",
         "constexpr int capSearch = 412; void f() { b->setText(GetCaption(capSearch)); ShowInfoMessage(vd::kGone); }",
         {"caption 412", "message 44"}},
        {"the text tables by name",
         "TextInLanguage(TextTable::Messages, 8, lang); lookupText(TextTable::Captions, 9, c);",
         {"message 8", "caption 9"}},
        {"comments, texts and other calls",
         "// ShowErrorMessage(5)\n /* GetCaption(6) */ s = \"GetCaption(7)\"; QRect(100, 82, 270, 18);"
         " switch (k) { case 57: return 1; } d.ShowErrorMessage(4); GetCaption(index + 3); planInfoMessage(0);",
         {}},
        {"a helper that hands its argument on",
         "QLabel* captionLabel(QWidget* p, const QString& name, int caption) { return new QLabel(GetCaption(caption), p); }\n"
         "auto label = [](int c) { return GetCaption(c) + \":\"; };\n"
         "bool refuse(Tx& tx, int message) { ShowInfoMessage(message); return false; }\n"
         "void g() { captionLabel(this, \"lbNumber\", 83); label(57); refuse(tx, 279); label(1, 2); }",
         {"caption 83", "caption 57", "message 279"}},
        {"lists of numbers",
         "void setHeaders(Model* m, std::initializer_list<int> captions) { for (int c : captions) l << GetCaption(c); }\n"
         "void g() { setHeaders(m, {283, 430}); for (const int c : {3, 171}) h += GetCaption(c);\n"
         " for (int caption = 1320; caption <= 1322; ++caption) cb->addItem(GetCaption(caption)); for (int v : {9, 8}) n += v; }",
         {"caption 283", "caption 430", "caption 3", "caption 171", "caption 1320", "caption 1321", "caption 1322"}},
        {"tables of rows and result fields",
         "struct Row { const char* component; TextRole role; int caption; int firstIndex = 0; };\n"
         "struct Indexed { const char* c; std::vector<int> captions; void f(); };\n"
         "struct Slot { int caption; const char* symbol; };\n"
         "const Row rows[] = {{\"lbNumber\", TextRole::Text, 83, 4}, {\"grid\", TextRole::Item, 12}};\n"
         "static const std::vector<Indexed> list = {{\"rg\", {41, 42}}};\n"
         "constexpr std::array<Slot, 2> kSlots = {{{145, \"\"}, {0, \"< >\"}}};\n"
         "const std::vector<Row>& rowsOf() { return rows; }\n"
         " result.message = 367; r->caption = 14; total = 5;",
         {"caption 83", "caption 12", "caption 41", "caption 42", "caption 145", "message 367", "caption 14"}},
    };
    // Every case gets the same header, but kGone appears only in the case that passes vd::kGone. A
    // header's constants add no use by themselves, and its name is not that of a text number, so
    // the other sets are unaffected.
    for (const Case& c : cases)
        EXPECT_EQ(scanOne(QString::fromUtf8(c.code), QStringLiteral("constexpr int kGone = 44;")), c.expected)
            << c.what;
}

// The numbers that have an English text in a shipped file.
QSet<int> numbersWithEnglish(const QString& file) {
    const TsvTable t = readTsvFile(QStringLiteral(VELDESK_SOURCE_DIR "/data/") + file);
    // Columns are found by their heading, so their order in the file does not matter. If either
    // one is absent the set is empty, and every number of that kind is then reported as missing.
    const qsizetype id = t.columns.indexOf(QStringLiteral("ID"));
    const qsizetype english = t.columns.indexOf(QStringLiteral("English"));
    QSet<int> out;
    if (id < 0 || english < 0) return out;
    for (const QStringList& row : t.rows)
        if (!row.value(english).trimmed().isEmpty()) out.insert(row.value(id).trimmed().toInt());
    // An ID that is not a number is stored as 0, which cannot hide a gap because uses are always
    // above 0.
    return out;
}

TEST(TextNumbers, EveryNumberTheCodeShowsHasItsEnglishText) {
    const QDir root(QStringLiteral(VELDESK_SOURCE_DIR));
    // Tests pass numbers of their own making; the build folders hold copies.
    auto skipped = [](const QString& rel) {
        // Paths are relative to the source root with no leading slash. "build" has no slash after
        // it, so folders such as build-debug are skipped as well.
        return rel.startsWith(QLatin1String("tests/")) || rel.startsWith(QLatin1String("build")) ||
               rel.startsWith(QLatin1Char('.'));
    };
    std::vector<std::pair<QString, QString>> files;
    for (QDirIterator it(root.path(), {QStringLiteral("*.cpp"), QStringLiteral("*.h")}, QDir::Files,
                         QDirIterator::Subdirectories);
         it.hasNext();) {
        const QString path = it.next();
        const QString rel = root.relativeFilePath(path);
        if (skipped(rel)) continue;
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << rel.toStdString();
        // The contents are kept because the files are gone through twice, first for the headers'
        // declarations and then for the uses.
        files.emplace_back(rel, QString::fromUtf8(f.readAll()));
    }
    SourceScan scan;
    for (const auto& [rel, code] : files)
        if (rel.endsWith(QLatin1String(".h"))) scan.addHeader(code);
    // Headers are scanned again here, this time for the numbers they use themselves.
    for (const auto& [rel, code] : files) scan.scanFile(rel, code);

    const std::map<Kind, QSet<int>> shipped = {{Kind::Message, numbersWithEnglish(QStringLiteral("messages.tsv"))},
                                               {Kind::Caption, numbersWithEnglish(QStringLiteral("captions.tsv"))},
                                               {Kind::Help, numbersWithEnglish(QStringLiteral("helptexts.tsv"))}};
    // Keyed by kind and number, so a missing text gives one line in the report, followed by all
    // the places that use it.
    std::map<std::pair<Kind, int>, QStringList> missing;
    std::map<Kind, int> found;
    for (const TextUse& u : scan.uses()) {
        ++found[u.kind];
        if (!shipped.at(u.kind).contains(u.number)) missing[{u.kind, u.number}] << u.where;
    }
    // A scan that finds nothing proves nothing.
    for (Kind k : {Kind::Message, Kind::Caption, Kind::Help}) EXPECT_GT(found[k], 0) << kindName(k);
    // Catches a wrong source root or a filter that skips too much, which would leave little to
    // check and let the test pass.
    EXPECT_GT(files.size(), 100u);

    QStringList report;
    for (const auto& [key, where] : missing)
        report << QStringLiteral("%1 %2: %3").arg(kindName(key.first)).arg(key.second).arg(where.join(QStringLiteral(", ")));
    // All missing numbers are gathered before the check, so one run shows the whole list instead
    // of stopping at the first.
    EXPECT_TRUE(report.isEmpty()) << "numbers without an English text in data/:\n"
                                  << report.join(QLatin1Char('\n')).toStdString();
}

}  // namespace
