// The OCR (AvtaleGiro) reader on any bytes: records or a refusal. The bytes' numbers as KIDs and
// amounts of a written OCR file read back as written, and cut copies read the same or are refused.
#include "tests/billing/return_files.h"
#include "tests/fuzz/return_fuzz.h"

using namespace vd;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::checkAnyInput(ReadOcrReturn, fuzz::bytesOf(data, size));

    QList<test::OcrItem> items;
    for (const quint32 n : fuzz::numbersOf(data, size, 40))
        items.append({QString::number(n) + QString::number(n % 97), Money::fromCents(qint64(n) * 1000 + n % 100)});
    fuzz::checkWrittenFile(ReadOcrReturn, test::ocrReturn(items), [&](const ReturnFile& file) {
        FUZZ_CHECK_EQ(int(file.records.size()), int(items.size()));
        for (int i = 0; i < items.size(); ++i) {
            FUZZ_CHECK_EQ(file.records[size_t(i)].reference, items[i].kid);
            FUZZ_CHECK(file.records[size_t(i)].amount == items[i].amount);
        }
    });
    return 0;
}
