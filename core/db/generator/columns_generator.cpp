// Writes core/db/columns.h: one constant per declared table and column of the standard
// catalogue, so that code names columns the compiler checks. Run by the build whenever the
// catalogue library changes; the file is rewritten only when its text changes, so that a
// rebuild without a declaration change compiles nothing again.
//
// Usage: veldesk_columns_generator <output file>
//
// Shape of the file:
//   namespace vd::tbl {
//   namespace Members {
//   inline constexpr ::vd::TableName TABLE{"Members"};
//   inline constexpr ::vd::ColumnName Lastname{TABLE, "Lastname"};
//   }
//   namespace scratch { namespace basket { ... } }   // the scratch database's tables
//   }
// Each constant keeps the stored spelling as its name. A stored name that is no usable C++
// name is mangled, and a mangled name always ends in '_':
//   - a C++ keyword or a macro name of the compiler, the C library or Qt gets '_' appended
//     (`delete_`, `signals_`);
//   - a name with characters that cannot be in a name has each run of them (and of '_')
//     turned into one '_', a leading digit gets '_' in front, and '_' is appended
//     (`17-29` -> `_17_29_`, `50+` -> `_50_`, `SUM__MM` -> `SUM_MM_`);
//   - a name that is then taken already in its namespace (`TABLE` included; `scratch` among
//     the tables) gets more '_' until it is free.
#include "core/db/schema.h"

#include <QByteArray>
#include <QFile>
#include <QSaveFile>
#include <QSet>
#include <QString>
#include <QStringList>
#include <cstdio>

namespace {

const QSet<QString>& reservedWords() {
    static const QSet<QString> words = [] {
        QSet<QString> w;
        // The keywords and alternative tokens of C++20.
        for (const char* k : {
                 "alignas", "alignof", "and", "and_eq", "asm", "auto", "bitand", "bitor", "bool", "break", "case",
                 "catch", "char", "char8_t", "char16_t", "char32_t", "class", "compl", "concept", "const",
                 "consteval", "constexpr", "constinit", "const_cast", "continue", "co_await", "co_return",
                 "co_yield", "decltype", "default", "delete", "do", "double", "dynamic_cast", "else", "enum",
                 "explicit", "export", "extern", "false", "float", "for", "friend", "goto", "if", "inline", "int",
                 "long", "mutable", "namespace", "new", "noexcept", "not", "not_eq", "nullptr", "operator", "or",
                 "or_eq", "private", "protected", "public", "register", "reinterpret_cast", "requires", "return",
                 "short", "signed", "sizeof", "static", "static_assert", "static_cast", "struct", "switch",
                 "template", "this", "thread_local", "throw", "true", "try", "typedef", "typeid", "typename",
                 "union", "unsigned", "using", "virtual", "void", "volatile", "wchar_t", "while", "xor", "xor_eq",
                 // Identifiers with a special meaning in places, and macros a header may define.
                 "final", "override", "import", "module", "signals", "slots", "emit", "foreach", "forever",
                 "NULL", "EOF", "TRUE", "FALSE", "errno", "assert", "stdin", "stdout", "stderr", "major", "minor",
                 "makedev", "unix", "linux", "BUFSIZ", "FILENAME_MAX", "CHAR_BIT", "INT_MAX", "INT_MIN", "setjmp", "offsetof"})
            w.insert(QString::fromLatin1(k));
        return w;
    }();
    return words;
}

bool isNameChar(QChar c) {
    return (c >= QLatin1Char('a') && c <= QLatin1Char('z')) || (c >= QLatin1Char('A') && c <= QLatin1Char('Z')) ||
           (c >= QLatin1Char('0') && c <= QLatin1Char('9')) || c == QLatin1Char('_');
}

// A usable name: letters, digits and single '_', starting with a letter.
bool isPlainName(const QString& s) {
    if (s.isEmpty() || !s.at(0).isLetter() || s.at(0).unicode() > 127) return false;
    for (QChar c : s) if (!isNameChar(c)) return false;
    return !s.contains(QLatin1String("__"));
}

QString mangled(const QString& stored) {
    if (isPlainName(stored)) return reservedWords().contains(stored) ? stored + QLatin1Char('_') : stored;
    QString out;
    for (QChar c : stored) {
        const QChar put = isNameChar(c) ? c : QLatin1Char('_');
        if (put == QLatin1Char('_') && out.endsWith(QLatin1Char('_'))) continue;
        out += put;
    }
    if (out.isEmpty() || out.at(0).isDigit()) out.prepend(QLatin1Char('_'));
    if (!out.endsWith(QLatin1Char('_'))) out += QLatin1Char('_');
    return out;
}

// The constant's name for `stored`, free in the namespace whose names are `taken`.
QString constantName(const QString& stored, QSet<QString>& taken) {
    QString name = mangled(stored);
    while (taken.contains(name)) name += QLatin1Char('_');
    taken.insert(name);
    return name;
}

// The stored name as a C++ string literal (UTF-8, anything unusual escaped).
QByteArray literal(const QString& s) {
    QByteArray out("\"");
    for (char c : s.toUtf8()) {
        const unsigned char u = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') { out += '\\'; out += c; }
        else if (u < 0x20 || u >= 0x7f) out += QByteArray("\\") + QByteArray::number(u, 8).rightJustified(3, '0');
        else out += c;
    }
    return out + '"';
}

QByteArray kindText(const vd::ColumnDef& c) {
    QByteArray k = vd::columnKindName(c.kind).toUtf8();
    if (c.kind == vd::ColumnKind::Text) k += '(' + QByteArray::number(c.size) + ')';
    return k;
}

void writeTable(QByteArray& out, const vd::TableDef& t, const QString& ns) {
    out += "namespace " + ns.toUtf8() + " {\n";
    out += "inline constexpr ::vd::TableName TABLE{" + literal(t.name) +
           (t.scratch ? ", ::vd::TableName::Scratch" : "") + "};\n";
    QSet<QString> taken{QStringLiteral("TABLE")};
    for (const vd::ColumnDef& c : t.columns) {
        out += "inline constexpr ::vd::ColumnName " + constantName(c.name, taken).toUtf8() + "{TABLE, " +
               literal(c.name) + "};  // " + kindText(c) + '\n';
    }
    out += "}  // namespace " + ns.toUtf8() + "\n";
}

QByteArray header(const vd::Catalogue& catalogue) {
    QByteArray out;
    out += "#pragma once\n"
           "// Made by the build from the table catalogue (core/db/generator/columns_generator.cpp);\n"
           "// do not edit. A column declared in a *_tables.cpp appears here after the next build.\n"
           "#include \"core/db/column_name.h\"\n\n"
           "namespace vd::tbl {\n\n";
    QSet<QString> clubTaken{QStringLiteral("scratch")};
    for (const vd::TableDef& t : catalogue.tables())
        if (!t.scratch) writeTable(out, t, constantName(t.name, clubTaken));
    out += "\n// The tables of the scratch database.\nnamespace scratch {\n";
    QSet<QString> scratchTaken;
    for (const vd::TableDef& t : catalogue.tables())
        if (t.scratch) writeTable(out, t, constantName(t.name, scratchTaken));
    out += "}  // namespace scratch\n\n}  // namespace vd::tbl\n";
    return out;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <output file>\n", argv[0]);
        return 2;
    }
    const QString path = QString::fromLocal8Bit(argv[1]);
    const QByteArray text = header(vd::Catalogue::standard());
    QFile existing(path);
    if (existing.open(QIODevice::ReadOnly) && existing.readAll() == text) return 0;
    existing.close();
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(text) != text.size() || !file.commit()) {
        std::fprintf(stderr, "cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
