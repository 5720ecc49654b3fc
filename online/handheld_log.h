#pragma once
// The handheld server's log: each line "[date time] text", written to its file as it goes (the
// file made for this user alone, 0600), so nothing is lost when the program ends badly. The file
// of the previous run and a file grown past its limit are moved aside (log.1.txt, log.2.txt, ...)
// and the oldest is dropped. A line break in a text is written as a blank, any other control
// character as its number ("<02>"). Thread-safe; the lines are also kept in memory for the tests.
#include <QDateTime>
#include <QMutex>
#include <QString>
#include <QStringList>

namespace vd::online {

// The date and time of a log line: the short date and the long time of the workstation's
// locale, the time left out at exactly midnight.
QString HandheldLogStamp(const QDateTime& moment);

class HandheldServerLog {
public:
    // An empty path keeps the lines in memory only.
    explicit HandheldServerLog(QString path = QString(), qint64 maxBytes = 4 * 1024 * 1024, int keep = 3);
    ~HandheldServerLog();
    void add(const QString& text);
    QStringList lines() const;
    QString path() const { return path_; }
    // Why the file cannot be written, when it cannot (the lines are then kept in memory only).
    QString fileProblem() const;

private:
    void openFile();
    void rotate();
    mutable QMutex mutex_;
    QString path_;
    qint64 maxBytes_;
    int keep_;
    int fd_ = -1;
    qint64 size_ = 0;
    QString problem_;
    QStringList lines_;
};

}  // namespace vd::online
