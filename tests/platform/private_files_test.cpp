// Private folders and files: modes from the first byte, the check of the runtime folder, and
// the single-instance mark that lives in it.
#include "platform/instance_guard.h"
#include "platform/local_messages.h"
#include "platform/private_files.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSysInfo>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>
#include "tests/support/gtest_qt.h"

#include <sys/stat.h>
#include <unistd.h>

using namespace vd;

namespace {

// "0700", or "missing".
std::string modeOf(const QString& path) {
    struct stat st {};
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0) return "missing";
    return QString("%1").arg(st.st_mode & 07777, 4, 8, QLatin1Char('0')).toStdString();
}

// Sets the umask for the life of a test block.
class Umask {
public:
    explicit Umask(mode_t mask) : old_(::umask(mask)) {}
    ~Umask() { ::umask(old_); }

private:
    mode_t old_;
};

void writeFile(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

QByteArray readFile(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

}  // namespace

TEST(PrivateFiles, MadeForTheUserAloneWhateverTheUmaskAndExistingOnesKeepTheirMode) {
    QTemporaryDir dir;
    const QString root = dir.path() + "/club";
    for (mode_t mask : {mode_t(0), mode_t(022)}) {
        Umask umask(mask);
        QDir(root).removeRecursively();
        ASSERT_TRUE(makePrivateFolders(root + "/a/b"));
        EXPECT_EQ(modeOf(root), "0700");
        EXPECT_EQ(modeOf(root + "/a/b"), "0700");
        ASSERT_TRUE(writeFileAtomically(root + "/a/new.txt", "one"));
        EXPECT_EQ(modeOf(root + "/a/new.txt"), "0600");
        EXPECT_EQ(readFile(root + "/a/new.txt"), "one");
        ASSERT_TRUE(createPrivateFile(root + "/a/empty.db"));
        EXPECT_EQ(modeOf(root + "/a/empty.db"), "0600");
    }

    // What the club set on purpose stays: a shared folder, a file for the group.
    ASSERT_EQ(::chmod(QFile::encodeName(root + "/a").constData(), 0750), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(root + "/a/new.txt").constData(), 0640), 0);
    ASSERT_TRUE(makePrivateFolders(root + "/a/c"));
    EXPECT_EQ(modeOf(root + "/a"), "0750");
    EXPECT_EQ(modeOf(root + "/a/c"), "0700");
    ASSERT_TRUE(writeFileAtomically(root + "/a/new.txt", "two"));
    EXPECT_EQ(modeOf(root + "/a/new.txt"), "0640");
    EXPECT_EQ(readFile(root + "/a/new.txt"), "two");
    writeFile(root + "/a/empty.db", "kept");
    ASSERT_TRUE(createPrivateFile(root + "/a/empty.db"));
    EXPECT_EQ(readFile(root + "/a/empty.db"), "kept");
    // Nothing half-written is left beside the files.
    EXPECT_TRUE(QDir(root + "/a").entryList({"*.part-*"}, QDir::Files | QDir::Hidden).isEmpty());

    // A file where a folder should be is a failure with a reason.
    QString reason;
    EXPECT_FALSE(makePrivateFolders(root + "/a/new.txt/d", &reason));
    EXPECT_TRUE(reason.contains(root + "/a/new.txt")) << reason.toStdString();
    EXPECT_FALSE(writeFileAtomically(root + "/missing/x.txt", "x", &reason));
    EXPECT_TRUE(reason.contains(root + "/missing/x.txt")) << reason.toStdString();
}

// What another user could leave at the name of the private folder in a shared runtime
// folder: none of it is used, none of it is changed, and the reason says why.
TEST(PrivateFiles, ACopyIsTheUsersAloneAndNeverWritesOverAFile) {
    QTemporaryDir dir;
    const QString source = dir.filePath("offer.pdf");
    {
        QFile f(source);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("%PDF-1.4 offer");
        f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadOther | QFileDevice::ReadGroup);
    }
    const QString target = dir.filePath("12_3_offer.pdf");
    QString reason;
    ASSERT_TRUE(copyToNewPrivateFile(source, target, &reason)) << reason.toStdString();
    EXPECT_EQ(modeOf(target), "0600");
    QFile copied(target);
    ASSERT_TRUE(copied.open(QIODevice::ReadOnly));
    EXPECT_EQ(copied.readAll(), QByteArray("%PDF-1.4 offer"));

    // A file in place stays as it was; no temporary file is left beside it.
    const QString taken = dir.filePath("taken.pdf");
    {
        QFile f(taken);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("mine");
    }
    EXPECT_FALSE(copyToNewPrivateFile(source, taken, &reason));
    EXPECT_TRUE(reason.contains("taken.pdf"));
    QFile kept(taken);
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), QByteArray("mine"));
    // A folder or a missing file is no source.
    EXPECT_FALSE(copyToNewPrivateFile(dir.path(), dir.filePath("folder.pdf")));
    EXPECT_FALSE(copyToNewPrivateFile(dir.filePath("none.pdf"), dir.filePath("none2.pdf")));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files, QDir::Name), QStringList({"12_3_offer.pdf", "offer.pdf", "taken.pdf"}));
}

TEST(PrivateFiles, TheRuntimeFolderIsRefusedWhenItIsNotTheUsersAlone) {
    const QString name = "veldesk-" + QString::number(::getuid());
    struct Case {
        const char* what;
        std::function<void(const QString& planted, const QString& elsewhere)> plant;
    };
    const std::vector<Case> cases = {
        {"a folder others may enter", [](const QString& p, const QString&) { QDir().mkdir(p); ::chmod(QFile::encodeName(p).constData(), 0755); }},
        {"a folder the group may write", [](const QString& p, const QString&) { QDir().mkdir(p); ::chmod(QFile::encodeName(p).constData(), 0770); }},
        {"a link to a private folder", [](const QString& p, const QString& e) { QDir().mkdir(e); ::chmod(QFile::encodeName(e).constData(), 0700); QFile::link(e, p); }},
        {"a file", [](const QString& p, const QString&) { writeFile(p, "x"); }},
        {"a folder of another user", [](const QString& p, const QString&) {
             QDir().mkdir(p);
             ::chmod(QFile::encodeName(p).constData(), 0700);
             if (::chown(QFile::encodeName(p).constData(), 65534, 65534) != 0) {}
         }},
    };
    for (const Case& c : cases) {
        if (std::string(c.what) == "a folder of another user" && ::geteuid() != 0) continue;  // only root can give a folder away
        SCOPED_TRACE(c.what);
        QTemporaryDir runtime;
        const QString planted = runtime.path() + "/" + name;
        c.plant(planted, runtime.path() + "/elsewhere");
        const std::string before = modeOf(planted);

        QString reason;
        EXPECT_TRUE(privateRuntimeFolder(runtime.path(), &reason).isEmpty());
        EXPECT_TRUE(reason.contains(planted)) << reason.toStdString();
        EXPECT_TRUE(localMessageFolder(runtime.path()).isEmpty());
        reason.clear();
        EXPECT_TRUE(InstanceGuard::defaultLockFile(runtime.path(), &reason).isEmpty());
        EXPECT_FALSE(reason.isEmpty());
        EXPECT_EQ(modeOf(planted), before) << "the planted folder is not changed";
        EXPECT_FALSE(QFileInfo::exists(runtime.path() + "/VlmoRunning.lock")) << "no fall-back to the shared folder";
    }

    // No runtime folder at all: refused as well, with a reason.
    QString reason;
    EXPECT_TRUE(InstanceGuard::defaultLockFile(QString(), &reason).isEmpty());
    EXPECT_FALSE(reason.isEmpty());
}

TEST(InstanceGuard, AMarkPlantedInTheSharedFolderKeepsNobodyOut) {
    // The runtime folder stands in for a shared /tmp. Someone leaves a mark there that names a
    // process that runs (pid 1) on this host, as a copy of the program would.
    QTemporaryDir shared;
    writeFile(shared.path() + "/VlmoRunning.lock", "1\nveldesk\n" + QSysInfo::machineHostName().toUtf8() + "\n");
    QString reason;
    const QString lock = InstanceGuard::defaultLockFile(shared.path(), &reason);
    ASSERT_FALSE(lock.isEmpty()) << reason.toStdString();
    EXPECT_EQ(QFileInfo(lock).absolutePath(), privateRuntimeFolder(shared.path()));
    EXPECT_EQ(modeOf(QFileInfo(lock).absolutePath()), "0700");
    InstanceGuard first(lock);
    EXPECT_TRUE(first.acquire());
    // The program's own mark still keeps a second copy out.
    InstanceGuard second(lock);
    EXPECT_FALSE(second.acquire());
}
