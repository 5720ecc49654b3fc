// The advanced search on imported fields on both engines: the import table's own columns read
// from the database, every imported member without a condition, a date column compared as a
// date, a typed quote or a column name from outside never becoming SQL, and a member without an
// import row never listed.
#include "core/db/sql.h"
#include "members/advanced_search.h"
#include "tests/support/test_db.h"

#include <functional>

using namespace vd;
using namespace vd::test;

namespace {

class AdvancedSearchTest : public DataTest {
protected:
    void SetUp() override {
        DataTest::SetUp();
        if (IsSkipped()) return;
        const Dialect& dl = data_->dialect();
        // Columns an import added beside the declared member number.
        for (const char* column : {"StartDate DATE", "Level TEXT"}) {
            const QStringList parts = QString::fromLatin1(column).split(' ');
            execSql(d(), QStringLiteral("ALTER TABLE %1 ADD COLUMN %2 %3").arg(dl.ident("Import"), dl.ident(parts[0]), parts[1]));
        }
        execSql(d(), "INSERT INTO Members (Number, Name, Lastname) VALUES (1, 'Ann', 'Peeters'), (2, 'Bob', 'adams'), "
                     "(3, 'Carl', 'Berg'), (4, 'Dora', 'Zed')");
        const QString import = QStringLiteral("INSERT INTO %1 (Number, %2, %3) VALUES (?, ?, ?)")
                                   .arg(dl.ident("Import"), dl.ident("StartDate"), dl.ident("Level"));
        execSql(d(), import, {1, QDate(2024, 1, 10), "A"});
        execSql(d(), import, {2, QDate(2024, 3, 1), "O'Hara"});
        execSql(d(), import, {4, QVariant(QMetaType(QMetaType::QDate)), "B"});
    }
    QList<int> numbers(const ImportCondition& c) {
        const AdvancedSearchResult r = runAdvancedSearch(*data_, c);
        QList<int> out;
        for (int i = 0; i < r.members.size(); ++i) out << r.members.number(i);
        return out;
    }
};

}  // namespace

TEST_P(AdvancedSearchTest, ListsTheImportTablesOwnColumns) {
    const std::vector<ImportColumn> columns = importColumns(*data_);
    ASSERT_EQ(columns.size(), 2u);  // not the member number
    EXPECT_EQ(columns[0].name.toLower(), QStringLiteral("level"));
    EXPECT_FALSE(columns[0].date);
    EXPECT_EQ(columns[1].name.toLower(), QStringLiteral("startdate"));
    EXPECT_TRUE(columns[1].date);
}

TEST_P(AdvancedSearchTest, ConditionsOnImportedColumns) {
    const QString start = importColumns(*data_)[1].name, level = importColumns(*data_)[0].name;
    struct Case {
        const char* what;
        ImportCondition condition;
        QList<int> expected;
    };
    const Case cases[] = {
        {"no column: every imported member, by last name", {}, {2, 1, 4}},
        {"a column without an operator", {start, CompareOp::None, QDate(2024, 2, 1)}, {2, 1, 4}},
        {"on or after a date", {start, CompareOp::AtLeast, QDate(2024, 2, 1)}, {2}},
        {"on or after the very day", {start, CompareOp::AtLeast, QDate(2024, 3, 1)}, {2}},
        {"before a date", {start, CompareOp::Below, QDate(2024, 2, 1)}, {1}},
        {"a text with a quote", {level, CompareOp::Equal, QStringLiteral("O'Hara")}, {2}},
        {"a typed quote is only a value", {level, CompareOp::Equal, QStringLiteral("x' OR '1'='1")}, {}},
        {"a blank text sets no condition", {level, CompareOp::Equal, QStringLiteral("   ")}, {2, 1, 4}},
        {"a column the table does not hold sets no condition",
         {QStringLiteral("Level = Level; DELETE FROM Members; --"), CompareOp::Equal, QStringLiteral("A")}, {2, 1, 4}},
    };
    for (const Case& c : cases) EXPECT_EQ(numbers(c.condition), c.expected) << c.what;
    EXPECT_EQ(scalar(d(), "SELECT COUNT(*) FROM Members").toInt(), 4);

    // The imported values come with each member.
    const AdvancedSearchResult r = runAdvancedSearch(*data_, {start, CompareOp::AtLeast, QDate(2024, 2, 1)});
    ASSERT_EQ(r.imported.size(), 1u);
    EXPECT_EQ(r.imported[0][0].toString(), QStringLiteral("O'Hara"));
    EXPECT_EQ(r.imported[0][1].toDate(), QDate(2024, 3, 1));
    EXPECT_EQ(r.members.value(0, scLastname).toString(), QStringLiteral("adams"));
}

VELDESK_INSTANTIATE_ENGINES(AdvancedSearchTest);
