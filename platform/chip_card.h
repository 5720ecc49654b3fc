#pragma once
// The workstation's chip-card reader for memory cards (staff cards, member card headers).
// Logic reaches the reader only through this interface, so tests plug in the simulator; the
// real readers (PC/SC through pcsc-lite, the serial reader) implement it.
#include <QByteArray>
#include <QString>
#include <memory>
#include <optional>

namespace vd {

// A memory card holds 2048 bytes; a transfer past them is refused before the reader is asked.
inline constexpr int kChipCardMemory = 2048;
bool ChipCardRangeAllowed(int offset, int length);

// What the last transfer ended with (lastError).
enum ChipCardError { kCardNoError = 0, kCardReadError = 1, kCardMissing = 2, kCardWriteError = 8 };

class ChipCardReader {
public:
    virtual ~ChipCardReader() = default;
    // The last transfer's error (ChipCardError) and the PC/SC result code of the last call.
    int lastError() const { return lastError_; }
    long lastResult() const { return lastResult_; }
    virtual bool cardPresent() = 0;
    // `length` bytes from byte `offset` of the card's memory; nothing without a card or on error.
    virtual std::optional<QByteArray> read(int offset, int length) = 0;
    virtual bool write(int offset, const QByteArray& bytes) = 0;
    // A PC/SC reader gives its context back after each read or write.
    virtual bool isPcsc() const { return false; }
    virtual void shutdown() {}

protected:
    int lastError_ = 0;
    long lastResult_ = 0;
};

// A memory card in a reader that exists only in memory.
class SimulatedChipCardReader : public ChipCardReader {
public:
    static constexpr int kCardSize = 4096;
    explicit SimulatedChipCardReader(bool pcsc = false) : pcsc_(pcsc) {}

    void insertCard(const QByteArray& memory = QByteArray(kCardSize, '\0'));
    void removeCard() { present_ = false; }
    QByteArray memory() const { return memory_; }
    int shutdowns() const { return shutdowns_; }
    int reads() const { return reads_; }

    bool cardPresent() override { return present_; }
    std::optional<QByteArray> read(int offset, int length) override;
    bool write(int offset, const QByteArray& bytes) override;
    bool isPcsc() const override { return pcsc_; }
    void shutdown() override { ++shutdowns_; }

private:
    bool pcsc_;
    bool present_ = false;
    QByteArray memory_;
    int shutdowns_ = 0;
    int reads_ = 0;
};

// The reader of this workstation, or none.
ChipCardReader* CardReader();
void setCardReader(std::unique_ptr<ChipCardReader> reader);

// A PC/SC reader of the smart-card service (pcsc-lite) by name, talking to 2 KB memory cards
// through the readers' storage-card commands (READ BINARY FF B0 and UPDATE
// BINARY FF D6, addressed by byte offset). Nothing when the service or the reader is not there;
// `errorCode` is then the service's result (SCARD_E_... as a number), or -1 for an empty name.
std::unique_ptr<ChipCardReader> openPcscReader(const QString& readerName, int* errorCode);
// The serial card reader on COM `comPort` through the installed driver library
// (platform/towitoko_reader.h); nothing when none is installed or no reader answers there.
std::unique_ptr<ChipCardReader> openSerialCardReader(int comPort);


}  // namespace vd
