/*
 * Encrypts secrets to text and back with one symmetric key held in a private file. protect() reads
 * that file again on each call, makes it when there is none and goes on only in the state Ready;
 * unprotect() uses the key in memory and reads the file only while none is ready. Key, state and
 * problem text are set together by readKeyFile() under one process-wide mutex, and both directions
 * take their own copy of the key so that the cipher runs outside the lock. A failure to protect
 * throws, a failure to open gives nothing.
 */
#include "platform/secret_store.h"

#include "platform/private_files.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <sodium.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

namespace vd {

namespace {
const QString kPrefix = QStringLiteral("enc1:");
constexpr qsizetype kKeyBytes = crypto_secretbox_KEYBYTES;

QString programFolderForKey() {
    QString home = qEnvironmentVariable("VELDESK_HOME");
    if (home.isEmpty()) home = QDir::homePath() + QStringLiteral("/.local/share/veldesk");
    return QDir::cleanPath(home) + QLatin1Char('/');
}

// One lock for the key state of every store: protect() may run on the HTTP server's threads.
QMutex& keyMutex() {
    static QMutex mutex;
    return mutex;
}

bool sodiumReady() {
    static const bool ready = sodium_init() >= 0;
    return ready;
}

QString damagedText(const QString& file, const QString& problem) {
    return QStringLiteral("The key file %1 cannot be used: %2. The passwords protected with it cannot be read, and no "
                          "new one is protected. Put back the key file from a backup, or remove it and enter the "
                          "passwords again.").arg(file, problem);
}

QString notStoredText(const QString& file, const QString& problem) {
    return QStringLiteral("The key file %1 cannot be stored: %2. No password is protected until it can be.").arg(file, problem);
}

bool readAll(int fd, char* into, qsizetype size) {
    qsizetype done = 0;
    // read() may deliver less than asked, so the loop goes on behind the bytes it has; a file that
    // ends before `size` bytes is a failure.
    while (done < size) {
        const ssize_t n = ::read(fd, into + done, size_t(size - done));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += n;
    }
    return true;
}

// Gives the new key file its name unless a key file got there first (another copy of the
// program made one at the same moment): that one is then the key.
bool linkWithoutReplacing(const QByteArray& from, const QByteArray& to) {
    if (::link(from.constData(), to.constData()) == 0 || errno == EEXIST) return true;
    // A file system without hard links: a rename that refuses to replace does the same.
    if (errno == EPERM || errno == EOPNOTSUPP || errno == ENOSYS || errno == EMLINK) {
        if (::renameat2(AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), RENAME_NOREPLACE) == 0 || errno == EEXIST)
            return true;
    }
    return false;
}
}  // namespace

SecretStore::SecretStore(QString keyFile) : keyFile_(std::move(keyFile)) {
    QMutexLocker lock(&keyMutex());
    readKeyFile();
}

QString SecretStore::defaultKeyFile() {
    QString env = qEnvironmentVariable("VELDESK_KEY_FILE");
    return env.isEmpty() ? programFolderForKey() + QStringLiteral(".veldesk.key") : env;
}

SecretStore& SecretStore::installation() {
    // Built at the first call, so the environment variables count as they are at that moment.
    static SecretStore store(defaultKeyFile());
    return store;
}

bool SecretStore::isProtected(const QString& stored) { return stored.startsWith(kPrefix); }

SecretStore::KeyState SecretStore::keyState() const {
    QMutexLocker lock(&keyMutex());
    return state_;
}

QString SecretStore::keyProblem() const {
    QMutexLocker lock(&keyMutex());
    return problem_;
}

// The caller must hold keyMutex(). It is not recursive, so keyState() and keyProblem(), which lock
// it, cannot be used in here. The state starts as Damaged and becomes Ready only at the very end,
// so a failed check cannot leave an old key in use.
void SecretStore::readKeyFile() {
    key_.clear();
    problem_.clear();
    state_ = KeyState::Damaged;
    if (!sodiumReady()) {
        problem_ = QStringLiteral("The encryption library could not be started: passwords can be neither protected nor read.");
        return;
    }
    const QByteArray path = QFile::encodeName(keyFile_);
    int fd;
    // Without O_NONBLOCK, opening a named pipe under this name would wait for a writer; with it
    // the open returns and the file type check turns the pipe away.
    do fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    while (fd < 0 && errno == EINTR);
    if (fd < 0) {
        const int error = errno;
        struct stat st {};
        // open() also reports ENOENT for a symbolic link whose target is gone. lstat() looks at
        // the link itself: when it succeeds the name is taken, and the state stays Damaged so that
        // no new key is made.
        if (error == ENOENT && ::lstat(path.constData(), &st) != 0) {
            state_ = KeyState::Missing;
        } else {
            problem_ = damagedText(keyFile_, error == ENOENT ? QStringLiteral("it is a link to nothing") : qt_error_string(error));
        }
        return;
    }
    struct stat st {};
    QString problem;
    QByteArray key(kKeyBytes, '\0');
    // The checks ask the open descriptor, not the path, so they hold for the very file that is
    // read, even if the name changes hands meanwhile. Mode 0600 passes; 0640 leaves 040 under the
    // mask 077 and is refused.
    if (::fstat(fd, &st) != 0) {
        const int error = errno;
        problem = qt_error_string(error);
    }
    else if (!S_ISREG(st.st_mode)) problem = QStringLiteral("it is not a file");
    else if (st.st_uid != ::geteuid()) problem = QStringLiteral("it belongs to another user");
    else if ((st.st_mode & 077) != 0)
        problem = QStringLiteral("other users may read or change it (mode %1)").arg(uint(st.st_mode & 0777), 4, 8, QLatin1Char('0'));
    else if (st.st_size != kKeyBytes)
        problem = QStringLiteral("it holds %1 bytes instead of %2").arg(qint64(st.st_size)).arg(kKeyBytes);
    else if (!readAll(fd, key.data(), kKeyBytes)) problem = QStringLiteral("it cannot be read");
    ::close(fd);
    if (!problem.isEmpty()) {
        sodium_memzero(key.data(), size_t(key.size()));
        problem_ = damagedText(keyFile_, problem);
        return;
    }
    key_ = key;
    state_ = KeyState::Ready;
}

void SecretStore::createKeyFile() {
    QString reason;
    if (!makePrivateFolders(QFileInfo(keyFile_).absolutePath(), &reason)) throw SecretStoreError(notStoredText(keyFile_, reason));
    QByteArray key(kKeyBytes, '\0');
    crypto_secretbox_keygen(reinterpret_cast<unsigned char*>(key.data()));
    // mkostemp makes the file with mode 0600: no other user can open it at any moment.
    QByteArray temp = QFile::encodeName(keyFile_ + QStringLiteral(".new-XXXXXX"));
    const int fd = ::mkostemp(temp.data(), O_CLOEXEC);
    if (fd < 0) {
        const int error = errno;
        throw SecretStoreError(notStoredText(keyFile_, qt_error_string(error)));
    }
    int error = (writeAll(fd, key) && ::fsync(fd) == 0) ? 0 : errno;
    // close() can report a late write error, but it must not replace an earlier one.
    if (::close(fd) != 0 && error == 0) error = errno;
    sodium_memzero(key.data(), size_t(key.size()));
    if (error == 0 && !linkWithoutReplacing(temp, QFile::encodeName(keyFile_))) error = errno;
    ::unlink(temp.constData());
    if (error != 0) throw SecretStoreError(notStoredText(keyFile_, qt_error_string(error)));
    // Syncing the file does not make its new name durable, so the folder is synced too. EINVAL is
    // accepted: some file systems answer it because they cannot sync a folder.
    const int dir = ::open(QFile::encodeName(QFileInfo(keyFile_).absolutePath()).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        const bool synced = ::fsync(dir) == 0;
        error = errno;
        ::close(dir);
        if (!synced && error != EINVAL) throw SecretStoreError(notStoredText(keyFile_, qt_error_string(error)));
    }
    // The key is the one in the file, as every later start reads it.
    readKeyFile();
    // Damaged is not handled here: protect() throws problem_ for it.
    if (state_ == KeyState::Missing) throw SecretStoreError(notStoredText(keyFile_, QStringLiteral("it vanished after it was written")));
}

QString SecretStore::protect(const QString& plain) {
    QByteArray key;
    {
        QMutexLocker lock(&keyMutex());
        // Read again each time: a key file that was removed or damaged since is not used from memory.
        readKeyFile();
        if (state_ == KeyState::Missing) createKeyFile();
        if (state_ != KeyState::Ready) throw SecretStoreError(problem_);
        key = key_;
    }
    QByteArray msg = plain.toUtf8();
    // The box holds 24 bytes of nonce, 16 of authentication tag and a ciphertext as long as the
    // text. A secret of 5 bytes makes 45 bytes, 60 base64 characters and, with the prefix, 65.
    QByteArray box(crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES + msg.size(), '\0');
    auto* nonce = reinterpret_cast<unsigned char*>(box.data());
    // A nonce must not repeat under one key. A random one per call also gives the same password a
    // different text each time.
    randombytes_buf(nonce, crypto_secretbox_NONCEBYTES);
    crypto_secretbox_easy(nonce + crypto_secretbox_NONCEBYTES, reinterpret_cast<const unsigned char*>(msg.constData()),
                          msg.size(), nonce, reinterpret_cast<const unsigned char*>(key.constData()));
    return kPrefix + QString::fromLatin1(box.toBase64());
}

std::optional<QString> SecretStore::unprotect(const QString& stored) {
    if (!isProtected(stored)) return std::nullopt;
    QByteArray key;
    {
        QMutexLocker lock(&keyMutex());
        // A key once Ready is used without looking at the file again, so values can still be
        // opened after the file was removed, until a protect() call reads it anew.
        if (state_ != KeyState::Ready) readKeyFile();  // another copy may have made the key since
        if (state_ != KeyState::Ready) return std::nullopt;
        key = key_;
    }
    QByteArray box = QByteArray::fromBase64(stored.mid(kPrefix.size()).toLatin1());
    // Exactly 40 bytes are a protected empty text; fewer would make the size of `plain` negative.
    if (box.size() < int(crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES)) return std::nullopt;
    const auto* nonce = reinterpret_cast<const unsigned char*>(box.constData());
    QByteArray plain(box.size() - crypto_secretbox_NONCEBYTES - crypto_secretbox_MACBYTES, '\0');
    // The tag is checked before any text is given out, so a wrong key or a changed byte ends in
    // nothing, not in garbage.
    if (crypto_secretbox_open_easy(reinterpret_cast<unsigned char*>(plain.data()), nonce + crypto_secretbox_NONCEBYTES,
                                   box.size() - crypto_secretbox_NONCEBYTES, nonce,
                                   reinterpret_cast<const unsigned char*>(key.constData())) != 0)
        return std::nullopt;
    return QString::fromUtf8(plain);
}

// A protected value that cannot be opened comes back empty, just like a protected empty text; a
// caller that must tell them apart needs unprotect().
QString SecretStore::unprotectOrPlain(const QString& stored) {
    if (!isProtected(stored)) return stored;
    return unprotect(stored).value_or(QString());
}

}  // namespace vd
