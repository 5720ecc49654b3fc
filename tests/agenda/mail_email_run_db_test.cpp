// The e-mail run: what each queue row holds in both modes (subject cut to the column, merged
// body, the attachment's name, the RTF attachment merged), nothing queued twice, the member's
// record only with his queue row, the address dialog's answer, and two desks on one group.
#include "agenda/mail_email_run.h"
#include "agenda/mail_queue.h"
#include "agenda/mail_runs.h"

#include "core/db/data_module.h"
#include "core/db/sql.h"
#include "core/db/table_rows.h"
#include "tests/support/test_db.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <atomic>

using namespace vd;
using namespace vd::test;

namespace {

// Gives each test an application folder of its own with an empty MailDocs and one mail group. The
// helpers fill the tables a run reads: members and their place in a group, documents, and files to
// attach.
class MailEmailRunTest : public DataTest {
protected:
    void SetUp() override {
        DataTest::SetUp();
        // The base SetUp may have skipped the test, and a skip there does not leave this function.
        if (IsSkipped()) return;
        ASSERT_TRUE(appDir_.isValid());
        // QTemporaryDir gives its path without a slash at the end, so one is added here.
        data_->AppDir = appDir_.path() + QLatin1Char('/');
        ASSERT_TRUE(QDir(appDir_.path()).mkdir("MailDocs"));
        // The portal password's tag, as the shipped tag table names it.
        execSql(d(), "DELETE FROM PrintFields WHERE ID = 117");
        execSql(d(), "INSERT INTO PrintFields (ID, Name) VALUES (117, 'MemberPortalPassword')");
        group_ = insertRow(*data_, "mailgroups", {{"Name", "Spring"}}).toInt();
    }
    int count(const QString& sql, const QVariantList& params = {}) { return scalar(d(), sql, params).toInt(); }
    // Writes both rows a run needs: the member and his place in the group. A group of 0 means the
    // fixture's own. The password is filled in so that a message leaking it would show.
    void member(int number, const QString& name, const QString& email, int group = 0) {
        insertRow(*data_, "Members", {{"Number", number}, {"Name", name}, {"Lastname", "Berg"}, {"EMail", email}, {"Sex", "0"},
                                      {"Password", "s3cret"}});
        insertRow(*data_, "mailgrmembers", {{"Group", group ? group : group_}, {"ClientID", number}});
    }
    int document(const QString& subject, const QString& body, const QString& attachment = {}, bool stopped = false) {
        return insertRow(*data_, "maildocs", {{"Group", group_}, {"Subject", subject}, {"Body", body}, {"attachment", attachment},
                                              {"StopSending", stopped}, {"Status", 0}})
            .toInt();
    }
    void file(const QString& name, const QByteArray& bytes) {
        QFile f(QDir(appDir_.path()).filePath("MailDocs/" + name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    // Builds a run in document mode. An empty fix means that there is no address dialog, and an
    // empty progress that nobody can stop the run.
    MailRunResult run(int doc, const std::function<QString(const MailRunMember&, const QString&)>& fix = {},
                      std::function<bool(int, int)> progress = {}) {
        MailRun r;
        r.group = group_;
        r.document = doc;
        r.progress = std::move(progress);
        return QueueMailRun(*data_, r, fix);
    }
    // The condition is always true and only carries the ORDER BY, so rows come back in the order
    // they were queued.
    std::vector<QVariantMap> queue() { return selectRows(*data_, "mailqueue", "1 = 1 ORDER BY ID", {}); }
    static QString text(const QVariantMap& row, const char* column) { return valueOf(row, column).toString(); }

    QTemporaryDir appDir_;
    int group_ = 0;
};

}  // namespace

TEST_P(MailEmailRunTest, EveryMemberWithAnAddressIsQueuedOnceAndRecorded) {
    member(1, "Ann", "ann@club.be");
    member(2, "Bo", "bo@club.be");  // the same household: an e-mail each
    member(3, "Cy", "");            // no address: not in an e-mail run
    // 200 characters against a column of 128: the check below expects the subject to be cut, not
    // the row to be refused.
    const QString subject = QString(200, QLatin1Char('s'));
    // The password tag is a known field and is replaced by nothing. The sentence therefore ends in
    // ": ." and does not show the raw tag.
    const int doc = document(subject, "Dear @[MemberFullName]@, your code: @[MemberPortalPassword]@.");
    const MailRunResult r = run(doc);
    EXPECT_EQ(r.message, kMsgMailRunDone);
    EXPECT_EQ(r.count, 2);
    const auto rows = queue();
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(text(rows[0], "email"), "ann@club.be");
    EXPECT_EQ(text(rows[0], "Subject"), subject.left(128));
    EXPECT_EQ(text(rows[0], "Body"), "Dear Ann Berg, your code: .");  // the password never in a message
    EXPECT_EQ(text(rows[0], "Fname"), "");
    EXPECT_FALSE(valueOf(rows[0], "parsed").toBool());
    EXPECT_EQ(text(rows[0], "attachment"), "");
    EXPECT_EQ(valueOf(rows[0], "MemberNo").toInt(), 1);
    EXPECT_EQ(valueOf(rows[0], "DocID").toInt(), doc);
    EXPECT_EQ(valueOf(rows[0], "SendState").toInt(), int(MailSendState::Waiting));
    EXPECT_EQ(text(rows[1], "email"), "bo@club.be");
    // One record for each queue row, and none for Cy, who has no address.
    EXPECT_EQ(count("SELECT COUNT(*) FROM mailmembdoc WHERE DocID = ?", {doc}), 2);
    // "E-mailed" waits for the sender's first message.
    EXPECT_EQ(count("SELECT COALESCE(Status, 0) FROM maildocs WHERE ID = ?", {doc}), 0);

    const MailRunResult again = run(doc);
    // A run that finds nobody left still ends with the normal message; only the count tells that
    // nothing was queued.
    EXPECT_EQ(again.message, kMsgMailRunDone);
    EXPECT_EQ(again.count, 0);
    EXPECT_EQ(queue().size(), 2u);
    EXPECT_EQ(count("SELECT COUNT(*) FROM mailmembdoc"), 2);
}

TEST_P(MailEmailRunTest, AttachmentsByKindAndEachFileReadOnce) {
    member(1, "Ann", "ann@club.be");
    // Braces open and close groups in RTF, so this name would break the letter if it were merged
    // as it stands.
    member(2, "Bo{x}", "bo@club.be");
    file("5_price.pdf", "%PDF-1.4");
    // The mixed case in the extension shows that the RTF kind is recognised whatever its letters.
    file("6_letter.Rtf", "{\\rtf1 Hello @[MemberFullName]@ @[MemberPortalPassword]@}");
    struct Case {
        const char* attachment;
        bool parsed;
    } cases[] = {{"5_price.pdf", false}, {"6_letter.Rtf", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.attachment);
        const int doc = document("News", "Hi", c.attachment);
        // Once the first member is queued the file is gone: the run has read it already.
        const auto progress = [&](int position, int) {
            if (position == 1) QFile::rename(QDir(appDir_.path()).filePath(QString("MailDocs/") + c.attachment),
                                            QDir(appDir_.path()).filePath("away"));
            return true;
        };
        // Both members are queued although the file was moved away after the first, so the second
        // can only have come from what was read before.
        EXPECT_EQ(run(doc, {}, progress).count, 2);
        // The file is put back before the next case. QFile::rename does not overwrite, so a file
        // left under "away" would make the next case's move fail.
        QFile::rename(QDir(appDir_.path()).filePath("away"), QDir(appDir_.path()).filePath(QString("MailDocs/") + c.attachment));
        // The same two members are queued for both documents, so the rows are picked by document.
        const auto rows = selectRows(*data_, "mailqueue", "DocID = ? ORDER BY ID", {doc});
        ASSERT_EQ(rows.size(), 2u);
        EXPECT_EQ(text(rows[0], "Fname"), c.attachment);
        EXPECT_EQ(valueOf(rows[0], "parsed").toBool(), c.parsed);
        if (c.parsed) {
            // The password tag is emptied in the attachment too, which leaves the blank before the
            // closing brace.
            EXPECT_EQ(text(rows[0], "attachment"), "{\\rtf1 Hello Ann Berg }");
            EXPECT_EQ(text(rows[1], "attachment"), "{\\rtf1 Hello Bo\\{x\\} Berg }");  // a member's text stays text
        } else {
            // For a PDF the row carries only the file's name; the content column stays empty.
            EXPECT_EQ(text(rows[0], "attachment"), "");
        }
    }
}

TEST_P(MailEmailRunTest, AStoppedDocumentOrAnUnreadableAttachmentQueuesNothing) {
    member(1, "Ann", "ann@club.be");
    const int stopped = document("News", "Hi", "", true);
    // A stopped document ends with a message, while an attachment that cannot be used ends with an
    // exception.
    EXPECT_EQ(run(stopped).message, kMsgMailDocStopped);
    const int missing = document("News", "Hi", "7_gone.rtf");
    EXPECT_THROW(run(missing), std::runtime_error);
    // This file exists and could be read through the path below, so the run refuses it for the
    // path in its name and not because it is missing.
    file("secret.rtf", "{\\rtf1 not for mail}");
    const int outside = document("News", "Hi", "../MailDocs/secret.rtf");  // a stored name with a path
    EXPECT_THROW(run(outside), std::runtime_error);
    file("price.pdf", "%PDF-1.4");
    // A PDF is not merged into the row, but its name is checked all the same before anything is
    // queued.
    EXPECT_THROW(run(document("News", "Hi", "../MailDocs/price.pdf")), std::runtime_error);  // the sender would attach it
    EXPECT_EQ(count("SELECT COUNT(*) FROM mailqueue"), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM mailmembdoc"), 0);
}

TEST_P(MailEmailRunTest, AnAddressThatFailsTheCheckGoesThroughTheDialog) {
    // In the last case a null answer means that the dialog must not be asked at all, unlike an
    // empty answer, which means that it was closed.
    struct Case {
        const char* stored;
        const char* answer;  // what the dialog gives back; empty: closed
        const char* queued;  // empty: skipped, and no record
    } cases[] = {
        {"a@b.c\r\nBcc: x@y.z", "fixed@club.be", "fixed@club.be"},
        {"a@b.c,x@y.z", "", ""},
        {"Ann <a@b.c>", "still wrong", ""},  // an answer still failing the check is not queued either
        {"ann@club.be", nullptr, "ann@club.be"},  // passes: no dialog
    };
    // "@club.be" has 8 characters, so the address has 129 where 128 fit.
    const QString longAddress = QString(121, QLatin1Char('a')) + "@club.be";  // one longer than the column
    int number = 0;
    // The members are numbered from 1 in the order of the cases, so the dialog finds its case at
    // number - 1. The long address comes after them as number 5.
    for (const Case& c : cases) member(++number, "M", QString::fromUtf8(c.stored));
    member(++number, "Long", longAddress);
    const int doc = document("News", "Hi");
    QStringList offered;
    const auto fix = [&](const MailRunMember& m, const QString& address) {
        offered << address;
        if (m.number > int(std::size(cases))) return QString();
        // If the dialog is asked for the address that passes, this answer would be queued in its
        // place and fail the check on it below.
        return QString::fromUtf8(cases[m.number - 1].answer ? cases[m.number - 1].answer : "unexpected@club.be");
    };
    // Two are queued: the first case with the corrected address and the last with its own.
    EXPECT_EQ(run(doc, fix).count, 2);
    EXPECT_EQ(offered, (QStringList{cases[0].stored, cases[1].stored, cases[2].stored, longAddress}));
    for (int i = 0; i < int(std::size(cases)); ++i) {
        SCOPED_TRACE(cases[i].stored);
        const auto rows = selectRows(*data_, "mailqueue", "MemberNo = ?", {i + 1});
        const bool queued = *cases[i].queued != 0;
        ASSERT_EQ(rows.size(), queued ? 1u : 0u);
        if (queued) {
            EXPECT_EQ(text(rows[0], "email"), cases[i].queued);
        }
        EXPECT_EQ(count("SELECT COUNT(*) FROM mailmembdoc WHERE ClientID = ?", {i + 1}), queued ? 1 : 0);
    }
    // The next run offers the dialog again to those it skipped, and only to them.
    offered.clear();
    // The corrected member already has his queue row and record, so he is not offered again even
    // though his stored address still fails the check.
    EXPECT_EQ(run(doc, fix).count, 0);
    EXPECT_EQ(offered, (QStringList{cases[1].stored, cases[2].stored, longAddress}));
    // Without a dialog a failing address is skipped.
    EXPECT_EQ(run(doc).count, 0);
}

TEST_P(MailEmailRunTest, AnErrorInAMembersStepLeavesNeitherHisQueueRowNorHisRecord) {
    member(1, "Ann", "ann@club.be");
    member(2, "Bo", "bo@club.be");
    member(3, "Cy", "cy@club.be");
    const int doc = document("News", "Hi");
    // Makes the database itself refuse member 2's queue row. PostgreSQL needs a function behind
    // the trigger, while SQLite takes the statement directly.
    if (data_->dialect().isPostgres()) {
        execSql(d(), "CREATE OR REPLACE FUNCTION refuse_two() RETURNS trigger AS $$ BEGIN "
                     "IF NEW.memberno = 2 THEN RAISE EXCEPTION 'refused'; END IF; RETURN NEW; END $$ LANGUAGE plpgsql");
        execSql(d(), "CREATE TRIGGER refuse_two BEFORE INSERT ON mailqueue FOR EACH ROW EXECUTE FUNCTION refuse_two()");
    } else {
        execSql(d(), "CREATE TRIGGER refuse_two BEFORE INSERT ON mailqueue WHEN NEW.MemberNo = 2 "
                     "BEGIN SELECT RAISE(ABORT, 'refused'); END");
    }
    try {
        run(doc);
        ADD_FAILURE() << "the run did not fail";
    } catch (const MailQueueRunFailed& failed) {
        // The exception carries the number queued before the failure, here Ann alone.
        EXPECT_EQ(failed.queued, 1);
    }
    EXPECT_EQ(count("SELECT COUNT(*) FROM mailqueue WHERE MemberNo = 1"), 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM mailmembdoc WHERE ClientID = 1"), 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM mailqueue WHERE MemberNo = 2"), 0);
    // A record without a queue row would be the worse half to leave: the next run would pass the
    // member over and he would get no e-mail.
    EXPECT_EQ(count("SELECT COUNT(*) FROM mailmembdoc WHERE ClientID = 2"), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM mailqueue WHERE MemberNo = 3"), 0);  // the run ended there
    // PostgreSQL requires the table's name when a trigger is dropped; SQLite does not accept it.
    execSql(d(), "DROP TRIGGER refuse_two" + QString(data_->dialect().isPostgres() ? " ON mailqueue" : ""));
    // The rerun takes up members 2 and 3 and leaves Ann's row alone, which makes three in all.
    EXPECT_EQ(run(doc).count, 2);
    EXPECT_EQ(count("SELECT COUNT(*) FROM mailqueue"), 3);
}

TEST_P(MailEmailRunTest, TheStopButtonEndsTheRunAfterTheCurrentMember) {
    for (int n = 1; n <= 3; ++n) member(n, "M", QString("m%1@club.be").arg(n));
    const int doc = document("News", "Hi");
    // The answer is true at position 1 and false at position 2. Member 2 is already queued by
    // then, so the run ends with two and the next one finds only member 3.
    EXPECT_EQ(run(doc, {}, [](int position, int) { return position < 2; }).count, 2);
    EXPECT_EQ(run(doc).count, 1);
}

TEST_P(MailEmailRunTest, UserModeTakesEachRowsFollowUpDefinition) {
    // In this mode subject, body and attachment come from the plan of the member's task and not
    // from a mail document. The task's IType and FollowID point to the plan row with that IType
    // and Nr.
    const int type = insertRow(*data_, "InscrTypes", {{"Name", "Fitness"}}).toInt();
    insertRow(*data_, "InsTypeFollowUps", {{"IType", type}, {"Nr", 1}, {"TaskType", 1}, {"Descr", "Welcome"},
                                           {"MailBody", "Hi @[MemberFullName]@"}, {"Docname", "3_plan.rtf"}});
    insertRow(*data_, "InsTypeFollowUps", {{"IType", type}, {"Nr", 2}, {"TaskType", 1}, {"Descr", "Call"}, {"MailBody", "Bye"},
                                           {"Docname", ""}});
    file("3_plan.rtf", "{\\rtf1 Plan of @[MemberFullName]@}");
    const int userGroup = insertRow(*data_, "mailgroups", {{"Name", "mine"}, {"UserID", 7}}).toInt();
    const auto task = [&](int client, int step) {
        return insertRow(*data_, "GeneratedTasks", {{"UserID", 7}, {"ClientID", client}, {"IType", type}, {"FollowID", step}, {"Done", false}})
            .toInt();
    };
    // Adds a member and his group row with its task; a Status of 1 means that the row has been
    // dealt with.
    const auto row = [&](int number, const QString& name, int taskId, int status) {
        insertRow(*data_, "Members", {{"Number", number}, {"Name", name}, {"Lastname", "Berg"}, {"EMail", name.toLower() + "@club.be"}});
        return insertRow(*data_, "mailgrmembers", {{"Group", userGroup}, {"ClientID", number}, {"TaskID", taskId}, {"Status", status}}).toInt();
    };
    const int t1 = task(1, 1), t2 = task(2, 2);
    const int r1 = row(1, "Ann", t1, 0);
    const int r2 = row(2, "Bo", t2, 0);
    const int r3 = row(3, "Cy", task(3, 1), 1);  // handled already
    const int r4 = row(4, "Di", 0, 0);           // no task
    const int r5 = row(5, "Ed", task(5, 9), 0);  // no such plan step
    MailRun r;
    // Setting the user chooses this mode. No document is set, so the queue rows carry DocID 0.
    r.user = 7;
    r.group = userGroup;
    // Only Ann and Bo are left: row 3 is handled, row 4 has no task, and row 5 asks for step 9
    // where the plan has 1 and 2.
    EXPECT_EQ(QueueMailRun(*data_, r, {}).count, 2);
    const auto rows = queue();
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(text(rows[0], "email"), "ann@club.be");
    EXPECT_EQ(text(rows[0], "Subject"), "Welcome");
    EXPECT_EQ(text(rows[0], "Body"), "Hi Ann Berg");
    // Here the name is stored with two semicolons before it, where document mode stores the bare
    // name. A step without a file gets an empty text, without the semicolons.
    EXPECT_EQ(text(rows[0], "Fname"), ";;3_plan.rtf");
    EXPECT_TRUE(valueOf(rows[0], "parsed").toBool());
    EXPECT_EQ(text(rows[0], "attachment"), "{\\rtf1 Plan of Ann Berg}");
    EXPECT_EQ(valueOf(rows[0], "DocID").toInt(), 0);
    EXPECT_EQ(text(rows[1], "Subject"), "Call");
    EXPECT_EQ(text(rows[1], "Fname"), "");
    EXPECT_FALSE(valueOf(rows[1], "parsed").toBool());
    // The two queued rows are marked as handled and the third keeps its mark. Rows 4 and 5 were
    // passed over and stay at 0.
    for (int id : {r1, r2, r3}) EXPECT_EQ(count("SELECT Status FROM mailgrmembers WHERE ID = ?", {id}), 1) << id;
    for (int id : {r4, r5}) EXPECT_EQ(count("SELECT COALESCE(Status, 0) FROM mailgrmembers WHERE ID = ?", {id}), 0) << id;
    EXPECT_EQ(count("SELECT COUNT(*) FROM GeneratedTasks WHERE ID IN (?, ?) AND Done = ?", {t1, t2, true}), 2);
    // This mode writes no document records: the row's Status and the task's Done keep a member
    // from being queued twice, as the second run below shows.
    EXPECT_EQ(count("SELECT COUNT(*) FROM mailmembdoc"), 0);
    EXPECT_EQ(QueueMailRun(*data_, r, {}).count, 0);
    EXPECT_EQ(queue().size(), 2u);
}

TEST_P(MailEmailRunTest, TwoDesksRunningOneGroupQueueEachMemberOnce) {
    for (int n = 1; n <= 20; ++n) member(n, "M", QString("m%1@club.be").arg(n));
    const int doc = document("News", "Hi @[MemberFullName]@");
    QString failures[2];
    // Both desks add to this total from their own runs, possibly at the same moment, so it must be
    // atomic.
    std::atomic<int> queued{0};
    runOnDesks(db(), 2, failures, [&](TData& data, int) {
        // Each desk gets its own data module, while the fixture set the temporary folder only on
        // data_, so the path is handed over here.
        data.AppDir = data_->AppDir;
        MailRun r;
        r.group = group_;
        r.document = doc;
        queued += QueueMailRun(data, r, {}).count;
    });
    EXPECT_TRUE(failures[0].isEmpty()) << failures[0].toStdString();
    EXPECT_TRUE(failures[1].isEmpty()) << failures[1].toStdString();
    // How the members are split between the desks does not matter; the two counts must add up to
    // 20.
    EXPECT_EQ(queued.load(), 20);
    EXPECT_EQ(count("SELECT COUNT(*) FROM mailqueue"), 20);
    // Together with the total above this shows that no member was queued twice while another was
    // left out.
    EXPECT_EQ(count("SELECT COUNT(DISTINCT MemberNo) FROM mailqueue"), 20);
    EXPECT_EQ(count("SELECT COUNT(*) FROM mailmembdoc"), 20);
}

VELDESK_INSTANTIATE_ENGINES(MailEmailRunTest);
