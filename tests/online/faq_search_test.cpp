// The online FAQ search's address: the words percent-encoded with each blank a "+", the Dutch
// submit text, nothing for blanks only or a base that is not https.
#include "online/faq_search.h"

#include <gtest/gtest.h>

using namespace vd::online;

namespace {

const QString kBase = QStringLiteral("https://faq.club.example");

TEST(FaqSearch, WordsEncodedIntoTheSearchAddress) {
    struct Case {
        const char* words;
        bool dutch;
        const char* address;  // empty: nothing opens
    };
    const Case cases[] = {
        {"opening hours", false,
         "https://faq.club.example/faq/index.php?search=opening+hours&submit=Search&action=search&searchcategory=%25"},
        {"opening hours", true,
         "https://faq.club.example/faq/index.php?search=opening+hours&submit=Zoeken&action=search&searchcategory=%25"},
        {"a&b", false, "https://faq.club.example/faq/index.php?search=a%26b&submit=Search&action=search&searchcategory=%25"},
        {"  card #2=50%?  ", false,
         "https://faq.club.example/faq/index.php?search=card+%232%3D50%25%3F&submit=Search&action=search&searchcategory=%25"},
        {"Zoë", false, "https://faq.club.example/faq/index.php?search=Zo%C3%AB&submit=Search&action=search&searchcategory=%25"},
        {"   ", false, ""},
        {"", false, ""},
    };
    for (const Case& c : cases) {
        const auto url = FaqSearchAddress(kBase, QString::fromUtf8(c.words), c.dutch);
        if (!*c.address) {
            EXPECT_FALSE(url) << c.words;
            continue;
        }
        ASSERT_TRUE(url) << c.words;
        EXPECT_EQ(url->toEncoded().toStdString(), c.address) << c.words;
    }
}

TEST(FaqSearch, OnlyAnHttpsBase) {
    EXPECT_FALSE(FaqSearchAddress(QStringLiteral("http://faq.club.example"), QStringLiteral("hours"), false));
    EXPECT_FALSE(FaqSearchAddress(QString(), QStringLiteral("hours"), false));
    EXPECT_TRUE(FaqSearchAddress(kBase + QStringLiteral("/"), QStringLiteral("hours"), false));
    // The build's own base is an https one.
    EXPECT_TRUE(FaqSearchAddress(FaqBaseAddress(), QStringLiteral("hours"), false));
}

}  // namespace
