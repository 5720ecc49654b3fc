// The register's sale lines and keypad without a window: key sequences typed on a small set of
// product buttons, checked against the grid cells and the total they leave.
#include "pos/register_keypad.h"
#include "tests/support/gtest_qt.h"

#include <QStringList>
#include <gtest/gtest.h>
#include <map>

using namespace vd;

namespace {

// Amounts are written as text so that expected values are exact cents and not rounded doubles.
Money M(const char* text) { return Money::fromString(QString::fromLatin1(text)); }

// The names and prices are Latin-1 literals; a VAT rate of 21 applies unless a button gives its
// own.
ProductSlot slot(int id, const char* name, const char* price, double vat = 21) {
    ProductSlot s;
    s.ProductId = id;
    s.Name = QString::fromLatin1(name);
    s.UnitPrice = M(price);
    s.Vat = vat;
    return s;
}

// The buttons: 1 at 4.50, 2 at 1.50, 3 at 10.00, 4 at 33.33, 5 an open price, 6 one free a day
// at 2.00, 7 from 16 years, 8 with add-ons at 3.00, 9 counted at 0.99, 10 for women only.
std::map<int, ProductSlot> buttons() {
    // The map is keyed by ProductId, so the number in a key sequence is also the product's number.
    std::map<int, ProductSlot> b;
    for (auto s : {slot(1, "Cola", "4.50"), slot(2, "Water", "1.50", 6), slot(3, "Towel", "10.00"),
                   slot(4, "Shirt", "33.33"), slot(5, "Lesson", "0"), slot(6, "Shake", "2.00"),
                   slot(7, "Beer", "3.50"), slot(8, "Coffee", "3.00"), slot(9, "Bar", "0.99"),
                   slot(10, "Ladies' day", "5.00")})
        b[s.ProductId] = s;
    // This loop has to come before the single settings below, or it would undo the counted flag of
    // button 9.
    for (auto& [id, s] : b) s.Counted = false;
    // An open price is a special value in UnitPrice together with the flag. It has to be replaced
    // by a typed amount before the line is worth anything.
    b[5].UnitPrice = kOpenPriceMarker;
    b[5].OpenPrice = true;
    b[6].DailyFree = 1;
    b[7].MinAge = 16;
    b[8].HasAddOns = true;
    b[9].Counted = true;
    // Matches a client whose sex is 1; member() below gives 0 unless told otherwise.
    b[10].SexRule = 1;
    return b;
}

// A register without its window: type() presses the keys and grid() reads back the cells. The
// order of the fields matters, since keypad is built on lines and its callback reads parts. That
// callback holds this, so a Register must not be copied or moved.
struct Register {
    SaleLines lines{SaleLines::Options{true}};
    std::vector<CompositeComponent> parts;
    // The callback returns parts as they are when a key is pressed, so a test can fill them in
    // after the Register is made.
    RegisterKeypad keypad{lines, {true, QStringLiteral("Discount"), {}, [this](int) { return parts; }}};
    std::map<int, ProductSlot> pads = buttons();
    SaleClient client;
    std::vector<int> messages;

    // Keys separated by blanks: "P<n>" a product button, "A<n>" button n picked as an add-on,
    // digits and "," / "." typed one by one, "x", "E" (ENTER), "%", "price", "D" (discount), "-",
    // "CE", "C", "M+" / "M-", "up" / "down".
    void type(const QString& keys) {
        // A word that matches no key name falls through to the last branch and is typed character
        // by character, so a misspelt key is not reported. "12.50" takes the same path as five
        // separate presses.
        for (const QString& k : keys.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
            // The digit check keeps the numbered buttons apart from other words. A number without
            // a button makes at() throw, which fails the test.
            if (k.startsWith(QLatin1Char('P')) && k.size() > 1 && k.at(1).isDigit()) {
                // productKey gives 0 when the product is accepted and otherwise the number of the
                // message for the cashier, so only refusals are recorded.
                if (int m = keypad.productKey(pads.at(k.mid(1).toInt()), client)) messages.push_back(m);
            } else if (k.startsWith(QLatin1Char('A')) && k.size() > 1 && k.at(1).isDigit()) {
                // An add-on is handed over as separate values and not as a button, the way a
                // choice from the add-ons would arrive.
                const ProductSlot& a = pads.at(k.mid(1).toInt());
                keypad.addOn(a.ProductId, a.Name, a.UnitPrice, a.Vat, client);
            } else if (k == QLatin1String("x")) keypad.quantityKey();
            else if (k == QLatin1String("E")) keypad.enter();
            else if (k == QLatin1String("%")) keypad.percentKey();
            else if (k == QLatin1String("price")) keypad.priceKey();
            else if (k == QLatin1String("D")) keypad.discountKey();
            else if (k == QLatin1String("-")) keypad.decreaseKey();
            else if (k == QLatin1String("CE")) keypad.clearEntry();
            else if (k == QLatin1String("C")) keypad.clearSale();
            else if (k == QLatin1String("M+")) keypad.minusModeKey(true);
            else if (k == QLatin1String("M-")) keypad.minusModeKey(false);
            else if (k == QLatin1String("up")) keypad.rowUp();
            else if (k == QLatin1String("down")) keypad.rowDown();
            else
                for (QChar c : k) keypad.digit(c);
        }
    }
    // Each line as "name|qty|amount|mark", the grid's columns 0, 1, 3 and 5.
    QStringList grid() const {
        QStringList out;
        for (const SaleLine& l : lines.lines())
            out << QStringList{l.columnText(0), l.columnText(1), l.columnText(3), l.columnText(5)}.join(QLatin1Char('|'));
        return out;
    }
};

// One sequence with the grid rows and the total it must leave; what is printed when a check fails.
struct KeyCase {
    const char* what;
    const char* keys;
    QStringList grid;
    const char* total;
};

class KeySequences : public ::testing::TestWithParam<KeyCase> {
protected:
    // The separator is a global setting that affects both typed amounts and cell texts. TearDown
    // sets it back to the null character so that other tests don't inherit the point.
    void SetUp() override { setDecimalSeparator(QLatin1Char('.')); }
    void TearDown() override { setDecimalSeparator(QChar()); }
};

TEST_P(KeySequences, LeaveTheLinesAndTotalTheCashierExpects) {
    const KeyCase& c = GetParam();
    Register r;
    r.type(QString::fromLatin1(c.keys));
    EXPECT_EQ(r.grid(), c.grid) << c.what;
    EXPECT_EQ(r.lines.total(), M(c.total)) << c.what;
    // None of these sequences may bring up a message; keys that do nothing do so silently.
    EXPECT_TRUE(r.messages.empty()) << c.what;
}

// Some sums: 10 % of 33.33 is 3.333, booked as -3.33, which leaves 30.00. For the counted product
// "1.5" is read as 15, and 15 times 0.99 is 14.85. Removing the towel after a 10 % discount on
// 43.33 works the discount out again over the 33.33 that is left. The test names use the index, as
// gtest allows no blanks or punctuation in them.
INSTANTIATE_TEST_SUITE_P(
    Register, KeySequences,
    ::testing::Values(
        KeyCase{"the same key three times is one line of three", "P1 P1 P1", {"Cola|3|13.50|"}, "13.50"},
        KeyCase{"another key between gives separate lines", "P1 P2 P1",
                {"Cola|1|4.50|", "Water|1|1.50|", "Cola|1|4.50|"}, "10.50"},
        KeyCase{"minus mode makes both units negative", "M+ P2 P2", {"Water|-2|-3.00|"}, "-3.00"},
        KeyCase{"a product with add-ons always gets a new line", "P8 P8", {"Coffee|1|3.00|", "Coffee|1|3.00|"}, "6.00"},
        KeyCase{"an add-on's own key next counts up the add-on line", "P8 A2 P2",
                {"Coffee|1|3.00|", ">Water|2|3.00|"}, "6.00"},
        KeyCase{"x retypes the quantity and keeps the unit price", "P1 P1 P1 x 5 E", {"Cola|5|22.50|"}, "22.50"},
        KeyCase{"x on the last line while another row is selected does nothing", "P1 P2 up x 5 E",
                {"Cola|1|4.50|", "Water|1|1.50|"}, "6.00"},
        KeyCase{"a quantity typed before the product", "2 P1", {"Cola|2|9.00|"}, "9.00"},
        KeyCase{"the percent key marks the line", "P3 % 15 E", {"Towel|1|8.50|."}, "8.50"},
        KeyCase{"the price key multiplies by the quantity", "P1 P1 P1 price 2.50 E", {"Cola|3|7.50|."}, "7.50"},
        KeyCase{"a discount of 10 on 33.33", "P4 D 10 E", {"Shirt|1|33.33|", "Discount|10%|-3.33|"}, "30.00"},
        KeyCase{"\"-\" on a return line of -3 keeps it negative", "M+ P2 P2 P2 -", {"Water|-2|-3.00|"}, "-3.00"},
        KeyCase{"\"-\" on a single unit removes the line", "P1 P2 -", {"Cola|1|4.50|"}, "4.50"},
        KeyCase{"an open price waits for its amount and ignores product keys", "P5 P1 12.50 E P1",
                {"Lesson|1|12.50|", "Cola|1|4.50|"}, "17.00"},
        KeyCase{"an open price with a quantity typed first", "3 P5 7.25 E", {"Lesson|3|21.75|"}, "21.75"},
        KeyCase{"the separator is ignored after a counted product", "P9 x 1.5 E", {"Bar|15|14.85|"}, "14.85"},
        KeyCase{"CE on a product line keeps the discount line", "P4 P3 D 10 E up CE",
                {"Shirt|1|33.33|", "Discount|10%|-3.33|"}, "30.00"},
        KeyCase{"after CE on the discount line products sell again", "P4 D 10 E CE P1",
                {"Shirt|1|33.33|", "Cola|1|4.50|"}, "37.83"},
        KeyCase{"no product after the discount line", "P4 D 10 E P1", {"Shirt|1|33.33|", "Discount|10%|-3.33|"}, "30.00"},
        KeyCase{"x on a minus line keeps the unit and the sign", "M+ P1 P1 x 3 E", {"Cola|-3|-13.50|"}, "-13.50"},
        KeyCase{"C clears the sale and the minus mode", "M+ P1 C P1", {"Cola|1|4.50|"}, "4.50"}),
    [](const ::testing::TestParamInfo<KeyCase>& info) { return "case" + std::to_string(info.index); });

// Follows the discount through its two stages: while the percentage is typed ENTER is on and the
// line keys are off, and after ENTER the line keys come back.
TEST(RegisterKeypad, CeOnTheDiscountLineEndsTheDiscountModeAndTheKeysFollowTheEntry) {
    Register r;
    r.type(QStringLiteral("P4 D"));
    EXPECT_TRUE(r.lines.discountMode());
    EXPECT_TRUE(r.keypad.enterEnabled());
    EXPECT_FALSE(r.keypad.lineKeysEnabled());
    r.type(QStringLiteral("CE"));  // refused while the percentage is being typed
    // The discount line is already in the grid before its percentage is complete, so there are two
    // lines and CE has removed neither.
    EXPECT_EQ(r.lines.lines().size(), 2u);
    r.type(QStringLiteral("10 E"));
    EXPECT_TRUE(r.keypad.lineKeysEnabled());
    r.type(QStringLiteral("CE"));
    EXPECT_FALSE(r.lines.discountMode());
    // With the discount line gone the shirt is back at its full price.
    EXPECT_EQ(r.lines.total(), M("33.33"));
}

TEST(RegisterKeypad, WithNobodyAtTheRegisterDigitsAreTheStaffNumber) {
    SaleLines lines;
    QString tried;
    // The callback stands for the logon: it notes the number it was given and accepts 12 alone.
    RegisterKeypad keypad(lines, {false, {}, [&](const QString& n) {
                                      tried = n;
                                      return n == QLatin1String("12");
                                  }});
    keypad.setUserLoggedOn(false);
    // A product key pressed before logon is dropped quietly: no message number and no line.
    EXPECT_EQ(keypad.productKey(slot(1, "Cola", "4.50"), {}), 0);
    EXPECT_TRUE(lines.empty());
    for (QChar c : QStringLiteral("13")) keypad.digit(c);
    keypad.enter();
    EXPECT_EQ(tried, QStringLiteral("13"));
    EXPECT_FALSE(keypad.userLoggedOn());
    // A refused number must be wiped, or the next digits would be added to it and 12 would arrive
    // as 1312.
    EXPECT_TRUE(keypad.userText().isEmpty());
    for (QChar c : QStringLiteral("12")) keypad.digit(c);
    keypad.enter();
    EXPECT_TRUE(keypad.userLoggedOn());
    // The same button that did nothing before logon now sells.
    keypad.productKey(slot(1, "Cola", "4.50"), {});
    EXPECT_EQ(lines.total(), M("4.50"));
}

TEST(RegisterKeypad, TheSeparatorOnAnEmptyQuickSearchStartsACompanyNumber) {
    SaleLines lines;
    RegisterKeypad keypad(lines, {true, {}, {}});
    for (QChar c : QStringLiteral(",12")) keypad.digit(c);
    EXPECT_EQ(keypad.quickSearch(), QStringLiteral("Co 12"));
    // With the first option off the leading separator is dropped and just the digits remain.
    RegisterKeypad noCompanies(lines, {false, {}, {}});
    for (QChar c : QStringLiteral(",12")) noCompanies.digit(c);
    EXPECT_EQ(noCompanies.quickSearch(), QStringLiteral("12"));
}

// A member of the club with a status reduction of 10 % and, for ages 10 to 20, 50 % more; he
// has already had `freeToday` shakes today.
SaleClient member(int age, int sex = 0, int freeToday = 0) {
    SaleClient c;
    c.member = true;
    c.number = 21;
    c.age = age;
    c.sex = sex;
    // Only the towel has a reduction; nullopt means the status has none for that product, which
    // differs from one of 0 %.
    c.reductionFor = [](int productId) -> std::optional<ProductStatusReduction> {
        if (productId != 3) return std::nullopt;
        ProductStatusReduction r;
        r.reduction = 10;
        // The band's percentage comes on top of the status reduction and is taken from the price
        // already reduced. At 15 years 10.00 becomes 9.00 and then 4.50, not the 4.00 that adding
        // up to 60 % would give.
        r.bands[0] = {10, 20, 50};
        return r;
    };
    // Says how many of a product the member has had today, which decides whether the free unit is
    // still available.
    c.countToday = [freeToday](int productId) { return productId == 6 ? freeToday : 0; };
    return c;
}

TEST(SaleLines, MembersGetTheirReductionsFreeUnitsAndRules) {
    setDecimalSeparator(QLatin1Char('.'));
    struct Case {
        const char* what;
        SaleClient client;
        const char* keys;
        QStringList grid;
        std::vector<int> messages;
    };
    // The towel costs 4.50 at 15 and 9.00 at 30, where the band no longer applies. Two shakes cost
    // 2.00, since one a day is free, and one shake costs 2.00 if today's free one is used up. Age
    // and sex rules need a member: without one the age is unknown and the product is refused. A
    // refused product leaves an empty grid and one message.
    const Case cases[] = {
        {"status 10 % and age band 50 %", member(15), "P3", {"Towel|1|4.50|"}, {}},
        {"status only past the age bands", member(30), "P3", {"Towel|1|9.00|"}, {}},
        {"no reduction without a member", SaleClient{}, "P3", {"Towel|1|10.00|"}, {}},
        {"a typed quantity takes the reduced price", member(15), "2 P3", {"Towel|2|9.00|"}, {}},
        {"the first unit of the day free, the second priced", member(30), "P6 P6", {"Shake|2|2.00|"}, {}},
        {"the free unit already taken today", member(30, 0, 1), "P6", {"Shake|1|2.00|"}, {}},
        {"no free unit without a member", SaleClient{}, "P6", {"Shake|1|2.00|"}, {}},
        {"15 years on an age of 16", member(15), "P7", {}, {kMsgProductNotForClient}},
        {"16 years on an age of 16", member(16), "P7", {"Beer|1|3.50|"}, {}},
        {"an age rule without a member", SaleClient{}, "P7", {}, {kMsgProductNotForClient}},
        {"a sex rule for the other sex", member(30, 0), "P10", {}, {kMsgProductNotForClient}},
        {"a sex rule for the member's sex", member(30, 1), "P10", {"Ladies' day|1|5.00|"}, {}},
    };
    for (const Case& c : cases) {
        Register r;
        // The client has to be set before the keys are typed, because each product key prices the
        // line for the client of that moment.
        r.client = c.client;
        r.type(QString::fromLatin1(c.keys));
        EXPECT_EQ(r.grid(), c.grid) << c.what;
        EXPECT_EQ(r.messages, c.messages) << c.what;
    }
    setDecimalSeparator(QChar());
}

TEST(SaleLines, CellsFollowTheGridFormatAndTheOpenPriceMarkerIsNeverAnAmount) {
    setDecimalSeparator(QLatin1Char(','));
    Register r;
    r.type(QStringLiteral("P2 P5"));
    const SaleLine& water = r.lines.line(0);
    // Column 2 is the product number, not an amount.
    EXPECT_EQ(water.columnText(2), QStringLiteral("2"));
    EXPECT_EQ(water.columnText(3), QStringLiteral("1,50"));
    // The VAT cell has one decimal and is padded to four characters, so 6 and 21 line up.
    EXPECT_EQ(water.columnText(4), QStringLiteral(" 6,0"));
    EXPECT_EQ(r.lines.line(1).columnText(4), QStringLiteral("21,0"));
    // Until a price is typed the amount is empty rather than zero, and the total counts the water
    // alone.
    EXPECT_TRUE(r.lines.line(1).amount.isEmpty());
    EXPECT_TRUE(r.lines.line(1).openPrice);
    EXPECT_EQ(r.lines.total(), M("1.50"));
    // The marker is an internal value; in an order it would be booked as a real price.
    for (const OrderLineInput& o : r.lines.OrderLines()) EXPECT_NE(o.PriceInclVAT, kOpenPriceMarker);
    r.type(QStringLiteral("D 10 E"));  // no discount while the open price is still to be typed
    EXPECT_FALSE(r.lines.discountMode());
    setDecimalSeparator(QChar());
}

TEST(SaleLines, TheOrderBooksWhatTheLinesWereCharged) {
    setDecimalSeparator(QLatin1Char('.'));
    Register r;
    r.client = member(30);
    // Three lines come out of this: two towels at 9.00, two shakes with one free, and a cola at
    // 4.50 less 20 %, which is 3.60.
    r.type(QStringLiteral("P3 P3 P6 P6 P1 % 20 E"));
    // The catalogue's price changing after the key press changes nothing already rung up.
    r.pads[3].UnitPrice = M("99.00");
    const std::vector<OrderLineInput> lines = r.lines.OrderLines();
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0].PriceInclVAT, M("18.00"));
    // Price is that of one unit, while PriceInclVAT is the whole line: two times 9.00 is 18.00.
    EXPECT_EQ(lines[0].Price, M("9.00"));
    EXPECT_EQ(lines[0].Amount, 2);
    EXPECT_EQ(lines[1].PriceInclVAT, M("2.00"));  // one of the two free
    // The flag marks a line in which the day's free unit was used, and its full quantity still
    // counts.
    EXPECT_TRUE(lines[1].CountsFree);
    EXPECT_EQ(lines[2].PriceInclVAT, M("3.60"));
    EXPECT_EQ(lines[2].ProductsNo, 1);
    setDecimalSeparator(QChar());
}

// The discount line itself is not booked. Its amount is divided over the product lines, and the
// booked lines must add up to the total on the screen to the cent.
TEST(SaleLines, TheDiscountIsSpreadSoTheLinesAddUpAndNoLineTurnsItsSign) {
    setDecimalSeparator(QLatin1Char('.'));
    struct Case {
        const char* keys;
        std::vector<const char*> booked;
        const char* total;
    };
    const Case cases[] = {
        {"P4 D 10 E", {"30.00"}, "30.00"},
        {"P9 P1 P9 D 15 E", {"0.84", "3.82", "0.85"}, "5.51"},
        // The cent left over would turn the last line (0.01 less 50 %) below zero: it goes on
        // the line before.
        {"P1 price 0.15 E P2 price 0.15 E P3 price 0.01 E D 50 E", {"0.08", "0.07", "0.00"}, "0.15"},
        {"P4 M+ P9 M- D 33 E", {"22.33", "-0.66"}, "21.67"},
        // A line removed after the percentage was typed takes its share of the discount along.
        {"P4 P3 D 10 E up CE", {"30.00"}, "30.00"},
    };
    for (const Case& c : cases) {
        Register r;
        r.type(QString::fromLatin1(c.keys));
        EXPECT_EQ(r.lines.total(), M(c.total)) << c.keys;
        const std::vector<OrderLineInput> lines = r.lines.OrderLines();
        // The sizes must agree before the loop uses the same index in both lists.
        ASSERT_EQ(lines.size(), c.booked.size()) << c.keys;
        Money sum;
        for (size_t i = 0; i < lines.size(); ++i) {
            EXPECT_EQ(lines[i].PriceInclVAT, M(c.booked[i])) << c.keys << " line " << i;
            sum += lines[i].PriceInclVAT;
        }
        // Checks the sum apart from the single lines, as this is what the payment has to match.
        EXPECT_EQ(sum, M(c.total)) << c.keys;
    }
    setDecimalSeparator(QChar());
}

}  // namespace

namespace {

// Pressing the pack gives no line of its own but one for each component. Inscription and
// membership types are also remembered with the member's number for use at payment.
TEST(SaleLines, ACompositeGivesALinePerComponentAndKeepsItsTypesForThePayment) {
    setDecimalSeparator(QLatin1Char('.'));
    Register r;
    // This member has number 21, which is the part before the "=" in the entries below.
    r.client = member(30);
    r.parts = {{CompositeComponent::Product, 1, QStringLiteral("Cola"), M("4.50"), 21},
               {CompositeComponent::InscriptionType, 5, QStringLiteral("Month"), {}, 0},
               {CompositeComponent::MembershipType, 7, QStringLiteral("Year"), {}, 0}};
    ProductSlot pack = slot(20, "Starter pack", "4.50");
    pack.Composite = true;
    // Button 20 is not in buttons(), so it has to be added before P20 can be typed.
    r.pads[20] = pack;
    r.type(QStringLiteral("P20"));
    EXPECT_EQ(r.grid(), (QStringList{"Cola|1|4.50|.", "Month|1|0.00|.", "Year|1|0.00|."}));
    // A type is stored as a negative product number, which keeps type 5 apart from product 5. The
    // order carries the same number, -7 for the membership.
    EXPECT_EQ(r.lines.line(1).columnText(2), QStringLiteral("-5"));
    EXPECT_EQ(r.lines.inscriptionSubItems, std::vector<QString>{QStringLiteral("21=5")});
    EXPECT_EQ(r.lines.membershipSubItems, std::vector<QString>{QStringLiteral("21=7")});
    EXPECT_TRUE(r.keypad.compositeTypeSold());
    const std::vector<OrderLineInput> booked = r.lines.OrderLines();
    ASSERT_EQ(booked.size(), 3u);
    EXPECT_EQ(booked[2].ProductsNo, -7);
    r.type(QStringLiteral("C"));
    // Clearing the sale must drop the remembered types too, or the next payment would sell them.
    EXPECT_TRUE(r.lines.inscriptionSubItems.empty());

    // Without a member the types are lines only: nothing to sell to anybody.
    Register anonymous;
    anonymous.parts = r.parts;
    anonymous.pads[20] = pack;
    anonymous.type(QStringLiteral("P20"));
    // The grid looks the same as for a member; the difference is that no type is kept for the
    // payment.
    EXPECT_EQ(anonymous.lines.lines().size(), 3u);
    EXPECT_TRUE(anonymous.lines.inscriptionSubItems.empty());
    EXPECT_FALSE(anonymous.keypad.compositeTypeSold());
    setDecimalSeparator(QChar());
}

// This 15-year-old would pay 4.50 for the towel by its button and would be refused the beer. A
// scan is given no client, so both go at the catalogue price. Two scans in a row still join into
// one line of two.
TEST(SaleLines, AScannedProductTakesTheCatalogueNotTheMembersPrice) {
    setDecimalSeparator(QLatin1Char('.'));
    Register r;
    r.client = member(15);
    r.keypad.scannedProduct(r.pads[3]);
    r.keypad.scannedProduct(r.pads[3]);
    r.keypad.scannedProduct(r.pads[7]);  // no client rules on a scan
    EXPECT_EQ(r.grid(), (QStringList{"Towel|2|20.00|", "Beer|1|3.50|"}));
    setDecimalSeparator(QChar());
}

TEST(SaleLines, ThePoleDisplayCutsTheNameToFitTwentyCharacters) {
    setDecimalSeparator(QLatin1Char('.'));
    Register r;
    r.type(QStringLiteral("P1 P1"));
    // The first text shows the last line with its quantity and amount, the second the caption with
    // the total of the sale.
    EXPECT_EQ(PoleDisplayLines(r.lines, QStringLiteral("Total price")),
              std::make_pair(QStringLiteral("2*Cola 9.00"), QStringLiteral("Total price 9.00")));
    r.pads[11] = slot(11, "Chocolate milkshake large", "4.50");
    r.type(QStringLiteral("P11"));
    // The amount is kept whole and the name gives way: "1*", a blank and "4.50" take seven of the
    // twenty characters, which leaves thirteen for "Chocolate mil".
    EXPECT_EQ(PoleDisplayLines(r.lines, QStringLiteral("Total")).first, QStringLiteral("1*Chocolate mil 4.50"));
    setDecimalSeparator(QChar());
}

}  // namespace
