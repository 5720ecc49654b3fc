#include "online/handheld_log.h"

#include "platform/private_files.h"

#include <QDateTime>
#include <QFile>
#include <QLocale>
#include <QMutexLocker>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vd::online {

namespace {
constexpr int kKeptLines = 2000;  // in memory

QString rotatedName(const QString& path, int n) {
    const qsizetype dot = path.lastIndexOf(QLatin1Char('.'));
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    if (dot <= slash) return path + QLatin1Char('.') + QString::number(n);
    return path.left(dot) + QLatin1Char('.') + QString::number(n) + path.mid(dot);
}
}  // namespace

QString HandheldLogStamp(const QDateTime& moment) {
    const QLocale locale;
    const QString date = locale.toString(moment.date(), QLocale::ShortFormat);
    if (moment.time() == QTime(0, 0)) return date;
    // The long time without its zone: the workstation's own clock is meant.
    QString format = locale.timeFormat(QLocale::LongFormat);
    format.remove(QLatin1Char('t'));
    return date + QLatin1Char(' ') + locale.toString(moment.time(), format.trimmed());
}

HandheldServerLog::HandheldServerLog(QString path, qint64 maxBytes, int keep)
    : path_(std::move(path)), maxBytes_(maxBytes), keep_(keep) {
    if (path_.isEmpty()) return;
    QMutexLocker lock(&mutex_);
    rotate();  // the previous run's file
    openFile();
}

HandheldServerLog::~HandheldServerLog() {
    if (fd_ >= 0) ::close(fd_);
}

void HandheldServerLog::openFile() {
    const QByteArray name = QFile::encodeName(path_);
    fd_ = ::open(name.constData(), O_WRONLY | O_CREAT | O_APPEND | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd_ < 0) {
        problem_ = QStringLiteral("%1: %2").arg(path_, QString::fromLocal8Bit(std::strerror(errno)));
        return;
    }
    ::fchmod(fd_, 0600);  // a file left by an older program may be readable by others
    struct stat st {};
    size_ = ::fstat(fd_, &st) == 0 ? st.st_size : 0;
    problem_.clear();
}

void HandheldServerLog::rotate() {
    if (fd_ >= 0) {
        ::close(fd_);
        fd_ = -1;
    }
    if (!QFile::exists(path_)) return;
    QFile::remove(rotatedName(path_, keep_));
    for (int n = keep_ - 1; n >= 1; --n)
        if (QFile::exists(rotatedName(path_, n))) QFile::rename(rotatedName(path_, n), rotatedName(path_, n + 1));
    if (keep_ >= 1) QFile::rename(path_, rotatedName(path_, 1));
    else QFile::remove(path_);
}

void HandheldServerLog::add(const QString& text) {
    // One entry, one line: a line break inside a text (a driver's message) is written as a blank;
    // any other control byte a handheld sent (the 02 of a free text, a NUL, an escape that would
    // steer the terminal the log is read on) as its number in angle brackets.
    QString flat;
    flat.reserve(text.size());
    for (const QChar c : text) {
        if (c == QLatin1Char('\r') || c == QLatin1Char('\n')) flat += QLatin1Char(' ');
        else if (c.unicode() < 0x20 || c.unicode() == 0x7f) flat += QStringLiteral("<%1>").arg(c.unicode(), 2, 16, QLatin1Char('0'));
        else flat += c;
    }
    const QString line = QLatin1Char('[') + HandheldLogStamp(QDateTime::currentDateTime()) + QStringLiteral("] ") + flat;
    QMutexLocker lock(&mutex_);
    lines_.append(line);
    if (lines_.size() > kKeptLines) lines_.remove(0, lines_.size() - kKeptLines);
    if (path_.isEmpty()) return;
    if (fd_ >= 0 && size_ >= maxBytes_) {
        rotate();
        openFile();
    }
    if (fd_ < 0) return;
    const QByteArray bytes = (line + QLatin1Char('\n')).toUtf8();
    if (writeAll(fd_, bytes)) size_ += bytes.size();
    else problem_ = QStringLiteral("%1: %2").arg(path_, QString::fromLocal8Bit(std::strerror(errno)));
}

QStringList HandheldServerLog::lines() const {
    QMutexLocker lock(&mutex_);
    return lines_;
}

QString HandheldServerLog::fileProblem() const {
    QMutexLocker lock(&mutex_);
    return problem_;
}

}  // namespace vd::online
