/*
 * Turns card reads and writes into the text commands of a driver and judges the answers, with a
 * simulator that serves the same commands from memory. A single driver is held for the whole
 * process. After a transfer is attempted, lastResult_ holds the driver's latest code and
 * lastError_ the card error derived from it.
 */
#include "platform/towitoko_reader.h"

namespace vd {

namespace {
std::unique_ptr<TowitokoDriver>& driverInstance() {
    static std::unique_ptr<TowitokoDriver> d;
    return d;
}
QByteArray transferCommand(const char* name, int offset, int length) {
    // The name brings its own trailing comma: offset 32 and length 16 give "Card,MemRead,32,16".
    return QByteArray(name) + QByteArray::number(offset) + ',' + QByteArray::number(length);
}
}  // namespace

TowitokoDriver* towitokoDriver() { return driverInstance().get(); }
// This destroys the driver held before. A TowitokoReader keeps a plain reference to its driver, so
// readers built on the old one must be gone by then.
void setTowitokoDriver(std::unique_ptr<TowitokoDriver> driver) { driverInstance() = std::move(driver); }

bool IsTowitokoReaderPresent(TowitokoDriver* driver, int port) {
    if (port <= 0 || !driver) return false;
    QByteArray out;
    return driver->command("Device,SearchComPort," + QByteArray::number(port), {}, &out, 0) == 0;
}

bool TowitokoReader::cardPresent() {
    QByteArray info;
    // Leaves lastError_ alone; read() and write() turn a false answer into kCardMissing
    // themselves.
    const int result = driver_.command("Card,Info", {}, &info, 200);
    lastResult_ = result;
    return result == 0 && info.contains("active");
}

std::optional<QByteArray> TowitokoReader::read(int offset, int length) {
    lastError_ = kCardNoError;
    if (!ChipCardRangeAllowed(offset, length)) {
        lastError_ = kCardReadError;
        return std::nullopt;
    }
    if (!cardPresent()) {
        lastError_ = kCardMissing;
        return std::nullopt;
    }
    QByteArray out;
    lastResult_ = driver_.command(transferCommand("Card,MemRead,", offset, length), {}, &out, length);
    // A short answer counts as a failure even when the driver reports success, so the caller gets
    // exactly `length` bytes or nothing.
    if (lastResult_ != 0 || out.size() != length) {
        lastError_ = kCardReadError;
        return std::nullopt;
    }
    return out;
}

bool TowitokoReader::write(int offset, const QByteArray& bytes) {
    lastError_ = kCardNoError;
    if (!ChipCardRangeAllowed(offset, int(bytes.size()))) {
        lastError_ = kCardReadError;
        return false;
    }
    if (!cardPresent()) {
        lastError_ = kCardMissing;
        return false;
    }
    QByteArray out;
    lastResult_ = driver_.command(transferCommand("Card,MemWrite,", offset, int(bytes.size())), bytes, &out, 0);
    if (lastResult_ != 0) {
        lastError_ = kCardWriteError;
        return false;
    }
    return true;
}

void SimulatedTowitokoDriver::insertCard(const QByteArray& memory) {
    // Cut or padded with zero bytes to kChipCardMemory, so the simulated card has one size
    // whatever was passed in.
    memory_ = memory.left(kChipCardMemory);
    if (memory_.size() < kChipCardMemory) memory_.append(QByteArray(kChipCardMemory - memory_.size(), '\0'));
    present_ = true;
}

int SimulatedTowitokoDriver::command(const QByteArray& command, const QByteArray& input, QByteArray* output, int outputLength) {
    commands_ << QString::fromLatin1(command);
    if (output) output->clear();
    // A transfer has four parts: "Card,MemRead,32,16" has its offset in parts[2] and its length in
    // parts[3].
    const QList<QByteArray> parts = command.split(',');
    if (command.startsWith("Device,SearchComPort,")) return parts.value(2).toInt() == port_ ? 0 : 1;
    if (command == "Card,Info") {
        if (output) *output = QByteArray(present_ ? "card active" : "no card").left(outputLength);
        return 0;
    }
    if (!present_ || failTransfers || parts.size() != 4) return 2;
    const int offset = parts[2].toInt(), length = parts[3].toInt();
    if (offset < 0 || length < 0 || offset + length > memory_.size()) return 3;
    if (parts[1] == "MemRead") {
        if (output) *output = memory_.mid(offset, std::min(length, outputLength));
        return 0;
    }
    if (parts[1] == "MemWrite" && input.size() == length) {
        // The input is as long as the range it replaces, so the memory keeps its size.
        memory_.replace(offset, length, input);
        return 0;
    }
    return 4;
}

}  // namespace vd
