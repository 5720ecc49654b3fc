// The member price of the handhelds: the catalogue price reduced by the member's status row of
// the product and its first age band that holds him, held to 0-100 %; the amount sent comes back
// untouched for a product that cannot be priced from the catalogue.
#include "core/db/sql.h"
#include "online/handheld_prices.h"
#include "tests/support/test_db.h"

namespace vd {
inline void PrintTo(Money v, std::ostream* os) { *os << v.toString().toStdString(); }
}  // namespace vd

using namespace vd;
using namespace vd::test;

namespace {

Money m(const char* text) { return Money::fromString(QString::fromLatin1(text)); }

const QDate kToday(2026, 6, 15);

class HandheldPricesTest : public DataTest {
protected:
    int product(const QVariant& priceInclVat, bool deleted = false) {
        execSql(d(), "INSERT INTO Products (Name, PriceInclVAT, Vat, Deleted) VALUES ('Soup', ?, 6, ?)", {priceInclVat, deleted});
        return scalar(d(), "SELECT MAX(ID) FROM Products").toInt();
    }
    // A status row with band 1 and band 2 (empty bounds as null).
    void reduction(int productId, int status, double percent, QVariant from1 = {}, QVariant to1 = {}, QVariant r1 = {},
                   QVariant from2 = {}, QVariant to2 = {}, QVariant r2 = {}) {
        execSql(d(),
                "INSERT INTO StatRed (ProdID, Status, Reduction, From1, To1, R1, From2, To2, R2) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)",
                {productId, status, percent, from1, to1, r1, from2, to2, r2});
    }
};

TEST_P(HandheldPricesTest, ReducesByStatusThenByTheFirstAgeBandThatHoldsTheMember) {
    if (!data_) return;
    const int soup = product(m("5.00").toVariant());
    reduction(soup, 1, 10, 0, 12, 50);           // children under 13 pay half of the status price
    reduction(soup, 2, 0, 10, 20, 30, 15, 25, 50);  // overlapping bands: the first wins
    reduction(soup, 3, 0, 10, QVariant(), 50);   // a band without an upper age is no band
    reduction(soup, 4, 150);                     // out-of-range percentages are held to 0-100
    reduction(soup, 5, -20, 0, 99, 150);
    struct Case {
        const char* what;
        std::optional<int> status;
        QDate birth;
        const char* price;
    };
    const Case cases[] = {
        {"status and band, aged 8", 1, QDate(2018, 6, 15), "2.25"},
        {"aged exactly the band's upper age", 1, QDate(2014, 6, 15), "2.25"},
        {"aged 13: past the band", 1, QDate(2013, 6, 14), "4.50"},
        {"no birth date: the status only", 1, QDate(), "4.50"},
        {"aged 18: band 1 of two that hold him", 2, QDate(2008, 1, 1), "3.50"},
        {"band with an empty upper age skipped", 3, QDate(1980, 1, 1), "5.00"},
        {"reduction over 100 %", 4, QDate(), "0.00"},
        {"negative status reduction, band over 100 %", 5, QDate(2000, 1, 1), "0.00"},
        {"status without a row", 9, QDate(2018, 6, 15), "5.00"},
        {"no status at all", std::nullopt, QDate(2018, 6, 15), "5.00"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        HandheldMember member;
        member.status = c.status;
        member.birthDate = c.birth;
        EXPECT_EQ(GetMemberPrice(*data_, member, soup, m("9.99"), kToday), m(c.price));
        EXPECT_EQ(GetMemberPrice(*data_, member, QString::number(soup), m("9.99"), kToday), m(c.price));
    }
}

TEST_P(HandheldPricesTest, AProductTheCatalogueCannotPriceGivesTheFallbackUnrounded) {
    if (!data_) return;
    const int deleted = product(m("5.00").toVariant(), true);
    const int open = product(QVariant());
    reduction(deleted, 1, 10);
    reduction(open, 1, 10);
    HandheldMember member;
    member.status = 1;
    const Money fallback = Money::fromRaw(33333);  // 3.3333
    for (const QString& id : {QString::number(deleted), QString::number(open), QStringLiteral("987654"),
                              QStringLiteral("12a"), QString()}) {
        SCOPED_TRACE(id.toStdString());
        EXPECT_EQ(GetMemberPrice(*data_, member, id, fallback, kToday), fallback);
    }
}

TEST_P(HandheldPricesTest, FindsTheMemberByHisIdentificationOnly) {
    if (!data_) return;
    execSql(d(), "INSERT INTO Members (Number, IDMethod, Status, BirthDate, Amount) VALUES (30, 4400, 2, ?, 10.5)", {QDate(2000, 2, 3)});
    execSql(d(), "INSERT INTO Members (Number, IDMethod) VALUES (4401, 77)");
    const auto found = FindHandheldMember(*data_, QStringLiteral("4400"));
    ASSERT_TRUE(found);
    EXPECT_EQ(found->number, 30);
    EXPECT_EQ(found->status, 2);
    EXPECT_EQ(found->birthDate, QDate(2000, 2, 3));
    EXPECT_EQ(found->clubCard, m("10.50"));
    // A member number is no identification; neither are 0 and text.
    for (const char* id : {"4401", "0", "-1", "44x", ""}) {
        SCOPED_TRACE(id);
        EXPECT_FALSE(FindHandheldMember(*data_, QString::fromLatin1(id)));
    }
}

VELDESK_INSTANTIATE_ENGINES(HandheldPricesTest);

}  // namespace
