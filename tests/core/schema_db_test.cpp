#include "core/db/schema_builder.h"
#include "core/db/sql.h"
#include "tests/support/test_db.h"

#include <QDir>
#include <algorithm>
#include <functional>
#include <tuple>
#include <QSqlQuery>
#include <QSqlRecord>

using namespace vd;
using namespace vd::test;

namespace {
using K = ColumnKind;

std::vector<TableDef> smallCatalogue() {
    return {
        {"Members", "members", "", {{"Number", K::Integer}, {"Name", K::Text, 30}, {"Active", K::Bool},
                                   {"Due", K::Money}, {"BirthDate", K::Date}},
         {"Number"}, {{"ID_NUMBER", {"Number"}}, {"NAME", {"Name"}}}},
        // Names that are SQL keywords, an autoinc key and the odd spelling of a stored table.
        {"Resourses", "resources", "", {{"ID", K::AutoInc}, {"Group", K::Integer}, {"Order", K::Text, 10},
                                       {"Desc", K::Memo}, {"Position", K::Integer}, {"Date", K::Date},
                                       {"Time", K::Time}, {"User", K::Integer}},
         {"ID"}, {{"ID_GROUP", {"Group", "Position"}}}},
        {"TempRes", "reservations", "", {{"ResID", K::Integer}}, {}, {}, true},
    };
}

int rowCount(const QSqlDatabase& db, const QString& table) {
    return scalar(db, "SELECT COUNT(*) FROM " + table).toInt();
}
}  // namespace

class SchemaTest : public EngineTest {};

TEST_P(SchemaTest, CreatesTablesColumnsAndIndexesOnce) {
    Catalogue cat(smallCatalogue());
    auto data = db().openData(cat);
    EXPECT_EQ(data->schemaReport.tablesCreated, 2);
    EXPECT_EQ(data->schemaReport.indexesCreated, 3);
    QSqlDatabase d = data->database();
    const Dialect& dl = data->dialect();
    // Keywords work quoted in lower case, plain names unquoted in any case.
    execSql(d, R"(INSERT INTO Resourses ("group", "order", "desc", "position", "date", "time", "user") VALUES (?, ?, ?, ?, ?, ?, ?))",
            {3, "A1", "court", 2, QDate(2026, 1, 2), QTime(9, 30), 7});
    execSql(d, R"(INSERT INTO resourses ("group") VALUES (?))", {4});
    QSqlQuery q = execSql(d, R"(SELECT ID, "group", "date", "time" FROM RESOURSES ORDER BY ID)");
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toInt(), 1);
    EXPECT_EQ(q.value(1).toInt(), 3);
    EXPECT_EQ(q.value(2).toDate(), QDate(2026, 1, 2));
    EXPECT_EQ(q.value(3).toTime(), QTime(9, 30));
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toInt(), 2);  // numbered by the database
    // A bool column defaults to false and matches the literal.
    execSql(d, "INSERT INTO Members (Number, Name) VALUES (?, ?)", {1, "Ann"});
    EXPECT_EQ(scalar(d, "SELECT COUNT(*) FROM Members WHERE Active = " + dl.boolLiteral(false)).toInt(), 1);
    // Scratch tables live apart from the club database.
    EXPECT_TRUE(scalar(data->scratch(), "SELECT COUNT(*) FROM TempRes").isValid());
    EXPECT_THROW(execSql(d, "SELECT COUNT(*) FROM TempRes"), DbError);

    data.reset();
    auto again = db().openData(cat);
    EXPECT_EQ(again->schemaReport.tablesCreated, 0);
    EXPECT_EQ(again->schemaReport.columnsAdded, 0);
    EXPECT_EQ(again->schemaReport.indexesCreated, 0);
    EXPECT_EQ(again->schemaReport.storedVersion, catalogueVersion());
    EXPECT_EQ(rowCount(again->database(), "Resourses"), 2);
}

TEST_P(SchemaTest, UpgradeAddsColumnsAndIndexesAndKeepsRows) {
    {
        Catalogue cat(smallCatalogue());
        auto data = db().openData(cat);
        for (int i = 1; i <= 5; ++i)
            execSql(data->database(), "INSERT INTO Members (Number, Name, Due) VALUES (?, ?, ?)", {i, QString("M%1").arg(i), 1.25 * i});
    }
    auto decls = smallCatalogue();
    decls[0].columns.push_back({"Email", K::Text, 80});
    decls[0].columns.push_back({"Blocked", K::Bool});
    decls[0].columns.push_back({"Visits", K::Integer, 0, "0"});
    decls[0].indexes.push_back({"EMAIL", {"Email"}});
    decls.push_back({"Visits", "desk", "", {{"ID", K::AutoInc}, {"ClientID", K::Integer}}, {"ID"}, {}});
    Catalogue wider(decls);
    auto data = db().openData(wider);
    EXPECT_EQ(data->schemaReport.columnsAdded, 3);
    EXPECT_EQ(data->schemaReport.tablesCreated, 1);
    EXPECT_EQ(data->schemaReport.indexesCreated, 1);
    QSqlDatabase d = data->database();
    EXPECT_EQ(rowCount(d, "Members"), 5);
    EXPECT_EQ(scalar(d, "SELECT Name FROM Members WHERE Number = ?", {3}).toString(), "M3");
    EXPECT_NEAR(scalar(d, "SELECT Due FROM Members WHERE Number = ?", {3}).toDouble(), 3.75, 1e-9);
    EXPECT_EQ(scalar(d, "SELECT Visits FROM Members WHERE Number = ?", {3}).toInt(), 0);
    EXPECT_EQ(scalar(d, "SELECT COUNT(*) FROM Members WHERE Blocked = false").toInt(), 5);
    execSql(d, "UPDATE Members SET Email = ? WHERE Number = ?", {"a@b.c", 2});
    EXPECT_EQ(scalar(d, "SELECT Number FROM Members WHERE Email = ?", {"a@b.c"}).toInt(), 2);
}

// An index the program made and no longer declares goes; one declared as the primary key is
// never built; an index the program did not make stays, whatever its table.
TEST_P(SchemaTest, AnIndexNoLongerBuiltIsDroppedAndOnlyTheProgramsOwn) {
    {
        Catalogue cat(smallCatalogue());
        auto data = db().openData(cat);
        QSqlDatabase d = data->database();
        execSql(d, "CREATE INDEX members_by_admin ON Members (BirthDate)");
        execSql(d, "CREATE TABLE LeftOver (ID INTEGER)");
        execSql(d, "CREATE INDEX ix_leftover_id ON LeftOver (ID)");
    }
    auto decls = smallCatalogue();
    decls[0].indexes = {keyIndex("ID_NUMBER", {"Number"})};  // NAME dropped, ID_NUMBER is the key
    Catalogue narrower(decls);
    auto data = db().openData(narrower);
    EXPECT_EQ(data->schemaReport.indexesDropped, 2);
    EXPECT_EQ(data->schemaReport.indexesCreated, 0);
    const bool pg = GetParam() == Engine::PostgreSQL;
    const QString names = pg ? QStringLiteral("SELECT indexname FROM pg_indexes WHERE schemaname = current_schema() AND indexname = ?")
                             : QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'index' AND name = ?");
    QSqlDatabase d = data->database();
    EXPECT_FALSE(scalar(d, names, {"ix_members_name"}).isValid());
    EXPECT_FALSE(scalar(d, names, {"ix_members_id_number"}).isValid());
    EXPECT_TRUE(scalar(d, names, {"members_by_admin"}).isValid());
    EXPECT_TRUE(scalar(d, names, {"ix_leftover_id"}).isValid());
    EXPECT_TRUE(scalar(d, names, {"ix_resourses_id_group"}).isValid());
    data.reset();
    EXPECT_EQ(db().openData(narrower)->schemaReport.indexesDropped, 0);
    // The key's name still finds its columns, for the screens' order and detail links.
    ASSERT_NE(narrower.table("Members")->index("ID_NUMBER"), nullptr);
    EXPECT_EQ(narrower.table("Members")->index("ID_NUMBER")->columns, QStringList{"Number"});
}

// An index an earlier version made without the uniqueness declared now: rebuilt unique as soon
// as no two rows share a key (rows with an empty key column never clash), left as it is before.
TEST_P(SchemaTest, EarlierNonUniqueIndexBecomesUniqueOnceNoRowsShareAKey) {
    auto decls = smallCatalogue();
    Catalogue earlier(decls);
    {
        auto data = db().openData(earlier);
        QSqlDatabase d = data->database();
        for (const QVariant& name : {QVariant("Ann"), QVariant("Ann"), QVariant(), QVariant()})
            execSql(d, "INSERT INTO Members (Number, Name) VALUES (?, ?)", {rowCount(d, "Members") + 1, name});
    }
    decls[0].indexes[1].unique = true;  // NAME
    Catalogue unique(decls);
    {
        auto data = db().openData(unique);
        EXPECT_EQ(data->schemaReport.indexesMadeUnique, 0);
        EXPECT_EQ(data->schemaReport.uniqueIndexesBlocked, QStringList{"Members.NAME"});
        execSql(data->database(), "INSERT INTO Members (Number, Name) VALUES (?, ?)", {5, "Ann"});  // still allowed
        execSql(data->database(), "DELETE FROM Members WHERE Name = ? AND Number > 1", {"Ann"});
    }
    {
        auto data = db().openData(unique);
        EXPECT_EQ(data->schemaReport.indexesMadeUnique, 1);
        EXPECT_TRUE(data->schemaReport.uniqueIndexesBlocked.isEmpty());
        EXPECT_THROW(execSql(data->database(), "INSERT INTO Members (Number, Name) VALUES (?, ?)", {6, "Ann"}), DbError);
        execSql(data->database(), "INSERT INTO Members (Number) VALUES (?)", {7});  // empty names never clash
        EXPECT_EQ(rowCount(data->database(), "Members"), 4);
    }
    EXPECT_EQ(db().openData(unique)->schemaReport.indexesMadeUnique, 0);  // done once
}

TEST_P(SchemaTest, NewerDatabaseIsRefused) {
    Catalogue cat(smallCatalogue());
    {
        auto data = db().openData(cat);
        execSql(data->database(), "UPDATE SchemaInfo SET Value = ? WHERE Name = ?", {catalogueVersion() + 1, "catalogue_version"});
    }
    try {
        db().openData(cat);
        FAIL() << "a newer database was opened";
    } catch (const StartupError& e) {
        EXPECT_TRUE(e.text().contains("newer")) << e.text().toStdString();
    }
}

// What must come with a new schema (the first rows of a new database) runs in its transaction:
// when it fails, nothing of the schema stays, and the next start does both.
TEST_P(SchemaTest, WhatComesWithANewSchemaCommitsWithItOrNotAtAll) {
    Catalogue none(std::vector<TableDef>{});
    auto data = db().openData(none);
    QSqlDatabase d = data->database();
    Catalogue cat(smallCatalogue());
    EXPECT_THROW(ensureSchema(d, data->dialect(), cat, false, catalogueVersion(), {},
                              [&](const SchemaReport&) {
                                  execSql(d, "INSERT INTO Members (Number) VALUES (1)");
                                  throw DbError("the first row cannot be written");
                              }),
                 DbError);
    EXPECT_THROW(execSql(d, "SELECT COUNT(*) FROM Members"), DbError);

    std::vector<SchemaReport> seen;
    auto firstRow = [&](const SchemaReport& r) {
        seen.push_back(r);
        execSql(d, "INSERT INTO Members (Number) VALUES (1)");
    };
    ensureSchema(d, data->dialect(), cat, false, catalogueVersion(), {}, firstRow);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen.front().tablesCreated, 2);
    EXPECT_EQ(rowCount(d, "Members"), 1);
    // A database that is up to date is only read.
    ensureSchema(d, data->dialect(), cat, false, catalogueVersion(), {}, firstRow);
    EXPECT_EQ(seen.size(), 1u);
}

// A database that holds tables but was not made by this program (another program's file, a
// server database of something else) is refused and left as it was.
TEST_P(SchemaTest, AnotherProgramsDatabaseIsRefusedUntouched) {
    const QString name = QStringLiteral("foreign");
    auto onRaw = [&](const std::function<void(const QSqlDatabase&)>& work) {
        {
            QSqlDatabase raw;
            if (GetParam() == Engine::PostgreSQL) {
                raw = QSqlDatabase::addDatabase("QPSQL", name);
                raw.setHostName(db().settings().host);
                raw.setPort(db().settings().port);
                raw.setUserName(db().settings().user);
                raw.setDatabaseName(db().settings().database);
            } else {
                QDir().mkpath(db().dataDir());
                raw = QSqlDatabase::addDatabase("QSQLITE", name);
                raw.setDatabaseName(db().dataDir() + "club.db");
            }
            ASSERT_TRUE(raw.open());
            work(raw);
            raw.close();
        }
        QSqlDatabase::removeDatabase(name);
    };
    onRaw([](const QSqlDatabase& raw) {
        execSql(raw, "CREATE TABLE places (id INTEGER PRIMARY KEY, url TEXT)");
        execSql(raw, "INSERT INTO places (id, url) VALUES (1, 'https://example.org')");
    });
    try {
        db().openData(Catalogue(smallCatalogue()));
        ADD_FAILURE() << "another program's database was opened";
    } catch (const StartupError& e) {
        EXPECT_EQ(e.message(), kMsgNotADatabase);
        EXPECT_TRUE(e.detail().contains("places")) << e.detail().toStdString();
    }
    onRaw([](const QSqlDatabase& raw) {
        EXPECT_EQ(rowCount(raw, "places"), 1);
        EXPECT_THROW(rowCount(raw, "SchemaInfo"), DbError);
        EXPECT_THROW(rowCount(raw, "Members"), DbError);
    });
}

TEST_P(SchemaTest, DataStepsRunOnceInOrderAndRollBackOnFailure) {
    Catalogue cat(smallCatalogue());
    auto data = db().openData(cat);
    QSqlDatabase d = data->database();
    // Numbered after the club's own steps, which opening the data module ran already.
    const int n = clubDataSteps().empty() ? 0 : clubDataSteps().back().number;
    std::vector<DataStep> steps = {
        {n + 1, "first", [](const QSqlDatabase& db, const Dialect&) { execSql(db, "INSERT INTO Members (Number) VALUES (10)"); }},
        {n + 2, "second", [](const QSqlDatabase& db, const Dialect&) { execSql(db, "UPDATE Members SET Name = 'x' WHERE Number = 10"); }},
    };
    SchemaReport r = ensureSchema(d, data->dialect(), cat, false, catalogueVersion(), steps);
    EXPECT_EQ(r.stepsRun, 2);
    EXPECT_EQ(ensureSchema(d, data->dialect(), cat, false, catalogueVersion(), steps).stepsRun, 0);
    steps.push_back({n + 3, "broken", [](const QSqlDatabase& db, const Dialect&) {
        execSql(db, "INSERT INTO Members (Number) VALUES (11)");
        execSql(db, "INSERT INTO NoSuchTable VALUES (1)");
    }});
    EXPECT_THROW(ensureSchema(d, data->dialect(), cat, false, catalogueVersion(), steps), DbError);
    EXPECT_EQ(rowCount(d, "Members"), 1);  // the failed step left nothing behind
}

TEST_P(SchemaTest, TransactionGuardRollsBackUnlessCommitted) {
    Catalogue cat(smallCatalogue());
    auto data = db().openData(cat);
    QSqlDatabase d = data->database();
    {
        Transaction tx(d);
        execSql(d, "INSERT INTO Members (Number) VALUES (1)");
    }
    EXPECT_EQ(rowCount(d, "Members"), 0);
    {
        Transaction outer(d);
        execSql(d, "INSERT INTO Members (Number) VALUES (2)");
        { Transaction inner(d); execSql(d, "INSERT INTO Members (Number) VALUES (3)"); }  // no commit
        EXPECT_THROW(outer.commit(), DbError);
    }
    EXPECT_EQ(rowCount(d, "Members"), 0);
    {
        Transaction outer(d);
        execSql(d, "INSERT INTO Members (Number) VALUES (4)");
        { Transaction inner(d); execSql(d, "INSERT INTO Members (Number) VALUES (5)"); inner.commit(); }
        outer.commit();
    }
    EXPECT_EQ(rowCount(d, "Members"), 2);
}

// An inner unit of work that finds nothing to do and returns early leaves the caller's work to
// be saved; one that changed something, hit a failing statement or left by an exception does
// not.
TEST_P(SchemaTest, InnerGuardWithNothingToDoLeavesTheOuterTransactionAsItWas) {
    Catalogue cat(smallCatalogue());
    auto data = db().openData(cat);
    QSqlDatabase d = data->database();
    struct Case {
        const char* inner;
        std::function<void()> run;
        bool saved;
    };
    const Case cases[] = {
        {"reads and returns", [&] { Transaction in(d); scalar(d, "SELECT COUNT(*) FROM Members"); }, true},
        {"reads with a lock and returns",
         [&] { Transaction in(d); execSql(d, "SELECT Number FROM Members WHERE Number = ?" + data->dialect().lockRows(), {1}); }, true},
        {"an inner inner that reads", [&] { Transaction a(d); { Transaction b(d); scalar(d, "SELECT 1"); } a.commit(); }, true},
        {"writes and returns", [&] { Transaction in(d); execSql(d, "UPDATE Members SET Name = 'x' WHERE Number = ?", {-1}); }, false},
        {"a failing statement caught inside",
         [&] {
             Transaction in(d);
             try { execSql(d, "SELECT NoSuchColumn FROM Members"); } catch (const DbError&) {}
         },
         false},
        {"throws after reading",
         [&] {
             try { Transaction in(d); scalar(d, "SELECT 1"); throw std::runtime_error("x"); } catch (const std::runtime_error&) {}
         },
         false},
    };
    int number = 100;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.inner);
        {
            Transaction outer(d);
            execSql(d, "INSERT INTO Members (Number) VALUES (?)", {++number});
            c.run();
            if (c.saved) outer.commit();
            else EXPECT_THROW(outer.commit(), DbError);
        }
        EXPECT_EQ(scalar(d, "SELECT COUNT(*) FROM Members WHERE Number = ?", {number}).toInt(), c.saved ? 1 : 0);
    }
}

TEST_P(SchemaTest, DialectPiecesAgreeOnBothEngines) {
    Catalogue cat(smallCatalogue());
    auto data = db().openData(cat);
    QSqlDatabase d = data->database();
    const Dialect& dl = data->dialect();
    execSql(d, "INSERT INTO Members (Number, Name, BirthDate) VALUES (?, ?, ?)", {1, "Zoe", QDate(2000, 2, 28)});
    execSql(d, "INSERT INTO Members (Number, Name, BirthDate) VALUES (?, ?, ?)", {2, "zoltan", QDate(1999, 12, 31)});
    EXPECT_EQ(scalar(d, "SELECT COUNT(*) FROM Members WHERE " + dl.likeInsensitive("Name", "?"), {"ZO%"}).toInt(), 2);
    EXPECT_EQ(scalar(d, "SELECT " + dl.addDays("BirthDate", "2") + " FROM Members WHERE Number = 1").toDate(), QDate(2000, 3, 1));
    EXPECT_EQ(scalar(d, "SELECT " + dl.daysBetween("BirthDate", "?") + " FROM Members WHERE Number = 1", {QDate(2000, 3, 10)}).toInt(), 11);
    EXPECT_EQ(scalar(d, "SELECT " + dl.datePart("month", "BirthDate") + " FROM Members WHERE Number = 2").toInt(), 12);
    // Whole months: reached once the day of the month is reached; negative backwards.
    for (const auto& [member, other, months] : std::vector<std::tuple<int, const char*, int>>{
             {1, "2000-05-27", 2}, {1, "2000-05-28", 3}, {1, "2000-02-28", 0}, {1, "1999-12-28", -2},
             {1, "1999-12-29", -1}, {2, "2000-02-29", 1}, {2, "2000-03-31", 3}, {2, "2002-01-01", 24}}) {
        EXPECT_EQ(scalar(d, "SELECT " + dl.monthsBetween("BirthDate", QStringLiteral("'%1'").arg(other)) +
                                " FROM Members WHERE Number = ?", {member}).toInt(), months)
            << member << " " << other;
    }
    EXPECT_EQ(scalar(d, dl.limit("SELECT Number FROM Members ORDER BY Number DESC", 1)).toInt(), 2);
    execSql(d, dl.upsert("Members", {"Number", "Name"}, {"Number"}), {1, "Zora"});
    execSql(d, dl.upsert("Members", {"Number", "Name"}, {"Number"}), {3, "Ugo"});
    EXPECT_EQ(scalar(d, "SELECT Name FROM Members WHERE Number = 1").toString(), "Zora");
    EXPECT_EQ(rowCount(d, "Members"), 3);
    EXPECT_EQ(scalar(d, "SELECT " + dl.dateOf(dl.currentTimestamp())).toDate(), QDate::currentDate());
    // Rows inserted with explicit keys do not make the next numbered row collide.
    execSql(d, "INSERT INTO Resourses (ID) VALUES (50)");
    if (QString s = dl.syncIdentity("Resourses", "ID"); !s.isEmpty()) execSql(d, s);
    EXPECT_EQ(execSql(d, R"(INSERT INTO Resourses ("group") VALUES (1) RETURNING ID)").next(), true);
    EXPECT_EQ(scalar(d, "SELECT MAX(ID) FROM Resourses").toInt(), 51);
}

VELDESK_INSTANTIATE_ENGINES(SchemaTest);

class NewDatabaseTest : public EngineTest {};

// A database made just now counts as freshly indexed; an existing one keeps its recorded date.
TEST_P(NewDatabaseTest, RecordsItsCreationAsAReindex) {
    QDateTime first;
    {
        auto data = db().openData();
        first = data->LastReindexDate;
        EXPECT_TRUE(first.isValid());
        EXPECT_EQ(scalar(data->database(), "SELECT COUNT(*) FROM Reindexes").toInt(), 1);
    }
    auto again = db().openData();
    EXPECT_EQ(scalar(again->database(), "SELECT COUNT(*) FROM Reindexes").toInt(), 1);
    EXPECT_EQ(again->LastReindexDate.toSecsSinceEpoch(), first.toSecsSinceEpoch());
}

// A start on a club that is up to date lists its schema and reads SchemaInfo once, writes no
// counter row, and leaves the scratch database alone until it is first used; a new club's start
// and an upgrade list again under the lock as before (the tests above).
TEST_P(NewDatabaseTest, AStartOnAnUpToDateClubListsItsSchemaOnce) {
    db().openData().reset();
    QStringList club, scratch;
    setStatementObserver([&](const QSqlDatabase& conn, const QString& sql, const QVariantList&) {
        (conn.connectionName().startsWith("scratch-") ? scratch : club) << sql.simplified();
    });
    auto again = db().openData();
    setStatementObserver({});
    auto count = [&](const QStringList& seen, const QString& part) {
        return int(std::count_if(seen.begin(), seen.end(), [&](const QString& s) { return s.contains(part, Qt::CaseInsensitive); }));
    };
    const bool pg = again->dialect().isPostgres();
    EXPECT_EQ(count(club, pg ? "FROM pg_class c JOIN pg_namespace" : "pragma_table_info"), 1);  // tables and columns
    EXPECT_EQ(count(club, pg ? "FROM pg_index x" : "type = 'index'"), 1);
    EXPECT_EQ(count(club, "FROM \"SchemaInfo\""), 1) << club.join("\n").toStdString();
    EXPECT_EQ(count(club, "INSERT INTO IDS") + count(club, "UPDATE IDS"), 0);
    EXPECT_TRUE(scratch.filter("CREATE TABLE").isEmpty());
    // At its first use the scratch database has every scratch table.
    EXPECT_EQ(scalar(again->scratch(), "SELECT COUNT(*) FROM basket").toInt(), 0);
}

VELDESK_INSTANTIATE_ENGINES(NewDatabaseTest);
