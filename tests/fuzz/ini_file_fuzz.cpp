// The workstation's ini reader on any bytes: old Windows-1252 files and UTF-8 ones, keys with
// blanks, quotes, comments, broken lines. Beyond not crashing: the text it writes reads back as
// the same file, and a file written anew from the sections, keys and values it read gives the
// same keys and values again.
#include "core/base/cp1252.h"
#include "core/base/ini_file.h"
#include "core/base/money.h"
#include "tests/fuzz/fuzz_check.h"

using namespace vd;

namespace {
bool containsNoCase(const QStringList& list, const QString& s) {
    return list.contains(s, Qt::CaseInsensitive);
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QString text = decodeTextFile(fuzz::bytesOf(data, size));  // what IniFile::load reads
    const IniFile read = IniFile::fromText(text);

    // What toText() writes (and save() stores as UTF-8) reads back line for line. A U+FEFF at the
    // very start would be taken for a byte order mark when the file is read again.
    const QString written = read.toText();
    if (!written.startsWith(QChar(0xFEFF))) {
        const IniFile again = IniFile::fromText(decodeTextFile(written.toUtf8()));
        FUZZ_CHECK_EQ(again.toText(), written);
    }

    // The same settings written into a new file. Names match without regard to case, so a
    // repeated section or key is the first one, as value() finds it.
    IniFile fresh;
    QStringList sections;
    for (const QString& section : read.sections()) {
        if (containsNoCase(sections, section)) continue;
        QStringList keys;
        for (const QString& key : read.keys(section)) {
            if (containsNoCase(keys, key)) continue;
            keys << key;
            const std::optional<QString> value = read.value(section, key);
            FUZZ_CHECK(value.has_value());
            parseIniInteger(*value);
            // A number read in either form writes back as text that reads as the same number (to
            // the fifteen digits written; the largest doubles round past the range and read as none).
            if (const std::optional<double> number = parseDecimalNumber(*value)) {
                const QString text = formatDecimalNumber(*number);
                if (const std::optional<double> again = parseDecimalNumber(text))
                    FUZZ_CHECK_EQ(formatDecimalNumber(*again), text);
            }
            fresh.setValue(section, key, *value);
        }
        if (!keys.isEmpty()) sections << section;
    }
    const IniFile reread = IniFile::fromText(decodeTextFile(fresh.toText().toUtf8()));
    FUZZ_CHECK_EQ(reread.sections(), sections);
    for (const QString& section : sections) {
        QStringList keys;
        for (const QString& key : read.keys(section))
            if (!containsNoCase(keys, key)) keys << key;
        FUZZ_CHECK_EQ(reread.keys(section), keys);
        for (const QString& key : keys) FUZZ_CHECK_EQ(reread.value(section, key).value_or(QStringLiteral("<none>")),
                                                      *read.value(section, key));
    }
    return 0;
}
