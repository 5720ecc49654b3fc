// The identity card: its birth dates in the card's three languages, the fields of its identity
// and address files, and the whole reading through pcsc-lite against a throw-away pcscd with a
// virtual card of files (tests/support/pcsc_service.h): without the files, with them, taken out
// half-way and not there at all.
#include "platform/chip_card.h"
#include "platform/identity_card.h"
#include "platform/pcsc_readers.h"
#include "tests/support/pcsc_service.h"

#include <gtest/gtest.h>

#include <QThread>

using namespace vd;
using namespace vd::test;

namespace {

// A field of a card file: the tag, the length in 7-bit groups (high bit on all but the last).
QByteArray field(quint8 tag, const QByteArray& value) {
    QByteArray length;
    qsizetype n = value.size();
    length.prepend(char(n & 0x7F));
    while (n >>= 7) length.prepend(char(0x80 | (n & 0x7F)));
    return char(tag) + length + value;
}

QByteArray identityFile(const char* last, const char* first, const char* birth, const char* sex) {
    return field(0x01, "592123456789") + field(0x07, last) + field(0x08, first) + field(0x09, "J") + field(0x0A, "Belg") +
           field(0x0B, "Gent") + field(0x0C, birth) + field(0x0D, sex) + field(0x0E, "");
}
QByteArray addressFile(const char* street, const char* zip, const char* city) {
    return field(0x01, street) + field(0x02, zip) + field(0x03, city) + QByteArray(20, '\0');
}

const QByteArray kIdentity = QByteArray::fromHex("3F00DF014031");
const QByteArray kAddress = QByteArray::fromHex("3F00DF014033");
const QByteArray kPhoto = QByteArray::fromHex("3F00DF014035");

}  // namespace

TEST(IdentityCardFiles, BirthDatesInTheCardsLanguagesBecomeEightDigits) {
    const struct {
        const char* card;
        const char* digits;
    } cases[] = {
        {"12 MAAR 1985", "19850312"}, {"12 MARS 1985", "19850312"}, {"12 MÄR 1985", "19850312"}, {"01 JAN 2000", "20000101"},
        {"3 FEV 1990", "19900203"},   {"3 FÉV 1990", "19900203"},   {"3 FEB 1990", "19900203"},  {"09 MEI 1971", "19710509"},
        {"09 MAI 1971", "19710509"},  {"14 JUIN 1966", "19660614"}, {"14 JUIL 1966", "19660714"}, {"14 AOÛT 1966", "19660814"},
        {"30 OKT 1955", "19551030"},  {"30 OCT 1955", "19551030"},  {"25 DEZ 2001", "20011225"}, {"25 DEC 2001", "20011225"},
        {"25.12.2001", "20011225"},   {" 7 sep 1999 ", "19990907"}, {"29 FEB 2023", "20230229"},  // the member fill refuses it
        {"", ""}, {"12 XYZ 1985", ""}, {"12 MAAR 85", ""}, {"MAAR 1985", ""}, {"32 JAN 1985", ""}, {"12 13 1985", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(IdentityCardBirthDigits(QString::fromUtf8(c.card)), QLatin1String(c.digits)) << c.card;
}

TEST(IdentityCardFiles, TheIdentityAndAddressFieldsAreTakenByTheirTags) {
    const IdentityCardData card = ParseIdentityCardFiles(identityFile("Peeters", "Ann Marie", "12 MAAR 1985", "V"),
                                                         addressFile("Kerkstraat 12 bus 3", "9000", "Gent"));
    EXPECT_EQ(card.lastName, "Peeters");
    EXPECT_EQ(card.firstName, "Ann Marie");
    EXPECT_EQ(card.birthDate, "19850312");
    EXPECT_EQ(card.sex, "V");
    EXPECT_EQ(card.street, "Kerkstraat 12 bus 3");
    EXPECT_EQ(card.postCode, "9000");
    EXPECT_EQ(card.city, "Gent");
    EXPECT_TRUE(card.notUsed.isEmpty());

    // Texts are UTF-8, trimmed, their quotes dropped; a long field's length takes two bytes.
    const QByteArray longStreet = QByteArray("Rue de l'Église ").repeated(10).trimmed();
    const IdentityCardData other =
        ParseIdentityCardFiles(identityFile(" \"Dubois\" ", "Zoë", "1 JAN 1970", "M"), addressFile(longStreet.constData(), "1000", "Bruxelles"));
    EXPECT_EQ(other.lastName, "Dubois");
    EXPECT_EQ(other.firstName, QString::fromUtf8("Zoë"));
    EXPECT_EQ(other.street, QString::fromUtf8(longStreet));
    EXPECT_EQ(other.city, "Bruxelles");

    // A field cut off by the end of the file ends the parse; the whole ones before it are kept.
    const QByteArray cut = identityFile("Peeters", "Ann", "12 MAAR 1985", "V");
    const IdentityCardData part = ParseIdentityCardFiles(cut.left(cut.indexOf("Ann") + 1), QByteArray());
    EXPECT_EQ(part.lastName, "Peeters");
    EXPECT_TRUE(part.firstName.isEmpty());
    EXPECT_TRUE(part.birthDate.isEmpty());
    EXPECT_TRUE(ParseIdentityCardFiles(QByteArray(), QByteArray()) == IdentityCardData{});
}

// A read on another thread holds its reader: a reader put in its place meanwhile (or the
// program's end) frees it only once the read let it go.
TEST(IdentityCardReaderSlot, AReaderInUseOutlivesItsReplacement) {
    struct Watched : ScriptedIdentityCardReader {
        explicit Watched(bool& gone) : ScriptedIdentityCardReader(IdentityCardData{"Ann"}), gone_(gone) {}
        ~Watched() override { gone_ = true; }
        bool& gone_;
    };
    bool gone = false;
    setIdentityCardReader(std::make_unique<Watched>(gone));
    std::shared_ptr<IdentityCardReader> inUse = identityCardReader();
    setIdentityCardReader(std::make_unique<ScriptedIdentityCardReader>());
    EXPECT_FALSE(gone);
    const std::optional<IdentityCardData> card = inUse->read();
    ASSERT_TRUE(card);
    EXPECT_EQ(card->firstName, "Ann");
    EXPECT_FALSE(identityCardReader()->read());  // the new one is the workstation's
    inUse.reset();
    EXPECT_TRUE(gone);
    setIdentityCardReader(nullptr);
}

TEST(IdentityCardPcsc, ACardIsReadWholeOrNotAtAll) {
    pointClientAtTestSocket();
    std::unique_ptr<IdentityCardReader> reader = makePcscIdentityCardReader();
    EXPECT_FALSE(reader->available());  // no service
    EXPECT_FALSE(reader->read());

    PcscTestService service;
    const QString why = service.start();
    if (!why.isEmpty()) GTEST_SKIP() << why.toStdString();
    ASSERT_FALSE(service.readers().isEmpty());
    EXPECT_TRUE(reader->available());
    EXPECT_FALSE(reader->read());  // a reader without a card

    std::unique_ptr<ChipCardReader> probe = openPcscReader(service.readers().front(), nullptr);
    ASSERT_NE(probe, nullptr);
    // The service sees a card come or go at its next poll, later on a loaded machine: up to 20 s.
    auto waitFor = [&](bool present) {
        for (int i = 0; i < 400; ++i) {
            if (probe->cardPresent() == present) return true;
            QThread::msleep(50);
        }
        return false;
    };
    // Two pieces and a bit: the read goes on past the first short answer's end no further.
    QByteArray photo(2 * 0xF8 + 17, '\0');
    for (int i = 0; i < photo.size(); ++i) photo[i] = char(i * 13 + 1);
    const std::map<QByteArray, QByteArray> files{
        {kIdentity, identityFile("Peeters", "Ann", "12 MAAR 1985", "V")},
        {kAddress, addressFile("Kerkstraat 12", "9000", "Gent")},
        {kPhoto, photo},
    };

    {
        SCOPED_TRACE("a card without the identity files");
        VirtualFileCard card(std::map<QByteArray, QByteArray>{{QByteArray::fromHex("3F002F00"), QByteArray("other")}});
        card.insert(service.cardPort());
        ASSERT_TRUE(waitFor(true));
        EXPECT_FALSE(reader->read());
        card.remove();
        ASSERT_TRUE(waitFor(false));
    }
    {
        SCOPED_TRACE("a card holding them");
        VirtualFileCard card(files);
        card.insert(service.cardPort());
        ASSERT_TRUE(waitFor(true));
        const std::optional<IdentityCardData> read = reader->read();
        ASSERT_TRUE(read);
        EXPECT_EQ(read->lastName, "Peeters");
        EXPECT_EQ(read->firstName, "Ann");
        EXPECT_EQ(read->birthDate, "19850312");
        EXPECT_EQ(read->sex, "V");
        EXPECT_EQ(read->street, "Kerkstraat 12");
        EXPECT_EQ(read->postCode, "9000");
        EXPECT_EQ(read->city, "Gent");
        EXPECT_EQ(read->photo, photo);
        card.remove();
        ASSERT_TRUE(waitFor(false));
    }
    {
        SCOPED_TRACE("a photo exactly two pieces long ends at the card's end-of-file answer");
        std::map<QByteArray, QByteArray> exact = files;
        exact[kPhoto] = photo.left(2 * 0xF8);
        VirtualFileCard card(exact);
        card.insert(service.cardPort());
        ASSERT_TRUE(waitFor(true));
        const std::optional<IdentityCardData> read = reader->read();
        ASSERT_TRUE(read);
        EXPECT_EQ(read->photo, exact[kPhoto]);
        card.remove();
        ASSERT_TRUE(waitFor(false));
    }
    {
        SCOPED_TRACE("a card taken out while its photo is read");
        VirtualFileCard card(files);
        card.failAtRead(kPhoto, 2);
        card.insert(service.cardPort());
        ASSERT_TRUE(waitFor(true));
        EXPECT_FALSE(reader->read());
        card.remove();
    }
    service.stop();
    EXPECT_FALSE(reader->available());
}
