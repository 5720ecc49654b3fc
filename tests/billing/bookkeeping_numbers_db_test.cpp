// A new bookkeeping number: typed by the user, checked, and never stored twice.
#include "billing/bookkeeping_numbers.h"
#include "core/db/sql.h"
#include "tests/support/test_db.h"

using namespace vd;
using namespace vd::test;

namespace {

class BookkeepingNumbersTest : public DataTest {
protected:
    int count(const char* sql, const QVariantList& params = {}) {
        QSqlQuery q = execSql(d(), QString::fromLatin1(sql), params);
        // A query without rows gives -1, so it cannot pass for a count of 0.
        return q.next() ? q.value(0).toInt() : -1;
    }
    static BookkeepingNumber number(int id, int type = 0, bool useInDebt = false) {
        // The values are number, description, type, point of sale, use in the overview and product
        // kind. By default it is type 0, for no particular point of sale (-1) and without a
        // column.
        return {id, QStringLiteral("Sales"), type, -1, useInDebt, 0};
    }
};

}  // namespace

TEST_P(BookkeepingNumbersTest, ANewNumberIsStoredWithWhatTheEditorChose) {
    // The blanks around the description are there to be trimmed: " Bar sales " must be read back
    // as "Bar sales".
    const BookkeepingNumberSave r = InsertBookkeepingNumber(*data_, {8000, " Bar sales ", 1, 2, true, 0});
    EXPECT_TRUE(r.saved);
    const auto stored = ReadBookkeepingNumber(*data_, 8000);
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->description, "Bar sales");
    EXPECT_EQ(stored->type, 1);
    EXPECT_EQ(stored->pos, 2);
    EXPECT_TRUE(stored->useInDebt);
    EXPECT_EQ(stored->prodType, 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM BookedKeepNo WHERE ID = 8000 AND Deleted = ?", {false}), 1);
}

TEST_P(BookkeepingNumbersTest, ANumberThatCannotBeStoredIsRefusedWithItsMessage) {
    using Field = BookkeepingNumberSave::Field;
    ASSERT_TRUE(InsertBookkeepingNumber(*data_, number(8000)).saved);
    // This row is written directly because it has to exist as already removed; 8001 must count as
    // taken all the same.
    execSql(d(), "INSERT INTO BookedKeepNo (ID, Description, Deleted, UseInDebt) VALUES (8001, 'old', ?, ?)", {true, false});
    struct Case {
        const char* name;
        BookkeepingNumber n;
        int message;
        Field field;
    } cases[] = {
        {"no number", number(0), 5289, Field::Number},
        {"negative", number(-4), 5289, Field::Number},
        {"exists", number(8000), 281, Field::Number},
        {"exists removed", number(8001), 281, Field::Number},
        {"exists, and neither debit nor credit: the number is told first", number(8000, -1), 281, Field::Number},
        {"neither debit nor credit", number(8002, -1), 14, Field::Type},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const BookkeepingNumberSave r = InsertBookkeepingNumber(*data_, c.n);
        EXPECT_FALSE(r.saved);
        EXPECT_EQ(r.message, c.message);
        EXPECT_EQ(r.field, c.field);
    }
    // Only 8000 and 8001 from the preparation may be there, so none of the six refused numbers
    // left a row, and 8000 keeps its description.
    EXPECT_EQ(count("SELECT COUNT(*) FROM BookedKeepNo"), 2);
    EXPECT_EQ(count("SELECT COUNT(*) FROM BookedKeepNo WHERE ID = 8000 AND Description = 'Sales'"), 1);
}

TEST_P(BookkeepingNumbersTest, TheInvoicesOverviewTakesTenColumnsRemovedNumbersCounting) {
    execSql(d(), "INSERT INTO BookedKeepNo (ID, Deleted, UseInDebt) VALUES (1, ?, ?)", {true, true});
    // Number 1 is removed but keeps its column. Together with 2 to 10 that makes ten, so number 11
    // is the first one refused.
    for (int i = 2; i <= 10; ++i) ASSERT_TRUE(InsertBookkeepingNumber(*data_, number(i, 0, true)).saved) << i;
    const BookkeepingNumberSave full = InsertBookkeepingNumber(*data_, number(11, 0, true));
    EXPECT_FALSE(full.saved);
    EXPECT_EQ(full.message, 233);
    EXPECT_EQ(full.field, BookkeepingNumberSave::Field::UseInDebt);
    EXPECT_FALSE(ReadBookkeepingNumber(*data_, 11));
    // The same number goes in at once without a column, so it was the limit and not the number
    // that was refused.
    EXPECT_TRUE(InsertBookkeepingNumber(*data_, number(11, 0, false)).saved);  // without a column it is stored
}

TEST_P(BookkeepingNumbersTest, TwoDesksTypingOneNumberStoreItOnce) {
    QString failures[2];
    // Both desks count into these at the same time, so they are atomic.
    std::atomic<int> saved{0}, exists{0};
    runOnDesks(db(), 2, failures, [&](TData& data, int) {
        const BookkeepingNumberSave r = InsertBookkeepingNumber(data, number(7000));
        if (r.saved) ++saved;
        else if (r.message == 281) ++exists;
    });
    EXPECT_EQ(failures[0], "");
    EXPECT_EQ(failures[1], "");
    EXPECT_EQ(saved.load(), 1);
    EXPECT_EQ(exists.load(), 1);
}

TEST_P(BookkeepingNumbersTest, TwoDesksNeverGiveTheOverviewAnEleventhColumn) {
    // Nine columns are taken and one is free, so the two desks compete for the tenth.
    for (int i = 1; i <= 9; ++i) ASSERT_TRUE(InsertBookkeepingNumber(*data_, number(i, 0, true)).saved);
    QString failures[2];
    std::atomic<int> saved{0};
    runOnDesks(db(), 2, failures, [&](TData& data, int desk) {
        // Each desk uses a number of its own, 100 plus its index, so the loser cannot be refused
        // for a duplicate; only the limit is left as the cause.
        if (InsertBookkeepingNumber(data, number(100 + desk, 0, true)).saved) ++saved;
    });
    EXPECT_EQ(failures[0], "");
    EXPECT_EQ(failures[1], "");
    EXPECT_EQ(saved.load(), 1);
    // Nine from the start and one from the winning desk. The table is counted as well, so the
    // result does not rest only on what the calls reported.
    EXPECT_EQ(count("SELECT COUNT(*) FROM BookedKeepNo WHERE UseInDebt = ?", {true}), 10);
}

// Tests written with TEST_P run only once they are given parameters, so without this line none of
// those above would run.
VELDESK_INSTANTIATE_ENGINES(BookkeepingNumbersTest);
