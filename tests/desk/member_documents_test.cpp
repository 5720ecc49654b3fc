// The letter button follows the extension of the member's document, not letters anywhere in
// its name.
#include "desk/member_documents.h"

#include <gtest/gtest.h>
#include "tests/support/gtest_qt.h"

using namespace vd;

TEST(MemberDocumentRules, ALetterIsAFileWithTheExtensionRtf) {
    struct Case { const char* name; bool letter; };
    const Case cases[] = {
        {"4_12_welcome.rtf", true},
        {"4_12_WELCOME.RTF", true},
        {"letter.Rtf", true},
        {"letter.rtf ", true},          // a trailing blank of the stored name
        {"4_12_contract.doc", false},
        {"rtf_notes.doc", false},       // holds the letters, is no letter
        {"letter.rtf.doc", false},
        {"myrtf", false},
        {"letter.rtfx", false},
        {"letter.", false},
        {"", false},
    };
    for (const Case& c : cases) EXPECT_EQ(IsLetterDocument(QString::fromLatin1(c.name)), c.letter) << "'" << c.name << "'";
}
