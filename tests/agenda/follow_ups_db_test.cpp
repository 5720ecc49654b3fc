// Follow-ups: the company's list and delete through the hooks the Companies page uses, the
// editor's save (the expiry moved to the start, a view that writes nothing, two desks on one
// row), the types, the linked documents (copied first, opened only when they are plain
// documents of the folder) and the open tasks.
#include "agenda/agenda_fields.h"
#include "agenda/follow_up_types.h"
#include "agenda/follow_ups.h"

#include "core/db/data_module.h"
#include "core/db/hook_registry.h"
#include "core/db/sql.h"
#include "core/db/table_rows.h"
#include "members/members_hooks.h"
#include "platform/document_opener.h"
#include "tests/support/test_db.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <sys/stat.h>

using namespace vd;
using namespace vd::test;

namespace {

// Runs each test on a fresh set of rows per engine, with helpers to count rows, read one back and
// handle files on disk.
class FollowUpsTest : public DataTest {
protected:
    int count(const QString& sql, const QVariantList& params = {}) { return scalar(d(), sql, params).toInt(); }
    // A missing row makes at(0) throw, which GoogleTest reports as a failure, so callers need no
    // check of their own.
    QVariantMap stored(int id) { return selectRows(*data_, "Relations", "ID = ?", {id}).at(0); }
    // The ASSERT only leaves this helper: the failure is recorded, but the calling test goes on.
    static void writeFile(const QString& path, const QByteArray& bytes) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    // Gives an empty array when the file cannot be opened, so comparing with the expected bytes
    // also covers a missing file.
    static QByteArray readFile(const QString& path) {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
};

TEST_P(FollowUpsTest, CompanyListAndDelete) {
    // CliType 0 marks a company and 1 a member, and both kinds keep their number in IDComp. Of the
    // three rows only this one is both of number 5 and of a company.
    const int own = insertRow(*data_, "Relations", {{"IDComp", 5}, {"CliType", 0}, {"Subject", "call"}}).toInt();
    insertRow(*data_, "Relations", {{"IDComp", 5}, {"CliType", 1}, {"Subject", "member's"}});
    insertRow(*data_, "Relations", {{"IDComp", 6}, {"CliType", 0}, {"Subject", "other company"}});
    const MembersHooks& hooks = data_->hooks().get<MembersHooks>();
    ASSERT_TRUE(hooks.companyFollowUps && hooks.deleteFollowUp);
    const auto rows = hooks.companyFollowUps(*data_, 5);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(valueOf(rows[0], "Subject").toString(), "call");
    EXPECT_TRUE(hooks.deleteFollowUp(*data_, own));
    // The second delete finds no row and answers false rather than passing as done.
    EXPECT_FALSE(hooks.deleteFollowUp(*data_, own));
    EXPECT_TRUE(CompanyFollowUps(*data_, 5).empty());
    // The member's row under the same number 5 and the other company's row are still there: three
    // less one.
    EXPECT_EQ(scalar(data_->database(), "SELECT COUNT(*) FROM Relations").toInt(), 2);
}

TEST_P(FollowUpsTest, AnAgendaItemsDeleteUnlinksOnlyItsFollowUps) {
    const int linked = insertRow(*data_, "Relations", {{"IDComp", 1}, {"CliType", 1}, {"AgendaID", 7}}).toInt();
    const int other = insertRow(*data_, "Relations", {{"IDComp", 1}, {"CliType", 1}, {"AgendaID", 8}}).toInt();
    {
        // The unlinking runs inside the caller's transaction here and answers with the number of
        // rows it changed.
        Transaction tx(d());
        EXPECT_EQ(UnlinkFollowUpsOfAgendaItem(*data_, 7), 1);
        tx.commit();
    }
    EXPECT_EQ(valueOf(stored(linked), "AgendaID").toInt(), 0);
    EXPECT_EQ(valueOf(stored(other), "AgendaID").toInt(), 8);
    // The row unlinked above now carries AgendaID 0. Asking for item 0 must still touch nothing,
    // since 0 means no link and not an item.
    EXPECT_EQ(UnlinkFollowUpsOfAgendaItem(*data_, 0), 0);
}

TEST_P(FollowUpsTest, ANewFollowUpExpiresNoEarlierThanItStartsAndAViewWritesNothing) {
    // A new row starts with both dates on the day given, so an untouched expiry is never before
    // the start.
    QVariantMap row = NewFollowUpRow(kFollowUpMember, 42, QDateTime(QDate(2024, 3, 5), QTime(9, 30)));
    EXPECT_FALSE(valueOf(row, "bDone").toBool());
    EXPECT_EQ(valueOf(row, "PlanExpDate").toDate(), QDate(2024, 3, 5));
    // The start is moved to the 10th while the expiry stays behind on the 1st; the save lifts the
    // expiry to the 10th.
    setValueOf(row, "PlanStDate", QDate(2024, 3, 10));
    setValueOf(row, "PlanExpDate", QDate(2024, 3, 1));
    setValueOf(row, "Subject", "call back");
    EXPECT_EQ(count("SELECT COUNT(*) FROM Relations"), 0);  // nothing before the save
    // The empty map stands where an edit passes the row as it was loaded; a new follow-up has
    // none.
    const FollowUpSave s = SaveFollowUp(*data_, FollowUpMode::New, kFollowUpMember, {}, row);
    ASSERT_TRUE(s.saved);
    const QVariantMap r = stored(s.id);
    EXPECT_EQ(valueOf(r, "PlanExpDate").toDate(), QDate(2024, 3, 10));
    EXPECT_EQ(valueOf(r, "CliType").toInt(), kFollowUpMember);
    EXPECT_EQ(valueOf(r, "IDComp").toInt(), 42);

    EXPECT_FALSE(FollowUpEditable(FollowUpMode::View));
    EXPECT_TRUE(FollowUpEditable(FollowUpMode::Edit));
    // The row is really changed, so the refusal below comes from the mode and not from there being
    // nothing to write.
    QVariantMap viewed = r;
    setValueOf(viewed, "Subject", "changed in a view");
    EXPECT_FALSE(SaveFollowUp(*data_, FollowUpMode::View, kFollowUpMember, r, viewed).saved);
    EXPECT_EQ(valueOf(stored(s.id), "Subject").toString(), "call back");

    // The editor opens a follow-up only among its client's of that kind.
    EXPECT_TRUE(FindClientFollowUp(*data_, s.id, kFollowUpMember, 42));
    // The same id is refused for a company numbered 42 and for member 43: kind and number must
    // both match.
    EXPECT_FALSE(FindClientFollowUp(*data_, s.id, kFollowUpCompany, 42));
    EXPECT_FALSE(FindClientFollowUp(*data_, s.id, kFollowUpMember, 43));
}

TEST_P(FollowUpsTest, AnEditWritesItsOwnFieldsAndRefusesOneAnotherDeskChanged) {
    const int id = SaveFollowUp(*data_, FollowUpMode::New, kFollowUpCompany, {},
                                NewFollowUpRow(kFollowUpCompany, 7, QDateTime(QDate(2024, 3, 5), QTime(9, 0))))
                       .id;
    // Every save below starts from this one snapshot, as two desks would that opened the row at
    // the same moment.
    const QVariantMap loaded = stored(id);
    QVariantMap other = loaded;
    setValueOf(other, "PlanDetail", "other desk's plan");
    ASSERT_TRUE(SaveFollowUp(*data_, FollowUpMode::Edit, kFollowUpCompany, loaded, other).saved);

    // This copy still holds the old PlanDetail. The save compares it with the loaded row and
    // writes only Subject, the one field that differs, so the other desk's plan survives.
    QVariantMap mine = loaded;
    setValueOf(mine, "Subject", "mine");
    ASSERT_TRUE(SaveFollowUp(*data_, FollowUpMode::Edit, kFollowUpCompany, loaded, mine).saved);
    EXPECT_EQ(valueOf(stored(id), "PlanDetail").toString(), "other desk's plan");  // not written back
    EXPECT_EQ(valueOf(stored(id), "Subject").toString(), "mine");

    // Now the field changed here is one whose stored value no longer equals the loaded one, which
    // makes it a conflict.
    QVariantMap clash = loaded;
    setValueOf(clash, "PlanDetail", "my plan");
    const FollowUpSave refused = SaveFollowUp(*data_, FollowUpMode::Edit, kFollowUpCompany, loaded, clash);
    EXPECT_FALSE(refused.saved);
    EXPECT_EQ(refused.message, kMsgFollowUpConflict);
    // Subject has also changed in the table since the load, but it is not listed: this copy leaves
    // it as loaded and so does not want to write it.
    EXPECT_EQ(refused.conflicts, QStringList({"PlanDetail"}));
    EXPECT_EQ(valueOf(stored(id), "PlanDetail").toString(), "other desk's plan");

    ASSERT_TRUE(DeleteFollowUp(*data_, id));
    // A row deleted meanwhile gets its own message, and the count below shows that the save does
    // not insert it again.
    EXPECT_EQ(SaveFollowUp(*data_, FollowUpMode::Edit, kFollowUpCompany, loaded, mine).message, kMsgFollowUpGone);
    EXPECT_EQ(count("SELECT COUNT(*) FROM Relations"), 0);
}

TEST_P(FollowUpsTest, ATypeIsAddedOnceInAnyLetterCase) {
    // The blanks around the name are dropped before it is stored, which is why the list below
    // holds "Call". A name of blanks only is refused.
    EXPECT_TRUE(AddFollowUpType(*data_, " Call "));
    EXPECT_FALSE(AddFollowUpType(*data_, "CALL"));
    EXPECT_FALSE(AddFollowUpType(*data_, "  "));
    EXPECT_TRUE(AddFollowUpType(*data_, "Visit"));
    EXPECT_EQ(FollowUpTypes(*data_), QStringList({"Call", "Visit"}));
    // Deleting ignores letter case just as adding does.
    EXPECT_TRUE(DeleteFollowUpType(*data_, "call"));
    EXPECT_EQ(FollowUpTypes(*data_), QStringList({"Visit"}));
}

TEST_P(FollowUpsTest, ADocumentIsCopiedFirstAndNeverOverAFile) {
    // The stored name is the follow-up's id, the document row's id and the base name, so 12 and 3
    // give "12_3_offer.pdf". Folders are cut off whether they are written with slashes or
    // backslashes.
    EXPECT_EQ(FollowUpDocumentName(12, 3, "offer.pdf"), "12_3_offer.pdf");
    EXPECT_EQ(FollowUpDocumentName(12, 3, "/home/ann/offers/offer.pdf"), "12_3_offer.pdf");
    EXPECT_EQ(FollowUpDocumentName(12, 3, "C:\\offers\\offer.pdf"), "12_3_offer.pdf");

    QTemporaryDir outside;
    const QString chosen = outside.filePath("offer.pdf");
    writeFile(chosen, "%PDF-1.4 offer");
    const int rel = insertRow(*data_, "Relations", {{"IDComp", 1}, {"CliType", 1}}).toInt();

    const FollowUpDocumentAdded first = AddFollowUpDocument(*data_, rel, chosen, QDate(2024, 3, 15));
    ASSERT_GT(first.ids, 0);
    EXPECT_EQ(first.fileName, FollowUpDocumentName(rel, first.ids, "offer.pdf"));
    const QString path = FollowUpDocumentPath(*data_, first.fileName);
    EXPECT_EQ(readFile(path), QByteArray("%PDF-1.4 offer"));
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &st), 0);
    // The mask keeps only the permission bits. 0600 means that the copy can be read and written by
    // its owner alone, whatever the chosen file allowed.
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    const std::vector<FollowUpDocument> docs = FollowUpDocuments(*data_, rel);
    ASSERT_EQ(docs.size(), 1u);
    EXPECT_EQ(docs[0].fileName, first.fileName);
    EXPECT_EQ(docs[0].linkDate, QDate(2024, 3, 15));

    // The name the next row would take is held by a file: it stays, and no row is kept.
    const QString taken = FollowUpDocumentPath(*data_, FollowUpDocumentName(rel, first.ids + 1, "offer.pdf"));
    writeFile(taken, "someone's file");
    // An ids of 0 says that nothing was linked. The row count of 1 below is the first document's
    // row.
    EXPECT_EQ(AddFollowUpDocument(*data_, rel, chosen).ids, 0);
    EXPECT_EQ(readFile(taken), QByteArray("someone's file"));
    EXPECT_EQ(count("SELECT COUNT(*) FROM DocsRel"), 1);
    // No file, or no follow-up: nothing.
    EXPECT_EQ(AddFollowUpDocument(*data_, rel, outside.filePath("none.pdf")).ids, 0);
    // A follow-up id that does not exist: the file can be read, but there is nothing to link it
    // to.
    EXPECT_EQ(AddFollowUpDocument(*data_, rel + 1000, chosen).ids, 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM DocsRel"), 1);

    // Removes the row and the copied file together; a second call finds no row and answers false.
    EXPECT_TRUE(DeleteFollowUpDocument(*data_, rel, first.ids));
    EXPECT_FALSE(QFile::exists(path));
    EXPECT_FALSE(DeleteFollowUpDocument(*data_, rel, first.ids));
    EXPECT_EQ(count("SELECT COUNT(*) FROM DocsRel"), 0);

    // A follow-up deleted takes its documents, rows and files, and no other follow-up's.
    const int other = insertRow(*data_, "Relations", {{"IDComp", 2}, {"CliType", 1}}).toInt();
    // The file planted above still holds the name made of rel and first.ids + 1. If an engine
    // gives out that id again after the refused add, it goes to this document, whose name starts
    // with the other follow-up's id, and the next one gets a later id.
    const FollowUpDocumentAdded kept = AddFollowUpDocument(*data_, other, chosen);
    const FollowUpDocumentAdded gone = AddFollowUpDocument(*data_, rel, chosen);
    ASSERT_GT(kept.ids, 0);
    ASSERT_GT(gone.ids, 0);
    ASSERT_TRUE(DeleteFollowUp(*data_, rel));
    EXPECT_FALSE(QFile::exists(FollowUpDocumentPath(*data_, gone.fileName)));
    EXPECT_TRUE(QFile::exists(FollowUpDocumentPath(*data_, kept.fileName)));
    EXPECT_EQ(count("SELECT COUNT(*) FROM DocsRel"), 1);
}

TEST_P(FollowUpsTest, OnlyPlainDocumentsOfTheFolderAreOpened) {
    // Only the last extension counts, in any letter case: "1_1_offer.pdf.sh" is a script and is
    // refused. So are a name without an extension, the macro format docm, and ".pdf" with nothing
    // before the dot.
    struct Kind {
        const char* name;
        bool openable;
    } kinds[] = {
        {"1_1_offer.pdf", true},   {"1_1_Offer.PDF", true},  {"1_1_list.xlsx", true}, {"1_1_letter.docx", true},
        {"1_1_notes.odt", true},   {"1_1_photo.jpeg", true}, {"1_1_scan.png", true},  {"1_1_readme.txt", true},
        {"1_1_run.sh", false},     {"1_1_app.desktop", false}, {"1_1_setup.exe", false}, {"1_1_tool", false},
        {"1_1_macro.docm", false}, {"1_1_offer.pdf.sh", false}, {".pdf", false},
    };
    for (const Kind& k : kinds) EXPECT_EQ(IsOpenableFollowUpDocument(k.name), k.openable) << k.name;

    const QString folder = data_->LinkedDocsRelDir;
    // writeFile does not create folders, so this one must exist first.
    QDir().mkpath(folder);
    writeFile(folder + "1_1_offer.pdf", "%PDF-1.4 offer");
    writeFile(folder + "1_2_evil.pdf", "#!/bin/sh\nrm -rf ~\n");  // a script under a document's name
    writeFile(folder + "1_3_run.pdf", "%PDF-1.4");
    // Name and content are those of a document here; the execute bit alone gets it refused.
    QFile(folder + "1_3_run.pdf").setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    QTemporaryDir outside;
    writeFile(outside.filePath("secret.pdf"), "%PDF-1.4 secret");
    // The link lies in the folder under a proper name and points to a real PDF outside it, so only
    // its being a link can refuse it.
    QFile::link(outside.filePath("secret.pdf"), folder + "1_4_link.pdf");
    writeFile(outside.filePath("away.pdf"), "%PDF-1.4 away");

    RecordingDocumentOpener opener;
    // A plain name with no file behind it is reported as missing. A name that carries a path,
    // relative or absolute, is refused instead.
    struct Case {
        QString stored;
        int message;
    } cases[] = {
        {"1_1_offer.pdf", 0},
        {"1_2_evil.pdf", kMsgFollowUpDocRefused},
        {"1_3_run.pdf", kMsgFollowUpDocRefused},
        {"1_4_link.pdf", kMsgFollowUpDocRefused},
        {"../" + QDir(outside.path()).dirName() + "/away.pdf", kMsgFollowUpDocRefused},
        {outside.filePath("away.pdf"), kMsgFollowUpDocRefused},
        {"..", kMsgFollowUpDocRefused},
        {"1_5_gone.pdf", kMsgFollowUpDocMissing},
    };
    for (const Case& c : cases) EXPECT_EQ(OpenFollowUpDocument(*data_, c.stored, opener), c.message) << c.stored.toStdString();
    // The opener was reached once, with the absolute path: none of the refused cases got as far as
    // being opened.
    EXPECT_EQ(opener.opened, QStringList({QFileInfo(folder + "1_1_offer.pdf").absoluteFilePath()}));
}

TEST_P(FollowUpsTest, OpenTasksAreTheDueOnesOfTheUserBelowLevelThree) {
    const QDate today = QDate::currentDate();
    // IDMethod differs from Number so that the check on CliID below can tell which of the two is
    // shown.
    insertRow(*data_, "Members", {{"Number", 42}, {"Name", "Ann"}, {"Lastname", "Wit"}, {"IDMethod", 9001}});
    insertRow(*data_, "Users", {{"Number", 5}, {"UserName", "ann"}});
    auto add = [&](int user, const QDate& expiry, const QVariant& done, int cliType, const char* subject) {
        return insertRow(*data_, "Relations", {{"IDComp", 42}, {"CliType", cliType}, {"User", user}, {"PlanExpDate", expiry},
                                               {"bDone", done}, {"Subject", subject}, {"InOut", 1}})
            .toInt();
    };
    // The base case: due today, not done, user 5, a member. Each row after it changes one or two
    // of these, so that a wrongly listed row points to the condition that failed.
    const int dueToday = add(5, today, false, 1, "today");
    add(5, today.addDays(1), false, 1, "tomorrow");
    add(5, today, true, 1, "done");
    // bDone is NULL here. In SQL a plain comparison with false does not match NULL, so the list
    // has to treat a missing mark as not done.
    const int unmarked = add(5, today.addDays(-3), QVariant(), 1, "never marked");
    const int colleagues = add(6, today.addDays(-1), false, 1, "colleague's");
    add(5, today, false, 0, "company's");

    // Keeps the order of the list, so the comparisons below check the order as well as the
    // content.
    auto ids = [](const std::vector<OpenTask>& tasks) {
        QList<int> out;
        for (const OpenTask& t : tasks) out << t.id;
        return out;
    };
    EXPECT_FALSE(TasksAllUsersBoxShown(2));
    EXPECT_TRUE(TasksAllUsersBoxShown(3));
    const std::vector<OpenTask> own = OpenTasks(*data_, kFollowUpMember, today, 5, 2, false);
    EXPECT_EQ(ids(own), QList<int>({dueToday, unmarked}));
    // Below level 3 the box is not there, whatever is asked.
    EXPECT_EQ(ids(OpenTasks(*data_, kFollowUpMember, today, 5, 2, true)), QList<int>({dueToday, unmarked}));
    // With level 3 and the box ticked, the colleague's task joins. The order follows the ids and
    // not the expiry, as the dates are today, three days ago and one day ago.
    EXPECT_EQ(ids(OpenTasks(*data_, kFollowUpMember, today, 5, 3, true)), QList<int>({dueToday, unmarked, colleagues}));
    ASSERT_FALSE(own.empty());
    EXPECT_EQ(own[0].CliID, "9001");
    EXPECT_EQ(own[0].CliName, "Ann Wit");
    EXPECT_EQ(own[0].Username, "ann");
    EXPECT_EQ(own[0].PlanExpDate, today);

    const std::vector<OpenTask> companies = OpenTasks(*data_, kFollowUpCompany, today, 5, 2, false);
    ASSERT_EQ(companies.size(), 1u);
    // No company 42 was inserted, yet its task is still listed, with the bare number as its
    // identification.
    EXPECT_EQ(companies[0].CliID, "42");
}

TEST_P(FollowUpsTest, TheListsLookUpTheRowsTheirFieldsNeed) {
    // Number and ID differ: the follow-up links by Number 17, while the list shows ID 4711.
    insertRow(*data_, "Companies", {{"Number", 17}, {"ID", 4711}, {"Company", "Acme"}, {"Phone", "555"}});
    const int item = insertRow(*data_, "Agenda", {{"UserID", 5}, {"Date", QDate(2024, 3, 15)}, {"StartTime", QTime(10, 0)}}).toInt();
    // The follow-up is passed as a map and not stored; only the company and the agenda item are
    // looked up.
    const RelationFields r =
        LoadRelationFields(*data_, {{"CliType", 0}, {"IDComp", 17}, {"InOut", 0}, {"bDone", false}, {"AgendaID", item}});
    EXPECT_EQ(r.cliID.toInt(), 4711);
    EXPECT_EQ(r.cliname, "Acme");
    // The agenda item keeps date and time in two columns; they are joined here into one moment.
    EXPECT_EQ(r.Sheduled, QDateTime(QDate(2024, 3, 15), QTime(10, 0)));
    EXPECT_FALSE(r.TypeStr.isEmpty());
    const ParticipantFields p = LoadParticipantFields(*data_, kPartCompany, 17);
    EXPECT_EQ(p.PartName, "Acme");
    EXPECT_EQ(p.Phone1, "555");
    // No prospect was inserted: the type's text does not depend on finding the row. An unknown
    // type such as 5 gives an empty text.
    EXPECT_EQ(LoadParticipantFields(*data_, kPartProspect, 1).partTypeStr, "Prospect");
    EXPECT_TRUE(LoadParticipantFields(*data_, 5, 17).partTypeStr.isEmpty());
}

// Tests written with TEST_P do not run until they are instantiated; this names the fixture whose
// tests get their engines here.
VELDESK_INSTANTIATE_ENGINES(FollowUpsTest);

}  // namespace
