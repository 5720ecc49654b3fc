// The line list of a handheld ORDER: the first byte's low bit says whether every line carries its
// member (four fields a line), the rest is the list as text. It reads exactly its count of lines,
// each field as the field reader takes it alone, or it is refused; an empty list or a count that
// is no number orders nothing; lines written back as a list read back as themselves.
#include "online/handheld_order.h"
#include "tests/fuzz/fuzz_check.h"

using namespace vd;
using namespace vd::online;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    const bool carryClient = (data[0] & 1) != 0;
    const QString list = QString::fromUtf8(fuzz::bytesOf(data + 1, size - 1));
    const QChar sep(QLatin1Char(';'));

    const std::optional<std::vector<HandheldOrderLine>> lines = ParseHandheldOrderLines(list, carryClient);
    const std::optional<int> count = HandheldInt(GetToken(sep, list, 1));
    if (!count || *count == 0) {
        FUZZ_CHECK(lines.has_value() && lines->empty());
        return 0;
    }
    if (!lines) return 0;
    FUZZ_CHECK(*count > 0);
    FUZZ_CHECK_EQ(int(lines->size()), *count);
    const int width = carryClient ? 4 : 3;
    QStringList written{QString::number(lines->size())};
    for (int k = 0; k < int(lines->size()); ++k) {
        const HandheldOrderLine& l = (*lines)[size_t(k)];
        const int first = 2 + width * k;
        FUZZ_CHECK(HandheldInt(GetToken(sep, list, first)) == l.productId);
        FUZZ_CHECK(HandheldInt(GetToken(sep, list, first + 1)) == l.amount);
        FUZZ_CHECK(HandheldMoney(GetToken(sep, list, first + 2)) == l.linePrice);
        FUZZ_CHECK(l.amount >= 1);
        written << QString::number(l.productId) << QString::number(l.amount) << l.linePrice.toString();
        if (carryClient) written << QStringLiteral("0");
    }
    const std::optional<std::vector<HandheldOrderLine>> again = ParseHandheldOrderLines(written.join(sep), carryClient);
    FUZZ_CHECK(again.has_value());
    FUZZ_CHECK_EQ(int(again->size()), int(lines->size()));
    for (size_t k = 0; k < lines->size(); ++k) {
        FUZZ_CHECK_EQ((*again)[k].productId, (*lines)[k].productId);
        FUZZ_CHECK_EQ((*again)[k].amount, (*lines)[k].amount);
        FUZZ_CHECK((*again)[k].linePrice == (*lines)[k].linePrice);
    }
    return 0;
}
