// The MT940 statement reader on any bytes: records or a refusal. The same bytes' numbers as debit
// numbers of a written statement (credit, debit and STORNO entries at distances 1 to 6) read back
// as written, and cut copies of it read the same or are refused.
#include "tests/billing/return_files.h"
#include "tests/fuzz/return_fuzz.h"

using namespace vd;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray bytes = fuzz::bytesOf(data, size);
    fuzz::checkAnyInput(ReadMt940Return, bytes);
    for (const ReturnRecord& r : ReadMt940Return(bytes).records) FUZZ_CHECK(r.recNo > 0);

    const std::vector<quint32> numbers = fuzz::numbersOf(data, size, 24);
    if (numbers.empty()) return 0;
    test::Mt940File statement;
    std::vector<std::pair<ReturnAction, int>> written;
    for (const quint32 n : numbers) {
        const int recNo = 1 + int(n % 2000000000u);
        const Money amount = Money::fromCents(qint64(n % 100000));
        switch (n % 3) {
        case 0: statement.entry("C", recNo, amount, int(n / 3 % 6)); written.push_back({ReturnAction::Confirm, recNo}); break;
        case 1: statement.entry("D", recNo, amount, int(n / 3 % 6)); written.push_back({ReturnAction::Reverse, recNo}); break;
        default: statement.storno(recNo, amount, QStringLiteral("MD06")); break;
        }
    }
    // Pass 1's records come first, in the order written; the STORNO blocks after them.
    for (const quint32 n : numbers)
        if (n % 3 == 2) written.push_back({ReturnAction::Storno, 1 + int(n % 2000000000u)});
    fuzz::checkWrittenFile(ReadMt940Return, statement.bytes(), [&](const ReturnFile& file) {
        FUZZ_CHECK_EQ(int(file.records.size()), int(written.size()));
        for (size_t i = 0; i < written.size(); ++i) {
            FUZZ_CHECK(file.records[i].action == written[i].first);
            FUZZ_CHECK_EQ(file.records[i].recNo, written[i].second);
        }
    });
    return 0;
}
