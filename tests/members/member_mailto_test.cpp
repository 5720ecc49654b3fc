// The mail link of a member's address: what would end or change the link is encoded.
#include "members/member_mailto.h"

#include <gtest/gtest.h>

using namespace vd;

TEST(MemberMailto, TheAddressIsEncodedSoItStaysOneRecipient) {
    const struct {
        const char* address;
        const char* link;
    } cases[] = {
        {"bob@club.be", "mailto:bob@club.be"},
        {" bob@club.be ", "mailto:bob@club.be"},
        {"bob@club.be?subject=hi&body=x", "mailto:bob@club.be%3Fsubject=hi%26body=x"},
        {"a#b@club.be", "mailto:a%23b@club.be"},
        {"ann peeters@club.be", "mailto:ann%20peeters@club.be"},
        {"100%@club.be", "mailto:100%25@club.be"},
        {"bob@club.be,eve@evil.example", "mailto:bob@club.be%2Ceve@evil.example"},
        {"jos\xc3\xa9@club.be", "mailto:jos%C3%A9@club.be"},
    };
    for (const auto& c : cases) {
        const QUrl url = MemberMailtoUrl(QString::fromUtf8(c.address));
        EXPECT_TRUE(url.isValid()) << c.address;
        EXPECT_EQ(url.scheme(), "mailto") << c.address;
        EXPECT_EQ(url.toEncoded().toStdString(), c.link) << c.address;
        EXPECT_TRUE(url.query().isEmpty()) << c.address;
        EXPECT_EQ(url.path(QUrl::FullyDecoded), QString::fromUtf8(c.address).trimmed()) << c.address;
    }
}
