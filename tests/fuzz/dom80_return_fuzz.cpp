// The DOM80 return reader on any bytes: records or a refusal. The bytes' numbers as references of
// a written return file read back as written, and cut copies read the same or are refused.
#include "tests/billing/return_files.h"
#include "tests/fuzz/return_fuzz.h"

using namespace vd;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::checkAnyInput(ReadDom80Return, fuzz::bytesOf(data, size));

    QStringList references;
    for (const quint32 n : fuzz::numbersOf(data, size, 40)) references << test::digits(qint64(n) * 7, 12);
    fuzz::checkWrittenFile(ReadDom80Return, test::dom80Return(references), [&](const ReturnFile& file) {
        FUZZ_CHECK_EQ(int(file.records.size()), int(references.size()));
        for (int i = 0; i < references.size(); ++i) FUZZ_CHECK_EQ(file.records[size_t(i)].reference, references[i]);
    });
    return 0;
}
