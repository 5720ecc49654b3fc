#include "core/db/schema_builder.h"
#include "core/db/sql.h"
#include "core/db/table_handles.h"
#include "tests/support/test_db.h"

#include <QHash>
#include <QSet>
#include <QSqlQuery>

using namespace vd;
using namespace vd::test;

namespace {
using K = ColumnKind;

// Lower-case table name -> lower-case column names, as the live database has them.
QHash<QString, QSet<QString>> liveColumns(const QSqlDatabase& db, bool postgres) {
    QHash<QString, QSet<QString>> out;
    QSqlQuery q = postgres
        ? execSql(db, "SELECT table_name, column_name FROM information_schema.columns WHERE table_schema = current_schema()")
        : execSql(db, "SELECT m.name, p.name FROM sqlite_master m JOIN pragma_table_info(m.name) p WHERE m.type = 'table'");
    while (q.next()) out[q.value(0).toString().toLower()].insert(q.value(1).toString().toLower());
    return out;
}

int declaredTables(const Catalogue& cat, bool scratch) {
    int n = 0;
    for (const TableDef& t : cat.tables()) n += t.scratch == scratch ? 1 : 0;
    return n;
}

// The declared indexes that are built: one that is the primary key is served by the key itself.
int declaredIndexes(const Catalogue& cat, bool scratch) {
    int n = 0;
    for (const TableDef& t : cat.tables())
        if (t.scratch == scratch)
            for (const IndexDef& ix : t.indexes) n += ix.primaryKey ? 0 : 1;
    return n;
}

class CatalogueDbTest : public EngineTest {
protected:
    bool pg() const { return GetParam() == Engine::PostgreSQL; }
};

TEST_P(CatalogueDbTest, WholeSchemaIsCreatedOnceOnANewDatabase) {
    const Catalogue& cat = Catalogue::standard();
    auto data = db().openData(cat);
    EXPECT_EQ(data->schemaReport.tablesCreated, declaredTables(cat, false));
    EXPECT_EQ(data->schemaReport.indexesCreated, declaredIndexes(cat, false));

    const auto club = liveColumns(data->database(), pg());
    const auto scratch = liveColumns(data->scratch(), false);
    for (const TableDef& t : cat.tables()) {
        const auto& live = t.scratch ? scratch : club;
        ASSERT_TRUE(live.contains(t.name.toLower())) << t.name.toStdString() << (t.scratch ? " (scratch)" : "");
    }
    // Every declared column of a few central tables exists as declared.
    for (const char* name : {"Members", "Inscriptions", "ReservDetails", "Resourses", "Visits", "BookedPayments", "Registration"}) {
        const TableDef* t = cat.table(name);
        ASSERT_NE(t, nullptr) << name;
        for (const ColumnDef& c : t->columns)
            EXPECT_TRUE(club.value(t->name.toLower()).contains(c.name.toLower())) << name << "." << c.name.toStdString();
    }
    // The scratch twin of basket lives in the scratch database, the club one in the club database.
    EXPECT_TRUE(scratch.contains("basket"));
    EXPECT_TRUE(club.contains("basket"));
    EXPECT_FALSE(club.contains("tempres"));

    data.reset();
    auto again = db().openData(cat);
    EXPECT_EQ(again->schemaReport.tablesCreated, 0);
    EXPECT_EQ(again->schemaReport.columnsAdded, 0);
    EXPECT_EQ(again->schemaReport.indexesCreated, 0);
    EXPECT_EQ(again->schemaReport.storedVersion, catalogueVersion());
}

TEST_P(CatalogueDbTest, ColumnAddedToADeclarationAppearsWithRowsKept) {
    {
        auto data = db().openData();
        QSqlDatabase d = data->database();
        for (int i = 1; i <= 3; ++i)
            execSql(d, "INSERT INTO Members (Number, Name, Lastname) VALUES (?, ?, ?)", {i, QString("N%1").arg(i), "Smith"});
    }
    std::vector<TableDef> decls = Catalogue::standard().tables();
    for (TableDef& t : decls)
        if (t.name == QLatin1String("Members")) {
            t.columns.push_back({"PreferredCourt", K::Text, 20, "'none'"});
            t.indexes.push_back({"PREFCOURT", {"PreferredCourt"}});
        }
    const Catalogue wider(decls);
    auto data = db().openData(wider);
    EXPECT_EQ(data->schemaReport.tablesCreated, 0);
    EXPECT_EQ(data->schemaReport.columnsAdded, 1);
    EXPECT_EQ(data->schemaReport.indexesCreated, 1);
    QSqlDatabase d = data->database();
    EXPECT_EQ(scalar(d, "SELECT COUNT(*) FROM Members").toInt(), 3);
    EXPECT_EQ(scalar(d, "SELECT Name FROM Members WHERE Number = ?", {2}).toString(), "N2");
    EXPECT_EQ(scalar(d, "SELECT PreferredCourt FROM Members WHERE Number = ?", {2}).toString(), "none");
}

TEST_P(CatalogueDbTest, OddSpellingsExistAsStored) {
    auto data = db().openData();
    QSqlDatabase d = data->database();
    execSql(d, "INSERT INTO Resourses (Name, IDBook) VALUES (?, ?)", {"Court 1", 1});
    EXPECT_EQ(scalar(d, "SELECT COUNT(*) FROM Resourses").toInt(), 1);
    execSql(d, "INSERT INTO Members (Number, Aqiured) VALUES (?, ?)", {7, 1});
    EXPECT_EQ(scalar(d, "SELECT Aqiured FROM Members WHERE Number = 7").toInt(), 1);
    execSql(d, "INSERT INTO Visits (ClientID, VisitDate, SubstractedFromFitness) VALUES (?, ?, ?)", {7, QDate(2026, 3, 2), 1});
    EXPECT_EQ(scalar(d, "SELECT SubstractedFromFitness FROM Visits WHERE ClientID = 7").toInt(), 1);
    // The declarations keep the stored spelling for the reference.
    const Catalogue& cat = Catalogue::standard();
    EXPECT_EQ(cat.table("resourses")->name, "Resourses");
    EXPECT_EQ(cat.table("members")->column("aqiured")->name, "Aqiured");
    EXPECT_EQ(cat.table("visits")->column("substractedfromfitness")->name, "SubstractedFromFitness");
}

TEST_P(CatalogueDbTest, KeywordColumnsWorkQuotedInLowerCase) {
    auto data = db().openData();
    QSqlDatabase d = data->database();
    execSql(d, R"(INSERT INTO Lockers (ClientID, "group", Locker) VALUES (?, ?, ?))", {1, 4, 12});
    EXPECT_EQ(scalar(d, R"(SELECT "group" FROM Lockers WHERE Locker = 12)").toInt(), 4);
    execSql(d, R"(INSERT INTO Orders (PersNo, "return", "position") VALUES (?, ?, ?))", {1, 0, 3});
    EXPECT_EQ(scalar(d, R"(SELECT "position" FROM Orders WHERE PersNo = 1)").toInt(), 3);
    execSql(d, R"(INSERT INTO DelProd (POS, "table", ProductName) VALUES (?, ?, ?))", {1, 9, "Cola"});
    EXPECT_EQ(scalar(d, R"(SELECT "table" FROM DelProd WHERE ProductName = 'Cola')").toInt(), 9);
    execSql(d, R"(INSERT INTO Indexes (ID, "table", IndName, "unique", "desc") VALUES (?, ?, ?, ?, ?))", {1, "Members", "ID_NUMBER", 1, 0});
    EXPECT_EQ(scalar(d, R"(SELECT "unique" FROM Indexes WHERE "table" = 'Members')").toInt(), 1);
    execSql(d, R"(INSERT INTO Agenda (UserID, "date", StartTime) VALUES (?, ?, ?))", {2, QDate(2026, 5, 4), QTime(10, 0)});
    EXPECT_EQ(scalar(d, R"(SELECT "date" FROM Agenda WHERE UserID = 2)").toDate(), QDate(2026, 5, 4));
    execSql(d, R"(INSERT INTO Relations (IDComp, "user") VALUES (?, ?))", {5, 3});
    EXPECT_EQ(scalar(d, R"(SELECT "user" FROM Relations WHERE IDComp = 5)").toInt(), 3);
    execSql(d, R"(INSERT INTO mailgrmembers ("group", ClientID) VALUES (?, ?))", {8, 1});
    EXPECT_EQ(scalar(d, R"(SELECT COUNT(*) FROM mailgrmembers WHERE "group" = 8)").toInt(), 1);
}

TEST_P(CatalogueDbTest, EveryHandleQueryRunsOnTheEngine) {
    auto data = db().openData();
    for (const TableHandle& h : tableHandles()) {
        if (h.table.isEmpty()) continue;
        SCOPED_TRACE(h.component.toStdString());
        QSqlDatabase d = h.isScratch() ? data->scratch() : data->database();
        EXPECT_NO_THROW(execSql(d, h.selectSql(data->dialect())));
        if (h.hasMaster()) {
            EXPECT_NO_THROW(execSql(d, h.selectForMasterSql(data->dialect()), {1}));
            EXPECT_NO_THROW(execSql(d, h.deleteForMasterSql(data->dialect()), {1}));
        }
    }
    // A detail handle finds the rows of its master key under its standing filter.
    QSqlDatabase d = data->database();
    for (int status : {0, 2, 1})
        execSql(d, "INSERT INTO ReservDetails (AtomID, Status, Bookdate, BookTime) VALUES (?, ?, ?, ?)",
                {5, status, QDate(2026, 1, 2), QTime(9, status)});
    execSql(d, "INSERT INTO ReservDetails (AtomID, Status) VALUES (?, ?)", {6, 0});
    QSqlQuery q = execSql(d, data->tResDet.selectForMasterSql(data->dialect()), {5});
    QList<int> statuses;
    while (q.next()) statuses << q.value("Status").toInt();
    EXPECT_EQ(statuses, QList<int>({0, 1}));  // cancelled line hidden, index order
    execSql(d, data->tResDet.deleteForMasterSql(data->dialect()), {5});
    EXPECT_EQ(scalar(d, "SELECT COUNT(*) FROM ReservDetails").toInt(), 1);
}

VELDESK_INSTANTIATE_ENGINES(CatalogueDbTest);

}  // namespace
