// The LSV+ return reader on any bytes: records or a refusal. The bytes' numbers as debit and batch
// numbers of written records read back as their last five and four digits, and cut copies read
// the same or are refused.
#include "tests/billing/return_files.h"
#include "tests/fuzz/return_fuzz.h"

using namespace vd;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::checkAnyInput(ReadLsvReturn, fuzz::bytesOf(data, size));

    QList<test::LsvItem> items;
    for (const quint32 n : fuzz::numbersOf(data, size, 40)) items.append({int(n % 2000000000u), int(n / 7 % 100000)});
    fuzz::checkWrittenFile(ReadLsvReturn, test::lsvReturn(items), [&](const ReturnFile& file) {
        FUZZ_CHECK_EQ(int(file.records.size()), int(items.size()));
        for (int i = 0; i < items.size(); ++i) {
            FUZZ_CHECK_EQ(file.records[size_t(i)].recNoPart, items[i].recNo % 100000);
            FUZZ_CHECK_EQ(file.records[size_t(i)].batchPart, items[i].batchId % 10000);
        }
    });
    return 0;
}
