#include "tools/structure/structure_check.h"

#include "core/db/schema.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <QSet>

#include <algorithm>

namespace vd::structure {

namespace {

// A string literal as the compiler sees it: adjacent literals joined, escapes decoded, and the
// source line of every character kept so that a match inside it is reported where it stands.
struct Literal {
    QString text;
    std::vector<int> lines;  // per character of text
    int line = 0;            // where it starts
};

// The file with comments dropped and every literal replaced by a marker "\x01<n>\x02" (n its
// index in `literals`), so that code patterns never match inside a string or a comment. Each
// character of `code` keeps its source line.
struct Lexed {
    QString code;
    std::vector<int> lines;
    std::vector<Literal> literals;
    int lineAt(qsizetype offset) const {
        if (lines.empty()) return 1;
        return lines[size_t(std::clamp<qsizetype>(offset, 0, qsizetype(lines.size()) - 1))];
    }
};

const QChar kOpen(0x01);
// What a file that writes the tables its callers name says of itself, in a comment.
constexpr const char* kGenericWriterMark = "structure: writes the tables its callers name";
const QChar kClose(0x02);
// The club database's numbered data steps: each moves rows of whatever table an upgrade needs,
// once, inside the schema builder's transaction, before any owner's write path runs.
constexpr const char* kDataStepsFile = "core/db/catalogue_version.cpp";

bool isIdentChar(QChar c) { return c.isLetterOrNumber() || c == QLatin1Char('_'); }

// The R at `at` opens a raw literal: it stands alone or after u8, u, U or L.
bool isRawPrefix(const QString& s, qsizetype at) {
    qsizetype start = at;
    while (start > 0 && isIdentChar(s.at(start - 1))) --start;
    const QString prefix = s.mid(start, at - start);
    return prefix.isEmpty() || prefix == QLatin1String("u8") || prefix == QLatin1String("u") || prefix == QLatin1String("U") ||
           prefix == QLatin1String("L");
}

Lexed lex(const QString& s) {
    Lexed out;
    const qsizetype n = s.size();
    int line = 1;
    // The literal being joined: literals separated only by blanks and comments are one.
    bool pending = false;
    Literal current;
    QString gap;  // code seen since the last literal (blanks only, if it is to be joined)
    std::vector<int> gapLines;
    auto put = [&](QChar c, int l) {
        if (pending) {
            gap += c;
            gapLines.push_back(l);
        } else {
            out.code += c;
            out.lines.push_back(l);
        }
    };
    auto flush = [&]() {
        if (!pending) return;
        const QString marker = kOpen + QString::number(out.literals.size()) + kClose;
        for (QChar c : marker) {
            out.code += c;
            out.lines.push_back(current.line);
        }
        out.literals.push_back(std::move(current));
        current = Literal();
        pending = false;
        for (qsizetype k = 0; k < gap.size(); ++k) {
            out.code += gap.at(k);
            out.lines.push_back(gapLines[size_t(k)]);
        }
        gap.clear();
        gapLines.clear();
    };
    auto beginLiteral = [&]() {
        // A literal right after another (only blanks between) continues it.
        if (pending && gap.trimmed().isEmpty()) {
            gap.clear();
            gapLines.clear();
            return;
        }
        flush();
        pending = true;
        current = Literal();
        current.line = line;
    };
    auto addChar = [&](QChar c) {
        current.text += c;
        current.lines.push_back(line);
    };

    qsizetype i = 0;
    while (i < n) {
        const QChar c = s.at(i);
        const QChar next = i + 1 < n ? s.at(i + 1) : QChar();
        if (c == QLatin1Char('/') && next == QLatin1Char('/')) {
            while (i < n && s.at(i) != QLatin1Char('\n')) ++i;
            put(QLatin1Char(' '), line);
            continue;
        }
        if (c == QLatin1Char('/') && next == QLatin1Char('*')) {
            i += 2;
            while (i < n && !(s.at(i) == QLatin1Char('*') && i + 1 < n && s.at(i + 1) == QLatin1Char('/'))) {
                if (s.at(i) == QLatin1Char('\n')) {
                    put(QLatin1Char('\n'), line);
                    ++line;
                }
                ++i;
            }
            i += 2;
            put(QLatin1Char(' '), line);
            continue;
        }
        if (c == QLatin1Char('R') && next == QLatin1Char('"') && isRawPrefix(s, i)) {
            // A raw literal: R"delim( ... )delim"
            const qsizetype open = s.indexOf(QLatin1Char('('), i + 2);
            if (open < 0) break;
            const QString delim = s.mid(i + 2, open - i - 2);
            const QString end = QLatin1Char(')') + delim + QLatin1Char('"');
            qsizetype close = s.indexOf(end, open + 1);
            if (close < 0) close = n;
            beginLiteral();
            for (qsizetype k = open + 1; k < close; ++k) {
                addChar(s.at(k));
                if (s.at(k) == QLatin1Char('\n')) ++line;
            }
            i = close + end.size();
            continue;
        }
        if (c == QLatin1Char('"')) {
            beginLiteral();
            ++i;
            while (i < n && s.at(i) != QLatin1Char('"') && s.at(i) != QLatin1Char('\n')) {
                if (s.at(i) == QLatin1Char('\\') && i + 1 < n) {
                    const QChar e = s.at(i + 1);
                    if (e == QLatin1Char('n')) addChar(QLatin1Char('\n'));
                    else if (e == QLatin1Char('t')) addChar(QLatin1Char('\t'));
                    else if (e == QLatin1Char('\n')) ++line;  // a continued line
                    else addChar(e);
                    i += 2;
                    continue;
                }
                addChar(s.at(i));
                ++i;
            }
            ++i;
            continue;
        }
        if (c == QLatin1Char('\'') && !(i > 0 && s.at(i - 1).isDigit())) {
            // A character literal (a quote after a digit separates digits instead).
            flush();
            put(c, line);
            ++i;
            while (i < n && s.at(i) != QLatin1Char('\'') && s.at(i) != QLatin1Char('\n')) {
                if (s.at(i) == QLatin1Char('\\')) ++i;
                ++i;
            }
            if (i < n && s.at(i) == QLatin1Char('\'')) {
                put(QLatin1Char('\''), line);
                ++i;
            }
            continue;
        }
        if (pending && !c.isSpace()) flush();
        put(c, line);
        if (c == QLatin1Char('\n')) ++line;
        ++i;
    }
    flush();
    return out;
}

// The index of the literal that the text is the marker of, or -1.
int literalAt(const QString& text) {
    static const QRegularExpression marker(QStringLiteral("^\\x01(\\d+)\\x02$"));
    const QRegularExpressionMatch m = marker.match(text);
    return m.hasMatch() ? m.captured(1).toInt() : -1;
}

// The table an expression names: a literal (bare or in one of Qt's string wrappers) holding just
// a name, tbl::T::TABLE (or A::TABLE where a namespace alias A = tbl::T is in scope), or a constant
// of the file made from one of those. Empty otherwise.
QString tableNamed(const Lexed& l, QString expr, const QHash<QString, QString>& constants,
                   const QHash<QString, QString>& aliases = {}) {
    expr.remove(QRegularExpression(QStringLiteral("\\s+")));
    static const QRegularExpression wrapper(QStringLiteral(
        "^(?:QStringLiteral|QLatin1String|QLatin1StringView|QStringView|QString|QString::fromLatin1|QString::fromUtf8|"
        "QByteArrayLiteral)\\((.*)\\)$"));
    const QRegularExpressionMatch w = wrapper.match(expr);
    if (w.hasMatch()) expr = w.captured(1);
    const int lit = literalAt(expr);
    if (lit >= 0) {
        QString name = l.literals[size_t(lit)].text.trimmed();
        if (name.size() > 2 && name.startsWith(QLatin1Char('"')) && name.endsWith(QLatin1Char('"'))) name = name.mid(1, name.size() - 2);
        static const QRegularExpression ident(QStringLiteral("^[A-Za-z_]\\w*$"));
        return ident.match(name).hasMatch() ? name : QString();
    }
    static const QRegularExpression generated(QStringLiteral("^(?:(?:::)?vd::)?tbl::(\\w+)::TABLE$"));
    const QRegularExpressionMatch g = generated.match(expr);
    if (g.hasMatch()) return g.captured(1);
    static const QRegularExpression aliased(QStringLiteral("^(\\w+)::TABLE$"));
    const QRegularExpressionMatch a = aliased.match(expr);
    if (a.hasMatch() && aliases.contains(a.captured(1))) return aliases.value(a.captured(1));
    return constants.value(expr);
}

// The file's constants made from a table name: const QString kMembers = QStringLiteral("Members");
QHash<QString, QString> tableConstants(const Lexed& l) {
    QHash<QString, QString> out;
    static const QRegularExpression def(QStringLiteral(
        "\\b(?:const|constexpr)\\b[^;{}()=]*?\\b([A-Za-z_]\\w*)\\s*(?:\\[\\s*\\])?\\s*(?:=\\s*([^;{}]*?)\\s*;|\\{\\s*([^;{}]*?)\\s*\\})"));
    for (auto it = def.globalMatch(l.code); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        const QString expr = m.captured(2).isEmpty() ? m.captured(3) : m.captured(2);
        const QString table = tableNamed(l, expr, {});
        if (!table.isEmpty()) out.insert(m.captured(1), table);
    }
    return out;
}

// A namespace alias of a table's generated names (namespace o = tbl::Orders;) and the part of the
// code it is in force: from the declaration to the end of the block it stands in.
struct TableAlias {
    QString name;
    QString table;
    qsizetype from = 0;
    qsizetype to = 0;
};

std::vector<TableAlias> tableAliases(const Lexed& l) {
    std::vector<TableAlias> out;
    static const QRegularExpression decl(
        QStringLiteral("\\bnamespace\\s+([A-Za-z_]\\w*)\\s*=\\s*(?:::\\s*)?(?:vd\\s*::\\s*)?tbl\\s*::\\s*(\\w+)\\s*;"));
    for (auto it = decl.globalMatch(l.code); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        TableAlias a{m.captured(1), m.captured(2), m.capturedEnd(), l.code.size()};
        int depth = 0;
        for (qsizetype i = a.from; i < l.code.size(); ++i) {
            const QChar c = l.code.at(i);
            if (c == QLatin1Char('{')) {
                ++depth;
            } else if (c == QLatin1Char('}') && depth-- == 0) {
                a.to = i;
                break;
            }
        }
        out.push_back(a);
    }
    return out;
}

// The aliases in force at a place of the code; an inner declaration hides an outer one.
QHash<QString, QString> aliasesAt(const std::vector<TableAlias>& aliases, qsizetype at) {
    QHash<QString, QString> out;
    for (const TableAlias& a : aliases)  // in the order declared: a later one in force wins
        if (a.from <= at && at < a.to) out.insert(a.name, a.table);
    return out;
}

// The top-level arguments of the call whose '(' stands at `open`.
QStringList callArguments(const QString& code, qsizetype open) {
    QStringList args;
    int depth = 0;
    qsizetype start = open + 1;
    for (qsizetype i = open; i < code.size(); ++i) {
        const QChar c = code.at(i);
        if (c == QLatin1Char('(') || c == QLatin1Char('[') || c == QLatin1Char('{')) {
            ++depth;
        } else if (c == QLatin1Char(')') || c == QLatin1Char(']') || c == QLatin1Char('}')) {
            if (--depth == 0) {
                args << code.mid(start, i - start);
                break;
            }
        } else if (c == QLatin1Char(',') && depth == 1) {
            args << code.mid(start, i - start);
            start = i + 1;
        }
    }
    return args;
}

// The code with preprocessor lines blanked (an #include <QSqlQuery> is no use of it).
QString withoutPreprocessorLines(const QString& code) {
    QString out = code;
    static const QRegularExpression pp(QStringLiteral("^[ \\t]*#[^\\n]*"), QRegularExpression::MultilineOption);
    for (auto it = pp.globalMatch(code); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        for (qsizetype k = m.capturedStart(); k < m.capturedEnd(); ++k) out[k] = QLatin1Char(' ');
    }
    return out;
}

struct Include {
    QString path;
    int line;
};

std::vector<Include> includes(const Lexed& l) {
    std::vector<Include> out;
    static const QRegularExpression inc(QStringLiteral("^[ \\t]*#[ \\t]*include[ \\t]*(?:\\x01(\\d+)\\x02|<([^>\\n]+)>)"),
                                        QRegularExpression::MultilineOption);
    for (auto it = inc.globalMatch(l.code); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        const QString path = m.captured(1).isEmpty() ? m.captured(2) : l.literals[size_t(m.captured(1).toInt())].text;
        out.push_back({path.trimmed(), l.lineAt(m.capturedStart())});
    }
    return out;
}

bool covers(const QString& owner, const QString& path) {
    if (owner.isEmpty()) return false;
    return owner.endsWith(QLatin1Char('/')) ? path.startsWith(owner) : path == owner;
}

bool isFormFile(const QString& path) {
    const QStringList parts = path.split(QLatin1Char('/'));
    return parts.mid(0, parts.size() - 1).contains(QStringLiteral("ui"));
}

class FileCheck {
public:
    FileCheck(const QString& path, const QString& text, const Rules& rules)
        : path_(path), rules_(rules), lexed_(lex(text)), genericWriter_(text.contains(QLatin1String(kGenericWriterMark))) {
        for (const TableOwner& o : rules.owners) owners_[o.table.toLower()] << o.owner;
        constants_ = tableConstants(lexed_);
        aliases_ = tableAliases(lexed_);
    }

    std::vector<Finding> run() {
        tableWrites();
        if (isFormFile(path_)) formSql();
        const std::vector<Include> incs = includes(lexed_);
        if (path_.startsWith(QLatin1String("core/"))) {
            subsystemIncludes(incs);
            layerIncludes(incs);
        }
        if (rules_.subsystems.contains(path_.section(QLatin1Char('/'), 0, 0))) subsystemOrderIncludes(incs);
        std::stable_sort(findings_.begin(), findings_.end(), [](const Finding& a, const Finding& b) { return a.line < b.line; });
        return findings_;
    }

private:
    void add(int line, const QString& message) { findings_.push_back({path_, line, message}); }

    void write(const QString& table, int line) {
        const auto it = owners_.constFind(table.toLower());
        if (it == owners_.constEnd()) return;  // not a declared table
        if (path_ == QLatin1String(kDataStepsFile)) return;
        for (const QString& owner : *it)
            if (covers(owner, path_)) return;
        add(line, QStringLiteral("writes table %1, whose owner is %2").arg(table, it->join(QStringLiteral(" or "))));
    }

    void tableWrites() {
        static const QRegularExpression sql(
            QStringLiteral("\\b(?:INSERT\\s+(?:OR\\s+\\w+\\s+)?INTO|REPLACE\\s+INTO|DELETE\\s+FROM)\\s+\"?([A-Za-z_]\\w*)\"?"
                           "|\\bUPDATE\\s+\"?([A-Za-z_]\\w*)\"?\\s+SET\\b"),
            QRegularExpression::CaseInsensitiveOption);
        for (const Literal& lit : lexed_.literals) {
            for (auto it = sql.globalMatch(lit.text); it.hasNext();) {
                const QRegularExpressionMatch m = it.next();
                const int group = m.capturedStart(1) >= 0 ? 1 : 2;
                write(m.captured(group), lit.lines[size_t(m.capturedStart())]);
            }
        }
        // A statement whose table is filled in later ("DELETE FROM %1", "UPDATE " + t + " SET") or
        // a handle's own statement names no table the check can hold against an owner: only a file
        // that says it writes the tables its callers name (the row helpers, the schema builder, the
        // backup copy, a walk that checks each table's owner as it runs) may do that.
        if (!genericWriter_) {
            static const QRegularExpression unnamed(
                QStringLiteral("\\b(?:INSERT\\s+(?:OR\\s+\\w+\\s+)?INTO|REPLACE\\s+INTO|DELETE\\s+FROM)\\s*(?:%\\d|$)"
                               "|\\bUPDATE\\s*(?:%\\d|$)"),
                QRegularExpression::CaseInsensitiveOption);
            for (const Literal& lit : lexed_.literals) {
                const QRegularExpressionMatch m = unnamed.match(lit.text);
                if (m.hasMatch())
                    add(lit.lines[size_t(std::min<qsizetype>(m.capturedStart(), qsizetype(lit.lines.size()) - 1))],
                        QStringLiteral("writes a table whose name is filled in later; name it, or mark the file \"%1\"")
                            .arg(QLatin1String(kGenericWriterMark)));
            }
            static const QRegularExpression handleSql(QStringLiteral("\\b(deleteForMasterSql|insertSql|updateSql)\\s*\\("));
            for (auto it = handleSql.globalMatch(lexed_.code); it.hasNext();) {
                const QRegularExpressionMatch m = it.next();
                add(lexed_.lineAt(m.capturedStart()), QStringLiteral("writes through a handle's statement (%1); mark the file \"%2\"")
                                                          .arg(m.captured(1), QLatin1String(kGenericWriterMark)));
            }
        }
        static const QRegularExpression helper(QStringLiteral(
            "\\b(?:insertRow|updateRows|deleteRows|upsert|insertRowWithFreeNumber|insertRowWithNextNumber|addCodeListValue|deleteCodeListValue|updateChangedColumns|writeEditedRow)\\s*\\("));
        for (auto it = helper.globalMatch(lexed_.code); it.hasNext();) {
            const QRegularExpressionMatch m = it.next();
            const int line = lexed_.lineAt(m.capturedStart());
            QSet<QString> named;
            const QHash<QString, QString> aliases = aliasesAt(aliases_, m.capturedStart());
            for (const QString& arg : callArguments(lexed_.code, m.capturedEnd() - 1)) {
                const QString table = tableNamed(lexed_, arg, constants_, aliases);
                if (!table.isEmpty() && !named.contains(table.toLower())) {
                    named.insert(table.toLower());
                    write(table, line);
                }
            }
        }
    }

    void formSql() {
        const QString code = withoutPreprocessorLines(lexed_.code);
        // A member call (model->insertRow(0)) is not one of the statement helpers.
        static const QRegularExpression call(
            QStringLiteral("(?<![\\w.])(?<!->)(execSql|scalar|selectRows|insertRow|updateRows|deleteRows|lockStoredRow|"
                           "insertRowWithFreeNumber|insertRowWithNextNumber|addCodeListValue|deleteCodeListValue|updateChangedColumns|writeEditedRow)\\s*\\("));
        for (auto it = call.globalMatch(code); it.hasNext();) {
            const QRegularExpressionMatch m = it.next();
            add(lexed_.lineAt(m.capturedStart()), QStringLiteral("a form runs SQL (%1)").arg(m.captured(1)));
        }
        static const QRegularExpression query(QStringLiteral("\\bQSqlQuery\\b"));
        for (auto it = query.globalMatch(code); it.hasNext();)
            add(lexed_.lineAt(it.next().capturedStart()), QStringLiteral("a form runs SQL (QSqlQuery)"));
        // An editable model writes its table itself when it submits.
        static const QRegularExpression editable(QStringLiteral("\\bQSql(?:Table|RelationalTable)Model\\b"));
        for (auto it = editable.globalMatch(code); it.hasNext();)
            add(lexed_.lineAt(it.next().capturedStart()), QStringLiteral("a form writes through an editable SQL model"));
        static const QRegularExpression model(QStringLiteral("\\bQSql(?:Query|Table|RelationalTable)Model\\b"));
        if (!model.match(code).hasMatch()) return;
        static const QRegularExpression text(QStringLiteral("\\b(setQuery|setFilter|setTable)\\s*\\("));
        for (auto it = text.globalMatch(code); it.hasNext();) {
            const QRegularExpressionMatch m = it.next();
            const QStringList args = callArguments(code, m.capturedEnd() - 1);
            if (args.join(QLatin1Char(',')).contains(kOpen))
                add(lexed_.lineAt(m.capturedStart()), QStringLiteral("a form gives a model SQL text (%1)").arg(m.captured(1)));
        }
    }

    void subsystemIncludes(const std::vector<Include>& incs) {
        for (const Include& inc : incs) {
            const QString first = inc.path.section(QLatin1Char('/'), 0, 0);
            if (inc.path.contains(QLatin1Char('/')) && rules_.subsystems.contains(first))
                add(inc.line, QStringLiteral("core/ includes the subsystem header %1").arg(inc.path));
        }
    }

    // A subsystem's files (logic and ui/) include only their own subsystem and those below it in
    // the declared order; a call upward goes through a hook in the data module's registry.
    void subsystemOrderIncludes(const std::vector<Include>& incs) {
        const QString own = path_.section(QLatin1Char('/'), 0, 0);
        const qsizetype ownRank = rules_.subsystems.indexOf(own);
        for (const Include& inc : incs) {
            if (!inc.path.contains(QLatin1Char('/'))) continue;
            const QString used = inc.path.section(QLatin1Char('/'), 0, 0);
            if (rules_.subsystems.indexOf(used) > ownRank)
                add(inc.line, QStringLiteral("subsystem %1 may not include %2 (%3 stands above %1; call it through a hook)")
                                  .arg(own, inc.path, used));
        }
    }

    void layerIncludes(const std::vector<Include>& incs) {
        const QString layer = path_.section(QLatin1Char('/'), 1, 1);
        const auto it = rules_.layers.find(layer);
        if (it == rules_.layers.end() || path_.count(QLatin1Char('/')) < 2) return;  // core/ui and the like
        for (const Include& inc : incs) {
            if (!inc.path.startsWith(QLatin1String("core/"))) continue;
            const QString used = inc.path.section(QLatin1Char('/'), 1, 1);
            if (used == layer || (inc.path.count(QLatin1Char('/')) >= 2 && it->second.contains(used))) continue;
            add(inc.line, QStringLiteral("layer %1 may not include %2 (it uses: %3)")
                              .arg(layer, inc.path, it->second.isEmpty() ? QStringLiteral("no other layer") : it->second.join(QLatin1Char(' '))));
        }
    }

    QString path_;
    const Rules& rules_;
    Lexed lexed_;
    QHash<QString, QStringList> owners_;
    QHash<QString, QString> constants_;
    std::vector<TableAlias> aliases_;
    bool genericWriter_ = false;
    std::vector<Finding> findings_;
};

QString readText(const QString& file) {
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly)) return QString();
    return QString::fromUtf8(f.readAll());
}

}  // namespace

QString Finding::toString() const { return QStringLiteral("%1:%2: %3").arg(file).arg(line).arg(message); }

std::vector<TableOwner> catalogueOwners(const Catalogue& catalogue) {
    std::vector<TableOwner> out;
    for (const TableDef& t : catalogue.tables()) out.push_back({t.name, t.owner});
    return out;
}

std::map<QString, QStringList> readLayerTable(const QString& path, QString* error) {
    std::map<QString, QStringList> out;
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        if (error) *error = QStringLiteral("cannot read the layer table %1").arg(path);
        return out;
    }
    for (const QString& raw : QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'))) {
        const qsizetype colon = raw.indexOf(QLatin1Char(':'));
        if (colon <= 0) continue;
        out[raw.left(colon).trimmed()] = raw.mid(colon + 1).split(QLatin1Char(' '), Qt::SkipEmptyParts);
    }
    return out;
}

std::vector<Finding> checkFile(const QString& path, const QString& text, const Rules& rules) {
    return FileCheck(path, text, rules).run();
}

std::vector<Finding> checkTree(const QString& root, const Rules& rules) {
    const QDir base(root);
    QStringList folders = rules.subsystems;
    folders << QStringLiteral("core") << QStringLiteral("app") << QStringLiteral("platform");
    QStringList files;
    for (const QString& folder : folders) {
        QDirIterator it(base.filePath(folder), {QStringLiteral("*.cpp"), QStringLiteral("*.h")}, QDir::Files,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) files << base.relativeFilePath(it.next());
    }
    files.removeDuplicates();
    files.sort();

    std::vector<Finding> out;
    for (const QString& file : files) {
        std::vector<Finding> found = checkFile(file, readText(base.filePath(file)), rules);
        out.insert(out.end(), found.begin(), found.end());
    }

    // Every owner is a file or folder of the tree; a wrong one is reported at the declaration.
    for (const TableOwner& o : rules.owners) {
        const QFileInfo info(base.filePath(o.owner));
        const bool exists = !o.owner.isEmpty() && (o.owner.endsWith(QLatin1Char('/')) ? info.isDir() : info.isFile());
        if (exists) continue;
        Finding f{QStringLiteral("catalogue"), 0, QString()};
        const QString quoted = QLatin1Char('"') + o.table + QLatin1Char('"');
        for (const QString& file : files) {
            if (!file.endsWith(QLatin1String("_tables.cpp"))) continue;
            const QStringList lines = readText(base.filePath(file)).split(QLatin1Char('\n'));
            for (int k = 0; k < lines.size() && f.line == 0; ++k)
                if (lines.at(k).contains(quoted)) f = {file, k + 1, QString()};
            if (f.line) break;
        }
        f.message = o.owner.isEmpty() ? QStringLiteral("table %1 has no owner").arg(o.table)
                                      : QStringLiteral("table %1 names the owner %2, which is not in the tree").arg(o.table, o.owner);
        out.push_back(f);
    }
    return out;
}

}  // namespace vd::structure
