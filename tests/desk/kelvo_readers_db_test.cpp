// The self-service readers on both engines: new readers numbered by the database with their
// flags off, listed by name, a name found by number and none for an unknown or negative one.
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

VELDESK_INSTANTIATE_ENGINES(KelvoReadersTest);
