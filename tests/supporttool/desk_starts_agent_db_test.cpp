// The desk's start starts the club's support agent once: with the workstation number, the
// registration number and "1", not without a registration number, nor while an agent runs.
#include "core/base/app_paths.h"
#include "core/db/sql.h"
#include "core/settings/workstation_settings.h"
#include "core/users/login.h"
#include "platform/instance_guard.h"
#include "tests/support/test_db.h"

#include <QFile>
#include <QTemporaryDir>
#include <QThread>

using namespace vd;
using namespace vd::test;

namespace {

class DeskStartsAgentTest : public DataTest {
protected:
    void SetUp() override {
        DataTest::SetUp();
        if (IsSkipped()) return;
        record_ = records_.filePath("starts.txt");
        qputenv("VELDESK_RECORDING_FILE", record_.toLocal8Bit());
        setSupportAgentProgram(RECORDING_AGENT);
        QFile f(db().iniFile());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("[Settings]\r\nCompNo=4711\r\n");
    }
    void TearDown() override {
        setSupportAgentProgram(QString());
        qunsetenv("VELDESK_RECORDING_FILE");
        ws() = WorkstationSettings();
        DataTest::TearDown();
    }
    // The starts recorded once `count` are there (or after a while).
    QStringList starts(int count) {
        QStringList lines;
        for (int i = 0; i < 60; ++i) {
            QFile f(record_);
            if (f.open(QIODevice::ReadOnly)) lines = QString::fromUtf8(f.readAll()).split('\n', Qt::SkipEmptyParts);
            if (lines.size() >= count) break;
            QThread::msleep(50);
        }
        return lines;
    }
    QTemporaryDir records_;
    QString record_;
};

}  // namespace

TEST_P(DeskStartsAgentTest, OnceWhenTheClubHasARegistrationNumberAndNoAgentRuns) {
    LoginController lc(*data_, StartupOptions::parse({}));
    lc.prepareAtStart();  // no registration row: no agent
    QThread::msleep(300);
    EXPECT_TRUE(starts(0).isEmpty());

    execSql(d(), "INSERT INTO Registration (ID, Name) VALUES (12, 'Club')");
    lc.prepareAtStart();
    EXPECT_EQ(starts(1), QStringList{"4711\t12\t1"});

    InstanceGuard running(InstanceGuard::agentLockFile(runtimeFolder()));
    ASSERT_TRUE(running.acquire());
    lc.prepareAtStart();
    QThread::msleep(300);
    EXPECT_EQ(starts(2).size(), 1);
}

VELDESK_INSTANTIATE_ENGINES(DeskStartsAgentTest);
