#include "core/db/data_module.h"
#include "core/db/table_handles.h"

#include <QRegularExpression>
#include <gtest/gtest.h>
#include "tests/support/gtest_qt.h"

using namespace vd;

namespace {

const TableDef* tableOf(const TableHandle& h) {
    return h.table.isEmpty() ? nullptr : Catalogue::standard().table(h.table, h.isScratch());
}

// The column names a standing filter refers to (words that are not SQL words or literals).
QStringList filterColumns(const QString& filter) {
    static const QStringList sqlWords = {"and", "or", "not", "true", "false", "null", "is"};
    QString text = filter;
    text.remove(QRegularExpression(QStringLiteral("'[^']*'")));
    QStringList out;
    for (const QRegularExpressionMatch& m : QRegularExpression(QStringLiteral("[A-Za-z_][A-Za-z0-9_]*")).globalMatch(text))
        if (!sqlWords.contains(m.captured().toLower())) out << m.captured();
    return out;
}

TEST(TableHandles, NameDeclaredTablesIndexesFilterColumnsAndMasters) {
    const auto& handles = tableHandles();
    ASSERT_EQ(int(handles.size()), int(handle_ids::Count));
    QSet<QString> names;
    for (const TableHandle& h : handles) {
        SCOPED_TRACE(h.component.toStdString());
        EXPECT_FALSE(names.contains(h.component)) << "component declared twice";
        names.insert(h.component);
        const TableDef* t = tableOf(h);
        if (!h.table.isEmpty()) {
            ASSERT_NE(t, nullptr) << "table " << h.table.toStdString() << " is not declared";
        }
        if (h.isScratch()) {
            EXPECT_TRUE(t && t->scratch);
        }
        if (!h.index.isEmpty()) {
            EXPECT_TRUE(t && t->index(h.index)) << "index " << h.index.toStdString();
        }
        for (const QString& c : filterColumns(h.filter)) EXPECT_TRUE(t && t->column(c)) << "filter column " << c.toStdString();
        for (const QString& c : h.orderColumns) EXPECT_TRUE(t && t->column(c)) << "order column " << c.toStdString();
        if (h.hasMaster()) {
            const TableHandle* m = tableHandle(h.master);
            ASSERT_NE(m, nullptr) << "master " << h.master.toStdString();
            const TableDef* mt = tableOf(*m);
            ASSERT_NE(mt, nullptr);
            EXPECT_TRUE(mt->column(h.masterField)) << "master field " << h.masterField.toStdString();
            EXPECT_FALSE(h.detailColumns.isEmpty());
            for (const QString& c : h.detailColumns) EXPECT_TRUE(t->column(c)) << "detail column " << c.toStdString();
        }
        if (h.tag == 1) {
            EXPECT_EQ(h.master, "tMembers");
        }
    }
}

TEST(TableHandles, CarryTheModuleLinksFiltersAndTags) {
    const TableHandle* resDet = tableHandle("tResDet");
    ASSERT_NE(resDet, nullptr);
    EXPECT_EQ(resDet->table, "ReservDetails");
    EXPECT_EQ(resDet->master, "tReserv");
    EXPECT_EQ(resDet->masterField, "ID");
    EXPECT_EQ(resDet->detailColumns.value(0), "AtomID");
    EXPECT_EQ(resDet->filter, "Status <> 2");

    EXPECT_EQ(tableHandle("tMembers")->index, "ID_NUMBER");
    EXPECT_EQ(tableHandle("tBaskCli")->kind, HandleKind::Scratch);
    EXPECT_EQ(tableHandle("tBasket")->kind, HandleKind::Table);
    EXPECT_EQ(tableHandle("qSelect")->kind, HandleKind::Query);
    EXPECT_EQ(tableHandle("tContacts")->tag, 20);
    EXPECT_EQ(tableHandle("tParvolo")->tag, 1);
    EXPECT_EQ(tableHandle("tVisits")->tag, 0);  // a detail of the member, but not walked with him
    EXPECT_EQ(tableHandle("tmailmembers")->detailColumns.value(0), "Group");
    EXPECT_EQ(tableHandle("TRESDET"), resDet);  // any case finds it
    EXPECT_EQ(tableHandle("tNoSuchTable"), nullptr);
    EXPECT_EQ(tableHandle("tbODBCLockers"), nullptr);  // the locker alarm system's table is not ours
}

TEST(TableHandles, BuildParameterisedSqlForOneMasterKey) {
    const TableHandle& h = *tableHandle("tResDet");
    const Dialect lite(Engine::SQLite), pg(Engine::PostgreSQL);
    EXPECT_EQ(h.selectForMasterSql(lite),
              R"(SELECT * FROM "ReservDetails" WHERE "AtomID" = ? AND (Status <> 2) ORDER BY "AtomID", "Bookdate", "BookTime")");
    EXPECT_EQ(h.deleteForMasterSql(pg), R"(DELETE FROM "reservdetails" WHERE "atomid" = ?)");
    EXPECT_EQ(tableHandle("tmailmembers")->whereForMaster(pg), R"("group" = ?)");
    EXPECT_EQ(tableHandle("tInsTypes")->selectSql(lite), R"(SELECT * FROM "InscrTypes" WHERE Deleted = false ORDER BY "ID")");
    EXPECT_THROW(tableHandle("tInsTypes")->whereForMaster(lite), std::logic_error);
    EXPECT_THROW(tableHandle("tStat")->selectSql(lite), std::logic_error);
}

// A name is quoted as each engine stores it (PostgreSQL in lower case), a quote in it doubled.
TEST(TableHandles, NamesAreQuotedAsEachEngineStoresThem) {
    const Dialect lite(Engine::SQLite), pg(Engine::PostgreSQL);
    EXPECT_EQ(lite.ident(QStringLiteral("OrderNoSubscrID")), QStringLiteral("\"OrderNoSubscrID\""));
    EXPECT_EQ(pg.ident(QStringLiteral("OrderNoSubscrID")), QStringLiteral("\"ordernosubscrid\""));
    EXPECT_EQ(lite.ident(QStringLiteral("Odd\"Name")), QStringLiteral("\"Odd\"\"Name\""));
    EXPECT_EQ(pg.ident(QStringLiteral("Odd\"Name")), QStringLiteral("\"odd\"\"name\""));
}

TEST(TableHandles, ReachableFromTheDataModuleByNameAndMember) {
    TData data;
    EXPECT_EQ(&data.tMembers, tableHandle("tMembers"));
    EXPECT_EQ(&data.tResDet, data.handle("tResDet"));
    EXPECT_EQ(data.tInsTypes.filter, "Deleted = false");
    EXPECT_EQ(data.qSelectComp.table, "Companies");
    EXPECT_EQ(data.handle("nothing"), nullptr);
}

}  // namespace
