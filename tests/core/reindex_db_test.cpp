// The reindex: the index list made from the catalogue, and the rebuild that walks it while the
// tables stay in use, table by table: a missing table passed over, a locked one marked and left
// as it is within the bounded wait, an index that cannot be rebuilt marked while the run goes
// on, and a run recorded only when it rebuilt more than 80 % of the list.
#include "core/db/reindex.h"
#include "core/db/sql.h"
#include "tests/support/test_db.h"

#include <QElapsedTimer>
#include <QSqlQuery>
#include <QUuid>

using namespace vd;
using namespace vd::test;

namespace {
using K = ColumnKind;

// A small club: a table keyed by an autoinc column (no index of its own on SQLite), one with a
// key of two columns, the two tables of the reindex, and one that the database will not have.
std::vector<TableDef> reindexCatalogue() {
    std::vector<TableDef> t = {
        {"Alpha", "core", "", {{"ID", K::AutoInc}, {"Code", K::Text, 20}, {"Name", K::Text, 40}}, {"ID"},
         {{"ID_CODE", {"Code"}, true}, {"ID_NAME", {"Name"}}}},
        {"Beta", "core", "", {{"Number", K::Integer}, {"Name", K::Text, 40}, {"Town", K::Text, 40}}, {"Number", "Town"},
         {keyIndex("NUMBER_", {"Number", "Town"}), {"ID_NAMETOWN", {"Name", "Town"}}}},
    };
    for (const char* name : {"Indexes", "Reindexes"}) t.push_back(*Catalogue::standard().table(QString::fromLatin1(name)));
    t.push_back({"Gone", "core", "", {{"ID", K::Integer}, {"Name", K::Text, 40}}, {}, {{"ID_NAME", {"Name"}}}});
    return t;
}

class ReindexTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        if (IsSkipped()) return;
        data_ = db().openData(cat_);
        for (int i = 1; i <= 30; ++i) {
            execSql(d(), "INSERT INTO Alpha (Code, Name) VALUES (?, ?)", {QString("C%1").arg(i), QString("N%1").arg(i % 7)});
            execSql(d(), "INSERT INTO Beta (Number, Name, Town) VALUES (?, ?, ?)", {i, QString("N%1").arg(i % 5), "Gent"});
        }
    }
    void TearDown() override {
        setStatementObserver({});
        data_.reset();
        EngineTest::TearDown();
    }
    bool pg() const { return GetParam() == Engine::PostgreSQL; }
    QSqlDatabase d() const { return data_->database(); }

    void setList(const std::vector<std::tuple<int, QString, QString>>& rows) {
        Transaction tx(d());
        execSql(d(), "DELETE FROM Indexes");
        for (const auto& [id, table, name] : rows)
            execSql(d(), R"(INSERT INTO Indexes (ID, "table", IndName, Expr, "unique", "desc") VALUES (?, ?, ?, '', 0, 0))",
                    {id, table, name});
        tx.commit();
    }
    // The run, with every label it showed and every index statement it sent.
    ReindexRun play(int waitMs = 2000) {
        labels_.clear();
        gauges_.clear();
        rebuilds_.clear();
        setStatementObserver([this](const QSqlDatabase&, const QString& sql, const QVariantList&) {
            if (sql.startsWith("REINDEX") || sql.startsWith("CREATE")) rebuilds_ << sql;
        });
        const ReindexRun run = data_->reindexDatabase(
            [this](const QString& label, int gauge) {
                labels_ << label;
                gauges_ << gauge;
            },
            waitMs);
        setStatementObserver({});
        return run;
    }
    int reindexRows() const { return scalar(d(), "SELECT COUNT(*) FROM Reindexes").toInt(); }
    qint64 fileNode(const QString& index) const {
        return scalar(d(), "SELECT relfilenode FROM pg_class WHERE relname = ?", {index}).toLongLong();
    }

    Catalogue cat_{reindexCatalogue()};
    std::unique_ptr<TData> data_;
    QStringList labels_, rebuilds_;
    QList<int> gauges_;
};

}  // namespace

TEST_P(ReindexTest, MakeListsEveryIndexOfTheCatalogueByTheTablesPlace) {
    EXPECT_EQ(makeIndexList(d(), data_->dialect(), cat_), 6);
    QSqlQuery q = execSql(d(), R"(SELECT ID, "table", IndName, Expr, "unique", "desc" FROM Indexes ORDER BY ID, IndName)");
    QStringList rows;
    while (q.next())
        rows << QString("%1 %2 %3 %4 %5 %6").arg(q.value(0).toInt()).arg(q.value(1).toString(), q.value(2).toString(),
                                                 q.value(3).toString()).arg(q.value(4).toInt()).arg(q.value(5).toInt());
    // Alpha's key is declared as no index; Beta's is, and the engines keep one for it.
    EXPECT_EQ(rows, QStringList({"1 Alpha ID_CODE Code 1 0", "1 Alpha ID_NAME Name 0 0", "2 Beta ID_NAMETOWN Name;Town 0 0",
                                 "2 Beta NUMBER_ Number;Town 1 0", "3 Indexes ID ID 0 0", "5 Gone ID_NAME Name 0 0"}));
    // Made again, it replaces what was there.
    execSql(d(), R"(INSERT INTO Indexes (ID, "table", IndName) VALUES (9, 'Old', 'X'))");
    makeIndexList(d(), data_->dialect(), cat_);
    EXPECT_EQ(scalar(d(), "SELECT COUNT(*) FROM Indexes").toInt(), 6);
    EXPECT_EQ(scalar(d(), "SELECT COUNT(*) FROM Indexes WHERE ID = 9").toInt(), 0);

    // The standard catalogue: a row for every declared index of the club's tables, the key text
    // cut to the stored width.
    const std::vector<IndexListRow> all = indexListFromCatalogue(Catalogue::standard(), data_->dialect());
    size_t declared = 0;
    for (const TableDef& t : Catalogue::standard().tables())
        if (!t.scratch)
            for (const IndexDef& ix : t.indexes) declared += ix.primaryKey ? 0 : 1;
    EXPECT_GE(all.size(), declared);
    for (const IndexListRow& r : all) EXPECT_LE(r.expr.size(), 50) << r.table.toStdString();
}

TEST_P(ReindexTest, PlayRebuildsEachIndexPassingOverAMissingTable) {
    makeIndexList(d(), data_->dialect(), cat_);
    execSql(d(), "DROP TABLE Gone");
    // An index the database lost is made again from the catalogue's columns, not from the
    // stored key text (cut, or as here plainly wrong).
    execSql(d(), QString("DROP INDEX %1").arg(data_->dialect().indexName("Beta", "ID_NAMETOWN")));
    execSql(d(), "UPDATE Indexes SET Expr = 'Nonsense(' WHERE IndName = 'ID_NAMETOWN'");
    const qint64 codeBefore = pg() ? fileNode("ix_alpha_id_code") : 0, keyBefore = pg() ? fileNode("beta_pkey") : 0;
    const int before = reindexRows();

    const ReindexRun run = play();
    ASSERT_TRUE(run.ok);
    EXPECT_EQ(run.listed, 6);
    EXPECT_EQ(run.rebuilt, 5);
    // 5 of 6 is more than 80 %: recorded.
    EXPECT_TRUE(run.recorded);
    EXPECT_EQ(reindexRows(), before + 1);
    EXPECT_EQ(labels_.filter("Gone").size(), 0);
    EXPECT_TRUE(labels_.contains("Alpha OK"));
    EXPECT_TRUE(labels_.contains("Beta OK"));
    EXPECT_EQ(gauges_.last(), 100);  // the missing table's row moves it on, without a word
    const QString reindex = pg() ? "REINDEX INDEX CONCURRENTLY " : "REINDEX ";
    const QStringList expected = {reindex + "\"ix_alpha_id_code\"", reindex + "\"ix_alpha_id_name\"",
                                  reindex + (pg() ? "\"beta_pkey\"" : "\"sqlite_autoindex_Beta_1\""),
                                  data_->dialect().createIndex(*cat_.table("Beta"), *cat_.table("Beta")->index("ID_NAMETOWN")),
                                  reindex + "\"ix_indexes_id\""};
    EXPECT_EQ(rebuilds_, expected);
    if (pg()) {
        EXPECT_NE(fileNode("ix_alpha_id_code"), codeBefore);
        EXPECT_NE(fileNode("beta_pkey"), keyBefore);
    }
    SchemaListing l = listSchema(d(), data_->dialect());
    EXPECT_TRUE(l.indexes.contains("ix_beta_id_nametown"));
}

TEST_P(ReindexTest, AFailingIndexIsMarkedAndTheRunGoesOn) {
    // The first index of Alpha fails: its other index is still rebuilt. A later index of Beta
    // fails: marked, and the walk goes on with Beta's next one.
    setList({{1, "Alpha", "NOPE"}, {1, "Alpha", "ID_NAME"}, {2, "Beta", "NUMBER_"}, {2, "Beta", "NOPE"}, {2, "Beta", "ID_NAMETOWN"}});
    const ReindexRun run = play();
    ASSERT_TRUE(run.ok);
    EXPECT_EQ(run.rebuilt, 3);
    EXPECT_FALSE(run.recorded);
    EXPECT_EQ(labels_, QStringList({"Alpha", "Alpha -", "Alpha", "Alpha", "Beta", "Beta OK", "Beta", "Beta -", "Beta", "Beta"}));
    EXPECT_EQ(gauges_, QList<int>({0, 20, 20, 40, 40, 60, 60, 80, 80, 100}));
    EXPECT_EQ(rebuilds_.size(), 3);
}

TEST_P(ReindexTest, ARunIsRecordedWhenItRebuiltMoreThanEightyPercent) {
    struct Case {
        int rebuildable;  // of 100 rows; the others name an index that is not declared
        bool recorded;
    } cases[] = {{80, false}, {81, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rebuildable);
        std::vector<std::tuple<int, QString, QString>> rows;
        for (int i = 0; i < 100; ++i) rows.emplace_back(1, "Beta", i < c.rebuildable ? "ID_NAMETOWN" : "NOPE");
        setList(rows);
        data_->LastReindexDate = QDateTime();
        const int before = reindexRows();
        const ReindexRun run = play();
        ASSERT_TRUE(run.ok);
        EXPECT_EQ(run.listed, 100);
        EXPECT_EQ(run.rebuilt, c.rebuildable);
        EXPECT_EQ(run.recorded, c.recorded);
        EXPECT_EQ(reindexRows(), before + (c.recorded ? 1 : 0));
        EXPECT_EQ(data_->LastReindexDate.isValid(), c.recorded);
    }
}

TEST_P(ReindexTest, ATableLockedElsewhereIsMarkedWithinTheWaitAndTheRunGoesOn) {
    makeIndexList(d(), data_->dialect(), cat_);
    const QString name = "reindex-lock-" + QUuid::createUuid().toString(QUuid::Id128);
    {
        QSqlDatabase other = QSqlDatabase::cloneDatabase(d().connectionName(), name);
        ASSERT_TRUE(other.open());
        // PostgreSQL: another desk holds Alpha alone; SQLite locks the whole database for a writer.
        ASSERT_TRUE(other.transaction());
        if (pg()) execSql(other, "LOCK TABLE alpha IN ACCESS EXCLUSIVE MODE");
        else execSql(other, "UPDATE Beta SET Town = 'Brugge' WHERE Number = 1");
        const qint64 codeBefore = pg() ? fileNode("ix_alpha_id_code") : 0;
        // An unbounded wait would never come back while the other desk holds its lock.
        const ReindexRun run = play(300);
        ASSERT_TRUE(run.ok);
        EXPECT_TRUE(labels_.contains("Alpha -"));
        EXPECT_EQ(rebuilds_.filter("alpha", Qt::CaseInsensitive).size(), 1);  // its other index is not tried
        if (pg()) {
            EXPECT_TRUE(labels_.contains("Beta OK"));
            EXPECT_EQ(run.rebuilt, 4);  // Beta's two, Indexes' and Gone's
            EXPECT_EQ(fileNode("ix_alpha_id_code"), codeBefore);
        } else {
            EXPECT_TRUE(labels_.contains("Beta -"));
            EXPECT_EQ(run.rebuilt, 0);
        }
        other.rollback();
        other.close();
    }
    QSqlDatabase::removeDatabase(name);
    // The lock given back, the next run rebuilds everything, and the connection waits as long
    // as before for other locks.
    const ReindexRun again = play();
    EXPECT_EQ(again.rebuilt, 6);
    if (pg()) EXPECT_EQ(scalar(d(), "SHOW lock_timeout").toString(), "0");
    else EXPECT_EQ(scalar(d(), "PRAGMA busy_timeout").toInt(), kLockWaitMs);
}

// A desk's open transaction that wrote to a table outlasts the wait of a concurrent rebuild,
// which then leaves its half-built copy behind: removed as soon as it can be, never kept.
TEST_P(ReindexTest, AHalfBuiltCopyOfAFailedRebuildIsRemoved) {
    if (!pg()) GTEST_SKIP() << "SQLite rebuilds an index in one step";
    setList({{2, "Beta", "NUMBER_"}, {2, "Beta", "ID_NAMETOWN"}});
    auto halfBuilt = [&] {
        return scalar(d(), "SELECT COUNT(*) FROM pg_index x JOIN pg_class i ON i.oid = x.indexrelid "
                           "WHERE NOT x.indisvalid AND i.relname LIKE '%ccnew%'").toInt();
    };
    const QString name = "reindex-writer-" + QUuid::createUuid().toString(QUuid::Id128);
    {
        QSqlDatabase other = QSqlDatabase::cloneDatabase(d().connectionName(), name);
        ASSERT_TRUE(other.open());
        ASSERT_TRUE(other.transaction());
        execSql(other, "UPDATE Beta SET Town = 'Brugge' WHERE Number = 1");
        const ReindexRun run = play(300);
        ASSERT_TRUE(run.ok);
        EXPECT_EQ(run.rebuilt, 0);
        EXPECT_TRUE(labels_.contains("Beta -"));
        other.commit();
        other.close();
    }
    QSqlDatabase::removeDatabase(name);
    const ReindexRun again = play();
    EXPECT_EQ(again.rebuilt, 2);
    EXPECT_EQ(halfBuilt(), 0);
}

TEST_P(ReindexTest, AnEmptyListIsMadeFromTheCatalogueFirst) {
    ASSERT_TRUE(indexListEmpty(d(), data_->dialect(), cat_));
    const ReindexRun run = play();
    EXPECT_EQ(run.listed, 6);
    EXPECT_EQ(run.rebuilt, 6);
    EXPECT_TRUE(run.recorded);
    EXPECT_FALSE(indexListEmpty(d(), data_->dialect(), cat_));
}

VELDESK_INSTANTIATE_ENGINES(ReindexTest);
