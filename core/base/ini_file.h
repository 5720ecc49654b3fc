#pragma once
// The workstation's ini file. Keys are kept exactly as stored: they match without regard to
// case, but blanks in front of or behind a key are part of it (" DisplayLine1" is not
// "DisplayLine1"). Lines, sections and keys that the program does not touch stay as they are.
#include <QString>
#include <QStringList>
#include <optional>

namespace vd {

class IniFile {
public:
    IniFile() = default;
    // Reads the file; a missing file is an empty one. UTF-8 or, for older files, Windows-1252.
    static IniFile load(const QString& path);
    static IniFile fromText(const QString& text);
    // Writes UTF-8 under a temporary name, synced and renamed; a new file gets mode 0600, one
    // that exists keeps its mode. Returns false when the file cannot be written.
    bool save(const QString& path) const;
    QString toText() const;

    std::optional<QString> value(const QString& section, const QString& key) const;
    // A value that would not read back as it is (blanks at its ends, quotes around it) is
    // written between double quotes.
    void setValue(const QString& section, const QString& key, const QString& value);
    bool removeKey(const QString& section, const QString& key);
    QStringList sections() const;
    QStringList keys(const QString& section) const;

private:
    int findSection(const QString& section) const;        // line of the header, -1 when absent
    int findKey(int sectionLine, const QString& key) const;  // line of the key, -1 when absent
    int sectionEnd(int sectionLine) const;                    // first line after the section
    QStringList lines_;
};

// Single-key access to the workstation's ini file. Each call opens the file, reads or writes
// one key and closes it again, so nothing is cached and a written value is in the file when
// the call returns. Reads never fail: a missing file or key gives the default.
QString IniReadString(const QString& section, const QString& key, const QString& defaultValue);
void IniWriteString(const QString& section, const QString& key, const QString& value);
bool IniReadBool(const QString& section, const QString& key, bool defaultValue);
void IniWriteBool(const QString& section, const QString& key, bool value);
int IniReadInteger(const QString& section, const QString& key, int defaultValue);
void IniWriteInteger(const QString& section, const QString& key, int value);
// The float routines take a file name: empty selects the workstation's ini file, another name
// a file of that name in the program folder.
double IniReadFloat(const QString& section, const QString& key, const QString& fileName, double defaultValue);
void IniWriteFloat(const QString& section, const QString& key, const QString& fileName, double value);

// Reads an integer the way the ini routines do ("0x" prefix for hexadecimal).
std::optional<int> parseIniInteger(const QString& text);

}  // namespace vd
