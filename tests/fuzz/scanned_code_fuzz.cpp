// Bar codes typed by keyboard-wedge scanners, on any text. Input in UTF-8: when it holds a line
// break, the characters of the first line (up to ten) are the characters of the digit keys 0..9,
// else the workstation's defaults; the rest is the scanned code. Beyond not crashing: the code keeps its
// length, kept characters stay, each mapped one becomes the highest digit whose key has it (0
// when none), a mapped code never starts with "4", and a normalised code normalises to itself.
#include "core/settings/workstation_settings.h"
#include "members/scanned_codes.h"
#include "tests/fuzz/fuzz_check.h"

using namespace vd;

namespace {
bool kept(QChar c) {
    return (c >= QLatin1Char('0') && c <= QLatin1Char('9')) || (c >= QLatin1Char('A') && c <= QLatin1Char('F'));
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QString input = QString::fromUtf8(fuzz::bytesOf(data, size));
    static const WorkstationSettings defaults;
    QStringList mapping;
    for (int n = 0; n < 10; ++n) mapping << defaults.barcode(n);
    QString code = input;
    const qsizetype lineEnd = input.indexOf(QLatin1Char('\n'));
    if (lineEnd >= 0) {
        mapping.clear();
        for (QChar c : input.left(std::min<qsizetype>(lineEnd, 10))) mapping << QString(c);
        code = input.mid(lineEnd + 1);
    }

    FUZZ_CHECK_EQ(NormalizeScannedCode(code, mapping, true), code);
    const QString result = NormalizeScannedCode(code, mapping, false);
    FUZZ_CHECK_EQ(NormalizeScannedCode(result, mapping, false), result);
    if (code.size() < 2) {
        FUZZ_CHECK_EQ(result, code);
        return 0;
    }

    FUZZ_CHECK_EQ(int(result.size()), int(code.size()));
    if (result != code) FUZZ_CHECK(!result.startsWith(QLatin1Char('4')));
    const bool prefix = code.at(0) == QLatin1Char('4') || code.at(0) == QLatin1Char('$');
    for (qsizetype i = prefix ? 1 : 0; i < code.size(); ++i) {
        const QChar c = code.at(i), r = result.at(i);
        if (kept(c)) {
            FUZZ_CHECK_EQ(QString(r), QString(c));
            continue;
        }
        const int digit = i == 0 && r == QLatin1Char('$') ? 4 : r.digitValue();
        FUZZ_CHECK(digit >= 0 && digit <= 9);
        const int highest = int(mapping.lastIndexOf(QString(c)));
        FUZZ_CHECK_EQ(digit, highest < 0 ? 0 : highest);
    }
    return 0;
}
