// The line list of the handhelds' PRINT and CALCULATEDISCOUNT ("N;id;qty;amount;..."). Input: any
// bytes as the list, in the code page of the wire.
#include "online/handheld_bills.h"
#include "tests/fuzz/fuzz_check.h"

using namespace vd;
using namespace vd::online;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QString list = HandheldDecode(fuzz::bytesOf(data, size));
    const std::optional<std::vector<HandheldBillLine>> lines = ParseHandheldBillLines(list);
    const std::optional<int> count = HandheldInt(GetToken(QLatin1Char(';'), list, 1));
    if (!count || *count <= 0) {
        // No count: no lines, never a refusal.
        FUZZ_CHECK(lines.has_value());
        FUZZ_CHECK(lines->empty());
        return 0;
    }
    if (!lines) {
        // Refused: some line among the first N has a quantity or an amount that is no number, or
        // one beyond the largest a line takes.
        bool bad = false;
        for (int i = 0; i < *count && !bad; ++i) {
            const int at = 2 + i * 3;
            const std::optional<int> quantity = HandheldInt(GetToken(QLatin1Char(';'), list, at + 1));
            const std::optional<Money> amount = HandheldMoney(GetToken(QLatin1Char(';'), list, at + 2));
            bad = !quantity || !amount || *quantity > kHandheldMaxBillQuantity || *quantity < -kHandheldMaxBillQuantity ||
                  kHandheldMaxBillAmount < *amount || *amount < -kHandheldMaxBillAmount;
        }
        FUZZ_CHECK(bad);
        return 0;
    }
    // Read: exactly the count, each line what its fields say.
    FUZZ_CHECK_EQ(qsizetype(lines->size()), qsizetype(*count));
    for (int i = 0; i < *count; ++i) {
        const int at = 2 + i * 3;
        const HandheldBillLine& l = (*lines)[std::size_t(i)];
        FUZZ_CHECK_EQ(l.productId, HandheldInt(GetToken(QLatin1Char(';'), list, at)).value_or(-1));
        FUZZ_CHECK_EQ(l.quantity, *HandheldInt(GetToken(QLatin1Char(';'), list, at + 1)));
        FUZZ_CHECK(l.amount == *HandheldMoney(GetToken(QLatin1Char(';'), list, at + 2)));
    }
    return 0;
}
