// The line list of PRINT and CALCULATEDISCOUNT: the count first, then exactly that many lines of
// product, quantity and amount; a list with a line that is no number, or too short for its count,
// is refused whole.
#include "online/handheld_bills.h"

#include <gtest/gtest.h>

using namespace vd;
using namespace vd::online;

namespace {

// The lines as "id x qty @ amount", joined; "refused" for none.
std::string read(const char* list) {
    const std::optional<std::vector<HandheldBillLine>> lines = ParseHandheldBillLines(QString::fromLatin1(list));
    if (!lines) return "refused";
    QStringList out;
    for (const HandheldBillLine& l : *lines)
        out << QStringLiteral("%1x%2@%3").arg(l.productId).arg(l.quantity).arg(l.amount.toString());
    return out.join(' ').toStdString();
}

TEST(HandheldBillLines, ReadsExactlyTheCountOrRefuses) {
    struct Case {
        const char* list;
        const char* lines;
    };
    const Case cases[] = {
        {"2;12;2;2.50;7;1;1.00", "12x2@2.5000 7x1@1.0000"},
        {"1;12;3;1,25", "12x3@1.2500"},                      // a comma as the separator
        {"1;x;1;4.00", "-1x1@4.0000"},                       // a product that is no number
        {"1;12;-2;-5.00", "12x-2@-5.0000"},                  // a taken-back line
        {"1;12;2;2.50;99;trailing;fields", "12x2@2.5000"},   // what follows the count's lines is not read
        {"1;12;2;2.50;", "12x2@2.5000"},
        {"0", ""},
        {"", ""},
        {"x;12;2;2.50", ""},                                  // a count that is no number
        {"-1;12;2;2.50", ""},
        {"2;12;2;2.50;7;x;1.00", "refused"},                  // the second quantity
        {"1;12;1.5;2.50", "refused"},                         // a quantity that is no whole number
        {"1;12;2;", "refused"},                               // no amount
        {"1;12;2;abc", "refused"},
        {"3;12;2;2.50", "refused"},                           // fewer lines than the count
        {"2147483647;1;1;1", "refused"},
        // Beyond any line a bar sells: times a price or summed, they would leave Money's range.
        {"1;12;99999;99999999", "12x99999@99999999.0000"},
        {"1;12;-99999;-99999999", "12x-99999@-99999999.0000"},
        {"1;12;100000;2.50", "refused"},
        {"1;12;-100000;2.50", "refused"},
        {"1;12;1;99999999.01", "refused"},
        {"1;12;10000;999999999999", "refused"},
    };
    for (const Case& c : cases) EXPECT_EQ(read(c.list), c.lines) << c.list;
}

}  // namespace
