#pragma once
// Decoding what the desk's identification readers send: swipe lines, barcode lines, the codes
// of the serial code readers, the request-and-answer transponder reader, TGym key frames, FEIG
// key reads and iButton ROMs. Pure byte work, so every device path is tested without a port.
// Each port keeps a receive buffer of its own: data of two readers arriving together never
// mixes into one line.
#include "core/users/login.h"

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <optional>
#include <vector>

namespace vd {

// A swipe line with FilterSwipe on: a line of 12 characters or more is reduced to its digits,
// and when those are two equal halves to one of them (readers that send the track twice).
QByteArray FilterSwipeLine(const QByteArray& line);

// The longest line a swipe or barcode port keeps waiting for its line feed.
inline constexpr qsizetype kMaxReaderLine = kMaxSwipeLine;

// Collects the bytes of one swipe or barcode port until a line feed ends the line. Bytes that
// pile up past kMaxReaderLine without one are noise: they are dropped (with a log line).
class ReaderLineBuffer {
public:
    // The whole line, line end included, once `bytes` complete one (the buffer is emptied).
    std::optional<QByteArray> feed(const QByteArray& bytes);
    QByteArray pending() const { return buffer_; }
    void clear() { buffer_.clear(); }

private:
    QByteArray buffer_;
};

// A line without its line end (every CR and LF at its end).
QByteArray WithoutLineEnd(QByteArray line);

// The code of a swipe line at a reader: the digits of the track (SwipeCodeDigits of
// core/users/login.h) as a 32-bit number; digits that do not fit give the low 32 bits of their
// value made positive. 0 (no code) for no digits, or for low bits that make no positive number.
int ReaderSwipeCode(const QString& text);

// One decoded swipe line: the text as received (after filtering) and its code.
struct SwipeLine {
    QByteArray text;
    int code = 0;
};
// The code of a complete swipe line (ReaderSwipeCode), after FilterSwipe.
SwipeLine DecodeSwipeLine(const QByteArray& line, bool filterSwipe);

// Whether a code lies in the range that the club's registration allows (L1..L2, texts holding
// whole numbers). No range when either is empty or L2 is not above 0; the line text read as a
// whole number (0 when it is not one) must then lie between them inclusive.
bool SwipeCodeInRegisteredRange(const QByteArray& lineText, const QString& l1, const QString& l2);

// A serial code reader's data event: the hexadecimal digits it holds, the rest dropped.
QString DecodeSerialReaderCode(const QByteArray& bytes);

// The request-and-answer transponder reader: a request's last byte is the XOR of those before.
QByteArray WithXorChecksum(QByteArray request);
QByteArray TransponderSelectRequest();  // 06 00 01 00 02 05
QByteArray TransponderReadRequest();    // 04 00 02 06
// An answer of the reader is framed as its requests are: its first byte its length, its last
// the XOR of those before it. Whole only when both hold; a frame that fails was garbled on the
// line (a changed byte would name another key) and is logged once, by the two checks below.
bool TransponderAnswerIntact(const QByteArray& answer);
// The select answer lets the read go on: exactly 5 bytes, whole, the fourth 00.
bool TransponderSelectAccepted(const QByteArray& answer);
// The 40-bit code of a read answer (bytes 7 to 11 of exactly 13, whole); 0 for none, a refusal
// or a garbled frame.
std::int64_t TransponderCodeFromAnswer(const QByteArray& answer);
// The request-and-answer transponder reader asked without waiting for it, so that a timer's tick
// never stops the screens: `start` sends the select request (an exchange left unanswered is
// forgotten); `feed` takes the answers as the port delivers them (each frame's first byte is its
// length) and, after an accepted select, gives the read request to send; the read's answer
// leaves its code, which `take` hands over once (0 when no key answered since the last take).
class TransponderPoll {
public:
    QByteArray start();
    QByteArray feed(const QByteArray& bytes);
    std::int64_t take();
    bool waitingForAnswer() const { return step_ != Step::Idle; }

private:
    enum class Step { Idle, Select, Read };
    Step step_ = Step::Idle;
    QByteArray buffer_;
    std::int64_t code_ = 0;
};
// The reader's identity, asked to find its speed and address: the frame of the reader's own
// protocol (length, address, command, checksum) to the broadcast address 255 with command 'R'
// (52), 04 FF 52 A9. A reader answers 05, its address, 52, its status and the checksum; an
// answer counts when it is exactly 5 bytes, the first 05 and the third 52, whatever the rest.
QByteArray TransponderIdentityRequest();
// The address the answer names (its second byte); -1 when the answer does not count.
int TransponderIdentityAddress(const QByteArray& answer);

// The 40-bit key number of a FEIG read (bytes 2 to 6 of the second buffer) and what the first
// buffer says of a locker key.
struct MegalockKey {
    bool blank = false;
    int group = 0;   // two BCD digits
    int locker = 0;
    int state = 0;   // bit of value 2: the key's lock is closed
    int byte6 = 0;
    int battery = 0; // the key's battery level, 0 to 255 (the sixth byte); below 159 it is low
};
MegalockKey DecodeMegalockKey(const QByteArray& stateBuffer);
std::int64_t FeigSerialNumber(const QByteArray& dataBuffer);

// The TGym key port: frames STX (02) ... ETX (03). Processing one frame of the buffer. A key
// frame ("P", station, 52 hex digits) that is short, garbled or carries key number 0 is dropped;
// so is a status frame without its status digit.
inline constexpr int kTGymKeySize = 26;
// What the TGym buffer keeps at most while a frame's end has not come; the rest is dropped.
inline constexpr qsizetype kMaxTGymBuffer = 512;
struct TGymFrame {
    enum Kind { None, WriteStatus, KeyData, Other } kind = None;
    char station = 0;     // the frame's second byte
    int status = 0;       // WriteStatus
    QByteArray key;       // KeyData: the 26-byte key
    std::int64_t keyNumber = 0;  // KeyData: bits 3 to 26 of the key
};
class TGymBuffer {
public:
    // Appends a read event's bytes and processes the buffer (twice when bytes are left, as the
    // reader does); the frames found, in order. A write status whose byte is no digit drops
    // that frame.
    std::vector<TGymFrame> feed(const QByteArray& bytes);
    QByteArray pending() const { return buffer_; }

private:
    std::optional<TGymFrame> processOne();
    QByteArray buffer_;
};
// The key number of a 26-byte TGym key: its bits 3 to 26 (bit 0 the lowest bit of byte 0).
std::int64_t TGymKeyNumber(const QByteArray& key);

// An iButton ROM (eight bytes, family code first) as the code handed on: the bytes as upper-case
// hex, the last byte first. Nothing for family 81 hex, which is never handed on.
std::optional<QString> IButtonCode(const QByteArray& rom);

}  // namespace vd
