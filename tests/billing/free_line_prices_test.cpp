// The free-line dialog's two prices: leaving one fills the other from the VAT percentage.
#include "billing/product_lines.h"
#include "core/base/money.h"

#include <gtest/gtest.h>

using namespace vd;

namespace {

struct DecimalPoint {
    DecimalPoint() { setDecimalSeparator(QLatin1Char('.')); }
    ~DecimalPoint() { setDecimalSeparator(QChar()); }
};

}  // namespace

TEST(FreeLinePrices, TheOtherPriceFromTheVat) {
    const DecimalPoint point;
    struct Case {
        const char* price;
        const char* vat;
        const char* incl;  // from the price without VAT; nullptr: left as it is
        const char* excl;  // from the same text as the price with VAT
    };
    const Case cases[] = {
        {"100", "21", "121.00", "82.64"},
        {"121", "21", "146.41", "100.00"},
        {"100", "", "100.00", "100.00"},  // no VAT: the two prices are equal
        {"100", " ", "100.00", "100.00"},
        {"33.33", "6", "35.33", "31.44"},
        {"35.33", "6", "37.45", "33.33"},
        {"-12.40", "21", "-15.00", "-10.25"},  // a credit's price mirrors a charge's
        {"0.004", "21", "0.00", "0.00"},       // rounded to cents before the VAT
        {"", "21", nullptr, nullptr},          // an empty price leaves the other as it is
        {"12,x", "21", nullptr, nullptr},
        {"10", "abc", nullptr, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.price) + " at " + c.vat);
        const auto incl = FreeLineInclFromExcl(QString::fromLatin1(c.price), QString::fromLatin1(c.vat));
        const auto excl = FreeLineExclFromIncl(QString::fromLatin1(c.price), QString::fromLatin1(c.vat));
        ASSERT_EQ(incl.has_value(), c.incl != nullptr);
        ASSERT_EQ(excl.has_value(), c.excl != nullptr);
        if (c.incl) EXPECT_EQ(incl->toStdString(), c.incl);
        if (c.excl) EXPECT_EQ(excl->toStdString(), c.excl);
    }
}
