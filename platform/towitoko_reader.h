#pragma once
// The serial memory-card reader that a vendor driver library drives with text commands
// ("Card,MemRead,offset,length", ...). The library is reached through TowitokoDriver, so the
// reader's logic is tested against the simulator; no such library exists for this system, so the
// program has no driver unless one is installed (setTowitokoDriver) and the serial kind then
// finds no reader.
#include "platform/chip_card.h"

#include <QByteArray>
#include <QStringList>
#include <memory>

namespace vd {

class TowitokoDriver {
public:
    virtual ~TowitokoDriver() = default;
    // One driver call: the command text, the input bytes and room for `outputLength` bytes of
    // output; 0 is success.
    virtual int command(const QByteArray& command, const QByteArray& input, QByteArray* output, int outputLength) = 0;
};

// The driver of this machine, or none.
TowitokoDriver* towitokoDriver();
void setTowitokoDriver(std::unique_ptr<TowitokoDriver> driver);

// Whether a reader answers on COM `port`: never for a port of 0 or below (the driver is not
// asked); else the driver's "Device,SearchComPort,<port>" succeeds.
bool IsTowitokoReaderPresent(TowitokoDriver* driver, int port);

class TowitokoReader : public ChipCardReader {
public:
    TowitokoReader(TowitokoDriver& driver, int port) : driver_(driver), port_(port) {}
    bool ready() const { return port_ > 0; }
    int port() const { return port_; }
    // "Card,Info" succeeds and its text says "active".
    bool cardPresent() override;
    // Checked in this order: the range (error 1, the driver not asked), a card (error 2), then
    // the transfer (a failed read error 1, a failed write error 8).
    std::optional<QByteArray> read(int offset, int length) override;
    bool write(int offset, const QByteArray& bytes) override;

private:
    TowitokoDriver& driver_;
    int port_;
};

// A reader and card in memory that answer the driver's commands as the library does.
class SimulatedTowitokoDriver : public TowitokoDriver {
public:
    explicit SimulatedTowitokoDriver(int port = 1) : port_(port) {}
    void insertCard(const QByteArray& memory = QByteArray(kChipCardMemory, '\0'));
    void removeCard() { present_ = false; }
    QByteArray memory() const { return memory_; }
    QStringList commands() const { return commands_; }
    bool failTransfers = false;  // reads and writes fail (a card that does not answer)

    int command(const QByteArray& command, const QByteArray& input, QByteArray* output, int outputLength) override;

private:
    int port_;
    bool present_ = false;
    QByteArray memory_;
    QStringList commands_;
};

}  // namespace vd
