// The one VAT split: the parts always add up to the gross, each line's VAT rounded to cents.
#include "ledger/vat_split.h"

#include <gtest/gtest.h>

using namespace vd;

namespace vd {
inline void PrintTo(Money v, std::ostream* os) { *os << v.toString().toStdString(); }
}  // namespace vd

namespace {

Money m(const char* text) { return Money::fromString(QString::fromLatin1(text)); }

}  // namespace

TEST(VatSplit, OneAmountAtOneRate) {
    const struct { const char* gross; double rate; const char* excl; const char* vat; } cases[] = {
        {"12.10", 21, "10.00", "2.10"},
        {"10.00", 21, "8.26", "1.74"},    // 1.7355 VAT
        {"10.00", 6, "9.43", "0.57"},     // 0.5660
        {"10.00", 9, "9.17", "0.83"},     // 0.8257
        {"10.00", 0, "10.00", "0.00"},
        {"0.01", 21, "0.01", "0.00"},     // 0.0017
        {"0.03", 21, "0.02", "0.01"},     // 0.0052
        {"100.00", 21, "82.64", "17.36"},
        {"-3.00", 21, "-2.48", "-0.52"},  // a return mirrors the sale
        {"-10.00", 9, "-9.17", "-0.83"},
        {"0", 21, "0.00", "0.00"},
        {"9.999", 21, "8.26", "1.74"},    // the gross is rounded to cents first
        {"5.50", 5.5, "5.21", "0.29"},    // 0.2867 at a rate with a decimal
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.gross) + " @" + std::to_string(c.rate));
        const InclVatSplit s = SplitInclVat(m(c.gross), c.rate);
        EXPECT_EQ(s.excl, m(c.excl));
        EXPECT_EQ(s.vat, m(c.vat));
        EXPECT_EQ(s.incl, RoundToCents(m(c.gross)));
        EXPECT_EQ(s.excl + s.vat, s.incl);
    }
}

TEST(VatSplit, HalfACentOfVatGoesToTheEvenCent) {
    // At 100 % the VAT is half the gross: 0.005 → 0.00, 0.015 → 0.02, 0.025 → 0.02, computed
    // exactly, not through a four-decimal figure first.
    EXPECT_EQ(SplitInclVat(m("0.01"), 100).vat, m("0.00"));
    EXPECT_EQ(SplitInclVat(m("0.03"), 100).vat, m("0.02"));
    EXPECT_EQ(SplitInclVat(m("0.05"), 100).vat, m("0.02"));
    EXPECT_EQ(SplitInclVat(m("-0.03"), 100).vat, m("-0.02"));
}

TEST(VatSplit, SeveralLinesAddUpExactlyToTheGross) {
    const struct {
        const char* name;
        const char* gross;
        std::vector<VatLine> lines;
        std::vector<const char*> incl, vat;
    } cases[] = {
        {"two rates, lines adding up", "20.00", {{m("10.00"), 21}, {m("10.00"), 6}}, {"10.00", "10.00"}, {"1.74", "0.57"}},
        {"one rate, three lines", "30.00", {{m("10.00"), 21}, {m("10.00"), 21}, {m("10.00"), 21}}, {"10.00", "10.00", "10.00"},
         {"1.74", "1.74", "1.74"}},
        {"a third each: the rest on the last", "10.00", {{m("1"), 21}, {m("1"), 21}, {m("1"), 21}}, {"3.33", "3.33", "3.34"},
         {"0.58", "0.58", "0.58"}},
        {"part of the lines' total", "7.50", {{m("10.00"), 21}, {m("5.00"), 6}}, {"5.00", "2.50"}, {"0.87", "0.14"}},
        {"a return over 0/9/21", "-30.00", {{m("-10.00"), 0}, {m("-10.00"), 9}, {m("-10.00"), 21}}, {"-10.00", "-10.00", "-10.00"},
         {"0.00", "-0.83", "-1.74"}},
        {"lines at zero: all on the last", "4.00", {{m("0"), 21}, {m("0"), 6}}, {"0.00", "4.00"}, {"0.00", "0.23"}},
        {"nothing to split", "0", {{m("5.00"), 21}, {m("5.00"), 21}}, {"0.00", "0.00"}, {"0.00", "0.00"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<InclVatSplit> parts = SplitInclVat(m(c.gross), c.lines);
        ASSERT_EQ(parts.size(), c.incl.size());
        for (size_t i = 0; i < parts.size(); ++i) {
            EXPECT_EQ(parts[i].incl, m(c.incl[i])) << i;
            EXPECT_EQ(parts[i].vat, m(c.vat[i])) << i;
            EXPECT_EQ(parts[i].excl + parts[i].vat, parts[i].incl) << i;
        }
        const InclVatSplit sum = SumOfSplits(parts);
        EXPECT_EQ(sum.incl, m(c.gross));
        EXPECT_EQ(sum.excl + sum.vat, m(c.gross));
    }
    EXPECT_TRUE(SplitInclVat(m("5.00"), std::vector<VatLine>{}).empty());
}

TEST(VatSplit, APartOfAStoredSplitTakesItsShareOfTheVat) {
    const InclVatSplit stored{m("82.64"), m("17.36"), m("100.00")};
    const struct { const char* part; const char* excl; const char* vat; } cases[] = {
        {"50.00", "41.32", "8.68"}, {"100.00", "82.64", "17.36"}, {"0.01", "0.01", "0.00"}, {"-50.00", "-41.32", "-8.68"}, {"0", "0.00", "0.00"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.part);
        const InclVatSplit s = SplitInclVatLike(m(c.part), stored);
        EXPECT_EQ(s.excl, m(c.excl));
        EXPECT_EQ(s.vat, m(c.vat));
        EXPECT_EQ(s.incl, m(c.part));
    }
    // A stored gross of nothing: the part is without VAT.
    EXPECT_EQ(SplitInclVatLike(m("12.00"), InclVatSplit{}).excl, m("12.00"));

    // A part payment over a sale's lines: the rows add up to what was paid.
    const std::vector<InclVatSplit> lines{{m("8.26"), m("1.74"), m("10.00")}, {m("4.13"), m("0.87"), m("5.00")}};
    const std::vector<InclVatSplit> half = SplitInclVatLike(m("7.50"), lines);
    ASSERT_EQ(half.size(), 2u);
    EXPECT_EQ(half[0].incl, m("5.00"));
    EXPECT_EQ(half[0].vat, m("0.87"));
    EXPECT_EQ(half[1].incl, m("2.50"));
    EXPECT_EQ(half[1].vat, m("0.44"));  // 0.435 to the even cent
    EXPECT_EQ(SumOfSplits(SplitInclVatLike(m("0.01"), lines)).incl, m("0.01"));
}
