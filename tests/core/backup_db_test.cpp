// Closing the main window: the close checks and the backup copies on both engines.
#include "core/frame/backup.h"
#include "core/db/sql.h"
#include "tests/support/test_db.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSqlError>
#include <QTemporaryDir>
#include <QUuid>

#include <csignal>
#include <sys/resource.h>

using namespace vd;
using namespace vd::test;

namespace {

// Opens an SQLite file of a backup on a connection of its own.
class CopyReader {
public:
    explicit CopyReader(const QString& file) : name_(QUuid::createUuid().toString()) {
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", name_);
        db.setDatabaseName(file);
        db.setConnectOptions("QSQLITE_OPEN_READONLY");
        ok_ = db.open();
    }
    ~CopyReader() {
        QSqlDatabase::database(name_, false).close();
        QSqlDatabase::removeDatabase(name_);
    }
    bool ok() const { return ok_; }
    int count(const QString& sql) const { return scalar(QSqlDatabase::database(name_, false), sql).toInt(); }

private:
    QString name_;
    bool ok_ = false;
};

struct Recorder {
    QList<int> asked;
    QList<int> told;
    int answer = 6;
    int cashChecks = 0;
    QDate stored;
    CloseHooks hooks() {
        CloseHooks h;
        h.confirm = [this](int m) { asked << m; return answer; };
        h.info = [this](int m) { told << m; };
        h.closeOpenCashSession = [this] { ++cashChecks; };
        h.storeBackupDate = [this](const QDate& d) { stored = d; };
        return h;
    }
};

// While it lives, no file of this process (nor of a program it starts) grows beyond `bytes`: a
// writer meets what a full disk does to it.
class FullDisk {
public:
    explicit FullDisk(rlim_t bytes) {
        ::getrlimit(RLIMIT_FSIZE, &saved_);
        previous_ = std::signal(SIGXFSZ, SIG_IGN);
        rlimit small = saved_;
        small.rlim_cur = bytes;
        ::setrlimit(RLIMIT_FSIZE, &small);
    }
    ~FullDisk() {
        ::setrlimit(RLIMIT_FSIZE, &saved_);
        std::signal(SIGXFSZ, previous_);
    }
    FullDisk(const FullDisk&) = delete;
    FullDisk& operator=(const FullDisk&) = delete;

private:
    rlimit saved_{};
    void (*previous_)(int) = nullptr;
};

class BackupTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        if (IsSkipped()) return;
        data_ = db().openData();
        for (int n : {1, 2, 3}) execSql(sql(), "INSERT INTO Members (Number, Name, LastName) VALUES (?, ?, ?)", {n, "Ann", QString("Member %1").arg(n)});
        execSql(sql(), "INSERT INTO Contracts (MemberID, bContract, Deleted) VALUES (?, ?, ?)", {1, true, true});
        execSql(sql(), "INSERT INTO Contracts (MemberID, bContract, Deleted) VALUES (?, ?, ?)", {2, true, false});
        execSql(sql(), "INSERT INTO MembContracts (ID, HTarif, SpecRisk) VALUES (?, ?, ?)", {1, "7.5", false});
        QFile ini(db().iniFile());
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
        ini.write("[Settings]\nPos=1\n");
        ini.close();
        context_.pos = 1;
        context_.today = QDate(2025, 3, 15);
        context_.backup.backup = backups_.path();
        context_.backup.backupdate = QDate(2025, 3, 14);
        context_.iniPath = db().iniFile();
        context_.computerName = "desk1";
    }
    void TearDown() override {
        data_.reset();
        EngineTest::TearDown();
    }
    QSqlDatabase sql() const { return data_->database(); }
    bool postgres() const { return GetParam() == Engine::PostgreSQL; }
    QString dayFolder() const { return backups_.path() + "/20250315/"; }

    std::unique_ptr<TData> data_;
    QTemporaryDir backups_;
    CloseContext context_;
};

}  // namespace

TEST_P(BackupTest, DailyCopyHoldsTheRowsAndTheIniFile) {
    if (postgres() && findPgDump().isEmpty()) GTEST_SKIP() << "pg_dump is not installed";
    const BackupResult r = makeDailyBackup(*data_, backups_.path(), context_.today, db().iniFile(), "desk1");
    ASSERT_TRUE(r.ok) << r.error.toStdString();
    EXPECT_EQ(r.folder, dayFolder());
    QFile ini(dayFolder() + "desk1/VLINI.INI");
    ASSERT_TRUE(ini.open(QIODevice::ReadOnly));
    EXPECT_EQ(ini.readAll(), QByteArray("[Settings]\nPos=1\n"));
    // No half-written file is left beside the copies.
    EXPECT_TRUE(QDir(dayFolder()).entryList({"*.part-*"}, QDir::Files).isEmpty());

    if (!postgres()) {
        CopyReader copy(dayFolder() + "club.db");
        ASSERT_TRUE(copy.ok());
        EXPECT_EQ(copy.count("SELECT COUNT(*) FROM Members"), 3);
        EXPECT_EQ(copy.count("SELECT COUNT(*) FROM Contracts"), 2);
    } else {
        const QString dump = dayFolder() + data_->settings().database + ".dump";
        ASSERT_TRUE(QFile::exists(dump));
        // The archive lists the members table's data.
        QProcess list;
        const QString restore = QFileInfo(findPgDump()).absolutePath() + "/pg_restore";
        list.start(QFile::exists(restore) ? restore : QString("pg_restore"), {"--list", dump});
        ASSERT_TRUE(list.waitForFinished(60000));
        EXPECT_EQ(list.exitCode(), 0);
        EXPECT_TRUE(list.readAllStandardOutput().contains("TABLE DATA public members"));
    }
}

TEST_P(BackupTest, PostgresWithoutPgDumpSaysSo) {
    if (!postgres()) GTEST_SKIP() << "SQLite copies without outside programs";
    BackupTools tools;
    tools.pgDump = "/nonexistent/pg_dump";
    const BackupResult r = makeDailyBackup(*data_, backups_.path(), context_.today, db().iniFile(), "desk1", tools);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.message, kPgDumpMissing);
    EXPECT_FALSE(QFile::exists(dayFolder() + "desk1/VLINI.INI"));
}

TEST_P(BackupTest, FailedBackupSaysSoAndKeepsTheEarlierCopy) {
    if (postgres() && findPgDump().isEmpty()) GTEST_SKIP() << "pg_dump is not installed";
    ASSERT_TRUE(makeDailyBackup(*data_, backups_.path(), context_.today, db().iniFile(), "desk1").ok);
    // The ini file cannot be read the second time: the backup fails after the database copy.
    const QString brokenIni = backups_.path() + "/not-a-file";
    QDir().mkpath(brokenIni);
    const BackupResult r = makeDailyBackup(*data_, backups_.path(), context_.today, brokenIni, "desk1");
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.message, kBackupFailed);
    QFile ini(dayFolder() + "desk1/VLINI.INI");
    ASSERT_TRUE(ini.open(QIODevice::ReadOnly));
    EXPECT_EQ(ini.readAll(), QByteArray("[Settings]\nPos=1\n"));

    // A backup folder that cannot be made: message 21, and the close query records no day.
    QFile blocker(backups_.path() + "/file");
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    context_.backup.backup = blocker.fileName();
    context_.backup.SpecBackup = true;
    context_.backup.SBackPath = backups_.path() + "/extra";
    Recorder rec;
    const CloseOutcome out = runCloseQuery(*data_, context_, {}, rec.hooks());
    EXPECT_TRUE(out.granted);
    EXPECT_FALSE(out.hideWindow);
    EXPECT_EQ(rec.told, QList<int>{kBackupFailed});
    EXPECT_FALSE(rec.stored.isValid());
    EXPECT_EQ(rec.asked, QList<int>{kAskDailyBackup});  // the extra copy is not offered after a failure
    EXPECT_EQ(scalar(sql(), "SELECT COUNT(*) FROM Members").toInt(), 3);
}

TEST_P(BackupTest, ACopyStoppedByAFullDiskLeavesNothingBehind) {
    {
        Transaction tx(sql());  // enough members that the copies outgrow the disk
        for (int n = 10; n < 1500; ++n)
            execSql(sql(), "INSERT INTO Members (Number, Name, LastName) VALUES (?, ?, ?)", {n, "Ann", QString(200, QLatin1Char('x'))});
        tx.commit();
    }
    const bool daily = !postgres() || !findPgDump().isEmpty();
    const QString extraFolder = backups_.path() + "/extra";
    BackupResult dailyCopy, extraCopy;
    {
        FullDisk full(64 * 1024);
        if (daily) dailyCopy = makeDailyBackup(*data_, backups_.path(), context_.today, db().iniFile(), "desk1");
        extraCopy = makeExtraCopy(*data_, extraFolder);
    }
    if (daily) {
        EXPECT_FALSE(dailyCopy.ok);
        EXPECT_EQ(dailyCopy.message, kBackupFailed);
        EXPECT_EQ(QDir(dayFolder()).entryList(QDir::Files | QDir::Hidden), QStringList());
    }
    EXPECT_FALSE(extraCopy.ok);
    EXPECT_EQ(extraCopy.message, kBackupFailed);
    EXPECT_EQ(QDir(extraFolder).entryList(QDir::Files | QDir::Hidden), QStringList());
}

TEST_P(BackupTest, CloseQueryAsksInOrder) {
    if (postgres() && findPgDump().isEmpty()) GTEST_SKIP() << "pg_dump is not installed";
    context_.backup.SpecBackup = true;
    context_.backup.SBackPath = backups_.path() + "/extra";
    Recorder rec;
    const CloseOutcome out = runCloseQuery(*data_, context_, {}, rec.hooks());
    EXPECT_TRUE(out.granted);
    EXPECT_TRUE(out.backupMade);
    EXPECT_TRUE(out.extraCopyMade);
    EXPECT_EQ(rec.asked, (QList<int>{kAskDailyBackup, kAskExtraCopy}));
    EXPECT_EQ(rec.stored, context_.today);

    // Closing again the same day: the daily backup is not offered.
    context_.backup.backupdate = rec.stored;
    context_.backup.SpecBackup = false;
    Recorder again;
    EXPECT_TRUE(runCloseQuery(*data_, context_, {}, again.hooks()).granted);
    EXPECT_TRUE(again.asked.isEmpty());

    // The extra copy: members, contracts not deleted, member contracts.
    CopyReader copy(backups_.path() + "/extra/" + kExtraCopyFile);
    ASSERT_TRUE(copy.ok());
    EXPECT_EQ(copy.count("SELECT COUNT(*) FROM Members"), 3);
    EXPECT_EQ(copy.count("SELECT COUNT(*) FROM Contracts WHERE Deleted = false"), 2);
    EXPECT_EQ(copy.count("SELECT COUNT(*) FROM MembContracts"), 1);
    // The club's own contract rows are untouched.
    EXPECT_EQ(scalar(sql(), "SELECT COUNT(*) FROM Contracts WHERE Deleted = true").toInt(), 1);
}

TEST_P(BackupTest, CloseQueryCases) {
    execSql(sql(), "INSERT INTO TableList (Pos, TableNo, ProductName) VALUES (?, ?, ?)", {1, 4, "Coffee"});
    execSql(sql(), "INSERT INTO TableList (Pos, TableNo, ProductName) VALUES (?, ?, ?)", {2, 5, "Tea"});
    execSql(sql(), "INSERT INTO cashreg (Pos, Status) VALUES (?, ?)", {1, 1});
    EXPECT_EQ(openTableLines(*data_, 1), 1);
    EXPECT_TRUE(cashSessionOpen(*data_, 1));
    EXPECT_FALSE(cashSessionOpen(*data_, 2));

    // Open tables and the warning on: No keeps the window open.
    context_.warnAboutOpenedTables = true;
    Recorder no;
    no.answer = 7;
    CloseOutcome out = runCloseQuery(*data_, context_, {}, no.hooks());
    EXPECT_FALSE(out.granted);
    EXPECT_EQ(no.asked, QList<int>{kAskCloseWithOpenTables});
    EXPECT_EQ(no.cashChecks, 0);

    // The warning off: the window closes without asking about tables.
    context_.warnAboutOpenedTables = false;
    context_.backup.backup.clear();
    Recorder quiet;
    out = runCloseQuery(*data_, context_, {}, quiet.hooks());
    EXPECT_TRUE(out.granted);
    EXPECT_TRUE(quiet.asked.isEmpty());
    EXPECT_EQ(quiet.cashChecks, 1);  // the open cash session is counted

    context_.backup.backup = backups_.path();
    context_.backup.SpecBackup = true;
    context_.backup.SBackPath = backups_.path() + "/extra";
    // A change of user: no backup and no extra copy.
    Recorder change;
    CloseFlags flags;
    flags.changeUser = true;
    EXPECT_TRUE(runCloseQuery(*data_, context_, flags, change.hooks()).granted);
    EXPECT_TRUE(change.asked.isEmpty());
    // The support agent's close: no cash check and no backup.
    Recorder remote;
    flags = {};
    flags.remoteClose = true;
    EXPECT_TRUE(runCloseQuery(*data_, context_, flags, remote.hooks()).granted);
    EXPECT_TRUE(remote.asked.isEmpty());
    EXPECT_EQ(remote.cashChecks, 0);
    // A network program folder without BackupComp: only the extra copy is offered.
    context_.localProgramFolder = false;
    Recorder network;
    network.answer = 7;
    EXPECT_TRUE(runCloseQuery(*data_, context_, {}, network.hooks()).granted);
    EXPECT_EQ(network.asked, QList<int>{kAskExtraCopy});
    EXPECT_FALSE(QDir(dayFolder()).exists());
}

VELDESK_INSTANTIATE_ENGINES(BackupTest);
