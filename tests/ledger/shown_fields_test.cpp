// Values the lists show beside stored rows and never store: a sale line's full price, the moved
// mark of a cash session and the name a payment-method list gives a method.
#include "core/texts/captions.h"
#include "core/texts/lookups.h"
#include "ledger/cash_sessions.h"
#include "ledger/orders.h"

#include <gtest/gtest.h>

using namespace vd;

namespace {

// Texts are not loaded here: each caption shows its number, so the tests see which one is used.
struct CaptionNumbers {
    CaptionNumbers() { setShowCaptionNumbers(true); }
    ~CaptionNumbers() { setShowCaptionNumbers(false); }
};

}  // namespace

TEST(ShownFields, ASaleLinesFullPriceKeepsFourDecimals) {
    const CaptionNumbers numbers;
    struct Case {
        double price, amount;
        int64_t raw;  // in ten-thousandths
    };
    for (const Case& c : {Case{2.50, 3, 75000}, Case{1.99, 0.333, 6627}, Case{10.00, -2, -200000}, Case{0.0, 5, 0}, Case{3.33, 1.5, 49950}}) {
        SCOPED_TRACE(testing::Message() << c.price << " x " << c.amount);
        EXPECT_EQ(OrderLineFullPrice(Money::fromDouble(c.price), c.amount).raw(), c.raw);
    }
}

TEST(ShownFields, OnlyAMovedSessionIsMarked) {
    const CaptionNumbers numbers;
    EXPECT_EQ(CashSessionMovedText(1), GetCaption(1192));
    EXPECT_FALSE(CashSessionMovedText(1).isEmpty());
    for (const int moved : {0, 2, -1}) EXPECT_EQ(CashSessionMovedText(moved), QString()) << moved;
}

TEST(ShownFields, TheFixedMethodsAreNamedByCaption) {
    const CaptionNumbers numbers;
    struct Case {
        int id;
        QString shown;
    };
    for (const Case& c : {Case{1, GetCaption(142)}, Case{2, GetCaption(129)}, Case{3, GetCaption(130)}, Case{4, "Pin"},
                          Case{777, "Pin"}, Case{0, "Pin"}}) {
        SCOPED_TRACE(c.id);
        EXPECT_EQ(PaymentMethodListName(c.id, "Pin"), c.shown);
    }
}
