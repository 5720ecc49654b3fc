// The support agent's rules that need no database: the election of the communicator, its
// arguments, the desk's start options it passes on, the waits of a failing task, and the desk
// starting the agent once.
#include "core/base/startup_options.h"
#include "core/users/login.h"
#include "core/users/users.h"
#include "platform/instance_guard.h"
#include "supporttool/velhelp_agent.h"

#include <gtest/gtest.h>
#include "tests/support/gtest_qt.h"

#include <QFile>
#include <QTemporaryDir>
#include <QThread>

using namespace vd;
using namespace vd::support;

TEST(VelhelpElection, OnlyAFreshHeartbeatKeepsTheRole) {
    struct Case {
        const char* name;
        std::vector<SupportHeartbeat> rows;
        bool first, second;  // workstations 1 and 2
    };
    const Case cases[] = {
        {"only the first fresh", {{1, true}, {2, false}}, true, false},
        {"neither fresh: both", {{1, false}, {2, false}}, true, true},
        {"both fresh: each keeps its own", {{1, true}, {2, true}}, true, true},
        {"the second fresh, the first not", {{1, false}, {2, true}}, false, true},
        {"no row of its own: never", {{2, false}}, false, true},
        {"no rows at all", {}, false, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(IsCommunicatorAmong(1, c.rows), c.first) << c.name;
        EXPECT_EQ(IsCommunicatorAmong(2, c.rows), c.second) << c.name;
    }
}

TEST(VelhelpArguments, MissingOrNonNumericCountAsZero) {
    struct Case {
        QStringList args;
        int computer, registration;
    };
    const Case cases[] = {
        {{"3", "1234", "1"}, 3, 1234},  // the third is not read
        {{"0", "5"}, 0, 5},
        {{"3"}, 3, 0},
        {{}, 0, 0},
        {{"x3", "12"}, 0, 12},
        {{"3", "12a"}, 3, 0},
    };
    for (const Case& c : cases) {
        const AgentArguments a = ParseAgentArguments(c.args);
        EXPECT_EQ(a.computerNumber, c.computer) << c.args.join(' ').toStdString();
        EXPECT_EQ(a.registrationId, c.registration) << c.args.join(' ').toStdString();
    }
}

TEST(DeskStartOptions, OnlyKnownOptionsArePassedOn) {
    struct Case {
        QStringList args, kept, dropped;
    };
    const Case cases[] = {
        {{"MULT"}, {"MULT"}, {}},
        {{"R", "Club2", "MULT"}, {"R", "Club2", "MULT"}, {}},
        {{"DIR", "Branch_1"}, {"DIR", "Branch_1"}, {}},
        {{"cash"}, {"cash"}, {}},
        {{"RES", "IP", "127.0.0.1", "PORT", "4567"}, {"RES", "IP", "127.0.0.1", "PORT", "4567"}, {}},
        // A data folder that is a path, or climbs out of the program folder, is never passed on.
        {{"DIR", "../../etc"}, {}, {"DIR", "../../etc"}},
        {{"R", "/tmp/x"}, {"R"}, {"/tmp/x"}},
        {{"C", "a b"}, {"C"}, {"a b"}},
        // DIR without its folder would open the program folder itself, or read the next
        // option as the folder.
        {{"DIR"}, {}, {"DIR"}},
        {{"DIR", "MULT"}, {"MULT"}, {"DIR"}},
        {{"DIR", "PORT", "4567"}, {"PORT", "4567"}, {"DIR"}},
        // As the desk reads them: r reindexes in any case but names no folder; c and dir are
        // unknown.
        {{"r", "Club2"}, {"r"}, {"Club2"}},
        {{"x"}, {"x"}, {}},
        {{"c", "Club2"}, {}, {"c", "Club2"}},
        {{"dir", "Club2"}, {}, {"dir", "Club2"}},
        {{"res"}, {}, {"res"}},
        // Unknown options, options out of place, bad values.
        {{"--help", "-platform", "xcb"}, {}, {"--help", "-platform", "xcb"}},
        {{"MULT", "RES"}, {"MULT"}, {"RES"}},
        {{"PORT", "99999", "IP", "here;rm"}, {}, {"PORT", "99999", "IP", "here;rm"}},
        {{"`reboot`", "$(id)"}, {}, {"`reboot`", "$(id)"}},
    };
    for (const Case& c : cases) {
        QStringList dropped;
        EXPECT_EQ(KnownStartArguments(c.args, &dropped), c.kept) << c.args.join(' ').toStdString();
        EXPECT_EQ(dropped, c.dropped) << c.args.join(' ').toStdString();
    }
}

TEST(UploadRetry, TheWaitDoublesUpToAnHour) {
    const std::pair<int, int> cases[] = {{1, 1}, {2, 2}, {3, 4}, {4, 8}, {5, 16}, {6, 32}, {7, 60}, {20, 60}, {1000, 60}};
    for (const auto& [failed, minutes] : cases) EXPECT_EQ(UploadRetryMinutes(failed), minutes) << failed;
}

namespace {
QStringList recordedStarts(const QString& file, int atLeast) {
    QStringList lines;
    for (int i = 0; i < 100; ++i) {
        QFile f(file);
        if (f.open(QIODevice::ReadOnly)) lines = QString::fromUtf8(f.readAll()).split('\n', Qt::SkipEmptyParts);
        if (lines.size() >= atLeast) break;
        QThread::msleep(50);
    }
    return lines;
}
}  // namespace

TEST(DeskStartsTheAgent, OnceWithItsNumbersAndHidden) {
    QTemporaryDir dir, runtime;
    const QString record = dir.path() + "/starts.txt";
    qputenv("VELDESK_RECORDING_FILE", record.toLocal8Bit());
    setSupportAgentProgram(RECORDING_AGENT);
    EXPECT_FALSE(StartSupportAgentOnce(4, 0, runtime.path()));  // the club has no registration number
    EXPECT_TRUE(StartSupportAgentOnce(4, 1234, runtime.path()));
    EXPECT_EQ(recordedStarts(record, 1), QStringList{"4\t1234\t1"});
    {
        // An agent runs (its lock held): none is started.
        InstanceGuard running(InstanceGuard::agentLockFile(runtime.path()));
        ASSERT_TRUE(running.acquire());
        EXPECT_FALSE(StartSupportAgentOnce(4, 1234, runtime.path()));
    }
    EXPECT_TRUE(StartSupportAgentOnce(4, 1234, runtime.path()));
    EXPECT_EQ(recordedStarts(record, 2), (QStringList{"4\t1234\t1", "4\t1234\t1"}));
    setSupportAgentProgram(QString());
    qunsetenv("VELDESK_RECORDING_FILE");
}
