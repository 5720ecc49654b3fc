/*
 * Holds an ini file as a plain list of lines and changes only the line concerned, so comments,
 * order and unknown entries survive a load and a save. Lookups run from findSection to findKey,
 * which searches up to sectionEnd; the -1 of a missing section passes through findKey, so its
 * callers need only one test. The single-key routines at the end load the file afresh on every
 * call, and the writing ones save it at once.
 */
#include "core/base/ini_file.h"

#include "core/base/app_paths.h"
#include "core/base/cp1252.h"
#include "core/base/money.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace vd {

namespace {
// Blanks around the brackets and the name are ignored: " [ Printer ] " gives "Printer". Text after
// the closing bracket makes it no header. The name is set only when the result is true.
bool isSectionHeader(const QString& line, QString* name = nullptr) {
    QString t = line.trimmed();
    if (t.size() < 2 || !t.startsWith(QLatin1Char('[')) || !t.endsWith(QLatin1Char(']'))) return false;
    if (name) *name = t.mid(1, t.size() - 2).trimmed();
    return true;
}

// Splits at the first '=', so a value may contain more of them. The key keeps its blanks while the
// value loses them and then one matching pair of quotes: Name = "a b" gives the key "Name " and
// the value a b.
bool splitKey(const QString& line, QString* key, QString* value) {
    if (line.trimmed().startsWith(QLatin1Char(';'))) return false;
    int eq = line.indexOf(QLatin1Char('='));
    if (eq < 0) return false;
    if (key) *key = line.left(eq);
    if (value) {
        QString v = line.mid(eq + 1).trimmed();
        if (v.size() >= 2 && ((v.startsWith(QLatin1Char('"')) && v.endsWith(QLatin1Char('"'))) ||
                              (v.startsWith(QLatin1Char('\'')) && v.endsWith(QLatin1Char('\'')))))
            v = v.mid(1, v.size() - 2);
        *value = v;
    }
    return true;
}

// The line that stores a key. A value that would not read back as it is (blanks at either end,
// quotes around it, a line that reads as a section header) goes between double quotes, which
// the reader takes off again.
QString keyLine(const QString& key, const QString& value) {
    // Tries the plain form first: the value "5 " would read back as "5", so it is stored as key="5
    // " instead.
    const QString line = key + QLatin1Char('=') + value;
    QString readBack;
    if (!isSectionHeader(line) && splitKey(line, nullptr, &readBack) && readBack == value) return line;
    return key + QStringLiteral("=\"") + value + QLatin1Char('"');
}
}  // namespace

IniFile IniFile::load(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return IniFile();
    return fromText(decodeTextFile(f.readAll()));
}

IniFile IniFile::fromText(const QString& text) {
    IniFile ini;
    QString t = text;
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    ini.lines_ = t.split(QLatin1Char('\n'));
    // Text that ends in a line break splits into one empty string too many. Without this step
    // toText would add a blank line at each load and save.
    if (!ini.lines_.isEmpty() && ini.lines_.last().isEmpty()) ini.lines_.removeLast();
    return ini;
}

QString IniFile::toText() const {
    QString out;
    // Each line gets CR LF, the last one too, so a file with bare LF changes its line ends when
    // saved.
    for (const QString& l : lines_) { out += l; out += QStringLiteral("\r\n"); }
    return out;
}

bool IniFile::save(const QString& path) const {
    // A new ini file is for its user alone (it may hold protected passwords); QSaveFile gives the
    // file it writes the mode of the one it replaces, so one that exists keeps the mode it has.
    if (!QFileInfo::exists(path)) {
        // NewOnly fails if the file has appeared since the check, so a file made meanwhile is not
        // emptied here.
        QFile made(path);
        if (made.open(QIODevice::WriteOnly | QIODevice::NewOnly, QFileDevice::ReadOwner | QFileDevice::WriteOwner)) made.close();
    }
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly)) return false;
    f.write(toText().toUtf8());
    // commit also fails when the write before it failed, and the old file then stays in place.
    return f.commit();
}

// The first header with the name wins; keys below a second header of the same name are not found.
int IniFile::findSection(const QString& section) const {
    QString name;
    for (int i = 0; i < lines_.size(); ++i)
        if (isSectionHeader(lines_[i], &name) && name.compare(section, Qt::CaseInsensitive) == 0) return i;
    return -1;
}

int IniFile::sectionEnd(int sectionLine) const {
    int i = sectionLine + 1;
    while (i < lines_.size() && !isSectionHeader(lines_[i])) ++i;
    // Equals the number of lines when no header follows, so use it as a bound and not as an index.
    return i;
}

int IniFile::findKey(int sectionLine, const QString& key) const {
    if (sectionLine < 0) return -1;
    int end = sectionEnd(sectionLine);
    QString k;
    for (int i = sectionLine + 1; i < end; ++i)
        if (splitKey(lines_[i], &k, nullptr) && k.compare(key, Qt::CaseInsensitive) == 0) return i;
    return -1;
}

// A key with nothing behind its '=' gives an empty string; only a missing key gives nullopt.
std::optional<QString> IniFile::value(const QString& section, const QString& key) const {
    int line = findKey(findSection(section), key);
    if (line < 0) return std::nullopt;
    QString v;
    splitKey(lines_[line], nullptr, &v);
    return v;
}

void IniFile::setValue(const QString& section, const QString& key, const QString& value) {
    int s = findSection(section);
    if (s < 0) {
        // A blank line sets the new section off, unless the file is empty or already ends in one.
        if (!lines_.isEmpty() && !lines_.last().trimmed().isEmpty()) lines_.append(QString());
        lines_.append(QLatin1Char('[') + section + QLatin1Char(']'));
        lines_.append(keyLine(key, value));
        return;
    }
    int k = findKey(s, key);
    if (k >= 0) {
        QString stored;
        splitKey(lines_[k], &stored, nullptr);
        // Reuses the key as the file spells it, blanks included: setting "port" on the line
        // "Port=1" gives "Port=2".
        lines_[k] = keyLine(stored, value);
        return;
    }
    int end = sectionEnd(s);
    // Insert after the last non-blank line of the section, so blank separators stay below it.
    int at = end;
    while (at > s + 1 && lines_[at - 1].trimmed().isEmpty()) --at;
    // With the header at 0, a key at 1, a blank at 2 and the next header at 3, the new key goes in
    // at 2. In a section of blanks only it goes directly below the header.
    lines_.insert(at, keyLine(key, value));
}

bool IniFile::removeKey(const QString& section, const QString& key) {
    int k = findKey(findSection(section), key);
    if (k < 0) return false;
    // Removes the first match only, so a duplicate further down in the section becomes the value
    // that is read. The header stays even when its section is now empty.
    lines_.removeAt(k);
    return true;
}

QStringList IniFile::sections() const {
    QStringList out;
    QString name;
    for (const QString& l : lines_) if (isSectionHeader(l, &name)) out << name;
    return out;
}

QStringList IniFile::keys(const QString& section) const {
    QStringList out;
    int s = findSection(section);
    if (s < 0) return out;
    QString k;
    for (int i = s + 1; i < sectionEnd(s); ++i)
        if (splitKey(lines_[i], &k, nullptr)) out << k;
    // The keys carry their stored blanks, so they can be passed back to value as they are.
    return out;
}

std::optional<int> parseIniInteger(const QString& text) {
    QString t = text.trimmed();
    bool ok = false;
    int v = 0;
    // "0x1F" and "$1F" both give 31. Text that is no number, or one beyond the range of int, gives
    // nullopt.
    if (t.startsWith(QStringLiteral("0x"), Qt::CaseInsensitive)) v = t.mid(2).toInt(&ok, 16);
    else if (t.startsWith(QLatin1Char('$'))) v = t.mid(1).toInt(&ok, 16);
    else v = t.toInt(&ok, 10);
    if (!ok) return std::nullopt;
    return v;
}

namespace {
QString floatFile(const QString& fileName) {
    // The name is joined on directly, which relies on programFolder ending in '/'.
    return fileName.isEmpty() ? iniFilePath() : programFolder() + fileName;
}
void writeKey(const QString& path, const QString& section, const QString& key, const QString& value) {
    IniFile ini = IniFile::load(path);
    ini.setValue(section, key, value);
    ini.save(path);
}
}  // namespace

QString IniReadString(const QString& section, const QString& key, const QString& defaultValue) {
    return IniFile::load(iniFilePath()).value(section, key).value_or(defaultValue);
}

void IniWriteString(const QString& section, const QString& key, const QString& value) {
    writeKey(iniFilePath(), section, key, value);
}

bool IniReadBool(const QString& section, const QString& key, bool defaultValue) {
    auto v = IniFile::load(iniFilePath()).value(section, key);
    if (!v) return defaultValue;
    auto n = parseIniInteger(*v);
    // Any number but 0 is true, -1 included; words such as "yes" or "true" are no numbers and give
    // the default.
    return n ? *n != 0 : defaultValue;
}

void IniWriteBool(const QString& section, const QString& key, bool value) {
    IniWriteString(section, key, value ? QStringLiteral("1") : QStringLiteral("0"));
}

int IniReadInteger(const QString& section, const QString& key, int defaultValue) {
    auto v = IniFile::load(iniFilePath()).value(section, key);
    if (!v) return defaultValue;
    return parseIniInteger(*v).value_or(defaultValue);
}

void IniWriteInteger(const QString& section, const QString& key, int value) {
    IniWriteString(section, key, QString::number(value));
}

double IniReadFloat(const QString& section, const QString& key, const QString& fileName, double defaultValue) {
    auto v = IniFile::load(floatFile(fileName)).value(section, key);
    if (!v) return defaultValue;
    // Takes a comma or a point, so a value written under either separator reads back after the
    // setting changes.
    return parseDecimalNumber(*v).value_or(defaultValue);
}

void IniWriteFloat(const QString& section, const QString& key, const QString& fileName, double value) {
    writeKey(floatFile(fileName), section, key, formatDecimalNumber(value));
}

}  // namespace vd
