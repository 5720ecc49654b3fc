// The PC/SC memory-card reader. One context for the reader's life; a card connection is made
// for a transfer and kept until shutdown(), as the callers give the reader back after each use.
#include "platform/chip_card.h"

#include <QLoggingCategory>
#include <winscard.h>

#include <vector>

namespace vd {

namespace {

Q_LOGGING_CATEGORY(lcChipCard, "veldesk.platform.chipcard")

// The readers' storage-card commands: the class FF goes to the
// reader, which talks to the memory card itself.
constexpr int kReadChunk = 128;
constexpr int kWriteChunk = 64;

class PcscChipCardReader : public ChipCardReader {
public:
    explicit PcscChipCardReader(QString name) : name_(std::move(name)) {
        lastResult_ = SCardEstablishContext(SCARD_SCOPE_USER, nullptr, nullptr, &context_);
        if (lastResult_ != SCARD_S_SUCCESS) {
            context_ = 0;
            return;
        }
        // The reader must be one the service knows now.
        SCARD_READERSTATE state{};
        const QByteArray n = name_.toLocal8Bit();
        state.szReader = n.constData();
        state.dwCurrentState = SCARD_STATE_UNAWARE;
        lastResult_ = SCardGetStatusChange(context_, 0, &state, 1);
        ready_ = lastResult_ == SCARD_S_SUCCESS || lastResult_ == SCARD_E_TIMEOUT;
        if (ready_) lastResult_ = SCARD_S_SUCCESS;
    }
    ~PcscChipCardReader() override {
        shutdown();
        if (context_) SCardReleaseContext(context_);
    }
    bool ready() const { return ready_; }

    bool cardPresent() override {
        const bool present = connect();
        shutdown();
        return present;
    }

    std::optional<QByteArray> read(int offset, int length) override {
        lastError_ = kCardNoError;
        if (!ChipCardRangeAllowed(offset, length)) {
            lastError_ = kCardReadError;
            return std::nullopt;
        }
        if (!card_ && !connect()) {
            lastError_ = kCardMissing;
            return std::nullopt;
        }
        QByteArray out;
        for (int done = 0; done < length;) {
            const int n = std::min(kReadChunk, length - done);
            const int at = offset + done;
            const QByteArray apdu = QByteArray::fromRawData("\xFF\xB0", 2) + char(at >> 8) + char(at & 0xFF) + char(n);
            const std::optional<QByteArray> answer = transmit(apdu, n + 2);
            if (!answer || answer->size() != n) {
                lastError_ = kCardReadError;
                return std::nullopt;
            }
            out += *answer;
            done += n;
        }
        return out;
    }

    bool write(int offset, const QByteArray& bytes) override {
        lastError_ = kCardNoError;
        if (!ChipCardRangeAllowed(offset, int(bytes.size()))) {
            lastError_ = kCardReadError;
            return false;
        }
        if (!card_ && !connect()) {
            lastError_ = kCardMissing;
            return false;
        }
        for (int done = 0; done < bytes.size();) {
            const int n = std::min<int>(kWriteChunk, int(bytes.size()) - done);
            const int at = offset + done;
            const QByteArray apdu =
                QByteArray::fromRawData("\xFF\xD6", 2) + char(at >> 8) + char(at & 0xFF) + char(n) + bytes.mid(done, n);
            const std::optional<QByteArray> answer = transmit(apdu, 2);
            if (!answer || !answer->isEmpty()) {
                lastError_ = kCardWriteError;
                return false;
            }
            done += n;
        }
        return true;
    }

    bool isPcsc() const override { return true; }
    void shutdown() override {
        if (card_) SCardDisconnect(card_, SCARD_LEAVE_CARD);
        card_ = 0;
    }

private:
    bool connect() {
        if (card_) return true;
        if (!context_ || name_.isEmpty()) return false;
        DWORD protocol = 0;
        const QByteArray n = name_.toLocal8Bit();
        lastResult_ = SCardConnect(context_, n.constData(), SCARD_SHARE_SHARED, SCARD_PROTOCOL_T0 | SCARD_PROTOCOL_T1, &card_, &protocol);
        if (lastResult_ != SCARD_S_SUCCESS) {
            card_ = 0;
            return false;
        }
        protocol_ = protocol;
        return true;
    }

    // The answer's data without its status word; nothing unless the card said 90 00.
    std::optional<QByteArray> transmit(const QByteArray& apdu, int expected) {
        std::vector<unsigned char> answer(size_t(expected) + 2, 0);
        DWORD length = DWORD(answer.size());
        const SCARD_IO_REQUEST* pci = protocol_ == SCARD_PROTOCOL_T1 ? SCARD_PCI_T1 : SCARD_PCI_T0;
        lastResult_ = SCardTransmit(card_, pci, reinterpret_cast<const unsigned char*>(apdu.constData()), DWORD(apdu.size()), nullptr,
                                    answer.data(), &length);
        if (lastResult_ != SCARD_S_SUCCESS || length < 2) return std::nullopt;
        const unsigned sw = (unsigned(answer[length - 2]) << 8) | answer[length - 1];
        if (sw != 0x9000) {
            lastResult_ = long(sw);
            return std::nullopt;
        }
        return QByteArray(reinterpret_cast<const char*>(answer.data()), qsizetype(length - 2));
    }

    QString name_;
    SCARDCONTEXT context_ = 0;
    SCARDHANDLE card_ = 0;
    DWORD protocol_ = 0;
    bool ready_ = false;
};

}  // namespace

std::unique_ptr<ChipCardReader> openPcscReader(const QString& readerName, int* errorCode) {
    if (readerName.isEmpty()) {
        if (errorCode) *errorCode = -1;
        return nullptr;
    }
    auto reader = std::make_unique<PcscChipCardReader>(readerName);
    if (errorCode) *errorCode = int(reader->lastResult());
    if (!reader->ready()) {
        qCWarning(lcChipCard).noquote() << "the card reader" << readerName << "is not there:" << Qt::hex << reader->lastResult();
        return nullptr;
    }
    return reader;
}

}  // namespace vd
