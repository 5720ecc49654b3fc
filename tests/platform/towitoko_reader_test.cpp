// The serial memory-card reader over its driver's text commands: the commands byte for byte,
// the card's range checked before the driver is asked, and the errors by number.
#include "platform/towitoko_reader.h"

#include <gtest/gtest.h>

using namespace vd;

TEST(TowitokoReader, TransfersUseTheDriversCommandsAndRefuseThePastTheCardBeforeAsking) {
    SimulatedTowitokoDriver driver(3);
    TowitokoReader reader(driver, 3);
    EXPECT_TRUE(reader.ready());
    EXPECT_FALSE(TowitokoReader(driver, 0).ready());
    EXPECT_FALSE(reader.cardPresent());
    EXPECT_FALSE(reader.read(0, 16));
    EXPECT_EQ(reader.lastError(), kCardMissing);

    QByteArray memory(kChipCardMemory, '\0');
    // Values repeat every 256 bytes, so offset 2032 holds f0 to ff and a read shifted by a few
    // bytes would not match.
    for (int i = 0; i < memory.size(); ++i) memory[i] = char(i);
    driver.insertCard(memory);
    // Marks where the log stands, since the calls above may have left commands in it.
    const qsizetype before = driver.commands().size();
    const std::optional<QByteArray> tail = reader.read(2032, 16);
    ASSERT_TRUE(tail);
    EXPECT_EQ(*tail, memory.mid(2032, 16));
    EXPECT_EQ(driver.commands().mid(before), (QStringList{"Card,Info", "Card,MemRead,2032,16"}));

    // The range must stay within 0 to 2048: 2033 + 16 = 2049 is one too far, while 2032 + 16 above
    // just fits.
    struct Refused {
        int offset, length;
    } refused[] = {{2033, 16}, {2048, 1}, {-1, 4}, {0, 2049}};
    for (const Refused& r : refused) {
        const qsizetype asked = driver.commands().size();
        EXPECT_FALSE(reader.read(r.offset, r.length)) << r.offset;
        EXPECT_EQ(reader.lastError(), kCardReadError);
        EXPECT_FALSE(reader.write(r.offset, QByteArray(r.length > 0 ? r.length : 1, 'x'))) << r.offset;
        // A refused range gives the read error for write() as well; kCardWriteError below comes
        // from a transfer that the driver failed.
        EXPECT_EQ(reader.lastError(), kCardReadError);
        EXPECT_EQ(driver.commands().size(), asked);  // the driver was not asked
    }

    EXPECT_TRUE(reader.write(1808, "backup of bytes!"));
    EXPECT_EQ(driver.commands().back(), "Card,MemWrite,1808,16");
    EXPECT_EQ(driver.memory().mid(1808, 16), "backup of bytes!");
    // Success clears the read error left by the refusals.
    EXPECT_EQ(reader.lastError(), kCardNoError);

    driver.failTransfers = true;
    EXPECT_FALSE(reader.read(0, 4));
    EXPECT_EQ(reader.lastError(), kCardReadError);
    EXPECT_FALSE(reader.write(0, "abcd"));
    EXPECT_EQ(reader.lastError(), kCardWriteError);
}

TEST(TowitokoReader, TheSerialKindOpensOnlyWhereTheDriverFindsAReader) {
    SimulatedTowitokoDriver probe(4);
    EXPECT_FALSE(IsTowitokoReaderPresent(&probe, 0));
    EXPECT_FALSE(IsTowitokoReaderPresent(&probe, -1));
    EXPECT_TRUE(probe.commands().isEmpty());  // no port: the driver is not asked
    EXPECT_FALSE(IsTowitokoReaderPresent(&probe, 3));
    EXPECT_TRUE(IsTowitokoReaderPresent(&probe, 4));
    EXPECT_EQ(probe.commands(), (QStringList{"Device,SearchComPort,3", "Device,SearchComPort,4"}));

    // The driver set here outlives the call and serves later openSerialCardReader() calls, so the
    // test sets each state itself and clears it at the end.
    setTowitokoDriver(nullptr);
    EXPECT_EQ(openSerialCardReader(4), nullptr);  // no driver library on this machine
    setTowitokoDriver(std::make_unique<SimulatedTowitokoDriver>(4));
    EXPECT_EQ(openSerialCardReader(3), nullptr);
    std::unique_ptr<ChipCardReader> reader = openSerialCardReader(4);
    EXPECT_NE(reader, nullptr);
    // EXPECT_NE does not stop the test, so the null check keeps a failed open from being
    // dereferenced.
    EXPECT_FALSE(reader && reader->isPcsc());
    reader.reset();  // the reader goes before its driver
    setTowitokoDriver(nullptr);
}
