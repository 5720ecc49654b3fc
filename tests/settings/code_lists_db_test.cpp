// The combo boxes' code lists on both engines: a value added once whatever its blanks and
// letter case, deleted from the first row that holds it, each box on its own table from the
// fixed list (the follow-up types on the agenda's), and two desks adding one value at once.
#include "core/db/sql.h"
#include "settings/code_lists.h"
#include "tests/settings/desks_overlap.h"

using namespace vd;
using namespace vd::test;

namespace {

class CodeListsTest : public DataTest {
protected:
    void store(std::initializer_list<const char*> cities) {
        for (const char* c : cities) execSql(d(), "INSERT INTO Cities (City) VALUES (?)", {QString::fromUtf8(c)});
    }
    QStringList cities() { return ComboValues(*data_, CodeList::City); }
};

TEST_P(CodeListsTest, AddingAValue) {
    struct Case {
        const char* typed;
        std::optional<QStringList> answer;  // the list afterwards; nothing: nothing changed
    };
    const Case cases[] = {
        {" paris ", std::nullopt},  // held already in other letters
        {"PARIS", std::nullopt},
        {"", std::nullopt},
        {"   ", std::nullopt},
        {" Lyon ", QStringList{"Paris", "Nice", "Lyon"}},
        {"Évry", QStringList{"Paris", "Nice", "Évry"}},
    };
    for (const Case& c : cases) {
        execSql(d(), "DELETE FROM Cities");
        store({"Paris", "Nice"});
        EXPECT_EQ(AddComboValueToTable(*data_, CodeList::City, QString::fromUtf8(c.typed)), c.answer) << c.typed;
        EXPECT_EQ(cities(), c.answer.value_or(QStringList{"Paris", "Nice"})) << c.typed;
    }
}

TEST_P(CodeListsTest, DeletingAValue) {
    struct Case {
        std::initializer_list<const char*> stored;
        const char* typed;
        std::optional<QStringList> answer;
    };
    const Case cases[] = {
        {{"paris", "Nice", "PARIS"}, " Paris ", QStringList{"Nice", "PARIS"}},  // the first of the two goes
        {{"Nice", "Lyon"}, "Lyon", QStringList{"Nice"}},
        {{"Nice"}, "Paris", std::nullopt},
        {{"Nice"}, "  ", std::nullopt},
        {{}, "Nice", std::nullopt},
    };
    for (const Case& c : cases) {
        execSql(d(), "DELETE FROM Cities");
        store(c.stored);
        QStringList before;
        for (const char* s : c.stored) before << QString::fromUtf8(s);
        EXPECT_EQ(DeleteComboValueFromTable(*data_, CodeList::City, QString::fromUtf8(c.typed)), c.answer) << c.typed;
        EXPECT_EQ(cities(), c.answer.value_or(before)) << c.typed;
    }
}

TEST_P(CodeListsTest, EachBoxWritesItsOwnTable) {
    struct Case {
        const char* box;
        const char* table;
        const char* column;
    };
    const Case cases[] = {
        {"cbZip", "Zip", "Zip"},           {"cbCity", "Cities", "City"},     {"cbJurForm", "JurForm", "JurForm"},
        {"cbGroup", "Grp", "Grp"},         {"cbAnalitical", "Analit", "Analit"}, {"cbProvince", "Provinces", "Prov"},
        {"cbType", "RelType", "RelType"},
    };
    for (const Case& c : cases) {
        const std::optional<CodeList> list = CodeListOfBox(c.box);
        ASSERT_TRUE(list) << c.box;
        ASSERT_EQ(AddComboValueToTable(*data_, *list, QStringLiteral("V-%1").arg(c.box)), QStringList{QStringLiteral("V-%1").arg(c.box)});
        const QString read = QStringLiteral("SELECT %1 FROM %2").arg(QLatin1String(c.column), QLatin1String(c.table));
        EXPECT_EQ(scalar(d(), read).toString(), QStringLiteral("V-%1").arg(c.box)) << c.box;
        EXPECT_EQ(DeleteComboValueFromTable(*data_, *list, QStringLiteral("v-%1").arg(c.box)), QStringList{}) << c.box;
        EXPECT_TRUE(scalar(d(), read).isNull()) << c.box;
    }
}

TEST_P(CodeListsTest, NoOtherBoxOrTextNamesATable) {
    for (const char* name : {"Members", "cbzip", "Zip", "Cities; DROP TABLE Members", ""})
        EXPECT_FALSE(CodeListOfBox(QString::fromUtf8(name))) << name;
}

TEST_P(CodeListsTest, TwoDesksAddingOneValueAtOnceStoreOneRow) {
    QString failures[2];
    std::optional<QStringList> answers[2];
    overlapOnDesks(db(), failures, [&](TData& data) { answers[0] = AddComboValueToTable(data, CodeList::Zip, "1000"); },
                   [&](TData& data) { answers[1] = AddComboValueToTable(data, CodeList::Zip, " 1000 "); });
    EXPECT_EQ(failures[0], "");
    EXPECT_EQ(failures[1], "");
    EXPECT_EQ(answers[0], QStringList{"1000"});
    EXPECT_EQ(answers[1], std::nullopt);
    EXPECT_EQ(ComboValues(*data_, CodeList::Zip), QStringList{"1000"});
}

VELDESK_INSTANTIATE_ENGINES(CodeListsTest);

}  // namespace
