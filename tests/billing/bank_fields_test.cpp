// Fixed-width fields of the bank files and the KIDs made for members.
#include "ledger/account_checks.h"
#include "billing/bank_fields.h"

#include <gtest/gtest.h>
#include "tests/support/gtest_qt.h"

using namespace vd;

// PadZerosRight fills on the right but still cuts on the left: "12345" in width 3 gives "345", as
// with PadZerosLeft. The blank fillers both keep "ABC" of "ABCDE". A width of zero or less gives
// an empty text.
TEST(BankFields, PaddingKeepsTheRightEndForZerosAndTheLeftEndForBlanks) {
    using Pad = QString (*)(const QString&, int);
    const struct {
        Pad pad;
        const char* text;
        int width;
        const char* result;
    } cases[] = {
        {PadZerosLeft, "12345", 3, "345"},    {PadZerosLeft, "12", 5, "00012"},
        {PadZerosRight, "12", 5, "12000"},    {PadZerosRight, "12345", 3, "345"},
        {PadSpacesLeft, "ABCDE", 3, "ABC"},   {PadSpacesLeft, "AB", 4, "  AB"},
        {PadSpacesRight, "AB", 4, "AB  "},    {PadSpacesRight, "ABCDE", 3, "ABC"},
        {PadZerosLeft, "123", 3, "123"},      {PadSpacesRight, "", 2, "  "},
        {PadZerosLeft, "12", 0, ""},          {PadZerosRight, "12", -1, ""},
        {PadSpacesLeft, "AB", 0, ""},         {PadSpacesRight, "AB", -3, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.pad(QString::fromLatin1(c.text), c.width), QString::fromLatin1(c.result))
            << c.text << " " << c.width;
    EXPECT_EQ(Spaces(3), "   ");
    EXPECT_EQ(Spaces(0), "");
    EXPECT_EQ(Spaces(-2), "");
}

TEST(BankFields, MemberKid) {
    // An eight-digit identification number gives its last six.
    const QString kid = MakeMemberKid("12345678");
    // 345678, then 0000000001000, then the check digit. Modulus 11 with weights 2 to 7 from the
    // right gives 151, remainder 8, so 11 - 8 = 3.
    EXPECT_EQ(kid, "34567800000000010003");
    EXPECT_EQ(MakeMemberKid("4711"), "00471100000000010006");
    // No identification number is treated as 0.
    EXPECT_EQ(MakeMemberKid(""), MakeMemberKid("0"));
    for (const QString& k : {kid, MakeMemberKid("4711"), MakeMemberKid("999999"), MakeMemberKid("1")}) {
        EXPECT_EQ(k.size(), 20) << k.toStdString();
        // Modulus 11 can yield '-' in place of a check digit, so the KIDs are checked for it.
        EXPECT_FALSE(k.endsWith('-')) << k.toStdString();
        EXPECT_TRUE(IsKidValid(k)) << k.toStdString();
    }
}
