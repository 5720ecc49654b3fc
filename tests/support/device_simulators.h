#pragma once
// Stand-ins for the door hardware, each on a thread of its own: the serial devices sit on the
// master side of a pseudo-terminal pair (the driver opens device()), the network relay module is
// a UDP peer on loopback.
#include <QByteArray>
#include <QString>
#include <atomic>
#include <cstdint>
#include <mutex>
#include <thread>
#include <vector>

namespace vd::test {

// A pseudo-terminal pair in raw mode whose master a thread reads; onBytes gets what arrived.
class PtyDevice {
public:
    PtyDevice();
    virtual ~PtyDevice();
    QString device() const { return slaveName_; }
    bool ok() const { return master_ >= 0; }
    // The line the driver set on the terminal, read back while it holds the port open.
    struct Line {
        int baudRate = 0;
        int dataBits = 0;
        bool twoStopBits = false;
        bool parity = false;
        bool hardwareHandshake = false;  // RTS/CTS
        bool softwareHandshake = false;  // XON/XOFF either way
    };
    Line line() const;

protected:
    void startReading();
    void stopReading();
    void writeBack(const QByteArray& bytes);
    // Writes what the line takes within `waitMs`, never blocking longer; false when it took none.
    bool writeIfRoom(const QByteArray& bytes, int waitMs);
    virtual void onBytes(const QByteArray& bytes) = 0;

private:
    int master_ = -1;
    int slave_ = -1;  // held open so the master never sees the line hang up between opens
    QString slaveName_;
    std::atomic<bool> stop_{false};
    std::thread reader_;
};

// A device that keeps what arrived (a printer, a display) and may answer (a key reader).
class PtyRecorder : public PtyDevice {
public:
    PtyRecorder() { startReading(); }
    ~PtyRecorder() override { stopReading(); }
    void send(const QByteArray& bytes) { writeBack(bytes); }
    QByteArray received() const {
        std::lock_guard lock(mutex_);
        return bytes_;
    }

private:
    void onBytes(const QByteArray& bytes) override {
        std::lock_guard lock(mutex_);
        bytes_ += bytes;
    }
    mutable std::mutex mutex_;
    QByteArray bytes_;
};

// The request-and-answer transponder reader of the desk: its select request (06 00 01 00 02 05)
// is accepted (05 00 01 00 04) while a key lies on it, else refused (05 00 01 01 05); its read
// request (04 00 02 06) answers the key's 40-bit code in bytes 7 to 11 of 13. Each answer's last
// byte is the XOR of those before it; a garbling line changes a byte of the code and not that.
class TransponderReaderSimulator : public PtyDevice {
public:
    TransponderReaderSimulator() { startReading(); }
    ~TransponderReaderSimulator() override { stopReading(); }
    void placeKey(std::int64_t code) { key_ = code; }
    void removeKey() { key_ = 0; }
    void setGarbling(bool garble) { garble_ = garble; }

private:
    void onBytes(const QByteArray& bytes) override;
    QByteArray in_;  // the reading thread's alone
    std::atomic<std::int64_t> key_{0};
    std::atomic<bool> garble_{false};
};

// The door controller: echoes every byte, answers "a" with the status byte (0x80 while a card is
// on the reader), "M", "O" and "P" with 06, and "e" with the card reply (twelve 00 without card).
class DoorControllerSimulator : public PtyDevice {
public:
    DoorControllerSimulator();
    ~DoorControllerSimulator() override;
    void putCard(const QByteArray& reply);  // the 12-byte card reply; the card stays until taken
    void takeCard();
    void setEchoDropsLastByte(bool drop) { echoShort_ = drop; }
    struct Frame {
        QByteArray bytes;
        qint64 atMs = 0;  // arrival, from the simulator's start
    };
    std::vector<Frame> frames() const;
    int count(char command) const;

private:
    void onBytes(const QByteArray& bytes) override;
    mutable std::mutex mutex_;
    QByteArray pending_;
    QByteArray card_;
    std::vector<Frame> frames_;
    std::atomic<bool> echoShort_{false};
    qint64 startMs_ = 0;
};

// The I-7060 module: takes DCON commands ended by CR and answers ">" (with its checksum when
// `checksum`), or "?AA" to a command that is not "@AA" + two hex digits or whose checksum is wrong.
class RelayModuleSimulator : public PtyDevice {
public:
    explicit RelayModuleSimulator(bool checksum = false);
    ~RelayModuleSimulator() override;
    void setSilent(bool silent) { silent_ = silent; }
    // A noisy line: bytes without a CR keep arriving, from now until the simulator ends.
    void startNoise();
    std::vector<QByteArray> commands() const;  // without the CR
    std::vector<int> outputs() const;          // the output value of each valid command

private:
    void onBytes(const QByteArray& bytes) override;
    bool checksum_;
    std::atomic<bool> silent_{false};
    std::atomic<bool> noiseStop_{false};
    std::thread noise_;
    mutable std::mutex mutex_;
    QByteArray pending_;
    std::vector<QByteArray> commands_;
    std::vector<int> outputs_;
};

// A serial relay board of eight outputs: takes 7-byte frames FA F5 address 04 step value xor and
// answers step 3 with 13 bytes, step 4 with 7 (the first answer's length can be set, to make the
// board answer wrongly).
class RelayBoardSimulator : public PtyDevice {
public:
    RelayBoardSimulator();
    ~RelayBoardSimulator() override;
    void setFirstAnswerLength(int n) { firstAnswer_ = n; }
    std::vector<QByteArray> frames() const;

private:
    void onBytes(const QByteArray& bytes) override;
    std::atomic<int> firstAnswer_{13};
    mutable std::mutex mutex_;
    QByteArray pending_;
    std::vector<QByteArray> frames_;
};

// The coin and note acceptor in the program's own framing (platform/coin_acceptor.h): STX,
// letter, length, payload, a check byte that makes the sum 0. Answers "E" and "D" with "A", and
// each "P" with "V" and the cents inserted since the last poll (insertCents); silent, it answers
// nothing. Frames that break the framing are counted and ignored.
class CoinAcceptorSimulator : public PtyDevice {
public:
    CoinAcceptorSimulator();
    ~CoinAcceptorSimulator() override;
    void setSilent(bool silent) { silent_ = silent; }
    void insertCents(int cents) { inserted_ += cents; }
    int answers() const { return answers_; }
    int polls() const;
    std::vector<char> commands() const;          // the letters of the frames received
    std::vector<int> channels() const;           // the ten values of the last "E"
    int badFrames() const { return bad_; }

private:
    void onBytes(const QByteArray& bytes) override;
    std::atomic<bool> silent_{false};
    std::atomic<int> inserted_{0};
    std::atomic<int> answers_{0};
    std::atomic<int> bad_{0};
    mutable std::mutex mutex_;
    QByteArray pending_;
    std::vector<char> commands_;
    std::vector<int> channels_;
};

// The body-composition scale: takes frames ended by CR LF, keeps each (with its CR LF) and its
// arrival time, and answers the last frame of the start sequence ("D?") with the reply set.
// send() puts bytes on the line unasked, as the scale does when a weighing ends.
class BodyScaleSimulator : public PtyDevice {
public:
    BodyScaleSimulator();
    ~BodyScaleSimulator() override;
    void setReply(const QByteArray& reply);
    void send(const QByteArray& bytes) { writeIfRoom(bytes, 500); }
    struct Frame {
        QByteArray bytes;
        qint64 atMs = 0;  // arrival, from the simulator's start
    };
    std::vector<Frame> frames() const;

private:
    void onBytes(const QByteArray& bytes) override;
    mutable std::mutex mutex_;
    QByteArray pending_;
    QByteArray reply_;
    std::vector<Frame> frames_;
    qint64 startMs_ = 0;
};

// The network relay module: a UDP socket on 127.0.0.1 that records each datagram and answers it
// (unless silent); with answerFromOtherPort the answer comes from another socket, as a stray
// sender's would.
class UdpRelayPeer {
public:
    UdpRelayPeer();
    ~UdpRelayPeer();
    quint16 port() const { return port_; }
    void setSilent(bool silent) { silent_ = silent; }
    void setAnswerFromOtherPort(bool other) { otherPort_ = other; }
    std::vector<QByteArray> datagrams() const;

private:
    quint16 port_ = 0;
    std::atomic<bool> stop_{false};
    std::atomic<bool> silent_{false};
    std::atomic<bool> otherPort_{false};
    mutable std::mutex mutex_;
    std::vector<QByteArray> datagrams_;
    std::thread thread_;
};

}  // namespace vd::test
