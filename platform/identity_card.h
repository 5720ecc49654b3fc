#pragma once
// The Belgian electronic identity card in a PC/SC reader (pcsc-lite): the holder's identity,
// address and photo files read with the standard ISO 7816 commands. Logic reaches the card only
// through IdentityCardReader, so tests plug in a reader of their own.
#include <QByteArray>
#include <QString>
#include <memory>
#include <optional>

namespace vd {

// What a card gives, field by field in the order the member fill reads them; each field is
// trimmed, double quotes dropped.
struct IdentityCardData {
    QString firstName;   // 1
    QString lastName;    // 2
    QString notUsed;     // 3
    QString birthDate;   // 4: eight digits YYYYMMDD, empty when the card's date was not understood
    QString sex;         // 5: "M" male, "F" / "V" / "W" female
    QString street;      // 6: street and house number
    QString postCode;    // 7
    QString city;        // 8
    QByteArray photo;    // JPEG; empty when the card holds none
    bool operator==(const IdentityCardData&) const = default;
};

class IdentityCardReader {
public:
    virtual ~IdentityCardReader() = default;
    // Whether a reader is there at all (the button that reads a card is offered only then).
    virtual bool available() = 0;
    // The card's data, read whole; nothing when no card is in, the card holds no identity files
    // or it was taken out during the read (no half of it is given).
    virtual std::optional<IdentityCardData> read() = 0;
};

// The card's birth date text ("12 MAAR 1985", "03.FEV.1990", "1 DEZ 2001": day, month as the
// Dutch, French or German abbreviation or as a number, year) as eight digits YYYYMMDD; empty
// when it is not of that shape. The day is not checked against the month here.
QString IdentityCardBirthDigits(const QString& cardDate);
// The fields of the identity file (tags 07 last name, 08 first names, 0C birth date, 0D sex)
// and of the address file (01 street and number, 02 post code, 03 municipality): each field a
// tag byte, a length (7 bits a byte, high bit set on all but the last) and UTF-8 text. A field
// cut off by the end of the file ends the parse; what was whole is kept.
IdentityCardData ParseIdentityCardFiles(const QByteArray& identityFile, const QByteArray& addressFile);

// The readers of the smart-card service: every listed reader is tried, the first holding a
// card that answers is read, photo included.
std::unique_ptr<IdentityCardReader> makePcscIdentityCardReader();

// The workstation's identity-card reader: the PC/SC one unless a test put another. Shared, so
// that a read on another thread keeps its reader while a test puts another or the program ends.
std::shared_ptr<IdentityCardReader> identityCardReader();
void setIdentityCardReader(std::unique_ptr<IdentityCardReader> reader);

// A reader of fixed answers for tests: `card` is what the next reads give (nothing: no card).
class ScriptedIdentityCardReader : public IdentityCardReader {
public:
    explicit ScriptedIdentityCardReader(std::optional<IdentityCardData> card = std::nullopt, bool available = true)
        : card_(std::move(card)), available_(available) {}
    void setCard(std::optional<IdentityCardData> card) { card_ = std::move(card); }
    bool available() override { return available_; }
    std::optional<IdentityCardData> read() override {
        ++reads_;
        return card_;
    }
    int reads() const { return reads_; }

private:
    std::optional<IdentityCardData> card_;
    bool available_;
    int reads_ = 0;
};

}  // namespace vd
