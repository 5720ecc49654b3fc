#include "core/db/schema.h"

#include <QFile>
#include <gtest/gtest.h>
#include "tests/support/gtest_qt.h"

using namespace vd;

namespace {
using K = ColumnKind;

TEST(Catalogue, StandardDeclarationsValidateClean) {
    const QStringList problems = Catalogue::standard().validate();
    EXPECT_TRUE(problems.isEmpty()) << problems.join(QLatin1Char('\n')).toStdString();
}

TEST(Catalogue, ValidateNamesEachBrokenRule) {
    struct Case {
        const char* what;
        TableDef table;
        const char* expected;
    };
    const std::vector<Case> cases = {
        {"autoinc beside another key", {"A", "core", "", {{"ID", K::AutoInc}, {"No", K::Integer}}, {"No"}, {}},
         "autoinc column must be the whole primary key"},
        {"autoinc inside a composite key", {"A", "core", "", {{"ID", K::AutoInc}, {"No", K::Integer}}, {"ID", "No"}, {}},
         "autoinc column must be the whole primary key"},
        {"column twice, other case", {"A", "core", "", {{"Name", K::Text, 10}, {"NAME", K::Text, 10}}, {}, {}},
         "declared twice"},
        {"index twice", {"A", "core", "", {{"N", K::Integer}}, {}, {{"IX", {"N"}}, {"ix", {"N"}}}}, "index ix declared twice"},
        {"index on an undeclared column", {"A", "core", "", {{"N", K::Integer}}, {}, {{"IX", {"M"}}}},
         "names undeclared column M"},
        {"key column undeclared", {"A", "core", "", {{"N", K::Integer}}, {"M"}, {}}, "key column M is not declared"},
        {"text without a size", {"A", "core", "", {{"T", K::Text}}, {}, {}}, "text column without a size"},
        {"no columns", {"A", "core", "", {}, {}, {}}, "has no columns"},
        {"index repeating the key", {"A", "core", "", {{"N", K::Integer}}, {"N"}, {{"IX", {"N"}}}}, "repeats the primary key"},
        {"key index on other columns", {"A", "core", "", {{"N", K::Integer}, {"M", K::Integer}}, {"N"}, {keyIndex("IX", {"M"})}},
         "declared as the key but has other columns"},
    };
    for (const Case& c : cases) {
        const QStringList problems = Catalogue({c.table}).validate();
        ASSERT_EQ(problems.size(), 1) << c.what << ": " << problems.join(QLatin1Char('\n')).toStdString();
        EXPECT_TRUE(problems.first().contains(QLatin1String(c.expected))) << c.what << ": " << problems.first().toStdString();
    }
}

TEST(Catalogue, OneNameMayBeAClubAndAScratchTable) {
    TableDef club{"basket", "pos", "", {{"ID", K::AutoInc}, {"Name", K::Text, 32}}, {"ID"}, {}, false};
    TableDef scratch = club;
    scratch.scratch = true;
    scratch.columns.push_back({"Extra", K::Integer});
    Catalogue both({scratch, club});
    EXPECT_TRUE(both.validate().isEmpty());
    ASSERT_NE(both.table("BASKET"), nullptr);
    EXPECT_FALSE(both.table("BASKET")->scratch);  // the club table first
    ASSERT_NE(both.scratchTable("Basket"), nullptr);
    EXPECT_TRUE(both.scratchTable("Basket")->column("Extra"));
    EXPECT_EQ(both.table("basket", false), both.table("basket"));

    Catalogue onlyScratch({scratch});
    ASSERT_NE(onlyScratch.table("basket"), nullptr);  // falls back to the scratch table
    EXPECT_EQ(onlyScratch.table("basket", false), nullptr);

    Catalogue twice({club, club});
    EXPECT_EQ(twice.validate().size(), 1);
}

}  // namespace

namespace {

TEST(Catalogue, OwnersAreTheNamedFileElseTheSubsystemsFolder) {
    std::vector<TableDef> decls = {{"A", "pos", "", {{"ID", K::Integer}}, {}, {}},
                                   {"B", "pos", "", {{"ID", K::Integer}}, {}, {}},
                                   {"C", "desk", "", {{"ID", K::Integer}}, {}, {}}};
    assignOwners(decls, "pos", {{"b", "pos/b_store.cpp"}});
    EXPECT_EQ(decls[0].owner, QStringLiteral("pos/"));
    EXPECT_EQ(decls[1].owner, QStringLiteral("pos/b_store.cpp"));
    EXPECT_TRUE(decls[2].owner.isEmpty());  // another subsystem's table
    for (const TableDef& t : Catalogue::standard().tables()) EXPECT_FALSE(t.owner.isEmpty()) << t.name.toStdString();
    EXPECT_TRUE(Catalogue::standard().toMarkdown().contains(QStringLiteral("Owner: `members/member_store.cpp`")));
}

TEST(Catalogue, FingerprintMatchesTheCatalogueVersion) {
    const QString now = Catalogue::standard().fingerprint();
    EXPECT_EQ(now, QString::fromLatin1(kCatalogueFingerprint))
        << "the table declarations changed: raise catalogueVersion() and set kCatalogueFingerprint to "
        << now.toStdString();
}

TEST(Catalogue, FingerprintFollowsStructureNotNotes) {
    std::vector<TableDef> decls = {{"A", "core", "first", {{"ID", K::AutoInc, 0, "", "row"}, {"N", K::Text, 10}}, {"ID"}, {}}};
    const QString base = Catalogue(decls).fingerprint();
    EXPECT_EQ(base.size(), 16);
    auto changed = [&](auto edit) {
        std::vector<TableDef> d = decls;
        edit(d.front());
        return Catalogue(d).fingerprint();
    };
    EXPECT_EQ(changed([](TableDef& t) { t.description = "other"; t.columns[0].note = "other"; }), base);
    EXPECT_EQ(changed([](TableDef& t) { t.owner = "core/db/elsewhere.cpp"; }), base);  // who writes is no structure
    EXPECT_NE(changed([](TableDef& t) { t.columns[1].size = 11; }), base);
    EXPECT_NE(changed([](TableDef& t) { t.columns[1].kind = K::Memo; }), base);
    EXPECT_NE(changed([](TableDef& t) { t.columns.push_back({"M", K::Integer}); }), base);
    EXPECT_NE(changed([](TableDef& t) { t.indexes.push_back({"IX", {"N"}}); }), base);
    EXPECT_NE(changed([](TableDef& t) { t.scratch = true; }), base);
    EXPECT_NE(changed([](TableDef& t) { t.columns[1].defaultValue = "'x'"; }), base);
}

}  // namespace

namespace {

TEST(Catalogue, SchemaReferenceIsCurrent) {
    QFile file(QStringLiteral(VELDESK_SOURCE_DIR "/docs/schema.md"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << "docs/schema.md is missing: run scripts/update-schema-doc";
    const QString stored = QString::fromUtf8(file.readAll());
    EXPECT_TRUE(stored == Catalogue::standard().toMarkdown())
        << "docs/schema.md differs from the table declarations: run scripts/update-schema-doc "
           "(or build/bin/veldesk --print-schema > docs/schema.md)";
}

}  // namespace
