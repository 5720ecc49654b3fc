// The federation timer's ticks by an injected clock, and the mail-scan tool watched to its end
// through a stand-in program: a small script that records its arguments. The hand-off runs
// after the tool ended and the wait window is freed after it, also when the tool fails, cannot
// start or hangs.
#include "core/settings/workstation_settings.h"
#include "settings/federation_exchange.h"
#include "settings/federation_scan.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QPointer>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <optional>
#include <signal.h>
#include <cerrno>
#include <stdexcept>

using namespace vd;

namespace {

// Each row gets a fresh settings object and timer, seeds the stored hour, ticks once and compares
// three results: the tick's return value, the number of runs and the stored hour afterwards. Rows
// that must not run also prove that a refused tick leaves the stored hour alone.
TEST(FederationTimerTick, RunsByTheClockOnlyWhenDue) {
    struct Case {
        const char* name;
        QTime now;
        int last, procMails;
        bool internet, loginShown, runInstalled;
        bool runs;
        int lastAfter;
    };
    // The hourly rows turn on a change of hour: with 9 stored, 09:59 is not due and 10:00 is. The
    // daily rows turn on a new day: with 22 stored, 00:00 runs because the hour dropped, while
    // 23:59 does not although 23 differs from 22. The value 12 must act as daily too, since an
    // hourly timer would run at 23 with 0 stored.
    const Case cases[] = {
        {"hourly, still hour 9", QTime(9, 59), 9, 0, true, false, true, false, 9},
        {"hourly, ten o'clock", QTime(10, 0), 9, 0, true, false, true, true, 10},
        {"daily, past midnight", QTime(0, 0), 22, 7, true, false, true, true, 0},
        {"daily, late the same day", QTime(23, 59), 22, 7, true, false, true, false, 22},
        {"out of the list: daily", QTime(23, 0), 0, 12, true, false, true, false, 0},
        {"login form shown", QTime(10, 0), 9, 0, true, true, true, false, 9},
        {"not the exchange's workstation", QTime(10, 0), 9, 0, false, false, true, false, 9},
        {"no exchange installed", QTime(10, 0), 9, 0, true, false, false, false, 9},
    };
    for (const Case& c : cases) {
        WorkstationSettings s;
        s.InternetCompKRB = c.internet;
        s.ProcMails = c.procMails;
        FederationTimer timer([&c] { return c.now; });
        // lastHour() hands out a reference, so the test can set the hour of the previous run
        // before the tick.
        timer.lastHour() = c.last;
        std::vector<int> ranAt;
        // Without a run function the tick must return false and keep the stored hour, even though
        // 10:00 after 9 would be due.
        if (c.runInstalled)
            timer.setRun([&ranAt](int hour, int& last) {
                ranAt.push_back(hour);
                last = hour;  // as the exchange does
            });
        EXPECT_EQ(timer.tick(s, c.loginShown), c.runs) << c.name;
        EXPECT_EQ(ranAt.size(), c.runs ? 1u : 0u) << c.name;
        EXPECT_EQ(timer.lastHour(), c.lastAfter) << c.name;
    }
}

TEST(FederationTimerTick, AnHourlyDayRunsOncePerHour) {
    WorkstationSettings s;
    s.InternetCompKRB = true;
    s.ProcMails = 0;
    QTime now(9, 0);
    // The clock captures now by reference, so each assignment in the loop below moves the timer's
    // time without a real wait.
    FederationTimer timer([&now] { return now; });
    // Starting from 9 makes the ticks of 09:00 to 09:59 not due; the first run is then the one at
    // minute 60.
    timer.lastHour() = 9;
    int runs = 0;
    timer.setRun([&runs](int hour, int& last) {
        ++runs;
        last = hour;
    });
    for (int minute = 0; minute < 3 * 60; ++minute) {  // 09:00 to 11:59, a tick a minute
        now = QTime(9, 0).addSecs(minute * 60);
        timer.tick(s, false);
    }
    EXPECT_EQ(runs, 2);  // 10:00 and 11:00
}

// Polls the condition while pumping Qt events, because process signals, timers and the deletion of
// a watch only get through when events are processed. The time limit is checked between passes, so
// a wait can slightly exceed it.
bool waitUntil(const std::function<bool()>& done, int ms = 10000) {
    QElapsedTimer t;
    t.start();
    while (!done() && t.elapsed() < ms) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    // Asks once more after the loop, so a condition met in the last pass still counts; done must
    // therefore bear being called repeatedly.
    return done();
}

// The hooks append to steps_, which makes the order of the hand-off and the freeing of the window
// checkable. They capture the fixture itself, so a test that starts a scan waits until the watch
// is gone or the scan stops running before it returns.
class FederationScanTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(dir_.isValid()); }
    // The stand-in scan tool: records its arguments and its working folder, then `tail`.
    QString tool(const QString& tail, const QString& name = "reravuvur") {
        const QString path = dir_.path() + "/" + name;
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        // The first redirection truncates args.txt and the second appends, so the file holds one
        // run: the arguments on line one, the folder on line two. Both values are filled in by a
        // single arg call, so a percent sign in the tail is not substituted again.
        f.write(QString("#!/bin/sh\necho \"$@\" > \"%1/args.txt\"\npwd >> \"%1/args.txt\"\n%2\n").arg(dir_.path(), tail).toUtf8());
        // Closing flushes the script and gives up the write handle; a file still open for writing
        // can be refused for execution.
        f.close();
        f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        return path;
    }
    QString recorded() const {
        QFile f(dir_.path() + "/args.txt");
        // A missing file reads as an empty string, which lets tests wait for the script to start
        // by polling for text.
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }
    FederationScanHooks hooks(int timeoutMs = 5000) {
        FederationScanHooks h;
        h.timeoutMs = timeoutMs;
        h.importReplies = [this] {
            steps_ << "import";
            // Takes the file's content at the moment of the hand-off; it would be empty if the
            // replies were taken in before the script had run.
            argsAtImport_ = recorded();
        };
        h.freeWait = [this] { steps_ << "free"; };
        return h;
    }
    QTemporaryDir dir_;
    QStringList steps_;
    QString argsAtImport_;
};

TEST_F(FederationScanTest, TheRunStartsTheToolWithItsArgumentsAndTakesTheRepliesInWhenItEnds) {
    tool("exit 0");
    for (const bool download : {true, false}) {
        steps_.clear();
        // Removes the first pass's record, so the second pass cannot succeed on old arguments.
        QFile::remove(dir_.path() + "/args.txt");
        FederationStation station;
        station.programFolder = dir_.path() + "/";
        station.toolFolder = dir_.path() + "/";
        station.downloadEmails = download;
        station.messageHandle = "desk-endpoint";
        station.showWait = [this] { steps_ << "wait"; };
        // The test never deletes the watch. The QPointer turns null when the watch deletes itself,
        // and that is what the waits look for.
        QPointer<FederationScanWatch> watch;
        station.startScan = [&](const QString& program, const QStringList& args, const QString& folder) {
            watch = new FederationScanWatch(hooks());
            watch->start(program, args, folder);
            return true;
        };
        ASSERT_TRUE(RunReraVuvur(station));
        ASSERT_TRUE(waitUntil([&] { return steps_.size() == 3; }));
        EXPECT_EQ(steps_, (QStringList{"wait", "import", "free"}));
        // The tool had run when the replies were taken in: no shell, the arguments as given.
        EXPECT_EQ(argsAtImport_, QString("%1 desk-endpoint\n%2\n").arg(download ? "1" : "0", QDir(dir_.path()).canonicalPath()));
        EXPECT_TRUE(waitUntil([&] { return watch.isNull(); })) << "the watch goes once the tool is gone";
    }
}

TEST_F(FederationScanTest, AMissingToolShowsNoWaitWindow) {
    FederationStation station;
    station.toolFolder = dir_.path() + "/";
    station.showWait = [this] { steps_ << "wait"; };
    // Would leave a step if it were called, so the empty list below shows that neither the window
    // nor the start was reached.
    station.startScan = [this](const QString&, const QStringList&, const QString&) {
        steps_ << "started";
        return true;
    };
    EXPECT_FALSE(RunReraVuvur(station));
    EXPECT_TRUE(steps_.isEmpty());
}

TEST_F(FederationScanTest, EveryEndTakesTheRepliesInThenFreesTheWaitWindowOnce) {
    struct Case {
        const char* name;
        QString tail;          // the stand-in's last line; empty: no program at all
        int timeoutMs;
        FederationScanWatch::End end;
    };
    // In the hanging case exec lets sleep take over the shell's process, so killing the started
    // process stops the sleep itself and leaves no child behind.
    const Case cases[] = {
        {"ends well", "exit 0", 5000, FederationScanWatch::End::Finished},
        {"fails", "exit 3", 5000, FederationScanWatch::End::Failed},
        {"crashes", "kill -9 $$", 5000, FederationScanWatch::End::Failed},
        {"hangs", "exec sleep 30", 300, FederationScanWatch::End::TimedOut},
        {"cannot start", QString(), 5000, FederationScanWatch::End::Failed},
    };
    for (const Case& c : cases) {
        steps_.clear();
        // A null tail, unlike an empty one, selects a path where no file exists. The other cases
        // overwrite the same script.
        const QString program = c.tail.isNull() ? dir_.path() + "/not-there" : tool(c.tail);
        QPointer<FederationScanWatch> watch;
        std::optional<FederationScanWatch::End> seen;
        FederationScanHooks h = hooks(c.timeoutMs);
        // Reads the outcome inside the hook, while the watch still exists; after the wait below
        // the pointer is null. The hook reaches the watch through the captured variable, so that
        // must be assigned before start, which may already fail.
        h.freeWait = [&] {
            steps_ << "free";
            seen = watch->how();
        };
        watch = new FederationScanWatch(h);
        QElapsedTimer t;
        t.start();
        watch->start(program, {"0", "h"}, dir_.path());
        ASSERT_TRUE(waitUntil([&] { return watch.isNull(); })) << c.name;
        EXPECT_EQ(steps_, (QStringList{"import", "free"})) << c.name;
        EXPECT_TRUE(seen && *seen == c.end) << c.name;
        if (c.end == FederationScanWatch::End::TimedOut) EXPECT_LT(t.elapsed(), 10000) << "the hanging tool was stopped";
    }
}

TEST_F(FederationScanTest, TheToolsReportEndsTheWatchOnceAndTheToolMayFinish) {
    tool("sleep 1");
    QPointer<FederationScanWatch> watch = new FederationScanWatch(hooks());
    watch->start(dir_.path() + "/reravuvur", {"1", "h"}, dir_.path());
    // The script writes its arguments before it sleeps, so text here means the tool is running
    // when the report comes.
    ASSERT_TRUE(waitUntil([&] { return !recorded().isEmpty(); }));
    watch->reported();
    // No events are processed between the report and this check, so reported() itself must have
    // run both hooks.
    EXPECT_EQ(steps_, (QStringList{"import", "free"}));
    EXPECT_TRUE(watch->ended());
    EXPECT_EQ(watch->how(), FederationScanWatch::End::Reported);
    ASSERT_TRUE(waitUntil([&] { return watch.isNull(); }));
    EXPECT_EQ(steps_, (QStringList{"import", "free"})) << "its end after the report takes in nothing twice";
}

TEST_F(FederationScanTest, AFailingHandOffStillFreesTheWaitWindow) {
    tool("exit 0");
    FederationScanHooks h = hooks();
    // Records the step before throwing, so the list shows that the import was tried and that the
    // exception did not keep the second hook from running.
    h.importReplies = [this] {
        steps_ << "import";
        throw std::runtime_error("the replies cannot be read");
    };
    QPointer<FederationScanWatch> watch = new FederationScanWatch(h);
    watch->start(dir_.path() + "/reravuvur", {"0", "h"}, dir_.path());
    ASSERT_TRUE(waitUntil([&] { return watch.isNull(); }));
    EXPECT_EQ(steps_, (QStringList{"import", "free"}));
}

// The process whose number the stand-in wrote is gone (killed and reaped).
bool processGone(const QString& pidFile) {
    QFile f(pidFile);
    if (!f.open(QIODevice::ReadOnly)) return false;
    // A file that is still empty converts to 0. The check for a positive number matters because
    // kill with 0 addresses the caller's own process group.
    const int pid = QString::fromUtf8(f.readAll()).trimmed().toInt();
    // Signal 0 sends nothing and only tests for existence. A killed process that was not yet
    // reaped still exists, so ESRCH proves both.
    return pid > 0 && ::kill(pid, 0) == -1 && errno == ESRCH;
}

TEST_F(FederationScanTest, AHungToolIsGoneBeforeTheRepliesAreTakenIn) {
    const QString pidFile = dir_.path() + "/pid";
    // The shell writes its own number and exec keeps it, so the file names the process that
    // sleeps.
    tool(QString("echo $$ > \"%1\"\nexec sleep 30").arg(pidFile));
    // Stays empty if the import never ran, which keeps that failure apart from a tool found alive.
    std::optional<bool> goneAtImport;
    FederationScanHooks h = hooks(300);
    h.importReplies = [&] {
        steps_ << "import";
        goneAtImport = processGone(pidFile);
    };
    QPointer<FederationScanWatch> watch = new FederationScanWatch(h);
    watch->start(dir_.path() + "/reravuvur", {"0", "h"}, dir_.path());
    ASSERT_TRUE(waitUntil([&] { return watch.isNull(); }));
    EXPECT_EQ(steps_, (QStringList{"import", "free"}));
    ASSERT_TRUE(goneAtImport.has_value());
    EXPECT_TRUE(*goneAtImport) << "the tool was still alive when its replies were taken in";
}

TEST_F(FederationScanTest, OneScanAtATimeEachTakenInOnceAlsoWhenTheToolReportsAfterItsEnd) {
    tool("exit 0");
    FederationScans scans([this] { return hooks(); });
    EXPECT_EQ(scans.reported(), FederationScans::Report::Unwatched) << "no scan started here: the caller takes it in";
    ASSERT_TRUE(scans.start(dir_.path() + "/reravuvur", {"0", "h"}, dir_.path()));
    ASSERT_TRUE(waitUntil([&] { return !scans.running(); }));
    EXPECT_EQ(steps_, (QStringList{"import", "free"}));
    // The tool's report is handled after its end (the message came late), then once more.
    EXPECT_EQ(scans.reported(), FederationScans::Report::Late);
    EXPECT_EQ(scans.reported(), FederationScans::Report::Late);
    EXPECT_EQ(steps_, (QStringList{"import", "free"})) << "one import per scan";

    // The next scan is taken in once by its report, and its end adds nothing.
    tool("sleep 1");
    steps_.clear();
    ASSERT_TRUE(scans.start(dir_.path() + "/reravuvur", {"0", "h"}, dir_.path()));
    // The report ends the scan for the hooks, not for the process: running() stays true until the
    // sleep is over, and a new start is refused meanwhile without adding steps.
    EXPECT_EQ(scans.reported(), FederationScans::Report::EndedTheScan);
    EXPECT_EQ(steps_, (QStringList{"import", "free"}));
    EXPECT_TRUE(scans.running()) << "the tool is still alive after its report";
    EXPECT_FALSE(scans.start(dir_.path() + "/reravuvur", {"0", "h"}, dir_.path())) << "one scan at a time";
    ASSERT_TRUE(waitUntil([&] { return !scans.running(); }));
    EXPECT_EQ(scans.reported(), FederationScans::Report::Late);
    EXPECT_EQ(steps_, (QStringList{"import", "free"}));
}

TEST_F(FederationScanTest, AToolThatReportedAndHangsIsKilledAtItsTimeOut) {
    const QString pidFile = dir_.path() + "/pid";
    tool(QString("echo $$ > \"%1\"\nexec sleep 30").arg(pidFile));
    FederationScans scans([this] { return hooks(300); });
    ASSERT_TRUE(scans.start(dir_.path() + "/reravuvur", {"0", "h"}, dir_.path()));
    // The redirection creates the file before echo fills it, so existence alone is not enough; the
    // size must be above zero too.
    ASSERT_TRUE(waitUntil([&] { return QFile::exists(pidFile) && QFile(pidFile).size() > 0; }));
    EXPECT_EQ(scans.reported(), FederationScans::Report::EndedTheScan);
    QElapsedTimer t;
    t.start();
    // The script would sleep for 30 seconds, so ending within 8 shows that the 300 ms limit still
    // applies after the report.
    ASSERT_TRUE(waitUntil([&] { return !scans.running(); }, 8000)) << "the hung tool was never stopped";
    EXPECT_LT(t.elapsed(), 8000);
    EXPECT_TRUE(processGone(pidFile));
    EXPECT_EQ(steps_, (QStringList{"import", "free"}));
}

TEST_F(FederationScanTest, AToolThatCannotStartIsNoScan) {
    FederationScans scans([this] { return hooks(); });
    // The failed start returns false yet still runs both hooks, so a caller must not take the
    // replies in or free the window again.
    EXPECT_FALSE(scans.start(dir_.path() + "/not-there", {"0", "h"}, dir_.path()));
    EXPECT_TRUE(waitUntil([&] { return !scans.running(); }));
    EXPECT_EQ(steps_, (QStringList{"import", "free"})) << "the wait window is freed also then";
}

}  // namespace
