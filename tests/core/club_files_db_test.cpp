// The club's files on disk: private folders and files from the first start on (under the usual
// umask), what the club set itself kept, and a scratch database of each data module in the
// user's private runtime folder.
#include "core/base/app_paths.h"
#include "core/base/ini_file.h"
#include "core/db/sql.h"
#include "core/frame/backup.h"
#include "platform/private_files.h"
#include "platform/secret_store.h"
#include "tests/support/test_db.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <sys/stat.h>
#include <unistd.h>

using namespace vd;
using namespace vd::test;

namespace {

// "0700", or "missing".
std::string modeOf(const QString& path) {
    struct stat st {};
    // The link itself is examined, not its target, so a symbolic link can't pass with the mode of
    // the file it points to. A failed lstat gives "missing" whatever the reason.
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0) return "missing";
    // The mask drops the file type bits and keeps the set-id and sticky bits: a regular file's
    // 0100600 becomes 0600, padded to four octal digits as "0600".
    return QString("%1").arg(st.st_mode & 07777, 4, 8, QLatin1Char('0')).toStdString();
}

// chmod ignores the umask, so the mode is set exactly. A failed ASSERT_EQ leaves only this helper;
// the calling test runs on.
void setMode(const QString& path, mode_t mode) { ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), mode), 0) << path.toStdString(); }

class ClubFilesTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // A skip in the base SetUp returns only from that function, so it has to be asked for here
        // before anything is changed.
        if (IsSkipped()) return;
        // The umask belongs to the whole process. The previous value is kept so that TearDown can
        // restore it for the tests that follow.
        oldMask_ = ::umask(022);  // the usual umask: left to it, files would be 0644 and folders 0755
    }
    void TearDown() override {
        ::umask(oldMask_);
        EngineTest::TearDown();
    }
    bool postgres() const { return GetParam() == Engine::PostgreSQL; }
    // Only PostgreSQL needs pg_dump for the daily backup. Without it the tests still check
    // everything else.
    bool canBackUp() const { return !postgres() || !findPgDump().isEmpty(); }
    // The connection settings in the workstation's ini file, as the first start needs them.
    void writeConnectionSettings() {
        // Call this before DataCreate, which finds its database through this ini file. The key
        // file lies in the test's own folder.
        SecretStore secrets(db().appDir() + "test.key");
        IniFile ini;
        db().settings().toIni(ini, secrets);
        ASSERT_TRUE(ini.save(db().iniFile()));
    }

    // TearDown runs for a skipped test too and then uses this default, as SetUp returned before
    // storing a mask.
    mode_t oldMask_ = 022;
};

}  // namespace

TEST_P(ClubFilesTest, AFirstStartMakesEveryFolderAndFilePrivate) {
    // Two levels are missing, home and veldesk, and both are checked below: a parent made on the
    // way must be private as well.
    const QString home = db().appDir() + "home/veldesk/";  // none of it exists yet
    setProgramFolder(home);
    writeConnectionSettings();
    TData data;
    data.DataCreate(StartupOptions{});
    // This writes the ini file again after the start, so the check below covers a rewritten file
    // and not just a new one.
    IniWriteString("Settings", "Pos", "2");

    QStringList folders = {db().appDir() + "home", home, home + "LinkedDocs", home + "LinkedDocsComp",
                           home + "LinkedDocsRel", home + "LinkedRTF", home + "Exports"};
    QStringList files = {db().iniFile(), data.scratch().databaseName()};
    if (!postgres()) {
        folders << home + "Data";
        // In WAL mode the -wal and -shm files exist while the database is open.
        files << home + "Data/club.db" << home + "Data/club.db-wal" << home + "Data/club.db-shm";
    }
    folders << QFileInfo(data.scratch().databaseName()).absolutePath();

    if (canBackUp()) {
        const BackupResult daily = makeDailyBackup(data, db().appDir() + "backups", QDate(2025, 3, 15), db().iniFile(), "desk1");
        ASSERT_TRUE(daily.ok) << daily.error.toStdString();
        folders << db().appDir() + "backups" << daily.folder << daily.folder + "desk1";
        files << daily.folder + databaseCopyName(data) << daily.folder + "desk1/VLINI.INI";
    }
    // The extra copy is expected to work on both engines without pg_dump, so it stands outside the
    // condition above.
    const BackupResult extra = makeExtraCopy(data, db().appDir() + "extra");
    ASSERT_TRUE(extra.ok) << extra.error.toStdString();
    folders << extra.folder;
    files << extra.folder + kExtraCopyFile;

    // The modes are read last, when the start and both copies have made their files. A path that
    // was never made reads "missing" and fails here too.
    for (const QString& f : folders) EXPECT_EQ(modeOf(f), "0700") << f.toStdString();
    for (const QString& f : files) EXPECT_EQ(modeOf(f), "0600") << f.toStdString();
}

TEST_P(ClubFilesTest, WhatExistsKeepsTheModeTheClubGaveIt) {
    const QString home = db().appDir() + "shared/";
    ASSERT_TRUE(QDir().mkpath(home + "Data"));
    // 0750 and 0640 differ both from the private modes and from what umask 022 would give (0755
    // and 0644), so a mode that was reset either way shows up.
    setMode(home, 0750);
    setMode(home + "Data", 0750);
    setProgramFolder(home);
    writeConnectionSettings();
    // The file must exist before its mode can be set, hence after the save.
    setMode(db().iniFile(), 0640);
    if (!postgres()) {
        // SQLite takes an empty file for a new, empty database, so the start can build its tables
        // in a file whose mode was chosen beforehand.
        QFile club(home + "Data/club.db");
        ASSERT_TRUE(club.open(QIODevice::WriteOnly));
        club.close();
        setMode(club.fileName(), 0640);
    }
    const QString backups = db().appDir() + "backups";
    ASSERT_TRUE(QDir().mkpath(backups));
    setMode(backups, 0755);

    TData data;
    data.DataCreate(StartupOptions{});
    IniWriteString("Settings", "Pos", "2");
    EXPECT_EQ(modeOf(home), "0750");
    EXPECT_EQ(modeOf(home + "Data"), "0750");
    EXPECT_EQ(modeOf(db().iniFile()), "0640");
    EXPECT_EQ(IniReadString("Settings", "Pos", ""), "2");
    if (!postgres()) {
        EXPECT_EQ(modeOf(home + "Data/club.db"), "0640");
        EXPECT_EQ(modeOf(home + "Data/club.db-wal"), "0640") << "SQLite follows the database's mode";
        // The query only works if the start really made its tables in the prepared file.
        EXPECT_EQ(scalar(data.database(), "SELECT COUNT(*) FROM Members").toInt(), 0);
    }

    // A plain return, not a skip: the checks above have already run and count.
    if (!canBackUp()) return;
    const QDate day(2025, 3, 15);
    BackupResult r = makeDailyBackup(data, backups, day, db().iniFile(), "desk1");
    ASSERT_TRUE(r.ok) << r.error.toStdString();
    EXPECT_EQ(modeOf(backups), "0755");
    // A copy that the club opened to its group keeps that when the next copy of the day replaces it.
    setMode(r.folder + databaseCopyName(data), 0640);
    // The same day and desk name lead to the same copy, so this run replaces the file whose mode
    // was just widened.
    r = makeDailyBackup(data, backups, day, db().iniFile(), "desk1");
    ASSERT_TRUE(r.ok) << r.error.toStdString();
    EXPECT_EQ(modeOf(r.folder + databaseCopyName(data)), "0640");
    EXPECT_TRUE(QDir(r.folder).entryList({"*.part-*"}, QDir::Files).isEmpty());
}

TEST_P(ClubFilesTest, EachDataModuleHasAScratchDatabaseOfItsOwn) {
    const QString folder = privateRuntimeFolder(runtimeFolder());
    ASSERT_FALSE(folder.isEmpty());
    // A copy that crashed left its scratch database behind.
    QProcess ended;
    // A process that has already ended supplies a process number that belongs to no running copy.
    // The number is read before waiting for the end because QProcess reports 0 afterwards.
    ended.start("true", QStringList());
    ASSERT_TRUE(ended.waitForStarted());
    const qint64 endedPid = ended.processId();
    ASSERT_TRUE(ended.waitForFinished());
    // The number in the name tells whose file it is: process 4321 would give scratch-4321-1.db.
    const QString stale = folder + QString("/scratch-%1-1.db").arg(endedPid);
    {
        QFile f(stale);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }

    auto a = db().openData();
    auto b = db().openData();  // as a second copy started with MULT would
    EXPECT_FALSE(QFile::exists(stale));
    const QString fileA = a->scratch().databaseName();
    const QString fileB = b->scratch().databaseName();
    EXPECT_NE(fileA, fileB);
    for (const QString& f : {fileA, fileB}) {
        EXPECT_EQ(QFileInfo(f).absolutePath(), folder);
        EXPECT_EQ(modeOf(f), "0600");
    }
    // Both scratch databases have a TempRes table; the row put into the first must not appear in
    // the second.
    execSql(a->scratch(), "INSERT INTO TempRes (ID, ResID) VALUES (?, ?)", {1, 7});
    EXPECT_EQ(scalar(a->scratch(), "SELECT COUNT(*) FROM TempRes").toInt(), 1);
    EXPECT_EQ(scalar(b->scratch(), "SELECT COUNT(*) FROM TempRes").toInt(), 0);

    // A clean end removes the copy's own file and no other.
    a.reset();
    EXPECT_FALSE(QFile::exists(fileA));
    EXPECT_TRUE(QFile::exists(fileB));
    // Closing is enough to remove the file, without destroying the module as was done with the
    // first one.
    b->close();
    EXPECT_TRUE(QDir(folder).entryList({"scratch-*"}, QDir::Files).isEmpty());
}

TEST_P(ClubFilesTest, AScratchFolderThatIsNotPrivateStopsTheStart) {
    QTemporaryDir shared;
    // This is the folder the start would use under the runtime folder, named by user id:
    // veldesk-1000 for user 1000.
    const QString planted = shared.path() + "/veldesk-" + QString::number(::getuid());
    ASSERT_TRUE(QDir().mkdir(planted));
    // mkdir under umask 022 gives 0755, so write access for others has to be set explicitly.
    setMode(planted, 0777);
    setRuntimeFolder(shared.path());
    try {
        db().openData();
        ADD_FAILURE() << "opened with a scratch folder that others may write";
    } catch (const StartupError& e) {
        EXPECT_TRUE(e.text().contains(planted)) << e.text().toStdString();
    }
    // The refused start must leave the folder as it was: nothing written into it and its mode not
    // tightened.
    EXPECT_TRUE(QDir(planted).isEmpty());
    EXPECT_EQ(modeOf(planted), "0777");
    // The temporary folder is deleted when the test ends, so the runtime folder must not go on
    // pointing to it.
    setRuntimeFolder(db().appDir());
}

VELDESK_INSTANTIATE_ENGINES(ClubFilesTest);
