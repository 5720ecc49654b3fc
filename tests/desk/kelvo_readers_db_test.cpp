// The self-service readers on both engines: new readers numbered by the database with their
// flags off, listed by name, a name found by number and none for an unknown or negative one; a
// reader edited and deleted through the write path; the display station typed as a number.
#include "core/db/sql.h"
#include "desk/kelvo_readers.h"
#include "tests/support/test_db.h"

using namespace vd;
using namespace vd::test;

namespace {
class KelvoReadersTest : public DataTest {};
}  // namespace

TEST_P(KelvoReadersTest, ReadersAreListedByNameAndFoundByNumber) {
    const int south = AddKelvoReader(*data_, QStringLiteral("South gate"));
    const int north = AddKelvoReader(*data_, QStringLiteral("North gate"));
    ASSERT_GT(south, 0);
    ASSERT_NE(north, south);
    const std::vector<KelvoReader> readers = ReadKelvoReaders(*data_);
    ASSERT_EQ(readers.size(), 2u);
    EXPECT_EQ(readers[0].id, north);
    EXPECT_EQ(readers[0].name, "North gate");
    EXPECT_EQ(readers[1].id, south);
    EXPECT_EQ(KelvoReaderName(*data_, south), "South gate");
    EXPECT_EQ(KelvoReaderName(*data_, north + south + 1), "");
    EXPECT_EQ(KelvoReaderName(*data_, -1), "");
    EXPECT_EQ(scalar(d(), "SELECT COUNT(*) FROM KELVOReaders WHERE Display = ? AND Sunbench = ? AND Sauna = ? AND ProductID = 0",
                     {false, false, false})
                  .toInt(),
              2);
}

TEST_P(KelvoReadersTest, AReaderIsEditedAndDeletedThroughItsWritePath) {
    KelvoReaderRow row;
    row.name = QStringLiteral("Bed 3");
    ASSERT_TRUE(ParseKelvoComPort(QStringLiteral(" 4 "), &row.comPort));
    row.sunbench = true;
    row.productId = 12;
    row.tcpipDevice = 5;
    const int id = SaveKelvoReader(*data_, row);
    ASSERT_GT(id, 0);
    auto stored = ReadKelvoReaderRow(*data_, id);
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->comPort, QVariant(4));
    EXPECT_TRUE(stored->sunbench);
    EXPECT_FALSE(stored->sauna);
    EXPECT_EQ(stored->tcpipDevice, 5);
    // Cleared station, product and relay are stored as none.
    stored->name = QStringLiteral("Sauna 1");
    ASSERT_TRUE(ParseKelvoComPort(QString(), &stored->comPort));
    stored->sauna = true;
    stored->productId = 0;
    stored->tcpipDevice = 0;
    EXPECT_EQ(SaveKelvoReader(*data_, *stored), id);
    EXPECT_TRUE(scalar(d(), "SELECT ComPort FROM KELVOReaders WHERE ID = ?", {id}).isNull());
    EXPECT_TRUE(scalar(d(), "SELECT TCPIPDevice FROM KELVOReaders WHERE ID = ?", {id}).isNull());
    stored = ReadKelvoReaderRow(*data_, id);
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->name, "Sauna 1");
    EXPECT_TRUE(stored->sauna);
    EXPECT_EQ(stored->productId, 0);
    QVariant port = 7;
    for (const char* text : {"COM2", "2.5", "x"}) {
        EXPECT_FALSE(ParseKelvoComPort(QString::fromLatin1(text), &port)) << text;
        EXPECT_EQ(port, QVariant(7)) << text;
    }
    EXPECT_TRUE(DeleteKelvoReader(*data_, id));
    EXPECT_FALSE(DeleteKelvoReader(*data_, id));
    EXPECT_FALSE(ReadKelvoReaderRow(*data_, id));
    EXPECT_EQ(SaveKelvoReader(*data_, *stored), 0);  // gone meanwhile: nothing stored
    EXPECT_EQ(scalar(d(), "SELECT COUNT(*) FROM KELVOReaders").toInt(), 0);
}

VELDESK_INSTANTIATE_ENGINES(KelvoReadersTest);
