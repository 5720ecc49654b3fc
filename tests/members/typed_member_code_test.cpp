// How a code typed or scanned into a code edit is read: the scanner's "$", the staff prefix,
// member bar codes or identification numbers, and the codes that name nobody.
#include "members/member_lookups.h"

#include <gtest/gtest.h>

using namespace vd;

namespace {

using Kind = TypedMemberCode::Kind;

TEST(TypedMemberCode, TheWorkstationsRulesReadEachCode) {
    struct Case {
        const char* typed;
        bool use2BarCode;
        const char* prefix;
        Kind kind;
        int idMethod;
        const char* barcode;
    };
    const Case cases[] = {
        {"$00123", false, "", Kind::IDMethod, 123, ""},
        {"$00123", true, "", Kind::Barcode, 0, "$00123"},
        {"ST4711", false, "ST", Kind::IDMethod, 4711, ""},
        {"4711ST", false, "ST", Kind::IDMethod, 4711, ""},
        {"ST4711", true, "ST", Kind::Barcode, 0, "4711"},
        {"2147483647", false, "", Kind::IDMethod, 2147483647, ""},
        {"0000000000004711", false, "", Kind::IDMethod, 4711, ""},  // leading zeros are no digits of the number
        // Nothing that names anybody.
        {"", false, "", Kind::None, 0, ""},
        {" ", false, "", Kind::None, 0, ""},
        {" ", true, "", Kind::None, 0, ""},
        {"$", false, "", Kind::None, 0, ""},
        {"$", true, "", Kind::None, 0, ""},
        {"ST", false, "ST", Kind::None, 0, ""},
        {"ST", true, "ST", Kind::None, 0, ""},
        {"0", false, "", Kind::None, 0, ""},
        {"abc", false, "", Kind::None, 0, ""},
        {"2147483648", false, "", Kind::None, 0, ""},
        // Never cut to its first digits, which are another member's number.
        {"12345678901234567890", false, "", Kind::None, 0, ""},
        {"\xd9\xa3", false, "", Kind::None, 0, ""},  // an Arabic-Indic three is no digit of a number
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.typed) + (c.use2BarCode ? " (bar code)" : ""));
        const TypedMemberCode r = ParseTypedMemberCode(QString::fromUtf8(c.typed), c.use2BarCode, QString::fromLatin1(c.prefix));
        EXPECT_EQ(r.kind, c.kind);
        if (c.kind == Kind::IDMethod) EXPECT_EQ(r.idMethod, c.idMethod);
        if (c.kind == Kind::Barcode) EXPECT_EQ(r.code, QString::fromLatin1(c.barcode));
    }
}

}  // namespace
