// The identity card through the smart-card service. Each file is selected by its path from the
// master file (SELECT FILE 00 A4 08 0C) and read with READ BINARY (00 B0) from offset 0 in
// pieces until the card says the offset is past the end (6B 00), the end came before the piece
// (62 82) or a piece comes back short.
#include "platform/identity_card.h"

#include "platform/pcsc_readers.h"

#include <QLoggingCategory>
#include <QRegularExpression>
#include <winscard.h>

#include <mutex>
#include <vector>

namespace vd {

namespace {

Q_LOGGING_CATEGORY(lcIdentityCard, "veldesk.platform.identitycard")

constexpr int kPiece = 0xF8;
// No file of the card is that long; a card that keeps answering is not read on for ever.
constexpr int kMostBytes = 64 * 1024;

const QByteArray kIdentityPath = QByteArray::fromHex("3F00DF014031");
const QByteArray kAddressPath = QByteArray::fromHex("3F00DF014033");
const QByteArray kPhotoPath = QByteArray::fromHex("3F00DF014035");

QString cleanField(const QByteArray& bytes) {
    QString text = QString::fromUtf8(bytes);
    text.remove(QLatin1Char('"'));
    return text.trimmed();
}

int monthOf(const QString& word) {
    bool number = false;
    const int n = word.toInt(&number);
    if (number) return n >= 1 && n <= 12 ? n : 0;
    // The first letters of the month in the card's three languages; the longer forms first.
    static const std::pair<const char*, int> names[] = {
        {"JAN", 1},  {"FEB", 2},  {"FEV", 2},  {"FÉV", 2},  {"MAAR", 3}, {"MARS", 3}, {"MÄR", 3},  {"MAR", 3}, {"APR", 4},
        {"AVR", 4},  {"MEI", 5},  {"MAI", 5},  {"JUIN", 6}, {"JUIL", 7}, {"JUN", 6},  {"JUL", 7},  {"AUG", 8}, {"AOU", 8},
        {"AOÛ", 8},  {"SEP", 9},  {"OKT", 10}, {"OCT", 10}, {"NOV", 11}, {"DEC", 12}, {"DÉC", 12}, {"DEZ", 12},
    };
    const QString upper = word.toUpper();
    for (const auto& [name, month] : names)
        if (upper.startsWith(QString::fromUtf8(name))) return month;
    return 0;
}

struct FileRead {
    QByteArray bytes;
    bool missing = false;  // the card has no such file
    bool failed = false;   // it stopped answering, or refused a read
    bool whole() const { return !missing && !failed; }
};

class PcscIdentityCardReader : public IdentityCardReader {
public:
    bool available() override { return !ListPcscReaders().isEmpty(); }

    std::optional<IdentityCardData> read() override {
        for (const QString& name : ListPcscReaders()) {
            Session s;
            if (!s.open(name)) continue;
            const FileRead identity = s.readFile(kIdentityPath);
            if (identity.missing) continue;  // no identity card in this reader
            if (identity.failed) return std::nullopt;
            const FileRead address = s.readFile(kAddressPath);
            if (!address.whole()) return std::nullopt;  // taken out half-way: nothing of it
            // A card without a photo is still read; one that stopped answering is not.
            const FileRead photo = s.readFile(kPhotoPath);
            if (photo.failed) return std::nullopt;
            IdentityCardData data = ParseIdentityCardFiles(identity.bytes, address.bytes);
            data.photo = photo.bytes;
            return data;
        }
        return std::nullopt;
    }

private:
    class Session {
    public:
        ~Session() {
            if (card_) SCardDisconnect(card_, SCARD_LEAVE_CARD);
            if (context_) SCardReleaseContext(context_);
        }
        bool open(const QString& reader) {
            if (SCardEstablishContext(SCARD_SCOPE_USER, nullptr, nullptr, &context_) != SCARD_S_SUCCESS) {
                context_ = 0;
                return false;
            }
            const QByteArray n = reader.toLocal8Bit();
            DWORD protocol = 0;
            const LONG r = SCardConnect(context_, n.constData(), SCARD_SHARE_SHARED, SCARD_PROTOCOL_T0 | SCARD_PROTOCOL_T1, &card_, &protocol);
            if (r != SCARD_S_SUCCESS) {
                card_ = 0;
                return false;
            }
            protocol_ = protocol;
            return true;
        }
        // The whole file at `path`: missing when the card has no such file, failed when the
        // card stopped answering or refused a read.
        FileRead readFile(const QByteArray& path) {
            FileRead out;
            const QByteArray select = QByteArray::fromHex("00A4080C") + char(path.size()) + path;
            const std::optional<Answer> selected = transmit(select);
            if (!selected || selected->sw != 0x9000) {
                (selected ? out.missing : out.failed) = true;
                return out;
            }
            int want = kPiece;
            while (out.bytes.size() < kMostBytes) {
                const int at = int(out.bytes.size());
                const QByteArray apdu = QByteArray::fromHex("00B0") + char(at >> 8) + char(at & 0xFF) + char(want);
                const std::optional<Answer> a = transmit(apdu);
                if (!a) {
                    out.failed = true;
                    return out;
                }
                if (a->sw == 0x6B00) break;        // past the end
                if ((a->sw & 0xFF00) == 0x6C00) {  // fewer bytes are left: ask for those
                    want = a->sw & 0xFF;
                    if (want == 0) want = 256;
                    continue;
                }
                if (a->sw != 0x9000 && a->sw != 0x6282) {
                    out.failed = true;
                    return out;
                }
                out.bytes += a->data;
                if (a->sw == 0x6282 || a->data.size() < want || want != kPiece) break;
            }
            return out;
        }

    private:
        struct Answer {
            QByteArray data;
            unsigned sw = 0;
        };
        std::optional<Answer> transmit(const QByteArray& apdu) {
            std::vector<unsigned char> answer(258, 0);
            DWORD length = DWORD(answer.size());
            const SCARD_IO_REQUEST* pci = protocol_ == SCARD_PROTOCOL_T1 ? SCARD_PCI_T1 : SCARD_PCI_T0;
            const LONG r = SCardTransmit(card_, pci, reinterpret_cast<const unsigned char*>(apdu.constData()), DWORD(apdu.size()), nullptr,
                                         answer.data(), &length);
            if (r != SCARD_S_SUCCESS || length < 2) {  // no status word: the card is gone
                qCInfo(lcIdentityCard).noquote() << "the card stopped answering:" << Qt::hex << r;
                return std::nullopt;
            }
            return Answer{QByteArray(reinterpret_cast<const char*>(answer.data()), qsizetype(length - 2)),
                          (unsigned(answer[length - 2]) << 8) | answer[length - 1]};
        }
        SCARDCONTEXT context_ = 0;
        SCARDHANDLE card_ = 0;
        DWORD protocol_ = 0;
    };
};

std::mutex& readerMutex() {
    static std::mutex m;
    return m;
}
std::shared_ptr<IdentityCardReader>& readerSlot() {
    static std::shared_ptr<IdentityCardReader> reader;
    return reader;
}

}  // namespace

QString IdentityCardBirthDigits(const QString& cardDate) {
    const QStringList parts = cardDate.trimmed().split(QRegularExpression(QStringLiteral("[\\s./-]+")), Qt::SkipEmptyParts);
    if (parts.size() != 3) return QString();
    bool dayOk = false, yearOk = false;
    const int day = parts[0].toInt(&dayOk);
    const int month = monthOf(parts[1]);
    const int year = parts[2].toInt(&yearOk);
    if (!dayOk || !yearOk || day < 1 || day > 31 || month == 0 || parts[2].size() != 4 || year < 1000) return QString();
    return QStringLiteral("%1%2%3").arg(year, 4, 10, QLatin1Char('0')).arg(month, 2, 10, QLatin1Char('0')).arg(day, 2, 10, QLatin1Char('0'));
}

IdentityCardData ParseIdentityCardFiles(const QByteArray& identityFile, const QByteArray& addressFile) {
    IdentityCardData out;
    auto walk = [](const QByteArray& file, const auto& take) {
        qsizetype at = 0;
        while (at < file.size()) {
            const quint8 tag = quint8(file[at++]);
            if (tag == 0 && at >= file.size()) break;
            qsizetype length = 0;
            bool more = true;
            while (more) {
                if (at >= file.size()) return;
                const quint8 b = quint8(file[at++]);
                length = (length << 7) | (b & 0x7F);
                more = (b & 0x80) != 0;
                if (length > file.size()) return;
            }
            if (at + length > file.size()) return;
            take(tag, file.mid(at, length));
            at += length;
        }
    };
    walk(identityFile, [&](quint8 tag, const QByteArray& value) {
        switch (tag) {
        case 0x07: out.lastName = cleanField(value); break;
        case 0x08: out.firstName = cleanField(value); break;
        case 0x0C: out.birthDate = IdentityCardBirthDigits(cleanField(value)); break;
        case 0x0D: out.sex = cleanField(value); break;
        default: break;
        }
    });
    walk(addressFile, [&](quint8 tag, const QByteArray& value) {
        switch (tag) {
        case 0x01: out.street = cleanField(value); break;
        case 0x02: out.postCode = cleanField(value); break;
        case 0x03: out.city = cleanField(value); break;
        default: break;
        }
    });
    return out;
}

std::unique_ptr<IdentityCardReader> makePcscIdentityCardReader() { return std::make_unique<PcscIdentityCardReader>(); }

std::shared_ptr<IdentityCardReader> identityCardReader() {
    std::lock_guard lock(readerMutex());
    std::shared_ptr<IdentityCardReader>& slot = readerSlot();
    if (!slot) slot = makePcscIdentityCardReader();
    return slot;
}

void setIdentityCardReader(std::unique_ptr<IdentityCardReader> reader) {
    std::lock_guard lock(readerMutex());
    readerSlot() = std::move(reader);
}

}  // namespace vd
