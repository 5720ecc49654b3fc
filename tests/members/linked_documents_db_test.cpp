// Documents made from a document group's templates: the group's folder and rows, the linked
// member and company documents with their names, the merge of a member's rtf template, and that a
// file comes first (no row without it, never over a file that is there).
#include "core/db/data_module.h"
#include "core/db/sql.h"
#include "core/db/table_rows.h"
#include "members/linked_documents.h"
#include "platform/document_opener.h"
#include "tests/support/test_db.h"

#include <QDir>
#include <QFile>
#include <QThread>

using namespace vd;
using namespace vd::test;

namespace {

constexpr int kMember = 1234;
constexpr int kCompany = 77;

class LinkedDocumentsTest : public DataTest {
protected:
    void SetUp() override {
        DataTest::SetUp();
        if (IsSkipped()) return;
        execSql(d(), "INSERT INTO Members (Number, Name, Lastname) VALUES (?, 'Eva', 'Smit')", {kMember});
        group_ = SaveDocGroup(*data_, 0, "  Welcome  ");
    }
    QString writeFile(const QString& name, const QByteArray& content) {
        const QString path = db().appDir() + name;
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(content);
        return path;
    }
    static QByteArray read(const QString& path) {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    int count(const QString& sql, const QVariantList& params = {}) {
        QSqlQuery q = execSql(d(), sql, params);
        return q.next() ? q.value(0).toInt() : -1;
    }
    int group_ = 0;
};

TEST_P(LinkedDocumentsTest, GroupsKeepTheirTemplatesInTheirOwnFolder) {
    ASSERT_GT(group_, 0);
    EXPECT_TRUE(QFileInfo(DocGroupFolder(*data_, group_)).isDir());
    ASSERT_EQ(DocGroups(*data_).size(), 1u);
    EXPECT_EQ(DocGroups(*data_)[0].name, "Welcome");
    EXPECT_EQ(SaveDocGroup(*data_, 0, "   "), 0);  // a blank name is not saved
    EXPECT_EQ(DocGroups(*data_).size(), 1u);
    const int second = SaveDocGroup(*data_, 0, "Contracts");
    EXPECT_NE(second, group_);
    EXPECT_EQ(SaveDocGroup(*data_, second, "Agreements"), second);
    EXPECT_EQ(DocGroups(*data_)[0].name, "Agreements");

    const QString chosen = writeFile("welcome.doc", "template");
    const TemplateAdded added = AddGroupTemplate(*data_, group_, chosen);
    ASSERT_TRUE(added.added);
    EXPECT_EQ(read(DocGroupFolder(*data_, group_) + "welcome.doc"), "template");
    EXPECT_EQ(GroupTemplates(*data_, group_), QStringList{"welcome.doc"});
    // The same name again: the file there is kept, and no second row.
    writeFile("welcome.doc", "other");
    EXPECT_EQ(AddGroupTemplate(*data_, group_, chosen).message, kMsgTemplateNotAdded);
    EXPECT_EQ(read(DocGroupFolder(*data_, group_) + "welcome.doc"), "template");
    // A program or a file that cannot be read: no file, no row.
    EXPECT_FALSE(AddGroupTemplate(*data_, group_, writeFile("run.sh", "#!/bin/sh\n")).added);
    EXPECT_FALSE(AddGroupTemplate(*data_, group_, db().appDir() + "missing.doc").added);
    EXPECT_FALSE(QFile::exists(DocGroupFolder(*data_, group_) + "run.sh"));
    EXPECT_EQ(GroupTemplates(*data_, group_).size(), 1);

    EXPECT_TRUE(DeleteGroupTemplate(*data_, group_, "welcome.doc"));
    EXPECT_FALSE(QFile::exists(DocGroupFolder(*data_, group_) + "welcome.doc"));
    EXPECT_TRUE(GroupTemplates(*data_, group_).isEmpty());
}

TEST_P(LinkedDocumentsTest, ALinkedDocumentIsNamedByOwnerAndRowAndTwoCopiesDiffer) {
    EXPECT_EQ(LinkedDocumentName(1234, 57, "welcome.doc"), "1234_57_welcome.doc");
    ASSERT_TRUE(AddGroupTemplate(*data_, group_, writeFile("welcome.doc", "plain doc @[MemberFullName]@")).added);
    const LinkedDocumentMade first = LinkMemberGroupDocument(*data_, kMember, group_, "welcome.doc", QDate(2026, 3, 1));
    ASSERT_GT(first.ids, 0);
    EXPECT_EQ(first.message, 0);
    EXPECT_EQ(first.fileName, LinkedDocumentName(kMember, first.ids, "welcome.doc"));
    EXPECT_FALSE(first.merged);
    EXPECT_EQ(read(QDir(data_->LinkedDocsDir).filePath(first.fileName)), "plain doc @[MemberFullName]@");
    const LinkedDocumentMade second = LinkMemberGroupDocument(*data_, kMember, group_, "welcome.doc");
    ASSERT_GT(second.ids, first.ids);
    EXPECT_NE(second.fileName, first.fileName);
    QSqlQuery q = execSql(d(), "SELECT CliID, GroupID, fname, LinkDate FROM Docs WHERE IDs = ?", {first.ids});
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toInt(), kMember);
    EXPECT_EQ(q.value(1).toInt(), group_);
    EXPECT_EQ(q.value(2).toString(), first.fileName);
    EXPECT_EQ(q.value(3).toDate(), QDate(2026, 3, 1));

    // A member not yet saved: 157, nothing written.
    const LinkedDocumentMade unsaved = LinkMemberGroupDocument(*data_, 0, group_, "welcome.doc");
    EXPECT_EQ(unsaved.message, kMsgSaveOwnerFirst);
    EXPECT_EQ(LinkCompanyGroupDocument(*data_, 0, group_, "welcome.doc").message, kMsgSaveOwnerFirst);
    EXPECT_EQ(count("SELECT COUNT(*) FROM Docs"), 2);
}

TEST_P(LinkedDocumentsTest, RtfInAnyCaseMergesForMembersAndCopiesForCompanies) {
    const QByteArray rtf = "{\\rtf1 Dear @[MemberFullName]@\\par}";
    struct Case {
        const char* name;
        QByteArray content;
        bool merged;
    };
    const Case cases[] = {
        {"letter.rtf", rtf, true},
        {"Letter.RTF", rtf, true},
        {"rTf_notes.txt", "Dear @[MemberFullName]@", true},
        {"welcome.doc", rtf, false},
        {"binary_rtf.doc", QByteArray("\xd0\xcf\x11\xe0\0\0@[MemberFullName]@", 22), false},  // bytes kept as they are
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(AddGroupTemplate(*data_, group_, writeFile(c.name, c.content)).added) << c.name;
        const LinkedDocumentMade member = LinkMemberGroupDocument(*data_, kMember, group_, c.name);
        ASSERT_GT(member.ids, 0) << c.name;
        EXPECT_EQ(member.merged, c.merged) << c.name;
        const QByteArray written = read(QDir(data_->LinkedDocsDir).filePath(member.fileName));
        if (c.merged) {
            EXPECT_TRUE(written.contains("Eva")) << c.name << written.constData();
            EXPECT_FALSE(written.contains("@[")) << c.name;
        } else {
            EXPECT_EQ(written, c.content) << c.name;
        }
        const LinkedDocumentMade company = LinkCompanyGroupDocument(*data_, kCompany, group_, c.name);
        ASSERT_GT(company.ids, 0) << c.name;
        EXPECT_FALSE(company.merged);
        EXPECT_EQ(company.fileName, LinkedDocumentName(kCompany, company.ids, c.name));
        EXPECT_EQ(read(CompanyDocumentPath(*data_, company.fileName)), c.content) << c.name;
    }
    EXPECT_EQ(CompanyDocuments(*data_, kCompany).size(), std::size(cases));
}

TEST_P(LinkedDocumentsTest, AFailedCopyWritesNoRowAndNeverOverwrites) {
    ASSERT_TRUE(AddGroupTemplate(*data_, group_, writeFile("welcome.doc", "template")).added);
    ASSERT_TRUE(AddGroupTemplate(*data_, group_, writeFile("letter.rtf", "{\\rtf1 @[MemberFullName]@}")).added);
    // Find the next IDs, then put someone else's file under the names the next rows would take.
    const LinkedDocumentMade probe = LinkMemberGroupDocument(*data_, kMember, group_, "welcome.doc");
    ASSERT_GT(probe.ids, 0);
    const int before = count("SELECT COUNT(*) FROM Docs");
    // A refused row may still use up its number (PostgreSQL's sequences): every name the next rows
    // could take is someone else's.
    QStringList taken;
    for (const char* tpl : {"welcome.doc", "letter.rtf"})
        for (int ids = probe.ids + 1; ids <= probe.ids + 6; ++ids) {
            taken << QDir(data_->LinkedDocsDir).filePath(LinkedDocumentName(kMember, ids, tpl));
            QFile f(taken.last());
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write("someone else's");
        }
    for (const char* tpl : {"welcome.doc", "letter.rtf"}) {
        const LinkedDocumentMade refused = LinkMemberGroupDocument(*data_, kMember, group_, tpl);
        EXPECT_EQ(refused.ids, 0) << tpl;
        EXPECT_EQ(refused.message, kMsgLinkedDocNotMade) << tpl;
    }
    for (const QString& t : taken) EXPECT_EQ(read(t), "someone else's") << t.toStdString();
    for (const QString& t : taken) QFile::remove(t);
    // A template whose file has gone, or a name that leaves the group's folder.
    QFile::remove(DocGroupFolder(*data_, group_) + "welcome.doc");
    EXPECT_EQ(LinkMemberGroupDocument(*data_, kMember, group_, "welcome.doc").message, kMsgLinkedDocNotMade);
    EXPECT_EQ(LinkCompanyGroupDocument(*data_, kCompany, group_, "welcome.doc").message, kMsgLinkedDocNotMade);
    EXPECT_EQ(LinkMemberGroupDocument(*data_, kMember, group_, "../../VLINI.INI").message, kMsgLinkedDocNotMade);
    EXPECT_EQ(count("SELECT COUNT(*) FROM Docs"), before);
    EXPECT_EQ(count("SELECT COUNT(*) FROM DocsComp"), 0);
}

TEST_P(LinkedDocumentsTest, DeletingAGroupRemovesItsTemplatesAndKeepsLinkedDocuments) {
    ASSERT_TRUE(AddGroupTemplate(*data_, group_, writeFile("welcome.doc", "template")).added);
    const LinkedDocumentMade member = LinkMemberGroupDocument(*data_, kMember, group_, "welcome.doc");
    const LinkedDocumentMade company = LinkCompanyGroupDocument(*data_, kCompany, group_, "welcome.doc");
    ASSERT_GT(member.ids, 0);
    ASSERT_GT(company.ids, 0);
    const QString folder = DocGroupFolder(*data_, group_);
    EXPECT_TRUE(DeleteDocGroup(*data_, group_));
    EXPECT_FALSE(QFileInfo::exists(folder));
    EXPECT_TRUE(DocGroups(*data_).empty());
    EXPECT_EQ(count("SELECT COUNT(*) FROM DocsList"), 0);
    EXPECT_EQ(read(QDir(data_->LinkedDocsDir).filePath(member.fileName)), "template");
    EXPECT_EQ(read(CompanyDocumentPath(*data_, company.fileName)), "template");
    EXPECT_EQ(count("SELECT COUNT(*) FROM Docs"), 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM DocsComp"), 1);
    EXPECT_FALSE(DeleteDocGroup(*data_, group_));

    // A group whose folder was replaced by a link: the link goes, what it points at stays.
    const int other = SaveDocGroup(*data_, 0, "Linked");
    const QString elsewhere = db().appDir() + "elsewhere/";
    QDir().mkpath(elsewhere);
    QFile keep(elsewhere + "keep.doc");
    ASSERT_TRUE(keep.open(QIODevice::WriteOnly));
    keep.close();
    QDir(DocGroupFolder(*data_, other)).removeRecursively();
    ASSERT_TRUE(QFile::link(elsewhere.chopped(1), DocGroupFolder(*data_, other).chopped(1)));
    EXPECT_TRUE(DeleteDocGroup(*data_, other));
    EXPECT_TRUE(QFile::exists(elsewhere + "keep.doc"));
    EXPECT_FALSE(QFileInfo(DocGroupFolder(*data_, other).chopped(1)).isSymLink());

    // The company's document: its row, then its file.
    EXPECT_TRUE(DeleteCompanyDocument(*data_, kCompany, company.ids));
    EXPECT_FALSE(QFile::exists(CompanyDocumentPath(*data_, company.fileName)));
    EXPECT_FALSE(DeleteCompanyDocument(*data_, kCompany, company.ids));
}

TEST_P(LinkedDocumentsTest, OnlyPlainNamesOfDocumentTypesAreOpened) {
    const QString folder = data_->LinkedDocsCompDir;
    QDir().mkpath(folder);
    const auto put = [&](const QString& name, const QByteArray& bytes) {
        QFile f(folder + name);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    };
    put("77_1_offer.pdf", "%PDF-1.4\n");
    put("77_2_tool.pdf", "#!/bin/sh\necho hi\n");
    put("77_3_run.sh", "#!/bin/sh\n");
    QFile::link(folder + "77_1_offer.pdf", folder + "77_4_link.pdf");
    RecordingDocumentOpener opener;
    EXPECT_EQ(OpenLinkedDocument(folder, "77_1_offer.pdf", opener), 0);
    struct Case {
        const char* name;
        int message;
    };
    for (const Case& c : {Case{"77_2_tool.pdf", kMsgLinkedDocRefused}, Case{"77_3_run.sh", kMsgLinkedDocRefused},
                          Case{"77_4_link.pdf", kMsgLinkedDocRefused}, Case{"../VLINI.INI", kMsgLinkedDocRefused},
                          Case{"/etc/passwd.txt", kMsgLinkedDocRefused}, Case{"77_9_gone.doc", kMsgLinkedDocMissing}})
        EXPECT_EQ(OpenLinkedDocument(folder, c.name, opener), c.message) << c.name;
    EXPECT_EQ(opener.opened, QStringList{QFileInfo(folder + "77_1_offer.pdf").absoluteFilePath()});
}

// The first desk holds the next group ID in a transaction not yet committed when the second makes a
// group too: the second waits and takes the ID after it, so no two groups share a folder.
TEST_P(LinkedDocumentsTest, TwoDesksMakingAGroupAtOnceTakeTwoIds) {
    int second = 0;
    int first = 0;
    QString failure;
    {
        Transaction tx(d());
        first = SaveDocGroup(*data_, 0, "Desk 1");
        QThread* desk2 = QThread::create([&] {
            try {
                second = SaveDocGroup(*data_, 0, "Desk 2", data_->connectionForThread(QStringLiteral("desk2")));
            } catch (const DbError& e) {
                failure = e.text();
            }
        });
        desk2->start();
        QThread::msleep(300);  // time for the second desk to reach the claim the first one holds
        tx.commit();
        desk2->wait();
        delete desk2;
    }
    ASSERT_TRUE(failure.isEmpty()) << failure.toStdString();
    EXPECT_EQ(first, group_ + 1);
    EXPECT_EQ(second, group_ + 2);
    EXPECT_EQ(DocGroups(*data_).size(), 3u);
}

VELDESK_INSTANTIATE_ENGINES(LinkedDocumentsTest);

}  // namespace
