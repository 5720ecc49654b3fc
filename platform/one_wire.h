#pragma once
// The 1-Wire (iButton) adapter. Logic reaches it only through this interface: a session on the
// adapter's port, the search for the next device with its eight ROM bytes (family code
// first), and the presence test of the device found last. A driver of the adapter plugs in
// behind the interface; SimulatedOneWire stands in for tests.
#include <QByteArray>
#include <memory>
#include <optional>

namespace vd {

class OneWireAdapter {
public:
    virtual ~OneWireAdapter() = default;
    // A session on port `port` of adapter kind `portType`; false when the adapter is not there.
    virtual bool startSession(int port, int portType) = 0;
    virtual void endSession() = 0;
    // The ROM of the next device on the line; nothing when none answers.
    virtual std::optional<QByteArray> nextRom() = 0;
    // The device found last still answers.
    virtual bool stillPresent() = 0;
};

class SimulatedOneWire : public OneWireAdapter {
public:
    void placeButton(const QByteArray& rom) { rom_ = rom; }
    void removeButton() { rom_.reset(); }
    void setAdapterMissing(bool missing) { missing_ = missing; }
    int sessions() const { return sessions_; }
    bool inSession() const { return open_; }

    bool startSession(int port, int portType) override;
    void endSession() override { open_ = false; }
    std::optional<QByteArray> nextRom() override { return open_ ? rom_ : std::nullopt; }
    bool stillPresent() override { return open_ && rom_.has_value(); }

private:
    std::optional<QByteArray> rom_;
    bool missing_ = false, open_ = false;
    int sessions_ = 0;
};

}  // namespace vd
