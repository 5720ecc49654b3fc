#include "desk/reader_codes.h"

#include "core/users/login.h"
#include "desk/desk_log.h"

#include <cctype>
#include <limits>
#include <utility>

namespace vd {

QByteArray FilterSwipeLine(const QByteArray& line) {
    if (line.size() < 12) return line;
    QByteArray digits;
    for (char c : line)
        if (c >= '0' && c <= '9') digits += c;
    const qsizetype half = digits.size() / 2;
    if (digits.size() % 2 == 0 && digits.left(half) == digits.mid(half)) return digits.left(half);
    return digits;
}

std::optional<QByteArray> ReaderLineBuffer::feed(const QByteArray& bytes) {
    buffer_ += bytes;
    if (buffer_.size() > kMaxReaderLine) {
        // No reader sends a line this long: it is noise on the line, and none of it is a code.
        qCWarning(lcDesk) << "reader line of" << buffer_.size() << "bytes dropped";
        buffer_.clear();
        return std::nullopt;
    }
    if (buffer_.isEmpty() || buffer_.back() != '\n') return std::nullopt;
    QByteArray line = buffer_;
    buffer_.clear();
    return line;
}

QByteArray WithoutLineEnd(QByteArray line) {
    while (!line.isEmpty() && (line.back() == '\n' || line.back() == '\r')) line.chop(1);
    return line;
}

int ReaderSwipeCode(const QString& text) {
    const QString digits = SwipeCodeDigits(text);
    if (digits.isEmpty()) return 0;
    // The digits' value modulo 2^64, of which only the low 32 bits count.
    quint32 low = 0;
    for (QChar c : digits) low = low * 10u + quint32(c.unicode() - '0');
    const qint32 value = static_cast<qint32>(low);
    if (value == std::numeric_limits<qint32>::min()) return 0;  // no positive 32-bit number
    return value < 0 ? -value : value;
}

SwipeLine DecodeSwipeLine(const QByteArray& line, bool filterSwipe) {
    SwipeLine out;
    out.text = filterSwipe ? FilterSwipeLine(line) : line;
    out.code = ReaderSwipeCode(QString::fromLatin1(out.text));
    return out;
}

bool SwipeCodeInRegisteredRange(const QByteArray& lineText, const QString& l1, const QString& l2) {
    if (l1.isNull() || l2.isNull()) return true;
    bool ok = false;
    const qint64 high = l2.trimmed().toLongLong(&ok);
    if (!ok || high <= 0) return true;
    const qint64 low = l1.trimmed().toLongLong();
    const qint64 value = QString::fromLatin1(lineText).trimmed().toLongLong(&ok);
    const qint64 v = ok ? value : 0;
    return v >= low && v <= high;
}

QString DecodeSerialReaderCode(const QByteArray& bytes) {
    QString code;
    for (char c : bytes)
        if ((c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f')) code += QLatin1Char(c);
    return code;
}

QByteArray WithXorChecksum(QByteArray request) {
    if (request.isEmpty()) return request;
    char x = 0;
    for (qsizetype i = 0; i + 1 < request.size(); ++i) x = static_cast<char>(x ^ request.at(i));
    request[request.size() - 1] = x;
    return request;
}

QByteArray TransponderSelectRequest() { return WithXorChecksum(QByteArray::fromHex("060001000200")); }
QByteArray TransponderReadRequest() { return WithXorChecksum(QByteArray::fromHex("04000200")); }

QByteArray TransponderIdentityRequest() { return WithXorChecksum(QByteArray::fromHex("04FF5200")); }

int TransponderIdentityAddress(const QByteArray& answer) {
    if (answer.size() != 5 || answer.at(0) != 0x05 || answer.at(2) != 0x52) return -1;
    return static_cast<unsigned char>(answer.at(1));
}

bool TransponderAnswerIntact(const QByteArray& answer) {
    if (answer.size() >= 4 && static_cast<unsigned char>(answer.at(0)) == answer.size() && WithXorChecksum(answer) == answer)
        return true;
    // No answer at all is a reader that did not answer, not a garbled frame.
    if (!answer.isEmpty()) qCWarning(lcDesk) << "transponder reader answer dropped, length or checksum wrong:" << answer.toHex(' ');
    return false;
}

bool TransponderSelectAccepted(const QByteArray& answer) {
    return TransponderAnswerIntact(answer) && answer.size() == 5 && answer.at(3) == 0;
}

static std::int64_t fiveBytes(const QByteArray& b, int from) {
    std::int64_t v = 0;
    for (int i = from; i < from + 5; ++i) v = (v << 8) | static_cast<unsigned char>(b.at(i));
    return v;
}

std::int64_t TransponderCodeFromAnswer(const QByteArray& answer) {
    if (!TransponderAnswerIntact(answer)) return 0;
    if (answer.size() >= 5 && answer.at(3) != 0) return 0;  // refused: no key
    if (answer.size() != 13) return 0;
    return fiveBytes(answer, 7);
}

QByteArray TransponderPoll::start() {
    step_ = Step::Select;
    buffer_.clear();
    return TransponderSelectRequest();
}

QByteArray TransponderPoll::feed(const QByteArray& bytes) {
    if (step_ == Step::Idle) return {};  // nothing asked: late or stray bytes
    buffer_ += bytes;
    if (buffer_.isEmpty()) return {};
    const int length = static_cast<unsigned char>(buffer_.at(0));
    if (length == 0) {  // no frame starts with a length of 0: drop the byte
        buffer_.remove(0, 1);
        return feed({});
    }
    if (buffer_.size() < length) return {};
    const QByteArray frame = buffer_.left(length);
    buffer_.remove(0, length);
    if (step_ == Step::Select) {
        if (!TransponderSelectAccepted(frame)) {
            step_ = Step::Idle;
            return {};
        }
        step_ = Step::Read;
        buffer_.clear();
        return TransponderReadRequest();
    }
    step_ = Step::Idle;
    code_ = TransponderCodeFromAnswer(frame);
    return {};
}

std::int64_t TransponderPoll::take() { return std::exchange(code_, 0); }

MegalockKey DecodeMegalockKey(const QByteArray& c) {
    MegalockKey k;
    if (c.size() < 7) return k;
    auto u = [&](int i) { return static_cast<int>(static_cast<unsigned char>(c.at(i))); };
    k.blank = u(0) == 255;
    k.group = (u(4) >> 4) * 10 + (u(4) & 0x0F);
    k.byte6 = u(6);
    k.battery = k.byte6;
    k.locker = u(2) * 256 + u(3);
    k.state = u(5);
    return k;
}

std::int64_t FeigSerialNumber(const QByteArray& d) { return d.size() < 7 ? 0 : fiveBytes(d, 2); }

std::int64_t TGymKeyNumber(const QByteArray& key) {
    std::int64_t v = 0;
    for (int bit = 0; bit < 24; ++bit) {
        const int n = 3 + bit;
        if (n / 8 >= key.size()) break;
        if ((static_cast<unsigned char>(key.at(n / 8)) >> (n % 8)) & 1) v |= (std::int64_t{1} << bit);
    }
    return v;
}

std::optional<TGymFrame> TGymBuffer::processOne() {
    if (buffer_.isEmpty()) return std::nullopt;
    const qsizetype p2 = buffer_.indexOf('\x02');
    qsizetype p3 = buffer_.indexOf('\x03');
    if (p2 < 0) {
        buffer_.clear();
        return std::nullopt;
    }
    if (p3 < 0) return std::nullopt;
    if (p3 < p2) {
        buffer_.remove(0, p2);
        return std::nullopt;
    }
    if (p3 - p2 < 3) {
        buffer_.clear();
        return std::nullopt;
    }
    const QByteArray frame = buffer_.mid(p2 + 1, p3 - p2 - 1);
    buffer_.remove(0, p3 + 1);
    TGymFrame out;
    out.station = frame.at(1);
    if (frame.at(0) == 'S') {
        // The status is the third byte; a frame without one, or with no digit there, answers no write.
        if (frame.size() < 3) return std::nullopt;
        const char s = frame.at(2);
        if (s < '0' || s > '9') return std::nullopt;
        out.kind = TGymFrame::WriteStatus;
        out.status = s - '0';
    } else if (frame.at(0) == 'P') {
        // A key frame is whole only with its 52 hex digits; a short or garbled one, and a blank
        // key (number 0), carry no key and are dropped.
        const QByteArray digits = frame.mid(2);
        if (digits.size() != 2 * kTGymKeySize) return std::nullopt;
        for (char c : digits)
            if (!std::isxdigit(static_cast<unsigned char>(c))) return std::nullopt;
        out.key = QByteArray::fromHex(digits);
        out.keyNumber = TGymKeyNumber(out.key);
        if (out.keyNumber == 0) return std::nullopt;
        out.kind = TGymFrame::KeyData;
    } else {
        out.kind = TGymFrame::Other;
    }
    return out;
}

std::vector<TGymFrame> TGymBuffer::feed(const QByteArray& bytes) {
    buffer_ += bytes;
    std::vector<TGymFrame> frames;
    for (int pass = 0; pass < 2; ++pass) {
        if (pass == 1 && buffer_.isEmpty()) break;
        if (auto f = processOne(); f && f->kind != TGymFrame::Other) frames.push_back(*f);
    }
    if (buffer_.size() > kMaxTGymBuffer) {
        // A frame is a few dozen bytes: what waits beyond this is noise, never a key.
        qCWarning(lcDesk) << "TGym reader:" << buffer_.size() << "bytes without a frame end dropped";
        buffer_.clear();
    }
    return frames;
}

std::optional<QString> IButtonCode(const QByteArray& rom) {
    if (rom.size() != 8 || static_cast<unsigned char>(rom.at(0)) == 0x81) return std::nullopt;
    QString code;
    for (int i = 7; i >= 0; --i)
        code += QStringLiteral("%1").arg(static_cast<unsigned char>(rom.at(i)), 2, 16, QLatin1Char('0')).toUpper();
    return code;
}

}  // namespace vd
