// The desk's member dialogs without their windows: the block-message entrances as the check list
// reads and saves them, the documents filed with a member, and the fitness ticket.
#include "core/db/sql.h"
#include "core/db/table_rows.h"
#include "core/settings/workstation_settings.h"
#include "core/texts/captions.h"
#include "desk/block_entrances.h"
#include "memberships/entitlement.h"
#include "desk/fitness_ticket.h"
#include "desk/member_documents.h"
#include "tests/support/test_db.h"

#include <QDir>
#include <QFile>

using namespace vd;
using namespace vd::test;

namespace {

// The expected file names further down spell this number out, as in "1234_5_Contract.doc", so a
// new value here means changing those literals too.
constexpr int kMember = 1234;

// Gives the tests one member and three relay rows, and leaves block lists, documents and
// inscriptions to the tests. The helpers look at the raw table rows and files, so a test does not
// have to trust the code it checks to report its own result.
class MemberDialogsTest : public DataTest {
protected:
    // A skip in the base class returns from the base SetUp alone, so this one has to ask
    // IsSkipped() itself before it runs any SQL.
    void SetUp() override {
        DataTest::SetUp();
        if (IsSkipped()) return;
        execSql(d(), "INSERT INTO Members (Number, Name, Lastname, BlockMess) VALUES (?, 'Eva', 'Smit', ?)", {kMember, true});
        // The court with the positive IDAct 12 is there to be left out: the block list is expected
        // to offer just the gates -3 and -7.
        for (auto [name, idAct] : {std::pair{"Main door", -3}, std::pair{"Light court 1", 12}, std::pair{"Pool gate", -7}})
            insertRow(*data_, "TCPIPRelay", {{"Name", name}, {"IDAct", idAct}});
    }
    // Returns one entry per stored row, so comparing with a one-entry list also proves that saving
    // did not leave a second row for the member.
    QStringList storedLists() {
        QStringList out;
        QSqlQuery q = execSql(d(), "SELECT List FROM BlockMess WHERE PersNo = ?", {kMember});
        while (q.next()) out << q.value(0).toString();
        return out;
    }
    // The name is appended without a separator, so appDir() has to end in one. The file is closed
    // when the function returns, which puts the content on disk before the caller uses the path.
    // EXPECT is used because gtest's ASSERT macros do not compile in a function that returns a
    // value.
    QString writeFile(const QString& name, const QByteArray& content) {
        const QString path = db().appDir() + name;
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(content);
        return path;
    }
    // A missing file and an empty one both give an empty array, so the tests compare with content
    // that is not empty.
    QByteArray read(const QString& path) {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
};

TEST_P(MemberDialogsTest, BlockEntrancesAreCheckedSavedAndCleared) {
    BlockEntrances b = BlockEntrances::load(*data_, kMember);
    ASSERT_EQ(b.items().size(), 3u);  // every entrance, and the two network gates
    EXPECT_EQ(b.items()[0].text, GetCaption(240));
    EXPECT_TRUE(b.items()[0].checked);  // no row: everywhere
    EXPECT_EQ(b.items()[1].gate, -3);
    EXPECT_EQ(b.items()[2].gate, -7);

    // Checking a single gate takes the check off item 0, the entry for every entrance; the two
    // exclude each other.
    b.setChecked(1, true);
    EXPECT_FALSE(b.items()[0].checked);
    b.setChecked(2, true);
    EXPECT_EQ(b.save(*data_), 0);
    // Both gates go into one row, separated by a line feed and in the order of the items.
    EXPECT_EQ(storedLists(), QStringList{"-3\n-7"});
    // The entrance is not passed to the check: it comes from the workstation settings. Gate -7 is
    // in the stored list and gives true, -5 is not and gives false.
    ws().IPTurngateIn = -7;
    EXPECT_TRUE(IsBlockMessageForEntrance(*data_, kMember));
    ws().IPTurngateIn = -5;
    EXPECT_FALSE(IsBlockMessageForEntrance(*data_, kMember));

    BlockEntrances again = BlockEntrances::load(*data_, kMember);
    EXPECT_FALSE(again.items()[0].checked);
    EXPECT_TRUE(again.items()[1].checked);
    EXPECT_TRUE(again.items()[2].checked);
    // Nothing checked: refused, nothing written.
    again.setChecked(1, false);
    // Unchecking the last gate does not bring item 0 back by itself. If it did, save would remove
    // the row instead of refusing.
    again.setChecked(2, false);
    EXPECT_EQ(again.save(*data_), kMsgNoEntranceChecked);
    EXPECT_EQ(storedLists(), QStringList{"-3\n-7"});
    // Every entrance again: the row goes.
    again.setChecked(0, true);
    EXPECT_EQ(again.save(*data_), 0);
    EXPECT_TRUE(storedLists().isEmpty());
}

TEST_P(MemberDialogsTest, ADocumentIsCopiedUnderTheMembersNumberAndKeyBeforeItsRowIsKept) {
    // Both kinds of path separator are cut off, whichever platform runs the test.
    EXPECT_EQ(memberDocumentName(kMember, 5, "C:\\Files\\Contract.doc"), "1234_5_Contract.doc");
    EXPECT_EQ(memberDocumentName(kMember, 5, "/home/desk/Contract.doc"), "1234_5_Contract.doc");

    const QString chosen = writeFile("Contract.doc", "first");
    const DocumentAdded added = addMemberDocument(*data_, kMember, chosen, QDate(2025, 6, 4));
    ASSERT_GT(added.ids, 0);
    // The key comes from the database, so the expected name is built from the returned one.
    EXPECT_EQ(added.fileName, QString("%1_%2_Contract.doc").arg(kMember).arg(added.ids));
    EXPECT_EQ(read(memberDocumentPath(*data_, added.fileName)), "first");
    auto docs = memberDocuments(*data_, kMember);
    ASSERT_EQ(docs.size(), 1u);
    EXPECT_EQ(docs[0].fileName, added.fileName);

    // A file already under the next name is never written over, and no row points at it.
    const int next = added.ids + 1;
    // Occupies the name the next add will choose, which relies on the engine handing out
    // consecutive keys: after key 1 the file is 1234_2_Contract.doc.
    QFile taken(memberDocumentPath(*data_, memberDocumentName(kMember, next, chosen)));
    ASSERT_TRUE(taken.open(QIODevice::WriteOnly));
    taken.write("someone else's");
    taken.close();
    const DocumentAdded refused = addMemberDocument(*data_, kMember, chosen);
    EXPECT_TRUE(refused.copyFailed);
    EXPECT_EQ(refused.ids, 0);
    EXPECT_EQ(read(taken.fileName()), "someone else's");
    EXPECT_EQ(memberDocuments(*data_, kMember).size(), 1u);
    // A file that cannot be read gives no row either.
    EXPECT_TRUE(addMemberDocument(*data_, kMember, db().appDir() + "missing.xls").copyFailed);
    EXPECT_EQ(memberDocuments(*data_, kMember).size(), 1u);

    // Deleting removes the row and leaves the file, so the name stays taken on disk.
    EXPECT_TRUE(deleteMemberDocument(*data_, kMember, added.ids));
    EXPECT_TRUE(memberDocuments(*data_, kMember).empty());
    EXPECT_TRUE(QFile::exists(memberDocumentPath(*data_, added.fileName)));  // the copy stays
}

TEST_P(MemberDialogsTest, OnlyPlainNamesInsideTheDocumentsFolderAreOpened) {
    EXPECT_EQ(memberDocumentPath(*data_, "1234_5_Contract.doc"), QDir(data_->LinkedDocsDir).filePath("1234_5_Contract.doc"));
    // An empty path is the sign of refusal, so a caller has to test for it. Backslash and drive
    // forms are refused on every platform, also where they would be legal file names.
    for (const char* bad : {"", "..", "../club.db", "/etc/passwd", "sub/file.doc", "..\\club.db", "C:club.db"})
        EXPECT_TRUE(memberDocumentPath(*data_, bad).isEmpty()) << bad;
}

TEST_P(MemberDialogsTest, TheFitnessTicketHasItsVisitsBandOnlyWithMaximumVisits) {
    execSql(d(), "INSERT INTO InscrTypes (ID, Name) VALUES (1, 'Fitness')");
    const int open = insertRow(*data_, "Inscriptions", {{"ClientID", kMember}, {"SubscrID", 1}, {"StartDate", QDate(2025, 1, 1)},
                                                        {"EndDate", QDate(2025, 12, 31)}, {"VisitsDone", 4}, {"Status", 1}})
                         .toInt();
    // Differs from the inscription above in MaxVisits alone, so any difference between the two
    // tickets comes from that column.
    const int tenVisits = insertRow(*data_, "Inscriptions", {{"ClientID", kMember}, {"SubscrID", 1}, {"StartDate", QDate(2025, 1, 1)},
                                                             {"EndDate", QDate(2025, 12, 31)}, {"VisitsDone", 4}, {"MaxVisits", 10}, {"Status", 1}})
                              .toInt();
    const FitnessTicket plain = buildFitnessTicket(*data_, kMember, open, QDateTime(QDate(2025, 6, 4), QTime(10, 0)));
    ASSERT_EQ(plain.mainBand.size(), 5u);
    EXPECT_EQ(plain.mainBand[0], std::make_pair(GetCaption(378) + " :", QString("Eva Smit")));
    EXPECT_EQ(plain.mainBand[1].second, "Fitness");
    // The last row of the main band holds VisitsDone, here 4, also when no maximum is set.
    EXPECT_EQ(plain.mainBand[4], std::make_pair(GetCaption(1335) + " :", QString("4")));
    EXPECT_TRUE(plain.visitsBand.empty());
    const FitnessTicket counted = buildFitnessTicket(*data_, kMember, tenVisits);
    ASSERT_EQ(counted.visitsBand.size(), 2u);
    EXPECT_EQ(counted.visitsBand[0].second, "10");
    // Visits left are MaxVisits less VisitsDone: 10 - 4 = 6.
    EXPECT_EQ(counted.visitsBand[1], std::make_pair(GetCaption(278) + " :", QString("6")));
    EXPECT_GT(fitnessTicketHeightMm(counted), fitnessTicketHeightMm(plain));

}

// Without an instantiation gtest runs none of the TEST_P bodies above.
VELDESK_INSTANTIATE_ENGINES(MemberDialogsTest);

}  // namespace
