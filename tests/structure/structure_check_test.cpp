// The structure check: the real tree has no finding; a small fixture tree with one of each kind
// of fault gets each reported where it stands, and a clean fixture gets nothing.
#include "core/db/schema.h"
#include "tools/structure/structure_check.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include "tests/support/gtest_qt.h"

using namespace vd;
using namespace vd::structure;

namespace {

// Puts one finding on each line, so that a failed count or emptiness check shows what was found
// and not just how many.
QString listed(const std::vector<Finding>& findings) {
    QStringList lines;
    for (const Finding& f : findings) lines << f.toString();
    return lines.join(QLatin1Char('\n'));
}

// The rules come from the build and the catalogue: the owners from the standard catalogue, the
// layers from a file, the subsystems and the source folder from compile definitions. A change to
// one of these moves what the test demands of the tree without an edit here.
TEST(StructureCheck, RealTreeHasNoFinding) {
    Rules rules;
    rules.owners = catalogueOwners(Catalogue::standard());
    QString error;
    rules.layers = readLayerTable(QStringLiteral(VELDESK_CORE_LAYERS_FILE), &error);
    ASSERT_TRUE(error.isEmpty()) << error.toStdString();
    // An empty layer table stops the test here, so that an empty list of findings below comes from
    // a run that had layers to hold the includes against.
    ASSERT_FALSE(rules.layers.empty());
    // The order of this list carries meaning: a later subsystem stands above an earlier one and
    // may include its headers, but not the other way round.
    rules.subsystems = QStringLiteral(VELDESK_SUBSYSTEMS).split(QLatin1Char(','));
    const std::vector<Finding> findings = checkTree(QStringLiteral(VELDESK_SOURCE_DIR), rules);
    EXPECT_TRUE(findings.empty()) << listed(findings).toStdString();
}

// Holds a small tree without faults in a temporary folder, with the rules that fit it. GoogleTest
// makes a new fixture object for each test, so a test may add files, overwrite these or extend
// rules_ without touching its neighbours.
class FixtureTree : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        // An owner ending in a slash covers the files of that folder, any other owner just the one
        // file. So members/member_store.cpp may write Phones through the folder entry and Members
        // through its own. Two entries for one table are alternatives.
        rules_.owners = {{"Members", "members/member_store.cpp"},
                         {"Phones", "members/"},
                         {"Users", "core/users/users.cpp"},
                         {"basket", "pos/"},
                         {"basket", "pos/basket_store.cpp"}};  // a club and a scratch table of one name
        // Lowest first: pos may include members headers, members may not include those of pos.
        rules_.subsystems = {"members", "pos"};
        // Each layer is followed by the layers it may include besides itself. There is no entry
        // for ui on purpose of the files below: core/ui/login.cpp includes a users header and
        // still counts as clean.
        rules_.layers = {{"base", {}}, {"db", {"base"}}, {"users", {"base", "db"}}};
        // The owners and the files every fixture has; none of them is at fault.
        write("members/member_store.cpp",
              "const QString kMembers = QStringLiteral(\"Members\");\n"
              "void save(TData& data, QSqlDatabase db) {\n"
              "    insertRow(data, kMembers, {});\n"
              "    execSql(db, \"DELETE FROM Members WHERE Number = ?\", {1});\n"
              "    execSql(db, \"INSERT INTO Phones (ClientID) VALUES (?)\", {1});\n"
              "}\n");
        write("core/users/users.cpp",
              "#include \"core/users/users.h\"\n"
              "#include \"core/db/sql.h\"\n"
              "void f(QSqlDatabase db) { execSql(db, \"UPDATE Users SET Name = ? WHERE Number = ?\", {}); }\n");
        write("pos/basket_store.cpp", "void g(QSqlDatabase db) { execSql(db, \"DELETE FROM basket\"); }\n");
        // These calls resemble writes but are none: insertRow(0) is a method of a model and
        // setModel hands over a model, not SQL text. The clean test fails if the check goes by the
        // bare names alone.
        write("members/ui/member_form.cpp",
              "#include \"members/member_store.h\"\n"
              "void Form::save() { store_.save(draft_); model_->insertRow(0); view_->setModel(MemberListModel(data_)); }\n");
        write("core/db/rows.cpp", "#include \"core/db/sql.h\"\n#include \"core/base/money.h\"\n");
        write("core/ui/login.cpp", "#include \"core/users/users.h\"\n");
        write("app/main.cpp", "#include \"members/member_store.h\"\nint main() { return 0; }\n");
        // This table declaration is where a missing owner file would be reported; here the owner
        // of Members does exist in the tree.
        write("members/members_tables.cpp", "void declare(std::vector<TableDef>& out) {\n    out.push_back({\"Members\"});\n}\n");
        // A numbered data step moves rows of any table once, at the upgrade.
        write("core/db/catalogue_version.cpp", "void step(QSqlQuery& q) { q.exec(\"UPDATE Members SET BarCode = NULL\"); }\n");
    }

    // Makes the folders on the way and replaces a file that is already there, which the tests use
    // to put a faulty text over a clean one. The text is on disk when f closes at the end of the
    // call, before checkTree reads it. A failed ASSERT leaves just this helper, not the calling
    // test.
    void write(const QString& path, const char* text) {
        const QString file = dir_.filePath(path);
        QDir().mkpath(QFileInfo(file).path());
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(text);
    }

    QTemporaryDir dir_;
    Rules rules_;
};

// This is the baseline for the other tree tests: as the common files give no finding, what those
// tests see comes from what they add or replace.
TEST_F(FixtureTree, CleanTreeHasNoFinding) {
    const std::vector<Finding> findings = checkTree(dir_.path(), rules_);
    EXPECT_TRUE(findings.empty()) << listed(findings).toStdString();
}

TEST_F(FixtureTree, EachFaultIsReportedWhereItStands) {
    write("members/visits.cpp",
          "#include \"core/db/sql.h\"\n"                                                        // 1
          "// DELETE FROM Members only in a comment\n"                                          // 2
          "static const char* const kTable = \"Members\";\n"                                    // 3
          "void f(TData& data, QSqlDatabase db, const QString& table) {\n"                      // 4
          "    execSql(db, QStringLiteral(\"INSERT INTO Members (Number) VALUES (?)\"), {1});\n" // 5
          "    execSql(db, \"UPDATE \\\"members\\\" SET Name = ? \" // joined with the next\n"  // 6
          "                \"WHERE Number = ?\", {2});\n"                                       // 7
          "    execSql(db, \"DELETE \"\n"                                                       // 8
          "                \"FROM Members\");\n"                                                // 9
          "    insertRow(data, \"Members\", {});\n"                                             // 10
          "    updateRows(data, QStringLiteral(\"Members\"), {}, \"Number = ?\", {1});\n"       // 11
          "    deleteRows(data, tbl::Members::TABLE, \"Number = ?\", {1});\n"                   // 12
          "    insertRow(data, kTable, {});\n"                                                  // 13
          "    execSql(db, data.dialect().upsert(QLatin1String(\"Members\"), {}, {}), {});\n"   // 14
          "    execSql(db, \"SELECT Name FROM Members WHERE Number = ?\", {1});\n"              // 15
          "    execSql(db, QStringLiteral(\"INSERT INTO %1 (Number) VALUES (?)\").arg(table));\n"  // 16
          "    execSql(db, \"DELETE FROM Phones WHERE ClientID = ?\", {1});\n"                  // 17
          "    execSql(db, \"INSERT INTO Undeclared (A) VALUES (1)\");\n"                       // 18
          "    const char* raw = R\"sql(UPDATE Members\n"                                       // 19
          "        SET Name = 'x')sql\";\n"                                                     // 20
          "    const char c = '\"'; long n = 1'000; execSql(db, \"DELETE FROM basket\");\n"    // 21
          "    insertRowWithFreeNumber(data, tbl::Members::TABLE, tbl::Members::Number);\n"   // 22
          "    writeEditedRow(data, kTable, loaded, edited, \"Number = ?\", {1});\n"           // 23
          "    addCodeListValue(data, tbl::Members::TABLE, tbl::Members::Name, text);\n"     // 24
          "    insertRowWithNextNumber(data, kTable, tbl::Members::Number, 10);\n"         // 25
          "}\n");
    write("members/ui/member_form.cpp",
          "#include <QSqlQuery>\n"                                                               // 1
          "void Form::load() {\n"                                                                // 2
          "    QSqlQuery q = execSql(data_.database(), \"SELECT 1\");\n"                         // 3
          "    const QVariant v = vd::scalar(db, \"SELECT 2\");\n"                               // 4
          "    auto rows = selectRows(data_, \"Members\", QString(), {});\n"                     // 5
          "    model_->insertRow(0);\n"                                                          // 6
          "    auto* m = new QSqlQueryModel(this);\n"                                            // 7
          "    m->setQuery(QStringLiteral(\"SELECT Name FROM Members\"));\n"                     // 8
          "    auto row = lockStoredRow(data_, \"Members\", \"Number = ?\", {1});\n"            // 9
          "    auto* t = new QSqlTableModel(this);\n"                                           // 10
          "}\n");
    // No table name stands in this text, so the write is recognised by the method that supplies
    // the statement.
    write("members/walk.cpp",
          "void w(TData& data, QSqlDatabase db) {\n"                                            // 1
          "    execSql(db, data.tMembers.deleteForMasterSql(data.dialect()), {1});\n"           // 2
          "}\n");
    write("members/generic.cpp",
          "// structure: writes the tables its callers name\n"
          "void g(QSqlDatabase db, const QString& t) { execSql(db, QStringLiteral(\"DELETE FROM %1\").arg(t)); }\n");
    // Standing in the same folder as the owner is not enough when the owner is a single file.
    write("core/users/login.cpp", "void g(QSqlDatabase db) { execSql(db, \"UPDATE Users SET code = ?\"); }\n");
    write("core/db/rows.cpp",
          "#include \"core/db/sql.h\"\n"
          "#include \"members/member_store.h\"\n"
          "#include \"core/users/users.h\"\n"
          "#include \"core/base/money.h\"\n"
          "#include \"core/loose.h\"\n");
    // The users include stays silent, as ui has no layer entry, but a subsystem header is reported
    // from core all the same, and in angle brackets too.
    write("core/ui/login.cpp", "#include \"core/users/users.h\"\n#include <pos/basket.h>\n");
    // A test may write a table it does not own, so nothing is expected for this file.
    write("tests/members/visits_test.cpp", "void t(QSqlDatabase db) { execSql(db, \"DELETE FROM Members\"); }\n");
    // The owner's path is never written to the tree. The finding belongs to the line that declares
    // Ghost, the third of the tables file.
    rules_.owners.push_back({"Ghost", "members/ghost.cpp"});
    write("members/members_tables.cpp",
          "void declare(std::vector<TableDef>& out) {\n    out.push_back({\"Members\"});\n    out.push_back({\"Ghost\"});\n}\n");

    struct Expected {
        const char* file;
        int line;
        const char* says;
    };
    // The order is part of the expectation, since findings are compared by position. The finding
    // on the missing owner comes last, after those of the files' own lines. The third column need
    // only be a part of the message.
    const Expected expected[] = {
        {"core/db/rows.cpp", 2, "subsystem header members/member_store.h"},
        {"core/db/rows.cpp", 3, "layer db may not include core/users/users.h"},
        {"core/db/rows.cpp", 5, "layer db may not include core/loose.h"},
        {"core/ui/login.cpp", 2, "subsystem header pos/basket.h"},
        {"core/users/login.cpp", 1, "writes table Users, whose owner is core/users/users.cpp"},
        {"members/ui/member_form.cpp", 3, "runs SQL (execSql)"},
        {"members/ui/member_form.cpp", 3, "runs SQL (QSqlQuery)"},
        {"members/ui/member_form.cpp", 4, "runs SQL (scalar)"},
        {"members/ui/member_form.cpp", 5, "runs SQL (selectRows)"},
        {"members/ui/member_form.cpp", 8, "gives a model SQL text (setQuery)"},
        {"members/ui/member_form.cpp", 9, "runs SQL (lockStoredRow)"},
        {"members/ui/member_form.cpp", 10, "writes through an editable SQL model"},
        {"members/visits.cpp", 5, "writes table Members, whose owner is members/member_store.cpp"},
        {"members/visits.cpp", 6, "writes table members"},
        {"members/visits.cpp", 8, "writes table Members"},
        {"members/visits.cpp", 10, "writes table Members"},
        {"members/visits.cpp", 11, "writes table Members"},
        {"members/visits.cpp", 12, "writes table Members"},
        {"members/visits.cpp", 13, "writes table Members"},
        {"members/visits.cpp", 14, "writes table Members"},
        {"members/visits.cpp", 16, "whose name is filled in later"},
        {"members/visits.cpp", 19, "writes table Members"},
        {"members/visits.cpp", 21, "writes table basket, whose owner is pos/ or pos/basket_store.cpp"},
        {"members/visits.cpp", 22, "writes table Members"},
        {"members/visits.cpp", 23, "writes table Members"},
        {"members/visits.cpp", 24, "writes table Members"},
        {"members/visits.cpp", 25, "writes table Members"},
        {"members/walk.cpp", 2, "writes through a handle's statement (deleteForMasterSql)"},
        {"members/members_tables.cpp", 3, "table Ghost names the owner members/ghost.cpp, which is not in the tree"},
    };
    const std::vector<Finding> findings = checkTree(dir_.path(), rules_);
    // Must stop the test on a mismatch: with more findings than entries the loop below would read
    // past the end of expected[].
    ASSERT_EQ(findings.size(), std::size(expected)) << listed(findings).toStdString();
    for (size_t i = 0; i < findings.size(); ++i) {
        const Finding& f = findings[i];
        EXPECT_EQ(f.file, QString::fromLatin1(expected[i].file)) << f.toString().toStdString();
        EXPECT_EQ(f.line, expected[i].line) << f.toString().toStdString();
        EXPECT_TRUE(f.message.contains(QLatin1String(expected[i].says))) << f.toString().toStdString();
    }
}

// A write that names its table through a namespace alias of the generated names is held against
// the table's owner; the alias is in force only in its block, and an inner one hides an outer one.
// The subsystems stand in order (members below pos): an include of a higher subsystem's header
// is reported at its line, from logic and forms alike; a lower or its own subsystem's is not.
TEST_F(FixtureTree, ASubsystemIncludesOnlyItsOwnAndLowerOnes) {
    struct Case {
        const char* file;
        const char* include;
        bool reported;
    };
    // The pairs cover both directions between the two subsystems, from logic, forms and headers,
    // then an include within one subsystem and one of core.
    const Case cases[] = {
        {"members/x.cpp", "pos/y.h", true},
        {"members/ui/f.cpp", "pos/ui/g.h", true},
        {"members/z.h", "pos/ui/g.h", true},
        {"pos/z.cpp", "members/w.h", false},
        {"pos/ui/h.cpp", "members/ui/w.h", false},
        {"members/v.cpp", "members/ui/w.h", false},
        {"members/u.cpp", "core/db/sql.h", false},
    };
    for (const Case& c : cases) {
        const QString text = QStringLiteral("#include \"core/base/money.h\"\n#include \"%1\"\n").arg(QLatin1String(c.include));
        // checkFile gets the path and the text directly; the files named in the cases need not
        // exist in the tree.
        const std::vector<Finding> findings = checkFile(QLatin1String(c.file), text, rules_);
        if (!c.reported) {
            EXPECT_TRUE(findings.empty()) << c.file << " -> " << c.include << ": " << listed(findings).toStdString();
            continue;
        }
        ASSERT_EQ(findings.size(), 1u) << c.file << " -> " << c.include << ": " << listed(findings).toStdString();
        EXPECT_EQ(findings.front().line, 2) << c.file;
        // One text fits the three reported cases, as each goes from members up to pos.
        EXPECT_TRUE(findings.front().message.contains(QStringLiteral("pos stands above members"))) << findings.front().message.toStdString();
    }
}

TEST_F(FixtureTree, WritesThroughATableAliasAreSeen) {
    write("members/aliased.cpp",
          "namespace m = vd::tbl::Members;\n"                       // 1
          "void a(TData& data) {\n"                                 // 2
          "    insertRow(data, m::TABLE, {});\n"                    // 3
          "}\n"                                                     // 4
          "void b(TData& data) {\n"                                 // 5
          "    namespace m = tbl::Phones;\n"                        // 6
          "    updateRows(data, QString(m::TABLE), {}, \"\", {});\n"  // 7
          "}\n"                                                     // 8
          "void c(TData& data) {\n"                                 // 9
          "    namespace p = ::vd::tbl::Phones;\n"                  // 10
          "    { namespace p = tbl::Members; }\n"                   // 11
          "    deleteRows(data, p::TABLE, \"\", {});\n"             // 12
          "    deleteRows(data, m :: TABLE, \"\", {});\n"           // 13
          "    data.notifyChanged(QString(m::TABLE));\n"            // 14
          "}\n");
    const std::vector<Finding> findings = checkTree(dir_.path(), rules_);
    ASSERT_EQ(findings.size(), 2u) << listed(findings).toStdString();
    for (size_t i = 0; i < findings.size(); ++i) {
        EXPECT_EQ(findings[i].file, QStringLiteral("members/aliased.cpp"));
        EXPECT_EQ(findings[i].line, i == 0 ? 3 : 13) << findings[i].toString().toStdString();
        EXPECT_TRUE(findings[i].message.contains(QLatin1String("writes table Members, whose owner is members/member_store.cpp")))
            << findings[i].toString().toStdString();
    }
}

TEST(StructureCheck, LayerTableAsTheBuildWritesIt) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QFile f(dir.filePath("core_layers.txt"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // A layer's name, a colon, then the layers it may include, parted by blanks; nothing after the
    // colon means an empty list, not a missing entry.
    f.write("base: \ndb: base\nfront: base db\n");
    // Closing writes out what QFile still buffers, before the table is read through its name.
    f.close();
    const auto layers = readLayerTable(f.fileName());
    ASSERT_EQ(layers.size(), 3u);
    EXPECT_TRUE(layers.at("base").isEmpty());
    EXPECT_EQ(layers.at("front"), (QStringList{"base", "db"}));
    QString error;
    // A file that cannot be read gives an empty table and an error text; the test of the real tree
    // relies on that text to stop with a reason.
    EXPECT_TRUE(readLayerTable(dir.filePath("missing.txt"), &error).empty());
    EXPECT_FALSE(error.isEmpty());
}

}  // namespace
