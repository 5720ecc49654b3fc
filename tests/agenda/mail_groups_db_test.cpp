// The mailing screen's groups, documents and member rows: the attachment kept in MailDocs under
// its document's ID, refused names and failed copies that write nothing, a group deleted with its
// documents, files and member rows (who received what stays), the member rows' shown fields, and
// the runs' shared reads and marks, with two desks recording one member's document at once.
#include "agenda/mail_groups.h"
#include "agenda/mail_runs.h"

#include "core/db/data_module.h"
#include "core/db/dialect.h"
#include "core/db/sql.h"
#include "core/db/table_rows.h"
#include "core/texts/captions.h"
#include "platform/document_opener.h"
#include "tests/settings/desks_overlap.h"
#include "tests/support/test_db.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

using namespace vd;
using namespace vd::test;

namespace {

// These tests call the mail functions directly against a real test database and a temporary
// attachment folder, without any dialog. The fixture lays down four members and offers short
// helpers for groups, member rows, source files and documents. A typical test builds its rows with
// them, calls one function, then checks both the tables and the files on disk, since the two have
// to agree. This fixed time is passed to the saves, so stamps can be compared exactly. The tests
// are parameterised and run once for each engine named by the macro at the end.
const QDateTime kNow(QDate(2024, 5, 6), QTime(9, 30));

// Source files and other strays live in dir_ beside folder_, so a test can tell whether the code
// stayed inside the attachment folder.
class MailGroupsTest : public DataTest {
protected:
    void SetUp() override {
        DataTest::SetUp();
        // A skip in the base SetUp returns from that function alone, so without this check the
        // inserts below would run without a usable database.
        if (IsSkipped()) return;
        folder_ = dir_.filePath("MailDocs");
        QDir().mkpath(folder_);
        const QString m = "INSERT INTO Members (Number, Name, Lastname, Interjection, Address, Address2, ZipCode, City, IDMethod, "
                          "Phone, Phone1, EMail, BirthDate) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)";
        // Two of one household (the older one second by name), one with an e-mail address, one
        // without a city.
        execSql(d(), m, {1, "Ann", "Wit", "", "Kerkstraat 1", "", "9000", "Gent", 1001, "09", "0470", "", QDate(1980, 1, 1)});
        execSql(d(), m, {2, "Bob", "Aerts", "van", "Kerkstraat 1", "bus 2", "9000", "Gent", 1002, "", "", "", QDate(1950, 1, 1)});
        execSql(d(), m, {3, "Cas", "Claes", "", "Markt 3", "", "8000", "Brugge", 1003, "", "", "cas@example.org", QDate(1990, 1, 1)});
        execSql(d(), m, {4, "Dirk", "Dams", "", "Dorp 4", "", "1000", "", 1004, "", "", "", QDate(1970, 1, 1)});
    }
    // User 0 makes a general group, another number a group of that staff user. Returns the new
    // row's ID.
    int group(const QString& name = "Newsletter", int user = 0) {
        MailGroup g;
        g.name = name;
        g.userId = user;
        return SaveMailGroup(*data_, g, kNow);
    }
    // Inserts the row directly and returns its own ID, which is not the member number. Task 0
    // stands for a row without a task.
    int member(int group, int client, int task = 0, int status = 0) {
        return insertRow(*data_, "mailgrmembers", {{"Group", group}, {"ClientID", client}, {"TaskID", task}, {"Status", status}}).toInt();
    }
    // Writes a file outside folder_ and returns its path; the file is flushed and closed when f
    // goes out of scope. EXPECT is used because ASSERT cannot stand in a function that returns a
    // value.
    QString source(const QString& name, const QByteArray& content = "source") {
        QDir().mkpath(dir_.filePath("src"));
        const QString path = dir_.filePath("src/" + name);
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(content);
        return path;
    }
    // The document is passed by reference because saving fills in its ID, date and attachment
    // name. An empty src means no new file is chosen.
    MailDocumentSave saveDoc(MailDocument& doc, const QString& src = {}) { return SaveMailDocument(*data_, doc, src, folder_, kNow); }
    // Gives an empty array for a missing file too, so compare it with content that is not empty.
    QByteArray stored(const QString& name) {
        QFile f(QDir(folder_).filePath(name));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    int count(const QString& sql, const QVariantList& params = {}) { return scalar(d(), sql, params).toInt(); }
    // Group is a reserved word in SQL, so the column name has to be quoted in the way of the
    // engine under test.
    QString byGroup() const { return data_->dialect().ident("Group") + " = ?"; }

    QTemporaryDir dir_;
    QString folder_;
};

TEST_P(MailGroupsTest, GroupsAreDatedWhenFirstSavedAndListedByOwner) {
    MailGroup g;
    g.name = "Zomer";
    g.showOnline = true;
    const int zomer = SaveMailGroup(*data_, g, kNow);
    EXPECT_EQ(g.date, kNow);
    group("Actie");
    group("Mine", 7);
    execSql(d(), "INSERT INTO mailgroups (Name) VALUES ('Old')");  // UserID empty: a general group

    std::vector<QString> names;
    for (const MailGroup& x : ReadMailGroups(*data_, 0)) names.push_back(x.name);
    // Sorted by name, not by order of saving (Zomer came first), and without user 7's group.
    EXPECT_EQ(names, (std::vector<QString>{"Actie", "Old", "Zomer"}));
    ASSERT_EQ(ReadMailGroups(*data_, 7).size(), 1u);
    EXPECT_EQ(ReadMailGroups(*data_, 7)[0].name, "Mine");

    // Saved again: the same row, its stamp kept.
    g.name = "Zomer 2024";
    g.showOnline = false;
    // g still carries the ID from its first save, which makes this an update. The time three days
    // later is passed in but must not replace the stamp.
    EXPECT_EQ(SaveMailGroup(*data_, g, kNow.addDays(3)), zomer);
    const auto back = ReadMailGroup(*data_, zomer);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->name, "Zomer 2024");
    EXPECT_EQ(back->date, kNow);
    EXPECT_FALSE(back->showOnline);
    // Zomer, Actie, Mine and Old: the second save of Zomer added no row.
    EXPECT_EQ(count("SELECT COUNT(*) FROM mailgroups"), 4);
}

TEST_P(MailGroupsTest, TheAttachmentIsStoredUnderTheDocumentsIdAndAnExistingFileIsKept) {
    const int g = group();
    MailDocument doc;
    doc.group = g;
    doc.subject = "Prices";
    const MailDocumentSave saved = saveDoc(doc, source("price.pdf", "new prices"));
    ASSERT_TRUE(saved.saved());
    // The name starts with the ID the new row received, so document 12 would get 12_price.pdf. Two
    // documents can therefore both attach a price.pdf.
    const QString name = QString::number(saved.id) + "_price.pdf";
    EXPECT_EQ(doc.attachment, name);
    EXPECT_EQ(doc.date, kNow);
    EXPECT_EQ(stored(name), "new prices");
    const auto back = ReadMailDocument(*data_, saved.id);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->attachment, name);
    EXPECT_EQ(back->subject, "Prices");

    // Saved without a new file: the name stays.
    doc.subject = "Prices 2";
    ASSERT_TRUE(saveDoc(doc).saved());
    EXPECT_EQ(ReadMailDocument(*data_, saved.id)->attachment, name);

    // A file of the chosen name already in the folder is never overwritten.
    MailDocument other;
    other.group = g;
    // Saved without a file first to learn the ID, so that the test can put a file under the very
    // name the next save will choose.
    ASSERT_TRUE(saveDoc(other).saved());
    const QString otherName = QString::number(other.id) + "_price.pdf";
    QFile old(QDir(folder_).filePath(otherName));
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("old prices");
    old.close();
    // The save still succeeds and records the name, but the content found there afterwards is the
    // old one.
    ASSERT_TRUE(saveDoc(other, source("price.pdf", "newer prices")).saved());
    EXPECT_EQ(other.attachment, otherName);
    EXPECT_EQ(stored(otherName), "old prices");

    const auto docs = ReadMailDocuments(*data_, g);
    ASSERT_EQ(docs.size(), 2u);
    EXPECT_EQ(docs[0].id, saved.id);
}

TEST_P(MailGroupsTest, ARefusedOrFailedAttachmentWritesNothing) {
    const int g = group();
    // A plain file that takes the place of a folder: no MailDocs can be created beneath it, which
    // forces the last case to fail.
    QFile::copy(source("plain.txt"), dir_.filePath("not-a-folder"));
    struct Case {
        const char* what;
        QString file;
        QString folder;
        int message;
    } cases[] = {
        {"a program", source("setup.exe"), folder_, kMsgMailAttachmentType},
        {"a script without type", source("run"), folder_, kMsgMailAttachmentType},
        {"a hidden file", source(".hidden.pdf"), folder_, kMsgMailAttachmentType},
        {"a file that is gone", dir_.filePath("src/gone.pdf"), folder_, kMsgMailAttachmentNotCopied},
        {"a folder that cannot be made", source("price.pdf"), dir_.filePath("not-a-folder/MailDocs"), kMsgMailAttachmentNotCopied},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MailDocument doc;
        doc.group = g;
        const MailDocumentSave r = SaveMailDocument(*data_, doc, c.file, c.folder, kNow);
        EXPECT_FALSE(r.saved());
        EXPECT_EQ(r.message, c.message);
        // The ID stays 0, so the caller's document still counts as new and can be saved again with
        // another file.
        EXPECT_EQ(doc.id, 0);
        EXPECT_EQ(count("SELECT COUNT(*) FROM maildocs"), 0);
    }
    // A stored document keeps its row as it was.
    MailDocument doc;
    doc.group = g;
    doc.subject = "before";
    ASSERT_TRUE(saveDoc(doc).saved());
    // The copy has the same ID, so this save aims at the existing row. The refused file must hold
    // back the changed subject as well.
    MailDocument edited = doc;
    edited.subject = "after";
    EXPECT_EQ(SaveMailDocument(*data_, edited, source("x.exe"), folder_, kNow).message, kMsgMailAttachmentType);
    EXPECT_EQ(ReadMailDocument(*data_, doc.id)->subject, "before");
    // None of the refused files reached the folder, and the one stored document had no attachment.
    EXPECT_TRUE(QDir(folder_).entryList(QDir::Files).isEmpty());
}

TEST_P(MailGroupsTest, OnlyPlainNamesOfTheFolderAreOpened) {
    // Both files have the same content, so it is the name's type that decides between them.
    for (const char* name : {"5_a.pdf", "5_b.exe"}) QFile::copy(source("x.txt"), QDir(folder_).filePath(name));
    QFile::copy(source("y.pdf"), dir_.filePath("outside.pdf"));
    // The link has a plain name and an accepted type, but it leads to a file outside the folder.
    QFile::link(dir_.filePath("outside.pdf"), QDir(folder_).filePath("6_link.pdf"));
    RecordingDocumentOpener opener;
    // Besides the wrong type and the link, these are names with a path, a drive prefix or dots, an
    // empty name and a file that does not exist. Each must give an empty path and open nothing.
    for (const char* refused : {"5_b.exe", "../outside.pdf", "sub/5_a.pdf", "6_link.pdf", "", "7_missing.pdf", "..", "C:5_a.pdf"}) {
        SCOPED_TRACE(refused);
        EXPECT_TRUE(MailAttachmentPath(folder_, refused).isEmpty());
        EXPECT_FALSE(OpenMailAttachment(folder_, refused, opener));
    }
    // The refused names were stopped before the opener was asked, rather than turned down by it.
    EXPECT_TRUE(opener.opened.isEmpty());
    EXPECT_TRUE(OpenMailAttachment(folder_, "5_a.pdf", opener));
    EXPECT_EQ(opener.opened, QStringList{QDir(folder_).filePath("5_a.pdf")});
    // With a good name the result is the opener's own answer, so a file that could not be opened
    // is reported as false.
    opener.accept = false;
    EXPECT_FALSE(OpenMailAttachment(folder_, "5_a.pdf", opener));
}

TEST_P(MailGroupsTest, DeletingAGroupTakesItsFilesDocumentsAndMembersAndKeepsWhoReceivedThem) {
    const int g = group();
    // A second group with its own document and member row shows that the delete is limited to the
    // group asked for. Member 1 is in both.
    const int kept = group("Other");
    std::vector<int> docs;
    for (const char* file : {"price.pdf", "letter.rtf"}) {
        MailDocument doc;
        doc.group = g;
        ASSERT_TRUE(saveDoc(doc, source(file)).saved());
        docs.push_back(doc.id);
    }
    MailDocument keptDoc;
    keptDoc.group = kept;
    ASSERT_TRUE(saveDoc(keptDoc, source("keep.pdf")).saved());
    member(g, 1);
    member(g, 2);
    member(kept, 1);
    ASSERT_TRUE(RecordMailDocumentSent(*data_, docs[0], 1));
    // A document whose stored name leads out of the folder loses its row, never that file.
    QFile::copy(source("z.pdf"), dir_.filePath("victim.pdf"));
    // Inserted directly, because saving a document builds the name itself and would not produce a
    // path like this.
    insertRow(*data_, "maildocs", {{"Group", g}, {"attachment", "../victim.pdf"}});
    // Two files of the group and one of the other; victim.pdf lies outside the folder and is not
    // counted.
    ASSERT_EQ(QDir(folder_).entryList(QDir::Files).size(), 3);

    DeleteMailGroup(*data_, g, folder_);
    EXPECT_FALSE(ReadMailGroup(*data_, g));
    EXPECT_EQ(count("SELECT COUNT(*) FROM maildocs WHERE " + byGroup(), {g}), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM mailgrmembers WHERE " + byGroup(), {g}), 0);
    // The record that member 1 received the document outlives the document's own row.
    EXPECT_EQ(count("SELECT COUNT(*) FROM mailmembdoc WHERE DocID = ?", {docs[0]}), 1);
    EXPECT_EQ(QDir(folder_).entryList(QDir::Files), QStringList{keptDoc.attachment});
    EXPECT_TRUE(QFile::exists(dir_.filePath("victim.pdf")));
    EXPECT_EQ(count("SELECT COUNT(*) FROM mailgrmembers WHERE " + byGroup(), {kept}), 1);

    // Deleting a single document removes its file along with the row, as the group delete does.
    DeleteMailDocument(*data_, keptDoc.id, folder_);
    EXPECT_FALSE(ReadMailDocument(*data_, keptDoc.id));
    EXPECT_TRUE(QDir(folder_).entryList(QDir::Files).isEmpty());
    DeleteMailDocument(*data_, keptDoc.id, folder_);  // gone already: nothing to do
}

// Only a group that holds nothing goes: one with a member or a document stays.
TEST_P(MailGroupsTest, OnlyAnEmptyGroupIsTakenAway) {
    const int empty = group("Empty"), withMember = group("Member"), withDoc = group("Document");
    member(withMember, 1);
    // The document has no file; its row alone is enough to keep the group.
    insertRow(*data_, "maildocs", {{"Group", withDoc}, {"attachment", ""}});
    EXPECT_TRUE(DeleteEmptyMailGroup(*data_, empty));
    EXPECT_FALSE(DeleteEmptyMailGroup(*data_, withMember));
    EXPECT_FALSE(DeleteEmptyMailGroup(*data_, withDoc));
    EXPECT_FALSE(DeleteEmptyMailGroup(*data_, empty));  // gone already
    EXPECT_FALSE(ReadMailGroup(*data_, empty));
    EXPECT_TRUE(ReadMailGroup(*data_, withMember));
    EXPECT_TRUE(ReadMailGroup(*data_, withDoc));
}

TEST_P(MailGroupsTest, TheDocumentsStatusText) {
    const QString both = GetCaption(1310) + "+" + GetCaption(1311);
    // Status 1 and 2 each give one caption and 3 gives both joined by a plus. Values outside 0 to
    // 3 give no text: -1 has both low bits set, yet must stay empty.
    const std::pair<int, QString> cases[] = {{0, ""}, {1, GetCaption(1310)}, {2, GetCaption(1311)}, {3, both}, {4, ""}, {-1, ""}};
    for (const auto& [status, text] : cases) EXPECT_EQ(MailDocumentStatusText(status), text) << status;
    // Guards the cases above: with empty or equal captions those comparisons would prove little.
    EXPECT_FALSE(GetCaption(1310).isEmpty());
    EXPECT_NE(GetCaption(1310), GetCaption(1311));
}

TEST_P(MailGroupsTest, TheMemberRowsShowTheMemberAndInAStaffUsersGroupTheTask) {
    execSql(d(), "INSERT INTO InscrTypes (ID, Name) VALUES (5, 'Fitness')");
    execSql(d(), "INSERT INTO InsTypeFollowUps (IType, Nr, TaskType, Descr) VALUES (5, 2, 1, 'First month mail')");
    execSql(d(), "INSERT INTO Inscriptions (ID, ClientID, StartDate) VALUES (70, 2, ?)", {QDate(2024, 4, 1)});
    // Makes a task of user 7 at follow-up step 2. The type and the inscription vary, so that
    // either lookup can be made to miss.
    const auto task = [&](int client, int inscr, int type) {
        return insertRow(*data_, "GeneratedTasks", {{"UserID", 7}, {"Date", QDate(2024, 5, 1)}, {"ClientID", client}, {"CliType", 0},
                                                    {"IType", type}, {"FollowID", 2}, {"InscrID", inscr}, {"Done", false}})
            .toInt();
    };
    const int g = group("Tasks", 7);
    member(g, 2, task(2, 70, 5), 1);
    // Inscription 70 belongs to member 2, so the start shown for member 1 below is found through
    // the task's InscrID alone.
    member(g, 1, task(1, 70, 9));  // a type that is gone: no type nor step, the start still shown
    member(g, 3, 999);             // a task that is gone
    member(g, 77);                 // a member that is gone

    // Member 2 was added before member 1, but the rows are expected as 1, 2, 3, 77. The checks by
    // index below rely on that order.
    const auto general = ReadMailMemberRows(*data_, g, 0);
    ASSERT_EQ(general.size(), 4u);
    EXPECT_EQ(general[0].clientId, 1);
    EXPECT_EQ(general[0].cliName, "Wit Ann");  // no interjection: no leading blank
    // The two address parts are joined by a blank that stays when the second part is empty.
    EXPECT_EQ(general[0].address, "Kerkstraat 1 ");
    EXPECT_EQ(general[1].cliName, "van Aerts Bob");
    EXPECT_EQ(general[1].address, "Kerkstraat 1 bus 2");
    EXPECT_EQ(general[1].zip, "9000");
    EXPECT_EQ(general[1].city, "Gent");
    EXPECT_EQ(general[1].idMethod.toInt(), 1002);
    EXPECT_EQ(general[2].email, "cas@example.org");
    for (const MailMemberRow& r : general) {
        EXPECT_TRUE(r.statusStr.isEmpty());  // the general groups have no ticks, even for Status 1
        EXPECT_TRUE(r.insType.isEmpty());
    }
    // A row whose member is gone is still listed, with empty fields and a null IDMethod rather
    // than 0, so that it can be seen and deleted.
    EXPECT_TRUE(general[3].cliName.isEmpty());
    EXPECT_TRUE(general[3].idMethod.isNull());

    // The same group read again, now as user 7's: the last argument decides whether the task
    // columns are filled.
    const auto user = ReadMailMemberRows(*data_, g, 7);
    ASSERT_EQ(user.size(), 4u);
    EXPECT_EQ(user[1].insType, "Fitness");
    EXPECT_EQ(user[1].followup, "First month mail");
    EXPECT_EQ(user[1].startDate, QDate(2024, 4, 1));
    // A ticked box for Status 1; the row with Status 0 gets the empty box, U+2610.
    EXPECT_EQ(user[1].statusStr, QStringLiteral("\u2611"));
    EXPECT_TRUE(user[0].insType.isEmpty());
    EXPECT_TRUE(user[0].followup.isEmpty());
    EXPECT_EQ(user[0].startDate, QDate(2024, 4, 1));
    EXPECT_EQ(user[0].statusStr, QStringLiteral("\u2610"));
    // Without a task to be found there is no box at all, which is different from an unticked one.
    EXPECT_TRUE(user[2].statusStr.isEmpty());
    EXPECT_TRUE(user[3].statusStr.isEmpty());

    // Takes the ID of the row, not of the member, so it also works for member 77, who no longer
    // exists.
    DeleteMailMemberRow(*data_, user[3].id);
    EXPECT_EQ(ReadMailMemberRows(*data_, g, 7).size(), 3u);
}

// What the runs read: e-mail takes those with an address; letters and labels those without one
// and with a whole address, unless every member is asked for; households together, oldest first.
TEST_P(MailGroupsTest, TheRunsReadTheGroupsMembersByModePrintAllAndSort) {
    const int g = group();
    for (const int client : {1, 2, 3, 4}) member(g, client);
    // Member 1 also sits in a second group; a read that did not filter on the group would list
    // that member twice.
    member(group("Other"), 1);
    const auto numbers = [&](MailRunMode mode, bool all, MailSort sort) {
        std::vector<int> out;
        for (const MailRunMember& m : ReadMailRunMembers(*data_, g, mode, all, sort)) out.push_back(m.number);
        return out;
    };
    // Letters without "all" drop member 3, who has an e-mail address, and member 4, who has no
    // city. Members 2 and 1 remain, Aerts before Wit.
    struct Case {
        MailRunMode mode;
        bool all;
        MailSort sort;
        std::vector<int> expected;
    } cases[] = {
        {MailRunMode::Letters, false, MailSort::LastName, {2, 1}},
        {MailRunMode::Letters, false, MailSort::ZipCode, {2, 1}},
        {MailRunMode::Labels, false, MailSort::Family, {2, 1}},
        {MailRunMode::Letters, true, MailSort::LastName, {2, 3, 4, 1}},
        {MailRunMode::Labels, true, MailSort::ZipCode, {4, 3, 2, 1}},
        {MailRunMode::Email, false, MailSort::LastName, {3}},
        {MailRunMode::Email, true, MailSort::Family, {3}},
    };
    // By zip code with all members: 1000 is member 4, 8000 member 3, and the shared 9000 puts
    // member 2, born in 1950, before member 1, born in 1980. For e-mail, asking for all changes
    // nothing, as an address is still needed.
    for (const Case& c : cases) EXPECT_EQ(numbers(c.mode, c.all, c.sort), c.expected) << int(c.mode) << c.all << int(c.sort);
    const auto rows = ReadMailRunMembers(*data_, g, MailRunMode::Letters, false, MailSort::LastName);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].fullName.contains("Aerts"), true);
    EXPECT_EQ(rows[0].address2, "bus 2");
}

TEST_P(MailGroupsTest, TheRunsMarksOnDocumentsAndMemberRows) {
    const int g = group();
    MailDocument doc;
    doc.group = g;
    ASSERT_TRUE(saveDoc(doc).saved());
    EXPECT_FALSE(MailDocumentSent(*data_, doc.id, 1));
    // True means this call wrote the record. The repeat gives false, which lets a caller tell a
    // first sending from a second.
    EXPECT_TRUE(RecordMailDocumentSent(*data_, doc.id, 1));
    EXPECT_FALSE(RecordMailDocumentSent(*data_, doc.id, 1));
    EXPECT_TRUE(MailDocumentSent(*data_, doc.id, 1));
    MarkMailDocument(*data_, doc.id, kMailDocPrinted);
    MarkMailDocument(*data_, doc.id, kMailDocEmailed);
    // Printed and e-mailed together make 3. Marking printed a second time leaves it at 3, so marks
    // are combined and not added up.
    MarkMailDocument(*data_, doc.id, kMailDocPrinted);
    EXPECT_EQ(ReadMailDocument(*data_, doc.id)->status, 3);

    const int task = insertRow(*data_, "GeneratedTasks", {{"UserID", 7}, {"ClientID", 1}, {"Done", false}}).toInt();
    // The row is tied to the task, so handling the row has to finish the task as well; Done is
    // checked at the end.
    const int row = member(group("Tasks", 7), 1, task);
    EXPECT_TRUE(MarkMailMemberHandled(*data_, row));
    // False both for a row handled before and, on the next line, for an ID that does not exist.
    EXPECT_FALSE(MarkMailMemberHandled(*data_, row));
    EXPECT_FALSE(MarkMailMemberHandled(*data_, row + 100));
    EXPECT_EQ(count("SELECT Status FROM mailgrmembers WHERE ID = ?", {row}), 1);
    EXPECT_TRUE(scalar(d(), "SELECT Done FROM GeneratedTasks WHERE ID = ?", {task}).toBool());
}

TEST_P(MailGroupsTest, TwoDesksRecordOneMembersDocumentOnce) {
    const int g = group();
    MailDocument doc;
    doc.group = g;
    ASSERT_TRUE(saveDoc(doc).saved());
    // One slot per desk, and each callback writes to its own, so the two results cannot overwrite
    // one another.
    bool written[2] = {false, false};
    QString failures[2];
    overlapOnDesks(
        db(), failures, [&](TData& data) { written[0] = RecordMailDocumentSent(data, doc.id, 1); },
        [&](TData& data) { written[1] = RecordMailDocumentSent(data, doc.id, 1); });
    // The desk that comes second must get a plain false and not a database error, so both failure
    // texts have to be empty.
    EXPECT_TRUE(failures[0].isEmpty()) << failures[0].toStdString();
    EXPECT_TRUE(failures[1].isEmpty()) << failures[1].toStdString();
    EXPECT_TRUE(written[0]);
    EXPECT_FALSE(written[1]);
    // The return values alone would not show a duplicate; the count proves that one row was
    // stored.
    EXPECT_EQ(count("SELECT COUNT(*) FROM mailmembdoc WHERE ClientID = 1 AND DocID = ?", {doc.id}), 1);
}

// Needed for the TEST_P tests to run at all: without an instantiation they have no engine to run
// on.
VELDESK_INSTANTIATE_ENGINES(MailGroupsTest);

}  // namespace
