// The upload queue on both engines: the order of the tasks, the claim before each post, the
// answers written back by the tables' owners, the wait of a failing task while other subjects
// go on, and two agents draining one queue.
#include "core/db/schema_builder.h"
#include "core/db/sql.h"
#include "core/users/users.h"
#include "platform/secret_store.h"
#include "supporttool/upload_queue.h"
#include "tests/support/test_db.h"

#include <QMutex>
#include <QRegularExpression>
#include <map>

using namespace vd;
using namespace vd::support;
using namespace vd::test;

namespace {

const QDateTime kNow(QDate(2027, 1, 1), QTime(10, 0));

// A scripted service: each URL's answers in turn (the last one repeats), every post recorded.
struct ScriptedService {
    std::map<QString, QStringList> answers;  // by path ending
    QStringList posted;                      // the URLs, in order
    QStringList bodies;
    QString answerFor(const QString& url) {
        for (auto& [ending, list] : answers)
            if (url.endsWith(ending) && !list.isEmpty()) return list.size() > 1 ? list.takeFirst() : list.first();
        return {};
    }
};

class UploadQueueTest : public DataTest {
public:
    QSqlDatabase conn() const { return d(); }

protected:
    void SetUp() override {
        DataTest::SetUp();
        if (IsSkipped()) return;
        execSql(d(), "INSERT INTO Registration (ID, Name, SupNo, PVLNO, ClubGroupNr) VALUES (12, 'Fit & Fun', '4711', 9, 77)");
        execSql(d(), "INSERT INTO Sites (SupportPage, Parvolo) VALUES ('https://support.example/api', 'https://portal.example')");
        execSql(d(), "INSERT INTO Members (Number, IDMethod, Name, LastName, EMail) VALUES (188, 1001, 'Jan', 'Berg', 'jan@club.example')");
        execSql(d(), "INSERT INTO Parvolomembers (ClientID, PvlNo, CanUpload) VALUES (188, 0, 2)");
        execSql(d(), "INSERT INTO KRB (PersNoKRB, FedNo, StartDate) VALUES (188, 5150, ?)", {QDate(2026, 1, 1)});
        execSql(d(), "INSERT INTO SuppComp (IdVelm, Name, IDCentral) VALUES (3, 'desk-3', '')");
        execSql(d(), "INSERT INTO Users (Number, UserName, Name, Email, Support, PasswordSupport) VALUES (40, 'eva', 'Eva', "
                     "'eva@club.example', 1, ?)",
                {SecretStore::installation().protect("s3cret-pw")});
    }
    AgentContext context() {
        AgentContext ctx;
        ctx.data = data_.get();
        ctx.computerNumber = 3;
        ctx.registrationId = 12;
        ctx.post = [this](const QString& url, const QString& body) {
            service.posted << url;
            service.bodies << body;
            return service.answerFor(url);
        };
        ctx.log = [this](const QString& line) { log << line; };
        ctx.showRequest = [this](const QString& text) { requests << text; };
        return ctx;
    }
    bool pass(const QDateTime& now = kNow, const QString& agent = "agent-a") {
        AgentContext ctx = context();
        UploadQueueOptions o;
        o.agent = agent;
        o.now = now;
        return ProcessUploadTasks(ctx, o);
    }
    void queue(int command, int id) { QueueUploadTasks(*data_, {command}, id, 3); }
    // The database's clock moved by so many seconds.
    QString clockPlus(int seconds) const { return data_->dialect().addMilliseconds(data_->dialect().clockTimestamp(), 1000 * seconds); }
    // Whether the task's next try lies between `from` and `to` seconds from now.
    bool nextTryWithin(int queueNo, int from, int to) {
        return scalar(d(), QString("SELECT 1 FROM uploadtasks WHERE QueueNo = ? AND NextTry > %1 AND NextTry <= %2")
                               .arg(clockPlus(from), clockPlus(to)),
                      {queueNo})
            .isValid();
    }
    void setNextTry(int queueNo, int secondsFromNow) {
        execSql(d(), QString("UPDATE uploadtasks SET NextTry = %1 WHERE QueueNo = ?").arg(clockPlus(secondsFromNow)), {queueNo});
    }
    void setClaimedAt(int queueNo, int secondsFromNow) {
        execSql(d(), QString("UPDATE uploadtasks SET ClaimedAt = %1 WHERE QueueNo = ?").arg(clockPlus(secondsFromNow)), {queueNo});
    }
    QList<int> queuedCommands() {
        QList<int> out;
        for (const UploadTask& t : ReadUploadQueue(*data_)) out << t.command;
        return out;
    }
    ScriptedService service;
    QStringList log, requests;
};

QString answer(const QString& fields) { return QStringLiteral(R"({"result":{%1},"id":"1"})").arg(fields); }

}  // namespace

TEST_P(UploadQueueTest, AnswersAreWrittenBackByTheirOwners) {
    struct Case {
        const char* name;
        int command, subject;
        QString answer;
        bool done;
        std::function<void(UploadQueueTest&)> check;
    };
    const QString refused = answer(R"("error_code":"1","clid":"77","username":"jan")");
    const std::vector<Case> cases = {
        {"stored at the portal", 1, 188, answer(R"("error_code":"0","client_id":"9001")"), true,
         [](UploadQueueTest& t) {
             EXPECT_EQ(scalar(t.conn(), "SELECT PvlNo FROM Parvolomembers WHERE ClientID = 188").toInt(), 9001);
             EXPECT_EQ(scalar(t.conn(), "SELECT CanUpload FROM Parvolomembers WHERE ClientID = 188").toInt(), 0);
         }},
        {"a possible duplicate", 2, 188, refused, true,
         [refused](UploadQueueTest& t) {
             EXPECT_EQ(scalar(t.conn(), "SELECT CanUpload FROM Parvolomembers WHERE ClientID = 188").toInt(), 3);
             EXPECT_EQ(scalar(t.conn(), "SELECT Response FROM Parvolomembers WHERE ClientID = 188").toString(), refused);
         }},
        {"try again later", 1, 188, answer(R"("error_code":"24","client_id":"9001")"), false,
         [](UploadQueueTest& t) {
             EXPECT_EQ(scalar(t.conn(), "SELECT PvlNo FROM Parvolomembers WHERE ClientID = 188").toInt(), 0);
             EXPECT_EQ(scalar(t.conn(), "SELECT CanUpload FROM Parvolomembers WHERE ClientID = 188").toInt(), 2);
         }},
        {"not an answer", 1, 188, "<html>502</html>", false, [](UploadQueueTest&) {}},
        {"federation data with its dates", 5, 188,
         answer(R"("error_code":"0","client_id":"9001","fed_no":"6000","inscription_start":"01-02-2027","insurance_end":"31-12-2027")"),
         true,
         [](UploadQueueTest& t) {
             EXPECT_EQ(scalar(t.conn(), "SELECT FedNo FROM KRB WHERE PersNoKRB = 188").toInt(), 6000);
             EXPECT_EQ(scalar(t.conn(), "SELECT StartDate FROM KRB WHERE PersNoKRB = 188").toDate(), QDate(2027, 2, 1));
             EXPECT_EQ(scalar(t.conn(), "SELECT InsurEnd FROM KRB WHERE PersNoKRB = 188").toDate(), QDate(2027, 12, 31));
         }},
        {"federation answer without a number keeps the stored one", 6, 188, answer(R"("error_code":"0","client_id":"9001")"), true,
         [](UploadQueueTest& t) {
             EXPECT_EQ(scalar(t.conn(), "SELECT FedNo FROM KRB WHERE PersNoKRB = 188").toInt(), 5150);
             EXPECT_EQ(scalar(t.conn(), "SELECT StartDate FROM KRB WHERE PersNoKRB = 188").toDate(), QDate(2026, 1, 1));
         }},
        {"the club stored with its log-in", 4, 12,
         answer(R"("error_code":"0","club_id":"33","user_name":"clubu","password":"pa:ss word")"), true,
         [](UploadQueueTest& t) {
             QSqlQuery q = execSql(t.conn(), "SELECT PVLNO, UplStatus, ClubID, PVLUser, PVLPassword FROM Registration WHERE ID = 12");
             ASSERT_TRUE(q.next());
             EXPECT_EQ(q.value(0).toInt(), 33);
             EXPECT_EQ(q.value(1).toInt(), 2);
             EXPECT_EQ(q.value(2).toInt(), 77);
             EXPECT_EQ(q.value(3).toString(), "clubu");
             EXPECT_TRUE(SecretStore::isProtected(q.value(4).toString()));  // never in the clear
             EXPECT_EQ(SecretStore::installation().unprotect(q.value(4).toString()).value_or(""), "pa:ss word");
         }},
        {"the club answered without its id changes nothing", 3, 12, answer(R"("error_code":"0","club_id":"")"), true,
         [](UploadQueueTest& t) { EXPECT_EQ(scalar(t.conn(), "SELECT PVLNO FROM Registration WHERE ID = 12").toInt(), 9); }},
        {"the club known already", 3, 12, answer(R"("error_code":"1","clid":"35")"), true,
         [](UploadQueueTest& t) { EXPECT_EQ(scalar(t.conn(), "SELECT PVLNO FROM Registration WHERE ID = 12").toInt(), 35); }},
        {"a user known at support keeps his mark", 102, 40, answer(R"("error":"11")"), true,
         [](UploadQueueTest& t) { EXPECT_EQ(scalar(t.conn(), "SELECT Support FROM Users WHERE Number = 40").toInt(), 1); }},
        {"a user refused loses his mark", 102, 40, answer(R"("error":"5")"), true,
         [](UploadQueueTest& t) { EXPECT_EQ(scalar(t.conn(), "SELECT Support FROM Users WHERE Number = 40").toInt(), 0); }},
        {"a computer id that is no number is not kept", 103, 3, answer(R"("error":"0","computer_id":"abc")"), true,
         [](UploadQueueTest& t) { EXPECT_EQ(scalar(t.conn(), "SELECT IDCentral FROM SuppComp WHERE IdVelm = 3").toString(), ""); }},
        {"computer id 0 is not kept", 103, 3, answer(R"("error":"0","computer_id":"0")"), true,
         [](UploadQueueTest& t) { EXPECT_EQ(scalar(t.conn(), "SELECT IDCentral FROM SuppComp WHERE IdVelm = 3").toString(), ""); }},
        {"the computer's id", 103, 3, answer(R"("error":"0","computer_id":"55")"), true,
         [](UploadQueueTest& t) { EXPECT_EQ(scalar(t.conn(), "SELECT IDCentral FROM SuppComp WHERE IdVelm = 3").toString(), "55"); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Transaction tx(d());  // each case from the fixture's rows: left without a commit
        execSql(d(), "DELETE FROM uploadtasks");
        service = {};
        service.answers = {{"/store_user", {c.answer}}, {"/store_club", {c.answer}}, {"/api", {c.answer}}};
        queue(c.command, c.subject);
        EXPECT_EQ(pass(), c.done);
        EXPECT_EQ(service.posted.size(), 1);
        EXPECT_EQ(queuedCommands().isEmpty(), c.done);
        c.check(*this);
    }
}

TEST_P(UploadQueueTest, PasswordsNeverReachTheLogOrTheRequestMemo) {
    service.answers = {{"/api", {answer(R"("error":"0","password":"back-secret")")}}};
    queue(102, 40);
    EXPECT_TRUE(pass());
    ASSERT_EQ(requests.size(), 1);
    EXPECT_FALSE(requests.join('\n').contains("s3cret-pw"));
    EXPECT_FALSE(log.join('\n').contains("back-secret"));
    EXPECT_TRUE(log.join('\n').contains(" Registering user at support .User:Eva"));
}

TEST_P(UploadQueueTest, AFailingTaskWaitsForItsOwnNextTryWhileOtherSubjectsGoOn) {
    service.answers = {{"/store_user", {answer(R"("error_code":"24")")}},
                       {"/api", {answer(R"("error":"0","computer_id":"55")")}}};
    queue(1, 188);
    queue(7, 188);    // no such command: removed at once
    queue(5, 188);    // the same member: waits behind the failing task
    queue(103, 3);    // another subject: goes on
    EXPECT_TRUE(pass());
    EXPECT_EQ(service.posted, (QStringList{"https://portal.example/connection_manager/store_user", "https://support.example/api"}));
    EXPECT_EQ(queuedCommands(), (QList<int>{1, 5}));
    const UploadTask failing = ReadUploadQueue(*data_).front();
    EXPECT_EQ(failing.tries, 1);
    EXPECT_TRUE(nextTryWithin(failing.queueNo, 50, 60));
    EXPECT_TRUE(failing.claimedBy.isEmpty());

    // Not due yet: nothing is sent for the member.
    service.posted.clear();
    EXPECT_FALSE(pass());
    EXPECT_TRUE(service.posted.isEmpty());
    // Due again: it fails a second time and waits two minutes; then the portal takes both.
    setNextTry(failing.queueNo, -1);
    EXPECT_FALSE(pass());
    EXPECT_EQ(service.posted.size(), 1);
    EXPECT_TRUE(nextTryWithin(failing.queueNo, 110, 120));
    service.answers["/store_user"] = {answer(R"("error_code":"0","client_id":"9001")")};
    service.posted.clear();
    setNextTry(failing.queueNo, 0);
    EXPECT_TRUE(pass());
    EXPECT_EQ(service.posted.size(), 2);
    EXPECT_TRUE(queuedCommands().isEmpty());
}

TEST_P(UploadQueueTest, AVanishedSubjectIsDroppedAndLogged) {
    queue(1, 999);    // no such member
    queue(102, 41);   // no such user
    queue(103, 8);    // no such workstation
    EXPECT_FALSE(pass());
    EXPECT_TRUE(service.posted.isEmpty());
    EXPECT_TRUE(queuedCommands().isEmpty());
    EXPECT_EQ(log.filter("no longer exists").size(), 3);
}

TEST_P(UploadQueueTest, WithoutTheServiceAddressTheTaskWaitsUntried) {
    execSql(d(), "UPDATE Sites SET Parvolo = ''");
    queue(1, 188);
    EXPECT_FALSE(pass());
    EXPECT_TRUE(service.posted.isEmpty());
    const UploadTask t = ReadUploadQueue(*data_).front();
    EXPECT_EQ(t.tries, 0);
    EXPECT_TRUE(t.claimedBy.isEmpty());
}

TEST_P(UploadQueueTest, AClaimedTaskIsNotTakenByAnotherAgentUntilItsClaimIsStale) {
    queue(103, 3);
    const int no = ReadUploadQueue(*data_).front().queueNo;
    EXPECT_TRUE(ClaimUploadTask(*data_, no, "a"));
    EXPECT_FALSE(ClaimUploadTask(*data_, no, "b"));
    EXPECT_FALSE(FinishUploadTask(*data_, no, "b"));
    // The other agent sees it held and passes it over, whatever its own clock says.
    service.answers = {{"/api", {answer(R"("error":"0")")}}};
    EXPECT_FALSE(pass(kNow.addSecs(3600), "b"));
    EXPECT_TRUE(service.posted.isEmpty());
    setClaimedAt(no, -290);
    EXPECT_FALSE(ClaimUploadTask(*data_, no, "b"));
    // A claim of an agent that died is taken over.
    setClaimedAt(no, -310);
    EXPECT_TRUE(ClaimUploadTask(*data_, no, "b"));
    EXPECT_FALSE(FinishUploadTask(*data_, no, "a"));
    EXPECT_TRUE(FinishUploadTask(*data_, no, "b"));
    EXPECT_TRUE(queuedCommands().isEmpty());
}

// A post the agent cut off (it ends, or its hang guard aborted the wait) gives the task back
// untried and is no wrong answer.
TEST_P(UploadQueueTest, ACancelledPostGivesTheTaskBackUntried) {
    queue(103, 3);
    AgentContext ctx = context();
    bool ending = false;
    int judged = 0;
    ctx.terminating = [&] { return ending; };
    ctx.post = [&](const QString& url, const QString&) {
        service.posted << url;
        ending = true;
        return QString();
    };
    ctx.validAnswer = [&](const QString&, const QString&) {
        ++judged;
        return false;
    };
    UploadQueueOptions o;
    o.agent = "agent-a";
    o.now = kNow;
    EXPECT_FALSE(ProcessUploadTasks(ctx, o));
    EXPECT_EQ(service.posted.size(), 1);
    EXPECT_EQ(judged, 0);
    const std::vector<UploadTask> tasks = ReadUploadQueue(*data_);
    ASSERT_EQ(tasks.size(), 1u);
    EXPECT_EQ(tasks[0].tries, 0);
    EXPECT_TRUE(tasks[0].claimedBy.isEmpty());
    EXPECT_FALSE(tasks[0].nextTry.isValid());
}

// A task another agent took over while this one's post was under way (its claim went stale):
// this agent's answer is rolled back, the task stays with the other agent.
TEST_P(UploadQueueTest, AnAnswerToATaskTakenOverIsRolledBack) {
    queue(103, 3);
    AgentContext ctx = context();
    ctx.post = [&](const QString& url, const QString&) {
        service.posted << url;
        execSql(d(), "UPDATE uploadtasks SET ClaimedBy = 'agent-b'");
        return answer(R"("error":"0","computer_id":"55")");
    };
    UploadQueueOptions o;
    o.agent = "agent-a";
    o.now = kNow;
    EXPECT_FALSE(ProcessUploadTasks(ctx, o));
    EXPECT_EQ(service.posted.size(), 1);
    EXPECT_EQ(scalar(d(), "SELECT IDCentral FROM SuppComp WHERE IdVelm = 3").toString(), "");
    const std::vector<UploadTask> tasks = ReadUploadQueue(*data_);
    ASSERT_EQ(tasks.size(), 1u);
    EXPECT_EQ(tasks[0].claimedBy, "agent-b");
    EXPECT_EQ(tasks[0].tries, 0);
    EXPECT_EQ(log.filter("taken over by another agent").size(), 1);
}

// With the session in a far time zone the claim, its staleness and the wait of a failed task
// still hold.
TEST_P(UploadQueueTest, TheClaimHoldsWithTheSessionInAnotherTimeZone) {
    if (GetParam() != Engine::PostgreSQL) GTEST_SKIP() << "an embedded database has no session time zone";
    execSql(d(), "SET TIME ZONE 'Pacific/Auckland'");
    queue(103, 3);
    const int no = ReadUploadQueue(*data_).front().queueNo;
    EXPECT_TRUE(ClaimUploadTask(*data_, no, "a"));
    EXPECT_FALSE(ClaimUploadTask(*data_, no, "b"));
    setClaimedAt(no, -310);
    EXPECT_TRUE(ClaimUploadTask(*data_, no, "b"));
    EXPECT_TRUE(PostponeUploadTask(*data_, no, "b"));
    EXPECT_TRUE(nextTryWithin(no, 50, 60));
    EXPECT_FALSE(ClaimUploadTask(*data_, no, "a"));
    setNextTry(no, 0);
    EXPECT_TRUE(ClaimUploadTask(*data_, no, "a"));
}

TEST_P(UploadQueueTest, TwoAgentsPostEachTaskOnce) {
    constexpr int kTasks = 120;
    for (int pc = 100; pc < 100 + kTasks; ++pc) {
        execSql(d(), "INSERT INTO SuppComp (IdVelm, Name) VALUES (?, ?)", {pc, QString("pc-%1").arg(pc)});
        queue(103, pc);
    }
    QMutex mutex;
    std::map<int, int> posts;  // workstation → times posted
    QString failures[2];
    runOnDesks(db(), 2, failures, [&](TData& data, int desk) {
        AgentContext ctx;
        ctx.data = &data;
        ctx.computerNumber = desk + 1;
        ctx.registrationId = 12;
        int current = 0;
        ctx.log = [&](const QString& line) {
            static const QRegularExpression pc(" Registering PC at support .PC:(\\d+);");
            if (const auto m = pc.match(line); m.hasMatch()) current = m.captured(1).toInt();
        };
        ctx.post = [&](const QString&, const QString&) {
            QMutexLocker lock(&mutex);
            ++posts[current];
            return answer(R"("error":"0","computer_id":"7")");
        };
        UploadQueueOptions o;
        o.agent = QString("agent-%1").arg(desk);
        for (int round = 0; round < 50 && !ReadUploadQueue(data).empty(); ++round) {
            o.now = QDateTime::currentDateTime();
            ProcessUploadTasks(ctx, o);
        }
    });
    for (const QString& f : failures) EXPECT_TRUE(f.isEmpty()) << f.toStdString();
    EXPECT_TRUE(queuedCommands().isEmpty());
    EXPECT_EQ(posts.size(), size_t(kTasks));
    for (const auto& [pc, times] : posts) EXPECT_EQ(times, 1) << "workstation " << pc;
}

// A queue kept by an earlier version has no place numbers: the upgrade numbers its rows in the
// order they were added, and the tasks queued after it come behind them.
TEST_P(UploadQueueTest, TheUpgradeKeepsTheQueuesOrder) {
    const Dialect& dl = data_->dialect();
    execSql(d(), "DROP TABLE uploadtasks");
    execSql(d(), "CREATE TABLE uploadtasks (command INTEGER, ID INTEGER, RequestedAt TIMESTAMP, RequestPC INTEGER)");
    // Stored out of the order they were asked for; two asked at one moment keep their stored order.
    const QDateTime at(QDate(2026, 12, 31), QTime(10, 0));
    execSql(d(), "INSERT INTO uploadtasks (command, ID, RequestedAt, RequestPC) VALUES (103, 3, ?, 1)", {at.addSecs(300)});
    execSql(d(), "INSERT INTO uploadtasks (command, ID, RequestedAt, RequestPC) VALUES (102, 40, ?, 1)", {at});
    execSql(d(), "INSERT INTO uploadtasks (command, ID, RequestedAt, RequestPC) VALUES (5, 188, ?, 1)", {at});
    execSql(d(), QStringLiteral("UPDATE %1 SET %2 = 6 WHERE %3 = 'data_step'").arg(dl.ident("SchemaInfo"), dl.ident("Value"), dl.ident("Name")));
    execSql(d(), QStringLiteral("UPDATE %1 SET %2 = 41 WHERE %3 = 'catalogue_version'").arg(dl.ident("SchemaInfo"), dl.ident("Value"), dl.ident("Name")));
    const SchemaReport r = ensureSchema(d(), dl, Catalogue::standard(), false, catalogueVersion(), clubDataSteps());
    EXPECT_EQ(r.stepsRun, 1);
    queue(1, 188);
    const std::vector<UploadTask> tasks = ReadUploadQueue(*data_);
    ASSERT_EQ(tasks.size(), 4u);
    QList<int> commands;
    for (const UploadTask& t : tasks) commands << t.command;
    EXPECT_EQ(commands, (QList<int>{102, 5, 103, 1}));
    for (size_t i = 1; i < tasks.size(); ++i) EXPECT_LT(tasks[i - 1].queueNo, tasks[i].queueNo);
    EXPECT_EQ(ensureSchema(d(), dl, Catalogue::standard(), false, catalogueVersion(), clubDataSteps()).stepsRun, 0);
}

VELDESK_INSTANTIATE_ENGINES(UploadQueueTest);
