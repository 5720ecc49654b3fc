/*
 * Provides a chip card reader held in memory, the one reader the program shares, and a factory for
 * a reader on a serial port. The simulated reader serves reads and writes from a byte array that
 * insertCard fills.
 */
#include "platform/chip_card.h"
#include "platform/towitoko_reader.h"

namespace vd {

void SimulatedChipCardReader::insertCard(const QByteArray& memory) {
    memory_ = memory;
    // A shorter image is padded with zero bytes up to kCardSize; a longer one is kept whole.
    if (memory_.size() < kCardSize) memory_.append(QByteArray(kCardSize - memory_.size(), '\0'));
    present_ = true;
}

bool ChipCardRangeAllowed(int offset, int length) {
    // The sum is made in 64 bits: offset 2147483647 with length 1 gives 2147483648 and is refused,
    // where an int would overflow.
    return offset >= 0 && length >= 0 && qint64(offset) + length <= kChipCardMemory;
}

std::optional<QByteArray> SimulatedChipCardReader::read(int offset, int length) {
    // Counted before the checks, so refused reads count too.
    ++reads_;
    if (!present_ || offset < 0 || length < 0 || qsizetype(offset) + length > memory_.size()) return std::nullopt;
    return memory_.mid(offset, length);
}

bool SimulatedChipCardReader::write(int offset, const QByteArray& bytes) {
    // Refusing writes past the end means equal lengths are swapped, and the memory keeps its size.
    if (!present_ || offset < 0 || offset + bytes.size() > memory_.size()) return false;
    memory_.replace(offset, bytes.size(), bytes);
    return true;
}

namespace {
std::unique_ptr<ChipCardReader>& reader() {
    static std::unique_ptr<ChipCardReader> r;
    return r;
}
}  // namespace

ChipCardReader* CardReader() { return reader().get(); }
// Destroys the reader held before, so pointers taken earlier from CardReader() must not be used
// afterwards.
void setCardReader(std::unique_ptr<ChipCardReader> r) { reader() = std::move(r); }

std::unique_ptr<ChipCardReader> openSerialCardReader(int comPort) {
    TowitokoDriver* driver = towitokoDriver();
    if (!IsTowitokoReaderPresent(driver, comPort)) return nullptr;
    return std::make_unique<TowitokoReader>(*driver, comPort);
}

}  // namespace vd
