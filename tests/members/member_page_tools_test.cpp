// The member page's tools without a database: what a copied member takes, the keys post codes
// are looked up by, the personal-comment stamp and the magnetic-card encoder's line.
#include "core/db/schema.h"
#include "members/member_page_tools.h"

#include <gtest/gtest.h>
#include "tests/support/gtest_qt.h"

using namespace vd;

namespace {

QStringList memberColumns() {
    QStringList out;
    for (const ColumnDef& c : Catalogue::standard().table(QStringLiteral("Members"))->columns) out << c.name;
    return out;
}

TEST(MemberCopyTest, TakesThePersonAndLeavesHisNumbersCodesLoginAndBalances) {
    const QStringList columns = memberColumns();
    QVariantMap source;
    for (const QString& c : columns) source.insert(c, QStringLiteral("src-") + c);
    // The source row may spell a column otherwise: names are compared without regard to case.
    source.remove(QStringLiteral("FSNo"));
    source.insert(QStringLiteral("fsno"), 300);
    source.remove(QStringLiteral("EMail"));
    source.insert(QStringLiteral("email"), QStringLiteral("ann@club.be"));
    // A member of another club: his number there is his own, not the copy's.
    source.insert(QStringLiteral("ClubID"), 17);
    source.insert(QStringLiteral("ClubNumber"), 4051);
    source.insert(QStringLiteral("ClubIDmethod"), 88);
    source.insert(QStringLiteral("ToUpload"), 2);
    QVariantMap target{{QStringLiteral("Number"), 0}, {QStringLiteral("IDMethod"), 1234}};
    CopyMemberFields(columns, source, target);

    const char* leftOut[] = {"IDMethod", "UserName", "Password", "FSNo", "CreationDate", "EditDate", "Picture", "Reduction",
                             "Days", "BarCode", "Amount", "APNo", "AccountNo", "Minutes", "FixedReduction", "IncassoNo",
                             "Par2", "HasCard", "Par1", "FSLinkNo", "Points", "Opened", "Aqiured",
                             "ClubNumber", "ClubIDmethod", "ToUpload"};
    for (const char* c : leftOut) {
        EXPECT_TRUE(IsCloneLeftOut(QString::fromLatin1(c).toUpper())) << c;
        if (QLatin1String(c) != QLatin1String("IDMethod")) {
            EXPECT_FALSE(target.contains(QLatin1String(c))) << c;
        }
    }
    EXPECT_EQ(target.value("IDMethod").toInt(), 1234);  // the new member's own
    EXPECT_EQ(target.value("Number").toInt(), 0);
    for (const char* c : {"Name", "Lastname", "Interjection", "Sex", "Address", "ZipCode", "City", "Phone", "Phone1",
                          "BirthDate", "Memo", "Status", "Bank", "BankAcOwner", "Coach"})
        EXPECT_EQ(target.value(QLatin1String(c)).toString(), QStringLiteral("src-") + QLatin1String(c)) << c;
    EXPECT_EQ(target.value("EMail").toString(), QStringLiteral("ann@club.be"));
    // Nothing beyond the table's columns.
    for (auto it = target.cbegin(); it != target.cend(); ++it) EXPECT_TRUE(columns.contains(it.key())) << it.key().toStdString();
}

TEST(PostCodeKeyTest, EachSettingsKey) {
    struct Case {
        int postCodes;
        const char* typed;
        const char* key;
    } cases[] = {
        {1, " 1234 ab ", "1234AB"},
        {2, "9 000", "9000"},
        {5, "ch8001", "CH8001"},
        {6, " 0150", "0150"},
        {7, "12345", "123 45"},   // written as the tables hold it
        {7, " 123 45 ", "123 45"}, // typed with the blank: unchanged
        {7, "1234", "1234"},
        {7, "12 345", "12 345"},  // six characters: not rewritten
        {7, "ab1cd", "AB1 CD"},
        {4, "1234", "L-1234"},
        {4, "l-1234", "L-1234"},
        {4, "", ""},             // no prefix for nothing typed
        {4, "L 12 34", "L1234"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PostCodeKey(c.postCodes, QString::fromUtf8(c.typed)), QString::fromUtf8(c.key)) << c.postCodes << " " << c.typed;
    for (int p : {2, 5, 6, 7}) EXPECT_TRUE(LooksUpOnLeavingZip(p));
    for (int p : {0, 1, 3, 4}) EXPECT_FALSE(LooksUpOnLeavingZip(p));
}

TEST(PersonalCommentTest, TheStampedLineEndsTheComments) {
    const QDateTime now(QDate(2026, 3, 9), QTime(14, 5, 7));
    EXPECT_EQ(StampPersonalComment(QStringLiteral("paid in cash"), now, QStringLiteral("Desk"), QLatin1Char('-')),
              QStringLiteral("paid in cash\r\n09-03-2026 14:05:07 Desk\r\n"));
    EXPECT_EQ(StampPersonalComment(QString(), now, QStringLiteral("Anna"), QLatin1Char('/')),
              QStringLiteral("\r\n09/03/2026 14:05:07 Anna\r\n"));
}

TEST(PersonalCommentTest, WhatThisDeskAddedGoesAfterTheCommentsAsStoredNow) {
    struct Case {
        const char* read;
        const char* edited;
        const char* storedNow;
        const char* saved;  // nullptr: the earlier text was changed here, nothing merged
    } cases[] = {
        {"first", "first\r\nstamp\r\ncalled", "first\r\nother desk", "first\r\nother desk\r\nstamp\r\ncalled"},
        {"", "\r\nstamp\r\n", "other desk", "other desk\r\nstamp\r\n"},
        {"first", "first", "", ""},                       // nothing added: the stored text as it is
        {"first", "frist\r\nstamp", "first more", nullptr},  // the earlier text changed here
        {"first", "fir", "first more", nullptr},
    };
    for (const Case& c : cases) {
        const std::optional<QString> merged =
            CommentsWithAddedPart(QString::fromLatin1(c.read), QString::fromLatin1(c.edited), QString::fromLatin1(c.storedNow));
        if (c.saved) {
            EXPECT_EQ(merged.value_or(QStringLiteral("<none>")), QString::fromLatin1(c.saved)) << c.edited;
        } else {
            EXPECT_FALSE(merged.has_value()) << c.edited;
        }
    }
}

TEST(MagneticCardLineTest, TheNumberOnThreeTracks) {
    EXPECT_EQ(MagneticCardLine(300), QByteArray("\x1BSmw;|1300|2300|3300|\r\n"));
    EXPECT_EQ(MagneticCardLine(7), QByteArray("\x1BSmw;|17|27|37|\r\n"));
}

}  // namespace
