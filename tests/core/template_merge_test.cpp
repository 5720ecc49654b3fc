// Placeholders of letter templates: names looked up without regard to case or surrounding
// blanks, a tag without a value kept as a block marker, a broken placeholder ending the merge,
// and a value that keeps producing placeholders not hanging the merge.
#include "core/letters/template_merge.h"

#include <gtest/gtest.h>
#include "tests/support/gtest_qt.h"

using namespace vd;

namespace {

TagTable tags() {
    TagTable t;
    t.add(1, QStringLiteral("MemberFullName"));
    t.add(60, QStringLiteral("InvoiceNumber"));
    t.add(124, QStringLiteral("InvoiceMonth"));
    t.add(7, QStringLiteral("Loop"));
    return t;
}

std::optional<QString> values(int tag) {
    switch (tag) {
    case 1: return QStringLiteral("Anna de Vries");
    case 60: return QStringLiteral(" 7/2026");
    case 7: return QStringLiteral("again @[Loop]@");
    default: return std::nullopt;  // 124: no month
    }
}

}  // namespace

TEST(TemplatePlaceholders, MergeAsTheTagTableSays) {
    struct Case {
        const char* text;
        const char* merged;
    } cases[] = {
        {"Dear @[MemberFullName]@,", "Dear Anna de Vries,"},
        {"Dear @[ memberfullname\t]@,", "Dear Anna de Vries,"},                       // case and blanks
        {"@[InvoiceNumber]@ and @[InvoiceNumber]@", " 7/2026 and  7/2026"},
        {"Month: @[InvoiceMonth]@.", "Month: ~[InvoiceMonth]~."},                   // no value: block marker
        {"@[Unknown Tag]@ then @[MemberFullName]@", "~[Unknown Tag]~ then Anna de Vries"},
        {"@[MemberFullName]@ @[InvoiceNumber", "Anna de Vries @[InvoiceNumber"},     // unterminated: rest stays
        {"]@ first @[MemberFullName]@", "]@ first @[MemberFullName]@"},             // closing before opening
        {"no tags at all", "no tags at all"},
    };
    const TagTable t = tags();
    for (const Case& c : cases)
        EXPECT_EQ(ReplaceTemplatePlaceholders(t, QString::fromUtf8(c.text), values), QString::fromUtf8(c.merged)) << c.text;
}

TEST(TemplatePlaceholders, BlockMarkersMatchTheStoredNameExactly) {
    const TagTable t = tags();
    EXPECT_EQ(t.block(QStringLiteral("InvoiceMonth")), 124);
    EXPECT_FALSE(t.block(QStringLiteral("invoicemonth")).has_value());
    EXPECT_EQ(t.placeholder(QStringLiteral(" invoicemonth ")), 124);
}

TEST(TemplatePlaceholders, AValueThatNamesItselfStopsInsteadOfHanging) {
    const QString merged = ReplaceTemplatePlaceholders(tags(), QStringLiteral("x @[Loop]@ y"), values);
    EXPECT_TRUE(merged.startsWith(QStringLiteral("x again again")));
    EXPECT_TRUE(merged.endsWith(QStringLiteral("@[Loop]@ y")));
}
