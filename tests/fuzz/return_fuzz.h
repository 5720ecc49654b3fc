#pragma once
// What the four return-file targets share: any bytes give the records of a file or a refusal by
// one of the readers' messages, the records point at lines of the file, and a copy of the file
// cut short gives the same records or a refusal, never fewer records unnoticed.
#include "billing/bank_returns.h"
#include "tests/fuzz/fuzz_check.h"

#include <functional>

namespace vd::fuzz {

inline QByteArray recordsOf(const ReturnFile& file) {
    QByteArray out;
    for (const ReturnRecord& r : file.records)
        out += QByteArray::number(int(r.action)) + ':' + QByteArray::number(r.line) + ':' + QByteArray::number(r.recNo) + ':' +
               r.reference.toLatin1() + ':' + QByteArray::number(qint64(r.amount.raw())) + ':' + QByteArray::number(r.recNoPart) +
               ':' + QByteArray::number(r.batchPart) + ':' + (r.reason ? r.reason->toLatin1() : QByteArray("-")) + '|';
    return out;
}

inline void checkAnyInput(const std::function<ReturnFile(const QByteArray&)>& read, const QByteArray& bytes) {
    const ReturnFile file = read(bytes);
    if (!file.read()) {
        FUZZ_CHECK(file.refusal == kMsgNotAReturnFile || file.refusal == kMsgReturnFileCutOff ||
                   file.refusal == kMsgReturnLineLength);
        FUZZ_CHECK(file.records.empty());
        return;
    }
    FUZZ_CHECK(!file.identity.isEmpty());
    const int lines = int(ReturnFileLines(bytes).size());
    for (const ReturnRecord& r : file.records) {
        FUZZ_CHECK(r.line >= 1 && r.line <= lines);
        FUZZ_CHECK(r.amount >= Money());
        FUZZ_CHECK(r.recNoPart >= 0 && r.recNoPart <= 99999);
        FUZZ_CHECK(r.batchPart >= 0 && r.batchPart <= 9999);
    }
}

// A file the bank would send, read back: `expected` checks its records; every cut copy is refused
// or reads the same.
inline void checkWrittenFile(const std::function<ReturnFile(const QByteArray&)>& read, const QByteArray& file,
                             const std::function<void(const ReturnFile&)>& expected) {
    const ReturnFile whole = read(file);
    FUZZ_CHECK(whole.read());
    expected(whole);
    const QByteArray records = recordsOf(whole);
    for (qsizetype cut = 0; cut < file.size(); cut += 1 + file.size() / 64) {
        const ReturnFile part = read(file.left(cut));
        if (part.read()) FUZZ_CHECK_EQ(recordsOf(part), records);
    }
}

// The input's bytes taken as numbers, four at a time.
inline std::vector<quint32> numbersOf(const uint8_t* data, size_t size, size_t most) {
    std::vector<quint32> out;
    for (size_t at = 0; at + 4 <= size && out.size() < most; at += 4)
        out.push_back(quint32(data[at]) | quint32(data[at + 1]) << 8 | quint32(data[at + 2]) << 16 | quint32(data[at + 3]) << 24);
    return out;
}

}  // namespace vd::fuzz
