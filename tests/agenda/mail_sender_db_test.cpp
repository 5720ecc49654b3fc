// The mail sender over the queue: each row claimed by one sender only, marked by the server's
// answer (sent, retried after 4xx, failed after 5xx), the document's "e-mailed" bit with its
// first sent message, claims of an ended sender left uncertain and never resent; and against a
// real SMTP server on a loopback port: a queue written before a restart goes after it once, two
// workstations sending at once deliver each message once, AUTH with the account, a line that
// starts with a dot arrives intact, a name with a line break stays one recipient.
#include "agenda/mail_queue.h"
#include "agenda/mail_runs.h"
#include "agenda/mail_sender.h"

#include "core/db/data_module.h"
#include "core/db/sql.h"
#include "core/db/table_rows.h"
#include "platform/smtp_client.h"
#include "tests/support/smtp_sink.h"
#include "tests/support/test_db.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <map>
#include <set>

using namespace vd;
using namespace vd::test;

namespace {

// Queues mail rows in a test database, runs the sender over them and compares the row states with
// what the receiving side recorded. Rules about marking, batches and claims use a recording client
// with scripted answers, so no network is needed; the later tests put a curl client in front of a
// loopback server and read back what arrived. A run is identified by the claimer text in its
// settings, so a test plays a second run or another desk by changing that text, and plays the
// passing of time by setting the settings' clock. The raw SendState numbers in the SQL are 0
// waiting, 1 claimed, 2 sent and 4 uncertain.
const QString kUser = QStringLiteral("club-mailer");
const QString kPassword = QStringLiteral("s3cret-pw");
const QString kSinkScript = QStringLiteral(VELDESK_SOURCE_DIR "/tests/support/smtp_sink.py");

// Builds on the base fixture's data module and connection. The helpers read through data_ and d()
// at the moment of the call, so they also work after a test has replaced the data module.
class MailSenderTest : public DataTest {
protected:
    int count(const QString& sql, const QVariantList& params = {}) { return scalar(d(), sql, params).toInt(); }
    // Returns the new row's ID, which row() and the expected Message-IDs need. The member number
    // is also the last part of that Message-ID, so tests give their rows different members.
    int enqueue(const QString& email, int member = 0, int document = 0, const QString& body = QStringLiteral("Hello"),
                const QString& fname = QString(), bool parsed = false, const QString& attachment = QString()) {
        QueuedMail m;
        m.email = email;
        m.subject = QStringLiteral("News for member %1").arg(member);
        m.body = body;
        m.fname = fname;
        m.parsed = parsed;
        m.attachment = attachment;
        m.member = member;
        m.document = document;
        return EnqueueMail(*data_, m);
    }
    // The batch of 20 is larger than the queues of the tests that leave it alone, so there the
    // batch never limits a run. The clock is not set here; tests that depend on the age of a claim
    // set it themselves.
    MailSenderSettings settings(const QString& claimer = QStringLiteral("desk1 run 1")) const {
        MailSenderSettings s;
        s.returnAddress = QStringLiteral("info@club.example");
        s.batch = 20;
        // The same folder in which the restart test writes its PDF; a plain file name in a queued
        // row is looked up there.
        s.attachmentFolder = QDir(db().appDir()).filePath(QStringLiteral("MailDocs"));
        s.claimer = claimer;
        s.host = QStringLiteral("desk1");
        return s;
    }
    TestDatabase& db() const { return *db_; }
    // Reads the row anew on every call, so it shows the state after the latest run. The result is
    // dereferenced without a check, so the ID must belong to an existing row.
    QueueRow row(int id) { return *ReadQueueRow(*data_, id, d()); }
    int docStatus(int doc) { return count(QStringLiteral("SELECT COALESCE(Status, 0) FROM maildocs WHERE ID = ?"), {doc}); }
    SmtpAccount account(const SmtpSink& sink) const { return {sink.url(), kUser, kPassword, 30}; }
};

TEST_P(MailSenderTest, EachRowIsMarkedByTheServersAnswer) {
    // The status starts at 2 so that the check for 3 further on proves a bit was added (2 | 1 =
    // 3); a sender that simply wrote 1 would fail it.
    insertRow(*data_, "maildocs", {{"ID", 7}, {"Subject", "News"}, {"Status", 2}});
    const int first = enqueue(QStringLiteral("a@members.example"), 11, 7);
    const int later = enqueue(QStringLiteral("b@members.example"), 12, 7);
    const int refused = enqueue(QStringLiteral("c@members.example"), 13, 7);
    // No file of this name exists in the attachment folder, so the row fails on the sender's own
    // check. It needs no server answer, which is why three answers are enough for four rows.
    const int userMode = enqueue(QStringLiteral("d@members.example"), 14, 0, QStringLiteral("Hi"), QStringLiteral(";;missing.pdf"));
    RecordingSmtpClient client;
    // The answers are used in queue order: 451 for the first row, 250 for the second, 550 for the
    // third. Once they are used up the client accepts, which the second run below relies on.
    client.answers = {{SmtpOutcome::Transient, 451, QStringLiteral("451 4.3.0 Try again later")},
                      {SmtpOutcome::Sent, 250, QStringLiteral("250 OK queued")},
                      {SmtpOutcome::Permanent, 550, QStringLiteral("550 5.1.1 No such mailbox")}};
    const MailSenderReport r = RunMailSender(*data_, client, settings(), d());
    EXPECT_EQ(r.sent, 1);
    EXPECT_EQ(r.retried, 1);
    EXPECT_EQ(r.failed, 2);  // the 5xx and the missing attachment file
    // The list holds the rows that failed for good. The 451 row is not in it, because it goes back
    // to waiting and needs nobody's attention yet.
    ASSERT_EQ(r.problems.size(), 2u);
    EXPECT_EQ(r.problems[0].answer, QStringLiteral("550 5.1.1 No such mailbox"));

    EXPECT_EQ(row(first).state, MailSendState::Waiting);
    EXPECT_EQ(row(first).tries, 1);
    // The claim must be cleared along with the return to waiting, since the next run has another
    // claimer text and has to be able to take the row.
    EXPECT_TRUE(row(first).claimedBy.isEmpty());
    EXPECT_EQ(row(later).state, MailSendState::Sent);
    EXPECT_EQ(row(later).lastAnswer, QStringLiteral("250 OK queued"));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM mailqueue WHERE ID = ? AND SentAt IS NOT NULL"), {later}), 1);
    EXPECT_EQ(row(refused).state, MailSendState::Failed);
    EXPECT_EQ(row(refused).lastAnswer, QStringLiteral("550 5.1.1 No such mailbox"));
    EXPECT_EQ(row(userMode).state, MailSendState::Failed);
    EXPECT_EQ(row(userMode).lastAnswer, QStringLiteral("attachment not found or not allowed: missing.pdf"));
    // The document counts as e-mailed once a first message of it went; its other bit stays.
    EXPECT_EQ(docStatus(7), 3);
    // The client records accepted messages only, so the 451 and 550 attempts leave no entry here.
    ASSERT_EQ(client.sent.size(), 1u);
    EXPECT_EQ(client.sent[0].to, QStringLiteral("b@members.example"));
    EXPECT_EQ(client.sent[0].from, QStringLiteral("info@club.example"));
    EXPECT_TRUE(client.sent[0].message.contains(QByteArray("Message-ID: <mailqueue-") + QByteArray::number(later) + ".12@club.example>"));

    // The next run tries the 4xx row again (the same Message-ID) and nothing else.
    const MailSenderReport again = RunMailSender(*data_, client, settings(QStringLiteral("desk1 run 2")), d());
    EXPECT_EQ(again.sent, 1);
    EXPECT_EQ(again.failed, 0);
    EXPECT_EQ(row(first).state, MailSendState::Sent);
    EXPECT_EQ(row(first).tries, 2);
    ASSERT_EQ(client.sent.size(), 2u);
    EXPECT_TRUE(client.sent[1].message.contains(QByteArray("Message-ID: <mailqueue-") + QByteArray::number(first) + ".11@club.example>"));
    // One further run finds nothing: two rows are sent and two have failed, and a failed row is
    // final and not picked up again.
    EXPECT_EQ(RunMailSender(*data_, client, settings(QStringLiteral("desk1 run 3")), d()).sent, 0);
}

TEST_P(MailSenderTest, ARunTakesItsBatchInQueueOrder) {
    std::vector<int> ids;
    for (int i = 0; i < 5; ++i) ids.push_back(enqueue(QStringLiteral("m%1@members.example").arg(i), i + 1));
    RecordingSmtpClient client;
    MailSenderSettings s = settings();
    // Two of the five rows fit in the run, so 5 - 2 = 3 must still be waiting, and the two that
    // went must be the oldest.
    s.batch = 2;
    EXPECT_EQ(RunMailSender(*data_, client, s, d()).sent, 2);
    ASSERT_EQ(client.sent.size(), 2u);
    EXPECT_EQ(client.sent[0].to, QStringLiteral("m0@members.example"));
    EXPECT_EQ(client.sent[1].to, QStringLiteral("m1@members.example"));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM mailqueue WHERE SendState = 0")), 3);
    // No return address: nothing is claimed, the rows wait.
    s.returnAddress = QStringLiteral("club\r\nBcc: x@y.z");
    const MailSenderReport none = RunMailSender(*data_, client, s, d());
    EXPECT_FALSE(none.problem.isEmpty());
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM mailqueue WHERE SendState = 0")), 3);
}

// The claim is a conditional update: of two connections only one takes the row, and only the
// claimer can mark it.
TEST_P(MailSenderTest, OnlyOneConnectionClaimsARow) {
    const int id = enqueue(QStringLiteral("a@members.example"), 1);
    // A second connection is needed because the claim has to hold between separate database
    // sessions, not just between two calls on the same one.
    QSqlDatabase other = data_->connectionForThread(QStringLiteral("desk2"));
    const QDateTime now = QDateTime::currentDateTime();
    EXPECT_TRUE(ClaimQueuedMail(*data_, id, QStringLiteral("desk2 run 1"), now, other));
    EXPECT_FALSE(ClaimQueuedMail(*data_, id, QStringLiteral("desk1 run 1"), now, d()));
    // Marking checks the claimer as well as the ID. The call returns false and the row keeps both
    // its state and its owner, as the next two checks show.
    EXPECT_FALSE(FinishQueuedMail(*data_, id, QStringLiteral("desk1 run 1"), MailSendState::Sent, "250", now, d()));
    EXPECT_EQ(row(id).state, MailSendState::Claimed);
    EXPECT_EQ(row(id).claimedBy, QStringLiteral("desk2 run 1"));
    RecordingSmtpClient client;
    EXPECT_EQ(RunMailSender(*data_, client, settings(), d()).sent, 0);
    EXPECT_TRUE(client.sent.empty());
    // That the owner can still mark its row proves the run in between left the claim alone: a
    // claim made just now is neither taken over nor turned uncertain.
    EXPECT_TRUE(FinishQueuedMail(*data_, id, QStringLiteral("desk2 run 1"), MailSendState::Sent, "250 OK", now, other));
    EXPECT_EQ(row(id).state, MailSendState::Sent);
}

// A sender that ended between claim and mark: its claim stays claimed while it may still be
// working, then shows as uncertain; no run sends that row again.
TEST_P(MailSenderTest, AClaimOfAnEndedSenderBecomesUncertainAndIsNotResent) {
    const int abandoned = enqueue(QStringLiteral("a@members.example"), 1);
    const int recent = enqueue(QStringLiteral("b@members.example"), 2);
    const int waiting = enqueue(QStringLiteral("c@members.example"), 3);
    const QDateTime now = QDateTime::currentDateTime();
    // One claim is 45 minutes old and the other one minute, so they lie on either side of the age
    // at which a claim counts as abandoned. A change of that limit must stay between the two, or
    // this test has to change with it.
    ASSERT_TRUE(ClaimQueuedMail(*data_, abandoned, QStringLiteral("desk9 run 4"), now.addSecs(-45 * 60), d()));
    ASSERT_TRUE(ClaimQueuedMail(*data_, recent, QStringLiteral("desk8 run 2"), now.addSecs(-60), d()));
    RecordingSmtpClient client;
    MailSenderSettings s = settings();
    s.now = now;
    const MailSenderReport r = RunMailSender(*data_, client, s, d());
    EXPECT_EQ(r.sent, 1);
    EXPECT_EQ(r.uncertain, 1);
    ASSERT_EQ(client.sent.size(), 1u);
    EXPECT_EQ(client.sent[0].to, QStringLiteral("c@members.example"));
    EXPECT_EQ(row(abandoned).state, MailSendState::Uncertain);
    // An uncertain row carries a text of its own, although no server answer was ever stored for
    // it.
    EXPECT_FALSE(row(abandoned).lastAnswer.isEmpty());
    EXPECT_EQ(row(recent).state, MailSendState::Claimed);
    EXPECT_EQ(row(waiting).state, MailSendState::Sent);
    // An hour later the recent claim is 3600 + 60 seconds old, 61 minutes, and passes the limit
    // too. It turns uncertain without being sent.
    s.now = now.addSecs(3600);
    EXPECT_EQ(RunMailSender(*data_, client, s, d()).sent, 0);
    EXPECT_EQ(client.sent.size(), 1u);
    EXPECT_EQ(row(recent).state, MailSendState::Uncertain);
}

// The program ends in the middle of a run (here: the client throws on its third message): the
// rows it claimed stay claimed, the two the server took among them are never sent again, nor
// is any other row of that claim; the rows after it go with the next run.
TEST_P(MailSenderTest, ASenderEndedBetweenClaimAndMarkSendsNoSecondCopy) {
    for (int i = 0; i < 14; ++i) enqueue(QStringLiteral("m%1@members.example").arg(i), i + 1);
    struct EndingClient : RecordingSmtpClient {
        SmtpResult send(const QString& from, const QString& to, const QByteArray& message) override {
            // Throws before the base class records anything, so the interrupted third message is
            // not in the list and the client ends with exactly two accepted messages.
            if (sent.size() == 2) throw std::runtime_error("the program ended");
            return RecordingSmtpClient::send(from, to, message);
        }
    } ending;
    const QDateTime now = QDateTime::currentDateTime();
    MailSenderSettings s = settings(QStringLiteral("desk1 run 1"));
    s.now = now;
    EXPECT_THROW(RunMailSender(*data_, ending, s, d()), std::runtime_error);
    // The number of rows claimed together is the sender's own choice, so it is counted instead of
    // assumed. It is at least 3: the two accepted messages, whose marks were not written yet, and
    // the one under way.
    const int claimed = count(QStringLiteral("SELECT COUNT(*) FROM mailqueue WHERE SendState = 1"));
    EXPECT_GE(claimed, 3);
    RecordingSmtpClient next;
    s.claimer = QStringLiteral("desk1 run 2");
    // The clock moves an hour on so that the first run's claims are old enough to become
    // uncertain; at the original time they would still count as being worked on.
    s.now = now.addSecs(3600);
    const MailSenderReport r = RunMailSender(*data_, next, s, d());
    EXPECT_EQ(r.uncertain, claimed);
    EXPECT_EQ(r.sent, 14 - claimed);
    std::map<QString, int> copies;
    // The cast gives both pointers one type; a braced list with two different pointer types cannot
    // be looped over.
    for (const auto* c : {static_cast<RecordingSmtpClient*>(&ending), &next})
        for (const auto& m : c->sent) ++copies[m.to];
    // Two messages from the ended run plus every row it had not claimed. Had it claimed 10, the
    // next run would send 4 and 6 addresses would have one copy each.
    EXPECT_EQ(int(copies.size()), 2 + 14 - claimed);
    for (const auto& [to, n] : copies) EXPECT_EQ(n, 1) << to.toStdString();
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM mailqueue WHERE SendState = 4")), claimed);
}

// The real path: libcurl to a server on a loopback port that demands AUTH.
TEST_P(MailSenderTest, AQueueWrittenBeforeARestartGoesAfterItOnce) {
    SmtpSink sink(kSinkScript, kUser, kPassword);
    // Port 0 means the server script did not come up, for example because its Python module is
    // absent. The test is then skipped, as it could say nothing about the sender.
    if (sink.port() == 0) GTEST_SKIP() << "the loopback SMTP server (python3-aiosmtpd) did not start";
    QDir().mkpath(QDir(db().appDir()).filePath(QStringLiteral("MailDocs")));
    // The content is 9 + 300 = 309 bytes and runs through all byte values, including zero, line
    // breaks and values above 127, so an attachment treated as text would arrive with another
    // size.
    QByteArray pdf("%PDF-1.4\n");
    for (int i = 0; i < 300; ++i) pdf += char(i % 256);
    {
        // The inner block closes the file, and so flushes it, before the sender reads it.
        QFile f(QDir(db().appDir()).filePath(QStringLiteral("MailDocs/3_price.pdf")));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(pdf);
    }
    insertRow(*data_, "Members", {{"Number", 1234}, {"Name", "A\r\nBcc: x@y.z"}, {"Lastname", "Peeters"}});
    // In SMTP a line with a single dot ends the message, so leading dots must be doubled on the
    // way out and restored by the server. Without that the text would stop after "Dear Anna,".
    const int dotted = enqueue(QStringLiteral("anna@members.example"), 1234, 0,
                               QStringLiteral("Dear Anna,\n.\n.hidden line\n..two dots\nEnd"));
    const int withPdf = enqueue(QStringLiteral("bert@members.example"), 2, 0, QStringLiteral("Price list"), QStringLiteral("3_price.pdf"));
    // Here the row itself carries the attachment's content, and the text after the two semicolons
    // is the name it gets. No file called welcome.rtf is put in the folder.
    const int withRtf = enqueue(QStringLiteral("cleo@members.example"), 3, 0, QStringLiteral("Letter"), QStringLiteral(";;welcome.rtf"),
                                true, QStringLiteral("{\\rtf1 Welcome Cleo\\par}"));
    const int later = enqueue(QStringLiteral("temp@members.example"), 4);
    const int refused = enqueue(QStringLiteral("perm@members.example"), 5);

    // The program ends and starts again: a new data module on the same database.
    data_.reset();
    data_ = db().openData();
    {
        CurlSmtpClient client(account(sink));
        const MailSenderReport r = RunMailSender(*data_, client, settings(), d());
        EXPECT_EQ(r.sent, 3) << r.problem.toStdString();
        EXPECT_EQ(r.retried, 1);
        EXPECT_EQ(r.failed, 1);
    }
    EXPECT_EQ(row(later).state, MailSendState::Waiting);
    EXPECT_TRUE(row(later).lastAnswer.startsWith(QStringLiteral("451"))) << row(later).lastAnswer.toStdString();
    EXPECT_EQ(row(refused).state, MailSendState::Failed);
    EXPECT_TRUE(row(refused).lastAnswer.startsWith(QStringLiteral("550"))) << row(refused).lastAnswer.toStdString();
    for (int id : {dotted, withPdf, withRtf}) EXPECT_EQ(row(id).state, MailSendState::Sent) << id;
    {
        // Another run: the 4xx row is tried again, nothing sent goes twice.
        CurlSmtpClient client(account(sink));
        // Nothing is sent, yet the count of tries goes to 2 below: the waiting row was offered
        // again and got its temporary refusal a second time.
        EXPECT_EQ(RunMailSender(*data_, client, settings(QStringLiteral("desk1 run 2")), d()).sent, 0);
    }
    EXPECT_EQ(row(later).tries, 2);

    const std::vector<QJsonObject> got = sink.read();
    ASSERT_EQ(got.size(), 3u);
    std::map<QString, QJsonObject> byId;
    for (const QJsonObject& m : got) byId[m.value("message_id").toString()] = m;
    // The map merges equal IDs, so three entries for three messages shows that the IDs differ.
    ASSERT_EQ(byId.size(), 3u);
    const QJsonObject anna = byId[QStringLiteral("<mailqueue-%1.1234@club.example>").arg(dotted)];
    // Line ends become CR LF and the text gets a closing one, while the dots are exactly those
    // that were queued.
    EXPECT_EQ(anna.value("body").toString(), QStringLiteral("Dear Anna,\r\n.\r\n.hidden line\r\n..two dots\r\nEnd\r\n"));
    EXPECT_EQ(anna.value("to_count").toInt(), 1);
    // The line break in the name has become one space and the whole name is quoted, so "Bcc:"
    // stays part of the name and starts no header of its own.
    EXPECT_EQ(anna.value("to").toString(), QStringLiteral("\"A Bcc: x@y.z Peeters\" <anna@members.example>"));
    const QJsonObject envelope = anna.value("envelope").toObject();
    EXPECT_EQ(envelope.value("user").toString(), kUser);
    EXPECT_EQ(envelope.value("from").toString(), QStringLiteral("info@club.example"));
    EXPECT_EQ(envelope.value("to").toArray(), QJsonArray({QStringLiteral("anna@members.example")}));
    const QJsonArray pdfParts = byId[QStringLiteral("<mailqueue-%1.2@club.example>").arg(withPdf)].value("attachments").toArray();
    ASSERT_EQ(pdfParts.size(), 1);
    EXPECT_EQ(pdfParts[0].toObject().value("filename").toString(), QStringLiteral("3_price.pdf"));
    EXPECT_EQ(pdfParts[0].toObject().value("type").toString(), QStringLiteral("application/pdf"));
    EXPECT_EQ(pdfParts[0].toObject().value("size").toInt(), pdf.size());
    const QJsonArray rtfParts = byId[QStringLiteral("<mailqueue-%1.3@club.example>").arg(withRtf)].value("attachments").toArray();
    ASSERT_EQ(rtfParts.size(), 1);
    EXPECT_EQ(rtfParts[0].toObject().value("filename").toString(), QStringLiteral("welcome.rtf"));
    EXPECT_EQ(rtfParts[0].toObject().value("type").toString(), QStringLiteral("application/rtf"));
}

TEST_P(MailSenderTest, AWrongPasswordSendsNothingAndKeepsTheRowsWaiting) {
    SmtpSink sink(kSinkScript, kUser, kPassword);
    if (sink.port() == 0) GTEST_SKIP() << "the loopback SMTP server (python3-aiosmtpd) did not start";
    const int a = enqueue(QStringLiteral("a@members.example"), 1);
    enqueue(QStringLiteral("b@members.example"), 2);
    CurlSmtpClient client({sink.url(), kUser, QStringLiteral("wrong"), 30});
    const MailSenderReport r = RunMailSender(*data_, client, settings(), d());
    EXPECT_EQ(r.sent, 0);
    // A failed login concerns the server and not the message, so the rows must not be marked as
    // failed. The first row has its try counted and returns to waiting.
    EXPECT_TRUE(r.serverUnavailable);
    // The problem text may be shown to staff, so it must not contain the password that was used.
    EXPECT_FALSE(r.problem.contains(QStringLiteral("wrong")));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM mailqueue WHERE SendState = 0")), 2);
    EXPECT_EQ(row(a).tries, 1);
    EXPECT_TRUE(sink.raw().empty());
}

// Two workstations work one queue at once, each on its own data module and thread: every row
// reaches the server once.
TEST_P(MailSenderTest, TwoWorkstationsSendingAtOnceDeliverEachMessageOnce) {
    SmtpSink sink(kSinkScript, kUser, kPassword);
    if (sink.port() == 0) GTEST_SKIP() << "the loopback SMTP server (python3-aiosmtpd) did not start";
    constexpr int kRows = 40;
    for (int i = 0; i < kRows; ++i) enqueue(QStringLiteral("m%1@members.example").arg(i), 100 + i);
    QString failures[2];
    int sent[2] = {0, 0};
    // Each desk builds its own client inside its thread and writes only its own element of sent,
    // so the two share nothing but the database and the server and need no lock.
    runOnDesks(db(), 2, failures, [&](TData& desk, int w) {
        CurlSmtpClient client(account(sink));
        MailSenderSettings s = settings(QStringLiteral("desk%1 run 1").arg(w));
        // Either desk could take the whole queue. The split is left open, 25 and 15 is as good as
        // 40 and 0, and only the sum is checked.
        s.batch = kRows;
        sent[w] = RunMailSender(desk, client, s, desk.database()).sent;
    });
    ASSERT_TRUE(failures[0].isEmpty()) << failures[0].toStdString();
    ASSERT_TRUE(failures[1].isEmpty()) << failures[1].toStdString();
    EXPECT_EQ(sent[0] + sent[1], kRows);
    const std::vector<QJsonObject> got = sink.read();
    EXPECT_EQ(int(got.size()), kRows);
    std::set<QString> ids;
    for (const QJsonObject& m : got) ids.insert(m.value("message_id").toString());
    // 40 arrivals and 40 different IDs together exclude both a lost and a doubled message; the
    // count alone would miss one of each.
    EXPECT_EQ(int(ids.size()), kRows);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM mailqueue WHERE SendState = 2")), kRows);
}

}  // namespace

// Tests written with TEST_P run once per instantiated parameter and not at all without an
// instantiation. A new test on this fixture is covered by this line as well.
VELDESK_INSTANTIATE_ENGINES(MailSenderTest);
