#pragma once
// The FEIG RFID reader of the locker keys (Megalock). Logic reaches it only through this
// interface: open the port and the reader, two poll jobs that fill 64-byte buffers, release.
// The vendor library lies outside this program; a driver that wraps it plugs in behind the
// interface, and SimulatedFeigReader stands in for tests and stations without one.
#include <QByteArray>
#include <QString>
#include <memory>

namespace vd {

class FeigReader {
public:
    virtual ~FeigReader() = default;
    // Opens the port (`comPort` 1..16) and the reader on it; false when either fails.
    virtual bool open(int comPort) = 0;
    virtual bool isOpen() const = 0;
    virtual void close() = 0;
    // The advanced poll: the key's state block (at least 7 bytes). 0 for success, else an
    // error code whose text `lastState` gives.
    virtual int pollState(QByteArray& stateBlock) = 0;
    // The plain poll: the key's data block, its serial number in bytes 2 to 6. 0 for success.
    virtual int pollData(QByteArray& dataBlock) = 0;
    virtual QString lastState() const = 0;
};

// A reader in memory: a key lies on it or not.
class SimulatedFeigReader : public FeigReader {
public:
    void placeKey(const QByteArray& stateBlock, const QByteArray& dataBlock);
    void removeKey() { present_ = false; }
    void failOpen(bool fail) { failOpen_ = fail; }
    int openedPort() const { return port_; }

    bool open(int comPort) override;
    bool isOpen() const override { return open_; }
    void close() override { open_ = false; }
    int pollState(QByteArray& stateBlock) override;
    int pollData(QByteArray& dataBlock) override;
    QString lastState() const override;

private:
    bool open_ = false, present_ = false, failOpen_ = false;
    int port_ = 0;
    QByteArray state_, data_;
};

// The FEIG reader of this workstation; none until a driver or a simulator is installed.
FeigReader* feigReader();
void setFeigReader(std::unique_ptr<FeigReader> reader);

}  // namespace vd
