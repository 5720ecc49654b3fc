// The personal-data layouts of a chip card of another kind: the holder each names, the backup
// of the card's start and its repair, and the cards that name nobody.
#include "members/card_holder_layouts.h"
#include "platform/chip_card.h"

#include <gtest/gtest.h>

using namespace vd;

namespace {

constexpr int kBackup = 1808;

QByteArray blankCard() { return QByteArray(SimulatedChipCardReader::kCardSize, '\0'); }

// A new-layout card: the text at the start and its check byte at 86.
QByteArray newLayoutCard(const QByteArray& text) {
    QByteArray m = blankCard();
    m.replace(0, text.size(), text);
    unsigned sum = 0;
    for (int i = 0; i < 86; ++i) sum += quint8(m[i]);
    m[86] = char(sum & 0xFF);
    return m;
}

// An old-layout card: the two names padded to 16 bytes, byte 47 making the XOR of 0..47 zero.
QByteArray oldLayoutCard(const QByteArray& first, const QByteArray& last, char pad) {
    QByteArray m = blankCard();
    m.replace(0, 16, first.leftJustified(16, pad));
    m.replace(16, 16, last.leftJustified(16, pad));
    quint8 x = 0;
    for (int i = 0; i < 47; ++i) x ^= quint8(m[i]);
    m[47] = char(x);
    return m;
}

}  // namespace

TEST(CardHolderLayouts, TheNewLayoutNamesFieldsAAndDAndKeepsABackup) {
    SimulatedChipCardReader reader;
    const QByteArray text = QByteArray("ID\x01") + "Ann" + "\x02" + "B" + "\x03" + "C" + "\x04" + "Peeters";
    reader.insertCard(newLayoutCard(text));
    EXPECT_EQ(ReadNewLayoutCardHolder(reader), "Ann Peeters");
    EXPECT_EQ(reader.memory().mid(kBackup, 16), reader.memory().left(16));

    // The start damaged: repaired from the backup, and the name read.
    QByteArray damaged = reader.memory();
    damaged[3] = 'X';
    reader.insertCard(damaged);
    EXPECT_EQ(ReadNewLayoutCardHolder(reader), "Ann Peeters");
    EXPECT_EQ(reader.memory().left(16), newLayoutCard(text).left(16));

    // No backup to repair from, no field D or A, a text of 50 characters: nobody.
    QByteArray noBackup = newLayoutCard(text);
    noBackup[3] = 'X';
    for (const QByteArray& card : {noBackup, newLayoutCard("\x01" "Ann Peeters"), newLayoutCard("Ann\x04Peeters"),
                                   newLayoutCard(QByteArray("\x01" "A\x04") + QByteArray(47, 'x'))}) {
        reader.insertCard(card);
        EXPECT_TRUE(ReadNewLayoutCardHolder(reader).isEmpty());
    }
}

TEST(CardHolderLayouts, TheOldLayoutTidiesTheNamesAndABlankCardNamesNobody) {
    SimulatedChipCardReader reader;
    reader.insertCard(oldLayoutCard("ANN MARIE", "PEETERS", ' '));
    EXPECT_EQ(ReadOldLayoutCardHolder(reader), "Ann Marie Peeters");
    EXPECT_EQ(reader.memory().mid(kBackup, 16), reader.memory().left(16));
    reader.insertCard(oldLayoutCard("jos", "de smet", '\0'));
    EXPECT_EQ(ReadOldLayoutCardHolder(reader), "jos de Smet");  // the first letter stays as stored

    // A damaged start with no backup names nobody; with its backup it is repaired.
    QByteArray damaged = oldLayoutCard("ANN", "PEETERS", ' ');
    damaged[1] = 'X';
    reader.insertCard(damaged);
    EXPECT_TRUE(ReadOldLayoutCardHolder(reader).isEmpty());
    damaged.replace(kBackup, 16, oldLayoutCard("ANN", "PEETERS", ' ').left(16));
    reader.insertCard(damaged);
    EXPECT_EQ(ReadOldLayoutCardHolder(reader), "Ann Peeters");
    EXPECT_EQ(reader.memory().left(16), oldLayoutCard("ANN", "PEETERS", ' ').left(16));

    reader.insertCard(blankCard());
    EXPECT_TRUE(ReadOldLayoutCardHolder(reader).isEmpty());
    EXPECT_TRUE(ReadNewLayoutCardHolder(reader).isEmpty());
    reader.removeCard();
    EXPECT_TRUE(ReadOldLayoutCardHolder(reader).isEmpty());
}

TEST(CardHolderLayouts, ReadMemberCardTriesTheNewLayoutThenTheOld) {
    SimulatedChipCardReader reader;
    reader.insertCard(oldLayoutCard("BOB", "SMITH", ' '));
    MemberCardRead r = ReadMemberCard(&reader, 0, StandardCardHolderLayouts());
    EXPECT_EQ(r.number, 0);
    EXPECT_EQ(r.holderName, "Bob Smith");
    reader.insertCard(newLayoutCard(QByteArray("\x01") + "Ann" + "\x04" + "Peeters"));
    r = ReadMemberCard(&reader, 0, StandardCardHolderLayouts());
    EXPECT_EQ(r.holderName, "Ann Peeters");
}

TEST(CardHolderLayouts, OldLayoutNamesAreTidiedByTheirOwnRules) {
    struct Case {
        QByteArray first, last;
        char pad;
        const char* holder;
    } cases[] = {
        {"JAN", "PEETERS", ' ', "Jan Peeters"},
        {"MARIE ANNE", "DE SMET", ' ', "Marie Anne De Smet"},
        {"JAN..", "SMITH-.", ' ', "Jan Smith-."},  // dots and hyphens cut from the first name only
        {"JAN-", "SMITH", '\0', "Jan Smith"},
        {"jan", "SMITH", ' ', "jan Smith"},
    };
    SimulatedChipCardReader reader;
    for (const Case& c : cases) {
        reader.insertCard(oldLayoutCard(c.first, c.last, c.pad));
        EXPECT_EQ(ReadOldLayoutCardHolder(reader), QString::fromLatin1(c.holder)) << c.holder;
    }
}

TEST(CardHolderLayouts, ANewLayoutDamagedBeyondItsBackupNamesNobodyAndIsLeftAsItWas) {
    SimulatedChipCardReader reader;
    const QByteArray text = QByteArray("\x01") + "Ann" + "\x04" + "Peeters";
    QByteArray card = newLayoutCard(text);
    card.replace(kBackup, 16, card.left(16));  // a good backup of bytes 0..15
    card[40] = 'Z';                            // damage the backup cannot cover
    reader.insertCard(card);
    EXPECT_TRUE(ReadNewLayoutCardHolder(reader).isEmpty());
    EXPECT_EQ(reader.memory(), card);  // nothing written
    // The old layout is tried next and names nobody either.
    EXPECT_TRUE(ReadMemberCard(&reader, 0, StandardCardHolderLayouts()).holderName.isEmpty());
}
