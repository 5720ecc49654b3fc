#include "platform/private_files.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <cerrno>
#include <cstdio>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

namespace vd {

namespace {

bool fail(QString* reason, const QString& text) {
    if (reason) *reason = text;
    return false;
}

QString systemError(int error) { return qt_error_string(error); }

QByteArray encoded(const QString& path) { return QFile::encodeName(path); }

int openRetrying(const QByteArray& path, int flags, mode_t mode = 0) {
    int fd;
    do fd = ::open(path.constData(), flags | O_CLOEXEC, mode);
    while (fd < 0 && errno == EINTR);
    return fd;
}

// Makes one folder with mode 0700. True when it was made now or exists as a folder.
bool makeOneFolder(const QString& folder, QString* reason) {
    const QByteArray path = encoded(folder);
    if (::mkdir(path.constData(), 0700) == 0) {
        // The umask can only take rights away; the owner keeps all three.
        ::chmod(path.constData(), 0700);
        return true;
    }
    const int error = errno;
    struct stat st {};
    if (error == EEXIST && ::stat(path.constData(), &st) == 0) {
        if (S_ISDIR(st.st_mode)) return true;
        return fail(reason, QStringLiteral("%1 is not a folder.").arg(folder));
    }
    return fail(reason, QStringLiteral("The folder %1 cannot be made: %2.").arg(folder, systemError(error)));
}

// The folder a path lies in, synced so that a rename in it survives a power cut.
void syncFolderOf(const QString& path) {
    const int fd = openRetrying(encoded(QFileInfo(path).absolutePath()), O_RDONLY | O_DIRECTORY);
    if (fd < 0) return;
    ::fsync(fd);  // some file systems cannot sync a folder; the rename itself has been made
    ::close(fd);
}

}  // namespace

bool writeAll(int fd, const QByteArray& bytes) {
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.constData() + done, size_t(bytes.size() - done));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            if (n == 0) errno = EIO;
            return false;
        }
        done += n;
    }
    return true;
}

bool makePrivateFolders(const QString& folder, QString* reason) {
    const QString clean = QDir::cleanPath(QDir(folder).absolutePath());
    const QStringList parts = clean.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    QString path;
    for (const QString& part : parts) {
        path += QLatin1Char('/') + part;
        if (!makeOneFolder(path, reason)) return false;
    }
    return true;
}

QString privateFolder(const QString& parent, const QString& name, QString* reason) {
    QString base = parent;
    if (!base.endsWith(QLatin1Char('/'))) base += QLatin1Char('/');
    const QString folder = base + name;
    const QByteArray path = encoded(folder);
    if (::mkdir(path.constData(), 0700) == 0) {
        ::chmod(path.constData(), 0700);
    } else if (const int error = errno; error != EEXIST) {
        fail(reason, QStringLiteral("The private folder %1 cannot be made: %2.").arg(folder, systemError(error)));
        return QString();
    }
    struct stat st {};
    if (::lstat(path.constData(), &st) != 0) {
        const int error = errno;
        fail(reason, QStringLiteral("The private folder %1 cannot be checked: %2.").arg(folder, systemError(error)));
        return QString();
    }
    // Someone else may have made the name first: a folder of another user, a link to a place of
    // their choice or a folder that others may enter is not used, and it is not changed either.
    QString problem;
    if (S_ISLNK(st.st_mode)) problem = QStringLiteral("it is a link");
    else if (!S_ISDIR(st.st_mode)) problem = QStringLiteral("it is not a folder");
    else if (st.st_uid != ::getuid()) problem = QStringLiteral("it belongs to another user");
    else if ((st.st_mode & 077) != 0)
        problem = QStringLiteral("other users may enter it (mode %1)").arg(uint(st.st_mode & 0777), 4, 8, QLatin1Char('0'));
    if (!problem.isEmpty()) {
        fail(reason, QStringLiteral("The folder %1 is not private: %2. Remove it, or make it yours with mode 0700, "
                                    "and start again.").arg(folder, problem));
        return QString();
    }
    return folder;
}

QString privateRuntimeFolder(const QString& runtimeFolder, QString* reason) {
    if (runtimeFolder.isEmpty()) {
        fail(reason, QStringLiteral("There is no runtime folder for the program's private files."));
        return QString();
    }
    return privateFolder(runtimeFolder, QStringLiteral("veldesk-") + QString::number(::getuid()), reason);
}

bool createPrivateFile(const QString& path, QString* reason) {
    const int fd = openRetrying(encoded(path), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW, 0600);
    if (fd >= 0) {
        ::fchmod(fd, 0600);
        ::close(fd);
        return true;
    }
    const int error = errno;
    if (error == EEXIST) return true;
    return fail(reason, QStringLiteral("The file %1 cannot be made: %2.").arg(path, systemError(error)));
}

bool syncFile(const QString& path, QString* reason) {
    const int fd = openRetrying(encoded(path), O_RDONLY);
    if (fd < 0) {
        const int error = errno;
        return fail(reason, QStringLiteral("The file %1 cannot be opened: %2.").arg(path, systemError(error)));
    }
    const bool synced = ::fsync(fd) == 0;
    const int error = errno;
    ::close(fd);
    if (!synced) return fail(reason, QStringLiteral("The file %1 cannot be written to the disk: %2.").arg(path, systemError(error)));
    return true;
}

bool replaceFile(const QString& temp, const QString& path, QString* reason) {
    const QByteArray from = encoded(temp);
    const QByteArray to = encoded(path);
    if (!syncFile(temp, reason)) {
        ::unlink(from.constData());
        return false;
    }
    struct stat st {};
    if (::stat(to.constData(), &st) == 0) ::chmod(from.constData(), st.st_mode & 07777);
    // rename(2) puts the new file in place in one step; a failure leaves the old one as it was.
    if (std::rename(from.constData(), to.constData()) != 0) {
        const int error = errno;
        ::unlink(from.constData());
        return fail(reason, QStringLiteral("The file %1 cannot be put in place: %2.").arg(path, systemError(error)));
    }
    syncFolderOf(path);
    return true;
}

bool writeFileAtomically(const QString& path, const QByteArray& bytes, QString* reason) {
    const QString temp = temporaryNameFor(path);
    const QByteArray name = encoded(temp);
    const int fd = openRetrying(name, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW, 0600);
    if (fd < 0) {
        const int error = errno;
        return fail(reason, QStringLiteral("The file %1 cannot be written: %2.").arg(path, systemError(error)));
    }
    ::fchmod(fd, 0600);
    int error = writeAll(fd, bytes) ? 0 : errno;
    if (::close(fd) != 0 && error == 0) error = errno;
    if (error != 0) {
        ::unlink(name.constData());
        return fail(reason, QStringLiteral("The file %1 cannot be written: %2.").arg(path, systemError(error)));
    }
    return replaceFile(temp, path, reason);  // synced there
}

bool copyToNewPrivateFile(const QString& source, const QString& target, QString* reason) {
    const int in = openRetrying(encoded(source), O_RDONLY);
    if (in < 0) {
        const int error = errno;
        return fail(reason, QStringLiteral("The file %1 cannot be read: %2.").arg(source, systemError(error)));
    }
    struct stat st {};
    if (::fstat(in, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(in);
        return fail(reason, QStringLiteral("%1 is not a file.").arg(source));
    }
    const QString temp = temporaryNameFor(target);
    const QByteArray tempName = encoded(temp);
    const int out = openRetrying(tempName, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW, 0600);
    if (out < 0) {
        const int error = errno;
        ::close(in);
        return fail(reason, QStringLiteral("The file %1 cannot be written: %2.").arg(target, systemError(error)));
    }
    ::fchmod(out, 0600);
    int error = 0;
    char buffer[65536];
    for (;;) {
        const ssize_t n = ::read(in, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            error = errno;
            break;
        }
        if (n == 0) break;
        if (!writeAll(out, QByteArray::fromRawData(buffer, qsizetype(n)))) {
            error = errno;
            break;
        }
    }
    ::close(in);
    if (error == 0 && ::fsync(out) != 0) error = errno;
    if (::close(out) != 0 && error == 0) error = errno;
    if (error == 0 && ::link(tempName.constData(), encoded(target).constData()) != 0) error = errno;
    ::unlink(tempName.constData());
    if (error != 0) {
        if (error == EEXIST) return fail(reason, QStringLiteral("The file %1 exists already.").arg(target));
        return fail(reason, QStringLiteral("The file %1 cannot be written: %2.").arg(target, systemError(error)));
    }
    syncFolderOf(target);
    return true;
}

QString temporaryNameFor(const QString& path) {
    return path + QStringLiteral(".part-") +
           QStringLiteral("%1").arg(QRandomGenerator::system()->generate(), 8, 16, QLatin1Char('0'));
}

}  // namespace vd
