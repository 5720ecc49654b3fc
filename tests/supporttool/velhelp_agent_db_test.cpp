// The agent's cycle on both engines, driven tick by tick with its own clock: who communicates,
// the back-off after wrong answers, the hang guard, the command list every 60th cycle, the log
// limit and the start of the desk beside the agent.
#include "core/db/sql.h"
#include "core/users/login.h"
#include "core/users/users.h"
#include "supporttool/velhelp_agent.h"
#include "tests/support/test_db.h"

#include <QFile>
#include <QTemporaryDir>
#include <optional>

using namespace vd;
using namespace vd::support;
using namespace vd::test;

namespace {

const QDateTime kNow(QDate(2027, 1, 1), QTime(10, 0));

class VelhelpAgentTest : public DataTest {
protected:
    void SetUp() override {
        DataTest::SetUp();
        if (IsSkipped()) return;
        execSql(d(), "INSERT INTO Registration (ID, Name, SupNo) VALUES (12, 'Club', '4711')");
        execSql(d(), "INSERT INTO Sites (SupportPage, Parvolo) VALUES ('https://support.example/api', 'https://portal.example')");
    }
    std::unique_ptr<VelhelpAgent> makeAgent(int computer, int registration = 12) {
        VelhelpAgent::Config c;
        c.computerNumber = computer;
        c.registrationId = registration;
        c.programFolder = folder.path();
        c.runtimeFolder = folder.path();
        auto agent = std::make_unique<VelhelpAgent>(data_.get(), c);
        agent->clock = [this] { return now; };
        agent->internetConnected = [this] { return online; };
        agent->poster = [this](const QString& url, const QString&) {
            posted << url;
            return reply;
        };
        agent->startProcess = [this](const QString& program, const QStringList& args, const QString&) {
            started << program + " " + args.join(' ');
            return true;
        };
        agent->mainProgramRunning = [] { return false; };
        agent->downTasks = [this](AgentContext&) { ++downTaskRuns; };
        return agent;
    }
    // A workstation's row with its heartbeat so many seconds before the database's clock
    // (negative: ahead of it), or none.
    void heartbeat(int pc, std::optional<int> secondsAgo) {
        execSql(d(), data_->dialect().upsert("SuppComp", {"IdVelm", "Name", "LastLogin"}, {"IdVelm"}),
                {pc, QString("pc-%1").arg(pc), QVariant(QMetaType(QMetaType::QDateTime))});
        if (secondsAgo)
            execSql(d(), QString("UPDATE SuppComp SET LastLogin = %1 WHERE IdVelm = ?")
                             .arg(data_->dialect().addMilliseconds(data_->dialect().clockTimestamp(), -1000 * *secondsAgo)),
                    {pc});
    }
    // Whether the workstation's heartbeat was written in the last minute by the database's clock.
    bool touchedJustNow(int pc) {
        const QString clock = data_->dialect().clockTimestamp();
        return scalar(d(), QString("SELECT 1 FROM SuppComp WHERE IdVelm = ? AND LastLogin >= %1 AND LastLogin <= %2")
                               .arg(data_->dialect().addMilliseconds(clock, -60 * 1000), clock),
                      {pc})
            .isValid();
    }
    void queueComputers(int from, int count) {
        for (int pc = from; pc < from + count; ++pc) {
            heartbeat(pc, std::nullopt);
            QueueUploadTasks(*data_, {103}, pc, 1);
        }
    }
    QTemporaryDir folder;
    QDateTime now = kNow;
    bool online = true;
    QString reply = R"({"result":{"error":"0","computer_id":"5"},"id":"1"})";
    QStringList posted, started;
    int downTaskRuns = 0;
};

}  // namespace

TEST_P(VelhelpAgentTest, OnlyTheCommunicatorWorksTheQueueAndEveryAgentItsDownTasks) {
    heartbeat(1, 3 * 60);
    heartbeat(2, 12 * 60);
    queueComputers(3, 1);
    auto first = makeAgent(1), second = makeAgent(2), rowless = makeAgent(9);
    second->tick();
    rowless->tick();
    EXPECT_TRUE(posted.isEmpty());
    EXPECT_EQ(downTaskRuns, 2);  // no row, or not the communicator: down tasks still run
    first->tick();
    EXPECT_EQ(posted.size(), 1);
    EXPECT_EQ(downTaskRuns, 3);
    // A task done renews the communicator's heartbeat.
    EXPECT_TRUE(touchedJustNow(1));
    // Both over ten minutes old: both communicate.
    heartbeat(1, 11 * 60);
    queueComputers(4, 1);
    second->tick();
    EXPECT_EQ(posted.size(), 2);
}

// A heartbeat's age is the database's to measure; on PostgreSQL also with the session in a far
// time zone.
TEST_P(VelhelpAgentTest, AHeartbeatIsFreshByTheDatabasesClock) {
    QStringList zones{""};
    if (GetParam() == Engine::PostgreSQL) zones << "Pacific/Auckland";
    struct Case {
        const char* name;
        std::optional<int> secondsAgo;
        bool fresh;
    };
    const Case cases[] = {
        {"3 minutes old", 3 * 60, true},
        {"just under 10 minutes", 10 * 60 - 5, true},
        {"just over 10 minutes", 10 * 60 + 5, false},
        {"12 minutes old", 12 * 60, false},
        {"30 minutes ahead", -30 * 60, true},
        {"ahead by nearly a day", -(24 * 3600 - 600), true},
        {"ahead by over a day", -(24 * 3600 + 600), false},
        {"never", std::nullopt, false},
    };
    for (const QString& zone : zones) {
        if (!zone.isEmpty()) execSql(d(), QString("SET TIME ZONE '%1'").arg(zone));
        for (const Case& c : cases) {
            heartbeat(1, c.secondsAgo);
            const std::vector<SupportHeartbeat> rows = ReadSupportHeartbeats(*data_);
            ASSERT_EQ(rows.size(), 1u);
            EXPECT_EQ(rows[0].fresh, c.fresh) << c.name << " " << zone.toStdString();
        }
        // The heartbeat the agent writes is fresh to everyone reading it.
        TouchSupportLogin(*data_, 1);
        EXPECT_TRUE(ReadSupportHeartbeats(*data_)[0].fresh) << zone.toStdString();
    }
}

// Whatever a workstation's own clock says, a live communicator keeps its role.
TEST_P(VelhelpAgentTest, AWorkstationWhoseClockRunsAheadLeavesALiveCommunicatorAlone) {
    if (GetParam() == Engine::PostgreSQL) execSql(d(), "SET TIME ZONE 'Pacific/Auckland'");
    heartbeat(1, std::nullopt);
    heartbeat(2, std::nullopt);
    queueComputers(3, 1);
    auto first = makeAgent(1), second = makeAgent(2);
    first->tick();
    ASSERT_EQ(posted.size(), 1);
    ASSERT_TRUE(touchedJustNow(1));
    queueComputers(4, 1);
    second->clock = [this] { return now.addSecs(30 * 60); };
    second->tick();
    EXPECT_EQ(posted.size(), 1);
    first->tick();
    EXPECT_EQ(posted.size(), 2);
}

TEST_P(VelhelpAgentTest, IdlesWithoutBothNumbers) {
    heartbeat(5, std::nullopt);
    queueComputers(3, 1);
    for (const auto& [computer, registration] : {std::pair{0, 5}, std::pair{5, 0}}) {
        auto agent = makeAgent(computer, registration);
        for (int i = 0; i < 70; ++i) agent->tick();
    }
    EXPECT_TRUE(posted.isEmpty());
    EXPECT_EQ(downTaskRuns, 0);
}

TEST_P(VelhelpAgentTest, ThreeWrongAnswersSilenceTheAgentForSixtyTicks) {
    heartbeat(1, std::nullopt);
    queueComputers(3, 5);
    reply = "<html>proxy error</html>";
    auto agent = makeAgent(1);
    agent->tick();
    // The third wrong answer starts the back-off; the pass ends there.
    EXPECT_EQ(posted.size(), 3);
    EXPECT_EQ(agent->backOffTicks(), 60);
    EXPECT_EQ(agent->statusText(), "support.example: Wrong server answer");
    const int downTasks = downTaskRuns;
    for (int i = 0; i < 59; ++i) {
        now = now.addSecs(5);
        agent->tick();
    }
    EXPECT_EQ(posted.size(), 3);
    EXPECT_EQ(downTaskRuns, downTasks);
    EXPECT_EQ(agent->wrongAnswers(), 3);
    now = now.addSecs(5);
    agent->tick();  // the back-off ends: the counter starts again
    EXPECT_EQ(agent->backOffTicks(), 0);
    EXPECT_EQ(agent->wrongAnswers(), 0);
    // The tasks wait for their own next try; one that is due is posted again.
    reply = R"({"result":{"error":"0"},"id":"1"})";
    execSql(d(), QString("UPDATE uploadtasks SET NextTry = %1")
                     .arg(data_->dialect().addMilliseconds(data_->dialect().clockTimestamp(), -1000)));
    agent->tick();
    EXPECT_EQ(posted.size(), 8);
    EXPECT_EQ(ReadUploadQueue(*data_).size(), 0u);
}

TEST_P(VelhelpAgentTest, AHungCycleIsAbortedAfterTwelveTicksAndNeverReentered) {
    heartbeat(1, std::nullopt);
    queueComputers(3, 2);
    auto agent = makeAgent(1);
    int cycles = 0;
    agent->uploadTasks = [&](AgentContext& ctx) {
        if (++cycles > 1) return false;
        // The post waits for the network while the timer goes on ticking.
        for (int i = 0; i < 11; ++i) agent->tick();
        EXPECT_TRUE(agent->busy());
        EXPECT_EQ(agent->hangTicks(), 11);
        agent->tick();
        EXPECT_FALSE(agent->busy());
        EXPECT_TRUE(agent->abortRequested());
        // Ticks after the abort start no second cycle while this one unwinds, and nothing more
        // is posted from it.
        for (int i = 0; i < 3; ++i) agent->tick();
        EXPECT_TRUE(ctx.post("https://support.example/api", "data=x").isEmpty());
        return false;
    };
    agent->tick();
    EXPECT_EQ(cycles, 1);
    EXPECT_TRUE(posted.isEmpty());
    agent->tick();  // the next cycle runs normally
    EXPECT_EQ(cycles, 2);
    EXPECT_FALSE(agent->abortRequested());
}

// Waits of separate cycles never add up to an abort, also where the workstation only runs its
// down tasks.
TEST_P(VelhelpAgentTest, TheHangGuardCountsOneCycleAtATime) {
    heartbeat(1, 60);
    heartbeat(2, std::nullopt);
    auto agent = makeAgent(2);
    int cycles = 0;
    agent->downTasks = [&](AgentContext&) {
        ++cycles;
        for (int i = 0; i < 7; ++i) agent->tick();
    };
    agent->tick();
    agent->tick();
    EXPECT_EQ(cycles, 2);
    EXPECT_EQ(agent->hangTicks(), 7);
    EXPECT_FALSE(agent->abortRequested());
}

TEST_P(VelhelpAgentTest, TheCommandListEverySixtiethCommunicatorCycle) {
    heartbeat(1, std::nullopt);
    auto agent = makeAgent(1);
    int lists = 0;
    agent->commandList = [&](AgentContext&) {
        ++lists;
        return true;
    };
    for (int i = 0; i < 59; ++i) agent->tick();
    EXPECT_EQ(lists, 0);
    EXPECT_FALSE(scalar(d(), "SELECT LastLogin FROM SuppComp WHERE IdVelm = 1").toDateTime().isValid());
    agent->tick();
    EXPECT_EQ(lists, 1);
    EXPECT_TRUE(touchedJustNow(1));
    for (int i = 0; i < 60; ++i) agent->tick();
    EXPECT_EQ(lists, 2);
}

TEST_P(VelhelpAgentTest, WithoutAConnectionNoCycleRuns) {
    heartbeat(1, std::nullopt);
    queueComputers(3, 1);
    online = false;
    auto agent = makeAgent(1);
    agent->tick();
    EXPECT_FALSE(agent->connected());
    EXPECT_TRUE(posted.isEmpty());
    EXPECT_EQ(downTaskRuns, 0);
}

TEST_P(VelhelpAgentTest, TheLogIsEmptiedOnceOverItsLimit) {
    heartbeat(1, std::nullopt);
    auto agent = makeAgent(1);
    agent->log(QString(VelhelpAgent::kLogLimit - 1, 'x'));  // with its line end: exactly the limit
    agent->tick();
    EXPECT_EQ(agent->logText().size(), VelhelpAgent::kLogLimit);
    agent->log(QString());
    agent->tick();
    EXPECT_TRUE(agent->logText().isEmpty());
}

TEST_P(VelhelpAgentTest, ADownTaskStartsOnlyTheDeskBesideTheAgentWithKnownOptions) {
    heartbeat(1, std::nullopt);
    auto agent = makeAgent(1);
    agent->downTasks = [](AgentContext& ctx) {
        ctx.startRequested = true;
        ctx.startParameters = {"RES", "MULT", "--load", "/tmp/evil.so", "`reboot`"};
    };
    agent->tick();
    EXPECT_TRUE(started.isEmpty());  // no desk program in the agent's folder
    EXPECT_TRUE(agent->logText().contains("no desk program"));

    const QString desk = folder.filePath("veldesk");
    QFile f(desk);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("#!/bin/sh\n");
    f.close();
    f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    agent->tick();
    EXPECT_EQ(started, QStringList{desk + " RES MULT"});
    EXPECT_TRUE(agent->logText().contains("Unknown start options left out: --load /tmp/evil.so `reboot`"));
    // Not while the desk runs.
    agent->mainProgramRunning = [] { return true; };
    agent->tick();
    EXPECT_EQ(started.size(), 1);
}

VELDESK_INSTANTIATE_ENGINES(VelhelpAgentTest);
