// An edited bookkeeping number: refused as a new one is, renumbered wherever it is booked to in
// one transaction, removed only from the lists.
#include "billing/bookkeeping_numbers.h"

#include "core/db/sql.h"
#include "tests/support/test_db.h"

#include <atomic>

using namespace vd;
using namespace vd::test;

namespace {

// Every field that books to a bookkeeping number, as table and column.
const std::vector<std::pair<const char*, const char*>> kFields = {
    {"BookedPayments", "BkNr"}, {"MonthlyPayments", "BkNr"}, {"Products", "BkNr"},  {"PaymentMethods", "BkNr"},
    {"PaymentMethods", "BkNrBy"}, {"Resourses", "BookKeepNo"}, {"InscrTypes", "BkNr"}, {"InscrTypes", "BookNr1"},
    {"InscrTypes", "BookNr2"},  {"MShipsTypes", "BkNr"},
    // Beyond those ten, every other field picked from the same list.
    {"Products", "BKNrEU"}, {"Products", "BKNrNonEU"}, {"Products", "BKNrFree"}, {"Products", "BKNrPur"},
    {"Products", "BKNrEUPur"}, {"Products", "BKNrNonEUPur"}, {"Products", "BKNrFree_1"}, {"InscrTypes", "BookNr3"},
    {"InvoiceList", "BkNr"}, {"InvBkNrSplit", "BkNr"}, {"OffersList", "BkNr"},
};

// Seeds two bookkeeping numbers, 8000 and 8001, each held by one row in every field of kFields, so
// that a test can renumber 8000 and see that the rows of 8001 stay. kFields and the inserts in
// SetUp must stay in step: a field listed there but not filled here counts 0 rows, and
// expectEveryFieldHolds(8000, 1) fails.
class BookkeepingRenumberTest : public DataTest {
protected:
    void SetUp() override {
        DataTest::SetUp();
        // A skip raised in the base SetUp returns from that function alone, so it has to be asked
        // for here before data_ is used.
        if (IsSkipped()) return;
        ASSERT_TRUE(InsertBookkeepingNumber(*data_, number(8000)).saved);
        ASSERT_TRUE(InsertBookkeepingNumber(*data_, number(8001)).saved);
        // Each field holds 8000 in one row and 8001 in another.
        for (int no : {8000, 8001}) {
            const int key = no - 7950;  // 50, 51
            execSql(d(), "INSERT INTO BookedPayments (PersNo, Type, BkNr) VALUES (0, 0, ?)", {no});
            execSql(d(), "INSERT INTO MonthlyPayments (Type, ClientID, BkNr) VALUES (1, 10, ?)", {no});
            execSql(d(), "INSERT INTO Products (ID, Name, BkNr, BKNrEU, BKNrNonEU, BKNrFree, BKNrPur, BKNrEUPur, BKNrNonEUPur, BKNrFree_1) "
                         "VALUES (?, 'Water', ?, ?, ?, ?, ?, ?, ?, ?)",
                    {key, no, no, no, no, no, no, no, no});
            execSql(d(), "INSERT INTO InvoiceList (InvoiceNo, BkNr) VALUES (?, ?)", {key, no});
            execSql(d(), "INSERT INTO InvBkNrSplit (InvNo, BkNr, AmountIncl) VALUES (?, ?, 1)", {key, no});
            execSql(d(), "INSERT INTO OffersList (InvoiceNo, BkNr) VALUES (?, ?)", {key, no});
            execSql(d(), "INSERT INTO PaymentMethods (ID, Name, BkNr, BkNrBy) VALUES (?, 'Voucher', ?, ?)", {key, no, no});
            execSql(d(), "INSERT INTO Resourses (ID, IDBook, Name, BookKeepNo) VALUES (?, 1, 'Court', ?)", {key, no});
            execSql(d(), "INSERT INTO InscrTypes (ID, Name, BkNr, BookNr1, BookNr2, BookNr3) VALUES (?, 'Fitness', ?, ?, ?, ?)",
                    {key, no, no, no, no});
            execSql(d(), "INSERT INTO MShipsTypes (ID, Name, BkNr) VALUES (?, 'Ten visits', ?)", {key, no});
        }
    }
    static BookkeepingNumber number(int id, int type = 0, bool useInDebt = false) {
        return {id, QStringLiteral("Bar sales"), type, -1, useInDebt, 1};
    }
    // Table and column names cannot be bound as SQL parameters, so they are put into the text; the
    // number itself is bound.
    int holding(const char* table, const char* column, int no) const {
        return scalar(d(), QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2 = ?").arg(table, column), {no}).toInt();
    }
    // EXPECT lets the loop run on after a mismatch, so one run reports each field that differs,
    // with its table, column and number.
    void expectEveryFieldHolds(int no, int rows) const {
        for (const auto& [table, column] : kFields) EXPECT_EQ(holding(table, column, no), rows) << table << "." << column << " " << no;
    }
};

}  // namespace

TEST_P(BookkeepingRenumberTest, ANewNumberIsWrittenToEveryFieldThatBooksToIt) {
    BookkeepingNumber edited = number(8010, 1, true);
    edited.description = QStringLiteral("Bar");
    const BookkeepingNumberUpdate r = UpdateBookkeepingNumber(*data_, 8000, edited);
    ASSERT_TRUE(r.saved) << r.message;
    // Counts field hits rather than table rows: SetUp puts 8000 into ten rows, but the Products
    // row holds it in eight columns, the InscrTypes row in four and the PaymentMethods row in two,
    // which makes 21.
    EXPECT_EQ(r.renumbered, int(kFields.size()));  // one row per field
    expectEveryFieldHolds(8010, 1);
    expectEveryFieldHolds(8000, 0);
    expectEveryFieldHolds(8001, 1);  // other numbers untouched
    // The row itself has moved to 8010. A number that was merely marked removed would still be
    // read here, as the removal test shows.
    EXPECT_FALSE(ReadBookkeepingNumber(*data_, 8000));
    const auto stored = ReadBookkeepingNumber(*data_, 8010);
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->description, "Bar");
    EXPECT_EQ(stored->type, 1);
    EXPECT_TRUE(stored->useInDebt);

    // Kept number, new description: nothing is renumbered.
    edited.description = QStringLiteral("Bar and kitchen");
    // edited still carries id 8010, which by now is the old id as well, so no booking has to
    // change.
    const BookkeepingNumberUpdate same = UpdateBookkeepingNumber(*data_, 8010, edited);
    EXPECT_TRUE(same.saved);
    EXPECT_EQ(same.renumbered, 0);
    EXPECT_EQ(ReadBookkeepingNumber(*data_, 8010)->description, "Bar and kitchen");
}

// Makes the database refuse the update partway, after earlier fields have been rewritten, so that
// a missing rollback would show as 8010 in those fields.
TEST_P(BookkeepingRenumberTest, AnErrorWhileRenumberingLeavesEverythingAsItWas) {
    // The resources come after the booked payments, payment rows, products and payment methods.
    if (GetParam() == Engine::SQLite) {
        // SQLite takes the refusal in the trigger body; PostgreSQL needs a trigger function,
        // created first because the trigger names it.
        execSql(d(), "CREATE TRIGGER refuse_renumber BEFORE UPDATE OF BookKeepNo ON Resourses BEGIN SELECT RAISE(ABORT, 'refused'); END");
    } else {
        execSql(d(), "CREATE FUNCTION refuse_renumber() RETURNS trigger AS $$ BEGIN RAISE EXCEPTION 'refused'; END $$ LANGUAGE plpgsql");
        execSql(d(), "CREATE TRIGGER refuse_renumber BEFORE UPDATE ON resourses FOR EACH ROW EXECUTE FUNCTION refuse_renumber()");
    }
    EXPECT_THROW(UpdateBookkeepingNumber(*data_, 8000, number(8010)), DbError);
    expectEveryFieldHolds(8000, 1);
    expectEveryFieldHolds(8010, 0);
    EXPECT_TRUE(ReadBookkeepingNumber(*data_, 8000));
    EXPECT_FALSE(ReadBookkeepingNumber(*data_, 8010));
}

TEST_P(BookkeepingRenumberTest, AnEditThatCannotBeStoredIsRefusedWithItsMessage) {
    using Field = BookkeepingNumberSave::Field;
    execSql(d(), "INSERT INTO BookedKeepNo (ID, Description, Deleted, UseInDebt) VALUES (8002, 'old', ?, ?)", {true, false});
    // oldId is the number being edited and n.id the number asked for. The type case keeps 8000 as
    // its number, so that type -1 alone is refused; the edit of 8002 aims at the free number 8003,
    // so that the removed old number is the cause.
    struct Case {
        const char* name;
        int oldId;
        BookkeepingNumber n;
        int message;
        Field field;
    } cases[] = {
        {"into an existing number", 8000, number(8001), 281, Field::Number},
        {"into a removed number", 8000, number(8002), 281, Field::Number},
        {"neither debit nor credit", 8000, number(8000, -1), 14, Field::Type},
        {"no number", 8000, number(0), 5289, Field::Number},
        {"a removed number edited", 8002, number(8003), 5721, Field::Number},
        {"a number that is gone", 7000, number(7001), 5721, Field::Number},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const BookkeepingNumberUpdate r = UpdateBookkeepingNumber(*data_, c.oldId, c.n);
        EXPECT_FALSE(r.saved);
        EXPECT_EQ(r.message, c.message);
        EXPECT_EQ(r.field, c.field);
    }
    expectEveryFieldHolds(8000, 1);
    EXPECT_EQ(scalar(d(), "SELECT COUNT(*) FROM BookedKeepNo").toInt(), 3);
}

TEST_P(BookkeepingRenumberTest, AnOverviewColumnIsRefusedOnlyWhenNewlyAskedForWithTenTaken) {
    // 8000 has a column; a removed number with one counts toward the ten.
    ASSERT_TRUE(UpdateBookkeepingNumber(*data_, 8000, number(8000, 0, true)).saved);
    execSql(d(), "INSERT INTO BookedKeepNo (ID, Deleted, UseInDebt) VALUES (1, ?, ?)", {true, true});
    // Brings the columns in use to ten: 8000, the removed number 1, and 2 to 9 make 1 + 1 + 8. The
    // request for 8001 would be the eleventh.
    for (int i = 2; i <= 9; ++i) ASSERT_TRUE(InsertBookkeepingNumber(*data_, number(i, 0, true)).saved) << i;
    const BookkeepingNumberUpdate full = UpdateBookkeepingNumber(*data_, 8001, number(8001, 0, true));
    EXPECT_FALSE(full.saved);
    EXPECT_EQ(full.message, 233);
    EXPECT_EQ(full.field, BookkeepingNumberSave::Field::UseInDebt);
    // One of the ten keeps its column when edited, also when renumbered.
    const BookkeepingNumberUpdate kept = UpdateBookkeepingNumber(*data_, 8000, number(8010, 1, true));
    EXPECT_TRUE(kept.saved) << kept.message;
    // 8010 has taken over the column of 8000, so the count is still ten, the removed number
    // included.
    EXPECT_EQ(scalar(d(), "SELECT COUNT(*) FROM BookedKeepNo WHERE UseInDebt = ?", {true}).toInt(), 10);
}

TEST_P(BookkeepingRenumberTest, ARemovedNumberLeavesTheListsAndKeepsItsReferences) {
    EXPECT_EQ(ListBookkeepingNumbers(*data_).size(), 2u);
    // Removal marks the row instead of deleting it. The result tells whether this call did it:
    // false for a number already removed and for one that does not exist.
    EXPECT_TRUE(DeleteBookkeepingNumber(*data_, 8000));
    EXPECT_FALSE(DeleteBookkeepingNumber(*data_, 8000));  // removed already
    EXPECT_FALSE(DeleteBookkeepingNumber(*data_, 4242));
    const std::vector<BookkeepingNumber> listed = ListBookkeepingNumbers(*data_);
    ASSERT_EQ(listed.size(), 1u);
    EXPECT_EQ(listed[0].id, 8001);
    ASSERT_TRUE(ReadBookkeepingNumber(*data_, 8000));  // kept, marked removed
    expectEveryFieldHolds(8000, 1);
}

// Both desks start from 8000 with different targets. Whichever comes second finds 8000 gone and
// gets message 5721, so the outcomes must add up to one saved and one gone.
TEST_P(BookkeepingRenumberTest, TwoDesksRenumberingOneNumberRenumberItOnce) {
    QString failures[2];
    std::atomic<int> saved{0}, gone{0};
    runOnDesks(db(), 2, failures, [&](TData& data, int desk) {
        const BookkeepingNumberUpdate r = UpdateBookkeepingNumber(data, 8000, number(desk == 0 ? 8010 : 8020));
        if (r.saved) ++saved;
        else if (r.message == 5721) ++gone;
    });
    EXPECT_EQ(failures[0], "");
    EXPECT_EQ(failures[1], "");
    EXPECT_EQ(saved.load(), 1);
    EXPECT_EQ(gone.load(), 1);
    // Either desk may win, so the stored number decides which target must hold the rows and which
    // must have none.
    const int to = ReadBookkeepingNumber(*data_, 8010) ? 8010 : 8020;
    expectEveryFieldHolds(to, 1);
    expectEveryFieldHolds(8000, 0);
    expectEveryFieldHolds(to == 8010 ? 8020 : 8010, 0);
}

// A TEST_P does not run until it is instantiated; the engines supplied here are what GetParam()
// returns in the tests above.
VELDESK_INSTANTIATE_ENGINES(BookkeepingRenumberTest);
