/*
 * Exercises the single-instance mark, the secret store and the simulated chip card reader through
 * what can be seen from outside. The mark is contested by a helper program in a separate process,
 * which reports "held" or "busy" on its output. The store is checked through its key file: helpers
 * read mode, contents and folder entries, and a second SecretStore on the same path shows that the
 * key came from disk and not from memory.
 */
#include "platform/chip_card.h"
#include "platform/instance_guard.h"
#include "platform/secret_store.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <csignal>
#include <functional>
#include <climits>
#include <gtest/gtest.h>
#include "tests/support/gtest_qt.h"

#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace vd;

namespace {
QString probeLine(QProcess& p) {
    if (!p.waitForReadyRead(20000)) return QString();
    return QString::fromLatin1(p.readLine()).trimmed();
}
}  // namespace

TEST(InstanceGuard, SecondProcessSeesTheFirst) {
    QTemporaryDir dir;
    const QString lock = dir.path() + "/VlmoRunning.lock";
    QProcess first;
    first.start(INSTANCE_GUARD_PROBE, {lock});
    ASSERT_TRUE(first.waitForStarted());
    // Waiting for the answer orders the two processes: without it the second could win the mark
    // and the first would be the busy one.
    ASSERT_EQ(probeLine(first), "held");

    QProcess second;
    second.start(INSTANCE_GUARD_PROBE, {lock});
    ASSERT_TRUE(second.waitForFinished(20000));
    EXPECT_EQ(QString::fromLatin1(second.readAll()).trimmed(), "busy");

    // The holder runs until its standard input is closed, so this is what ends it normally.
    first.closeWriteChannel();
    ASSERT_TRUE(first.waitForFinished(20000));

    // Once the first copy has ended, the mark is free again.
    QProcess third;
    third.start(INSTANCE_GUARD_PROBE, {lock});
    ASSERT_EQ(probeLine(third), "held");
    third.closeWriteChannel();
    third.waitForFinished(20000);
}

TEST(InstanceGuard, MarkOfAKilledProcessIsTakenOver) {
    QTemporaryDir dir;
    const QString lock = dir.path() + "/VlmoRunning.lock";
    QProcess first;
    first.start(INSTANCE_GUARD_PROBE, {lock});
    ASSERT_EQ(probeLine(first), "held");
    // kill() sends SIGKILL, so the probe has no chance to clear its mark. Waiting then reaps it;
    // otherwise its pid would still exist as a zombie.
    first.kill();
    first.waitForFinished(20000);
    InstanceGuard guard(lock);
    EXPECT_TRUE(guard.acquire());
}

TEST(SecretStore, ProtectsAndOpensWithTheSameKeyOnly) {
    QTemporaryDir dir;
    SecretStore store(dir.path() + "/key");
    const QString stored = store.protect("s3cret \u00E9");
    EXPECT_TRUE(SecretStore::isProtected(stored));
    EXPECT_FALSE(stored.contains("s3cret"));
    EXPECT_NE(store.protect("s3cret \u00E9"), stored);  // a fresh nonce each time
    EXPECT_EQ(store.unprotect(stored).value_or(""), QStringLiteral("s3cret \u00E9"));
    EXPECT_EQ(QFile::permissions(dir.path() + "/key") & (QFileDevice::ReadGroup | QFileDevice::ReadOther),
              QFileDevice::Permissions());

    SecretStore again(dir.path() + "/key");  // the key file is read back
    EXPECT_EQ(again.unprotect(stored).value_or(""), QStringLiteral("s3cret \u00E9"));
    SecretStore other(dir.path() + "/other-key");
    EXPECT_FALSE(other.unprotect(stored).has_value());
    EXPECT_EQ(other.unprotectOrPlain("plain-old"), "plain-old");
    QString tampered = stored;
    // Turning A into B, and anything else into A, changes the character whatever stood there.
    tampered[12] = tampered[12] == QLatin1Char('A') ? QLatin1Char('B') : QLatin1Char('A');
    EXPECT_FALSE(store.unprotect(tampered).has_value());
}

namespace {

// "0700", or "missing".
std::string modeOf(const QString& path) {
    // lstat reports a link itself and not its target, so a dangling link still has a mode here.
    // The mask below drops the file type bits, and the rest is padded to four octal digits.
    struct stat st {};
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0) return "missing";
    return QString("%1").arg(st.st_mode & 07777, 4, 8, QLatin1Char('0')).toStdString();
}

QStringList entriesOf(const QString& folder) {
    // Hidden brings in dot files such as .veldesk.key, and System a link whose target is gone;
    // both occur in these tests.
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
}

QByteArray bytesOf(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Every write to a file fails while it lives, as on a full disk.
class NoRoomForFiles {
public:
    NoRoomForFiles() {
        ::getrlimit(RLIMIT_FSIZE, &old_);
        // A write past the limit raises SIGXFSZ, which by default ends the process. With the
        // signal ignored, write() fails with EFBIG instead.
        oldSignal_ = std::signal(SIGXFSZ, SIG_IGN);
        rlimit none = old_;
        // Only the soft limit drops: an unprivileged process could not raise a lowered hard limit
        // again in the destructor.
        none.rlim_cur = 0;
        ::setrlimit(RLIMIT_FSIZE, &none);
    }
    ~NoRoomForFiles() {
        ::setrlimit(RLIMIT_FSIZE, &old_);
        std::signal(SIGXFSZ, oldSignal_);
    }

private:
    rlimit old_ {};
    void (*oldSignal_)(int) = nullptr;
};

}  // namespace

TEST(SecretStore, ANewKeyIsPrivateFromItsFirstByte) {
    QTemporaryDir dir;
    const QString key = dir.path() + "/club/keys/.veldesk.key";
    const mode_t oldMask = ::umask(0);  // whatever the umask, nobody else gets a right
    SecretStore store(key);
    EXPECT_EQ(store.keyState(), SecretStore::KeyState::Missing);
    const QString stored = store.protect("pin");
    ::umask(oldMask);
    EXPECT_EQ(store.keyState(), SecretStore::KeyState::Ready);
    EXPECT_EQ(modeOf(dir.path() + "/club"), "0700");
    EXPECT_EQ(modeOf(dir.path() + "/club/keys"), "0700");
    EXPECT_EQ(modeOf(key), "0600");
    EXPECT_EQ(bytesOf(key).size(), 32);
    EXPECT_EQ(entriesOf(dir.path() + "/club/keys"), QStringList{".veldesk.key"}) << "no temporary file is left";
    EXPECT_EQ(SecretStore(key).unprotect(stored).value_or(""), "pin");
}

TEST(SecretStore, AKeyThatCannotBeWrittenProtectsNothing) {
    QTemporaryDir dir;
    const QString key = dir.path() + "/.veldesk.key";
    SecretStore store(key);
    {
        NoRoomForFiles full;
        EXPECT_THROW(store.protect("pin"), SecretStoreError);
    }
    EXPECT_FALSE(QFileInfo::exists(key)) << "no empty key is left behind";
    EXPECT_TRUE(entriesOf(dir.path()).isEmpty());
    try {
        // The limit lives inside the try block, so unwinding lifts it before the handler runs its
        // checks.
        NoRoomForFiles full;
        store.protect("pin");
        ADD_FAILURE() << "protected with a key that is in no file";
    } catch (const SecretStoreError& e) {
        EXPECT_TRUE(e.text().contains(key)) << e.text().toStdString();
    }

    // Once there is room again the key is made, and a later start reads the same key.
    const QString stored = store.protect("pin");
    EXPECT_EQ(SecretStore(key).unprotect(stored).value_or(""), "pin");
    // A key file removed behind the store's back is not used from memory: a new one is made.
    QFile::remove(key);
    // This store has already used a key, so one kept in memory would still encrypt. Only a fresh
    // store reading the file proves that the secret can be opened later.
    const QString again = store.protect("pin");
    EXPECT_EQ(SecretStore(key).unprotect(again).value_or(""), "pin");
}

TEST(SecretStore, ADamagedKeyFileIsReportedAtOnceAndLeftAsItIs) {
    QTemporaryDir good;
    SecretStore other(good.path() + "/key");
    const QString stored = other.protect("pin");
    struct Case {
        const char* what;
        std::function<void(const QString&)> make;
    };
    // Writes n bytes with mode 0600, so the length is the sole defect. With n = 32, the length of
    // a good key, later cases spoil just the mode or the owner.
    auto bytes = [](int n) {
        return [n](const QString& p) {
            QFile f(p);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(QByteArray(n, 'k'));
            f.close();
            ::chmod(QFile::encodeName(p).constData(), 0600);
        };
    };
    const std::vector<Case> cases = {
        {"empty", bytes(0)},
        {"31 bytes", bytes(31)},
        {"33 bytes", bytes(33)},
        {"a folder", [](const QString& p) { QDir().mkdir(p); }},
        {"readable by others", [bytes](const QString& p) { bytes(32)(p); ::chmod(QFile::encodeName(p).constData(), 0644); }},
        {"a link to nothing", [](const QString& p) { QFile::link(p + ".gone", p); }},
        {"another user's", [bytes](const QString& p) {
             bytes(32)(p);
             // The empty branch only consumes the result; a failed chown would leave a good key
             // and show up as a wrong key state below.
             if (::chown(QFile::encodeName(p).constData(), 65534, 65534) != 0) {}
         }},
    };
    for (const Case& c : cases) {
        if (std::string(c.what) == "another user's" && ::geteuid() != 0) continue;  // only root can give a file away
        SCOPED_TRACE(c.what);
        QTemporaryDir dir;
        const QString key = dir.path() + "/.veldesk.key";
        c.make(key);
        const QByteArray before = bytesOf(key);
        const std::string mode = modeOf(key);

        SecretStore store(key);
        EXPECT_EQ(store.keyState(), SecretStore::KeyState::Damaged);
        EXPECT_TRUE(store.keyProblem().contains(key)) << store.keyProblem().toStdString();
        EXPECT_THROW(store.protect("pin"), SecretStoreError);
        // Reading is milder than writing: protect() throws, while unprotect() returns no value and
        // plain old entries still pass through.
        EXPECT_FALSE(store.unprotect(stored).has_value());
        EXPECT_EQ(store.unprotectOrPlain("plain-old"), "plain-old");
        EXPECT_EQ(bytesOf(key), before) << "the damaged key is never overwritten";
        EXPECT_EQ(modeOf(key), mode);
        EXPECT_EQ(entriesOf(dir.path()), QStringList{".veldesk.key"});
    }
}

TEST(SimulatedChipCardReader, ReadsAndWritesOnlyInsideTheCard) {
    SimulatedChipCardReader reader;
    EXPECT_FALSE(reader.read(0, 1));  // no card
    reader.insertCard();
    // The card holds 4096 bytes and a range may end exactly there: 4090 + 6 = 4096 passes, 4091 +
    // 6 = 4097 does not, and an empty read at 4096 is allowed. The large pair adds up to
    // 3523412266, above 2147483647; a 32-bit sum could wrap to a negative number and pass a simple
    // end check.
    struct Case { int offset; int length; bool ok; } cases[] = {
        {0, 4096, true}, {4090, 6, true}, {4096, 0, true}, {4091, 6, false}, {-1, 2, false}, {0, -1, false},
        {1610612986, 1912799280, false},  // the sum passes INT_MAX
        {INT_MAX, INT_MAX, false}};
    for (const Case& c : cases)
        EXPECT_EQ(reader.read(c.offset, c.length).has_value(), c.ok) << c.offset << " " << c.length;
    EXPECT_TRUE(reader.write(4094, "ab"));
    EXPECT_FALSE(reader.write(4095, "ab"));
    EXPECT_FALSE(reader.write(INT_MAX, "ab"));
    EXPECT_EQ(reader.read(4094, 2).value_or(""), "ab");
}
