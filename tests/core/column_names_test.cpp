// The column names made from the catalogue at build time (core/db/columns.h).
#include "core/db/columns.h"
#include "core/db/schema.h"

#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <QVariantMap>
#include <gtest/gtest.h>
#include <string_view>

using namespace vd;

namespace {
constexpr bool same(const char* a, const char* b) { return std::string_view(a) == std::string_view(b); }
}  // namespace

// Literal constants: stored spellings, odd ones included, each column knowing its table and the
// scratch tables their database; names that are no C++ name end in '_'.
static_assert(same(tbl::Members::TABLE.name(), "Members") && !tbl::Members::TABLE.isScratch());
static_assert(same(tbl::Members::Lastname.name(), "Lastname"));
static_assert(same(tbl::Members::Lastname.table().name(), "Members"));
static_assert(same(tbl::Resourses::TABLE.name(), "Resourses"));
static_assert(same(tbl::Members::Aqiured.name(), "Aqiured"));
static_assert(tbl::scratch::basket::TABLE.isScratch() && !tbl::basket::TABLE.isScratch());
static_assert(tbl::scratch::basket::Name.table().isScratch());
static_assert(same(tbl::durninwomersley::_17_29_.name(), "17-29"));
static_assert(same(tbl::durninwomersley::_50_.name(), "50+"));
static_assert(same(tbl::durninwomersley::SUM_MM_.name(), "SUM__MM"));

TEST(ColumnNames, TurnIntoTheStoredSpellingAsText) {
    EXPECT_EQ(QString(tbl::Members::Lastname), "Lastname");
    EXPECT_EQ(QString(tbl::Resourses::TABLE), "Resourses");
    const QVariantMap row{{tbl::Members::Number, 4}, {tbl::Members::Lastname, "Meyer"}};
    EXPECT_EQ(row.value(QStringLiteral("Lastname")).toString(), "Meyer");
    EXPECT_EQ(row.value(tbl::Members::Number).toInt(), 4);
}

// Every declared table and column has its constant in its table's namespace (the scratch
// tables under tbl::scratch), and no constant names anything undeclared: the file follows
// the catalogue of this build.
TEST(ColumnNames, TheGeneratedFileHoldsExactlyTheCatalogue) {
    QFile file(QStringLiteral(VELDESK_COLUMNS_HEADER));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QRegularExpression tableRe(QStringLiteral(R"re(^inline constexpr ::vd::TableName TABLE\{"([^"]*)"(, ::vd::TableName::Scratch)?\};)re"));
    const QRegularExpression columnRe(QStringLiteral(R"re(^inline constexpr ::vd::ColumnName (\w+)\{TABLE, "([^"]*)"\};)re"));
    QSet<QString> generated;
    QString table;
    int mangled = 0;
    for (const QString& line : QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'))) {
        if (const auto t = tableRe.match(line); t.hasMatch()) {
            table = (t.capturedLength(2) ? QStringLiteral("scratch.") : QString()) + t.captured(1);
            generated.insert(table);
        } else if (const auto c = columnRe.match(line); c.hasMatch()) {
            generated.insert(table + QLatin1Char('.') + c.captured(2));
            if (c.captured(1) != c.captured(2)) {
                ++mangled;
                EXPECT_TRUE(c.captured(1).endsWith(QLatin1Char('_'))) << c.captured(1).toStdString();
            }
        }
    }
    QSet<QString> declared;
    for (const TableDef& t : Catalogue::standard().tables()) {
        const QString name = (t.scratch ? QStringLiteral("scratch.") : QString()) + t.name;
        declared.insert(name);
        for (const ColumnDef& c : t.columns) declared.insert(name + QLatin1Char('.') + c.name);
    }
    EXPECT_EQ(generated, declared);
    EXPECT_GT(mangled, 0);
}
