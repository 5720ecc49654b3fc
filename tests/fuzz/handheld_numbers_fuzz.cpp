// The number and money fields of the handheld commands on any text: a text is taken exactly when
// it is a signed decimal of the allowed form, never 0 for what is no number, and the value read
// is the value written.
#include "online/handheld_protocol.h"
#include "tests/fuzz/fuzz_check.h"

#include <QRegularExpression>

using namespace vd;
using namespace vd::online;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QString text = QString::fromLatin1(fuzz::bytesOf(data, size));
    static const QRegularExpression whole(QRegularExpression::anchoredPattern(QStringLiteral("[+-]?[0-9]+")));
    static const QRegularExpression decimal(QRegularExpression::anchoredPattern(QStringLiteral("[+-]?([0-9]+[.,]?[0-9]*|[.,][0-9]+)")));

    const std::optional<int> n = HandheldInt(text);
    if (n) {
        FUZZ_CHECK(whole.match(text).hasMatch());
        // The number read is the number written, up to a plus sign and leading zeros.
        FUZZ_CHECK_EQ(QString::number(*n).toLongLong(), text.toLongLong());
    } else if (whole.match(text).hasMatch() && text.size() <= 64) {
        bool ok = false;
        text.toInt(&ok);
        FUZZ_CHECK(!ok);  // refused only beyond 32 bits (or past 64 characters)
    }

    const std::optional<Money> m = HandheldMoney(text);
    if (m) {
        FUZZ_CHECK(decimal.match(text).hasMatch());
        // Four decimals at most and exact: read back from its own text.
        const std::optional<Money> again = HandheldMoney(m->toString());
        FUZZ_CHECK(again.has_value());
        FUZZ_CHECK_EQ(qint64(again->raw()), qint64(m->raw()));
        if (n) FUZZ_CHECK_EQ(qint64(m->raw()), qint64(*n) * Money::kScale);
    }
    const std::optional<double> q = HandheldNumber(text);
    FUZZ_CHECK_EQ(q.has_value(), decimal.match(text).hasMatch() && text.size() <= 64);
    if (m && q) FUZZ_CHECK(std::abs(m->toDouble() - *q) < 1e-6 * std::max(1.0, std::abs(*q)));
    return 0;
}
