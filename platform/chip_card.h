#pragma once
// The workstation's chip-card reader for memory cards (staff cards, member card headers).
// Logic reaches the reader only through this interface, so tests plug in the simulator; the
// real readers (PC/SC through pcsc-lite, the serial reader) implement it.
#include <QByteArray>
#include <QString>
#include <memory>
#include <optional>

namespace vd {

class ChipCardReader {
public:
    virtual ~ChipCardReader() = default;
    virtual bool cardPresent() = 0;
    // `length` bytes from byte `offset` of the card's memory; nothing without a card or on error.
    virtual std::optional<QByteArray> read(int offset, int length) = 0;
    virtual bool write(int offset, const QByteArray& bytes) = 0;
    // A PC/SC reader gives its context back after each read or write.
    virtual bool isPcsc() const { return false; }
    virtual void shutdown() {}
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

// The configured readers. The drivers plug in here; until a driver is built in, opening fails:
// no reader, and `errorCode` says why (-1: no driver for this kind of reader).
std::unique_ptr<ChipCardReader> openPcscReader(const QString& readerName, int* errorCode);
std::unique_ptr<ChipCardReader> openSerialCardReader(int comPort);

}  // namespace vd
