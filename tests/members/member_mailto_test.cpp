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

// A company's stored web and mail texts open only as web pages (http, https) and mail links with
// an "@"; anything the shell would run or open as a file gives nothing.
TEST(MemberMailto, CompanyLinksOpenOnlyWebPagesAndMail) {
    const struct {
        const char* text;
        const char* web;  // nullptr: refused
    } webs[] = {
        {"https://acme.be/x", "https://acme.be/x"}, {"http://acme.be", "http://acme.be"},
        {"www.acme.be", "http://www.acme.be"},      {" acme.be/page ", "http://acme.be/page"},
        {"HTTPS://Acme.be", "https://acme.be"},     {"file:///etc/passwd", nullptr},
        {"javascript:alert(1)", nullptr},           {"calc.exe", "http://calc.exe"},
        {"smb://host/share", nullptr},              {"/usr/bin/xterm", nullptr},
        {"", nullptr},                              {"mailto:bob@acme.be", nullptr},
    };
    for (const auto& c : webs) {
        const std::optional<QUrl> url = CompanyWebUrl(QString::fromLatin1(c.text));
        if (!c.web) EXPECT_FALSE(url) << c.text;
        else {
            ASSERT_TRUE(url) << c.text;
            EXPECT_EQ(url->toString(), QString::fromLatin1(c.web)) << c.text;
        }
    }
    EXPECT_FALSE(CompanyMailtoUrl("bob.acme.be"));
    EXPECT_FALSE(CompanyMailtoUrl(""));
    ASSERT_TRUE(CompanyMailtoUrl(" bob@acme.be "));
    EXPECT_EQ(CompanyMailtoUrl("bob@acme.be?cc=x")->toString(QUrl::FullyEncoded), "mailto:bob@acme.be%3Fcc=x");
}
