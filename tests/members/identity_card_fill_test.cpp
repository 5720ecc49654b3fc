// What an identity card fills in of the member: the birth date only when it is a real date
// after 1900, male only for an upper-case "M", the photo unless the workstation says not to,
// and the card line's fields trimmed, unquoted and empty where the line ends early.
#include "members/identity_card_fill.h"

#include <gtest/gtest.h>

using namespace vd;

TEST(IdentityCardFill, BirthDatesOfEightDigits) {
    const struct {
        const char* digits;
        QDate date;
    } cases[] = {
        {"19850312", QDate(1985, 3, 12)},
        {"20240229", QDate(2024, 2, 29)},
        {"19010101", QDate(1901, 1, 1)},
        {"198503121", QDate(1985, 3, 12)},  // characters after the eighth are not read
        {"20230229", QDate()},              // no leap year
        {"19000101", QDate()},              // not after 1900
        {"19851301", QDate()},
        {"19850100", QDate()},
        {"19850431", QDate()},
        {"1985031", QDate()},
        {"", QDate()},
        {"ABCD0312", QDate()},
    };
    for (const auto& c : cases) {
        const std::optional<QDate> date = IdentityCardBirthDate(QString::fromLatin1(c.digits));
        EXPECT_EQ(date.value_or(QDate()), c.date) << c.digits;
        EXPECT_EQ(date.has_value(), c.date.isValid()) << c.digits;
    }
}

TEST(IdentityCardFill, CardLinesGiveTheirFieldsTrimmedAndUnquoted) {
    const struct {
        const char* line;
        IdentityCardData card;
    } cases[] = {
        {"Ann;Peeters;x;19850312;F;Kerkstraat 12;9000;Gent",
         {"Ann", "Peeters", "x", "19850312", "F", "Kerkstraat 12", "9000", "Gent", {}}},
        {"\"Ann\"; \"Peeters\" ;;19850312;M;\"Kerkstraat 12\";9000;Gent\r\nsecond;line",
         {"Ann", "Peeters", "", "19850312", "M", "Kerkstraat 12", "9000", "Gent", {}}},
        {"Ann;Peeters;;19850312;M", {"Ann", "Peeters", "", "19850312", "M", "", "", "", {}}},
        {"", {}},
    };
    for (const auto& c : cases) EXPECT_TRUE(IdentityCardDataFromLine(QString::fromLatin1(c.line)) == c.card) << c.line;
}

TEST(IdentityCardFill, TheMembersValuesFromTheCard) {
    IdentityCardData card{"Ann", "Peeters", "", "20230229", "M", "Kerkstraat 12", "9000", "Gent", QByteArray("\xFF\xD8jpeg")};
    IdentityCardFill fill = IdentityCardMemberFill(card, false);
    EXPECT_EQ(fill.name, "Ann");
    EXPECT_EQ(fill.lastname, "Peeters");
    EXPECT_EQ(fill.address, "Kerkstraat 12");
    EXPECT_EQ(fill.zipCode, "9000");
    EXPECT_EQ(fill.city, "Gent");
    EXPECT_FALSE(fill.birthDate);  // 29 February 2023: the birth date stays, the rest is taken
    EXPECT_EQ(fill.sex, 0);
    EXPECT_EQ(fill.photo, card.photo);
    EXPECT_TRUE(IdentityCardMemberFill(card, true).photo.isEmpty());  // NotReadBelgPhoto

    for (const char* sex : {"m", "F", "V", "W", "", "MALE"}) {
        card.sex = QString::fromLatin1(sex);
        EXPECT_EQ(IdentityCardMemberFill(card, false).sex, 1) << sex;
    }
    // Missing trailing fields empty the member's fields.
    const IdentityCardFill shortLine = IdentityCardMemberFill(IdentityCardDataFromLine(QStringLiteral("Ann;Peeters;;19850312;M")), false);
    EXPECT_EQ(shortLine.birthDate, QDate(1985, 3, 12));
    EXPECT_TRUE(shortLine.address.isEmpty() && shortLine.zipCode.isEmpty() && shortLine.city.isEmpty());
}
