// The reading of the support site's and the member portal's answers. Input: any bytes as an
// answer, read for a few keys with and without every character kept, and as a get_vlini answer.
#include "online/support_requests.h"
#include "tests/fuzz/fuzz_check.h"

using namespace vd;
using namespace vd::online;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QString answer = QString::fromUtf8(fuzz::bytesOf(data, size));
    // The answer's own first key too, so the fuzzer reaches keys it made up.
    QStringList keys = {QStringLiteral("error"), QStringLiteral("computer_id"), QStringLiteral("vlini"), QStringLiteral("E")};
    if (const qsizetype open = answer.indexOf(QLatin1Char('"')); open >= 0) {
        const qsizetype close = answer.indexOf(QLatin1Char('"'), open + 1);
        if (close > open) keys << answer.mid(open + 1, close - open - 1);
    }
    for (const QString& key : keys) {
        const QString all = JsonValue(key, answer, true);
        const QString packed = JsonValue(key, answer, false);
        // A value is the text between two quotes: it holds none, and is found in the answer.
        FUZZ_CHECK(!all.contains(QLatin1Char('"')));
        FUZZ_CHECK(all.isEmpty() || answer.contains(QLatin1Char('"') + all + QLatin1Char('"')));
        // Without KeepAll the same value less its colons and blanks.
        QString expected = all;
        expected.remove(QLatin1Char(':')).remove(QLatin1Char(' '));
        FUZZ_CHECK_EQ(packed, expected);
        // A key the answer does not hold in quotes reads as the empty text.
        if (!answer.contains(QLatin1Char('"') + key + QLatin1Char('"'), Qt::CaseInsensitive)) FUZZ_CHECK(all.isEmpty());
    }
    // The ini text: the value with its escapes as line breaks, no longer than the value.
    const QString ini = ReadVlIni(answer);
    FUZZ_CHECK(ini.size() <= JsonValue(QStringLiteral("vlini"), answer, true).size());
    FUZZ_CHECK(!ini.contains(QLatin1String("\\r\\n")));
    // The answer test never throws and agrees with itself on a blank-free copy.
    QString packedAnswer = answer;
    packedAnswer.remove(QLatin1Char(' '));
    FUZZ_CHECK_EQ(IsValidServerAnswer(answer), IsValidServerAnswer(packedAnswer));
    return 0;
}
